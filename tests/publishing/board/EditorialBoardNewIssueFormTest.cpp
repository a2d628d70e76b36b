// The New Issue form: its template read (only the latest choice counts),
// the "board_snapshot" it sends, and its sheet offscreen.
#include "publishing/board/EditorialBoardFixture.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "localbackend/Fault.h"
#include "publishing/board/EditorialBoardNewIssueForm.h"
#include "publishing/board/views/EditorialBoardNewIssueFormView.h"
#include "design/controls/OrvoFilterMenu.h"
#include "publishing/forms/EditorialIssueForm.h"
#include "support/FitChecks.h"
#include "support/ScreenRefresh.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QScrollArea>
#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <QDialog>

namespace orvo::test {
namespace {

// Runs the new Issue form and its sheet against a test backend holding two boards with recurring
// positions. Each test calls boardLoaded() first, after SetUp() has edited the stored boards, then
// creates a form or view on the shared desk. Choosing a source reads that Issue's board; the
// answer decides which positions and chapters are offered, and these go into the payload that
// create() sends. To look at a state in between, a test holds the next request before starting the
// action, checks, and then releases it. The later tests do the same through the view, alone or
// inside a SheetHost.
class EditorialBoardNewIssueFormTest : public EditorialBoardTest
{
protected:
    // The base SetUp() has to run first, because it fills data->boards, which is edited here. The
    // edits reach the desk because the tests load the board only afterwards.
    void SetUp() override
    {
        EditorialBoardTest::SetUp();
        // The cover and the loose insert recur; Issue B's board has one recurring position of its own.
        QJsonObject a = data->boards.value(kDeskIssueA);
        // QJsonObject::value() and toArray() give copies, so each changed slot is put back into
        // the array, the array into the board and the board into the store. Without any one of
        // these steps the change would be lost.
        QJsonArray rows = a.value("slots").toArray();
        // Rows 0 and 3 are "Cover" and "Loose", the two titles that the tests expect in this order
        // when Issue A is the source.
        for (int i : {0, 3}) {
            QJsonObject slot = rows.at(i).toObject();
            slot.insert("recurring", true);
            rows.replace(i, slot);
        }
        a.insert("slots", rows);
        data->boards.insert(kDeskIssueA, a);
        // Revision 3 and the single title "Letters" differ from Issue A's board, so a result shows
        // which of the two boards it came from.
        QJsonObject b{{"revision", 3}, {"chapters", QJsonArray()}, {"assignments", QJsonArray()}, {"undo", QJsonValue()},
                      {"slots", QJsonArray{QJsonObject{{"id", "5b000000-0000-4000-8000-0000000000b1"},
                                                       {"tenant_id", localbackend::demo::kTenantIdText},
                                                       {"issue_id", kDeskIssueB}, {"chapter_id", QJsonValue()},
                                                       {"title", "Letters"}, {"format_id", QJsonValue()},
                                                       {"recurring", true}, {"position", 1}, {"archived", false}}}}};
        data->boards.insert(kDeskIssueB, b);
    }
    // A failed read is expected to show in sourcePhase() and not as an exception: the test with a
    // status 500 calls this helper too.
    void read(EditorialBoardNewIssueForm &form) { ASSERT_NO_THROW(await(form.loadSource(), kStandInFinishes)); }
    // Keeps the form's own order, so comparing the lists checks the order of the positions as well
    // as their titles.
    QStringList offered(const EditorialBoardNewIssueForm &form) const
    {
        QStringList titles;
        for (const EditorialBoardSlot &slot : form.offeredPositions())
            titles.append(slot.title);
        return titles;
    }
};

// Makes the two answers arrive in the opposite order to the choices: A is asked first and held, B
// is asked and answered, then A is let go. The form must still show B.
TEST_F(EditorialBoardNewIssueFormTest, OnlyTheLatestChoicesBoardIsOffered)
{
    boardLoaded();
    EditorialBoardNewIssueForm form(desk());
    // Has to come before setSource(), which sends the read at once; set later, the hold would
    // catch B's request.
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kBoardProcedure));
    form.setSource(QUuid(kDeskIssueA));
    ASSERT_TRUE(standIn.waitForSuspended());
    form.setSource(QUuid(kDeskIssueB));
    // B must be fully loaded before A is released, or A's answer would not be the late one.
    ASSERT_TRUE(waitUntil([&] { return form.sourcePhase() == EditorialLoad::loaded; }, kStandInFinishes));
    standIn.releaseSuspended();
    // A's late answer arrives and is dropped.
    ASSERT_TRUE(waitUntil([&] { return standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
    // Gives the handlers of A's answer a chance to run. Without it the checks below could pass
    // simply because the answer had not been handled yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(offered(form), QStringList{"Letters"});
    EXPECT_EQ(form.slotIds().size(), 1);
    // The revision must belong to the same board as the offered positions: Issue B with the 3 set
    // in SetUp().
    EXPECT_EQ(form.payload().value("revisions"), EditorialBoardState::boardRevisionsPayload(QUuid(kDeskIssueB), 3));
}

// Follows one creation from the payload without a template, through a template with one chapter
// unticked, to the new Issue's board as the desk reads it back.
TEST_F(EditorialBoardNewIssueFormTest, SendsTheChosenStructureAndSelectsTheNewIssue)
{
    boardLoaded();
    EditorialBoardNewIssueForm form(desk());
    // Without a template: nothing to copy, the board without an Issue's revision.
    read(form);
    // The outer spaces are there to show that the form sends the name as typed; the payload and
    // the stored Issue both keep "  Summer  ".
    form.setName(QStringLiteral("  Summer  "));
    EXPECT_TRUE(form.canCreate());
    // With no source the payload still has all five members: the Issue is JSON null and the two id
    // lists are empty arrays, not left out.
    EXPECT_EQ(form.payload(),
              (EditorialJSON::Object{{"issue_id", EditorialJSON::null()},
                                     {"name", EditorialJSON::string("  Summer  ")},
                                     {"slot_ids", EditorialJSON::array({})},
                                     {"chapter_ids", EditorialJSON::array({})},
                                     {"revisions", EditorialBoardState::boardRevisionsPayload(std::nullopt, 0)}}));

    // From Issue A: its recurring positions and chapters, all ticked; one chapter unticked.
    form.setSource(QUuid(kDeskIssueA));
    ASSERT_TRUE(waitUntil([&] { return form.sourcePhase() == EditorialLoad::loaded; }, kStandInFinishes));
    EXPECT_EQ(offered(form), (QStringList{"Cover", "Loose"}));
    // Two positions because SetUp() marked rows 0 and 3 as recurring; the board's other positions
    // are neither offered nor counted.
    EXPECT_EQ(form.countLine(), QStringLiteral("2 empty positions \u00b7 2 chapters"));
    // Unticking a chapter takes only its own id out of the payload. Both positions stay in
    // slot_ids, as the check below shows.
    form.setChapterTicked(QUuid(kBoardChapterTwo), false);
    const EditorialJSON::Object payload = form.payload();
    EXPECT_EQ(payload.value("issue_id"), EditorialJSON::string(kDeskIssueA));
    EXPECT_EQ(payload.value("slot_ids"),
              EditorialJSON::array({EditorialJSON::string(kBoardSlotCover), EditorialJSON::string(kBoardSlotLoose)}));
    EXPECT_EQ(payload.value("chapter_ids"), EditorialJSON::array({EditorialJSON::string(kBoardChapterOne)}));
    EXPECT_TRUE(await(form.create(), kStandInFinishes));
    // The created Issue is the last in the store, and its id is needed to tell that the desk moved
    // its selection to it.
    const QJsonObject made = data->issues.last();
    EXPECT_EQ(made.value("name").toString(), QStringLiteral("  Summer  "));
    EXPECT_EQ(desk().selectedIssue(), QUuid(made.value("id").toString()));
    // Waiting for the phase alone could be satisfied by the board shown before, so the Issue id is
    // compared too. The phase comes first in the condition because record() is dereferenced after
    // it.
    ASSERT_TRUE(waitUntil([&] { return board().phase() == EditorialLoad::loaded && board().record()->issueId == desk().selectedIssue(); },
                          kStandInFinishes));
    // The copy matches what was sent: one chapter, since the second was unticked, and two
    // positions. No Story comes along from the template.
    EXPECT_EQ(board().chapters().size(), 1);
    EXPECT_EQ(board().visibleSlots().size(), 2);
    EXPECT_TRUE(board().unassignedStories().isEmpty());
}

// The name is set before the failing read, so the failed source is the one thing that keeps
// canCreate() false; the same name is enough once the retry succeeds.
TEST_F(EditorialBoardNewIssueFormTest, AFailedTemplateReadKeepsCreateOffUntilARetryReadsIt)
{
    boardLoaded();
    EditorialBoardNewIssueForm form(desk());
    form.setName(QStringLiteral("Autumn"));
    // The fault applies once, so the first read gets status 500 and the second one a normal
    // answer.
    standIn.addFault(rpc(EditorialDeskState::kBoardProcedure), localbackend::Fault::status(500).times(1));
    read(form);
    EXPECT_EQ(form.sourcePhase(), EditorialLoad::failed);
    EXPECT_FALSE(form.canCreate());
    // Calling create() directly, past a disabled button, must also be refused: it gives false and
    // no operation reaches the backend.
    EXPECT_FALSE(await(form.create(), kStandInFinishes));
    EXPECT_TRUE(operations().isEmpty());
    read(form);
    EXPECT_TRUE(form.canCreate());
}

// The name half typed with a selection and the template menu open on Issue B:
// a read that changes nothing, a colleague renaming Issue A and the
// operator's own new Issue leave the menu open on the same item, its names
// as the desk now holds them.
TEST_F(EditorialBoardNewIssueFormTest, TheFormIsARowOfTheRefreshTable)
{
    boardLoaded();
    std::unique_ptr<EditorialBoardNewIssueFormView> view;
    // Looks at the menu's actions and not at the form, since the point is what the open menu
    // shows. The texts are compared in their menu form, where Qt needs "&&" to show one "&".
    const auto offers = [&](const QString &name) {
        for (const QAction *action : view->sourcePicker()->menu()->actions())
            if (action->text() == name)
                return true;
        return false;
    };
    runScreenRefreshRow({
        "New Issue form",
        [&]() -> QWidget * {
            // The view is held outside this step because the later steps and checks use it too; a
            // local one would be gone when this step returns.
            view = std::make_unique<EditorialBoardNewIssueFormView>(desk(), [] {});
            view->show();
            QApplication::setActiveWindow(view.get());
            // EXPECT_TRUE is used because GoogleTest's ASSERT macros return without a value and so
            // can't stand in a function that returns a widget.
            EXPECT_TRUE(waitUntil([&] { return view->form().sourcePhase() == EditorialLoad::loaded; }, kStandInFinishes));
            return view.get();
        },
        [&](QWidget &) {
            QTest::keyClicks(view->nameField(), QStringLiteral("Autumn Winter"));
            selectInLineEdit(*view->nameField(), 2, 4);
            // "Start without a template", Issue A, Issue B.
            QMenu *menu = openMenuOnItem(*view->sourcePicker()->menu(), *view->sourcePicker(), 2);
            return ScreenWork{view->nameField(), menu, nullptr, {}};
        },
        [&] { load(true); },
        [&] {
            // The "&" checks the escaping along with the rename: a stored "Issue A & Co" must
            // appear as "Issue A && Co" in the action's text. Issue A is not the item the menu is
            // open on, so that item keeps its own name.
            data->issues.first().insert("name", "Issue A & Co");
            data->issues.first().insert("revision", 2);
            load(true);
        },
        [&] {
            // Counted before the save, so that settled() can tell the operation this save adds
            // from the earlier ones.
            const qsizetype before = operations().size();
            EditorialIssueForm form(desk(), std::nullopt);
            form.setName(QStringLiteral("Spring"));
            EXPECT_TRUE(await(form.save(), kStandInFinishes));
            ASSERT_TRUE(settled(before));
        },
        [&](QWidget &) { return offers(QStringLiteral("Issue A && Co")); },
        [&](QWidget &) { return offers(QStringLiteral("Spring")); },
    });
}

// The sheet's footer (its create button) lies inside the dialog, below the
// scrolling structure.
bool footerClearOfStructure(const QDialog &dialog)
{
    const auto *view = dialog.findChild<EditorialBoardNewIssueFormView *>();
    if (!view)
        return false;
    // The view may have other scrolling areas, so the structure is recognised by the check boxes
    // in it. Until a source has brought some, the answer is false, which lets the caller use this
    // function as a wait condition.
    const QScrollArea *structure = nullptr;
    for (const QScrollArea *area : view->findChildren<QScrollArea *>()) {
        if (area->widget() && area->widget()->findChild<QCheckBox *>())
            structure = area;
    }
    if (!structure)
        return false;
    const QWidget *create = view->createButton();
    // The button and the scroll area can have different parents, so both are mapped to the dialog
    // before they are compared. A structure at y 100 and 300 high has bottom() 399; a footer right
    // under it starts at 400 and passes.
    const QRect footer(create->mapTo(&dialog, QPoint()), create->size());
    const QRect scrolled(structure->mapTo(&dialog, QPoint()), structure->size());
    return dialog.rect().contains(footer) && footer.top() >= scrolled.bottom();
}

// The close callback only counts, so the same view lives on after a close and can be taken through
// an empty form, a draft and a running creation.
TEST_F(EditorialBoardNewIssueFormTest, TheSheetAsksBeforeADraftGoesAndLocksWhileCreating)
{
    boardLoaded();
    int closed = 0;
    EditorialBoardNewIssueFormView view(desk(), [&] { ++closed; });
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.form().sourcePhase() == EditorialLoad::loaded; }, kStandInFinishes));
    view.requestClose();
    EXPECT_EQ(closed, 1);
    // Three spaces are a draft but not a name: closing now asks first, while the create button
    // stays off.
    view.nameField()->insert(QStringLiteral("   "));
    EXPECT_FALSE(view.createButton()->isEnabled());
    view.requestClose();
    EXPECT_TRUE(view.discardConfirmation()->isPresented());
    // Taking the question away without confirming leaves the sheet open with its draft; the steps
    // below go on from there.
    view.discardConfirmation()->setPresented(false);
    view.form().setSource(QUuid(kDeskIssueA));
    ASSERT_TRUE(waitUntil([&] { return view.form().sourcePhase() == EditorialLoad::loaded; }, kStandInFinishes));
    EXPECT_TRUE(view.structureTexts().contains(QStringLiteral("[x] Cover")));
    view.nameField()->insert(QStringLiteral("Autumn"));
    ASSERT_TRUE(view.createButton()->isEnabled());
    // Holds the creation on its way, so the locked state lasts long enough to be checked.
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
    view.createButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    // While the creation is out, a close request must not raise the discard question, although the
    // name field holds text.
    view.requestClose();
    EXPECT_FALSE(view.discardConfirmation()->isPresented());
    EXPECT_FALSE(view.createButton()->isEnabled());
    standIn.releaseSuspended();
    // The count was 1 after the first close; the finished creation closes the sheet by itself and
    // makes it 2.
    ASSERT_TRUE(waitUntil([&] { return closed == 2; }, kStandInFinishes));
    EXPECT_EQ(operations().size(), 1);
}

// The sheet as the desk opens it in each theme, hosted, so it has the size
// its host gives it: taken once the host has grown to the structure the
// source brought, the footer clear below it. Then the other theme is chosen
// while it stays open: the name field, the check boxes and the close symbol
// take that theme's colours, as in a sheet opened in it, and the field paints
// its new ground; the switched pictures show it.
TEST_F(EditorialBoardNewIssueFormTest, ScreenshotsOpenedAndSwitchedInEachTheme)
{
    boardLoaded();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/board"));
    QDir().mkpath(dir);
    // The theme belongs to the shared ThemeManager, so it is put back even when an ASSERT leaves
    // the test early. Otherwise later tests would run in the wrong theme.
    const auto restore = qScopeGuard([previous = ThemeManager::shared().mode()] { ThemeManager::shared().setMode(previous); });
    struct Switch
    {
        const char *from;
        const char *to;
    };
    for (const Switch &change : {Switch{"dark", "light"}, Switch{"light", "dark"}}) {
        SCOPED_TRACE(change.from);
        // Set before the window and the sheet are built, so that they open in this theme and the
        // later change is a real switch.
        ThemeManager::shared().setMode(QString::fromLatin1(change.from));
        QWidget window;
        window.show();
        EditorialBoardNewIssueFormView *view = nullptr;
        SheetHost sheet(
            &window, nullptr,
            [&](QDialog &host) { return view = new EditorialBoardNewIssueFormView(desk(), [] {}, &host); }, {});
        // The host builds the view during this call, which is why the pointer can be checked right
        // after it.
        sheet.setRequested(true);
        ASSERT_NE(view, nullptr);
        view->form().setSource(QUuid(kDeskIssueA));
        EXPECT_TRUE(waitUntil([&] { return view->form().sourcePhase() == EditorialLoad::loaded; }, kStandInFinishes));
        view->nameField()->insert(QStringLiteral("Autumn"));
        // The host grows after the structure has arrived, so the layout is waited for and not
        // checked once. The picture is taken only afterwards.
        EXPECT_TRUE(waitUntil([&] { return footerClearOfStructure(*sheet.dialog()); }));
        EXPECT_EQ(overlappingControls(*sheet.dialog()), QStringList());
        EXPECT_TRUE(orvo::test::saveScreenshot(sheet.dialog()->grab().toImage(), QDir(dir).filePath(QStringLiteral("new-issue-") + QLatin1String(change.from) + ".png")));

        ThemeManager::shared().setMode(QString::fromLatin1(change.to));
        const QPalette now = orvoQPalette(ThemeManager::appearanceForMode(QString::fromLatin1(change.to)));
        QLineEdit *name = view->nameField();
        EXPECT_EQ(name->palette().color(QPalette::Base), now.color(QPalette::Base));
        EXPECT_EQ(name->palette().color(QPalette::Text), now.color(QPalette::Text));
        const QImage field = name->grab().toImage();
        // The palette alone would not prove a repaint, so a painted pixel is read as well. It lies
        // 12 pixels from the right edge at half height, clear of the short name at the left: in a
        // field of 300 by 30 it is (288, 15).
        EXPECT_EQ(field.pixelColor(field.width() - 12, field.height() / 2), now.color(QPalette::Base));
        const QList<QCheckBox *> boxes = view->findChildren<QCheckBox *>();
        // With no check boxes the loop below would check nothing and still pass.
        ASSERT_FALSE(boxes.isEmpty());
        for (const QCheckBox *box : boxes)
            EXPECT_EQ(box->palette().color(QPalette::WindowText), now.color(QPalette::WindowText)) << box->text().toStdString();
        for (const QToolButton *button : view->findChildren<QToolButton *>())
            EXPECT_EQ(button->palette().color(QPalette::ButtonText), now.color(QPalette::ButtonText))
                << button->accessibleName().toStdString();
        EXPECT_TRUE(orvo::test::saveScreenshot(sheet.dialog()->grab().toImage(),
                                               QDir(dir).filePath(QStringLiteral("new-issue-switched-") + QLatin1String(change.to) + ".png")));
    }
}

// Hosted as the desk hosts it: while the create is out the sheet's window
// closing neither asks to discard the typed name nor ends the sheet.
TEST_F(EditorialBoardNewIssueFormTest, TheHostedSheetStaysWhileItsIssueIsCreated)
{
    boardLoaded();
    QWidget window;
    window.show();
    EditorialBoardNewIssueFormView *view = nullptr;
    // The view's close callback withdraws the request from its host. It refers to sheet inside
    // sheet's own initializer, which works because the callback runs later, once the host is
    // built.
    SheetHost sheet(
        &window, nullptr,
        [&](QDialog &host) { return view = new EditorialBoardNewIssueFormView(desk(), [&] { sheet.setRequested(false); }, &host); },
        {});
    sheet.setRequested(true);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->form().sourcePhase() == EditorialLoad::loaded; }, kStandInFinishes));
    view->nameField()->setFocus();
    QTest::keyClicks(view->nameField(), QStringLiteral("Winter"));
    // A precondition for the rest: without typed input the host would have nothing to ask about,
    // and the missing question below would prove nothing.
    ASSERT_TRUE(sheet.holdsInput());
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
    view->createButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());
    // Closes the native window, as the window system would, and so takes another way than the
    // view's requestClose().
    sheet.dialog()->windowHandle()->close();
    // The parent window has to refuse as well, since closing it would take the sheet along.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(sheet.isShown());
    EXPECT_EQ(sheet.discardQuestion(), nullptr);
    standIn.releaseSuspended();
    // The successful creation runs the close callback, and that ends the sheet; the closing
    // attempts above had no part in it.
    ASSERT_TRUE(waitUntil([&] { return !sheet.isRequested(); }, kStandInFinishes));
    EXPECT_EQ(operations().size(), 1);
}

} // namespace
} // namespace orvo::test
