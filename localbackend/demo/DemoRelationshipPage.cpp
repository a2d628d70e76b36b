// What makes a demo relationship worth opening on its own page: Ada Voss's
// talent relationship with a live and an archived lead, updates the demo's
// operator logged (theirs to edit), a correction, a stage change put on hold,
// system record changes and a linked Story the desk does not hold; and
// Maison Verrier's general updates.
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/json/IsoDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend::demo {

namespace {

using demo_directory_detail::stableId;

QString demoPageId(const QString &what)
{
    return procedure_kit::lowerUuid(stableId(QStringLiteral("relationships/") + what));
}

QString demoPageDeskId(const QString &what)
{
    return procedure_kit::lowerUuid(stableId(what));
}

QString demoPageTime(int daysAgo, int hour)
{
    const QDateTime when(QDate::currentDate().addDays(-daysAgo), QTime(hour, 0), Qt::UTC);
    return formatIsoDateTime(when, IsoFraction::None);
}

struct DemoPageEntry
{
    const char *key;
    const char *relationship;
    const char *lead; // empty: the relationship's own entry
    const char *type;
    QString title;
    QString detail;
    int daysAgo;
    int hour;
    // Logged by the demo's operator as an update of their own: theirs to edit.
    bool byOperator = false;
};

QJsonObject demoPageEntry(const DemoPageEntry &e)
{
    QJsonObject row{{QStringLiteral("id"), demoPageId(QLatin1String(e.key))},
                    {QStringLiteral("relationship_id"), demoPageId(QLatin1String(e.relationship))},
                    {QStringLiteral("event_type"), QLatin1String(e.type)},
                    {QStringLiteral("title"), e.title},
                    {QStringLiteral("detail"), e.detail},
                    {QStringLiteral("actor_name"), QString::fromLatin1(kOperatorName)},
                    {QStringLiteral("statement_source"), QString()},
                    {QStringLiteral("context_issues"), QJsonArray()},
                    {QStringLiteral("context_stories"), QJsonArray()},
                    {QStringLiteral("changes"), QJsonObject()},
                    {QStringLiteral("created_at"), demoPageTime(e.daysAgo, e.hour)}};
    if (*e.lead)
        row.insert(QStringLiteral("opportunity_id"), demoPageId(QLatin1String(e.lead)));
    if (e.byOperator) {
        row.insert(QStringLiteral("by_operator"), true);
        row.insert(QStringLiteral("note_revision"), 1);
    }
    return row;
}

} // namespace

void seedDemoRelationshipPage(RelationshipsStandIn &s)
{
    const QString spring = demoPageId(QStringLiteral("issue/spring"));
    const QString summer = demoPageId(QStringLiteral("issue/summer"));
    const QString night = demoPageDeskId(QStringLiteral("desk/story/night"));
    const QString harbour = demoPageDeskId(QStringLiteral("desk/story/harbour"));
    // A Story the lead was linked to that the desk no longer lists.
    const QString retired = demoPageDeskId(QStringLiteral("desk/story/retired-lookbook"));

    // Ada's portfolio lead plans a desk Story and names one the desk lost.
    if (QJsonObject *portfolio =
            procedure_kit::rowWithId(s.opportunities, demoPageId(QStringLiteral("lead/ada-portfolio"))))
        portfolio->insert(QStringLiteral("story_ids"), QJsonArray{night, retired});
    // An earlier lead of hers, put on hold and archived.
    s.opportunities.append(QJsonObject{
        {QStringLiteral("id"), demoPageId(QStringLiteral("lead/ada-campaign"))},
        {QStringLiteral("relationship_id"), demoPageId(QStringLiteral("rel/ada"))},
        {QStringLiteral("title"), QStringLiteral("Autumn campaign portraits")},
        {QStringLiteral("summary"), QStringLiteral("Portraits for the autumn campaign pages.")},
        {QStringLiteral("stage"), QStringLiteral("on_hold")},
        {QStringLiteral("next_action"), QString()},
        {QStringLiteral("owner_id"), demoPageDeskId(QStringLiteral("desk/owner/demo"))},
        {QStringLiteral("next_step_completed"), false},
        {QStringLiteral("revision"), 4},
        {QStringLiteral("archived"), true},
        {QStringLiteral("due_date"), QDate::currentDate().addDays(-12).toString(Qt::ISODate)},
        {QStringLiteral("issue_ids"), QJsonArray{spring}},
        {QStringLiteral("story_ids"), QJsonArray{harbour}}});

    const DemoPageEntry entries[] = {
        {"event/ada-call", "rel/ada", "lead/ada-portfolio", "call_pitch", QStringLiteral("Call with Mara"),
         QStringLiteral("Mara confirmed Ada's new series is ready to show."), 1, 15, true},
        {"event/ada-reply", "rel/ada", "lead/ada-portfolio", "external_reply", QStringLiteral("Availability"),
         QStringLiteral("Ada is available in June."), 3, 11, true},
        {"event/ada-correction", "rel/ada", "lead/ada-portfolio", "correction", QStringLiteral("Availability"),
         QStringLiteral("Ada is available from mid-June, not the start of the month."), 2, 9, true},
        {"event/ada-team-note", "rel/ada", "lead/ada-portfolio", "team_note", QStringLiteral("Studio visit booked"),
         QStringLiteral("Studio visit booked\nWe see the prints on Thursday."), 2, 16, true},
        {"event/ada-proposal", "rel/ada", "lead/ada-portfolio", "proposal", QStringLiteral("Rates for the portfolio"),
         QStringLiteral("Eight pages, two portraits for the opener."), 4, 14, true},
        {"event/ada-campaign-created", "rel/ada", "lead/ada-campaign", "opportunity_create",
         QStringLiteral("Autumn campaign portraits"), QString(), 60, 10},
        {"event/ada-campaign-hold", "rel/ada", "lead/ada-campaign", "opportunity_edit", QStringLiteral("Lead updated"),
         QString(), 40, 12},
        {"event/ada-campaign-archived", "rel/ada", "lead/ada-campaign", "opportunity_archive",
         QStringLiteral("opportunity_archive"), QString(), 30, 9},
        {"event/ada-classified", "rel/ada", "", "relationship_edit", QStringLiteral("relationship_edit"), QString(), 50,
         11},
        {"event/ada-representative", "rel/ada", "", "representative_add", QStringLiteral("Representative added"),
         QStringLiteral("Mara Lindqvist"), 70, 10},
        {"event/verrier-press-day", "rel/verrier", "", "relationship_note", QStringLiteral("Press day in March"),
         QStringLiteral("Press day in March\nInès invited the team to the March press day in Paris."), 7, 13, true},
        {"event/verrier-budget", "rel/verrier", "", "relationship_note", QStringLiteral("Budget confirmed for 2027"),
         QStringLiteral("Budget confirmed for 2027"), 12, 10, true},
    };
    QList<QJsonObject> added;
    for (const DemoPageEntry &e : entries)
        added.append(demoPageEntry(e));
    const auto named = [&](const char *key) -> QJsonObject & {
        return *procedure_kit::rowWithId(added, demoPageId(QLatin1String(key)));
    };
    // The call was about the summer Issue and its night Story.
    named("event/ada-call").insert(QStringLiteral("context_issues"), QJsonArray{summer});
    named("event/ada-call").insert(QStringLiteral("context_stories"), QJsonArray{night});
    named("event/ada-reply").insert(QStringLiteral("statement_source"), QStringLiteral("Mara Lindqvist"));
    named("event/ada-correction").insert(QStringLiteral("supersedes"), demoPageId(QStringLiteral("event/ada-reply")));
    named("event/ada-proposal").insert(QStringLiteral("context_issues"), QJsonArray{summer});
    named("event/ada-campaign-hold")
        .insert(QStringLiteral("changes"),
                QJsonObject{{QStringLiteral("before"), QJsonObject{{QStringLiteral("stage"), QStringLiteral("discussion")},
                                                                   {QStringLiteral("due_date"), QJsonValue::Null}}},
                            {QStringLiteral("after"),
                             QJsonObject{{QStringLiteral("stage"), QStringLiteral("on_hold")},
                                         {QStringLiteral("due_date"),
                                          QDate::currentDate().addDays(-12).toString(Qt::ISODate)}}}});
    named("event/ada-campaign-hold").insert(QStringLiteral("context_issues"), QJsonArray{spring});
    named("event/ada-campaign-archived")
        .insert(QStringLiteral("changes"),
                QJsonObject{{QStringLiteral("before"), QJsonObject{{QStringLiteral("archived"), false}}},
                            {QStringLiteral("after"), QJsonObject{{QStringLiteral("archived"), true}}}});
    named("event/ada-classified")
        .insert(QStringLiteral("changes"),
                QJsonObject{{QStringLiteral("before"), QJsonObject{{QStringLiteral("classification"), QString()}}},
                            {QStringLiteral("after"), QJsonObject{{QStringLiteral("classification"), QStringLiteral("T1")}}}});
    for (const char *key : {"event/verrier-press-day", "event/verrier-budget"})
        named(key).insert(QStringLiteral("brand_id"), demoPageId(QStringLiteral("brand/verrier")));
    s.events.append(added);
    // Newest first, as the backend lists them.
    std::stable_sort(s.events.begin(), s.events.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("created_at")).toString() > b.value(QStringLiteral("created_at")).toString();
    });
}

} // namespace orvo::localbackend::demo
