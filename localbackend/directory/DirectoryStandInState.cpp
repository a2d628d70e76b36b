// The Directory's records in the stand-in's kept state.
#include "localbackend/directory/DirectoryStandIn.h"

#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>

namespace orvo::localbackend {

// Each kept record list once, by its name in the kept state.
template <typename Self, typename Visit>
void DirectoryStandIn::keptRecords(Self &self, Visit &&visit)
{
    visit("connections", self.connections);
    visit("legacy", self.legacy);
    visit("presence", self.presence);
    visit("groups", self.groups);
    visit("invites", self.invites);
    visit("member_details", self.memberDetails);
    visit("event_history", self.eventHistory);
    visit("request_history", self.requestHistory);
    visit("dietary", self.dietary);
    visit("network", self.network);
    visit("representations", self.representations);
}

QJsonValue DirectoryStandIn::keptGroupMembers() const
{
    const auto keep = [this](const QString &group, const QList<QJsonObject> &list) {
        QJsonArray rows;
        for (const QJsonObject &row : list)
            rows.append(row);
        m_keptGroupMembers.insert(group, QJsonObject{{QStringLiteral("rows"), rows}});
    };
    // The map in the order last kept: only the groups whose lists moved.
    bool sameGroups = m_keptMemberKeys.size() == groupMembers.size();
    qsizetype at = 0;
    for (auto it = groupMembers.cbegin(); sameGroups && it != groupMembers.cend(); ++it, ++at) {
        if (it.key().constData() != m_keptMemberKeys.at(at).constData()) {
            sameGroups = false;
            break;
        }
        if (!m_keptMemberLists.at(at).isSharedWith(*it)) {
            keep(it.key(), *it);
            m_keptMemberLists[at] = *it;
        }
    }
    if (!sameGroups) {
        // A group came or went (or the map grew and moved): compare by key.
        QHash<QString, QList<QJsonObject>> before;
        before.reserve(m_keptMemberKeys.size());
        for (qsizetype i = 0; i < m_keptMemberKeys.size(); ++i)
            before.insert(m_keptMemberKeys.at(i), m_keptMemberLists.at(i));
        m_keptMemberKeys.clear();
        m_keptMemberLists.clear();
        m_keptMemberKeys.reserve(groupMembers.size());
        m_keptMemberLists.reserve(groupMembers.size());
        for (auto it = groupMembers.cbegin(); it != groupMembers.cend(); ++it) {
            const auto kept = before.constFind(it.key());
            if (kept == before.cend() || !kept->isSharedWith(*it))
                keep(it.key(), *it);
            if (kept != before.cend())
                before.erase(kept);
            m_keptMemberKeys.append(it.key());
            m_keptMemberLists.append(*it);
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            m_keptGroupMembers.remove(it.key());
    }
    return m_keptLists.kept("group_members", m_keptGroupMembers, [](const auto &records) { return procedure_kit::kept(records); });
}

void DirectoryStandIn::takeBackGroupMembers(const QJsonValue &kept)
{
    groupMembers.clear();
    m_keptMemberKeys.clear();
    m_keptMemberLists.clear();
    m_keptGroupMembers.clear();
    // Each group's rows, as a record with "rows", or (as earlier builds kept
    // them) as the array itself.
    const QJsonObject byGroup = procedure_kit::keptRecordsByKey(kept);
    for (auto it = byGroup.begin(); it != byGroup.end(); ++it) {
        const QJsonArray rows = it->isArray() ? it->toArray() : it->toObject().value(QStringLiteral("rows")).toArray();
        QList<QJsonObject> list;
        list.reserve(rows.size());
        for (const QJsonValue &row : rows)
            list.append(row.toObject());
        groupMembers.insert(it.key(), list);
    }
}

QJsonObject DirectoryStandIn::saveState() const
{
    QJsonObject state = procedure_kit::keptLists([this](auto &&visit) { keptRecords(*this, visit); }, m_keptLists);
    state.insert(QStringLiteral("group_members"), keptGroupMembers());
    state.insert(QStringLiteral("relationship_version"), relationshipVersion);
    state.insert(QStringLiteral("version"), version);
    return m_keptLists.settled(std::move(state));
}

void DirectoryStandIn::restoreState(const QJsonObject &state)
{
    procedure_kit::takeBackLists(state, [this](auto &&visit) { keptRecords(*this, visit); });
    takeBackGroupMembers(state.value(QStringLiteral("group_members")));
    relationshipVersion = state.value(QStringLiteral("relationship_version")).toInteger(1);
    // A walk that began before the restart starts over at the next version.
    version = state.value(QStringLiteral("version")).toInteger(1) + 1;
    m_snapshots.clear();
}

} // namespace orvo::localbackend
