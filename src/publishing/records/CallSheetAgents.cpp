/*
 * Keeps the link between agents and the people they represent on a call sheet's team.
 * placeCallSheetAgent works on a copy of one row and writes it to the team as its last step, so a
 * refusal leaves the team untouched. The two removal functions share represents and
 * dropRepresented; one may delete rows, clear shared agents and reset lists, while the other keeps
 * every row. agentForLabel rebuilds the automatic label from whoever remains.
 */
#include "publishing/records/CallSheetAgents.h"

#include "editorial/EditorialIdentity.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTeam.h"

#include <QStringList>

namespace orvo {

namespace {

QString agentForLabel(const QList<CallSheetRepresentedPerson> &people)
{
    QStringList names;
    names.reserve(people.size());
    for (const CallSheetRepresentedPerson &person : people)
        names.append(person.name);
    return QStringLiteral("Agent for ") + names.join(QStringLiteral(", "));
}

bool represents(const CallSheetTeamRow &row, const QUuid &contactId)
{
    // A row without a list represents nobody, which also makes this the check to pass before
    // dropRepresented.
    if (!row.representedPeople)
        return false;
    for (const CallSheetRepresentedPerson &person : *row.representedPeople) {
        if (person.contactId == contactId)
            return true;
    }
    return false;
}

// Takes the person off the row's list and its remembered choices.
void dropRepresented(CallSheetTeamRow &row, const QUuid &contactId)
{
    // The list is dereferenced unchecked, so callers must first have had true from represents.
    row.representedPeople->removeIf(
        [&contactId](const CallSheetRepresentedPerson &person) { return person.contactId == contactId; });
    if (row.rememberAgents)
        row.rememberAgents->remove(contactId);
}

qsizetype indexOfId(const QList<CallSheetTeamRow> &team, const QUuid &id)
{
    for (qsizetype i = 0; i < team.size(); ++i) {
        if (team.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

bool callSheetIsAgentRow(const CallSheetTeamRow &row)
{
    // The suffix covers catalogue keys such as "photographer_agent" and "talent_agent".
    return row.isCustomAgentRow() || row.key.endsWith(QLatin1String("_agent"));
}

bool callSheetRowBelongsToAgent(const CallSheetTeamRow &row, const EditorialIdentity &agent)
{
    // The agent's own id must be present first; otherwise two missing contacts would compare equal
    // and match any row without one.
    if (agent.contactId && row.contactId == agent.contactId)
        return true;
    return agent.memberId && row.agentMemberId == agent.memberId;
}

bool callSheetRowHasId(const CallSheetTeamRow &row, const std::optional<QUuid> &id)
{
    return id && row.id == *id;
}

bool placeCallSheetAgent(const EditorialIdentity &agent, const CallSheetTeamRow &talent,
                         const CallSheetAgentPlacement &placement, QList<CallSheetTeamRow> &team)
{
    if (!talent.contactId)
        return false;
    if (agent.contactId && agent.contactId == talent.contactId)
        return false;
    if (agent.name.trimmed().isEmpty())
        return false;

    // These point into the team and hold only while it is unchanged; the chosen row is copied
    // below before anything is written.
    const CallSheetTeamRow *agentRow = nullptr;
    const CallSheetTeamRow *slotRow = nullptr;
    for (const CallSheetTeamRow &row : team) {
        if (!agentRow && callSheetRowBelongsToAgent(row, agent))
            agentRow = &row;
        if (!slotRow && callSheetRowHasId(row, placement.slotRowId))
            slotRow = &row;
    }
    if (slotRow && !slotRow->name.isEmpty()) {
        // An occupied slot is accepted if it is the agent's own row, or if both are typed by hand
        // with the same name and email. Anyone else there would be overwritten, so the placement
        // is refused.
        const bool sameRow = agentRow && agentRow->id == slotRow->id;
        // A hand-typed person who is the hand-typed agent.
        const bool sameTypedPerson = !slotRow->contactId && !agent.contactId && slotRow->name == agent.name
            && callSheetSameText(slotRow->email, agent.email);
        if (!sameRow && !sameTypedPerson)
            return false;
    }

    const bool isNew = !agentRow && !slotRow;
    // The agent's existing row wins over the chosen slot: with the agent in row 2 and an empty
    // slot at row 5, row 2 is used and row 5 stays empty.
    CallSheetTeamRow row = agentRow ? *agentRow
        : slotRow                   ? *slotRow
                                    : callSheetTeamRowForSlot(QStringLiteral("custom"),
                                                              callSheetNextSlot(team, QStringLiteral("custom")));
    if (row.id == talent.id)
        return false;

    // Identity is copied only into a new or unnamed row, so an agent already on the team keeps the
    // details entered there.
    if (isNew || row.name.isEmpty()) {
        row.name = agent.name;
        row.email = agent.email.value_or(QString());
        row.phone = agent.phone.value_or(QString());
        row.contactId = agent.contactId;
        row.agentMemberId = agent.memberId;
        if (row.key == QLatin1String("custom")) {
            row.department = talent.department;
            row.customRoleLocked = true;
        }
        row.onSet = false;
    }

    QList<CallSheetRepresentedPerson> people = row.representedPeople.value_or(QList<CallSheetRepresentedPerson>());
    // Placing the same agent for the same talent twice adds the talent once; an entry already
    // there keeps its agency.
    if (!represents(row, *talent.contactId))
        people.append(CallSheetRepresentedPerson{*talent.contactId, talent.name, placement.agency});
    row.representedPeople = people;
    if (placement.shared)
        row.sharedAgent = CallSheetTeamRow::SharedAgent{*talent.contactId, *placement.shared};
    if (row.isCustomAgentRow())
        row.customLabel = agentForLabel(people);
    if (placement.remember) {
        QMap<QUuid, QUuid> remembered = row.rememberAgents.value_or(QMap<QUuid, QUuid>());
        // An id already remembered for this talent is kept, so repeating the placement does not
        // mint a second one.
        if (!remembered.contains(*talent.contactId))
            remembered.insert(*talent.contactId, QUuid::createUuid());
        row.rememberAgents = remembered;
        // An agent with neither contact nor member id has no record to link to, so the row is
        // marked to be kept in the Directory.
        if (!row.contactId && !row.agentMemberId)
            row.keepInDirectory = true;
    }

    // An existing row is replaced where it stands; only a new one is inserted, directly below the
    // talent.
    if (const qsizetype at = indexOfId(team, row.id); at >= 0) {
        team[at] = row;
        return true;
    }
    const qsizetype after = indexOfId(team, talent.id);
    if (after < 0)
        return false;
    team.insert(after + 1, row);
    return true;
}

void callSheetAgentLabel(const QUuid &contactId, const std::optional<QUuid> &rowId, QList<CallSheetTeamRow> &team)
{
    // Last to first, so that a removal never shifts a row still to be visited.
    for (qsizetype i = team.size() - 1; i >= 0; --i) {
        CallSheetTeamRow &row = team[i];
        // Without a rowId every row is considered.
        if (rowId && row.id != *rowId)
            continue;
        if (!represents(row, contactId))
            continue;
        const bool agentRow = callSheetIsAgentRow(row);
        dropRepresented(row, contactId);
        if (row.sharedAgent && row.sharedAgent->subjectId == contactId)
            row.sharedAgent.reset();
        // With people left, the row stays and an automatic label is rebuilt. With nobody left, an
        // agent row is removed, while another kind of row stays and loses its empty list.
        if (!row.representedPeople->isEmpty()) {
            if (row.isCustomAgentRow())
                row.customLabel = agentForLabel(*row.representedPeople);
        } else if (agentRow) {
            // This ends the life of the row reference, so nothing may use it afterwards in this
            // pass.
            team.removeAt(i);
        } else {
            row.representedPeople.reset();
        }
    }
}

void callSheetRelabelAgentRows(const QUuid &contactId, QList<CallSheetTeamRow> &team)
{
    for (CallSheetTeamRow &row : team) {
        if (!represents(row, contactId))
            continue;
        dropRepresented(row, contactId);
        if (row.isCustomAgentRow()) {
            // The emptied list stays in place here, and the label falls back to "Agent" rather
            // than ending in "for" with no name.
            row.customLabel = row.representedPeople->isEmpty() ? QStringLiteral("Agent")
                                                               : agentForLabel(*row.representedPeople);
        }
    }
}

} // namespace orvo
