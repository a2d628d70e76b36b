#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "workspace/WriteOutcome.h"

namespace orvo::test {
namespace {

class EventsChangesTest : public EventsStateTest
{
protected:
    std::optional<DoorAttendee> attendee(DoorAttendee::Kind kind) const
    {
        for (const DoorAttendee &row : store->doorAttendees()) {
            if (row.kind == kind)
                return row;
        }
        return std::nullopt;
    }
};

// A companion checked in at the door is the same companion after the
// roster is read again, and a row kept from another event is refused.
TEST_F(EventsChangesTest, DoorCheckInOfACompanionFindsTheSameCompanionAfterAReload)
{
    const QUuid eventId = addEvent(QStringLiteral("Gala"), QStringLiteral("party"),
                                   QJsonObject{{QStringLiteral("companions_enabled"), true},
                                               {QStringLiteral("companions_max"), 1},
                                               {QStringLiteral("companions_max_vip"), 2}});
    const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
    openAndLoad(eventId);
    ASSERT_TRUE(await(store->addCompanion(eventId, guestId, QStringLiteral("Plus One")), kStandInFinishes))
        << store->legacyGuestActionError.value_or(QString()).toStdString();
    const std::optional<DoorAttendee> companion = attendee(DoorAttendee::Kind::legacyCompanion);
    ASSERT_TRUE(companion);
    EXPECT_FALSE(companion->checkedInAt);

    await(store->setCheckedIn(*companion, true, eventId), kStandInFinishes);
    EXPECT_FALSE(store->doorCheckInError);
    EXPECT_EQ(store->doorLastCheckedInName, QStringLiteral("Plus One"));
    await(store->loadLegacyGuests(eventId), kStandInFinishes);
    const std::optional<DoorAttendee> after = attendee(DoorAttendee::Kind::legacyCompanion);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->id, companion->id);
    EXPECT_EQ(after->legacyCompanionId, companion->legacyCompanionId);
    EXPECT_TRUE(after->checkedInAt);

    // The same row under another event: refused, nothing sent.
    const QUuid other = addEvent(QStringLiteral("Other"));
    openAndLoad(other);
    const qsizetype calls = callCount(EventsService::kLegacyCompanionCheckInProcedure);
    await(store->setCheckedIn(*after, false, other), kStandInFinishes);
    EXPECT_EQ(callCount(EventsService::kLegacyCompanionCheckInProcedure), calls);
    ASSERT_TRUE(store->doorCheckInError);
    EXPECT_TRUE(store->doorCheckInError->contains(QStringLiteral("Plus One")));
}

// A failed switch goes back to the value it had, not to the opposite of the
// one asked for.
TEST_F(EventsChangesTest, WalletSwitchRevertsToItsPreviousValue)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    openAndLoad(eventId);
    ASSERT_TRUE(store->selectedEvent);
    ASSERT_FALSE(store->selectedEvent->walletPassEnabled);
    standIn.fail(QString::fromLatin1(EventsService::kSetWalletEnabledProcedure), QStringLiteral("P0001"),
                 QStringLiteral("Wallet passes are not available."));
    await(store->setWalletEnabled(eventId, true), kStandInFinishes);
    EXPECT_FALSE(store->selectedEvent->walletPassEnabled.has_value()) << "back to no value, not to false";
    ASSERT_TRUE(store->errorMessage);
    EXPECT_FALSE(store->isUpdatingWalletEnabled());
}

// A switch the server turned down (a 5xx, not applied) is checked on the
// event before anything is said. The detail closed while that check was out
// (the list shown again), the failure is the list's line: never unsaid.
TEST_F(EventsChangesTest, WalletSwitchTurnedDownIsSaidWhereTheOperatorLooks)
{
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "detail closed meanwhile" : "detail open");
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
        openAndLoad(eventId);
        ASSERT_TRUE(store->selectedEvent);
        const quint64 failed = standIn.addFault(
            StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetWalletEnabledProcedure)),
            localbackend::Fault::status(500).persistent());
        const quint64 late = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events")),
                                              localbackend::Fault::holdAnswer());
        RunningTask running(store->setWalletEnabled(eventId, true));
        ASSERT_TRUE(standIn.waitForSuspended()) << "the check's read reached the stand-in";
        if (closed) {
            // As the list's back and its segment switch leave the detail.
            store->selectedEventId.reset();
            store->selectedEvent.reset();
        }
        standIn.releaseSuspended();
        ASSERT_TRUE(running.finish());
        standIn.removeFault(late);
        standIn.removeFault(failed);
        EXPECT_FALSE(store->isUpdatingWalletEnabled());
        if (closed) {
            EXPECT_FALSE(store->errorMessage);
            ASSERT_TRUE(store->eventChangeWrite().outcome()) << "the list says the switch was not saved";
            EXPECT_FALSE(store->eventChangeWrite().outcome()->isApplied());
        } else {
            ASSERT_TRUE(store->errorMessage) << "a switch not saved says so on its event";
            EXPECT_FALSE(store->selectedEvent->walletPassEnabled.value_or(false));
        }
    }
}

TEST_F(EventsChangesTest, FilteredEventsAndTabs)
{
    addEvent(QStringLiteral("Spring Preview"), QStringLiteral("dinner"), QJsonObject{{QStringLiteral("city"), QStringLiteral("Lyon")}});
    addEvent(QStringLiteral("Old Launch"), QStringLiteral("reception"),
             QJsonObject{{QStringLiteral("archived_at"), QStringLiteral("2030-01-01T00:00:00Z")}});
    await(store->loadEvents(true), kStandInFinishes);
    struct Case
    {
        EventsSegment segment;
        QString query;
        QStringList titles;
    };
    const Case cases[] = {
        {EventsSegment::active, QStringLiteral("   "), {QStringLiteral("Spring Preview")}},
        {EventsSegment::active, QStringLiteral("lyon"), {QStringLiteral("Spring Preview")}},
        {EventsSegment::active, QStringLiteral("launch"), {}},
        {EventsSegment::archived, QString(), {QStringLiteral("Old Launch")}},
        {EventsSegment::active, QStringLiteral("preview "), {}},
    };
    for (const Case &c : cases) {
        store->segment = c.segment;
        store->searchQuery = c.query;
        QStringList titles;
        for (const EventRow &row : store->filteredEvents())
            titles.append(row.title);
        EXPECT_EQ(titles, c.titles) << c.query.toStdString();
    }
    for (const EventRow &row : std::as_const(store->events)) {
        store->selectedEvent = row;
        EXPECT_EQ(store->detailTabs().size(), row.eventType == QStringLiteral("dinner") ? 4 : 3);
    }
}

TEST_F(EventsChangesTest, ArchivingTheSelectedEventEmptiesTheDetail)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addGuest(eventId, QStringLiteral("Ada One"));
    openAndLoad(eventId);
    await(store->archiveEvent(eventId), kStandInFinishes);
    EXPECT_FALSE(store->selectedEventId);
    EXPECT_FALSE(store->selectedEvent);
    EXPECT_TRUE(store->guests.isEmpty());
    ASSERT_EQ(store->events.size(), 1);
    EXPECT_TRUE(store->events.first().archivedAt);

    await(store->deleteEvent(eventId), kStandInFinishes);
    EXPECT_TRUE(store->events.isEmpty());
    EXPECT_FALSE(cachedEvent(cache(), eventId));
}

// A failed row action is the list's to show: it never turns up under the
// next event opened.
TEST_F(EventsChangesTest, FailedEventChangeStaysWithItsEvent)
{
    const QUuid first = addEvent(QStringLiteral("Spring Preview"));
    const QUuid second = addEvent(QStringLiteral("Autumn Launch"));
    await(store->loadEvents(true), kStandInFinishes);
    standIn.fail(QString::fromLatin1(EventsService::kArchiveEventProcedure), QStringLiteral("P0001"),
                 QStringLiteral("Archiving is not allowed."));

    // From the list: the outcome is the list's, the detail's field stays empty.
    await(store->archiveEvent(first), kStandInFinishes);
    ASSERT_TRUE(store->eventChangeWrite().outcome());
    EXPECT_EQ(store->eventChangeWrite().outcome()->kind(), WriteOutcome::Kind::refused);
    EXPECT_EQ(store->eventChangeWrite().outcome()->message(), QString::fromUtf8(WriteOutcome::kNotSavedText));
    EXPECT_EQ(store->eventChangeWrite().outcome()->code(), QStringLiteral("Archiving is not allowed."));
    EXPECT_FALSE(store->errorMessage);
    EXPECT_FALSE(store->eventChangeWrite().busy());

    // From the open event: shown under it, and gone once another opens.
    openAndLoad(first);
    await(store->archiveEvent(first), kStandInFinishes);
    ASSERT_TRUE(store->errorMessage);
    EXPECT_EQ(*store->errorMessage, QString::fromUtf8(WriteOutcome::kNotSavedText));
    store->openEvent(second, EventDetailTab::overview);
    EXPECT_FALSE(store->errorMessage);
}

// An archive whose answer is lost is settled by reading the event back.
TEST_F(EventsChangesTest, LostArchiveAnswerIsCheckedOnTheEvent)
{
    struct Case
    {
        const char *name;
        bool alreadyOnTheBackend; // the change was made before the answer got lost
        WriteOutcome::Kind kind;
    };
    const Case cases[] = {
        {"made", true, WriteOutcome::Kind::applied},
        {"not made", false, WriteOutcome::Kind::refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject fields = c.alreadyOnTheBackend
            ? QJsonObject{{QStringLiteral("archived_at"), QStringLiteral("2030-01-01T00:00:00Z")}}
            : QJsonObject{};
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"), fields);
        openAndLoad(eventId);
        const quint64 fault = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kArchiveEventProcedure)),
                                               localbackend::Fault::status(502).persistent());
        await(store->archiveEvent(eventId), kStandInFinishes);
        standIn.removeFault(fault);
        ASSERT_TRUE(store->eventChangeWrite().outcome());
        EXPECT_EQ(store->eventChangeWrite().outcome()->kind(), c.kind);
        // Applied: the detail of the archived event closes; not made: it stays, saying so.
        EXPECT_EQ(store->selectedEventId.has_value(), !c.alreadyOnTheBackend);
        EXPECT_EQ(store->errorMessage.has_value(), !c.alreadyOnTheBackend);
    }
}

TEST_F(EventsChangesTest, CompanionRefusalsAndSeatingLock)
{
    const QUuid eventId = addEvent(QStringLiteral("Dinner"), QStringLiteral("dinner"));
    const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
    openAndLoad(eventId);
    EXPECT_FALSE(await(store->addCompanion(eventId, guestId, QStringLiteral("Plus One")), kStandInFinishes));
    EXPECT_EQ(store->legacyGuestActionError, QStringLiteral("Companions are not enabled for this event."));
    EXPECT_FALSE(store->legacyGuestsError) << "a refused change is no load failure";

    ASSERT_TRUE(await(store->createSeatingLayout(eventId, QStringLiteral("dinner")), kStandInFinishes))
        << store->seatingError.value_or(QString()).toStdString();
    ASSERT_TRUE(store->seatingLayout);
    EXPECT_FALSE(store->seatingLayout->isLocked.value_or(false));
    standIn.fail(QString::fromLatin1(EventsService::kLockLayoutProcedure), QStringLiteral("P0001"), QStringLiteral("nope"));
    await(store->toggleSeatingLock(eventId), kStandInFinishes);
    EXPECT_FALSE(store->seatingLayout->isLocked.value_or(false));
    EXPECT_TRUE(store->seatingError);
}

// The demo workspace answers every call the store makes.
class DemoEventsStoreTest : public EventsStateTest
{
protected:
    DemoEventsStoreTest() { ownEventsArea = false; }
};

TEST_F(DemoEventsStoreTest, DemoWorkspaceAnswersTheStore)
{
    await(store->loadEvents(true), kStandInFinishes);
    ASSERT_FALSE(store->events.isEmpty()) << store->errorMessage.value_or(QString()).toStdString();
    std::optional<EventRow> seated;
    for (const EventRow &row : std::as_const(store->events)) {
        if (isSeatedEventType(row.eventType) && !seated)
            seated = row;
    }
    ASSERT_TRUE(seated);
    openAndLoad(seated->id);
    for (const std::optional<QString> &error : {store->guestsError, store->legacyGuestsError, store->invitationsError,
                                                store->legacyInvitationsError, store->stdError, store->seatingError})
        EXPECT_FALSE(error) << error.value_or(QString()).toStdString();
    EXPECT_FALSE(store->guests.isEmpty() && store->legacyGuests.isEmpty());
    EXPECT_TRUE(store->seatingLayout);

    await(store->loadGuestListShares(seated->id), kStandInFinishes);
    EXPECT_FALSE(store->shareError);
    await(store->loadGroups(), kStandInFinishes);
    EXPECT_FALSE(store->availableGroups.isEmpty());
    await(store->loadOverviewRsvp(seated->id), kStandInFinishes);
    EXPECT_TRUE(store->overviewRsvpByEvent.contains(seated->id));
    await(store->searchLegacyContactsForEvent(seated->id, QString()), kStandInFinishes);
    EXPECT_FALSE(store->addLegacySearchResults.isEmpty());
    await(store->searchMembersForEvent(seated->id, QString()), kStandInFinishes);
    EXPECT_FALSE(store->addGuestSearchResults.isEmpty());
    await(store->searchEventContacts(seated->id, QString(), std::nullopt), kStandInFinishes);
    EXPECT_FALSE(store->eventContactResults.isEmpty());
    await(store->sendReminders(seated->id), kStandInFinishes);
    EXPECT_FALSE(store->reminderFailed) << store->reminderMessage.value_or(QString()).toStdString();
    await(store->refreshMediaURLs(), kStandInFinishes);
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

class EventsGuestChangesTest : public EventsChangesTest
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
    EXPECT_EQ(store->stdSendFeedback, QStringLiteral("2 save-the-dates sent")) << store->stdError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->isSendingStd());
    await(store->sendStd(eventId), kStandInFinishes);
    EXPECT_EQ(store->stdSendFeedback, QStringLiteral("0 to send (all date-holds already emailed)"));

    EXPECT_TRUE(await(store->removeStdHero(eventId), kStandInFinishes));
    const QJsonObject heroCall = standIn.callsOf(QString::fromLatin1(EventsService::kSetStdHeroProcedure)).last();
    EXPECT_EQ(heroCall.keys(), QStringList{QStringLiteral("p_event_id")});
    EXPECT_FALSE(store->isSavingStdHero());
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

class EventsRosterWritesTest : public EventsChangesTest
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
// check finds it, or, when the check fails too, the natural retry checks
// first and never makes a second one.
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
            EXPECT_TRUE(await(store->addCompanion(eventId, guestId, QStringLiteral("Plus One")), kStandInFinishes));
        } else {
            EXPECT_TRUE(first);
        }
        EXPECT_EQ(companionsOnTheBackend(guestId), 1) << "never a second companion";
        EXPECT_EQ(callCount(EventsService::kAddLegacyCompanionProcedure), sent + 1);
        EXPECT_FALSE(store->legacyGuestActionError) << store->legacyGuestActionError.value_or(QString()).toStdString();
        ASSERT_EQ(store->legacyGuests.size(), 1);
        EXPECT_EQ(store->legacyGuests.first().decodedCompanions().size(), 1) << "the roster shows it";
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
