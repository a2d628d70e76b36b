#pragma once

#include "platform/async/TaskSlot.h"
#include "platform/net/UpdateNetwork.h"
#include "platform/updater/Ed25519PublicKey.h"
#include "platform/updater/PackageInstall.h"
#include "platform/updater/ReleaseFeed.h"
#include "platform/updater/UpdaterUserDriver.h"
#include "platform/updater/VersionNumber.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace orvo {

// What a copy whose updater did not start (no usable feed) says of updates,
// in the menu and on the About page alike.
inline constexpr char kNoUpdateFeedText[] =
    "This copy cannot check for or install updates itself: no update feed is set up, so Check for Updates\u2026 "
    "in the menu is off. The download opens the release page in your browser.";
inline constexpr char kNoUpdateFeedMenuTip[] =
    "No update feed is set up for this copy. Settings \u203A About shows the latest release.";

// Checks the release feed and offers newer releases through a user driver.
// Installing downloads the package into a private (0700) temporary folder,
// verifies its Ed25519 signature and only then hands it to the system's
// package installer, and reports how that ended. With no usable public key,
// or for an information-only release, nothing is ever downloaded: "install"
// opens the release's page instead.
//
// The driver and the network manager must outlive the updater.
class Updater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool sessionInProgress READ sessionInProgress NOTIFY sessionInProgressChanged)

public:
    // Hands a release page to the system; false when nothing took it.
    using Opener = std::function<bool(const QUrl &)>;
    // Installs the verified package file (installWithPackageKit in the
    // console).
    using Installer = std::function<QCoro::Task<InstallOutcome>(QString packagePath)>;

    static constexpr std::chrono::milliseconds defaultTransferTimeout = std::chrono::seconds(60);

    // publicKey: base64 of the 32 raw Ed25519 key bytes; empty or unusable
    // means no key. version/build: the running release.
    Updater(UpdaterUserDriver *driver, QUrl feedUrl, std::optional<QString> publicKey, QString version,
            qint64 build, std::shared_ptr<UpdateNetwork> network, QObject *parent = nullptr);
    // The network made by `network` at the first check, once: a run that
    // never checks constructs none.
    using NetworkSource = std::function<std::shared_ptr<UpdateNetwork>()>;
    Updater(UpdaterUserDriver *driver, QUrl feedUrl, std::optional<QString> publicKey, QString version,
            qint64 build, NetworkSource network, QObject *parent = nullptr);
    ~Updater() override;

    // Default (and after setting an empty one): none, so every hand-over
    // fails as "nothing took it". The system's opener needs the GUI, which
    // this layer does not link; the application gives it.
    void setOpener(Opener opener);
    // Default: none, so every install fails as "could not be opened".
    void setInstaller(Installer installer);
    // How long a transfer may go without any data before it fails.
    void setTransferTimeout(std::chrono::milliseconds timeout);
    // Where each download's private folder is made; default QDir::tempPath().
    void setDownloadRoot(QString folder);

    // False, and nothing ever starts, unless the feed URL is an absolute https URL.
    bool start();
    bool started() const noexcept { return m_started; }
    bool hasPublicKey() const noexcept { return m_publicKey.has_value(); }

    // Started and no session in progress.
    bool canCheckForUpdates() const noexcept { return m_started && !m_sessionInProgress; }
    // From a check until its work ends (nothing found, error, dismissed,
    // handed over).
    bool sessionInProgress() const noexcept { return m_sessionInProgress; }

    // Starts a session; does nothing unless canCheckForUpdates().
    void checkForUpdates();

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void sessionInProgressChanged(bool inProgress);

private:
    enum class Stage { Idle, Checking, AwaitingChoice, Downloading, AwaitingInstall, Installing };

    // A driver callback that acts only while this session is at `stage`.
    template <typename... Args, typename F>
    std::function<void(Args...)> whileAt(Stage stage, F action);
    bool isAt(quint64 session, Stage stage) const noexcept;

    void beginSession();
    void endSession();
    void fail(const QString &message);
    void setSessionInProgress(bool inProgress);

    QCoro::Task<void> runCheck(CancelToken token);
    void chooseFrom(const QByteArray &feedBody);
    void onUpdateFoundChoice(UpdateFoundChoice choice);
    void openReleasePage();
    void startDownload();
    QCoro::Task<void> runDownload(QString path, CancelToken token);
    void onReadyToInstallChoice(ReadyToInstallChoice choice);
    QCoro::Task<void> runInstall(QString path, CancelToken token);
    // Keeps the downloaded package where it is, past the session.
    void keepPackage();

    UpdaterUserDriver *m_driver;
    QUrl m_feedUrl;
    std::optional<Ed25519PublicKey> m_publicKey;
    ParsedVersion m_version;
    qint64 m_build;
    std::shared_ptr<UpdateNetwork> network();

    std::shared_ptr<UpdateNetwork> m_network;
    NetworkSource m_networkSource; // until the network is made
    Opener m_opener;
    Installer m_installer;
    std::chrono::milliseconds m_timeout = defaultTransferTimeout;
    QString m_downloadRoot;

    bool m_started = false;
    bool m_sessionInProgress = false;
    quint64 m_session = 0;
    Stage m_stage = Stage::Idle;
    Release m_release;
    std::unique_ptr<QTemporaryDir> m_download;
    QString m_packagePath;
    // Last: its tasks touch the members above.
    TaskSlot m_work;
};

} // namespace orvo
