/*
 * Reduces the URL that a sign-in link opens to its auth code, or throws. parse() has formPairs()
 * decode the fragment and the query into one map each, merges them, and tests the result in a
 * fixed order: errors, then tokens, then the code.
 */
#include "platform/backend/auth/AuthCallbackLink.h"

#include "platform/backend/auth/AuthLinkError.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QUrlQuery>

namespace orvo {

namespace {

// Form decoding: '+' is a space, then percent-decoding.
QHash<QString, QString> formPairs(QString encoded)
{
    // This must come before percent-decoding: "a+b%2Bc" becomes "a%20b%2Bc" and then "a b+c". Done
    // afterwards, it would also turn the encoded plus into a space.
    encoded.replace(u'+', QStringLiteral("%20"));
    QHash<QString, QString> pairs;
    const QList<QPair<QString, QString>> items = QUrlQuery(encoded).queryItems(QUrl::FullyDecoded);
    // The first non-empty value of a repeated key is kept: "code=&code=a&code=b" gives "a".
    for (const auto &[key, value] : items) {
        if (!value.isEmpty() && !pairs.contains(key))
            pairs.insert(key, value);
    }
    return pairs;
}

} // namespace

AuthCallbackLink AuthCallbackLink::parse(const QUrl &link)
{
    QHash<QString, QString> pairs = formPairs(link.fragment(QUrl::FullyEncoded));
    const QHash<QString, QString> query = formPairs(link.query(QUrl::FullyEncoded));
    // insert() replaces the fragment's value. Empty query values were dropped earlier, so
    // "?code=#code=x" still gives "x".
    for (auto it = query.begin(); it != query.end(); ++it)
        pairs.insert(it.key(), it.value());

    const QString error = pairs.value(QStringLiteral("error"));
    const QString errorCode = pairs.value(QStringLiteral("error_code"));
    const QString errorDescription = pairs.value(QStringLiteral("error_description"));
    if (!error.isEmpty() || !errorCode.isEmpty() || !errorDescription.isEmpty()) {
        QString text = errorDescription;
        if (text.isEmpty())
            text = !error.isEmpty() ? error : errorCode;
        throw AuthLinkError(AuthLinkError::Reason::ErrorInLink, text, error, errorCode);
    }
    if (pairs.contains(QStringLiteral("access_token")) || pairs.contains(QStringLiteral("refresh_token")))
        throw AuthLinkError(AuthLinkError::Reason::TokensInLink,
                            QStringLiteral("This sign-in link carries tokens instead of a code and is not accepted."));

    AuthCallbackLink parsed;
    parsed.authCode = pairs.value(QStringLiteral("code"));
    if (parsed.authCode.isEmpty())
        throw AuthLinkError(AuthLinkError::Reason::MissingCode, QStringLiteral("The sign-in link carries no code."));
    return parsed;
}

} // namespace orvo
