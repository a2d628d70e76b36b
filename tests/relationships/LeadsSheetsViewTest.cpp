// The Leads page's sheets offscreen over the stand-in: the inspector's writes
// and kept step draft, the new-opportunity sheet to a selected new lead, and
// the sheets through the session gate.
#include "LeadsViewFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"

#include "directory/state/DirectoryStateTestSupport.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "design/theme/DesignTestSupport.h"
#include "support/DiscardQuestion.h"
#include "support/ScreenRefresh.h"
#include "support/SheetGateFlip.h"
#include "support/WriteControls.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/panel/EditorialPanel.h"
#include "design/sheet/SheetHost.h"
#include "design/split/TovelInspectorSplit.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "localbackend/HttpResponse.h"
#include "relationships/LeadSteps.h"
#include "relationships/views/leads/EditorialLeadHeaderActions.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/leads/LeadContacts.h"
#include "relationships/views/leads/LeadInlineStep.h"
#include "relationships/views/leads/LeadListModel.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/leads/LeadNextStepControl.h"
#include "relationships/views/leads/LeadRecordChrome.h"
#include "relationships/views/leads/LeadStepFinish.h"
#include "relationships/views/leads/NewOpportunityView.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "relationships/views/leads/LeadOwnerViews.h"
#include "design/images/OperatorPortrait.h"
#include "localbackend/demo/DemoAreas.h"
#include "settings/OperatorPortraitStore.h"
#include "support/OperatorPortraitRows.h"
#include "support/ScreenshotGuard.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
namespace orvo::test {
namespace {

TEST_F(LeadsViewTest, InspectorWritesAndKeepsTheTypedUpdate)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    page.table()->rowClicked(0);
    ASSERT_TRUE(page.inspector());
    ASSERT_TRUE(page.inspector()->findChild<QLabel *>(QStringLiteral("leadName")));
    EXPECT_EQ(page.inspector()->findChild<QLabel *>(QStringLiteral("leadName"))->text(), QStringLiteral("MAISON VERRIER"));

    // The composer is the editorial panel: nothing painted outside its rounded corner, the panel fill inside.
    auto *composer = page.inspector()->findChild<EditorialPanel *>(QStringLiteral("leadComposer"));
    ASSERT_TRUE(composer);
    QApplication::processEvents();
    QImage shot(composer->size(), QImage::Format_ARGB32);
    shot.fill(Qt::magenta);
    composer->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::magenta));
    EXPECT_EQ(shot.pixelColor(6, composer->height() / 2), composer->fill().current());

    // One way to set the next step: the update log, no step field beside it.
    EXPECT_FALSE(page.inspector()->findChild<QLineEdit *>(QStringLiteral("leadStepField")));
    // A typed update survives another selection.
    QTest::keyClicks(page.inspector()->logField(), QStringLiteral("Spoke to Cara"));
    page.table()->rowClicked(1);
    EXPECT_EQ(page.inspector()->row().name, QStringLiteral("Nouveau"));
    EXPECT_TRUE(page.inspector()->logField()->text().isEmpty());
    page.table()->rowClicked(0);
    EXPECT_EQ(page.inspector()->logField()->text(), QStringLiteral("Spoke to Cara"));
    // Also another page built over the same navigation.
    {
        EditorialLeadsView again(*store, navigation, hooks());
        ASSERT_TRUE(again.inspector());
        EXPECT_EQ(again.inspector()->logField()->text(), QStringLiteral("Spoke to Cara"));
    }

    // The update is posted as a call note that becomes the next step; Return posts it.
    QTest::keyClicks(page.inspector()->logField(), QStringLiteral(", they want June"));
    ASSERT_TRUE(page.inspector()->postButton()->isEnabled());
    QTest::keyClick(page.inspector()->logField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_EQ(lead(kStateLead)->nextAction, QStringLiteral("Spoke to Cara, they want June"));
    EXPECT_EQ(data->events.first().value(QStringLiteral("event_type")).toString(), QStringLiteral("call_pitch"));
    EXPECT_EQ(data->events.first().value(QStringLiteral("title")).toString(), QStringLiteral("Spoke to Cara, they want June"));
    EXPECT_TRUE(page.inspector()->logField()->text().isEmpty());
    EXPECT_FALSE(page.inspector()->postButton()->isEnabled());

    // The next-step control shows the posted step as the open one.
    ASSERT_TRUE(page.inspector()->nextStep() && page.inspector()->nextStep()->completeButton());
    EXPECT_EQ(page.inspector()->nextStep()->completeButton()->stepText()->text(),
              QStringLiteral("Spoke to Cara, they want June"));

    // Stage and tier menus write through the store.
    choose(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadStage")), QStringLiteral("Proposal Sent"));
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_EQ(lead(kStateLead)->stage, QStringLiteral("proposal"));
    choose(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadTier")), QStringLiteral("T3"));
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_EQ(relationship(kStateRelationship)->tier(), QStringLiteral("T3"));
    // The lead's one contact is its primary one: a plain field, no menu.
    EXPECT_EQ(leadFieldValue(page.inspector(), "Contact"), QStringLiteral("Cara"));
    EXPECT_FALSE(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadContactChoice")));
}

TEST_F(LeadsViewTest, NewOpportunitySheetSelectsTheNewLead)
{
    ASSERT_TRUE(loaded());
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *page = new EditorialLeadsView(*store, navigation, hooks(), &window);
    layout->addWidget(page);
    auto *actions = new EditorialLeadHeaderActions(*store, navigation, true, &window);
    layout->addWidget(actions);
    window.resize(1200, 760);
    window.show();
    EXPECT_EQ(actions->addOpportunity()->accessibleName(), QStringLiteral("Add opportunity"));
    EXPECT_EQ(actions->manageBrands()->toolTip(), QStringLiteral("Manage brands"));
    // Without a library from the desk the request does not stand.
    actions->manageBrands()->click();
    EXPECT_FALSE(navigation.library);
    EXPECT_FALSE(page->librarySheet()->isRequested());
    actions->addOpportunity()->click();
    ASSERT_TRUE(waitUntil([&] { return page->creationSheet()->isShown(); }));
    auto *form = static_cast<NewOpportunityView *>(page->creationSheet()->content());
    EXPECT_FALSE(form->createButton()->isEnabled());
    QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("opportunityTitle")), QStringLiteral("Gatefold"));
    QTest::keyClicks(form->subjectField(), QStringLiteral("Nou"));
    ASSERT_EQ(form->suggestionList()->count(), 1);
    form->model()->chooseSuggestion(kLeadNouveau.toUpper());
    ASSERT_TRUE(form->createButton()->isEnabled());
    form->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->creationSheet()->isRequested(); }, kBackendFinishes));
    ASSERT_TRUE(navigation.selected);
    EXPECT_EQ(lead(uuidText(*navigation.selected))->title, QStringLiteral("Gatefold"));
    ASSERT_TRUE(page->inspector());
    EXPECT_EQ(page->inspector()->row().o.id, *navigation.selected);
}

// The page's sheets over the store the Directory makes, under the session gate.
TEST_F(LeadsGateFlipTest, TheSheetsHoldTheirInputThroughTheGate)
{
    ASSERT_NO_FATAL_FAILURE(installWorkspace());
    TovelLeadsNavigation navigation;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *page = new EditorialLeadsView(relationships(), navigation, {}, &window);
    layout->addWidget(page);
    window.resize(1100, 700);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return page->ready(); }));

    SheetGateFlipRow creating{"new opportunity",
                              [&]() -> SheetHost * {
                                  navigation.creating = true;
                                  navigation.notify();
                                  EXPECT_TRUE(waitUntil([&] { return page->creationSheet()->isShown(); }));
                                  return page->creationSheet();
                              },
                              typeIntoSheetLineEdit(QStringLiteral("opportunityTitle")),
                              readSheetLineEdit(QStringLiteral("opportunityTitle"))};
    creating.followsItsModule = false;
    SheetGateFlipRow editing{"opportunity editor",
                             [&]() -> SheetHost * {
                                 // The store the Directory reset while the gate was closed reads again.
                                 if (!page->ready())
                                     await(relationships().refresh(), kStandInFinishes);
                                 EXPECT_TRUE(waitUntil([&] { return !page->rows().isEmpty(); }));
                                 if (page->rows().isEmpty())
                                     return page->editorSheet();
                                 page->openEditor(page->rows().first());
                                 EXPECT_TRUE(waitUntil([&] { return page->editorSheet()->isShown(); }));
                                 return page->editorSheet();
                             },
                             typeIntoSheetLineEdit(QStringLiteral("editorTitle")),
                             readSheetLineEdit(QStringLiteral("editorTitle"))};
    editing.followsItsModule = false;
    for (const SheetGateFlipRow &row : {creating, editing}) {
        runSheetGateFlipRow({appState(), [] {}, [] {}, true, kViewOutsideTheShell}, row);
        navigation.creating = false;
        navigation.notify();
        page->editorSheet()->setRequested(false);
        window.show();
    }
}

// An operator whose right to change the desk's relationships is withdrawn
// while the new-opportunity sheet is open (a later read says so) finds
// CREATE off and saying why on itself; given back, it works again.
TEST_F(LeadsViewTest, NewOpportunityCreateFollowsTheOperatorsRight)
{
    ASSERT_TRUE(loaded());
    auto model = form("brand");
    model->setName(QStringLiteral("Nou"));
    model->chooseSuggestion(kLeadNouveau.toUpper());
    NewOpportunityView sheet(model.get());
    sheet.resize(640, 720);
    sheet.show();
    QTest::keyClicks(sheet.findChild<QLineEdit *>(QStringLiteral("opportunityTitle")), QStringLiteral("Gatefold"));
    QAbstractButton *create = sheet.createButton();
    ASSERT_TRUE(create->isEnabled()) << "the form is ready to create";
    for (const bool withheld : {true, false}) {
        SCOPED_TRACE(withheld ? "right withdrawn" : "right given back");
        data->editorialCanWrite = !withheld;
        ASSERT_TRUE(refresh());
        EXPECT_TRUE(waitUntil([&] { return create->isEnabled() == !withheld; }, kBackendFinishes));
        EXPECT_EQ(controlSaysWriteBlock(*create, WriteBlock::moduleRight), withheld)
            << "tooltip: \"" << shownToolTip(*create).toStdString() << '"';
    }
}

// The form's Issue, stage and contact menus keep their items through typing
// and a read of the workspace, so a menu the operator has open stays on its item.
TEST_F(LeadsViewTest, NewOpportunityMenusSurviveARefresh)
{
    ASSERT_TRUE(loadedAt(3));
    auto model = form("brand");
    model->setName(QStringLiteral("Nou"));
    model->chooseSuggestion(kLeadNouveau.toUpper());
    NewOpportunityView sheet(model.get());
    sheet.resize(640, 720);
    sheet.show();
    for (const char *name : {"opportunityIssue", "opportunityStage", "opportunityContact"}) {
        SCOPED_TRACE(name);
        auto *chip = sheet.findChild<OrvoFilterMenu *>(QLatin1String(name));
        ASSERT_TRUE(chip && chip->isVisible());
        const QList<QAction *> items = chip->menu()->actions();
        QMenu *menu = openMenuOnItem(*chip->menu(), *chip, 1);
        QAction *on = menu->activeAction();
        ASSERT_TRUE(on);
        QTest::keyClicks(sheet.findChild<QLineEdit *>(QStringLiteral("opportunityTitle")), QStringLiteral("x"));
        ASSERT_TRUE(refresh());
        EXPECT_EQ(chip->menu()->actions(), items);
        EXPECT_EQ(menu->activeAction(), on);
        EXPECT_TRUE(menu->isVisible());
        menu->close();
    }
}

// The header's close button is the sheet's Escape: what was typed asks first.
TEST_F(LeadsViewTest, NewOpportunityCloseButtonAsksBeforeTypedInputGoes)
{
    ASSERT_TRUE(loaded());
    auto model = form("brand");
    NewOpportunityView sheet(model.get());
    sheet.resize(640, 720);
    sheet.show();
    auto *close = sheet.findChild<QAbstractButton *>(QStringLiteral("newOpportunityClose"));
    ASSERT_TRUE(close && close->isVisible());
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close new opportunity"));
    QTest::keyClicks(sheet.findChild<QLineEdit *>(QStringLiteral("opportunityTitle")), QStringLiteral("Gatefold"));
    close->click();
    EXPECT_TRUE(model->discardAsked()) << "the typed title asks before it is given up";
    EXPECT_EQ(sheet.findChild<QLineEdit *>(QStringLiteral("opportunityTitle"))->text(), QStringLiteral("Gatefold"));
}

// Escape after typing asks at once, with the console's one question (its
// own title), even when the subject's suggestions found nothing to show:
// an empty list that is not drawn is no list for the first Escape to close.
TEST_F(LeadsViewTest, NewOpportunityEscapeAsksTheOneDiscardQuestionAtOnce)
{
    ASSERT_TRUE(loaded());
    for (const char *field : {"opportunityTitle", "opportunitySubject"}) {
        SCOPED_TRACE(field);
        auto model = form("brand");
        NewOpportunityView sheet(model.get());
        sheet.resize(640, 720);
        sheet.show();
        auto *typed = sheet.findChild<QLineEdit *>(QLatin1String(field));
        ASSERT_NE(typed, nullptr);
        typed->setFocus();
        QTest::keyClicks(typed, QStringLiteral("Zzqx nothing matches"));
        QApplication::processEvents();
        QTest::keyClick(typed, Qt::Key_Escape);
        EXPECT_TRUE(model->discardAsked()) << "the first Escape asks";
        auto *asked = sheet.findChild<OrvoWindowConfirmation *>();
        ASSERT_TRUE(asked && asked->isPresented()) << "asked as every sheet asks, not in place of its buttons";
        OrvoConfirmationCard *card =
            asked->sheet() ? asked->sheet()->card() : sheet.window()->findChild<OrvoConfirmationCard *>();
        ASSERT_NE(card, nullptr);
        expectTheOneDiscardWording(*card, {QStringLiteral("Discard this opportunity?"), QStringLiteral("Discard edit")});
        card->cancelButton()->click();
        EXPECT_FALSE(model->discardAsked());
        EXPECT_EQ(typed->text(), QStringLiteral("Zzqx nothing matches"));
    }
}

TEST_F(LeadsViewTest, NewOpportunitySheetIsAsTallAsItsContent)
{
    ASSERT_TRUE(loaded());
    auto tall = form("brand");
    NewOpportunityView fits(tall.get());
    fits.resize(640, 900);
    fits.show();
    ASSERT_TRUE(waitUntil([&] { return fits.height() != qRound(TovelNewOpportunity::kInitialFormHeight); }, kBackendFinishes));
    const int content = fits.findChild<QWidget *>(QStringLiteral("newOpportunityContent"))->sizeHint().height();
    EXPECT_NEAR(fits.height(), content, 2);

    // Capped by the window: the sheet stops there and its content scrolls.
    auto capped = form("brand");
    capped->setMaximumHeight(320);
    NewOpportunityView scrolls(capped.get());
    scrolls.show();
    QApplication::processEvents();
    EXPECT_EQ(scrolls.height(), 320);
}

// The editor's save turned off by a workspace made read-only while it is
// open says why on itself.
TEST_F(LeadsViewTest, TheEditorsSaveSaysWhyOnceTheWorkspaceIsReadOnly)
{
    ASSERT_TRUE(loaded());
    TovelOpportunityEditor editor(*store, *lead(kStateLead), *relationship(kStateRelationship), {});
    OpportunityEditorView view(&editor, hooks().owners());
    view.show();
    QTest::keyClicks(view.titleField(), QStringLiteral(" draft"));
    ASSERT_TRUE(view.saveButton()->isEnabled());
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    QTest::keyClicks(view.titleField(), QStringLiteral(" 2"));
    const bool off = !view.saveButton()->isEnabled();
    const QString why = view.saveButton()->toolTip();
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    EXPECT_TRUE(off);
    EXPECT_EQ(why, QStringLiteral("This workspace is read-only."));
}

} // namespace
} // namespace orvo::test
