#include "localbackend/relationships/RelationshipsStandIn.h"

#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/relationships/RelationshipsStandInNotes.h"
#include "localbackend/relationships/RelationshipsStandInWrites.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

QJsonValue relationshipsStandInArray(const QList<QJsonObject> &rows)
{
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    return array;
}

// orvo_tovel_overview_leads: the caller's active opportunities of a kind
// ("brand" or "talent"), soonest due first (undated last), each named by its
// brand or person as "subject"; with "p_record" only that lead while it is
// still active. Ids must be the caller's workspace and the caller.
RpcResult relationshipsStandInOverviewLeads(const RelationshipsStandIn &s, const RpcCall &call)
{
    if (!s.canRead || !s.editorialCanRead || !sameId(param(call, "p_tenant"), lowerUuid(s.tenant()))
        || !sameId(param(call, "p_actor"), call.claims->value(QStringLiteral("sub")).toString()))
        return refused(QStringLiteral("function orvo_tovel_overview_leads"));
    const QString kind = param(call, "p_kind");
    if (kind != QLatin1String("brand") && kind != QLatin1String("talent"))
        return invalid(QStringLiteral("p_kind must be brand or talent"));
    const QString record = param(call, "p_record");
    QList<QJsonObject> leads;
    for (const QJsonObject &lead : s.opportunities) {
        if (lead.value(QStringLiteral("archived")).toBool() || (!record.isEmpty() && !sameId(rowText(lead, "id"), record)))
            continue;
        const QJsonObject *relationship = nullptr;
        for (const QJsonObject &row : s.relationships)
            if (sameId(rowText(row, "id"), rowText(lead, "relationship_id")))
                relationship = &row;
        if (!relationship || relationship->value(QStringLiteral("archived")).toBool()
            || rowText(*relationship, "kind") != kind)
            continue;
        QJsonObject row{{QStringLiteral("id"), lead.value(QStringLiteral("id"))},
                        {QStringLiteral("relationship_id"), lead.value(QStringLiteral("relationship_id"))},
                        {QStringLiteral("title"), lead.value(QStringLiteral("title"))},
                        {QStringLiteral("stage"), lead.value(QStringLiteral("stage"))}};
        QString subject = relationship->value(QStringLiteral("identity")).toObject().value(QStringLiteral("name")).toString();
        for (const QJsonObject &brand : s.brands)
            if (sameId(rowText(brand, "id"), rowText(*relationship, "brand_id")))
                subject = rowText(brand, "name");
        row.insert(QStringLiteral("subject"), subject.isEmpty() ? QJsonValue() : QJsonValue(subject));
        for (const char *key : {"next_action", "due_date"})
            if (!rowText(lead, key).isEmpty())
                row.insert(QLatin1String(key), lead.value(QLatin1String(key)));
        leads.append(row);
    }
    std::stable_sort(leads.begin(), leads.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QString dueA = rowText(a, "due_date"), dueB = rowText(b, "due_date");
        if (dueA.isEmpty() != dueB.isEmpty())
            return dueB.isEmpty();
        return dueA < dueB;
    });
    return rows(leads);
}

QJsonObject relationshipsStandInWorkspace(const RelationshipsStandIn &s, const RpcCall &call)
{
    const QJsonObject access{{QStringLiteral("tenant_id"), lowerUuid(s.tenant())},
                             {QStringLiteral("actor_id"), call.claims->value(QStringLiteral("sub")).toString().toLower()},
                             {QStringLiteral("actor_name"), s.actorName},
                             {QStringLiteral("can_read"), s.canRead},
                             {QStringLiteral("directory_can_write"), s.directoryCanWrite},
                             {QStringLiteral("editorial_can_read"), s.editorialCanRead},
                             {QStringLiteral("editorial_can_write"), s.editorialCanWrite}};
    QJsonObject workspace{{QStringLiteral("access"), access},
            {QStringLiteral("issues"), relationshipsStandInArray(s.issues)},
            {QStringLiteral("brands"), relationshipsStandInArray(s.brands)},
            {QStringLiteral("agencies"), relationshipsStandInArray(s.agencies)},
            {QStringLiteral("associations"), relationshipsStandInArray(s.associations)},
            {QStringLiteral("agency_associations"), relationshipsStandInArray(s.agencyAssociations)},
            {QStringLiteral("agency_contacts"), relationshipsStandInArray(s.agencyContacts)},
            {QStringLiteral("agency_talent"), relationshipsStandInArray(s.agencyTalent)},
            {QStringLiteral("relationships"), relationshipsStandInArray(s.relationships)},
            {QStringLiteral("representatives"), relationshipsStandInArray(s.representatives)},
            {QStringLiteral("opportunities"), relationshipsStandInArray(s.opportunities)},
            {QStringLiteral("events"), relationshipsStandInEvents(s.events, call.claims->value(QStringLiteral("sub")).toString().toLower())},
            {QStringLiteral("general_updates"), true},
            {QStringLiteral("contact_link_creation"), true}};
    if (s.leadControlsVersion)
        workspace.insert(QStringLiteral("lead_controls_version"), *s.leadControlsVersion);
    return workspace;
}

} // namespace

RelationshipsStandIn::RelationshipsStandIn(QUuid tenant) : m_tenant(tenant) {}

std::shared_ptr<RelationshipsStandIn> RelationshipsStandIn::blankFor(const RelationshipsStandIn &, const QUuid &workspace)
{
    return std::make_shared<RelationshipsStandIn>(workspace);
}

namespace {

template <typename Self, typename Visit>
void relationshipsKeptRecords(Self &self, Visit &&visit)
{
    visit("issues", self.issues);
    visit("brands", self.brands);
    visit("agencies", self.agencies);
    visit("associations", self.associations);
    visit("agency_associations", self.agencyAssociations);
    visit("agency_contacts", self.agencyContacts);
    visit("agency_talent", self.agencyTalent);
    visit("relationships", self.relationships);
    visit("representatives", self.representatives);
    visit("opportunities", self.opportunities);
    visit("events", self.events);
    visit("receipts", self.receipts);
}

} // namespace

QJsonObject RelationshipsStandIn::saveState() const
{
    QJsonObject state = keptLists([this](auto &&visit) { relationshipsKeptRecords(*this, visit); }, m_keptLists);
    return m_keptLists.settled(std::move(state));
}

void RelationshipsStandIn::restoreState(const QJsonObject &state)
{
    takeBackLists(state, [this](auto &&visit) { relationshipsKeptRecords(*this, visit); });
}

void RelationshipsStandIn::install(LocalBackend &backend, const std::shared_ptr<RelationshipsStandIn> &relationships)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    keepArea(*rest, relationships, QString::fromLatin1(kKeptAreaName));
    setProcedure(*rest, relationships, QStringLiteral("orvo_tovel_get_relationships"), {}, {},
                 [](RelationshipsStandIn &s, const RpcCall &call) {
                     if (!s.canRead)
                         return refused(QStringLiteral("relationships"));
                     return RpcResult::value(relationshipsStandInWorkspace(s, call));
                 });
    setProcedure(*rest, relationships, QStringLiteral("orvo_tovel_overview_leads"),
                 {QStringLiteral("p_tenant"), QStringLiteral("p_actor"), QStringLiteral("p_kind")},
                 {QStringLiteral("p_record")}, relationshipsStandInOverviewLeads);
    setProcedure(*rest, relationships, QStringLiteral("orvo_tovel_mutate_relationship"),
                 {QStringLiteral("p_operation_id"), QStringLiteral("p_action"), QStringLiteral("p_payload")}, {},
                 relationshipsStandInMutate);
    setProcedure(*rest, relationships, QStringLiteral("orvo_tovel_get_relationship_operation"),
                 {QStringLiteral("p_operation_id")}, {}, [](RelationshipsStandIn &s, const RpcCall &call) {
                     const QString operation = param(call, "p_operation_id").toLower();
                     if (const auto kept = s.receipts.constFind(operation); kept != s.receipts.constEnd())
                         return RpcResult::value(QJsonObject{{QStringLiteral("state"), QStringLiteral("committed")},
                                                             {QStringLiteral("response"), *kept}});
                     return RpcResult::value(QJsonObject{{QStringLiteral("state"), QStringLiteral("unknown")}});
                 });
}

} // namespace orvo::localbackend
