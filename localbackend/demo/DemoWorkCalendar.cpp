#include "localbackend/demo/DemoAreas.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/overview/WorkCalendarStandIn.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/shoots/SharedShootsStandIn.h"

#include <QJsonArray>

namespace orvo::localbackend::demo {

namespace {

using procedure_kit::rowText;

// The key of `from` under the calendar's name, when it holds a value.
void carry(QJsonObject &row, const char *key, const QJsonObject &from, const char *fromKey)
{
    // Missing, null and empty text are all left out, so the calendar sees an absent key rather
    // than an empty one. Other values pass, including 0 and false.
    const QJsonValue value = from.value(QLatin1String(fromKey));
    if (!value.isNull() && !value.isUndefined() && !(value.isString() && value.toString().isEmpty()))
        row.insert(QLatin1String(key), value);
}

QList<QJsonObject> eventRows(const EventsStandIn &events)
{
    QList<QJsonObject> rows;
    for (const QJsonObject &event : events.events) {
        // An archived_at that is present but null still means a live event.
        if (event.contains(QStringLiteral("archived_at")) && !event.value(QStringLiteral("archived_at")).isNull())
            continue;
        QJsonObject row{{"id", event.value(QStringLiteral("id"))}, {"title", event.value(QStringLiteral("title"))}};
        carry(row, "status", event, "status");
        carry(row, "zone", event, "timezone");
        carry(row, "starts_at", event, "starts_at");
        carry(row, "ends_at", event, "ends_at");
        carry(row, "deadline", event, "rsvp_deadline");
        carry(row, "updated_at", event, "updated_at");
        rows.append(row);
    }
    return rows;
}

// Lists the call sheets, leaving out revoked and cancelled ones.
QList<QJsonObject> sheetRows(const DocumentsStandIn &documents)
{
    QList<QJsonObject> rows;
    for (const QJsonObject &sheet : documents.callSheets) {
        const QString status = rowText(sheet, "status");
        if (status == QLatin1String("revoked") || status == QLatin1String("cancelled"))
            continue;
        QJsonObject row{{"id", sheet.value(QStringLiteral("id"))},
                        {"title", sheet.value(QStringLiteral("production_title"))}};
        // Two different fields are in play: "status" decides above whether the sheet is listed,
        // while the calendar's status comes from "public_state".
        carry(row, "status", sheet, "public_state");
        carry(row, "zone", sheet, "timezone");
        carry(row, "production_day", sheet, "production_date");
        rows.append(row);
    }
    return rows;
}

QList<QJsonObject> shootRows(const SharedShootsStandIn &shoots)
{
    QList<QJsonObject> rows;
    for (const QJsonObject &shoot : shoots.shoots) {
        // One row for each day: a shoot of three days gives three rows, and one without days gives
        // none.
        for (const QJsonValue &day : shoot.value(QStringLiteral("days")).toArray())
            rows.append(SharedShootsStandIn::calendarRow(shoot, day.toObject()));
    }
    return rows;
}

// The open leads of brand or talent relationships with a due day.
QList<QJsonObject> followupRows(const RelationshipsStandIn &relationships, const QString &kind)
{
    // The lookups are built once, before the loop over the leads. Their keys are lower case, and
    // each lookup below lowers its id too, so ids written in different case still meet.
    QHash<QString, QJsonObject> byId;
    for (const QJsonObject &relationship : relationships.relationships)
        byId.insert(rowText(relationship, "id").toLower(), relationship);
    QHash<QString, QString> brandNames;
    for (const QJsonObject &brand : relationships.brands)
        brandNames.insert(rowText(brand, "id").toLower(), rowText(brand, "name"));
    QHash<QString, QString> issueNames;
    for (const QJsonObject &issue : relationships.issues)
        issueNames.insert(rowText(issue, "id").toLower(), rowText(issue, "name"));

    QList<QJsonObject> rows;
    for (const QJsonObject &lead : relationships.opportunities) {
        // An unknown relationship gives an empty object, whose kind does not match, so its leads
        // drop out in the next check.
        const QJsonObject relationship = byId.value(rowText(lead, "relationship_id").toLower());
        if (rowText(relationship, "kind") != kind || lead.value(QStringLiteral("archived")).toBool()
            || !lead.contains(QStringLiteral("due_date")))
            continue;
        QJsonObject row{{"id", lead.value(QStringLiteral("id"))}, {"title", lead.value(QStringLiteral("title"))}};
        carry(row, "status", lead, "stage");
        carry(row, "due_date", lead, "due_date");
        carry(row, "next_action", lead, "next_action");
        // A brand's name comes from the list of brands, any other kind's from the identity inside
        // the relationship itself.
        const QString subject = kind == QLatin1String("brand")
            ? brandNames.value(rowText(relationship, "brand_id").toLower())
            : relationship.value(QStringLiteral("identity")).toObject().value(QStringLiteral("name")).toString();
        if (!subject.isEmpty())
            row.insert(QStringLiteral("subject"), subject);
        QJsonArray issues;
        // An issue id without a known name is skipped; the names keep the order of the lead's ids.
        for (const QJsonValue &issue : lead.value(QStringLiteral("issue_ids")).toArray())
            if (const QString name = issueNames.value(issue.toString().toLower()); !name.isEmpty())
                issues.append(name);
        if (!issues.isEmpty())
            row.insert(QStringLiteral("issue_names"), issues);
        rows.append(row);
    }
    return rows;
}

// Does not own the calendar, so this global cannot keep it alive after its last owner lets go.
std::weak_ptr<WorkCalendarStandIn> g_demoCalendar;

} // namespace

// Null before the first install and again once the calendar is gone, so check the result.
std::shared_ptr<WorkCalendarStandIn> demoWorkCalendarStandIn()
{
    return g_demoCalendar.lock();
}

void installWorkCalendar(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents)
{
    auto calendar = std::make_shared<WorkCalendarStandIn>();
    calendar->workspace = tenantId();
    calendar->live = [events = std::weak_ptr<EventsStandIn>(demoEventsStandIn()),
                      sheets = std::weak_ptr<DocumentsStandIn>(documents),
                      shoots = std::weak_ptr<SharedShootsStandIn>(demoSharedShootsStandIn()),
                      leads = std::weak_ptr<RelationshipsStandIn>(demoRelationshipsStandIn())](const QString &source) {
        if (source == QLatin1String("events")) {
            const auto held = events.lock();
            return held ? eventRows(*held) : QList<QJsonObject>();
        }
        if (source == QLatin1String("sheets")) {
            const auto held = sheets.lock();
            return held ? sheetRows(*held) : QList<QJsonObject>();
        }
        if (source == QLatin1String("shoots")) {
            const auto held = shoots.lock();
            return held ? shootRows(*held) : QList<QJsonObject>();
        }
        // Any other source name is taken as the kind of relationship, so "brand" lists the brands'
        // leads and a name no relationship has gives no rows.
        const auto held = leads.lock();
        return held ? followupRows(*held, source) : QList<QJsonObject>();
    };
    // The shoots stand-in answers the shoot days' procedure itself, each day
    // with the whole record the shoot-day sheet reads; the rows here are the
    // same days as the calendar lists them.
    calendar->answersShootDays = false;
    // The workspace, the row source and the flag are set before this call, so the calendar is
    // complete when it is installed.
    WorkCalendarStandIn::install(backend, calendar);
    g_demoCalendar = calendar;
}

} // namespace orvo::localbackend::demo
