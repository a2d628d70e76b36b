/*
 * Works out what the desk's inspector, consideration list and conflict bar show: their texts,
 * which actions are open, and the reason given when one is not. The functions keep nothing between
 * calls; they read the desk or record passed in and return a value, and none of them sends or
 * changes anything. For the story menu and the considerations canPick() decides whether an entry
 * can be changed, and editorialEntryLockReason() then supplies the explanation. Two further
 * functions build the payloads for removing a candidate and for changing a role.
 */
#include "publishing/screens/desk/EditorialInspectorRules.h"

#include "design/plate/Initials.h"
#include "editorial/DiscoveryTalentType.h"
#include "editorial/EditorialText.h"
#include "editorial/InstagramHandle.h"
#include "platform/json/UuidText.h"
#include "publishing/contacts/EditorialContactFacts.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/desk/EditorialShortlistRules.h"
#include "publishing/shared/EditorialPendingReview.h"

#include <QStringList>

namespace orvo {

namespace {

const QString kInspectorAvailable = QStringLiteral("available");

// Gives nothing for a missing id, a workspace that is not there, or an id not in its list; the
// caller then leaves the Issue out of its line.
std::optional<QString> inspectorIssueName(const EditorialDeskState &desk, const std::optional<QUuid> &issueId)
{
    if (!issueId || !desk.workspace())
        return std::nullopt;
    for (const EditorialIssue &issue : desk.workspace()->issues) {
        if (issue.id == *issueId)
            return issue.name;
    }
    return std::nullopt;
}

} // namespace

// Both callbacks are optional and are tested before the permission one is called; without either,
// no identity can be opened. A manual identity is refused even when its state is "available".
bool editorialCanOpenIdentity(const EditorialDeskViewState &view, const EditorialIdentity &identity)
{
    const EditorialDeskInputs &inputs = view.inputs();
    return inputs.openIdentity && inputs.permitsIdentityDestination && inputs.permitsIdentityDestination(identity)
           && identity.state == kInspectorAvailable && identity.kind != QStringLiteral("manual");
}

// With the role "Stylist" and the city "Oslo" the line is "Stylist", the separator, "Based in
// Oslo". A missing part takes its separator with it, and with neither the line is empty.
QString editorialInspectorPlaceLine(const EditorialIdentity &identity)
{
    QStringList parts;
    const QString role = identity.roleLine();
    if (!role.isEmpty())
        parts.append(role);
    // A stored but empty city still says where the line's place part goes.
    if (identity.city)
        parts.append(QStringLiteral("Based in ") + *identity.city);
    return parts.join(editorialSeparator());
}

std::optional<EditorialInstagramFact> editorialInstagramField(const std::optional<QString> &stored)
{
    const std::optional<QString> handle = normalizeInstagramHandle(stored);
    if (!handle)
        return std::nullopt;
    // Strict mode makes QUrl reject a malformed address instead of mending it, so a handle that
    // does not fit yields no field at all.
    QUrl link(QStringLiteral("https://www.instagram.com/") + *handle + QLatin1Char('/'), QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    return EditorialInstagramFact{QLatin1Char('@') + *handle, link};
}

// The call sheet catalogue is asked first, so its label wins where the talent types know the same
// key. A key unknown to both is shown as stored rather than hidden.
QString editorialRoleCaption(const QString &discipline)
{
    if (discipline.isEmpty())
        return QStringLiteral("Choose role");
    for (const CallSheetCatalogRole &role : CallSheetCatalogRole::all()) {
        if (role.key == discipline)
            return role.label;
    }
    if (const std::optional<DiscoveryTalentType> type = discoveryTalentTypeFromWire(discipline))
        return discoveryTalentLabel(*type);
    return discipline;
}

QString editorialSuggestedByText(const QString &suggestedName)
{
    return QStringLiteral("Suggested by ") + leadingInitials(suggestedName, 2);
}

QString editorialIssueHeaderText(const QString &issueName)
{
    QString text = QStringLiteral("For this issue");
    if (!issueName.isEmpty())
        text += editorialSeparator() + issueName;
    return text.toUpper();
}

// Returns the first reason that applies, going from the whole desk down to the entry and its
// Issue; an empty result means that no lock was found. The order decides the message: on a saved
// copy with a pending change, the user reads about the saved copy.
std::optional<QString> editorialEntryLockReason(const EditorialDeskState &desk, const EditorialEntry &entry,
                                                bool restoring)
{
    if (std::optional<QString> guard = desk.guardRefusal())
        return guard;
    if (!desk.access() || !desk.access()->canWrite)
        return QStringLiteral("Editorial Desk write access required.");
    if (desk.usingSavedCopy())
        return QStringLiteral("Showing a saved copy. Refresh to make changes.");
    if (desk.writing() || desk.pending())
        return QStringLiteral("Settle the pending change first.");
    // Catches whatever still keeps the desk from writing after the more exact reasons above have
    // been ruled out.
    if (!desk.canWrite())
        return QStringLiteral("The Editorial Desk is still loading.");
    // A restore ends here. The next check would refuse an archived entry, which is the very thing
    // being restored, and the Issue is not looked at either.
    if (restoring)
        return std::nullopt;
    if (entry.archived)
        return QStringLiteral("Restore this person to change them.");
    // Stays null both when there is no workspace and when the Issue is not in it, so the two cases
    // share one message.
    const EditorialIssue *issue = nullptr;
    if (desk.workspace()) {
        for (const EditorialIssue &listed : desk.workspace()->issues) {
            if (listed.id == entry.issueId)
                issue = &listed;
        }
    }
    if (!issue)
        return QStringLiteral("This Issue is no longer on the desk.");
    if (issue->archived)
        return QStringLiteral("This Issue is archived.");
    return std::nullopt;
}

// canLink implies canDevelop and also needs a reference id. A lock reason is given only when
// canPick() refuses, so an entry whose identity is unavailable or has no reference revision can
// have both flags off and no reason.
EditorialStoryMenuFlags editorialStoryMenuFlags(const EditorialDeskState &desk, const EditorialEntry &entry)
{
    EditorialStoryMenuFlags flags;
    flags.canDevelop = canPick(desk, entry) && entry.identity.state == kInspectorAvailable
                       && entry.identity.referenceRevision.has_value();
    flags.canLink = flags.canDevelop && entry.referenceId.has_value();
    if (!canPick(desk, entry))
        flags.lockReason = editorialEntryLockReason(desk, entry);
    return flags;
}

EditorialConsiderationBody editorialConsiderationBody(const EditorialDeskState &desk, const EditorialEntry &entry)
{
    switch (desk.storyPhase()) {
    case EditorialLoad::idle:
    case EditorialLoad::loading:
        return EditorialConsiderationBody::progress;
    case EditorialLoad::loaded:
        // Being loaded is not enough: without story data or a reference id there is nothing to
        // match candidates against, so the list counts as unavailable.
        return desk.storyData() && entry.referenceId ? EditorialConsiderationBody::list
                                                     : EditorialConsiderationBody::unavailable;
    case EditorialLoad::failed:
    case EditorialLoad::denied:
        break;
    }
    return EditorialConsiderationBody::unavailable;
}

EditorialConsiderations editorialConsiderations(const EditorialDeskState &desk, const EditorialEntry &entry)
{
    EditorialConsiderations out;
    if (!desk.storyData() || !entry.referenceId)
        return out;
    const bool editable = canPick(desk, entry);
    for (const EditorialCandidate &candidate : desk.storyData()->candidates) {
        if (candidate.removed || candidate.referenceId != *entry.referenceId)
            continue;
        // Set before the story is looked up. With two live candidates, one of them on a story that
        // is not in the data, any is true and there is one row, so an empty list of rows does not
        // mean there are no considerations.
        out.any = true;
        const EditorialStory *story = nullptr;
        for (const EditorialStory &listed : desk.storyData()->stories) {
            if (listed.id == candidate.storyId) {
                story = &listed;
                break;
            }
        }
        if (!story)
            continue;
        const QString role = editorialRoleLabel(candidate.roleKey);
        QStringList subtitle;
        if (const std::optional<QString> issue = inspectorIssueName(desk, story->issueId))
            subtitle.append(*issue);
        subtitle.append(QStringLiteral("Considering as ") + role);
        EditorialConsideration row{candidate, *story, subtitle.join(editorialSeparator()),
                                   QStringLiteral("Remove ") + role + QStringLiteral(" consideration for ")
                                       + story->title,
                                   false, std::nullopt};
        const bool booked = candidate.booking && candidate.booking->state == QStringLiteral("booked");
        // The reasons below are tried in the same order as these conditions: the entry's lock,
        // then the story, then the booking. A booked candidate on an archived story is therefore
        // explained by the archived story.
        row.removable = editable && !story->archived && !booked;
        if (!editable)
            row.lockReason = editorialEntryLockReason(desk, entry);
        else if (story->archived)
            row.lockReason = QStringLiteral("This Story is archived.");
        else if (booked)
            row.lockReason = QStringLiteral("A booked candidate stays on the Story.");
        out.rows.append(std::move(row));
    }
    return out;
}

// Without a reference revision on the candidate there is no payload, and callers must handle that.
// The revision is taken from the candidate's identity, not from the entry, which adds only its id.
std::optional<EditorialJSON::Object> editorialCandidateRemovePayload(const EditorialStory &story,
                                                                      const EditorialCandidate &candidate,
                                                                      const EditorialEntry &entry)
{
    if (!candidate.identity.referenceRevision)
        return std::nullopt;
    return EditorialJSON::Object{
        {QStringLiteral("story_id"), EditorialJSON::string(lowerUuidText(story.id))},
        {QStringLiteral("story_revision"), EditorialJSON::number(story.revision)},
        {QStringLiteral("id"), EditorialJSON::string(lowerUuidText(candidate.id))},
        {QStringLiteral("revision"), EditorialJSON::number(candidate.revision)},
        {QStringLiteral("reference_revision"), EditorialJSON::number(*candidate.identity.referenceRevision)},
        {QStringLiteral("entry_id"), EditorialJSON::string(lowerUuidText(entry.id))},
    };
}

// The discipline goes out exactly as given, so callers pass the role's key and not the label from
// editorialRoleCaption().
EditorialJSON::Object editorialRoleEditPayload(const EditorialEntry &entry, const QString &discipline)
{
    return {
        {QStringLiteral("id"), EditorialJSON::string(lowerUuidText(entry.id))},
        {QStringLiteral("revision"), EditorialJSON::number(entry.revision)},
        {QStringLiteral("discipline"), EditorialJSON::string(discipline)},
    };
}

// A change in conflict that has not been reviewed gives check, review, a disabled apply and keep.
// An unsaved change without a conflict gives check, retry and keep; a saved one only check and
// keep.
EditorialConflictRow editorialConflictRow(const EditorialDeskState &desk)
{
    using Item = EditorialConflictRow::Item;
    EditorialConflictRow row;
    if (!desk.notice() || desk.writing())
        return row;
    row.shown = true;
    row.notice = *desk.notice();
    // Input that cannot be read leaves discarding as the only choice, so this comes before any
    // look at the pending change.
    if (!desk.unreadableInput().isEmpty()) {
        row.cells.append({Item::discardUnreadable, true, {}});
        return row;
    }
    // A notice with no pending change is shown as text alone, without cells.
    if (!desk.pending())
        return row;
    // The console's refusal (a paused session, a read-only workspace) first:
    // it is why a send cannot go, whatever the desk's own access says.
    const std::optional<QString> refusal = desk.guardRefusal();
    const bool canWrite = !refusal && desk.access() && desk.access()->canWrite;
    const QString noAccess = refusal.value_or(QStringLiteral("Editorial Desk write access required."));
    row.cells.append({Item::check, true, {}});
    if (desk.conflict()) {
        row.cells.append({Item::review, true, {}});
        // Board changes are not applied from this bar; an instruction takes the place of the apply
        // button.
        if (desk.pending()->action.startsWith(QStringLiteral("board_"))) {
            row.cells.append({Item::boardInstruction, true, {}});
        } else {
            const bool enabled = canWrite && desk.conflictReviewed();
            // The reason for missing write access comes before the one about reviewing, since a
            // review would not help someone who cannot write.
            row.cells.append({Item::apply, enabled,
                              enabled    ? QString()
                              : canWrite ? QStringLiteral("Review the latest version first.")
                                         : noAccess});
        }
    } else if (!desk.saved()) {
        row.cells.append({Item::retry, canWrite, canWrite ? QString() : noAccess});
    }
    // Offered whatever the write access, so a pending change that cannot be sent still has a way
    // out.
    row.cells.append({Item::keep, true, {}});
    return row;
}

QString editorialConflictCaption(EditorialConflictRow::Item item)
{
    using Item = EditorialConflictRow::Item;
    switch (item) {
    case Item::check:
        return QStringLiteral("[ CHECK CHANGE ]");
    case Item::discardUnreadable:
        return QStringLiteral("[ DISCARD SAVED CHANGE ]");
    case Item::review:
        return QStringLiteral("[ REVIEW LATEST ]");
    case Item::apply:
        return QStringLiteral("[ APPLY MY CHANGES ]");
    case Item::boardInstruction:
        return QString::fromUtf8(kPendingBoardText);
    case Item::retry:
        return QStringLiteral("[ RETRY ]");
    case Item::keep:
        return QStringLiteral("[ KEEP CURRENT VERSION ]");
    }
    return {};
}

} // namespace orvo
