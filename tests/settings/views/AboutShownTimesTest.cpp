// The About page's release day with the computer in one zone and the
// release published in UTC: the day is the operator's own, across a
// summer-time gap, at midnight and at 24:00.
#include "settings/SettingsStateTestSupport.h"

#include "app/areas/UpdaterBridge.h"
#include "localbackend/storage/StorageService.h"
#include "settings/views/AboutView.h"
#include "support/Await.h"
#include "support/ShownTimesTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QWidget>

#include <vector>

namespace orvo::test {
namespace {

// Publishes a release at a given instant, lets the About page read it, and compares the day the
// page shows with the day in the computer's zone. The fixture connects the shared updater bridge
// and fixes the locale before a test, and undoes both afterwards. Each row calls publishedDay,
// which replaces the stored manifest, has the settings store check again, and only then builds a
// page over that store. The store outlives the separate pages, so the release it holds must be
// proved to be the row's own before the page is read.
class AboutShownTimesTest : public SettingsStateTest
{
protected:
    void SetUp() override
    {
        SettingsStateTest::SetUp();
        standIn.trustProcessWide();
        UpdaterBridge::shared().connectUpdater(
            {[] { return false; }, [] { return false; }, [] {}, QUrl(QStringLiteral("https://orvo-tovel.example/download"))});
        // The expected days are spelled in British English order, such as "Thursday, 31 December
        // 2026", so the default locale is fixed here and does not follow the machine's. It is
        // process-wide, so TearDown sets it back to the C locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        UpdaterBridge::shared().connectUpdater({});
        SettingsStateTest::TearDown();
    }

    // The PUBLISHED day the page shows for a newer release published then.
    QString publishedDay(const char *publishedAt)
    {
        // Version 9.9.9 with build 9999 is newer than the 0.0.0 with build 1 set below, so the
        // page has a release to describe whatever the row's time.
        const QJsonObject manifest{{"version", "9.9.9"},
                                   {"build", "9999"},
                                   {"url", "https://downloads.orvo-tovel.example/console/next"},
                                   {"published_at", publishedAt}};
        standIn.storage().putObject(QStringLiteral("orvo-tovel-releases"), QStringLiteral("latest.json"),
                                    QJsonDocument(manifest).toJson(QJsonDocument::Compact), "application/json");
        store().adoptContext(session->context());
        store().setClientVersion(QStringLiteral("0.0.0"), 1);
        // The release read afresh for each row, not the one read before.
        const auto readThis = [&] {
            const std::optional<TovelRelease> &release = store().latestRelease();
            return release && release->publishedAt == QString::fromLatin1(publishedAt);
        };
        // The check is awaited before the page exists. The failure texts in parentheses are
        // returned in place of an assertion because the function has a value to return; neither
        // can equal a day, so the row fails and names its cause.
        await(store().checkForUpdate(), kStandInFinishes);
        if (!readThis())
            return QStringLiteral("(the release was not read)");
        AboutInputs inputs;
        inputs.state = &store();
        inputs.updater = &UpdaterBridge::shared();
        inputs.appState = &session->appState();
        inputs.openUrl = [](const QUrl &) {};
        inputs.version = QStringLiteral("0.0.0");
        inputs.build = 1;
        QWidget window;
        auto *page = new AboutView(std::move(inputs), &window);
        window.resize(860, 760);
        page->resize(860, 760);
        window.show();
        // The label is looked up again at each poll, so a page that rebuilds its rows while
        // waiting does not leave a stale pointer behind.
        const auto value = [page] { return page->findChild<QLabel *>(QStringLiteral("value:PUBLISHED")); };
        if (!waitUntil([&] { return !store().updateChecking() && value(); }, kStandInFinishes))
            return QStringLiteral("(no PUBLISHED day shown)");
        return value()->text();
    }
};

TEST_F(AboutShownTimesTest, TheReleaseDayIsTheOperatorsOwn)
{
    const char *about = shownOn<AboutView>();
    // In Los Angeles 03:00 UTC on 1 January is 19:00 on 31 December. On 8 March 2026 clocks there
    // jump from 02:00 to 03:00 at 10:00 UTC, so 10:30 UTC is 03:30. In Paris 23:00 UTC is 00:00
    // the next day.
    const std::vector<ShownTimeRow> rows{
        {about, "published on the evening before UTC's day", "America/Los_Angeles",
         [&] { return publishedDay("2027-01-01T03:00:00Z"); }, QStringLiteral("Thursday, 31 December 2026")},
        {about, "published in the summer-time gap's night", "America/Los_Angeles",
         [&] { return publishedDay("2026-03-08T10:30:00Z"); }, QStringLiteral("Sunday, 8 March 2026")},
        {about, "published at midnight", "Europe/Paris", [&] { return publishedDay("2026-12-31T23:00:00Z"); },
         QStringLiteral("Friday, 1 January 2027")},
        {about, "published at 24:00, the next midnight", "UTC", [&] { return publishedDay("2026-12-31T24:00:00Z"); },
         QStringLiteral("Friday, 1 January 2027")},
    };
    for (const ShownTimeRow &row : rows) {
        SCOPED_TRACE(row.what);
        runShownTimeRow(row);
    }
}

} // namespace
} // namespace orvo::test
