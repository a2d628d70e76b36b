// Guests, VIP marks, RSVP answers, dietary answers, companions and door
// check-in on the stand-in.
#include "localbackend/events/EventsStandInDetail.h"

#include <QJsonArray>

namespace orvo::localbackend::events_standin_detail {

namespace events_standin_guests_detail {

// Keeps the guest lists of events and answers the calls that search, add, mark and remove guests.
// Member guests live in one table with "out_" columns plus a separate invitation row, while legacy
// guests are single rows that hold their companions as a nested array. Guest rows carry copies of
// member and contact data, so a change to a VIP mark or directory status must be written to the
// source and to every copy. Calls that name only a guest find the row first and then test whether
// its event belongs to the workspace.
const QStringList &rsvpStatuses()
{
    static const QStringList values{"pending", "accepted", "declined", "unavailable"};
    return values;
}

// Turns a missing column into an explicit null. Qt drops a key whose value is undefined when
// building an object, so without this the column would vanish from the answer. The value is not
// converted: the "emails" array passes through it unchanged.
QJsonValue textOrNull(const QJsonObject &row, const char *key)
{
    const QJsonValue value = row.value(QLatin1String(key));
    return value.isUndefined() ? QJsonValue() : value;
}

// The Id128 form is 32 hex digits without dashes, of which the first 12 are kept. With the prefix
// "gqr_" this gives 16 characters. The prefix tells the kinds of token apart: "gqr_" for member
// guests, "lqr_" for legacy guests and "inv_" for invitations.
QString token(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The rows of an event's roster part, or the refusal for another workspace's event.
RpcResult rosterPart(EventsStandIn &store, const RpcCall &call, const QHash<QString, QList<QJsonObject>> &part)
{
    // The event is not required to exist, so an unknown id gives an empty list instead of a
    // refusal, just as an event without guests does.
    const EventLookup found = eventOf(store, call, false);
    if (found.refusal)
        return *found.refusal;
    if (!found.event)
        return rows({});
    // The hosted service answers at most 1,000 rows; callers page with the
    // call's limit and offset.
    return rows(answerPage(call, part.value(EventsStandIn::key(param(call, "p_event_id")))));
}

// The legacy guest of a call's "p_legacy_guest_id" with the refusal that
// applies: another workspace's guest is refused, an unknown one is null.
struct LegacyFound
{
    // Callers must look at the refusal first and then at the row. When both are empty the guest is
    // unknown, and each caller chooses its own answer for that: no rows, false or a not-found
    // failure.
    EventsStandIn::LegacyGuestAt at;
    std::optional<RpcResult> refusal;
};

LegacyFound legacyOf(EventsStandIn &store, const RpcCall &call)
{
    LegacyFound found{store.legacyGuest(param(call, "p_legacy_guest_id")), std::nullopt};
    // A guest id carries no event, so ownership is judged by the event whose list holds the row.
    // The position is cleared together with setting the refusal, so a caller cannot go on to
    // change another workspace's guest.
    if (found.at.row && !store.isOurEvent(found.at.eventId)) {
        found.at = {};
        found.refusal = refused(QStringLiteral("legacy guest"));
    }
    return found;
}

// The returned pointer is the guest itself and serves only as a found flag; the companion is at
// `companions[index]`. That array is a copy, so a caller that changes it must insert it back into
// the guest or the change is lost. When nothing matches, the index equals the array's size and
// must not be used.
QJsonObject *companionOf(QJsonObject &guest, const QString &companionId, QJsonArray &companions, qsizetype &index)
{
    companions = guest.value(QStringLiteral("companions")).toArray();
    for (index = 0; index < companions.size(); ++index) {
        if (sameId(companions[index].toObject().value(QStringLiteral("id")).toString(), companionId))
            return &guest;
    }
    return nullptr;
}

// Refusals that the user can act on travel as a normal row with a message, not as a failed call.
// The message column is null on success.
RpcResult companionRow(bool success, const QString &message = {})
{
    QJsonObject row{{QStringLiteral("out_success"), success}};
    row.insert(QStringLiteral("out_message"), message.isEmpty() ? QJsonValue() : QJsonValue(message));
    return one(row);
}

// Sets the check-in mark of a legacy guest or one of its companions.
void markCheckIn(QJsonObject &target, bool checkedIn, bool withFlag)
{
    // Guests keep a flag and a method beside the time, while companions keep only the time;
    // `withFlag` chooses between the two shapes. Undoing a check-in sets the time and the method
    // to null rather than removing the keys. Checking in a second time replaces the earlier time.
    if (withFlag)
        target.insert(QStringLiteral("is_checked_in"), checkedIn);
    target.insert(QStringLiteral("checked_in_at"), checkedIn ? QJsonValue(now()) : QJsonValue());
    if (withFlag)
        target.insert(QStringLiteral("checkin_method"), checkedIn ? QJsonValue(QStringLiteral("manual")) : QJsonValue());
}

// The three roster reads differ only in the table they pass to rosterPart. The add and remove
// calls require the event to exist, and they check everything before they touch a table.
void installRosterAndMembers(RestService &rest, const std::shared_ptr<EventsStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_console_get_event_guests"), {QStringLiteral("p_event_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) { return rosterPart(store, call, store.guests); });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_get_event_legacy_guests"), {QStringLiteral("p_event_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) { return rosterPart(store, call, store.legacyGuests); });
    setProcedure(rest, d, QStringLiteral("orvo_console_get_event_invitations"), {QStringLiteral("p_event_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) { return rosterPart(store, call, store.invitations); });
    setProcedure(rest, d, QStringLiteral("orvo_console_add_guest"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_member_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     const std::optional<QJsonObject> member = store.member(param(call, "p_member_id"));
                     if (!member)
                         return conflict(QStringLiteral("23503"), QStringLiteral("member not found"));
                     const QString eventId = found.event->value(QStringLiteral("id")).toString();
                     // Walks a copy of the list, which also avoids creating an entry for an event
                     // without guests. addMemberGuest does not look for duplicates itself, so this
                     // check is what keeps a member on an event once.
                     for (const QJsonObject &guest : store.guests.value(EventsStandIn::key(eventId))) {
                         if (sameId(guest.value(QStringLiteral("out_member_id")).toString(), param(call, "p_member_id")))
                             return conflict(QStringLiteral("23505"), QStringLiteral("the member is already a guest"));
                     }
                     const QJsonObject guest = addMemberGuest(store, eventId, *member);
                     return RpcResult::value(guest.value(QStringLiteral("out_id")));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_remove_guest"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_guest_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     // This is a reference into the store, so the removal below acts on the real
                     // list.
                     QList<QJsonObject> &list = store.guests[EventsStandIn::key(param(call, "p_event_id"))];
                     const QString guestId = param(call, "p_guest_id");
                     QString memberId;
                     // The member id must be read before the row goes, because the invitation is
                     // tied to the member and not to the guest id.
                     for (const QJsonObject &guest : list) {
                         if (sameId(guest.value(QStringLiteral("out_id")).toString(), guestId))
                             memberId = guest.value(QStringLiteral("out_member_id")).toString();
                     }
                     // Removes the guest and also the rows that name it as their parent. For a
                     // guest with two such rows, `removed` is 3. Zero means that nothing matched,
                     // and the call then ends before any invitation is touched.
                     const qsizetype removed = list.removeIf([&guestId](const QJsonObject &guest) {
                         return sameId(guest.value(QStringLiteral("out_id")).toString(), guestId)
                             || sameId(guest.value(QStringLiteral("out_parent_guest_id")).toString(), guestId);
                     });
                     if (removed == 0)
                         return notFound(QStringLiteral("guest"));
                     store.invitations[EventsStandIn::key(param(call, "p_event_id"))].removeIf(
                         [&memberId](const QJsonObject &invitation) {
                             return sameId(invitation.value(QStringLiteral("member_id")).toString(), memberId);
                         });
                     return RpcResult::nothing();
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_add_legacy_guest"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_legacy_contact_id")}, {QStringLiteral("p_invite_email")},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     const QJsonObject *contact = store.contact(param(call, "p_legacy_contact_id"));
                     if (!contact)
                         return conflict(QStringLiteral("23503"), QStringLiteral("legacy contact not found"));
                     // The contact is looked up across the store, so its workspace has to be
                     // compared here. The event's own check in eventOf says nothing about the
                     // contact.
                     if (!sameId(contact->value(QStringLiteral("tenant_id")).toString(), lowerUuid(store.tenant())))
                         return refused(QStringLiteral("legacy contact"));
                     std::optional<QString> email;
                     // Leaving the key out means the contact's primary address is used. Once the
                     // key is sent it must hold an address: a blank value is refused here, unlike
                     // in the later set-invite-email call, where blank clears the choice.
                     if (call.params.contains(QStringLiteral("p_invite_email"))) {
                         email = param(call, "p_invite_email").trimmed();
                         if (!email->contains(QLatin1Char('@')))
                             return invalid(QStringLiteral("the invitation e-mail is not an address"));
                     }
                     const QString eventId = found.event->value(QStringLiteral("id")).toString();
                     // Adding a contact twice is answered with no rows, whereas adding a member
                     // twice is a conflict. Callers can therefore repeat this call without getting
                     // an error.
                     for (const QJsonObject &guest : store.legacyGuests.value(EventsStandIn::key(eventId))) {
                         if (sameId(guest.value(QStringLiteral("legacy_contact_id")).toString(),
                                    param(call, "p_legacy_contact_id")))
                             return rows({}); // already a guest: nothing added
                     }
                     return one(addLegacyContactGuest(store, eventId, *contact, email));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_remove_legacy_guest"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_legacy_guest_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     const QString guestId = param(call, "p_legacy_guest_id");
                     const qsizetype removed =
                         store.legacyGuests[EventsStandIn::key(param(call, "p_event_id"))].removeIf(
                             [&guestId](const QJsonObject &guest) {
                                 return sameId(guest.value(QStringLiteral("id")).toString(), guestId);
                             });
                     if (removed == 0)
                         return notFound(QStringLiteral("legacy guest"));
                     // The invitation token is kept in a table of its own under the guest's id, so
                     // it has to be removed along with the guest.
                     store.inviteTokens.remove(EventsStandIn::key(guestId));
                     return RpcResult::nothing();
                 });
}

void installMarks(RestService &rest, const std::shared_ptr<EventsStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_tovel_set_member_vip"),
                 {QStringLiteral("p_member_id"), QStringLiteral("p_is_vip")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const bool vip = boolParam(call, "p_is_vip");
                     // A false result ends the call before any guest row is changed, so the copies
                     // follow only a mark that was accepted.
                     if (!store.markMemberVip(param(call, "p_member_id"), vip))
                         return RpcResult::value(false);
                     // The mark is copied into a guest row when the member is added, so it is
                     // rewritten in the lists of all events. Without this, existing guests would
                     // go on showing the old mark.
                     for (QList<QJsonObject> &list : store.guests) {
                         for (QJsonObject &guest : list) {
                             if (sameId(guest.value(QStringLiteral("out_member_id")).toString(), param(call, "p_member_id")))
                                 guest.insert(QStringLiteral("out_tenant_is_vip"), vip);
                         }
                     }
                     return RpcResult::value(true);
                 });
    // Two procedures share this body because both change one column of a contact and then its
    // copies. The plain one writes "is_vip" from the call; the confirming one takes no value and
    // moves "directory_status" from "pending_review" to "active".
    for (const bool confirm : {false, true}) {
        const QString name = confirm ? QStringLiteral("orvo_tovel_confirm_directory_contact")
                                     : QStringLiteral("orvo_tovel_set_legacy_contact_vip");
        const QStringList required =
            confirm ? QStringList{QStringLiteral("p_contact_id")}
                    : QStringList{QStringLiteral("p_contact_id"), QStringLiteral("p_is_vip")};
        setProcedure(rest, d, name, required, {}, [confirm](EventsStandIn &store, const RpcCall &call) {
            QJsonObject *contact = store.contact(param(call, "p_contact_id"));
            if (!contact)
                return RpcResult::value(false);
            if (!sameId(contact->value(QStringLiteral("tenant_id")).toString(), lowerUuid(store.tenant())))
                return refused(QStringLiteral("legacy contact"));
            QString column = QStringLiteral("is_vip");
            // A confirmation has no such parameter, and the value read here is replaced below
            // before it is stored.
            QJsonValue value = boolParam(call, "p_is_vip");
            // Confirming a contact twice answers true and then false, since the first call already
            // made it "active".
            if (confirm) {
                // Only a contact a collaborator added, not yet taken in, can be confirmed.
                if (contact->value(QStringLiteral("directory_status")).toString() != QLatin1String("pending_review"))
                    return RpcResult::value(false);
                column = QStringLiteral("directory_status");
                value = QStringLiteral("active");
            }
            contact->insert(column, value);
            store.contactChanged();
            // Both columns are among those addLegacyContactGuest copies, so each guest row made
            // from this contact is brought in line, whatever its event.
            for (QList<QJsonObject> &list : store.legacyGuests) {
                for (QJsonObject &guest : list) {
                    if (sameId(guest.value(QStringLiteral("legacy_contact_id")).toString(), param(call, "p_contact_id")))
                        guest.insert(column, value);
                }
            }
            return RpcResult::value(true);
        });
    }
}

// Sets answers on behalf of guests. A member's answer is stored in the invitation and again in the
// guest row, while a legacy guest has it in one row only.
void installRsvp(RestService &rest, const std::shared_ptr<EventsStandIn> &d)
{
    setProcedure(
        rest, d, QStringLiteral("orvo_tovel_set_member_rsvp"),
        {QStringLiteral("p_event_id"), QStringLiteral("p_member_id"), QStringLiteral("p_status")}, {},
        [](EventsStandIn &store, const RpcCall &call) {
            const EventLookup found = eventOf(store, call, true);
            if (found.refusal)
                return *found.refusal;
            const QString key = EventsStandIn::key(param(call, "p_event_id"));
            QJsonObject *invitation = nullptr;
            // The pointer refers to a row inside the store's list, so the list must not grow or
            // shrink until the answer has been written. The guest update below touches a different
            // table and leaves the pointer valid.
            for (QJsonObject &row : store.invitations[key]) {
                if (sameId(row.value(QStringLiteral("member_id")).toString(), param(call, "p_member_id")))
                    invitation = &row;
            }
            if (!invitation)
                return rows({});
            const QString status = param(call, "p_status");
            const bool cancelled = found.event->value(QStringLiteral("status")).toString() == QLatin1String("cancelled");
            // The refusal reports the status still stored, so a caller can restore its display.
            // Sending "maybe" for a guest who is "pending" gives success false and status
            // "pending". A cancelled event takes no new member answers.
            if (!rsvpStatuses().contains(status) || cancelled)
                return one({{QStringLiteral("success"), false},
                            {QStringLiteral("status"), textOrNull(*invitation, "rsvp_status")}});
            invitation->insert(QStringLiteral("rsvp_status"), status);
            invitation->insert(QStringLiteral("responded_at"), now());
            // The roster is served from the guest rows, so the answer is repeated there; otherwise
            // the guest list and the invitation list would disagree.
            for (QJsonObject &guest : store.guests[key]) {
                if (sameId(guest.value(QStringLiteral("out_member_id")).toString(), param(call, "p_member_id")))
                    guest.insert(QStringLiteral("out_rsvp_status"), status);
            }
            return one({{QStringLiteral("success"), true}, {QStringLiteral("status"), status}});
        });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_set_legacy_guest_rsvp"),
                 {QStringLiteral("p_legacy_guest_id"), QStringLiteral("p_status")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const LegacyFound found = legacyOf(store, call);
                     if (found.refusal)
                         return *found.refusal;
                     if (!found.at.row)
                         return rows({});
                     QJsonObject &guest = *found.at.row;
                     const QString status = param(call, "p_status");
                     // The old answer has to be read before the new one is written, because the
                     // transition flag at the end compares the two.
                     const QString before = guest.value(QStringLiteral("rsvp_status")).toString();
                     if (!rsvpStatuses().contains(status))
                         return one({{QStringLiteral("success"), false},
                                     {QStringLiteral("status"), textOrNull(guest, "rsvp_status")}});
                     guest.insert(QStringLiteral("rsvp_status"), status);
                     guest.insert(QStringLiteral("rsvp_responded_at"), now());
                     const QString key = EventsStandIn::key(guest.value(QStringLiteral("id")).toString());
                     // A guest gets a token with the first accepted call and keeps it, so a token
                     // handed out earlier stays the same when the answer changes.
                     if (!store.inviteTokens.contains(key))
                         store.inviteTokens.insert(key, token("inv_"));
                     // The transition flag is true only when this call is the one that made the
                     // guest accepted. Going from "pending" to "accepted" gives true; sending
                     // "accepted" again gives false, and so does any other status.
                     return one({{QStringLiteral("success"), true},
                                 {QStringLiteral("status"), status},
                                 {QStringLiteral("invite_token"), store.inviteTokens.value(key)},
                                 {QStringLiteral("accepted_transition"),
                                  status == QLatin1String("accepted") && before != QLatin1String("accepted")}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_set_legacy_guest_dietary"),
                 {QStringLiteral("p_legacy_guest_id"), QStringLiteral("p_dietary")}, {QStringLiteral("p_companion_id")},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const QJsonValue dietary = call.params.value(QStringLiteral("p_dietary"));
                     if (!dietary.isObject())
                         return invalid(QStringLiteral("dietary answers must be an object"));
                     // Answers are true or false; the notes kept beside them are text.
                     const QJsonObject answers = dietary.toObject();
                     // The whole object is checked before the guest is even looked up, so one bad
                     // answer means nothing is stored. An object with "vegan" true and "notes" as
                     // text passes, while "vegan" as the text "yes" is refused. An empty object
                     // passes and clears the answers.
                     for (auto it = answers.begin(); it != answers.end(); ++it) {
                         const bool notes = it.key() == QLatin1String("notes");
                         if (notes ? !it.value().isString() : !it.value().isBool())
                             return invalid(QStringLiteral("dietary answers must be true or false"));
                     }
                     const LegacyFound found = legacyOf(store, call);
                     if (found.refusal)
                         return *found.refusal;
                     if (!found.at.row)
                         return RpcResult::value(false);
                     // The presence of the companion key decides whose answers are set. Either way
                     // the new object replaces the stored one as a whole; keys that are not sent
                     // are not kept.
                     if (!call.params.contains(QStringLiteral("p_companion_id"))) {
                         found.at.row->insert(QStringLiteral("dietary_preferences"), dietary);
                         return RpcResult::value(true);
                     }
                     QJsonArray companions;
                     qsizetype index = 0;
                     if (!companionOf(*found.at.row, param(call, "p_companion_id"), companions, index))
                         return RpcResult::value(false);
                     // Qt's JSON values are copies, so the change is carried back in two steps:
                     // the companion into the array, then the array into the guest. Leaving out
                     // either step would lose the answer while still reporting success.
                     QJsonObject companion = companions[index].toObject();
                     companion.insert(QStringLiteral("dietary_preferences"), dietary);
                     companions[index] = companion;
                     found.at.row->insert(QStringLiteral("companions"), companions);
                     return RpcResult::value(true);
                 });
}

// Companions have no table of their own. They live in the guest row's array, so these calls go
// through legacyOf first and are bound by the ownership of the guest's event.
void installCompanionsAndCheckIn(RestService &rest, const std::shared_ptr<EventsStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_tovel_add_legacy_companion"),
                 {QStringLiteral("p_legacy_guest_id"), QStringLiteral("p_name")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const LegacyFound found = legacyOf(store, call);
                     if (found.refusal)
                         return *found.refusal;
                     if (!found.at.row)
                         return rows({});
                     const QString name = param(call, "p_name").trimmed();
                     if (name.isEmpty())
                         return companionRow(false, QStringLiteral("A companion needs a name."));
                     const QJsonObject *event = store.event(found.at.eventId);
                     // The same message covers an event that cannot be found and one with
                     // companions switched off.
                     if (!event || !event->value(QStringLiteral("companions_enabled")).toBool())
                         return companionRow(false, QStringLiteral("Companions are not enabled for this event."));
                     const bool vip = found.at.row->value(QStringLiteral("is_vip")).toBool();
                     // The guest's own VIP mark picks which of the event's two limits applies. A
                     // limit that is missing or not a number reads as 0, which allows no
                     // companions.
                     const qint64 most = event->value(vip ? QStringLiteral("companions_max_vip")
                                                          : QStringLiteral("companions_max"))
                                             .toInteger();
                     QJsonArray companions = found.at.row->value(QStringLiteral("companions")).toArray();
                     // The test is made before the new one is added, so the limit itself can be
                     // reached. With a limit of 2, a guest with one companion may add another and
                     // a guest with two is refused.
                     if (companions.size() >= most)
                         return companionRow(false, QStringLiteral("This guest already brings as many companions as allowed."));
                     // The new id is what the dietary, removal and check-in calls use to find this
                     // companion again.
                     companions.append(QJsonObject{{QStringLiteral("id"), newId()}, {QStringLiteral("name"), name}});
                     found.at.row->insert(QStringLiteral("companions"), companions);
                     return companionRow(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_remove_legacy_companion"),
                 {QStringLiteral("p_legacy_guest_id"), QStringLiteral("p_companion_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const LegacyFound found = legacyOf(store, call);
                     if (found.refusal)
                         return *found.refusal;
                     if (!found.at.row)
                         return rows({});
                     QJsonArray companions;
                     qsizetype index = 0;
                     if (!companionOf(*found.at.row, param(call, "p_companion_id"), companions, index))
                         return companionRow(false, QStringLiteral("Companion not found."));
                     // The index is valid only because companionOf reported a match. The removal
                     // changes the copied array, which the next line puts back into the guest.
                     companions.removeAt(index);
                     found.at.row->insert(QStringLiteral("companions"), companions);
                     return companionRow(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_event_guest_check_in"),
                 {QStringLiteral("p_guest_id"), QStringLiteral("p_checked_in")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     // The call carries no event id, so the guest is found first and the event
                     // that holds it is then tested for ownership. An unknown guest and a guest of
                     // another workspace get different failures.
                     const EventsStandIn::GuestAt at = store.guest(param(call, "p_guest_id"));
                     if (!at.row)
                         return notFound(QStringLiteral("guest"));
                     if (!store.isOurEvent(at.eventId))
                         return refused(QStringLiteral("guest"));
                     // False clears the time to null, which undoes a check-in; true stamps the
                     // current time even if one is already set.
                     at.row->insert(QStringLiteral("out_checked_in_at"),
                                    boolParam(call, "p_checked_in") ? QJsonValue(now()) : QJsonValue());
                     return RpcResult::nothing();
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_legacy_guest_check_in"),
                 {QStringLiteral("p_legacy_guest_id"), QStringLiteral("p_checked_in")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const LegacyFound found = legacyOf(store, call);
                     if (found.refusal)
                         return *found.refusal;
                     if (!found.at.row)
                         return notFound(QStringLiteral("legacy guest"));
                     markCheckIn(*found.at.row, boolParam(call, "p_checked_in"), true);
                     return RpcResult::nothing();
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_legacy_companion_check_in"),
                 {QStringLiteral("p_legacy_guest_id"), QStringLiteral("p_companion_id"), QStringLiteral("p_checked_in")},
                 {}, [](EventsStandIn &store, const RpcCall &call) {
                     const LegacyFound found = legacyOf(store, call);
                     if (found.refusal)
                         return *found.refusal;
                     QJsonArray companions;
                     qsizetype index = 0;
                     // The order matters: companionOf dereferences the guest, so the null test has
                     // to come first. An unknown guest and an unknown companion get the same
                     // answer.
                     if (!found.at.row || !companionOf(*found.at.row, param(call, "p_companion_id"), companions, index))
                         return notFound(QStringLiteral("companion"));
                     QJsonObject companion = companions[index].toObject();
                     // Passing false keeps the guest-only flag and method out of the companion.
                     // The guest's own check-in is not changed by this.
                     markCheckIn(companion, boolParam(call, "p_checked_in"), false);
                     companions[index] = companion;
                     found.at.row->insert(QStringLiteral("companions"), companions);
                     return RpcResult::nothing();
                 });
}

} // namespace events_standin_guests_detail

using namespace events_standin_guests_detail;

// Callers must already have ruled out a duplicate and hold a valid event id, because nothing is
// checked here. The name, email, picture and VIP mark are copied from the member as they are now,
// and later changes to them have to be written to this row separately.
QJsonObject addMemberGuest(EventsStandIn &events, const QString &eventId, const QJsonObject &member)
{
    const QString memberId = member.value(QStringLiteral("member_id")).toString();
    QJsonObject guest{{QStringLiteral("out_id"), newId()},
                      {QStringLiteral("out_event_id"), eventId},
                      {QStringLiteral("out_member_id"), memberId},
                      {QStringLiteral("out_checked_in_at"), QJsonValue()},
                      {QStringLiteral("out_rsvp_status"), QStringLiteral("pending")},
                      {QStringLiteral("out_created_at"), now()},
                      {QStringLiteral("out_display_name"), textOrNull(member, "display_name")},
                      {QStringLiteral("out_email"), textOrNull(member, "email")},
                      {QStringLiteral("out_avatar_url"), textOrNull(member, "avatar_url")},
                      {QStringLiteral("out_qr_token"), token("gqr_")},
                      {QStringLiteral("out_tenant_is_vip"), member.value(QStringLiteral("tenant_is_vip")).toBool()},
                      {QStringLiteral("out_guest_kind"), QStringLiteral("member")}};
    events.guests[EventsStandIn::key(eventId)].append(guest);
    // The invitation is found by member id, not by guest id. set_member_rsvp answers with no rows
    // when it is missing, so the two rows must be added together.
    events.invitations[EventsStandIn::key(eventId)].append(
        QJsonObject{{QStringLiteral("member_id"), memberId},
                    {QStringLiteral("invitation_lifecycle"), QStringLiteral("issued")},
                    {QStringLiteral("rsvp_status"), QStringLiteral("pending")},
                    {QStringLiteral("issued_at"), now()}});
    return guest;
}

// As with members, the caller must have checked the event, the contact's workspace and duplicates
// beforehand. The returned object is a copy of the stored row, so changing it does not change the
// guest list.
QJsonObject addLegacyContactGuest(EventsStandIn &events, const QString &eventId, const QJsonObject &contact,
                                  const std::optional<QString> &inviteEmail)
{
    const QString primary = contact.value(QStringLiteral("primary_email")).toString();
    QJsonObject guest{{QStringLiteral("id"), newId()},
                      {QStringLiteral("event_id"), eventId},
                      {QStringLiteral("legacy_contact_id"), contact.value(QStringLiteral("id"))},
                      {QStringLiteral("tenant_id"), contact.value(QStringLiteral("tenant_id"))},
                      {QStringLiteral("rsvp_status"), QStringLiteral("pending")},
                      {QStringLiteral("is_checked_in"), false},
                      {QStringLiteral("qr_token"), token("lqr_")},
                      {QStringLiteral("created_at"), now()},
                      {QStringLiteral("updated_at"), now()},
                      {QStringLiteral("companions"), QJsonArray()}};
    // Copies a fixed set of contact columns into the guest. A column the contact lacks is left out
    // of the row, while one that holds null is kept as null.
    for (const char *key : {"display_name", "first_name", "last_name", "primary_email", "organization", "avatar_url",
                            "is_vip", "directory_status", "talent_type", "role_title"}) {
        const QJsonValue value = contact.value(QLatin1String(key));
        if (!value.isUndefined())
            guest.insert(QLatin1String(key), value);
    }
    if (inviteEmail)
        guest.insert(QStringLiteral("invite_email"), *inviteEmail);
    // The invitation address wins over the contact's primary one. With an invite address "a@x" and
    // a primary "b@x" the result is "a@x"; without an invite address it is "b@x"; with neither the
    // column is null.
    const QString resolved = inviteEmail.value_or(primary);
    guest.insert(QStringLiteral("resolved_email"), resolved.isEmpty() ? QJsonValue() : QJsonValue(resolved));
    events.legacyGuests[EventsStandIn::key(eventId)].append(guest);
    return guest;
}

// Whether any of the row's texts contains the query (letter case ignored);
// an empty query matches everything.
bool eventContactMatches(const QJsonObject &row, const QString &query, std::initializer_list<const char *> keys)
{
    if (query.isEmpty())
        return true;
    for (const char *key : keys) {
        // A column that is missing, null or not text reads as an empty string and so cannot match.
        // The query may sit anywhere in the text: "ann" finds "Joanna".
        if (row.value(QLatin1String(key)).toString().contains(query, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Builds the row a search shows for one contact. It reads the event's guest list to tell whether
// the contact is already there, so sheets can mark it instead of offering it again.
QJsonObject legacyContactHit(EventsStandIn &store, const QString &eventId, const QJsonObject &contact)
{
    const QString contactId = contact.value(QStringLiteral("id")).toString();
    bool added = false;
    for (const QJsonObject &guest : store.legacyGuests.value(EventsStandIn::key(eventId))) {
        if (sameId(guest.value(QStringLiteral("legacy_contact_id")).toString(), contactId))
            added = true;
    }
    const QString email = contact.value(QStringLiteral("primary_email")).toString();
    // An address counts as present if the primary one is filled or the list of addresses is not
    // empty. The VIP mark becomes false when missing, while the other contact columns become null.
    return {{QStringLiteral("id"), contactId},
            {QStringLiteral("display_name"), textOrNull(contact, "display_name")},
            {QStringLiteral("primary_email"), textOrNull(contact, "primary_email")},
            {QStringLiteral("organization"), textOrNull(contact, "organization")},
            {QStringLiteral("avatar_url"), textOrNull(contact, "avatar_url")},
            {QStringLiteral("is_vip"), contact.value(QStringLiteral("is_vip")).toBool()},
            {QStringLiteral("talent_type"), textOrNull(contact, "talent_type")},
            {QStringLiteral("already_added"), added},
            {QStringLiteral("has_email"), !email.isEmpty() || !contact.value(QStringLiteral("emails")).toArray().isEmpty()},
            {QStringLiteral("emails"), textOrNull(contact, "emails")}};
}

// The contact searches of the add-guest sheets and the invitation address.
void installSearches(RestService &rest, const std::shared_ptr<EventsStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_tovel_search_legacy_contacts_for_event"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_query"), QStringLiteral("p_limit")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     const QString query = param(call, "p_query").trimmed();
                     // A limit that is not a whole number falls back to 200. The test at the top
                     // of the loop comes before anything is added, so a limit of 0 or less gives
                     // no hits.
                     const qint64 limit = call.params.value(QStringLiteral("p_limit")).toInteger(200);
                     QList<QJsonObject> hits;
                     // The const view keeps Qt from detaching, that is copying, the shared
                     // container just to walk over it.
                     for (const QJsonObject &contact : std::as_const(store.contactRecords())) {
                         if (qint64(hits.size()) >= limit)
                             break;
                         if (!sameId(contact.value(QStringLiteral("tenant_id")).toString(), lowerUuid(store.tenant())))
                             continue;
                         if (eventContactMatches(contact, query, {"display_name", "primary_email", "organization"}))
                             hits.append(legacyContactHit(store, param(call, "p_event_id"), contact));
                     }
                     return rows(hits);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_search_event_contacts"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_limit"), QStringLiteral("p_offset")},
                 {QStringLiteral("p_query"), QStringLiteral("p_kind")}, [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     const QString eventId = param(call, "p_event_id");
                     const QString query = param(call, "p_query").trimmed();
                     const QString kind = param(call, "p_kind");
                     QList<QJsonObject> all;
                     // An empty kind searches members and legacy contacts alike. "legacy" and
                     // "contact" select the same branch below, and any other word selects neither
                     // and gives an empty answer.
                     if (kind.isEmpty() || kind == QLatin1String("member")) {
                         for (const QJsonObject &member : store.allMembers()) {
                             if (!eventContactMatches(member, query, {"display_name", "email"}))
                                 continue;
                             bool added = false;
                             for (const QJsonObject &guest : store.guests.value(EventsStandIn::key(eventId))) {
                                 if (sameId(guest.value(QStringLiteral("out_member_id")).toString(),
                                            member.value(QStringLiteral("member_id")).toString()))
                                     added = true;
                             }
                             // Member hits carry the same keys as legacy hits, with null where a
                             // column belongs only to the other kind. A column added to one branch
                             // should be added to the other as well to keep the combined list
                             // uniform.
                             all.append({{QStringLiteral("kind"), QStringLiteral("member")},
                                         {QStringLiteral("member_id"), member.value(QStringLiteral("member_id"))},
                                         {QStringLiteral("contact_id"), QJsonValue()},
                                         {QStringLiteral("display_name"), textOrNull(member, "display_name")},
                                         {QStringLiteral("email"), textOrNull(member, "email")},
                                         {QStringLiteral("primary_email"), QJsonValue()},
                                         {QStringLiteral("organization"), QJsonValue()},
                                         {QStringLiteral("avatar_url"), textOrNull(member, "avatar_url")},
                                         {QStringLiteral("is_vip"), member.value(QStringLiteral("tenant_is_vip")).toBool()},
                                         {QStringLiteral("talent_type"), QJsonValue()},
                                         {QStringLiteral("already_added"), added},
                                         {QStringLiteral("has_email"), !member.value(QStringLiteral("email")).toString().isEmpty()},
                                         {QStringLiteral("emails"), QJsonValue()}});
                         }
                     }
                     if (kind.isEmpty() || kind == QLatin1String("legacy") || kind == QLatin1String("contact")) {
                         for (const QJsonObject &contact : std::as_const(store.contactRecords())) {
                             if (!sameId(contact.value(QStringLiteral("tenant_id")).toString(), lowerUuid(store.tenant()))
                                 || !eventContactMatches(contact, query, {"display_name", "primary_email", "organization"}))
                                 continue;
                             QJsonObject hit = legacyContactHit(store, eventId, contact);
                             hit.insert(QStringLiteral("kind"), QStringLiteral("legacy"));
                             // Moves the id to the name the combined list uses; `take` also
                             // removes the old key, so a hit has no plain "id".
                             hit.insert(QStringLiteral("contact_id"), hit.take(QStringLiteral("id")));
                             hit.insert(QStringLiteral("member_id"), QJsonValue());
                             hit.insert(QStringLiteral("email"), hit.value(QStringLiteral("primary_email")));
                             all.append(hit);
                         }
                     }
                     // Negative numbers become 0, which matters for the limit because `mid` with a
                     // length of -1 would return all the remaining rows.
                     const qint64 offset = qMax<qint64>(0, call.params.value(QStringLiteral("p_offset")).toInteger());
                     const qint64 limit = qMax<qint64>(0, call.params.value(QStringLiteral("p_limit")).toInteger());
                     // Paging runs over the joined list, members first. With 3 members and 4
                     // contacts, an offset of 2 and a limit of 3 give the last member and the
                     // first two contacts.
                     return rows(all.mid(offset, limit));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_set_legacy_guest_invite_email"), {QStringLiteral("p_legacy_guest_id")},
                 {QStringLiteral("p_invite_email")}, [](EventsStandIn &store, const RpcCall &call) {
                     const EventsStandIn::LegacyGuestAt found = store.legacyGuest(param(call, "p_legacy_guest_id"));
                     if (!found.row)
                         return notFound(QStringLiteral("legacy guest"));
                     if (!store.isOurEvent(found.eventId))
                         return refused(QStringLiteral("legacy guest"));
                     // A blank value clears the chosen address and is stored as null. Anything
                     // else needs an "@", which is the only form check made.
                     const QString email = param(call, "p_invite_email").trimmed();
                     if (!email.isEmpty() && !email.contains(QLatin1Char('@')))
                         return invalid(QStringLiteral("p_invite_email is not an address"));
                     found.row->insert(QStringLiteral("invite_email"), email.isEmpty() ? QJsonValue() : QJsonValue(email));
                     // Sending goes to the chosen address, else back to the first listed one.
                     QString resolved = email;
                     if (resolved.isEmpty()) {
                         // A row with no list of addresses falls back to its primary one.
                         // addLegacyContactGuest copies the primary address but no list, so rows
                         // it made take that path.
                         const QJsonArray emails = found.row->value(QStringLiteral("emails")).toArray();
                         resolved = emails.isEmpty() ? found.row->value(QStringLiteral("primary_email")).toString()
                                                     : emails.first().toObject().value(QStringLiteral("email")).toString();
                     }
                     // Recomputed on each call so that it stays in step with the chosen address;
                     // null means there is no address to send to.
                     found.row->insert(QStringLiteral("resolved_email"), resolved.isEmpty() ? QJsonValue() : QJsonValue(resolved));
                     return RpcResult::nothing();
                 });
}

// The groups register different procedure names and share nothing but the store, so a new guest
// procedure can join whichever group fits.
void installGuestProcedures(RestService &rest, const std::shared_ptr<EventsStandIn> &events)
{
    installSearches(rest, events);
    installRosterAndMembers(rest, events);
    installMarks(rest, events);
    installRsvp(rest, events);
    installCompanionsAndCheckIn(rest, events);
}

} // namespace orvo::localbackend::events_standin_detail
