/*
 * Turns a Story's people into call-sheet crew rows and merges a newer set of suggestions into a
 * team already on the sheet. Each person passes an identity check and a role lookup before getting
 * a row, and slots are numbered again once the list is complete. The refresh sends the fresh
 * source down the same path, and relies on the caller's list of prefilled row ids to tell
 * suggested rows from the operator's own.
 */
#include "publishing/story-documents/StoryDocumentTeamRows.h"

#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/story-documents/StoryDocumentRecords.h"

namespace orvo {

namespace {

QString teamRowsDepartmentKey(const std::optional<CallSheetDepartment> &department)
{
    if (!department)
        return QStringLiteral("other");
    switch (*department) {
    case CallSheetDepartment::Photo:
        return QStringLiteral("photo");
    case CallSheetDepartment::Styling:
        return QStringLiteral("styling");
    case CallSheetDepartment::Talent:
        return QStringLiteral("talent");
    case CallSheetDepartment::Beauty:
        return QStringLiteral("beauty");
    case CallSheetDepartment::Production:
        return QStringLiteral("production");
    case CallSheetDepartment::Catering:
        return QStringLiteral("catering");
    case CallSheetDepartment::Other:
        break;
    }
    return QStringLiteral("other");
}

// Null for an unknown key and also for "custom" itself, so both take the caller's path that writes
// a custom label.
const CallSheetCatalogRole *teamRowsCatalogRole(const QString &key)
{
    for (const CallSheetCatalogRole &role : CallSheetCatalogRole::all()) {
        if (role.key == key && key != QLatin1String("custom"))
            return &role;
    }
    return nullptr;
}

// Slots in list order by the sheet's slot rule, from 1 for each role.
void numberTeamSlots(QList<CallSheetTeamRow> &rows)
{
    QList<CallSheetTeamRow> numbered;
    numbered.reserve(rows.size());
    for (CallSheetTeamRow &row : rows) {
        // The next slot is asked for against the rows already numbered, so an outdated slot
        // further down the list cannot affect it.
        row.slot = callSheetNextSlot(numbered, row.key);
        numbered.append(row);
    }
}

} // namespace

std::optional<CallSheetTeamRow> storyDocumentTeamRow(const StoryDocumentPerson &person, QSet<QUuid> &seen,
                                                     QHash<QString, qint64> &perRole)
{
    // The contact id identifies the person where there is one; the member id stands in only
    // without it.
    const std::optional<QUuid> identity = person.contactId ? person.contactId : person.memberId;
    if (!identity || seen.contains(*identity))
        return std::nullopt;
    seen.insert(*identity);
    const CallSheetCatalogRole *role = teamRowsCatalogRole(person.roleKey);
    CallSheetTeamRow row;
    row.id = QUuid::createUuid();
    row.key = role ? role->key : QStringLiteral("custom");
    // Roles outside the catalog share the "custom" counter whatever their labels: two people with
    // different unknown roles get custom slots 1 and 2. A missing counter starts at 0, so the
    // first slot is 1.
    row.slot = ++perRole[row.key];
    row.name = person.name;
    if (!role)
        row.customLabel = storyRoleLabel(person.roleKey);
    row.department = teamRowsDepartmentKey(role ? role->department : std::nullopt);
    row.email = person.email.value_or(QString());
    row.phone = person.phone.value_or(QString());
    row.onSet = true;
    row.contactId = person.contactId;
    row.documentCandidateId = person.candidateId;
    row.keepInDirectory = false;
    row.dietaryLoaded = true;
    row.dietaryContactState = QStringLiteral("unset");
    row.dietaryMemberAccess = QStringLiteral("omitted");
    row.dietarySource = QStringLiteral("not_provided");
    row.personEpoch = 0;
    return row;
}

QList<CallSheetTeamRow> storyDocumentTeamRows(const StoryDocumentSource &source)
{
    QList<CallSheetTeamRow> rows;
    QSet<QUuid> seen;
    QHash<QString, qint64> perRole;
    for (const StoryDocumentPerson &person : source.people) {
        // Skipped before the identity is recorded, so an unavailable entry does not block a later
        // available one for the same person.
        if (!person.available)
            continue;
        if (std::optional<CallSheetTeamRow> row = storyDocumentTeamRow(person, seen, perRole))
            rows.append(*row);
    }
    numberTeamSlots(rows);
    return rows;
}

bool callSheetTeamRowsMatch(const CallSheetTeamRow &a, const CallSheetTeamRow &b)
{
    return a.contactId == b.contactId && a.key == b.key;
}

// For example, with suggested rows A and B, an own row C, and a fresh source suggesting B and D,
// the result is B, D, C. B keeps its row id, D gets a new one, and `prefilled` becomes the ids of
// B and D.
QList<CallSheetTeamRow> storyDocumentRefreshedTeam(const QList<CallSheetTeamRow> &team, QList<QUuid> &prefilled,
                                                   const StoryDocumentSource &fresh)
{
    // With nothing prefilled there is nothing to refresh: the team returns unchanged, slots
    // included, and no fresh people are added.
    if (prefilled.isEmpty())
        return team;
    QList<CallSheetTeamRow> own;
    QList<CallSheetTeamRow> suggested;
    for (const CallSheetTeamRow &row : team)
        (prefilled.contains(row.id) ? suggested : own).append(row);
    QList<CallSheetTeamRow> merged;
    for (const CallSheetTeamRow &row : storyDocumentTeamRows(fresh)) {
        CallSheetTeamRow next = row;
        for (const CallSheetTeamRow &old : suggested) {
            if (!callSheetTeamRowsMatch(old, row))
                continue;
            // Starting from the old row keeps its id and typed fields; only the fields taken from
            // the person are overwritten below.
            next = old;
            next.phone = row.phone;
            next.name = row.name;
            next.email = row.email;
            next.contactId = row.contactId;
            next.documentCandidateId = row.documentCandidateId;
            break;
        }
        merged.append(next);
    }
    // Collected by contact alone, not by role: someone suggested again under another role gets a
    // new row but stays in the agent rows that represent them.
    QSet<QUuid> kept;
    for (const CallSheetTeamRow &row : merged) {
        if (row.contactId)
            kept.insert(*row.contactId);
    }
    QList<CallSheetTeamRow> result = merged + own;
    for (const CallSheetTeamRow &old : suggested) {
        if (!old.contactId || kept.contains(*old.contactId))
            continue;
        // No longer suggested: out of every agent row.
        for (CallSheetTeamRow &row : result) {
            if (row.representedPeople)
                row.representedPeople->removeIf(
                    [&old](const CallSheetRepresentedPerson &person) { return person.contactId == *old.contactId; });
        }
    }
    numberTeamSlots(result);
    // Replaced only now, because the split into suggested and own rows above still needed the old
    // ids.
    prefilled.clear();
    for (const CallSheetTeamRow &row : merged)
        prefilled.append(row.id);
    return result;
}

} // namespace orvo
