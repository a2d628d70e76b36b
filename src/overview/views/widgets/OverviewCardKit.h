#pragma once

#include "backend/TovelModule.h"
#include "design/theme/Palette.h"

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
// A record's text on one line of a card (a title, a date and place): cut with
// "…" at its end when the card is narrower.
QLabel *cardLine(const QString &text, const QFont &font, DynamicColor color, QWidget *parent, const QString &name = {});
// A record's text over at most `lines` lines, the last cut with "…".
QLabel *cardLines(const QString &text, const QFont &font, DynamicColor color, int lines, QWidget *parent,
                  const QString &name = {});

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
