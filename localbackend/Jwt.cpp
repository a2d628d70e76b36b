/*
 * Signs claims into three-part HS256 tokens and checks such tokens against the same secret, the
 * only state a signer holds. verify() goes from the token's shape through its encoding, algorithm
 * and signature to its claims and expiry, and stops at the first failure, so the claims are not
 * parsed before the signature has matched.
 */
#include "localbackend/Jwt.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <utility>

namespace orvo::localbackend {

namespace {

constexpr auto base64url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray hmac(const QByteArray &secret, const QByteArray &data)
{
    return QMessageAuthenticationCode::hash(data, secret, QCryptographicHash::Sha256);
}

// Gathers the differences of all bytes before answering, so the time taken does not tell where the
// first mismatch lies. Only a difference in length returns early.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

JwtSigner::JwtSigner(QByteArray secret)
    : m_secret(std::move(secret))
{
}

JwtSigner JwtSigner::random()
{
    // 32 bytes are as long as a SHA-256 digest.
    QByteArray secret(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(secret.begin(), secret.end());
    return JwtSigner(secret);
}

QString JwtSigner::sign(const QJsonObject &claims) const
{
    // QJsonObject keeps its keys sorted, so equal claims under the same secret give the same
    // token.
    const QByteArray header = QJsonDocument(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}})
                                  .toJson(QJsonDocument::Compact)
                                  .toBase64(base64url);
    const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(base64url);
    const QByteArray signingInput = header + '.' + payload;
    return QString::fromLatin1(signingInput + '.' + hmac(m_secret, signingInput).toBase64(base64url));
}

JwtSigner::Verified JwtSigner::verify(QStringView token, const QDateTime &now) const
{
    Verified result;
    const QByteArray text = token.toLatin1();
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty()) {
        result.error = QStringLiteral("malformed");
        return result;
    }
    const auto header = QByteArray::fromBase64Encoding(parts[0], base64url | QByteArray::AbortOnBase64DecodingErrors);
    const auto payload = QByteArray::fromBase64Encoding(parts[1], base64url | QByteArray::AbortOnBase64DecodingErrors);
    const auto signature = QByteArray::fromBase64Encoding(parts[2], base64url | QByteArray::AbortOnBase64DecodingErrors);
    if (!header || !payload || !signature) {
        result.error = QStringLiteral("malformed");
        return result;
    }
    const QJsonObject headerJson = QJsonDocument::fromJson(*header).object();
    // A header that is not a JSON object reads as an empty one and fails here too, as does a token
    // naming "none" as its algorithm.
    if (headerJson.value(QStringLiteral("alg")).toString() != QStringLiteral("HS256")) {
        result.error = QStringLiteral("malformed");
        return result;
    }
    // The digest covers the encoded parts as received. Serialising the JSON again could change its
    // key order or spacing and break tokens signed elsewhere.
    if (!equalInConstantTime(hmac(m_secret, parts[0] + '.' + parts[1]), *signature)) {
        result.error = QStringLiteral("bad signature");
        return result;
    }
    const QJsonDocument claims = QJsonDocument::fromJson(*payload);
    if (!claims.isObject()) {
        result.error = QStringLiteral("malformed");
        return result;
    }
    const QJsonValue exp = claims.object().value(QStringLiteral("exp"));
    // A token is already expired in the second that exp names: with exp 1000 it passes at 999 and
    // fails at 1000. A token without exp does not expire.
    if (exp.isDouble() && static_cast<qint64>(exp.toDouble()) <= now.toSecsSinceEpoch()) {
        result.error = QStringLiteral("expired");
        result.expired = true;
        return result;
    }
    result.claims = claims.object();
    return result;
}

} // namespace orvo::localbackend
