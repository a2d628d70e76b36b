// The mail functions of the events service and the batched send.
#include "events/service/EventsService.h"
#include "events/service/PartialSendError.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"

#include <QSet>

#include <functional>

namespace orvo {

namespace events_mail_detail {

// --- bodies of the mail functions ---

struct InvitePayload
{
    // The payload is filled by position, as in InvitePayload{batch, reminder}, so the order of the
    // members has to match the places that build it.
    QList<QUuid> invitationIds;
    bool reminder = false;

    ORVO_EVENT_PARAM_CODING(InvitePayload)
    template <typename R = InvitePayload>
    static auto wireFields()
    {
        using event_wire::field;
        // The strings are the keys on the wire. Renaming a member is harmless to the function that
        // is called, but changing a string is not.
        return std::tuple{field(u"invitation_ids", &R::invitationIds),
                          field(u"reminder", &R::reminder)};
    }
};

// Built both for a given list and for recipients that were read first; either way legacyGuestIds
// holds one batch and not the whole list.
struct StdPayload
{
    QUuid eventId;
    bool onlyUnsent = false;
    QList<QUuid> legacyGuestIds;

    ORVO_EVENT_PARAM_CODING(StdPayload)
    template <typename R = StdPayload>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"event_id", &R::eventId), field(u"only_unsent", &R::onlyUnsent),
                          field(u"legacy_guest_ids", &R::legacyGuestIds)};
    }
};

// Filled by position with the batch in the middle: event, ids, then the update flag.
struct SeatAssignmentPayload
{
    QUuid eventId;
    QList<QUuid> legacyGuestIds;
    bool isUpdate = false;

    ORVO_EVENT_PARAM_CODING(SeatAssignmentPayload)
    template <typename R = SeatAssignmentPayload>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"event_id", &R::eventId),
                          field(u"legacy_guest_ids", &R::legacyGuestIds),
                          field(u"is_update", &R::isUpdate)};
    }
};

// Names no recipients, so the notice goes out as a single request and not through sendInBatches.
struct CancellationPayload
{
    QUuid eventId;
    std::optional<QString> cancellationReason;

    ORVO_EVENT_PARAM_CODING(CancellationPayload)
    template <typename R = CancellationPayload>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"event_id", &R::eventId),
                          field(u"cancellation_reason", &R::cancellationReason)};
    }
};

struct ReschedulePayload
{
    QUuid eventId;
    // The earlier start travels as text, exactly as the caller gave it; nothing here parses it.
    std::optional<QString> previousStartsAt;

    ORVO_EVENT_PARAM_CODING(ReschedulePayload)
    template <typename R = ReschedulePayload>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"event_id", &R::eventId),
                          field(u"previous_starts_at", &R::previousStartsAt)};
    }
};

// --- the batched send ---

using BatchBody = std::function<QJsonObject(const QList<QUuid> &batch)>;

// Serves as the starting total of a batched send and as its result for an empty list. Both counts
// are set to 0, not left empty, because sendInBatches dereferences them without a test.
SendMailResult nothingToSend()
{
    return SendMailResult{true, qint64(0), qint64(0), std::nullopt, std::nullopt};
}

// The list once, in its order: a recipient listed twice is mailed once.
QList<QUuid> distinctIds(const QList<QUuid> &ids)
{
    // For example, A, B, A becomes A, B. The order has to hold, since the batches and the list of
    // unsent ids are cut from the result by position.
    QList<QUuid> out;
    QSet<QUuid> seen;
    for (const QUuid &id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            out.append(id);
        }
    }
    return out;
}

// Whether the failed request may have been carried out: the mails of its
// batch may have gone out, so they are neither sent nor free to send again.
bool mayHaveBeenSent(const std::exception_ptr &failure, bool replyReportedSent)
{
    // Rethrowing is the way to learn the type behind an exception_ptr; each handler then answers
    // for one kind of failure.
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &) {
        // No answer arrived, but the request may still have reached the function.
        return true;
    } catch (const FunctionsRelayError &) {
        return true;
    } catch (const FunctionsHttpError &error) {
        // A 503 may come after part of the work was done and counts as unclear; a 404 counts as a
        // refusal, so its batch is free to send again.
        return error.status() >= 500;
    } catch (const JsonError &) {
        return true; // a 2xx reply: the function ran
    } catch (const EventMailNotSentError &) {
        // The reply says no, yet may count mails as sent. With success false and sent 3 the batch
        // is unclear; with sent 0 it is not.
        return replyReportedSent;
    } catch (...) {
        // Everything else, SendBlockedError among it, counts as not carried out.
        return false;
    }
}

// What stopped a send, for the log: a kind and a status, never a body or a
// server text (they may name recipients).
QString failureKind(const std::exception_ptr &failure)
{
    // Names the failure by type, and never takes the description, because that can be text from
    // the reply.
    try {
        std::rethrow_exception(failure);
    } catch (const SendBlockedError &) {
        return QStringLiteral("sending domain not verified");
    } catch (const EventMailNotSentError &) {
        return QStringLiteral("reply says not sent");
    } catch (const FunctionsRelayError &error) {
        return QStringLiteral("relay error %1").arg(error.status());
    } catch (const FunctionsHttpError &error) {
        return QStringLiteral("HTTP %1").arg(error.status());
    } catch (const TransportError &) {
        return QStringLiteral("no answer");
    } catch (const JsonError &) {
        return QStringLiteral("undecodable reply");
    } catch (...) {
        return QStringLiteral("refused");
    }
}

// A reply that is no success: the blocked sender first, then success false.
void requireMailSent(const EventsName &function, const SendMailResult &answer)
{
    // Goes first so that a blocked sender keeps its own error type, even when the reply also says
    // success false.
    events_call::throwIfSenderBlocked(answer.code, answer.error);
    if (!answer.success)
        throw EventMailNotSentError(function.toString(), answer.error, answer.code);
}

// Sends the batches one after another and stops at the first that fails. The parameters are taken
// by value because the coroutine can still be running after its caller has returned. It ends with
// the summed counts, with the original failure if nothing can have gone out, or with a
// PartialSendError that sorts the ids into sent, unclear and not sent.
QCoro::Task<SendMailResult> sendInBatches(BackendHttp http, EventsName function, QList<QUuid> allIds, BatchBody body,
                                          CancelToken token)
{
    const QList<QUuid> ids = distinctIds(allIds);
    SendMailResult total = nothingToSend();
    QList<QUuid> sentIds;
    // If kMailBatchSize were 2, five ids would go out as 2, 2 and 1; an empty list makes no
    // request at all.
    for (qsizetype start = 0; start < ids.size(); start += EventsService::kMailBatchSize) {
        const QList<QUuid> batch = ids.mid(start, EventsService::kMailBatchSize);
        std::exception_ptr failure;
        // Declared outside the try so that it can still be read after a failure, and anew for each
        // batch so that an earlier reply cannot colour a later one.
        bool replyReportedSent = false;
        try {
            QCoro::Task<QByteArray> pending = events_call::function(http, function, body(batch), token);
            const QByteArray reply = co_await std::move(pending);
            const SendMailResult answer = events_call::object<SendMailResult>(reply);
            // Must be noted before requireMailSent, which may throw: mayHaveBeenSent needs it to
            // judge a reply that says no.
            replyReportedSent = answer.sent.value_or(0) > 0;
            requireMailSent(function, answer);
            // A reply without counts adds 0, so the sum can be lower than the number of ids in
            // sentIds.
            total.sent = *total.sent + answer.sent.value_or(0);
            total.failed = *total.failed + answer.failed.value_or(0);
            // Reached only once the reply has been accepted, so a failed batch never gets into
            // this list.
            sentIds += batch;
        } catch (const CancelledError &) {
            // A cancellation leaves unchanged, without a log line and without a PartialSendError,
            // even if earlier batches were sent.
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            continue;
        const bool unclear = mayHaveBeenSent(failure, replyReportedSent);
        // Logs counts and a kind, no ids. The last arg call fills both remaining places at once,
        // so a percent sign in one text is not taken for a place marker.
        diagnostic(u"Events", QStringLiteral("%1 stopped after %2 of %3 recipients (%4)%5")
                                  .arg(function.toString())
                                  .arg(sentIds.size())
                                  .arg(ids.size())
                                  .arg(failureKind(failure), unclear ? QStringLiteral(", outcome unclear") : QString()));
        // Needs both conditions: a first batch with an unclear outcome has no sent ids either, but
        // has to be reported as partial so that it is not simply sent again.
        if (sentIds.isEmpty() && !unclear)
            std::rethrow_exception(failure); // nothing went out: the failure as it is
        // The failed batch goes into exactly one list. With five ids, batches of 2 and a failure
        // in the second, a 503 makes ids 3 and 4 unclear and leaves 5 unsent, while a 404 leaves
        // 3, 4 and 5 unsent.
        QList<QUuid> notSent = unclear ? QList<QUuid>() : batch;
        // Past the end of the list mid() gives an empty list, so a failure in the last batch adds
        // nothing here.
        notSent += ids.mid(start + EventsService::kMailBatchSize);
        throw PartialSendError(failure, sentIds, unclear ? batch : QList<QUuid>(), notSent, *total.sent,
                               *total.failed);
    }
    co_return total;
}

// Joins the recipient read to the send. The client and the read come in as values, so this
// coroutine does not refer to the service object.
QCoro::Task<SendMailResult> stdToRecipients(BackendHttp http, QCoro::Task<QList<StdLegacyRecipient>> recipients,
                                            QUuid eventId, bool onlyUnsent, CancelToken token)
{
    // A failed read ends the task here, before any mail is requested.
    const QList<StdLegacyRecipient> read = co_await std::move(recipients);
    QList<QUuid> ids;
    for (const StdLegacyRecipient &recipient : read)
        ids.append(recipient.legacyGuestId);
    // Captures by value, because the function is called again for each batch, long after this
    // statement.
    BatchBody body = [eventId, onlyUnsent](const QList<QUuid> &batch) {
        return StdPayload{eventId, onlyUnsent, batch}.toJson();
    };
    QCoro::Task<SendMailResult> sending = sendInBatches(std::move(http), EventsService::kSendEventStdFunction, ids,
                                                        std::move(body), std::move(token));
    auto awaited = co_await std::move(sending);
    co_return awaited;
}

// Works as stdToRecipients does, but starts from raw table rows and picks the recipients itself.
QCoro::Task<SendMailResult> seatAssignmentsToSeated(BackendHttp http, QCoro::Task<QJsonArray> seatedRead,
                                                    QUuid eventId, bool isUpdate, CancelToken token)
{
    const QJsonArray seated = co_await std::move(seatedRead);
    QList<QUuid> ids;
    for (const event_side_reads::SeatedRow &row : event_wire::decodeRows<event_side_reads::SeatedRow>(QJsonValue(seated))) {
        // Both a null label and an empty one mean that the guest has no seat, and such guests get
        // no mail. If nobody is seated, the send ends with zero counts and no request.
        if (row.seatLabel && !row.seatLabel->isEmpty())
            ids.append(row.id);
    }
    BatchBody body = [eventId, isUpdate](const QList<QUuid> &batch) {
        return SeatAssignmentPayload{eventId, batch, isUpdate}.toJson();
    };
    QCoro::Task<SendMailResult> sending = sendInBatches(std::move(http), EventsService::kSendSeatAssignmentFunction,
                                                        ids, std::move(body), std::move(token));
    auto awaited = co_await std::move(sending);
    co_return awaited;
}

// A notice's reply; success false is a failure with the reply's own text.
SendCancellationResult noticeReply(const EventsName &function, const QByteArray &body)
{
    // Shared by the cancellation and the reschedule notice, whose replies are decoded into the
    // same type.
    SendCancellationResult answer = events_call::object<SendCancellationResult>(body);
    events_call::throwIfSenderBlocked(answer.code, answer.error);
    // The error text is preferred, and message steps in only when error is absent; an error that
    // is present but empty still wins.
    if (!answer.success)
        throw EventMailNotSentError(function.toString(), answer.error ? answer.error : answer.message, answer.code);
    return answer;
}

} // namespace events_mail_detail

using namespace events_mail_detail;

// The invitation ids are required here, so there is no fallback that looks up recipients.
QCoro::Task<SendEventInviteResult> EventsService::sendEventInvites(QList<QUuid> invitationIds, bool reminder,
                                                                   CancelToken token) const
{
    BatchBody body = [reminder](const QList<QUuid> &batch) { return InvitePayload{batch, reminder}.toJson(); };
    return sendInBatches(client(), kSendEventInviteFunction, std::move(invitationIds), std::move(body),
                         std::move(token));
}

QCoro::Task<SendEventStdResult> EventsService::sendStdEmails(QUuid eventId, bool onlyUnsent,
                                                             std::optional<QList<QUuid>> legacyGuestIds,
                                                             CancelToken token) const
{
    // A list that is present but empty is still a choice: it sends to nobody. Only an absent list
    // means everyone that fetchStdLegacyRecipients finds.
    if (legacyGuestIds) {
        BatchBody body = [eventId, onlyUnsent](const QList<QUuid> &batch) {
            return StdPayload{eventId, onlyUnsent, batch}.toJson();
        };
        return sendInBatches(client(), kSendEventStdFunction, std::move(*legacyGuestIds), std::move(body),
                             std::move(token));
    }
    // The token is copied, not moved, since both the read and the send that follows need it to be
    // cancellable.
    return stdToRecipients(client(), fetchStdLegacyRecipients(eventId, onlyUnsent, token), eventId, onlyUnsent,
                           token);
}

QCoro::Task<SendSeatAssignmentResult> EventsService::sendSeatAssignments(QUuid eventId,
                                                                         std::optional<QList<QUuid>> legacyGuestIds,
                                                                         bool isUpdate, CancelToken token) const
{
    // The same rule as in sendStdEmails: an empty list mails nobody, an absent one mails the
    // seated guests. Ids that are given are not checked for a seat.
    if (legacyGuestIds) {
        BatchBody body = [eventId, isUpdate](const QList<QUuid> &batch) {
            return SeatAssignmentPayload{eventId, batch, isUpdate}.toJson();
        };
        return sendInBatches(client(), kSendSeatAssignmentFunction, std::move(*legacyGuestIds), std::move(body),
                             std::move(token));
    }
    // The query narrows by event only; guests without a seat are dropped later, in
    // seatAssignmentsToSeated, which is why seat_label is selected.
    PostgrestQuery query = table(kLegacyEventGuestsTable);
    // Every seated guest, however many: read in pages in the order of their ids.
    query.select(QStringLiteral("id, seat_label"))
        .eq(QStringLiteral("event_id"), uuidText(eventId))
        .order(QStringLiteral("id"));
    // Reading in pages relies on the fixed order set above: without it a row could appear on two
    // pages or on none.
    return seatAssignmentsToSeated(client(), allRowsInPages(std::move(query), events_call::kAnswerRowCap, token), eventId, isUpdate,
                                   token);
}

// One request covers the event, so the outcome is a reply or a failure as a whole and never a
// PartialSendError.
QCoro::Task<SendCancellationResult> EventsService::sendCancellationEmails(QUuid eventId, std::optional<QString> reason,
                                                                          CancelToken token) const
{
    return events_call::unwrapped<SendCancellationResult>(
        callFunction(kSendCancellationFunction, CancellationPayload{eventId, std::move(reason)}.toJson(),
                     std::move(token)),
        [](const QByteArray &body) { return noticeReply(kSendCancellationFunction, body); });
}

// Differs from the cancellation in its function and payload; the reply goes through the same
// noticeReply, hence the shared result type.
QCoro::Task<SendCancellationResult> EventsService::sendRescheduleEmails(QUuid eventId,
                                                                        std::optional<QString> previousStartsAt,
                                                                        CancelToken token) const
{
    return events_call::unwrapped<SendCancellationResult>(
        callFunction(kSendRescheduleFunction, ReschedulePayload{eventId, std::move(previousStartsAt)}.toJson(),
                     std::move(token)),
        [](const QByteArray &body) { return noticeReply(kSendRescheduleFunction, body); });
}

} // namespace orvo
