/*
 * Builds the page address as text, piece by piece, and parses it once at the end in strict mode,
 * so that a malformed result gives none.
 */
#include "publishing/records/VerificationLink.h"

namespace orvo {

std::optional<QUrl> verificationPageLink(const QUrl &base, const QString &token, QStringView section)
{
    if (token.isEmpty())
        return std::nullopt;
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()
        || base.hasQuery() || base.hasFragment())
        return std::nullopt;
    QString text = base.toString(QUrl::FullyEncoded);
    // However many slashes the base ends in, one is left: "/v//" and "/v" both become "/v/".
    while (text.endsWith(u'/'))
        text.chop(1);
    text += u'/';
    if (!section.isEmpty()) {
        text += section;
        text += u'/';
    }
    text += QString::fromLatin1(QUrl::toPercentEncoding(token));
    const QUrl link(text, QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    return link;
}

} // namespace orvo
