// Contact groups, guest-list shares and the two mail functions of the guest
// list (RSVP confirmation and share link) on the stand-in.
#include "localbackend/events/EventsStandInDetail.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QSet>
#include <QJsonDocument>

namespace orvo::localbackend::events_standin_detail {

namespace events_standin_shares_detail {

// The names do double duty. As listed they are required parameters of the create procedure, and
// with the leading "p_" cut off they become the keys of the stored share. A name added here
// therefore reaches both, and it has to start with "p_".
const QStringList &shareFlags()
{
    static const QStringList keys{"p_can_add_guests", "p_require_email_on_add", "p_show_existing_emails",
                                  "p_show_seating", "p_show_companions"};
    return keys;
}

// Salted, so that equal passwords leave different digests.
QByteArray passwordDigest(const QString &password)
{
    // The salt is the 16 raw bytes of a fresh UUID and stands in front of the 32 byte hash, so the
    // result is 48 bytes long. To check a password, take the first 16 bytes, hash them together
    // with the UTF-8 password and compare with the rest.
    const QByteArray salt = QUuid::createUuid().toRfc4122();
    return salt + QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

// A share together with the event it belongs to, as shareById finds it. The pointer leads into the
// store's own list, so use it at once: appending to that list can move the rows and leave it
// dangling.
struct ShareAt
{
    // The key the share is filed under in store.shares, which EventsStandIn::key made from the
    // event's id.
    QString eventId;
    // Null when no share has the id; callers test this before they look at eventId.
    QJsonObject *share = nullptr;
};

// Shares are filed by event while a request names just the share, so this walks the lists of all
// events until an id matches. It does not ask whose event it is; callers check that with
// isOurEvent.
ShareAt shareById(EventsStandIn &store, const QString &shareId)
{
    for (auto it = store.shares.begin(); it != store.shares.end(); ++it) {
        // Taken by reference, since the address is handed out and a revoke writes through it. A
        // copy would lose the change.
        for (QJsonObject &share : it.value()) {
            if (sameId(share.value(QStringLiteral("id")).toString(), shareId))
                return {it.key(), &share};
        }
    }
    return {};
}

// Looks through the groups of all tenants and returns a copy. The caller compares tenant_id
// itself, which lets it tell an unknown group from one of another workspace.
std::optional<QJsonObject> groupOf(const EventsStandIn &store, const QString &groupId)
{
    for (const QJsonObject &group : store.allGroups()) {
        if (sameId(group.value(QStringLiteral("group_id")).toString(), groupId))
            return group;
    }
    return std::nullopt;
}

// Answers with HTTP 200 even when success is false, so a client has to read the body to learn the
// outcome. The error and code keys are left out when empty, and a success is just the one field.
HttpResponse mailReply(bool success, const QString &error = {}, const QString &code = {})
{
    QJsonObject body{{QStringLiteral("success"), success}};
    if (!error.isEmpty())
        body.insert(QStringLiteral("error"), error);
    if (!code.isEmpty())
        body.insert(QStringLiteral("code"), code);
    return HttpResponse::json(200, body);
}

// One answer for both mail functions, so that clients can rely on the same code from either.
HttpResponse blockedSender()
{
    return mailReply(false, QStringLiteral("This workspace cannot send mail until its sending domain is verified."),
                     QStringLiteral("sender_domain_unverified"));
}

// The function's body as one object holding exactly `key` as a text.
std::optional<QString> onlyText(const FunctionCall &call, const QString &key)
{
    // A body that is not JSON, or whose top level is an array, turns into an empty object here and
    // fails the size test below.
    const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
    // An extra key is refused as well: {"token":"a","x":1} has size 2 and gives nothing. An empty
    // text still passes, so callers must cope with one.
    if (body.size() != 1 || !body.value(key).isString())
        return std::nullopt;
    return body.value(key).toString();
}

// Used when the body has the wrong shape, in contrast to mailReply, which reports a well-formed
// request that cannot be met.
HttpResponse badRequest(const QString &message)
{
    return HttpResponse::json(400, QJsonObject{{QStringLiteral("error"), message}});
}

HttpResponse unauthorized()
{
    return HttpResponse::json(401, QJsonObject{{QStringLiteral("message"), QStringLiteral("Unauthorized")}});
}

// Registers the procedures that list the workspace's groups, add a group's members to an event and
// save an event's guests as a group. The last two share one member format: an entry holds a
// member_id or a legacy_contact_id.
void installGroups(RestService &rest, const std::shared_ptr<EventsStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_console_list_groups"), {}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     QList<QJsonObject> out;
                     for (const QJsonObject &group : store.allGroups()) {
                         // allGroups is not limited to the caller's workspace, so the tenant is
                         // compared for each row before anything of it is copied out.
                         if (!sameId(group.value(QStringLiteral("tenant_id")).toString(), lowerUuid(store.tenant())))
                             continue;
                         // Built field by field so that the member list stays behind and only its
                         // length goes out. A group without a members array counts 0.
                         QJsonObject row{{QStringLiteral("group_id"), group.value(QStringLiteral("group_id"))},
                                         {QStringLiteral("name"), group.value(QStringLiteral("name"))},
                                         {QStringLiteral("member_count"),
                                          group.value(QStringLiteral("members")).toArray().size()}};
                         const QJsonValue description = group.value(QStringLiteral("description"));
                         // Groups without a description lack the key, and inserting an undefined
                         // value would leave it out of the row too. Null keeps the column present
                         // in each row.
                         row.insert(QStringLiteral("description"), description.isUndefined() ? QJsonValue() : description);
                         out.append(row);
                     }
                     // At most the hosted cap of rows an answer; callers page
                     // with the call's limit and offset.
                     return rows(answerPage(call, out));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_add_group_to_event"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_group_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     // found.event is used below without a null test, so with true a missing event
                     // has to come back as a refusal. The share procedures pass false and test the
                     // pointer themselves.
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     const std::optional<QJsonObject> group = groupOf(store, param(call, "p_group_id"));
                     if (!group)
                         return notFound(QStringLiteral("group"));
                     // A group that exists but belongs to another workspace is refused, while an
                     // unknown id was answered as not found above.
                     if (!sameId(group->value(QStringLiteral("tenant_id")).toString(), lowerUuid(store.tenant())))
                         return refused(QStringLiteral("group"));
                     const QString eventId = found.event->value(QStringLiteral("id")).toString();
                     const QString key = EventsStandIn::key(eventId);
                     // Each entry of the group raises exactly one of the two counters, so together
                     // they equal the size of its member list.
                     qint64 added = 0;
                     qint64 skipped = 0;
                     for (const QJsonValue &value : group->value(QStringLiteral("members")).toArray()) {
                         const QJsonObject entry = value.toObject();
                         const QString memberId = entry.value(QStringLiteral("member_id")).toString();
                         const QString contactId = entry.value(QStringLiteral("legacy_contact_id")).toString();
                         // Both guest lists are read from the store again for each entry, so a row
                         // added to them by an earlier turn already counts as present.
                         bool present = false;
                         for (const QJsonObject &g : store.guests.value(key))
                             present = present || sameId(g.value(QStringLiteral("out_member_id")).toString(), memberId);
                         for (const QJsonObject &g : store.legacyGuests.value(key))
                             present = present || sameId(g.value(QStringLiteral("legacy_contact_id")).toString(), contactId);
                         // An entry usually has just one of the two ids, and an empty one is not
                         // looked up. The group keeps ids only, so name and address come from the
                         // current member or contact.
                         const std::optional<QJsonObject> member =
                             memberId.isEmpty() ? std::nullopt : store.member(memberId);
                         const QJsonObject *contact = contactId.isEmpty() ? nullptr : store.contact(contactId);
                         // Skipped are people already on the list and ids that no longer lead to
                         // anyone. With 5 entries, 2 of them present and 1 unknown, the answer is
                         // added 2 and skipped 3.
                         if (present || (!member && !contact)) {
                             ++skipped;
                         } else {
                             // Where both ids resolve, the member wins and the contact is not
                             // added as a second guest.
                             if (member)
                                 addMemberGuest(store, eventId, *member);
                             else
                                 addLegacyContactGuest(store, eventId, *contact, std::nullopt);
                             ++added;
                         }
                     }
                     return one({{QStringLiteral("added_count"), added}, {QStringLiteral("skipped_count"), skipped}});
                 });
    // Saves the event's guests (all, or those who accepted) as a group of the
    // workspace; companions are left out and counted.
    setProcedure(rest, d, QStringLiteral("orvo_console_create_group_from_event"),
                 {QStringLiteral("p_event_id"), QStringLiteral("p_name"), QStringLiteral("p_include_status")},
                 {QStringLiteral("p_description")}, [](EventsStandIn &store, const RpcCall &call) {
                     const EventLookup found = eventOf(store, call, true);
                     if (found.refusal)
                         return *found.refusal;
                     // Trimmed before it is measured and compared, so " A " counts as one
                     // character and is refused.
                     const QString name = param(call, "p_name").trimmed();
                     if (name.size() < 2 || name.size() > 80)
                         return invalid(QStringLiteral("group name must be between 2 and 80 characters"));
                     const QString include = param(call, "p_include_status");
                     if (include != QStringLiteral("all") && include != QStringLiteral("confirmed"))
                         return invalid(QStringLiteral("include status must be all or confirmed"));
                     // Names are unique within a workspace regardless of case: "Board" blocks
                     // "board" here, but not in another workspace. This has to run before the
                     // group is built, as nothing later checks the name.
                     for (const QJsonObject &group : store.allGroups()) {
                         if (sameId(group.value(QStringLiteral("tenant_id")).toString(), lowerUuid(store.tenant()))
                             && group.value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0)
                             return conflict(QStringLiteral("23505"), QStringLiteral("a group with that name already exists"));
                     }
                     const QString key = EventsStandIn::key(found.event->value(QStringLiteral("id")).toString());
                     const bool confirmedOnly = include == QStringLiteral("confirmed");
                     // Member guests get their answer from the invitations, not from the guest
                     // row, so the accepted ids are collected first. They are held in upper case
                     // because the set compares exactly and ids may differ in case.
                     QSet<QString> accepted;
                     for (const QJsonObject &invitation : store.invitations.value(key)) {
                         // Both must hold: an accepted answer on an invitation that is not in the
                         // issued state does not count.
                         if (invitation.value(QStringLiteral("invitation_lifecycle")).toString() == QStringLiteral("issued")
                             && invitation.value(QStringLiteral("rsvp_status")).toString() == QStringLiteral("accepted"))
                             accepted.insert(invitation.value(QStringLiteral("member_id")).toString().toUpper());
                     }
                     QJsonArray members;
                     qint64 memberCount = 0;
                     qint64 legacyCount = 0;
                     qint64 skippedCompanions = 0;
                     // Companions of member guests are rows of their own in this list. In the
                     // legacy list below they sit in an array inside their host's row, which is
                     // why the two loops count them differently.
                     for (const QJsonObject &guest : store.guests.value(key)) {
                         if (guest.value(QStringLiteral("out_guest_kind")).toString() == QStringLiteral("companion")) {
                             ++skippedCompanions;
                             continue;
                         }
                         const QString memberId = guest.value(QStringLiteral("out_member_id")).toString();
                         // A row without a member id cannot be stored as a group entry and drops
                         // out uncounted. The id is raised to upper case to match the set built
                         // above.
                         if (memberId.isEmpty() || (confirmedOnly && !accepted.contains(memberId.toUpper())))
                             continue;
                         members.append(QJsonObject{{QStringLiteral("member_id"), memberId}});
                         ++memberCount;
                     }
                     // Legacy guests carry rsvp_status on the row itself. Take one accepted guest
                     // with 2 companions and one pending with 1: "confirmed" gives legacy_count 1
                     // and adds 2 to the skipped companions, "all" gives 2 and adds 3.
                     for (const QJsonObject &guest : store.legacyGuests.value(key)) {
                         const bool isAccepted = guest.value(QStringLiteral("rsvp_status")).toString() == QStringLiteral("accepted");
                         if (!confirmedOnly || isAccepted)
                             skippedCompanions += guest.value(QStringLiteral("companions")).toArray().size();
                         if (confirmedOnly && !isAccepted)
                             continue;
                         members.append(QJsonObject{
                             {QStringLiteral("legacy_contact_id"), guest.value(QStringLiteral("legacy_contact_id"))}});
                         ++legacyCount;
                     }
                     const QString groupId = newId();
                     // The members array is what orvo_console_add_group_to_event reads back later.
                     // It may be empty, since an event without matching guests still yields a
                     // group.
                     QJsonObject group{{QStringLiteral("group_id"), groupId},
                                       {QStringLiteral("tenant_id"), lowerUuid(store.tenant())},
                                       {QStringLiteral("name"), name},
                                       {QStringLiteral("members"), members}};
                     // A blank description is not stored at all, and the listing then shows it as
                     // null.
                     const QString description = param(call, "p_description").trimmed();
                     if (!description.isEmpty())
                         group.insert(QStringLiteral("description"), description);
                     store.addGroup(group);
                     return rows({QJsonObject{{QStringLiteral("group_id"), groupId},
                                              {QStringLiteral("member_count"), memberCount},
                                              {QStringLiteral("legacy_count"), legacyCount},
                                              {QStringLiteral("skipped_companions"), skippedCompanions}}});
                 });
}

// Registers creating, listing and revoking guest-list shares. A share is never deleted here;
// revoking changes its status, and both the listing and the mail function read that same row.
void installShares(RestService &rest, const std::shared_ptr<EventsStandIn> &d)
{
    setProcedure(
        rest, d, QStringLiteral("orvo_tovel_create_guest_list_share"),
        QStringList{QStringLiteral("p_event_id"), QStringLiteral("p_collaborator_name")} + shareFlags(),
        {QStringLiteral("p_collaborator_email"), QStringLiteral("p_password")},
        [](EventsStandIn &store, const RpcCall &call) {
            const EventLookup found = eventOf(store, call, false);
            if (found.refusal)
                return *found.refusal;
            // With false, a missing event can arrive without a refusal. The answer is then an
            // empty row set, not an error.
            if (!found.event)
                return rows({});
            const QString name = param(call, "p_collaborator_name").trimmed();
            const QString email = param(call, "p_collaborator_email").trimmed();
            // The name parameter must be sent but may be blank, as long as an e-mail identifies
            // the collaborator.
            if (name.isEmpty() && email.isEmpty())
                return invalid(QStringLiteral("a share needs a collaborator name or e-mail"));
            // The test hangs on whether the parameter was sent. Leaving it out is fine with a
            // name, but sending it as empty text is refused, name or not.
            if (call.params.contains(QStringLiteral("p_collaborator_email")) && !email.contains(QLatin1Char('@')))
                return invalid(QStringLiteral("the collaborator e-mail is not an address"));
            // Sending the parameter is what asks for protection, so an empty text is an error and
            // not a share without a password. The password is not trimmed; spaces are part of it.
            const bool hasPassword = call.params.contains(QStringLiteral("p_password"));
            if (hasPassword && param(call, "p_password").isEmpty())
                return invalid(QStringLiteral("an empty password protects nothing"));
            const QString id = newId();
            // The token is drawn separately from the id, so knowing the id used for revoking does
            // not reveal the link. Blank names and addresses are stored as null, which keeps the
            // keys in the row.
            QJsonObject share{{QStringLiteral("id"), id},
                              {QStringLiteral("share_token"), QStringLiteral("gls_") + newId().toLower()},
                              {QStringLiteral("collaborator_name"), name.isEmpty() ? QJsonValue() : QJsonValue(name)},
                              {QStringLiteral("collaborator_email"), email.isEmpty() ? QJsonValue() : QJsonValue(email)},
                              {QStringLiteral("has_password"), hasPassword},
                              {QStringLiteral("status"), QStringLiteral("active")},
                              {QStringLiteral("expires_at"), QJsonValue()},
                              {QStringLiteral("last_accessed_at"), QJsonValue()},
                              {QStringLiteral("guest_count"), 0},
                              {QStringLiteral("created_at"), now()}};
            // Cuts off "p_", so p_show_seating is stored as show_seating. A value that is not a
            // JSON boolean becomes false.
            for (const QString &flag : shareFlags())
                share.insert(flag.mid(2), call.params.value(flag).toBool());
            // The digest is kept beside the share and not in it, because the share row is returned
            // to callers as it stands. The row itself only says has_password.
            if (hasPassword)
                store.sharePasswordDigests.insert(EventsStandIn::key(id), passwordDigest(param(call, "p_password")));
            // Filed under the key of the event's own id; the first share of an event creates its
            // list. shareById and the listing depend on this key.
            store.shares[EventsStandIn::key(found.event->value(QStringLiteral("id")).toString())].append(share);
            return one(share);
        });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_list_guest_list_shares"), {QStringLiteral("p_event_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     // Revoked shares are listed too, with their status, since no row is filtered
                     // out here.
                     const EventLookup found = eventOf(store, call, false);
                     if (found.refusal)
                         return *found.refusal;
                     if (!found.event)
                         return rows({});
                     // At most the hosted cap of rows an answer; callers page
                     // with the call's limit and offset.
                     return rows(answerPage(call, store.shares.value(EventsStandIn::key(param(call, "p_event_id")))));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_revoke_guest_list_share"), {QStringLiteral("p_share_id")}, {},
                 [](EventsStandIn &store, const RpcCall &call) {
                     const ShareAt at = shareById(store, param(call, "p_share_id"));
                     if (!at.share)
                         return notFound(QStringLiteral("share"));
                     // shareById searches all events, so this check must come before the write
                     // below.
                     if (!store.isOurEvent(at.eventId))
                         return refused(QStringLiteral("share"));
                     // Changes the stored row in place. Revoking a second time sets the same
                     // status again and succeeds just as quietly.
                     at.share->insert(QStringLiteral("status"), QStringLiteral("revoked"));
                     return RpcResult::nothing();
                 });
}

} // namespace events_standin_shares_detail

using namespace events_standin_shares_detail;

void installShareProcedures(RestService &rest, const std::shared_ptr<EventsStandIn> &events)
{
    installGroups(rest, events);
    installShares(rest, events);
}

// Neither function sends or queues a mail. Each runs its checks in a fixed order and answers as a
// mail function would, so success means only that nothing stood in the way.
void installMailFunctions(FunctionsService &functions, RestService *rest, const std::shared_ptr<EventsStandIn> &events)
{
    // The handler can outlive the REST service, so it holds a QPointer, which turns null when the
    // service is destroyed. The shared pointer keeps the store itself alive.
    functions.setFunction(QStringLiteral("orvo-send-guest-list-share"), [rest = QPointer<RestService>(rest), home = events](const FunctionCall &call) {
        if (!call.claims)
            return unauthorized();
        // With the REST service present, the caller's claims pick the store to work on, and null
        // means there is none for them. Without it, the store given at installation is used.
        EventsStandIn *area = rest ? areaOfCaller(*rest, home, call.claims) : home.get();
        if (!area)
            return HttpResponse::json(403, QJsonObject{{QStringLiteral("error"), QStringLiteral("forbidden")}});
        const std::optional<QString> shareId = onlyText(call, QStringLiteral("share_id"));
        if (!shareId)
            return badRequest(QStringLiteral("the body holds share_id and nothing else"));
        const ShareAt at = shareById(*area, *shareId);
        if (!at.share)
            return HttpResponse::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("share not found")}});
        // Must follow the lookup, as the event is known only from the share that was found.
        if (!area->isOurEvent(at.eventId))
            return HttpResponse::json(403, QJsonObject{{QStringLiteral("error"), QStringLiteral("forbidden")}});
        // Tested before the share's own state, so an unverified workspace gets this answer even
        // for a revoked link.
        if (!area->senderVerified)
            return blockedSender();
        if (at.share->value(QStringLiteral("status")).toString() != QLatin1String("active"))
            return mailReply(false, QStringLiteral("This link is no longer active."), QStringLiteral("share_inactive"));
        // A share made with a name only has null here, which reads as an empty text.
        if (at.share->value(QStringLiteral("collaborator_email")).toString().isEmpty())
            return mailReply(false, QStringLiteral("This link has no e-mail address."), QStringLiteral("no_recipient"));
        return mailReply(true);
    });
    functions.setFunction(QStringLiteral("orvo-send-rsvp-confirmation"), [rest = QPointer<RestService>(rest), home = events](const FunctionCall &call) {
        if (!call.claims)
            return unauthorized();
        EventsStandIn *area = rest ? areaOfCaller(*rest, home, call.claims) : home.get();
        if (!area)
            return HttpResponse::json(403, QJsonObject{{QStringLiteral("error"), QStringLiteral("forbidden")}});
        const std::optional<QString> token = onlyText(call, QStringLiteral("token"));
        if (!token)
            return badRequest(QStringLiteral("the body holds token and nothing else"));
        // inviteTokens maps guest ids to tokens, so this is a search by value through the whole
        // map. An unknown token gives an empty guest id, which the next step turns into an empty
        // result without a lookup.
        const QString guestId = area->inviteTokens.key(*token);
        const EventsStandIn::LegacyGuestAt at =
            guestId.isEmpty() ? EventsStandIn::LegacyGuestAt{} : area->legacyGuest(guestId);
        // An unknown token and an invitation of a foreign event get the same answer, so the caller
        // cannot tell one from the other. The share function above answers 404 and 403 instead.
        if (!at.row || !area->isOurEvent(at.eventId))
            return mailReply(false, QStringLiteral("Invitation not found."), QStringLiteral("invitation_not_found"));
        if (!area->senderVerified)
            return blockedSender();
        // Only an accepted invitation has something to confirm; a pending or declined one stops
        // here.
        if (at.row->value(QStringLiteral("rsvp_status")).toString() != QLatin1String("accepted"))
            return mailReply(false, QStringLiteral("The guest has not accepted."), QStringLiteral("not_accepted"));
        // Tested last, so a missing address is reported only for a guest who has accepted.
        if (at.row->value(QStringLiteral("resolved_email")).toString().isEmpty())
            return mailReply(false, QStringLiteral("The guest has no e-mail address."), QStringLiteral("no_recipient"));
        return mailReply(true);
    });
}

} // namespace orvo::localbackend::events_standin_detail
