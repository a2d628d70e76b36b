/*
 * Checks that the menu action for updates is enabled exactly while its updater can start a check.
 * Button, model and updater are real, with a recording driver in place of the dialogs and a feed
 * from the test server.
 */
#include "app/updater/CheckForUpdatesButton.h"

#include "app/updater/CheckForUpdatesModel.h"
#include "platform/updater/UpdaterTestSupport.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using CheckForUpdatesButtonTest = UpdateServerTest;

TEST_F(CheckForUpdatesButtonTest, DisabledFromTheStartWhenTheUpdaterDidNotStart)
{
    RecordingDriver driver;
    // There is neither a feed address nor a key here, so start() cannot make the updater ready.
    Updater updater(&driver, QUrl(), std::nullopt, QStringLiteral("1.0"), 1, qtUpdateNetwork(network.get()));
    updater.start();

    CheckForUpdatesButton button(&updater);

    EXPECT_EQ(button.action()->text(), QStringLiteral("Check for Updates\u2026"));
    EXPECT_FALSE(button.model()->canCheckForUpdates());
    EXPECT_FALSE(button.action()->isEnabled());
    // Qt ignores trigger() on a disabled action, so no session begins and the driver records
    // nothing.
    button.action()->trigger();
    EXPECT_TRUE(driver.events.isEmpty());
}

TEST_F(CheckForUpdatesButtonTest, EnabledExactlyWhileTheUpdaterCanCheck)
{
    // An empty feed makes the check end in "not found", which brings the session to its end
    // without a download.
    serveFeed(QJsonArray{});
    RecordingDriver driver;
    auto updater = makeUpdater(&driver, signer.publicKeyBase64());

    // Built before the updater starts: follows it from then on.
    CheckForUpdatesButton early(updater.get());
    EXPECT_FALSE(early.action()->isEnabled());
    ASSERT_TRUE(updater->start());
    EXPECT_TRUE(early.action()->isEnabled());

    CheckForUpdatesButton button(updater.get());
    EXPECT_TRUE(button.action()->isEnabled());
    QSignalSpy changes(button.model(), &CheckForUpdatesModel::canCheckForUpdatesChanged);

    button.action()->trigger();
    EXPECT_TRUE(updater->sessionInProgress());
    EXPECT_FALSE(button.action()->isEnabled());
    // Both buttons follow the same updater, so a check started from one disables the other too.
    EXPECT_FALSE(early.action()->isEnabled());
    {
        // Built mid-session: disabled from its first moment.
        CheckForUpdatesButton midSession(updater.get());
        EXPECT_FALSE(midSession.model()->canCheckForUpdates());
        EXPECT_FALSE(midSession.action()->isEnabled());
    }

    ASSERT_TRUE(waitForSessionEnd(*updater));
    EXPECT_EQ(driver.events, (QStringList{QStringLiteral("check"), QStringLiteral("not found"), QStringLiteral("dismiss")}));
    EXPECT_TRUE(button.action()->isEnabled());
    EXPECT_TRUE(early.action()->isEnabled());
    // One change to false when the session begins and one back to true when it ends. A repeated
    // signal with an unchanged value would raise the count.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_FALSE(changes[0][0].toBool());
    EXPECT_TRUE(changes[1][0].toBool());
}

} // namespace
} // namespace orvo::test
