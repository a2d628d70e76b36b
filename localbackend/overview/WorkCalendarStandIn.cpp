#include "localbackend/overview/WorkCalendarStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"
#include "platform/json/IsoDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

// Text without an offset is no instant (an invalid one), never local time.
QDateTime instantOf(const QJsonObject &row, const char *key)
{
    return parseIsoDateTime(rowText(row, key)).value_or(QDateTime());
}

// Whether the row has a date in the week starting `monday` (in `zone`).
bool inWeek(const QJsonObject &row, const QString &source, const QDate &monday, const QTimeZone &zone)
{
    if (source == QLatin1String("events")) {
        const QDateTime start(monday, QTime(0, 0), zone);
        const QDateTime end(monday.addDays(7), QTime(0, 0), zone);
        const QDateTime starts = instantOf(row, "starts_at");
        const QDateTime ends = instantOf(row, "ends_at");
        const QDateTime deadline = instantOf(row, "deadline");
        const bool event = starts.isValid() && starts < end && (starts >= start || (ends.isValid() && ends > start));
        const bool due = deadline.isValid() && deadline >= start && deadline < end;
        return event || due;
    }
    const QString day = rowText(row, source == QLatin1String("brand") || source == QLatin1String("talent")
                                         ? "due_date"
                                         : "production_day");
    // As text, so a malformed day text is answered as stored.
    const QString first = monday.toString(Qt::ISODate);
    const QString last = monday.addDays(6).toString(Qt::ISODate) + QChar(0xFFFF);
    return day >= first && day <= last;
}

RpcResult answer(WorkCalendarStandIn &area, const RpcCall &call, const QString &source)
{
    const QString user = call.claims ? call.claims->value(QStringLiteral("sub")).toString() : QString();
    if (!sameId(param(call, "p_actor"), user) || !sameId(param(call, "p_tenant"), lowerUuid(area.workspace))
        || area.refused.contains(source))
        return refused(QStringLiteral("function ") + call.name);
    const QDate monday = QDate::fromString(param(call, "p_week"), Qt::ISODate);
    if (!monday.isValid())
        return invalid(QStringLiteral("p_week is not a day"));
    const QString zoneId = param(call, "p_zone");
    const QTimeZone zone = zoneId.isEmpty() ? QTimeZone::utc() : QTimeZone(zoneId.toUtf8());
    if (!zone.isValid())
        return invalid(QStringLiteral("p_zone is not a time zone"));
    const QString after = param(call, "p_after").toLower();
    const QString record = param(call, "p_record");

    QList<QJsonObject> week;
    for (const QJsonObject &row : area.rowsOf(source)) {
        const QString id = rowText(row, "id").toLower();
        if ((!record.isEmpty() && !sameId(id, record)) || (!after.isEmpty() && id <= after))
            continue;
        if (inWeek(row, source, monday, zone))
            week.append(row);
    }
    std::stable_sort(week.begin(), week.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return rowText(a, "id").toLower() < rowText(b, "id").toLower();
    });
    return rows(week.first(std::min(week.size(), WorkCalendarStandIn::kAnswerRows)), TenantColumn::Drop);
}

} // namespace

std::shared_ptr<WorkCalendarStandIn> WorkCalendarStandIn::blankFor(const WorkCalendarStandIn &, const QUuid &workspace)
{
    auto blank = std::make_shared<WorkCalendarStandIn>();
    blank->workspace = workspace;
    return blank;
}

QList<QJsonObject> WorkCalendarStandIn::rowsOf(const QString &source) const
{
    return live ? live(source) : rows.value(source);
}

void WorkCalendarStandIn::install(LocalBackend &backend, const std::shared_ptr<WorkCalendarStandIn> &s)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    const QStringList required{QStringLiteral("p_tenant"), QStringLiteral("p_actor"), QStringLiteral("p_week")};
    const QStringList optional{QStringLiteral("p_after"), QStringLiteral("p_record")};
    const auto bySource = [](QStringList sources) {
        return [sources](WorkCalendarStandIn &area, const RpcCall &call) {
            const QString source = param(call, "p_source");
            if (!sources.contains(source))
                return invalid(QStringLiteral("p_source is not one of ") + sources.join(QStringLiteral(", ")));
            return answer(area, call, source);
        };
    };
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_list_calendar_items"), required + QStringList{"p_source"},
                 optional + QStringList{"p_zone"}, bySource({QStringLiteral("events"), QStringLiteral("sheets")}));
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_list_calendar_lead_followups"),
                 required + QStringList{"p_source"}, optional,
                 bySource({QStringLiteral("brand"), QStringLiteral("talent")}));
    if (s->answersShootDays) {
        setProcedure(*rest, s, QStringLiteral("orvo_tovel_list_calendar_shoot_days"), required, optional,
                     [](WorkCalendarStandIn &area, const RpcCall &call) {
                         return answer(area, call, QStringLiteral("shoots"));
                     });
    }
}

} // namespace orvo::localbackend
