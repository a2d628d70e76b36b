#pragma once

#include "publishing/records/EditorialDeskRecords.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <optional>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// Removal from the shortlist with undo, without widgets: what the
// confirmation sheet asks and allows, what the notice bar over the desk
// shows, and the writes each button starts. The writes are the store's; the
// buttons start them and never wait for them (the store reports outcomes).

// "Remove <name> from the <Issue> shortlist?", or "… from this issue’s
// shortlist?" when the entry's Issue is not loaded.
QString removalQuestion(const EditorialDeskState &desk, const EditorialEntry &entry);
// "Remove" may act: the desk may write, the entry and its Issue are live.
bool canConfirmRemoval(const EditorialDeskState &desk, const EditorialEntry &entry);
// The sheet's "Remove": closes the sheet, then asks the store to archive the
// entry ("archive_entry").
void confirmShortlistRemoval(EditorialDeskState &desk, EditorialDeskViewState &view);
// The sheet's back and its dismissal.
void cancelShortlistRemoval(EditorialDeskViewState &view);

// What the notice bar shows now.
struct RemovalNoticeState
{
    enum class Kind { hidden, removal, listNotice };
    Kind kind = Kind::hidden;
    QString text;
    // "[ UNDO ]" may act (removal only).
    bool canUndo = false;
};
RemovalNoticeState removalNoticeState(const EditorialDeskState &desk);
// "[ UNDO ]": "restore_entry" of the shown removal, with its Issue.
void undoShortlistRemoval(EditorialDeskState &desk);

// The inspector's "Restore to shortlist": "restore_entry" of an archived entry.
QCoro::Task<bool> restoreShortlistEntry(EditorialDeskState &desk, EditorialEntry entry);

} // namespace orvo
