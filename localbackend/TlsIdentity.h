#pragma once

#include <QSslCertificate>
#include <QSslKey>

class QString;

namespace orvo::localbackend {

// The stand-in's certificate and key, made fresh at every start: an EC P-256
// key and a self-signed certificate that is its own CA (CA:TRUE), valid for
// 127.0.0.1 and localhost from an hour ago for 30 days. Clients trust it by
// adding the certificate as a CA; the key never leaves memory.
class TlsIdentity
{
public:
    // Throws std::runtime_error with OpenSSL's reason when a step fails.
    static TlsIdentity generate();

    const QSslCertificate &certificate() const { return m_certificate; }
    const QSslKey &privateKey() const { return m_privateKey; }

    // Writes the certificate as PEM (nothing secret in it). Returns false and
    // fills *error when the file cannot be written.
    bool writeCertificatePem(const QString &path, QString *error) const;

private:
    QSslCertificate m_certificate;
    QSslKey m_privateKey;
};

} // namespace orvo::localbackend
