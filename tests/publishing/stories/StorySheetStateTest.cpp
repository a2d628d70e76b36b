// The Story sheet's state against the stand-in's desk: its size, the
// binding key, the write gate, the restored page and entry actions, the
// listed candidates and the close guards.
#include "publishing/stories/StorySheetFixture.h"

#include "platform/json/UuidText.h"
#include "design/time/MachineZone.h"

namespace orvo::test {
namespace {

using StorySheetStateTest = StorySheetTest;

// The first viewport is large enough for the full 1160 by 840. The second is not, and the sheet
// gives up 48 pixels in each direction: 900 becomes 852 and 700 becomes 652.
TEST_F(StorySheetStateTest, SizesItselfInsideTheViewport)
{
    EXPECT_EQ(EditorialStorySheet::sheetSize(QSize(2000, 1200)), QSize(1160, 840));
    EXPECT_EQ(EditorialStorySheet::sheetSize(QSize(900, 700)), QSize(852, 652));
}

TEST_F(StorySheetStateTest, BindsByTheOperatorsAccessAndIsUnavailableWithoutReadAccess)
{
    loaded();
    EditorialStorySheet &shown = open();
    const EditorialAccess access = *desk().access();
    // The key joins actor, tenant, Story and access revision with colons, so a change in any one
    // of them gives another key.
    EXPECT_EQ(shown.bindingKey(), uuidText(*access.actorId) + u':' + uuidText(*access.tenantId) + u':'
                                      + uuidText(QUuid(kDeskStory)) + u':' + access.accessRevision);

    // The same sheet stays open while read access goes away. It has to notice this from the new
    // read, with no reopening.
    data->canRead = false;
    load();
    EXPECT_FALSE(shown.assetContext());
    EXPECT_EQ(shown.bindingKey(), QStringLiteral("unavailable"));
}

TEST_F(StorySheetStateTest, KeepsEditingThroughACandidateWriteOfThisStoryOnly)
{
    loaded();
    EditorialStorySheet &shown = open();
    // A second sheet on the same desk, bound to another Story, shows that the exception for
    // candidate writes goes by Story and not by desk.
    EditorialStorySheet other(desk(), QUuid(kSheetOtherStory), [] {}, QSize(1200, 900));
    ASSERT_TRUE(shown.canEdit());
    ASSERT_TRUE(other.canEdit());

    // Must be armed before the write starts, because it catches the next call of this procedure.
    standIn.suspendNext(procedure(EditorialDeskState::kMutateProcedure));
    // The task runs up to the suspended call and is kept, not awaited, so that the state in the
    // middle of the write can be looked at.
    QCoro::Task<void> selecting = shown.toggleCandidateSelection(*candidate(kDeskCandidate));
    ASSERT_TRUE(standIn.waitForSuspended());
    ASSERT_TRUE(desk().writing());
    EXPECT_EQ(shown.candidateInFlight(), QUuid(kDeskCandidate));
    EXPECT_TRUE(shown.canEdit()) << "a candidate write of this Story";
    // canEdit() and isIdle() differ on purpose here: the controls stay enabled during the write,
    // while isIdle() tells that something is still out.
    EXPECT_FALSE(shown.isIdle());
    EXPECT_FALSE(other.canEdit()) << "a candidate write of another Story";

    // The call has to be released before the task is run to its end, or the task would wait for an
    // answer that is being held back.
    standIn.releaseSuspended();
    run(std::move(selecting));
    EXPECT_TRUE(candidate(kDeskCandidate)->selected);
    EXPECT_TRUE(shown.isIdle());
}

// The controls stay as they are through a candidate write or a cover
// preview, but a click on them is held: nothing goes out beside that write
// and no refusal is shown for it.
TEST_F(StorySheetStateTest, HoldsClicksDuringACandidateWriteOrCoverPreview)
{
    // Each case names the procedure to hold and the work that leads to it. The work starts only
    // after the hold is armed, which is why it is a function and not a task already made.
    struct Case
    {
        const char *name;
        const char *suspended;
        std::function<QCoro::Task<void>(EditorialStorySheet &)> start;
    };
    const Case cases[] = {
        {"candidate write", EditorialDeskState::kMutateProcedure,
         [this](EditorialStorySheet &s) { return s.toggleCandidateSelection(*candidate(kDeskCandidate)); }},
        {"this Story's cover write", EditorialDeskState::kMutateProcedure,
         [](EditorialStorySheet &s) { return s.toggleCoverIntention(*s.currentStory()); }},
        // The board checks another Issue's board before its cover write.
        {"the board's cover check of another Story", EditorialDeskState::kBoardProcedure,
         [](EditorialStorySheet &s) {
             // The Story is copied out of the desk's list, so the cover toggle does not depend on
             // a row that a later read may replace.
             EditorialStory other;
             for (const EditorialStory &story : s.desk().storyData()->stories)
                 if (story.id == QUuid(kSheetOtherStory))
                     other = story;
             return s.board()->toggleCover(other);
         }},
    };
    // Puts the other Story in a different Issue before the first read, which is what makes the
    // board ask for that Issue's board in the last case.
    for (QJsonObject &row : data->stories)
        if (row.value(QStringLiteral("id")).toString() == kSheetOtherStory)
            row.insert(QStringLiteral("issue_id"), kDeskIssueB);
    loaded();
    EditorialStorySheet &shown = open();
    ASSERT_TRUE(shown.board());
    // Counts the calls sent so far whose p_action is one of the given names. The count runs over
    // all cases, so a check for a single case needs a number taken beforehand.
    const auto sentOf = [this](std::initializer_list<const char *> actions) {
        qsizetype n = 0;
        for (const QJsonObject &call : sent())
            for (const char *action : actions)
                n += call.value(QStringLiteral("p_action")).toString() == QLatin1String(action);
        return n;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(shown.storyOutputs().isEmpty());
        // A copy, since the list it comes from may change once the write is under way.
        const EditorialOutput output = shown.storyOutputs().at(0);
        const qsizetype covers = sentOf({"board_cover"});
        standIn.suspendNext(procedure(c.suspended));
        QCoro::Task<void> writing = c.start(shown);
        ASSERT_TRUE(standIn.waitForSuspended());
        EXPECT_FALSE(shown.isIdle());
        // Taken while the first write is held, so the comparison below covers only what the three
        // clicks do.
        const std::optional<QString> notice = desk().notice();
        // Each of these runs to its end while the first write is still suspended, so a held click
        // returns at once and does not queue up behind that write.
        run(shown.archiveOrRestoreOutput(*shown.currentStory(), output));
        run(shown.toggleCoverIntention(*shown.currentStory()));
        run(shown.sendStoryEdit({{QStringLiteral("concept"), EditorialJSON::string(QStringLiteral("Held"))}}));
        EXPECT_EQ(desk().notice(), notice) << "a held click shows no refusal";
        standIn.releaseSuspended();
        run(std::move(writing));
        EXPECT_EQ(sentOf({"output_archive", "output_restore", "story_edit"}), 0);
        // One more cover write is allowed because the case itself may have started one: with 2
        // before, 3 passes and 4 means that the held click went out too.
        EXPECT_LE(sentOf({"board_cover"}), covers + 1) << "no second cover write beside the first";
        // Clears whatever notice this case left, so that the next one starts without any.
        desk().showNotice(std::nullopt);
    }
}

TEST_F(StorySheetStateTest, ClosesEveryGateForAnArchivedStoryButRestore)
{
    data->stories[0].insert(QStringLiteral("archived"), true);
    loaded();
    EditorialStorySheet &shown = open();
    EXPECT_FALSE(shown.storyWritable());
    EXPECT_FALSE(shown.canEdit());
    // An archived Story still lists both choices, with only Restore enabled. The size is asserted
    // first because the rows are then read by index.
    const QList<StorySheetStatusChoice> choices = shown.storyStatusChoices(*shown.currentStory());
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].label, QStringLiteral("Pause Story"));
    EXPECT_FALSE(choices[0].enabled);
    EXPECT_EQ(choices[1].label, QStringLiteral("Restore Story"));
    EXPECT_TRUE(choices[1].enabled);
    // The menu has to stay open to the operator although canEdit() is false, as Restore is reached
    // through it.
    EXPECT_TRUE(shown.statusMenuEnabled());
}

TEST_F(StorySheetStateTest, GatesEditingOnTheStorysOwnStores)
{
    loaded();
    EditorialStorySheet &shown = open();
    // Each call hands over a whole new state, so fields not named fall back to their defaults and
    // an empty one clears the gate again.
    shown.setFiles({.busy = true});
    EXPECT_FALSE(shown.canEdit());
    // The files are cleared before the shoots are set, so that the next refusal can come only from
    // the open form.
    shown.setFiles({});
    shown.setShoots({.formOpen = true});
    EXPECT_FALSE(shown.canEdit());
    EXPECT_FALSE(shown.isIdle());
    shown.setShoots({});
    EXPECT_TRUE(shown.canEdit());
}

TEST_F(StorySheetStateTest, RestoresThePageAndAppliesEntryActions)
{
    // The Shoot panel comes back only for a commissioned Story, so the cases that expect it need
    // this commission.
    data->stories[0].insert(QStringLiteral("commission"), storiesActiveCommission());
    loaded();
    const QUuid story(kDeskStory);

    // The first tab and panel are what the desk remembers from before, the action is how the Story
    // is entered now, and the last two are what the sheet should then show.
    struct Case
    {
        const char *name;
        std::optional<QString> tab;
        std::optional<QString> panel;
        std::optional<QString> action;
        QString shownTab;
        std::optional<QString> shownPanel;
    };
    // An entry action wins over what was remembered. With Files and Shoot remembered, a team entry
    // shows Team and no panel, and a shoot entry shows Shoot on Overview even when Team was the
    // last page.
    const std::vector<Case> cases{
        {"first opening", {}, {}, {}, "Overview", {}},
        {"last page and panel", "Files", "Shoot", {}, "Files", "Shoot"},
        {"team entry", "Files", "Shoot", "team:" + kDeskCandidate, "Team", {}},
        {"shoot entry", "Team", {}, "shoot:" + kDeskCandidate, "Overview", "Shoot"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet of the case before has stored its own page under this Story, so both memories
        // are emptied first.
        desk().storyTabs.remove(story);
        desk().storyPanels.remove(story);
        if (c.tab)
            desk().storyTabs.insert(story, *c.tab);
        if (c.panel)
            desk().storyPanels.insert(story, *c.panel);
        // The action is left on the desk before the sheet exists, and appear() picks it up and
        // clears it, so that it is carried out only once.
        desk().openStory(story, std::nullopt, c.action);
        EditorialStorySheet shown(desk(), story, [] {}, QSize(2000, 1200));
        shown.appear();
        EXPECT_EQ(shown.tab(), c.shownTab);
        EXPECT_EQ(shown.panel(), c.shownPanel);
        EXPECT_FALSE(desk().storyEntryAction);
        // A Story with no stored page counts as Overview, so the first opening passes whether or
        // not it writes an entry.
        EXPECT_EQ(desk().storyTabs.value(story, QStringLiteral("Overview")), c.shownTab) << "kept for the next opening";
        shown.leave();
    }
}

TEST_F(StorySheetStateTest, NeverRestoresAPanelOfAStoryNotCommissioned)
{
    loaded();
    const QUuid story(kDeskStory);
    // A panel remembered for a Story that has no commission: the sheet has to drop it, while the
    // page asked for through openStory() is still consumed.
    desk().storyPanels.insert(story, QStringLiteral("Shoot"));
    desk().openStory(story, QStringLiteral("Team"));
    EditorialStorySheet shown(desk(), story, [] {}, QSize(2000, 1200));
    shown.appear();
    EXPECT_FALSE(shown.panel());
    EXPECT_FALSE(desk().storyEntryGroup);
}

TEST_F(StorySheetStateTest, KeepsAnEntryActionUntilItsStoryIsThere)
{
    loaded();
    // A fresh id that no loaded Story has. The sheet can still be built and shown for it, but the
    // action stays on the desk and nothing opens.
    const QUuid missing = QUuid::createUuid();
    desk().openStory(missing, std::nullopt, QStringLiteral("format"));
    EditorialStorySheet early(desk(), missing, [] {}, QSize(2000, 1200));
    early.appear();
    EXPECT_EQ(desk().storyEntryAction, QStringLiteral("format"));
    EXPECT_FALSE(early.choosingFormat());
}

TEST_F(StorySheetStateTest, EntryActionsOpenOnlyWhatTheSheetMayEdit)
{
    data->stories[0].insert(QStringLiteral("format_id"), kStoriesFormatEssay);
    data->stories[0].insert(QStringLiteral("format_name"), QStringLiteral("essay"));
    loaded();
    // Every action is checked against all three results, so each must open its own part and leave
    // the other two closed.
    for (const char *action : {"format", "requirements", "commitment"}) {
        SCOPED_TRACE(action);
        desk().openStory(QUuid(kDeskStory), std::nullopt, QString::fromLatin1(action));
        EditorialStorySheet shown(desk(), QUuid(kDeskStory), [] {}, QSize(2000, 1200));
        shown.appear();
        EXPECT_EQ(shown.choosingFormat(), QLatin1String(action) == QLatin1String("format"));
        EXPECT_EQ(shown.scopeIntent().has_value(), QLatin1String(action) == QLatin1String("requirements"));
        // Asserted, not just expected, because the intent is dereferenced right after. An entry
        // for a commitment must not come up as a reversal.
        ASSERT_EQ(shown.commissionIntent().has_value(), QLatin1String(action) == QLatin1String("commitment"));
        if (shown.commissionIntent()) {
            EXPECT_FALSE(shown.commissionIntent()->reverse);
        }
    }

    // Only write access is taken away. The Story can still be read, so it is the edit gate that
    // keeps the format choice closed.
    data->canWrite = false;
    load();
    desk().openStory(QUuid(kDeskStory), std::nullopt, QStringLiteral("format"));
    EditorialStorySheet readOnly(desk(), QUuid(kDeskStory), [] {}, QSize(2000, 1200));
    readOnly.appear();
    EXPECT_FALSE(readOnly.choosingFormat()) << "no popover without write access";
}

TEST_F(StorySheetStateTest, ListsRemovedCandidatesLastAndOnlyOnRequest)
{
    QJsonObject chosen = data->candidates[0];
    chosen.insert(QStringLiteral("id"), QStringLiteral("7c000000-0000-4000-8000-000000000003"));
    chosen.insert(QStringLiteral("selected"), true);
    QJsonObject gone = data->candidates[0];
    gone.insert(QStringLiteral("id"), QStringLiteral("7c000000-0000-4000-8000-000000000004"));
    gone.insert(QStringLiteral("removed"), true);
    // The copies were made before this, so moving the rows does not affect them. The removed row
    // now comes first and the selected one last, the reverse of the expected order, which proves
    // that the sheet sorts them itself.
    data->candidates.prepend(gone);
    data->candidates.append(chosen);
    loaded();
    EditorialStorySheet &shown = open();
    // Lists each row by the last digit of its id, so "3,1" means the selected candidate and then
    // the one the fixture started with.
    const auto ids = [&] {
        QStringList listed;
        for (const EditorialCandidate &row : shown.visibleCandidates())
            listed.append(lowerUuidText(row.id).right(1));
        return listed.join(QLatin1Char(','));
    };
    EXPECT_EQ(ids(), QStringLiteral("3,1")) << "selected first; another Story's candidate left out";
    // Only candidate 1 counts as an alternative: 3 is selected and 4 is removed.
    EXPECT_EQ(shown.alternativesText(), QStringLiteral("1 alternative"));
    shown.setShowRemoved(true);
    EXPECT_EQ(ids(), QStringLiteral("3,1,4"));
}

// Close requests, one question each: what is asked, in order, and whether
// the sheet closes.
TEST_F(StorySheetStateTest, AsksOneQuestionPerCloseRequest)
{
    loaded();
    struct Case
    {
        const char *name;
        bool changedEdit;
        StorySheetSideWork files;
        StorySheetSideWork shoots;
        bool candidateForm;
        // The questions met, in order, each answered "go on", then whether it closed.
        QStringList asked;
        bool closes;
    };
    // A question about a changed edit comes before the one about a shoot. With both a shoot and a
    // file pending only the shoot is asked about, and that one answer closes the sheet. Busy
    // files, an open shoot form or an open person picker refuse the request with no question at
    // all, even over a changed edit.
    const std::vector<Case> cases{
        {"nothing open", false, {}, {}, false, {}, true},
        {"unchanged edit", false, {}, {}, false, {}, true},
        {"changed edit", true, {}, {}, false, {"discard"}, true},
        {"changed edit and a shoot change", true, {}, {.pending = true}, false, {"discard", "shoot"}, true},
        {"shoot change and attachment", false, {.pending = true}, {.pending = true}, false, {"shoot"}, true},
        {"attachment", false, {.pending = true}, {}, false, {"file"}, true},
        {"shoot form open", true, {}, {.formOpen = true}, false, {}, false},
        {"collection busy", false, {.busy = true}, {}, false, {}, false},
        {"person picker open", true, {}, {}, true, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the closes of this case alone, since the fixture's counter runs on from one sheet
        // to the next.
        closed = 0;
        EditorialStorySheet &shown = open();
        // Begins with the title as it is loaded, so the edit counts as changed only when setText()
        // gives it another value.
        shown.beginEdit(QStringLiteral("title"), QStringLiteral("Coast"));
        if (c.changedEdit)
            shown.setText(QStringLiteral("Coastline"));
        if (c.candidateForm) {
            shown.clearEditing();
            shown.addCandidate();
            ASSERT_TRUE(shown.candidateIntent());
        }
        // Set after the edit or picker has begun, because busy files and an open shoot form turn
        // canEdit() off.
        shown.setFiles(c.files);
        shown.setShoots(c.shoots);
        shown.requestClose();
        QStringList asked;
        // Answers whichever question is up until none is left. For a changed edit with a shoot
        // pending it meets the discard first, then the shoot, then stops. There are three kinds of
        // question, so four rounds are enough, and one that keeps coming back ends the loop and
        // shows in the list.
        for (int guard = 0; guard < 4; ++guard) {
            if (shown.discard()) {
                EXPECT_TRUE(shown.discardClose());
                asked.append(QStringLiteral("discard"));
                shown.answerDiscard(true);
            } else if (shown.closeWithPendingShoot()) {
                asked.append(QStringLiteral("shoot"));
                shown.answerPendingShoot(true);
            } else if (shown.closeWithPendingFile()) {
                asked.append(QStringLiteral("file"));
                shown.answerPendingFile(true);
            } else {
                break;
            }
        }
        EXPECT_EQ(asked, c.asked);
        // Compared with exactly one, so a sheet that closes twice fails as well.
        EXPECT_EQ(closed, c.closes ? 1 : 0);
    }
}

TEST_F(StorySheetStateTest, LeavingAnEditAsksAndKeepEditingReturnsToTheField)
{
    loaded();
    EditorialStorySheet &shown = open();
    shown.beginEdit(QStringLiteral("concept"), QStringLiteral(""));
    shown.setText(QStringLiteral("Fishing towns"));
    // Focus is taken away first, so finding it on the field after "keep editing" shows that the
    // answer put it back.
    shown.setFieldFocus(false);
    shown.handleExit();
    ASSERT_TRUE(shown.discard());
    // The question came from leaving the edit and not from closing the sheet, so agreeing to it
    // ends the edit and the sheet stays open.
    EXPECT_FALSE(shown.discardClose());
    shown.answerDiscard(false);
    EXPECT_TRUE(shown.fieldFocus());
    EXPECT_EQ(shown.editing(), QStringLiteral("concept"));
    EXPECT_TRUE(shown.blocksDismissal());
    shown.handleExit();
    ASSERT_TRUE(shown.discard()) << "a second Escape asks again";
    shown.answerDiscard(true);
    EXPECT_FALSE(shown.editing());
    EXPECT_EQ(closed, 0);

    // With no edit left, each exit takes away one layer: the first removes the hint and the second
    // closes the sheet.
    shown.setCommissionHint(QStringLiteral("Add a reason"));
    shown.handleExit();
    EXPECT_FALSE(shown.commissionHint());
    EXPECT_EQ(closed, 0) << "the hint goes first";
    shown.handleExit();
    EXPECT_EQ(closed, 1);
}

TEST(StorySheetHistoryTest, ListsTheEntriesAboutTheStoryItsPeopleAndOutputs)
{
    const QUuid story(kDeskStory);
    // Builds just the fields the filter needs, so the rule is tested on plain data without a desk
    // or a sheet.
    const auto entry = [](qint64 id, QUuid object, EditorialJSON detail) {
        EditorialStoryHistory made;
        made.id = id;
        made.objectId = object;
        made.detail = std::move(detail);
        return made;
    };
    const auto storyIdDetail = [](EditorialJSON value) {
        return EditorialJSON::object({{QStringLiteral("story_id"), std::move(value)}});
    };
    EditorialStoryWorkspace data;
    // Entry 1 is kept for its object id, 2 and 7 for the story_id in their detail, which is
    // matched without regard to case. A detail that is no object, or a story_id that is a number
    // or null, has to be passed over without failing.
    data.history = {
        entry(1, story, {}),                                                                      // the Story itself
        entry(2, QUuid::createUuid(), storyIdDetail(EditorialJSON::string(kDeskStory.toUpper()))), // a person, upper case
        entry(3, QUuid::createUuid(), storyIdDetail(EditorialJSON::number(1))),                  // not text
        entry(4, QUuid::createUuid(), storyIdDetail(EditorialJSON::null())),
        entry(5, QUuid::createUuid(), storyIdDetail(EditorialJSON::string(kSheetOtherStory))),   // another Story
        entry(6, QUuid::createUuid(), EditorialJSON::string(kDeskStory)),                        // not an object
        entry(7, QUuid::createUuid(), storyIdDetail(EditorialJSON::string(kDeskStory))),
    };
    QList<qint64> listed;
    for (const EditorialStoryHistory &kept : EditorialStorySheet::storyHistory(data, story))
        listed.append(kept.id);
    EXPECT_EQ(listed, (QList<qint64>{1, 2, 7})) << "in the server's order";
    // A workspace that has not been read gives an empty list.
    EXPECT_TRUE(EditorialStorySheet::storyHistory(std::nullopt, story).isEmpty());
}

// An entry's day is the operator's: the computer in Los Angeles, an entry
// logged at 01:15 there on the 4th (09:15 UTC) or at 23:59 (07:59 UTC on the
// 5th) is the 4th.
TEST(StorySheetHistoryTest, ShowsTheOperatorsDayOrSaysItIsUnavailable)
{
    // The month's name follows the default locale, so it is fixed to English here. This setting is
    // for the whole process and stays after the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Has to stay in scope for all the checks below, which depend on the machine's zone.
    const orvo::test::MachineZone zone("America/Los_Angeles");
    EXPECT_EQ(EditorialStorySheet::historyDay(QStringLiteral("2025-03-04T09:15:00Z")), QStringLiteral("4 MAR 2025"));
    // An offset in the text is honoured: 23:59 at -08:00 is 07:59 UTC on the 5th, the same instant
    // as in the next check, and both show the 4th.
    EXPECT_EQ(EditorialStorySheet::historyDay(QStringLiteral("2025-03-04T23:59:00-08:00")), QStringLiteral("4 MAR 2025"));
    EXPECT_EQ(EditorialStorySheet::historyDay(QStringLiteral("2025-03-05T07:59:00Z")), QStringLiteral("4 MAR 2025"));
    // An empty text and one that is no date give the same wording, so the caller never gets an
    // empty day.
    EXPECT_EQ(EditorialStorySheet::historyDay(QString()), QStringLiteral("Date unavailable"));
    EXPECT_EQ(EditorialStorySheet::historyDay(QStringLiteral("yesterday")), QStringLiteral("Date unavailable"));
}

} // namespace
} // namespace orvo::test
