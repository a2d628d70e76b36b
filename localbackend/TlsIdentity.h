#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslEllipticCurve>
#include <QSslKey>

#include <QDateTime>

#include <chrono>

class QByteArray;
class QString;

namespace orvo::localbackend {

// The stand-in's certificate and key: an EC P-256 key and a self-signed
// certificate that is its own CA (CA:TRUE), valid for 127.0.0.1 and
// localhost from an hour ago for 30 days. Clients trust it by adding the
// certificate as a CA. Made fresh at every start, unless the stand-in keeps
// its state: then the key is written to its private state folder (0600) and
// read back at the next start.
class TlsIdentity
{
public:
    // Valid from `validFrom` after now: an hour before, so that a client's
    // clock a little behind still takes it. Throws std::runtime_error with
    // OpenSSL's reason when a step fails.
    static TlsIdentity generate(std::chrono::seconds validFrom = std::chrono::hours(-1));
    // A kept certificate and key (PEM); throws std::runtime_error when either
    // is unreadable or the key is not the certificate's.
    static TlsIdentity fromPem(const QByteArray &certificatePem, const QByteArray &keyPem);

    const QSslCertificate &certificate() const { return m_certificate; }
    const QSslKey &privateKey() const { return m_privateKey; }

    // Writes the certificate as PEM (nothing secret in it; 0600 all the same). Returns false and
    // fills *error when the file cannot be written.
    bool writeCertificatePem(const QString &path, QString *error) const;
    // Writes the private key as PEM, readable by the owner only (0600).
    bool writePrivateKeyPem(const QString &path, QString *error) const;
    QDateTime expiresAt() const { return m_certificate.expiryDate(); }
    QDateTime validFrom() const { return m_certificate.effectiveDate(); }

    // The key exchange groups the stand-in takes: X25519, then P-256. Not
    // P-384: its arithmetic is several times slower, so peers sending P-384
    // key shares one after another spent all the stand-in's time on
    // handshakes nobody finished; a client that offers P-384 first is asked
    // again for one of these (a HelloRetryRequest). Set on the clients the
    // tests make too, which then need no second try.
    static QList<QSslEllipticCurve> keyExchangeGroups();

private:
    QSslCertificate m_certificate;
    QSslKey m_privateKey;
};

} // namespace orvo::localbackend
