#pragma once

#include "platform/async/SleepFor.h"

#include "localbackend/LocalBackend.h"
#include "platform/net/QtUpdateNetwork.h"
#include "platform/net/TrustedCertificates.h"
#include "platform/updater/PackageInstall.h"
#include "platform/updater/ReleaseFeed.h"
#include "platform/updater/Updater.h"
#include "platform/updater/UpdaterUserDriver.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace orvo::test {

using namespace std::chrono_literals;

// Generous: only for "it finishes", never a speed check.
constexpr auto kUpdaterFinishes = std::chrono::milliseconds(20s);

// A fresh Ed25519 key pair, as the release process would hold it.
class Ed25519SigningKey
{
public:
    Ed25519SigningKey()
    {
        EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &m_key) != 1) {
            EVP_PKEY_CTX_free(context);
            throw std::runtime_error("Ed25519 key generation failed");
        }
        EVP_PKEY_CTX_free(context);
    }
    ~Ed25519SigningKey() { EVP_PKEY_free(m_key); }
    Ed25519SigningKey(const Ed25519SigningKey &) = delete;
    Ed25519SigningKey &operator=(const Ed25519SigningKey &) = delete;

    QByteArray publicKey() const
    {
        QByteArray raw(32, '\0');
        size_t size = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char *>(raw.data()), &size);
        raw.resize(qsizetype(size));
        return raw;
    }
    QString publicKeyBase64() const { return QString::fromLatin1(publicKey().toBase64()); }

    QByteArray sign(const QByteArray &message) const
    {
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        QByteArray signature(64, '\0');
        size_t size = size_t(signature.size());
        const bool ok = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key) == 1
            && EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                              reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
                == 1;
        EVP_MD_CTX_free(context);
        if (!ok)
            throw std::runtime_error("Ed25519 signing failed");
        return signature;
    }
    QString signBase64(const QByteArray &message) const { return QString::fromLatin1(sign(message).toBase64()); }

private:
    EVP_PKEY *m_key = nullptr;
};

// A real network manager whose requests also trust the given CAs (the
// stand-in's), leaving Qt's process-wide configuration alone.
class TrustingNetworkAccessManager : public QNetworkAccessManager
{
public:
    explicit TrustingNetworkAccessManager(const QList<QSslCertificate> &certificates)
        : m_configuration(TrustedCertificates::configurationWith(certificates))
    {
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        QNetworkRequest trusted(request);
        trusted.setSslConfiguration(m_configuration);
        return QNetworkAccessManager::createRequest(op, trusted, outgoingData);
    }

private:
    QSslConfiguration m_configuration;
};

// A driver that writes down what it was shown, in order, and answers as told:
// at once from inside the call when a choice is set, else later through the
// callbacks it keeps.
class RecordingDriver : public UpdaterUserDriver
{
public:
    QStringList events;
    QList<Release> found;
    QStringList errors;
    QList<std::pair<qint64, qint64>> progress; // (expected, received); not in events

    std::optional<UpdateFoundChoice> foundReply;
    std::optional<ReadyToInstallChoice> readyReply;
    bool cancelCheckAtOnce = false;
    bool cancelDownloadAtOnce = false;

    std::function<void()> checkCancel;
    std::function<void(UpdateFoundChoice)> foundAnswer;
    std::function<void()> downloadCancel;
    std::function<void(ReadyToInstallChoice)> readyAnswer;

    void showUserInitiatedUpdateCheck(std::function<void()> cancel) override
    {
        events << QStringLiteral("check");
        checkCancel = cancel;
        if (cancelCheckAtOnce)
            cancel();
    }
    void showUpdateFound(const Release &release, std::function<void(UpdateFoundChoice)> reply) override
    {
        events << QStringLiteral("found %1").arg(release.version);
        found << release;
        foundAnswer = reply;
        if (foundReply)
            reply(*foundReply);
    }
    void showUpdateNotFound() override { events << QStringLiteral("not found"); }
    void showUpdaterError(const QString &message) override
    {
        events << QStringLiteral("error");
        errors << message;
    }
    void showDownloadStarted(std::function<void()> cancel) override
    {
        events << QStringLiteral("download");
        downloadCancel = cancel;
        if (cancelDownloadAtOnce)
            cancel();
    }
    void showDownloadProgress(qint64 expectedLength, qint64 received) override
    {
        progress.append({expectedLength, received});
    }
    void showReadyToInstall(std::function<void(ReadyToInstallChoice)> reply) override
    {
        events << QStringLiteral("ready");
        readyAnswer = reply;
        if (readyReply)
            reply(*readyReply);
    }
    void showInstalling() override { events << QStringLiteral("installing"); }
    void showUpdateInstalled() override { events << QStringLiteral("installed"); }
    void dismissUpdateInstallation() override { events << QStringLiteral("dismiss"); }
};

// What the updater handed to the system.
struct OpenerRecord
{
    QList<QUrl> urls;
    // Contents of each local file at the moment it was handed over.
    QList<QByteArray> files;
    bool accept = true;

    Updater::Opener opener()
    {
        return [this](const QUrl &url) {
            urls.append(url);
            if (url.isLocalFile()) {
                QFile file(url.toLocalFile());
                files.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
            }
            return accept;
        };
    }
};

// What the updater handed to the package installer, and how that ends.
struct InstallerRecord
{
    QStringList paths;
    // Contents of each file, and its folder's permissions, at the moment it
    // was handed over.
    QList<QByteArray> files;
    QList<QFileDevice::Permissions> folderPermissions;
    InstallOutcome outcome{InstallOutcome::Kind::Installed, QString()};
    // While `hold` is set, an install ends only once `released` is; `ended`
    // says it has.
    bool hold = false;
    bool released = false;
    bool ended = false;

    Updater::Installer installer()
    {
        return [this](QString path) { return install(this, std::move(path)); };
    }

private:
    static QCoro::Task<InstallOutcome> install(InstallerRecord *record, QString path)
    {
        record->paths.append(path);
        QFile file(path);
        record->files.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        record->folderPermissions.append(QFileInfo(QFileInfo(path).absolutePath()).permissions());
        while (record->hold && !record->released) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(turn);
        }
        record->ended = true;
        co_return record->outcome;
    }
};

// The stand-in serving a release feed and packages over TLS on loopback, and
// a network manager trusting it. Feed and packages need the stand-in's key,
// which rides in the query like a signed URL's token would; a second query
// item stands for anything else private in a URL.
class UpdateServerTest : public ::testing::Test
{
protected:
    static constexpr const char *kPrivateQueryValue = "channel-3f9c1e";

    void SetUp() override
    {
        network = std::make_unique<TrustingNetworkAccessManager>(standIn.caCertificates());
        ASSERT_TRUE(downloadRoot.isValid());
    }

    QUrl urlFor(const QString &path) const
    {
        return backend->url(QStringLiteral("%1?apikey=%2&release_channel=%3")
                                .arg(path, backend->anonKey(), QLatin1String(kPrivateQueryValue)));
    }
    QUrl feedUrl() const { return urlFor(QStringLiteral("/updates/feed.json")); }

    void serveFeed(const QJsonArray &releases)
    {
        backend->answer(localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/updates/feed.json")),
                        localbackend::HttpResponse::json(200, QJsonObject{{"releases", releases}}));
    }
    void servePackage(const QString &path, const QByteArray &bytes)
    {
        backend->answer(localbackend::RequestMatch::exact(QStringLiteral("GET"), path),
                        localbackend::HttpResponse::text(200, bytes, "application/octet-stream"));
    }

    // A release entry whose package is served at `path` and signed by `signer`
    // over `signedBytes` (the package itself unless told otherwise).
    QJsonObject release(const QString &version, qint64 build, const QString &path, const QByteArray &signedBytes) const
    {
        return QJsonObject{{"version", version},
                           {"build", build},
                           {"download_url", urlFor(path).toString()},
                           {"signature", signer.signBase64(signedBytes)},
                           {"page_url", QStringLiteral("https://releases.example.org/%1").arg(version)},
                           {"notes", QStringLiteral("Notes for %1").arg(version)}};
    }
    static QJsonObject informationOnly(const QString &version, qint64 build)
    {
        return QJsonObject{{"version", version},
                           {"build", build},
                           {"page_url", QStringLiteral("https://releases.example.org/%1").arg(version)},
                           {"information_only", true}};
    }

    std::unique_ptr<Updater> makeUpdater(RecordingDriver *driver, std::optional<QString> publicKey,
                                         QString version = QStringLiteral("0.1.0"), qint64 build = 1)
    {
        auto updater = std::make_unique<Updater>(driver, feedUrl(), std::move(publicKey), std::move(version), build,
                                                 qtUpdateNetwork(network.get()));
        updater->setOpener(opened.opener());
        updater->setInstaller(installed.installer());
        updater->setDownloadRoot(downloadRoot.path());
        return updater;
    }

    QList<localbackend::HttpRequest> requestsFor(const QString &path) const { return backend->requests(path); }
    // What is left of every download folder.
    QStringList downloadRootEntries() const
    {
        return QDir(downloadRoot.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    static bool waitForSessionEnd(const Updater &updater)
    {
        return waitUntil([&updater] { return !updater.sessionInProgress(); }, kUpdaterFinishes);
    }

    Ed25519SigningKey signer;
    OpenerRecord opened;
    InstallerRecord installed;
    QTemporaryDir downloadRoot;
    // Destroyed in reverse order: the manager first, the stand-in last.
    StandIn standIn;
    localbackend::LocalBackend *backend = &standIn.backend();
    std::unique_ptr<TrustingNetworkAccessManager> network;
};

} // namespace orvo::test
