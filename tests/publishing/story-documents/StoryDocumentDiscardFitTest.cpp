// The Documents section's question about an unreadable saved input, asked
// with the section down a scrolling page as the Story sheet lays it (the
// sheet's upper sections above it, more below) in a window under the
// console's menu bar: the question's card shows whole at the console's
// window sizes, though the section is shorter than the card.
#include "StoryDocumentsFixture.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "publishing/story-documents/StoryDocumentShoots.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"
#include "support/ScrolledPageWindow.h"
#include "support/SheetFit.h"

namespace orvo::test {
namespace {

class NoShootsOnThePage final : public StoryDocumentShoots
{
public:
    EditorialLoad phase() const override { return EditorialLoad::loaded; }
    std::optional<SharedShootWorkspace> workspace() const override { return SharedShootWorkspace{}; }
    bool canEdit() const override { return true; }
    void refresh() override {}
};

OrvoCompactButton *shownDiscardButton(const QWidget &root)
{
    for (OrvoCompactButton *button : root.findChildren<OrvoCompactButton *>())
        if (button->text() == QStringLiteral("[ DISCARD ]") && button->isVisible())
            return button;
    return nullptr;
}

using StoryDocumentDiscardFitTest = StoryDocumentsTest;

TEST_F(StoryDocumentDiscardFitTest, TheQuestionShowsWholeOverTheSectionDownAScrolledPage)
{
    keychain.inner.setItem(EditorialJournal::service(), scope(), "{not json");
    NoShootsOnThePage shoots;
    ScrolledPageWindow shown(new StoryDocumentsSection(*store, shoots, kDocsStory, [] { return true; }), 700);
    auto *section = shown.window().findChild<StoryDocumentsSection *>();
    bind();
    ASSERT_TRUE(store->journalBlocked());
    ASSERT_TRUE(waitUntil([&] { return shownDiscardButton(*section) != nullptr; }))
        << "the section offers the unreadable input for discarding";

    shownDiscardButton(*section)->click();
    ASSERT_TRUE(section->discardConfirmation()->isPresented());
    expectCoveringCardFitsTheWindow(*section->discardConfirmation()->scrim(), shown.window());
}

} // namespace
} // namespace orvo::test
