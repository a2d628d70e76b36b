#include "samples/SamplesStandInTest.h"

#include "localbackend/Fault.h"
#include "localbackend/realtime/RealtimeService.h"
#include "platform/backend/BackendClient.h"
#include "samples/SamplesOverviewState.h"

namespace orvo::test {
namespace {

using localbackend::Fault;

class SamplesOverviewStateTest : public SamplesStandInTest
{
protected:
    std::unique_ptr<SamplesOverviewState> makeState()
    {
        SamplesShippingTransport *shipping = transport.get();
        return std::make_unique<SamplesOverviewState>(
            SamplesOverviewState::readThrough(console.manager().client().http()),
            [shipping] { return await(shipping->realtimeClient(), kStandInFinishes); });
    }

    qsizetype reads() const { return standIn.requestsTo(QStringLiteral("/rest/v1/rpc/orvo_sample_get_overview")).size(); }

    void push()
    {
        standIn.realtime().pushPostgresChange("public", "orvo_sample_supplier_updates", "INSERT",
                                              QJsonObject{{"id", op()}, {"tenant_id", tenant()}, {"kind", "test"}});
    }
};

TEST_F(SamplesOverviewStateTest, ABurstOfSignalsIsFoldedIntoTwoReads)
{
    auto state = makeState();
    await(state->start(localbackend::demo::tenantId()), kStandInFinishes);
    ASSERT_TRUE(state->snapshot());
    EXPECT_EQ(state->snapshot()->requestsCount, 9);
    EXPECT_FALSE(state->issue());
    // The feed going live asks for one catch-up read.
    ASSERT_TRUE(waitUntil([&] { return reads() == 2; }, kStandInFinishes));
    EXPECT_FALSE(waitUntil([&] { return reads() > 2; }, std::chrono::milliseconds(400)));

    const qsizetype before = reads();
    await(state->start(localbackend::demo::tenantId()), kStandInFinishes);
    EXPECT_EQ(reads(), before) << "a second start reads nothing";

    for (int i = 0; i < 10; ++i)
        push();
    ASSERT_TRUE(waitUntil([&] { return reads() == before + 2; }, kStandInFinishes));
    EXPECT_FALSE(waitUntil([&] { return reads() > before + 2; }, std::chrono::milliseconds(700)));
    state->stop();
}

TEST_F(SamplesOverviewStateTest, FailedReadsSayWhetherTheSummaryIsStaleOrMissing)
{
    auto state = makeState();
    standIn.addFault(StandIn::rpcMatch("orvo_sample_get_overview"), Fault::status(503));
    await(state->start(localbackend::demo::tenantId()), kStandInFinishes);
    EXPECT_FALSE(state->snapshot());
    EXPECT_EQ(state->issue(), SamplesOverviewState::kMissingText);
    EXPECT_FALSE(state->loading());

    await(state->reload(), kStandInFinishes);
    ASSERT_TRUE(state->snapshot());
    EXPECT_FALSE(state->issue());

    standIn.addFault(StandIn::rpcMatch("orvo_sample_get_overview"), Fault::status(200, R"({"as_of":"now"})"));
    await(state->reload(), kStandInFinishes);
    EXPECT_TRUE(state->snapshot()) << "the last summary stays";
    EXPECT_EQ(state->issue(), SamplesOverviewState::kPausedText);
    EXPECT_FALSE(state->loading());
    await(state->reload(), kStandInFinishes);
    EXPECT_FALSE(state->issue());
    state->stop();
}

TEST_F(SamplesOverviewStateTest, AStopDropsTheReadInFlight)
{
    auto state = makeState();
    await(state->start(localbackend::demo::tenantId()), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return reads() == 2; }, kStandInFinishes));
    standIn.suspendNext(QStringLiteral("orvo_sample_get_overview"));
    auto running = state->reload();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(state->loading()) << "a later read keeps the summary on screen";
    state->stop();
    EXPECT_FALSE(state->snapshot());
    EXPECT_FALSE(state->issue());
    standIn.releaseSuspended();
    await(std::move(running), kStandInFinishes);
    EXPECT_FALSE(state->snapshot()) << "the late answer is dropped";
    EXPECT_FALSE(state->loading());
}

} // namespace
} // namespace orvo::test
