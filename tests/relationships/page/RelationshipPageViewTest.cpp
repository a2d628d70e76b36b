// The relationship page's base page as the operator sees it: offscreen, over
// the stand-in, with screenshots in both themes under
// screenshots/relationship-page/.
#include "RelationshipPageViewFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "relationships/views/page/RelationshipContactsSection.h"
#include "relationships/views/leads/LeadNextStepControl.h"
#include "relationships/views/page/RelationshipOpportunityColumn.h"
#include "relationships/views/page/RelationshipPageChrome.h"
#include "relationships/views/page/RelationshipUnfinishedEditNotice.h"
#include "relationships/views/TovelRelationshipLinkRow.h"
#include "support/ScreenRefresh.h"

#include <QScrollArea>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include "support/FitChecks.h"
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace orvo::test {

namespace {

// Separators are marked with a leading "-- ", so a section heading cannot be mistaken for a
// choice. Texts are left raw, which means a literal ampersand reads as && here.
QStringList pageMenuLines(QMenu *menu)
{
    QStringList lines;
    for (QAction *action : menu->actions())
        lines.append(action->isSeparator() ? QStringLiteral("-- ") + action->text() : action->text());
    return lines;
}

// A missing label gives an empty string and no crash, so a check against real text fails with a
// readable message.
QString pageLabelText(const QWidget *root, const char *name)
{
    const QLabel *label = pageChild<QLabel>(root, name);
    return label ? label->text() : QString();
}

} // namespace

// The seam makes the thread and the list made counts its calls, so the test can tell a kept thread
// from one built anew with the same look.
TEST_F(RelationshipPageViewTest, TheLeadDiscussionBlockHoldsOneThreadPerOpportunityShown)
{
    ASSERT_TRUE(loaded());
    RelationshipPageViewInputs in = inputs(coverEntry());
    QList<QUuid> made;
    in.seams.leadDiscussion = [&made](const QUuid &opportunity, QWidget *parent) -> QWidget * {
        made.append(opportunity);
        auto *thread = new QLabel(opportunity.toString(), parent);
        thread->setObjectName(QStringLiteral("thread"));
        return thread;
    };
    TovelRelationshipWorkspaceView &page = show(std::move(in));
    RelationshipOpportunityColumn *column = page.opportunityColumn();
    ASSERT_TRUE(column);
    ASSERT_EQ(made.size(), 1);
    // A QPointer, so its turning null later proves that the widget was deleted and not merely
    // hidden.
    QPointer<QWidget> thread = column->discussion()->findChild<QWidget *>(QStringLiteral("thread"));
    ASSERT_TRUE(thread);
    EXPECT_TRUE(thread->isVisible());
    EXPECT_FALSE(column->discussion()->findChild<QWidget *>(QStringLiteral("leadDiscussionText"))->isVisible());

    // Built again for the same lead: the same thread, its typed text with it.
    column->sync();
    EXPECT_EQ(made.size(), 1);
    EXPECT_TRUE(thread);

    // Another opportunity of the relationship: its own thread replaces it.
    column->titleMenu()->actions().at(1)->trigger();
    QApplication::processEvents();
    // The page may build a new column for the newly chosen lead, so the old pointer is not used
    // again.
    column = page.opportunityColumn();
    ASSERT_EQ(made.size(), 2);
    EXPECT_NE(made.at(1), made.at(0));
    EXPECT_FALSE(thread) << "the first lead's thread is gone";
    EXPECT_EQ(column->discussion()->findChildren<QWidget *>(QStringLiteral("thread")).size(), 1);
}

// Two states of one relationship: the active lead as the page opens, then the archived one picked
// in the title menu, which turns the archive button into restore and shuts the edit button.
TEST_F(RelationshipPageViewTest, ABrandLeadShowsItsColumnsAndItsOpportunities)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    EXPECT_EQ(page.fullTitle(), QStringLiteral("MAISON VERRIER"));
    EXPECT_EQ(page.title()->text(), page.fullTitle());
    EXPECT_TRUE(page.annualPartnerTag()->isVisible());
    ASSERT_EQ(page.mainContent()->objectName(), QStringLiteral("opportunityLayout"));
    ASSERT_EQ(page.mainContent()->width(), 1000);
    EXPECT_EQ(page.leftScroll()->width(), 340);
    EXPECT_EQ(page.historyBar()->height(), 48);
    EXPECT_FALSE(page.notice()->isVisible());

    RelationshipOpportunityColumn *column = page.opportunityColumn();
    ASSERT_TRUE(column);
    EXPECT_EQ(static_cast<QLabel *>(column->heading())->text(), QStringLiteral("ACTIVE OPPORTUNITIES"));
    EXPECT_EQ(pageLabelText(column, "opportunityCaption"), QStringLiteral("SPRING · T2"));
    // Three opportunities: the title is a menu, the past one in its own section, "&" as typed.
    ASSERT_TRUE(column->titleMenu());
    EXPECT_EQ(column->titleMenuButton()->accessibleName(), QStringLiteral("Opportunity in this relationship"));
    // QAction takes a single & as the mark of a shortcut letter, so the title Autumn & winter
    // insert must arrive doubled to be shown as typed. The issue name follows the title where the
    // lead has an issue.
    EXPECT_EQ(pageMenuLines(column->titleMenu()),
              (QStringList{QStringLiteral("Cover · Spring"), QStringLiteral("Autumn && winter insert"),
                           QStringLiteral("-- Past opportunities"), QStringLiteral("Old pitch")}));
    // The brand's contact, with its mail link and quick buttons; no talent block on a brand.
    ASSERT_TRUE(column->contacts());
    const QList<QWidget *> rows = column->contacts()->findChildren<QWidget *>(QStringLiteral("contactRow"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(pageLabelText(rows.first(), "contactName"), QStringLiteral("Cara"));
    EXPECT_FALSE(pageChild(column, "talentBlock"));
    EXPECT_TRUE(pageChild(column, "lead-discussion"));
    EXPECT_EQ(column->archiveButton()->accessibleName(), QStringLiteral("Archive opportunity"));
    EXPECT_EQ(column->archiveButton()->symbol(), QStringLiteral("archivebox"));
    EXPECT_TRUE(column->archiveButton()->isEnabled());

    // Choosing the past one from the menu: its heading, caption and the restore button.
    column->titleMenu()->actions().last()->trigger();
    QApplication::processEvents();
    column = page.opportunityColumn();
    EXPECT_EQ(static_cast<QLabel *>(column->heading())->text(), QStringLiteral("PAST OPPORTUNITIES"));
    // This lead has no issue, so the caption has no issue name in front: T2 · ARCHIVED, against
    // SPRING · T2 for the cover.
    EXPECT_EQ(pageLabelText(column, "opportunityCaption"), QStringLiteral("T2 · ARCHIVED"));
    EXPECT_FALSE(column->editButton()->isEnabled());
    EXPECT_EQ(column->archiveButton()->symbol(), QStringLiteral("arrow.uturn.backward"));
    EXPECT_EQ(column->archiveButton()->accessibleName(), QStringLiteral("Restore opportunity"));
}

// The counterpart of the brand page: one lead, no issue and a person in the Directory. Much of it
// checks that parts are absent.
TEST_F(RelationshipPageViewTest, ATalentLeadShowsThePersonAndNoTag)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(talentEntry()));
    EXPECT_EQ(page.fullTitle(), QStringLiteral("CLEO"));
    EXPECT_FALSE(page.annualPartnerTag()->isVisible());
    RelationshipOpportunityColumn *column = page.opportunityColumn();
    ASSERT_TRUE(column);
    // One opportunity: a plain title, no menu; nothing for the caption line.
    EXPECT_FALSE(column->titleMenu());
    EXPECT_EQ(pageLabelText(column, "opportunityTitle"), QStringLiteral("Portrait series"));
    EXPECT_FALSE(pageChild(column, "opportunityCaption"));
    // Cleo is a Directory contact: her row opens the contact sub-page, no "[ ADD TO DIRECTORY ]".
    ASSERT_TRUE(pageChild(column, "talentBlock"));
    auto *row = pageChild<TovelRelationshipLinkRow>(column, "talentRow");
    ASSERT_TRUE(row);
    EXPECT_FALSE(pageChild(column, "talentAddToDirectory"));
    row->click();
    EXPECT_EQ(page.state().page(), TovelRelationshipPage::talentContact());
}

TEST_F(RelationshipPageViewTest, ATalentTypedByHandShowsItsPortraitLineAndOffersTheDirectory)
{
    const QString manual = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000311");
    const QString manualLead = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000312");
    // The fixture's SetUp sets the Directory mark on Cleo's relationship alone, and it has run by
    // now, so this person does not get the mark from it.
    data->relationships.append({{"id", manual}, {"kind", "talent"}, {"archived", false}, {"classification", ""},
                                {"revision", 1}, {"identity", leadFormPerson("Noor <b>Haddad</b>")}});
    QJsonObject lead = data->opportunities.last();
    lead.insert(QStringLiteral("id"), manualLead);
    lead.insert(QStringLiteral("relationship_id"), manual);
    data->opportunities.append(lead);
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(RelationshipPageEntry::opportunity(QUuid(manualLead))));
    RelationshipOpportunityColumn *column = page.opportunityColumn();
    ASSERT_TRUE(column);
    EXPECT_FALSE(pageChild(column, "talentRow"));
    ASSERT_TRUE(pageChild(column, "talentPortraitLine"));
    // The name as typed, markup and all.
    EXPECT_EQ(pageLabelText(column, "talentName"), QStringLiteral("Noor <b>Haddad</b>"));
    EXPECT_EQ(pageLabelText(column, "talentSource"), QStringLiteral("Manual entry"));
    auto *add = pageChild<OrvoCompactButton>(column, "talentAddToDirectory");
    ASSERT_TRUE(add);
    ASSERT_TRUE(add->isEnabled());
    add->click();
    EXPECT_EQ(page.state().page(), TovelRelationshipPage::directory());
}

// loaded() is not called, so the first page starts on a store that has read nothing and has to
// bring about the read by being shown. The cases after it use the store that this read filled.
TEST_F(RelationshipPageViewTest, TheMainContentFollowsTheEntryAndTheStore)
{
    // Shown before the store has read: the first showing reads it.
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    EXPECT_EQ(page.mainContent()->objectName(), QStringLiteral("relationshipUnavailable"));
    ASSERT_TRUE(waitUntil([&] { return page.mainContent()->objectName() == QLatin1String("opportunityLayout"); },
                          kBackendFinishes));

    struct Case
    {
        const char *name;
        RelationshipPageEntry entry;
        const char *content;
        const char *title;
    };
    // Three ways for an entry to resolve: through the brand to its leads, to a brand page where
    // there is no relationship, and to the unavailable page for an id that matches nothing, with
    // RELATIONSHIP as its title.
    const Case cases[] = {
        {"a brand with its relationship's leads", RelationshipPageEntry::brand(QUuid(kStateBrand)), "opportunityLayout",
         "MAISON VERRIER"},
        {"a brand without a relationship", RelationshipPageEntry::brand(QUuid(kLeadNouveau)), "relationshipBrandPage",
         "NOUVEAU"},
        {"a lead not in the workspace", RelationshipPageEntry::opportunity(QUuid::createUuid()), "relationshipUnavailable",
         "RELATIONSHIP"},
    };
    for (const Case &c : cases) {
        TovelRelationshipWorkspaceView &shown = show(inputs(c.entry));
        // No wait is needed: the store has been read by now, so the content is decided while
        // show() runs.
        EXPECT_EQ(shown.mainContent()->objectName(), QLatin1String(c.content)) << c.name;
        EXPECT_EQ(shown.fullTitle(), QLatin1String(c.title)) << c.name;
    }
}

TEST_F(RelationshipPageViewTest, TryAgainReadsTheStoreAfterAFailedRead)
{
    // Persistent, so a repeated read fails as well and the page stays on the failed state until
    // the test clears the fault.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)),
                     Fault::status(503).persistent());
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    ASSERT_TRUE(waitUntil([&] { return store->phase() == EditorialLoad::failed; }, kBackendFinishes));
    EXPECT_EQ(page.mainContent()->objectName(), QStringLiteral("relationshipUnavailable"));
    auto *retry = pageChild<OrvoCompactButton>(page.mainContent(), "relationshipRetry");
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->isVisible());
    // Cleared before the click, or the retry would meet the same 503.
    standIn.clearFaults();
    retry->click();
    EXPECT_TRUE(waitUntil([&] { return page.mainContent()->objectName() == QLatin1String("opportunityLayout"); },
                          kBackendFinishes));
}

// The page out of sight while the lead changes twice (its title, then its
// next step): shown again, it shows the latest.
TEST_F(RelationshipPageViewTest, APageShownAgainShowsWhatChangedWhileHidden)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    // Hiding the window keeps the page alive, so the same object has to catch up with two reads
    // when it is shown again.
    window->hide();
    QJsonObject &cover = data->opportunities.first();
    cover.insert(QStringLiteral("title"), QStringLiteral("Cover & back"));
    // Each change raises the revision by one, so each refresh() brings a newer record than the
    // read before it.
    cover.insert(QStringLiteral("revision"), cover.value(QStringLiteral("revision")).toInteger() + 1);
    ASSERT_TRUE(refresh());
    cover.insert(QStringLiteral("next_action"), QStringLiteral("Book the studio"));
    cover.insert(QStringLiteral("revision"), cover.value(QStringLiteral("revision")).toInteger() + 1);
    ASSERT_TRUE(refresh());
    window->show();
    QApplication::processEvents();
    RelationshipOpportunityColumn *column = page.opportunityColumn();
    ASSERT_TRUE(column && column->titleMenu());
    EXPECT_EQ(pageMenuLines(column->titleMenu()).value(0), QStringLiteral("Cover && back · Spring"));
    ASSERT_TRUE(column->nextStep());
    // Collects the texts of the labels in the control, so the check does not depend on which of
    // them holds the step.
    QStringList texts;
    for (const QLabel *label : column->nextStep()->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Book the studio"))) << texts.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(RelationshipPageViewTest, LinkedStoriesInTheDesksOrderAndTheirStatus)
{
    QJsonObject &cover = data->opportunities.first();
    // The lead links the stories as gone, B, A, while the desk lists A, B. Rows in the order A, B
    // therefore prove that the desk's order wins, and the missing story shows up as the status
    // text and not as a row.
    cover.insert(QStringLiteral("story_ids"), QJsonArray{kPageViewStoryGone.toString(QUuid::WithoutBraces),
                                                          kPageViewStoryB.toString(QUuid::WithoutBraces),
                                                          kPageViewStoryA.toString(QUuid::WithoutBraces)});
    desk.list = QList<RelationshipPageStory>{{kPageViewStoryA, QStringLiteral("Spring cover"), QUuid(kLeadIssue),
                                              QStringLiteral("Commissioned")},
                                             {kPageViewStoryB, QStringLiteral("Makers & muses"), std::nullopt,
                                              QStringLiteral("Pitched")}};
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    QWidget *stories = pageChild(page.opportunityColumn(), "linkedStories");
    ASSERT_TRUE(stories);
    const QList<TovelRelationshipLinkRow *> rows = stories->findChildren<TovelRelationshipLinkRow *>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->text(), QStringLiteral("Spring cover"));
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Spring · Commissioned"));
    EXPECT_EQ(rows[1]->subtitle(), QStringLiteral("No issue · Pitched"));
    EXPECT_EQ(pageLabelText(stories, "linkedStoriesStatusText"), QStringLiteral("Some linked Stories are unavailable."));
    // Goes out through the openStory callback. The page itself does not navigate, so it is still
    // on history.
    rows[1]->click();
    EXPECT_EQ(openedStories, QList<QUuid>{kPageViewStoryB});
    EXPECT_EQ(page.state().page(), TovelRelationshipPage::history());

    screenshots(QStringLiteral("relationship-page-linked-stories"), [&](QWidget &host) -> QWidget * {
        auto *made = new TovelRelationshipWorkspaceView(inputs(coverEntry()), &host);
        made->setMinimumHeight(1100);
        return made;
    }, QSize(1000, 1100));

    // The desk's reads failed: the rows it still holds stay, with "Try again".
    desk.phase = EditorialLoad::failed;
    // Setting phase alone tells nobody; the signal is what makes the page look at the desk again.
    emit desk.changed();
    QApplication::processEvents();
    stories = pageChild(page.opportunityColumn(), "linkedStories");
    EXPECT_EQ(stories->findChildren<TovelRelationshipLinkRow *>().size(), 2);
    EXPECT_EQ(pageLabelText(stories, "linkedStoriesStatusText"), QStringLiteral("Linked Stories could not be loaded."));
    auto *retry = pageChild<OrvoCompactButton>(stories, "linkedStoriesRetry");
    ASSERT_TRUE(retry);
    const int before = desk.reads;
    retry->click();
    EXPECT_TRUE(waitUntil([&] { return desk.reads == before + 1; }));
}

// Both close buttons meet the same guard while the editor has unsaved text: the first time the
// edit is kept, the second time it is discarded and the close goes through.
TEST_F(RelationshipPageViewTest, TheCloseWithAnOpenEditShowsTheNotice)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    RelationshipOpportunityColumn *column = page.opportunityColumn();
    column->editButton()->click();
    QApplication::processEvents();
    // Reached through the page again, as the column may be rebuilt when editing begins and the
    // earlier pointer is not relied on.
    ASSERT_TRUE(page.opportunityColumn()->editor());
    QLineEdit *title = page.opportunityColumn()->editor()->titleField();
    title->setFocus();
    // The field opens reading from its title's start; the words go after it.
    title->end(false);
    QTest::keyClicks(title, QStringLiteral(" cover"));
    ASSERT_TRUE(page.state().dirty());
    // The page rebuilt around the open editor: it is the same field, still focused.
    QApplication::processEvents();
    // Compares the pointers: a rebuilt editor would have a new field, and the caret and focus
    // would be lost in the middle of typing.
    EXPECT_EQ(page.opportunityColumn()->editor()->titleField(), title);
    EXPECT_TRUE(title->hasFocus());
    EXPECT_FALSE(page.opportunityColumn()->archiveButton()->isEnabled());
    EXPECT_TRUE(page.holdsInput());

    // ✕ is held: the notice sits under the header, nothing closes.
    page.closeButton()->click();
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(page.notice()->isVisible());
    // Keep editing: the notice goes, the typed title stays.
    page.notice()->keepButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(page.notice()->isVisible());
    ASSERT_TRUE(page.opportunityColumn()->editor());
    EXPECT_EQ(page.opportunityColumn()->editor()->titleField()->text(), QStringLiteral("Cover cover"));

    // "[ CLOSE ]" asks again; the notice in both themes, then discarding closes the page.
    page.footerCloseButton()->click();
    EXPECT_TRUE(page.notice()->isVisible());
    screenshots(QStringLiteral("relationship-page-unfinished-edit"), [&](QWidget &host) -> QWidget * {
        auto *made = new TovelRelationshipWorkspaceView(inputs(coverEntry()), &host);
        // A fresh page has nothing typed, so the notice is brought about on the state: open the
        // edit, mark it dirty, then ask to leave with no target page, which is refused.
        made->state().beginEditing();
        made->state().setDirty(true);
        made->state().navigate(std::nullopt, true);
        return made;
    });
    page.notice()->discardButton()->click();
    EXPECT_TRUE(waitUntil([&] { return closes == 1; }));
    EXPECT_FALSE(page.state().dirty());
}

TEST_F(RelationshipPageViewTest, AConversationLinkForThisLeadScrollsToItsDiscussion)
{
    ASSERT_TRUE(loaded());
    // Just 420 high, so the column is taller than its viewport and has room to scroll. The check
    // on maximum() guards this, as a bar without range would stay at 0 whatever happened.
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()), QSize(1000, 420));
    QScrollBar *bar = page.leftScroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const TovelRelationshipAccess access = store->data()->access;
    // Carries the actor and tenant of the store's own access, which is what makes this link belong
    // to the operator on screen.
    RelationshipPageDiscussion destination{QStringLiteral("editorial_lead"), QUuid(kStateLead), std::nullopt,
                                           QUuid::createUuid(), access.actorId, access.tenantId};
    // Another operator's link is ignored.
    RelationshipPageDiscussion foreign = destination;
    foreign.actor = QUuid::createUuid();
    // A message id of its own, so the valid link sent next cannot be mistaken for a repeat of this
    // one.
    foreign.messageId = QUuid::createUuid();
    page.state().setDiscussionDestination(foreign);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    page.state().setDiscussionDestination(destination);
    EXPECT_TRUE(waitUntil([&] { return bar->value() > 0; }));
    // Kept as the reference: a later reveal of the same discussion has to land on exactly this
    // value.
    const int revealed = bar->value();
    // The same message again does not scroll; another message of the lead does.
    bar->setValue(0);
    page.state().setDiscussionDestination(destination);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    // Nothing but the message id changes, which shows that the repeat is recognised by it.
    destination.messageId = QUuid::createUuid();
    page.state().setDiscussionDestination(destination);
    EXPECT_TRUE(waitUntil([&] { return bar->value() == revealed; }));
}

TEST_F(RelationshipPageViewTest, TheEditorInPlaceSavesOnTheStandInAndCloses)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspaceView &page = show(inputs(coverEntry()));
    page.opportunityColumn()->editButton()->click();
    QApplication::processEvents();
    OpportunityEditorView *editor = page.opportunityColumn()->editor();
    ASSERT_TRUE(editor);
    // Selected first, so the typing replaces Cover; without it the new words would be added to the
    // old title.
    editor->titleField()->selectAll();
    QTest::keyClicks(editor->titleField(), QStringLiteral("Spring cover"));
    ASSERT_TRUE(page.state().dirty());
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    // In place it fits the 340-point column: its menus wrap, nothing scrolls sideways.
    auto *column = pageChild<QScrollArea>(&page, "relationshipLeftColumn");
    ASSERT_TRUE(column);
    // Forces the pending layout, so the widths measured below are those of the opened editor and
    // not of the column before it.
    column->widget()->layout()->activate();
    QApplication::processEvents();
    EXPECT_FALSE(column->horizontalScrollBar()->isVisible());
    // Maps the editor's right edge into the viewport: its x has to stay within the viewport's
    // width.
    EXPECT_LE(editor->mapTo(column->viewport(), QPoint(editor->width(), 0)).x(), column->viewport()->width());
    editor->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return lead(kStateLead) && lead(kStateLead)->title == QLatin1String("Spring cover"); },
                          kBackendFinishes));
    // The store can show the new title before the state has closed the editor, so this is a second
    // wait.
    EXPECT_TRUE(waitUntil([&] { return !page.state().editingOpportunity(); }, kBackendFinishes));
    QApplication::processEvents();
    EXPECT_FALSE(page.state().dirty());
    EXPECT_FALSE(page.opportunityColumn()->editor());
    // startsWith, because the menu adds the issue name after the title.
    EXPECT_TRUE(page.opportunityColumn()->titleMenu()->actions().first()->text().startsWith(QStringLiteral("Spring cover")));
}

// A row of the refresh table: the opportunity menu open on the second lead
// and the left column scrolled, through a read that changes nothing, a lead
// of another relationship renamed and the operator's own step change of the
// shown lead: the plate with the open menu stays while what it shows does.
TEST_F(RelationshipPageViewTest, ThePageIsARowOfTheRefreshTable)
{
    ASSERT_TRUE(loaded());
    // Set by the first callback and read by the ones after it, so the row has to open the page
    // before anything else. stepCard looks the control up each time, since a refresh may replace
    // it.
    TovelRelationshipWorkspaceView *page = nullptr;
    const auto stepCard = [&]() -> LeadNextStepControl * { return page->opportunityColumn()->nextStep(); };
    runScreenRefreshRow({
        "Relationship page",
        [&]() -> QWidget * {
            page = &show(inputs(coverEntry()), QSize(1000, 420));
            return window.get();
        },
        [&](QWidget &) {
            QScrollArea *left = page->leftScroll();
            EXPECT_GT(left->verticalScrollBar()->maximum(), 0) << "the column scrolls";
            // Half way plus 3: a position away from both ends, so a reset to the top or the bottom
            // would be seen.
            left->verticalScrollBar()->setValue(left->verticalScrollBar()->maximum() / 2 + 3);
            RelationshipOpportunityColumn *column = page->opportunityColumn();
            QMenu *menu = openMenuOnItem(*column->titleMenu(), *column->titleMenuButton(), 1);
            EXPECT_NE(menu->activeAction(), nullptr) << "on the second lead";
            return ScreenWork{nullptr, menu, left, {}};
        },
        [&] { ASSERT_TRUE(refresh()); },
        [&] {
            // Renames the talent lead, which belongs to another relationship, so the open page has
            // new store data but nothing new to show.
            for (QJsonObject &row : data->opportunities)
                if (row.value(QStringLiteral("id")).toString() == kPageViewTalentLead)
                    row.insert(QStringLiteral("title"), QStringLiteral("Portrait series & covers"));
            ASSERT_TRUE(refresh());
        },
        [&] {
            // Read from the store at this moment, because the write carries the revision it is
            // based on.
            const std::optional<TovelOpportunity> shown = lead(kStateLead);
            ASSERT_TRUE(shown);
            ASSERT_TRUE(perform("opportunity_edit", {{QStringLiteral("id"), EditorialJSON::string(kStateLead)},
                                                     {QStringLiteral("revision"), EditorialJSON::number(shown->revision)},
                                                     {QStringLiteral("next_action"), EditorialJSON::string(QStringLiteral("Book the studio & crew"))}}));
            // Waits until the store is neither writing nor pending, so the next look at the page
            // meets settled data.
            ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
        },
        [&](QWidget &) {
            return lead(kPageViewTalentLead) && lead(kPageViewTalentLead)->title == QLatin1String("Portrait series & covers");
        },
        [&](QWidget &) {
            return stepCard() && stepCard()->completeButton()
                   && stepCard()->completeButton()->stepText()->text().contains(QStringLiteral("Book the studio & crew"));
        },
    });
}

// The opportunity editor in place in the page's column: each field keeps the
// height its font needs, so no letter is cut below the line (g, p, y).
TEST_F(RelationshipPageViewTest, TheEditorsFieldsInTheColumnShowTheirLettersWhole)
{
    ASSERT_TRUE(loaded());
    // The size goes into the inputs as the viewport and into show() as the window, so the page
    // plans for the room it really has.
    for (const QSize size : {QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        TovelRelationshipWorkspaceView &page = show(inputs(coverEntry(), size), size);
        page.opportunityColumn()->editButton()->click();
        QWidget *editor = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            editor = page.findChild<QWidget *>(QStringLiteral("opportunityEditor"));
            return editor && editor->isVisible();
        }, kBackendFinishes));
        // Laying out can post further layout requests, so one turn of the event loop may leave
        // heights unfinished.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        int fields = 0;
        for (QLineEdit *field : editor->findChildren<QLineEdit *>()) {
            if (!field->isVisible())
                continue;
            ++fields;
            SCOPED_TRACE(field->objectName().toStdString());
            // sizeHint() gives the height for the current font and style; less than that cuts the
            // descenders.
            EXPECT_GE(field->height(), field->sizeHint().height()) << "the field is squeezed below its line";
        }
        EXPECT_EQ(overlappingControls(*editor), QStringList());
        // Keeps the loop from passing on nothing: with no visible field the height check would not
        // run once.
        EXPECT_GE(fields, 2);
    }
}

TEST_F(RelationshipPageViewTest, Screenshots)
{
    ASSERT_TRUE(loaded());
    screenshots(QStringLiteral("relationship-page-brand"), [&](QWidget &host) -> QWidget * {
        return new TovelRelationshipWorkspaceView(inputs(coverEntry()), &host);
    });
    screenshots(QStringLiteral("relationship-page-talent"), [&](QWidget &host) -> QWidget * {
        return new TovelRelationshipWorkspaceView(inputs(talentEntry()), &host);
    });
    screenshots(QStringLiteral("relationship-page-brand-updates"), [&](QWidget &host) -> QWidget * {
        // This brand has no relationship, so the picture is of the brand page and not of a lead.
        return new TovelRelationshipWorkspaceView(inputs(RelationshipPageEntry::brand(QUuid(kLeadNouveau))), &host);
    });
    screenshots(QStringLiteral("relationship-page-editor"), [&](QWidget &host) -> QWidget * {
        auto *page = new TovelRelationshipWorkspaceView(inputs(coverEntry()), &host);
        // Queued, so the click comes once the page has been handed back and is in its window. With
        // page as the context object the call is dropped if the page is destroyed first.
        QMetaObject::invokeMethod(page, [page] { page->opportunityColumn()->editButton()->click(); }, Qt::QueuedConnection);
        return page;
    });
    screenshots(QStringLiteral("relationship-page-unavailable"), [&](QWidget &host) -> QWidget * {
        return new TovelRelationshipWorkspaceView(inputs(RelationshipPageEntry::opportunity(QUuid::createUuid())), &host);
    });
}

} // namespace orvo::test
