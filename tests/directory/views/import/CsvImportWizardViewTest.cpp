#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/views/DirectoryViewsTestSupport.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "directory/csv/CsvImportWizardModel.h"
#include "directory/views/import/CsvImportWizardParts.h"
#include "directory/views/import/CsvImportReview.h"
#include "directory/views/import/CsvImportWizardView.h"
#include "directory/views/module/DirectoryModule.h"
#include "localbackend/Fault.h"

#include <QDir>
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace orvo::test {
namespace {

// Widgets added to a shown page appear on the next turn of the event loop.
bool settledScreenshot(QWidget &view, const QString &name)
{
    // Handling one event may post another, such as the layout request that follows a newly shown
    // child, so a single turn could leave the picture half laid out.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return saveDirectoryScreenshot(view, name);
}

// The object names passed to the look-ups are a contract with the view: if one is renamed there,
// button() returns null and labelText() an empty string.
class CsvWizardViewTest : public DirectoryStateTest
{
protected:
    // Answers in place of the file dialogs, which would wait for a person. The paths are captured
    // by value, so the returned panels stay usable after the arguments are gone.
    CsvImportWizardView::FilePanels panels(const QString &csvPath, const QString &templatePath)
    {
        CsvImportWizardView::FilePanels out;
        out.chooseCsv = [csvPath](QWidget *) -> std::optional<QString> { return csvPath; };
        out.chooseTemplateTarget = [templatePath](QWidget *) -> std::optional<QString> { return templatePath; };
        return out;
    }
    // Searches the whole subtree, not just direct children. The result is null when no button has
    // that name, and most callers dereference it at once.
    static QAbstractButton *button(QWidget &view, const char *name)
    {
        return view.findChild<QAbstractButton *>(QString::fromLatin1(name));
    }
    // A missing label reads the same as an empty one, so expecting a definite text fails as an
    // ordinary comparison instead of dereferencing null.
    static QString labelText(QWidget &view, const char *name)
    {
        auto *label = view.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
};

// Every step of a whole import, in both appearances, with what each step
// offers the operator.
TEST_F(CsvWizardViewTest, EachStepOfAnImportInBothAppearances)
{
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        SCOPED_TRACE(mode.toStdString());
        DirectoryThemeScope theme(mode);
        directory->legacy.clear();
        ++directory->version;
        QTemporaryDir dir;
        CsvImportWizardView view(*store, *access().tenant,
                                 panels(QStringLiteral(ORVO_SAMPLE_CONTACTS_CSV), dir.filePath(QStringLiteral("t.csv"))));
        view.show();
        CsvImportWizardModel &wizard = view.model();
        EXPECT_FALSE(button(view, "back")->isVisible());
        EXPECT_FALSE(button(view, "forward")->isVisible());

        // A failed read shows its error under the button.
        await(wizard.readCsvFile(dir.filePath(QStringLiteral("missing.csv"))), kStandInFinishes);
        // The missing path went straight to the model, since the panel would have answered with
        // the sample file. Just the prefix is compared, which leaves the reason after it open.
        EXPECT_TRUE(labelText(view, "parseError").startsWith(QStringLiteral("Could not read file: ")));
        view.saveTemplate();
        EXPECT_EQ(labelText(view, "templateNote"),
                  QStringLiteral("Saved to ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("t.csv"))) + '.')
            << "a saved template says where it went";
        // The directory is new in each pass, so a file found here was written by this pass and not
        // by the one before.
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("t.csv"))));
        EXPECT_TRUE(settledScreenshot(view, QStringLiteral("import-1-file-") + mode));

        // A good read moves on to the mapping by itself, without the forward button. Reading
        // finishes later than the call, hence the wait on the step.
        view.chooseFile();
        ASSERT_TRUE(waitUntil([&] { return wizard.step() == CSVImportStep::mapping; }, kStandInFinishes));
        EXPECT_EQ(labelText(view, "stepTitle"), QStringLiteral("MAP COLUMNS"));
        // These 7 are the data rows of the sample; the same number is awaited as previews on the
        // review step.
        EXPECT_TRUE(labelText(view, "mappingInfo").startsWith(QStringLiteral("7 rows detected in sample-contacts.csv.")));
        EXPECT_TRUE(button(view, "forward")->isEnabled());
        EXPECT_TRUE(settledScreenshot(view, QStringLiteral("import-2-mapping-") + mode));

        // Skipping the only name columns disables going on.
        auto *firstMenu = view.findChild<QWidget *>(QStringLiteral("map:first_name"))->findChild<QComboBox *>();
        auto *lastMenu = view.findChild<QWidget *>(QStringLiteral("map:last_name"))->findChild<QComboBox *>();
        // The columns the wizard matched by itself are kept so that they can be put back after
        // both menus have been set to entry 0, the one that skips the field.
        const int firstColumn = firstMenu->currentIndex();
        const int lastColumn = lastMenu->currentIndex();
        firstMenu->setCurrentIndex(0);
        // QComboBox emits activated() for a choice made by the user and not for setCurrentIndex(),
        // so the signal is sent by hand to stand for that choice.
        emit firstMenu->activated(0);
        lastMenu->setCurrentIndex(0);
        emit lastMenu->activated(0);
        EXPECT_FALSE(button(view, "forward")->isEnabled());
        // The signal's argument carries the column to return to; no setCurrentIndex() comes first
        // here, so the view has to take the mapping from that argument.
        emit firstMenu->activated(firstColumn);
        emit lastMenu->activated(lastColumn);
        EXPECT_TRUE(button(view, "forward")->isEnabled());

        button(view, "forward")->click();
        // Both conditions are needed: a check that is not running may also be one that has not
        // begun, while 7 previews show that the rows have arrived.
        ASSERT_TRUE(waitUntil([&] { return !store->importClassifying() && store->importPreviews().size() == 7; },
                              kStandInFinishes));
        // QAbstractButton::text() is not virtual, so the cast decides which text() is called. The
        // label counts the ticked rows, 5 of the 7.
        EXPECT_EQ(static_cast<DeskButtonChrome *>(button(view, "forward"))->text(), QStringLiteral("[ IMPORT 5 CONTACTS ]"));
        EXPECT_TRUE(settledScreenshot(view, QStringLiteral("import-3-review-") + mode));
        // A duplicate or member note is the row's, whole in its tooltip.
        int notes = 0;
        CsvImportReviewModel *rows = view.reviewPage()->rowModel();
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QString note = rows->index(row).data(CsvImportReviewModel::NoteRole).toString();
            if (note.isEmpty())
                continue;
            ++notes;
            EXPECT_EQ(rows->index(row).data(Qt::ToolTipRole).toString(), note);
            EXPECT_TRUE(rows->index(row).data(Qt::AccessibleTextRole).toString().contains(note));
        }
        // Keeps the loop from passing without checking anything, as it would if every note were
        // empty.
        EXPECT_GT(notes, 0);

        // The import waits at the bulk call, so the importing step can be seen.
        const quint64 hold = standIn.addFault(standIn.rpcMatch(QStringLiteral("orvo_tovel_bulk_create_legacy_contacts")),
                                              localbackend::Fault::suspend());
        button(view, "forward")->click();
        // Read straight after the click with no wait between, so the step and its title have to
        // change within the click itself.
        EXPECT_EQ(labelText(view, "stepTitle"), QStringLiteral("IMPORTING..."));
        EXPECT_EQ(labelText(view, "creating"), QStringLiteral("5 contacts being created"));
        // The request has to be at the backend before it can be released, so its arrival is
        // awaited first.
        ASSERT_TRUE(waitUntil([&] { return !standIn.backend().suspendedRequests().isEmpty(); }, kStandInFinishes));
        EXPECT_TRUE(settledScreenshot(view, QStringLiteral("import-4-importing-") + mode));
        // The fault goes first so that no later bulk call is held; then the request already
        // waiting is let through.
        standIn.removeFault(hold);
        standIn.backend().releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return wizard.step() == CSVImportStep::summary; }, kStandInFinishes));
        EXPECT_EQ(labelText(view, "headline"), QStringLiteral("5 contacts imported"));
        EXPECT_TRUE(settledScreenshot(view, QStringLiteral("import-5-summary-") + mode));

        bool dismissed = false;
        // The view just asks to be dismissed and stays alive here, as no host is listening. Both
        // the signal and the clearing of the summary are checked without a wait, so they have to
        // happen during the click.
        QObject::connect(&view, &CsvImportWizardView::dismissRequested, [&] { dismissed = true; });
        button(view, "forward")->click();
        EXPECT_TRUE(dismissed);
        EXPECT_FALSE(store->importSummary());
    }
}


// A contacts file whose second row opens a quote and never closes it: the
// file step says so, no row reaches the review and nobody is imported.
// The template link keeps the green of a theme chosen while the wizard is open.
TEST_F(CsvWizardViewTest, TheTemplateLinkFollowsAThemeChosenWhileOpen)
{
    // Starting in dark makes the later switch to light a real change of theme.
    DirectoryThemeScope theme(QStringLiteral("dark"));
    QTemporaryDir dir;
    CsvImportWizardView view(*store, *access().tenant,
                             panels(QStringLiteral(ORVO_SAMPLE_CONTACTS_CSV), dir.filePath(QStringLiteral("t.csv"))));
    view.show();
    QAbstractButton *link = button(view, "downloadTemplate");
    ASSERT_NE(link, nullptr);
    ThemeManager::shared().setMode(QStringLiteral("light"));
    // The palette is read right after setMode() with no turn of the event loop, through the
    // pointer taken before it. The same button therefore has to be recoloured during the call, not
    // replaced or updated later.
    EXPECT_EQ(link->palette().color(QPalette::ButtonText), csv_wizard::colors::green().light);
}

TEST_F(CsvWizardViewTest, AQuoteLeftOpenIsSaidAndNothingIsImported)
{
    directory->legacy.clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.csv"));
    {
        // The inner scope closes the file, which flushes QFile's buffer, before the wizard opens
        // it by path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("First Name,Last Name,Email\n"
                   "Ada,Byrne,ada@example.com\n"
                   "Ben,\"Cole,ben@example.com\n"
                   "Cai,Dunn,cai@example.com\n"
                   "Dee,Eliot,dee@example.com\n"
                   "Eve,Frost,eve@example.com\n");
    }
    CsvImportWizardView view(*store, *access().tenant, panels(path, dir.filePath(QStringLiteral("t.csv"))));
    view.show();
    button(view, "chooseFile")->click();
    // The step cannot be awaited, since it stays at fileSelect; the end of reading together with
    // an error marks the outcome.
    ASSERT_TRUE(waitUntil([&] { return !view.model().reading() && view.model().parseError(); }, kStandInFinishes));
    EXPECT_EQ(view.model().step(), CSVImportStep::fileSelect);
    EXPECT_EQ(labelText(view, "parseError"), QStringLiteral("A quoted field is not closed. It opens on line 3 of the file."));
    EXPECT_FALSE(button(view, "forward")->isVisible());
    // Ada's row is well formed and still does not get through: the file is refused as a whole.
    EXPECT_TRUE(store->importPreviews().isEmpty());
}

// What the review says of a file that does not read as it should: a quote
// closed lines later is one invalid row naming the lines it took (the people
// in them are not imported as one), an address that is not one is invalid,
// cells beyond the header are said on the mapping step; a failed check says
// so and asks again; a box clicked, or Space on a row, ticks it.
TEST_F(CsvWizardViewTest, TheReviewSaysWhatAFileDidAndTicksOneRow)
{
    directory->legacy.clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stray.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("First Name,Last Name,Email,Organization\n"
                   "Ada,Byrne,ada@example.com,Acme\n"
                   "Bea,Ro,\"bea@example.com,Acme\n"
                   "Cai,Dunn,cai@example.com,Acme\n"
                   "Dov,Ray,dov@example.com\",Acme\n"
                   "Eve,Frost,not-an-email,Acme,beyond the header\n"
                   "Fay,Gold,fay@example.com,Acme\n");
    }
    CsvImportWizardView view(*store, *access().tenant, panels(path, dir.filePath(QStringLiteral("t.csv"))));
    view.resize(740, 680);
    view.show();
    button(view, "chooseFile")->click();
    ASSERT_TRUE(waitUntil([&] { return view.model().step() == CSVImportStep::mapping; }, kStandInFinishes));
    EXPECT_TRUE(labelText(view, "longRowsNote").contains(QStringLiteral("first on line 6"))) << labelText(view, "longRowsNote").toStdString();

    // The check fails once: the review says so and asks again.
    standIn.addFault(standIn.rpcMatch(QStringLiteral("orvo_tovel_check_import_duplicates")),
                     localbackend::Fault::status(500, R"({"code":"XX000","details":null,"hint":null,"message":"boom"})"));
    button(view, "forward")->click();
    // The previews are left out of this wait because the check is meant to fail. It relies on the
    // click having started the check before returning, or the wait would end at once.
    ASSERT_TRUE(waitUntil([&] { return !store->importClassifying(); }, kStandInFinishes));
    CsvImportReviewPage *review = view.reviewPage();
    ASSERT_NE(review->retryButton(), nullptr);
    EXPECT_TRUE(review->retryButton()->isVisible());
    EXPECT_TRUE(labelText(view, "checkFailedText").contains(QStringLiteral("could not be checked")));
    // The retry succeeds although no removeFault() was called, so the status fault was used up by
    // the first request. A suspend fault is removed explicitly in the other tests.
    review->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !store->importClassifying() && !store->importPreviews().isEmpty(); }, kStandInFinishes));
    EXPECT_FALSE(review->retryButton()->isVisible());

    CsvImportReviewModel *rows = review->rowModel();
    QStringList texts;
    for (int row = 0; row < rows->rowCount(); ++row)
        texts.append(rows->index(row).data(Qt::AccessibleTextRole).toString());
    // Asserted, not just expected, because texts.at() below needs the indexes 1 and 2 to exist.
    ASSERT_EQ(texts.size(), 4) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.at(1).startsWith(QStringLiteral("Bea Ro"))) << texts.at(1).toStdString();
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("INVALID")));
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("lines 3 to 5"))) << texts.at(1).toStdString();
    EXPECT_TRUE(texts.at(2).startsWith(QStringLiteral("Eve Frost")));
    EXPECT_TRUE(texts.at(2).contains(QStringLiteral("INVALID")));
    // Four rows less the two invalid ones, Bea's and Eve's, leave Ada and Fay.
    EXPECT_EQ(static_cast<DeskButtonChrome *>(button(view, "forward"))->text(), QStringLiteral("[ IMPORT 2 CONTACTS ]"));

    // A click on the first row's box unticks it, one row changed.
    QListView *list = review->listView();
    // The list gets a turn to lay out its rows, since the click is aimed at a rectangle that
    // depends on that layout.
    QCoreApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, review->tickRect(0).center());
    EXPECT_FALSE(store->importPreviews().at(0).include);
    EXPECT_EQ(static_cast<DeskButtonChrome *>(button(view, "forward"))->text(), QStringLiteral("[ IMPORT 1 CONTACT ]"));
    // An invalid row's box does nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, review->tickRect(1).center());
    // The invalid row was already unticked, as the count of 2 showed, so a box that reacted would
    // have turned this to true.
    EXPECT_FALSE(store->importPreviews().at(1).include);
    // Space on the current row ticks it again.
    list->setFocus();
    // Space acts on the current row, so the row is made current first; its box is still unticked
    // from the click above.
    list->setCurrentIndex(rows->index(0));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(store->importPreviews().at(0).include);
}

// Escape or the close symbol on each step of the import, the sheet hosted as
// the Directory hosts it: every step but the running import closes the sheet
// and leaves no import behind; while the import runs the sheet stays, says
// why, and its summary follows.
TEST_F(CsvWizardViewTest, EscapeOnEachStepClosesTheSheetOrHoldsItWhileTheImportRuns)
{
    struct Row
    {
        // The name serves the trace in failure messages; closes says whether a request to close at
        // that step may take the sheet away.
        const char *name;
        CSVImportStep step;
        bool closes;
    };
    const Row rows[] = {
        {"choose a file", CSVImportStep::fileSelect, true},
        {"map columns", CSVImportStep::mapping, true},
        {"review import", CSVImportStep::preview, true},
        {"importing", CSVImportStep::execute, false},
        {"summary", CSVImportStep::summary, true},
    };
    // Five steps by two ways of closing give ten cases, each with a new window, sheet and view but
    // the same store. That is why the cases that close check that nothing of the import stays in
    // it.
    for (const bool byCloseSymbol : {false, true})
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SCOPED_TRACE(byCloseSymbol ? "the close symbol" : "Escape");
        directory->legacy.clear();
        ++directory->version;
        QTemporaryDir dir;
        QWidget window;
        window.show();
        // QPointer turns null when the view is deleted, which is how the test later sees that the
        // sheet let go of it.
        QPointer<CsvImportWizardView> view;
        // Declared before it is constructed because the factory lambda refers to it. The factory
        // has to run after the assignment, when the sheet is requested, or the connection inside
        // would get a null receiver.
        SheetHost *sheet = nullptr;
        sheet = new SheetHost(
            &window, &appState(),
            [&](QDialog &dialog) -> QWidget * {
                view = new CsvImportWizardView(*store, *access().tenant,
                                               panels(QStringLiteral(ORVO_SAMPLE_CONTACTS_CSV),
                                                      dir.filePath(QStringLiteral("t.csv"))),
                                               &dialog);
                // The view does not close itself; it asks, and the owner of the sheet withdraws
                // the request.
                QObject::connect(view, &CsvImportWizardView::dismissRequested, sheet,
                                 [&] { sheet->setRequested(false); });
                return view;
            },
            {});
        sheet->setRequested(true);
        ASSERT_TRUE(sheet->isShown());
        ASSERT_NE(view, nullptr);

        quint64 hold = 0;
        // The stages build on each other and depend on the enum's order. The row for preview runs
        // the first two blocks, the row for summary all four, and the row for fileSelect none.
        if (row.step >= CSVImportStep::mapping) {
            button(*view, "chooseFile")->click();
            ASSERT_TRUE(waitUntil([&] { return view->model().step() == CSVImportStep::mapping; }, kStandInFinishes));
        }
        if (row.step >= CSVImportStep::preview) {
            button(*view, "forward")->click();
            ASSERT_TRUE(waitUntil([&] { return !store->importClassifying() && store->importPreviews().size() == 7; },
                                  kStandInFinishes));
        }
        // The execute row leaves this request suspended, so the import is still running when the
        // close is tried. The summary row releases it in the next block.
        if (row.step >= CSVImportStep::execute) {
            hold = standIn.addFault(standIn.rpcMatch(QStringLiteral("orvo_tovel_bulk_create_legacy_contacts")),
                                    localbackend::Fault::suspend());
            button(*view, "forward")->click();
            ASSERT_TRUE(waitUntil([&] { return !standIn.backend().suspendedRequests().isEmpty(); }, kStandInFinishes));
        }
        if (row.step >= CSVImportStep::summary) {
            standIn.removeFault(hold);
            standIn.backend().releaseSuspended();
            ASSERT_TRUE(waitUntil([&] { return view->model().step() == CSVImportStep::summary; }, kStandInFinishes));
        }
        // Confirms the starting point, so that a failure below is about closing and not about
        // reaching the step.
        ASSERT_EQ(view->model().step(), row.step);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();

        if (byCloseSymbol) {
            QTest::mouseClick(button(*view, "close"), Qt::LeftButton);
        } else {
            // The key goes to the widget that holds the focus inside the dialog, as a real press
            // would, and an unaccepted key event travels up to its parents. Without a focus widget
            // the dialog gets it directly.
            QWidget *focus = sheet->dialog()->focusWidget();
            QTest::keyClick(focus ? focus : sheet->dialog(), Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
        // No step asks whether to discard, not even a review that is ready to import: the sheet
        // either closes or refuses.
        EXPECT_EQ(sheet->discardQuestion(), nullptr);
        if (row.closes) {
            EXPECT_FALSE(sheet->isRequested());
            // The withdrawn sheet is deleted later, as the application's loop
            // would once the press returns to it.
            EXPECT_TRUE(waitUntil(
                [&] {
                    // processEvents() does not deliver deferred deletions posted at this loop
                    // level, so they are sent explicitly; the null receiver means those of every
                    // object.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return view.isNull();
                },
                kStandInFinishes))
                << "the sheet's view goes";
            EXPECT_TRUE(store->importPreviews().isEmpty()) << "no import is left behind";
            EXPECT_FALSE(store->importSummary());
        } else {
            EXPECT_TRUE(sheet->isShown()) << "a running import keeps its sheet";
            EXPECT_NE(sheet->closeRefusedNotice(), nullptr) << "and says why";
            standIn.removeFault(hold);
            standIn.backend().releaseSuspended();
            // The pointer is tested before use, so a sheet that closed after all fails the wait
            // instead of crashing. The import has to finish normally after the refused close.
            ASSERT_TRUE(waitUntil([&] { return view && view->model().step() == CSVImportStep::summary; },
                                  kStandInFinishes));
            EXPECT_EQ(labelText(*view, "headline"), QStringLiteral("5 contacts imported"));
        }
        // Deleted while view and sheet, which its lambdas hold by reference, are still alive. The
        // window is declared before them and so would outlive them at the end of the pass.
        delete sheet;
    }
}

// The Directory goes (sign-out, the window closed) while a sheet of its
// pages is open: the sheet's own ending tells the store, and nothing of the
// half-gone screen may hear of it.
TEST(CsvWizardLifetimeTest, TheDirectoryGoesWithTheImportWizardOpen)
{
    // The store is declared before the module that refers to it, so it outlives the module and can
    // still be read after the reset.
    DirectoryState store;
    auto frame = std::make_unique<DirectoryModule>(store, TenantContext{}, nullptr);
    frame->resize(1200, 700);
    frame->show();
    frame->importButton()->click();
    ASSERT_TRUE(waitUntil(
        [&] {
            // The children are searched anew at each poll, so a sheet that is created only after
            // the click is found too.
            for (SheetHost *sheet : frame->findChildren<SheetHost *>())
                if (sheet->isShown())
                    return true;
            return false;
        },
        kStandInFinishes));
    // Destroys the module with the sheet still shown. The turn of the event loop that follows lets
    // anything still queued run, where a late call into the destroyed screen would show up.
    frame.reset();
    QApplication::processEvents();
    EXPECT_TRUE(store.importPreviews().isEmpty());
}

} // namespace
} // namespace orvo::test
