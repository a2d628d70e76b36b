#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

#include <stdexcept>

namespace orvo {

// A CA file that cannot be used; message() names the file and the reason.
class CaFileError : public std::runtime_error
{
public:
    explicit CaFileError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Extra certificate authorities trusted besides the system's, such as the
// local stand-in backend's. Verification itself always stays on: a server is
// accepted only when its chain leads to a trusted CA.
class TrustedCertificates
{
public:
    // Every PEM certificate in the file. Throws CaFileError when the file
    // cannot be read or holds none.
    static QList<QSslCertificate> loadPemFile(const QString &path);

    // A copy of `base` that trusts the certificates as well as the CAs it
    // already trusted (the system's included), for a single request or socket.
    static QSslConfiguration configurationWith(const QList<QSslCertificate> &certificates,
                                               const QSslConfiguration &base = QSslConfiguration::defaultConfiguration());

    // Adds the certificates to QSslConfiguration::defaultConfiguration(), which
    // QNetworkAccessManager and QWebSocket use unless given their own.
    static void addToDefaultConfiguration(const QList<QSslCertificate> &certificates);

    // loadPemFile() then addToDefaultConfiguration(); returns what was added.
    static QList<QSslCertificate> trustPemFile(const QString &path);

    // loadPemFile() now (so an unusable file still stops start-up), but the
    // default configuration is only replaced on first use: listing the
    // system's CAs takes a noticeable part of start-up, so a worker thread
    // does it meanwhile. Until applyPendingTrust() the default configuration
    // is left as it was; nothing is trusted early and nothing less is checked.
    static QList<QSslCertificate> trustPemFileOnFirstUse(const QString &path);

    // Installs the configuration prepared by trustPemFileOnFirstUse(),
    // waiting for the worker when it has not finished; does nothing when no
    // trust is pending. Main thread only. Call it before a request or a
    // socket takes its copy of the default configuration.
    static void applyPendingTrust();
    static bool hasPendingTrust();
};

} // namespace orvo
