#pragma once

#include "appstate/TenantContext.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"

#include <functional>
#include <optional>

namespace orvo {

class AppState;

// The letters' own composer for a Story's document page, over the Story's
// letter store, with the workspace `context` answers when it is built and
// the session `gate` (none: always open). Builds nothing over letters that
// are not a letter store's or without a workspace.
StoryLetterComposerMaker storyLetterComposerMaker(AppState *gate, std::function<std::optional<TenantContext>()> context);
// The call sheets' own composer for the page, over the Story's call-sheet
// store, on the same terms.
StorySheetComposerMaker storySheetComposerMaker(AppState *gate, std::function<std::optional<TenantContext>()> context);

} // namespace orvo
