#include "design/time/AbbreviatedDate.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace orvo {

QString abbreviatedDate(const QDateTime &instant, const QLocale &locale, const QTimeZone &zone)
{
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icuLocale));
    if (!format)
        return QLocale(locale).toString(instant.toTimeZone(zone).date(), QLocale::ShortFormat);
    // The zone's day is taken by Qt, which knows fixed offsets and rule-given
    // machine zones that ICU would read as UTC; ICU only words that day, at
    // its noon in UTC so no zone of its own can move it.
    const QDate day = instant.toTimeZone(zone.isValid() ? zone : QTimeZone(QByteArrayLiteral("UTC"))).date();
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8("UTC")));
    const QDateTime noon(day, QTime(12, 0), Qt::UTC);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(noon.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace orvo
