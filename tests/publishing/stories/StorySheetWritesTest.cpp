// What the Story sheet sends, against the stand-in's desk: inline edits,
// the format and its defaults, the lifecycle, candidate changes and
// outputs, and what the stand-in does with each.
#include "publishing/stories/StorySheetFixture.h"

#include "localbackend/demo/DemoAreas.h"

#include <QCoreApplication>

namespace orvo::test {
namespace {

using StorySheetWritesTest = StorySheetTest;

QStringList storySheetKeys(const QJsonObject &payload)
{
    QStringList keys = payload.keys();
    keys.sort();
    return keys;
}

TEST_F(StorySheetWritesTest, TitleEditSendsTheRevisionItBeganAt)
{
    loaded();
    EditorialStorySheet &shown = open();
    shown.beginEdit(QStringLiteral("title"), QStringLiteral("Coast"));
    // The edit takes the Story's revision as it begins and keeps it until it ends.
    ASSERT_EQ(shown.editRevision(), 4);
    // Someone else changes the Story meanwhile.
    data->stories[0].insert(QStringLiteral("revision"), 5);
    // The forced load brings revision 5 to the desk while the edit still holds 4.
    load(true);
    ASSERT_EQ(shown.currentStory()->revision, 5);

    shown.setText(QStringLiteral("Coastline "));
    run(shown.commitEdit());
    const QJsonObject payload = sentPayload("story_edit");
    // Sending 5 here would overwrite a change made after the operator began typing. With 4 the
    // service sees the conflict and refuses.
    EXPECT_EQ(payload.value(QStringLiteral("revision")).toInteger(), 4);
    EXPECT_EQ(payload.value(QStringLiteral("title")).toString(), QStringLiteral("Coastline ")) << "sent as typed";
    EXPECT_EQ(payload.value(QStringLiteral("id")).toString(), kDeskStory);
    EXPECT_EQ(shown.editing(), QStringLiteral("title")) << "a conflict keeps the edit open";
    EXPECT_EQ(shown.text(), QStringLiteral("Coastline "));
    EXPECT_EQ(data->stories[0].value(QStringLiteral("title")).toString(), QStringLiteral("Coast"));
}

TEST_F(StorySheetWritesTest, CommitsAnEditAndClosesItOnSuccess)
{
    loaded();
    EditorialStorySheet &shown = open();
    // Nothing is typed and the concept is empty, yet the commit still goes out: unlike a title, a
    // concept may be blank.
    shown.beginEdit(QStringLiteral("concept"), QString());
    run(shown.commitEdit());
    EXPECT_EQ(sentPayload("story_edit").value(QStringLiteral("concept")), QJsonValue(QString()))
        << "an empty brief is sent as it is";
    EXPECT_FALSE(shown.editing());

    // The first commit closed its edit, so this one can begin, and it takes the revision from the
    // Story as it now stands.
    shown.beginEdit(QStringLiteral("title"), QStringLiteral("Coast"));
    shown.setText(QStringLiteral("Coastline"));
    run(shown.commitEdit());
    EXPECT_FALSE(shown.editing());
    EXPECT_EQ(data->stories[0].value(QStringLiteral("title")).toString(), QStringLiteral("Coastline"));
    EXPECT_EQ(shown.currentStory()->title, QStringLiteral("Coastline"));
}

TEST_F(StorySheetWritesTest, RefusesBlankTitlesHoweverTheEditEnds)
{
    loaded();
    EditorialStorySheet &shown = open();
    shown.beginEdit(QStringLiteral("title"), QStringLiteral("Coast"));
    // Three spaces are not an empty string, so the check has to look past white space.
    shown.setText(QStringLiteral("   "));
    EXPECT_FALSE(shown.canFinishEdit());
    run(shown.commitEdit()); // Return
    // Leaving the field is the other way an edit can end. The two rounds of events below give a
    // commit posted by it the chance to run, so an empty list of writes means something.
    shown.setFieldFocus(false);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(shown.editing(), QStringLiteral("title"));
    EXPECT_EQ(shown.text(), QStringLiteral("   "));
}

TEST_F(StorySheetWritesTest, LosingFocusCommitsAChangedTitleUnlessTheDiscardQuestionIsUp)
{
    loaded();
    EditorialStorySheet &shown = open();
    shown.beginEdit(QStringLiteral("title"), QStringLiteral("Coast"));
    shown.setText(QStringLiteral("Coastline"));
    // The text has changed, so cancelling raises the discard question instead of dropping the
    // edit.
    shown.cancelEdit();
    ASSERT_TRUE(shown.discard());
    // The focus leaves the field when the question takes it. Committing now would save the very
    // text the operator is being asked about.
    shown.setFieldFocus(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent().isEmpty()) << "the question is up";

    // Answering no keeps the edit and puts the focus back in the field, so the next loss of focus
    // is a real one.
    shown.answerDiscard(false);
    ASSERT_TRUE(shown.fieldFocus());
    shown.setFieldFocus(false);
    // This commit is started by the sheet, so there is no task to run; the test waits for the edit
    // to close instead.
    ASSERT_TRUE(waitUntil([&] { return !shown.editing(); }, kStandInFinishes));
    EXPECT_EQ(sentPayload("story_edit").value(QStringLiteral("title")).toString(), QStringLiteral("Coastline"));
}

TEST_F(StorySheetWritesTest, ClickingTheOtherFieldDuringAnEditDoesNothing)
{
    loaded();
    EditorialStorySheet &shown = open();
    shown.beginEdit(QStringLiteral("title"), QStringLiteral("Coast"));
    // Accepting a second edit would replace the title being typed, so the call is ignored.
    // Changing page is refused below for the same reason.
    shown.beginEdit(QStringLiteral("concept"), QString());
    EXPECT_EQ(shown.editing(), QStringLiteral("title"));
    shown.showPage(QStringLiteral("Team"));
    EXPECT_EQ(shown.tab(), QStringLiteral("Overview"));
}

TEST_F(StorySheetWritesTest, OffersFormatsAndStartersNotYetTaken)
{
    loaded();
    EditorialStorySheet &shown = open();
    // Lists the choices as they stand at each call, with "-" for a divider, so it can be used
    // again after the format changes.
    const auto labels = [&] {
        QStringList listed;
        for (const StorySheetFormatChoice &choice : shown.formatChoices())
            listed.append(choice.kind == StorySheetFormatChoice::Kind::divider ? QStringLiteral("-") : choice.label);
        return listed;
    };
    // "essay" is already a format, so only three of the four starters are listed.
    EXPECT_EQ(labels(), (QStringList{"Format not selected", "essay", "Bare", "-", "New Portrait & Interview\u2026",
                                     "New Fashion Editorial\u2026", "New Editorial & Interview\u2026",
                                     "New custom format\u2026"}));

    // Choice 0 is "Format not selected". Choosing it clears the format, so the id and the revision
    // are both sent as null.
    run(shown.chooseFormat(shown.formatChoices().at(0)));
    const QJsonObject cleared = sentPayload("story_scope_set");
    EXPECT_TRUE(cleared.value(QStringLiteral("format_id")).isNull());
    EXPECT_TRUE(cleared.value(QStringLiteral("format_revision")).isNull());
    EXPECT_EQ(cleared.value(QStringLiteral("reason")).toString(), QStringLiteral("Clear the Story format"));

    // Choice 1 is "essay". Its revision, 3, goes along, so the service can tell which version of
    // the defaults was chosen.
    run(shown.chooseFormat(shown.formatChoices().at(1)));
    const QJsonObject chosen = sentPayload("story_scope_set");
    EXPECT_EQ(chosen.value(QStringLiteral("format_id")).toString(), kStoriesFormatEssay);
    EXPECT_EQ(chosen.value(QStringLiteral("format_revision")).toInteger(), 3);
    EXPECT_EQ(shown.currentStory()->formatName, QStringLiteral("essay"));
    // The entry for editing defaults appears only now, as it needs a format on the Story.
    EXPECT_EQ(labels().last(), QStringLiteral("Edit format defaults\u2026"));

    shown.beginEdit(QStringLiteral("title"), QStringLiteral("Coast"));
    EXPECT_FALSE(shown.formatControlsEnabled());
    // The count is taken before the call because earlier writes are already in the list.
    const qsizetype before = sent().size();
    run(shown.setFormat(QUuid(kStoriesFormatBare)));
    EXPECT_EQ(sent().size(), before) << "nothing while an edit is open";
}

TEST_F(StorySheetWritesTest, UseDefaultsSendsTheFormatsCurrentRevisionOnce)
{
    data->stories[0].insert(QStringLiteral("format_id"), kStoriesFormatEssay);
    data->stories[0].insert(QStringLiteral("format_name"), QStringLiteral("essay"));
    // The Story saved its requirements at revision 2 while the format stands at 3, which is why
    // the sheet reports newer defaults.
    data->stories[0].insert(QStringLiteral("format_revision"), 2);
    data->stories[0].insert(QStringLiteral("content_scope"),
                            QJsonObject{{"text", true}, {"images", false}, {"text_route", "writing"}, {"image_route", "shoot"}});
    loaded();
    EditorialStorySheet &shown = open();
    EXPECT_EQ(shown.formatDefaultsNotice(),
              QStringLiteral("Your format has newer defaults. This Story keeps its saved requirements."));
    shown.askFormatDefaults();
    ASSERT_TRUE(shown.adoptDefaults());
    // Changed without a load, after the question was asked. The payload carries 4 below, so the
    // answer must look at the format again and not reuse the 3 that was on the desk.
    data->formats[0].insert(QStringLiteral("revision"), 4); // raised again meanwhile
    run(shown.answerAdoptDefaults(true));
    EXPECT_FALSE(shown.adoptDefaults());
    ASSERT_EQ(sent().size(), 1);
    const QJsonObject payload = sentPayload("story_scope_set");
    EXPECT_EQ(payload.value(QStringLiteral("format_revision")).toInteger(), 4);
    EXPECT_EQ(payload.value(QStringLiteral("reason")).toString(), QStringLiteral("Use this format\u2019s current defaults"));
    // The Story has now taken revision 4, the format's own, so there is nothing newer to report.
    EXPECT_FALSE(shown.formatDefaultsNotice());
}

TEST_F(StorySheetWritesTest, UseDefaultsSendsNothingOnceTheFormatIsGone)
{
    // The Story has a format but no saved content scope, so the notice offers requirements instead
    // of speaking of newer ones.
    data->stories[0].insert(QStringLiteral("format_id"), kStoriesFormatEssay);
    loaded();
    EditorialStorySheet &shown = open();
    EXPECT_EQ(shown.formatDefaultsNotice(), QStringLiteral("Format requirements are available."));
    shown.askFormatDefaults();
    // The format goes after the question was put. The answer has to check again, because a write
    // without a format would count as clearing it.
    data->stories[0].remove(QStringLiteral("format_id")); // cleared elsewhere
    run(shown.answerAdoptDefaults(true));
    EXPECT_TRUE(sent().isEmpty()) << "re-applying no format would clear it";
}

TEST_F(StorySheetWritesTest, CandidateChangesCarryTheCheckedRevisionsAndTheExtraWins)
{
    loaded();
    EditorialStorySheet &shown = open();
    run(shown.toggleCandidateSelection(*candidate(kDeskCandidate)));
    const QJsonObject selected = sentPayload("candidate_edit");
    // The whole set of keys: the candidate and Story ids, three revisions and the one changed
    // field. Another field here would mean that the sheet changes more than was asked.
    EXPECT_EQ(storySheetKeys(selected),
              (QStringList{"id", "reference_revision", "revision", "selected", "story_id", "story_revision"}));
    EXPECT_EQ(selected.value(QStringLiteral("story_id")).toString(), kDeskStory);
    // Three records are checked at once: the Story at 4, the candidate at 2 and the person's
    // details at 3. A change to one of them in the meantime makes the write a conflict.
    EXPECT_EQ(selected.value(QStringLiteral("story_revision")).toInteger(), 4);
    EXPECT_EQ(selected.value(QStringLiteral("revision")).toInteger(), 2);
    EXPECT_EQ(selected.value(QStringLiteral("reference_revision")).toInteger(), 3);
    EXPECT_TRUE(selected.value(QStringLiteral("selected")).toBool());
    EXPECT_TRUE(candidate(kDeskCandidate)->selected);

    // Fields passed by the caller are laid over the standard ones, so 99 replaces the candidate's
    // own revision. No row has that revision, and the conflict notice follows.
    run(shown.sendCandidateChange(*candidate(kDeskCandidate), {{QStringLiteral("revision"), EditorialJSON::number(99)}},
                                  QStringLiteral("candidate_edit")));
    EXPECT_EQ(sentPayload("candidate_edit").value(QStringLiteral("revision")).toInteger(), 99);
    EXPECT_EQ(desk().notice(),
              QStringLiteral("Someone changed this record. Review the latest version before applying your changes."));
}

TEST_F(StorySheetWritesTest, APersonWithoutDetailsGetsTheNoticeAndNothingIsSent)
{
    QJsonObject identity = data->candidates[0].value(QStringLiteral("identity")).toObject();
    // Without this revision there is nothing to check the person's details against, so the sheet
    // refuses before it sends.
    identity.remove(QStringLiteral("reference_revision"));
    identity.insert(QStringLiteral("state"), QStringLiteral("unavailable"));
    data->candidates[0].insert(QStringLiteral("identity"), identity);
    loaded();
    EditorialStorySheet &shown = open();
    run(shown.changeConsideration(*candidate(kDeskCandidate), QStringLiteral("preferred")));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(desk().notice(),
              QStringLiteral("This person's details are unavailable. Refresh Contributors before changing them."));
    // Opening the details changes nothing and so needs no revision; it must work for the very
    // person whose details are missing.
    shown.openContactDetails(QUuid(kDeskCandidate));
    EXPECT_EQ(shown.contactIntent()->id, QUuid(kDeskCandidate)) << "the contact details still open";
}

TEST_F(StorySheetWritesTest, OnlyTheHeldReviewOfThisStoryCanBeContinued)
{
    loaded();
    EditorialStorySheet &shown = open();
    // Both sheets share one desk, and the desk holds at most one unfinished booking review.
    EditorialStorySheet other(desk(), QUuid(kSheetOtherStory), [] {}, QSize(1200, 900));
    run(shown.reviewBooking(*candidate(kDeskCandidate)));
    ASSERT_TRUE(shown.bookingIntent());
    EXPECT_EQ(shown.heldReviewCandidate(), QUuid(kDeskCandidate));
    // The held review is for a candidate of the first Story, so the other sheet has nothing to
    // continue.
    EXPECT_FALSE(other.heldReviewCandidate());

    // Closing takes the review off the sheet but leaves it held on the desk, which is why starting
    // another is refused next.
    shown.closeBooking();
    run(shown.reviewBooking(*candidate(kSheetOtherCandidate)));
    EXPECT_FALSE(shown.bookingIntent()) << "another review is unfinished";
    EXPECT_EQ(desk().notice(),
              QStringLiteral("Another booking review is unfinished. Continue or cancel it before starting another."));
}

// Each action the sheet sends, applied by the stand-in; and refused when
// the operator may not write.
TEST_F(StorySheetWritesTest, TheStandInAnswersEveryActionOfTheSheet)
{
    // A candidate already removed, for the restore case. It is appended last, where that case
    // looks for it.
    QJsonObject gone = data->candidates[0];
    gone.insert(QStringLiteral("id"), QStringLiteral("7c000000-0000-4000-8000-000000000005"));
    gone.insert(QStringLiteral("removed"), true);
    data->candidates.append(gone);
    data->outputs[0].insert(QStringLiteral("appearance_role"), QStringLiteral("additional"));
    // The cases run in order on one sheet, and some undo the one before: "resume" needs the paused
    // Story, "restore" the archived one and "restore output" the archived output.
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<void>(EditorialStorySheet &)> act;
        std::function<bool()> applied;
    };
    // Reads the row when called, after the write, and not when the table is built.
    const auto storyValue = [this](const char *key) { return data->stories[0].value(QLatin1String(key)); };
    const std::vector<Case> cases{
        {"owner",
         [](EditorialStorySheet &s) { return s.chooseOwner(QUuid(kStoriesOwner)); },
         [=] { return storyValue("owner_name").toString() == QLatin1String("Rae Owner"); }},
        {"pause", [](EditorialStorySheet &s) { return s.chooseStatus(StorySheetStatusChoice::Kind::pause, *s.currentStory()); },
         [=] { return storyValue("stage").toString() == QLatin1String("paused"); }},
        {"resume", [](EditorialStorySheet &s) { return s.chooseStatus(StorySheetStatusChoice::Kind::pause, *s.currentStory()); },
         [=] { return storyValue("stage").toString() == QLatin1String("planning"); }},
        {"archive", [](EditorialStorySheet &s) { return s.chooseStatus(StorySheetStatusChoice::Kind::archive, *s.currentStory()); },
         [=] { return storyValue("archived").toBool(); }},
        {"restore", [](EditorialStorySheet &s) { return s.chooseStatus(StorySheetStatusChoice::Kind::archive, *s.currentStory()); },
         [=] { return !storyValue("archived").toBool(); }},
        {"role",
         [this](EditorialStorySheet &s) { return s.changeCandidateRole(*candidate(kDeskCandidate), QStringLiteral("stylist")); },
         [this] { return data->candidates[0].value(QStringLiteral("role_key")).toString() == QLatin1String("stylist"); }},
        {"remove", [this](EditorialStorySheet &s) { return s.toggleCandidateRemoval(*candidate(kDeskCandidate)); },
         [this] { return data->candidates[0].value(QStringLiteral("removed")).toBool(); }},
        {"restore candidate",
         [this](EditorialStorySheet &s) {
             return s.toggleCandidateRemoval(*candidate(QStringLiteral("7c000000-0000-4000-8000-000000000005")));
         },
         [this] { return !data->candidates.last().value(QStringLiteral("removed")).toBool(); }},
        {"archive output",
         [](EditorialStorySheet &s) { return s.archiveOrRestoreOutput(*s.currentStory(), s.storyOutputs().at(0)); },
         [this] { return data->outputs[0].value(QStringLiteral("archived")).toBool(); }},
        {"restore output",
         [](EditorialStorySheet &s) { return s.archiveOrRestoreOutput(*s.currentStory(), s.storyOutputs().at(0)); },
         [this] { return !data->outputs[0].value(QStringLiteral("archived")).toBool(); }},
    };
    loaded();
    EditorialStorySheet &shown = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = sent().size();
        run(c.act(shown));
        // Exactly one write for each action: none would mean it was held back in the console, two
        // that it was repeated.
        ASSERT_EQ(sent().size(), before + 1);
        EXPECT_TRUE(c.applied());
        EXPECT_EQ(desk().notice(), std::nullopt);
    }

    // The rights changed after the desk was read: the desk's own grant
    // withdrawn, or the operator's membership of the workspace made read-only.
    const QUuid operatorId = appState().auth().currentSession()->user.id;
    // Each change is made on the service alone, without a load, so the desk still believes that it
    // may write and sends.
    const struct
    {
        const char *name;
        std::function<void(bool)> withdraw;
    } changes[] = {
        {"the desk's grant", [this](bool withdrawn) { data->canWrite = !withdrawn; }},
        {"a read-only membership",
         [&](bool withdrawn) {
             localbackend::demo::setOperatorReadOnly(standIn.rest(), localbackend::demo::tenantId(), operatorId, withdrawn);
         }},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        change.withdraw(true);
        const qsizetype before = sent().size();
        // The Story was resumed by an earlier case, so its stage is "planning" and this call asks
        // for a pause. The stage must not become "paused".
        run(shown.chooseStatus(StorySheetStatusChoice::Kind::pause, *shown.currentStory()));
        EXPECT_EQ(sent().size(), before + 1) << "the service, not the console, refuses";
        EXPECT_NE(storyValue("stage").toString(), QStringLiteral("paused"));
        EXPECT_TRUE(desk().notice().has_value()) << "a 42501 refusal is shown";
        change.withdraw(false);
        // The old notice is taken down so the next round cannot pass on it, and the desk is
        // refreshed to learn that the rights are back. Without that its next write might never be
        // sent.
        desk().showNotice(std::nullopt);
        await(desk().refreshIfNeeded(false), kStandInFinishes);
        ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes)) << "the desk may write again";
    }
}

TEST_F(StorySheetWritesTest, ArchivingAnActiveCommissionIsRefusedWithItsReason)
{
    // Set before the load, so the sheet holds the commission too when it asks for the archive.
    data->stories[0].insert(QStringLiteral("commission"), storiesActiveCommission());
    loaded();
    EditorialStorySheet &shown = open();
    run(shown.chooseStatus(StorySheetStatusChoice::Kind::archive, *shown.currentStory()));
    // The row is checked as well as the notice: the reason alone would not prove that the Story
    // stayed unarchived.
    EXPECT_FALSE(data->stories[0].value(QStringLiteral("archived")).toBool());
    EXPECT_EQ(desk().notice(),
              QStringLiteral("Reverse the commission and release existing bookings before archiving this Story."));
}

TEST_F(StorySheetWritesTest, ABookedPersonKeepsTheirRoleUntilReleased)
{
    // A booking was made for a given role, so the role stays "photographer" and the notice tells
    // the operator to release the booking first.
    data->candidates[0].insert(QStringLiteral("booking"), storiesBookedBooking());
    loaded();
    EditorialStorySheet &shown = open();
    run(shown.changeCandidateRole(*candidate(kDeskCandidate), QStringLiteral("stylist")));
    EXPECT_EQ(data->candidates[0].value(QStringLiteral("role_key")).toString(), QStringLiteral("photographer"));
    EXPECT_EQ(desk().notice(), QStringLiteral("Release this booking before changing the person, role or selection."));
}

TEST_F(StorySheetWritesTest, StatusChoicesFollowTheCommission)
{
    loaded();
    EditorialStorySheet &shown = open();
    struct Case
    {
        const char *name;
        // Three states: unset means that the service did not say. Commissioning is then left out
        // of the list, not shown as disabled.
        std::optional<bool> available;
        std::optional<QString> commission; // its state
        QString stage;
        QStringList labels; // "!" marks a disabled item
        QString dormant;
    };
    // An active commission offers its reversal even though availability is false, so the
    // commission's state is looked at apart from availability. Pausing disables commissioning and
    // swaps "Pause Story" for "Resume Story".
    const std::vector<Case> cases{
        {"can commission", true, {}, "planning", {"Commission Story\u2026", "Pause Story", "Archive Story"},
         "Commission this Story first."},
        {"availability unknown", {}, {}, "planning", {"Pause Story", "Archive Story"},
         "Commission status unavailable. Refresh this Story."},
        {"reversed", true, "reversed", "planning", {"Recommission Story\u2026", "Pause Story", "Archive Story"},
         "Commission this Story first."},
        {"commissioned", false, "commissioned", "planning", {"Reverse commission\u2026", "Pause Story", "Archive Story"},
         "Commission status unavailable. Refresh this Story."},
        {"paused", true, {}, "paused", {"!Commission Story\u2026", "Resume Story", "Archive Story"},
         "Commission this Story first."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The choices are worked out from the Story passed in, so changed copies are enough and
        // the desk's own Story stays as it was.
        EditorialStory story = *shown.currentStory();
        story.commissioningAvailable = c.available;
        // Clears whatever the copied Story carried, so a case without a state really has no
        // commission.
        story.commission.reset();
        if (c.commission) {
            story.commission.emplace();
            story.commission->state = *c.commission;
        }
        story.stage = c.stage;
        QStringList labels;
        for (const StorySheetStatusChoice &choice : shown.storyStatusChoices(story))
            labels.append((choice.enabled ? QString() : QStringLiteral("!")) + choice.label);
        EXPECT_EQ(labels, c.labels);
    }
    EXPECT_EQ(shown.dormantMessage(), QStringLiteral("Commission status unavailable. Refresh this Story."));

    // Choosing to commission only opens the review, and not as a reversal; nothing may be sent
    // before the operator has gone through it.
    run(shown.chooseStatus(StorySheetStatusChoice::Kind::commission, *shown.currentStory()));
    ASSERT_TRUE(shown.commissionIntent());
    EXPECT_FALSE(shown.commissionIntent()->reverse);
    EXPECT_TRUE(sent().isEmpty()) << "the review sends the commission";
}

TEST_F(StorySheetWritesTest, ListsTheStorysOutputsWithTheirDetail)
{
    QJsonObject film = data->outputs[0];
    film.insert(QStringLiteral("id"), QStringLiteral("0a000000-0000-4000-8000-0000000000c2"));
    film.insert(QStringLiteral("purpose"), QStringLiteral("Website"));
    // No Issue has this id, so the detail must leave the Issue out and show the purpose alone.
    film.insert(QStringLiteral("destination_issue_id"), QStringLiteral("7a000000-0000-4000-8000-0000000000ff"));
    QJsonObject elsewhere = data->outputs[0];
    elsewhere.insert(QStringLiteral("id"), QStringLiteral("0a000000-0000-4000-8000-0000000000c3"));
    elsewhere.insert(QStringLiteral("story_id"), kSheetOtherStory);
    data->outputs.append({film, elsewhere});
    data->outputs[0].insert(QStringLiteral("purpose"), QStringLiteral("Print run"));
    loaded();
    EditorialStorySheet &shown = open();
    const QList<EditorialOutput> outputs = shown.storyOutputs();
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(shown.outputDetail(outputs[0]), QStringLiteral("Print run \u00b7 Issue A"));
    EXPECT_EQ(shown.outputDetail(outputs[1]), QStringLiteral("Website")) << "an Issue not in the workspace is left out";
    // "lead" has no label of its own here, so the sheet shows the prompt to choose an appearance.
    EXPECT_EQ(EditorialStorySheet::outputRoleLabel(QStringLiteral("lead")), QStringLiteral("Choose appearance"));
}

} // namespace
} // namespace orvo::test
