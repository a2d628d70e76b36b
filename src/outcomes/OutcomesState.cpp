#include "outcomes/OutcomesState.h"

#include <array>

namespace orvo {

namespace {

constexpr std::array<const char *, 3> kOutcomesPages{"Event Outcomes", "Review Queue", "Ledger"};

} // namespace

QString rawValue(OutcomesSubarea subarea)
{
    return QString::fromLatin1(kOutcomesPages[static_cast<std::size_t>(subarea)]);
}

std::optional<OutcomesSubarea> outcomesSubareaFromRawValue(const QString &text)
{
    for (std::size_t i = 0; i < kOutcomesPages.size(); ++i) {
        if (text == QLatin1String(kOutcomesPages[i]))
            return static_cast<OutcomesSubarea>(i);
    }
    return std::nullopt;
}

void OutcomesState::setSubarea(OutcomesSubarea subarea)
{
    m_subarea = subarea;
    emit changed();
}

void OutcomesState::clearSelection()
{
    selectedEventId.reset();
    selectedEvent.reset();
    summary.reset();
    reviewItems.clear();
    reviewCounts.reset();
    emit changed();
}

} // namespace orvo
