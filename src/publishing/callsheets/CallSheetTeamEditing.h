#pragma once

// The team editor's rules over the draft's team: adding, removing and
// moving rows, what the add menu offers, whose agent a row chooses, and the
// contacts whose representation the agent choices need. No widgets, no I/O.

#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/CallSheetDraft.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

struct EditorialIdentity;

// The one insertion marker of the editor: the card that shows it, above or
// below.
struct CallSheetTeamInsert
{
    QUuid id;
    bool before = true;
    bool operator==(const CallSheetTeamInsert &) const = default;
};

// The text a dragged card carries: its row id in upper-case standard form.
QString callSheetTeamDragPayload(const QUuid &rowId);

// A new row of the role: the next slot of its key, placed by its role family
// (last without one). Returns the new row's id.
QUuid callSheetTeamAdd(QList<CallSheetTeamRow> &team, const QString &roleKey);
// Takes every row with that id off; when its contact is on no row any more,
// the agent rows forget it (they stay).
void callSheetTeamRemove(QList<CallSheetTeamRow> &team, const QUuid &rowId);
// A row's contact changed from `previous`: once no row carries it, the agent
// rows forget it.
void callSheetTeamContactChanged(QList<CallSheetTeamRow> &team, const std::optional<QUuid> &previous,
                                 const std::optional<QUuid> &now);
// Moves the dragged row (named by its payload) next to the target row; false,
// the team unchanged, when the payload names no row, the target is gone or
// the order would not change.
bool callSheetTeamDrop(QList<CallSheetTeamRow> &team, const std::optional<QString> &payload, const QUuid &targetId,
                       bool before);
// Whether the add menu lists the role: repeatable roles always, the others
// while no row has their key; "custom" and roles without a department never.
bool callSheetTeamOffersRole(const QList<CallSheetTeamRow> &team, const CallSheetCatalogRole &role);
// The person whose agent the row's choice picks: for an agent role the one
// row of its base role with a contact, else the row itself when it names a
// contact and represents nobody.
std::optional<CallSheetTeamRow> callSheetAgentSubject(const QList<CallSheetTeamRow> &team,
                                                      const CallSheetTeamRow &row);
// A custom row whose label is empty, "Agent" or "Agent for …".
bool callSheetHasCustomAgentLabel(const CallSheetTeamRow &row);
// "Represents A, B" for a row that lists people and is not labelled by them.
std::optional<QString> callSheetRepresentsLine(const CallSheetTeamRow &row);

// The agent choice applied to the team: a new agent for the subject, or
// (with `replacing`) the subject moved from that agent row to the chosen
// person. False, the team unchanged, when the choice is refused.
struct CallSheetAgentChoiceInput
{
    CallSheetTeamRow subject;
    std::optional<QUuid> target;
    std::optional<QUuid> replacing;
    bool remember = false;
    std::optional<QString> agency;
    std::optional<RepresentationFact> sharedFact;
};
bool callSheetChooseAgent(QList<CallSheetTeamRow> &team, const EditorialIdentity &person,
                          const CallSheetAgentChoiceInput &input);

// --- agent option lookups ---

// The distinct contacts of the team, ascending by their upper-case text.
QList<QUuid> callSheetTeamContactIds(const QList<CallSheetTeamRow> &team);
// The ids' upper-case texts joined, then the version: a new run starts when
// it changes.
QString callSheetAgentLookupKey(const QList<QUuid> &contactIds, qint64 version);
// Consecutive batches of at most `size` ids, in order.
QList<QList<QUuid>> callSheetLookupBatches(const QList<QUuid> &ids, qsizetype size);

} // namespace orvo
