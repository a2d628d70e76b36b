#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvo {

// The key release packages are signed with. Verification is plain Ed25519
// over the whole file (no pre-hashing).
class Ed25519PublicKey
{
public:
    static constexpr qsizetype keySize = 32;
    static constexpr qsizetype signatureSize = 64;

    // Base64 of the 32 raw key bytes; nullopt for anything else.
    static std::optional<Ed25519PublicKey> fromBase64(QStringView text);
    static std::optional<Ed25519PublicKey> fromRaw(QByteArray raw);

    const QByteArray &raw() const noexcept { return m_raw; }

    bool verify(QByteArrayView message, QByteArrayView signature) const;
    // False as well when the file cannot be read.
    bool verifyFile(const QString &path, QByteArrayView signature) const;

private:
    explicit Ed25519PublicKey(QByteArray raw);
    QByteArray m_raw;
};

// Base64 in the standard alphabet (trailing "=" padding may be left out);
// nullopt for anything else.
std::optional<QByteArray> decodeBase64Strict(QStringView text);

} // namespace orvo
