/*
 * Chooses the event a widget reads and words its heading, its empty text and its count of open
 * answers. In the heading a pinned event wins over the focused night, and the prompts are reached
 * only when there is neither.
 */
#include "overview/feeds/OverviewEventWidgetFeed.h"

#include "events/records/EventRow.h"

namespace orvo {

namespace {

QString titleOrUntitled(const QString &title)
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Untitled Event") : trimmed;
}

} // namespace

std::optional<QUuid> overviewWidgetEvent(const OverviewWidgetInstance &instance,
                                         const std::optional<OverviewEvent> &focus)
{
    return widgetEventBinding(instance, focus ? std::optional<QUuid>(focus->id) : std::nullopt);
}

QString overviewEventLine(const OverviewWidgetInstance &instance, const std::optional<OverviewEvent> &focus,
                          const QList<EventRow> &events)
{
    if (const std::optional<QUuid> pinned = instance.pinnedEventID()) {
        for (const EventRow &event : events) {
            if (event.id == *pinned)
                return titleOrUntitled(event.title);
        }
        // A pin holds even when the list lacks its event: falling through to the focused night
        // would put another event's title on this widget.
        return QStringLiteral("Selected Event");
    }
    if (focus)
        return titleOrUntitled(focus->title.value_or(QString()));
    return instance.followsFocus() ? QStringLiteral("FOCUS \u2014 no night") : QStringLiteral("Select an event");
}

QString overviewNoEventText(const OverviewWidgetInstance &instance)
{
    return instance.followsFocus() ? QStringLiteral("No night.") : QStringLiteral("Select an event.");
}

QString overviewUnansweredText(qint64 unanswered)
{
    return unanswered == 0 ? QStringLiteral("ALL ANSWERED") : QString::number(unanswered) + QStringLiteral(" UNANSWERED");
}

} // namespace orvo
