/*
 * Works out what the desk's header, Issue menu, plan tabs and add controls may do at the moment,
 * and turns a press into calls on the store. The query functions derive titles, items and refusal
 * texts from the store and view and leave both unchanged. The choose functions test the conditions
 * again at the press, set filters or page synchronously, then leave the reading to coroutines that
 * hold QPointers, since the store can go away during an await. Archiving runs the other way round:
 * the write comes first, and the filter changes only after it was applied.
 */
#include "publishing/desk/EditorialDeskControls.h"

#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "workspace/WorkspaceWrites.h"

#include <QPointer>

#include <utility>

namespace orvo {

namespace {

const QString kIssueMenuArchivedMark = QStringLiteral(" \u00B7 Archived");

// The filter flag counts only on the shortlist page. With the flag set on another page, the menu's
// title and items follow the selected Issue instead.
bool issueMenuAllIssuesMode(const EditorialDeskState &desk)
{
    return desk.deskPage() == QLatin1String(kEditorialShortlistPage) && desk.filters().allContributorIssues;
}

QCoro::Task<void> deskControlsLoad(QPointer<EditorialDeskState> desk, bool quiet)
{
    if (!desk)
        co_return;
    // With onlyIfChanged false, an unchanged desk revision does not cut this load short, so a
    // press reads the content again.
    QCoro::Task<void> loading = desk->load(quiet, false, false);
    co_await std::move(loading);
}

QCoro::Task<void> deskControlsSelectIssue(QPointer<EditorialDeskState> desk, QUuid issue)
{
    if (!desk)
        co_return;
    QCoro::Task<void> selecting = desk->selectIssue(issue);
    co_await std::move(selecting);
}

QCoro::Task<void> deskControlsReloadIfFilterChanged(QPointer<EditorialDeskState> desk, bool wantsStories)
{
    if (!desk)
        co_return;
    // Set before the reload starts: a load without a local store reads the stories when this flag
    // is set, whatever page is shown.
    if (wantsStories)
        desk->storyReadsRequested = true;
    QCoro::Task<void> reloading = desk->reloadIfFilterChanged();
    co_await std::move(reloading);
}

QCoro::Task<void> deskControlsArchive(QPointer<EditorialDeskState> desk, EditorialIssue issue)
{
    if (!desk)
        co_return;
    QCoro::Task<bool> archiving = archiveEditorialIssue(*desk, std::move(issue));
    co_await std::move(archiving);
}

QCoro::Task<void> deskControlsAddTo(QPointer<EditorialDeskState> desk, QPointer<EditorialDeskViewState> view,
                                    QUuid issue)
{
    if (!desk)
        co_return;
    QCoro::Task<void> selecting = desk->selectIssue(issue);
    co_await std::move(selecting);
    // Either object may have been destroyed while the selection was awaited, so both pointers are
    // tested before use.
    if (!desk || !view)
        co_return;
    // The desk may show another Issue by now, or a write may have begun. If Issue A was pressed
    // and then B, A's task finds B's id here and opens no sheet, so the add sheet cannot open over
    // the wrong Issue.
    const std::optional<EditorialIssue> shown = desk->selectedIssueRecord();
    if (shown && shown->id == issue && editorialDeskCanWrite(*desk, *view))
        view->setSheet(EditorialSheet::add);
}

// The member pointer names the one flag to change. The rest of the filter set is copied from the
// store and handed back as it was.
void setDeskFilter(EditorialDeskState &desk, bool EditorialDeskState::Filters::*flag, bool value)
{
    EditorialDeskState::Filters filters = desk.filters();
    filters.*flag = value;
    desk.setFilters(std::move(filters));
}

} // namespace

bool editorialDeskSettled(const EditorialDeskState &desk)
{
    return !desk.writing() && !desk.pending();
}

std::optional<QString> editorialDeskUnsettledReason(const EditorialDeskState &desk)
{
    if (editorialDeskSettled(desk))
        return std::nullopt;
    return QStringLiteral("Finish or resolve your pending change first.");
}

bool editorialDeskCanWrite(const EditorialDeskState &desk, const EditorialDeskViewState &view)
{
    // The session's access now: the inputs' context is the one the desk was made with.
    return desk.canWrite() && !workspaceContextReadOnly(view.inputs().gateSource, view.inputs().context);
}

// The first matching cause wins, so the order decides what the operator reads: a read-only
// workspace in which a change is also pending reports the read-only text, not the pending change.
std::optional<QString> editorialWriteUnavailableReason(const EditorialDeskState &desk,
                                                       const EditorialDeskViewState &view)
{
    if (editorialDeskCanWrite(desk, view))
        return std::nullopt;
    if (workspaceContextReadOnly(view.inputs().gateSource, view.inputs().context))
        return workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly);
    if (std::optional<QString> guard = desk.guardRefusal())
        return guard;
    if (desk.writing() || desk.pending())
        return editorialDeskUnsettledReason(desk);
    if (desk.phase() != EditorialLoad::loaded)
        return QStringLiteral("The Editorial Desk is not open yet.");
    if (desk.usingSavedCopy())
        return QStringLiteral("The saved Desk is shown. Refresh before making changes.");
    if (desk.access() && !desk.access()->canWrite)
        // The same words as the rest of the desk says for this right.
        return QString::fromLatin1(EditorialDeskState::kRightRefusalText);
    // Reached when the store refuses writes for a cause none of the tests above names, so a
    // disabled control still has a text to show.
    return QStringLiteral("The Editorial Desk is not ready for changes yet.");
}

QString editorialIssueMenuTitle(const EditorialDeskState &desk)
{
    if (issueMenuAllIssuesMode(desk))
        return QStringLiteral("All issues");
    // The Issue being opened stands in only while there is no selected record; "Choose Issue"
    // needs both to be absent.
    std::optional<EditorialIssue> issue = desk.selectedIssueRecord();
    if (!issue)
        issue = desk.issueBeingOpened();
    if (!issue)
        return QStringLiteral("Choose Issue");
    return issue->archived ? issue->name + kIssueMenuArchivedMark : issue->name;
}

QList<EditorialIssueMenuItem> editorialIssueMenuItems(const EditorialDeskState &desk,
                                                     const EditorialDeskViewState &view)
{
    using Kind = EditorialIssueMenuItem::Kind;
    const std::optional<QString> unsettled = editorialDeskUnsettledReason(desk);
    const std::optional<QString> noWrite = editorialWriteUnavailableReason(desk, view);
    const bool allMode = issueMenuAllIssuesMode(desk);
    const std::optional<EditorialIssue> selected = desk.selectedIssueRecord();
    // Enabled is derived from the reason, so an item is disabled exactly when it has a reason to
    // show. Dividers carry none and count as enabled; choosing one does nothing.
    auto item = [](Kind kind, QString title, std::optional<QString> reason,
                   std::optional<EditorialIssue> issue = std::nullopt) {
        return EditorialIssueMenuItem{kind, std::move(title), !reason, std::move(reason), std::move(issue)};
    };

    QList<EditorialIssueMenuItem> items;
    if (desk.deskPage() == QLatin1String(kEditorialShortlistPage))
        items.append(item(Kind::allIssues, QStringLiteral("All issues"), unsettled));
    if (desk.workspace()) {
        for (const EditorialIssue &issue : desk.workspace()->issues)
            items.append(item(Kind::issue, issue.archived ? issue.name + kIssueMenuArchivedMark : issue.name, unsettled,
                              issue));
    }
    items.append(item(Kind::divider, {}, std::nullopt));
    items.append(item(Kind::newIssue, QStringLiteral("New Issue"), noWrite));
    // A write refusal takes precedence over the hint to choose an Issue: in a read-only workspace
    // with no selection, the item shows the read-only text.
    std::optional<QString> noRename = noWrite;
    if (!noRename && (!selected || allMode))
        noRename = QStringLiteral("Choose one Issue to rename it.");
    items.append(item(Kind::renameIssue, QStringLiteral("Rename Issue"), noRename, selected));
    // Archive and Restore exclude each other by the record's archived flag, and neither is listed
    // in "All issues" mode, where no single Issue is meant.
    if (selected && !allMode) {
        if (selected->archived)
            items.append(item(Kind::restoreIssue, QStringLiteral("Restore Issue"), noWrite, selected));
        else
            items.append(item(Kind::archiveIssue, QStringLiteral("Archive Issue"), noWrite, selected));
    }
    items.append(item(Kind::divider, {}, std::nullopt));
    // This changes only what is listed, so it waits for a settled desk but needs no write right; a
    // read-only operator can still use it.
    items.append(item(Kind::toggleArchived,
                      desk.filters().includeArchived ? QStringLiteral("Hide archived") : QStringLiteral("Show archived"),
                      unsettled));
    return items;
}

void chooseEditorialIssueMenuItem(EditorialDeskState &desk, EditorialDeskViewState &view,
                                  const EditorialIssueMenuItem &item)
{
    using Kind = EditorialIssueMenuItem::Kind;
    if (!item.enabled)
        return;
    // A menu left open while a write began offers what no longer holds.
    const bool writes = item.kind == Kind::newIssue || item.kind == Kind::renameIssue
                        || item.kind == Kind::archiveIssue || item.kind == Kind::restoreIssue;
    // Writing kinds need full write access now, while the others need only a settled desk.
    if (writes ? !editorialDeskCanWrite(desk, view) : !editorialDeskSettled(desk))
        return;
    QPointer<EditorialDeskState> guard(&desk);
    switch (item.kind) {
    case Kind::divider:
        return;
    case Kind::allIssues:
        // The flag goes in before the load starts, because the load builds its parameters from the
        // store's filters.
        setDeskFilter(desk, &EditorialDeskState::Filters::allContributorIssues, true);
        deskControlsLoad(guard, false);
        return;
    case Kind::issue:
        if (!item.issue)
            return;
        // Leaves "All issues" first; otherwise the shortlist's menu would go on showing that title
        // after one Issue was chosen.
        setDeskFilter(desk, &EditorialDeskState::Filters::allContributorIssues, false);
        deskControlsSelectIssue(guard, item.issue->id);
        return;
    case Kind::newIssue:
        view.setSheet(EditorialSheet::newIssue);
        return;
    case Kind::renameIssue:
        view.setSheet(EditorialSheet::renameIssue);
        return;
    case Kind::archiveIssue:
    case Kind::restoreIssue:
        if (item.issue)
            deskControlsArchive(guard, *item.issue);
        return;
    case Kind::toggleArchived:
        setDeskFilter(desk, &EditorialDeskState::Filters::includeArchived, !desk.filters().includeArchived);
        // Quiet, unlike the load for "All issues": the phase is not set to loading, so the list
        // stays up while it is read again.
        deskControlsLoad(guard, true);
        return;
    }
}

QCoro::Task<bool> archiveEditorialIssue(EditorialDeskState &desk, EditorialIssue issue)
{
    QPointer<EditorialDeskState> guard(&desk);
    // The direction comes from the record's own flag, not from the menu kind: a record with
    // archived true is sent as restore_issue. The revision sent below is likewise the one the
    // record was read with.
    const QString action = issue.archived ? QStringLiteral("restore_issue") : QStringLiteral("archive_issue");
    EditorialJSON::Object payload{{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(issue.id))},
                                  {QStringLiteral("revision"), EditorialJSON::number(issue.revision)}};
    QCoro::Task<bool> writing = desk.mutate(action, std::move(payload));
    const bool applied = co_await std::move(writing);
    // A write that was applied still answers true when the store went away meanwhile; only the
    // follow-up read is dropped.
    if (!applied || !guard)
        co_return applied;
    // Without this, a load that leaves archived Issues out could drop the Issue just archived from
    // the list.
    setDeskFilter(*guard, &EditorialDeskState::Filters::includeArchived, true);
    QCoro::Task<void> loading = guard->load(true, false, false);
    co_await std::move(loading);
    // The receipt decided: a read failing after it says so, never as the write's failure.
    if (guard && guard->phase() != EditorialLoad::loaded && guard->phase() != EditorialLoad::denied)
        guard->showNotice(QString::fromLatin1(EditorialDeskState::kSavedNotRefreshedText));
    co_return true;
}

void chooseEditorialDeskPage(EditorialDeskState &desk, const QString &page)
{
    if (!editorialDeskSettled(desk))
        return;
    desk.showPage(page);
    deskControlsReloadIfFilterChanged(QPointer<EditorialDeskState>(&desk), false);
}

// Differs from the page switch in asking for story reads, which the plan's sub-pages show.
void chooseEditorialPlanTab(EditorialDeskState &desk, const QString &page)
{
    if (!editorialDeskSettled(desk))
        return;
    desk.choosePlanPage(page);
    deskControlsReloadIfFilterChanged(QPointer<EditorialDeskState>(&desk), true);
}

// Empty until a workspace has been read, and also when every Issue is archived.
QList<EditorialIssue> editorialAddMenuIssues(const EditorialDeskState &desk)
{
    QList<EditorialIssue> open;
    if (!desk.workspace())
        return open;
    for (const EditorialIssue &issue : desk.workspace()->issues) {
        if (!issue.archived)
            open.append(issue);
    }
    return open;
}

void chooseEditorialAddIssue(EditorialDeskState &desk, EditorialDeskViewState &view, QUuid issue)
{
    if (!editorialDeskCanWrite(desk, view))
        return;
    // Cleared at once, before the selection is awaited; the sheet itself opens only later, in the
    // task.
    setDeskFilter(desk, &EditorialDeskState::Filters::allContributorIssues, false);
    deskControlsAddTo(QPointer<EditorialDeskState>(&desk), QPointer<EditorialDeskViewState>(&view), issue);
}

// Write refusals come before the Issue's own state, so "Restore the Issue" appears only to someone
// who could restore it now.
std::optional<QString> editorialAddUnavailableReason(const EditorialDeskState &desk,
                                                     const EditorialDeskViewState &view)
{
    if (std::optional<QString> reason = editorialWriteUnavailableReason(desk, view))
        return reason;
    const std::optional<EditorialIssue> issue = desk.selectedIssueRecord();
    if (!issue)
        return QStringLiteral("Choose an Issue first.");
    if (issue->archived)
        return QStringLiteral("Restore the Issue before adding contributors.");
    return std::nullopt;
}

void refreshEditorialDesk(EditorialDeskState &desk)
{
    deskControlsLoad(QPointer<EditorialDeskState>(&desk), true);
}

} // namespace orvo
