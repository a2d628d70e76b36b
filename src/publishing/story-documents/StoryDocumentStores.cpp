/*
 * Builds the stores behind one Story sheet in dependency order: letters first, then call sheets
 * over the letters' service, then the document state, which takes references to both. The
 * letterhead callback is installed separately after construction and asks for the workspace each
 * time it runs.
 */
#include "publishing/story-documents/StoryDocumentStores.h"

#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/story-documents/StoryDocumentCallSheets.h"
#include "publishing/story-documents/StoryDocumentPublishingLetters.h"
#include "publishing/story-documents/StoryDocumentState.h"

#include <utility>

namespace orvo {

StoryDocumentStores::StoryDocumentStores(std::shared_ptr<EditorialClient> client, AppState &gate,
                                         std::function<std::optional<TenantContext>()> context,
                                         StoryDocumentShoots &shoots, QObject *parent)
    : QObject(parent), m_shoots(shoots)
{
    KeychainStore &keychain = gate.auth().keychain();
    // The client is copied because the document state still needs it below; `context` has no later
    // use here, so it is moved.
    m_letters = std::make_unique<StoryDocumentPublishingLetters>(client, keychain, std::move(context));
    m_letters->attach(&gate);
    // The call sheets are read over the session's own client, as the letters are.
    m_sheets = std::make_unique<StoryDocumentCallSheets>(m_letters->state().service());
    m_sheets->store().attach(&gate);
    m_state = std::make_unique<StoryDocumentState>(std::move(client), keychain, *m_letters, *m_sheets);
    m_state->attach(&gate);
    m_state->followSignOut();
}

// Defined where the three owned types are complete: the header only forward-declares them, and
// `std::unique_ptr` needs the full type to delete.
StoryDocumentStores::~StoryDocumentStores() = default;

void StoryDocumentStores::setLetterheadSheet(
    std::function<QWidget *(PublishingState &, const TenantContext &, QWidget *)> make,
    std::function<std::optional<TenantContext>()> context)
{
    if (!make)
        return;
    StoryDocumentPublishingLetters *letters = m_letters.get();
    letters->letterheadSheet = [letters, make = std::move(make), context = std::move(context)](
                                   QWidget *parent) -> QWidget * {
        // Without a workspace the result is null, and the document host then shows its
        // placeholder.
        const std::optional<TenantContext> shown = context ? context() : std::nullopt;
        return shown ? make(letters->state(), *shown, parent) : nullptr;
    };
}

} // namespace orvo
