#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace orvo {

// A sheet whose form comes with a later version: its name, a word that it is
// not here yet and "[ CLOSE ]", which runs `close`.
QWidget *unavailableFormPage(const QString &title, std::function<void()> close, QSize minimum,
                             const QString &objectName, QWidget *parent);

} // namespace orvo
