#include "platform/updater/Updater.h"

#include "platform/async/LifetimeGuard.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/JsonError.h"
#include "platform/updater/UpdaterUserDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <utility>

namespace orvo {

namespace {

constexpr QStringView kUpdaterArea = u"Updater";

// Query strings can carry keys and signed-URL tokens; never write them out.
QString loggable(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

// One GET, on a network kept while it runs: none (it could not be made) is
// a cancelled one.
QCoro::Task<Fetched> fetchWith(std::shared_ptr<UpdateNetwork> network, QUrl url, std::chrono::milliseconds timeout,
                               CancelToken token, QIODevice *sink, FetchProgress progress)
{
    if (!network)
        co_return Fetched{};
    QCoro::Task<Fetched> getting = network->get(std::move(url), timeout, std::move(token), sink, std::move(progress));
    Fetched fetched = co_await std::move(getting);
    co_return fetched;
}

bool isSuccess(const Fetched &fetched)
{
    return fetched.outcome == Fetched::Outcome::Answered && fetched.status >= 200 && fetched.status < 300;
}

// The downloaded file keeps the name's extension (the system picks the
// installer by it), but the URL never decides where the file goes.
QString packageFileName(const QUrl &url)
{
    QString name = url.fileName();
    for (QChar &c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'.' || c == u'-' || c == u'_' || c == u'+';
        if (!plain)
            c = u'_';
    }
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("update"));
    return name.left(128);
}

// `path` as one word of a POSIX shell's command line: as it is when it holds
// nothing a shell reads, else in single quotes (a quote inside closed, escaped
// and reopened).
QString shellWord(const QString &path)
{
    const bool plain = !path.isEmpty() && std::all_of(path.cbegin(), path.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/'
            || c == u'.' || c == u'-' || c == u'_' || c == u'+';
    });
    if (plain)
        return path;
    QString quoted = path;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

Updater::Updater(UpdaterUserDriver *driver, QUrl feedUrl, std::optional<QString> publicKey, QString version,
                 qint64 build, std::shared_ptr<UpdateNetwork> network, QObject *parent)
    : QObject(parent)
    , m_driver(driver)
    , m_feedUrl(std::move(feedUrl))
    , m_version(parseVersion(version))
    , m_build(build)
    , m_network(std::move(network))
{
    if (publicKey && !publicKey->trimmed().isEmpty()) {
        m_publicKey = Ed25519PublicKey::fromBase64(*publicKey);
        if (!m_publicKey)
            diagnostic(kUpdaterArea, QStringLiteral("the public key is not base64 of 32 key bytes; updates open their page"));
    }
}

Updater::Updater(UpdaterUserDriver *driver, QUrl feedUrl, std::optional<QString> publicKey, QString version,
                 qint64 build, NetworkSource network, QObject *parent)
    : Updater(driver, std::move(feedUrl), std::move(publicKey), std::move(version), build,
              std::shared_ptr<UpdateNetwork>(), parent)
{
    m_networkSource = std::move(network);
}

std::shared_ptr<UpdateNetwork> Updater::network()
{
    if (!m_network && m_networkSource) {
        const NetworkSource source = std::move(m_networkSource);
        m_networkSource = nullptr;
        m_network = source();
    }
    return m_network;
}

Updater::~Updater()
{
    // Cancelling aborts the transfer, whose last signals must find no
    // session to report to.
    ++m_session;
    m_stage = Stage::Idle;
    m_work.cancel();
}

void Updater::setOpener(Opener opener)
{
    m_opener = std::move(opener);
}

void Updater::setInstaller(Installer installer)
{
    m_installer = std::move(installer);
}

void Updater::setTransferTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout;
}

void Updater::setDownloadRoot(QString folder)
{
    m_downloadRoot = std::move(folder);
}

bool Updater::start()
{
    if (m_started)
        return true;
    // Plain http would let anyone on the way offer "updates"; such a build
    // has no updater, and says nothing about it.
    if (!m_feedUrl.isValid() || m_feedUrl.scheme() != QLatin1String("https") || m_feedUrl.host().isEmpty())
        return false;
    m_started = true;
    emit canCheckForUpdatesChanged(canCheckForUpdates());
    return true;
}

template <typename... Args, typename F>
std::function<void(Args...)> Updater::whileAt(Stage stage, F action)
{
    return [self = QPointer<Updater>(this), session = m_session, stage, action = std::move(action)](Args... args) {
        if (self && self->isAt(session, stage))
            action(args...);
    };
}

bool Updater::isAt(quint64 session, Stage stage) const noexcept
{
    return m_session == session && m_stage == stage;
}

void Updater::setSessionInProgress(bool inProgress)
{
    if (m_sessionInProgress == inProgress)
        return;
    const bool couldCheck = canCheckForUpdates();
    m_sessionInProgress = inProgress;
    QPointer<Updater> self(this);
    emit sessionInProgressChanged(inProgress);
    if (self && couldCheck != canCheckForUpdates())
        emit canCheckForUpdatesChanged(canCheckForUpdates());
}

void Updater::beginSession()
{
    ++m_session;
    m_stage = Stage::Checking;
    setSessionInProgress(true);
}

void Updater::endSession()
{
    if (!m_sessionInProgress)
        return;
    ++m_session;
    m_stage = Stage::Idle;
    m_work.cancel();
    // Removes any package that was not handed over.
    m_download.reset();
    m_packagePath.clear();
    m_release = Release();
    QPointer<Updater> self(this);
    m_driver->dismissUpdateInstallation();
    if (self)
        setSessionInProgress(false);
}

void Updater::fail(const QString &message)
{
    QPointer<Updater> self(this);
    m_driver->showUpdaterError(message);
    if (self)
        endSession();
}

void Updater::checkForUpdates()
{
    if (!canCheckForUpdates())
        return;
    QPointer<Updater> self(this);
    beginSession();
    if (!self)
        return;
    const quint64 session = m_session;
    m_driver->showUserInitiatedUpdateCheck(whileAt<>(Stage::Checking, [this] { endSession(); }));
    if (!self || !isAt(session, Stage::Checking))
        return;
    m_work.start([this](CancelToken token) { return runCheck(std::move(token)); });
}

QCoro::Task<void> Updater::runCheck(CancelToken token)
{
    const LifetimeGuard guard(this, &Updater::m_session);
    const QUrl url = m_feedUrl;
    const Fetched fetched = co_await fetchWith(network(), url, m_timeout, token, nullptr, {});
    if (!guard.current() || token.isCancelled() || m_stage != Stage::Checking)
        co_return;

    switch (fetched.outcome) {
    case Fetched::Outcome::Cancelled:
        // The network manager went away.
        endSession();
        co_return;
    case Fetched::Outcome::TimedOut:
        diagnostic(kUpdaterArea, QStringLiteral("feed %1 timed out").arg(loggable(url)));
        fail(QStringLiteral("The update server did not answer in time."));
        co_return;
    case Fetched::Outcome::Failed:
        diagnostic(kUpdaterArea, QStringLiteral("feed %1 failed: %2").arg(loggable(url), fetched.detail));
        fail(QStringLiteral("The update server could not be reached."));
        co_return;
    case Fetched::Outcome::Answered:
        break;
    }
    if (!isSuccess(fetched)) {
        diagnostic(kUpdaterArea, QStringLiteral("feed %1 answered status %2").arg(loggable(url)).arg(fetched.status));
        fail(QStringLiteral("The update server answered with an error (status %1).").arg(fetched.status));
        co_return;
    }
    chooseFrom(fetched.body);
}

void Updater::chooseFrom(const QByteArray &feedBody)
{
    std::optional<Release> candidate;
    try {
        candidate = ReleaseFeed::decode(feedBody).candidate(m_version, m_build);
    } catch (const JsonError &error) {
        diagnostic(kUpdaterArea, QStringLiteral("feed %1 is not usable: %2").arg(loggable(m_feedUrl), error.text()));
        fail(QStringLiteral("The list of updates could not be read."));
        return;
    }
    if (!candidate) {
        QPointer<Updater> self(this);
        m_driver->showUpdateNotFound();
        if (self)
            endSession();
        return;
    }
    m_stage = Stage::AwaitingChoice;
    m_release = *candidate;
    m_driver->showUpdateFound(*candidate, whileAt<UpdateFoundChoice>(Stage::AwaitingChoice, [this](UpdateFoundChoice choice) {
                                  onUpdateFoundChoice(choice);
                              }));
}

void Updater::onUpdateFoundChoice(UpdateFoundChoice choice)
{
    if (choice != UpdateFoundChoice::Install) {
        endSession();
        return;
    }
    if (m_release.informationOnly || !m_publicKey)
        openReleasePage();
    else
        startDownload();
}

void Updater::openReleasePage()
{
    m_stage = Stage::Installing;
    const QUrl page = m_release.pageUrl;
    QPointer<Updater> self(this);
    const bool opened = m_opener && m_opener(page);
    if (!self)
        return;
    if (!opened) {
        diagnostic(kUpdaterArea, QStringLiteral("nothing opened the release page %1").arg(loggable(page)));
        fail(QStringLiteral("The release page could not be opened."));
        return;
    }
    endSession();
}

void Updater::startDownload()
{
    const QString root = m_downloadRoot.isEmpty() ? QDir::tempPath() : m_downloadRoot;
    auto folder = std::make_unique<QTemporaryDir>(QDir(root).filePath(QStringLiteral("update-XXXXXX")));
    // mkdtemp makes it 0700 already; say so rather than rely on it.
    if (!folder->isValid()
        || !QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        diagnostic(kUpdaterArea, QStringLiteral("no private temporary folder: %1").arg(folder->errorString()));
        fail(QStringLiteral("The update could not be saved."));
        return;
    }
    m_download = std::move(folder);
    const QString path = m_download->filePath(packageFileName(m_release.downloadUrl));

    m_stage = Stage::Downloading;
    const quint64 session = m_session;
    QPointer<Updater> self(this);
    m_driver->showDownloadStarted(whileAt<>(Stage::Downloading, [this] { endSession(); }));
    if (!self || !isAt(session, Stage::Downloading))
        return;
    m_work.start([this, path](CancelToken token) { return runDownload(path, std::move(token)); });
}

QCoro::Task<void> Updater::runDownload(QString path, CancelToken token)
{
    const LifetimeGuard guard(this, &Updater::m_session);
    const Release release = m_release;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        diagnostic(kUpdaterArea, QStringLiteral("cannot write the package: %1").arg(file.errorString()));
        fail(QStringLiteral("The update could not be saved."));
        co_return;
    }
    const FetchProgress progress = whileAt<qint64, qint64>(Stage::Downloading, [this](qint64 received, qint64 total) {
        m_driver->showDownloadProgress(total, received);
    });

    const Fetched fetched = co_await fetchWith(network(), release.downloadUrl, m_timeout, token, &file, progress);
    if (!guard.current() || token.isCancelled() || m_stage != Stage::Downloading)
        co_return;
    file.close();

    if (fetched.outcome == Fetched::Outcome::Cancelled) {
        endSession();
        co_return;
    }
    if (!isSuccess(fetched)) {
        diagnostic(kUpdaterArea, QStringLiteral("download %1 failed: %2")
                              .arg(loggable(release.downloadUrl),
                                   fetched.outcome == Fetched::Outcome::Answered
                                       ? QStringLiteral("status %1").arg(fetched.status)
                                       : fetched.detail));
        fail(fetched.outcome == Fetched::Outcome::TimedOut ? QStringLiteral("The download stalled and was stopped.")
                                                            : QStringLiteral("The update could not be downloaded."));
        co_return;
    }
    if (!m_publicKey || !m_publicKey->verifyFile(path, release.signature)) {
        QFile::remove(path);
        diagnostic(kUpdaterArea, QStringLiteral("the signature of %1 %2 does not verify; the package was deleted")
                              .arg(loggable(release.downloadUrl), release.version));
        fail(QStringLiteral("The update's signature could not be verified."));
        co_return;
    }

    m_packagePath = path;
    m_stage = Stage::AwaitingInstall;
    m_driver->showReadyToInstall(whileAt<ReadyToInstallChoice>(Stage::AwaitingInstall, [this](ReadyToInstallChoice choice) {
        onReadyToInstallChoice(choice);
    }));
}

void Updater::onReadyToInstallChoice(ReadyToInstallChoice choice)
{
    if (choice != ReadyToInstallChoice::Install) {
        endSession();
        return;
    }
    m_stage = Stage::Installing;
    const quint64 session = m_session;
    QPointer<Updater> self(this);
    m_driver->showInstalling();
    if (!self || !isAt(session, Stage::Installing))
        return;
    if (!m_installer) {
        diagnostic(kUpdaterArea, QStringLiteral("no package installer for %1").arg(QDir::toNativeSeparators(m_packagePath)));
        fail(QStringLiteral("The update could not be opened."));
        return;
    }
    // The file waited in the user's folder for the operator's answer: what
    // is handed over must still be what was verified.
    if (!m_publicKey || !m_publicKey->verifyFile(m_packagePath, m_release.signature)) {
        diagnostic(kUpdaterArea, QStringLiteral("%1 changed after it was verified; it was not installed").arg(m_release.version));
        fail(QStringLiteral("The update's signature could not be verified."));
        return;
    }
    m_work.start([this, path = m_packagePath](CancelToken token) { return runInstall(path, std::move(token)); });
}

QCoro::Task<void> Updater::runInstall(QString path, CancelToken token)
{
    const LifetimeGuard guard(this, &Updater::m_session);
    QCoro::Task<InstallOutcome> installing = m_installer(path);
    const InstallOutcome outcome = co_await std::move(installing);
    if (!guard.current() || token.isCancelled() || m_stage != Stage::Installing)
        co_return;
    const QString shown = QDir::toNativeSeparators(path);
    switch (outcome.kind) {
    case InstallOutcome::Kind::Installed:
        // Installed: the downloaded file goes with the session.
        m_driver->showUpdateInstalled();
        endSession();
        co_return;
    case InstallOutcome::Kind::Cancelled:
        diagnostic(kUpdaterArea, QStringLiteral("the installation of %1 was cancelled").arg(m_release.version));
        endSession();
        co_return;
    case InstallOutcome::Kind::Refused:
        diagnostic(kUpdaterArea, QStringLiteral("the installer refused %1: %2").arg(m_release.version, outcome.detail));
        fail(outcome.detail.isEmpty() ? QStringLiteral("The system's package installer refused the update.")
                                      : QStringLiteral("The system's package installer refused the update: %1")
                                            .arg(outcome.detail));
        co_return;
    case InstallOutcome::Kind::Unconfirmed:
        // It may be installed: the file stays for the operator to check.
        diagnostic(kUpdaterArea, QStringLiteral("the installer of %1 stopped answering").arg(m_release.version));
        keepPackage();
        fail(QStringLiteral("The system's package installer stopped answering before it said whether the update "
                            "was installed. Settings \u203A About shows the version in use after Orvo Tovel is "
                            "opened again; the update is kept at %1.")
                 .arg(shown));
        co_return;
    case InstallOutcome::Kind::NoInstaller:
        diagnostic(kUpdaterArea, QStringLiteral("no package installer answered: %1").arg(outcome.detail));
        keepPackage();
        fail(QStringLiteral("No package installer answered on this system (PackageKit). The verified update is kept "
                            "at %1; install it with: sudo apt install %2")
                 .arg(shown, shellWord(shown)));
        co_return;
    }
}

void Updater::keepPackage()
{
    if (m_download) {
        m_download->setAutoRemove(false);
        m_download.reset();
    }
    m_packagePath.clear();
}

} // namespace orvo
