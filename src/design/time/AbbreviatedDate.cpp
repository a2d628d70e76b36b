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
    const QByteArray zoneId = zone.isValid() ? zone.id() : QByteArrayLiteral("UTC");
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
    icu::UnicodeString text;
    format->format(static_cast<UDate>(instant.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace orvo
