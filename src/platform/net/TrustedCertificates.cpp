/*
 * Turns PEM files into extra certificate authorities and puts them to use in TLS configurations
 * and chain checks. One path parses a file at once and writes the result into Qt's default
 * configuration. The other only notes the path, and the first caller that needs the certificates
 * parses them into one process-wide list behind a mutex. The functions on that second path go
 * through this list and leave the default configuration alone.
 */
#include "platform/net/TrustedCertificates.h"

#include "platform/diagnostics/Diagnostics.h"
#include "platform/net/ChainVerification.h"
#include "platform/net/QtNetworkEntries.h"

#include <QFile>
#include <QSslSocket>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

namespace orvo {

QList<QSslCertificate> TrustedCertificates::loadPemFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CaFileError(QStringLiteral("Cannot read the CA file %1: %2").arg(path, file.errorString()));
    QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    // Null entries go first, so that the emptiness test below counts only usable certificates.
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
        // Loaded on the first call that needs it and kept for the process, since listing the
        // system's CAs is slow.
        static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        trusted = system;
    }
    // Duplicates are skipped: a base listing A and B, given B and C, ends as A, B, C.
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

// The console's extra CAs, parsed from the file checked at start
// (ExtraTrust.cpp holds it until then). Any thread may ask; a reply's or
// socket's errors arrive on its own.
struct ExtraTrust
{
    // Guards cas; hold it for every read and write of the list.
    QMutex mutex;
    QList<QSslCertificate> cas;
};

ExtraTrust &extraTrust()
{
    static ExtraTrust trust;
    return trust;
}

} // namespace

void TrustedCertificates::trustPemFileWhenNeeded(const QString &path)
{
    trustCaFileWhenNeeded(path);
}

void TrustedCertificates::startPendingTrust()
{
    ExtraTrust &trust = extraTrust();
    // Taken under this lock, so that a handshake asking meanwhile waits for the parse.
    const QMutexLocker lock(&trust.mutex);
    const std::optional<QString> path = takePendingCaFile();
    if (!path)
        return;
    try {
        for (const QSslCertificate &certificate : loadPemFile(*path)) {
            if (!trust.cas.contains(certificate))
                trust.cas.append(certificate);
        }
    } catch (const CaFileError &error) {
        // loadPemFile() throws before the loop appends anything, so a bad file leaves the list as
        // it was.
        diagnostic(u"Tovel", error.message());
    }
}

bool TrustedCertificates::hasPendingTrust()
{
    return caFilePending();
}

QList<QSslCertificate> TrustedCertificates::extraCas()
{
    // Must come before the lock below: it takes the same mutex, which is not recursive, and would
    // deadlock inside it.
    startPendingTrust();
    ExtraTrust &trust = extraTrust();
    const QMutexLocker lock(&trust.mutex);
    // The copy is made before the lock is released, so callers can walk it freely.
    return trust.cas;
}

bool TrustedCertificates::extraCasVouchFor(const QSslConfiguration &handshake, const QList<QSslError> &errors)
{
    return chainVerifiesWithAnchors(extraCas(), handshake.peerCertificateChain(), errors);
}

QSslConfiguration TrustedCertificates::listingExtraCas(const QSslConfiguration &base)
{
    const QList<QSslCertificate> extra = extraCas();
    if (extra.isEmpty())
        return base;
    // Unlike configurationWith(), an empty CA list is not filled with the system's: the copy then
    // lists the extra CAs alone.
    QSslConfiguration configuration = base;
    QList<QSslCertificate> listed = configuration.caCertificates();
    for (const QSslCertificate &certificate : extra) {
        if (!listed.contains(certificate))
            listed.append(certificate);
    }
    configuration.setCaCertificates(listed);
    return configuration;
}

void loadQtTlsBackend()
{
    // Called for its side effect: Qt loads its TLS backend to answer, and the answer itself is not
    // used.
    QSslSocket::supportsSsl();
}

} // namespace orvo
