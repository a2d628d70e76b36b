// The walk's end with a step it gave up on ("never ended") still suspended:
// the case does not end while that step waits, so the step never resumes on
// the case's freed store.
#include "ToyNote.h"

#include "support/DemoWorkspaceTest.h"
#include "support/SeededWalk.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <set>

namespace orvo::test {
namespace {

// The stores alive now, and the steps that resumed on one no longer among them.
std::set<const void *> &liveStores()
{
    static std::set<const void *> live;
    return live;
}

int &resumedOnAnEndedStore()
{
    static int count = 0;
    return count;
}

// A store of one step: a save whose answer the stand-in never sends.
class StuckSaveStore final : public WalkStore
{
public:
    explicit StuckSaveStore(const BackendClient &client)
        : m_client(client)
    {
        liveStores().insert(this);
    }
    ~StuckSaveStore() override { liveStores().erase(this); }
    StuckSaveStore(const StuckSaveStore &) = delete;
    StuckSaveStore &operator=(const StuckSaveStore &) = delete;

    QString name() const override { return QStringLiteral("stuck-save"); }
    void open() override {}
    std::vector<WalkAction> operatorActions() override
    {
        return {{QStringLiteral("save"), [this](WalkRandom &) { return save(); }, {}}};
    }
    std::vector<WalkRequest> requests() override
    {
        return {{QStringLiteral("save"), StandIn::rpcMatch(QString::fromLatin1(kToySave))}};
    }
    void held(const WalkView &, WalkChecks &) override {}
    QCoro::Task<void> settle() override { co_return; }
    void settled(const WalkView &, WalkChecks &) override {}

    int ended = 0;

private:
    QCoro::Task<void> save()
    {
        // Only the address is kept across the wait: the store itself is
        // read only once it is known to be alive.
        const void *self = this;
        try {
            QCoro::Task<QJsonValue> saving =
                m_client.rest().rpc(QString::fromLatin1(kToySave), {{"p_id", "n1"}, {"p_text", "Stuck"}});
            co_await std::move(saving);
        } catch (...) {
        }
        if (!liveStores().contains(self)) {
            ++resumedOnAnEndedStore();
            co_return;
        }
        ++ended;
    }

    const BackendClient &m_client;
};

class SeededWalkEndSelfTest : public DemoWorkspaceTest
{
};

TEST_F(SeededWalkEndSelfTest, AStepGivenUpOnEndsBeforeItsCaseDoes)
{
    std::shared_ptr<ToyNotes> notes = installToyNotes(standIn);
    QNetworkAccessManager *network = runs.manager().client().network();
    const quint64 stall = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(kToySave)),
                                           localbackend::Fault::applyThenStallAfter(0));
    resumedOnAnEndedStore() = 0;
    int endedWithItsStore = 0;
    {
        StuckSaveStore store(runs.manager().client());
        WalkContext context{standIn, states.state(), network, &runs.keychain, session};
        context.requestsEnd = std::chrono::milliseconds(500);
        {
            SeededWalk walked(context, store);
            const WalkResult result = walked.replay(WalkTrace::parse(QStringLiteral("seed 1: op:save")));
            bool namesIt = false;
            for (const WalkChecks::Failure &f : result.failures)
                namesIt = namesIt || (f.rule == WalkRule::settles && f.what.contains(QStringLiteral("never ended")));
            EXPECT_TRUE(namesIt) << "the stuck save is a step that never ended: " << result.report();
        }
        endedWithItsStore = store.ended;
    }
    // The reply the stand-in never answers ends as the client's time-out ends it.
    const QString savePath = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(kToySave);
    write_fault_detail::timeOutReplies(network, savePath, false);
    pauseFor(std::chrono::milliseconds(50));
    standIn.removeFault(stall);
    EXPECT_EQ(resumedOnAnEndedStore(), 0) << "the step resumed after its case, on the case's freed store";
    EXPECT_EQ(endedWithItsStore, 1) << "the step ended while its store was there";
}

} // namespace
} // namespace orvo::test
