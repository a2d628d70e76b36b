// Guests, RSVP answers, companions and door check-in.
#include "backend/BackendFailureText.h"
#include "events/records/EventContactSearch.h"
#include "events/service/EventsService.h"
#include "events/service/EventsServiceRecords.h"
#include "platform/backend/AnswerRefusal.h"
#include "platform/json/UuidText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvo {

namespace events_service_guests_detail {

using namespace events_service_records;

// Both RSVP setters share this text through storedRsvp, for an answer that holds no row.
QString setRsvpMissing()
{
    return QStringLiteral("No result from set RSVP");
}

// The procedure answered one boolean; false means it did not apply the change.
void requireTrue(const QByteArray &body, const char *procedure)
{
    // The refusal check comes before the boolean is read, so that a refusal recognised in the body
    // surfaces as its own failure and is not taken for an answer to decode.
    events_call::throwIfProcedureRefused(body, QString::fromLatin1(procedure));
    // A body of true returns quietly, and false throws with the general "not saved" text, because
    // a bare boolean brings no reason with it. Callers can therefore be void: finishing without an
    // exception means the procedure said yes.
    if (!events_call::boolean(body))
        throw EventsChangeRefusedError(QString::fromLatin1(procedure));
}

// A contact taken in: one boolean, or a record that says no. A "no" with
// a reason of its own is refused with that reason; one without says false
// (the caller has its own sentence). Never left unread.
bool confirmedOrRefused(const QByteArray &body)
{
    // Three outcomes follow for a "no": the reply's message is thrown, or the text for its code,
    // or plain false comes back. The order matters, since the message is the more specific of the
    // two texts.
    if (events_call::saysChangeRefused(body)) {
        // A body that is a bare false holds no object, so the value looked up is undefined, the
        // string test below fails and no message is thrown.
        const QJsonValue message = QJsonDocument::fromJson(body).object().value(QStringLiteral("message"));
        // Trimming serves only the test for blank text: a message of spaces counts as none, while
        // a real one is passed on exactly as it was written.
        if (message.isString() && !message.toString().trimmed().isEmpty())
            throw EventsChangeRefusedError(QString::fromLatin1(EventsService::kConfirmDirectoryContactProcedure),
                                           message.toString());
        // Without words, a known code still says why.
        if (const std::optional<QString> known =
                backend_failure_text::forCode(refusalCodeOf(QJsonDocument::fromJson(body).object())))
            throw EventsChangeRefusedError(QString::fromLatin1(EventsService::kConfirmDirectoryContactProcedure), *known);
        // Reached when the "no" has neither a message nor a code with a known text; the caller
        // must then supply the sentence.
        return false;
    }
    // Only an answer that is not a refusal gets here, so this reads the plain boolean form.
    return events_call::boolean(body);
}

// Serves the member and the legacy RSVP change, whose rows differ in type. Result needs a success
// member and must be decodable by requiredFirstRow. A row that comes back from here has success
// set, so callers need not test it again.
template <typename Result>
Result storedRsvp(const QByteArray &body, const char *procedure)
{
    // Checked ahead of the row, as a refusal need not have the shape of a Result.
    events_call::throwIfProcedureRefused(body, QString::fromLatin1(procedure));
    Result row = events_call::requiredFirstRow<Result>(body, setRsvpMissing());
    // A decoded row is not yet a stored answer: {"success": false} as the first row ends in
    // EventsChangeRefusedError, not in a result.
    if (!row.success)
        throw EventsChangeRefusedError(QString::fromLatin1(procedure));
    return row;
}

// A companion change answers its row; a "no" may come as the one record
// rather than a list of it, and is still the procedure's own refusal.
TovelCompanionMutationResult companionAnswer(const QByteArray &body, const QString &missing)
{
    // A list such as [{...}] skips this branch and gives its first row, while a lone {...} is
    // decoded directly. Without the branch, a single record would be handed to the reader that
    // expects rows. The decoded result goes back without a look at its content, unlike in
    // storedRsvp, so callers have to read it for a "no".
    if (QJsonDocument::fromJson(body).isObject())
        return events_call::object<TovelCompanionMutationResult>(body);
    // The missing text is used only here, when the answer is no object and has no row to give.
    return events_call::requiredFirstRow<TovelCompanionMutationResult>(body, missing);
}

} // namespace events_service_guests_detail

using namespace events_service_guests_detail;

// Not a coroutine itself: the parameters are turned into JSON before the task is handed back, so
// no local of this method has to outlive the call. The other methods here that return a helper's
// task work in the same way.
QCoro::Task<QList<EventGuest>> EventsService::fetchEventGuests(QUuid eventId, CancelToken token) const
{
    return events_call::allPagedRows<EventGuest>(client(), kEventGuestsProcedure, EventIdParam{eventId}.toJson(), std::move(token));
}

// Legacy guests have a procedure and a row type of their own; a full guest list needs this read as
// well as fetchEventGuests.
QCoro::Task<QList<LegacyEventGuest>> EventsService::fetchLegacyGuests(QUuid eventId, CancelToken token) const
{
    return events_call::allPagedRows<LegacyEventGuest>(client(), kLegacyGuestsProcedure, EventIdParam{eventId}.toJson(), std::move(token));
}

QCoro::Task<QList<EventInvitation>> EventsService::fetchEventInvitations(QUuid eventId, CancelToken token) const
{
    return events_call::allPagedRows<EventInvitation>(client(), kEventInvitationsProcedure, EventIdParam{eventId}.toJson(), std::move(token));
}

// The answer is one id, decoded by events_call::uuid. The procedure is named twice, for the call
// and for the handling of its answer, and the two must stay the same.
QCoro::Task<QUuid> EventsService::addGuest(QUuid eventId, QUuid memberId, CancelToken token) const
{
    return events_call::changeUnwrapped<QUuid>(
        callProcedure(kAddGuestProcedure, AddGuestParam{eventId, memberId}.toJson(), std::move(token)),
        kAddGuestProcedure, &events_call::uuid);
}

// No decoder is passed, so the task yields no value from the answer. Compare setMemberVip, where a
// false in the body becomes a failure.
QCoro::Task<void> EventsService::removeGuest(QUuid eventId, QUuid guestId, CancelToken token) const
{
    return callIgnoringAnswer(kRemoveGuestProcedure, RemoveGuestParam{eventId, guestId}.toJson(), std::move(token));
}

QCoro::Task<QList<LegacyEventGuest>> EventsService::addLegacyGuest(QUuid eventId, QUuid legacyContactId,
                                                                   std::optional<QString> inviteEmail,
                                                                   CancelToken token) const
{
    // Values are matched to fields by position, and both ids are QUuid, so swapping them here
    // would still compile.
    const AddLegacyGuestParam params{eventId, legacyContactId, std::move(inviteEmail)};
    // Unlike addGuest, the answer is decoded as a list of guest rows and not as a single id.
    return events_call::changeUnwrapped<QList<LegacyEventGuest>>(
        callProcedure(kAddLegacyGuestProcedure, params.toJson(), std::move(token)), kAddLegacyGuestProcedure,
        &events_call::rows<LegacyEventGuest>);
}

// Takes the id of the guest entry, not the contact id that addLegacyGuest is called with.
QCoro::Task<void> EventsService::removeLegacyGuest(QUuid eventId, QUuid legacyGuestId, CancelToken token) const
{
    return callIgnoringAnswer(kRemoveLegacyGuestProcedure, RemoveLegacyGuestParam{eventId, legacyGuestId}.toJson(),
                              std::move(token));
}

QCoro::Task<void> EventsService::setMemberVip(QUuid memberId, bool isVip, CancelToken token) const
{
    // A "no" from the procedure fails the task through requireTrue, so a caller that shows the new
    // VIP state early has to take it back on an exception.
    return events_call::checked(
        callProcedure(kSetMemberVipProcedure, MemberVipParams{memberId, isVip}.toJson(), std::move(token)),
        [](const QByteArray &body) { requireTrue(body, kSetMemberVipProcedure); });
}

// Same contract as setMemberVip, for a contact that is identified by a legacy id.
QCoro::Task<void> EventsService::setLegacyContactVip(QUuid legacyContactId, bool isVip, CancelToken token) const
{
    return events_call::checked(callProcedure(kSetLegacyContactVipProcedure,
                                              LegacyContactVipParams{legacyContactId, isVip}.toJson(),
                                              std::move(token)),
                                [](const QByteArray &body) { requireTrue(body, kSetLegacyContactVipProcedure); });
}

// The caller has to test the result as well as catch: true is a confirmation, false is a "no"
// without a reason, and a "no" with a reason arrives as EventsChangeRefusedError.
QCoro::Task<bool> EventsService::confirmDirectoryContact(QUuid legacyContactId, CancelToken token) const
{
    return events_call::unwrapped<bool>(callProcedure(kConfirmDirectoryContactProcedure,
                                                      ConfirmDirectoryContactParams{legacyContactId}.toJson(),
                                                      std::move(token)),
                                        &confirmedOrRefused);
}

QCoro::Task<SetMemberRsvpResult> EventsService::setMemberRsvp(QUuid eventId, QUuid memberId, QString status,
                                                              CancelToken token) const
{
    // The status text is handed over as given; this method does not check it against a list of
    // answers.
    const SetMemberRsvpParam params{eventId, memberId, std::move(status)};
    return events_call::unwrapped<SetMemberRsvpResult>(
        callProcedure(kSetMemberRsvpProcedure, params.toJson(), std::move(token)), [](const QByteArray &body) {
            return storedRsvp<SetMemberRsvpResult>(body, kSetMemberRsvpProcedure);
        });
}

// The guest entry id alone selects the answer to change, so no event id is passed, unlike in
// setMemberRsvp.
QCoro::Task<SetLegacyGuestRsvpResult> EventsService::setLegacyGuestRsvp(QUuid legacyGuestId, QString status,
                                                                        CancelToken token) const
{
    const SetLegacyGuestRsvpParam params{legacyGuestId, std::move(status)};
    return events_call::unwrapped<SetLegacyGuestRsvpResult>(
        callProcedure(kSetLegacyGuestRsvpProcedure, params.toJson(), std::move(token)), [](const QByteArray &body) {
            return storedRsvp<SetLegacyGuestRsvpResult>(body, kSetLegacyGuestRsvpProcedure);
        });
}

// Calls a mail function, not a procedure, so its "no" is reported as a mail failure and not as a
// refused change. The invite token is the only thing sent to identify the guest.
QCoro::Task<void> EventsService::sendRsvpConfirmation(QString inviteToken, CancelToken token) const
{
    const RsvpConfirmationPayload payload{std::move(inviteToken)};
    return events_call::checked(callFunction(kRsvpConfirmationFunction, payload.toJson(), std::move(token)),
                                [](const QByteArray &body) {
                                    const RsvpConfirmationReply reply =
                                        events_call::object<RsvpConfirmationReply>(body);
                                    // Has to run before the success test: a blocked sender whose
                                    // reply also says success false would otherwise end as the
                                    // general mail failure and lose its own message.
                                    events_call::throwIfSenderBlocked(reply.code, reply.error);
                                    if (reply.success == false)
                                        throw EventMailNotSentError(
                                            QString::fromLatin1(kRsvpConfirmationFunction), reply.error, reply.code);
                                });
}

// Takes yes/no flags by name. For values of another kind, setLegacyGuestDietaryObject calls the
// same procedure with a ready JSON object.
QCoro::Task<void> EventsService::setLegacyGuestDietary(QUuid legacyGuestId, std::optional<QUuid> companionId,
                                                       QMap<QString, bool> dietary, CancelToken token) const
{
    const LegacyGuestDietaryParams params{legacyGuestId, companionId, std::move(dietary)};
    return events_call::checked(callProcedure(kSetLegacyGuestDietaryProcedure, params.toJson(), std::move(token)),
                                [](const QByteArray &body) { requireTrue(body, kSetLegacyGuestDietaryProcedure); });
}

QCoro::Task<void> EventsService::setLegacyGuestDietaryObject(QUuid legacyGuestId, std::optional<QUuid> companionId,
                                                             QJsonObject dietary, CancelToken token) const
{
    // The keys are written by hand, since the dietary value is free JSON here. They are the
    // procedure's argument names and have to change together with it.
    QJsonObject params{{QStringLiteral("p_legacy_guest_id"), uuidText(legacyGuestId)},
                       {QStringLiteral("p_dietary"), dietary}};
    // With no companion the key is left out altogether, not sent as null.
    if (companionId)
        params.insert(QStringLiteral("p_companion_id"), uuidText(*companionId));
    return events_call::checked(callProcedure(kSetLegacyGuestDietaryProcedure, std::move(params), std::move(token)),
                                [](const QByteArray &body) { requireTrue(body, kSetLegacyGuestDietaryProcedure); });
}

QCoro::Task<TovelCompanionMutationResult> EventsService::addLegacyCompanion(QUuid legacyGuestId, QString name,
                                                                            CancelToken token) const
{
    const AddLegacyCompanionParams params{legacyGuestId, std::move(name)};
    return events_call::unwrapped<TovelCompanionMutationResult>(
        callProcedure(kAddLegacyCompanionProcedure, params.toJson(), std::move(token)), [](const QByteArray &body) {
            // The text names the operation, so that a missing answer can be told from one to a
            // removal.
            return companionAnswer(body, QStringLiteral("No result from add companion"));
        });
}

// Both ids are needed: the guest the companion belongs to, and the companion. The answer is read
// as in addLegacyCompanion.
QCoro::Task<TovelCompanionMutationResult> EventsService::removeLegacyCompanion(QUuid legacyGuestId,
                                                                               QUuid companionId,
                                                                               CancelToken token) const
{
    const RemoveLegacyCompanionParams params{legacyGuestId, companionId};
    return events_call::unwrapped<TovelCompanionMutationResult>(
        callProcedure(kRemoveLegacyCompanionProcedure, params.toJson(), std::move(token)),
        [](const QByteArray &body) {
            return companionAnswer(body, QStringLiteral("No result from remove companion"));
        });
}

// One call serves both directions, with checkedIn giving the state to set. The task carries no new
// state back, so a caller that needs it has to read the guests again.
QCoro::Task<void> EventsService::setGuestCheckedIn(QUuid guestId, bool checkedIn, CancelToken token) const
{
    return callIgnoringAnswer(kGuestCheckInProcedure, GuestCheckInParams{guestId, checkedIn}.toJson(),
                              std::move(token));
}

QCoro::Task<void> EventsService::setLegacyGuestCheckedIn(QUuid legacyGuestId, bool checkedIn, CancelToken token) const
{
    return callIgnoringAnswer(kLegacyGuestCheckInProcedure, LegacyGuestCheckInParam{legacyGuestId, checkedIn}.toJson(),
                              std::move(token));
}

// A companion is addressed through the guest it came with, hence the pair of ids.
QCoro::Task<void> EventsService::setLegacyCompanionCheckedIn(QUuid legacyGuestId, QUuid companionId, bool checkedIn,
                                                             CancelToken token) const
{
    const LegacyCompanionCheckInParams params{legacyGuestId, companionId, checkedIn};
    return callIgnoringAnswer(kLegacyCompanionCheckInProcedure, params.toJson(), std::move(token));
}

} // namespace orvo

namespace orvo {

QCoro::Task<void> EventsService::setLegacyGuestInviteEmail(QUuid legacyGuestId, std::optional<QString> email,
                                                           CancelToken token) const
{
    // The optional goes to the parameter as it is; an absent e-mail is not replaced by an empty
    // string here.
    return callIgnoringAnswer(kSetLegacyGuestInviteEmailProcedure,
                              SetLegacyGuestInviteEmailParam{legacyGuestId, std::move(email)}.toJson(),
                              std::move(token));
}

} // namespace orvo
