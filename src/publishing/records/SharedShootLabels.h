#pragma once

// The texts shown for a Story's shoots: history labels and detail lines, a
// shoot's status and plan line, a day's schedule line, and the day dates the
// server sends ("yyyy-MM-dd") as the operator reads them. No state: the
// tables are constants and every call builds what it uses.

#include "publishing/records/SharedShootRecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace orvo {

// The history label of each action key, in the order changes are offered.
const QList<std::pair<QString, QString>> &shootEventLabels();
// The status of each shoot state.
const QList<std::pair<QString, QString>> &shootStatusLabels();

// The action key's label; keys match exactly, anything else reads
// "Production updated".
QString shootEventLabel(const QString &action);
// The entry's detail line from its "change": planned and occurred dates,
// source and reason, joined with " · "; none when nothing is left.
std::optional<QString> shootEventDetail(const SharedShootEvent &event);
// The shoot's state label, "Status unavailable" for a state not listed.
QString shootStatusLabel(const SharedShoot &shoot);
// "Planned · <date>", "Date not set" for a planned shoot, else its status.
QString shootPlanLabel(const SharedShoot &shoot);
// The day's schedule line, decided on its schedule source first.
QString shootDayScheduleLabel(const SharedShootDay &day);

// Wire day dates in a zone: the Gregorian "yyyy-MM-dd" both ways. Callers
// pass the system zone; a day date names a calendar day, so the zone only
// says which day a picked moment falls on.
class ShootPlanDateFormatter
{
public:
    explicit ShootPlanDateFormatter(QTimeZone zone) : m_zone(std::move(zone)) {}

    std::optional<QDate> parse(QStringView text) const;
    // "yyyy-MM-dd"; empty for an invalid date.
    QString format(QDate date) const;
    // The calendar day a moment falls on in the formatter's zone.
    QString format(const QDateTime &moment) const;
    const QTimeZone &zone() const { return m_zone; }

private:
    QTimeZone m_zone;
};

ShootPlanDateFormatter shootPlanDateFormatter(const QTimeZone &zone);

// "d MMM yyyy" in the system locale for a wire day date; any other text
// (empty included) comes back unchanged.
QString shootDisplayDate(const QString &dayText);

} // namespace orvo
