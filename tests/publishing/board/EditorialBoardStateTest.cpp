// The board store against the stand-in: its reads, queries, arrangement
// writes, undo and drops.
#include "publishing/board/EditorialBoardFixture.h"

#include "editorial/EditorialScrollPosition.h"
#include "localbackend/Fault.h"
#include "publishing/board/EditorialBoardStructureForm.h"
#include "platform/json/UuidText.h"

namespace orvo::test {
namespace {

using namespace std::chrono_literals;

class EditorialBoardStateTest : public EditorialBoardTest
{
protected:
    const char *boardProcedure() const { return EditorialDeskState::kBoardProcedure; }
    // The board's next read fails with a 500 after a while.
    void slowFailingRead() { standIn.addFault(rpc(boardProcedure()), localbackend::Fault::status(500).after(300ms).times(1)); }
    // Keeps the order of the list, so a comparison with expected titles checks the sorting as well
    // as the membership.
    QStringList titles(const QList<EditorialStory> &stories) const
    {
        QStringList out;
        for (const EditorialStory &story : stories)
            out.append(story.title);
        return out;
    }
};

// Covers the store before and after its first read. The part before boardLoaded() has to come
// first, because it checks the stamp given while no board is held.
TEST_F(EditorialBoardStateTest, ReadsTheSelectedIssuesBoardAndAnswersItsQueries)
{
    // Without a board a change is stamped with no Issue at revision -1.
    const EditorialJSON::Object empty = board().boardContextPayload({});
    EXPECT_EQ(empty.value("issue_id"), EditorialJSON::null());
    EXPECT_EQ(empty.value("revisions"), EditorialBoardState::boardRevisionsPayload(std::nullopt, -1));

    boardLoaded();
    EXPECT_EQ(lastCall(boardProcedure()).value("p_issue_id").toString(), kDeskIssueA);
    EXPECT_EQ(board().record()->revision, kBoardRevision);
    ASSERT_EQ(board().chapters().size(), 2);
    EXPECT_EQ(board().chapters().first().id, QUuid(kBoardChapterOne));
    EXPECT_EQ(board().visibleSlots().size(), 4);
    EXPECT_EQ(board().occupant(QUuid(kBoardSlotCover))->title, QStringLiteral("Coast"));
    // The feature slot is visible but holds no Story. Other tests rely on this when they place
    // "Tide" there without being asked first.
    EXPECT_FALSE(board().occupant(QUuid(kBoardSlotFeature)));
    // Unassigned: by board position, Stories without an assignment last; paused only when asked.
    EXPECT_EQ(titles(board().unassignedStories()), (QStringList{"Tide", "Ridge"}));
    // The filter works on the board already held: "Lull" joins the list with no new read in
    // between.
    board().setIncludePaused(true);
    EXPECT_EQ(titles(board().unassignedStories()), (QStringList{"Tide", "Ridge", "Lull"}));
    board().setIncludePaused(false);
    EXPECT_EQ(titles(board().boardStories()), (QStringList{"Coast", "Tide", "Ridge"}));

    // An issue_id passed in by the caller is replaced: "other" goes in and the shown Issue comes
    // out. A change is therefore stamped with the Issue and revision of the board on screen.
    const EditorialJSON::Object stamped = board().boardContextPayload({{"issue_id", EditorialJSON::string("other")}});
    EXPECT_EQ(stamped.value("issue_id"), EditorialJSON::string(kDeskIssueA));
    EXPECT_EQ(stamped.value("revisions"), EditorialBoardState::boardRevisionsPayload(QUuid(kDeskIssueA), kBoardRevision));
    // The desk carries and saves the same board.
    EXPECT_EQ(board().data()->json, board().record()->toJson());
}

// A saved or re-read copy of the board, applied, shows that copy; the same
// copy applied again after the board's own read brought another shows it
// again; the desk always carries the board it shows.
TEST_F(EditorialBoardStateTest, ACopyAppliedAfterTheBoardsOwnReadIsShownAgain)
{
    boardLoaded();
    // Both copies are taken by value, so the later steps cannot alter them. The second differs
    // from the first in its revision alone, which makes the revision enough to tell which copy is
    // shown.
    const EditorialBoardSnapshot read = *board().data();
    EditorialBoardSnapshot later = read;
    later.json.insert(QStringLiteral("revision"), kBoardRevision + 1);

    struct Step
    {
        const char *name;
        std::function<void()> act;
        qint64 revision;
    };
    const Step steps[] = {
        {"the later copy", [&] { board().applyCachedSnapshot(later); }, kBoardRevision + 1},
        {"the same copy again", [&] { board().applyCachedSnapshot(later); }, kBoardRevision + 1},
        {"the board's own read", [&] { refresh(); }, kBoardRevision},
        {"the later copy after the read", [&] { board().applyCachedSnapshot(later); }, kBoardRevision + 1},
        {"the first copy", [&] { board().applyCachedSnapshot(read); }, kBoardRevision},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_TRUE(board().record());
        EXPECT_EQ(board().record()->revision, step.revision);
        EXPECT_EQ(board().phase(), EditorialLoad::loaded);
        ASSERT_TRUE(board().data());
        EXPECT_EQ(board().data()->json, board().record()->toJson());
    }
}

// Runs two overtaken reads per case, one that is answered well and one that fails. In both the
// store must stay idle, since the answer belongs to a board it has let go.
TEST_F(EditorialBoardStateTest, AnAnswerOverTakenByAResetOrIssueChangeIsDropped)
{
    struct Case
    {
        const char *name;
        std::function<void(EditorialBoardState &)> meanwhile;
    };
    const Case cases[] = {
        {"issue change", [](EditorialBoardState &b) { b.clearForIssueChange(); }},
        {"reset", [](EditorialBoardState &b) { b.reset(); }},
    };
    boardLoaded();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the store empty, so a board is read again. Otherwise the check
        // for a missing record at the end would hold without the case having done anything.
        refresh();
        ASSERT_TRUE(board().record());
        standIn.suspendNext(QString::fromLatin1(boardProcedure()));
        QCoro::Task<void> reading = board().refresh();
        ASSERT_TRUE(standIn.waitForSuspended());
        c.meanwhile(board());
        standIn.releaseSuspended();
        // A QCoro task cannot be copied, so it is moved into await. The late answer has to end
        // quietly: no exception, no record, no change of phase.
        ASSERT_NO_THROW(await(std::move(reading), kStandInFinishes));
        EXPECT_FALSE(board().record());
        EXPECT_EQ(board().phase(), EditorialLoad::idle);

        // Its failure too.
        refresh();
        slowFailingRead();
        QCoro::Task<void> failing = board().refresh();
        // The read is already under way when the board is cleared, because a QCoro task starts
        // running when it is called. The fault holds its failure back for 300 ms, which leaves
        // time for the clearing to come first.
        c.meanwhile(board());
        ASSERT_NO_THROW(await(std::move(failing), kStandInFinishes));
        EXPECT_EQ(board().phase(), EditorialLoad::idle);
        EXPECT_FALSE(board().notice());
    }
}

// The older read is slow and fails, the newer one succeeds at once. The older failure arrives last
// and must neither remove the loaded board nor raise a notice.
TEST_F(EditorialBoardStateTest, OnlyTheNewestOfOverlappingReadsPublishes)
{
    boardLoaded();
    slowFailingRead();
    QCoro::Task<void> older = board().refresh();
    refresh();
    ASSERT_NO_THROW(await(std::move(older), kStandInFinishes));
    EXPECT_EQ(board().phase(), EditorialLoad::loaded);
    EXPECT_TRUE(board().record());
    EXPECT_FALSE(board().notice());
}

// A failed read takes the shown record away and puts a notice in its place. The fault applies
// once, so the second refresh succeeds and has to remove that notice.
TEST_F(EditorialBoardStateTest, AFailedReadIsShownAndAGoodOneClearsIt)
{
    boardLoaded();
    standIn.addFault(rpc(boardProcedure()), localbackend::Fault::status(500).times(1));
    refresh();
    EXPECT_EQ(board().phase(), EditorialLoad::failed);
    EXPECT_FALSE(board().record());
    EXPECT_EQ(board().notice(),
              QStringLiteral("The Issue arrangement could not be refreshed. Your pending change is preserved."));
    refresh();
    EXPECT_EQ(board().phase(), EditorialLoad::loaded);
    EXPECT_FALSE(board().notice());
}

TEST_F(EditorialBoardStateTest, ComingBackToAnIssueRestoresItsScrollAnchor)
{
    boardLoaded();
    board().scrollPosition().setId(QStringLiteral("slot-3"));
    // An Issue change clears the anchor from view but remembers it for that Issue, so the next
    // read of the same Issue brings "slot-3" back. A reset forgets the remembered anchor as well,
    // which the last check shows after a fresh load.
    board().clearForIssueChange();
    EXPECT_FALSE(board().scrollPosition().id());
    refresh();
    EXPECT_EQ(board().scrollPosition().id(), QStringLiteral("slot-3"));
    board().reset();
    loaded();
    EXPECT_FALSE(board().scrollPosition().id());
}

// Follows one placement from request to undo. The slot is empty, so the request goes straight out
// without a decision.
TEST_F(EditorialBoardStateTest, PlacingIntoAnEmptySlotSendsPlaceAndBringsTheUndoOffer)
{
    boardLoaded();
    EXPECT_FALSE(board().record()->undo);
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
    ASSERT_EQ(operations().size(), 1);
    const auto [action, payload] = operations().last();
    EXPECT_EQ(action, QStringLiteral("board_place"));
    EXPECT_EQ(payload.value("story_id").toString(), kBoardStoryTide);
    EXPECT_EQ(payload.value("story_revision").toInteger(), 2);
    EXPECT_EQ(payload.value("slot_id").toString(), kBoardSlotFeature);
    EXPECT_EQ(payload.value("mode").toString(), QStringLiteral("place"));
    EXPECT_EQ(payload.value("allow_mismatch"), QJsonValue(false));
    // No Story is displaced, so no occupant revision is sent. A placement onto a held slot does
    // carry one.
    EXPECT_FALSE(payload.contains("occupant_revision"));
    EXPECT_EQ(payload.value("issue_id").toString(), kDeskIssueA);
    // The revision sent is the one shown before the write. The board read afterwards is one
    // higher.
    EXPECT_EQ(payload.value("revisions").toObject(), (QJsonObject{{kDeskIssueA, kBoardRevision}}));
    EXPECT_FALSE(board().decision());
    EXPECT_EQ(slotHolding(kBoardStoryTide), kBoardSlotFeature);
    // The desk's re-read brought the new revision and the server's undo offer.
    ASSERT_TRUE(board().record()->undo);
    EXPECT_EQ(board().record()->revision, kBoardRevision + 1);

    ASSERT_NO_THROW(await(board().undo(), kStandInFinishes));
    EXPECT_EQ(operations().last().first, QStringLiteral("board_undo"));
    // The undo names the operation it takes back. The placement was the first mutate call, so its
    // operation id is the one expected, compared in lower case.
    const QString placing =
        standIn.callsOf(QString::fromLatin1(EditorialDeskState::kMutateProcedure)).first().value("p_operation_id").toString();
    EXPECT_EQ(operations().last().second.value("undo_operation_id").toString(), placing.toLower());
    EXPECT_TRUE(slotHolding(kBoardStoryTide).isEmpty());
    EXPECT_FALSE(board().record()->undo);
    // Without an offer nothing is sent.
    ASSERT_NO_THROW(await(board().undo(), kStandInFinishes));
    EXPECT_EQ(operations().size(), 2);
}

// An undo offer ends on the server (its 15 minutes are over): the next read no
// longer offers it, and an undo pressed on the board shown before is refused
// for good: the change ends with its reason, nothing stays pending.
TEST_F(EditorialBoardStateTest, AnUndoTheServerNoLongerOffersEndsTheChange)
{
    const auto expireOffer = [this] {
        QJsonObject b = data->boards.value(kDeskIssueA);
        QJsonObject offer = b.value("undo").toObject();
        ASSERT_FALSE(offer.isEmpty());
        offer.insert("expires_at", "2020-01-01T00:00:00.000Z");
        b.insert("undo", offer);
        data->boards.insert(kDeskIssueA, b);
    };
    struct Case
    {
        const char *name;
        bool readAgainFirst;
    };
    for (const Case &c : {Case{"read after the offer ended", true}, Case{"pressed on the board shown before", false}}) {
        SCOPED_TRACE(c.name);
        boardLoaded();
        ASSERT_NO_THROW(
            await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
        ASSERT_TRUE(board().record()->undo);
        expireOffer();
        const qsizetype before = operations().size();
        // With a read first, the client sees that the offer is gone and sends nothing. Without it
        // the client still holds the offer, so the undo goes out and the refusal comes from the
        // server.
        if (c.readAgainFirst) {
            refresh();
            EXPECT_FALSE(board().record()->undo) << "an offer whose time is over is not offered";
            ASSERT_NO_THROW(await(board().undo(), kStandInFinishes));
            EXPECT_EQ(operations().size(), before) << "nothing is sent without an offer";
        } else {
            ASSERT_NO_THROW(await(board().undo(), kStandInFinishes));
            ASSERT_EQ(operations().size(), before + 1);
            EXPECT_EQ(operations().last().first, QStringLiteral("board_undo"));
            EXPECT_FALSE(desk().pending()) << "a definite refusal leaves nothing pending";
            EXPECT_FALSE(desk().writing());
            EXPECT_EQ(desk().notice(),
                      QStringLiteral("This undo is no longer available. The Issue shows its current arrangement."));
            EXPECT_FALSE(board().record()->undo) << "the board read again shows no offer";
            EXPECT_TRUE(board().canWrite()) << "the board's controls are free again";
        }
        EXPECT_EQ(slotHolding(kBoardStoryTide), kBoardSlotFeature) << "the placement stands";
        // The next case starts from the fixture's board again.
        ASSERT_NO_THROW(await(board().unassign(storyOf(kBoardStoryTide)), kStandInFinishes));
        // Clears what the desk last said, so the next case's check of the notice cannot be met by
        // old text.
        desk().showNotice(std::nullopt);
    }
}

// A request for a held slot stops at a decision, and the write follows when place() is called with
// the chosen mode.
TEST_F(EditorialBoardStateTest, AHeldSlotAsksFirstAndTheChosenModeIsSent)
{
    boardLoaded();
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotCover)), kStandInFinishes));
    EXPECT_TRUE(operations().isEmpty());
    ASSERT_TRUE(board().decision());
    // Copied because the store drops its own decision once the placement is made, while the test
    // goes on using this one.
    const EditorialBoardDecision decision = *board().decision();
    EXPECT_EQ(decision.occupant->id, QUuid(kDeskStory));
    // "Tide" sits in Unassigned, so there is no slot it comes from. That is why the swap below has
    // no place to give "Coast", which ends up unassigned.
    EXPECT_FALSE(decision.source);
    EXPECT_EQ(decision.revision, kBoardRevision);

    EXPECT_TRUE(await(board().place(decision, QStringLiteral("swap"), true), kStandInFinishes));
    const QJsonObject sent = operations().last().second;
    EXPECT_EQ(sent.value("mode").toString(), QStringLiteral("swap"));
    EXPECT_EQ(sent.value("allow_mismatch"), QJsonValue(true));
    // This is the revision of "Coast", the displaced Story. The moved Story's own revision travels
    // separately as story_revision.
    EXPECT_EQ(sent.value("occupant_revision").toInteger(), 4);
    EXPECT_FALSE(board().decision());
    EXPECT_EQ(slotHolding(kBoardStoryTide), kBoardSlotCover);
    EXPECT_TRUE(slotHolding(kDeskStory).isEmpty());

    // A Story that holds a visible slot names it as the source.
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kDeskStory), slotOf(kBoardSlotFeature)), kStandInFinishes));
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
    ASSERT_TRUE(board().decision());
    EXPECT_EQ(board().decision()->source->id, QUuid(kBoardSlotCover));
}

// A decision carries the revision it was made at. Here it was made at kBoardRevision and the board
// is re-read at kBoardRevision + 1, so place() returns false, drops the decision and says that the
// arrangement changed.
TEST_F(EditorialBoardStateTest, AConfirmationAfterTheBoardMovedOnSendsNothing)
{
    boardLoaded();
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotCover)), kStandInFinishes));
    const EditorialBoardDecision decision = *board().decision();
    // Only the revision is raised and the arrangement stays as it was. The mismatch in revision
    // alone is enough to refuse the confirmation.
    QJsonObject moved = data->boards.value(kDeskIssueA);
    moved.insert("revision", kBoardRevision + 1);
    data->boards.insert(kDeskIssueA, moved);
    refresh();
    EXPECT_FALSE(await(board().place(decision, QStringLiteral("replace"), true), kStandInFinishes));
    EXPECT_TRUE(operations().isEmpty());
    EXPECT_FALSE(board().decision());
    EXPECT_EQ(board().notice(), EditorialBoardState::arrangementChangedNotice());
}

TEST_F(EditorialBoardStateTest, PlacementsThatChangeNothingSendNothing)
{
    boardLoaded();
    // A copy of a real, empty slot with another id. Everything else about it would allow the
    // placement, so the refusal must come from the id not being on the board.
    EditorialBoardSlot unknown = slotOf(kBoardSlotFeature);
    unknown.id = QUuid(QStringLiteral("5b000000-0000-4000-8000-0000000000ff"));
    const std::pair<const char *, std::pair<QString, EditorialBoardSlot>> cases[] = {
        {"the slot it holds", {kDeskStory, slotOf(kBoardSlotCover)}},
        {"a Story of another Issue", {kBoardStoryElsewhere, slotOf(kBoardSlotFeature)}},
        {"a slot not on the board", {kBoardStoryTide, unknown}},
    };
    for (const auto &[name, asked] : cases) {
        ASSERT_NO_THROW(await(board().requestPlacement(storyOf(asked.first), asked.second), kStandInFinishes)) << name;
        EXPECT_TRUE(operations().isEmpty()) << name;
        EXPECT_FALSE(board().decision()) << name;
    }
}

// Runs a table of drops against one board that keeps changing. The cases build on each other:
// "Tide" goes to the feature slot, then to the opener, then back to Unassigned, so reordering or
// removing a case can break later ones.
TEST_F(EditorialBoardStateTest, DropsActOnlyOnTextsOfTheShownBoard)
{
    boardLoaded();
    // Taken before the first case. That case's placement raises the revision, which makes this
    // text stale by the time the second case drops it.
    const QString staleText = *board().dragPayload(QStringLiteral("story"), QUuid(kBoardStoryTide));
    // A kind or item without a drag text gives an empty string, so the case still goes through
    // acceptDrop and is checked there.
    const auto text = [&](const char *kind, const QString &item) {
        return board().dragPayload(QString::fromLatin1(kind), QUuid(item)).value_or(QString());
    };
    const auto slot = [&](const QString &id) { return std::optional<EditorialBoardSlot>(slotOf(id)); };
    struct Case
    {
        const char *name;
        // Text and target are functions because they must be made when their case runs. Built
        // along with the table, they would all carry the first revision, and every case after the
        // first accepted drop would be refused as stale.
        std::function<QString()> text;
        std::function<std::optional<EditorialBoardSlot>()> target;
        std::optional<QUuid> chapter;
        bool toUnassigned;
        const char *sends; // none: refused (or, for a held slot, a decision)
        std::function<void(const QJsonObject &)> check;
    };
    const std::vector<Case> cases{
        {"Story onto an empty slot", [&] { return text("story", kBoardStoryTide); }, [&] { return slot(kBoardSlotFeature); },
         std::nullopt, false, "board_place",
         [](const QJsonObject &p) { EXPECT_EQ(p.value("slot_id").toString(), kBoardSlotFeature); }},
        {"a text made before the board moved on", [&] { return staleText; }, [&] { return slot(kBoardSlotOpener); },
         std::nullopt, false, nullptr, {}},
        {"workspace in lower case",
         [&] {
             QStringList pieces = text("story", kBoardStoryTide).split(':');
             // Piece 1 is the workspace and is compared as written, so a change of case makes the
             // text foreign to this board.
             pieces[1] = pieces[1].toLower();
             return pieces.join(':');
         },
         [&] { return slot(kBoardSlotOpener); }, std::nullopt, false, nullptr, {}},
        {"item id in lower case",
         [&] {
             QStringList pieces = text("story", kBoardStoryTide).split(':');
             // Piece 6 is the item id. In lower case it still names the same Story, so this drop
             // is accepted, unlike the one with the altered workspace.
             pieces[6] = pieces[6].toLower();
             return pieces.join(':');
         },
         [&] { return slot(kBoardSlotOpener); }, std::nullopt, false, "board_place", {}},
        {"Story onto a column end", [&] { return text("story", kBoardStoryRidge); }, [] { return std::nullopt; },
         QUuid(kBoardChapterOne), false, nullptr, {}},
        {"unplaced Story onto Unassigned", [&] { return text("story", kBoardStoryRidge); }, [] { return std::nullopt; },
         std::nullopt, true, nullptr, {}},
        {"paused Story", [&] { return text("story", kBoardStoryLull); }, [&] { return slot(kBoardSlotLoose); },
         std::nullopt, false, nullptr, {}},
        {"placed Story onto Unassigned", [&] { return text("story", kBoardStoryTide); }, [] { return std::nullopt; },
         std::nullopt, true, "board_unassign",
         [](const QJsonObject &p) { EXPECT_EQ(p.value("story_id").toString(), kBoardStoryTide); }},
        {"slot onto its own card", [&] { return text("slot", kBoardSlotLoose); }, [&] { return slot(kBoardSlotLoose); },
         std::nullopt, false, nullptr, {}},
        {"slot onto another card", [&] { return text("slot", kBoardSlotLoose); }, [&] { return slot(kBoardSlotFeature); },
         std::nullopt, false, "board_move_slot",
         [](const QJsonObject &p) {
             EXPECT_EQ(p.value("id").toString(), kBoardSlotLoose);
             // The target card supplies both values: the slot moves into that card's chapter and
             // lands directly before it.
             EXPECT_EQ(p.value("chapter_id").toString(), kBoardChapterTwo);
             EXPECT_EQ(p.value("before_id").toString(), kBoardSlotFeature);
         }},
        {"slot onto Unassigned", [&] { return text("slot", kBoardSlotLoose); }, [] { return std::nullopt; },
         QUuid(kBoardChapterOne), true, "board_move_slot",
         [](const QJsonObject &p) {
             // The chapter passed in: a column end's; Unassigned passes none.
             EXPECT_EQ(p.value("chapter_id").toString(), kBoardChapterOne);
             // Without a target card there is nothing to land before, so before_id is null and the
             // slot goes to the end of the chapter. The toUnassigned flag does not turn a slot's
             // drop into an unassign.
             EXPECT_TRUE(p.value("before_id").isNull());
         }},
        {"another kind", [&] { return text("story", kBoardStoryTide).replace(":story:", ":Story:"); },
         [&] { return slot(kBoardSlotFeature); }, std::nullopt, false, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = operations().size();
        // Tells at once whether the drop was taken. The write runs on afterwards, so an accepted
        // case has to wait for its operation.
        const bool accepted = board().acceptDrop(c.text(), c.target(), c.chapter, c.toUnassigned);
        EXPECT_EQ(accepted, c.sends != nullptr);
        if (!c.sends) {
            EXPECT_EQ(operations().size(), before);
            continue;
        }
        ASSERT_TRUE(settled(before));
        EXPECT_EQ(operations().last().first, QString::fromLatin1(c.sends));
        if (c.check)
            c.check(operations().last().second);
        ASSERT_TRUE(waitUntil([&] { return board().canWrite(); }, kStandInFinishes));
    }

    // A Story dropped on a held slot asks first and writes nothing yet.
    const qsizetype before = operations().size();
    // Accepted does not mean sent: the drop returns true because it leads to a decision, as a
    // placement request on a held slot does.
    EXPECT_TRUE(board().acceptDrop(text("story", kBoardStoryRidge), slot(kBoardSlotCover), std::nullopt, false));
    ASSERT_TRUE(waitUntil([&] { return board().decision().has_value(); }, kStandInFinishes));
    EXPECT_EQ(operations().size(), before);
}

TEST_F(EditorialBoardStateTest, AClosedGateGivesNoDragTextAndRefusesDrops)
{
    // The rights are taken away before the load, so the client knows of it and stops the write
    // itself.
    data->canWrite = false;
    data->canManage = false;
    load();
    ASSERT_EQ(board().phase(), EditorialLoad::loaded);
    EXPECT_FALSE(board().canWrite());
    EXPECT_FALSE(board().dragPayload(QStringLiteral("story"), QUuid(kBoardStoryTide)));
    const EditorialAccess access = *desk().access();
    // Built by hand because the store gives no text here. It matches the current workspace,
    // person, Issue and revision, so the closed gate is what refuses it, not a stale or foreign
    // text.
    const QString text = EditorialBoardDragText::write(*access.tenantId, *access.actorId, QUuid(kDeskIssueA),
                                                       kBoardRevision, QStringLiteral("story"), QUuid(kBoardStoryTide));
    EXPECT_FALSE(board().acceptDrop(text, slotOf(kBoardSlotFeature), std::nullopt, false));
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
    EXPECT_TRUE(operations().isEmpty());
}

TEST_F(EditorialBoardStateTest, TheServerRefusesABoardWriteWithoutTheRight)
{
    boardLoaded();
    // Taken away after the load, so the client still believes it may write and sends the request.
    // The one operation counted below is therefore a refused one.
    data->canWrite = false;
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
    ASSERT_EQ(operations().size(), 1);
    EXPECT_TRUE(slotHolding(kBoardStoryTide).isEmpty());
    EXPECT_TRUE(desk().notice());
    // The desk has to say something, and it must not be the message of a saved change.
    EXPECT_NE(desk().notice(), QStringLiteral("Your change is saved."));
}

// A structure change that takes away a slot the undo offer would put a Story
// back into ends the offer: the Story stays in Unassigned, never on no card.
TEST_F(EditorialBoardStateTest, RemovingASlotTheUndoWouldRefillEndsTheOffer)
{
    boardLoaded();
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
    ASSERT_TRUE(board().record()->undo);
    // "Coast" held the cover slot before and after the placement.
    EditorialBoardEditor removing = EditorialBoardEditor::make(QStringLiteral("removeSlot"));
    removing.slot = slotOf(kBoardSlotCover);
    EditorialBoardStructureForm removal(desk(), board(), removing);
    // The removal goes through the form, as a structure change does, so the offer ends through the
    // normal write and the read that follows it.
    ASSERT_TRUE(await(removal.save(), kStandInFinishes));
    EXPECT_FALSE(board().record()->undo) << "the offer no longer fits the structure";
    EXPECT_TRUE(data->boards.value(kDeskIssueA).value("undo").isNull());
    EXPECT_TRUE(titles(board().unassignedStories()).contains(QStringLiteral("Coast")));
    const qsizetype before = operations().size();
    ASSERT_NO_THROW(await(board().undo(), kStandInFinishes));
    EXPECT_EQ(operations().size(), before) << "nothing is sent without an offer";
    EXPECT_TRUE(slotHolding(kDeskStory).isEmpty()) << "the Story is not put back into the archived slot";
}

// An assignment naming a slot the board does not show (archived or gone) is
// not a placement: its Story is listed in Unassigned.
TEST_F(EditorialBoardStateTest, AStoryWhoseSlotIsNotShownIsUnassigned)
{
    struct Case
    {
        const char *name;
        std::function<void(QJsonObject &)> change;
    };
    const Case cases[] = {
        {"archived slot",
         [](QJsonObject &b) {
             QJsonArray slotRows = b.value("slots").toArray();
             QJsonObject cover = slotRows.at(0).toObject();
             cover.insert("archived", true);
             slotRows.replace(0, cover);
             b.insert("slots", slotRows);
         }},
        {"missing slot",
         [](QJsonObject &b) {
             QJsonArray slotRows = b.value("slots").toArray();
             slotRows.removeAt(0);
             b.insert("slots", slotRows);
         }},
    };
    // Kept so that the second case starts from the untouched board and not from the first case's
    // change.
    const QJsonObject original = data->boards.value(kDeskIssueA);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject b = original;
        c.change(b);
        data->boards.insert(kDeskIssueA, b);
        // Lets go of the shown board, so the list checked below can only come from the changed
        // rows.
        board().clearForIssueChange();
        if (!desk().storyData())
            boardLoaded();
        else
            refresh();
        // "Coast" still has its assignment to the cover slot. It joins "Tide" and "Ridge" because
        // that slot is no longer shown.
        EXPECT_EQ(titles(board().unassignedStories()), (QStringList{"Coast", "Tide", "Ridge"}));
    }
}

// Two checks of one lost change out at once: the first to be answered finds
// it made and ends it. The operator's next change is refused (the board moved
// since) and stays pending. The other check, answered after that, is about
// the change already ended: it tells nothing of the newer one.
TEST_F(EditorialBoardStateTest, ALateCheckOfAnEndedChangeLeavesTheNewerOneAlone)
{
    boardLoaded();
    const QString mutate = QString::fromLatin1(EditorialDeskState::kMutateProcedure);
    standIn.addFault(StandIn::rpcMatch(mutate),
                     localbackend::Fault::applyThenRespond(
                         localbackend::HttpResponse::json(504, QJsonObject{{"message", "Gateway time-out."}})));
    ASSERT_NO_THROW(
        await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
    ASSERT_TRUE(desk().pending()) << "the placement's answer was lost";
    recoverIfNeeded();
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kOperationProcedure)),
                     localbackend::Fault::suspend());
    QCoro::Task<void> late = desk().checkOperation();
    ASSERT_TRUE(standIn.waitForSuspended());
    ASSERT_NO_THROW(await(desk().checkOperation(), kStandInFinishes));
    ASSERT_FALSE(desk().pending()) << "the check answered first found the placement made";

    // This fault answers without applying anything, so the unassign is refused and "Tide" keeps
    // its slot. The change stays pending under a new id.
    standIn.addFault(StandIn::rpcMatch(mutate),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         409, QJsonObject{{"code", "40001"}, {"message", "stale_revision"}, {"details", QJsonValue()},
                                          {"hint", QJsonValue()}})));
    ASSERT_NO_THROW(await(board().unassign(storyOf(kBoardStoryTide)), kStandInFinishes));
    ASSERT_TRUE(desk().pending()) << "a refused change stays for the operator to review";
    // The id and the notice are noted before the held check is released. Comparing both afterwards
    // shows that the late answer neither ended the newer change nor replaced what the desk says
    // about it.
    const QUuid refused = desk().pending()->id;
    const std::optional<QString> said = desk().notice();
    ASSERT_TRUE(said);

    standIn.releaseSuspended();
    ASSERT_NO_THROW(await(std::move(late), kStandInFinishes));
    ASSERT_TRUE(desk().pending()) << "the late check ended the refused change, shown: "
                                  << desk().notice().value_or(QStringLiteral("nothing")).toStdString();
    EXPECT_EQ(desk().pending()->id, refused);
    EXPECT_EQ(desk().notice(), said) << "the refusal is still what the desk says";
    EXPECT_EQ(slotHolding(kBoardStoryTide), kBoardSlotFeature) << "the refused change was not made";
}

} // namespace
} // namespace orvo::test
