#pragma once

// Who represents whom on a sheet's team: placing an agent row for a talent,
// and taking a represented person off the rows that represented them.

#include "directory/representation/PersonRepresentation.h"
#include "publishing/records/CallSheetDraft.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

struct EditorialIdentity;

// A custom row labelled automatically (none, "Agent", "Agent for …") or a
// catalogue agent role ("…_agent").
bool callSheetIsAgentRow(const CallSheetTeamRow &row);
// Whether the row holds that agent: by contact, else by member.
bool callSheetRowBelongsToAgent(const CallSheetTeamRow &row, const EditorialIdentity &agent);
bool callSheetRowHasId(const CallSheetTeamRow &row, const std::optional<QUuid> &id);

struct CallSheetAgentPlacement
{
    std::optional<QUuid> slotRowId; // the row chosen for the agent, if any
    bool remember = false;          // save the agent relationship in the Directory
    std::optional<QString> agency;
    std::optional<RepresentationFact> shared; // details a member shared for this shoot
};

// Finds or makes the agent's row, records the talent on it, names it and puts
// it next to the talent. False, with the team unchanged, when the talent has
// no contact, the agent is the talent or has no name, the chosen slot holds
// someone else, the row would be the talent's own, or a new row has no
// talent row to follow.
bool placeCallSheetAgent(const EditorialIdentity &agent, const CallSheetTeamRow &talent,
                         const CallSheetAgentPlacement &placement, QList<CallSheetTeamRow> &team);

// Takes the person off the rows that represented them (only the row with
// `rowId` when given), last row first: their remembered choice and shared
// agent go, automatic labels follow, and an agent row left with nobody goes.
void callSheetAgentLabel(const QUuid &contactId, const std::optional<QUuid> &rowId, QList<CallSheetTeamRow> &team);
// The team editor's lighter form: every row keeps its place and its shared
// agent; an automatic label with nobody left reads "Agent".
void callSheetRelabelAgentRows(const QUuid &contactId, QList<CallSheetTeamRow> &team);

} // namespace orvo
