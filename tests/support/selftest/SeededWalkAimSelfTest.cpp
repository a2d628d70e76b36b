// How a seed's aim at a colleague's move inside a lost answer reaches the
// write it is for: the answer lost first, the operator's press of that write
// after. A press that cannot be made at once (the store busy, a sheet still
// open) stays due once its answer is set to be lost, however late in the
// aim's window that came; dropped there, the lost answer waits for a press
// that is never drawn, and the colleague's move never meets the check.
#include "ToyNote.h"

#include "support/DemoWorkspaceTest.h"
#include "support/SeededWalk.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// A store of one write, pressable only while `pressable` says so, and a
// colleague's equal record meant for it.
class PressLaterStore final : public WalkStore
{
public:
    QString name() const override { return QStringLiteral("press-later"); }
    void open() override {}
    std::vector<WalkAction> operatorActions() override
    {
        return {{QStringLiteral("send"), [](WalkRandom &) -> QCoro::Task<void> { co_return; },
                 [this] { return pressable; }}};
    }
    std::vector<WalkAction> colleagueActions() override
    {
        return {{QStringLiteral("equal"), [](WalkRandom &) -> QCoro::Task<void> { co_return; }, {}, false,
                 WalkColleagueRole::makesEqual, QStringLiteral("send"), QStringLiteral("save")}};
    }
    std::vector<WalkRequest> requests() override
    {
        return {{QStringLiteral("save"), StandIn::rpcMatch(QString::fromLatin1(kToySave))}};
    }
    void held(const WalkView &, WalkChecks &) override {}
    QCoro::Task<void> settle() override { co_return; }
    void settled(const WalkView &, WalkChecks &) override {}

    bool pressable = true;
};

// The walk's draw, its plan made by hand.
class AimProbe final : public SeededWalkDraw
{
public:
    AimProbe(WalkContext context, WalkStore &store)
        : SeededWalkDraw(context, store)
    {
    }
    using SeededWalkDraw::Aim;
    using SeededWalkDraw::Plan;

    QString step(Plan &plan, WalkRandom &random, int index) { return drawStep(plan, random, index, 1000); }
};

class SeededWalkAimTest : public DemoWorkspaceTest
{
};

TEST_F(SeededWalkAimTest, APressWhoseAnswerIsSetToBeLostStaysDuePastTheAimsWindow)
{
    PressLaterStore store;
    WalkContext context{standIn, states.state(), runs.manager().client().network(), &runs.keychain, session};
    AimProbe probe(context, store);
    WalkRandom random(11, 0xA11CE5ull);
    AimProbe::Plan plan;
    plan.aims.push_back({QStringLiteral("lost:equal"), 0, false});
    // The aim's last step sets the answer to be lost, inside the write.
    const int last = kWalkAimSteps - 1;
    const QString armed = probe.step(plan, random, last);
    ASSERT_TRUE(armed.startsWith(QLatin1String("lost:equal@"))) << armed.toStdString();
    EXPECT_TRUE(armed.endsWith(QLatin1String("@save"))) << armed.toStdString();
    // The press cannot be made on the next steps: the aim waits for it.
    store.pressable = false;
    for (int index = last + 1; index < last + 4; ++index) {
        const QString step = probe.step(plan, random, index);
        EXPECT_NE(step, QStringLiteral("op:send")) << index;
        EXPECT_FALSE(plan.aims.front().done) << "the press was given up at step " << index;
    }
    store.pressable = true;
    EXPECT_EQ(probe.step(plan, random, last + 4), QStringLiteral("op:send"));
    EXPECT_TRUE(plan.aims.front().done);
}

TEST_F(SeededWalkAimTest, APressNeverPressableIsGivenUpAWindowAfterItsFault)
{
    PressLaterStore store;
    WalkContext context{standIn, states.state(), runs.manager().client().network(), &runs.keychain, session};
    AimProbe probe(context, store);
    WalkRandom random(12, 0xA11CE5ull);
    AimProbe::Plan plan;
    plan.aims.push_back({QStringLiteral("lost:equal"), 0, false});
    ASSERT_TRUE(probe.step(plan, random, 0).startsWith(QLatin1String("lost:equal@")));
    store.pressable = false;
    for (int index = 1; index <= kWalkAimSteps; ++index)
        probe.step(plan, random, index);
    EXPECT_TRUE(plan.aims.front().done) << "an aim does not hold the walk for ever";
}

} // namespace
} // namespace orvo::test
