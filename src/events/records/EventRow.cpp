/*
 * Keeps the fixed tables of event types and detail tabs with the lookups over them, and gives the
 * event row and the check-in summary their JSON coding. Lookups in both directions scan the same
 * table, so a value and its text stay paired, and the lists come out in table order. The seated
 * types decide whether the seating tab is offered. Nothing here changes after start-up.
 */
#include "events/records/EventRow.h"

#include "events/records/EventTimestamp.h"

namespace orvo {

namespace event_row_detail {

struct TypeEntry
{
    EventType type;
    const char16_t *raw;
    const char16_t *label;
};

// Keep "other" last: typeEntry falls back to the last entry by position, not by value.
constexpr TypeEntry kEventTypes[] = {
    {EventType::dinner, u"dinner", u"Dinner"},
    {EventType::reception, u"reception", u"Reception"},
    {EventType::party, u"party", u"Party"},
    {EventType::show, u"show", u"Show"},
    {EventType::meeting, u"meeting", u"Meeting"},
    {EventType::screening, u"screening", u"Screening"},
    {EventType::presentation, u"presentation", u"Presentation"},
    {EventType::other, u"other", u"Other"},
};

struct TabEntry
{
    EventDetailTab tab;
    const char16_t *title;
};

constexpr TabEntry kDetailTabs[] = {
    {EventDetailTab::overview, u"Overview"},
    {EventDetailTab::guests, u"Guestlist"},
    {EventDetailTab::invitations, u"Invitation"},
    {EventDetailTab::seating, u"Seating"},
};

const TypeEntry &typeEntry(EventType type)
{
    for (const TypeEntry &entry : kEventTypes) {
        if (entry.type == type)
            return entry;
    }
    // Reached only by a value without an entry, such as a new enumerator not yet added to the
    // table; it then reads as "other".
    return kEventTypes[std::size(kEventTypes) - 1];
}

} // namespace event_row_detail

using namespace event_row_detail;

QList<EventType> allEventTypes()
{
    QList<EventType> types;
    for (const TypeEntry &entry : kEventTypes)
        types.append(entry.type);
    return types;
}

QString eventTypeRawValue(EventType type)
{
    return QString::fromUtf16(typeEntry(type).raw);
}

std::optional<EventType> eventTypeFromRaw(QStringView raw)
{
    for (const TypeEntry &entry : kEventTypes) {
        if (raw == QStringView(entry.raw))
            return entry.type;
    }
    return std::nullopt;
}

QString eventTypeLabel(EventType type)
{
    return QString::fromUtf16(typeEntry(type).label);
}

// These texts repeat raw values of kEventTypes, so a renamed raw value must change in both places.
QStringList seatedEventTypes()
{
    return {QStringLiteral("dinner"), QStringLiteral("show"), QStringLiteral("screening"),
            QStringLiteral("presentation")};
}

bool isSeatedEventType(const std::optional<QString> &eventType)
{
    return eventType && seatedEventTypes().contains(*eventType, Qt::CaseSensitive);
}

QList<EventDetailTab> allEventDetailTabs()
{
    QList<EventDetailTab> tabs;
    for (const TabEntry &entry : kDetailTabs)
        tabs.append(entry.tab);
    return tabs;
}

QString eventDetailTabTitle(EventDetailTab tab)
{
    for (const TabEntry &entry : kDetailTabs) {
        if (entry.tab == tab)
            return QString::fromUtf16(entry.title);
    }
    return {};
}

std::optional<EventDetailTab> eventDetailTabFromTitle(QStringView title)
{
    for (const TabEntry &entry : kDetailTabs) {
        if (title == QStringView(entry.title))
            return entry.tab;
    }
    return std::nullopt;
}

QList<EventDetailTab> eventDetailTabs(const std::optional<QString> &eventType)
{
    QList<EventDetailTab> tabs = allEventDetailTabs();
    // An absent or unknown type loses the tab too; the remaining tabs keep their order.
    if (!isSeatedEventType(eventType))
        tabs.removeAll(EventDetailTab::seating);
    return tabs;
}

EventRow EventRow::fromJson(const JsonReader &reader)
{
    return event_wire::decode<EventRow>(reader);
}

QJsonObject EventRow::toJson() const
{
    return event_wire::encode(*this);
}

bool EventRow::isPast(const QDateTime &now) const
{
    // Tested before the start is read, so a cancelled event with an unreadable start is still not
    // past. An absent status counts as "planning" and goes on to the time check.
    if (status.value_or(QStringLiteral("planning")).toLower() == QStringLiteral("cancelled"))
        return false;
    const std::optional<QDateTime> start = parseEventTimestamp(startsAt);
    if (!start)
        return true; // the distant past
    return *start < now;
}

std::optional<QDateTime> EventRow::endDate() const
{
    // With "2025-06-12T18:00:00.250Z" the zone starts at 23 and position 19 holds the point, so
    // there is no end, though isPast would accept such a text as a start.
    return parseEventTimestampWithoutFraction(endsAt);
}

CheckinSummary CheckinSummary::fromJson(const JsonReader &reader)
{
    return event_wire::decode<CheckinSummary>(reader);
}

QJsonObject CheckinSummary::toJson() const
{
    return event_wire::encode(*this);
}

} // namespace orvo
