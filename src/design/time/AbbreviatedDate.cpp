#include "design/time/AbbreviatedDate.h"

#include "platform/text/ConsoleDate.h"

namespace orvo {

QString abbreviatedDate(const QDateTime &instant, const QLocale &locale, const QTimeZone &zone)
{
    // The console's one way of writing a day, on the day of `zone`.
    return consoleDate(instant.toTimeZone(zone.isValid() ? zone : QTimeZone::utc()).date(), locale);
}

} // namespace orvo
