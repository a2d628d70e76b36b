// The desk in the saved-input table: the change typed into the person form,
// which the desk keeps in its keychain journal before it is sent, and the
// desk's other saved items (personal picks, the booking review) that an
// earlier run may have left unreadable; the conflict bar offers those for
// discarding.
#include "DeskViewFixture.h"

#include "support/SavedInputTable.h"
#include "support/SheetGateFlip.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "publishing/screens/desk/EditorialConflictBar.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "design/controls/DeskButtonChrome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace orvo::test {
namespace {

class DeskSavedInputTest : public DeskViewTest, public ::testing::WithParamInterface<SavedInputCase>
{
public:
    static const std::vector<SavedInputRowEntry<DeskSavedInputTest>> &rows();

protected:
    void SetUp() override
    {
        DeskViewTest::SetUp();
        loaded();
    }
    void TearDown() override
    {
        closeScreen();
        standIn.releaseSuspended();
        DeskViewTest::TearDown();
    }

    void closeScreen()
    {
        view.reset();
        QApplication::processEvents();
    }
    // Nothing of this run is out: the held send answered, settled and
    // dropped its journal item.
    void settle()
    {
        closeScreen();
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return !desk().writing() && !desk().pending() && !item(QString()); },
                              kStandInFinishes));
    }
    bool item(const QString &suffix) const
    {
        return runs.keychain.item(EditorialJournal::service(), scope() + suffix).has_value();
    }
    // The desk on screen with its person form open over it, as the
    // operator opens it from [ + ADD ].
    void openForm()
    {
        closeScreen();
        if (desk().writing()) {
            // A send held by the last typing answers into a desk that reads
            // its journal afresh, as in a later run: dropped, the item kept.
            desk().reset(false, true);
            standIn.releaseSuspended();
        }
        showDesk();
        // A journal the keychain could not read leaves the saved desk shown
        // until the loop's next read.
        if (desk().usingSavedCopy())
            load(true);
        ASSERT_TRUE(waitUntil([&] { return desk().phase() == EditorialLoad::loaded && !desk().writing(); },
                              kStandInFinishes));
        view->viewState().setSheet(EditorialSheet::add);
        ASSERT_TRUE(waitUntil([&] { return form() && form()->isVisible(); })) << "the person form shows";
    }
    SheetHost &sheet() const { return view->sheets().deskSheet(); }
    EditorialPersonFormView *form() const
    {
        return view ? qobject_cast<EditorialPersonFormView *>(sheet().content()) : nullptr;
    }
    bool formGone()
    {
        return waitUntil([&] { return !sheet().isShown() && !view->viewState().sheet; }, std::chrono::seconds(2));
    }
    // Answers what leaving asks: the form's own "Discard this input?", or
    // the host's when the window closes.
    void answerDiscard()
    {
        QApplication::processEvents();
        if (EditorialPersonFormView *shown = form(); shown && shown->confirmation()->isPresented())
            shown->confirmation()->card()->confirmButton()->click();
        if (view)
            if (OrvoWindowConfirmation *question = sheet().discardQuestion())
                question->sheet()->card()->confirmButton()->click();
    }
    QAbstractButton *cancelButton() const
    {
        for (QAbstractButton *button : form()->findChildren<QAbstractButton *>())
            if (button->text() == QLatin1String("[ CANCEL ]"))
                return button;
        return nullptr;
    }
    EditorialConflictBar *bar() const { return view ? view->findChild<EditorialConflictBar *>() : nullptr; }
    QAbstractButton *discardButton() const
    {
        if (EditorialConflictBar *shown = bar())
            for (QAbstractButton *button : shown->buttons())
                if (button->text() == QLatin1String("[ DISCARD SAVED CHANGE ]") && button->isVisibleTo(shown))
                    return button;
        return nullptr;
    }

    // One row per item the desk keeps; a change typed since counts as the
    // desk's saved input too, so the row sees new input protected.
    static SavedInputRow row(DeskSavedInputTest &t, QString suffix)
    {
        SavedInputRow row;
        row.keychain = &t.runs.keychain;
        row.seed = [&t, suffix](const QByteArray &bytes) {
            // As an earlier run left it: the desk reads its journal afresh.
            t.settle();
            t.runs.keychain.setItem(EditorialJournal::service(), t.scope() + suffix, bytes);
            t.desk().reset(false, true);
        };
        row.saved = [&t, suffix] { return t.item(suffix) || t.item(QString()); };
        row.open = [&t] { t.openForm(); };
        row.typeAndProtect = [&t](const QString &text) {
            // A desk holding a kept change to check first takes no new one.
            if (t.desk().pending() && !t.desk().canWrite())
                return;
            ASSERT_NE(t.form(), nullptr);
            // The send is held, so what the keychain kept is what is read.
            t.standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
            const qsizetype held = t.standIn.suspendedRequests().size();
            typeIntoLineEdit(*t.form()->nameField(), text);
            ASSERT_TRUE(t.form()->primaryButton()->isEnabled());
            t.form()->primaryButton()->click();
            ASSERT_TRUE(waitUntil([&] { return (t.form() && t.form()->failureLabel()->isVisibleTo(t.form()))
                                               || t.standIn.suspendedRequests().size() > held; },
                                  kStandInFinishes))
                << "protected and sent, or said why not";
        };
        row.field = [&t] { return t.form() ? t.form()->nameField()->text() : QString(); };
        row.notice = [&t]() -> std::optional<QString> {
            QApplication::processEvents();
            EditorialPersonFormView *shown = t.form();
            if (!shown || !shown->failureLabel()->isVisibleTo(shown))
                return std::nullopt;
            return shown->failureLabel()->text();
        };
        row.otherSettles = [&t] { t.load(true); };
        row.leave = {
            {"close", [&t] {
                 t.cancelButton()->click();
                 t.answerDiscard();
                 return t.formGone();
             }},
            {"Escape", [&t] {
                 QTest::keyClick(t.form()->nameField(), Qt::Key_Escape);
                 t.answerDiscard();
                 return t.formGone();
             }},
            {"the window's close", [&t] {
                 t.view->close();
                 t.answerDiscard();
                 return waitUntil([&] { return !t.view->isVisible(); }, std::chrono::seconds(2));
             }},
        };
        row.offersDiscard = [&t] {
            // The bar follows what the desk holds unread: a desk that holds
            // nothing unread (after a discard) is asked no longer.
            waitUntil([&] { return t.desk().unreadableInput().isEmpty() || t.discardButton(); }, std::chrono::seconds(2));
            return !t.desk().unreadableInput().isEmpty() && t.discardButton();
        };
        row.askDiscard = [&t] {
            QAbstractButton *discard = t.discardButton();
            if (!discard || !discard->isEnabled())
                return false;
            discard->click();
            return t.bar()->discardConfirmation().isPresented();
        };
        row.confirmDiscard = [&t] {
            if (OrvoConfirmationSheet *question = t.bar()->discardConfirmation().sheet())
                question->card()->confirmButton()->click();
        };
        return row;
    }
};

const std::vector<SavedInputRowEntry<DeskSavedInputTest>> &DeskSavedInputTest::rows()
{
    static const std::vector<SavedInputRowEntry<DeskSavedInputTest>> table{
        {"PendingChange", [](DeskSavedInputTest &t) { return row(t, QString()); }},
        {"Picks", [](DeskSavedInputTest &t) { return row(t, QStringLiteral(":picks")); }},
        {"BookingReview", [](DeskSavedInputTest &t) { return row(t, QStringLiteral(":booking-review")); }},
    };
    return table;
}

TEST_P(DeskSavedInputTest, KeepsTypedInput)
{
    const auto &[row, fault] = GetParam();
    runSavedInputRow(rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Desk, DeskSavedInputTest, savedInputCases(DeskSavedInputTest::rows()),
                         savedInputCaseName(DeskSavedInputTest::rows()));

} // namespace
} // namespace orvo::test
