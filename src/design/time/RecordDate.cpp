#include "design/time/RecordDate.h"

#include "platform/json/IsoDateTime.h"

#include <QLocale>
#include <QRegularExpression>

namespace orvo {

std::optional<QDateTime> parseRecordDate(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // A full date-time with a zone; the strict helper reads both forms.
    static const QRegularExpression kShape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    if (!kShape.match(*text).hasMatch())
        return std::nullopt;
    return parseIsoDateTime(*text);
}

QString formattedRecordDate(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("\u2014");
    const QLocale locale;
    // Day, abbreviated month and year in the locale's order ("Mar 5, 2024").
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(QRegularExpression(QStringLiteral("M+")), QStringLiteral("MMM"));
    format.replace(QRegularExpression(QStringLiteral("d+")), QStringLiteral("d"));
    format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    if (locale.language() == QLocale::English && locale.territory() == QLocale::UnitedStates)
        format = QStringLiteral("MMM d, yyyy");
    return locale.toString(date->toLocalTime().date(), format);
}

QString shortTimeText(const QTime &time)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // The seconds with the separator before them ("HH:mm:ss", "h.mm.ss").
    static const QRegularExpression kSeconds(QStringLiteral("[^hHmaApPt]?s+"));
    format.remove(kSeconds);
    return locale.toString(time, format.trimmed());
}

QString formattedRecordDate(const std::optional<QString> &text)
{
    return formattedRecordDate(parseRecordDate(text));
}

} // namespace orvo
