#include "appstate/ClientVersion.h"

#include "platform/json/IsoDateTime.h"
#include "platform/settings/BuildSettings.h"
#include "platform/updater/VersionNumber.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace orvo {

const QString &clientVersion()
{
    static const QString version =
        BuildSettings().value(QStringLiteral("ORVO_VERSION")).value_or(QStringLiteral("unknown"));
    return version;
}

qint64 clientBuild()
{
    static const qint64 build = parseBuildNumber(BuildSettings().value(QStringLiteral("ORVO_BUILD")));
    return build;
}

qint64 parseBuildNumber(const std::optional<QString> &text)
{
    if (!text)
        return 0;
    QStringView digits(*text);
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 value = QStringView(*text).toLongLong(&ok, 10);
    return ok ? value : 0;
}

bool isClientOlderThan(const QString &mineVersion, qint64 mineBuild, const QString &version, qint64 build)
{
    return isOlder(parseVersion(mineVersion), mineBuild, parseVersion(version), build);
}

bool clientIsOlderThan(const QString &version, qint64 build)
{
    return isClientOlderThan(clientVersion(), clientBuild(), version, build);
}

QString formatUpgradeDate(const QString &text)
{
    const std::optional<QDateTime> instant = parseIsoDateTime(text);
    if (!instant)
        return text;
    const QLocale locale;
    // The long date without its weekday, then the short time.
    QString dateFormat = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    dateFormat.remove(weekday);
    const QDateTime local = instant->toLocalTime();
    return locale.toString(local.date(), dateFormat.trimmed()) + QStringLiteral(", ")
           + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace orvo
