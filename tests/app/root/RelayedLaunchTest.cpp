#include "app/root/MainWindow.h"
#include "app/root/RootTestSupport.h"
#include "app/root/RootView.h"
#include "app/root/ZazaZidorApp.h"

#include <QApplication>
#include <QUrl>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;
using RelayedLaunchTest = RootViewTest;

// What a later launch relays to the running console: without a link (the
// console started again) it asks for the window, which comes to the front
// out of the dock; a sign-in link of the console's own brings the window
// and signs in; other text changes nothing.
TEST_F(RelayedLaunchTest, ALaterLaunchRaisesTheWindowAndHandsOverItsLink)
{
    const struct {
        const char *name;
        QString message;
        bool raises;
        bool signsIn;
    } rows[] = {
        {"started again", QString::fromLatin1(ZazaZidorApp::kRaiseMessage), true, false},
        {"sign-in link", QStringLiteral("zazazidor://auth-callback?error=access_denied"), true, true},
        {"another scheme", QStringLiteral("https://auth-callback/?code=1"), false, false},
        {"another host", QStringLiteral("zazazidor://elsewhere?code=1"), false, false},
        {"raise, other case", QStringLiteral("RAISE"), false, false},
        {"empty", QString(), false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        AppState &s = quietState();
        AppStateTestAccess::setPhase(s, AppPhase::of(Kind::unauthenticated));
        ZazaZidorApp app(s);
        MainWindow &window = app.mainWindow();
        window.showMinimized();
        ASSERT_TRUE(waitUntil([&] { return window.isMinimized(); }, std::chrono::seconds(5)));
        phases.clear();

        app.takeRelayedMessage(row.message);
        if (row.raises) {
            EXPECT_TRUE(waitUntil([&] { return window.isVisible() && !window.isMinimized() && window.isActiveWindow(); },
                                  std::chrono::seconds(5)));
        } else {
            QCoreApplication::processEvents();
            EXPECT_TRUE(window.isMinimized());
        }
        if (row.signsIn)
            EXPECT_TRUE(waitUntil([&] { return phases.contains(Kind::authenticating); }, kAuthFinishes));
        else
            EXPECT_FALSE(phases.contains(Kind::authenticating));
    }
}

} // namespace
} // namespace orvo::test
