#pragma once

#include "publishing/services/PublishingService.h"
#include "publishing/story-documents/StoryDocumentSheets.h"

#include <QList>

#include <optional>

namespace orvo {

// The call-sheet composer store of a story document store until the
// call-sheet composer exists: it keeps the shown sheet in memory, reads the
// workspace's call sheets and offers an empty new sheet. A stored sheet's
// crew cannot be opened here, so a draft is continued in Call Sheets.
class StoryDocumentHeldSheets final : public StoryDocumentSheets
{
public:
    explicit StoryDocumentHeldSheets(PublishingService service);

    CallSheetDraft draft() const override { return m_shown ? m_shown->draft : CallSheetDraft(); }
    bool dateConfirmed() const override { return m_shown && m_shown->dateConfirmed; }
    void present(const StoryDocumentSheetShown &shown) override { m_shown = shown; }
    QCoro::Task<void> load(QUuid tenantId) override;
    bool listRead() const override { return m_listRead; }
    std::optional<CallSheetRead> sheet(const QUuid &sheetId) const override;
    CallSheetDraft newSheet() const override { return CallSheetDraft(); }
    QCoro::Task<std::optional<CallSheetDraft>> openStored(QUuid sheetId, QUuid tenantId) override;
    void install(StoryDocumentSheetHooks hooks) override { m_hooks = std::move(hooks); }
    bool composerOpen() const override { return m_shown.has_value(); }
    void closeComposer() override;

    // What the composer shows; none while it is closed.
    const std::optional<StoryDocumentSheetShown> &shown() const noexcept { return m_shown; }

private:
    PublishingService m_service;
    QList<CallSheetRead> m_sheets;
    bool m_listRead = false;
    std::optional<StoryDocumentSheetShown> m_shown;
    StoryDocumentSheetHooks m_hooks;
};

} // namespace orvo
