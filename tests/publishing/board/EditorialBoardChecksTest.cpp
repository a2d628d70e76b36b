// The Story-level board changes: reassignment, cover and output role, each
// after a fresh read of the boards concerned.
#include "publishing/board/EditorialBoardFixture.h"

#include "localbackend/Fault.h"

namespace orvo::test {
namespace {

const QString kChecksOutput = QStringLiteral("7b000000-0000-4000-8000-000000000001");
const QString kChecksLoose = QStringLiteral("75000000-0000-4000-8000-0000000000aa");

// Adds two records to the base fixture: a Story with no Issue and an output of Coast. The read
// helpers let a test tell a fresh board read from reuse of the shown board.
class EditorialBoardChecksTest : public EditorialBoardTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next line copies a Story row that must
        // already be there. Both additions are made before a test loads the desk, so the first
        // load brings them in.
        EditorialBoardTest::SetUp();
        QJsonObject loose = data->stories.first();
        loose.insert("id", kChecksLoose);
        loose.insert("title", "Loose");
        // A default-constructed QJsonValue is JSON null, so the key stays in the row with a null
        // value instead of going missing.
        loose.insert("issue_id", QJsonValue());
        data->stories.append(loose);
        // The output points at Issue B while its Story sits in Issue A, so making it primary is a
        // real change of destination. Revision 3 comes back as output_revision in the prepared
        // payload.
        data->outputs.append(QJsonObject{{"id", kChecksOutput},
                                         {"story_id", kDeskStory},
                                         {"title", "Print feature"},
                                         {"purpose", "print"},
                                         {"destination_issue_id", kDeskIssueB},
                                         {"archived", false},
                                         {"revision", 3}});
    }
    qsizetype boardReads() const { return calls(EditorialDeskState::kBoardProcedure); }
    // Takes a count saved earlier from boardReads() and lists the Issue of each board call since
    // then, in call order. A read of the board without Issue appears as JSON null.
    QList<QJsonValue> boardReadIssues(qsizetype from) const
    {
        QList<QJsonValue> out;
        const QList<QJsonObject> all = standIn.callsOf(QString::fromLatin1(EditorialDeskState::kBoardProcedure));
        for (qsizetype i = from; i < all.size(); ++i)
            out.append(all.at(i).value("p_issue_id"));
        return out;
    }
    void failNextBoardRead()
    {
        // The fault answers one board read with status 500 and is then used up, so a retry in the
        // same test goes through.
        standIn.addFault(rpc(EditorialDeskState::kBoardProcedure), localbackend::Fault::status(500).times(1));
    }
    // Returns a copy of the first output in the desk's current data. A test can alter the copy
    // without touching the desk, and a later call shows what a reload brought in.
    EditorialOutput output() const { return desk().storyData()->outputs.first(); }
    // Hides the base accessor so that const helpers such as output() can reach the desk. The
    // qualified call is needed: a plain desk() here could pick this same method again and recurse.
    EditorialDeskState &desk() const { return const_cast<EditorialBoardChecksTest *>(this)->EditorialDeskTest::desk(); }
};

TEST_F(EditorialBoardChecksTest, AReassignmentReadsBothBoardsAndCarriesTheirRevisions)
{
    boardLoaded();
    // Counted after loading, so the board reads made by the load itself are left out of the
    // comparison.
    const qsizetype reads = boardReads();
    const std::optional<EditorialAssignmentDecision> decision =
        await(board().prepareReassignment(storyOf(kDeskStory), QUuid(kDeskIssueB)), kStandInFinishes);
    ASSERT_TRUE(decision);
    // The order matters too: the board the Story leaves is read first, then the one it goes to.
    EXPECT_EQ(boardReadIssues(reads), (QList<QJsonValue>{kDeskIssueA, kDeskIssueB}));
    EXPECT_EQ(decision->title, QStringLiteral("Coast"));
    EXPECT_EQ(decision->source, QStringLiteral("Issue A"));
    EXPECT_EQ(decision->target, QStringLiteral("Issue B"));
    EXPECT_EQ(decision->slot, QStringLiteral("Cover"));
    // Each board the move touches gets its own revision entry. Issue A's board stands at
    // kBoardRevision, which is 5, while Issue B, for which the fixture inserts no board, comes out
    // as 0.
    EXPECT_EQ(decision->payload,
              (EditorialJSON::Object{{"story_id", EditorialJSON::string(kDeskStory)},
                                     {"story_revision", EditorialJSON::number(4)},
                                     {"issue_id", EditorialJSON::string(kDeskIssueA)},
                                     {"target_issue_id", EditorialJSON::string(kDeskIssueB)},
                                     {"revisions", EditorialJSON::object({{kDeskIssueA, EditorialJSON::number(kBoardRevision)},
                                                                          {kDeskIssueB, EditorialJSON::number(0)}})}}));
    // Confirmed, the payload goes unchanged and the Story moves.
    EXPECT_TRUE(mutate("board_reassign", decision->payload)) << desk().notice().value_or(QString()).toStdString();
    EXPECT_EQ(storyOf(kDeskStory).issueId, QUuid(kDeskIssueB));
    EXPECT_TRUE(slotHolding(kDeskStory).isEmpty());

    // Twice: new ids, the same content.
    const auto again = [&] { return await(board().prepareReassignment(storyOf(kBoardStoryTide), std::nullopt), kStandInFinishes); };
    const std::optional<EditorialAssignmentDecision> first = again();
    const std::optional<EditorialAssignmentDecision> second = again();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id, second->id);
    // The id belongs to one preparation and is not part of the payload, so preparing twice yields
    // equal payloads as long as nothing changed in between.
    EXPECT_EQ(first->payload, second->payload);
    EXPECT_EQ(first->target, QStringLiteral("No Issue"));
    // Tide has an assignment in Issue A but its slot_id is null, so there is no position to name.
    EXPECT_FALSE(first->slot);
}

TEST_F(EditorialBoardChecksTest, AStoryWithoutIssueIsCheckedAgainstTheBoardWithoutIssue)
{
    boardLoaded();
    const qsizetype reads = boardReads();
    // Its own Issue: nothing to check, nothing read.
    EXPECT_FALSE(await(board().prepareReassignment(storyOf(kChecksLoose), std::nullopt), kStandInFinishes));
    // The target equals the Story's present Issue, here none on both sides, so the method gives up
    // before any call.
    EXPECT_EQ(boardReads(), reads);
    const std::optional<EditorialAssignmentDecision> decision =
        await(board().prepareReassignment(storyOf(kChecksLoose), QUuid(kDeskIssueA)), kStandInFinishes);
    ASSERT_TRUE(decision);
    EXPECT_EQ(boardReadIssues(reads), (QList<QJsonValue>{QJsonValue(), kDeskIssueA}));
    EXPECT_EQ(decision->source, QStringLiteral("No Issue"));
    EXPECT_EQ(decision->payload.value("issue_id"), EditorialJSON::null());
    // JSON keys cannot be null, so the board without Issue is entered under the nil UUID, although
    // issue_id in the same payload is null.
    EXPECT_EQ(decision->payload.value("revisions").toObject().keys(),
              (QStringList{QStringLiteral("00000000-0000-0000-0000-000000000000"), kDeskIssueA}));
}

TEST_F(EditorialBoardChecksTest, AFailedCheckReadIsShownAndTheDeskReloads)
{
    boardLoaded();
    const QString text = QStringLiteral("The current assignment could not be checked. Try again.");
    // The second of the two reads fails: the first one's board is dropped too.
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kBoardProcedure));
    QCoro::Task<std::optional<EditorialAssignmentDecision>> preparing =
        board().prepareReassignment(storyOf(kDeskStory), QUuid(kDeskIssueB));
    ASSERT_TRUE(standIn.waitForSuspended());
    // Armed only now, with the first read already held, so that the fault falls on the second one.
    failNextBoardRead();
    // Taken before the release, so that a higher count afterwards shows the desk reading its
    // access again as part of the reload.
    const qsizetype accessReads = calls(EditorialDeskState::kAccessProcedure);
    standIn.releaseSuspended();
    EXPECT_FALSE(await(std::move(preparing), kStandInFinishes));
    EXPECT_EQ(board().notice(), text);
    EXPECT_GT(calls(EditorialDeskState::kAccessProcedure), accessReads);
    EXPECT_TRUE(operations().isEmpty());
}

TEST_F(EditorialBoardChecksTest, TheCoverToggleUsesTheShownBoardAndRunsOneAtATime)
{
    boardLoaded();
    const qsizetype reads = boardReads();
    // Holding the mutation keeps the first toggle in flight, which is the state the preview and
    // the second toggle are tested in.
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
    QCoro::Task<void> toggling = board().toggleCover(storyOf(kBoardStoryTide));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(boardReads(), reads); // the shown board is the Story's: no read
    EXPECT_EQ(board().coverPreview(), (EditorialCoverPreview{QUuid(kBoardStoryTide), true}));
    // A second toggle, even for another Story, is ignored.
    ASSERT_NO_THROW(await(board().toggleCover(storyOf(kBoardStoryRidge)), kStandInFinishes));
    // The ignored toggle returns while the first is still held, and it must not replace the
    // preview with its own Story.
    EXPECT_EQ(board().coverPreview()->story, QUuid(kBoardStoryTide));
    standIn.releaseSuspended();
    ASSERT_NO_THROW(await(std::move(toggling), kStandInFinishes));
    EXPECT_FALSE(board().coverPreview());
    ASSERT_EQ(operations().size(), 1);
    const QJsonObject sent = operations().first().second;
    EXPECT_EQ(operations().first().first, QStringLiteral("board_cover"));
    EXPECT_EQ(sent.value("is_cover"), QJsonValue(true));
    // The revision comes from the board on screen. If that board were out of date, this number is
    // what would show it to the receiver of the mutation.
    EXPECT_EQ(sent.value("revisions").toObject(), (QJsonObject{{kDeskIssueA, kBoardRevision}}));
    EXPECT_EQ(storyOf(kBoardStoryTide).isCover, true);
}

// Far belongs to Issue B while Issue A is shown, so the revision at hand is the wrong one and
// Issue B's board has to be read before sending.
TEST_F(EditorialBoardChecksTest, ACoverOfAnotherIssueIsReadFirstAndAFailedReadSendsNothing)
{
    boardLoaded();
    failNextBoardRead();
    ASSERT_NO_THROW(await(board().toggleCover(storyOf(kBoardStoryElsewhere)), kStandInFinishes));
    EXPECT_EQ(board().notice(), QStringLiteral("The cover intention could not be checked."));
    EXPECT_EQ(desk().notice(), board().notice());
    EXPECT_FALSE(board().coverPreview());
    EXPECT_TRUE(operations().isEmpty());

    // The fault is spent, so the same toggle now succeeds. The new count leaves out the failed
    // read.
    const qsizetype reads = boardReads();
    ASSERT_NO_THROW(await(board().toggleCover(storyOf(kBoardStoryElsewhere)), kStandInFinishes));
    ASSERT_FALSE(boardReadIssues(reads).isEmpty());
    // Just the first read is pinned to Issue B, since further board reads may follow once the
    // write is done.
    EXPECT_EQ(boardReadIssues(reads).first(), QJsonValue(kDeskIssueB));
    ASSERT_EQ(operations().size(), 1);
    EXPECT_EQ(operations().first().second.value("revisions").toObject(), (QJsonObject{{kDeskIssueB, 0}}));
}

TEST_F(EditorialBoardChecksTest, AnOutputRoleIsCheckedAgainstTheStorysBoard)
{
    boardLoaded();
    const std::optional<EditorialOutputRoleDecision> decision =
        await(board().prepareOutputRole(storyOf(kDeskStory), output(), QStringLiteral("primary")), kStandInFinishes);
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->output, QStringLiteral("Print feature"));
    EXPECT_EQ(decision->previous, QStringLiteral("Issue B"));
    EXPECT_EQ(decision->target, QStringLiteral("Issue A"));
    // The payload already carries confirmed as true, because it is sent unchanged once the user
    // agrees. It holds three kinds of revision: Story 4, output 3 and board 5.
    EXPECT_EQ(decision->payload,
              (EditorialJSON::Object{{"issue_id", EditorialJSON::string(kDeskIssueA)},
                                     {"story_id", EditorialJSON::string(kDeskStory)},
                                     {"story_revision", EditorialJSON::number(4)},
                                     {"output_id", EditorialJSON::string(kChecksOutput)},
                                     {"output_revision", EditorialJSON::number(3)},
                                     {"role", EditorialJSON::string("primary")},
                                     {"confirmed", EditorialJSON::boolean(true)},
                                     {"revisions", EditorialBoardState::boardRevisionsPayload(QUuid(kDeskIssueA), kBoardRevision)}}));
    EXPECT_TRUE(mutate("board_output_role", decision->payload));
    EXPECT_EQ(output().destinationIssueId, QUuid(kDeskIssueA));

    // Archived: nothing read. A failed read: the desk's notice, then its reload.
    EditorialOutput archived = output();
    // Only the local copy is archived, so the refusal has to come from the output passed in and
    // not from the desk's own data.
    archived.archived = true;
    const qsizetype reads = boardReads();
    EXPECT_FALSE(await(board().prepareOutputRole(storyOf(kDeskStory), archived, QStringLiteral("primary")), kStandInFinishes));
    EXPECT_EQ(boardReads(), reads);
    // The role is now "additional", and the output is not archived, so this call does reach the
    // board read and meets the fault.
    failNextBoardRead();
    EXPECT_FALSE(await(board().prepareOutputRole(storyOf(kDeskStory), output(), QStringLiteral("additional")),
                       kStandInFinishes));
    EXPECT_EQ(desk().notice(), QStringLiteral("The current output appearance could not be checked. Try again."));
}

} // namespace
} // namespace orvo::test
