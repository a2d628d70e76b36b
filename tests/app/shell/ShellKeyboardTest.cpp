/*
 * Puts the keyboard to the sign-in screen and to the shell, one table row per screen. An entry's
 * function builds a row from the console it is given; the row's open function later brings the
 * screen up with real clicks and keys or by setting state, and returns the widget to be walked.
 * Where a needed control is missing or a checked wait runs out, it returns null. The parameterised
 * test runs the entry its parameter picks, and a separate test follows the focus through a change
 * of the sidebar's rows.
 */
#include "app/launch/LoginView.h"
#include "app/shell/ToolbarEntries.h"
#include "appstate/AppStateTestAccess.h"
#include "backend/SessionRestoreOutcome.h"
#include "communications/NotificationsState.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/NotificationsPanel.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "design/table/PaintedTable.h"
#include "directory/views/module/DirectoryModule.h"
#include "support/KeyboardTable.h"
#include "support/SheetGateFlip.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

// The sign-in screen and the shell with each module of the sidebar as the
// keyboard and a screen reader meet them.
class ShellKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    // Static and public, because the suite's instantiation calls it with no fixture object at
    // hand.
    static const std::vector<KeyboardRowEntry> &rows();
};

// The sign-in screen in a window of its own, over a signed-out state.
KeyboardRow signInRow(KeyboardConsole &console, LoginPurpose purpose, bool codeForm)
{
    // The state is made signed out before the view is built over it, so the view never starts on
    // another phase.
    AppState &state = console.states().quietState();
    AppStateTestAccess::setPhase(state, AppPhase::of(AppPhase::Kind::unauthenticated));
    // The view has no parent widget, and the lambda in row.open holds a share of it: it outlives
    // this function and goes with the last copy of that lambda.
    auto view = std::make_shared<LoginView>(state, purpose);
    KeyboardRow row;
    row.open = [view, codeForm]() -> QWidget * {
        view->resize(900, 760);
        view->show();
        // An address typed, so that its button works.
        QTest::keyClicks(view->emailField(), ConsoleRuns::email());
        if (codeForm) {
            view->sendButton()->click();
            // The code field takes keys only after the phase has moved to code and loading has
            // ended; typing straight after the click would run ahead of the answer.
            if (!waitUntil([&] { return view->phase() == LoginPhase::code && !view->isLoading(); },
                           kStandInFinishes))
                return nullptr;
            QTest::keyClicks(view->codeField(), QStringLiteral("123456"));
        }
        return view.get();
    };
    // The code form names its own field, the first form the address field. For LoginPurpose::again
    // the way out is added, so SignInAgain expects "Email" and "Sign out", SignInCode only
    // "Verification code".
    row.labels = codeForm ? QStringList{QStringLiteral("Verification code")} : QStringList{QStringLiteral("Email")};
    if (purpose == LoginPurpose::again)
        row.labels.append(QStringLiteral("Sign out"));
    return row;
}

// The shell on `module`, its view built and its first reads answered.
KeyboardRow moduleRow(KeyboardConsole &console, TovelModule module, QStringList labels = {})
{
    KeyboardRow row;
    // The console is held by reference and must outlive the row; the module is copied, since the
    // parameter is gone by the time this runs.
    row.open = [&console, module]() -> QWidget * {
        TovelShellView &shell = console.shell(module);
        if (!waitUntil([&] { return shell.workspaceColumn() && shell.workspaceColumn()->isVisible(); },
                       kStandInFinishes))
            return nullptr;
        // Its sections fill in as their reads answer.
        if (!console.standIn().waitForReadsAnswered())
            return nullptr;
        // Lets the events already queued by the last answers run, so that the window is handed
        // over with their changes in it.
        QCoreApplication::processEvents();
        // The whole window rather than the module's column, so that the toolbar and the sidebar
        // are walked with the module.
        return shell.window();
    };
    // What the shell's chrome is called.
    row.labels = QStringList{QStringLiteral("Settings"), QStringLiteral("Notifications"),
                             QStringLiteral("Switch to Day Mode"), QStringLiteral("Sign out")}
                 + labels;
    // The chrome's four names come first, then the module's own: Overview passes two and so
    // expects six, Discover passes none and expects four.
    return row;
}

// The contact form opened from the Directory's toolbar, its dialog once
// its sections are built.
SheetHost *openContactForm(KeyboardConsole &console)
{
    TovelShellView &shell = console.shell(TovelModule::directory);
    auto *frame = console.stage().moduleView<DirectoryModule>();
    if (!frame)
        return nullptr;
    // The form is opened through the button itself, so the module's own handling of the click is
    // what builds the sheet.
    frame->createContactButton()->click();
    SheetHost *sheet = nullptr;
    // The condition stores what it finds at each poll, so the sheet is at hand after the wait; it
    // stays null if none was ever found.
    waitUntil([&] { return (sheet = shownSheetUnder(shell)) != nullptr && sheet->dialog()->isVisible(); },
              kStandInFinishes);
    pauseFor(std::chrono::milliseconds(200));
    return sheet;
}

// A panel of the toolbar (notifications, conversations), opened by its
// button; its window.
template <typename Panel>
QWidget *openToolbarPanel(KeyboardConsole &console, const char *button)
{
    TovelShellView &shell = console.shell(TovelModule::overview);
    // The button is looked up by its object name, not by the name a screen reader hears.
    auto *entry = shell.findChild<QAbstractButton *>(QLatin1String(button));
    if (!entry)
        return nullptr;
    entry->click();
    Panel *panel = nullptr;
    waitUntil(
        [&] {
            // The panel is a window of its own, so it is sought among the top-level widgets by
            // type. One that is hidden is passed over, and with none visible in time the result
            // stays null.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *shown = qobject_cast<Panel *>(top); shown && shown->isVisible())
                    panel = shown;
            }
            return panel != nullptr;
        },
        kStandInFinishes);
    pauseFor(std::chrono::milliseconds(300));
    return panel;
}

// The first contact opened from the keyboard (Down, then Return in the
// list), its record beside the list.
QWidget *openFirstContact(KeyboardConsole &console)
{
    TovelShellView &shell = console.shell(TovelModule::directory);
    auto *frame = console.stage().moduleView<DirectoryModule>();
    auto *list = frame ? frame->findChild<PaintedRowList *>() : nullptr;
    // The keys wait for a row in the model: in an empty list Down would have nothing to land on
    // and Return nothing to open.
    if (!list || !waitUntil([&] { return list->model() && list->model()->rowCount() > 0; }, kStandInFinishes))
        return nullptr;
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // Looks through the buttons afresh at each call, as those of the record come into being only
    // after Return. A hidden button of the same name does not count.
    auto named = [&shell](const char *name) {
        for (QAbstractButton *button : shell.findChildren<QAbstractButton *>()) {
            if (button->isVisible() && keyboard_detail::accessibleName(*button) == QLatin1String(name))
                return true;
        }
        return false;
    };
    // A visible "Close inspector" is the sign that Return opened the record; only then are its
    // reads waited for.
    if (!waitUntil([&] { return named("Close inspector"); }, kStandInFinishes))
        return nullptr;
    // The record's sections fill in as their reads answer.
    if (!console.standIn().waitForReadsAnswered())
        return nullptr;
    QCoreApplication::processEvents();
    return shell.window();
}

const std::vector<KeyboardRowEntry> &ShellKeyboardTest::rows()
{
    // Built at the first call and the same object afterwards, so a position in it means the same
    // entry to the test, the case list and the case names.
    static const std::vector<KeyboardRowEntry> table = {
        {"SignIn", [](KeyboardConsole &console) { return signInRow(console, LoginPurpose::firstTime, false); }},
        {"SignInCode", [](KeyboardConsole &console) { return signInRow(console, LoginPurpose::firstTime, true); }},
        {"SignInAgain", [](KeyboardConsole &console) { return signInRow(console, LoginPurpose::again, false); }},
        {"Overview",
         [](KeyboardConsole &console) {
             return moduleRow(console, TovelModule::overview,
                              {QStringLiteral("Open Work Calendar"), QStringLiteral("Edit widgets")});
         }},
        {"Directory",
         [](KeyboardConsole &console) {
             return moduleRow(console, TovelModule::directory, {QStringLiteral("Archived contacts")});
         }},
        {"Discover", [](KeyboardConsole &console) { return moduleRow(console, TovelModule::discovery); }},
        {"DirectoryRecord",
         [](KeyboardConsole &console) {
             KeyboardRow row;
             row.open = [&console] { return openFirstContact(console); };
             row.labels = {QStringLiteral("Close inspector"), QStringLiteral("Toggle inspector"),
                           QStringLiteral("Archived contacts")};
             return row;
         }},
        {"Events", [](KeyboardConsole &console) { return moduleRow(console, TovelModule::events); }},
        {"Publishing",
         [](KeyboardConsole &console) {
             return moduleRow(console, TovelModule::publishing,
                              {QStringLiteral("Filter shortlist by city"),
                               QStringLiteral("Filter shortlist by discipline")});
         }},
        {"NewContact",
         [](KeyboardConsole &console) {
             KeyboardRow row;
             row.open = [&console]() -> QWidget * {
                 SheetHost *sheet = openContactForm(console);
                 return sheet ? sheet->dialog() : nullptr;
             };
             row.labels = {QStringLiteral("Close contact form")};
             return row;
         }},
        {"NewContactDiscard",
         [](KeyboardConsole &console) {
             KeyboardRow row;
             row.signInReturnFault = "the discard question over the contact form is put away under the sign-in cover; back, the form's close takes the keys";
             // Escape over a form holding what was typed asks first.
             row.open = [&console]() -> QWidget * {
                 SheetHost *sheet = openContactForm(console);
                 auto *form = sheet ? qobject_cast<LegacyContactFormView *>(sheet->content()) : nullptr;
                 if (!form)
                     return nullptr;
                 QTest::keyClicks(form->field(LegacyContactField::firstName)->lineEdit(), QStringLiteral("Ana"));
                 QTest::keyClick(sheet->dialog(), Qt::Key_Escape);
                 // The question may be held by the form or by the sheet around it. The form's is
                 // taken if it is presented, otherwise the sheet's.
                 OrvoWindowConfirmation *question = form->discardConfirmation();
                 if (!question || !question->isPresented())
                     question = sheet->discardQuestion();
                 if (!question || !waitUntil([&] { return question->sheet() && question->sheet()->isVisible(); }))
                     return nullptr;
                 // The question's own sheet is returned, so the row walks the question and not the
                 // form beneath it.
                 return question->sheet();
             };
             return row;
         }},
        {"NotificationsPanel",
         [](KeyboardConsole &console) {
             KeyboardRow row;
             row.signInReturnFault = "a toolbar panel is put away under the sign-in cover and not shown again, and no window takes the activation back: the keys are on nothing";
             row.open = [&console] { return openToolbarPanel<NotificationsPanel>(console, "notificationsBell"); };
             return row;
         }},
        {"ConversationsPanel",
         [](KeyboardConsole &console) {
             KeyboardRow row;
             row.signInReturnFault = "a toolbar panel is put away under the sign-in cover and not shown again, and no window takes the activation back: the keys are on nothing";
             row.open = [&console] {
                 return openToolbarPanel<ContextConversationsPanel>(console, "conversationsEntry");
             };
             row.labels = {QStringLiteral("Close conversations")};
             return row;
         }},
        {"Samples", [](KeyboardConsole &console) { return moduleRow(console, TovelModule::samples); }},
        {"StorageUnavailable",
         [](KeyboardConsole &console) {
             KeyboardRow row;
             // The saved sign-in unreadable over the workspace: the panel's two ways on.
             row.open = [&console]() -> QWidget * {
                 TovelShellView &shell = console.shell(TovelModule::overview);
                 AppState &app = console.states().state();
                 // Active first: the activation's re-validation would read the sign-in again.
                 QWidget *window = shell.window();
                 window->activateWindow();
                 QApplication::setActiveWindow(window);
                 // Both must hold: the window is the active one and no activation is still at
                 // work, or its outcome could replace the one applied below.
                 if (!waitUntil([&] { return QApplication::activeWindow() == window && !app.hasActivation(); }))
                     return nullptr;
                 // The outcome is handed to the state directly, with no failing read behind it,
                 // and awaited so that it has been applied before the events are run.
                 await(app.applyRestoreOutcome(SessionRestoreOutcome::storageFailure, true));
                 QCoreApplication::processEvents();
                 return window;
             };
             row.labels = {QStringLiteral("Sign in"), QStringLiteral("Retry")};
             return row;
         }},
    };
    return table;
}

// Rows come and go as modules open (Settings' pages under SETTINGS): the row
// the keyboard is on keeps the focus, and Tab still goes from the toolbar to
// the first row, not to rows built later at the end of the window's order.
TEST(ShellSidebarKeyboardTest, TheKeyboardKeepsItsRowAndPlaceWhenTheRowsChange)
{
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::overview);
    // QApplication::focusWidget() answers for the active window, so the focus checks below need
    // this window active first.
    QApplication::setActiveWindow(shell.window());
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == shell.window(); }));
    // Returns the visible button of that name, or null; a hidden one with the same name is
    // skipped.
    auto row = [&shell](const QString &name) -> QAbstractButton * {
        for (QAbstractButton *button : shell.findChildren<QAbstractButton *>(name)) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("row:directory")) != nullptr; }));
    row(QStringLiteral("row:directory"))->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(shell.switchToModule(TovelModule::settings));
    ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("row:settings/Account")) != nullptr; }, kStandInFinishes));
    // Rows dropped with deleteLater() would otherwise linger and could still hold the focus. They
    // are deleted here, so the check below sees where the focus really ends up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pauseFor(std::chrono::milliseconds(200));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // Compared by object name: a row built anew passes too, as long as it has the focus.
    EXPECT_EQ(focused->objectName(), QStringLiteral("row:directory"));

    auto *signOut = shell.findChild<QAbstractButton *>(QStringLiteral("signOut"));
    ASSERT_NE(signOut, nullptr);
    signOut->setFocus(Qt::TabFocusReason);
    // The Settings rows are on screen by now, so this Tab follows the order as it stands after the
    // change.
    QTest::keyClick(signOut, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("row:overview"));
}

TEST_P(ShellKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    // The parameter is a position in rows(): 0 is SignIn, 2 is SignInAgain.
    runKeyboardCase(rows(), GetParam());
}

// Cases and their names both come from rows(), so a new entry there becomes a named case with no
// change here.
INSTANTIATE_TEST_SUITE_P(Shell, ShellKeyboardTest, keyboardCases(ShellKeyboardTest::rows()),
                         keyboardCaseName(ShellKeyboardTest::rows()));

} // namespace
} // namespace orvo::test
