/*
 * Turns the desk's state around a pending change into what a review block shows, and runs that
 * block's buttons. The snapshot from of() only reads the desk: it decides which buttons appear,
 * whether they are enabled and why not, and takes its current line from pendingChangeSummary. The
 * coroutines each await one desk operation and reduce the result to an outcome. Those that read
 * the desk again after the await hold it through a QPointer, since it may be gone by then.
 */
#include "publishing/shared/EditorialPendingReview.h"

#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/desk/EditorialDeskState.h"
#include "representation/RepresentationLinkEditorModel.h"

#include <QPointer>
#include <QStringList>

namespace orvo {

namespace {

const QString kPendingJoin = QStringLiteral(" · ");

// Why a send cannot go now, as the desk's conflict bar says it: the
// console's refusal (a paused session, a read-only workspace) first, then
// the desk's own access; none while it can.
std::optional<QString> pendingWriteRefusal(const EditorialDeskState &desk)
{
    if (const std::optional<QString> refusal = desk.guardRefusal())
        return refusal;
    if (!desk.access() || !desk.access()->canWrite)
        return QStringLiteral("Editorial Desk write access required.");
    return std::nullopt;
}

QString pendingRoleLabel(const QString &roleKey)
{
    for (const CallSheetCatalogRole &role : CallSheetCatalogRole::all()) {
        if (role.key == roleKey)
            return role.label;
    }
    // A key the catalogue does not hold is shown as it is, so the summary still names some role.
    return roleKey;
}

} // namespace

EditorialPendingReview EditorialPendingReview::of(const EditorialDeskState &desk, bool showsSaving)
{
    EditorialPendingReview out;
    // All the defaults mean a hidden block, so an early return here shows nothing. A write in
    // progress hides the block too, unless the caller asked to show saving.
    if (!desk.notice() || !desk.pending() || (desk.writing() && !showsSaving))
        return out;
    out.visible = true;
    out.notice = *desk.notice();
    // While the write runs only the notice is filled in; the button flags keep their false
    // defaults, so no second operation is offered.
    if (desk.writing())
        return out;
    out.checkChange = true;
    out.keepCurrent = true;
    const std::optional<QString> refusal = pendingWriteRefusal(desk);
    // Without a conflict there is no newer version to compare with, so the block offers a retry,
    // and only while the change is not saved. A refusal keeps the retry visible but disabled, with
    // the refusal as its reason.
    if (!desk.conflict()) {
        out.retry = !desk.saved();
        out.retryEnabled = out.retry && !refusal;
        if (out.retry && refusal)
            out.retryReason = *refusal;
        return out;
    }
    out.reviewLatest = true;
    if (desk.conflictReviewed())
        out.currentLine = QStringLiteral("Current: ") + pendingChangeSummary(desk);
    // Decisions and board moves get a text in place of an apply button. Decisions are tested
    // first, so a pending decision gets the decision text whatever its action's prefix.
    if (desk.pendingIsDecision())
        out.tail = Tail::decisionText;
    else if (desk.pending()->action.startsWith(QStringLiteral("board_")))
        out.tail = Tail::boardText;
    else {
        out.tail = Tail::applyButton;
        // Applying needs the latest version reviewed, no check still being kept up and no refusal.
        // A refusal takes precedence as the reason: with write access missing and nothing
        // reviewed, the tooltip speaks of the access.
        out.applyEnabled = desk.conflictReviewed() && !desk.keepChecking() && !refusal;
        if (refusal)
            out.applyReason = *refusal;
        else if (!desk.conflictReviewed())
            out.applyReason = QStringLiteral("Review the latest version first.");
    }
    return out;
}

QCoro::Task<EditorialPendingOutcome> checkPendingChange(EditorialDeskState &desk)
{
    // The reference must not be used after the await, because the desk can be destroyed while this
    // coroutine is suspended; the QPointer then reads as null and the outcome is none.
    QPointer<EditorialDeskState> guard(&desk);
    co_await desk.checkOperation();
    // A vanished pending change counts as completed only if the desk is also in its loaded phase;
    // otherwise the owner stays open.
    if (guard && !guard->pending() && guard->phase() == EditorialLoad::loaded)
        co_return EditorialPendingOutcome::completed;
    co_return EditorialPendingOutcome::none;
}

QCoro::Task<EditorialPendingOutcome> reviewPendingLatest(EditorialDeskState &desk)
{
    co_await desk.reviewLatest();
    co_return EditorialPendingOutcome::none;
}

QCoro::Task<EditorialPendingOutcome> retryPendingChange(EditorialDeskState &desk)
{
    // The send reports its own confirmation, so the desk is not read again and needs no guard
    // here.
    const bool confirmed = co_await desk.send();
    co_return confirmed ? EditorialPendingOutcome::completed : EditorialPendingOutcome::none;
}

QCoro::Task<EditorialPendingOutcome> applyPendingChange(EditorialDeskState &desk)
{
    QPointer<EditorialDeskState> guard(&desk);
    co_await desk.applyMyChanges();
    co_return guard && !guard->pending() ? EditorialPendingOutcome::completed : EditorialPendingOutcome::none;
}

QCoro::Task<EditorialPendingOutcome> keepCurrentVersion(EditorialDeskState &desk)
{
    // The same guard as in the other runs, but a cleared change gives keptCurrent here, so the
    // owner does not close as it would on completed.
    QPointer<EditorialDeskState> guard(&desk);
    co_await desk.keepCurrentVersion();
    co_return guard && !guard->pending() ? EditorialPendingOutcome::keptCurrent : EditorialPendingOutcome::none;
}

QString storyReviewSummary(const EditorialStory &story)
{
    return QStringList{story.title, story.formatName.value_or(QStringLiteral("Format not selected")), story.stageLabel()}
        .join(kPendingJoin);
}

QString pendingChangeSummary(const EditorialDeskState &desk)
{
    const std::optional<EditorialMutation> &pending = desk.pending();
    const auto storyAction = [](const QString &action) {
        return action.startsWith(QStringLiteral("story_")) || action.startsWith(QStringLiteral("candidate_"))
            || action.startsWith(QStringLiteral("output_"));
    };
    if (pending && storyAction(pending->action)) {
        // The target stays unset when the payload has no id, the id is not a string, or it does
        // not parse as a UUID. The loops below then match nothing and the summary falls back to
        // the opened story.
        std::optional<QUuid> target;
        if (const auto id = pending->payload.constFind(QStringLiteral("id")); id != pending->payload.constEnd()) {
            if (id->kind() == EditorialJSON::Kind::String) {
                const QUuid parsed(id->toString());
                if (!parsed.isNull())
                    target = parsed;
            }
        }
        // Candidates are searched before outputs, and the first record with the target id is
        // described from the desk's present data, not from the pending payload.
        if (const std::optional<EditorialStoryWorkspace> &data = desk.storyData()) {
            for (const EditorialCandidate &candidate : data->candidates) {
                if (target && candidate.id == *target) {
                    return QStringList{candidate.identity.name, pendingRoleLabel(candidate.roleKey),
                                       candidate.consideration == QLatin1String("confirmed")
                                           ? QStringLiteral("Availability confirmed")
                                           : RepresentationLinkEditorModel::capitalised(candidate.consideration),
                                       candidate.selected ? QStringLiteral("Selected") : QStringLiteral("Alternative")}
                        .join(kPendingJoin);
                }
            }
            for (const EditorialOutput &output : data->outputs) {
                if (target && output.id == *target) {
                    QStringList parts;
                    for (const QString &part : {output.title, output.purpose})
                        if (!part.isEmpty())
                            parts.append(part);
                    return parts.join(kPendingJoin);
                }
            }
        }
        if (const std::optional<EditorialStory> story = desk.openedStoryRecord())
            return storyReviewSummary(*story);
        return QStringLiteral("Unavailable");
    }
    // For other actions a selected entry takes precedence over a selected issue.
    if (const std::optional<EditorialEntry> entry = desk.selectedEntryRecord()) {
        QStringList parts;
        // Name and discipline are wrapped in optionals so that one loop can drop both missing and
        // empty parts. A name "Ana" with no city, an empty instagram and the discipline "Photo"
        // gives "Ana · Photo", with no stray separators.
        for (const std::optional<QString> &part : {std::optional<QString>(entry->identity.name), entry->identity.city,
                                                   entry->identity.instagram, std::optional<QString>(entry->discipline)})
            if (part && !part->isEmpty())
                parts.append(*part);
        return parts.join(kPendingJoin);
    }
    if (const std::optional<EditorialIssue> issue = desk.selectedIssueRecord())
        return issue->name;
    return QStringLiteral("Unavailable");
}

} // namespace orvo
