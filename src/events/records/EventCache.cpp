#include "events/records/EventCache.h"

#include "cache/CacheStore.h"
#include "cache/CachePayloadCoding.h"
#include "events/records/EventTimestamp.h"
#include "platform/json/UuidText.h"

namespace orvo {

namespace event_cache {

CachedEvent eventRowValue(const EventRow &event, const std::optional<CheckinSummary> &summary, const QDateTime &now)
{
    CachedEvent row;
    row.eventId = cachedEventKey(event.id);
    row.updatedAt = parseEventTimestamp(event.updatedAt);
    row.cachedAt = now;
    row.ownershipRaw = QString::fromLatin1(kTenantMaintained);
    row.payload = cache_payload::encode(event);
    if (summary)
        row.checkinPayload = cache_payload::encode(*summary);
    return row;
}

template <typename Record>
QList<Record> withoutTokens(const QList<Record> &records)
{
    QList<Record> out;
    out.reserve(records.size());
    for (const Record &record : records)
        out.append(record.withoutTokens());
    return out;
}

} // namespace event_cache

QString cachedEventKey(const QUuid &eventId)
{
    return uuidText(eventId).toLower();
}

QList<EventRow> cachedEventRows(CacheStore &store)
{
    QList<EventRow> events;
    for (const CachedEvent &row : store.eventRows()) {
        if (std::optional<EventRow> event = cache_payload::decode<EventRow>(row.payload))
            events.append(std::move(*event));
    }
    return events;
}

QHash<QUuid, CheckinSummary> cachedCheckinSummaries(CacheStore &store)
{
    QHash<QUuid, CheckinSummary> summaries;
    for (const CachedEvent &row : store.eventRows()) {
        if (!row.checkinPayload)
            continue;
        if (std::optional<CheckinSummary> summary = cache_payload::decode<CheckinSummary>(*row.checkinPayload))
            summaries.insert(summary->eventId, *summary);
    }
    return summaries;
}

std::optional<EventRow> cachedEvent(CacheStore &store, const QUuid &eventId)
{
    const std::optional<CachedEvent> row = store.eventRow(cachedEventKey(eventId));
    if (!row)
        return std::nullopt;
    return cache_payload::decode<EventRow>(row->payload);
}

void saveEvent(CacheStore &store, const EventRow &event, const std::optional<CheckinSummary> &summary,
               const QDateTime &now)
{
    store.saveEventRow(event_cache::eventRowValue(event, summary, now));
}

void saveEvents(CacheStore &store, const QList<EventRow> &events, const QHash<QUuid, CheckinSummary> &summaries,
                const QDateTime &now)
{
    QList<CachedEvent> rows;
    rows.reserve(events.size());
    for (const EventRow &event : events) {
        const auto summary = summaries.constFind(event.id);
        rows.append(event_cache::eventRowValue(
            event, summary != summaries.constEnd() ? std::optional<CheckinSummary>(*summary) : std::nullopt, now));
    }
    store.replaceEventRows(rows, now);
}

std::optional<EventRosterSnapshot> cachedEventRoster(CacheStore &store, const QUuid &eventId)
{
    const std::optional<CachedEventRoster> row = store.eventRosterRow(cachedEventKey(eventId));
    if (!row)
        return std::nullopt;
    EventRosterSnapshot snapshot;
    snapshot.guests = cache_payload::decodeList<EventGuest>(row->guestsPayload).value_or(QList<EventGuest>());
    snapshot.legacyGuests =
        cache_payload::decodeList<LegacyEventGuest>(row->legacyGuestsPayload).value_or(QList<LegacyEventGuest>());
    snapshot.invitations =
        cache_payload::decodeList<EventInvitation>(row->invitationsPayload).value_or(QList<EventInvitation>());
    snapshot.legacyInvitations = cache_payload::decodeList<LegacyEventInvitation>(row->legacyInvitationsPayload)
                                     .value_or(QList<LegacyEventInvitation>());
    if (row->stdPayload)
        snapshot.stdState = cache_payload::decode<StdEventState>(*row->stdPayload);
    if (row->stdSignalsPayload)
        snapshot.stdGuestSignals =
            cache_payload::decodeList<StdGuestSignal>(*row->stdSignalsPayload).value_or(QList<StdGuestSignal>());
    return snapshot;
}

void saveEventRoster(CacheStore &store, const QUuid &eventId, const EventRosterSnapshot &snapshot, const QDateTime &now)
{
    CachedEventRoster row;
    row.eventId = cachedEventKey(eventId);
    row.cachedAt = now;
    row.ownershipRaw = QString::fromLatin1(kTenantMaintained);
    // Check-in and invitation tokens admit their holder: they stay off the disk.
    row.guestsPayload = cache_payload::encodeList(event_cache::withoutTokens(snapshot.guests));
    row.legacyGuestsPayload = cache_payload::encodeList(event_cache::withoutTokens(snapshot.legacyGuests));
    row.invitationsPayload = cache_payload::encodeList(snapshot.invitations);
    row.legacyInvitationsPayload = cache_payload::encodeList(event_cache::withoutTokens(snapshot.legacyInvitations));
    if (snapshot.stdState)
        row.stdPayload = cache_payload::encode(*snapshot.stdState);
    row.stdSignalsPayload = cache_payload::encodeList(snapshot.stdGuestSignals);
    store.saveEventRosterRow(row, now);
}

} // namespace orvo
