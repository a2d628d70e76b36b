// The demo workspace's desk creates a Story and commissions it.
#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "app/session/WorkspaceSession.h"
#include "localbackend/demo/DemoConstants.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/stories/EditorialCommissionReview.h"
#include "publishing/stories/EditorialNewStoryForm.h"

#include <algorithm>

namespace orvo::test {
namespace {

// Drives the editorial desk against the demo workspace's session. The first test creates a Story
// through the new-Story form, finds it in the desk's list and commits a commission review on it;
// the second checks values in the rows the desk has read. Both prepare the desk in the same order:
// adopt the demo tenant, ask for Story reads, load, then wait for the state they need. The form
// and the review act through that one desk, so their effect is read back from its storyData().
class StoryDemoTest : public DemoWorkspaceTest
{
};

TEST_F(StoryDemoTest, TheDemoDeskCreatesAndCommissionsAStory)
{
    EditorialDeskState &desk = session->publishingState().editorialDesk();
    desk.adoptTenant(localbackend::demo::tenantId());
    desk.storyReadsRequested = true;
    ASSERT_NO_THROW(await(desk.load(false, false, false), kStandInFinishes));
    // The end of load() is not taken as leave to write: canWrite() is polled for up to
    // kStandInFinishes, and the form is built only once it holds.
    ASSERT_TRUE(waitUntil([&] { return desk.canWrite(); }, kStandInFinishes));

    // The issue's id is read straight through selectedIssueRecord(), so the load above must have
    // left an issue selected.
    EditorialNewStoryForm form(desk, {.initialIssue = desk.selectedIssueRecord()->id});
    form.prepare();
    form.setTitle(QStringLiteral("Night Ferries"));
    form.chooseFormat(QStringLiteral("portfolio"));
    EXPECT_TRUE(form.existingFormat()) << "the demo's own format";
    ASSERT_TRUE(form.canCreate());
    ASSERT_TRUE(await(form.create(), kStandInFinishes)) << desk.notice().value_or(QString()).toStdString();

    const auto &stories = desk.storyData()->stories;
    const auto made = std::find_if(stories.begin(), stories.end(),
                                   [](const EditorialStory &s) { return s.title == QStringLiteral("Night Ferries"); });
    ASSERT_NE(made, stories.end());
    const EditorialStory story = *made; // the desk's list is replaced by the next read
    EXPECT_EQ(story.ownerName, QString::fromLatin1(localbackend::demo::kOperatorName));

    EditorialCommissionReview review(desk, {.story = story});
    ASSERT_TRUE(await(review.commit(), kStandInFinishes)) << desk.notice().value_or(QString()).toStdString();
    // Searched afresh in the list as it is after the commit, and by id: `made` pointed into the
    // list as it was before.
    const auto commissioned = std::find_if(desk.storyData()->stories.begin(), desk.storyData()->stories.end(),
                                           [&](const EditorialStory &s) { return s.id == story.id; });
    ASSERT_NE(commissioned, desk.storyData()->stories.end());
    EXPECT_TRUE(commissioned->isCommissioned());
}

// What the demo desk shows reads as the console writes it: a candidate's
// consideration is one of the sheet's own choices, and a shortlist entry is
// suggested by someone other than the person.
TEST_F(StoryDemoTest, TheDemoDeskCarriesValuesTheConsoleWrites)
{
    EditorialDeskState &desk = session->publishingState().editorialDesk();
    desk.adoptTenant(localbackend::demo::tenantId());
    desk.storyReadsRequested = true;
    ASSERT_NO_THROW(await(desk.load(false, false, false), kStandInFinishes));
    // This test only reads, so it waits for the Story data and not for canWrite().
    ASSERT_TRUE(waitUntil([&] { return desk.storyData().has_value(); }, kStandInFinishes));
    const QStringList choices{"considering", "preferred", "confirmed"};
    ASSERT_FALSE(desk.storyData()->candidates.isEmpty());
    for (const EditorialCandidate &candidate : desk.storyData()->candidates)
        EXPECT_TRUE(choices.contains(candidate.consideration)) << candidate.consideration.toStdString();
    ASSERT_TRUE(desk.workspace());
    for (const EditorialEntry &entry : desk.workspace()->entries)
        EXPECT_NE(entry.suggestedName, entry.identity.name) << entry.identity.name.toStdString();
}

} // namespace
} // namespace orvo::test
