#pragma once

// How a sheet's team and lists are rebuilt from what the server stores, and
// the rows every maker starts from.

#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRead.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo {

// The four lists of a stored sheet; none for a list that could not be read
// (never taken as empty, so that a save cannot wipe it).
struct CallSheetReadLists
{
    std::optional<QList<CallSheetNamedLocation>> locations;
    std::optional<QList<CallSheetEnabledRole>> enabledRoles;
    std::optional<QList<CallSheetScheduleBeat>> schedule;
    std::optional<QList<CallSheetContact>> contacts;

    // The wire keys of the unreadable lists, in column order.
    QStringList unreadable() const;
};
// A list travels as a JSON array or as text holding one; a missing or null
// list is empty.
CallSheetReadLists callSheetReadLists(const CallSheetRead &sheet);

// A new row for a role slot, or the template re-keyed: the department from
// the catalogue when it has none, a custom role's lock settled afresh.
CallSheetTeamRow callSheetTeamRowForSlot(const QString &roleKey, qint64 slot,
                                         const std::optional<CallSheetTeamRow> &templateRow = std::nullopt);
// The nine rows of a new sheet.
QList<CallSheetTeamRow> defaultCallSheetTeam();
// One row per enabled role, each with the first recipient of its slot.
QList<CallSheetTeamRow> callSheetTeamFromEnabledRoles(const QList<CallSheetEnabledRole> &roles,
                                                      const QList<CallSheetRecipientRead> &recipients);
CallSheetTeamRow callSheetTeamRowFromEnabledRole(const CallSheetEnabledRole &role,
                                                 const QHash<QString, const CallSheetRecipientRead *> &bySlotKey);
// A row from a recipient alone (a sheet without enabled roles).
CallSheetTeamRow callSheetTeamRowFromRecipient(const CallSheetRecipientRead &recipient);

// The team a save writes over the crew stored now: a row on a slot the
// operator left empty stays, a row the operator emptied or took out goes, and
// a row both hold keeps each field the operator left as it opened.
QList<CallSheetTeamRow> callSheetTeamOver(const QList<CallSheetTeamRow> &typed, const QList<CallSheetTeamRow> &opened,
                                          const QList<CallSheetTeamRow> &stored);
// The same over the crew rows as read, each row its slot's team row: what
// the team's sync and the represented save both go over.
QList<CallSheetTeamRow> callSheetTeamOverCrew(const QList<CallSheetTeamRow> &typed,
                                              const QList<CallSheetTeamRow> &opened,
                                              const QList<CallSheetRecipientRead> &crew);

// Whether a stored crew row holds what a crew write sends, field by field as
// the service writes them: an update writes on set, the call place with its
// coordinates, phone, note, the call time when it carries one
// (`withCallTime`), and the label and name when given; an add writes those
// and the e-mail, the contact and a custom role's department too.
bool callSheetRecipientHolds(const CallSheetRecipientRead &row, const CallSheetCrewDraft &sent, bool adding,
                             bool withCallTime = false);

// The stored schedule as the composer edits it: a line naming several
// targets becomes one line per target, its label split at "&".
QList<CallSheetScheduleBeat> callSheetSplitScheduleBeats(const QList<CallSheetScheduleBeat> &schedule);

// --- who a sheet credits ---

// "photographer", "stylist", "producer", "talent": the roles a sheet's
// headline names, in this order.
const QStringList &callSheetHeadlineRoles();
// "role_key,full_name": the columns of the credits read.
QString callSheetCrewCreditColumns();
// The first credit of the role with a name (trimmed); failing that, on a
// draft, the name on the sheet's first enabled slot of the role.
std::optional<CallSheetCrewCredit> callSheetCreditForRole(const QString &roleKey,
                                                          const QList<CallSheetCrewCredit> &credits,
                                                          const CallSheetRead &sheet);
// At most two credits, in headline-role order.
QList<CallSheetCrewCredit> callSheetHeadlineCredits(const CallSheetRead &sheet, const QList<CallSheetCrewCredit> &credits);

// The editable draft of a stored sheet. An unreadable production date stays
// none (to be confirmed), and unreadable lists mark the draft as not editable.
CallSheetDraft callSheetDraftFromRead(const CallSheetRead &sheet, const QList<CallSheetRecipientRead> &recipients);

} // namespace orvo
