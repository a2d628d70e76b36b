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

    // Reads the file now and checks that it holds a PEM certificate block,
    // without the TLS backend (an unreadable or empty file still stops
    // start-up, with loadPemFile()'s errors); the certificates are parsed and
    // prepared as trustPemFileOnFirstUse() does once startPendingTrust() or
    // the first applyPendingTrust() asks. A start that shows only the sign-in
    // screen makes no request and loads no TLS backend. A file whose
    // certificates do not parse then is said in the log and trusts nothing.
    static void trustPemFileWhenNeeded(const QString &path);
    // Starts the work trustPemFileWhenNeeded() put off, now (a saved session
    // was found: its requests follow). Main thread only.
    static void startPendingTrust();

    // Installs the configuration prepared by trustPemFileOnFirstUse(),
    // waiting for the worker when it has not finished; does nothing when no
    // trust is pending. Main thread only. Call it before a request or a
    // socket takes its copy of the default configuration.
    static void applyPendingTrust();
    static bool hasPendingTrust();
};

} // namespace orvo
