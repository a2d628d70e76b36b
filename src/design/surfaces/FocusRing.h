#pragma once

#include <QtGlobal>

class QWidget;

namespace orvo {

// Where a widget's focus ring runs: `offset` points out from its edge
// (negative: inside it, for a widget that fills its column), with corners of
// `radius`.
struct FocusRingShape
{
    qreal radius = 6;
    qreal offset = 3;
};

// Rings a widget that draws no focus of its own (a painted card, a button
// whose label is another view) while the keyboard has focused it: two points
// of focusRing along `shape`, over the widget and what surrounds it, never
// cut off by its parent (OrvoSurfaceOverlay). A widget focused by a click or
// by the program shows none; a disabled one none either.
// `around`, when given, is what the ring runs around while `target` has the
// focus (a search field's box with its glass).
void attachFocusRing(QWidget *target, FocusRingShape shape = {}, QWidget *around = nullptr);

// Scrolls each scroll area `ringed` is in so a ring `reach` points round it
// shows whole: Tab scrolls only until a field's caret or a control's own box
// is seen, which leaves a ring drawn outside it cut off by the viewport. One
// taller or wider than the viewport keeps what Tab did. A ring rising on the
// keyboard's focus calls it.
void revealFocusRing(QWidget *ringed, int reach);

// A field whose box shows its focus itself (the box's outline), which the
// console's keys leave unringed.
void markFocusShownByHost(QWidget *field);
bool focusShownByHost(const QWidget *field);

// The ring is up on the widget.
bool showsFocusRing(const QWidget *target);

} // namespace orvo
