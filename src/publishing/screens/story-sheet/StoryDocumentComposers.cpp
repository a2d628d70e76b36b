/*
 * Makes two factories that place the letter composer and the call-sheet composer on a Story's
 * document page. Each one, when called, casts the page's abstract store to the concrete class,
 * asks for the current workspace and returns the new composer together with an action that closes
 * it. If the cast or the workspace fails, it returns an empty result and creates no widget.
 */
#include "publishing/screens/story-sheet/StoryDocumentComposers.h"

#include "appstate/AppState.h"
#include "design/document/KeepInDirectoryToggle.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/story-documents/StoryDocumentCallSheets.h"
#include "publishing/story-documents/StoryDocumentPublishingLetters.h"

#include <QPointer>
#include <QToolButton>

#include <utility>

namespace orvo {

StoryLetterComposerMaker storyLetterComposerMaker(AppState *gate, std::function<std::optional<TenantContext>()> context)
{
    return [gate = QPointer<AppState>(gate), context = std::move(context)](StoryDocumentLetters &letters,
                                                                           QWidget *parent) -> StoryDocumentComposer {
        // The pointer form of dynamic_cast gives null for another kind of store instead of
        // throwing, and the check below turns that into an empty result.
        auto *publishing = dynamic_cast<StoryDocumentPublishingLetters *>(&letters);
        // Asked at each build, so a composer gets the workspace open at that moment. The function
        // is tested first because calling an empty std::function throws.
        const std::optional<TenantContext> bound = context ? context() : std::nullopt;
        if (!publishing || !bound)
            return {};
        // A bearer typed into the letter is filed in the Directory by default.
        auto *composer = new LetterComposer(publishing->state(), *bound, gate.data(), makeLetterKeepInDirectoryToggle,
                                            parent);
        // Closing from the page asks as the composer's own close does, and
        // does nothing while that close is off (a save running).
        QPointer<LetterComposer> held(composer);
        // The close action can outlive the composer, which may be deleted with its parent; the
        // QPointer then makes a late call do nothing.
        return {composer, [held] {
                    if (held)
                        held->closeButton()->click();
                }};
    };
}

StorySheetComposerMaker storySheetComposerMaker(AppState *gate, std::function<std::optional<TenantContext>()> context)
{
    return [gate = QPointer<AppState>(gate), context = std::move(context)](StoryDocumentSheets &sheets,
                                                                           QWidget *parent) -> StoryDocumentComposer {
        auto *callSheets = dynamic_cast<StoryDocumentCallSheets *>(&sheets);
        const std::optional<TenantContext> bound = context ? context() : std::nullopt;
        if (!callSheets || !bound)
            return {};
        auto *composer = new CallSheetComposerView(callSheets->store(), *bound, gate.data(), parent);
        // Guarded as in the letter maker, and closed through its own button as well, so that
        // whatever the button is connected to still runs.
        QPointer<CallSheetComposerView> held(composer);
        return {composer, [held] {
                    if (held)
                        held->closeButton()->click();
                }};
    };
}

} // namespace orvo
