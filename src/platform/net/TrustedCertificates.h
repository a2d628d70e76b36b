#pragma once

#include "platform/net/ExtraTrust.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

namespace orvo {

// Extra certificate authorities trusted besides the system's, such as the
// local stand-in backend's. Verification itself always stays on: a server is
// accepted only when its chain leads to a CA the system or the extra file
// trusts.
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

    // The console's own way, which leaves the default configuration as it is
    // (the system's CAs loaded by name when a chain needs one; listing them
    // all takes a fifth of a second and more). Reads the file now and checks
    // that it holds a PEM certificate block, without the TLS backend (an
    // unreadable or empty file still stops start-up, with loadPemFile()'s
    // errors); the certificates are parsed when startPendingTrust() or
    // extraCas() first asks. A start that shows only
    // the sign-in screen makes no request and loads no TLS backend. A file
    // whose certificates do not parse then is said in the log and trusts
    // nothing.
    static void trustPemFileWhenNeeded(const QString &path);
    // Parses what trustPemFileWhenNeeded() put off, now (a saved session was
    // found: its requests follow).
    static void startPendingTrust();
    static bool hasPendingTrust();

    // The extra CAs trustPemFileWhenNeeded() named, parsed.
    static QList<QSslCertificate> extraCas();
    // For a reply's or socket's sslErrors: true when the handshake failed
    // only because its chain (`handshake`'s peer chain) ends in no system CA,
    // and it verifies with the extra CAs trusted beside the system's. The
    // caller then ignores exactly `errors`; a chain neither vouches for keeps
    // them and fails.
    static bool extraCasVouchFor(const QSslConfiguration &handshake, const QList<QSslError> &errors);
    // A copy of `base` whose handshake checks the extra CAs itself (parsed now
    // if still pending), for a manager or socket whose sslErrors ask
    // extraCasVouchFor(); `base` when there are none. Listing them switches
    // off the system's CAs loaded by name in that handshake, so a chain ending
    // in a system CA fails it with an unknown anchor and is accepted by that
    // answer instead: the same CAs are trusted either way.
    static QSslConfiguration listingExtraCas(const QSslConfiguration &base);
};

} // namespace orvo
