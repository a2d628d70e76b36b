#pragma once

#include "overview/feeds/OverviewDocumentSummaryText.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

struct CallSheetRead;

// The configured sheet when the store lists it.
std::optional<CallSheetRead> overviewSelectedCallSheet(const OverviewWidgetInstance &instance,
                                                       const QList<CallSheetRead> &sheets);
// The heading title: the sheet's trimmed production title, else what is missing.
QString overviewCallSheetTitle(const OverviewWidgetInstance &instance, const std::optional<CallSheetRead> &sheet);
// "3 BEHIND" while anyone is behind, else "1 PERSON" or "<n> PEOPLE".
QString callSheetPeopleLabel(const CallSheetRead &sheet);
OverviewDocumentSummaryText overviewCallSheetSummary(const OverviewWidgetInstance &instance,
                                                     const CallSheetRead &sheet);

// The day view's facts: times by the sheet's zone, the trimmed location.
struct OverviewCallSheetDayText
{
    std::optional<QString> call;
    std::optional<QString> wrap;
    std::optional<QString> location;
    // Whether the times column shows at all (times, or a draft to confirm).
    bool hasTimes = false;
    bool toConfirm = false;
};
OverviewCallSheetDayText overviewCallSheetDay(const CallSheetRead &sheet);
// The desk card's times line, read as the day view reads them: "Call 07:30 ·
// Wrap 24:00", empty for a sheet with neither.
QString overviewCallSheetTimesLine(const CallSheetRead &sheet);

} // namespace orvo
