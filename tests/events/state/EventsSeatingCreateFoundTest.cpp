// A new table whose answer was lost while another desk made an identical
// one (same type, label, seats and place): an element has no author, so the
// check never takes theirs for the operator's; the operator keeps the one
// found or makes another, and beside several none is kept unseen.
#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "support/WriteFaultDetail.h"
#include "workspace/WriteOutcome.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

class EventsSeatingCreateFoundTest : public EventsStateTest
{
protected:
    CreateElementParam table(const QUuid &eventId) const
    {
        CreateElementParam params;
        params.pEventId = eventId;
        params.pLayoutVersion = store->seatingLayout ? store->seatingLayout->layoutVersion.value_or(0) : 0;
        params.pElementType = QStringLiteral("round_table");
        params.pLabel = QStringLiteral("Table 4");
        params.pCapacity = 8;
        params.pPosition = QMap<QString, double>{{QStringLiteral("x"), 320.0}, {QStringLiteral("y"), 240.0}};
        return params;
    }
    qsizetype tablesHeld(const QUuid &eventId)
    {
        qsizetype count = 0;
        const QJsonObject &layout = events->layouts[localbackend::EventsStandIn::key(uuidText(eventId))];
        for (const QJsonValue &element : layout.value(QStringLiteral("elements")).toArray())
            count += element.toObject().value(QStringLiteral("label")).toString() == QLatin1String("Table 4");
        return count;
    }
    // Another desk's identical table, straight into the stand-in.
    void colleagueMakesTheSame(const QUuid &eventId)
    {
        QJsonObject &layout = events->layouts[localbackend::EventsStandIn::key(uuidText(eventId))];
        QJsonArray elements = layout.value(QStringLiteral("elements")).toArray();
        elements.append(QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid()).toLower()},
                                    {QStringLiteral("element_type"), QStringLiteral("round_table")},
                                    {QStringLiteral("label"), QStringLiteral("Table 4")},
                                    {QStringLiteral("capacity"), 8},
                                    {QStringLiteral("position_x"), 320.0},
                                    {QStringLiteral("position_y"), 240.0},
                                    {QStringLiteral("rotation"), 0.0},
                                    {QStringLiteral("seats"), QJsonArray()}});
        layout.insert(QStringLiteral("elements"), elements);
        layout.insert(QStringLiteral("layout_version"), layout.value(QStringLiteral("layout_version")).toInteger() + 1);
    }
    void backIfRecovering()
    {
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
    }
};

TEST_F(EventsSeatingCreateFoundTest, AColleaguesIdenticalElementInsideALostAnswerIsNeverTakenAsTheReceipt)
{
    const struct
    {
        const char *what;
        bool applied; // the operator's table was made before its answer was lost
        FoundRecordChoice answer;
        int tablesAfter; // 0: the answer is not taken
        int createsSent;
    } cases[] = {
        // Two identical tables, either may be the operator's: keep is not taken.
        {"made, and another desk made the same: keep", true, FoundRecordChoice::keepFound, 0, 1},
        {"made, and another desk made the same: another", true, FoundRecordChoice::makeAnother, 3, 2},
        {"never made, and another desk made the same: keep", false, FoundRecordChoice::keepFound, 1, 1},
        {"never made, and another desk made the same: another", false, FoundRecordChoice::makeAnother, 2, 2},
    };
    const QString create = QString::fromLatin1(EventsService::kCreateElementProcedure);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QUuid eventId = addEvent(QStringLiteral("Dinner"), QStringLiteral("dinner"));
        openAndLoad(eventId);
        ASSERT_TRUE(await(store->createSeatingLayout(eventId, QStringLiteral("dinner")), kStandInFinishes));
        const qsizetype sentBefore = standIn.rpcRequests(create).size();
        standIn.addFault(StandIn::rpcMatch(create),
                         c.applied ? localbackend::Fault::applyThenRespond(
                                         write_fault_detail::postgrestError(504, "", "Gateway time-out."))
                                   : localbackend::Fault::status(504));
        // The layout read by the check waits while the other desk makes its table.
        standIn.suspendNext(QString::fromLatin1(EventsService::kSeatingLayoutProcedure));
        auto first = std::make_shared<detail::AwaitState<bool>>();
        detail::drive(store->createSeatingElement(table(eventId), 0), first);
        ASSERT_TRUE(standIn.waitForSuspended());
        colleagueMakesTheSame(eventId);
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return first->done; }, kStandInFinishes));
        standIn.clearFaults();
        EXPECT_FALSE(first->result.value_or(true)) << "an identical table nobody can prove is this one is no receipt";
        const qsizetype equal = c.applied ? 2 : 1;
        const std::optional<QString> asks(EventsState::equalFoundText(equal));
        EXPECT_EQ(store->seatingError, asks);
        EXPECT_EQ(store->seatingCreateFoundUnowned(table(eventId)), equal);
        backIfRecovering();

        // Pressed again without a word from the operator, it still asks and sends nothing.
        EXPECT_FALSE(await(store->createSeatingElement(table(eventId), 0), kStandInFinishes));
        EXPECT_EQ(store->seatingError, asks);
        EXPECT_EQ(standIn.rpcRequests(create).size() - sentBefore, 1);

        const bool made = await(store->createSeatingElement(table(eventId), 0, c.answer), kStandInFinishes);
        EXPECT_EQ(standIn.rpcRequests(create).size() - sentBefore, c.createsSent);
        if (c.tablesAfter == 0) {
            EXPECT_FALSE(made) << "no one of several identical tables is kept";
            EXPECT_EQ(store->seatingError, asks);
            EXPECT_EQ(tablesHeld(eventId), equal);
            continue;
        }
        EXPECT_TRUE(made) << store->seatingError.value_or(QString()).toStdString();
        EXPECT_FALSE(store->seatingError);
        EXPECT_EQ(store->seatingCreateFoundUnowned(table(eventId)), 0);
        EXPECT_EQ(tablesHeld(eventId), c.tablesAfter);
    }
}

} // namespace
} // namespace orvo::test
