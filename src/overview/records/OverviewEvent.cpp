/*
 * Decides which events are on now or still to come, and picks from them the console's focused
 * event and the short list of the events card. Every decision takes the caller's `now`, so the
 * answers agree when one load passes the same instant throughout. OverviewNightDeck::build filters
 * the live and next lists through isLive and isUpcomingActive; cardEvents then works from the
 * built deck plus the drafts and tests the times again, since its instant may be a later one.
 */
#include "overview/records/OverviewEvent.h"

#include "platform/json/IsoDateTime.h"
#include "platform/json/UuidText.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace orvo {

namespace {

std::optional<QDateTime> instantOf(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return parseIsoDateTime(*text);
}

// The event's own zone when it names a known one, else the device's.
QTimeZone eventZone(const std::optional<QString> &identifier)
{
    if (identifier && !identifier->isEmpty()) {
        // An identifier the platform does not know gives an invalid zone, which falls through to
        // the device's.
        const QTimeZone zone(identifier->toUtf8());
        if (zone.isValid())
            return zone;
    }
    return QTimeZone::systemTimeZone();
}

bool isActive(const std::optional<QString> &status)
{
    return status && status->toLower() == QLatin1String("active");
}

QString idText(const OverviewEvent &event)
{
    return uuidText(event.id);
}

} // namespace

std::optional<QDateTime> OverviewEvent::startInstant() const
{
    return instantOf(startsAt);
}

std::optional<QDateTime> OverviewEvent::endInstant() const
{
    return instantOf(endsAt);
}

// The start itself is inside and the end outside: an event from 20:00 to 23:00 is live at 20:00
// and no longer at 23:00. Without a readable start it is never live.
bool OverviewEvent::isLive(const QDateTime &now) const
{
    if (!isActive(status))
        return false;
    const std::optional<QDateTime> start = startInstant();
    if (!start || now < *start)
        return false;
    if (const std::optional<QDateTime> end = endInstant())
        return *end > now;
    // Open-ended: both instants are turned into the same zone before their dates are compared. A
    // start at 22:00 on the 5th is live at 23:59 that day and over at 00:00 on the 6th, by the
    // event's clock.
    const QTimeZone zone = eventZone(timezone);
    return start->toTimeZone(zone).date() == now.toTimeZone(zone).date();
}

bool OverviewEvent::isUpcomingActive(const QDateTime &now) const
{
    if (!isActive(status) || isLive(now))
        return false;
    const std::optional<QDateTime> start = startInstant();
    return start && *start > now;
}

bool liveEventOrder(const OverviewEvent &a, const OverviewEvent &b)
{
    // An event without a start counts as starting in the distant past.
    const std::optional<QDateTime> startA = a.startInstant();
    const std::optional<QDateTime> startB = b.startInstant();
    // Two missing starts compare equal as well, so the id decides there too and the order stays
    // the same from load to load.
    if (startA == startB)
        return idText(a) < idText(b);
    if (!startA || !startB)
        return startA.has_value();
    return *startA > *startB;
}

const OverviewNightDeck &OverviewNightDeck::empty()
{
    static const OverviewNightDeck deck;
    return deck;
}

// Only the first live event becomes the focus; other live ones are left out of the deck. `next` is
// not sorted here, so its earliest-first order is a precondition.
OverviewNightDeck OverviewNightDeck::build(const QList<OverviewEvent> &live, const QList<OverviewEvent> &next,
                                           const QDateTime &now)
{
    QList<OverviewEvent> liveNow;
    for (const OverviewEvent &event : live) {
        if (event.isLive(now))
            liveNow.append(event);
    }
    std::stable_sort(liveNow.begin(), liveNow.end(), liveEventOrder);
    QList<OverviewEvent> coming;
    for (const OverviewEvent &event : next) {
        if (event.isUpcomingActive(now))
            coming.append(event);
    }
    OverviewNightDeck deck;
    if (!liveNow.isEmpty()) {
        deck.focus = liveNow.first();
        deck.siblings = coming.mid(0, 2);
        return deck;
    }
    if (coming.isEmpty())
        return empty();
    // With nothing live the first upcoming event moves into the focus, so the siblings start at
    // the second: of four coming, the deck holds the first three.
    deck.focus = coming.first();
    deck.siblings = coming.mid(1, 2);
    return deck;
}

QList<OverviewEvent> OverviewNightDeck::cardEvents(const QList<OverviewEvent> &drafts, const QDateTime &now) const
{
    QList<OverviewEvent> candidates;
    if (focus)
        candidates.append(*focus);
    candidates += siblings;
    QList<OverviewEvent> planning;
    for (const OverviewEvent &draft : drafts) {
        if (draft.status == QStringLiteral("planning"))
            planning.append(draft);
    }
    // Joined in order of rank, because the cut at the end keeps whatever stands first. A focus or
    // sibling neither live nor upcoming at `now` is dropped.
    QList<OverviewEvent> joined;
    for (const OverviewEvent &event : candidates) {
        if (event.isLive(now))
            joined.append(event);
    }
    QList<std::pair<QDateTime, OverviewEvent>> upcoming;
    for (const OverviewEvent &event : candidates + planning) {
        if (const std::optional<QDateTime> start = event.startInstant(); start && *start > now)
            upcoming.append({*start, event});
    }
    std::stable_sort(upcoming.begin(), upcoming.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return idText(a.second) < idText(b.second);
    });
    for (const auto &[start, event] : upcoming)
        joined.append(event);
    // Drafts already due, and those without a readable start, come last in the order they were
    // given.
    for (const OverviewEvent &draft : planning) {
        const std::optional<QDateTime> start = draft.startInstant();
        if (!start || *start <= now)
            joined.append(draft);
    }
    QList<OverviewEvent> listed;
    QSet<QUuid> seen;
    for (const OverviewEvent &event : joined) {
        if (seen.contains(event.id))
            continue;
        seen.insert(event.id);
        listed.append(event);
        if (listed.size() == 3)
            break;
    }
    return listed;
}

} // namespace orvo
