#include "events/views/sharing/CollabLinks.h"

#include "platform/settings/BuildSettings.h"

#include <QUrlQuery>

namespace orvo::collab_links {

std::optional<QUrl> rsvpWebBaseURL(const BuildSettings &settings)
{
    const std::optional<QString> value = settings.value(QString::fromLatin1(kBaseSettingKey));
    if (!value)
        return std::nullopt;
    QUrl url(value->trimmed(), QUrl::StrictMode);
    // Links travel to people outside the workspace: only https, to a host.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url;
}

std::optional<QUrl> rsvpWebBaseURL()
{
    return rsvpWebBaseURL(BuildSettings());
}

std::optional<QUrl> collabLinkURL(const std::optional<QUrl> &base, const QString &shareToken)
{
    if (!base || shareToken.isEmpty())
        return std::nullopt;
    QUrl url = *base;
    url.setPath(url.path() + QStringLiteral("/collab"));
    // The token goes in already encoded, so that "&", "=", "+", "#" and
    // spaces cannot change what the query says.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("t"), QString::fromLatin1(QUrl::toPercentEncoding(shareToken)));
    url.setQuery(query);
    return url;
}

QString collabLinkText(const std::optional<QUrl> &base, const QString &shareToken)
{
    const std::optional<QUrl> url = collabLinkURL(base, shareToken);
    return url ? url->toString(QUrl::FullyEncoded) : QString();
}

} // namespace orvo::collab_links
