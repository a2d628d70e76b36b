/*
 * Checks which feeds an updater starts with, and runs whole sessions against a TLS server on
 * loopback, from the feed through download and signature check to the install or the release page.
 * A test sets the server's routes and faults and the recording driver's replies, starts a check,
 * turns the event loop until the session has ended, and compares events, errors, requests and
 * leftovers in the download root. Replies set in advance are given from inside the driver's calls;
 * tests of late or repeated answers call the kept callbacks themselves. Drivers are declared
 * before their updater so that they outlive it.
 */
#include "platform/updater/Updater.h"

#include "platform/diagnostics/Diagnostics.h"
#include "platform/net/QtUpdateNetwork.h"
#include "UpdaterTestSupport.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpResponse;
using localbackend::RequestMatch;

// The same path feedUrl() asks for; the two must change together, or the failures set on it would
// miss the updater's requests.
const QString kFeedPath = QStringLiteral("/updates/feed.json");

QStringList eventsOf(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list << QString::fromLatin1(name);
    return list;
}

// Needs no server: only start() is tried, and the row that starts is left before a check could
// send a request to its host.
TEST(UpdaterStart, RefusesAFeedThatIsMissingOrNotHttps)
{
    const struct
    {
        const char *name;
        QUrl feed;
        bool starts;
    } cases[] = {
        {"no feed", QUrl(), false},
        {"plain http", QUrl(QStringLiteral("http://127.0.0.1:8080/feed.json")), false},
        {"plain http on another host", QUrl(QStringLiteral("http://updates.example.org/feed.json")), false},
        {"another scheme", QUrl(QStringLiteral("ftp://updates.example.org/feed.json")), false},
        {"a local file", QUrl::fromLocalFile(QStringLiteral("/tmp/feed.json")), false},
        {"https without host", QUrl(QStringLiteral("https:feed.json")), false},
        {"https", QUrl(QStringLiteral("https://updates.example.org/feed.json")), true},
    };
    for (const auto &c : cases) {
        RecordingDriver driver;
        QNetworkAccessManager network;
        Updater updater(&driver, c.feed, std::nullopt, QStringLiteral("1.0.0"), 1, qtUpdateNetwork(&network));
        // Connected before start(), since the single change it announces is expected from within
        // that call.
        QSignalSpy canCheck(&updater, &Updater::canCheckForUpdatesChanged);
        EXPECT_FALSE(updater.canCheckForUpdates()) << c.name << ": before start";

        EXPECT_EQ(updater.start(), c.starts) << c.name;
        EXPECT_EQ(updater.started(), c.starts) << c.name;
        EXPECT_EQ(updater.canCheckForUpdates(), c.starts) << c.name;
        EXPECT_EQ(canCheck.size(), c.starts ? 1 : 0) << c.name;
        if (c.starts)
            continue;

        // Stays off: a check is a no-op and nothing is shown.
        EXPECT_FALSE(updater.start()) << c.name << ": second start";
        updater.checkForUpdates();
        EXPECT_FALSE(updater.sessionInProgress()) << c.name;
        EXPECT_TRUE(driver.events.isEmpty()) << c.name;
    }
}

class UpdaterTest : public UpdateServerTest
{
protected:
    // A signed release whose download the stand-in holds: the updater is
    // mid-download when this returns.
    std::unique_ptr<Updater> startHeldDownload(RecordingDriver &driver)
    {
        const QByteArray package("package");
        servePackage(QStringLiteral("/updates/pkg.deb"), package);
        serveFeed(QJsonArray{release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/pkg.deb"), package)});
        // The held request leaves the transfer unanswered until the caller cancels, destroys the
        // updater or releases it. The reply is set in advance, so the updater goes from the found
        // release to the download without the test's help; the wait ends when the server has the
        // request in hand, at which point the download folder exists already.
        backend->addFault(RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/updates/pkg.deb")), Fault::suspend());
        driver.foundReply = UpdateFoundChoice::Install;
        auto updater = makeUpdater(&driver, signer.publicKeyBase64());
        EXPECT_TRUE(updater->start());
        updater->checkForUpdates();
        EXPECT_TRUE(waitUntil([this] { return !backend->suspendedRequests().isEmpty(); }, kUpdaterFinishes));
        return updater;
    }
};

// The manager given as a source is made by the first check, once; starting
// the updater makes none.
TEST_F(UpdaterTest, ANetworkSourceIsAskedAtTheFirstCheckOnly)
{
    // Offers the very build in use, so both checks end at "not found" and no download adds to the
    // requests.
    serveFeed(QJsonArray{release(QStringLiteral("0.1.0"), 1, QStringLiteral("/updates/same.bin"), "x")});
    RecordingDriver driver;
    int made = 0;
    // Built by hand because makeUpdater passes a ready network instead of a source. The lambda
    // counts its calls through a reference, so the counter has to outlive the updater.
    Updater updater(&driver, feedUrl(), signer.publicKeyBase64(), QStringLiteral("0.1.0"), 1,
                    Updater::NetworkSource([this, &made] {
                        ++made;
                        return qtUpdateNetwork(network.get());
                    }));
    ASSERT_TRUE(updater.start());
    EXPECT_EQ(made, 0);
    for (int check = 0; check < 2; ++check) {
        updater.checkForUpdates();
        ASSERT_TRUE(waitForSessionEnd(updater));
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(requestsFor(QStringLiteral("/updates/feed.json")).size(), 2);
}

TEST_F(UpdaterTest, CheckThatFindsNothingNewerEndsTheSession)
{
    // The updater is 0.1.0, build 1. The first entry equals it; the second is an older version
    // with a higher build, and 40 > 1 must not make 0.0.9 an update.
    serveFeed(QJsonArray{release(QStringLiteral("0.1.0"), 1, QStringLiteral("/updates/same.bin"), "x"),
                         release(QStringLiteral("0.0.9"), 40, QStringLiteral("/updates/old.bin"), "x")});
    RecordingDriver driver;
    auto updater = makeUpdater(&driver, signer.publicKeyBase64());
    ASSERT_TRUE(updater->start());
    // Set up after start(), whose own change of canCheckForUpdates would otherwise be counted.
    QSignalSpy session(updater.get(), &Updater::sessionInProgressChanged);
    QSignalSpy canCheck(updater.get(), &Updater::canCheckForUpdatesChanged);

    updater->checkForUpdates();
    // Read without turning the event loop: the session has to be open when checkForUpdates()
    // returns, or the second call below would not be ignored.
    EXPECT_TRUE(updater->sessionInProgress());
    EXPECT_FALSE(updater->canCheckForUpdates());
    updater->checkForUpdates(); // ignored while a session runs
    ASSERT_TRUE(waitForSessionEnd(*updater));

    EXPECT_EQ(driver.events, eventsOf({"check", "not found", "dismiss"}));
    EXPECT_EQ(requestsFor(kFeedPath).size(), 1);
    // Once for the start and once for the end; a second session let in by the repeated call would
    // add more.
    EXPECT_EQ(session.size(), 2);
    EXPECT_TRUE(updater->canCheckForUpdates());
    ASSERT_EQ(canCheck.size(), 2);
    EXPECT_FALSE(canCheck[0][0].toBool());
    EXPECT_TRUE(canCheck[1][0].toBool());
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(UpdaterTest, FeedFailuresAreUpdaterErrorsThatNeverLogTheQuery)
{
    const struct
    {
        const char *name;
        // Sets the route or fault for one row; the loop has emptied both before, so nothing else
        // answers the feed.
        std::function<void(localbackend::LocalBackend &)> arrange;
        QString error;
    } cases[] = {
        {"server error",
         [](localbackend::LocalBackend &b) {
             b.answer(RequestMatch::exact(QStringLiteral("GET"), kFeedPath), HttpResponse::text(503, "busy"));
         },
         QStringLiteral("The update server answered with an error (status 503).")},
        {"not JSON",
         [](localbackend::LocalBackend &b) {
             b.answer(RequestMatch::exact(QStringLiteral("GET"), kFeedPath), HttpResponse::text(200, "<html>"));
         },
         QStringLiteral("The list of updates could not be read.")},
        {"not a feed",
         [](localbackend::LocalBackend &b) {
             // Valid JSON of the right outline whose release has a version and nothing else; the
             // whole list is rejected as unreadable, and not reported as "not found".
             b.answer(RequestMatch::exact(QStringLiteral("GET"), kFeedPath),
                      HttpResponse::json(200, QJsonObject{{"releases", QJsonArray{QJsonObject{{"version", "9"}}}}}));
         },
         QStringLiteral("The list of updates could not be read.")},
        {"connection dropped",
         [](localbackend::LocalBackend &b) { b.addFault(RequestMatch::any(), Fault::drop().persistent()); },
         QStringLiteral("The update server could not be reached.")},
        {"no answer in time",
         [](localbackend::LocalBackend &b) { b.addFault(RequestMatch::any(), Fault::suspend().persistent()); },
         QStringLiteral("The update server did not answer in time.")},
    };
    for (const auto &c : cases) {
        backend->clearRoutes();
        backend->clearFaults();
        c.arrange(*backend);
        RecordingDriver driver;
        auto updater = makeUpdater(&driver, signer.publicKeyBase64());
        // Ends the held row after half a second, far inside the 20 s for which waitForSessionEnd
        // waits.
        updater->setTransferTimeout(500ms);
        ASSERT_TRUE(updater->start());
        // Created after start(), so that a line logged there cannot pass for the report of the
        // failure.
        DiagnosticCapture log;

        updater->checkForUpdates();
        ASSERT_TRUE(waitForSessionEnd(*updater)) << c.name;

        EXPECT_EQ(driver.events, eventsOf({"check", "error", "dismiss"})) << c.name;
        EXPECT_EQ(driver.errors, QStringList{c.error}) << c.name;
        EXPECT_TRUE(updater->canCheckForUpdates()) << c.name;
        // Without this the two checks below would pass for an updater that logs nothing at all.
        // Both values they look for are in the query of the feed URL.
        EXPECT_FALSE(log.lines().isEmpty()) << c.name << ": the failure is logged";
        EXPECT_FALSE(log.contains(QString::fromLatin1(kPrivateQueryValue))) << c.name << ": " << log.lines().join(u'\n').toStdString();
        EXPECT_FALSE(log.contains(backend->anonKey())) << c.name;
        backend->releaseSuspended();
    }
}

TEST_F(UpdaterTest, SignedPackageIsVerifiedThenHandedToThePackageInstaller)
{
    // 12 + 256 * 1024 = 262156 bytes, the number that both halves of the last progress report have
    // to show.
    const QByteArray package = QByteArray("deb package ") + QByteArray(256 * 1024, 'p');
    servePackage(QStringLiteral("/updates/orvo-0.3.0.deb"), package);
    // The newest release stands in the middle, so taking the first or the last entry would fail.
    // No package is served for the other two.
    serveFeed(QJsonArray{release(QStringLiteral("0.2.0"), 5, QStringLiteral("/updates/orvo-0.2.0.deb"), "old"),
                         release(QStringLiteral("0.3.0"), 7, QStringLiteral("/updates/orvo-0.3.0.deb"), package),
                         release(QStringLiteral("0.1.0"), 1, QStringLiteral("/updates/orvo-0.1.0.deb"), "same")});
    RecordingDriver driver;
    // Both answers are given inside the driver's calls, so the updater has to cope with being
    // called back before showUpdateFound and showReadyToInstall return.
    driver.foundReply = UpdateFoundChoice::Install;
    driver.readyReply = ReadyToInstallChoice::Install;
    auto updater = makeUpdater(&driver, signer.publicKeyBase64());
    ASSERT_TRUE(updater->start());

    updater->checkForUpdates();
    ASSERT_TRUE(waitForSessionEnd(*updater));

    EXPECT_EQ(driver.events,
              eventsOf({"check", "found 0.3.0", "download", "ready", "installing", "installed", "dismiss"}));
    ASSERT_EQ(driver.found.size(), 1);
    EXPECT_EQ(driver.found[0].notes, QStringLiteral("Notes for 0.3.0"));
    EXPECT_TRUE(driver.errors.isEmpty());
    ASSERT_FALSE(driver.progress.isEmpty());
    EXPECT_EQ(driver.progress.last(), (std::pair<qint64, qint64>(package.size(), package.size())));

    // Handed to the package installer once, as verified, from a folder of
    // its own that only this user can enter; the system opener never sees it.
    EXPECT_TRUE(opened.urls.isEmpty());
    ASSERT_EQ(installed.paths.size(), 1);
    EXPECT_EQ(installed.files[0], package);
    const QFileInfo handedOver(installed.paths[0]);
    // The name comes from the path of the download URL alone; the query that urlFor adds must not
    // end up in it.
    EXPECT_EQ(handedOver.fileName(), QStringLiteral("orvo-0.3.0.deb"));
    // A QFileInfo on the folder itself, so its absolutePath() is the parent, which has to be the
    // download root.
    const QFileInfo folder(handedOver.absolutePath());
    EXPECT_EQ(folder.absolutePath(), QFileInfo(downloadRoot.path()).absoluteFilePath());
    // The permissions were noted at the hand-over, as the folder no longer exists here. Masking
    // keeps the group and other bits and ignores the owner's.
    EXPECT_EQ(installed.folderPermissions[0] & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                | QFile::WriteOther | QFile::ExeOther),
              QFileDevice::Permissions());
    // Installed: the downloaded copy is not needed any more.
    EXPECT_EQ(downloadRootEntries(), QStringList());
    EXPECT_EQ(requestsFor(QStringLiteral("/updates/orvo-0.3.0.deb")).size(), 1);
}

TEST_F(UpdaterTest, BadSignatureIsAnErrorAndTheFileIsDeleted)
{
    const Ed25519SigningKey stranger;
    const QByteArray package("the real package");
    servePackage(QStringLiteral("/updates/pkg.deb"), package);
    QJsonObject signedByStranger = release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/pkg.deb"), package);
    // Replaces the signature made by release(). This one is correct for the package, so the row
    // fails through the key alone, while the other row has the right key over different bytes.
    signedByStranger.insert(QStringLiteral("signature"), stranger.signBase64(package));
    const struct
    {
        const char *name;
        QJsonObject entry;
    } cases[] = {
        {"signature of other bytes", release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/pkg.deb"), "forged")},
        {"another key's signature", signedByStranger},
    };
    for (const auto &c : cases) {
        serveFeed(QJsonArray{c.entry});
        RecordingDriver driver;
        driver.foundReply = UpdateFoundChoice::Install;
        // Would send a package straight to the installer if the check let it through, which makes
        // the empty list of paths below mean something.
        driver.readyReply = ReadyToInstallChoice::Install;
        auto updater = makeUpdater(&driver, signer.publicKeyBase64());
        ASSERT_TRUE(updater->start());

        updater->checkForUpdates();
        ASSERT_TRUE(waitForSessionEnd(*updater)) << c.name;

        EXPECT_EQ(driver.events, eventsOf({"check", "found 0.2.0", "download", "error", "dismiss"})) << c.name;
        EXPECT_EQ(driver.errors, QStringList{QStringLiteral("The update's signature could not be verified.")}) << c.name;
        EXPECT_TRUE(opened.urls.isEmpty()) << c.name;
        EXPECT_TRUE(installed.paths.isEmpty()) << c.name;
        EXPECT_EQ(downloadRootEntries(), QStringList()) << c.name << ": the package and its folder are gone";
    }
}

TEST_F(UpdaterTest, WithoutAKeyOrForInformationOnlyReleasesInstallOpensThePage)
{
    const QByteArray package("package");
    servePackage(QStringLiteral("/updates/pkg.deb"), package);
    const struct
    {
        const char *name;
        QJsonObject entry;
        // Passed to makeUpdater as it is: an updater can have no key at all or one it cannot use,
        // and both must lead to the page, not to an unverified download.
        std::optional<QString> key;
    } cases[] = {
        {"no key", release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/pkg.deb"), package), std::nullopt},
        {"empty key", release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/pkg.deb"), package), QString()},
        {"unusable key", release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/pkg.deb"), package),
         QStringLiteral("c2hvcnQ=")},
        {"information only, with a key", informationOnly(QStringLiteral("0.2.0"), 2), signer.publicKeyBase64()},
    };
    for (const auto &c : cases) {
        serveFeed(QJsonArray{c.entry});
        backend->clearRequests();
        opened.urls.clear();
        RecordingDriver driver;
        // The operator does choose to install; it is the updater that turns this into opening the
        // page, with no download or ready step in between.
        driver.foundReply = UpdateFoundChoice::Install;
        auto updater = makeUpdater(&driver, c.key);
        ASSERT_TRUE(updater->start());

        updater->checkForUpdates();
        ASSERT_TRUE(waitForSessionEnd(*updater)) << c.name;

        EXPECT_EQ(driver.events, eventsOf({"check", "found 0.2.0", "dismiss"})) << c.name;
        EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://releases.example.org/0.2.0"))}) << c.name;
        EXPECT_TRUE(requestsFor(QStringLiteral("/updates/pkg.deb")).isEmpty()) << c.name << ": nothing downloaded";
        EXPECT_EQ(downloadRootEntries(), QStringList()) << c.name;
    }
}

TEST_F(UpdaterTest, FailedDownloadOrHandOverIsAnErrorAndLeavesNothing)
{
    const QByteArray package("package");
    const QString path = QStringLiteral("/updates/pkg.deb");
    // Set by a row's arrange step and read after makeUpdater, because the updater to change does
    // not exist yet when arrange runs. The rows capture it by reference, so it is declared before
    // them.
    bool withoutInstaller = false;
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QStringList events;
        QString error;
    } cases[] = {
        {"package not found", [this] { serveFeed(QJsonArray{release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/missing.deb"), "p")}); },
         eventsOf({"check", "found 0.2.0", "download", "error", "dismiss"}),
         QStringLiteral("The update could not be downloaded.")},
        {"download cut off",
         [&] {
             backend->addFault(RequestMatch::exact(QStringLiteral("GET"), path), Fault::drop().persistent());
         },
         eventsOf({"check", "found 0.2.0", "download", "error", "dismiss"}),
         QStringLiteral("The update could not be downloaded.")},
        {"download stalls", [&] { backend->addFault(RequestMatch::exact(QStringLiteral("GET"), path), Fault::suspend()); },
         eventsOf({"check", "found 0.2.0", "download", "error", "dismiss"}),
         QStringLiteral("The download stalled and was stopped.")},
        // This layer has no package installer of its own.
        {"no installer given", [&] { withoutInstaller = true; },
         eventsOf({"check", "found 0.2.0", "download", "ready", "installing", "error", "dismiss"}),
         QStringLiteral("The update could not be opened.")},
    };
    for (const auto &c : cases) {
        withoutInstaller = false;
        backend->clearRoutes();
        backend->clearFaults();
        // Every row starts from a working feed and package; arrange comes last so that it can
        // replace the feed or put a fault in the way.
        servePackage(path, package);
        serveFeed(QJsonArray{release(QStringLiteral("0.2.0"), 2, path, package)});
        c.arrange();
        RecordingDriver driver;
        driver.foundReply = UpdateFoundChoice::Install;
        driver.readyReply = ReadyToInstallChoice::Install;
        auto updater = makeUpdater(&driver, signer.publicKeyBase64());
        if (withoutInstaller)
            updater->setInstaller({});
        updater->setTransferTimeout(500ms);
        ASSERT_TRUE(updater->start());

        updater->checkForUpdates();
        ASSERT_TRUE(waitForSessionEnd(*updater)) << c.name;

        EXPECT_EQ(driver.events, c.events) << c.name;
        EXPECT_EQ(driver.errors, QStringList{c.error}) << c.name;
        EXPECT_TRUE(installed.paths.isEmpty()) << c.name;
        // The row without an installer had a verified package by then, yet it is deleted; an
        // installer that reports NoInstaller has it kept instead.
        EXPECT_EQ(downloadRootEntries(), QStringList()) << c.name;
        backend->releaseSuspended();
    }
}

TEST_F(UpdaterTest, LaterDismissAndCancelEndTheSessionQuietly)
{
    const QByteArray package("package");
    servePackage(QStringLiteral("/updates/pkg.deb"), package);
    serveFeed(QJsonArray{release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/pkg.deb"), package)});
    const struct
    {
        const char *name;
        // Acts on the driver, not on the server, so one feed and package serve all rows.
        std::function<void(RecordingDriver &)> arrange;
        QStringList events;
    } cases[] = {
        {"check cancelled at once", [](RecordingDriver &d) { d.cancelCheckAtOnce = true; },
         eventsOf({"check", "dismiss"})},
        {"later", [](RecordingDriver &d) { d.foundReply = UpdateFoundChoice::Later; },
         eventsOf({"check", "found 0.2.0", "dismiss"})},
        {"dismissed", [](RecordingDriver &d) { d.foundReply = UpdateFoundChoice::Dismiss; },
         eventsOf({"check", "found 0.2.0", "dismiss"})},
        {"download cancelled at once",
         [](RecordingDriver &d) {
             // Needed to get as far as the download, which is then cancelled from inside
             // showDownloadStarted.
             d.foundReply = UpdateFoundChoice::Install;
             d.cancelDownloadAtOnce = true;
         },
         eventsOf({"check", "found 0.2.0", "download", "dismiss"})},
        {"install later",
         [](RecordingDriver &d) {
             // The package is downloaded and checked by then, but putting the install off deletes
             // it, so a later session has to fetch it again.
             d.foundReply = UpdateFoundChoice::Install;
             d.readyReply = ReadyToInstallChoice::Later;
         },
         eventsOf({"check", "found 0.2.0", "download", "ready", "dismiss"})},
    };
    for (const auto &c : cases) {
        RecordingDriver driver;
        c.arrange(driver);
        auto updater = makeUpdater(&driver, signer.publicKeyBase64());
        ASSERT_TRUE(updater->start());

        updater->checkForUpdates();
        ASSERT_TRUE(waitForSessionEnd(*updater)) << c.name;

        // A cancel or a refusal shows neither an error nor "not found"; "dismiss" closes each
        // session.
        EXPECT_EQ(driver.events, c.events) << c.name;
        EXPECT_TRUE(opened.urls.isEmpty()) << c.name;
        EXPECT_TRUE(installed.paths.isEmpty()) << c.name;
        EXPECT_EQ(downloadRootEntries(), QStringList()) << c.name;
        EXPECT_TRUE(updater->canCheckForUpdates()) << c.name;
    }
}

TEST_F(UpdaterTest, CancellingARunningDownloadAbortsItAndRemovesTheFolder)
{
    RecordingDriver driver;
    auto updater = startHeldDownload(driver);
    EXPECT_EQ(downloadRootEntries().size(), 1) << "the private folder exists while downloading";
    ASSERT_TRUE(driver.downloadCancel);
    driver.downloadCancel();

    // No wait before these checks: the cancel has to end the session, dismiss and delete the
    // folder before it returns.
    EXPECT_FALSE(updater->sessionInProgress());
    EXPECT_EQ(driver.events, eventsOf({"check", "found 0.2.0", "download", "dismiss"}));
    EXPECT_EQ(downloadRootEntries(), QStringList());
    // The stand-in answering afterwards changes nothing.
    backend->releaseSuspended();
    // Turns the event loop, so that an answer arriving late has the chance to do harm before the
    // events are compared again.
    QTest::qWait(100);
    EXPECT_EQ(driver.events, eventsOf({"check", "found 0.2.0", "download", "dismiss"}));
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(UpdaterTest, LateAndRepeatedAnswersAreIgnored)
{
    const QByteArray package("package");
    servePackage(QStringLiteral("/updates/pkg.deb"), package);
    serveFeed(QJsonArray{release(QStringLiteral("0.2.0"), 2, QStringLiteral("/updates/pkg.deb"), package)});
    // No replies are set, so the session waits at each question until the test calls the stored
    // callbacks.
    RecordingDriver driver;
    auto updater = makeUpdater(&driver, signer.publicKeyBase64());
    ASSERT_TRUE(updater->start());

    updater->checkForUpdates();
    ASSERT_TRUE(waitUntil([&driver] { return bool(driver.foundAnswer); }, kUpdaterFinishes));
    driver.checkCancel(); // the check is over: too late to cancel it
    EXPECT_TRUE(updater->sessionInProgress());

    driver.foundAnswer(UpdateFoundChoice::Later);
    EXPECT_FALSE(updater->sessionInProgress());
    // Had it been taken, the package would be requested; the wait gives that time to show.
    driver.foundAnswer(UpdateFoundChoice::Install); // a second answer, after the session
    QTest::qWait(100);
    EXPECT_EQ(driver.events, eventsOf({"check", "found 0.2.0", "dismiss"}));
    EXPECT_TRUE(requestsFor(QStringLiteral("/updates/pkg.deb")).isEmpty());

    // A new session does not take answers meant for the old one.
    updater->checkForUpdates();
    // Counts the found releases, because foundAnswer is still set from the first session and would
    // end the wait at once.
    ASSERT_TRUE(waitUntil([&driver] { return driver.found.size() == 2; }, kUpdaterFinishes));
    const auto oldAnswer = driver.foundAnswer;
    driver.checkCancel(); // the new check's cancel is stale too by now
    EXPECT_TRUE(updater->sessionInProgress());
    driver.foundAnswer(UpdateFoundChoice::Dismiss);
    EXPECT_FALSE(updater->sessionInProgress());
}

TEST_F(UpdaterTest, DestroyingTheUpdaterMidDownloadRemovesTheFolder)
{
    RecordingDriver driver;
    auto updater = startHeldDownload(driver);
    const auto cancel = driver.downloadCancel;
    // The folder must be gone when the destructor returns; the check below does not turn the event
    // loop.
    updater.reset();

    EXPECT_EQ(downloadRootEntries(), QStringList());
    cancel(); // a dialog still open calls back into nothing
    backend->releaseSuspended();
    QTest::qWait(100);
    // No "dismiss" follows: an updater destroyed in mid-session makes no further call to its
    // driver.
    EXPECT_EQ(driver.events, eventsOf({"check", "found 0.2.0", "download"}));
    EXPECT_TRUE(opened.urls.isEmpty());
}

} // namespace
} // namespace orvo::test
