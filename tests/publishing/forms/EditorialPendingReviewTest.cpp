// The review block of a preserved change, from desk states the stand-in
// brings about, and what its buttons settle; the discipline rules.
#include "publishing/EditorialDeskFixture.h"
#include "publishing/forms/EditorialDisciplineChoices.h"
#include "publishing/shared/EditorialPendingReview.h"
#include "support/WriteGuardCases.h"

#include <QCoro/QCoroTask>

#include <iterator>

namespace orvo::test {
namespace {

using Tail = EditorialPendingReview::Tail;

class EditorialPendingReviewTest : public EditorialDeskTest
{
protected:
    void failNextWrite(int status, const QString &code)
    {
        standIn.addFault(rpc(EditorialDeskState::kMutateProcedure),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(
                             status, QJsonObject{{"code", code}, {"message", "refused"}})));
    }
    // The payload is the archive of Ada whatever the action, because the queued fault answers in
    // place of the procedure. Only the action name steers what the review block shows. The helper
    // returns void, as ASSERT_TRUE needs.
    void conflictOn(const char *action)
    {
        failNextWrite(409, QStringLiteral("PT409"));
        EXPECT_FALSE(mutate(action, archiveAda()));
        ASSERT_TRUE(desk().conflict());
    }
    // A 500 does not tell whether the write landed, so the desk has to keep the change instead of
    // dropping it or calling it a conflict.
    void unclearWrite()
    {
        failNextWrite(500, QStringLiteral("XX000"));
        EXPECT_FALSE(mutate("archive_entry", archiveAda()));
        recoverIfNeeded();
        // A recovery resets the desk; the read brings the change back from the journal.
        if (!desk().pending())
            load();
        ASSERT_TRUE(desk().pending());
    }
};

// conflict, decision and board are brought about by the same 409 and differ only in the action
// that was refused.
enum class DeskArrangement { none, unclear, unclearWithoutWrite, savedNotRefreshed, conflict, conflictReviewed, decision, board };

// One row of the table: an arrangement and the block expected for it. With visible false the
// remaining columns are not compared. The notice, the check and the keep have no column, because
// the test expects them alike in each visible row.
struct PendingReviewCase
{
    const char *what;
    DeskArrangement arrangement;
    bool visible, retry, retryEnabled, review, currentLine;
    Tail tail;
    bool applyEnabled;
    // What the off retry and apply say on themselves.
    const char *retryReason = "";
    const char *applyReason = "";
};

// The suites take row indices, so a new row is picked up without touching them. The two reviewed
// and unreviewed conflict rows show the step between them: before the review there is no current
// line and apply is off with a reason, after it the line is there, apply is on and the reason is
// empty.
const PendingReviewCase kPendingReviewCases[] = {
    {"nothing pending", DeskArrangement::none, false, false, false, false, false, Tail::none, false},
    {"unclear save", DeskArrangement::unclear, true, true, true, false, false, Tail::none, false},
    {"unclear save without write access", DeskArrangement::unclearWithoutWrite, true, true, false, false, false,
     Tail::none, false, "Editorial Desk write access required."},
    // Committed: never offered again, only checked or kept.
    {"saved but not refreshed", DeskArrangement::savedNotRefreshed, true, false, false, false, false, Tail::none, false},
    {"conflict before review", DeskArrangement::conflict, true, false, false, true, false, Tail::applyButton, false, "",
     "Review the latest version first."},
    {"conflict reviewed", DeskArrangement::conflictReviewed, true, false, false, true, true, Tail::applyButton, true},
    {"conflict on a decision", DeskArrangement::decision, true, false, false, true, false, Tail::decisionText, false},
    {"conflict on the board", DeskArrangement::board, true, false, false, true, false, Tail::boardText, false},
};

class EditorialPendingReviewTableTest : public EditorialPendingReviewTest, public ::testing::WithParamInterface<int>
{
protected:
    // Needs a loaded desk. Each branch leaves the desk in the named state and asserts on the way
    // that it got there, so a row does not pass on a state that never came about.
    void arrange(DeskArrangement arrangement)
    {
        switch (arrangement) {
        case DeskArrangement::none:
            return;
        case DeskArrangement::unclear:
            return unclearWrite();
        case DeskArrangement::unclearWithoutWrite:
            // The write has to fail while the operator may still write. Access is taken away
            // afterwards and the desk read again to learn of it; the change stays pending, so
            // retry is still shown, only off.
            unclearWrite();
            data->canWrite = false;
            return load(true);
        case DeskArrangement::savedNotRefreshed:
            // The write lands; the desk's read after it is refused, with no
            // saved copy to fall back on.
            desk().localStore = nullptr;
            // Both reads are refused while the mutate procedure has no fault, so the write itself
            // goes through and only the refresh after it fails.
            for (const char *read : {EditorialDeskState::kWorkspaceProcedure, EditorialDeskState::kContributorsProcedure})
                standIn.addFault(rpc(read), localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                400, QJsonObject{{"code", "22023"}, {"message", "refused"}})));
            // mutate() answers false here although the row is archived. saved() is what sets this
            // state apart from an unclear write, and it is why the table expects no retry.
            EXPECT_FALSE(mutate("archive_entry", archiveAda()));
            EXPECT_TRUE(desk().saved());
            EXPECT_TRUE(archived(kDeskEntryAda)) << "the write landed";
            ASSERT_TRUE(desk().pending());
            return;
        case DeskArrangement::conflict:
            return conflictOn("archive_entry");
        case DeskArrangement::conflictReviewed:
            conflictOn("archive_entry");
            // A review needs a held conflict, so it can only follow conflictOn().
            ASSERT_NO_THROW(await(desk().reviewLatest(), kStandInFinishes));
            return;
        // The action decides the tail: candidate_book leads to the decision text and board_place
        // to the board text, where a plain entry action leads to the apply button.
        case DeskArrangement::decision:
            return conflictOn("candidate_book");
        case DeskArrangement::board:
            return conflictOn("board_place");
        }
    }
};

TEST_P(EditorialPendingReviewTableTest, ShowsTheActionsThatFitTheDesk)
{
    const PendingReviewCase &c = kPendingReviewCases[GetParam()];
    SCOPED_TRACE(c.what);
    loaded();
    arrange(c.arrangement);
    const EditorialPendingReview review = EditorialPendingReview::of(desk(), true);
    EXPECT_EQ(review.visible, c.visible);
    if (!c.visible)
        return;
    // A desk without a notice is expected to give an empty text in the block.
    EXPECT_EQ(review.notice, desk().notice().value_or(QString()));
    // Expected even in the row whose write is known to be saved, where neither retry nor apply is
    // offered.
    EXPECT_TRUE(review.checkChange);
    EXPECT_TRUE(review.keepCurrent);
    EXPECT_EQ(review.retry, c.retry);
    EXPECT_EQ(review.retryEnabled, c.retryEnabled);
    EXPECT_EQ(review.reviewLatest, c.review);
    EXPECT_EQ(review.currentLine.has_value(), c.currentLine);
    EXPECT_EQ(review.tail, c.tail);
    EXPECT_EQ(review.applyEnabled, c.applyEnabled);
    EXPECT_EQ(review.retryReason, QString::fromUtf8(c.retryReason));
    EXPECT_EQ(review.applyReason, QString::fromUtf8(c.applyReason));
}

// The rows whose retry or apply is on.
std::vector<int> pendingReviewRowsSending()
{
    // With the present table this gives 1 and 5, the unclear save and the reviewed conflict. Row 2
    // shows its retry but has it off already for lack of write access, so a closed guard could not
    // be seen to switch it off.
    std::vector<int> rows;
    for (int i = 0; i < int(std::size(kPendingReviewCases)); ++i) {
        if (kPendingReviewCases[i].retryEnabled || kPendingReviewCases[i].applyEnabled)
            rows.push_back(i);
    }
    return rows;
}

// A fixture type of its own, because a parameterised suite is instantiated by its fixture: this
// way its test runs on the sending rows alone and still inherits arrange().
class EditorialPendingReviewGuardTest : public EditorialPendingReviewTableTest
{
};

// While the console refuses writes the retry and the apply go off, saying
// the console's reason.
TEST_P(EditorialPendingReviewGuardTest, RetryAndApplySayWhyWhileWritesAreRefused)
{
    const PendingReviewCase &c = kPendingReviewCases[GetParam()];
    SCOPED_TRACE(c.what);
    loaded();
    arrange(c.arrangement);
    // The guards are closed one at a time and opened again before the next, so that the reason
    // read belongs to the guard under test and not to an earlier one.
    for (const WriteGuardCase &guard : writeGuardCases(appState())) {
        SCOPED_TRACE(guard.name);
        guard.close();
        // Asked anew after each change of the guards: the earlier result describes the desk as it
        // was when of() was called.
        const EditorialPendingReview review = EditorialPendingReview::of(desk(), true);
        EXPECT_FALSE(review.retryEnabled || review.applyEnabled);
        // No row has both buttons on, so the table tells which reason to read: retryReason for the
        // unclear save, applyReason for the reviewed conflict.
        EXPECT_EQ(c.retryEnabled ? review.retryReason : review.applyReason, guard.why);
        guard.open();
    }
    // The refusals must leave no trace: once the last guard is open, both buttons are back to what
    // the table says, without a reload.
    const EditorialPendingReview again = EditorialPendingReview::of(desk(), true);
    EXPECT_EQ(again.retryEnabled, c.retryEnabled);
    EXPECT_EQ(again.applyEnabled, c.applyEnabled);
}

// The end of Range is exclusive, so the indices run from 0 to the last row.
INSTANTIATE_TEST_SUITE_P(DeskStates, EditorialPendingReviewTableTest,
                         ::testing::Range(0, int(std::size(kPendingReviewCases))));
INSTANTIATE_TEST_SUITE_P(DeskStates, EditorialPendingReviewGuardTest, ::testing::ValuesIn(pendingReviewRowsSending()));

TEST_F(EditorialPendingReviewTest, WhileWritingOnlyTheNoticeShows)
{
    loaded();
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
    bool answered = false;
    // Connected instead of awaited: awaiting would block the test until the write is over, and the
    // state in between could not be seen. The callback writes to a local, so the test has to wait
    // for the answer before it leaves.
    QCoro::connect(desk().mutate(QStringLiteral("archive_entry"), archiveAda()), &desk(), [&](bool) { answered = true; });
    ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(desk().writing());
    const EditorialPendingReview saving = EditorialPendingReview::of(desk(), true);
    EXPECT_TRUE(saving.visible);
    EXPECT_EQ(saving.notice, QStringLiteral("Saving\u2026"));
    EXPECT_FALSE(saving.checkChange || saving.retry || saving.reviewLatest || saving.keepCurrent);
    EXPECT_EQ(saving.tail, Tail::none);
    // The second argument matters during a write: with false the block stays hidden, with true it
    // shows the notice alone.
    EXPECT_FALSE(EditorialPendingReview::of(desk(), false).visible);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return answered; }, kStandInFinishes));
    // A write that succeeded leaves nothing pending, so the block goes away by itself.
    EXPECT_FALSE(EditorialPendingReview::of(desk(), true).visible);
}

TEST_F(EditorialPendingReviewTest, ReviewedLineDescribesTheSelectedEntry)
{
    loaded();
    desk().openStory(QUuid(kDeskStory));
    conflictOn("archive_entry");
    // The current line exists only after the review; without this step the optional read below
    // would be empty.
    ASSERT_NO_THROW(await(desk().reviewLatest(), kStandInFinishes));
    ASSERT_TRUE(desk().selectedEntryRecord() || desk().selectedIssueRecord());
    const QString line = *EditorialPendingReview::of(desk(), false).currentLine;
    // Which record the line describes depends on the selection after the review. For an entry only
    // the start is compared, since more may follow the name; for the Issue the whole line is.
    if (const std::optional<EditorialEntry> entry = desk().selectedEntryRecord()) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("Current: ") + entry->identity.name)) << line.toStdString();
    } else {
        EXPECT_EQ(line, QStringLiteral("Current: Issue A"));
    }
}

// Takes one desk through check, retry and keep in turn. The steps build on each other: the retry
// must archive Ada first, so that the refused restore has a version to keep.
TEST_F(EditorialPendingReviewTest, ButtonsSettleOrKeepTheChange)
{
    loaded();
    unclearWrite();
    // The write did land: the check finds it and the owner closes.
    EXPECT_EQ(await(checkPendingChange(desk()), kStandInFinishes), EditorialPendingOutcome::none)
        << "the lost write never reached the stand-in";
    // An outcome of none leaves the change held, so the retry below still has something to send.
    EXPECT_TRUE(desk().pending());
    // The fault was spent on the first attempt, so the same change now goes through.
    EXPECT_EQ(await(retryPendingChange(desk()), kStandInFinishes), EditorialPendingOutcome::completed);
    EXPECT_TRUE(archived(kDeskEntryAda));

    // The restore is refused and then dropped. Had it reached the data, Ada would no longer be
    // archived at the end.
    conflictOn("restore_entry");
    EXPECT_EQ(await(keepCurrentVersion(desk()), kStandInFinishes), EditorialPendingOutcome::keptCurrent);
    EXPECT_FALSE(desk().pending());
    EXPECT_TRUE(archived(kDeskEntryAda)) << "the kept version";
}

TEST_F(EditorialPendingReviewTest, ApplyWaitsWhileKeepingStillChecks)
{
    loaded();
    // The entry moved on the server: the archive is a conflict, reviewed.
    data->entries[0].insert(QStringLiteral("revision"), 5);
    EXPECT_FALSE(mutate("archive_entry", archiveAda(1)));
    ASSERT_TRUE(desk().conflict());
    ASSERT_NO_THROW(await(desk().reviewLatest(), kStandInFinishes));
    ASSERT_TRUE(EditorialPendingReview::of(desk(), false).applyEnabled);

    // [ KEEP CURRENT VERSION ] asks the backend; [ APPLY MY CHANGES ] meanwhile.
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kOperationProcedure));
    // The task starts running when it is made and stops at the held request. It is kept in a
    // variable so that the test can act while the check is open.
    QCoro::Task<EditorialPendingOutcome> keeping = keepCurrentVersion(desk());
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(EditorialPendingReview::of(desk(), false).applyEnabled) << "off while the check runs";
    // Taken just before the apply, so an equal count afterwards proves that the apply sent
    // nothing, not merely that it failed.
    const qsizetype mutates = calls(EditorialDeskState::kMutateProcedure);
    EXPECT_EQ(await(applyPendingChange(desk()), kStandInFinishes), EditorialPendingOutcome::none);
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), mutates) << "nothing is sent behind the keep";
    standIn.releaseSuspended();
    // Moved because a task cannot be copied; this waits for the keep already begun and does not
    // start a second one.
    EXPECT_EQ(await(std::move(keeping), kStandInFinishes), EditorialPendingOutcome::keptCurrent);
    EXPECT_EQ(desk().notice(), QStringLiteral("The current version is kept. Your change was not saved."));
    EXPECT_FALSE(archived(kDeskEntryAda)) << "what the notice says is what the server holds";
}

// "Current: " describes the candidate, output or Story a held change is about.
TEST_F(EditorialPendingReviewTest, SummaryDescribesTheRecordTheChangeConcerns)
{
    // The summary is a prefix. The rows cover a known consideration and role, a consideration in
    // odd case shown as On Hold, a role key without a label shown as it stands, and an empty
    // consideration that leaves its place between the dots empty. The last row sends an id that is
    // no uuid and still expects the text of a Story.
    struct Case
    {
        const char *action;
        QJsonValue id;
        const char *consideration;
        const char *roleKey;
        const char *summary;
    } cases[] = {
        {"candidate_edit", kDeskCandidate, "confirmed", "photographer", "Ada Marsh · Photographer · Availability confirmed · Alternative"},
        {"candidate_edit", kDeskCandidate, "declined", "photographer", "Ada Marsh · Photographer · Declined · Alternative"},
        {"candidate_edit", kDeskCandidate, "on HOLD", "no_such_role", "Ada Marsh · no_such_role · On Hold · Alternative"},
        {"candidate_edit", kDeskCandidate, "", "photographer", "Ada Marsh · Photographer ·  · Alternative"},
        {"story_edit", "not a uuid", "", "photographer", "Coast · Format not selected · "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.summary);
        data->candidates[0].insert(QStringLiteral("consideration"), QString::fromUtf8(c.consideration));
        data->candidates[0].insert(QStringLiteral("role_key"), QString::fromUtf8(c.roleKey));
        desk().showPage(QStringLiteral("By Story"));
        // From the second row on, the change refused in the row before is still held. It has to be
        // settled before the desk is loaded and written to again.
        if (desk().pending()) {
            ASSERT_NO_THROW(await(keepCurrentVersion(desk()), kStandInFinishes));
        }
        loaded();
        desk().openStory(QUuid(kDeskStory));
        // The 409 only serves to keep the change pending; pendingChangeSummary() describes a held
        // change.
        failNextWrite(409, QStringLiteral("PT409"));
        EXPECT_FALSE(mutate(c.action, {{QStringLiteral("id"), EditorialJSON::fromJsonValue(c.id)}}));
        ASSERT_TRUE(desk().pending());
        const QString summary = pendingChangeSummary(desk());
        EXPECT_TRUE(summary.startsWith(QString::fromUtf8(c.summary))) << summary.toStdString();
    }
}

// The summary shows the labels in the order of the keys and does not remove repeats. A key it does
// not know adds nothing, which is why a list holding just such a key gives an empty text and not
// the prompt.
TEST(EditorialDisciplineChoices, SummaryToggleAndLimit)
{
    EXPECT_EQ(editorialDisciplineSummary({}), QStringLiteral("Choose disciplines"));
    EXPECT_EQ(editorialDisciplineSummary({"stylist"}), QStringLiteral("Stylist"));
    EXPECT_EQ(editorialDisciplineSummary({"stylist", "model", "writer"}), QStringLiteral("Stylist · Model · Writer"));
    EXPECT_EQ(editorialDisciplineSummary({"writer", "Writer"}), QStringLiteral("Writer")) << "keys are exact";
    EXPECT_EQ(editorialDisciplineSummary({"nope"}), QString()) << "not empty, so no prompt";
    EXPECT_EQ(editorialDisciplineSummary({"model", "model"}), QStringLiteral("Model · Model"));

    // The rows turn on the limit of three. A key not yet chosen is disabled at the limit and
    // switching it on returns the list unchanged, while a chosen key stays enabled so that it can
    // be taken out. Switching off removes every copy: model, writer, model becomes writer. A list
    // already over the limit, such as a, b, c, d, is not cut down.
    struct Case
    {
        QStringList keys;
        const char *key;
        bool on;
        QStringList after;
        bool enabledBefore;
    } cases[] = {
        {{}, "model", true, {"model"}, true},
        {{"stylist", "model"}, "writer", true, {"stylist", "model", "writer"}, true},
        {{"stylist", "model", "writer"}, "actor", true, {"stylist", "model", "writer"}, false},
        {{"stylist", "model", "writer"}, "model", false, {"stylist", "writer"}, true},
        {{"model", "writer", "model"}, "model", false, {"writer"}, true},
        {{"writer", "Writer"}, "writer", false, {"Writer"}, true},
        {{"a", "b", "c", "d"}, "model", true, {"a", "b", "c", "d"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.join(',').toStdString() + " " + c.key);
        // Asked about the list before the toggle, not about its result.
        EXPECT_EQ(editorialDisciplineEnabled(c.keys, QString::fromLatin1(c.key)), c.enabledBefore);
        EXPECT_EQ(editorialDisciplinesToggled(c.keys, QString::fromLatin1(c.key), c.on), c.after);
    }
}

} // namespace
} // namespace orvo::test
