/*
 * Seeds the demo's shared shoots and installs them into the backend. The installer creates one
 * SharedShootsStandIn, fills it with the usable call sheets and then with three shoots and their
 * history, unless a kept area already exists, and hands it to the backend. The sheets have to be
 * in place before the shoots, because one day is linked to a sheet while seeding. Ids are derived
 * from text paths, so shoots, days and history refer to each other by repeating the same path.
 * Other demo code can reach the installed object through a weak pointer that does not keep it
 * alive.
 */
#include "localbackend/demo/DemoAreas.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/shoots/SharedShootsStandIn.h"

#include <QJsonArray>

namespace orvo::localbackend::demo {

using demo_directory_detail::stableId;

namespace {

// The path text is the identity: a day and its history entries meet only if both spell it alike,
// so a changed path must be changed everywhere it is used.
QString demoShootsId(const QString &what)
{
    return procedure_kit::lowerUuid(stableId(what));
}

// The key is only the last part of the path: "coast" becomes "shoots/shoot/coast". Texts are read
// as UTF-8, and each shoot starts at revision 1 with no owner and no delivery date.
QJsonObject demoShoot(const char *key, const char *title, const char *note, const char *material, QJsonArray days)
{
    return {{QStringLiteral("id"), demoShootsId(QStringLiteral("shoots/shoot/") + QLatin1String(key))},
            {QStringLiteral("title"), QString::fromUtf8(title)},
            {QStringLiteral("owner_id"), QJsonValue::Null},
            {QStringLiteral("organiser"), QStringLiteral("internal")},
            {QStringLiteral("note"), QString::fromUtf8(note)},
            {QStringLiteral("expected_material"), QString::fromUtf8(material)},
            {QStringLiteral("delivery_on"), QJsonValue::Null},
            {QStringLiteral("revision"), 1},
            {QStringLiteral("days"), days}};
}

QJsonObject demoShootDay(const QString &id, const char *label, const char *on, const char *planState, const char *state)
{
    // The id and state are overwritten afterwards with fixed ones, so the history can name the
    // day. The plan's state and the day's own are separate: a day can be confirmed as a plan and
    // completed as a day.
    QJsonObject day = SharedShootsStandIn::newDay(QString(), QString::fromUtf8(label), QString::fromLatin1(on),
                                                  QStringLiteral("Europe/Paris"), QString::fromLatin1(planState));
    day.insert(QStringLiteral("id"), id);
    day.insert(QStringLiteral("state"), QString::fromLatin1(state));
    return day;
}

// The call sheets a day may follow: the documents' current ones.
QList<QJsonObject> demoShootSheets(const DocumentsStandIn *documents)
{
    // Without documents the list is empty, and the harbour day then keeps its own date and follows
    // no sheet.
    QList<QJsonObject> sheets;
    if (!documents)
        return sheets;
    for (const QJsonObject &sheet : documents->callSheets) {
        const QString status = sheet.value(QStringLiteral("status")).toString();
        // Either sign is enough to leave a sheet out. One with no public_state at all is kept
        // unless it is cancelled.
        if (status == QLatin1String("cancelled") || sheet.value(QStringLiteral("public_state")) == QLatin1String("past"))
            continue;
        // The sheet's production_title is carried as title here; the other fields keep their
        // names.
        sheets.append({{QStringLiteral("id"), sheet.value(QStringLiteral("id"))},
                       {QStringLiteral("title"), sheet.value(QStringLiteral("production_title"))},
                       {QStringLiteral("production_date"), sheet.value(QStringLiteral("production_date"))},
                       {QStringLiteral("timezone"), sheet.value(QStringLiteral("timezone"))},
                       {QStringLiteral("revision"), sheet.value(QStringLiteral("revision"))},
                       {QStringLiteral("status"), status}});
    }
    return sheets;
}

// One recorded change of a demo shoot, as the shoots procedure records it.
void demoShootEvent(SharedShootsStandIn &s, const char *shoot, const char *day, const char *action,
                    const char *actor, const char *at, QJsonObject change = {})
{
    // Ids run from 1 in the order of the calls, as each takes the current history size plus one.
    // The shoot is given by its short key but the day by its full path, and a null day marks a
    // change to the shoot as a whole.
    s.history.append({{QStringLiteral("id"), qint64(s.history.size() + 1)},
                      {QStringLiteral("shoot_id"), demoShootsId(QStringLiteral("shoots/shoot/") + QLatin1String(shoot))},
                      {QStringLiteral("day_id"), day ? QJsonValue(demoShootsId(QString::fromLatin1(day))) : QJsonValue()},
                      {QStringLiteral("action"), QString::fromLatin1(action)},
                      {QStringLiteral("actor_name"), QString::fromUtf8(actor)},
                      {QStringLiteral("recorded_at"), QString::fromLatin1(at)},
                      {QStringLiteral("detail"), QJsonObject{{QStringLiteral("change"), change}}}});
}

// The coast's planned shoot of two days, the second following the live call
// sheet; the ateliers' completed shoot; the night's cancelled one; each with
// the changes that brought it there.
void seedDemoShoots(SharedShootsStandIn &s)
{
    // The shoot and its candidates are both filed under this story id, so the two must use the
    // same one.
    const QString coast = demoShootsId(QStringLiteral("desk/story/coast"));
    // This day's path starts with storydocs, unlike the other days; its history entry below
    // repeats it exactly.
    QJsonObject cliffs = demoShootDay(demoShootsId(QStringLiteral("storydocs/day/coast-1")), "Cliffs & Caves",
                                      "2027-03-14", "confirmed", "planned");
    cliffs.insert(QStringLiteral("location"), QStringLiteral("\u00c9tretat, the cliff path"));
    QJsonObject harbour = demoShootDay(demoShootsId(QStringLiteral("shoots/day/coast-2")), "Harbour at dusk",
                                       "2027-03-15", "proposed", "planned");
    const QString live = demoShootsId(QStringLiteral("call-sheet-live"));
    // The sheet must be followed before addShoot, since the day is copied into the shoot's array
    // and later edits to harbour would not reach it. If no listed sheet has this id, the day stays
    // proposed for 2027-03-15.
    for (const QJsonObject &sheet : s.sheets)
        if (procedure_kit::sameId(sheet.value(QStringLiteral("id")).toString(), live))
            SharedShootsStandIn::followSheet(harbour, sheet);
    s.addShoot(coast, demoShoot("coast", "Northern Coast", "Wide landscapes at first light; portraits on the rocks.",
                                "24 selects, 3 verticals for the cover", {cliffs, harbour}));
    s.candidates.insert(coast, {QJsonObject{
                                   {QStringLiteral("id"), demoShootsId(QStringLiteral("desk/candidate/coast-ines"))},
                                   {QStringLiteral("role_key"), QStringLiteral("photographer")},
                                   {QStringLiteral("identity"),
                                    QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                                {QStringLiteral("name"), QStringLiteral("In\u00e8s Marchetti")}}}}});

    // A completed day also records when it took place and who says so; the planned and the actual
    // date are the same here. The label is left empty.
    QJsonObject atelier = demoShootDay(demoShootsId(QStringLiteral("shoots/day/ateliers-1")), "", "2026-11-20",
                                       "confirmed", "completed");
    atelier.insert(QStringLiteral("occurred_on"), QStringLiteral("2026-11-20"));
    atelier.insert(QStringLiteral("occurrence_source"), QStringLiteral("Photographer's report"));
    s.addShoot(demoShootsId(QStringLiteral("desk/story/ateliers")),
               demoShoot("ateliers", "Atelier portraits", "Hands at work, then the finished pieces.", "18 selects",
                         {atelier}));

    const QJsonObject rooftop = demoShootDay(demoShootsId(QStringLiteral("shoots/day/night-1")), "Rooftops",
                                             "2027-02-02", "proposed", "cancelled");
    s.addShoot(demoShootsId(QStringLiteral("desk/story/night")),
               demoShoot("night", "Rooftops after dark", "Long exposures over the city.", "10 selects", {rooftop}));

    // Entries are in time order within a shoot but not across them: the ateliers' entries date
    // from 2026 yet get higher ids than the coast's from 2027.
    demoShootEvent(s, "coast", nullptr, "create", kOperatorName, "2027-01-12T09:40:00Z");
    demoShootEvent(s, "coast", "storydocs/day/coast-1", "day_plan", kOperatorName, "2027-01-19T15:05:00Z",
                   {{QStringLiteral("planned_on"), QStringLiteral("2027-03-14")}});
    demoShootEvent(s, "coast", "shoots/day/coast-2", "day_designate", "In\u00e8s Marchetti", "2027-02-03T11:20:00Z");
    demoShootEvent(s, "ateliers", nullptr, "create", kOperatorName, "2026-10-28T10:00:00Z");
    demoShootEvent(s, "ateliers", "shoots/day/ateliers-1", "day_complete", kOperatorName, "2026-11-21T08:30:00Z",
                   {{QStringLiteral("occurred_on"), QStringLiteral("2026-11-20")},
                    {QStringLiteral("source"), QStringLiteral("Photographer's report")}});
    demoShootEvent(s, "night", "shoots/day/night-1", "day_cancel", kOperatorName, "2027-01-25T17:45:00Z",
                   {{QStringLiteral("reason"), QStringLiteral("No permit for the rooftops")}});
}

// A weak pointer, so this global does not prolong the object's life beyond that of its owners.
std::weak_ptr<SharedShootsStandIn> g_demoShoots;

} // namespace

// Gives null before installShoots has run and after the last owner has let go, so callers must
// test the result.
std::shared_ptr<SharedShootsStandIn> demoSharedShootsStandIn()
{
    return g_demoShoots.lock();
}

// Does nothing without a REST service; demoSharedShootsStandIn then keeps returning what it did
// before.
void installShoots(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    auto shoots = std::make_shared<SharedShootsStandIn>(tenantId());
    shoots->actorName = QString::fromLatin1(kOperatorName);
    shoots->tenantName = QString::fromLatin1(kTenantName);
    // With a kept area of this name, neither sheets nor shoots are seeded, so the demo rows are
    // not added on top of it. Otherwise the sheets come first, because seedDemoShoots searches
    // them.
    if (!procedure_kit::hasKeptArea(*rest, QString::fromLatin1(SharedShootsStandIn::kKeptAreaName))) {
        shoots->sheets = demoShootSheets(documents.get());
        seedDemoShoots(*shoots);
    }
    SharedShootsStandIn::install(backend, shoots);
    // The local shared pointer ends with this function, so the weak one stays usable only as long
    // as an owner taken on during install holds the object.
    g_demoShoots = shoots;
}

} // namespace orvo::localbackend::demo
