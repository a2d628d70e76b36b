// The Events store's guest, roster and seating changes over the stand-in:
// what each reloads, lost answers checked, refusals told on their own event
// and line.
#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "support/WriteFaultDetail.h"
#include "workspace/WriteOutcome.h"

#include <QCryptographicHash>

#include <algorithm>

namespace orvo::test {
namespace {

class EventsGuestChangesTest : public EventsStateTest
{
};

TEST_F(EventsGuestChangesTest, GuestAndLegacyChangesReloadWhatTheyTouched)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    const QJsonObject member{{QStringLiteral("member_id"), uuidText(QUuid::createUuid())},
                             {QStringLiteral("display_name"), QStringLiteral("Mia Member")},
                             {QStringLiteral("email"), QStringLiteral("mia@example.test")},
                             {QStringLiteral("tenant_is_vip"), false}};
    events->addMember(member);
    const QJsonObject contact{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                              {QStringLiteral("tenant_id"), uuidText(events->tenant())},
                              {QStringLiteral("display_name"), QStringLiteral("Lea Contact")},
                              {QStringLiteral("primary_email"), QStringLiteral("lea@example.test")},
                              {QStringLiteral("is_vip"), false},
                              {QStringLiteral("directory_status"), QStringLiteral("active")}};
    events->addContact(contact);
    openAndLoad(eventId);

    EXPECT_TRUE(await(store->addGuest(eventId, QUuid(member.value(QStringLiteral("member_id")).toString())),
                      kStandInFinishes));
    EXPECT_EQ(guestNames(), QStringList{QStringLiteral("Mia Member")});
    // The service invites the member it adds: the invitation is read with
    // them, so the row never shows it missing.
    const QUuid memberId(member.value(QStringLiteral("member_id")).toString());
    EXPECT_TRUE(std::any_of(store->invitations.cbegin(), store->invitations.cend(), [&](const EventInvitation &invitation) {
        return invitation.memberId == memberId && invitation.invitationLifecycle == QStringLiteral("issued");
    })) << "the added member's invitation was not read again";

    await(store->searchLegacyContactsForEvent(eventId, QStringLiteral("  lea ")), kStandInFinishes);
    ASSERT_EQ(store->addLegacySearchResults.size(), 1);
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_search_legacy_contacts_for_event")).last().value(
                  QStringLiteral("p_query")),
              QStringLiteral("lea"));
    const QUuid contactId(contact.value(QStringLiteral("id")).toString());
    EXPECT_TRUE(await(store->addLegacyGuest(eventId, contactId, std::nullopt), kStandInFinishes));
    EXPECT_TRUE(store->addLegacySearchResults.first().alreadyAdded);
    ASSERT_EQ(store->legacyGuests.size(), 1);

    const QUuid legacyGuestId = store->legacyGuests.first().id;
    await(store->setLegacyGuestInviteEmail(legacyGuestId, eventId, std::nullopt), kStandInFinishes);
    const QJsonObject sent = standIn.callsOf(QString::fromLatin1(EventsService::kSetLegacyGuestInviteEmailProcedure)).last();
    EXPECT_EQ(sent.keys(), QStringList{QStringLiteral("p_legacy_guest_id")});
    EXPECT_FALSE(store->legacyGuestsError);

    // A VIP flip of a row this roster does not hold sends nothing.
    UnifiedGuestRow stranger;
    stranger.id = QUuid::createUuid();
    stranger.channel = GuestChannel::legacy;
    const qsizetype vipCalls = callCount(EventsService::kSetLegacyContactVipProcedure);
    await(store->toggleVip(stranger, eventId), kStandInFinishes);
    EXPECT_EQ(callCount(EventsService::kSetLegacyContactVipProcedure), vipCalls);
    EXPECT_FALSE(store->guestsError);
}

TEST_F(EventsGuestChangesTest, SharesAndSaveTheDate)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addInvitedLegacy(eventId, 2);
    openAndLoad(eventId);

    CreateGuestListShareParam params;
    params.pEventId = eventId;
    params.pCollaboratorName = QStringLiteral("Studio Partner");
    const std::optional<GuestListShare> share = await(store->createGuestListShare(params, eventId), kStandInFinishes);
    ASSERT_TRUE(share) << store->shareError.value_or(QString()).toStdString();
    const QJsonObject createCall =
        standIn.callsOf(QString::fromLatin1(EventsService::kCreateGuestListShareProcedure)).last();
    EXPECT_FALSE(createCall.contains(QStringLiteral("p_collaborator_email")));
    EXPECT_FALSE(createCall.contains(QStringLiteral("p_password")));
    EXPECT_EQ(store->guestListShares.size(), 1);
    events->senderVerified = false;
    EXPECT_FALSE(await(store->sendGuestListShareEmail(share->id), kStandInFinishes));
    EXPECT_TRUE(store->shareError);

    await(store->sendStd(eventId), kStandInFinishes);
    EXPECT_EQ(store->stdSendFeedback.value_or(EventSendFeedback{}).text, QStringLiteral("2 save-the-dates sent")) << store->stdError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->isSendingStd());
    await(store->sendStd(eventId), kStandInFinishes);
    EXPECT_EQ(store->stdSendFeedback.value_or(EventSendFeedback{}).text, QStringLiteral("0 to send (all date-holds already emailed)"));

    EXPECT_TRUE(await(store->removeStdHero(eventId), kStandInFinishes));
    const QJsonObject heroCall = standIn.callsOf(QString::fromLatin1(EventsService::kSetStdHeroProcedure)).last();
    EXPECT_EQ(heroCall.keys(), QStringList{QStringLiteral("p_event_id")});
    EXPECT_FALSE(store->isSavingStdHero());
}

// A link's create whose answer was lost, pressed again for the same
// collaborator with another password (or none): the earlier create is
// settled first (the link it made taken as the operator's), and the one
// link left holds the password of the press shown made, never the earlier
// one (nor none where one was typed). The earlier link's revoke refused, the
// press says so and makes nothing; pressed again, it revokes that link first.
TEST_F(EventsGuestChangesTest, ALostLinkPressedAgainWithAnotherPasswordHoldsTheNewOne)
{
    const struct
    {
        const char *what;
        bool applied; // the first create was made before its answer was lost
        std::optional<QString> first;
        std::optional<QString> second;
        bool revokeRefused = false; // the earlier link's revoke refused once
    } cases[] = {
        {"made without one, then one typed", true, std::nullopt, QStringLiteral("Sesame")},
        {"made with one, then another", true, QStringLiteral("Sesame"), QStringLiteral("Thistle")},
        {"made with one, then cleared", true, QStringLiteral("Sesame"), std::nullopt},
        {"never made, then one typed", false, std::nullopt, QStringLiteral("Sesame")},
        {"made with one, then another, its revoke refused once", true, QStringLiteral("Sesame"),
         QStringLiteral("Thistle"), true},
    };
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    openAndLoad(eventId);
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CreateGuestListShareParam params;
        params.pEventId = eventId;
        params.pCollaboratorName = QStringLiteral("Studio Partner %1").arg(++round);
        params.pPassword = c.first;
        const QString create = QString::fromLatin1(EventsService::kCreateGuestListShareProcedure);
        const quint64 lost = standIn.addFault(
            StandIn::rpcMatch(create),
            c.applied ? localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out."))
                      : localbackend::Fault::status(504));
        const quint64 unread = standIn.addFault(
            StandIn::rpcMatch(QString::fromLatin1(EventsService::kListGuestListSharesProcedure)),
            localbackend::Fault::status(503).persistent());
        EXPECT_FALSE(await(store->createGuestListShare(params, eventId), kStandInFinishes));
        EXPECT_EQ(store->shareError, std::optional<QString>(QString::fromUtf8(WriteOutcome::kUnclearText)));
        standIn.removeFault(lost);
        standIn.removeFault(unread);
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);

        params.pPassword = c.second;
        const qsizetype sentBefore = standIn.rpcRequests(create).size();
        std::optional<GuestListShare> made = await(store->createGuestListShare(params, eventId), kStandInFinishes);
        if (c.applied) {
            // The link the first press made is new and equal, and nothing
            // proves it is not a colleague's: the press asks first.
            EXPECT_FALSE(made);
            EXPECT_EQ(store->shareError, std::optional<QString>(QString::fromUtf8(WriteOutcome::kUnclearFoundText)));
            if (c.revokeRefused) {
                standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kRevokeGuestListShareProcedure)),
                                 localbackend::Fault::respond(write_fault_detail::postgrestError(400, "P0001", "The link is in use.")));
                EXPECT_FALSE(await(store->createGuestListShare(params, eventId, FoundRecordChoice::keepFound),
                                   kStandInFinishes));
                EXPECT_TRUE(store->shareError) << "the refused revoke is said";
                EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore) << "nothing made beside the earlier link";
                standIn.clearFaults();
                made = await(store->createGuestListShare(params, eventId), kStandInFinishes);
            } else {
                made = await(store->createGuestListShare(params, eventId, FoundRecordChoice::keepFound), kStandInFinishes);
            }
        }
        ASSERT_TRUE(made) << store->shareError.value_or(QString()).toStdString();
        std::vector<QJsonObject> active;
        for (const QJsonObject &share : events->shares.value(localbackend::EventsStandIn::key(uuidText(eventId)))) {
            if (share.value(QStringLiteral("collaborator_name")).toString() == params.pCollaboratorName
                && share.value(QStringLiteral("status")).toString() == QLatin1String("active"))
                active.push_back(share);
        }
        ASSERT_EQ(active.size(), 1u) << "one press shown made leaves " << active.size() << " links";
        EXPECT_EQ(QUuid(active.front().value(QStringLiteral("id")).toString()), made->id);
        EXPECT_EQ(active.front().value(QStringLiteral("has_password")).toBool(), c.second.has_value());
        const QByteArray digest = events->sharePasswordDigests.value(localbackend::EventsStandIn::key(made->id.toString(QUuid::WithoutBraces)));
        if (c.second)
            EXPECT_EQ(digest.mid(16), QCryptographicHash::hash(digest.left(16) + c.second->toUtf8(), QCryptographicHash::Sha256))
                << "the link holds another password";
        standIn.clearFaults();
    }
}

// A link a colleague revoked, or one without an address, is not mailed: the
// line says the function's reason (no "try again") and the links are read
// again, so a revoked one no longer shows active.
TEST_F(EventsGuestChangesTest, ShareMailRefusedSaysWhyAndReadsTheLinksAgain)
{
    struct Case {
        const char *what;
        const char *email;
        bool revokedElsewhere;
        const char *said;
        const char *statusAfter;
    };
    const Case cases[] = {
        {"revoked by a colleague", "partner@example.test", true, "This link is no longer active.", "revoked"},
        {"no address", nullptr, false, "This link has no e-mail address.", "active"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QUuid eventId = addEvent(QStringLiteral("Share ") + QString::fromLatin1(c.what));
        openAndLoad(eventId);
        CreateGuestListShareParam params;
        params.pEventId = eventId;
        params.pCollaboratorName = QStringLiteral("Studio Partner");
        if (c.email)
            params.pCollaboratorEmail = QString::fromLatin1(c.email);
        const std::optional<GuestListShare> share = await(store->createGuestListShare(params, eventId), kStandInFinishes);
        ASSERT_TRUE(share) << store->shareError.value_or(QString()).toStdString();
        ASSERT_EQ(store->guestListShares.size(), 1);
        ASSERT_EQ(store->guestListShares.first().status, QStringLiteral("active"));
        if (c.revokedElsewhere) {
            for (QJsonObject &row : events->shares[localbackend::EventsStandIn::key(uuidText(eventId))])
                row.insert(QStringLiteral("status"), QStringLiteral("revoked"));
        }
        const qsizetype readsBefore = standIn.callsOf(QString::fromLatin1(EventsService::kListGuestListSharesProcedure)).size();

        EXPECT_FALSE(await(store->sendGuestListShareEmail(share->id), kStandInFinishes));
        EXPECT_EQ(store->shareError, QString::fromLatin1(c.said));
        EXPECT_GT(standIn.callsOf(QString::fromLatin1(EventsService::kListGuestListSharesProcedure)).size(), readsBefore);
        ASSERT_EQ(store->guestListShares.size(), 1);
        EXPECT_EQ(store->guestListShares.first().status, QString::fromLatin1(c.statusAfter));
    }
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

class EventsRosterWritesTest : public EventsStateTest
{
protected:
    QUuid companionEvent()
    {
        return addEvent(QStringLiteral("Gala"), QStringLiteral("party"),
                        QJsonObject{{QStringLiteral("companions_enabled"), true},
                                    {QStringLiteral("companions_max"), 3},
                                    {QStringLiteral("companions_max_vip"), 3}});
    }
    qsizetype companionsOnTheBackend(const QUuid &legacyGuestId)
    {
        return events->legacyGuest(uuidText(legacyGuestId)).row->value(QStringLiteral("companions")).toArray().size();
    }
};

// A "+1" whose answer is lost after the backend made the companion: the
// check finds a companion of the name, which nothing proves is the
// operator's (a companion has no author), so it asks and the operator keeps
// it; or, when the check fails too, the natural retry checks first and asks
// the same. Never a second one.
TEST_F(EventsRosterWritesTest, ALostCompanionAnswerNeverMakesASecondCompanion)
{
    struct Case
    {
        const char *name;
        bool checkFails;
    };
    const Case cases[] = {{"the check finds it", false}, {"the check fails, then the retry", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = companionEvent();
        const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
        openAndLoad(eventId);
        const qsizetype sent = callCount(EventsService::kAddLegacyCompanionProcedure);
        standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kAddLegacyCompanionProcedure)),
                         localbackend::Fault::applyThenDrop());
        quint64 readFault = 0;
        if (c.checkFails)
            readFault = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kLegacyGuestsProcedure)),
                                         localbackend::Fault::status(503));
        const bool first = await(store->addCompanion(eventId, guestId, QStringLiteral("Plus One")), kStandInFinishes);
        EXPECT_EQ(companionsOnTheBackend(guestId), 1);
        if (c.checkFails) {
            EXPECT_FALSE(first);
            ASSERT_TRUE(store->legacyGuestActionError);
            EXPECT_EQ(*store->legacyGuestActionError, QString::fromUtf8(WriteOutcome::kUnclearText));
            standIn.removeFault(readFault);
            // The lost connection made the session check it; once it is back,
            // the operator taps "+1" again.
            await(appState().handleRecovered(), kStandInFinishes);
            ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
            EXPECT_FALSE(await(store->addCompanion(eventId, guestId, QStringLiteral("Plus One")), kStandInFinishes));
        } else {
            EXPECT_FALSE(first);
        }
        EXPECT_EQ(store->legacyGuestActionError, std::optional<QString>(EventsState::equalFoundText(1)));
        EXPECT_EQ(store->companionAddFoundUnowned(guestId, QStringLiteral("Plus One")), 1);
        EXPECT_EQ(callCount(EventsService::kAddLegacyCompanionProcedure), sent + 1) << "asking sends nothing";
        EXPECT_TRUE(await(store->addCompanion(eventId, guestId, QStringLiteral("Plus One"), FoundRecordChoice::keepFound),
                          kStandInFinishes));
        EXPECT_EQ(companionsOnTheBackend(guestId), 1) << "never a second companion";
        EXPECT_EQ(callCount(EventsService::kAddLegacyCompanionProcedure), sent + 1);
        EXPECT_FALSE(store->legacyGuestActionError) << store->legacyGuestActionError.value_or(QString()).toStdString();
        ASSERT_EQ(store->legacyGuests.size(), 1);
        EXPECT_EQ(store->legacyGuests.first().decodedCompanions().size(), 1) << "the roster shows it";
        standIn.clearFaults();
    }
}

// The list's save as a group whose answer was lost, saved again from the
// same sheet under another name: the earlier save is settled before anything
// goes out, so the sheet makes one group, holding what the second press sent.
TEST_F(EventsRosterWritesTest, ALostGroupSaveSavedAgainUnderAnotherNameMakesOneGroup)
{
    const struct
    {
        const char *what;
        bool applied;                     // the first save was made before its answer was lost
        std::optional<QString> described; // the second press's description
        qsizetype sends;                  // saves that reached the stand-in in all
    } cases[] = {
        {"made, renamed and described anew", true, QStringLiteral("Front row"), 1},
        {"made, its description left out", true, std::nullopt, 1},
        {"never made", false, QStringLiteral("Front row"), 2},
    };
    const QUuid eventId = addEvent(QStringLiteral("Preview"));
    addGuest(eventId, QStringLiteral("Ada Member"));
    openAndLoad(eventId);
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = QStringLiteral("Press %1").arg(++round);
        const QString second = first + QStringLiteral(" again");
        const QString create = QString::fromLatin1(EventsService::kCreateGroupFromEventProcedure);
        const qsizetype sentBefore = standIn.rpcRequests(create).size();
        const quint64 lost = standIn.addFault(
            StandIn::rpcMatch(create),
            c.applied ? localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out."))
                      : localbackend::Fault::status(504));
        // Its check cannot read the groups either: the first save ends unclear.
        const quint64 unread = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kListGroupsProcedure)),
                                                localbackend::Fault::status(503).persistent());
        const EventsState::GroupSaveOutcome lostSave = await(
            store->saveGuestListAsGroup(eventId, first, QStringLiteral("Shoots"), QStringLiteral("all")), kStandInFinishes);
        EXPECT_FALSE(lostSave.saved);
        EXPECT_EQ(lostSave.errorText, std::optional<QString>(QString::fromUtf8(WriteOutcome::kUnclearText)));
        standIn.removeFault(lost);
        standIn.removeFault(unread);
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);

        const EventsState::GroupSaveAttempt earlier{first, QStringLiteral("Shoots"), QStringLiteral("all")};
        const EventsState::GroupSaveOutcome saved =
            await(store->saveGuestListAsGroup(eventId, second, c.described, QStringLiteral("all"), earlier), kStandInFinishes);
        EXPECT_TRUE(saved.saved) << saved.errorText.value_or(QString()).toStdString();
        EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore + c.sends);
        std::vector<QJsonObject> made;
        for (const QJsonObject &group : events->allGroups()) {
            const QString name = group.value(QStringLiteral("name")).toString();
            if (name == first || name == second)
                made.push_back(group);
        }
        ASSERT_EQ(made.size(), 1u) << "one sheet made " << made.size() << " groups";
        EXPECT_EQ(made.front().value(QStringLiteral("name")).toString(), second);
        EXPECT_EQ(made.front().value(QStringLiteral("description")).toString(), c.described.value_or(QString()));
        standIn.clearFaults();
    }
}

// An RSVP change answered `success: false` was not made: it is told, never
// taken as done.
TEST_F(EventsRosterWritesTest, AnRsvpAnsweredAsNotDoneIsTold)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    const QJsonObject guest = addGuest(eventId, QStringLiteral("Mia Member"));
    const QUuid legacyGuestId = addLegacyGuest(eventId, QStringLiteral("Lea Contact"));
    openAndLoad(eventId);
    const QJsonObject said{{QStringLiteral("success"), false}, {QStringLiteral("status"), QStringLiteral("pending")}};
    standIn.answer(QString::fromLatin1(EventsService::kSetMemberRsvpProcedure), said);
    standIn.answer(QString::fromLatin1(EventsService::kSetLegacyGuestRsvpProcedure), said);

    await(store->setMemberRsvp(eventId, QUuid(guest.value(QStringLiteral("out_member_id")).toString()),
                               QStringLiteral("accepted")),
          kStandInFinishes);
    EXPECT_EQ(store->guestActionError, QString::fromUtf8(WriteOutcome::kNotSavedText));
    const auto [accepted, token] =
        await(store->setLegacyGuestRsvp(legacyGuestId, eventId, QStringLiteral("accepted")), kStandInFinishes);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(token);
    // The member's refusal stays, naming her, under the contact's pressed since.
    const QString notSaved = QString::fromUtf8(WriteOutcome::kNotSavedText);
    EXPECT_EQ(store->guestActionError, QStringLiteral("Mia Member: ") + notSaved + u'\n' + notSaved);
}

// A guest change of one event whose refusal comes after the operator opened
// another event is not shown under that other event.
TEST_F(EventsRosterWritesTest, AGuestChangesFailureStaysWithItsEvent)
{
    const QUuid first = companionEvent();
    const QUuid second = addEvent(QStringLiteral("Autumn Launch"));
    const QUuid host = addLegacyGuest(first, QStringLiteral("Dora Host"));
    const QJsonObject member{{QStringLiteral("member_id"), uuidText(QUuid::createUuid())},
                             {QStringLiteral("display_name"), QStringLiteral("Mia Member")},
                             {QStringLiteral("tenant_is_vip"), false}};
    events->addMember(member);
    struct Case
    {
        const char *name;
        const char *procedure;
        std::function<QCoro::Task<void>()> start;
        std::optional<QString> EventsState::*error;
    };
    const Case cases[] = {
        {"add guest", EventsService::kAddGuestProcedure,
         [&]() -> QCoro::Task<void> {
             return [](EventsState *state, QUuid eventId, QUuid memberId) -> QCoro::Task<void> {
                 QCoro::Task<bool> adding = state->addGuest(eventId, memberId);
                 co_await std::move(adding);
             }(store, first, QUuid(member.value(QStringLiteral("member_id")).toString()));
         },
         &EventsState::guestActionError},
        {"add companion", EventsService::kAddLegacyCompanionProcedure,
         [&]() -> QCoro::Task<void> {
             return [](EventsState *state, QUuid eventId, QUuid guestId) -> QCoro::Task<void> {
                 QCoro::Task<bool> adding = state->addCompanion(eventId, guestId, QStringLiteral("Plus One"));
                 co_await std::move(adding);
             }(store, first, host);
         },
         &EventsState::legacyGuestActionError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openAndLoad(first);
        standIn.fail(QString::fromLatin1(c.procedure), QStringLiteral("P0001"), QStringLiteral("Not allowed."));
        standIn.suspendNext(QString::fromLatin1(c.procedure));
        RunningTask change(c.start());
        ASSERT_TRUE(standIn.waitForSuspended());
        openAndLoad(second);
        standIn.releaseSuspended();
        ASSERT_TRUE(change.finish());
        EXPECT_FALSE(store->*c.error) << (store->*c.error).value_or(QString()).toStdString();
    }
}

// The guest list's line is shared by its actions: an RSVP answered only
// after the VIP mark pressed after it never puts its outcome where the
// VIP's is read, and each keeps its own outcome in its slot.
TEST_F(EventsRosterWritesTest, AnOlderGuestChangeEndingLateLeavesTheNewerPressesLine)
{
    struct Case
    {
        const char *name;
        bool rsvpRefused;
        bool vipRefused;
    };
    // The VIP's refusal stays on the stand-in: it is the last row.
    const Case cases[] = {
        {"older refused, newer made", true, false},
        {"older made, newer refused", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
        const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Lea Contact"));
        openAndLoad(eventId);
        // A status the backend does not know is answered "not done".
        const QString status = c.rsvpRefused ? QStringLiteral("maybe") : QStringLiteral("declined");
        if (c.vipRefused)
            standIn.fail(QString::fromLatin1(EventsService::kSetLegacyContactVipProcedure), QStringLiteral("P0001"),
                         QStringLiteral("Not allowed."));
        standIn.suspendNext(QString::fromLatin1(EventsService::kSetLegacyGuestRsvpProcedure));
        RunningTask rsvp([](EventsState *state, QUuid guest, QUuid event, QString status) -> QCoro::Task<void> {
            QCoro::Task<std::pair<bool, std::optional<QString>>> setting = state->setLegacyGuestRsvp(guest, event, status);
            co_await std::move(setting);
        }(store, guestId, eventId, status));
        ASSERT_TRUE(standIn.waitForSuspended());
        const LegacyEventGuest shown = store->legacyGuests.value(0);
        UnifiedGuestRow row;
        row.id = guestId;
        row.channel = GuestChannel::legacy;
        row.isVip = shown.isVip.value_or(false);
        RunningTask vip(store->toggleVip(row, eventId));
        ASSERT_TRUE(vip.finish());
        standIn.releaseSuspended();
        ASSERT_TRUE(rsvp.finish());

        const std::optional<WriteOutcome> &vipOutcome = store->rosterWrite(EventsState::RosterWrite::vip).outcome();
        const std::optional<WriteOutcome> &rsvpOutcome = store->rosterWrite(EventsState::RosterWrite::legacyRsvp).outcome();
        ASSERT_TRUE(vipOutcome && rsvpOutcome);
        EXPECT_EQ(vipOutcome->isApplied(), !c.vipRefused);
        EXPECT_EQ(rsvpOutcome->isApplied(), !c.rsvpRefused) << rsvpOutcome->message().toStdString();
        EXPECT_EQ(store->guestActionError.has_value(), c.vipRefused)
            << store->guestActionError.value_or(QString()).toStdString();
        if (c.vipRefused)
            EXPECT_EQ(store->guestActionError, vipOutcome->message());
        store->guestActionError.reset();
    }
}

// A stale seating edit says in plain words that someone else changed the
// layout, and shows the layout as it is now.
TEST_F(EventsRosterWritesTest, AStaleSeatingEditSaysSoAndReloads)
{
    const QUuid eventId = addEvent(QStringLiteral("Dinner"), QStringLiteral("dinner"));
    openAndLoad(eventId);
    ASSERT_TRUE(await(store->createSeatingLayout(eventId, QStringLiteral("dinner")), kStandInFinishes));
    CreateElementParam params;
    params.pEventId = eventId;
    params.pLayoutVersion = store->seatingLayout->layoutVersion.value_or(0);
    params.pElementType = QStringLiteral("round_table");
    params.pLabel = QStringLiteral("Table 1");
    params.pCapacity = 8;
    ASSERT_TRUE(await(store->createSeatingElement(params, 0), kStandInFinishes));
    ASSERT_TRUE(store->seatingLayout && store->seatingLayout->elements && store->seatingLayout->elements->size() == 1);
    const QUuid tableId = store->seatingLayout->elements->first().id;
    const qint64 held = store->seatingLayout->layoutVersion.value_or(0);
    // Another editor's change moves the version on.
    QJsonObject &layout = events->layouts[localbackend::EventsStandIn::key(uuidText(eventId))];
    layout.insert(QStringLiteral("layout_version"), held + 5);

    await(store->deleteSeatingElement(tableId, held, eventId), kStandInFinishes);
    EXPECT_EQ(store->seatingError,
              QStringLiteral("Someone else changed this seating layout meanwhile. The latest layout is shown: "
                             "make your change again."));
    ASSERT_TRUE(store->seatingLayout);
    EXPECT_EQ(store->seatingLayout->layoutVersion, held + 5) << "the layout as it is now";
    EXPECT_EQ(store->seatingLayout->elements.value_or(QList<SeatingElement>()).size(), 1);
}

} // namespace
} // namespace orvo::test
