/*
 * Turns shoot records into the lines an operator reads, answering with a fallback label when a
 * state, action or schedule source is not one it knows. Event and status labels come from two
 * fixed tables through one lookup, while the detail, plan and schedule lines are put together by
 * rules and send their dates through shootDisplayDate. That function parses with a
 * ShootPlanDateFormatter, which can also write a date or a moment back in the wire form. The
 * functions can be called in any order.
 */
#include "publishing/records/SharedShootLabels.h"

#include "platform/json/DayDate.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>

namespace orvo {

namespace {

// Copies the rows into a hash on each call, so a key listed twice would take its last label. The
// tables themselves stay lists because a hash would lose their order.
QString lookedUp(const QList<std::pair<QString, QString>> &rows, const QString &key, const char *fallback)
{
    QHash<QString, QString> labels;
    for (const auto &[k, label] : rows)
        labels.insert(k, label);
    return labels.value(key, QString::fromUtf8(fallback));
}

// A member of the change that is a string, or none for anything else.
std::optional<QString> changeText(const EditorialJSON::Object &change, const char *key)
{
    const auto it = change.constFind(QLatin1String(key));
    // A null or a number under the key counts as absent, so one odd member does not spoil the rest
    // of the line.
    if (it == change.constEnd() || it->kind() != EditorialJSON::Kind::String)
        return std::nullopt;
    return it->toString();
}

} // namespace

const QList<std::pair<QString, QString>> &shootEventLabels()
{
    static const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("create"), QStringLiteral("Shoot planned")},
        {QStringLiteral("edit"), QStringLiteral("Shoot details updated")},
        {QStringLiteral("day_add"), QStringLiteral("Additional day planned")},
        {QStringLiteral("day_plan"), QStringLiteral("Plan updated")},
        {QStringLiteral("day_designate"), QStringLiteral("Call Sheet linked")},
        {QStringLiteral("day_return_to_plan"), QStringLiteral("New plan started")},
        {QStringLiteral("day_complete"), QStringLiteral("Shoot recorded as completed")},
        {QStringLiteral("day_correct_completion"), QStringLiteral("Completion corrected")},
        {QStringLiteral("day_reopen"), QStringLiteral("Day reopened")},
        {QStringLiteral("day_cancel"), QStringLiteral("Day cancelled")},
        {QStringLiteral("participant_add"), QStringLiteral("Participant added")},
        {QStringLiteral("reconcile_team"), QStringLiteral("Story team updated from shoot")},
        {QStringLiteral("participant_remove"), QStringLiteral("Participant removed")},
        {QStringLiteral("link"), QStringLiteral("Story linked")},
        {QStringLiteral("unlink"), QStringLiteral("Story unlinked")},
    };
    return rows;
}

const QList<std::pair<QString, QString>> &shootStatusLabels()
{
    static const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("planned"), QStringLiteral("Planned")},
        {QStringLiteral("partly_completed"), QStringLiteral("Partly completed")},
        {QStringLiteral("completed"), QStringLiteral("Shoot completed")},
        {QStringLiteral("cancelled"), QStringLiteral("Cancelled")},
    };
    return rows;
}

QString shootEventLabel(const QString &action)
{
    return lookedUp(shootEventLabels(), action, "Production updated");
}

std::optional<QString> shootEventDetail(const SharedShootEvent &event)
{
    if (event.detail.kind() != EditorialJSON::Kind::Object)
        return std::nullopt;
    const EditorialJSON::Object detail = event.detail.toObject();
    const auto change = detail.constFind(QStringLiteral("change"));
    if (change == detail.constEnd() || change->kind() != EditorialJSON::Kind::Object)
        return std::nullopt;
    const EditorialJSON::Object fields = change->toObject();

    QStringList parts;
    // Skips empty text as well as missing text, so no separator is left with nothing beside it.
    const auto add = [&parts](const std::optional<QString> &part) {
        if (part && !part->isEmpty())
            parts.append(*part);
    };
    const auto date = [&fields](const char *key) -> std::optional<QString> {
        const std::optional<QString> text = changeText(fields, key);
        return text ? std::optional<QString>(shootDisplayDate(*text)) : std::nullopt;
    };
    // The order of these calls is the order on screen: a change with planned_on "2025-03-07" and
    // reason "Rain" gives "7 Mar 2025 · Rain" in an English locale.
    add(date("planned_on"));
    add(date("occurred_on"));
    add(changeText(fields, "source"));
    add(changeText(fields, "reason"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString shootStatusLabel(const SharedShoot &shoot)
{
    return lookedUp(shootStatusLabels(), shoot.state, "Status unavailable");
}

QString shootPlanLabel(const SharedShoot &shoot)
{
    // The next date counts only while the shoot is planned; a partly completed shoot shows its
    // status even when nextOn is set.
    if (shoot.state != QLatin1String("planned"))
        return shootStatusLabel(shoot);
    if (!shoot.nextOn)
        return QStringLiteral("Date not set");
    return QStringLiteral("Planned \u00b7 ") + shootDisplayDate(*shoot.nextOn);
}

QString shootDayScheduleLabel(const SharedShootDay &day)
{
    const QString &source = day.scheduleSource;
    if (source == QLatin1String("cancelled"))
        return QStringLiteral("Call Sheet cancelled \u00b7 no current schedule");
    if (source == QLatin1String("unavailable"))
        return QStringLiteral("Call Sheet unavailable \u00b7 no current schedule");
    // Unknown sources stop here, before the date is looked at, so a date whose source is not
    // recognised is never shown as a schedule.
    if (source != QLatin1String("planning") && source != QLatin1String("call_sheet"))
        return QStringLiteral("Schedule unavailable");
    if (!day.scheduledOn)
        return QStringLiteral("Date not set");
    const QString date = shootDisplayDate(*day.scheduledOn);
    // A call sheet date stands without the plan being confirmed; a planning date of 2025-03-07
    // with planState "proposed" reads "7 Mar 2025 · Provisional" in an English locale.
    if (day.planState == QLatin1String("confirmed") || source == QLatin1String("call_sheet"))
        return date;
    return date + QStringLiteral(" \u00b7 Provisional");
}

std::optional<QDate> ShootPlanDateFormatter::parse(QStringView text) const
{
    return parseDayDate(text);
}

QString ShootPlanDateFormatter::format(QDate date) const
{
    return formatDayDate(date);
}

QString ShootPlanDateFormatter::format(const QDateTime &moment) const
{
    // Converts to the zone before taking the day: 23:30 UTC on 7 March is 01:30 on 8 March at
    // UTC+2, so the result there is "2025-03-08".
    return moment.isValid() ? formatDayDate(moment.toTimeZone(m_zone).date()) : QString();
}

ShootPlanDateFormatter shootPlanDateFormatter(const QTimeZone &zone)
{
    return ShootPlanDateFormatter(zone);
}

QString shootDisplayDate(const QString &dayText)
{
    // The zone plays no part in parsing; it is passed because the formatter cannot be built
    // without one.
    const std::optional<QDate> day = shootPlanDateFormatter(QTimeZone::systemTimeZone()).parse(dayText);
    if (!day)
        return dayText;
    return QLocale().toString(*day, QStringLiteral("d MMM yyyy"));
}

} // namespace orvo
