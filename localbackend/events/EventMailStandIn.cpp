// The event mail functions and the legacy invitation and save-the-date
// procedures of the stand-in.
#include "localbackend/events/EventMailStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QSet>
#include <QStringList>

#include <functional>

namespace orvo::localbackend {

namespace event_mail_standin_detail {

using namespace procedure_kit;

using MailHandler = std::function<HttpResponse(EventMailStandIn &, const QJsonObject &body)>;

// A value that is absent or not a string gives an empty id, which membersOf treats as a member
// without an id. Keys of stdMailState and the member sets are made here, so the same id written in
// another case lands on one entry instead of two.
QString upperId(const QJsonValue &value)
{
    return value.toString().toUpper();
}

HttpResponse mailJson(int status, const QJsonObject &object)
{
    return HttpResponse::json(status, object);
}

// The 400 answer for a body that cannot be used. Setting success to false beside the error text
// lets a client that reads the flag and one that reads the status reach the same result.
HttpResponse badBody(const QString &what)
{
    return mailJson(400, {{QStringLiteral("success"), false}, {QStringLiteral("error"), what}});
}

// The body must be an object with every required key and no other key.
std::optional<HttpResponse> checkBody(const QJsonObject &body, const QStringList &required, const QStringList &optional)
{
    // Missing keys are looked for before unexpected ones, so a body with both problems is reported
    // as missing. A required key holding null counts as missing, while an empty string or an empty
    // list passes here and is left to the handler.
    for (const QString &key : required) {
        if (!body.contains(key) || body.value(key).isNull())
            return badBody(QStringLiteral("missing ") + key);
    }
    // An optional key may hold null, since just its name is compared. A new key in a function's
    // body has to be added to one of its two lists in installMailFunctions, or calls that carry it
    // are refused here.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!required.contains(it.key()) && !optional.contains(it.key()))
            return badBody(QStringLiteral("unexpected ") + it.key());
    }
    return std::nullopt;
}

// Turns a JSON array into ids, all or nothing: one item that is not a string refuses the whole
// list, so no part of a bad request gets mailed. An empty array is valid and gives an empty list,
// which is not the same as no value.
std::optional<QStringList> idList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        ids.append(item.toString());
    }
    return ids;
}

// Maps a planned failure to the answer the client sees. Some of these keep status 200 and report
// the trouble in the body alone, so a test can check that a client reads success and not just the
// status.
HttpResponse failureResponse(EventMailStandIn::MailFailure failure)
{
    // Shared by two cases that differ in status alone: blockedSender sends it with 200, forbidden
    // with 403.
    const QJsonObject blocked{{QStringLiteral("success"), false},
                              {QStringLiteral("error"), QString::fromLatin1(EventMailStandIn::kBlockedSenderText)},
                              {QStringLiteral("code"), QStringLiteral("sender_domain_unverified")}};
    switch (failure) {
    case EventMailStandIn::MailFailure::blockedSender:
        return mailJson(200, blocked);
    case EventMailStandIn::MailFailure::forbidden:
        return mailJson(403, blocked);
    case EventMailStandIn::MailFailure::relayError:
        return FunctionsService::relayError(502);
    case EventMailStandIn::MailFailure::serverError:
        return mailJson(500, {{QStringLiteral("error"), QStringLiteral("internal error")}});
    // Just the answer is lost here. setMailFunction has already run the handler for this case, so
    // mails are recorded and rows are marked although the client sees a 504.
    case EventMailStandIn::MailFailure::lostReply:
        return mailJson(504, {{QStringLiteral("error"), QStringLiteral("gateway time-out")}});
    case EventMailStandIn::MailFailure::notDelivered:
        return mailJson(200, {{QStringLiteral("success"), false},
                              {QStringLiteral("sent"), 0},
                              {QStringLiteral("error"), QStringLiteral("Mail provider unavailable")}});
    }
    // Reached just for a value outside the listed cases. It also gives the function a return on
    // the path after the switch.
    return mailJson(500, {});
}

// Registers one mail function behind a fixed row of gates: claims (401), the caller's area (403),
// the body's shape (400), then a planned failure, and last the handler. A call stopped at one gate
// does not reach the next, so handlers can rely on an object body with the required keys present
// and not null; the types of the values are still theirs to check.
void setMailFunction(FunctionsService &functions, RestService *rest, const std::shared_ptr<EventMailStandIn> &mail,
                     const QString &name,
                     QStringList required, QStringList optional, MailHandler handler)
{
    // The closure outlives this call, so it shares ownership of the mail area and moves the key
    // lists and the handler in. The REST service is held through a QPointer, which turns null when
    // the service is destroyed instead of dangling.
    functions.setFunction(name, [rest = QPointer<RestService>(rest), mail, required = std::move(required),
                                 optional = std::move(optional), handler = std::move(handler)](const FunctionCall &call) {
        if (!call.claims)
            return mailJson(401, {{QStringLiteral("message"), QStringLiteral("Unauthorized")}});
        // With no REST service there is nothing to find the caller's area with, and the installed
        // area serves everyone who has claims.
        EventMailStandIn *own = rest ? procedure_kit::areaOfCaller(*rest, mail, call.claims) : mail.get();
        if (!own)
            return mailJson(403, {{QStringLiteral("message"), QStringLiteral("Forbidden")}});
        const QJsonValue body = call.request.jsonBody();
        if (!body.isObject())
            return badBody(QStringLiteral("a JSON object is required"));
        if (std::optional<HttpResponse> refused = checkBody(body.toObject(), required, optional))
            return *refused;
        // Taken after the body check, so a refused body does not use up a step of the countdown
        // set by failMailCall. It is read from the installed area and not from own, so a test
        // plans failures on the area it passed to install, whichever area the caller's rows and
        // mails belong to.
        const std::optional<EventMailStandIn::MailFailure> failure = mail->takeFailureForNextCall();
        // Without a failure the handler's answer goes back as it is. With lostReply the handler
        // still runs and its answer is replaced, which imitates mail that went out before the
        // connection broke. The other failures return below without running the handler, so they
        // leave no mail and no mark.
        if (!failure || *failure == EventMailStandIn::MailFailure::lostReply) {
            HttpResponse answer = handler(*own, body.toObject());
            return failure ? failureResponse(*failure) : answer;
        }
        return failureResponse(*failure);
    });
}

// Mails each id that `find` knows and that has an address; counts the rest as failed.
HttpResponse mailEach(EventMailStandIn &mail, const QString &function, const QStringList &ids,
                      const std::function<QJsonObject *(const QString &)> &find, const char *emailKey,
                      const std::function<void(QJsonObject &)> &markSent)
{
    // sent and failed add up to the number of ids given. An empty list gives 0 and 0 with success
    // true, and an id listed twice is mailed and counted twice.
    qint64 sent = 0;
    qint64 failed = 0;
    for (const QString &id : ids) {
        // The pointer leads into the area's own list, so markSent changes the stored row. It stays
        // valid because the loop appends to mails, not to the list being searched; a markSent that
        // adds or removes rows in that list would break this.
        QJsonObject *row = find(id);
        const QString email = row ? row->value(QLatin1String(emailKey)).toString() : QString();
        // An unknown id and a known row without an address end the same way: one more failed, no
        // mail recorded, no mark set. The rest of the list is still mailed.
        if (email.isEmpty()) {
            ++failed;
            continue;
        }
        mail.mails.append({function, id.toUpper(), email});
        // Marks are set after the mail is recorded, so a row marked as sent has an entry in mails
        // to match.
        if (markSent)
            markSent(*row);
        ++sent;
    }
    // success stays true even when some or all ids failed; the counts carry that. With three ids,
    // one of them unknown, the answer is sent 2 and failed 1.
    return mailJson(200, {{QStringLiteral("success"), true}, {QStringLiteral("sent"), sent}, {QStringLiteral("failed"), failed}});
}

// The address of a legacy guest as the service reads it: the mail area's own
// row, else the guest of the events area (the address it was invited under,
// else its contact's).
QString seatMailAddress(EventMailStandIn &mail, const QString &legacyGuestId)
{
    // A row in the mail area does not settle the matter by itself. If its recipient_email is
    // empty, the search goes on to the events area.
    if (const QJsonObject *own = mail.legacyGuest(legacyGuestId)) {
        const QString email = own->value(QStringLiteral("recipient_email")).toString();
        if (!email.isEmpty())
            return email;
    }
    // Holding the shared pointer in a local keeps the events area alive while at.row, which points
    // into it, is read below. Without a linked area the result is an empty lookup and the address
    // comes back empty.
    const std::shared_ptr<EventsStandIn> events = mail.linkedEvents();
    const EventsStandIn::LegacyGuestAt at = events ? events->legacyGuest(legacyGuestId) : EventsStandIn::LegacyGuestAt{};
    if (!at.row)
        return {};
    const QString invited = at.row->value(QStringLiteral("invite_email")).toString();
    // For example, a guest with an empty invite_email and a filled primary_email gets the latter;
    // when both are filled, invite_email wins.
    return invited.isEmpty() ? at.row->value(QStringLiteral("primary_email")).toString() : invited;
}

// Seat e-mails: one to each legacy guest with an address.
HttpResponse mailSeats(EventMailStandIn &mail, const QStringList &ids)
{
    // Not built on mailEach, because an address may come from the events area for a guest that has
    // no row in the mail area, and there is no row to mark afterwards.
    qint64 sent = 0;
    qint64 failed = 0;
    for (const QString &id : ids) {
        const QString email = seatMailAddress(mail, id);
        if (email.isEmpty()) {
            ++failed;
            continue;
        }
        mail.mails.append({QStringLiteral("orvo-send-seat-assignment"), id.toUpper(), email});
        ++sent;
    }
    return mailJson(200, {{QStringLiteral("success"), true}, {QStringLiteral("sent"), sent}, {QStringLiteral("failed"), failed}});
}

// Returns copies in the stored order, so changes to them do not reach legacyGuests. Callers that
// have to mark a guest go through legacyGuest or stdMailState instead.
QList<QJsonObject> guestsOfEvent(const EventMailStandIn &mail, const QString &eventId)
{
    QList<QJsonObject> out;
    for (const QJsonObject &guest : mail.legacyGuests) {
        if (sameId(guest.value(QStringLiteral("event_id")).toString(), eventId))
            out.append(guest);
    }
    return out;
}

// Cancellation and new-date notices go to every legacy guest of the event with an address.
HttpResponse noticeToGuests(EventMailStandIn &mail, const QString &function, const QString &eventId)
{
    qint64 sent = 0;
    qint64 failed = 0;
    // One copy of the list serves both the loop and the total, so total equals sent plus failed.
    // An event with no guests answers success with three zeros.
    const QList<QJsonObject> guests = guestsOfEvent(mail, eventId);
    for (const QJsonObject &guest : guests) {
        const QString email = guest.value(QStringLiteral("recipient_email")).toString();
        if (email.isEmpty()) {
            ++failed;
            continue;
        }
        mail.mails.append({function, upperId(guest.value(QStringLiteral("id"))), email});
        ++sent;
    }
    return mailJson(200, {{QStringLiteral("success"), true},
                          {QStringLiteral("sent"), sent},
                          {QStringLiteral("failed"), failed},
                          {QStringLiteral("total"), qint64(guests.size())},
                          {QStringLiteral("message"), QStringLiteral("Notices sent")}});
}

void installMailFunctions(FunctionsService &functions, RestService *rest, const std::shared_ptr<EventMailStandIn> &mail)
{
    setMailFunction(functions, rest, mail, QStringLiteral("orvo-send-event-invite"),
                    {QStringLiteral("invitation_ids"), QStringLiteral("reminder")}, {},
                    [](EventMailStandIn &m, const QJsonObject &body) {
                        // checkBody has only made sure that both keys are present and not null, so
                        // their types are checked here. Both checks come before the first mail, so
                        // a wrong type leaves nothing half done.
                        const std::optional<QStringList> ids = idList(body.value(QStringLiteral("invitation_ids")));
                        if (!ids || !body.value(QStringLiteral("reminder")).isBool())
                            return badBody(QStringLiteral("invalid body"));
                        const bool reminder = body.value(QStringLiteral("reminder")).toBool();
                        return mailEach(
                            m, QStringLiteral("orvo-send-event-invite"), *ids,
                            [&m](const QString &id) { return m.invitation(id); }, "recipient_email",
                            [reminder](QJsonObject &invitation) {
                                // A reminder sets its own stamp and leaves delivery_status and
                                // sent_at as they were, so the time of the first invitation
                                // survives later reminders.
                                if (reminder) {
                                    invitation.insert(QStringLiteral("reminder_sent_at"), now());
                                    return;
                                }
                                invitation.insert(QStringLiteral("delivery_status"), QStringLiteral("sent"));
                                invitation.insert(QStringLiteral("sent_at"), now());
                            });
                    });
    setMailFunction(functions, rest, mail, QStringLiteral("orvo-send-event-std"),
                    {QStringLiteral("event_id"), QStringLiteral("only_unsent"), QStringLiteral("legacy_guest_ids")}, {},
                    [](EventMailStandIn &m, const QJsonObject &body) {
                        const std::optional<QStringList> ids = idList(body.value(QStringLiteral("legacy_guest_ids")));
                        if (!ids || !body.value(QStringLiteral("only_unsent")).isBool())
                            return badBody(QStringLiteral("invalid body"));
                        return mailEach(
                            m, QStringLiteral("orvo-send-event-std"), *ids,
                            [&m](const QString &id) { return m.legacyGuest(id); }, "recipient_email",
                            [&m](QJsonObject &guest) {
                                // The mark is kept in stdMailState under the upper-case id and not
                                // on the guest row. The legacy recipients procedure looks it up by
                                // the same key, so both sides must go on using upperId or a mailed
                                // guest would be listed as unsent. The entry is created on first
                                // use.
                                QJsonObject &state = m.stdMailState[upperId(guest.value(QStringLiteral("id")))];
                                state.insert(QStringLiteral("std_email_status"), QStringLiteral("sent"));
                                state.insert(QStringLiteral("std_email_sent_at"), now());
                            });
                    });
    setMailFunction(functions, rest, mail, QStringLiteral("orvo-send-seat-assignment"),
                    {QStringLiteral("event_id"), QStringLiteral("legacy_guest_ids"), QStringLiteral("is_update")}, {},
                    [](EventMailStandIn &m, const QJsonObject &body) {
                        const std::optional<QStringList> ids = idList(body.value(QStringLiteral("legacy_guest_ids")));
                        if (!ids || !body.value(QStringLiteral("is_update")).isBool())
                            return badBody(QStringLiteral("invalid body"));
                        return mailSeats(m, *ids);
                    });
    // The second key list holds what a caller may leave out. It has to be named here, since
    // checkBody refuses a key found in neither list.
    setMailFunction(functions, rest, mail, QStringLiteral("orvo-send-event-cancellation"), {QStringLiteral("event_id")},
                    {QStringLiteral("cancellation_reason")}, [](EventMailStandIn &m, const QJsonObject &body) {
                        return noticeToGuests(m, QStringLiteral("orvo-send-event-cancellation"),
                                              body.value(QStringLiteral("event_id")).toString());
                    });
    setMailFunction(functions, rest, mail, QStringLiteral("orvo-send-event-reschedule"), {QStringLiteral("event_id")},
                    {QStringLiteral("previous_starts_at")}, [](EventMailStandIn &m, const QJsonObject &body) {
                        return noticeToGuests(m, QStringLiteral("orvo-send-event-reschedule"),
                                              body.value(QStringLiteral("event_id")).toString());
                    });
}

QString eventParam(const RpcCall &call)
{
    return call.params.value(QStringLiteral("p_event_id")).toString();
}

// Gives the event's save-the-date record, first creating a draft one with zero counts if there is
// none. The reference leads into stdStates, so use it before a call that might insert another
// event's record there, as that can move the entries.
QJsonObject &stdStateOf(EventMailStandIn &mail, const QString &eventId)
{
    // The state procedure looks up the same upper-case key directly; the two must change together.
    const QString key = eventId.toUpper();
    if (!mail.stdStates.contains(key)) {
        mail.stdStates.insert(key, QJsonObject{{QStringLiteral("std_enabled"), false},
                                               {QStringLiteral("std_status"), QStringLiteral("draft")},
                                               {QStringLiteral("legacy_total"), 0}, {QStringLiteral("legacy_sent"), 0},
                                               {QStringLiteral("legacy_saved"), 0}, {QStringLiteral("legacy_dismissed"), 0},
                                               {QStringLiteral("member_total"), 0}, {QStringLiteral("member_sent"), 0},
                                               {QStringLiteral("member_saved"), 0}, {QStringLiteral("member_dismissed"), 0}});
    }
    return mail.stdStates[key];
}

// The event's member guests, as the service counts its guest table: those
// given to the mail side and those on the events area's list (added from
// the console since), each member once.
qint64 membersOf(const EventMailStandIn &mail, const QString &eventId)
{
    // The set joins the two sources by member id. With A, B and one row without an id on the mail
    // side, and B and C on the events side, the set holds A, B and C, and the result is 3 + 1 = 4.
    QSet<QString> members;
    qint64 unnamed = 0;
    const auto count = [&](const QJsonValue &memberId) {
        const QString id = upperId(memberId);
        // Mail-side rows without an id cannot be told apart or matched, so each one counts as a
        // separate member.
        if (id.isEmpty())
            ++unnamed;
        else
            members.insert(id);
    };
    for (const QJsonObject &member : mail.memberGuests) {
        if (sameId(member.value(QStringLiteral("event_id")).toString(), eventId))
            count(member.value(QStringLiteral("member_id")));
    }
    if (const std::shared_ptr<EventsStandIn> events = mail.linkedEvents()) {
        for (const QJsonObject &guest : events->guests.value(EventsStandIn::key(eventId))) {
            // The events area names its column out_member_id, unlike member_id on the mail side.
            // Rows without an id are passed over here, not added to unnamed.
            if (const QString id = upperId(guest.value(QStringLiteral("out_member_id"))); !id.isEmpty())
                members.insert(id);
        }
    }
    return qint64(members.size()) + unnamed;
}

void installInvitationProcedures(RestService &rest, const std::shared_ptr<EventMailStandIn> &mail)
{
    const QStringList eventOnly{QStringLiteral("p_event_id")};
    setProcedure(rest, mail, QStringLiteral("orvo_tovel_create_legacy_invitations"), eventOnly, {},
                     [](EventMailStandIn &m, const RpcCall &call) {
                         const QString eventId = eventParam(call);
                         qint64 created = 0;
                         qint64 skipped = 0;
                         // Each guest is handled once per call, as either created or skipped, so
                         // the two counts add up to total_legacy. Three new guests give 3, 0 and 3
                         // on the first call and 0, 3 and 3 on the next, which makes the procedure
                         // repeatable.
                         const QList<QJsonObject> guests = guestsOfEvent(m, eventId);
                         for (const QJsonObject &guest : guests) {
                             const QString guestId = upperId(guest.value(QStringLiteral("id")));
                             // The invitations are searched afresh for each guest, so one appended
                             // earlier in this loop is found too, and a guest id that occurs twice
                             // gets one invitation.
                             bool exists = false;
                             for (const QJsonObject &invitation : m.legacyInvitations)
                                 exists = exists || sameId(invitation.value(QStringLiteral("legacy_guest_id")).toString(), guestId);
                             if (exists) {
                                 ++skipped;
                                 continue;
                             }
                             // Address and name are copied at this moment. The invite function
                             // mails the address on the invitation, so a later change to the guest
                             // row does not reach an invitation that already exists.
                             m.legacyInvitations.append(QJsonObject{
                                 {QStringLiteral("invitation_id"), newId()},
                                 {QStringLiteral("event_id"), eventId.toLower()},
                                 {QStringLiteral("legacy_guest_id"), guestId},
                                 {QStringLiteral("legacy_contact_id"), guest.value(QStringLiteral("legacy_contact_id"))},
                                 {QStringLiteral("invite_token"), QUuid::createUuid().toString(QUuid::Id128)},
                                 {QStringLiteral("delivery_status"), QStringLiteral("pending")},
                                 {QStringLiteral("recipient_email"), guest.value(QStringLiteral("recipient_email"))},
                                 {QStringLiteral("recipient_name"), guest.value(QStringLiteral("recipient_name"))},
                                 {QStringLiteral("rsvp_status"), QStringLiteral("pending")},
                                 {QStringLiteral("created_at"), now()}});
                             ++created;
                         }
                         return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("created_count"), created},
                                                                        {QStringLiteral("skipped_count"), skipped},
                                                                        {QStringLiteral("total_legacy"), qint64(guests.size())}}});
                     });
    setProcedure(rest, mail, QStringLiteral("orvo_tovel_get_legacy_invitation_status"), eventOnly, {},
                     [](EventMailStandIn &m, const RpcCall &call) {
                         QJsonArray rows;
                         // The loop takes each invitation by value, because the stored row must
                         // keep the event_id that is stripped from the answer; the filter needs it
                         // on the next call.
                         for (QJsonObject invitation : m.legacyInvitations) {
                             if (sameId(invitation.value(QStringLiteral("event_id")).toString(), eventParam(call))) {
                                 invitation.remove(QStringLiteral("event_id"));
                                 rows.append(invitation);
                             }
                         }
                         return RpcResult::value(answerPage(call, rows));
                     });
    setProcedure(rest, mail, QStringLiteral("orvo_tovel_send_member_reminders"), eventOnly,
                     {QStringLiteral("p_member_ids")}, [](EventMailStandIn &m, const RpcCall &call) {
                         // Two passes: the first counts the chosen members on the mail side, the
                         // second stamps invitations in the events area. counted carries the ids
                         // across, so a member known to both sides is counted once. If A is chosen
                         // in both passes and B just in the second, reminded ends at 2.
                         qint64 reminded = 0;
                         QSet<QString> counted;
                         const QJsonValue given = call.params.value(QStringLiteral("p_member_ids"));
                         for (const QJsonObject &member : m.memberGuests) {
                             if (!sameId(member.value(QStringLiteral("event_id")).toString(), eventParam(call)))
                                 continue;
                             const QString memberId = upperId(member.value(QStringLiteral("member_id")));
                             // Without p_member_ids the choice falls on those whose answer is
                             // still pending. With the list, its ids decide and the answer given
                             // so far does not matter.
                             const bool chosen = given.isUndefined()
                                 ? member.value(QStringLiteral("rsvp_status")).toString() == QLatin1String("pending")
                                 : idList(given).value_or(QStringList()).contains(memberId, Qt::CaseInsensitive);
                             reminded += chosen ? 1 : 0;
                             if (chosen)
                                 counted.insert(memberId);
                         }
                         // The invitations the console reads carry the reminder's mark.
                         if (const std::shared_ptr<EventsStandIn> events = m.linkedEvents()) {
                             // Taken by reference from the stored list, since the stamp has to
                             // stay on the invitation. Asking for an event without invitations
                             // creates an empty list for it, and the loop does nothing.
                             for (QJsonObject &invitation : events->invitations[EventsStandIn::key(eventParam(call))]) {
                                 const QString memberId = upperId(invitation.value(QStringLiteral("member_id")));
                                 const QString rsvp = invitation.value(QStringLiteral("rsvp_status")).toString();
                                 // Due means issued, unanswered and not yet reminded. An empty
                                 // rsvp_status counts as unanswered, and a reminder_sent_at that
                                 // is absent or null counts as not reminded.
                                 const bool due =
                                     invitation.value(QStringLiteral("invitation_lifecycle")).toString() == QLatin1String("issued")
                                     && (rsvp.isEmpty() || rsvp == QLatin1String("pending"))
                                     && !invitation.value(QStringLiteral("reminder_sent_at")).isString();
                                 // Ids named by the caller skip the due test, so an invitation
                                 // reminded before gets a newer stamp. Without the list, a stamped
                                 // invitation is left alone on later calls.
                                 const bool chosen = given.isUndefined()
                                     ? due
                                     : idList(given).value_or(QStringList()).contains(memberId, Qt::CaseInsensitive);
                                 if (!chosen)
                                     continue;
                                 invitation.insert(QStringLiteral("reminder_sent_at"), now());
                                 // Stamping and counting are separate: each chosen invitation is
                                 // stamped, but its member is added to the total just once.
                                 if (!counted.contains(memberId)) {
                                     counted.insert(memberId);
                                     ++reminded;
                                 }
                             }
                         }
                         return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("reminded_count"), reminded}}});
                     });
}

void installSaveTheDateProcedures(RestService &rest, const std::shared_ptr<EventMailStandIn> &mail)
{
    const QStringList eventOnly{QStringLiteral("p_event_id")};
    setProcedure(rest, mail, QStringLiteral("orvo_tovel_set_event_std_enabled"),
                     {QStringLiteral("p_event_id"), QStringLiteral("p_enabled")}, {},
                     [](EventMailStandIn &m, const RpcCall &call) {
                         // Switching the flag on an event without a record creates the whole draft
                         // record, so the state procedure has a row to return afterwards even when
                         // the flag was set to false.
                         stdStateOf(m, eventParam(call))
                             .insert(QStringLiteral("std_enabled"), call.params.value(QStringLiteral("p_enabled")).toBool());
                         return RpcResult::nothing();
                     });
    setProcedure(rest, mail, QStringLiteral("orvo_tovel_issue_event_std"), eventOnly, {},
                     [](EventMailStandIn &m, const RpcCall &call) {
                         // The reference is held to the end of the procedure. That works because
                         // guestsOfEvent and membersOf read other containers and add nothing to
                         // stdStates.
                         QJsonObject &state = stdStateOf(m, eventParam(call));
                         const bool first = state.value(QStringLiteral("std_status")).toString() != QLatin1String("sent");
                         // std_sent_at is set on the first issue alone, so issuing again keeps the
                         // original time.
                         if (first) {
                             state.insert(QStringLiteral("std_status"), QStringLiteral("sent"));
                             state.insert(QStringLiteral("std_sent_at"), now());
                         }
                         const qint64 legacy = guestsOfEvent(m, eventParam(call)).size();
                         const qint64 members = membersOf(m, eventParam(call));
                         // Totals are refreshed on each issue, while the issued and stamped
                         // figures are zero after the first. With 2 guests and 3 members the first
                         // call reports 2 of 2 and 3 of 3; after one more guest joins, the next
                         // reports 0 of 3 and 0 of 3.
                         state.insert(QStringLiteral("legacy_total"), legacy);
                         state.insert(QStringLiteral("member_total"), members);
                         return RpcResult::value(QJsonArray{QJsonObject{
                             {QStringLiteral("std_status"), QStringLiteral("sent")},
                             {QStringLiteral("std_sent_at"), state.value(QStringLiteral("std_sent_at"))},
                             {QStringLiteral("legacy_tokens_issued"), first ? legacy : 0},
                             {QStringLiteral("legacy_total"), legacy},
                             {QStringLiteral("member_stamped"), first ? members : 0},
                             {QStringLiteral("member_total"), members},
                             {QStringLiteral("was_first_issue"), first}}});
                     });
    setProcedure(rest, mail, QStringLiteral("orvo_tovel_get_event_std_state"), eventOnly, {},
                     [](EventMailStandIn &m, const RpcCall &call) {
                         // Looks the record up without creating it, unlike stdStateOf, so an event
                         // that no procedure has touched answers with an empty array and reading
                         // leaves no draft behind.
                         const auto found = m.stdStates.constFind(eventParam(call).toUpper());
                         return RpcResult::value(found == m.stdStates.cend() ? QJsonArray() : QJsonArray{*found});
                     });
    setProcedure(rest, mail, QStringLiteral("orvo_tovel_activate_event_std_members"), eventOnly, {},
                     [](EventMailStandIn &m, const RpcCall &call) {
                         QJsonObject &state = stdStateOf(m, eventParam(call));
                         // A fresh record has no std_member_status, which reads as an empty string
                         // and counts as not activated. The old value must be read before the
                         // insert below overwrites it.
                         const bool first = state.value(QStringLiteral("std_member_status")).toString() != QLatin1String("activated");
                         state.insert(QStringLiteral("std_member_status"), QStringLiteral("activated"));
                         const qint64 members = membersOf(m, eventParam(call));
                         return RpcResult::value(QJsonArray{QJsonObject{
                             {QStringLiteral("std_member_status"), QStringLiteral("activated")},
                             {QStringLiteral("member_total"), members},
                             {QStringLiteral("member_stamped"), first ? members : 0},
                             {QStringLiteral("member_pushed"), first ? members : 0},
                             {QStringLiteral("was_first_activation"), first}}});
                     });
    setProcedure(rest, mail, QStringLiteral("orvo_tovel_deactivate_event_std_members"), eventOnly, {},
                     [](EventMailStandIn &m, const RpcCall &call) {
                         // Writing inactive makes the next activation count as a first one again,
                         // with its members reported as stamped and pushed.
                         stdStateOf(m, eventParam(call)).insert(QStringLiteral("std_member_status"), QStringLiteral("inactive"));
                         return RpcResult::nothing();
                     });
    setProcedure(rest, mail, QStringLiteral("orvo_tovel_get_event_std_guest_signals"), eventOnly, {},
                     [](EventMailStandIn &m, const RpcCall &call) {
                         QJsonArray rows;
                         // Works on a copy, as the stored signal needs its event_id for later
                         // calls.
                         for (QJsonObject signal : m.stdGuestSignals) {
                             if (sameId(signal.value(QStringLiteral("event_id")).toString(), eventParam(call))) {
                                 signal.remove(QStringLiteral("event_id"));
                                 rows.append(signal);
                             }
                         }
                         return RpcResult::value(answerPage(call, rows));
                     });
    setProcedure(rest, mail, QStringLiteral("orvo_tovel_get_event_std_legacy_recipients"),
                     {QStringLiteral("p_event_id"), QStringLiteral("p_only_unsent")}, {},
                     [](EventMailStandIn &m, const RpcCall &call) {
                         const bool onlyUnsent = call.params.value(QStringLiteral("p_only_unsent")).toBool();
                         QJsonArray rows;
                         for (const QJsonObject &guest : guestsOfEvent(m, eventParam(call))) {
                             const QString id = upperId(guest.value(QStringLiteral("id")));
                             // The row starts as a copy of the guest's mail state, so the status
                             // and time of the last save-the-date mail appear in the answer. A
                             // guest who was not mailed has no state, and those two keys are then
                             // absent.
                             QJsonObject row = m.stdMailState.value(id);
                             // With p_only_unsent, guests whose mail was recorded by the
                             // save-the-date function drop out here, before the other columns are
                             // filled in.
                             if (onlyUnsent && row.value(QStringLiteral("std_email_status")).toString() == QLatin1String("sent"))
                                 continue;
                             row.insert(QStringLiteral("legacy_guest_id"), id);
                             row.insert(QStringLiteral("recipient_name"), guest.value(QStringLiteral("recipient_name")));
                             row.insert(QStringLiteral("recipient_email"), guest.value(QStringLiteral("recipient_email")));
                             rows.append(row);
                         }
                         return RpcResult::value(answerPage(call, rows));
                     });
}

} // namespace event_mail_standin_detail

EventMailStandIn::EventMailStandIn(QUuid tenant)
    : m_tenant(tenant)
{
}

// The area given as a model is not read: the new one receives the workspace id and nothing of the
// model's guests, mails or planned failure, which keeps workspaces apart.
std::shared_ptr<EventMailStandIn> EventMailStandIn::blankFor(const EventMailStandIn &, const QUuid &workspace)
{
    return std::make_shared<EventMailStandIn>(workspace);
}

// Joins the area to whichever services the backend has. Each service is optional: without the
// functions service there are no mail functions, and without the REST service there are no
// procedures and no guest table. The closures share ownership of the area, so it lives at least as
// long as they do.
void EventMailStandIn::install(LocalBackend &backend, const std::shared_ptr<EventMailStandIn> &mail)
{
    namespace detail = event_mail_standin_detail;
    if (auto *rest = backend.service<RestService>())
        procedure_kit::keepArea(*rest, mail, QString::fromLatin1(kKeptAreaName));
    if (auto *functions = backend.service<FunctionsService>())
        detail::installMailFunctions(*functions, backend.service<RestService>(), mail);
    if (auto *rest = backend.service<RestService>()) {
        detail::installInvitationProcedures(*rest, mail);
        detail::installSaveTheDateProcedures(*rest, mail);
        // Set just when no resolver exists, so one installed earlier keeps its say. The fallback
        // places any claims in this area's workspace, and it captures the id by value so that it
        // does not need the area itself.
        if (!rest->hasWorkspaceResolver()) {
            const QUuid tenant = mail->tenant();
            rest->setWorkspaceResolver([tenant](const QJsonObject &) { return std::optional<QUuid>(tenant); });
        }
    }
    // Copies the guests held at this moment into the table. Guests have to be in the area before
    // install, or publishTables must be called again after adding them.
    mail->publishTables(backend);
}

void EventMailStandIn::publishTables(LocalBackend &backend) const
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    // Guests' names, addresses and dietary needs: only the workspace's operators read them.
    const QString workspace = m_tenant.toString(QUuid::WithoutBraces);
    // Rows are built from copies, so tenant_id is added to the published rows and not to
    // legacyGuests.
    QJsonArray rows;
    for (QJsonObject guest : legacyGuests) {
        // A guest that already names a workspace keeps it, which lets a test publish a row
        // belonging to another one.
        if (!guest.contains(QStringLiteral("tenant_id")))
            guest.insert(QStringLiteral("tenant_id"), workspace);
        rows.append(guest);
    }
    RestService::TableSpec spec;
    spec.columns = {{QStringLiteral("id"), ColumnType::Uuid},
                    {QStringLiteral("tenant_id"), ColumnType::Uuid},
                    {QStringLiteral("event_id"), ColumnType::Uuid},
                    {QStringLiteral("legacy_contact_id"), ColumnType::Uuid},
                    {QStringLiteral("seat_label"), ColumnType::Json},
                    {QStringLiteral("dietary_preferences"), ColumnType::Json},
                    {QStringLiteral("companions"), ColumnType::Json}};
    // Names the column that ties a row to its workspace; this is why the loop above makes sure
    // that tenant_id is present on each row.
    spec.workspaceColumn = QStringLiteral("tenant_id");
    rest->setTable(QStringLiteral("orvo_legacy_event_guests"), rows, spec);
}

qsizetype EventMailStandIn::mailsTo(const QString &function, const QString &recipient) const
{
    qsizetype count = 0;
    for (const Mail &mail : mails)
        count += (mail.function == function && procedure_kit::sameId(mail.recipient, recipient)) ? 1 : 0;
    return count;
}

// Plans one failure for a coming mail call, counted from 1: with atCall 3, two calls pass and the
// third fails. Zero and negative numbers mean the next call. A second plan replaces one that is
// still waiting.
void EventMailStandIn::failMailCall(MailFailure failure, int atCall)
{
    m_failure = PendingFailure{failure, std::max(atCall, 1)};
}

// Called once for each mail call that got past the body check, and each call moves the countdown
// on by one. It is not a plain query, so asking twice for one call would make the failure come
// early.
std::optional<EventMailStandIn::MailFailure> EventMailStandIn::takeFailureForNextCall()
{
    if (!m_failure)
        return std::nullopt;
    // From 3 the count goes to 2 and then 1, and both calls pass; the third call brings it to 0
    // and falls through to the failure.
    if (--m_failure->remainingCalls > 0)
        return std::nullopt;
    const MailFailure failure = m_failure->failure;
    // The kind is copied out first because reset destroys the plan. After that, calls work again
    // until another failure is planned.
    m_failure.reset();
    return failure;
}

// Returns the first match as a pointer into legacyGuests, so the caller can change the stored row,
// or null when the id is unknown. Do not keep it across an append or removal on that list, which
// may move the rows.
QJsonObject *EventMailStandIn::legacyGuest(const QString &id)
{
    for (QJsonObject &guest : legacyGuests) {
        if (procedure_kit::sameId(guest.value(QStringLiteral("id")).toString(), id))
            return &guest;
    }
    return nullptr;
}

// Same contract as legacyGuest, over the invitations. mailEach uses the pointer to set delivery
// and reminder marks, so returning a copy would lose them.
QJsonObject *EventMailStandIn::invitation(const QString &id)
{
    for (QJsonObject &invitation : legacyInvitations) {
        if (procedure_kit::sameId(invitation.value(QStringLiteral("invitation_id")).toString(), id))
            return &invitation;
    }
    return nullptr;
}

} // namespace orvo::localbackend
