// A companion's "+1" whose answer was lost while another desk added one of
// the same name to the guest: a companion has no author, so the check never
// takes theirs for the operator's; the operator keeps the one found or adds
// another, and beside several none is kept unseen. A name changed after the
// lost answer settles the earlier add before anything goes out.
#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "support/WriteFaultDetail.h"
#include "workspace/WriteOutcome.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

class EventsCompanionAddFoundTest : public EventsStateTest
{
protected:
    QUuid companionEvent()
    {
        return addEvent(QStringLiteral("Gala"), QStringLiteral("party"),
                        QJsonObject{{QStringLiteral("companions_enabled"), true},
                                    {QStringLiteral("companions_max"), 5},
                                    {QStringLiteral("companions_max_vip"), 5}});
    }
    QStringList companionNames(const QUuid &legacyGuestId)
    {
        QStringList names;
        for (const QJsonValue &c : events->legacyGuest(uuidText(legacyGuestId)).row->value(QStringLiteral("companions")).toArray())
            names.append(c.toObject().value(QStringLiteral("name")).toString());
        return names;
    }
    void colleagueAdds(const QUuid &legacyGuestId, const QString &name)
    {
        localbackend::EventsStandIn::LegacyGuestAt at = events->legacyGuest(uuidText(legacyGuestId));
        QJsonArray companions = at.row->value(QStringLiteral("companions")).toArray();
        companions.append(QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid()).toLower()},
                                      {QStringLiteral("name"), name}});
        at.row->insert(QStringLiteral("companions"), companions);
    }
    localbackend::Fault lostAnswer(bool applied)
    {
        return applied ? localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out."))
                       : localbackend::Fault::status(504);
    }
    void backIfRecovering()
    {
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
    }
};

TEST_F(EventsCompanionAddFoundTest, AColleaguesEqualCompanionInsideALostAnswerIsNeverTakenAsTheReceipt)
{
    const struct
    {
        const char *what;
        bool applied;   // the operator's add was made before its answer was lost
        FoundRecordChoice answer;
        int companionsAfter; // 0: the answer is not taken
        int addsSent;
    } cases[] = {
        // Two equal companions, either may be the operator's: keeping one
        // could leave the other unseen, so keep is not taken.
        {"made, and another desk added the same: keep", true, FoundRecordChoice::keepFound, 0, 1},
        {"made, and another desk added the same: another", true, FoundRecordChoice::makeAnother, 3, 2},
        {"never made, and another desk added the same: keep", false, FoundRecordChoice::keepFound, 1, 1},
        {"never made, and another desk added the same: another", false, FoundRecordChoice::makeAnother, 2, 2},
    };
    const QString add = QString::fromLatin1(EventsService::kAddLegacyCompanionProcedure);
    const QString roster = QString::fromLatin1(EventsService::kLegacyGuestsProcedure);
    const QString name = QStringLiteral("Marie & Co");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QUuid eventId = companionEvent();
        const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
        openAndLoad(eventId);
        const qsizetype sentBefore = standIn.rpcRequests(add).size();
        standIn.addFault(StandIn::rpcMatch(add), lostAnswer(c.applied));
        standIn.suspendNext(roster);
        auto first = std::make_shared<detail::AwaitState<bool>>();
        detail::drive(store->addCompanion(eventId, guestId, name), first);
        ASSERT_TRUE(standIn.waitForSuspended());
        colleagueAdds(guestId, name);
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return first->done; }, kStandInFinishes));
        standIn.clearFaults();
        EXPECT_FALSE(first->result.value_or(true)) << "an equal companion nobody can prove is this one is no receipt";
        const qsizetype equal = c.applied ? 2 : 1;
        const std::optional<QString> asks(EventsState::equalFoundText(equal));
        EXPECT_EQ(store->legacyGuestActionError, asks);
        EXPECT_EQ(store->companionAddFoundUnowned(guestId, name), equal);
        backIfRecovering();

        // Pressed again without a word from the operator, it still asks and sends nothing.
        EXPECT_FALSE(await(store->addCompanion(eventId, guestId, name), kStandInFinishes));
        EXPECT_EQ(store->legacyGuestActionError, asks);
        EXPECT_EQ(standIn.rpcRequests(add).size() - sentBefore, 1);

        const bool made = await(store->addCompanion(eventId, guestId, name, c.answer), kStandInFinishes);
        EXPECT_EQ(standIn.rpcRequests(add).size() - sentBefore, c.addsSent);
        if (c.companionsAfter == 0) {
            EXPECT_FALSE(made) << "no one of several equal companions is kept";
            EXPECT_EQ(store->legacyGuestActionError, asks);
            EXPECT_EQ(companionNames(guestId).size(), equal);
            continue;
        }
        EXPECT_TRUE(made) << store->legacyGuestActionError.value_or(QString()).toStdString();
        EXPECT_FALSE(store->legacyGuestActionError);
        EXPECT_EQ(store->companionAddFoundUnowned(guestId, name), 0);
        EXPECT_EQ(companionNames(guestId).size(), c.companionsAfter);
    }
}

// A "+1" made but its answer lost, its name sent with blanks the service
// trims as it keeps it: the check reads the name as kept, so the companion
// made is found (and, with no author, asked about) rather than judged not
// made, which would have the press again make a second one.
TEST_F(EventsCompanionAddFoundTest, ALostAddOfANameTypedWithBlanksIsFoundAsTheServiceKeepsIt)
{
    const struct
    {
        const char *what;
        QString typed;
    } cases[] = {
        {"spaces around", QStringLiteral("  Plus One  ")},
        {"a tab before", QStringLiteral("\tPlus One")},
        {"a line break after", QStringLiteral("Plus One\n")},
        {"a line separator after", QStringLiteral("Plus One\u2028")},
    };
    const QString add = QString::fromLatin1(EventsService::kAddLegacyCompanionProcedure);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QUuid eventId = companionEvent();
        const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
        openAndLoad(eventId);
        const qsizetype sentBefore = standIn.rpcRequests(add).size();
        standIn.addFault(StandIn::rpcMatch(add), lostAnswer(true));
        EXPECT_FALSE(await(store->addCompanion(eventId, guestId, c.typed), kStandInFinishes));
        standIn.clearFaults();
        backIfRecovering();
        EXPECT_EQ(store->legacyGuestActionError, std::optional<QString>(EventsState::equalFoundText(1)));
        EXPECT_EQ(store->companionAddFoundUnowned(guestId, c.typed), 1);

        EXPECT_TRUE(await(store->addCompanion(eventId, guestId, c.typed, FoundRecordChoice::keepFound), kStandInFinishes))
            << store->legacyGuestActionError.value_or(QString()).toStdString();
        EXPECT_EQ(companionNames(guestId), QStringList{QStringLiteral("Plus One")});
        EXPECT_EQ(standIn.rpcRequests(add).size() - sentBefore, 1) << "the companion found is kept, none sent again";
    }
}

// A "+1" left unclear, then another name typed and saved: the earlier add is
// settled first, found made, and the new name is not sent on top of it; not
// made, the new name goes out alone.
TEST_F(EventsCompanionAddFoundTest, ANameChangedAfterALostAddSettlesTheEarlierAddFirst)
{
    const struct
    {
        const char *what;
        bool applied;
        std::optional<QString> found;
        QStringList after;
    } cases[] = {
        {"the earlier add was made", true, QStringLiteral("Ann Plus"), {QStringLiteral("Ann Plus")}},
        {"the earlier add was not made", false, std::nullopt, {QStringLiteral("Anna Plus")}},
    };
    const QString add = QString::fromLatin1(EventsService::kAddLegacyCompanionProcedure);
    const QString roster = QString::fromLatin1(EventsService::kLegacyGuestsProcedure);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QUuid eventId = companionEvent();
        const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
        openAndLoad(eventId);
        standIn.addFault(StandIn::rpcMatch(add), lostAnswer(c.applied));
        const quint64 readFails = standIn.addFault(StandIn::rpcMatch(roster), localbackend::Fault::status(503));
        EXPECT_FALSE(await(store->addCompanion(eventId, guestId, QStringLiteral("Ann Plus")), kStandInFinishes));
        EXPECT_EQ(store->legacyGuestActionError, std::optional<QString>(QString::fromUtf8(WriteOutcome::kUnclearText)));
        standIn.removeFault(readFails);
        standIn.clearFaults();
        backIfRecovering();
        const qsizetype sent = standIn.rpcRequests(add).size();

        const EventsState::EarlierCompanionAdd earlier =
            await(store->settleEarlierCompanionAdds(eventId, guestId, QStringLiteral("Anna Plus")), kStandInFinishes);
        EXPECT_TRUE(earlier.checked);
        EXPECT_EQ(earlier.made, c.found);
        EXPECT_EQ(standIn.rpcRequests(add).size(), sent) << "settling sends nothing";
        if (!earlier.made)
            EXPECT_TRUE(await(store->addCompanion(eventId, guestId, QStringLiteral("Anna Plus")), kStandInFinishes));
        EXPECT_EQ(companionNames(guestId), c.after) << "one add makes one companion";
    }
}

} // namespace
} // namespace orvo::test
