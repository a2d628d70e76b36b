#include "platform/ipc/SchemeLink.h"

namespace orvo {

std::optional<QUrl> acceptedLink(const QString &text, const QString &scheme, const QString &host)
{
    // QUrl folds the scheme to lower case, so its exact spelling is checked on
    // the text itself.
    if (scheme.isEmpty() || host.isEmpty() || !text.startsWith(scheme + u':', Qt::CaseSensitive))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host() != host.toLower())
        return std::nullopt;
    return url;
}

QStringList linkArguments(const QStringList &arguments, const QString &scheme, const QString &host)
{
    QStringList links;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (acceptedLink(arguments.at(i), scheme, host))
            links.append(arguments.at(i));
    }
    return links;
}

} // namespace orvo
