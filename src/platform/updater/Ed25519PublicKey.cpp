#include "platform/updater/Ed25519PublicKey.h"

#include "platform/net/OpenSslLibrary.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>
#include <utility>

namespace orvo {

namespace {

// OpenSSL's library, loaded the first time a signature is checked: only an
// update's package needs it, and mapping and relocating it costs a start more
// than a megabyte. Found the way the dynamic loader finds a linked library;
// when it cannot be had, no signature verifies.
struct Crypto
{
    decltype(&EVP_PKEY_new_raw_public_key) newRawPublicKey = nullptr;
    decltype(&EVP_PKEY_free) freeKey = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;

    bool usable() const { return newRawPublicKey && freeKey && newContext && freeContext && verifyInit && verify; }
};

const Crypto &crypto()
{
    static const Crypto loaded = [] {
        Crypto functions;
        using openssl::resolve;
        resolve("EVP_PKEY_new_raw_public_key", functions.newRawPublicKey);
        resolve("EVP_PKEY_free", functions.freeKey);
        resolve("EVP_MD_CTX_new", functions.newContext);
        resolve("EVP_MD_CTX_free", functions.freeContext);
        resolve("EVP_DigestVerifyInit", functions.verifyInit);
        resolve("EVP_DigestVerify", functions.verify);
        return functions;
    }();
    return loaded;
}

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { crypto().freeKey(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *context) const { crypto().freeContext(context); }
};

} // namespace

std::optional<QByteArray> decodeBase64Strict(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

Ed25519PublicKey::Ed25519PublicKey(QByteArray raw)
    : m_raw(std::move(raw))
{
}

std::optional<Ed25519PublicKey> Ed25519PublicKey::fromBase64(QStringView text)
{
    std::optional<QByteArray> raw = decodeBase64Strict(text.trimmed());
    if (!raw)
        return std::nullopt;
    return fromRaw(std::move(*raw));
}

std::optional<Ed25519PublicKey> Ed25519PublicKey::fromRaw(QByteArray raw)
{
    // OpenSSL takes any 32 bytes as an Ed25519 public key (a point off the
    // curve only fails to verify), so the length is the whole check.
    if (raw.size() != keySize)
        return std::nullopt;
    return Ed25519PublicKey(std::move(raw));
}

bool Ed25519PublicKey::verify(QByteArrayView message, QByteArrayView signature) const
{
    if (signature.size() != signatureSize)
        return false;
    const Crypto &openssl = crypto();
    if (!openssl.usable())
        return false;
    const std::unique_ptr<EVP_PKEY, PkeyFree> key(openssl.newRawPublicKey(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(m_raw.constData()), size_t(m_raw.size())));
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(openssl.newContext());
    if (!key || !context)
        return false;
    // Ed25519 takes no digest: the message is signed whole, in one call.
    if (openssl.verifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // OpenSSL wants a non-null pointer even for an empty message.
    static const unsigned char empty = 0;
    const auto *data = message.isEmpty() ? &empty : reinterpret_cast<const unsigned char *>(message.data());
    return openssl.verify(context.get(), reinterpret_cast<const unsigned char *>(signature.data()),
                            size_t(signature.size()), data, size_t(message.size()))
        == 1;
}

bool Ed25519PublicKey::verifyFile(const QString &path, QByteArrayView signature) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size == 0)
        return verify({}, signature);
    // Mapped rather than read: packages can be large.
    if (const uchar *mapped = file.map(0, size))
        return verify(QByteArrayView(mapped, size), signature);
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    return verify(contents, signature);
}

} // namespace orvo
