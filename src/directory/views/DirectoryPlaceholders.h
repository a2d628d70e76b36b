#pragma once

#include <QString>

class QWidget;

namespace orvo {

// A page or sheet whose own view comes with a later part of the Directory:
// its title and a quiet line, on the given background. `name` is the
// object name tests and the shell find it by.
QWidget *directoryPlaceholder(const QString &name, const QString &title, const QString &note, QWidget *parent);

} // namespace orvo
