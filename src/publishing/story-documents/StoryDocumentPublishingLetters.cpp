/*
 * Runs a letter composer on a PublishingState owned by this object and passes its saves, PDF
 * outcomes and edits back through the installed hooks. Calls that name a workspace go through
 * contextFor(), which yields a context only while that workspace is the bound one. Edits are found
 * by comparing the composer's draft with the last one seen.
 */
#include "publishing/story-documents/StoryDocumentPublishingLetters.h"

#include "publishing/letters/PublishingState.h"

#include <QPointer>

#include <utility>

namespace orvo {

StoryDocumentPublishingLetters::StoryDocumentPublishingLetters(std::shared_ptr<EditorialClient> client,
                                                               KeychainStore &keychain,
                                                               std::function<std::optional<TenantContext>()> context)
    : m_state(std::make_unique<PublishingState>(std::nullopt, std::move(client), keychain)),
      m_context(std::move(context))
{
    // `changed` can fire without the draft having moved, so only a draft that differs from
    // m_seenDraft counts as an edit. The hook is looked up at each call, which lets install()
    // replace it without connecting again.
    QObject::connect(m_state.get(), &WorkspaceStore::changed, m_state.get(), [this] {
        if (m_state->composer().draft == m_seenDraft)
            return;
        m_seenDraft = m_state->composer().draft;
        if (m_edited)
            m_edited();
    });
}

StoryDocumentPublishingLetters::~StoryDocumentPublishingLetters() = default;

void StoryDocumentPublishingLetters::attach(AppState *appState)
{
    m_state->attach(appState);
}

// If workspace A is asked for while B is bound, the answer is none, so A's request never runs with
// B's context.
std::optional<TenantContext> StoryDocumentPublishingLetters::contextFor(const QUuid &tenantId) const
{
    std::optional<TenantContext> bound = m_context ? m_context() : std::nullopt;
    if (!bound || bound->tenantId != tenantId)
        return std::nullopt;
    return bound;
}

LORDraft StoryDocumentPublishingLetters::draft() const
{
    return m_state->composer().draft;
}

// m_seenDraft is set before the composer opens; otherwise the change signalled by the opening
// would be reported as an edit.
void StoryDocumentPublishingLetters::present(const LORDraft &draft, const LORSheetMode &mode, bool restored)
{
    m_state->contextualRestoredInput = restored;
    m_seenDraft = draft; // shown, not edited
    m_state->openComposer(mode, draft);
}

// With no matching context it returns without loading, and the listed letters stay as they were.
QCoro::Task<void> StoryDocumentPublishingLetters::load(QUuid tenantId)
{
    const std::optional<TenantContext> context = contextFor(tenantId);
    if (!context)
        co_return;
    QCoro::Task<void> loading = m_state->loadLetters(*context);
    co_await std::move(loading);
}

std::optional<VerifyCredential> StoryDocumentPublishingLetters::letter(const QUuid &letterId) const
{
    for (const VerifyCredential &listed : m_state->letters().credentials) {
        if (listed.id == letterId)
            return listed;
    }
    return std::nullopt;
}

// Falls back to a blank draft, without the stationery's content, when no workspace is bound.
LORDraft StoryDocumentPublishingLetters::newLetter() const
{
    const std::optional<TenantContext> bound = m_context ? m_context() : std::nullopt;
    return bound ? m_state->newLetterDraft(*bound) : LORDraft();
}

QCoro::Task<bool> StoryDocumentPublishingLetters::render(QUuid letterId, QUuid tenantId)
{
    const std::optional<TenantContext> context = contextFor(tenantId);
    if (!context)
        co_return false;
    QPointer<PublishingState> state(m_state.get());
    QCoro::Task<void> rendering = m_state->renderDocument(letterId, *context);
    co_await std::move(rendering);
    // The result is read from the composer's PDF error. The guarded pointer is tested first,
    // because the state may have been destroyed during the wait; that counts as not ready.
    co_return state && !state->composer().pdfError;
}

// Three hooks go to the state, while the edit hook stays here for the connection made in the
// constructor. An empty hook clears the one before it.
void StoryDocumentPublishingLetters::install(StoryDocumentLetterHooks hooks)
{
    m_state->contextualSubmit = std::move(hooks.submit);
    m_state->contextualCanClose = std::move(hooks.canClose);
    m_state->contextualRendered = std::move(hooks.rendered);
    m_edited = std::move(hooks.edited);
}

void StoryDocumentPublishingLetters::holdSave(std::optional<QString> reason)
{
    m_state->holdContextualSave(std::move(reason));
}

void StoryDocumentPublishingLetters::sayRefused(const QString &reason)
{
    m_state->sayContextualRefusal(reason);
}

bool StoryDocumentPublishingLetters::composerOpen() const
{
    return m_state->sheetMode.has_value();
}

bool StoryDocumentPublishingLetters::stationeryShown() const
{
    return m_state->stationery().showStationery;
}

bool StoryDocumentPublishingLetters::rendering() const
{
    return m_state->composer().rendering;
}

void StoryDocumentPublishingLetters::closeComposer()
{
    m_state->closeSheet();
}

} // namespace orvo
