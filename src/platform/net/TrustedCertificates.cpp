#include "platform/net/TrustedCertificates.h"

#include "platform/diagnostics/Diagnostics.h"

#include <QFile>
#include <QSslSocket>

#include <future>
#include <optional>
#include <utility>

namespace orvo {

CaFileError::CaFileError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QList<QSslCertificate> TrustedCertificates::loadPemFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CaFileError(QStringLiteral("Cannot read the CA file %1: %2").arg(path, file.errorString()));
    QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    certificates.removeIf([](const QSslCertificate &c) { return c.isNull(); });
    if (certificates.isEmpty())
        throw CaFileError(QStringLiteral("The CA file %1 holds no PEM certificate").arg(path));
    return certificates;
}

QSslConfiguration TrustedCertificates::configurationWith(const QList<QSslCertificate> &certificates,
                                                         const QSslConfiguration &base)
{
    QSslConfiguration configuration = base;
    QList<QSslCertificate> trusted = configuration.caCertificates();
    // An empty list means the system CAs are loaded on demand, which an
    // explicit list switches off; so the system CAs are listed explicitly.
    if (trusted.isEmpty()) {
        static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        trusted = system;
    }
    for (const QSslCertificate &certificate : certificates) {
        if (!trusted.contains(certificate))
            trusted.append(certificate);
    }
    configuration.setCaCertificates(trusted);
    return configuration;
}

void TrustedCertificates::addToDefaultConfiguration(const QList<QSslCertificate> &certificates)
{
    QSslConfiguration::setDefaultConfiguration(configurationWith(certificates, QSslConfiguration::defaultConfiguration()));
}

QList<QSslCertificate> TrustedCertificates::trustPemFile(const QString &path)
{
    QList<QSslCertificate> certificates = loadPemFile(path);
    addToDefaultConfiguration(certificates);
    return certificates;
}

namespace {

// The configuration a worker is preparing; touched on the main thread only.
std::optional<std::future<QSslConfiguration>> &pendingTrust()
{
    static std::optional<std::future<QSslConfiguration>> pending;
    return pending;
}

// A CA file trustPemFileWhenNeeded() has checked but not yet read.
std::optional<QString> &deferredTrust()
{
    static std::optional<QString> path;
    return path;
}

} // namespace

QList<QSslCertificate> TrustedCertificates::trustPemFileOnFirstUse(const QString &path)
{
    QList<QSslCertificate> certificates = loadPemFile(path);
    applyPendingTrust(); // an earlier call's work comes first
    // The TLS backend loads on this thread, never racing the worker's use of it.
    QSslSocket::supportsSsl();
    const QSslConfiguration base = QSslConfiguration::defaultConfiguration();
    pendingTrust() = std::async(std::launch::async,
                                [certificates, base] { return configurationWith(certificates, base); });
    return certificates;
}

void TrustedCertificates::trustPemFileWhenNeeded(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CaFileError(QStringLiteral("Cannot read the CA file %1: %2").arg(path, file.errorString()));
    if (!file.readAll().contains("-----BEGIN CERTIFICATE-----"))
        throw CaFileError(QStringLiteral("The CA file %1 holds no PEM certificate").arg(path));
    deferredTrust() = path;
}

void TrustedCertificates::startPendingTrust()
{
    std::optional<QString> path = std::exchange(deferredTrust(), std::nullopt);
    if (!path)
        return;
    try {
        trustPemFileOnFirstUse(*path);
    } catch (const CaFileError &error) {
        diagnostic(u"Tovel", error.message());
    }
}

void TrustedCertificates::applyPendingTrust()
{
    startPendingTrust();
    std::optional<std::future<QSslConfiguration>> &pending = pendingTrust();
    if (!pending)
        return;
    QSslConfiguration configuration = pending->get();
    pending.reset();
    QSslConfiguration::setDefaultConfiguration(configuration);
}

bool TrustedCertificates::hasPendingTrust()
{
    return pendingTrust().has_value() || deferredTrust().has_value();
}

} // namespace orvo
