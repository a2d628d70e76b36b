#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "design/theme/Fonts.h"
#include "support/ReadOnlyTable.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The operator's membership turned read-only and back while the desk is on
// screen: the service answers the desk's access with the new rights, the
// desk follows them and keeps what it shows, what is selected and what the
// operator may write, without passing through an empty desk.
TEST(EditorialDeskAccessFlip, TheDeskFollowsTheMembershipWithoutEmptying)
{
    registerBundledFonts();
    ReadOnlyShell console(WriteBlock::sessionPaused, TovelModule::publishing, ReadOnlyShell::ReadOnlyBy::membership);
    ASSERT_NE(console.stage().moduleView<EditorialDeskView>(), nullptr);
    EditorialDeskState &desk = console.session().publishingState().editorialDesk();
    ASSERT_TRUE(waitUntil([&] { return desk.workspace() && desk.selectedIssue() && !desk.workspace()->entries.isEmpty(); },
                          kStandInFinishes));
    ASSERT_TRUE(desk.access() && desk.access()->canWrite);
    const std::optional<QUuid> issue = desk.selectedIssue();
    const QUuid entry = desk.workspace()->entries.first().id;
    desk.selectEntry(entry);
    ASSERT_TRUE(waitUntil([&] { return desk.canWrite(); }, kStandInFinishes));

    const QMetaObject::Connection watch = QObject::connect(&desk, &EditorialDeskState::changed, [&] {
        if (!desk.workspace() || !desk.access() || desk.selectedEntry() != entry)
            ADD_FAILURE() << "the desk showed empty or dropped its selection: workspace "
                          << desk.workspace().has_value() << ", access " << desk.access().has_value();
    });
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "made read-only" : "made writable");
        turnWorkspaceAccess(console, readOnly);
        await(desk.refreshIfNeeded(false), kStandInFinishes);
        EXPECT_TRUE(waitUntil([&] { return desk.access() && desk.access()->canWrite == !readOnly; }, kStandInFinishes))
            << "the desk learnt the rights the service answers";
        EXPECT_TRUE(waitUntil([&] { return desk.phase() == EditorialLoad::loaded; }, kStandInFinishes));
        EXPECT_EQ(desk.canWrite(), !readOnly);
        EXPECT_EQ(desk.selectedIssue(), issue);
        EXPECT_EQ(desk.selectedEntry(), entry);
    }
    QObject::disconnect(watch);
}

} // namespace
} // namespace orvo::test
