// The Shoot panel in a Story sheet follows the console's guard while it is
// shown: a paused session or a read-only workspace turns the card buttons
// off at once, and they come back when writes may go again, with no answer
// of the shoots in between.
#include "publishing/stories/DemoStoryTest.h"
#include "backend/TovelSessionGate.h"
#include "publishing/screens/story-sheet/StorySheetItemSheets.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/shoots/views/SharedShootCards.h"
#include "publishing/stories/StorySheetState.h"

#include <QWidget>

#include <algorithm>
#include <functional>

namespace orvo::test {
namespace {

struct GuardFlip
{
    const char *name;
    std::function<void(EditorialDeskState &)> block;
    std::function<void(EditorialDeskState &)> lift;
};

class StorySheetShootGuardTest : public DemoStoryTest, public ::testing::WithParamInterface<GuardFlip>
{
};

// The shown cards' buttons, each on (true) or off.
QList<bool> cardButtons(QWidget &sheet)
{
    QList<bool> on;
    for (SharedShootCards *cards : sheet.findChildren<SharedShootCards *>()) {
        if (!cards->isVisible())
            continue;
        for (const SharedShootCards::Target &target : cards->targets())
            on.append(target.enabled);
    }
    return on;
}

TEST_P(StorySheetShootGuardTest, CardButtonsFollowTheGuardWhileShown)
{
    // The demo Story with a planned shoot.
    ASSERT_TRUE(openDemoStory(QStringLiteral("The Northern Coast")));
    EditorialDeskState &desk = this->desk();
    const auto planned = std::find_if(desk.storyData()->stories.begin(), desk.storyData()->stories.end(),
                                      [](const EditorialStory &s) { return s.shoots && !s.shoots->isEmpty(); });
    ASSERT_NE(planned, desk.storyData()->stories.end());
    QWidget window;
    StorySheetItemParts parts;
    parts.gate = desk.appState();
    EditorialStorySheetView *view = makeStorySheetView(desk, planned->id, [] {}, QSize(1440, 900), &window, parts);
    window.resize(1440, 900);
    window.show();
    view->sheet().setPanel(QStringLiteral("Shoot"));
    auto *shoots = view->findChild<SharedShootState *>();
    ASSERT_TRUE(shoots);
    ASSERT_TRUE(waitUntil([&] {
        const QList<bool> on = cardButtons(*view);
        return !on.isEmpty() && !on.contains(false);
    }, kStandInFinishes)) << "the buttons are on while writes may go";
    const qsizetype reads = standIn.requests().size();

    GetParam().block(desk);
    QCoreApplication::processEvents();
    const QList<bool> blocked = cardButtons(*view);
    EXPECT_FALSE(blocked.isEmpty());
    EXPECT_FALSE(blocked.contains(true)) << "every button is off at once";
    EXPECT_EQ(shoots->writeRefusal(), desk.guardRefusalNotice()) << "with the guard's own sentence";
    EXPECT_TRUE(shoots->writeRefusal());

    GetParam().lift(desk);
    QCoreApplication::processEvents();
    const QList<bool> lifted = cardButtons(*view);
    EXPECT_FALSE(lifted.isEmpty());
    EXPECT_FALSE(lifted.contains(false)) << "every button is on again";
    EXPECT_FALSE(shoots->writeRefusal());
    EXPECT_EQ(standIn.requests().size(), reads) << "no read of the shoots was needed";
}

INSTANTIATE_TEST_SUITE_P(
    Guard, StorySheetShootGuardTest,
    ::testing::Values(
        // As the console does when a request's answer is lost, and when it recovers.
        GuardFlip{"Paused",
                  [](EditorialDeskState &desk) { desk.appState()->setSessionGate(TovelSessionGate::recovering); },
                  [](EditorialDeskState &desk) { desk.appState()->setSessionGate(TovelSessionGate::open); }},
        // The workspace turned read-only under the operator: the desk hears
        // it as its registration passes it on.
        GuardFlip{"ReadOnly",
                  [](EditorialDeskState &desk) {
                      desk.writeGuard = [] { return std::optional(EditorialDeskState::WriteGuard::readOnly); };
                      desk.guardChanged();
                  },
                  [](EditorialDeskState &desk) {
                      desk.writeGuard = [] { return std::optional<EditorialDeskState::WriteGuard>(); };
                      desk.guardChanged();
                  }}),
    [](const ::testing::TestParamInfo<GuardFlip> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
