#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvo::localbackend {

// HS256 JSON web tokens, as the hosted services sign and check them.
class JwtSigner
{
public:
    explicit JwtSigner(QByteArray secret);
    // A signer with a random secret.
    static JwtSigner random();

    QString sign(const QJsonObject &claims) const;
    // For a stand-in that keeps its state across restarts.
    const QByteArray &secret() const { return m_secret; }

    struct Verified
    {
        std::optional<QJsonObject> claims; // set only when the token is valid now
        QString error;                     // "malformed", "bad signature" or "expired"
        bool expired = false;              // signature good but "exp" has passed
    };
    Verified verify(QStringView token, const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

private:
    QByteArray m_secret;
};

} // namespace orvo::localbackend
