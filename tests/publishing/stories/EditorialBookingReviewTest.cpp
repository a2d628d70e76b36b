// The booking review against the stand-in's desk: the held review, the
// options read (only the latest applies), the route choice, the book and
// release decisions.
#include "publishing/stories/StoriesFixture.h"

#include "localbackend/demo/DemoAreas.h"
#include "publishing/stories/EditorialBookingReview.h"

#include <QSignalSpy>

namespace orvo::test {
namespace {

class EditorialBookingReviewTest : public StoriesTest
{
protected:
    void SetUp() override
    {
        // The rows edited below belong to the base fixture, so its set-up goes first. The edits
        // then meet the conditions for booking: an active commission, a selected candidate and
        // exactly one route. A test turns booking off by undoing one of them.
        StoriesTest::SetUp();
        data->stories[0].insert(QStringLiteral("commission"), storiesActiveCommission());
        data->candidates[0].insert(QStringLiteral("selected"), true);
        routes({route("direct", "f1")});
    }
    // Two routes made here differ only by key, which a choice is held under, and fingerprint,
    // which changes when the content offered under that key does.
    static QJsonObject route(const char *key, const char *fingerprint)
    {
        return {{"key", key}, {"fingerprint", fingerprint}, {"label", "Direct"}, {"name", "Ada Marsh"},
                {"channel", "email"}, {"address", "ada@marsh.example"}};
    }
    void routes(const QJsonArray &offered) { data->candidates[0].insert(QStringLiteral("booking_routes"), offered); }
    QJsonObject candidateRow() const { return data->candidates[0]; }
    // Needs loaded() first. It does not check how the preparation went, so it also serves the
    // tests whose review opens without being able to decide.
    std::unique_ptr<EditorialBookingReview> opened()
    {
        auto review = std::make_unique<EditorialBookingReview>(desk(), QUuid(kDeskCandidate));
        await(review->prepareReview(), kStandInFinishes);
        return review;
    }
};

TEST_F(EditorialBookingReviewTest, BooksOverTheOnlyRouteAndDropsTheHeldReview)
{
    loaded();
    auto review = opened();
    EXPECT_FALSE(review->releasing());
    EXPECT_TRUE(review->reviewProtected());
    ASSERT_TRUE(desk().bookingReview()) << "held in the journal";
    EXPECT_EQ(review->phase(), EditorialLoad::loaded);
    EXPECT_EQ(review->routeKey(), QStringLiteral("direct")) << "the one route is chosen";
    ASSERT_TRUE(review->canBook());

    // Attached before the decision, since a signal sent during the await would otherwise go
    // uncounted.
    QSignalSpy closed(review.get(), &EditorialBookingReview::closeRequested);
    ASSERT_TRUE(await(review->decide(), kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();
    EXPECT_EQ(closed.size(), 1);
    // The payload carries the fingerprint of the route that was shown, so it names the reviewed
    // content and not just the key.
    const QJsonObject sent = sentPayload("candidate_book");
    EXPECT_EQ(sent.value(QStringLiteral("route_fingerprint")).toString(), QStringLiteral("f1"));
    EXPECT_TRUE(sent.value(QStringLiteral("confirmed")).toBool());
    EXPECT_EQ(sent.value(QStringLiteral("revision")).toInteger(), 2);
    EXPECT_EQ(candidateRow().value(QStringLiteral("booking")).toObject().value(QStringLiteral("state")).toString(),
              QStringLiteral("booked"));
    // Both the desk's state and the journal are checked: an entry left in either would show a
    // finished booking as still under review.
    EXPECT_FALSE(desk().bookingReview());
    EXPECT_FALSE(journal(QStringLiteral(":booking-review"))) << "the held review is gone";
}

// One way to undo a condition that SetUp meets. The name becomes part of the test's name, so it
// has to be unique and made of plain letters and digits.
struct CanBookCase
{
    const char *name;
    void (*change)(localbackend::EditorialDeskStandIn &);
};

void canBookRoutes(localbackend::EditorialDeskStandIn &d, const QJsonArray &offered)
{
    d.candidates[0].insert(QStringLiteral("booking_routes"), offered);
}

// Each row breaks one condition and leaves the rest as SetUp made them. A route is chosen unasked
// only when it is the sole one, so two routes without a choice and no route at all both leave
// booking off. The generic lambdas capture nothing, which lets them convert to the struct's
// function pointer.
const CanBookCase kCanBookCases[] = {
    {"NotSelected", [](auto &d) { d.candidates[0].insert(QStringLiteral("selected"), false); }},
    {"Removed", [](auto &d) { d.candidates[0].insert(QStringLiteral("removed"), true); }},
    {"NotCommissioned", [](auto &d) { d.stories[0].remove(QStringLiteral("commission")); }},
    {"Paused", [](auto &d) { d.stories[0].insert(QStringLiteral("stage"), QStringLiteral("paused")); }},
    {"TwoRoutesNoneChosen",
     [](auto &d) {
         canBookRoutes(d, {QJsonObject{{"key", "a"}, {"fingerprint", "1"}, {"label", "A"}, {"name", "A"}, {"channel", "email"}},
                           QJsonObject{{"key", "b"}, {"fingerprint", "2"}, {"label", "B"}, {"name", "B"}, {"channel", "email"}}});
     }},
    {"NoRoute", [](auto &d) { canBookRoutes(d, {}); }},
};

class EditorialCanBookTest : public EditorialBookingReviewTest, public ::testing::WithParamInterface<CanBookCase>
{
};

// Checks the refusal at both levels: canBook, which a screen can ask, and decide itself, which has
// to return false without sending even when it is called regardless.
TEST_P(EditorialCanBookTest, NothingIsSentWhenAConditionFails)
{
    // Runs before loaded(), so the desk's first read already has the broken condition in it.
    GetParam().change(*data);
    loaded();
    auto review = opened();
    // The options read went well, so canBook is false because of the broken condition and not
    // because of a failed read.
    EXPECT_EQ(review->phase(), EditorialLoad::loaded);
    EXPECT_FALSE(review->canBook());
    // Counted after the review is open, so nothing sent while preparing it can be put down to
    // decide.
    const qsizetype before = calls(EditorialDeskState::kMutateProcedure);
    EXPECT_FALSE(await(review->decide(), kStandInFinishes));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), before);
}

INSTANTIATE_TEST_SUITE_P(EditorialBookingReview, EditorialCanBookTest, ::testing::ValuesIn(kCanBookCases),
                         [](const ::testing::TestParamInfo<CanBookCase> &row) { return std::string(row.param.name); });

// Follows one choice through three offers: a and b, then b and c, then c alone. The choice is held
// by key, so b outlasts the first change and takes on fingerprint 3; once b is gone, c is chosen
// as the sole route.
TEST_F(EditorialBookingReviewTest, ChosenRouteIsHeldAndKeptWhileOffered)
{
    routes({route("a", "1"), route("b", "2")});
    loaded();
    auto review = opened();
    EXPECT_FALSE(review->routeKey());
    // Choosing also writes the key to the review the desk holds, which the next line reads, so it
    // has to be awaited.
    await(review->chooseRoute(review->options()->routes[1]), kStandInFinishes);
    EXPECT_EQ(desk().bookingReview()->payload.value(QStringLiteral("route_key")).toString(), QStringLiteral("b"));

    // Two routes again, so there is no sole route to fall back on: a choice lost here could not be
    // made good unnoticed.
    routes({route("b", "3"), route("c", "4")});
    await(review->loadOptions(), kStandInFinishes);
    EXPECT_EQ(review->selectedRoute()->fingerprint, QStringLiteral("3")) << "same key, new content";
    routes({route("c", "4")});
    await(review->loadOptions(), kStandInFinishes);
    EXPECT_EQ(review->routeKey(), QStringLiteral("c")) << "gone: falls back to the one route";
}

TEST_F(EditorialBookingReviewTest, OnlyTheLatestOptionsReadApplies)
{
    loaded();
    auto review = opened();
    routes({route("first", "1")});
    // Has to come before loadOptions: a QCoro task starts running when it is called, so the read
    // is already out when the next line returns.
    standIn.suspendNext(QString::fromLatin1(EditorialBookingReview::kOptionsProcedure));
    QCoro::Task<void> overtaken = review->loadOptions();
    ASSERT_TRUE(standIn.waitForSuspended());
    // Each step offers another key, so the key shown at the end tells which read was applied. It
    // has to be second, from the later call; first or third would mean the overtaken answer was
    // used, whichever rows that answer was made from.
    routes({route("second", "2")});
    await(review->loadOptions(), kStandInFinishes);
    routes({route("third", "3")});
    standIn.releaseSuspended();
    // Awaited to its end, so the late answer has had its chance to overwrite the options before
    // they are checked.
    await(std::move(overtaken), kStandInFinishes);
    EXPECT_EQ(review->routeKey(), QStringLiteral("second"));
    EXPECT_EQ(review->phase(), EditorialLoad::loaded);
}

// The options say whether the person may be saved in the Directory as the
// desk's access does: the desk's Directory grant, and no read-only
// membership of the workspace.
TEST_F(EditorialBookingReviewTest, TheDirectoryRightFollowsTheGrantAndTheMembership)
{
    loaded();
    auto review = opened();
    const QUuid operatorId = appState().auth().currentSession()->user.id;
    // The result is the grant and not the read-only membership, so only the first row gives true.
    // The last row keeps the grant, which leaves the membership as the sole reason for its false.
    const struct
    {
        const char *name;
        bool grant;
        bool readOnlyMembership;
        bool directoryCanWrite;
    } cases[] = {
        {"granted", true, false, true},
        {"the desk's grant withdrawn", false, false, false},
        {"a read-only membership", true, true, false},
    };
    // Both switches are written in every round, so no case inherits the one before. The same
    // review reads again each time: the right has to come from the latest answer and not from when
    // the review was opened.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        data->directoryCanWrite = c.grant;
        localbackend::demo::setOperatorReadOnly(standIn.rest(), localbackend::demo::tenantId(), operatorId,
                                                c.readOnlyMembership);
        await(review->loadOptions(), kStandInFinishes);
        ASSERT_TRUE(review->options());
        EXPECT_EQ(review->options()->directoryCanWrite, c.directoryCanWrite);
    }
}

// Two reads that yield no options, kept apart by what the review says: a server error gives the
// failed phase with a text, a change of workspace gives the denied phase without one.
TEST_F(EditorialBookingReviewTest, FailedOrOvertakenReadShowsNoOptions)
{
    loaded();
    auto review = opened();
    const quint64 fault = standIn.addFault(rpc(EditorialBookingReview::kOptionsProcedure),
                                           localbackend::Fault::status(500, R"({"message":"boom"})"));
    await(review->loadOptions(), kStandInFinishes);
    EXPECT_EQ(review->phase(), EditorialLoad::failed);
    EXPECT_EQ(review->error(), QStringLiteral("Contact details could not be checked. No booking was recorded."));
    EXPECT_FALSE(review->options());
    EXPECT_FALSE(review->canBook());
    // Left in place, the fault could answer the second read as well, and the change of workspace
    // would go untested.
    standIn.removeFault(fault);

    // The workspace changes while the read is out: its answer is not used.
    standIn.suspendNext(QString::fromLatin1(EditorialBookingReview::kOptionsProcedure));
    QCoro::Task<void> reading = review->loadOptions();
    ASSERT_TRUE(standIn.waitForSuspended());
    desk().adoptTenant(QUuid::createUuid());
    standIn.releaseSuspended();
    await(std::move(reading), kStandInFinishes);
    // The options are gone as well: none from the earlier workspace may stay on show, and the
    // overtaken read is not reported as an error.
    EXPECT_EQ(review->phase(), EditorialLoad::denied);
    EXPECT_FALSE(review->options());
    EXPECT_FALSE(review->error());
}

TEST_F(EditorialBookingReviewTest, ReleasesWithTheReasonAsTyped)
{
    // Nothing passed to the review asks for a release. The booking on the candidate makes it one;
    // without a booking the same call opens a review that books.
    data->candidates[0].insert(QStringLiteral("booking"), storiesBookedBooking());
    loaded();
    auto review = opened();
    ASSERT_TRUE(review->releasing());
    EXPECT_EQ(review->title(), QStringLiteral("Release this contributor?"));
    ASSERT_TRUE(review->frozenRelease());
    EXPECT_FALSE(review->decisionEnabled()) << "no reason yet";
    // The outer spaces would reveal any trimming on the way: one is enough to turn the decision
    // on, and the payload below must still have both.
    review->setReason(QStringLiteral(" diary clash "));
    ASSERT_TRUE(review->decisionEnabled());
    ASSERT_TRUE(await(review->decide(), kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();
    const QJsonObject sent = sentPayload("candidate_release");
    EXPECT_EQ(sent.value(QStringLiteral("reason")).toString(), QStringLiteral(" diary clash "));
    // Ties the release to the revision of the booking that was reviewed, which is counted apart
    // from the candidate's own.
    EXPECT_EQ(sent.value(QStringLiteral("booking_revision")).toInteger(), 4);
    EXPECT_EQ(candidateRow().value(QStringLiteral("booking")).toObject().value(QStringLiteral("state")).toString(),
              QStringLiteral("released"));
}

// Without the person's reference revision no release snapshot is taken:
// release stays off and the desk says why.
TEST_F(EditorialBookingReviewTest, ReleaseIsOffWithoutASnapshot)
{
    data->candidates[0].insert(QStringLiteral("booking"), storiesBookedBooking());
    // toObject returns a copy, so the changed identity has to be written back into the row.
    QJsonObject identity = data->candidates[0].value(QStringLiteral("identity")).toObject();
    identity.remove(QStringLiteral("reference_revision"));
    data->candidates[0].insert(QStringLiteral("identity"), identity);
    loaded();
    auto review = opened();
    ASSERT_TRUE(review->releasing());
    EXPECT_FALSE(review->frozenRelease());
    // With a reason given, a missing reason cannot be what keeps the decision off; that leaves the
    // missing snapshot.
    review->setReason(QStringLiteral("diary clash"));
    EXPECT_FALSE(review->decisionEnabled());
    EXPECT_EQ(desk().notice(), QStringLiteral("This person's details are unavailable. Keep the current version."));
    const qsizetype before = calls(EditorialDeskState::kMutateProcedure);
    EXPECT_FALSE(await(review->decide(), kStandInFinishes));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), before);
}

// Closing takes two steps. requestClose only raises the question; keepAndClose answers it by
// holding the review with its reason and then asks to be closed. A new review for the same
// candidate finds the reason there.
TEST_F(EditorialBookingReviewTest, KeepForLaterRestoresTheReason)
{
    data->candidates[0].insert(QStringLiteral("booking"), storiesBookedBooking());
    loaded();
    auto review = opened();
    review->setReason(QStringLiteral("later"));
    review->requestClose();
    EXPECT_TRUE(review->closeDecisionAsked()) << "always asks whether to keep it";
    QSignalSpy closed(review.get(), &EditorialBookingReview::closeRequested);
    await(review->keepAndClose(), kStandInFinishes);
    EXPECT_EQ(closed.size(), 1);

    auto again = opened();
    EXPECT_EQ(again->reason(), QStringLiteral("later"));
    // Cancelling is the opposite of keeping: the held review is dropped from the desk.
    again->cancelReview();
    EXPECT_FALSE(desk().bookingReview());
}

// Another candidate's held review is neither used nor cancelled here.
TEST_F(EditorialBookingReviewTest, AnotherCandidatesHeldReviewIsLeftAlone)
{
    // A copy under another id, so both candidates are selected and have one route. What keeps the
    // second review from booking can then only be the held review.
    QJsonObject other = data->candidates[0];
    const QString otherId = QStringLiteral("7c000000-0000-4000-8000-000000000002");
    other.insert(QStringLiteral("id"), otherId);
    data->candidates.append(other);
    loaded();
    auto first = std::make_unique<EditorialBookingReview>(desk(), QUuid(otherId));
    await(first->prepareReview(), kStandInFinishes);
    await(first->chooseRoute(first->options()->routes[0]), kStandInFinishes);
    ASSERT_TRUE(desk().bookingReview());

    auto review = opened();
    // The desk holds one review at a time and it is not this one, so this one is unprotected and
    // cannot book.
    EXPECT_FALSE(review->reviewProtected());
    EXPECT_EQ(desk().notice(),
              QStringLiteral("Another booking review is unfinished. Continue or cancel it before starting another."));
    EXPECT_FALSE(review->canBook());
    // Cancelling an unprotected review must leave the desk's held one in place. The candidate's id
    // is compared too, as a held review alone would not show whose it is.
    review->cancelReview();
    ASSERT_TRUE(desk().bookingReview()) << "the other review is still held";
    EXPECT_EQ(desk().bookingReview()->payload.value(QStringLiteral("candidate_id")).toString(), otherId);
}

// A decision about one person left pending (its answer lost) decides only
// that person's review: another's opens for the booking they have, without
// the pending release's reason.
struct PendingElsewhereCase
{
    const char *name;
    bool pendingRelease; // Ada's release pending, Bo's review opened; else the reverse with a booking
    // The opposite of pendingRelease in both rows, because the two people differ in whether they
    // are booked.
    bool openedReleases;
};

const PendingElsewhereCase kPendingElsewhereCases[] = {
    {"AReleasePendingForAnotherPerson", true, false},
    {"ABookingPendingForAnotherPerson", false, true},
};

class EditorialBookingPendingElsewhereTest : public EditorialBookingReviewTest,
                                              public ::testing::WithParamInterface<PendingElsewhereCase>
{
};

TEST_P(EditorialBookingPendingElsewhereTest, OpensForTheBookingThisPersonHas)
{
    const PendingElsewhereCase &row = GetParam();
    const QString bo = QStringLiteral("7c000000-0000-4000-8000-000000000002");
    QJsonObject other = data->candidates[0];
    other.insert(QStringLiteral("id"), bo);
    // With the copied reference_id both candidates would stand for the same person, and the test
    // needs two.
    other.insert(QStringLiteral("reference_id"), QStringLiteral("7f000000-0000-4000-8000-000000000002"));
    data->candidates.append(other);
    // Ada is booked; Bo is not.
    data->candidates[0].insert(QStringLiteral("booking"), storiesBookedBooking());
    loaded();
    // The booked candidate's review can only release and the other's only book, so the kind of
    // pending decision settles whose review goes first.
    const QString decided = row.pendingRelease ? kDeskCandidate : bo;
    auto first = std::make_unique<EditorialBookingReview>(desk(), QUuid(decided));
    await(first->prepareReview(), kStandInFinishes);
    if (row.pendingRelease)
        first->setReason(QStringLiteral("diary clash"));
    ASSERT_TRUE(first->decisionEnabled());
    // The answer is lost, so the desk cannot tell whether the decision went through: decide
    // returns false and the operation stays pending.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure)),
                     localbackend::Fault::drop());
    EXPECT_FALSE(await(first->decide(), kStandInFinishes));
    // Cleared before the recovery, whose own calls would otherwise be able to meet the same fault.
    standIn.clearFaults();
    recoverIfNeeded();
    // Confirms the starting point: with nothing pending, the checks on the second review would
    // pass without testing anything.
    ASSERT_TRUE(desk().pending());
    ASSERT_EQ(desk().pending()->action,
              row.pendingRelease ? QStringLiteral("candidate_release") : QStringLiteral("candidate_book"));

    auto review = std::make_unique<EditorialBookingReview>(desk(), QUuid(row.pendingRelease ? bo : kDeskCandidate));
    await(review->prepareReview(), kStandInFinishes);
    EXPECT_EQ(review->releasing(), row.openedReleases);
    EXPECT_EQ(review->title(), row.openedReleases ? QStringLiteral("Release this contributor?")
                                                  : QStringLiteral("Mark as booked"));
    EXPECT_EQ(review->reason(), QString()) << "the other person's reason is not this review's";
}

INSTANTIATE_TEST_SUITE_P(EditorialBookingReview, EditorialBookingPendingElsewhereTest,
                         ::testing::ValuesIn(kPendingElsewhereCases),
                         [](const ::testing::TestParamInfo<PendingElsewhereCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace orvo::test
