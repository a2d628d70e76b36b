// A lead's Story: the form asks the lead's store at every decision, so a
// store that starts writing (or refuses the action) turns Create off at once.
#include "publishing/stories/StoriesFixture.h"

#include "publishing/stories/EditorialNewStoryForm.h"

namespace orvo::test {
namespace {

using EditorialNewStoryLeadSave = StoriesTest;

TEST_F(EditorialNewStoryLeadSave, CreateFollowsTheLeadStoresAnswer)
{
    loaded();
    TovelOpportunity lead;
    lead.title = QStringLiteral("Harbour lights");
    lead.ownerId = desk().storyData()->owners.first().id;
    bool allowed = false;
    EditorialNewStoryOrigin origin{.lead = lead};
    origin.saveLead = [](EditorialJSON::Object) -> QCoro::Task<void> { co_return; };
    origin.leadSaveAllowed = [&allowed] { return allowed; };
    EditorialNewStoryForm form(desk(), origin);
    form.prepare();
    EXPECT_FALSE(form.canCreate());
    allowed = true;
    EXPECT_TRUE(form.canCreate());
}

} // namespace
} // namespace orvo::test
