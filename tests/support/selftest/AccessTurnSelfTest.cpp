// A turn of the workspace's access while a screen is open, the read-only
// table's and the seeded walk's: it reaches what a real change reaches, the
// shell's chrome as well as the session.
#include "support/DemoWorkspaceTest.h"
#include "support/ReadOnlyTable.h"
#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

bool showsReadOnlyBanner(const QWidget &shell)
{
    for (const QLabel *label : shell.findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().startsWith(QLatin1String("READ-ONLY MODE")))
            return true;
    }
    return false;
}

// As the root hands each ready phase to the shell: the banner that says the
// workspace is locked comes with the turn and goes with the turn back.
TEST(AccessTurnSelfTest, ReachesTheShellsBannerAsARealChangeDoes)
{
    ReadOnlyShell console(WriteBlock::sessionPaused, TovelModule::overview, ReadOnlyShell::ReadOnlyBy::membership);
    ASSERT_FALSE(showsReadOnlyBanner(console.shell())) << "opened writable";
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "made read-only" : "made writable");
        turnWorkspaceAccess(console, readOnly);
        EXPECT_EQ(console.shell().context().isReadOnly, readOnly) << "the shell has the learnt context";
        EXPECT_EQ(showsReadOnlyBanner(console.shell()), readOnly);
    }
}

// A store with nothing of its own: the shell on the Overview as its screen.
class ShellOnlyWalkStore final : public WalkStore
{
public:
    explicit ShellOnlyWalkStore(WalkScreen &screen)
        : m_screen(screen)
    {
    }

    QString name() const override { return QStringLiteral("shell-only"); }
    void open() override {}
    std::vector<WalkAction> operatorActions() override { return {}; }
    std::vector<WalkRequest> requests() override { return {}; }
    QWidget *screen() override { return m_screen.window(); }
    void held(const WalkView &view, WalkChecks &) override
    {
        if (view.writesBlocked && showsReadOnlyBanner(*m_screen.window()))
            sawTheBanner = true;
    }
    QCoro::Task<void> settle() override { co_return; }
    void settled(const WalkView &, WalkChecks &) override {}

    bool sawTheBanner = false;

private:
    WalkScreen &m_screen;
};

class AccessTurnWalkSelfTest : public DemoWorkspaceTest
{
};

// The walk's read-only step reaches the shell the screen is in as the root's
// hand-on does: the banner comes with the step and goes with the way back.
TEST_F(AccessTurnWalkSelfTest, TheWalksReadOnlyStepReachesTheShellsBanner)
{
    WalkScreen screen(*session, TovelModule::overview);
    ShellOnlyWalkStore store(screen);
    {
        SeededWalk walked({standIn, states.state(), runs.manager().client().network(), nullptr, session}, store);
        const WalkResult result = walked.replay(WalkTrace::parse(QStringLiteral("seed 1: session:readOnly")));
        EXPECT_TRUE(result.ok()) << result.report();
    }
    EXPECT_TRUE(store.sawTheBanner) << "the shell said the workspace is locked while it was";
    EXPECT_FALSE(showsReadOnlyBanner(*screen.window())) << "and stopped once it was writable again";
}

} // namespace
} // namespace orvo::test
