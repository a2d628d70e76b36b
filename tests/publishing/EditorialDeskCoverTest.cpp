// The desk under one of the shell's covers (the sign-in lost and given
// again, the saved sign-in unreadable and read again): the way back finds
// the Story catalogue where the operator left it, its row selected, its
// place in the list and its search and filters, read again from the stand-in.
#include "publishing/EditorialDeskFixture.h"

#include "backend/SessionRestoreOutcome.h"

#include <QCoreApplication>
#include <QUuid>

#include <functional>

namespace orvo::test {
namespace {

struct DeskCover
{
    const char *name;
    std::function<void(AppState &)> cover;
    std::function<void(AppState &)> back;
};

TEST_F(EditorialDeskTest, TheWayBackFromACoverKeepsTheStoryCataloguesPlace)
{
    const DeskCover covers[] = {
        {"the sign-in lost and given again",
         [](AppState &app) { ASSERT_NO_THROW(await(app.handleTerminalLoss(), kStandInFinishes)); },
         [](AppState &app) { ASSERT_NO_THROW(await(app.completeSignIn(), kStandInFinishes)); }},
        {"the saved sign-in unreadable and read again",
         [](AppState &app) {
             ASSERT_NO_THROW(await(app.applyRestoreOutcome(SessionRestoreOutcome::storageFailure, true), kStandInFinishes));
             EXPECT_EQ(app.sessionGate(), TovelSessionGate::storageUnavailable);
         },
         [](AppState &app) { ASSERT_NO_THROW(await(app.retryConnection(), kStandInFinishes)); }},
    };
    const QUuid coast(kDeskStory);
    for (const DeskCover &cover : covers) {
        SCOPED_TRACE(cover.name);
        desk().showPage(QStringLiteral("By Story"));
        load();
        ASSERT_EQ(desk().storyPhase(), EditorialLoad::loaded);
        ASSERT_TRUE(desk().storyData() && !desk().storyData()->stories.isEmpty());
        desk().setSelectedStory(coast);
        desk().storyScrollPosition().setId(kDeskStory);
        EditorialDeskState::Filters filters = desk().filters();
        filters.storyQuery = QStringLiteral("Coa");
        filters.storyIssue = kDeskIssueA;
        desk().setFilters(filters);

        cover.cover(appState());
        QCoreApplication::processEvents();
        cover.back(appState());
        ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
        load(); // the desk reads again as the gate opens
        ASSERT_EQ(desk().storyPhase(), EditorialLoad::loaded);

        EXPECT_EQ(desk().selectedStory(), std::optional(coast)) << "the selected row";
        EXPECT_EQ(desk().storyScrollPosition().id(), std::optional(kDeskStory)) << "the list's place";
        EXPECT_EQ(desk().filters().storyQuery, QStringLiteral("Coa"));
        EXPECT_EQ(desk().filters().storyIssue, kDeskIssueA);
    }
}

} // namespace
} // namespace orvo::test
