// The seat-assignment e-mails: after a seat change on a shared layout, after
// a share, and sent again to those an answer says were not mailed. They
// report on their own line; the seating change stands whatever became of them.
#include "events/EventsState.h"
#include "events/EventsStateRosterWrite.h"

#include "events/service/PartialSendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QSet>

#include <memory>

namespace orvo {

QCoro::Task<void> EventsState::sendPublishedSeatEmails(QUuid eventId)
{
    QCoro::Task<void> send = sendSeatEmails(eventId, std::nullopt, false, QStringLiteral("publish"));
    co_await std::move(send);
}

QCoro::Task<void> EventsState::sendSeatAssignmentEmail(QUuid eventId, QUuid legacyGuestId,
                                                       std::optional<QUuid> legacyCompanionId)
{
    QCoro::Task<void> send = sendSeatEmails(eventId, QList<QUuid>{legacyGuestId}, legacyCompanionId.has_value(),
                                            QStringLiteral("assign"));
    co_await std::move(send);
}

QCoro::Task<void> EventsState::sendSeatMoveEmail(QUuid eventId, QUuid legacyGuestId)
{
    QCoro::Task<void> send = sendSeatEmails(eventId, QList<QUuid>{legacyGuestId}, true, QStringLiteral("move"));
    co_await std::move(send);
}

QCoro::Task<void> EventsState::retrySeatAssignmentEmails(QUuid eventId)
{
    if (!m_seatMailRetry.contains(eventId))
        co_return;
    const SeatMailRetry rest = m_seatMailRetry.take(eventId);
    QCoro::Task<void> send = sendSeatEmails(eventId, rest.legacyGuestIds, rest.isUpdate, QStringLiteral("retry"));
    co_await std::move(send);
}

namespace events_state_seating {

// A send that stopped part-way: who is still to be mailed.
struct SeatMailStop
{
    QList<QUuid> notSentIds;
    bool stopped = false;
};

QCoro::Task<SendSeatAssignmentResult> seatMailSend(EventsService calls, QUuid eventId,
                                                   std::optional<QList<QUuid>> legacyGuestIds, bool isUpdate,
                                                   QString label, std::shared_ptr<SeatMailStop> stop, CancelToken token)
{
    QCoro::Task<SendSeatAssignmentResult> send = calls.sendSeatAssignments(eventId, legacyGuestIds, isUpdate, std::move(token));
    try {
        const SendSeatAssignmentResult result = co_await std::move(send);
        diagnostic(u"Tovel7e", QStringLiteral("Seat assign email (%1): sent=%2, failed=%3")
                                   .arg(label)
                                   .arg(result.sent.value_or(0))
                                   .arg(result.failed.value_or(0)));
        co_return result;
    } catch (const PartialSendError &stopped) {
        stop->stopped = true;
        stop->notSentIds = stopped.notSentIds();
        diagnostic(u"Tovel7e", QStringLiteral("Seat assign email error (%1): ").arg(label) + stopped.description());
        throw;
    } catch (...) {
        diagnostic(u"Tovel7e", QStringLiteral("Seat assign email error (%1): ").arg(label)
                                   + PartialSendError::describe(std::current_exception()));
        throw;
    }
}

} // namespace events_state_seating

using namespace events_state_seating;

EventsState::SeatMailFailure EventsState::seatMailFailure(const SendSeatAssignmentResult &answer,
                                                          const std::optional<QList<QUuid>> &legacyGuestIds) const
{
    // The batch as sent: the given guests, else every seated legacy guest.
    QList<const LegacyEventGuest *> batch;
    for (const LegacyEventGuest &guest : legacyGuests) {
        const bool inBatch = legacyGuestIds ? legacyGuestIds->contains(guest.id)
                                            : !guest.seatLabel.value_or(QString()).trimmed().isEmpty();
        if (inBatch)
            batch.append(&guest);
    }
    const qint64 sent = answer.sent.value_or(0);
    const qint64 failed = answer.failed.value_or(0);
    QStringList unaddressed;
    QList<QUuid> unaddressedIds;
    for (const LegacyEventGuest *guest : std::as_const(batch)) {
        const bool addressed = !guest->inviteEmail.value_or(QString()).trimmed().isEmpty()
                               || !guest->effectiveEmail().value_or(QString()).trimmed().isEmpty();
        if (!addressed) {
            unaddressed.append(guest->displayName.value_or(QStringLiteral("a guest without a name")));
            unaddressedIds.append(guest->id);
        }
    }
    SeatMailFailure out;
    // Who failed is known when nobody was mailed, or when exactly the guests
    // without an address failed: those are offered again.
    if (sent == 0 && legacyGuestIds)
        out.retryIds = *legacyGuestIds;
    else if (!unaddressedIds.isEmpty() && qint64(unaddressedIds.size()) == failed)
        out.retryIds = unaddressedIds;
    const QString said = answer.error.value_or(QString()).trimmed();
    if (!unaddressed.isEmpty())
        out.reason = QStringLiteral("No e-mail address for ") + unaddressed.join(QStringLiteral(", "))
                     + QStringLiteral(": add one to the guest, then send again.");
    else if (!said.isEmpty())
        out.reason = QStringLiteral("The mail service said: ") + said;
    else
        out.reason = QStringLiteral("The mail service gave no reason.");
    return out;
}

QCoro::Task<void> EventsState::sendSeatEmails(QUuid eventId, std::optional<QList<QUuid>> legacyGuestIds, bool isUpdate,
                                              QString label)
{
    auto self = QPointer<EventsState>(this);
    // An older send's result, and its offer to send again, never stay beside
    // this one's (a retry took its guests already).
    m_seatMailRetry.remove(eventId);
    if (shownEventId() == eventId) {
        seatingMailFeedback.reset();
        emit changed();
    }
    const EventsService calls = service();
    auto stop = std::make_shared<SeatMailStop>();
    Write<SendSeatAssignmentResult> write;
    write.call = [calls, eventId, legacyGuestIds, isUpdate, label, stop](CancelToken token) {
        return seatMailSend(calls, eventId, legacyGuestIds, isUpdate, label, stop, std::move(token));
    };
    // The mails' outcome has its own line: the seating change that led to
    // them (a publish, a seat) stands whatever became of its mails.
    write.shown = [this, stop](const WriteOutcome &outcome) {
        if (outcome.isApplied() || outcome.kind() == WriteOutcome::Kind::checking)
            return;
        // A part-way stop says how many went out; anything else sent none
        // that the console knows of.
        if (!stop->stopped && outcome.kind() == WriteOutcome::Kind::refused)
            seatingMailFeedback = QStringLiteral("Seat e-mails were not sent: ") + outcome.message();
        else if (outcome.kind() == WriteOutcome::Kind::unclear)
            seatingMailFeedback = QStringLiteral("The seat e-mails may have been sent, but the answer did not arrive. "
                                                 "Check with the guests before sending again.");
    };
    QCoro::Task<WriteResult<SendSeatAssignmentResult>> running =
        runRosterWrite(RosterWrite::seatMail, eventId, &EventsState::seatingMailFeedback, std::move(write));
    const WriteResult<SendSeatAssignmentResult> result = co_await std::move(running);
    if (!self)
        co_return;
    // Only those not mailed are offered again; the unclear ones are never
    // mailed twice.
    if (stop->stopped && !stop->notSentIds.isEmpty())
        m_seatMailRetry.insert(eventId, SeatMailRetry{stop->notSentIds, isUpdate});
    if (!result.landed)
        co_return;
    if (result.answer) {
        const qint64 sent = result.answer->sent.value_or(0);
        const qint64 failed = result.answer->failed.value_or(0);
        QString text = QStringLiteral("Seat e-mails: %1 sent, %2 failed").arg(sent).arg(failed);
        if (failed > 0) {
            const SeatMailFailure why = seatMailFailure(*result.answer, legacyGuestIds);
            text += QStringLiteral(". ") + why.reason;
            if (!why.retryIds.isEmpty())
                m_seatMailRetry.insert(eventId, SeatMailRetry{why.retryIds, isUpdate});
        }
        seatingMailFeedback = text;
        emit changed();
        co_return;
    }
    if (stop->stopped) {
        QCoro::Task<void> reload = loadLegacyGuests(eventId);
        co_await std::move(reload);
    }
}

} // namespace orvo
