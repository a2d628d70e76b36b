/*
 * Drives a SheetHost over real Qt windows and checks when its sheet shows, hides, asks and ends.
 * The tests build a host window and a sheet whose content comes from a factory lambda, then call
 * setRequested(true), and act as the operator would with keys, button clicks or a window close.
 * What they read back is the host's state (isShown, isRequested, discardQuestion), besides
 * counters that the lambdas raise by reference. Those counters, the window and most gates are
 * declared before the sheet, because locals are destroyed in reverse order and the sheet must go
 * first.
 */
#include "design/sheet/SheetHost.h"
#include "SheetHostTestGate.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "support/Await.h"
#include "support/DiscardQuestion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace orvo {
namespace {

using namespace sheet_host_test;

using test::expectTheOneDiscardWording;

// Hiding and ending are told apart by three readings: isShown() follows the gate, isRequested()
// follows the operator, and the dismissed count rises only when the operator closes.
TEST(SheetHostTest, AClosedGateHidesTheSheetAndTheSameSheetReturnsUntilTheOperatorCloses)
{
    QWidget host;
    host.show();
    SheetHostTestGate gate;
    int made = 0;
    int dismissed = 0;
    SheetHost sheet(&host, &gate, sheetHostTestContent(&made), [&] { ++dismissed; });

    sheet.setRequested(true);
    ASSERT_TRUE(sheet.isShown());
    EXPECT_EQ(sheet.dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(qobject_cast<QLabel *>(sheet.content())->text(), QStringLiteral("Sheet"));

    // Kept to compare addresses after the gate reopens. Together with made staying at 1 they show
    // that the dialog was hidden and shown, not built again.
    QDialog *const dialog = sheet.dialog();
    QWidget *const content = sheet.content();
    gate.setSessionGate(SheetHostTestGateState::closed);
    EXPECT_FALSE(sheet.isShown());
    EXPECT_TRUE(sheet.isRequested()) << "hiding the sheet for the gate is not the operator's answer";
    EXPECT_EQ(dismissed, 0);

    gate.setSessionGate(SheetHostTestGateState::open);
    ASSERT_TRUE(sheet.isShown());
    EXPECT_EQ(made, 1) << "the sheet returns with the content it had, and what was typed in it";
    EXPECT_EQ(sheet.dialog(), dialog);
    EXPECT_EQ(sheet.content(), content);

    // reject() stands for the operator's own close. The request, the callback and the visibility
    // are checked with no event loop turn between, so the host must settle all three before
    // reject() returns.
    sheet.dialog()->reject();
    EXPECT_FALSE(sheet.isRequested());
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(sheet.isShown());
}

// A sheet stays over its window whatever the window's size: the window made
// smaller, then larger, its sheet centred in it, whole inside it; the same
// once a closed gate gave it back.
TEST(SheetHostTest, TheSheetStaysCentredOverItsWindowAsTheWindowIsResized)
{
    // The window starts larger than both sizes tried below, so the first resize really shrinks it
    // under a sheet that is already placed.
    QWidget host;
    host.resize(1600, 1000);
    host.show();
    SheetHostTestGate gate;
    SheetHost sheet(&host, &gate, [](QDialog &dialog) {
        auto *content = new QLabel(QStringLiteral("Create opportunity"), &dialog);
        // A fixed size keeps the content from shrinking with the window. At 960x600 a height of
        // 501 leaves 99 pixels for the rest of the dialog, so a sheet even slightly off centre
        // soon sticks out.
        content->setFixedSize(560, 501);
        return content;
    }, {});
    sheet.setRequested(true);
    ASSERT_TRUE(sheet.isShown());
    const auto expectOver = [&](const char *when) {
        SCOPED_TRACE(when);
        // Both rectangles are in screen coordinates, since the host and the dialog are windows of
        // their own, so they can be compared without mapping.
        const QRect over = host.geometry();
        const QRect frame = sheet.dialog()->frameGeometry();
        EXPECT_TRUE(over.contains(frame)) << "the sheet stands off its window";
        // One pixel of slack covers whole-number rounding. A frame 501 high in a window 600 high
        // would need a top margin of 49.5; with 49 its centre is at 299, with 50 at 300, and the
        // window's own centre is at 299.
        EXPECT_LE(std::abs(frame.center().x() - over.center().x()), 1);
        EXPECT_LE(std::abs(frame.center().y() - over.center().y()), 1);
    };
    for (const QSize size : {QSize(960, 600), QSize(1280, 800)}) {
        host.resize(size);
        // Lets the resize and whatever the host does in answer to it finish before the frame is
        // measured.
        QApplication::processEvents();
        expectOver(size.width() == 960 ? "at 960x600" : "at 1280x800");
    }
    gate.setSessionGate(SheetHostTestGateState::closed);
    // Resized from 1280x800 while the sheet is hidden, so the place the sheet last had is out of
    // date and it must be centred anew when it returns.
    host.resize(960, 600);
    QApplication::processEvents();
    gate.setSessionGate(SheetHostTestGateState::open);
    ASSERT_TRUE(sheet.isShown());
    expectOver("shown again after the gate");
}

// One way of filling the sheet, and whether the window's close must then stop to ask.
struct SheetHostTestInputCase
{
    const char *name;
    // Puts something into the sheet's line edit and text box.
    std::function<void(QLineEdit &line, QPlainTextEdit &text)> fill;
    // Expected value of holdsInput() after fill. It also picks the path of the test: false means
    // the window closes at the first try, true means the question comes up and both of its answers
    // are tried.
    bool asks;
};

// What the operator typed, and only that, holds the window's close behind
// "Discard this input?": "Keep editing" keeps the sheet and the window,
// "Discard" ends the sheet and lets the window go.
TEST(SheetHostTest, TypedInputHoldsTheWindowsCloseBehindADiscardQuestion)
{
    // The cases separate typing from text that merely is there. setText() from code does not
    // count, key presses do, and what matters is the text left at the end.
    const SheetHostTestInputCase cases[] = {
        {"nothing typed", [](QLineEdit &, QPlainTextEdit &) {}, false},
        {"filled in by the form", [](QLineEdit &line, QPlainTextEdit &) { line.setText(QStringLiteral("Prefill")); },
         false},
        {"typed into a field", [](QLineEdit &line, QPlainTextEdit &) { QTest::keyClicks(&line, QStringLiteral("Ada")); },
         true},
        {"typed and erased",
         [](QLineEdit &line, QPlainTextEdit &) {
             // The field goes from empty to "A" and back to empty, so there is nothing to lose
             // although keys did arrive.
             QTest::keyClicks(&line, QStringLiteral("A"));
             QTest::keyClick(&line, Qt::Key_Backspace);
         },
         false},
        {"typed into a text box",
         [](QLineEdit &, QPlainTextEdit &text) { QTest::keyClicks(&text, QStringLiteral("Notes")); }, true},
        {"a read-only field", [](QLineEdit &line, QPlainTextEdit &) {
             // Read-only stops the keyboard but not insert(), so the field ends up with text in
             // it. Unlike setText(), insert() does not reset the field's modified flag, so that
             // flag alone would not tell this text from typing.
             line.setReadOnly(true);
             line.insert(QStringLiteral("Shown"));
         },
         false},
    };
    for (const SheetHostTestInputCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.show();
        int dismissed = 0;
        // Null until the content factory below runs, which is why the test asserts the pointer
        // before it hands the fields to fill.
        QLineEdit *line = nullptr;
        QPlainTextEdit *text = nullptr;
        SheetHost sheet(
            &window, nullptr,
            [&](QDialog &dialog) {
                auto *form = new QWidget(&dialog);
                auto *column = new QVBoxLayout(form);
                column->addWidget(line = new QLineEdit(form));
                column->addWidget(text = new QPlainTextEdit(form));
                return form;
            },
            [&] { ++dismissed; });
        sheet.setRequested(true);
        ASSERT_NE(line, nullptr);
        c.fill(*line, *text);
        EXPECT_EQ(sheet.holdsInput(), c.asks);
        // With nothing to lose, the close goes through at once and the sheet ends with it, telling
        // its owner once.
        if (!c.asks) {
            EXPECT_TRUE(window.close());
            EXPECT_EQ(dismissed, 1);
            continue;
        }
        // close() returns false when the close event was refused, so the window has to wait for
        // the answer.
        EXPECT_FALSE(window.close());
        ASSERT_NE(sheet.discardQuestion(), nullptr);
        OrvoConfirmationCard *card = sheet.discardQuestion()->sheet()->card();
        expectTheOneDiscardWording(*card);
        // The click must end the question before it returns, since the next line looks for it with
        // no event loop turn between.
        card->cancelButton()->click();
        EXPECT_EQ(sheet.discardQuestion(), nullptr);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(sheet.isShown());
        EXPECT_EQ(dismissed, 0);

        // Closing again must ask again: the earlier "Keep editing" answered that one close and is
        // not remembered.
        EXPECT_FALSE(window.close());
        ASSERT_NE(sheet.discardQuestion(), nullptr);
        sheet.discardQuestion()->sheet()->card()->confirmButton()->click();
        EXPECT_FALSE(sheet.isRequested());
        EXPECT_EQ(dismissed, 1);
        // The sheet has ended by the time the click returns, but the window may follow later from
        // the event loop, hence the wait of up to five seconds.
        EXPECT_TRUE(test::waitUntil([&] { return !window.isVisible(); }, std::chrono::seconds(5)));
    }
}

// Escape in a sheet the operator typed into asks before the input goes, as
// the window's close does; the window itself stays either way.
TEST(SheetHostTest, EscapeInASheetWithTypedInputAsksFirst)
{
    // The untyped run is the counterpart: the same key ends the sheet at once when there is
    // nothing to lose.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "nothing typed");
        QWidget window;
        window.show();
        int dismissed = 0;
        QLineEdit *line = nullptr;
        SheetHost sheet(
            &window, nullptr, [&](QDialog &dialog) { return line = new QLineEdit(&dialog); }, [&] { ++dismissed; });
        sheet.setRequested(true);
        ASSERT_NE(line, nullptr);
        line->setFocus();
        if (typed)
            QTest::keyClicks(line, QStringLiteral("Ada"));
        QTest::keyClick(line, Qt::Key_Escape);
        if (!typed) {
            EXPECT_EQ(dismissed, 1);
            EXPECT_FALSE(sheet.isRequested());
            continue;
        }
        ASSERT_NE(sheet.discardQuestion(), nullptr);
        EXPECT_TRUE(sheet.isShown());
        expectTheOneDiscardWording(*sheet.discardQuestion()->sheet()->card());
        sheet.discardQuestion()->sheet()->card()->cancelButton()->click();
        EXPECT_TRUE(sheet.isShown());
        EXPECT_EQ(line->text(), QStringLiteral("Ada"));
        EXPECT_EQ(dismissed, 0);

        // A second Escape has to raise a new question after the first was answered with "Keep
        // editing".
        QTest::keyClick(line, Qt::Key_Escape);
        ASSERT_NE(sheet.discardQuestion(), nullptr);
        sheet.discardQuestion()->sheet()->card()->confirmButton()->click();
        EXPECT_EQ(dismissed, 1);
        EXPECT_FALSE(sheet.isRequested());
        // Without this turn of the event loop, a window close that was merely queued would be
        // missed and the check below would pass too early.
        QApplication::processEvents();
        EXPECT_TRUE(window.isVisible()) << "only the sheet goes";
    }
}

// One Escape asks, whichever control of the sheet holds the keys: a list or
// a closed picker that takes the key for itself made the operator press twice.
TEST(SheetHostTest, OneEscapeAsksFromAnyControlOfTheSheet)
{
    // Each entry names a control for the trace and builds it under the given parent. The list and
    // the table get a current item, so they are in the state in which they handle keys.
    const std::pair<const char *, std::function<QWidget *(QWidget *)>> controls[] = {
        {"line", [](QWidget *parent) { return new QLineEdit(parent); }},
        {"closed picker", [](QWidget *parent) {
             auto *picker = new QComboBox(parent);
             picker->addItems({QStringLiteral("Knit top 5"), QStringLiteral("Knit top 6")});
             return picker;
         }},
        {"list", [](QWidget *parent) {
             auto *list = new QListWidget(parent);
             list->addItems({QStringLiteral("Knit top 5"), QStringLiteral("Knit top 6")});
             list->setCurrentRow(0);
             return list;
         }},
        {"table", [](QWidget *parent) {
             auto *table = new QTableWidget(2, 2, parent);
             table->setCurrentCell(0, 0);
             return table;
         }},
        {"text", [](QWidget *parent) { return new QPlainTextEdit(parent); }},
        {"button", [](QWidget *parent) { return new QPushButton(QStringLiteral("Choose"), parent); }},
    };
    for (const auto &[what, makeControl] : controls) {
        SCOPED_TRACE(what);
        // A plain copy for the content lambda to capture, since older language standards do not
        // let a lambda capture a structured binding.
        const std::function<QWidget *(QWidget *)> make = makeControl;
        QWidget window;
        window.show();
        QLineEdit *typed = nullptr;
        QWidget *control = nullptr;
        SheetHost sheet(
            &window, nullptr,
            [&](QDialog &dialog) {
                auto *content = new QWidget(&dialog);
                auto *column = new QVBoxLayout(content);
                // The typed text goes into a line edit of its own, so the sheet holds input
                // whichever control is being tried, even one that takes no text.
                column->addWidget(typed = new QLineEdit(content));
                column->addWidget(control = make(content));
                return content;
            },
            {});
        sheet.setRequested(true);
        ASSERT_NE(control, nullptr);
        QTest::keyClicks(typed, QStringLiteral("Ada"));
        control->setFocus();
        // hasFocus() is true only once the window is active, which the window system may grant
        // later, so the focus is waited for.
        ASSERT_TRUE(test::waitUntil([&] { return control->hasFocus(); }, std::chrono::seconds(5)));
        QTest::keyClick(control, Qt::Key_Escape);
        // An expectation and not an assertion, so one failing control does not end the test and
        // the rest are still tried. That is why the question is checked for null before it is
        // answered.
        EXPECT_NE(sheet.discardQuestion(), nullptr) << "the first Escape asks";
        EXPECT_TRUE(sheet.isShown());
        if (sheet.discardQuestion())
            sheet.discardQuestion()->sheet()->card()->cancelButton()->click();
    }
}

// A sheet held back hides like one behind a closed gate and comes back the
// same; the window's close first brings its view forward to ask there.
TEST(SheetHostTest, AHeldBackSheetHidesAndTheWindowsCloseBringsItForward)
{
    QWidget window;
    window.show();
    int made = 0;
    SheetHost sheet(&window, nullptr, sheetHostTestContent(&made), {});
    sheet.setRequested(true);
    QDialog *dialog = sheet.dialog();
    int broughtForward = 0;
    // The callback is for a window close that meets the held back sheet. It lifts the hold itself,
    // from inside the host's call, so that the sheet can show.
    sheet.setHeldBack(true, [&] {
        ++broughtForward;
        sheet.setHeldBack(false);
    });
    EXPECT_FALSE(sheet.isShown());
    EXPECT_TRUE(sheet.isRequested());
    sheet.setHeldBack(false);
    ASSERT_TRUE(sheet.isShown());
    EXPECT_EQ(sheet.dialog(), dialog);
    EXPECT_EQ(made, 1);

    // The same counter serves both holds. It ends at 1, which shows that the first hold, lifted by
    // hand, never ran its callback.
    sheet.setHeldBack(true, [&] {
        ++broughtForward;
        sheet.setHeldBack(false);
    });
    EXPECT_TRUE(window.close()) << "nothing typed: the sheet closes with the window";
    EXPECT_EQ(broughtForward, 1);
    EXPECT_FALSE(sheet.isRequested());
}

// Refuses its dialog's close, as a form holding typed input does while it asks
// whether to discard it.
class SheetHostTestRefusingForm final : public QLabel
{
public:
    explicit SheetHostTestRefusingForm(QDialog &dialog)
        : QLabel(QStringLiteral("Typed"), &dialog)
    {
        // An event filter sees the dialog's close event before the dialog does, so the form can
        // refuse it without a dialog class of its own.
        dialog.installEventFilter(this);
    }
    bool refuses = true;
    // Counts refused closes only; once refuses is false a close passes by uncounted.
    int asked = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !refuses)
            return QLabel::eventFilter(watched, event);
        ++asked;
        // Both steps are needed. Close events start out accepted, so ignore() is what makes
        // close() return false, and returning true keeps the dialog from handling the event after
        // all.
        event->ignore();
        return true;
    }
};

// Closing the window closes its sheet first: a sheet that refuses keeps the
// window, also when it was hidden for the gate (it shows to be answered).
TEST(SheetHostTest, ClosingTheWindowAsksTheSheetFirst)
{
    QWidget host;
    host.show();
    SheetHostTestGate gate;
    int dismissed = 0;
    SheetHostTestRefusingForm *form = nullptr;
    SheetHost sheet(
        &host, &gate,
        [&form](QDialog &dialog) {
            form = new SheetHostTestRefusingForm(dialog);
            return form;
        },
        [&] { ++dismissed; });
    sheet.setRequested(true);
    ASSERT_NE(form, nullptr);

    EXPECT_FALSE(host.close());
    EXPECT_EQ(form->asked, 1);
    EXPECT_TRUE(host.isVisible());
    EXPECT_TRUE(sheet.isShown());

    // The second close finds the sheet hidden. It must come into view although the gate is still
    // closed, and the count going from 1 to 2 shows that it was asked exactly once more.
    gate.setSessionGate(SheetHostTestGateState::closed);
    EXPECT_FALSE(host.close());
    EXPECT_EQ(form->asked, 2);
    EXPECT_TRUE(sheet.isShown()) << "the question is asked where the operator sees it";

    form->refuses = false;
    EXPECT_TRUE(host.close());
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(sheet.isRequested());
}

// A request withdrawn while the gate is closed drops the hidden sheet; the
// next request makes it afresh.
TEST(SheetHostTest, AWithdrawnRequestDropsTheHiddenSheet)
{
    QWidget host;
    host.show();
    SheetHostTestGate gate;
    int made = 0;
    SheetHost sheet(&host, &gate, sheetHostTestContent(&made), {});
    sheet.setRequested(true);
    gate.setSessionGate(SheetHostTestGateState::closed);
    sheet.setRequested(false);
    // Both pointers must be null at once, while the gate is still closed, so opening it afterwards
    // has nothing to bring back.
    EXPECT_EQ(sheet.dialog(), nullptr);
    EXPECT_EQ(sheet.content(), nullptr);
    gate.setSessionGate(SheetHostTestGateState::open);
    EXPECT_FALSE(sheet.isShown());
    sheet.setRequested(true);
    EXPECT_TRUE(sheet.isShown());
    EXPECT_EQ(made, 2);
}

// A missing gate must never keep a sheet away, whether none was given or the one given was
// destroyed while closed.
TEST(SheetHostTest, WithoutAGateOrOnceItIsGoneTheGateCountsAsOpen)
{
    QWidget host;
    host.show();
    int made = 0;
    SheetHost ungated(&host, nullptr, sheetHostTestContent(&made), {});
    ungated.setRequested(true);
    EXPECT_TRUE(ungated.isShown());

    // Held by pointer so that it can be destroyed while the sheet host that watches it lives on.
    auto gate = std::make_unique<SheetHostTestGate>();
    gate->setSessionGate(SheetHostTestGateState::closed);
    SheetHost gated(&host, gate.get(), sheetHostTestContent(&made), {});
    gated.setRequested(true);
    EXPECT_FALSE(gated.isShown());
    gate.reset();
    // The request is withdrawn and made again so that the host looks at its gate afresh; whether
    // the gate's end alone shows the sheet is left open here.
    gated.setRequested(false);
    gated.setRequested(true);
    EXPECT_TRUE(gated.isShown());
}

// A locked form holding typed input: while it refuses, no way of closing
// (Escape, the dialog's own close button, the window's close) ends the sheet
// or asks to discard; once unlocked the usual rules hold again.
class SheetHostTestLockedForm final : public QLineEdit, public SheetLock
{
public:
    explicit SheetHostTestLockedForm(QWidget *parent)
        : QLineEdit(parent)
    {
    }
    // Reads the plain flag at the time of the call, so a test can lock or unlock the form without
    // telling the host.
    bool refusesClose() const override { return locked; }
    bool locked = true;
};

// The ways of closing are tried in turn on one and the same sheet, so each must leave it shown,
// with its text intact, for the next.
TEST(SheetHostTest, ALockedSheetRefusesEveryClose)
{
    QWidget window;
    window.show();
    int dismissed = 0;
    SheetHostTestLockedForm *form = nullptr;
    SheetHost sheet(
        &window, nullptr, [&](QDialog &dialog) { return form = new SheetHostTestLockedForm(&dialog); },
        [&] { ++dismissed; });
    sheet.setRequested(true);
    ASSERT_NE(form, nullptr);
    form->setFocus();
    QTest::keyClicks(form, QStringLiteral("Ada"));
    // The native window exists only once the dialog has been shown, and one of the closes below
    // goes through it.
    ASSERT_TRUE(sheet.dialog()->windowHandle());

    const std::pair<const char *, std::function<void()>> closes[] = {
        {"escape", [&] { QTest::keyClick(form, Qt::Key_Escape); }},
        // The dialog's own window closing, as its title bar's close does.
        {"dialog window", [&] { sheet.dialog()->windowHandle()->close(); }},
        {"window", [&] { EXPECT_FALSE(window.close()); }},
        // The content's own cancel or close symbol, which asks the host first.
        {"content's cancel", [&] {
             // The content knows only its dialog and finds the host from it. It may call reject()
             // only when the host did not refuse, because reject() ends the sheet.
             SheetHost *host = SheetHost::of(*sheet.dialog());
             EXPECT_EQ(host, &sheet);
             if (!host || !host->refuseCloseIfLocked())
                 sheet.dialog()->reject();
             EXPECT_NE(sheet.closeRefusedNotice(), nullptr) << "it says why it stays";
         }},
    };
    for (const auto &[what, close] : closes) {
        SCOPED_TRACE(what);
        close();
        // A close that was queued and not done at once would come through here, before the checks
        // that nothing changed.
        QApplication::processEvents();
        EXPECT_TRUE(sheet.isShown());
        EXPECT_EQ(sheet.discardQuestion(), nullptr);
        EXPECT_EQ(dismissed, 0);
        EXPECT_EQ(form->text(), QStringLiteral("Ada"));
    }
    EXPECT_TRUE(window.isVisible());

    form->locked = false;
    // A guarded pointer, because the host lets go of the dialog on discard. The assertion below
    // makes sure the dialog still exists when of() is given a reference to it.
    QPointer<QDialog> closed = sheet.dialog();
    QTest::keyClick(form, Qt::Key_Escape);
    ASSERT_NE(sheet.discardQuestion(), nullptr) << "unlocked, typed input asks again";
    sheet.discardQuestion()->sheet()->card()->confirmButton()->click();
    EXPECT_EQ(dismissed, 1);
    ASSERT_TRUE(closed);
    EXPECT_EQ(SheetHost::of(*closed), nullptr) << "a closed dialog is no longer the sheet's";
}

// The window's close shows a sheet the closed gate hides, so its question can
// be answered; once answered ("Keep editing", or the locked sheet's "Not
// closed yet"), the sheet goes back into hiding while the gate stays closed
// (the window behind it, a sign-in screen, must stay reachable) and the same
// sheet, with what was typed, is back when the gate opens.
TEST(SheetHostTest, AnAnsweredCloseLeavesTheClosedGatesSheetHidden)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "a sheet that sends" : "a sheet holding typed input");
        QWidget window;
        window.show();
        SheetHostTestGate gate;
        SheetHostTestLockedForm *form = nullptr;
        SheetHost sheet(&window, &gate, [&](QDialog &dialog) { return form = new SheetHostTestLockedForm(&dialog); },
                        [] {});
        sheet.setRequested(true);
        ASSERT_NE(form, nullptr);
        // Set after the form is made, since it starts out locked. Unlocked, its typed text leads
        // to the discard question; locked, to the notice that the close was refused.
        form->locked = locked;
        form->setFocus();
        QTest::keyClicks(form, QStringLiteral("Ada"));
        QDialog *dialog = sheet.dialog();
        gate.setSessionGate(SheetHostTestGateState::closed);
        ASSERT_FALSE(sheet.isShown());

        EXPECT_FALSE(window.close());
        ASSERT_TRUE(sheet.isShown()) << "shown to ask";
        OrvoWindowConfirmation *asked = locked ? sheet.closeRefusedNotice() : sheet.discardQuestion();
        ASSERT_NE(asked, nullptr);
        // Both boxes share one card type but are answered differently: the notice by its confirm
        // button, the discard question by its cancel button, so neither answer ends the sheet.
        OrvoConfirmationCard *card = asked->sheet()->card();
        (locked ? card->confirmButton() : card->cancelButton())->click();
        // The sheet may go back into hiding after the click has returned, so this is waited for.
        EXPECT_TRUE(test::waitUntil([&] { return !sheet.isShown(); }, std::chrono::seconds(5)))
            << "the gate is still closed";
        EXPECT_TRUE(sheet.isRequested());
        EXPECT_TRUE(window.isVisible());

        gate.setSessionGate(SheetHostTestGateState::open);
        EXPECT_TRUE(sheet.isShown());
        EXPECT_EQ(sheet.dialog(), dialog) << "the same sheet";
        EXPECT_EQ(form->text(), QStringLiteral("Ada"));
        // Unlocked before the sheet and its window are destroyed at the end of the loop body, so
        // no form refuses while they go.
        form->locked = false;
    }
}

} // namespace
} // namespace orvo

