#pragma once

#include "events/records/EventGuest.h"
#include "events/records/GuestRows.h"
#include "events/records/LegacyEventGuest.h"
#include "events/records/SaveTheDate.h"
#include "events/roster/GuestOrdering.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

namespace orvo {

// The derivations the guest list reads from an event's roster on every
// redraw. Nothing here calls the backend or keeps state: each result is
// computed afresh from the lists the backend answered.

// The search text as matched: blanks trimmed at both ends, lower case.
QString guestSearchKey(const QString &query);

// Member guests whose display name or e-mail contains the search, in order;
// all of them for an empty search.
QList<EventGuest> filteredMemberGuests(const QList<EventGuest> &guests, const QString &query);
// Legacy guests whose stored display name, primary e-mail or organisation
// contains the search, in order; all of them for an empty search.
QList<LegacyEventGuest> filteredLegacyGuests(const QList<LegacyEventGuest> &guests, const QString &query);
// The companions among (filtered) member guests, in order.
QList<EventGuest> companionGuests(const QList<EventGuest> &guests);

// The guest table: one row per matching primary member guest and per
// matching legacy guest, in the given order. Companions get no row of their
// own; the list shows them with companionGuests().
QList<UnifiedGuestRow> mergedGuestRows(const QList<EventGuest> &guests, const QList<EventInvitation> &invitations,
                                       const QList<LegacyEventGuest> &legacyGuests, const QString &query,
                                       const GuestRowOrder &order);

// The totals above the guest list, always over the whole roster.
struct GuestTotals
{
    qint64 memberGuestCount = 0;
    qint64 legacyGuestCount = 0;
    qint64 memberCompanionCount = 0;
    qint64 legacyCompanionCount = 0;
    qint64 confirmedMemberCount = 0;
    qint64 confirmedLegacyCount = 0;
    qint64 confirmedMemberCompanionCount = 0;
    qint64 confirmedLegacyCompanionCount = 0;
    // Heads (the guest and its companions) by answer; accepted guests are
    // in none of these.
    qint64 pendingHeadcount = 0;
    qint64 declinedHeadcount = 0;
    qint64 unavailableHeadcount = 0;
    // The check-in figures, "checked in of expected", of the door's roster
    // (doorTally): every screen counts them out of the same people.
    qint64 checkedInHeadcount = 0;
    qint64 expectedHeadcount = 0;
    qint64 awaitingReconfirmationCount = 0;

    bool operator==(const GuestTotals &) const = default;
};

GuestTotals guestTotals(const QList<EventGuest> &guests, const QList<EventInvitation> &invitations,
                        const QList<LegacyEventGuest> &legacyGuests);

// The save-the-date signal of each guest; a later signal for the same guest
// replaces an earlier one.
QHash<QUuid, StdGuestSignal> stdSignalsByGuest(const QList<StdGuestSignal> &guestSignals);

} // namespace orvo
