// The About page with the world's text in what the release feed gives it:
// the latest release's version, shown in its sentences and its download
// button. The page keeps to its pane, cuts with "…" and keeps its controls in
// view.
#include "settings/SettingsStateTestSupport.h"

#include "localbackend/storage/StorageService.h"
#include "app/areas/UpdaterBridge.h"
#include "settings/views/AboutView.h"
#include "support/HostileTextTable.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvo::test {
namespace {

class AboutHostileTextTest : public SettingsStateTest
{
protected:
    void SetUp() override
    {
        SettingsStateTest::SetUp();
        standIn.trustProcessWide();
        UpdaterBridge::shared().connectUpdater(
            {[] { return false; }, [] { return false; }, [] {}, QUrl(QStringLiteral("https://orvo-tovel.example/download"))});
    }
    void TearDown() override
    {
        UpdaterBridge::shared().connectUpdater({});
        SettingsStateTest::TearDown();
    }
};

TEST_F(AboutHostileTextTest, TheAboutPageHoldsTheWorldsText)
{
    const HostileTextRow row = hostileRow(
        "SettingsAbout", QSize(560, 560), QSize(860, 760), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            // A newer build whose version is the set's text: a version that
            // reads as none leaves the builds to decide, so this copy's is
            // none too.
            const QJsonObject manifest{{"version", hostileText(set, 0)},
                                       {"build", "9999"},
                                       {"url", "https://downloads.orvo-tovel.example/console/next"},
                                       {"published_at", "2027-01-01T09:00:00Z"}};
            standIn.storage().putObject(QStringLiteral("orvo-tovel-releases"), QStringLiteral("latest.json"),
                                        QJsonDocument(manifest).toJson(QJsonDocument::Compact), "application/json");
            store().adoptContext(session->context());
            store().setClientVersion(QStringLiteral("0.0.0"), 1);
            AboutInputs inputs;
            inputs.state = &store();
            inputs.updater = &UpdaterBridge::shared();
            inputs.appState = &session->appState();
            inputs.openUrl = [](const QUrl &) {};
            inputs.version = QStringLiteral("0.0.0");
            inputs.build = 1;
            auto *page = new AboutView(std::move(inputs), &window);
            hostileFill(window, page);
            window.show();
            const auto newer = [&] {
                return !store().updateChecking() && page->badgeText() == QStringLiteral("UPDATE AVAILABLE");
            };
            return waitUntil(newer, kStandInFinishes)
                       ? page
                       : nullptr;
        });
    runHostileTextRow(row, hostileScreenshotDir());
}

} // namespace
} // namespace orvo::test
