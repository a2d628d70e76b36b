#pragma once

#include "appstate/TenantContext.h"
#include "publishing/story-documents/StoryDocumentLetters.h"

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class AppState;
class EditorialClient;
class KeychainStore;
class PublishingState;

// The letter composer of a story document store over a letter store of its
// own (not the Publishing module's): what the composer shows, edits, saves
// and renders is that store's.
class StoryDocumentPublishingLetters final : public StoryDocumentLetters
{
public:
    // `context` answers the workspace the Story sheet shows documents for;
    // none while it has none. The keychain outlives this.
    StoryDocumentPublishingLetters(std::shared_ptr<EditorialClient> client, KeychainStore &keychain,
                                   std::function<std::optional<TenantContext>()> context);
    ~StoryDocumentPublishingLetters() override;

    // The letter store the document host shows the composer of.
    PublishingState &state() { return *m_state; }
    void attach(AppState *appState);

    LORDraft draft() const override;
    void present(const LORDraft &draft, const LORSheetMode &mode, bool restored) override;
    QCoro::Task<void> load(QUuid tenantId) override;
    std::optional<VerifyCredential> letter(const QUuid &letterId) const override;
    LORDraft newLetter() const override;
    QCoro::Task<bool> render(QUuid letterId, QUuid tenantId) override;
    void install(StoryDocumentLetterHooks hooks) override;
    void holdSave(std::optional<QString> reason) override;
    void sayRefused(const QString &reason) override;
    bool composerOpen() const override;
    bool stationeryShown() const override;
    bool rendering() const override;
    void closeComposer() override;

private:
    // The bound workspace when it is `tenantId`'s.
    std::optional<TenantContext> contextFor(const QUuid &tenantId) const;

    std::unique_ptr<PublishingState> m_state;
    std::function<std::optional<TenantContext>()> m_context;
    std::function<void()> m_edited;
    // The draft as last seen, to tell an edit from the store's other changes.
    LORDraft m_seenDraft;
};

} // namespace orvo
