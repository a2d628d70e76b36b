#include "app/updater/TovelSparkle.h"

#include "platform/net/QtUpdateNetwork.h"
#include "platform/settings/BuildSettings.h"
#include "platform/updater/UpdaterTestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST(TovelSparkleConfiguration, ReadsTheBuildSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("orvo-tovel.conf"));
    QFile conf(file);
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[General]\nORVO_UPDATE_FEED_URL=https://updates.example.org/feed.json\n"
               "ORVO_UPDATE_PUBLIC_KEY=a2V5\nORVO_VERSION=1.4.2\nORVO_BUILD=87\n");
    conf.close();
    const QString noFile = dir.filePath(QStringLiteral("missing.conf"));

    const struct
    {
        const char *name;
        QString file;
        QHash<QString, QString> environment;
        QUrl feed;
        std::optional<QString> key;
        QString version;
        qint64 build;
    } cases[] = {
        {"nothing set", noFile, {}, QUrl(), std::nullopt, QStringLiteral("unknown"), 0},
        {"from the file", file, {}, QUrl(QStringLiteral("https://updates.example.org/feed.json")), QStringLiteral("a2V5"),
         QStringLiteral("1.4.2"), 87},
        {"environment first",
         file,
         {{QStringLiteral("ORVO_BUILD"), QStringLiteral("90")}, {QStringLiteral("ORVO_UPDATE_PUBLIC_KEY"), QString()}},
         QUrl(QStringLiteral("https://updates.example.org/feed.json")), QString(), QStringLiteral("1.4.2"), 90},
        {"build not decimal", noFile, {{QStringLiteral("ORVO_BUILD"), QStringLiteral("12a")}}, QUrl(), std::nullopt,
         QStringLiteral("unknown"), 0},
        {"build hexadecimal", noFile, {{QStringLiteral("ORVO_BUILD"), QStringLiteral("0x1f")}}, QUrl(), std::nullopt,
         QStringLiteral("unknown"), 0},
    };
    for (const auto &c : cases) {
        const auto configuration = TovelSparkle::Configuration::fromSettings(BuildSettings(c.file, c.environment));
        EXPECT_EQ(configuration.feedUrl, c.feed) << c.name;
        EXPECT_EQ(configuration.publicKey, c.key) << c.name;
        EXPECT_EQ(configuration.version, c.version) << c.name;
        EXPECT_EQ(configuration.build, c.build) << c.name;
    }
}

class TovelSparkleTest : public UpdateServerTest
{
protected:
    // The sparkle and the recording standard driver inside it.
    std::pair<std::unique_ptr<TovelSparkle>, RecordingDriver *> makeSparkle(QUrl feed, QString version = QStringLiteral("0.1.0"))
    {
        auto standard = std::make_unique<RecordingDriver>();
        RecordingDriver *recorded = standard.get();
        auto sparkle = std::make_unique<TovelSparkle>(
            TovelSparkle::Configuration{std::move(feed), signer.publicKeyBase64(), std::move(version), 1},
            std::move(standard), Updater::NetworkSource([made = qtUpdateNetwork(network.get())] { return made; }),
            opened.opener(), installed.installer());
        sparkle->updater().setDownloadRoot(downloadRoot.path());
        return {std::move(sparkle), recorded};
    }
};

TEST_F(TovelSparkleTest, AutomaticInstallDoesNothingWhenNotStarted)
{
    serveFeed(QJsonArray{release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/pkg.deb"), "p")});
    for (const QUrl &feed : {QUrl(), QUrl(QStringLiteral("http://127.0.0.1:%1/updates/feed.json").arg(backend->port()))}) {
        auto [sparkle, standard] = makeSparkle(feed);
        EXPECT_FALSE(sparkle->started());
        QSignalSpy installing(sparkle.get(), &TovelSparkle::installingChanged);

        sparkle->requestAutomaticInstall();

        EXPECT_FALSE(sparkle->installing());
        EXPECT_FALSE(sparkle->driver().autoInstall);
        EXPECT_FALSE(sparkle->updater().sessionInProgress());
        EXPECT_TRUE(installing.isEmpty());
        EXPECT_TRUE(standard->events.isEmpty());
    }
    EXPECT_TRUE(backend->requests().isEmpty());
}

TEST_F(TovelSparkleTest, AutomaticInstallInstallsWithoutAsking)
{
    const QByteArray package("signed package");
    servePackage(QStringLiteral("/updates/pkg.deb"), package);
    serveFeed(QJsonArray{release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/pkg.deb"), package)});
    auto [sparkle, standard] = makeSparkle(feedUrl());
    ASSERT_TRUE(sparkle->started());
    EXPECT_FALSE(sparkle->installing());
    QSignalSpy installing(sparkle.get(), &TovelSparkle::installingChanged);

    sparkle->requestAutomaticInstall();
    EXPECT_TRUE(sparkle->installing());
    EXPECT_TRUE(sparkle->updater().sessionInProgress());
    ASSERT_TRUE(waitForSessionEnd(sparkle->updater()));

    // No check dialog, no question: only the download and the hand-over show.
    EXPECT_EQ(standard->events, (QStringList{QStringLiteral("download"), QStringLiteral("installing"),
                                             QStringLiteral("installed"), QStringLiteral("dismiss")}));
    EXPECT_TRUE(opened.urls.isEmpty());
    ASSERT_EQ(installed.files.size(), 1);
    EXPECT_EQ(installed.files[0], package);
    EXPECT_FALSE(sparkle->installing());
    EXPECT_FALSE(sparkle->driver().autoInstall);
    ASSERT_EQ(installing.size(), 2);
    EXPECT_TRUE(installing[0][0].toBool());
    EXPECT_FALSE(installing[1][0].toBool());
}

TEST_F(TovelSparkleTest, InstallingFallsBackWhenTheSessionEnds)
{
    const struct
    {
        const char *name;
        QJsonArray releases;
        QStringList eventsWhileOpen; // before the operator's answer, if one is asked
        QStringList events;
    } cases[] = {
        {"nothing newer", QJsonArray{informationOnly(QStringLiteral("0.1.0"), 1)}, {},
         {QStringLiteral("not found"), QStringLiteral("dismiss")}},
        {"information only: the operator is asked", QJsonArray{informationOnly(QStringLiteral("0.3.0"), 1)},
         {QStringLiteral("found 0.3.0")}, {QStringLiteral("found 0.3.0"), QStringLiteral("dismiss")}},
    };
    for (const auto &c : cases) {
        serveFeed(c.releases);
        auto [sparkle, standard] = makeSparkle(feedUrl());
        sparkle->requestAutomaticInstall();
        ASSERT_TRUE(sparkle->installing()) << c.name;

        if (!c.eventsWhileOpen.isEmpty()) {
            ASSERT_TRUE(waitUntil([s = standard] { return bool(s->foundAnswer); }, kUpdaterFinishes)) << c.name;
            EXPECT_EQ(standard->events, c.eventsWhileOpen) << c.name;
            EXPECT_FALSE(sparkle->driver().autoInstall) << c.name;
            EXPECT_TRUE(sparkle->installing()) << c.name << ": the session still runs";
            standard->foundAnswer(UpdateFoundChoice::Later);
        }
        ASSERT_TRUE(waitForSessionEnd(sparkle->updater())) << c.name;

        EXPECT_EQ(standard->events, c.events) << c.name;
        EXPECT_FALSE(sparkle->installing()) << c.name;
        EXPECT_TRUE(opened.urls.isEmpty()) << c.name;
    }
}

} // namespace
} // namespace orvo::test
