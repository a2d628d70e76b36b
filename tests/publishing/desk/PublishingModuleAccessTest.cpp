// The operator's desk access as the Publishing module reads it beside its
// desk, over the stand-in through the shell: the module's own access is read
// again only when the desk's read says something the module does not hold,
// and an answer moves the operator off the page they are on only when it
// takes away what that page needs.
#include "DeskViewFixture.h"
#include "publishing/EditorialDeskFixture.h"

#include "app/shell/TovelShellView.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"
#include "publishing/screens/module/PublishingModuleFrame.h"
#include "support/ShellSheetStage.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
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

TEST_F(EditorialDeskTest, AnAccessAnswerLeavesTheOperatorOnTheirPageUnlessItTakesItAway)
{
    const struct
    {
        const char *what;
        // The Documents page on this kind, or the desk.
        std::optional<PublishingDocumentKind> on;
        // The desk's right to read withdrawn before the answer.
        bool readWithdrawn;
        PublishingSubarea after;
    } rows[] = {
        {"Letters, the access unchanged", PublishingDocumentKind::letters, false, PublishingSubarea::documents},
        {"Call sheets, the access unchanged", PublishingDocumentKind::callSheets, false, PublishingSubarea::documents},
        {"the desk, the access unchanged", std::nullopt, false, PublishingSubarea::editorialDesk},
        {"Letters, the desk's read withdrawn", PublishingDocumentKind::letters, true, PublishingSubarea::documents},
        {"the desk, its read withdrawn", std::nullopt, true, PublishingSubarea::documents},
    };
    PublishingState &publishing = session->publishingState();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        data->canRead = true;
        if (!publishing.editorialAccess() || !publishing.editorialAccess()->canRead) {
            // The read given back after the row before took it away.
            publishing.loadEditorialAccess();
            ASSERT_TRUE(waitUntil([&] { return publishing.editorialAccess() && publishing.editorialAccess()->canRead; },
                                  kStandInFinishes));
        }
        auto stage = std::make_unique<ShellSheetStage>(*session, TovelModule::publishing);
        PublishingModuleFrame *frame = stage->moduleView<PublishingModuleFrame>();
        ASSERT_NE(frame, nullptr);
        // The sidebar's row of the page, as the operator presses it.
        const QString rowName = row.on ? QStringLiteral("row:publishing/Documents") : QStringLiteral("row:publishing/Editorial Desk");
        ASSERT_TRUE(waitUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                auto *sidebarRow = stage->shell().findChild<QAbstractButton *>(rowName);
                if (sidebarRow && sidebarRow->isVisibleTo(&stage->shell()))
                    sidebarRow->click();
                return publishing.explicitPublishingDestination && !publishing.isLoadingEditorialAccess()
                       && publishing.editorialAccess();
            },
            kStandInFinishes));
        if (row.on) {
            ASSERT_TRUE(waitUntil([&] { return frame->documentsPage() && frame->documentsPage()->isVisible(); },
                                  kStandInFinishes));
            frame->documentsPage()->kindControl()->segment(int(*row.on))->click();
            ASSERT_EQ(publishing.documentKind(), *row.on);
        }
        const PublishingSubarea chosen = publishing.subarea();
        ASSERT_EQ(chosen, row.on ? PublishingSubarea::documents : PublishingSubarea::editorialDesk);

        // The sign-in asked for and given again: the access is read anew.
        appState().setSessionGate(TovelSessionGate::signInRequired);
        appState().setSessionGate(TovelSessionGate::open);
        data->canRead = !row.readWithdrawn;
        publishing.loadEditorialAccess();
        ASSERT_TRUE(waitUntil(
            [&] {
                return !publishing.isLoadingEditorialAccess() && publishing.editorialAccess()
                       && publishing.editorialAccess()->canRead == !row.readWithdrawn;
            },
            kStandInFinishes));
        QCoreApplication::processEvents();
        EXPECT_EQ(publishing.subarea(), row.after);
        if (row.on) {
            EXPECT_EQ(publishing.documentKind(), *row.on);
            EXPECT_TRUE(frame->documentsPage() && frame->documentsPage()->isVisible()) << "the page the operator is on stays up";
        }
        ASSERT_TRUE(quietFor(standIn, std::chrono::milliseconds(300)));
        stage.reset();
    }
}

} // namespace
} // namespace orvo::test
