// The Leads page's inspector offscreen over the stand-in: its record heading
// and footer, the contact chooser, the Issue tag and talent slot, the
// completed step's fade, the linked Stories with the Story menu, and the
// recent history.
#include "LeadsViewFixture.h"
#include "support/WriteControls.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/DesignTestSupport.h"
#include "design/table/PaintedTable.h"
#include "relationships/RelationshipHistory.h"
#include "relationships/leads/LeadWrites.h"
#include "relationships/views/leads/LeadInspectorSections.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/TovelRelationshipLinkRow.h"
#include "relationships/views/leads/LeadNextStepControl.h"
#include "relationships/views/leads/LeadOwnerViews.h"
#include "relationships/views/leads/LeadStepFinish.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolButton>

namespace orvo::test {
namespace {

TEST_F(LeadsViewTest, TheDiscussionControlOpensTheLeadsThreadUnderItself)
{
    ASSERT_TRUE(loaded());
    LeadsDeskHooks withThread = hooks();
    std::optional<QUuid> asked;
    QWidget *anchorGiven = nullptr;
    withThread.discussion = [&](const QUuid &opportunity, QWidget *anchor) -> QWidget * {
        asked = opportunity;
        anchorGiven = anchor;
        return nullptr;
    };
    EditorialLeadsView page(*store, navigation, withThread);
    page.resize(1300, 760);
    page.show();
    page.table()->rowClicked(1);
    ASSERT_TRUE(page.inspector());
    auto *discussion = page.inspector()->findChild<QAbstractButton *>(QStringLiteral("leadDiscussion"));
    ASSERT_TRUE(discussion);
    ASSERT_TRUE(discussion->isEnabled());
    discussion->click();
    EXPECT_EQ(asked, page.inspector()->row().o.id) << "the lead shown, not another row's";
    EXPECT_EQ(anchorGiven, discussion);
}

TEST_F(LeadsViewTest, InspectorHeadingAndContactChooser)
{
    // Ana has an address: the field is a mail link.
    QJsonObject ana = data->associations.first().value(QStringLiteral("identity")).toObject();
    ana.insert(QStringLiteral("email"), QStringLiteral("ana@nouveau.example"));
    data->associations.first().insert(QStringLiteral("identity"), ana);
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    page.table()->rowClicked(1);
    ASSERT_TRUE(page.inspector());
    ASSERT_EQ(page.inspector()->row().name, QStringLiteral("Nouveau"));
    EXPECT_EQ(page.inspector()->heading()->findChild<QLabel *>(QStringLiteral("recordHeadingTitle"))->text(),
              QStringLiteral("BRAND RECORD"));
    // No Issue, no tag; the discussion control says why it is off.
    EXPECT_FALSE(page.inspector()->heading()->issueTag());
    auto *discussion = page.inspector()->findChild<QAbstractButton *>(QStringLiteral("leadDiscussion"));
    ASSERT_TRUE(discussion);
    EXPECT_FALSE(discussion->isEnabled());
    EXPECT_FALSE(discussion->toolTip().isEmpty());
    // The host has no relationship page: the footer says so rather than doing nothing.
    EXPECT_EQ(page.inspector()->footer()->button()->text(), QStringLiteral("[ OPEN FULL RELATIONSHIP ]"));
    EXPECT_FALSE(page.inspector()->footer()->button()->isEnabled());

    // Two contacts: the chooser, labelled with the selected one and the others' count.
    const auto chooser = [&] { return page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadContactChoice")); };
    ASSERT_TRUE(chooser());
    EXPECT_EQ(chooser()->value(), QStringLiteral("Ana  +1"));
    EXPECT_EQ(leadFieldValue(page.inspector(), "Email"), QStringLiteral("ana@nouveau.example"));
    // An empty role draws nothing.
    EXPECT_TRUE(leadFieldValue(page.inspector(), "Role").isEmpty());
    choose(chooser(), QStringLiteral("Ben"));
    ASSERT_TRUE(waitUntil([&] { return chooser() && chooser()->value() == QLatin1String("Ben  +1"); }, kBackendFinishes));
    // Ben has no address: no Email field.
    EXPECT_TRUE(leadFieldValue(page.inspector(), "Email").isEmpty());
    // The choice outlives a redraw of the same lead, not another selection.
    page.deskChanged();
    EXPECT_EQ(chooser()->value(), QStringLiteral("Ben  +1"));
    page.table()->rowClicked(0);
    page.table()->rowClicked(1);
    EXPECT_EQ(chooser()->value(), QStringLiteral("Ana  +1"));

    // The close control hides the column.
    page.inspector()->heading()->closeButton()->click();
    EXPECT_FALSE(navigation.inspectorVisible);
}

TEST_F(LeadsViewTest, InspectorIssueTagAndTalentSlot)
{
    for (QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("id")).toString() == kStateLead)
            row.insert(QStringLiteral("issue_ids"), QJsonArray{kLeadIssue});
    for (QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("relationship_id")).toString() == kLeadTalent)
            row.insert(QStringLiteral("target_slot"), QStringLiteral("Main & Cover"));
    ASSERT_TRUE(loaded());
    {
        EditorialLeadsView page(*store, navigation, hooks());
        page.table()->rowClicked(0);
        ASSERT_TRUE(page.inspector() && page.inspector()->heading()->issueTag());
        const QString issue = store->data()->issues.first().name;
        EXPECT_EQ(page.inspector()->heading()->issueTag()->text(), issue.toUpper());
        EXPECT_EQ(page.inspector()->heading()->issueTag()->toolTip(), plainToolTip(issue));
    }
    navigation.kind = QStringLiteral("talent");
    navigation.selected.reset();
    EditorialLeadsView page(*store, navigation, hooks());
    page.table()->rowClicked(0);
    ASSERT_TRUE(page.inspector());
    EXPECT_EQ(page.inspector()->heading()->findChild<QLabel *>(QStringLiteral("recordHeadingTitle"))->text(),
              QStringLiteral("TALENT RECORD"));
    // Talent has no tier menu: its slot is a tag, as typed but in capitals.
    EXPECT_FALSE(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadTier")));
    const auto tags = page.inspector()->findChildren<LeadTag *>();
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags.first()->text(), QStringLiteral("MAIN & COVER"));
}

TEST_F(LeadsViewTest, InspectorLinkedStoriesStoryMenuAndHistory)
{
    const QString harbour = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000301");
    const QString night = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000302");
    for (QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("id")).toString() == kStateLead)
            row.insert(QStringLiteral("story_ids"),
                       QJsonArray{harbour, QStringLiteral("0a1b2c3d-0000-4000-8000-000000000303"), night});
    deskStories = {{QUuid(night), QStringLiteral("City at Night"), QStringLiteral("Production")},
                   {QUuid(harbour), QStringLiteral("Harbour Light"), QStringLiteral("Planning")}};
    // Newest first: an update on an Issue, an edit that completed a step no
    // update had set, another lead's note, a note whose detail is its title,
    // and a fourth update past the three shown.
    const QJsonObject completing{{"before", QJsonObject{{"next_action", "Book the studio"}, {"next_step_completed", false}}},
                                 {"after", QJsonObject{{"next_action", "Book the studio"}, {"next_step_completed", true}}}};
    data->events = {
        leadsViewHistoryEvent(1, "call_pitch", "Call & recap", "Send rates", {}, QJsonArray{kLeadIssue}),
        leadsViewHistoryEvent(2, "opportunity_edit", "", "", completing),
        leadsViewHistoryEvent(3, "team_note", "Other lead", "", {}, {}, QStringLiteral("0a1b2c3d-0000-4000-8000-000000000101")),
        leadsViewHistoryEvent(4, "team_note", "Rates asked", "Rates asked"),
        leadsViewHistoryEvent(5, "call_pitch", "Fourth", "Past the three"),
    };
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    page.table()->rowClicked(0);
    ASSERT_TRUE(page.inspector());
    ASSERT_EQ(page.inspector()->row().o.id, QUuid(kStateLead));

    const QList<LeadHistoryRow *> history = page.inspector()->findChildren<LeadHistoryRow *>();
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history.at(0)->title(), QStringLiteral("Call & recap"));
    EXPECT_EQ(history.at(0)->issues(), QStringLiteral("SPRING"));
    EXPECT_EQ(history.at(0)->detail(), QStringLiteral("Send rates"));
    EXPECT_EQ(history.at(0)->byline(), QStringLiteral("DEMO · ") + formatRelationshipDate(QStringLiteral("2026-03-19"), QStringLiteral("d MMM")));
    EXPECT_FALSE(history.at(0)->completedStep());
    EXPECT_EQ(history.at(1)->title(), QStringLiteral("Book the studio"));
    EXPECT_TRUE(history.at(1)->completedStep());
    EXPECT_TRUE(history.at(1)->findChild<QLabel *>(QStringLiteral("leadHistoryCheck")));
    EXPECT_EQ(history.at(2)->title(), QStringLiteral("Rates asked"));
    EXPECT_TRUE(history.at(2)->detail().isEmpty());

    // The desk's two linked Stories in its order; the third is missing.
    const auto storyRows = [&] { return page.inspector()->findChildren<TovelRelationshipLinkRow *>(QStringLiteral("leadStoryRow")); };
    const auto notice = [&] { return page.inspector()->findChild<QLabel *>(QStringLiteral("leadStoriesNotice")); };
    ASSERT_EQ(storyRows().size(), 2);
    EXPECT_EQ(storyRows().at(0)->text(), QStringLiteral("City at Night"));
    EXPECT_EQ(storyRows().at(0)->subtitle(), QStringLiteral("Production"));
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->text(), QStringLiteral("Some linked Stories are unavailable."));
    storyRows().at(1)->click();
    EXPECT_EQ(openedStories, QList<QUuid>{QUuid(harbour)});
    // While the desk reads its Stories again the notice says so.
    deskStoryPhase = EditorialLoad::loading;
    page.deskChanged();
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->text(), QStringLiteral("Opening linked Stories…"));
    // The owner choices come from those reads: the menu waits for them.
    EXPECT_FALSE(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadOwner"))->isEnabled());
    deskStoryPhase = EditorialLoad::loaded;
    page.deskChanged();
    EXPECT_TRUE(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadOwner"))->isEnabled());

    // The Story menu hands the chosen work to the desk, with the lead.
    LeadStoryMenu *menu = page.inspector()->storyMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("Add Story"));
    EXPECT_TRUE(menu->developItem()->isEnabled());
    menu->linkItem()->trigger();
    ASSERT_EQ(chosenStoryWork.size(), 1);
    EXPECT_EQ(chosenStoryWork.first(), std::make_pair(LeadStoryAction::link, QUuid(kStateLead)));
    // A write in flight turns it off, and its end back on, with no click.
    QCoro::Task<bool> writing = store->perform(QStringLiteral("opportunity_edit"), lead_writes::stage(*lead(kStateLead), QStringLiteral("proposal")));
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_TRUE(await(std::move(writing), kBackendFinishes));
    ASSERT_TRUE(waitUntil([&] { return page.inspector() && page.inspector()->storyMenu()->isEnabled(); }, kBackendFinishes));

    // Archived, or on a desk without Story work: off, and the latter says why.
    LeadStoryMenu archived(*store, true, [](LeadStoryAction) {});
    EXPECT_FALSE(archived.isEnabled());
    offersStoryWork = false;
    EditorialLeadsView bare(*store, navigation, hooks());
    ASSERT_TRUE(bare.inspector());
    EXPECT_FALSE(bare.inspector()->storyMenu()->isEnabled());
    EXPECT_EQ(bare.inspector()->storyMenu()->toolTip(), LeadStoryMenu::unavailableText());
}

TEST_F(LeadsViewTest, CompletedStepFadesBeforeTheCompletedRow)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    const auto control = [&] { return page.inspector()->nextStep(); };
    {
        ScopedReduceMotion motion(false);
        page.table()->rowClicked(0);
        ASSERT_TRUE(control() && control()->completeButton());
        const QString step = lead(kStateLead)->nextAction;
        EXPECT_EQ(control()->completeButton()->accessibleName(), QStringLiteral("Complete next step"));
        EXPECT_EQ(control()->completeButton()->accessibleDescription(), step);
        EXPECT_EQ(control()->completeButton()->toolTip(), QStringLiteral("Mark this step complete"));
        control()->completeButton()->click();
        // The store shows the completion at once; the control holds the step, its button off.
        ASSERT_TRUE(page.stepFinish()->state());
        ASSERT_TRUE(control()->completeButton());
        EXPECT_EQ(control()->completeButton()->stepText()->text(), step);
        EXPECT_FALSE(control()->completeButton()->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return page.stepFinish()->state() && page.stepFinish()->state()->dissolving; },
                              kBackendFinishes));
        ASSERT_TRUE(control()->completeButton());
        EXPECT_TRUE(control()->completeButton()->stepText()->graphicsEffect());
        ASSERT_TRUE(waitUntil([&] { return !page.stepFinish()->state(); }, kBackendFinishes));
        ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
        EXPECT_EQ(lead(kStateLead)->nextStepCompleted, true);
        EXPECT_EQ(control()->shown(), LeadNextStepControl::Shown::completed);
        ASSERT_TRUE(control()->undoButton());
        EXPECT_EQ(control()->undoButton()->text(), QStringLiteral("[ UNDO ]"));
        // Undoing plays nothing.
        control()->undoButton()->click();
        EXPECT_FALSE(page.stepFinish()->state());
        ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
        EXPECT_EQ(lead(kStateLead)->nextStepCompleted, false);
    }
    // Reduced motion: straight to the completed row.
    ScopedReduceMotion still(true);
    ASSERT_TRUE(control() && control()->completeButton());
    control()->completeButton()->click();
    EXPECT_FALSE(page.stepFinish()->state());
    EXPECT_EQ(control()->shown(), LeadNextStepControl::Shown::completed);
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
}

// What the control shows for a lead's completion flag, step text and archive:
// the step with its complete button (off where the lead reports no completion
// or is archived), "Step completed" with "[ UNDO ]", or nothing at all.
TEST_F(LeadsViewTest, NextStepControlShowsWhatTheLeadReports)
{
    ASSERT_TRUE(loaded());
    using Shown = LeadNextStepControl::Shown;
    struct Case
    {
        const char *name;
        std::optional<bool> completed;
        const char *step;
        bool archived;
        Shown shown;
        bool enabled; // the complete or undo button
    };
    const Case cases[] = {
        {"open", false, "Send the deck", false, Shown::step, true},
        {"completion not reported", std::nullopt, "Send the deck", false, Shown::step, false},
        {"not reported, no step", std::nullopt, "", false, Shown::nothing, false},
        {"open, no step", false, "", false, Shown::nothing, false},
        {"completed", true, "Send the deck", false, Shown::completed, true},
        {"completed, no step", true, "", false, Shown::completed, true},
        {"archived, open", false, "Send the deck", true, Shown::step, false},
        {"archived, completed", true, "Send the deck", true, Shown::completed, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TovelOpportunity o = *lead(kStateLead);
        o.nextStepCompleted = c.completed;
        o.nextAction = QString::fromLatin1(c.step);
        o.archived = c.archived;
        for (const bool card : {false, true}) {
            QWidget holder;
            auto &control = *new LeadNextStepControl(*store, o, card, std::nullopt, nullptr, &holder);
            EXPECT_EQ(control.shown(), c.shown);
            EXPECT_EQ(control.isVisibleTo(&holder), c.shown != Shown::nothing);
            if (c.shown == Shown::step) {
                ASSERT_TRUE(control.completeButton());
                EXPECT_EQ(control.completeButton()->isEnabled(), c.enabled);
                EXPECT_EQ(control.completeButton()->stepText()->text(), o.nextAction);
                if (!c.completed) {
                    EXPECT_EQ(control.completeButton()->toolTip(), lead_writes::completionUnreportedText());
                }
            }
            if (c.shown == Shown::completed) {
                ASSERT_TRUE(control.undoButton());
                EXPECT_EQ(control.undoButton()->isEnabled(), c.enabled);
                EXPECT_EQ(control.undoButton()->accessibleName(), QStringLiteral("Undo next step completion"));
                EXPECT_TRUE(control.findChild<QLabel *>(QStringLiteral("leadStepCompleted")));
            }
        }
    }
    // A click on a lead that reports no completion sends nothing.
    TovelOpportunity unreported = *lead(kStateLead);
    unreported.nextStepCompleted.reset();
    LeadNextStepControl off(*store, unreported, false, std::nullopt, nullptr);
    off.completeButton()->click();
    EXPECT_FALSE(off.setStepCompleted(true));
    EXPECT_FALSE(store->pending());

    // The card: the caption and the button; the owner and the due date only when known.
    TovelOpportunity due = *lead(kStateLead);
    LeadNextStepControl bare(*store, due, true, std::nullopt, nullptr);
    EXPECT_FALSE(bare.findChild<LeadOwner *>());
    EXPECT_FALSE(bare.findChild<QLabel *>(QStringLiteral("leadNextStepDue")));
    due.dueDate = QStringLiteral("2026-04-03");
    LeadNextStepControl dated(*store, due, true, std::nullopt, nullptr);
    EXPECT_FALSE(dated.findChild<LeadOwner *>());
    ASSERT_TRUE(dated.findChild<QLabel *>(QStringLiteral("leadNextStepDue")));
    EXPECT_EQ(dated.findChild<QLabel *>(QStringLiteral("leadNextStepDue"))->text(), QStringLiteral("DUE 3 APR"));
    LeadNextStepControl owned(*store, due, true, QStringLiteral("Demo Operator"), nullptr);
    EXPECT_TRUE(owned.findChild<LeadOwner *>());
}

} // namespace
} // namespace orvo::test

namespace orvo::test {

// An operator whose right to change the desk's relationships is withdrawn
// while a lead's inspector is open (a later read says so) finds its stage,
// tier, owner and edit controls off and saying why; given back, they work.
TEST_F(LeadsViewTest, TheInspectorsWriteControlsFollowTheOperatorsRightWhileOpen)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    page.table()->rowClicked(1);
    ASSERT_TRUE(page.inspector());
    for (const bool withheld : {true, false}) {
        SCOPED_TRACE(withheld ? "right withdrawn" : "right given back");
        data->editorialCanWrite = !withheld;
        ASSERT_TRUE(refresh());
        for (const char *name : {"leadStage", "leadTier", "leadOwner", "leadEdit"}) {
            SCOPED_TRACE(name);
            auto *control = page.inspector()->findChild<QWidget *>(QLatin1String(name));
            ASSERT_TRUE(control);
            EXPECT_TRUE(waitUntil([&] { return control->isEnabled() == !withheld; }, kBackendFinishes));
            EXPECT_EQ(controlSaysWriteBlock(*control, WriteBlock::moduleRight), withheld)
                << "tooltip: \"" << shownToolTip(*control).toStdString() << '"';
        }
    }
}

} // namespace orvo::test
