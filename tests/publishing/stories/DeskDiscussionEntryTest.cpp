// The desk's discussion entry on the Story sheet, as the console's shell
// makes it over the desk: off with the reason the desk has for holding no
// access, a failed read told apart from a lost access.
#include "publishing/stories/StoriesFixture.h"

#include "app/areas/EditorialDeskBridge.h"
#include "communications/views/ContextDiscussionButton.h"
#include "communications/views/ContextDiscussionView.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/module/PublishingModuleFrame.h"
#include "support/ShellSheetStage.h"
#include "support/WriteFaultDetail.h"

#include <QPointer>

namespace orvo::test {
namespace {

class DeskDiscussionEntryTest : public StoriesTest
{
protected:
    // The Story's sheet over the desk in the shell, and its discussion entry once it reads.
    ContextDiscussionButton *shownEntry(ShellSheetStage &stage)
    {
        stage.moduleView<PublishingModuleFrame>();
        session->publishingState().openDestination(QStringLiteral("Editorial Desk"));
        desk().openStory(QUuid(kDeskStory));
        ContextDiscussionButton *entry = nullptr;
        waitUntil(
            [&] {
                for (ContextDiscussionButton *shown : stage.shell().findChildren<ContextDiscussionButton *>()) {
                    if (shown->isVisible() && shown->subject().id == QUuid(kDeskStory))
                        entry = shown;
                }
                return entry && entry->isEnabled();
            },
            kStandInFinishes);
        return entry;
    }
};

// Why the desk holds no access: its read failed, or the access is gone.
enum class NoAccess { readFailed, accessLost };

class DeskDiscussionEntryCases : public DeskDiscussionEntryTest, public ::testing::WithParamInterface<NoAccess>
{
};

TEST_P(DeskDiscussionEntryCases, IsOffWithTheDesksOwnReasonForHoldingNoAccess)
{
    const bool lost = GetParam() == NoAccess::accessLost;
    // No saved copy to fall back on: a failed read leaves the desk with nothing.
    desk().localStore = {};
    loaded();
    ShellSheetStage stage(*session, TovelModule::publishing);
    const QPointer<ContextDiscussionButton> entry = shownEntry(stage);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->isEnabled());
    EXPECT_FALSE(writeControlRefused(*entry));

    if (lost)
        data->canRead = false;
    else
        standIn.addFault(rpc(EditorialDeskState::kAccessProcedure),
                         localbackend::Fault::respond(
                             write_fault_detail::postgrestError(500, "XX000", "Failed for the test."))
                             .persistent());
    load();
    const EditorialLoad phase = lost ? EditorialLoad::denied : EditorialLoad::failed;
    ASSERT_TRUE(waitUntil([&] { return desk().phase() == phase; }, kStandInFinishes));
    // A lost access closes the desk's sheets; the entry says why up to its end.
    if (!entry)
        return;
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_EQ(entry->toolTip(), plainToolTip(QString::fromLatin1(lost ? ContextDiscussionView::kDeniedText
                                                                      : kDeskUnreadText)));
    EXPECT_TRUE(writeControlRefused(*entry)) << "off with its reason, as a refused control is";
}

INSTANTIATE_TEST_SUITE_P(Desk, DeskDiscussionEntryCases, ::testing::Values(NoAccess::readFailed, NoAccess::accessLost),
                         [](const ::testing::TestParamInfo<NoAccess> &info) {
                             return info.param == NoAccess::accessLost ? "AccessLost" : "ReadFailed";
                         });

} // namespace
} // namespace orvo::test
