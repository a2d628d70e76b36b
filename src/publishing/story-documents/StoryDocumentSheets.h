#pragma once

#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRead.h"

#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

// What the call-sheet composer hands back to the store that opened it: its
// save (answering the saved sheet's id), its close guard, and each edit the
// operator makes (so the input is protected while the composer stays).
struct StoryDocumentSheetHooks
{
    std::function<QCoro::Task<QUuid>(CallSheetDraft)> submit;
    std::function<bool()> canClose;
    std::function<void()> edited;
};

// How the call-sheet composer is shown: the draft, the stored sheet it edits
// (none for a new one), whether its production date counts as confirmed,
// whether the draft is input read back from the journal, and the line under
// its save button.
struct StoryDocumentSheetShown
{
    CallSheetDraft draft;
    std::optional<QUuid> sheetId;
    bool dateConfirmed = false;
    bool restored = false;
    std::optional<QString> saveNote;
};

// The call-sheet composer a story document store drives: the store's own
// call-sheet store stands behind it.
class StoryDocumentSheets
{
public:
    virtual ~StoryDocumentSheets() = default;

    // The sheet in the composer now, with every edit, and whether the
    // operator confirmed its production date.
    virtual CallSheetDraft draft() const = 0;
    virtual bool dateConfirmed() const = 0;
    virtual void present(const StoryDocumentSheetShown &shown) = 0;
    // Reads the workspace's call sheets; never throws.
    virtual QCoro::Task<void> load(QUuid tenantId) = 0;
    // The last load read the list; when not, `sheet` knows no sheet.
    virtual bool listRead() const = 0;
    // A loaded call sheet; none when it is not listed.
    virtual std::optional<CallSheetRead> sheet(const QUuid &sheetId) const = 0;
    // A new sheet with the composer's default team.
    virtual CallSheetDraft newSheet() const = 0;
    // A stored sheet with its crew, as the composer would edit it; none when
    // its crew could not be opened. Never throws.
    virtual QCoro::Task<std::optional<CallSheetDraft>> openStored(QUuid sheetId, QUuid tenantId) = 0;
    // Replaces the hooks the composer calls back through.
    virtual void install(StoryDocumentSheetHooks hooks) = 0;
    // Why the composer's save cannot act now (the store's last save is
    // unsettled), said on it; none: it may act again.
    virtual void holdSave(std::optional<QString> reason) = 0;
    // The store's save, settled from outside the composer (the host's retry),
    // was refused: the composer says why instead of what it last said.
    virtual void sayRefused(const QString &reason) = 0;

    // The composer is open; closing it goes through its close guard.
    virtual bool composerOpen() const = 0;
    virtual void closeComposer() = 0;
};

} // namespace orvo
