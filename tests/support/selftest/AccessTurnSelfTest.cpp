// The read-only table's turn of the workspace's access while a screen is
// open: it reaches what a real change reaches, the shell's chrome as well as
// the session.
#include "support/ReadOnlyTable.h"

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

} // namespace
} // namespace orvo::test
