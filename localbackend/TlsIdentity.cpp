/*
 * Builds an OpenSSL key and self-signed certificate in memory, or reads a kept pair back from PEM,
 * and hands both to Qt as QSslCertificate and QSslKey. Either way OpenSSL does the checking or
 * signing first, PEM text carries the result across, and a null Qt object counts as failure.
 * OpenSSL objects are held in owning pointers, so the exceptions thrown by the helpers release
 * them. The two writers instead report failure through a bool and an error string.
 */
#include "localbackend/TlsIdentity.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace orvo::localbackend {

namespace {

constexpr long kValidForSeconds = 30L * 24 * 60 * 60;

// The free function is a template argument, so the deleter holds no state. It must return void,
// which is why BioPtr uses BIO_free_all: BIO_free returns int and would not match.
template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using BignumPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

[[noreturn]] void fail(const char *step)
{
    std::string message = std::string("TLS certificate: ") + step + " failed";
    // Takes the oldest queued error, the one nearest the cause. The rest are cleared below, so a
    // later failure on this thread does not report a stale reason.
    if (const unsigned long code = ERR_get_error()) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        message += std::string(": ") + reason;
    }
    ERR_clear_error();
    throw std::runtime_error(message);
}

void check(int result, const char *step)
{
    // OpenSSL calls passed here report success as a positive number and failure as 0 or a negative
    // one.
    if (result <= 0)
        fail(step);
}

void addExtension(X509 *certificate, X509V3_CTX *context, int nid, const char *value)
{
    ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, context, nid, value));
    if (!extension)
        fail(OBJ_nid2sn(nid));
    // X509_add_ext stores its own copy, so the local pointer still frees the extension; -1 appends
    // it.
    check(X509_add_ext(certificate, extension.get(), -1), "X509_add_ext");
}

void setRandomSerial(X509 *certificate)
{
    unsigned char bytes[16];
    check(RAND_bytes(bytes, sizeof bytes), "RAND_bytes");
    // BN_bin2bn reads the first byte as the most significant. A first byte of 0x80 becomes 0x00
    // after the mask, then 0x01, so the number stays positive and 16 bytes long.
    bytes[0] &= 0x7f; // serial numbers must be positive
    bytes[0] |= 0x01; // and keep their full length
    BignumPtr serial(BN_bin2bn(bytes, sizeof bytes, nullptr));
    if (!serial || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)))
        fail("serial number");
}

QByteArray pem(const std::function<int(BIO *)> &write)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio)
        fail("BIO_new");
    check(write(bio.get()), "PEM encoding");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data belongs to the BIO, so it is copied before the BIO is freed on return.
    return QByteArray(data, static_cast<qsizetype>(size));
}

} // namespace

QList<QSslEllipticCurve> TlsIdentity::keyExchangeGroups()
{
    // Order is preference. A name the TLS backend does not know is left out, so the list can be
    // shorter.
    QList<QSslEllipticCurve> groups;
    for (const char *name : {"X25519", "prime256v1"}) {
        const QSslEllipticCurve group = QSslEllipticCurve::fromShortName(QString::fromLatin1(name));
        if (group.isValid())
            groups.append(group);
    }
    return groups;
}

TlsIdentity TlsIdentity::generate(std::chrono::seconds validFrom)
{
    PKeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key)
        fail("EC P-256 key generation");

    X509Ptr certificate(X509_new());
    if (!certificate)
        fail("X509_new");
    X509 *x = certificate.get();
    check(X509_set_version(x, X509_VERSION_3), "X509_set_version");
    setRandomSerial(x);
    // Both times count from now, not from each other: with the default of -3600 seconds the
    // certificate spans 30 days and one hour.
    if (!X509_gmtime_adj(X509_getm_notBefore(x), long(validFrom.count()))
        || !X509_gmtime_adj(X509_getm_notAfter(x), kValidForSeconds))
        fail("validity");
    check(X509_set_pubkey(x, key.get()), "X509_set_pubkey");

    X509_NAME *name = X509_get_subject_name(x);
    const auto *commonName = reinterpret_cast<const unsigned char *>("Tovel local backend");
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, commonName, -1, -1, 0), "subject");
    // Copies the finished subject name as issuer, so it has to follow the entry added above.
    check(X509_set_issuer_name(x, name), "issuer");

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject, so the key identifiers are worked out from
    // itself.
    X509V3_set_ctx(&context, x, x, nullptr, nullptr, 0);
    addExtension(x, &context, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(x, &context, NID_key_usage, "critical,digitalSignature,keyCertSign,cRLSign");
    addExtension(x, &context, NID_ext_key_usage, "serverAuth");
    // Hashes the public key, which must already be set. The authority identifier after it is read
    // from this extension, so the two cannot be swapped.
    addExtension(x, &context, NID_subject_key_identifier, "hash");
    addExtension(x, &context, NID_authority_key_identifier, "keyid:always");
    addExtension(x, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");

    // Signing comes last because the signature covers every field and extension set above. Success
    // returns the signature's length, not 1.
    if (X509_sign(x, key.get(), EVP_sha256()) <= 0)
        fail("X509_sign");

    TlsIdentity identity;
    identity.m_certificate = QSslCertificate(pem([x](BIO *bio) { return PEM_write_bio_X509(bio, x); }), QSsl::Pem);
    EVP_PKEY *rawKey = key.get();
    QByteArray keyPem = pem([rawKey](BIO *bio) {
        return PEM_write_bio_PrivateKey(bio, rawKey, nullptr, nullptr, 0, nullptr, nullptr);
    });
    identity.m_privateKey = QSslKey(keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    // Zeroes this buffer's key text once Qt has parsed it.
    keyPem.fill('\0');
    if (identity.m_certificate.isNull() || identity.m_privateKey.isNull())
        throw std::runtime_error("TLS certificate: Qt could not read the generated certificate or key");
    return identity;
}

TlsIdentity TlsIdentity::fromPem(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    // OpenSSL checks that the key is the certificate's.
    BioPtr certificateBio(BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size())));
    // The BIO reads the caller's bytes in place, so the array has to outlive it.
    BioPtr keyBio(BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())));
    if (!certificateBio || !keyBio)
        fail("BIO_new_mem_buf");
    const X509Ptr certificate(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
    const PKeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!certificate || !key)
        fail("reading the kept certificate and key");
    check(X509_check_private_key(certificate.get(), key.get()), "matching the kept key to its certificate");

    TlsIdentity identity;
    identity.m_certificate = QSslCertificate(certificatePem, QSsl::Pem);
    identity.m_privateKey = QSslKey(keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (identity.m_certificate.isNull() || identity.m_privateKey.isNull())
        throw std::runtime_error("TLS certificate: Qt could not read the kept certificate or key");
    return identity;
}

bool TlsIdentity::writePrivateKeyPem(const QString &path, QString *error) const
{
    QByteArray keyPem = m_privateKey.toPem();
    QSaveFile file(path);
    // The permissions are narrowed before any key byte is written. The chain stops at the first
    // failure, and without commit() a file already at the path stays as it was.
    const bool ok = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(keyPem) == keyPem.size()
        && file.commit();
    keyPem.fill('\0');
    if (!ok && error)
        *error = QStringLiteral("cannot write the key file %1: %2").arg(path, file.errorString());
    return ok;
}

bool TlsIdentity::writeCertificatePem(const QString &path, QString *error) const
{
    // Nothing secret, but it sits among the kept keys: the owner's alone too.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(m_certificate.toPem()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write the CA file %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace orvo::localbackend
