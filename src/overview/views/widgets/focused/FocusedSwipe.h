#pragma once

#include <QPointF>

#include <optional>

namespace orvo {

// One wheel event as the focused card's paging reads it.
struct FocusedWheelEvent
{
    bool began = false;    // the gesture's first event
    bool momentum = false; // inertia after the fingers lifted
    double seconds = 0;    // the event's time stamp
    double dx = 0;
    double dy = 0;
    bool precise = true; // trackpad pixels rather than wheel lines
};

// What a wheel event did: handed on to whatever scrolls around the card,
// swallowed, or turned a page by the step.
struct FocusedWheelOutcome
{
    bool handedOn = false;
    std::optional<int> step;
};

// Horizontal wheel paging: one page per gesture, once the sideways travel
// passes 32 points; mostly vertical scrolling is handed on.
class FocusedWheelPaging
{
public:
    FocusedWheelOutcome take(const FocusedWheelEvent &event);

private:
    double m_distance = 0;
    bool m_turned = false;
    double m_lastSeconds = 0;
};

// A press and its release: a step for a sideways drag past 34 points, an
// open for a click within 4 points, nothing otherwise.
struct FocusedDragOutcome
{
    std::optional<int> step;
    bool open = false;
};
FocusedDragOutcome focusedDragOutcome(QPointF origin, QPointF release);

// A step within [0, count - 1] from page; none when it would not move.
std::optional<int> focusedAdvanceTarget(int page, int count, int step);

} // namespace orvo
