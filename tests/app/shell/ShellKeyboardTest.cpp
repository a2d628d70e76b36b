#include "app/launch/LoginView.h"
#include "appstate/AppStateTestAccess.h"
#include "support/KeyboardTable.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

// The sign-in screen and the shell with each module of the sidebar as the
// keyboard and a screen reader meet them.
class ShellKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    static const std::vector<KeyboardRowEntry> &rows();
};

// The sign-in screen in a window of its own, over a signed-out state.
KeyboardRow signInRow(KeyboardConsole &console, LoginPurpose purpose, bool codeForm)
{
    AppState &state = console.states().quietState();
    AppStateTestAccess::setPhase(state, AppPhase::of(AppPhase::Kind::unauthenticated));
    auto view = std::make_shared<LoginView>(state, purpose);
    KeyboardRow row;
    row.open = [view, codeForm]() -> QWidget * {
        view->resize(900, 760);
        view->show();
        // An address typed, so that its button works.
        QTest::keyClicks(view->emailField(), ConsoleRuns::email());
        if (codeForm) {
            view->sendButton()->click();
            if (!waitUntil([&] { return view->phase() == LoginPhase::code && !view->isLoading(); },
                           kStandInFinishes))
                return nullptr;
            QTest::keyClicks(view->codeField(), QStringLiteral("123456"));
        }
        return view.get();
    };
    row.labels = codeForm ? QStringList{QStringLiteral("Verification code")} : QStringList{QStringLiteral("Email")};
    if (purpose == LoginPurpose::again)
        row.labels.append(QStringLiteral("Sign out"));
    return row;
}

// The shell on `module`, its view built and its first reads answered.
KeyboardRow moduleRow(KeyboardConsole &console, TovelModule module, QStringList labels = {})
{
    KeyboardRow row;
    row.open = [&console, module]() -> QWidget * {
        TovelShellView &shell = console.shell(module);
        if (!waitUntil([&] { return shell.workspaceColumn() && shell.workspaceColumn()->isVisible(); },
                       kStandInFinishes))
            return nullptr;
        // Its sections fill in as their reads answer.
        pauseFor(std::chrono::milliseconds(400));
        return shell.window();
    };
    // What the shell's chrome is called.
    row.labels = QStringList{QStringLiteral("Settings"), QStringLiteral("Notifications"),
                             QStringLiteral("Switch to Day Mode")}
                 + labels;
    return row;
}

const std::vector<KeyboardRowEntry> &ShellKeyboardTest::rows()
{
    static const std::vector<KeyboardRowEntry> table = {
        {"SignIn", [](KeyboardConsole &console) { return signInRow(console, LoginPurpose::firstTime, false); }},
        {"SignInCode", [](KeyboardConsole &console) { return signInRow(console, LoginPurpose::firstTime, true); }},
        {"SignInAgain", [](KeyboardConsole &console) { return signInRow(console, LoginPurpose::again, false); }},
        {"Overview", [](KeyboardConsole &console) { return moduleRow(console, TovelModule::overview); }},
        {"Directory",
         [](KeyboardConsole &console) {
             return moduleRow(console, TovelModule::directory, {QStringLiteral("Archived contacts")});
         }},
        {"Discover",
         [](KeyboardConsole &console) {
             KeyboardRow row = moduleRow(console, TovelModule::discovery);
             row.knownFaults = {{QStringLiteral("resultEntry"),
                                 "at the default window a result row (495 wide) is wider than the results column "
                                 "(350 shown): both its ends, and its focus line's, are cut off (Discovery)"}};
             return row;
         }},
        {"Events", [](KeyboardConsole &console) { return moduleRow(console, TovelModule::events); }},
        {"Publishing", [](KeyboardConsole &console) { return moduleRow(console, TovelModule::publishing); }},
        {"Samples",
         [](KeyboardConsole &console) {
             KeyboardRow row = moduleRow(console, TovelModule::samples);
             row.knownFaults = {{QStringLiteral("stockStatus"),
                                 "at the default window the inventory's filters scroll in a strip narrower than "
                                 "\"ALL STATUSES\": its ends, and its ring's, stay cut off (Samples)"}};
             return row;
         }},
    };
    return table;
}

TEST_P(ShellKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellKeyboardTest, keyboardCases(ShellKeyboardTest::rows()),
                         keyboardCaseName(ShellKeyboardTest::rows()));

} // namespace
} // namespace orvo::test
