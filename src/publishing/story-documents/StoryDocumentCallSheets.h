#pragma once

#include "publishing/callsheets/CallSheetState.h"
#include "publishing/story-documents/StoryDocumentSheets.h"

#include <memory>
#include <utility>

namespace orvo {

// The call-sheet composer of a story document store, over a call-sheet store
// of its own: the list it reads, a new sheet with the composer's default
// team, a stored sheet opened with its crew, and the composer's session.
class StoryDocumentCallSheets final : public StoryDocumentSheets
{
public:
    explicit StoryDocumentCallSheets(PublishingService service);
    ~StoryDocumentCallSheets() override;

    CallSheetDraft draft() const override { return m_store->draft; }
    bool dateConfirmed() const override { return m_store->contextualDateConfirmed; }
    void present(const StoryDocumentSheetShown &shown) override;
    QCoro::Task<void> load(QUuid tenantId) override;
    bool listRead() const override { return m_listRead; }
    std::optional<CallSheetRead> sheet(const QUuid &sheetId) const override;
    CallSheetDraft newSheet() const override;
    QCoro::Task<std::optional<CallSheetDraft>> openStored(QUuid sheetId, QUuid tenantId) override;
    void install(StoryDocumentSheetHooks hooks) override;
    void holdSave(std::optional<QString> reason) override { m_store->holdContextualSave(std::move(reason)); }
    void sayRefused(const QString &reason) override
    {
        m_store->saveError = reason;
        emit m_store->changed();
    }
    bool composerOpen() const override { return m_store->sheetMode.has_value(); }
    void closeComposer() override { m_store->closeComposer(); }

    CallSheetState &store() const { return *m_store; }

private:
    std::unique_ptr<CallSheetState> m_store;
    bool m_listRead = false;
    QMetaObject::Connection m_edited;
};

} // namespace orvo
