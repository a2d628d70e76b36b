// The open event's line (errorMessage) shared by its whole-event changes:
// which press writes it, and what a list reload leaves on it.
#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/Responder.h"
#include "workspace/WriteOutcome.h"

namespace orvo::test {
namespace {

class EventsEventLineTest : public EventsStateTest
{
protected:
    // A planning event listed and opened, as the detail shows it.
    QUuid openedPlanningEvent()
    {
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"),
                                       QJsonObject{{QStringLiteral("status"), QStringLiteral("planning")}});
        await(store->loadEvents(true), kStandInFinishes);
        openAndLoad(eventId);
        return eventId;
    }
};

// The open event's line belongs to the latest change pressed on it: an
// older change (its answer held) ending after the wallet switch never puts
// its refusal over the switch's outcome.
TEST_F(EventsEventLineTest, AnOlderEventChangeEndingLateLeavesTheWalletsLine)
{
    struct Case
    {
        const char *name;
        bool olderRefused;
        bool walletRefused;
    };
    // The wallet's refusal stays on the stand-in: it is the last row.
    const Case cases[] = {
        {"older refused, wallet made", true, false},
        {"older made, wallet refused", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = openedPlanningEvent();
        localbackend::Responder held;
        bool arrived = false;
        const quint64 route = standIn.backend().route(
            StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetEventStatusProcedure)),
            [&](const localbackend::HttpRequest &, localbackend::Responder responder) {
                held = responder;
                arrived = true;
            });
        RunningTask older(store->setEventStatus(eventId, QStringLiteral("active"), std::nullopt));
        ASSERT_TRUE(waitUntil([&] { return arrived; }));
        if (c.walletRefused)
            standIn.fail(QString::fromLatin1(EventsService::kSetWalletEnabledProcedure), QStringLiteral("P0001"),
                         QStringLiteral("Wallet passes are not available."));
        RunningTask wallet(store->setWalletEnabled(eventId, true));
        ASSERT_TRUE(wallet.finish());
        const std::optional<QString> shown = store->errorMessage;
        EXPECT_EQ(shown.has_value(), c.walletRefused) << shown.value_or(QString()).toStdString();
        if (c.olderRefused)
            held.respond(localbackend::HttpResponse::text(
                400, R"({"code":"22023","message":"Refused for the test."})", "application/json"));
        else {
            events->event(uuidText(eventId))->insert(QStringLiteral("status"), QStringLiteral("active"));
            held.respond(localbackend::HttpResponse::text(200, R"([{"success":true,"message":null}])", "application/json"));
        }
        ASSERT_TRUE(older.finish());
        standIn.backend().removeRoute(route);
        ASSERT_TRUE(store->eventChangeWrite().outcome());
        EXPECT_EQ(store->eventChangeWrite().outcome()->isApplied(), !c.olderRefused) << "the list's line says the older's";
        EXPECT_EQ(store->errorMessage, shown) << store->errorMessage.value_or(QString()).toStdString();
    }
}

// A change pressed on the open event takes its line: saved, the line says
// nothing of an earlier press's failure (the detail read it as this one's).
TEST_F(EventsEventLineTest, AChangeSavedOnTheOpenEventClearsAnEarlierFailureFromItsLine)
{
    struct Case
    {
        const char *name;
        const char *procedure; // the earlier press's, refused once
        std::function<QCoro::Task<void>(const QUuid &)> earlier;
    };
    const Case cases[] = {
        {"a status change refused", EventsService::kSetEventStatusProcedure,
         [this](const QUuid &id) { return endOnly(store->setEventStatus(id, QStringLiteral("active"), std::nullopt)); }},
        {"the wallet switch refused", EventsService::kSetWalletEnabledProcedure,
         [this](const QUuid &id) { return store->setWalletEnabled(id, true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = openedPlanningEvent();
        const quint64 fault = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(c.procedure)),
                                               localbackend::Fault::status(400, R"({"code":"P0001","message":"No."})"));
        await(c.earlier(eventId), kStandInFinishes);
        standIn.removeFault(fault);
        ASSERT_TRUE(store->errorMessage);

        const EventsState::EventChangeAnswer answer =
            await(store->setEventStatus(eventId, QStringLiteral("active"), std::nullopt), kStandInFinishes);
        ASSERT_TRUE(answer.outcome && answer.outcome->isApplied());
        EXPECT_FALSE(store->errorMessage) << store->errorMessage->toStdString();
    }
}

} // namespace
} // namespace orvo::test
