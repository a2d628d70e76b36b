#include "discovery/DiscoveryCooldown.h"

#include "platform/json/IsoDateTime.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace orvo {

std::optional<QDateTime> cooldownEnd(const std::optional<QString> &cooldownUntil)
{
    if (!cooldownUntil || cooldownUntil->isEmpty())
        return std::nullopt;
    return parseIsoDateTime(*cooldownUntil);
}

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

QString cooldownHelpText(const std::optional<QString> &cooldownUntil, const QLocale &locale, const QTimeZone &zone)
{
    if (const std::optional<QDateTime> end = cooldownEnd(cooldownUntil))
        return QStringLiteral("A new connection request is possible from ") + abbreviatedDate(*end, locale, zone);
    return QStringLiteral("A cooldown period is active before a new connection request can be sent");
}

QString cooldownRefusalText(const std::optional<QString> &cooldownUntil, const QLocale &locale, const QTimeZone &zone)
{
    QString text = QStringLiteral("A cooldown period is active for this member.");
    if (const std::optional<QDateTime> end = cooldownEnd(cooldownUntil))
        text += QStringLiteral(" A new request is possible from ") + abbreviatedDate(*end, locale, zone) + u'.';
    return text;
}

} // namespace orvo
