#pragma once

// What the events store's writes remember between presses: the keys out now,
// what a first attempt saw, and the sends left unclear or part-way, so a
// press again is checked against the first one and never mails twice.

#include "platform/async/RunInTurn.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvo {

struct EventsStateWriteMemory
{
    // A new element's create whose end is still open, by the write's key:
    // the elements its first attempt saw, which its retries after a lost
    // answer look beside (a reload since may list it), those the operator
    // kept as the one made, and equal ones new since that nothing proves
    // are this create's (an element has no author: another desk's identical
    // table may be one).
    struct SeatingCreateOpen
    {
        QSet<QUuid> before;
        QSet<QUuid> owned;
        QSet<QUuid> unowned;
    };
    QHash<QString, SeatingCreateOpen> m_seatingCreatesOpen;
    // Reminder e-mails answered as failed, by event.
    QHash<QUuid, QList<QUuid>> m_reminderRetry;
    // Events whose cancellation mails may have gone out unanswered.
    QSet<QUuid> m_unsettledCancellations;
    // Invitations this store has reminded by e-mail (sent, or possibly sent),
    // never reminded again by a retry.
    QSet<QUuid> m_remindedInvitations;
    // Of those, the ones a send whose answer was lost may have mailed: held
    // back until a read of the reminder marks settles them.
    QSet<QUuid> m_remindersUnclear;
    // Seat e-mails still to send after a send stopped part-way, by event.
    struct SeatMailRetry
    {
        QList<QUuid> legacyGuestIds;
        bool isUpdate = false;
    };
    QHash<QUuid, SeatMailRetry> m_seatMailRetry;
    // The keys of the writes out now (guests, door, seating, shares, whole
    // events): the same change pressed again is not sent again.
    QSet<QString> m_writeKeysOut;
    // Which way the layout's lock was last pressed, by event.
    QHash<QUuid, bool> m_lockPressedLast;
    // The latest press of the layout's lock, by event: the next one waits
    // for it to end.
    QHash<QUuid, std::shared_ptr<RunTurn>> m_lockPressTurns;
    // A status change left unclear: the event's stamp as the operator saw it
    // at its first press, which the press again checks against, so a change
    // seen in between is never taken for the first press's.
    QHash<QString, std::optional<QString>> m_statusSeenStamps;
    // A status change the service took (a receipt) whose answer came after
    // the workspace moved: it showed nothing and reloaded or mailed nothing.
    // The next press of its key finds it made, and a cancellation's notices
    // go with the change that next lands, unless it was cancelled before.
    struct StatusReceipt
    {
        QString status;
        std::optional<QString> reason;
        bool wasCancelled = false;
    };
    QHash<QString, StatusReceipt> m_statusReceipts;
    // A "+1" whose end is still open, by the write's key, until it is
    // settled: the guest's companions of that name when it was first sent,
    // those the operator kept as the one made, and those its last check
    // found new that nothing proves are this add's (a colleague's may be
    // equal: a companion has no author).
    struct CompanionAddOpen
    {
        QSet<QUuid> before;
        QSet<QUuid> owned;
        QSet<QUuid> unowned;
    };
    QHash<QString, CompanionAddOpen> m_companionAddsOpen;
    // The groups that held a save's name when it was first sent, by the
    // write's key, until the save is settled.
    QHash<QString, QSet<QUuid>> m_groupsNamedBefore;
    // A link's create whose end is still open, by the write's key: the
    // links listed before its first send, and a digest of the password the
    // last press sent (never the password itself).
    struct ShareCreateOpen
    {
        QSet<QUuid> before;
        QByteArray password;
        // Equal links, new since, the last check could not prove were this
        // create's, and those the operator took as the one made.
        QSet<QUuid> unowned;
        QSet<QUuid> owned;
        // An earlier press's link, made with another password, whose revoke
        // did not go through: revoked before the next press makes one.
        std::optional<QUuid> revokeFirst;
    };
    QHash<QString, ShareCreateOpen> m_shareCreatesOpen;
    // A save-the-date picture change the session cut off (its outcome
    // published nowhere), by event: what it sent, the file it uploaded and
    // the event's stamp as the operator saw it then. Kept until a change of
    // the picture lands applied, so a save again records the file uploaded.
    struct StdHeroCutOff
    {
        std::optional<QByteArray> data;
        std::optional<QString> path;
        bool seenShown = false;
        std::optional<QString> seenStamp;
        // Not yet told: settleStdHeroCutOff says what became of it.
        bool untold = true;
    };
    QHash<QUuid, StdHeroCutOff> m_stdHeroCutOffs;
};

} // namespace orvo
