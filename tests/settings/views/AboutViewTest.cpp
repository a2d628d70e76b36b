// The About page over the stand-in's release manifest and the workspace's
// version gate: the status each state shows, what its buttons do, and the
// console's updater reached through the application's bridge.
#include "settings/SettingsStateTestSupport.h"
#include "platform/net/QtUpdateNetwork.h"
#include "app/areas/UpdaterBridge.h"
#include "app/updater/CheckForUpdatesButton.h"
#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "localbackend/Fault.h"
#include "platform/updater/UpdaterTestSupport.h"
#include "settings/views/AboutView.h"

#include <QAction>
#include <QApplication>
#include <QNetworkAccessManager>
#include <QLabel>
#include <QPushButton>

namespace orvo::test {
namespace {

// Drives the About page through the states of a release check and the workspace's version gate,
// and reads back its badge, messages and buttons by object name. The page() helper prepares the
// store with a context and a running version, builds the view, and returns once the first check
// has ended. The updater is a set of closures on the process-wide bridge that read the fixture's
// fields, so a test changes a field and notifies the bridge to move the page on. Opened addresses
// are recorded, not opened.
const QUrl kDownloadPage(QStringLiteral("https://orvo-tovel.example/download"));
// Used as a prefix both to make the manifest's requests fail and to count them.
const QString kManifest = QStringLiteral("/storage/v1/object/public/orvo-tovel-releases/latest.json");

class AboutViewTest : public SettingsStateTest
{
protected:
    void SetUp() override
    {
        SettingsStateTest::SetUp();
        standIn.trustProcessWide();
        connectUpdater(false);
    }
    void TearDown() override
    {
        // The bridge outlives the fixture and its closures hold this fixture's address, so they
        // are taken out before the fixture goes.
        UpdaterBridge::shared().connectUpdater({});
        SettingsStateTest::TearDown();
    }
    void connectUpdater(bool started)
    {
        // The started flag is copied into its closure and stays fixed until the next
        // connectUpdater. The installing flag and the install count go through this, so later
        // changes to them are seen.
        UpdaterBridge::shared().connectUpdater({[started] { return started; }, [this] { return m_installing; },
                                                [this] { ++m_installs; }, kDownloadPage});
    }
    // The page for the running version given, with the workspace's gate
    // patched in, after its first check.
    std::unique_ptr<AboutView> page(const QString &version, qint64 build,
                                     const std::function<void(TenantContext &)> &gate = {})
    {
        // The gate edits a copy, so the session's own context stays as it was and one case's
        // minimum does not leak into the next.
        TenantContext context = session->context();
        if (gate)
            gate(context);
        // Context and running version go into the store before the view is built, because the
        // badge depends on both. The version and build are given again in the inputs and must
        // agree with these.
        store().adoptContext(context);
        store().setClientVersion(version, build);
        AboutInputs inputs;
        inputs.state = &store();
        inputs.updater = &UpdaterBridge::shared();
        inputs.appState = &session->appState();
        inputs.openUrl = [this](const QUrl &url) { m_opened.append(url); };
        inputs.version = version;
        inputs.build = build;
        auto shown = std::make_unique<AboutView>(std::move(inputs));
        shown->resize(900, 700);
        shown->show();
        // An expectation and not an assertion, since a fatal assertion cannot leave a function
        // that returns a value. A page whose check did not end in time is still returned, and the
        // caller's checks run on it.
        EXPECT_TRUE(waitUntil([&] { return !store().updateChecking(); }, kStandInFinishes));
        QApplication::processEvents();
        return shown;
    }
    static QStringList messages(const QWidget &root)
    {
        QStringList texts;
        // isHidden tells whether the label itself was hidden, whatever its ancestors do. The
        // parent's parent must exist too, so a label placed straight on a root without a parent is
        // left out.
        for (const QLabel *label : root.findChildren<QLabel *>(QStringLiteral("aboutMessage")))
            if (!label->isHidden() && label->parentWidget() && label->parentWidget()->parent())
                texts << label->text();
        return texts;
    }
    template <typename W>
    static W *part(const QWidget &root, const char *name)
    {
        return root.findChild<W *>(QString::fromLatin1(name));
    }

    // Read through the bridge when the page asks. Setting it does not tell the page, so a test
    // calls notifyChanged afterwards.
    bool m_installing = false;
    int m_installs = 0;
    QList<QUrl> m_opened;
};

TEST_F(AboutViewTest, TheBadgeSaysWhereThisCopyStands)
{
    struct Case
    {
        const char *name;
        QString version;
        qint64 build;
        std::function<void(TenantContext &)> gate;
        bool manifestFails;
        const char *badge;
        // A null here also means that the primary button must be absent; a text means that the
        // check-again button must be.
        const char *primary; // none: "[ CHECK AGAIN ]"
    };
    const auto required = [](TenantContext &c) { c.minSupportedVersion = QStringLiteral("4.0.0"); };
    const auto warned = [](TenantContext &c) { c.upgradeWarning = true; };
    // The announced minimum, 3.0.0 with build 3000, lies below the 3.2.0 with build 3200 it is
    // used with, so the badge stays "UP TO DATE" though a date is set.
    const auto announcedMet = [](TenantContext &c) {
        c.pendingMinSupportedVersion = QStringLiteral("3.0.0");
        c.pendingMinSupportedBuild = 3000;
        c.pendingEffectiveAt = QStringLiteral("2027-03-01T09:00:00Z");
    };
    // The build decides when versions are equal: 3.2.0 with build 3199 is offered the release,
    // 3.2.0 with build 3200 is not. A workspace minimum of 4.0.0 turns that same up-to-date copy
    // into "UPDATE REQUIRED", with 3.2.0 still the download offered.
    const Case cases[] = {
        {"a newer release", "3.1.0", 3100, {}, false, "UPDATE AVAILABLE", "[ DOWNLOAD 3.2.0 ]"},
        {"the same version, a higher build", "3.2.0", 3199, {}, false, "UPDATE AVAILABLE", "[ DOWNLOAD 3.2.0 ]"},
        {"the latest", "3.2.0", 3200, {}, false, "UP TO DATE", nullptr},
        {"below the workspace's minimum", "3.2.0", 3200, required, false, "UPDATE REQUIRED", "[ DOWNLOAD 3.2.0 ]"},
        {"a required update coming", "3.2.0", 3200, warned, false, "UPDATE COMING", "[ DOWNLOAD 3.2.0 ]"},
        {"a minimum announced and met", "3.2.0", 3200, announcedMet, false, "UP TO DATE", nullptr},
        // Last: its error stands until a check succeeds.
        {"an unreadable manifest", "3.2.0", 3200, {}, true, "UNAVAILABLE", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = page(c.version, c.build, c.gate);
        // page() has already made a successful check by now, so the fault is added after it and
        // hits only the second one. It is removed before the expectations so that it cannot
        // outlast the case.
        if (c.manifestFails) {
            // A check after an earlier success fails: the error stands over the release known.
            const quint64 fault =
                standIn.addFault(localbackend::RequestMatch::prefix(kManifest), localbackend::Fault::status(503));
            run(store().checkForUpdate());
            standIn.removeFault(fault);
        }
        EXPECT_EQ(shown->badgeText(), QString::fromLatin1(c.badge));
        auto *primary = part<OrvoPrimaryButton>(*shown, "aboutPrimary");
        auto *again = part<OrvoSecondaryButton>(*shown, "aboutCheckAgain");
        if (c.primary) {
            ASSERT_NE(primary, nullptr);
            EXPECT_EQ(primary->text(), QString::fromLatin1(c.primary));
            EXPECT_NE(part<QPushButton>(*shown, "aboutDownloadPage"), nullptr);
            EXPECT_EQ(again, nullptr);
        } else {
            EXPECT_EQ(primary, nullptr);
            EXPECT_NE(again, nullptr);
        }
        // Comparing a std::function with nullptr asks whether it is empty, so this holds for the
        // failing case without a gate.
        if (c.gate == nullptr && c.manifestFails) {
            EXPECT_TRUE(messages(*shown).join(u' ').startsWith(
                QStringLiteral("Orvo could not check for a newer version, so it is unknown whether this one is current. ")));
        }
        // One side is made a std::string so that the characters are compared and not the two
        // pointers.
        if (std::string(c.name) == "a minimum announced and met") {
            EXPECT_NE(shown->findChild<QLabel *>(QStringLiteral("value:STARTING")), nullptr);
            EXPECT_NE(shown->findChild<QLabel *>(QStringLiteral("value:MINIMUM VERSION")), nullptr);
        }
        if (std::string(c.name) == "a required update coming") {
            // The whole list is compared, so the order counts too: the coming requirement first,
            // then the note that there is no update feed.
            EXPECT_EQ(messages(*shown),
                      (QStringList{QStringLiteral("A newer version of Tovel will be required soon. This version keeps "
                                                  "working until then."),
                                   QString::fromUtf8(kNoUpdateFeedText)}));
        }
    }
}

// A copy whose updater did not start: the menu's item is off and says why,
// and the page offering the newer release says the same; a started updater
// neither says it nor is off.
TEST_F(AboutViewTest, TheMenuAndThePageTellOneAccountOfUpdates)
{
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "updater started" : "no update feed");
        connectUpdater(started);
        auto shown = page(QStringLiteral("3.1.0"), 3100);
        EXPECT_EQ(shown->badgeText(), QStringLiteral("UPDATE AVAILABLE"));
        // Both directions in one check: the note must be there without a started updater and gone
        // with one.
        EXPECT_EQ(messages(*shown).contains(QString::fromUtf8(kNoUpdateFeedText)), !started);
        auto *primary = part<OrvoPrimaryButton>(*shown, "aboutPrimary");
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->text(), started ? QStringLiteral("[ INSTALL UPDATE ]") : QStringLiteral("[ DOWNLOAD 3.2.0 ]"));
    }

    // The menu is tested on a real Updater from here on, so the bridge's closures are dropped
    // first. An empty feed address is what keeps start() from succeeding. The network and driver
    // are declared before the updater, so they are destroyed after it.
    UpdaterBridge::shared().connectUpdater({});
    QNetworkAccessManager network;
    RecordingDriver driver;
    Updater updater(&driver, QUrl(), std::nullopt, QStringLiteral("3.1.0"), 3100, qtUpdateNetwork(&network));
    ASSERT_FALSE(updater.start()) << "no feed: the updater does not start";
    CheckForUpdatesButton menu(&updater);
    EXPECT_FALSE(menu.action()->isEnabled());
    EXPECT_EQ(menu.action()->statusTip(), QString::fromUtf8(kNoUpdateFeedMenuTip));
    EXPECT_EQ(menu.action()->toolTip(), QString::fromUtf8(kNoUpdateFeedMenuTip));
}

TEST_F(AboutViewTest, AStartedUpdaterInstallsWhatADownloadWouldOpen)
{
    connectUpdater(true);
    auto shown = page(QStringLiteral("3.1.0"), 3100);
    auto *primary = part<OrvoPrimaryButton>(*shown, "aboutPrimary");
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->text(), QStringLiteral("[ INSTALL UPDATE ]"));
    primary->click();
    EXPECT_EQ(m_installs, 1);
    // The newer release has an address of its own, yet a started updater must install it without
    // opening anything.
    EXPECT_TRUE(m_opened.isEmpty());
    m_installing = true;
    // The page learns of the new state through this call. The button is then looked up again, so
    // the test does not rely on the page keeping the old one.
    UpdaterBridge::shared().notifyChanged();
    primary = part<OrvoPrimaryButton>(*shown, "aboutPrimary");
    EXPECT_EQ(primary->text(), QStringLiteral("[ INSTALLING\u2026 ]"));
    EXPECT_FALSE(primary->isEnabled());

    // The download page stays reachable while an install runs. Nothing was opened before, so the
    // list must hold exactly this one address.
    part<QPushButton>(*shown, "aboutDownloadPage")->click();
    EXPECT_EQ(m_opened, QList<QUrl>{kDownloadPage});
}

TEST_F(AboutViewTest, OnlyASecureReleaseAddressOpensElseTheDownloadPage)
{
    auto shown = page(QStringLiteral("3.1.0"), 3100);
    struct Case
    {
        const char *url;
        QUrl opened;
    };
    // Only the first address has both https and a host. Plain http, https without a host, and text
    // that is no address each fall back to the download page.
    const Case cases[] = {
        {"https://downloads.orvo-tovel.example/console/3.2.0", QUrl(QStringLiteral("https://downloads.orvo-tovel.example/console/3.2.0"))},
        {"http://downloads.orvo-tovel.example/console/3.2.0", kDownloadPage},
        {"https:///no-host", kDownloadPage},
        {"not an address", kDownloadPage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each row, so the comparison below also catches an address opened twice.
        m_opened.clear();
        TovelRelease release;
        release.version = QStringLiteral("3.2.0");
        release.url = QString::fromLatin1(c.url);
        shown->openRelease(release);
        EXPECT_EQ(m_opened, QList<QUrl>{c.opened});
    }
}

TEST_F(AboutViewTest, ARequiredUpdateWithoutAManifestPointsToTheDownloadPage)
{
    // The fault is in place before the page is built, so its very first check fails and no release
    // is known. It is lifted once page() returns, which lets the later visit succeed.
    const quint64 fault =
        standIn.addFault(localbackend::RequestMatch::prefix(kManifest), localbackend::Fault::status(404));
    auto shown = page(QStringLiteral("3.2.0"), 3200, [](TenantContext &c) { c.minSupportedVersion = QStringLiteral("4.0.0"); });
    standIn.removeFault(fault);
    EXPECT_EQ(shown->badgeText(), QStringLiteral("UPDATE REQUIRED"));
    EXPECT_TRUE(messages(*shown).contains(
        QStringLiteral("Download the current version from orvo-tovel.example/download.")));
    ASSERT_NE(part<OrvoSecondaryButton>(*shown, "aboutCheckAgain"), nullptr);
    // A later visit checks again while no check has succeeded.
    shown->hide();
    // Showing the page again is the only trigger here; the test does not ask the store to check.
    shown->show();
    ASSERT_TRUE(waitUntil([&] { return store().hasCheckedUpdate(); }, kStandInFinishes));
    // One request from the failed first visit and one from the second. A third would mean that a
    // visit checks more than once.
    EXPECT_EQ(standIn.requestsTo(kManifest).size(), 2);
}

} // namespace
} // namespace orvo::test
