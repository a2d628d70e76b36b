// The update form, the Story menu's sheets and the Story link picker as the
// operator sees them: offscreen, over the stand-in, with screenshots in both
// looks and the sheets in the gate-flip table.
#include "LeadUpdateFixture.h"
#include "LeadsViewFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/sheet/SheetHost.h"
#include "design/table/PaintedTable.h"
#include "design/theme/DesignTestSupport.h"
#include "design/suggestions/TovelFloatingSearchField.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "relationships/leads/TovelOperationalEventEditor.h"
#include "relationships/views/leads/EditorialStoryLinkPicker.h"
#include "relationships/views/leads/LeadInspectorSections.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/leads/LeadStoryDestination.h"
#include "relationships/views/leads/LeadStoryFormView.h"
#include "relationships/views/leads/OperationalEventEditorView.h"
#include "relationships/views/leads/OpportunityLinksView.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "support/GroundClicks.h"
#include "support/SheetGateFlip.h"
#include "support/SheetHeldWhileSending.h"
#include "support/ThemeScreenshots.h"
#include "support/WriteControls.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class LeadUpdateViews : public LeadsViewTest
{
protected:
    // The page with its Story and update sheets over the desk fixture.
    std::unique_ptr<EditorialLeadsView> page()
    {
        // The hooks go into the view's constructor, but the sheets need the finished view, so the
        // hooks share a holder that is filled once the view exists. They capture it by value,
        // which keeps it alive after page() returns. No hook may fire before the holder is filled,
        // since it would call through a null pointer.
        auto sheets = std::make_shared<QPointer<LeadStorySheets>>();
        LeadsDeskHooks made = hooks();
        made.storyAction = [sheets](LeadStoryAction action, const LeadRow &row) { (*sheets)->presentStory(action, row); };
        made.recordUpdate = [sheets](const LeadRow &row) { (*sheets)->presentUpdate(row); };
        auto view = std::make_unique<EditorialLeadsView>(*store, navigation, std::move(made));
        *sheets = new LeadStorySheets(*store, &desk, view.get());
        // Kept for the tests to reach the sheets; a second page() points it at the newer ones.
        storySheets = *sheets;
        view->resize(1280, 760);
        view->show();
        return view;
    }
    // Gives -1 when the lead is not listed. Callers use the result as an index without checking
    // it, so the lead must be among the loaded rows.
    static int rowOf(const EditorialLeadsView &view, const QString &lead)
    {
        for (int i = 0; i < view.rows().size(); ++i)
            if (view.rows().at(i).id() == QUuid(lead))
                return i;
        return -1;
    }
    // Waits for the sheet, then casts its content. The result is null when the content is of
    // another type, so callers test it before use. The wait uses EXPECT because gtest's ASSERT
    // macros only compile in functions returning void; after a timeout the cast still runs.
    template <typename T>
    T *shownContent(SheetHost *sheet)
    {
        EXPECT_TRUE(waitUntil([&] { return sheet->isShown(); }));
        return qobject_cast<T *>(sheet->content());
    }

    // The sheets hold this desk's address. Its list is what the link picker offers, and its
    // request is what the Develop sheet asked of it.
    LeadUpdateStoryDesk desk;
    // Becomes null by itself when the sheets are deleted with their page.
    QPointer<LeadStorySheets> storySheets;
};

TEST_F(LeadUpdateViews, TheStoryMenuOpensTheSheetOfTheChosenAction)
{
    ASSERT_TRUE(loaded());
    auto view = page();
    view->table()->rowClicked(rowOf(*view, kStateLead));
    LeadStoryMenu *menu = view->inspector()->storyMenu();
    ASSERT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->developItem()->isEnabled());

    // "Link": the picker over the desk's Stories, none of them yet.
    desk.list = QList<LeadLinkStory>();
    // The desk's list is emptied before this trigger, so the picker opens over no Stories; the
    // desk starts with two otherwise.
    menu->linkItem()->trigger();
    auto *links = shownContent<OpportunityLinksView>(storySheets->storySheet());
    ASSERT_TRUE(links);
    EditorialStoryLinkPicker *picker = links->picker();
    EXPECT_EQ(picker->statusLine()->text(), QStringLiteral("No Stories available."));
    EXPECT_FALSE(links->saveButton()->isEnabled());
    EXPECT_EQ(links->saveButton()->text(), QStringLiteral("[ LINK ]"));
    // Escape closes the suggestions first, then the sheet.
    picker->searchField()->setPresented(true);
    picker->escape();
    EXPECT_FALSE(picker->searchField()->presented());
    EXPECT_TRUE(storySheets->storySheet()->isShown());
    picker->escape();
    // Link and Develop share one sheet host. Were the link sheet still up, the wait in
    // shownContent would pass at once on the old content and the cast to the Develop form would
    // give null.
    ASSERT_TRUE(waitUntil([&] { return !storySheets->storySheet()->isShown(); }));

    // "Develop": the desk's new-Story form for this lead, the store's feedback under it.
    view->inspector()->storyMenu()->developItem()->trigger();
    auto *develop = shownContent<LeadStoryFormView>(storySheets->storySheet());
    ASSERT_TRUE(develop);
    ASSERT_TRUE(develop->storyForm());
    // An empty request would mean the desk was never asked for its form. It also has to be
    // asserted before the two checks below read through it.
    ASSERT_TRUE(desk.request);
    EXPECT_EQ(desk.request->lead.id, QUuid(kStateLead));
    EXPECT_TRUE(desk.request->canSaveLead());
    EXPECT_TRUE(develop->findChild<TovelRelationshipFeedback *>());
}

TEST_F(LeadUpdateViews, DevelopingOnAnOldServiceOnlySaysSo)
{
    // Loading at 1 is the one difference in the setup: the Develop item still opens its sheet, but
    // the sheet holds a notice and a close button in place of the form.
    ASSERT_TRUE(loadedAt(1));
    auto view = page();
    view->table()->rowClicked(rowOf(*view, kStateLead));
    view->inspector()->storyMenu()->developItem()->trigger();
    auto *develop = shownContent<LeadStoryFormView>(storySheets->storySheet());
    ASSERT_TRUE(develop);
    EXPECT_FALSE(develop->storyForm());
    // The desk must not be asked for a form that the sheet will not show.
    EXPECT_FALSE(desk.request);
    ASSERT_TRUE(develop->closeButton());
    EXPECT_EQ(develop->findChild<QLabel *>(QStringLiteral("leadStoryUpdateService"))->text(),
              TovelLeadStoryForm::updateServiceText());
    develop->closeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !storySheets->storySheet()->isShown(); }));
}

TEST_F(LeadUpdateViews, TheLinkSheetListsMarksAndLinks)
{
    ASSERT_TRUE(loaded());
    auto view = page();
    const int row = rowOf(*view, kStateLead);
    // Opens the sheet directly, past the menu, with the row as the page lists it.
    storySheets->presentStory(LeadStoryAction::link, view->rows().at(row));
    auto *links = shownContent<OpportunityLinksView>(storySheets->storySheet());
    ASSERT_TRUE(links);
    EditorialStoryLinkPicker *picker = links->picker();
    QList<TovelSearchSuggestion> shown;
    // Suggestions are built by the picker itself, so their ids are the ones chooseSuggestion
    // accepts further down.
    for (const LeadLinkStory &story : picker->visibleStories())
        shown.append(picker->suggestion(story));
    // Fatal, because the checks below index both entries.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).detail, QStringLiteral("Spring"));
    EXPECT_EQ(shown.at(1).title, QStringLiteral("Night Markets"));

    picker->chooseSuggestion(shown.at(1).id);
    EXPECT_EQ(picker->statusLine()->text(), QStringLiteral("Night Markets"));
    ASSERT_TRUE(links->saveButton()->isEnabled());
    // Typing another search drops the choice.
    QTest::keyClicks(picker->searchField()->lineEdit(), QStringLiteral("n"));
    // The choice is dropped although "n" is also the first letter of the chosen title: an edit
    // counts, whether or not the Story still matches.
    EXPECT_FALSE(links->saveButton()->isEnabled());
    // An empty query brings the whole list back, so the same id can be chosen a second time.
    picker->setQuery(QString());
    picker->chooseSuggestion(shown.at(1).id);
    standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    links->saveButton()->click();
    // While the link is out the sheet stays, and its cancel says why.
    ASSERT_TRUE(standIn.waitForSuspended());
    // With LINK off while the first change is out, a second click cannot send it twice.
    EXPECT_FALSE(links->saveButton()->isEnabled());
    EXPECT_FALSE(links->cancelButton()->isEnabled());
    EXPECT_EQ(links->cancelButton()->toolTip(), QString::fromUtf8(SheetLock::kStillWorkingText));
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !storySheets->storySheet()->isShown(); }, kBackendFinishes));
    // Read after the sheet has closed, so this checks that the link reached the store's lead and
    // not just that the sheet went away.
    EXPECT_TRUE(lead(kStateLead)->storyIds.contains(QUuid(kUpdateStoryNight)));
}

// An operator whose right to change the desk's relationships is withdrawn
// while a lead's link or update sheet is open, ready to send (a later read
// says so), finds its LINK or RECORD off and saying why on itself; given
// back, it works again.
TEST_F(LeadUpdateViews, TheLinkAndUpdateSheetsFollowTheOperatorsRight)
{
    // Added before loaded(), so the first read already carries it into the lead's history.
    data->events.append(leadsViewHistoryEvent(1, "proposal", "First rates", "Sent"));
    ASSERT_TRUE(loaded());
    auto view = page();
    const int row = rowOf(*view, kStateLead);
    // Each entry opens one sheet, fills it until it can be sent and returns its send button. These
    // functions return a value and so cannot use ASSERT; they give null on a failed step, and the
    // loop below asserts on it.
    const std::function<QAbstractButton *()> sheets[] = {
        [&]() -> QAbstractButton * {
            storySheets->presentStory(LeadStoryAction::link, view->rows().at(row));
            auto *links = shownContent<OpportunityLinksView>(storySheets->storySheet());
            if (!links)
                return nullptr;
            const QList<LeadLinkStory> stories = links->picker()->visibleStories();
            if (stories.isEmpty())
                return nullptr;
            links->picker()->chooseSuggestion(links->picker()->suggestion(stories.last()).id);
            return links->saveButton();
        },
        [&]() -> QAbstractButton * {
            view->table()->rowClicked(row);
            auto *open = view->inspector()->findChild<QAbstractButton *>(QStringLiteral("leadRecordUpdate"));
            if (!open)
                return nullptr;
            open->click();
            auto *form = shownContent<OperationalEventEditorView>(storySheets->updateSheet());
            if (!form)
                return nullptr;
            QTest::keyClicks(form->titleField(), QStringLiteral("Rates"));
            QTest::keyClicks(form->detailField(), QStringLiteral("Per day"));
            // Action 1 is the known contact, whose choice supplies the source. Title, detail and
            // source together are what turn RECORD on.
            form->statementMenu()->menu()->actions().at(1)->trigger();
            return form->recordButton();
        },
    };
    for (const auto &open : sheets) {
        // A refresh may rebuild the sheet's content and delete the button. The QPointer turns null
        // then, which is why it is asserted again after each step.
        QPointer<QAbstractButton> send = open();
        ASSERT_TRUE(send);
        SCOPED_TRACE(send->text().toStdString());
        ASSERT_TRUE(send->isEnabled()) << "the sheet is ready to send";
        // Withdrawn comes first, so the second pass proves that the same button recovers. It also
        // leaves the right in place for the next sheet.
        for (const bool withheld : {true, false}) {
            SCOPED_TRACE(withheld ? "right withdrawn" : "right given back");
            // On the first pass withheld is true: the right becomes false, and the button must go
            // off and name the module right. On the second the right is true, and the button must
            // be on without that reason.
            data->editorialCanWrite = !withheld;
            ASSERT_TRUE(refresh());
            ASSERT_TRUE(send);
            // The button is tested inside the wait as well, since it can vanish while events are
            // processed.
            EXPECT_TRUE(waitUntil([&] { return send && send->isEnabled() == !withheld; }, kBackendFinishes));
            ASSERT_TRUE(send);
            EXPECT_EQ(controlSaysWriteBlock(*send, WriteBlock::moduleRight), withheld)
                << "tooltip: \"" << shownToolTip(*send).toStdString() << '"';
        }
        // Both sheets are asked to close, whichever was opened, so the next entry does not find an
        // old one shown.
        storySheets->storySheet()->setRequested(false);
        storySheets->updateSheet()->setRequested(false);
    }
}

// A lead's link and update sheets, their change held at the stand-in while
// every way out is tried: each stays saying why, and the answer ends it: made,
// the sheet closes; refused, the sheet says so with what was typed kept.
TEST_F(LeadUpdateViews, TheLinkAndUpdateSheetsStayUntilTheirAnswerComes)
{
    data->events.append(leadsViewHistoryEvent(1, "proposal", "First rates", "Sent"));
    ASSERT_TRUE(loaded());
    auto view = page();
    const int row = rowOf(*view, kStateLead);
    const QString procedure = QString::fromLatin1(TovelRelationshipState::kMutateProcedure);
    // The row tells the shared runner how to open the sheet, send from it, find its own cancel
    // button and recognise the end. The callbacks refer to this test's locals, so the row must not
    // outlive the test.
    SheetHeldWhileSendingRow link;
    link.name = "link to a Story";
    link.procedure = procedure;
    link.open = [&]() -> SheetHost * {
        storySheets->presentStory(LeadStoryAction::link, view->rows().at(row));
        auto *links = shownContent<OpportunityLinksView>(storySheets->storySheet());
        if (!links || links->picker()->visibleStories().isEmpty())
            return nullptr;
        links->picker()->chooseSuggestion(links->picker()->suggestion(links->picker()->visibleStories().last()).id);
        return storySheets->storySheet();
    };
    // Takes the view from the sheet's content at the time of the call instead of keeping a pointer
    // from opening, which could be stale by then.
    link.send = [](SheetHost &sheet) {
        auto *links = qobject_cast<OpportunityLinksView *>(sheet.content());
        ASSERT_TRUE(links && links->saveButton()->isEnabled());
        links->saveButton()->click();
    };
    link.ownClose = [](SheetHost &sheet) -> QAbstractButton * {
        auto *links = qobject_cast<OpportunityLinksView *>(sheet.content());
        return links ? links->cancelButton() : nullptr;
    };
    link.ended = [](SheetHost &sheet) { return !sheet.isShown(); };
    // The ampersand is a mnemonic mark in Qt's button and menu captions but plain text in a line
    // edit, so the title must read back unchanged after a refusal.
    const QString title = QStringLiteral("Rates & terms");
    // Builds the accepted and the refused row from the same steps; they differ in the answer given
    // and in what counts as the end.
    const auto update = [&](const char *name, bool refused) {
        SheetHeldWhileSendingRow made;
        made.name = name;
        made.procedure = procedure;
        if (refused)
            made.refusedWith = QStringLiteral("42501");
        made.open = [&]() -> SheetHost * {
            view->table()->rowClicked(row);
            auto *open = view->inspector()->findChild<QAbstractButton *>(QStringLiteral("leadRecordUpdate"));
            if (!open)
                return nullptr;
            open->click();
            auto *form = shownContent<OperationalEventEditorView>(storySheets->updateSheet());
            if (!form)
                return nullptr;
            form->titleField()->setFocus();
            QTest::keyClicks(form->titleField(), title);
            form->detailField()->setFocus();
            QTest::keyClicks(form->detailField(), QStringLiteral("Per day"));
            form->statementMenu()->menu()->actions().at(1)->trigger();
            return storySheets->updateSheet();
        };
        made.send = [](SheetHost &sheet) {
            auto *form = qobject_cast<OperationalEventEditorView *>(sheet.content());
            ASSERT_TRUE(form && form->recordButton()->isEnabled());
            form->recordButton()->click();
        };
        made.ownClose = [](SheetHost &sheet) -> QAbstractButton * {
            auto *form = qobject_cast<OperationalEventEditorView *>(sheet.content());
            return form ? form->cancelButton() : nullptr;
        };
        // `refused` is copied because it is a parameter of the builder, which has returned by the
        // time the runner calls this.
        made.ended = [refused, title](SheetHost &sheet) {
            if (!refused)
                return !sheet.isShown();
            auto *form = qobject_cast<OperationalEventEditorView *>(sheet.content());
            auto *feedback = form ? form->findChild<TovelRelationshipFeedback *>() : nullptr;
            // A refusal has ended once the sheet is still up, the title is as typed and the
            // feedback is visible; each of the three can fail by itself.
            return sheet.isShown() && form && form->titleField()->text() == title && feedback && feedback->isVisible();
        };
        return made;
    };
    // The refusal stays at the stand-in: it comes last.
    for (const SheetHeldWhileSendingRow &held : {link, update("an update", false), update("an update, refused", true)}) {
        runSheetHeldWhileSendingRow(standIn, *view, held);
        // The refused update ends with its sheet still shown, so closing is asked for here and not
        // left to the answer.
        storySheets->storySheet()->setRequested(false);
        storySheets->updateSheet()->setRequested(false);
        // Reads the desk again, so the next row opens on the data as the last change left it.
        ASSERT_TRUE(refresh());
    }
}

TEST_F(LeadUpdateViews, TheUpdateFormShowsWhatItsInputNeeds)
{
    data->events.append(leadsViewHistoryEvent(1, "proposal", "First rates", "Sent"));
    ASSERT_TRUE(loaded());
    auto view = page();
    view->table()->rowClicked(rowOf(*view, kStateLead));
    auto *open = view->inspector()->findChild<QAbstractButton *>(QStringLiteral("leadRecordUpdate"));
    ASSERT_TRUE(open);
    open->click();
    auto *form = shownContent<OperationalEventEditorView>(storySheets->updateSheet());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->typeMenu()->value(), QStringLiteral("Proposal"));
    // This is the menu's prompt, not a contact. While no contact is chosen the source has to be
    // typed, so its field is visible.
    EXPECT_EQ(form->statementMenu()->value(), QStringLiteral("Choose a known contact"));
    EXPECT_TRUE(form->sourceField()->isVisible());
    EXPECT_TRUE(form->supersedesButton()->isVisible());
    EXPECT_FALSE(form->supersedesMenu()->isVisible());
    EXPECT_FALSE(form->recordButton()->isEnabled());

    // One click does two things: it turns the type into a correction and swaps the button for the
    // menu of earlier updates.
    form->supersedesButton()->click();
    EXPECT_EQ(form->typeMenu()->value(), QStringLiteral("Correction"));
    EXPECT_TRUE(form->supersedesMenu()->isVisible());
    EXPECT_FALSE(form->supersedesButton()->isVisible());
    QTest::keyClicks(form->titleField(), QStringLiteral("Rates corrected"));
    QTest::keyClicks(form->detailField(), QStringLiteral("Per day"));
    EXPECT_FALSE(form->recordButton()->isEnabled()) << "a correction names its original";
    // The lead's own history: the team note and the first rates.
    ASSERT_EQ(form->supersedesMenu()->menu()->actions().size(), 2);
    choose(form->supersedesMenu(), QStringLiteral("First rates"));
    EXPECT_EQ(form->supersedesMenu()->value(), QStringLiteral("First rates"));
    // A known contact hides the typed source.
    ASSERT_EQ(form->statementMenu()->menu()->actions().size(), 2);
    // Index 1 is the single contact; the other of the two entries is not a person to choose.
    form->statementMenu()->menu()->actions().at(1)->trigger();
    EXPECT_EQ(form->statementMenu()->value(), QStringLiteral("Cara"));
    EXPECT_FALSE(form->sourceField()->isVisible());
    ASSERT_TRUE(form->recordButton()->isEnabled());
    EXPECT_TRUE(form->holdsInput());
    form->recordButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !storySheets->updateSheet()->isShown(); }, kBackendFinishes));
    // Recorded input no longer counts as unsaved, although the form held input just before the
    // click.
    EXPECT_FALSE(storySheets->updateDirty());
    // The new event stands at the front of the list, ahead of the one appended at the start.
    EXPECT_EQ(data->events.first().value(QStringLiteral("title")).toString(), QStringLiteral("Rates corrected"));
}

// "This supersedes an earlier update" gives way to its menu: its click
// leaves the keys in the title being typed, and Tab still stops at it.
TEST_F(LeadUpdateViews, TheSupersedesButtonLeavesTheKeysInTheTitle)
{
    data->events.append(leadsViewHistoryEvent(1, "proposal", "First rates", "Sent"));
    ASSERT_TRUE(loaded());
    auto view = page();
    view->table()->rowClicked(rowOf(*view, kStateLead));
    auto *open = view->inspector()->findChild<QAbstractButton *>(QStringLiteral("leadRecordUpdate"));
    ASSERT_TRUE(open);
    open->click();
    auto *form = shownContent<OperationalEventEditorView>(storySheets->updateSheet());
    ASSERT_TRUE(form);
    // A widget has the keyboard focus only in an active window, so every hasFocus check below
    // depends on this.
    form->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
    QAbstractButton *supersedes = form->supersedesButton();
    QLineEdit *title = form->titleField();
    title->setFocus(Qt::TabFocusReason);
    // Each Tab goes to the widget that holds the focus at that moment. The limit of 20 ends the
    // loop if the button is never reached, and the check after it then fails.
    for (int tabs = 0; tabs < 20 && !supersedes->hasFocus(); ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(supersedes->hasFocus()) << "Tab reaches it";

    QTest::mouseClick(title, Qt::LeftButton);
    QTest::keyClicks(title, QStringLiteral("Rates"));
    // A real mouse click, since QAbstractButton::click() never moves the focus and would pass
    // whatever the button's focus policy is.
    QTest::mouseClick(supersedes, Qt::LeftButton);
    ASSERT_FALSE(supersedes->isVisible());
    EXPECT_TRUE(title->hasFocus()) << "the click gave the keys to " << keysHolder();
    // The cursor must still be at the end of "Rates" for the two parts to join up.
    QTest::keyClicks(title, QStringLiteral(" corrected"));
    EXPECT_EQ(title->text(), QStringLiteral("Rates corrected"));
}

TEST_F(LeadUpdateViews, Screenshots)
{
    data->events.append(leadsViewHistoryEvent(1, "proposal", "First rates", "Sent"));
    ASSERT_TRUE(loaded());
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/leads"));
    saveThemeScreenshots(
        dir, QStringLiteral("lead-update-editor"),
        [&](QWidget &window) -> QWidget * {
            // The editor needs its model when it is built, so the model comes first and is then
            // made the editor's child, to be deleted with it.
            auto *model = new TovelOperationalEventEditor(*store, *lead(kStateLead), *relationship(kStateRelationship), {}, {});
            auto *editor = new OperationalEventEditorView(model, &window);
            model->setParent(editor);
            model->setType(QStringLiteral("external_reply"));
            QTest::keyClicks(editor->titleField(), QStringLiteral("Rates agreed"));
            editor->detailField()->setPlainText(QStringLiteral("Inès confirmed the day rate & the usage by mail."));
            editor->sourceField()->setText(QStringLiteral("Inès, Maison Verrier"));
            // QLineEdit::setText does not emit textEdited, so the source is also handed to the
            // model directly.
            model->setSource(editor->sourceField()->text());
            return editor;
        },
        QSize(640, 820));
    // The page belongs to each theme's window.
    QPointer<EditorialLeadsView> view;
    const auto inspector = [&](QWidget &window) -> QWidget * {
        // page() hands over a unique_ptr; releasing it and setting the parent makes the window the
        // owner. The QPointer is set anew for each window and is null once that window has deleted
        // its view.
        view = page().release();
        view->setParent(&window);
        view->table()->rowClicked(rowOf(*view, kStateLead));
        return view;
    };
    // The last callback picks the widget to save: here the inspector alone, from the page that the
    // builder has just stored in `view`.
    saveThemeScreenshots(dir, QStringLiteral("lead-inspector-story-work"), inspector, QSize(1280, 760),
                         [&](QWidget &) -> QWidget * { return view->inspector(); });
    saveThemeScreenshots(dir, QStringLiteral("lead-story-menu"), inspector, QSize(1280, 760), [&](QWidget &) -> QWidget * {
        LeadStoryMenu *menu = view->inspector()->storyMenu();
        // The popup is a window of its own and has to be open before it can be returned for the
        // picture.
        menu->click();
        return menu->menu();
    });
    for (const bool empty : {true, false}) {
        // A newly made desk supplies the default Stories again after the empty pass. The list is
        // set before the model is built over it.
        desk.list = empty ? QList<LeadLinkStory>() : LeadUpdateStoryDesk().list;
        saveThemeScreenshots(
            dir, empty ? QStringLiteral("lead-link-picker-empty") : QStringLiteral("lead-link-picker"),
            [&](QWidget &window) -> QWidget * {
                auto *model = new TovelOpportunityLinks(&desk, *store, *lead(kStateLead), {});
                auto *links = new OpportunityLinksView(model, &window);
                model->setParent(links);
                // With Stories present one is chosen, so the second picture shows a picked Story
                // and not just the list.
                if (!empty)
                    links->picker()->chooseSuggestion(uuidText(QUuid(kUpdateStoryCoast)));
                return links;
            },
            QSize(520, 330));
    }
}

TEST_F(LeadsGateFlipTest, TheUpdateAndLinkSheetsHoldTheirInput)
{
    ASSERT_NO_FATAL_FAILURE(installWorkspace());
    // Declared before the window and so destroyed after it, since the sheets keep its address.
    LeadUpdateStoryDesk desk;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *host = new QWidget(&window);
    layout->addWidget(host);
    auto *sheets = new LeadStorySheets(relationships(), &desk, host);
    window.resize(1100, 700);
    window.show();
    // Loads again whenever the store is not in its loaded phase, so a sheet can be opened at any
    // point of the run. It pairs the first opportunity with the first relationship without
    // matching ids, so the workspace must list the two that belong together first.
    const auto shownLead = [&]() -> std::optional<LeadRow> {
        if (relationships().phase() != EditorialLoad::loaded)
            await(relationships().refresh(), kStandInFinishes);
        if (!relationships().data() || relationships().data()->opportunities.isEmpty())
            return std::nullopt;
        return LeadRow{relationships().data()->opportunities.first(), relationships().data()->relationships.first(),
                       QStringLiteral("Maison Verrier")};
    };
    SheetGateFlipRow update{"record an update",
                            [&]() -> SheetHost * {
                                // Without a lead nothing is presented, and the wait below reports
                                // it as a failure.
                                if (const std::optional<LeadRow> row = shownLead())
                                    sheets->presentUpdate(*row);
                                EXPECT_TRUE(waitUntil([&] { return sheets->updateSheet()->isShown(); }));
                                return sheets->updateSheet();
                            },
                            typeIntoSheetLineEdit(QStringLiteral("eventTitle")),
                            readSheetLineEdit(QStringLiteral("eventTitle"))};
    update.followsItsModule = false;
    SheetGateFlipRow link{"link a Story",
                          [&]() -> SheetHost * {
                              if (const std::optional<LeadRow> row = shownLead())
                                  sheets->presentStory(LeadStoryAction::link, *row);
                              EXPECT_TRUE(waitUntil([&] { return sheets->storySheet()->isShown(); }));
                              return sheets->storySheet();
                          },
                          typeIntoSheetLineEdit(QStringLiteral("storyLinkQuery")),
                          readSheetLineEdit(QStringLiteral("storyLinkQuery"))};
    link.followsItsModule = false;
    for (const SheetGateFlipRow &row : {update, link}) {
        runSheetGateFlipRow({appState(), [] {}, [] {}, true, kViewOutsideTheShell}, row);
        // Each row's opener waits only for its sheet to be shown, so a sheet left over from the
        // row before must be closed first.
        sheets->updateSheet()->setRequested(false);
        sheets->storySheet()->setRequested(false);
        window.show();
    }
}

} // namespace
} // namespace orvo::test
