// The commission review against the stand-in's desk: the three modes, the
// reason rule and what the server applies or refuses.
#include "publishing/stories/StoriesFixture.h"

#include "publishing/stories/EditorialCommissionReview.h"

#include <QSignalSpy>

namespace orvo::test {
namespace {

using EditorialCommissionReviewTest = StoriesTest;

// Builds only what the review reads. The id is random, so nothing may look this commission up on
// the desk, and state is the plain word the server would store.
EditorialCommission commissionReviewCommission(const char *state, qint64 revision)
{
    EditorialCommission commission;
    commission.id = QUuid::createUuid();
    commission.state = QString::fromLatin1(state);
    commission.revision = revision;
    return commission;
}

TEST_F(EditorialCommissionReviewTest, ModesFollowTheIntent)
{
    loaded();
    EditorialStory plain = deskStory();
    EditorialStory reversed = plain;
    // Only this local copy carries the commission. The desk's own Story stays as loaded, so the
    // review must take its mode from the Story handed to it.
    reversed.commission = commissionReviewCommission("reversed", 6);
    struct Case
    {
        EditorialStory story;
        bool reverse;
        EditorialCommissionReview::Mode mode;
        QString title;
        QString action;
        qint64 commissionRevision;
    };
    using Mode = EditorialCommissionReview::Mode;
    // The mode comes from two inputs: whether the Story has a commission, and the reverse flag.
    // The same reversed commission at revision 6 gives recommission without the flag and reverse
    // with it, so the flag wins. Commission and recommission share one action name and differ in
    // the revision sent: 0 stands for no earlier commission.
    const std::vector<Case> cases{
        {plain, false, Mode::commission, "Commission this Story?", "story_commission", 0},
        {reversed, false, Mode::recommission, "Recommission this Story?", "story_commission", 6},
        {reversed, true, Mode::reverse, "Reverse this commission?", "story_reverse_commission", 6},
    };
    for (const Case &c : cases) {
        EditorialCommissionReview review(desk(), {.story = c.story, .reverse = c.reverse});
        EXPECT_EQ(review.mode(), c.mode) << c.title.toStdString();
        EXPECT_EQ(review.title(), c.title);
        EXPECT_EQ(review.action(), c.action);
        EXPECT_EQ(review.payload().value(QStringLiteral("commission_revision")).toNumber(), c.commissionRevision);
        EXPECT_EQ(review.payload().value(QStringLiteral("reason")).toString(), QString());
    }
}

TEST_F(EditorialCommissionReviewTest, CommissionsAndReversesWithTheReasonAsTyped)
{
    loaded();
    EditorialCommissionReview commissioning(desk(), {.story = deskStory()});
    QSignalSpy closed(&commissioning, &EditorialCommissionReview::closeRequested);
    ASSERT_TRUE(await(commissioning.commit(), kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();
    EXPECT_EQ(closed.size(), 1);
    // Stops the test here if no commission arrived, because the next line dereferences it.
    ASSERT_TRUE(deskStory().commission);
    EXPECT_EQ(deskStory().commission->state, QStringLiteral("commissioned"));

    // The Story is fetched again on purpose. The copy given to the first review predates the
    // commission, and a reversal needs the one just made.
    EditorialCommissionReview reversing(desk(), {.story = deskStory(), .reverse = true});
    // Reversing needs a reason with some visible text, whereas the commissioning above went
    // through with none.
    for (const char *blank : {"", "  ", "\n"}) {
        reversing.setReason(QString::fromLatin1(blank));
        EXPECT_FALSE(reversing.canCommit()) << '"' << blank << '"';
    }
    // Trimming serves only the blank check. The spaces around "budget cut" must reach the server
    // untouched, which the sent payload proves.
    reversing.setReason(QStringLiteral("  budget cut "));
    ASSERT_TRUE(reversing.canCommit());
    ASSERT_TRUE(await(reversing.commit(), kStandInFinishes));
    EXPECT_EQ(sentPayload("story_reverse_commission").value(QStringLiteral("reason")).toString(),
              QStringLiteral("  budget cut "));
    EXPECT_EQ(deskStory().commission->state, QStringLiteral("reversed"));
}

// An active commission asked to be commissioned again: the server refuses,
// the desk words it and the review stays open.
TEST_F(EditorialCommissionReviewTest, RefusalKeepsTheReviewOpen)
{
    data->stories[0].insert(QStringLiteral("commission"),
                            storiesActiveCommission());
    loaded();
    EditorialCommissionReview review(desk(), {.story = deskStory()});
    // An active commission gives the same mode as a reversed one. The review does not judge the
    // state itself and leaves the refusal to the server.
    ASSERT_EQ(review.mode(), EditorialCommissionReview::Mode::recommission);
    QSignalSpy closed(&review, &EditorialCommissionReview::closeRequested);
    EXPECT_FALSE(await(review.commit(), kStandInFinishes));
    EXPECT_EQ(closed.size(), 0);
    EXPECT_EQ(desk().notice(), QStringLiteral("This Story is already commissioned."));
}

TEST_F(EditorialCommissionReviewTest, CloseAsksOnceAReasonIsTyped)
{
    loaded();
    EditorialCommissionReview review(desk(), {.story = deskStory(), .reverse = true});
    QSignalSpy closed(&review, &EditorialCommissionReview::closeRequested);
    // One space is too blank to commit a reversal, yet it is still input that closing would lose.
    // The two checks therefore treat the same text differently.
    review.setReason(QStringLiteral(" "));
    review.requestClose();
    EXPECT_TRUE(review.discardAsked()) << "spaces count as typed";
    review.keepEditing();
    EXPECT_EQ(review.reason(), QStringLiteral(" "));
    review.confirmDiscard();
    // A total of one also shows that requestClose() emitted nothing while it was asking; only
    // confirmDiscard() did.
    EXPECT_EQ(closed.size(), 1);

    // With no reason typed there is nothing to lose, so the first request closes the review
    // without a question.
    EditorialCommissionReview empty(desk(), {.story = deskStory()});
    QSignalSpy emptyClosed(&empty, &EditorialCommissionReview::closeRequested);
    empty.requestClose();
    EXPECT_EQ(emptyClosed.size(), 1);
}

} // namespace
} // namespace orvo::test
