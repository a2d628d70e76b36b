#include "platform/text/ConsoleDate.h"

namespace orvo {

QString consoleDateFormat(const QLocale &locale)
{
    // The order of the locale's own short date; its separators and digit
    // counts are not kept (an abbreviated month reads in any of them).
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = shortFormat.indexOf(QLatin1Char('d'));
    const qsizetype month = shortFormat.indexOf(QLatin1Char('M'));
    const qsizetype year = shortFormat.indexOf(QLatin1Char('y'));
    if (year >= 0 && (day < 0 || year < day) && (month < 0 || year < month))
        return QStringLiteral("yyyy MMM d");
    if (month >= 0 && day >= 0 && month < day)
        return QStringLiteral("MMM d, yyyy");
    return QStringLiteral("d MMM yyyy");
}

QString consoleDate(const QDate &day, const QLocale &locale)
{
    if (!day.isValid())
        return QStringLiteral("\u2014");
    return locale.toString(day, consoleDateFormat(locale));
}

} // namespace orvo
