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
    return consoleDate(date->toLocalTime().date());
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
