// The operator's desk access as the Publishing module reads it beside its
// desk, over the stand-in through the shell: the module's own access is read
// again only when the desk's read says something the module does not hold.
#include "DeskViewFixture.h"
#include "publishing/EditorialDeskFixture.h"

#include "app/shell/TovelShellView.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "support/ShellSheetStage.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <memory>

namespace orvo::test {
namespace {

// No request made or answered for a while: the reads a step started are done.
bool quietFor(const StandIn &standIn, std::chrono::milliseconds quiet)
{
    qsizetype seen = -1;
    QElapsedTimer still;
    return waitUntil(
        [&] {
            const qsizetype now = standIn.requests().size();
            if (now != seen) {
                seen = now;
                still.start();
            }
            return still.elapsed() >= quiet.count();
        },
        kStandInFinishes);
}

TEST_F(EditorialDeskTest, TheModuleReadsItsAccessAgainOnlyWhenTheDesksDiffers)
{
    PublishingState &publishing = session->publishingState();
    DeskTestSleeps sleeps;
    publishing.setSubarea(PublishingSubarea::editorialDesk);
    publishing.setDeskPassSleep(sleeps.sleep());
    // The shell shown first on another module: its own first reads (the
    // workspace's modules, and the module's access after them) are done
    // before the press, as they are for an operator.
    auto stage = std::make_unique<ShellSheetStage>(*session, TovelModule::settings);
    ASSERT_TRUE(quietFor(standIn, std::chrono::milliseconds(300)));
    ASSERT_TRUE(publishing.editorialAccess());
    const qsizetype before = calls(EditorialDeskState::kAccessProcedure);

    stage->select(TovelModule::publishing);
    ASSERT_NE(stage->moduleView<EditorialDeskView>(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return sleeps.sleeping() == 1 && desk().phase() == EditorialLoad::loaded; },
                          kStandInFinishes))
        << "the desk's first pass ended";
    QCoreApplication::processEvents();
    EXPECT_FALSE(publishing.isLoadingEditorialAccess());
    EXPECT_EQ(calls(EditorialDeskState::kAccessProcedure), before + 1)
        << "the desk's read agrees with the module's: one access request for the press";

    // The rights change on the service: the desk's next read carries them,
    // and the module reads its own again to settle its page.
    data->canWrite = false;
    data->accessRevision = QStringLiteral("2");
    load(true);
    ASSERT_TRUE(desk().access() && !desk().access()->canWrite);
    EXPECT_TRUE(waitUntil([&] { return publishing.editorialAccess() && !publishing.editorialAccess()->canWrite; },
                          kStandInFinishes))
        << "the module's access follows the desk's new one";
    EXPECT_EQ(calls(EditorialDeskState::kAccessProcedure), before + 3);
    stage.reset();
}

} // namespace
} // namespace orvo::test
