#include "platform/ipc/SchemeLink.h"

namespace orvo {

std::optional<QUrl> acceptedLink(const QString &text, const QString &scheme, const QString &host)
{
    // QUrl folds the scheme to lower case, so its exact spelling is checked on
    // the text itself.
    if (scheme.isEmpty() || host.isEmpty() || !text.startsWith(scheme + u':', Qt::CaseSensitive))
        return std::nullopt;
    // The authority as written must be the host: QUrl maps a host by IDNA,
    // which drops characters such as U+034F, so "auth-cal\u034Flback" would
    // read as the host; nor a user or a port, which no link of ours has.
    const qsizetype from = scheme.size() + 1;
    if (text.mid(from, 2) != QLatin1String("//"))
        return std::nullopt;
    qsizetype end = from + 2;
    while (end < text.size() && text.at(end) != u'/' && text.at(end) != u'?' && text.at(end) != u'#')
        ++end;
    if (QStringView(text).sliced(from + 2, end - from - 2).compare(host, Qt::CaseInsensitive) != 0)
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
