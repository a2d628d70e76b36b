/*
 * Drives an updater through a real download from a TLS server on loopback up to the question
 * whether to install, then checks what follows the operator's answer. A recording driver stands
 * for the dialogs and a recording installer for the system's one: a test sets the outcome, answers
 * through the callback the driver kept, and waits for the session to end. It then compares the
 * events, the error text, the file handed over and what is left in the download root. The driver
 * has to outlive the updater.
 */
#include "platform/updater/Updater.h"

#include "platform/updater/PackageInstall.h"
#include "UpdaterTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

const QString kPackagePath = QStringLiteral("/updates/orvo-0.2.0.deb");

class UpdaterInstallTest : public UpdateServerTest
{
protected:
    const QByteArray package = QByteArray("signed package ") + QByteArray(4096, 'd');

    // A session past the download, its package verified and waiting for the
    // operator's answer.
    std::unique_ptr<Updater> readyToInstall(RecordingDriver &driver)
    {
        // readyReply stays unset, so the driver only stores the callback and the session stops at
        // the question. The driver must be a fresh one, or a callback left from an earlier session
        // would end the wait too early.
        servePackage(kPackagePath, package);
        // Build 2 of 0.2.0 counts as newer than the 0.1.0, build 1, that makeUpdater gives the
        // updater by default.
        serveFeed(QJsonArray{release(QStringLiteral("0.2.0"), 2, kPackagePath, package)});
        driver.foundReply = UpdateFoundChoice::Install;
        auto updater = makeUpdater(&driver, signer.publicKeyBase64());
        EXPECT_TRUE(updater->start());
        updater->checkForUpdates();
        EXPECT_TRUE(waitUntil([&driver] { return bool(driver.readyAnswer); }, kUpdaterFinishes));
        return updater;
    }

    // The one package file in the download root, if there is one.
    QString downloadedFile() const
    {
        // An empty result means none or several folders, or not exactly one file in the folder, so
        // callers test for it before they use the path.
        const QStringList folders = downloadRootEntries();
        if (folders.size() != 1)
            return QString();
        const QDir folder(QDir(downloadRoot.path()).filePath(folders[0]));
        const QStringList files = folder.entryList(QDir::Files);
        return files.size() == 1 ? folder.filePath(files[0]) : QString();
    }
};

TEST_F(UpdaterInstallTest, EachInstallerOutcomeIsReportedAndAnUnsureOneKeepsThePackage)
{
    using Kind = InstallOutcome::Kind;
    const QStringList ended{QStringLiteral("check"), QStringLiteral("found 0.2.0"), QStringLiteral("download"),
                            QStringLiteral("ready"), QStringLiteral("installing")};
    const struct
    {
        const char *name;
        InstallOutcome outcome;
        QString lastEvent; // before "dismiss"
        QString error;     // "%1": where the package was kept
        bool kept;
    } cases[] = {
        {"installed", {Kind::Installed, QString()}, QStringLiteral("installed"), QString(), false},
        {"cancelled by the operator", {Kind::Cancelled, QStringLiteral("cancelled")}, QString(), QString(), false},
        {"refused with a reason", {Kind::Refused, QStringLiteral("Depends: libssl3 (>= 3.1) & more")},
         QStringLiteral("error"),
         QStringLiteral("The system's package installer refused the update: Depends: libssl3 (>= 3.1) & more"), false},
        {"refused without one", {Kind::Refused, QString()}, QStringLiteral("error"),
         QStringLiteral("The system's package installer refused the update."), false},
        // It may have been installed: neither success nor a failure to retry.
        {"installer stopped answering", {Kind::Unconfirmed, QString()}, QStringLiteral("error"),
         QStringLiteral("The system's package installer stopped answering before it said whether the update was "
                        "installed. Settings \u203A About shows the version in use after Orvo Tovel is opened "
                        "again; the update is kept at %1."),
         true},
        {"no installer on the system", {Kind::NoInstaller, QStringLiteral("org.freedesktop.PackageKit unknown")},
         QStringLiteral("error"),
         QStringLiteral("No package installer answered on this system (PackageKit). The verified update is kept at "
                        "%1; install it with: sudo apt install '%1'"), // the folder has spaces: quoted
         true},
    };
    for (const auto &c : cases) {
        // The recorders and the server belong to the fixture and outlive a row, so their lists are
        // emptied to let the exact comparisons below count this row alone.
        installed.paths.clear();
        installed.files.clear();
        installed.outcome = c.outcome;
        backend->clearRequests();
        RecordingDriver driver;
        auto updater = readyToInstall(driver);
        // Taken before the answer, because the folder may be gone once the session has ended.
        const QString file = downloadedFile();
        ASSERT_FALSE(file.isEmpty()) << c.name;

        driver.readyAnswer(ReadyToInstallChoice::Install);
        ASSERT_TRUE(waitForSessionEnd(*updater)) << c.name;

        QStringList events = ended;
        if (!c.lastEvent.isEmpty())
            events << c.lastEvent;
        events << QStringLiteral("dismiss");
        EXPECT_EQ(driver.events, events) << c.name;
        // One arg() call fills every %1 with the path, so the no-installer text gets it both in
        // the sentence and in the command. Texts without a marker skip the call, which would warn
        // about the missing place.
        const QString error = c.error.contains(QLatin1String("%1")) ? c.error.arg(file) : c.error;
        EXPECT_EQ(driver.errors, error.isEmpty() ? QStringList() : QStringList{error}) << c.name;
        EXPECT_EQ(installed.paths, QStringList{file}) << c.name << ": handed over once";
        EXPECT_EQ(installed.files, QList<QByteArray>{package}) << c.name;
        EXPECT_EQ(requestsFor(kPackagePath).size(), 1) << c.name << ": downloaded once";
        if (c.kept) {
            QFile kept(file);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(kept.readAll(), package) << c.name;
            // The next case starts from an empty download root.
            QDir(QFileInfo(file).absolutePath()).removeRecursively();
        }
        EXPECT_EQ(downloadRootEntries(), QStringList()) << c.name;
    }
}

// Between the download and the operator's answer the file sits in the
// user's folder; bytes changed there are never handed over.
TEST_F(UpdaterInstallTest, APackageChangedAfterItsCheckIsNotHandedOver)
{
    RecordingDriver driver;
    auto updater = readyToInstall(driver);
    const QString file = downloadedFile();
    ASSERT_FALSE(file.isEmpty());
    {
        // ReadWrite keeps the contents, where WriteOnly alone would truncate them. Offset 3 turns
        // "signed" into "sigXed" and leaves the length at 15 + 4096 = 4111 bytes, so only a look
        // at the bytes can tell. The inner scope closes the file, and so flushes the write, before
        // the answer is given.
        QFile changed(file);
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
        ASSERT_TRUE(changed.seek(3));
        ASSERT_EQ(changed.write("X"), 1);
    }

    driver.readyAnswer(ReadyToInstallChoice::Install);
    ASSERT_TRUE(waitForSessionEnd(*updater));

    EXPECT_EQ(driver.errors, QStringList{QStringLiteral("The update's signature could not be verified.")});
    EXPECT_TRUE(installed.paths.isEmpty());
    EXPECT_EQ(downloadRootEntries(), QStringList());
}

// Without an installer the operator is given a command for the kept file: a
// shell reads its argument back as that file's path, in a folder with spaces,
// quotes and non-ASCII letters too.
TEST_F(UpdaterInstallTest, TheCommandForAKeptPackageNamesItsPathToAShell)
{
    installed.outcome = {InstallOutcome::Kind::NoInstaller, QStringLiteral("no system bus")};
    // Each odd character breaks a different careless quoting: the apostrophe ends a single-quoted
    // word, while $HOME and the backticks are still expanded inside double quotes.
    const QString odd = QDir(downloadRoot.path()).filePath(QStringLiteral("Zoë's updates $HOME `x`"));
    ASSERT_TRUE(QDir().mkpath(odd));
    servePackage(kPackagePath, package);
    serveFeed(QJsonArray{release(QStringLiteral("0.2.0"), 2, kPackagePath, package)});
    RecordingDriver driver;
    driver.foundReply = UpdateFoundChoice::Install;
    auto updater = makeUpdater(&driver, signer.publicKeyBase64());
    // Replaces the root set by makeUpdater and has to come before the check, which is why
    // readyToInstall cannot be used here.
    updater->setDownloadRoot(odd);
    ASSERT_TRUE(updater->start());
    updater->checkForUpdates();
    ASSERT_TRUE(waitUntil([&driver] { return bool(driver.readyAnswer); }, kUpdaterFinishes));
    driver.readyAnswer(ReadyToInstallChoice::Install);
    ASSERT_TRUE(waitForSessionEnd(*updater));

    ASSERT_EQ(installed.paths.size(), 1);
    const QString file = installed.paths.first();
    ASSERT_EQ(driver.errors.size(), 1);
    const QString marker = QStringLiteral("install it with: sudo apt install ");
    const qsizetype at = driver.errors.first().indexOf(marker);
    ASSERT_GE(at, 0) << driver.errors.first().toStdString();
    // Takes everything up to the end of the message, so the command has to stay the last thing in
    // the text.
    const QString argument = driver.errors.first().mid(at + marker.size());
    QProcess shell;
    // printf '%s' adds no newline, so the output can be compared exactly. Had the path been split
    // into words, printf would repeat the format for each and join them without blanks, "a b"
    // coming out as "ab", and the comparison would fail.
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s' ") + argument});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), file) << argument.toStdString();
    QDir(QFileInfo(file).absolutePath()).removeRecursively();
}

TEST_F(UpdaterInstallTest, ARunningInstallIsNeverStartedTwiceAndIsAwaitedToItsEnd)
{
    // The installer then polls every 5 ms for the release, which keeps the session in the
    // installing state as long as the test needs it.
    installed.hold = true;
    RecordingDriver driver;
    auto updater = readyToInstall(driver);
    const auto answer = driver.readyAnswer;

    answer(ReadyToInstallChoice::Install);
    ASSERT_TRUE(waitUntil([this] { return installed.paths.size() == 1; }, kUpdaterFinishes));
    answer(ReadyToInstallChoice::Install); // a second click on a dialog still open
    EXPECT_TRUE(updater->sessionInProgress());
    EXPECT_EQ(driver.events.last(), QStringLiteral("installing")) << "nothing is reported before the installer ends";

    installed.released = true;
    ASSERT_TRUE(waitForSessionEnd(*updater));
    EXPECT_EQ(installed.paths.size(), 1);
    EXPECT_EQ(driver.events.mid(driver.events.size() - 2),
              (QStringList{QStringLiteral("installed"), QStringLiteral("dismiss")}));
}

TEST_F(UpdaterInstallTest, DestroyingTheUpdaterMidInstallReportsNothingLater)
{
    installed.hold = true;
    RecordingDriver driver;
    auto updater = readyToInstall(driver);
    driver.readyAnswer(ReadyToInstallChoice::Install);
    ASSERT_TRUE(waitUntil([this] { return installed.paths.size() == 1; }, kUpdaterFinishes));
    const QStringList before = driver.events;

    // The install works on the fixture's record and not on the updater, so it can run to its end
    // after the updater is gone.
    updater.reset();
    installed.released = true;
    // The flag is set just before the coroutine returns, so code waiting on the install may not
    // have been resumed yet when it is seen.
    ASSERT_TRUE(waitUntil([this] { return installed.ended; }, kUpdaterFinishes));
    // A turn more for whatever the install's end would have resumed.
    QCoreApplication::processEvents();

    EXPECT_EQ(driver.events, before);
    EXPECT_TRUE(driver.errors.isEmpty());
}

} // namespace
} // namespace orvo::test
