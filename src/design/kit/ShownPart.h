#pragma once

#include <QRect>
#include <QSize>

class QObject;
class QWidget;

namespace orvo {

// A card laid over part of a window (a question on a scrim, a picker) is
// placed on what the window shows of that part, never on the whole part: a
// part in a scrolled page or past the window's foot would carry the card, its
// buttons with it, out of view.

// The part of `widget` its window shows, in its own coordinates: each widget
// it lies in clips it, up to the window (a page scrolled past it, a viewport,
// the window's foot). The whole widget when none of it shows.
QRect shownPartOf(const QWidget &widget);

// Where a card that asks for `wanted` stands on `shown`: centred, `margin`
// clear of each side, never wider or taller than that leaves.
QRect cardOnShownPart(QSize wanted, const QRect &shown, int margin);

// Scrolls each page `widget` lies in, innermost first, so that `height` of it
// shows (as much as the page can): a card that needs that room then has it.
// Nothing moves when enough already shows.
void bringIntoPageView(QWidget &widget, int height);

// True when a move or resize of `watched` changes what shows of `widget`
// besides its own resize: `watched` is a widget it lies in, in its window.
bool movesShownPartOf(const QObject *watched, const QWidget &widget);

} // namespace orvo
