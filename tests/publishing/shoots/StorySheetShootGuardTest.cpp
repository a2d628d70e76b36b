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
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "platform/json/UuidText.h"

#include <QJsonObject>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

namespace orvo::test {
namespace {

struct GuardFlip
{
    const char *name;
    // The desk holds a change of its own to check, so its writes were off
    // before the guard changed and the sheet around the panel stays as built.
    bool deskHolds;
    std::function<void(EditorialDeskState &)> block;
    std::function<void(EditorialDeskState &)> lift;
};

void PrintTo(const GuardFlip &flip, std::ostream *out)
{
    *out << flip.name << (flip.deskHolds ? " while the desk holds a change" : "");
}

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
        // The history's disclosure only reads.
        for (const SharedShootCards::Target &target : cards->targets())
            if (target.kind != SharedShootCards::Kind::history)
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
    if (GetParam().deskHolds) {
        const quint64 fault = standIn.addFault(
            StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure)),
            // An unclear outcome: the desk keeps the change to check it (a
            // definite refusal would end it).
            localbackend::Fault::respond(localbackend::HttpResponse::json(
                503, QJsonObject{{"code", ""}, {"message", "unavailable"}})));
        EXPECT_FALSE(await(desk.mutate(QStringLiteral("story_edit"),
                                       {{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(planned->id))},
                                        {QStringLiteral("revision"), EditorialJSON::number(1)},
                                        {QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Coast b"))}}),
                           kStandInFinishes));
        standIn.removeFault(fault);
        ASSERT_TRUE(desk.pending()) << "the desk holds its change";
        // The lost answer sent the session to recovering; it is back.
        if (desk.appState()->sessionGate() != TovelSessionGate::open)
            await(desk.appState()->handleRecovered(), kStandInFinishes);
        ASSERT_EQ(desk.appState()->sessionGate(), TovelSessionGate::open);
        QCoreApplication::processEvents();
        ASSERT_FALSE(cardButtons(*view).contains(false)) << "the shoots are written apart from the desk";
    }
    const auto readsOfShoots = [&] { return standIn.callsOf(QStringLiteral("orvo_tovel_get_shoots")).size(); };
    const qsizetype reads = readsOfShoots();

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
    EXPECT_EQ(readsOfShoots(), reads) << "no answer of the shoots was needed";
}

std::vector<GuardFlip> guardFlips()
{
    std::vector<GuardFlip> flips{
        // As the console does when a request's answer is lost, and when it recovers.
        GuardFlip{"Paused", false,
                  [](EditorialDeskState &desk) { desk.appState()->setSessionGate(TovelSessionGate::recovering); },
                  [](EditorialDeskState &desk) { desk.appState()->setSessionGate(TovelSessionGate::open); }},
        // The workspace turned read-only under the operator: the desk hears
        // it as its registration passes it on.
        GuardFlip{"ReadOnly", false,
                  [](EditorialDeskState &desk) {
                      desk.writeGuard = [] { return std::optional(EditorialDeskState::WriteGuard::readOnly); };
                      desk.guardChanged();
                  },
                  [](EditorialDeskState &desk) {
                      desk.writeGuard = [] { return std::optional<EditorialDeskState::WriteGuard>(); };
                      desk.guardChanged();
                  }}};
    // Each again while the desk holds a change of its own.
    for (std::size_t i = 0, n = flips.size(); i < n; ++i) {
        GuardFlip held = flips[i];
        held.deskHolds = true;
        flips.push_back(held);
    }
    return flips;
}

INSTANTIATE_TEST_SUITE_P(Guard, StorySheetShootGuardTest, ::testing::ValuesIn(guardFlips()),
                         [](const ::testing::TestParamInfo<GuardFlip> &flip) {
                             return std::string(flip.param.name) + (flip.param.deskHolds ? "WhileTheDeskHolds" : "");
                         });

} // namespace
} // namespace orvo::test
