#pragma once

#include "overview/records/OverviewEvent.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

struct EventRow;
struct OverviewRsvpCounts;

// The event an event widget reads: its pinned event, else the console's
// focused night.
std::optional<QUuid> overviewWidgetEvent(const OverviewWidgetInstance &instance,
                                         const std::optional<OverviewEvent> &focus);

// The second heading line of an event widget: the pinned event's title (from
// the event list), else the focused night's, else what is missing.
QString overviewEventLine(const OverviewWidgetInstance &instance, const std::optional<OverviewEvent> &focus,
                          const QList<EventRow> &events);

// The text of an event widget without an event to read.
QString overviewNoEventText(const OverviewWidgetInstance &instance);

// "ALL ANSWERED", or "<n> UNANSWERED".
QString overviewUnansweredText(qint64 unanswered);

} // namespace orvo
