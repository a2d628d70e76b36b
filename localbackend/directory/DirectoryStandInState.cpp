// The Directory's records in the stand-in's kept state.
#include "localbackend/directory/DirectoryStandIn.h"

#include "localbackend/rest/ProcedureKit.h"

namespace orvo::localbackend {

// Each kept record list once, by its name in the kept state.
template <typename Self, typename Visit>
void DirectoryStandIn::keptRecords(Self &self, Visit &&visit)
{
    visit("connections", self.connections);
    visit("legacy", self.legacy);
    visit("presence", self.presence);
    visit("groups", self.groups);
    visit("group_members", self.groupMembers);
    visit("invites", self.invites);
    visit("member_details", self.memberDetails);
    visit("event_history", self.eventHistory);
    visit("request_history", self.requestHistory);
    visit("dietary", self.dietary);
    visit("network", self.network);
    visit("representations", self.representations);
}

QJsonObject DirectoryStandIn::saveState() const
{
    QJsonObject state{{QStringLiteral("relationship_version"), relationshipVersion},
                      {QStringLiteral("version"), version}};
    keptRecords(*this, [&state](const char *name, const auto &records) {
        state.insert(QLatin1String(name), procedure_kit::kept(records));
    });
    return state;
}

void DirectoryStandIn::restoreState(const QJsonObject &state)
{
    keptRecords(*this, [&state](const char *name, auto &records) {
        procedure_kit::takeBack(state.value(QLatin1String(name)), records);
    });
    relationshipVersion = state.value(QStringLiteral("relationship_version")).toInteger(1);
    // A walk that began before the restart starts over at the next version.
    version = state.value(QStringLiteral("version")).toInteger(1) + 1;
    m_snapshots.clear();
}

} // namespace orvo::localbackend
