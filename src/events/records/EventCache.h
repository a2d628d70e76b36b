#pragma once

#include "events/records/EventGuest.h"
#include "events/records/EventRow.h"
#include "events/records/LegacyEventGuest.h"
#include "events/records/LegacyInvitations.h"
#include "events/records/SaveTheDate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class CacheStore;

// One event's roster as the events store holds it; cached one column per part.
struct EventRosterSnapshot
{
    QList<EventGuest> guests;
    QList<LegacyEventGuest> legacyGuests;
    QList<EventInvitation> invitations;
    QList<LegacyEventInvitation> legacyInvitations;
    std::optional<StdEventState> stdState;
    QList<StdGuestSignal> stdGuestSignals;

};

// A cached event or roster is read again from the backend once this old.
inline constexpr qint64 kEventRowReuseSeconds = 300;

// The key of an event's rows: its lower-case UUID text.
QString cachedEventKey(const QUuid &eventId);

// Every cached event whose copy still decodes; no order is promised.
QList<EventRow> cachedEventRows(CacheStore &store);
// The check-in summaries of the cached events, by their own event id.
QHash<QUuid, CheckinSummary> cachedCheckinSummaries(CacheStore &store);
std::optional<EventRow> cachedEvent(CacheStore &store, const QUuid &eventId);
// Keeps one event; without a summary a cached one stays. Marks nothing.
void saveEvent(CacheStore &store, const EventRow &event, const std::optional<CheckinSummary> &summary,
               const QDateTime &now = QDateTime::currentDateTimeUtc());
// Replaces the cached list: events no longer listed lose their row and their
// roster; a cached summary stays for an event the map has none for. Marks
// events synced once the list is saved.
void saveEvents(CacheStore &store, const QList<EventRow> &events, const QHash<QUuid, CheckinSummary> &summaries,
                const QDateTime &now = QDateTime::currentDateTimeUtc());

// The cached roster; a part whose column no longer decodes reads as empty
// (no save-the-date state), the other parts are kept.
std::optional<EventRosterSnapshot> cachedEventRoster(CacheStore &store, const QUuid &eventId);
// Replaces the event's roster (its check-in and invitation tokens left out)
// and marks eventRosters synced once saved.
void saveEventRoster(CacheStore &store, const QUuid &eventId, const EventRosterSnapshot &snapshot,
                     const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace orvo
