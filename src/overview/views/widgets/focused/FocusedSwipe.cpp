/*
 * Turns wheel and drag distances into page steps without touching a widget. A negative sideways
 * distance gives a step of 1, a positive one -1, and focusedAdvanceTarget() then limits the step
 * to the pages there are. The wheel paging keeps its sum between calls; the two functions depend
 * on their arguments alone.
 */
#include "overview/views/widgets/focused/FocusedSwipe.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr double kGestureGapSeconds = 0.2;
constexpr double kSidewaysRatio = 1.25;
constexpr double kLineFactor = 12;
constexpr double kTurnDistance = 32;
constexpr double kDragDistance = 34;
constexpr double kClickSlop = 5;

} // namespace

FocusedWheelOutcome FocusedWheelPaging::take(const FocusedWheelEvent &event)
{
    // A pause longer than 0.2 seconds starts a new gesture too, for devices that report no
    // beginning.
    if (event.began || event.seconds - m_lastSeconds > kGestureGapSeconds) {
        m_distance = 0;
        m_turned = false;
    }
    m_lastSeconds = event.seconds;
    if (!(std::abs(event.dx) > kSidewaysRatio * std::abs(event.dy)))
        return {true, std::nullopt};
    if (m_turned || event.momentum)
        return {};
    // Two wheel lines make 24 and wait; a third makes 36 and turns the page.
    m_distance += event.dx * (event.precise ? 1 : kLineFactor);
    if (std::abs(m_distance) < kTurnDistance)
        return {};
    m_turned = true;
    return {false, m_distance < 0 ? 1 : -1};
}

FocusedDragOutcome focusedDragOutcome(QPointF origin, QPointF release)
{
    const double dx = release.x() - origin.x();
    const double dy = release.y() - origin.y();
    if (std::abs(dx) > kDragDistance && std::abs(dx) > kSidewaysRatio * std::abs(dy))
        return {dx < 0 ? 1 : -1, false};
    if (std::abs(dx) < kClickSlop && std::abs(dy) < kClickSlop)
        return {std::nullopt, true};
    return {};
}

std::optional<int> focusedAdvanceTarget(int page, int count, int step)
{
    if (count <= 0)
        return std::nullopt;
    // With 3 pages, a step of 1 from page 2 is held at 2, so there is no target.
    const int target = std::min(count - 1, std::max(0, page + step));
    if (target == page)
        return std::nullopt;
    return target;
}

} // namespace orvo
