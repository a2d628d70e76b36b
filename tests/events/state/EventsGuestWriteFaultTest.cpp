// The guest-list, legacy-guest and door writes of the Events store in the
// fault matrix: each under each fault of the stand-in.
#include "events/state/EventsRosterWriteFault.h"

#include "events/roster/DoorCheckIn.h"

namespace orvo::test {
namespace {

using GuestFaultFixture = EventsRosterWriteFaultTest;
using GuestFaultEntry = GuestFaultFixture::Entry;

// Reads the store's error field at the moment of the call. Rows therefore call it from inside
// their shown lambda, once the write has run, and don't keep a text taken while the row is being
// built.
ShownOutcome guestShown(GuestFaultFixture &t) { return shownFromErrorText(t.store->guestActionError); }
// The store keeps this error apart from guestActionError, and the guest's kind doesn't decide
// which one a row reads. AddLegacyGuest, RemoveLegacyGuest, LegacyVip and LegacyRsvp go through
// guestShown, while the directory, invite email, companion and dietary rows come here. A row that
// reads the wrong field judges a message its write never set.
ShownOutcome legacyShown(GuestFaultFixture &t) { return shownFromErrorText(t.store->legacyGuestActionError); }
// The door's own sentences: one for a check-in not recorded, one for a lost answer.
ShownOutcome doorShown(GuestFaultFixture &t, const QString &name)
{
    // With no error set, the empty optional compares unequal to the sentence and falls through to
    // shownFromErrorText, so the dereference below runs only when there is a value. The match is
    // on the whole sentence including the name: the unclear sentence for another guest isn't
    // counted as this guest's.
    if (t.store->doorCheckInError == doorCheckInUnclearText(name))
        return ShownOutcome::unclear(*t.store->doorCheckInError);
    return shownFromErrorText(t.store->doorCheckInError);
}

// The refusal body for the two companion rows. Their procedures answer with out_ prefixed keys,
// unlike the RSVP ones, so the two bodies can't be swapped.
const QByteArray kCompanionNo = R"({"out_success":false,"out_message":"No."})";
// Shared by LegacyRsvp and MemberRsvp. The status stays pending, so the body reports no answer as
// taken.
const QByteArray kRsvpNo = R"({"success":false,"status":"pending"})";

} // namespace

// The table holds a name and a builder per write, not finished rows. The builder gets the fixture
// of the running test and returns a WriteFaultRow whose lambdas act on that fixture, so a row must
// not outlive the fixture it was built with.
const std::vector<GuestFaultFixture::Entry> &GuestFaultFixture::guestRows()
{
    // Built once on the first call. The test body, the case list and the case names thus index the
    // same vector, and the returned reference stays valid.
    static const std::vector<GuestFaultEntry> rows = {
        {"AddGuest",
         [](GuestFaultFixture &t) {
             // The ids don't exist yet when the builder returns, because prepare fills them in
             // later. The lambdas copy the shared pointer, so they see the one value prepare
             // wrote. Capturing these locals by reference would leave the lambdas with dangling
             // references.
             auto eventId = std::make_shared<QUuid>();
             auto memberId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kAddGuestProcedure);
             row.prepare = [&t, eventId, memberId] {
                 *eventId = t.addEvent(QStringLiteral("Preview"));
                 *memberId = QUuid::createUuid();
                 t.events->addMember(QJsonObject{{"member_id", uuidText(*memberId)},
                                                      {"display_name", "Mia Member"},
                                                      {"tenant_is_vip", false}});
                 t.openAndLoad(*eventId);
             };
             // The ids are dereferenced when start runs, so prepare must have run first. Before
             // that they are null UUIDs.
             row.start = [&t, eventId, memberId] { return ended(t.store->addGuest(*eventId, *memberId)); };
             row.applied = [&t, eventId, memberId] {
                 // A count, not a yes or no: if the guest were added by the first try and again by
                 // a retry, this would give 2, which a bool would hide.
                 int count = 0;
                 // The text is parsed to a QUuid before comparing, so braces or letter case in the
                 // stored id make no difference. Guests with another member id add 0.
                 for (const QJsonObject &guest : t.events->guests[t.key(*eventId)])
                     count += QUuid(guest.value("out_member_id").toString()) == *memberId ? 1 : 0;
                 return count;
             };
             row.shown = [&t] { return guestShown(t); };
             // Takes the pointer to the event id, which is still unset here, and the same error
             // field that shown reads. Rows that report through another field must pass that one,
             // as AddCompanion and MemberCheckIn do.
             t.elsewhere(row, eventId, &EventsState::guestActionError);
             row.anotherChange = [&t, eventId] { t.colleagueAddsGuest(eventId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_event_guests"));
             return row;
         }},
        {"RemoveGuest",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kRemoveGuestProcedure);
             // The helper returns the function to run as prepare. It gets the shared pointers, not
             // values, because it can fill them only when it runs.
             row.prepare = t.eventWithMemberGuest(eventId, guestId);
             row.start = [&t, eventId, guestId] { return ended(t.store->removeGuest(*eventId, *guestId)); };
             // Inverted against the add rows: the missing row is the success. The result is 1 once
             // the guest is gone and never more, so this count can't tell one removal from two.
             row.applied = [&t, eventId, guestId] { return t.memberRow(*eventId, *guestId) ? 0 : 1; };
             row.shown = [&t] { return guestShown(t); };
             t.elsewhere(row, eventId, &EventsState::guestActionError);
             row.anotherChange = [&t, eventId, guestId] {
                 // Hands over a lookup instead of a row pointer, so the row is searched for when
                 // the colleague's change is made. A pointer fetched earlier could refer to a row
                 // that the write has since removed.
                 t.colleagueChecksInMember([&t, eventId, guestId] { return t.memberRow(*eventId, *guestId); });
             };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_event_guests"));
             return row;
         }},
        {"AddGroupToEvent",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto memberId = std::make_shared<QUuid>();
             auto groupId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kAddGroupToEventProcedure);
             row.prepare = [&t, eventId, memberId, groupId] {
                 *eventId = t.addEvent(QStringLiteral("Preview"));
                 *memberId = QUuid::createUuid();
                 *groupId = QUuid::createUuid();
                 // The same id goes into the member and into the group's members below. The group
                 // has just this one member, so adding it once should bring in one matching guest.
                 t.events->addMember(QJsonObject{{"member_id", uuidText(*memberId)},
                                                      {"display_name", "Mia Member"},
                                                      {"tenant_is_vip", false}});
                 t.events->addGroup(QJsonObject{{"group_id", uuidText(*groupId)},
                                                {"tenant_id", uuidText(t.events->tenant())},
                                                {"name", "Press"},
                                                {"members", QJsonArray{QJsonObject{{"member_id", uuidText(*memberId)}}}}});
                 t.openAndLoad(*eventId);
             };
             row.start = [&t, eventId, groupId] { return ended(t.store->addGroupToEvent(*eventId, *groupId)); };
             // Measures the group's effect through its only member: 0 before the write, 1 after
             // one add, 2 if the member were listed twice.
             row.applied = [&t, eventId, memberId] {
                 int count = 0;
                 for (const QJsonObject &guest : t.events->guests[t.key(*eventId)])
                     count += QUuid(guest.value("out_member_id").toString()) == *memberId ? 1 : 0;
                 return count;
             };
             // Nothing reads back a group's guests: a lost answer asks the
             // operator to check the list, which was reloaded.
             row.shown = [&t] {
                 const ShownOutcome shown = guestShown(t);
                 // Only the opening sentence is compared, so the text after it may vary. Rewording
                 // that sentence in the store without changing it here would leave the outcome as
                 // shownFromErrorText classed it.
                 if (shown.text.startsWith(QStringLiteral("The server did not confirm the group.")))
                     return ShownOutcome::unclear(shown.text);
                 return shown;
             };
             t.elsewhere(row, eventId, &EventsState::guestActionError);
             row.anotherChange = [&t, eventId] { t.colleagueAddsGuest(eventId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_event_guests"));
             return row;
         }},
        {"SaveGuestListAsGroup",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             // Start and shown share this slot, because the save hands back its result instead of
             // leaving it in one of the store's error fields. The optional stays empty until a
             // save has finished.
             auto outcome = std::make_shared<std::optional<EventsState::GroupSaveOutcome>>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kCreateGroupFromEventProcedure);
             row.prepare = t.eventWithMemberGuest(eventId, guestId);
             row.start = [&t, eventId, outcome] {
                 // The lambda has no captures on purpose of lifetime: it is a temporary that is
                 // gone after this statement, while the coroutine may still be suspended.
                 // Parameters are copied into the coroutine frame, so store, event and kept remain
                 // usable after the co_await. Captures would not.
                 return [](EventsState *store, QUuid event,
                           std::shared_ptr<std::optional<EventsState::GroupSaveOutcome>> kept) -> QCoro::Task<void> {
                     QCoro::Task<EventsState::GroupSaveOutcome> saving =
                         store->saveGuestListAsGroup(event, QStringLiteral("Preview guests"), std::nullopt,
                                                     QStringLiteral("all"));
                     *kept = co_await std::move(saving);
                 }(t.store, *eventId, outcome);
             };
             // The description tells the two groups of the same name apart. If the operator's save
             // went through once and the colleague's group is there too, two groups match by name
             // but only the one without a description counts, giving 1.
             row.applied = [&t] {
                 int count = 0;
                 // The operator's group: sent without a description.
                 for (const QJsonObject &group : t.events->allGroups())
                     count += group.value("name").toString() == QLatin1String("Preview guests")
                                  && group.value("description").toString().isEmpty()
                              ? 1
                              : 0;
                 return count;
             };
             // The sheet shows what the save answered.
             row.shown = [outcome] {
                 // An empty slot means that no save has finished, so nothing is shown yet.
                 // Otherwise the saved flag decides before any text is looked at. A later save
                 // overwrites the slot, so this judges the latest answer.
                 if (!*outcome)
                     return ShownOutcome();
                 if ((*outcome)->saved)
                     return ShownOutcome::success();
                 return shownFromErrorText((*outcome)->errorText.value_or(QString()));
             };
             // Group names are the workspace's: another desk saves a group of
             // the same name, from another list, as the operator's save is out.
             row.anotherChange = [&t] {
                 // The description must stay non-empty: without it applied would count this group
                 // as the operator's and report a write that never happened, or one too many.
                 t.events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                                {"tenant_id", uuidText(t.events->tenant())},
                                                {"name", "Preview guests"},
                                                {"description", "The press night's list"},
                                                {"members", QJsonArray()}});
             };
             // The result of this write is a group, not a guest, so the read that can confirm it
             // is the list of groups.
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_groups"));
             return row;
         }},
        {"MemberVip",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kSetMemberVipProcedure);
             // This procedure's refusal is a bare JSON false, not an object with a success key.
             // Rows that don't set saysNoBody keep the default of WriteFaultRow.
             row.saysNoBody = QByteArray("false");
             row.prepare = t.eventWithMemberGuest(eventId, guestId);
             row.start = [&t, eventId, guestId] {
                 // Built anew at each start with only the id and channel set, so a second start
                 // hands toggleVip the same row as the first, whatever the list shows by then.
                 UnifiedGuestRow guest;
                 guest.id = *guestId;
                 guest.channel = GuestChannel::orvo;
                 return ended(t.store->toggleVip(guest, *eventId));
             };
             row.applied = [&t, eventId, guestId] {
                 // A guest that can't be found counts as not applied, so the pointer is tested
                 // before the flag is read.
                 const QJsonObject *guest = t.memberRow(*eventId, *guestId);
                 return guest && guest->value("out_tenant_is_vip").toBool() ? 1 : 0;
             };
             row.shown = [&t] { return guestShown(t); };
             // The colleague's change must touch something other than the star. If it set the flag
             // that applied reads, the operator's write would look applied when it wasn't.
             row.anotherChange = [&t, eventId, guestId] {
                 t.colleagueChecksInMember([&t, eventId, guestId] { return t.memberRow(*eventId, *guestId); });
             };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_event_guests"));
             return row;
         }},
        {"LegacyVip",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kSetLegacyContactVipProcedure);
             row.saysNoBody = QByteArray("false");
             row.prepare = t.eventWithLegacyGuest(eventId, guestId);
             row.start = [&t, eventId, guestId] {
                 UnifiedGuestRow guest;
                 guest.id = *guestId;
                 // The channel is what sets this start apart from the one in MemberVip: the same
                 // toggleVip call is expected to send the legacy contact procedure here and the
                 // member procedure there.
                 guest.channel = GuestChannel::legacy;
                 return ended(t.store->toggleVip(guest, *eventId));
             };
             // Reads through the pointer without testing it, which relies on prepare having added
             // the guest and on nothing in this row removing it. The same holds for the other
             // legacy rows that read a field. RemoveLegacyGuest, where the row does vanish, tests
             // the pointer instead.
             row.applied = [&t, guestId] { return t.legacyRow(*guestId)->value("is_vip").toBool() ? 1 : 0; };
             row.shown = [&t] { return guestShown(t); };
             row.anotherChange = [&t, guestId] { t.colleagueNotesDietary(guestId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
             return row;
         }},
        {"AddLegacyGuest",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto contactId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kAddLegacyGuestProcedure);
             // Only the contact is created, not a guest. The id kept is the contact's own, since
             // the add goes by contact and applied looks for it under legacy_contact_id in the
             // event's guests.
             row.prepare = [&t, eventId, contactId] {
                 *eventId = t.addEvent(QStringLiteral("Preview"));
                 *contactId = idOf(t.addLegacyContact(QStringLiteral("Lea Contact")), "id");
                 t.openAndLoad(*eventId);
             };
             row.start = [&t, eventId, contactId] {
                 return ended(t.store->addLegacyGuest(*eventId, *contactId, std::nullopt));
             };
             row.applied = [&t, eventId, contactId] {
                 int count = 0;
                 for (const QJsonObject &guest : t.events->legacyGuests[t.key(*eventId)])
                     count += QUuid(guest.value("legacy_contact_id").toString()) == *contactId ? 1 : 0;
                 return count;
             };
             row.shown = [&t] { return guestShown(t); };
             t.elsewhere(row, eventId, &EventsState::guestActionError);
             row.anotherChange = [&t, eventId] { t.colleagueAddsLegacyGuest(eventId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
             return row;
         }},
        {"RemoveLegacyGuest",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kRemoveLegacyGuestProcedure);
             row.prepare = t.eventWithLegacyGuest(eventId, guestId);
             row.start = [&t, eventId, guestId] { return ended(t.store->removeLegacyGuest(*eventId, *guestId)); };
             // The lookup needs only the guest id. A null pointer means that the guest is gone,
             // which is what this write is for.
             row.applied = [&t, guestId] { return t.legacyRow(*guestId) ? 0 : 1; };
             row.shown = [&t] { return guestShown(t); };
             row.anotherChange = [&t, guestId] { t.colleagueNotesDietary(guestId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
             return row;
         }},
        {"ConfirmDirectoryContact",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kConfirmDirectoryContactProcedure);
             row.saysNoBody = QByteArray("false");
             // The guest starts out as pending_review, so the status active that applied looks for
             // has to come from a change made after prepare.
             row.prepare = t.eventWithLegacyGuest(eventId, guestId, false, QJsonObject{{"directory_status", "pending_review"}});
             row.start = [&t, eventId, guestId] {
                 // The store confirms a contact, not a guest, so the contact's id is read from the
                 // guest's row when start runs. Passing guestId here would name the wrong record.
                 const QUuid contact = idOf(*t.legacyRow(*guestId), "legacy_contact_id");
                 return ended(t.store->confirmDirectoryContact(contact, *eventId));
             };
             row.applied = [&t, guestId] {
                 return t.legacyRow(*guestId)->value("directory_status").toString() == QLatin1String("active") ? 1 : 0;
             };
             row.shown = [&t] { return legacyShown(t); };
             row.anotherChange = [&t, guestId] { t.colleagueTakesLegacyRsvp(guestId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
             return row;
         }},
        {"LegacyInviteEmail",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kSetLegacyGuestInviteEmailProcedure);
             row.prepare = t.eventWithLegacyGuest(eventId, guestId);
             row.start = [&t, eventId, guestId] {
                 // The address has to stay the same literal as in applied below. If only one is
                 // changed, a write that went through counts as 0.
                 return ended(t.store->setLegacyGuestInviteEmail(*guestId, *eventId, QStringLiteral("lea@press.test")));
             };
             row.applied = [&t, guestId] {
                 return t.legacyRow(*guestId)->value("invite_email").toString() == QLatin1String("lea@press.test") ? 1 : 0;
             };
             row.shown = [&t] { return legacyShown(t); };
             row.anotherChange = [&t, guestId] { t.colleagueTakesLegacyRsvp(guestId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
             return row;
         }},
        {"LegacyRsvp",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kSetLegacyGuestRsvpProcedure);
             row.saysNoBody = kRsvpNo;
             row.prepare = t.eventWithLegacyGuest(eventId, guestId);
             row.start = [&t, eventId, guestId] {
                 return ended(t.store->setLegacyGuestRsvp(*guestId, *eventId, QStringLiteral("accepted")));
             };
             row.applied = [&t, guestId] {
                 return t.legacyRow(*guestId)->value("rsvp_status").toString() == QLatin1String("accepted") ? 1 : 0;
             };
             row.shown = [&t] { return guestShown(t); };
             // The colleague changes the dietary note here, while LegacyDietary has the colleague
             // take an RSVP. The pairing is crossed so that the colleague's change isn't the one
             // that applied measures.
             row.anotherChange = [&t, guestId] { t.colleagueNotesDietary(guestId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
             return row;
         }},
        {"MemberRsvp",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto memberId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kSetMemberRsvpProcedure);
             row.saysNoBody = kRsvpNo;
             // The extra argument names the field the id is taken from. This write and the
             // invitations go by member id, so memberId must not hold the guest row's own id.
             row.prepare = t.eventWithMemberGuest(eventId, memberId, "out_member_id");
             row.start = [&t, eventId, memberId] {
                 return ended(t.store->setMemberRsvp(*eventId, *memberId, QStringLiteral("declined")));
             };
             row.applied = [&t, eventId, memberId] {
                 // A member's answer is read from the event's invitations, not from the guest row.
                 // The first invitation of the member decides, and having none counts as not
                 // applied. The check read further down is the invitations call for the same
                 // reason.
                 for (const QJsonObject &invitation : t.events->invitations[t.key(*eventId)]) {
                     if (QUuid(invitation.value("member_id").toString()) == *memberId)
                         return invitation.value("rsvp_status").toString() == QLatin1String("declined") ? 1 : 0;
                 }
                 return 0;
             };
             row.shown = [&t] { return guestShown(t); };
             row.anotherChange = [&t, eventId, memberId] {
                 // Looks the row up with memberRowOf, because this row holds a member id. The
                 // other member rows hold a guest id and use memberRow.
                 t.colleagueChecksInMember([&t, eventId, memberId] { return t.memberRowOf(*eventId, *memberId); });
             };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_event_invitations"));
             return row;
         }},
        {"AddCompanion",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kAddLegacyCompanionProcedure);
             row.saysNoBody = kCompanionNo;
             row.prepare = t.eventWithLegacyGuest(eventId, guestId, true);
             row.start = [&t, eventId, guestId] {
                 return ended(t.store->addCompanion(*eventId, *guestId, QStringLiteral("Plus One")));
             };
             // Counts the guest's companions whatever their names. A missing list reads as an
             // empty array and gives 0, one add gives 1, and an add repeated by the retry gives 2.
             row.applied = [&t, guestId] {
                 return int(t.legacyRow(*guestId)->value("companions").toArray().size());
             };
             row.shown = [&t] { return legacyShown(t); };
             t.elsewhere(row, eventId, &EventsState::legacyGuestActionError);
             row.anotherChange = [&t, guestId] { t.colleagueNotesDietary(guestId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
             // A lost add's check finds a new companion of the name that
             // nothing proves is the operator's: the retry is pressed again,
             // and the sheet's question answered as the operator who added it does.
             row.retry = [&t, eventId, guestId]() -> QCoro::Task<void> {
                 const QString name = QStringLiteral("Plus One");
                 // If the question already stands from the first try, for example with 1 companion
                 // found, the retry answers it at once with keepFound and makes a single call.
                 // With 0 found it goes in with ask, which lets the store raise the question.
                 const bool asked = t.store->companionAddFoundUnowned(*guestId, name) > 0;
                 QCoro::Task<bool> again =
                     t.store->addCompanion(*eventId, *guestId, name, asked ? FoundRecordChoice::keepFound : FoundRecordChoice::ask);
                 co_await std::move(again);
                 // Reached with a positive count only if the call above raised the question. A
                 // second call then answers it. The asked test keeps a question that was already
                 // answered from being answered twice, so there are two calls at most.
                 if (!asked && t.store->companionAddFoundUnowned(*guestId, name) > 0) {
                     QCoro::Task<bool> kept = t.store->addCompanion(*eventId, *guestId, name, FoundRecordChoice::keepFound);
                     co_await std::move(kept);
                 }
             };
             return row;
         }},
        {"RemoveCompanion",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             // Unlike the other ids, this one is set while the row is built. Prepare writes it
             // into the guest's row instead of receiving it from there.
             auto companionId = std::make_shared<QUuid>(QUuid::createUuid());
             WriteFaultRow row;
             row.request = rpc(EventsService::kRemoveLegacyCompanionProcedure);
             row.saysNoBody = kCompanionNo;
             row.prepare = [&t, eventId, guestId, companionId] {
                 *eventId = t.companionEvent();
                 *guestId = t.addLegacyGuest(*eventId, QStringLiteral("Lea Contact"));
                 t.legacyRow(*guestId)->insert(
                     "companions", QJsonArray{QJsonObject{{"id", uuidText(*companionId)}, {"name", "Plus One"}}});
                 t.openAndLoad(*eventId);
             };
             row.start = [&t, eventId, guestId, companionId] {
                 return ended(t.store->removeCompanion(*eventId, *guestId, *companionId));
             };
             // Prepare leaves exactly one companion, so an empty list means that this one was
             // removed.
             row.applied = [&t, guestId] { return t.legacyRow(*guestId)->value("companions").toArray().isEmpty() ? 1 : 0; };
             row.shown = [&t] { return legacyShown(t); };
             row.anotherChange = [&t, guestId] { t.colleagueNotesDietary(guestId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
             return row;
         }},
        {"LegacyDietary",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kSetLegacyGuestDietaryProcedure);
             row.prepare = t.eventWithLegacyGuest(eventId, guestId);
             row.start = [&t, eventId, guestId] {
                 return ended(t.store->saveLegacyGuestDietary(*eventId, *guestId, std::nullopt,
                                                              QJsonObject{{"vegan", true}}));
             };
             row.applied = [&t, guestId] {
                 // Compares the whole object, not just the vegan key. Preferences with a further
                 // key, such as a second diet set to true, would count as not applied.
                 return t.legacyRow(*guestId)->value("dietary_preferences").toObject() == QJsonObject{{"vegan", true}} ? 1 : 0;
             };
             row.shown = [&t] { return legacyShown(t); };
             row.anotherChange = [&t, guestId] { t.colleagueTakesLegacyRsvp(guestId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
             return row;
         }},
        {"MemberCheckIn",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kGuestCheckInProcedure);
             row.prepare = t.eventWithMemberGuest(eventId, guestId);
             row.start = [&t, eventId] {
                 // The row as the door shows it now; checking in again is the retry.
                 return ended(t.store->setCheckedIn(t.attendeeNamed(QStringLiteral("Ada Member")).value_or(DoorAttendee()),
                                                    true, *eventId));
             };
             row.applied = [&t, eventId, guestId] {
                 const QJsonObject *guest = t.memberRow(*eventId, *guestId);
                 // A check-in is stored as a time in text form. A null or missing value isn't a
                 // string, so a guest who hasn't arrived gives 0.
                 return guest && guest->value("out_checked_in_at").isString() ? 1 : 0;
             };
             row.shown = [&t] { return doorShown(t, QStringLiteral("Ada Member")); };
             t.elsewhere(row, eventId, &EventsState::doorCheckInError);
             row.anotherChange = [&t, eventId, guestId] {
                 // Sets the star and not a check-in, which is what the other member rows use: a
                 // colleague's check-in would fill the very field that applied reads here.
                 t.colleagueSets("the colleague's star on the guest", [&t, eventId, guestId] { return t.memberRow(*eventId, *guestId); },
                                 QStringLiteral("out_tenant_is_vip"), true);
             };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_get_event_guests"));
             return row;
         }},
        {"LegacyCheckIn",
         [](GuestFaultFixture &t) {
             auto eventId = std::make_shared<QUuid>();
             auto guestId = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(EventsService::kLegacyGuestCheckInProcedure);
             row.prepare = t.eventWithLegacyGuest(eventId, guestId);
             row.start = [&t, eventId] {
                 return ended(t.store->setCheckedIn(t.attendeeNamed(QStringLiteral("Lea Contact")).value_or(DoorAttendee()),
                                                    true, *eventId));
             };
             row.applied = [&t, guestId] { return t.legacyRow(*guestId)->value("checked_in_at").isString() ? 1 : 0; };
             // The name must be the one used in start, because doorShown builds the unclear
             // sentence from it. With another name a lost answer wouldn't be recognised as
             // unclear.
             row.shown = [&t] { return doorShown(t, QStringLiteral("Lea Contact")); };
             row.anotherChange = [&t, guestId] { t.colleagueNotesDietary(guestId); };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
             return row;
         }},
    };
    return rows;
}

TEST_P(EventsRosterWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    // The row is built afresh for this test's fixture, so ids and outcomes held in shared pointers
    // don't carry over from one case to the next. The index is checked by at, which throws if it
    // is out of range.
    runWriteFaultRow(context(), guestRows().at(row).make(*this), fault);
    // Comes after the run, because the colleague's changes are made during it. It covers what
    // applied leaves out: that the operator's write or its retry didn't undo them.
    expectColleaguesKept();
}

// Cases and names come from the same table, so an index always gets the name of its own entry. A
// new entry in guestRows is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(EventsGuests, EventsRosterWriteFaultTest, writeFaultCases(EventsRosterWriteFaultTest::guestRows()),
                         writeFaultCaseName(EventsRosterWriteFaultTest::guestRows()));

} // namespace orvo::test
