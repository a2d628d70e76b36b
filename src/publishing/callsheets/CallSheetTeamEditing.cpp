/*
 * Edits a team list in place by row id and answers questions about it without changing it. Slot
 * numbers, placement and relabelling come from the shared record rules; the code here finds the
 * rows and decides when those rules run. Removing a row and changing its contact follow one
 * condition: agent rows are relabelled only after the contact has left the last row that carried
 * it. An agent choice is worked out on a copy, so a refusal leaves the caller's list as it was.
 * For lookups, the team becomes sorted contact ids, which then feed the key and the batches.
 */
#include "publishing/callsheets/CallSheetTeamEditing.h"

#include "editorial/EditorialIdentity.h"
#include "platform/json/UuidText.h"
#include "publishing/records/CallSheetAgents.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTeam.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace orvo {

namespace {

bool carriesContact(const QList<CallSheetTeamRow> &team, const QUuid &contactId)
{
    return std::any_of(team.cbegin(), team.cend(),
                       [&contactId](const CallSheetTeamRow &row) { return row.contactId == contactId; });
}

qsizetype indexOfRow(const QList<CallSheetTeamRow> &team, const QUuid &id)
{
    for (qsizetype i = 0; i < team.size(); ++i) {
        if (team.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

QString callSheetTeamDragPayload(const QUuid &rowId) { return uuidText(rowId).toUpper(); }

QUuid callSheetTeamAdd(QList<CallSheetTeamRow> &team, const QString &roleKey)
{
    // The slot is worked out from the team before the new row joins it, so the row does not count
    // itself.
    const CallSheetTeamRow row = callSheetTeamRowForSlot(roleKey, callSheetNextSlot(team, roleKey));
    team = callSheetInsertTeamRow(team, row);
    return row.id;
}

void callSheetTeamRemove(QList<CallSheetTeamRow> &team, const QUuid &rowId)
{
    const qsizetype at = indexOfRow(team, rowId);
    if (at < 0)
        return;
    // Copied out first, because the row it belongs to is gone after the removal.
    const std::optional<QUuid> contact = team.at(at).contactId;
    team.removeIf([&rowId](const CallSheetTeamRow &row) { return row.id == rowId; });
    // Checked after the removal, so the removed row no longer counts. A person listed on two rows
    // keeps their agent labels when one of them goes.
    if (contact && !carriesContact(team, *contact))
        callSheetRelabelAgentRows(*contact, team);
}

// Call it once the row already holds its new contact: the check looks for `previous` in the team,
// and a row still carrying it would stop the relabelling. `now` serves just to spot a change that
// is none.
void callSheetTeamContactChanged(QList<CallSheetTeamRow> &team, const std::optional<QUuid> &previous,
                                 const std::optional<QUuid> &now)
{
    if (!previous || previous == now || carriesContact(team, *previous))
        return;
    callSheetRelabelAgentRows(*previous, team);
}

bool callSheetTeamDrop(QList<CallSheetTeamRow> &team, const std::optional<QString> &payload, const QUuid &targetId,
                       bool before)
{
    if (!payload)
        return false;
    qsizetype from = -1;
    for (qsizetype i = 0; i < team.size(); ++i) {
        // The payload is compared as text and not parsed, so a lower-case id or foreign text
        // matches no row and the drop is refused.
        if (callSheetTeamDragPayload(team.at(i).id) == *payload) {
            from = i;
            break;
        }
    }
    if (from < 0)
        return false;
    qsizetype to = indexOfRow(team, targetId);
    if (to < 0)
        return false;
    // From here `to` is a gap between rows, counted while the dragged row is still in the list: 0
    // is above the first row, size() below the last.
    if (!before)
        ++to;
    // The gaps right above and right below the dragged row both leave it where it is, which also
    // covers a drop on itself.
    if (to == from || to == from + 1)
        return false;
    const CallSheetTeamRow moved = team.takeAt(from);
    // Taking the row out shifts later gaps up by one. In A B C D, dropping B after C gives from 1
    // and to 3; with B out, the insert goes to 2 and yields A C B D. Dropping D before B gives to
    // 1, which needs no shift: A D B C.
    team.insert(to > from ? to - 1 : to, moved);
    return true;
}

bool callSheetTeamOffersRole(const QList<CallSheetTeamRow> &team, const CallSheetCatalogRole &role)
{
    if (role.key == QLatin1String("custom") || !role.department)
        return false;
    if (role.repeatable)
        return true;
    return std::none_of(team.cbegin(), team.cend(), [&role](const CallSheetTeamRow &row) { return row.key == role.key; });
}

std::optional<CallSheetTeamRow> callSheetAgentSubject(const QList<CallSheetTeamRow> &team, const CallSheetTeamRow &row)
{
    static const QLatin1String agentEnding("_agent");
    if (row.key.endsWith(agentEnding)) {
        // Cuts the ending off to get the base key: "writer_agent" looks for rows keyed "writer".
        const QString base = row.key.chopped(agentEnding.size());
        std::optional<CallSheetTeamRow> subject;
        for (const CallSheetTeamRow &candidate : team) {
            if (candidate.key != base || !candidate.contactId)
                continue;
            // A second row with a contact makes the subject ambiguous, so none is returned. Base
            // rows without a contact are skipped and do not count.
            if (subject)
                return std::nullopt;
            subject = candidate;
        }
        return subject;
    }
    // Even an empty list of represented people rules the row out; the list has to be absent.
    if (row.contactId && !row.representedPeople && !row.name.isEmpty())
        return row;
    return std::nullopt;
}

bool callSheetHasCustomAgentLabel(const CallSheetTeamRow &row) { return row.isCustomAgentRow(); }

std::optional<QString> callSheetRepresentsLine(const CallSheetTeamRow &row)
{
    if (!row.representedPeople || row.representedPeople->isEmpty() || callSheetHasCustomAgentLabel(row))
        return std::nullopt;
    QStringList names;
    for (const CallSheetRepresentedPerson &person : *row.representedPeople)
        names.append(person.name);
    return QStringLiteral("Represents ") + names.join(QStringLiteral(", "));
}

bool callSheetChooseAgent(QList<CallSheetTeamRow> &team, const EditorialIdentity &person,
                          const CallSheetAgentChoiceInput &input)
{
    QList<CallSheetTeamRow> copy = team;
    CallSheetAgentPlacement placement;
    placement.agency = input.agency;
    placement.shared = input.sharedFact;
    // When replacing, `target` and `remember` are left out of the placement; they apply to a new
    // agent alone.
    if (input.replacing) {
        const std::optional<QUuid> contact = input.subject.contactId;
        const qsizetype at = indexOfRow(copy, *input.replacing);
        // The replaced row must still exist and list the subject's contact. The order of the tests
        // matters: the index is checked before at() uses it, and a subject without a contact ends
        // as a refusal.
        const bool holdsSubject = contact && at >= 0 && copy.at(at).representedPeople
                                  && std::any_of(copy.at(at).representedPeople->cbegin(),
                                                 copy.at(at).representedPeople->cend(),
                                                 [&contact](const CallSheetRepresentedPerson &represented) {
                                                     return represented.contactId == *contact;
                                                 });
        if (!holdsSubject)
            return false;
        callSheetAgentLabel(*contact, input.replacing, copy);
    } else {
        placement.slotRowId = input.target;
        placement.remember = input.remember;
    }
    if (!placeCallSheetAgent(person, input.subject, placement, copy))
        return false;
    // Reached only after the placement succeeded, so the caller never sees a half-made change.
    team = std::move(copy);
    return true;
}

QList<QUuid> callSheetTeamContactIds(const QList<CallSheetTeamRow> &team)
{
    // Each id travels with its text, so the text is made once per contact and the sort compares
    // text, not QUuid's own ordering.
    QList<QPair<QString, QUuid>> keyed;
    QSet<QUuid> seen;
    for (const CallSheetTeamRow &row : team) {
        if (row.contactId && !seen.contains(*row.contactId)) {
            seen.insert(*row.contactId);
            keyed.append({uuidText(*row.contactId).toUpper(), *row.contactId});
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QUuid> ids;
    ids.reserve(keyed.size());
    for (const auto &entry : std::as_const(keyed))
        ids.append(entry.second);
    return ids;
}

// The order of the ids is part of the key, so the same contacts in another order give a different
// one; callSheetTeamContactIds supplies a stable order. Without ids the key is the version alone.
QString callSheetAgentLookupKey(const QList<QUuid> &contactIds, qint64 version)
{
    QString key;
    for (const QUuid &id : contactIds)
        key += uuidText(id).toUpper();
    return key + QString::number(version);
}

QList<QList<QUuid>> callSheetLookupBatches(const QList<QUuid> &ids, qsizetype size)
{
    QList<QList<QUuid>> batches;
    // `size` must be above zero, or `start` would not advance past the end. Five ids with size 2
    // give batches of 2, 2 and 1, since mid() stops at the end of the list; no ids give no
    // batches.
    for (qsizetype start = 0; start < ids.size(); start += size)
        batches.append(ids.mid(start, size));
    return batches;
}

} // namespace orvo
