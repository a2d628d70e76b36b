#pragma once

#include "backend/TovelModule.h"

#include <QString>

#include <functional>

class QFont;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace orvo {

class AppState;

// What every card body of the Overview is built from, the desk cards and the
// data widgets alike.

// The padded column a card body lays its parts in.
QVBoxLayout *cardColumn(QWidget *widget, int padding, int spacing);
// A label in the secondary text colour.
QLabel *cardMutedLabel(const QString &text, const QFont &font, QWidget *parent);

// The message of a card body, with RETRY when `retry` is set.
QWidget *cardMessage(const QString &text, std::function<void()> retry, QWidget *parent);
// An empty card: the message and a button "<TITLE> ↗".
QWidget *cardEmptyState(const QString &text, const QString &title, std::function<void()> action, QWidget *parent);

// Opens a module (or one of its pages) from the Overview: nothing changes,
// `prepare` included, unless the destination may be opened and no module
// vetoes the route; then `prepare` sets the other store's selection and the
// module is selected.
bool openFromOverview(AppState &app, const TovelDestination &destination, const std::function<void()> &prepare = {});

} // namespace orvo
