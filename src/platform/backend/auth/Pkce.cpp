/*
 * Makes the random code verifier and derives the challenge from it, both in the same unpadded
 * encoding.
 */
#include "platform/backend/auth/Pkce.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace orvo {

namespace {
// 32 bytes encode to 44 characters, one of them padding, so 43 remain for the verifier and for the
// SHA-256 digest alike.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

QString makeCodeVerifier()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char *>(words), sizeof words);
    return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

QString codeChallengeS256(const QString &verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(kBase64Url));
}

} // namespace orvo
