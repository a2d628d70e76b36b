/*
 * Reads the cooldown end from a member's text field and words it for the hover help and for a
 * refused request. Both texts go through cooldownEnd(), so they agree on when a date can be shown.
 */
#include "discovery/DiscoveryCooldown.h"

#include "design/time/AbbreviatedDate.h"
#include "platform/json/IsoDateTime.h"

namespace orvo {

std::optional<QDateTime> cooldownEnd(const std::optional<QString> &cooldownUntil)
{
    if (!cooldownUntil || cooldownUntil->isEmpty())
        return std::nullopt;
    return parseIsoDateTime(*cooldownUntil);
}

QString cooldownHelpText(const std::optional<QString> &cooldownUntil, const QLocale &locale, const QTimeZone &zone)
{
    // Locale and zone matter only in this dated branch.
    if (const std::optional<QDateTime> end = cooldownEnd(cooldownUntil))
        return QStringLiteral("A new connection request is possible from ") + abbreviatedDate(*end, locale, zone);
    return QStringLiteral("A cooldown period is active before a new connection request can be sent");
}

QString cooldownRefusalText(const std::optional<QString> &cooldownUntil, const QLocale &locale, const QTimeZone &zone)
{
    QString text = QStringLiteral("A cooldown period is active for this member.");
    // The first sentence stands by itself; the dated one is appended, with its own full stop, only
    // when the end could be read.
    if (const std::optional<QDateTime> end = cooldownEnd(cooldownUntil))
        text += QStringLiteral(" A new request is possible from ") + abbreviatedDate(*end, locale, zone) + u'.';
    return text;
}

} // namespace orvo
