// The discussion feed's scroll keeper: which scroll each anchor asks for,
// and where the earlier messages leave the operator as the latest come.
#include "ContextFeedFixture.h"

namespace orvo::test {
namespace {

using namespace context_feed;

// --- the scroll keeper's decisions ---

struct AnchorStep
{
    const char *what;
    ContextFeedAnchor anchor;
    std::optional<bool> operatorAtBottom; // the operator's scroll before this anchor
    Position::Move move;
    bool follows;
};

TEST(ContextFeedPositionTest, AnchorsGiveOneJumpPerTargetTheBottomWhileFollowingAndNothingWhileReading)
{
    const QString scope = QStringLiteral("a");
    const auto anchor = [&](int first, int last, bool history = false, std::optional<int> target = std::nullopt,
                            bool own = false, QString in = {}, bool latest = false) {
        return ContextFeedAnchor{in.isEmpty() ? scope : in, nth(first), nth(last), history,
                                 target ? std::optional<QUuid>(nth(*target)) : std::nullopt, own, latest};
    };
    const auto latest = [&](int first, int last) { return anchor(first, last, false, std::nullopt, false, {}, true); };
    const std::vector<AnchorStep> steps{
        {"opening follows the bottom", anchor(0, 9), std::nullopt, Position::Bottom{}, true},
        {"the same anchor again asks nothing", anchor(0, 9), std::nullopt, Position::Preserve{}, true},
        {"a colleague's message while at the bottom", anchor(0, 10), std::nullopt, Position::Bottom{}, true},
        {"scrolled up, a colleague's message", anchor(0, 11), false, Position::Preserve{}, false},
        {"scrolled up, the operator's own note", anchor(0, 12, false, std::nullopt, true), std::nullopt,
         Position::Bottom{}, true},
        {"scrolled up while it goes, a colleague's message moves the window on",
         anchor(1, 12, false, std::nullopt, true), false, Position::Preserve{}, false},
        {"scrolled up again, the note's confirmation in its place", anchor(0, 14), false, Position::Preserve{}, false},
        {"the next note", anchor(0, 15, false, std::nullopt, true), std::nullopt, Position::Bottom{}, true},
        {"a target jumps", anchor(0, 12, false, 3), std::nullopt, Position::Target{nth(3)}, false},
        {"the same target does not jump again", anchor(0, 13, false, 3), std::nullopt, Position::Preserve{}, false},
        {"reading history leaves the feed alone", anchor(0, 13, true), true, Position::Preserve{}, false},
        {"a new target jumps even while reading history", anchor(0, 13, true, 5), std::nullopt,
         Position::Target{nth(5)}, false},
        {"history ends as the operator asks for the latest: the bottom", latest(0, 13), std::nullopt,
         Position::Bottom{}, true},
        {"reading history again", anchor(0, 5, true), true, Position::Preserve{}, false},
        // Their note confirmed late, say: the latest window read under them.
        {"history ends under the operator: their place kept", anchor(0, 5), std::nullopt, Position::Preserve{}, false},
        {"the latest window read then lands where they are", anchor(6, 20), std::nullopt, Position::Preserve{}, false},
        {"another discussion forgets the target", anchor(0, 3, false, 3, false, QStringLiteral("b")), std::nullopt,
         Position::Target{nth(3)}, false},
    };
    Position position;
    for (const AnchorStep &step : steps) {
        if (step.operatorAtBottom)
            position.followsBottom = *step.operatorAtBottom;
        EXPECT_EQ(position.apply(step.anchor), step.move) << step.what;
        EXPECT_EQ(position.followsBottom, step.follows) << step.what;
    }
    EXPECT_NE(Position::Move(Position::Target{nth(1)}), Position::Move(Position::Target{nth(2)}));
    EXPECT_NE(Position::Move(Position::Target{nth(1)}), Position::Move(Position::Bottom{}));
}

// The earlier messages give way to the latest window (the operator's note
// confirmed late reads it): the end follows only where they stood at the end.
TEST(ContextMessageFeedTest, TheEndOfEarlierMessagesKeepsTheOperatorsPlaceUnlessTheyWereAtTheEnd)
{
    struct Case
    {
        const char *what;
        int fromEnd; // where the operator reads the earlier messages, points above their end
        bool asked;  // Latest messages pressed
        bool atEnd;
    };
    const Case cases[] = {
        {"read from the middle", 200, false, false},
        {"at the end of the earlier messages", 0, false, true},
        {"Latest messages pressed from the middle", 200, true, true},
    };
    for (const Case &c : cases) {
        ShownFeed shown;
        ContextFeedContent earlier = content(30);
        ContextFeedAnchor reading = anchorOf(earlier);
        reading.history = true;
        shown.feed->setContent(earlier, reading);
        shown.settle();
        ASSERT_GT(shown.bar().maximum(), 400) << c.what;
        shown.bar().setValue(shown.bar().maximum() - c.fromEnd);
        shown.settle();
        const int readingAt = shown.bar().value();
        // The history ends as the read of the latest starts, the page still the earlier one.
        ContextFeedAnchor ended = anchorOf(earlier);
        ended.followLatest = c.asked;
        shown.feed->setContent(earlier, ended);
        shown.settle();
        ContextFeedContent latest;
        latest.readScope = earlier.readScope;
        for (int i = 20; i < 60; ++i)
            latest.rows.append(row(message(i)));
        shown.feed->setContent(latest, anchorOf(latest));
        shown.settle();
        if (c.atEnd)
            EXPECT_EQ(shown.bar().value(), shown.bar().maximum()) << c.what;
        else
            EXPECT_EQ(shown.bar().value(), readingAt) << c.what;
    }
}

} // namespace
} // namespace orvo::test
