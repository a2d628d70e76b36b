#include "editorial/InstagramHandle.h"

#include <QRegularExpression>
#include <QStringList>

namespace orvo {

std::optional<QString> normalizeInstagramHandle(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString handle = text->trimmed().toLower();

    static const QStringList kProfilePrefixes{
        QStringLiteral("https://www.instagram.com/"), QStringLiteral("https://instagram.com/"),
        QStringLiteral("http://www.instagram.com/"),  QStringLiteral("http://instagram.com/"),
        QStringLiteral("www.instagram.com/"),         QStringLiteral("instagram.com/"),
    };
    for (const QString &prefix : kProfilePrefixes) {
        if (!handle.startsWith(prefix))
            continue;
        handle = handle.mid(prefix.size());
        const qsizetype cut = handle.indexOf(QRegularExpression(QStringLiteral("[?#]")));
        if (cut >= 0)
            handle.truncate(cut);
        if (handle.endsWith(QLatin1Char('/')))
            handle.chop(1);
        break;
    }
    while (handle.startsWith(QLatin1Char('@')))
        handle.remove(0, 1);

    static const QStringList kReserved{
        QStringLiteral("accounts"), QStringLiteral("about"),    QStringLiteral("api"),     QStringLiteral("developer"),
        QStringLiteral("developers"), QStringLiteral("direct"), QStringLiteral("directory"), QStringLiteral("emails"),
        QStringLiteral("explore"),  QStringLiteral("legal"),    QStringLiteral("p"),       QStringLiteral("press"),
        QStringLiteral("privacy"),  QStringLiteral("reel"),     QStringLiteral("reels"),   QStringLiteral("share"),
        QStringLiteral("static"),   QStringLiteral("stories"),  QStringLiteral("terms"),   QStringLiteral("tv"),
        QStringLiteral("web"),
    };
    static const QRegularExpression kHandle(QStringLiteral("^[a-z0-9._]{1,30}$"));
    if (kReserved.contains(handle) || handle == QStringLiteral(".") || handle == QStringLiteral("..")
        || !kHandle.match(handle).hasMatch())
        return std::nullopt;
    return handle;
}

bool isAcceptableInstagramInput(const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    return normalizeInstagramHandle(text).has_value();
}

} // namespace orvo
