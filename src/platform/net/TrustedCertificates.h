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
};

} // namespace orvo
