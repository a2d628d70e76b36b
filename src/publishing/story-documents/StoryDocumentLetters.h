#pragma once

#include "publishing/records/LetterRecords.h"

#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace orvo {

// What the letter composer hands back to the store that opened it: its save
// (answering the saved letter's id), its close guard, each PDF outcome and
// each change of its draft.
struct StoryDocumentLetterHooks
{
    std::function<QCoro::Task<QUuid>(LORDraft, LORSheetMode)> submit;
    std::function<bool()> canClose;
    std::function<void(QUuid, bool)> rendered;
    std::function<void()> edited;
};

// The letter composer a story document store drives: the store's own letter
// store stands behind it.
class StoryDocumentLetters
{
public:
    virtual ~StoryDocumentLetters() = default;

    // The draft in the composer now, with every edit.
    virtual LORDraft draft() const = 0;
    // Shows the composer on `draft`; `restored` marks input read back from
    // the journal.
    virtual void present(const LORDraft &draft, const LORSheetMode &mode, bool restored) = 0;
    // Reads the workspace's letters; never throws.
    virtual QCoro::Task<void> load(QUuid tenantId) = 0;
    // A loaded letter; none when it is not listed.
    virtual std::optional<VerifyCredential> letter(const QUuid &letterId) const = 0;
    // A new letter from the workspace's stationery (its default body).
    virtual LORDraft newLetter() const = 0;
    // Renders an issued letter's PDF; true when it is ready. Never throws.
    virtual QCoro::Task<bool> render(QUuid letterId, QUuid tenantId) = 0;
    // Replaces the hooks the composer calls back through.
    virtual void install(StoryDocumentLetterHooks hooks) = 0;
    // Why the composer's issue cannot act now (the store's last save is
    // unsettled), said on it; none: it may act again.
    virtual void holdSave(std::optional<QString> reason) = 0;
    // The store's save, settled from outside the composer (the host's retry),
    // was refused: the composer says why instead of what it last said.
    virtual void sayRefused(const QString &reason) = 0;

    // What the document host shows: the composer is open, the letterhead
    // sheet is raised, a PDF is being rendered.
    virtual bool composerOpen() const = 0;
    virtual bool stationeryShown() const = 0;
    virtual bool rendering() const = 0;
    // Closes the composer through its close guard.
    virtual void closeComposer() = 0;

    // The letterhead sheet over this composer's letter store (another
    // area's editor); unset: the host shows its placeholder.
    std::function<QWidget *(QWidget *parent)> letterheadSheet;
};

} // namespace orvo
