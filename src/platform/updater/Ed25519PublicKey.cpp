#include "platform/updater/Ed25519PublicKey.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>
#include <utility>

namespace orvo {

namespace {

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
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
    if (raw.size() != keySize)
        return std::nullopt;
    // Rejects byte strings OpenSSL cannot take as a key at all.
    const std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(raw.constData()), size_t(raw.size())));
    if (!key)
        return std::nullopt;
    return Ed25519PublicKey(std::move(raw));
}

bool Ed25519PublicKey::verify(QByteArrayView message, QByteArrayView signature) const
{
    if (signature.size() != signatureSize)
        return false;
    const std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(m_raw.constData()), size_t(m_raw.size())));
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    if (!key || !context)
        return false;
    // Ed25519 takes no digest: the message is signed whole, in one call.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // OpenSSL wants a non-null pointer even for an empty message.
    static const unsigned char empty = 0;
    const auto *data = message.isEmpty() ? &empty : reinterpret_cast<const unsigned char *>(message.data());
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.data()),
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
