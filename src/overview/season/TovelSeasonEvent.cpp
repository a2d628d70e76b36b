/*
 * Gives the season event its JSON coding and checks its day texts.
 */
#include "overview/season/TovelSeasonEvent.h"

#include "platform/json/DayDate.h"
#include "platform/json/WireRecord.h"

#include <QTimeZone>

namespace orvo {

ORVO_WIRE_DEFINE_CODING(TovelSeasonEvent)

bool TovelSeasonEvent::hasValidDays() const
{
    // Text order is calendar order only for parsed days, hence last; equal days pass.
    return seasonDayDate(startsOn) && seasonDayDate(endsOn) && !(endsOn < startsOn);
}

std::optional<QDate> seasonDayDate(const QString &text)
{
    return parseDayDate(text);
}

QString seasonDayKey(const QDateTime &instant)
{
    return formatDayDate(instant.toTimeZone(QTimeZone::systemTimeZone()).date());
}

} // namespace orvo
