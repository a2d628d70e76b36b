#include "events/roster/DoorCheckIn.h"

#include "events/service/EventsServiceTestSupport.h"

#include <algorithm>

namespace orvo::test {
namespace {

// Door check-in against the stand-in: the procedure of each kind of row,
// then the roster read again and the door rows built from it.
class DoorCheckInTest : public EventsServiceTest
{
protected:
    void SetUp() override
    {
        EventsServiceTest::SetUp();
        event = addEvent(QStringLiteral("Gallery Night"), QStringLiteral("2026-10-02T19:00:00Z"));
        const QUuid ana = addMember(QStringLiteral("Ana Sol"), QStringLiteral("ana@example.test"));
        memberGuest = run(service().addGuest(event, ana));
        // A companion of Ana's, as the backend lists it beside her.
        memberCompanion = QUuid::createUuid();
        events->guests[EventsStandIn::key(uuidText(event))].append(
            {{QStringLiteral("out_id"), uuidText(memberCompanion)},
             {QStringLiteral("out_event_id"), uuidText(event)},
             {QStringLiteral("out_guest_kind"), QStringLiteral("companion")},
             {QStringLiteral("out_parent_guest_id"), uuidText(memberGuest)},
             {QStringLiteral("out_guest_name"), QStringLiteral("Rui Sol")},
             {QStringLiteral("out_tenant_is_vip"), true}});
        const QUuid contact = addContact(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"));
        legacyGuest = run(service().addLegacyGuest(event, contact, std::nullopt)).value(0).id;
        run(service().addLegacyCompanion(legacyGuest, QStringLiteral("Paul Vauclair")));
    }

    QList<DoorAttendee> doorRows()
    {
        return doorAttendees(run(service().fetchEventGuests(event)), run(service().fetchEventInvitations(event)),
                             run(service().fetchLegacyGuests(event)));
    }

    DoorAttendee row(const QString &id)
    {
        const QList<DoorAttendee> rows = doorRows();
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const DoorAttendee &r) { return r.id == id; });
        if (found == rows.end()) {
            ADD_FAILURE() << "no door row " << id.toStdString();
            return {};
        }
        return *found;
    }

    DoorCheckInOutcome checkIn(const DoorAttendee &attendee, bool in, const QUuid &onEvent)
    {
        return run(recordDoorCheckIn(service(), onEvent, attendee, in));
    }

    using EventsStandIn = localbackend::EventsStandIn;
    QUuid event;
    QUuid memberGuest;
    QUuid memberCompanion;
    QUuid legacyGuest;
};

TEST_F(DoorCheckInTest, EveryKindChecksInAndOutAndIsFoundAgainAfterTheReload)
{
    const QList<DoorAttendee> before = doorRows();
    ASSERT_EQ(before.size(), 4);
    struct Case
    {
        DoorAttendee::Kind kind;
        const char *procedure;
        DoorRosterPart reload;
    };
    const Case cases[] = {
        {DoorAttendee::Kind::memberPrimary, EventsService::kGuestCheckInProcedure, DoorRosterPart::memberGuests},
        {DoorAttendee::Kind::memberCompanion, EventsService::kGuestCheckInProcedure, DoorRosterPart::memberGuests},
        {DoorAttendee::Kind::legacyPrimary, EventsService::kLegacyGuestCheckInProcedure, DoorRosterPart::legacyGuests},
        {DoorAttendee::Kind::legacyCompanion, EventsService::kLegacyCompanionCheckInProcedure,
         DoorRosterPart::legacyGuests},
    };
    for (const Case &c : cases) {
        const auto taken = std::find_if(before.begin(), before.end(), [&](const DoorAttendee &r) { return r.kind == c.kind; });
        ASSERT_NE(taken, before.end());
        const DoorAttendee attendee = *taken;
        SCOPED_TRACE(attendee.displayName.toStdString());
        EXPECT_FALSE(attendee.checkedInAt);

        const DoorCheckInOutcome in = checkIn(attendee, true, event);
        EXPECT_EQ(in.result, DoorCheckInOutcome::Result::recorded);
        EXPECT_EQ(in.eventId, event);
        EXPECT_EQ(in.reload, c.reload);
        EXPECT_EQ(in.checkedInName, attendee.displayName);
        EXPECT_EQ(in.errorText, std::nullopt);
        EXPECT_EQ(lastCall(c.procedure).value(QStringLiteral("p_checked_in")), QJsonValue(true));

        // The same person, by the same row id, now shows as checked in.
        const DoorAttendee after = row(attendee.id);
        EXPECT_EQ(after.displayName, attendee.displayName);
        EXPECT_TRUE(after.checkedInAt);

        const DoorCheckInOutcome out = checkIn(after, false, event);
        EXPECT_EQ(out.result, DoorCheckInOutcome::Result::recorded);
        EXPECT_EQ(out.reload, c.reload);
        EXPECT_EQ(out.checkedInName, std::nullopt); // a check-out names nobody
        EXPECT_FALSE(row(attendee.id).checkedInAt);
    }
    EXPECT_EQ(lastCall(EventsService::kLegacyCompanionCheckInProcedure),
              (QJsonObject{{"p_legacy_guest_id", uuidText(legacyGuest)},
                           {"p_companion_id", uuidText(before.last().legacyCompanionId.value_or(QUuid()))},
                           {"p_checked_in", false}}));
}

TEST_F(DoorCheckInTest, RefusedOrUnknownAttendeesGiveTheFixedText)
{
    const QUuid foreignEvent = addEvent(QStringLiteral("Elsewhere"), QStringLiteral("2026-10-03T19:00:00Z"),
                                        QStringLiteral("dinner"), kForeignTenant);
    const QUuid foreignGuest = QUuid::createUuid();
    events->guests[EventsStandIn::key(uuidText(foreignEvent))].append(
        {{QStringLiteral("out_id"), uuidText(foreignGuest)}, {QStringLiteral("out_event_id"), uuidText(foreignEvent)}});

    DoorAttendee unknownMember;
    unknownMember.displayName = QStringLiteral("Ghost");
    unknownMember.eventGuestId = QUuid::createUuid();
    DoorAttendee foreignMember = unknownMember;
    foreignMember.displayName = QStringLiteral("Kai Berg");
    foreignMember.eventGuestId = foreignGuest;
    DoorAttendee unknownCompanion;
    unknownCompanion.displayName = QStringLiteral("Paul");
    unknownCompanion.kind = DoorAttendee::Kind::legacyCompanion;
    unknownCompanion.legacyGuestId = legacyGuest;
    unknownCompanion.legacyCompanionId = QUuid::createUuid();
    struct Case
    {
        const char *what;
        DoorAttendee attendee;
        bool checkIn;
        const char *code;
    };
    const Case cases[] = {
        {"unknown guest", unknownMember, true, "PT404"},
        {"another workspace's guest", foreignMember, true, "42501"},
        {"unknown companion, checking out", unknownCompanion, false, "PT404"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DoorCheckInOutcome outcome = checkIn(c.attendee, c.checkIn, event);
        EXPECT_EQ(outcome.result, DoorCheckInOutcome::Result::failed);
        EXPECT_EQ(outcome.errorText, QStringLiteral("Check-in could not be confirmed for ") + c.attendee.displayName
                                         + QStringLiteral(". Refresh the roster before trying again."));
        EXPECT_EQ(outcome.reload, std::nullopt);
        EXPECT_EQ(outcome.checkedInName, std::nullopt);
    }
    // A 5xx leaves the outcome unknown: the same text, and no second call.
    const quint64 fault = standIn.addFault(StandIn::rpcMatch(procedureName(EventsService::kGuestCheckInProcedure)),
                                           localbackend::Fault::status(503));
    const DoorAttendee ana = row(QStringLiteral("m-") + uuidText(memberGuest));
    const auto checkInRequests = [&] {
        const QString path = QStringLiteral("/rest/v1/rpc/") + procedureName(EventsService::kGuestCheckInProcedure);
        const QList<localbackend::HttpRequest> requests = standIn.requests();
        return std::count_if(requests.cbegin(), requests.cend(),
                             [&](const localbackend::HttpRequest &request) { return request.path == path; });
    };
    const auto sentBefore = checkInRequests();
    const DoorCheckInOutcome unclear = checkIn(ana, true, event);
    EXPECT_EQ(unclear.result, DoorCheckInOutcome::Result::failed);
    EXPECT_EQ(unclear.errorText, doorCheckInFailureText(QStringLiteral("Ana Sol")));
    EXPECT_EQ(checkInRequests(), sentBefore + 1);
    standIn.removeFault(fault);
    EXPECT_FALSE(row(ana.id).checkedInAt);
}

TEST_F(DoorCheckInTest, RowsWithoutTheIdsTheirProcedureNeedsSendNothing)
{
    struct Case
    {
        const char *what;
        DoorAttendee::Kind kind;
        std::optional<QUuid> eventGuestId;
        std::optional<QUuid> legacyGuestId;
        std::optional<QUuid> legacyCompanionId;
    };
    const QUuid some = QUuid::createUuid();
    const Case cases[] = {
        {"member without guest id", DoorAttendee::Kind::memberPrimary, std::nullopt, some, some},
        {"member companion without guest id", DoorAttendee::Kind::memberCompanion, std::nullopt, some, some},
        {"legacy guest without its id", DoorAttendee::Kind::legacyPrimary, some, std::nullopt, some},
        {"legacy companion without guest id", DoorAttendee::Kind::legacyCompanion, some, std::nullopt, some},
        {"legacy companion without companion id", DoorAttendee::Kind::legacyCompanion, some, some, std::nullopt},
    };
    const qsizetype before = standIn.requests().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DoorAttendee attendee;
        attendee.displayName = QStringLiteral("Nobody");
        attendee.kind = c.kind;
        attendee.eventGuestId = c.eventGuestId;
        attendee.legacyGuestId = c.legacyGuestId;
        attendee.legacyCompanionId = c.legacyCompanionId;
        const DoorCheckInOutcome outcome = checkIn(attendee, true, event);
        EXPECT_EQ(outcome, (DoorCheckInOutcome{DoorCheckInOutcome::Result::skipped, event, std::nullopt, std::nullopt,
                                               std::nullopt}));
    }
    EXPECT_EQ(standIn.requests().size(), before);
}

TEST_F(DoorCheckInTest, ACompanionStoredWithoutAnIdKeepsItsRowAcrossReloads)
{
    QJsonObject &guest = *events->legacyGuest(uuidText(legacyGuest)).row;
    guest.insert(QStringLiteral("companions"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Marie")}}});
    QList<DoorAttendee> first = doorRows();
    QList<DoorAttendee> second = doorRows();
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first.last().kind, DoorAttendee::Kind::legacyCompanion);
    EXPECT_EQ(first.last().id, second.last().id);
    EXPECT_EQ(first.last().legacyCompanionId, second.last().legacyCompanionId);
}

} // namespace
} // namespace orvo::test
