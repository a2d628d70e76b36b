/*
 * Runs the removal of a shortlist entry from question to undo. The view's shortlistRemoval holds
 * the entry awaiting an answer; confirming empties it and starts the desk's write, cancelling only
 * empties it. The notice is then read from the desk's own state.
 */
#include "publishing/desk/EditorialShortlistRemoval.h"

#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/desk/EditorialShortlistRules.h"

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

// Started and not kept: the store publishes every outcome itself.
void startShortlistWrite(EditorialDeskState &desk, QCoro::Task<bool> write)
{
    QCoro::connect(std::move(write), &desk, [](bool) {});
}

} // namespace

// The Issue is named only if the workspace lists it: "the May shortlist" when found, otherwise
// "this issue's shortlist", also when no workspace is loaded.
QString removalQuestion(const EditorialDeskState &desk, const EditorialEntry &entry)
{
    const QString issue = entryIssueName(desk, entry);
    bool found = false;
    if (desk.workspace()) {
        for (const EditorialIssue &candidate : desk.workspace()->issues)
            found = found || candidate.id == entry.issueId;
    }
    const QString place = found ? QStringLiteral("the ") + issue + QStringLiteral(" shortlist")
                                : QStringLiteral("this issue\u2019s shortlist");
    return QStringLiteral("Remove ") + entry.identity.name + QStringLiteral(" from ") + place + QStringLiteral("?");
}

bool canConfirmRemoval(const EditorialDeskState &desk, const EditorialEntry &entry)
{
    return canPick(desk, entry);
}

void confirmShortlistRemoval(EditorialDeskState &desk, EditorialDeskViewState &view)
{
    if (!view.shortlistRemoval)
        return;
    // Copied, because the update below empties the optional it comes from.
    const EditorialEntry entry = *view.shortlistRemoval;
    // The sheet closes before the write goes out.
    view.update(view.shortlistRemoval, std::nullopt);
    // Asked again on confirming, as the desk may have changed while the sheet was open.
    if (!canConfirmRemoval(desk, entry))
        return;
    startShortlistWrite(desk, desk.removeEntry(entry));
}

void cancelShortlistRemoval(EditorialDeskViewState &view)
{
    view.update(view.shortlistRemoval, std::nullopt);
}

// A removal takes precedence over a list notice, and without read access the state stays at its
// defaults. Undo is offered only while canWrite holds, so not during another write.
RemovalNoticeState removalNoticeState(const EditorialDeskState &desk)
{
    RemovalNoticeState state;
    if (!desk.access() || !desk.access()->canRead)
        return state;
    if (const std::optional<EditorialRemoval> &removal = desk.removal()) {
        state.kind = RemovalNoticeState::Kind::removal;
        // Both values go in through one arg call, so a "%2" inside a name is not replaced.
        state.text = QStringLiteral("Removed %1 from %2.").arg(removal->name, removal->issueName);
        state.canUndo = desk.canWrite();
    } else if (desk.listNotice()) {
        state.kind = RemovalNoticeState::Kind::listNotice;
        state.text = *desk.listNotice();
    }
    return state;
}

void undoShortlistRemoval(EditorialDeskState &desk)
{
    if (!desk.canWrite())
        return;
    startShortlistWrite(desk, desk.undoRemoval());
}

// False does not prove that nothing was saved: mutate also answers false when the save succeeded
// but the reload could not show it.
QCoro::Task<bool> restoreShortlistEntry(EditorialDeskState &desk, EditorialEntry entry)
{
    return desk.mutate(QStringLiteral("restore_entry"),
                       {{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(entry.id))},
                        {QStringLiteral("revision"), EditorialJSON::number(entry.revision)}});
}

} // namespace orvo
