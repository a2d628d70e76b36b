#pragma once

#include "appstate/TovelCalendarRoute.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <array>

namespace orvo {

// The calendar's sources, in the order it lists them all.
enum class WorkCalendarSource { events, sheets, shoots, brand, talent };

inline constexpr auto kWorkCalendarSources = std::to_array<WorkCalendarSource>({
    WorkCalendarSource::events, WorkCalendarSource::sheets, WorkCalendarSource::shoots, WorkCalendarSource::brand,
    WorkCalendarSource::talent});

// The text sent as "p_source".
QString sourceWireName(WorkCalendarSource source);
// "Events", "Call Sheets", "Shoot days", "Brand follow-ups", "Talent follow-ups".
QString sourceTitle(WorkCalendarSource source);
// The source whose read holds lines of this role.
WorkCalendarSource sourceOfRole(WorkCalendarEntry::Role role);

inline size_t qHash(WorkCalendarSource source, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(source), seed);
}

// One week: Monday 00:00 in `zone`. Every day boundary and day key is
// counted by calendar day in that zone, so a day across a clock change lasts
// 23 or 25 hours.
struct WorkCalendarWeek
{
    QDateTime start;
    QTimeZone zone;

    // The start of day n (7 is the end of the week; any n moves by whole days).
    QDateTime day(int n) const;
    // The instant's "yyyy-MM-dd" in the week's zone.
    QString dayKey(const QDateTime &instant) const;
    // The instant written from a date template ("jm", "MMMd") in the current
    // locale and the week's zone.
    QString format(const QDateTime &instant, const QString &skeleton) const;
    // The zone's IANA identifier.
    QString zoneId() const;

    bool operator==(const WorkCalendarWeek &other) const
    {
        return start == other.start && zone == other.zone;
    }
};

// The week holding `instant` in `zone` (ISO weeks: Monday first).
WorkCalendarWeek isoWeekStart(const QDateTime &instant, const QTimeZone &zone);

// The state of one source's read.
struct WorkCalendarRead
{
    enum class State { loaded, loading, unavailable, failed };
    State state = State::loading;
    QList<WorkCalendarEntry> entries; // loaded only
    bool capped = false;              // the 500-row cap cut the read

    static WorkCalendarRead loaded(QList<WorkCalendarEntry> entries, bool capped)
    {
        return {State::loaded, std::move(entries), capped};
    }
    static WorkCalendarRead of(State state) { return {state, {}, false}; }
    bool operator==(const WorkCalendarRead &) const = default;
};

// The events source's access as the workspace's module availability gives it.
enum class CalendarEventsAccess { loading, allowed, withheld, failed };

// The lines one source's rows give in the week: day by day, rows in the
// order received, an event's line before its deadline's.
QList<WorkCalendarEntry> calendarEntries(const QList<WorkCalendarRow> &rows, WorkCalendarSource source,
                                         const WorkCalendarWeek &week);

// A shoot day and its call sheet on the same day show as the shoot day; a
// shoot day whose call sheet lies on another day gives way to it.
QList<WorkCalendarEntry> mergeShootDaysWithCallSheets(const QList<WorkCalendarEntry> &lines);

// "All day", "Ongoing" (started before its own day) or the time ("jm").
QString timeLabel(const WorkCalendarEntry &entry, const WorkCalendarWeek &week);

// The agenda's order: day, instant (untimed first), title, label, record id.
bool agendaOrder(const WorkCalendarEntry &a, const WorkCalendarEntry &b);

// The week's caption: "MMMd" – "yMMMd".
QString weekRangeCaption(const WorkCalendarWeek &week);

} // namespace orvo
