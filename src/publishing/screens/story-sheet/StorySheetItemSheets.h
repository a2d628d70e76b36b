#pragma once

#include "publishing/stories/views/EditorialStoryReviewViews.h"
#include "publishing/screens/story-sheet/StorySheetView.h"

#include <QSize>
#include <QUuid>

namespace orvo {

class AppState;
class DirectoryState;
class PublishingState;
struct TenantContext;
class TovelImageCache;
struct EditorialIdentity;
struct EditorialRelationshipPageRequest;

// What the opener hands the item sheets: other areas' widgets and the
// desk's openers.
struct StorySheetItemParts
{
    EditorialStoryReviewSeams reviews;
    // Opens a person's record outside the desk (contact details); unset: none.
    std::function<void(EditorialIdentity)> openIdentity;
    DirectoryState *directory = nullptr;
    TovelImageCache *images = nullptr;
    // The representation block of the contact card (another area's view); unset: none.
    std::function<QWidget *(const EditorialIdentity &identity, bool editable, QWidget *parent)> representation;
    // The session gate the item sheets follow; null: always open.
    AppState *gate = nullptr;
    // The Story's leads in the overview (the relationship area's); unset: its placeholder.
    StorySheetSectionMaker opportunities;
    // The relationship page of a lead opened from the sheet, laid over it
    // (the relationship area's); unset or none made: a placeholder.
    using RelationshipPage = std::function<QWidget *(EditorialDeskState &desk,
                                                     const EditorialRelationshipPageRequest &request, QWidget *parent)>;
    RelationshipPage relationshipPage;
    // The letterhead sheet over a letter store (the settings area's); unset:
    // the documents host's placeholder.
    std::function<QWidget *(PublishingState &letters, const TenantContext &context, QWidget *parent)> letterheadSheet;
    // The Story's team discussion entry in the sheet's header (another
    // area's view); unset or none made: none.
    std::function<QWidget *(const QUuid &story, QWidget *parent)> discussion;
    // Opens an issued letter where the workspace keeps its letters; unset: none.
    std::function<void(QUuid letter)> openLetter;
};

// The item sheets the Story sheet opens (reviews, picker, forms and
// confirmations) as the console builds them; an item not built yet answers
// null and the sheet shows its placeholder.
StorySheetItemMaker storySheetItemMaker(StorySheetItemParts parts = {});

// The Story sheet for the desk's opened Story: its state (owned by the
// view) and its widgets, sized for `viewport`; `close` runs when it closes.
// A lead the sheet opens shows its relationship page in a sheet over it
// (`relationshipSheet` under the view), closed again by the page.
EditorialStorySheetView *makeStorySheetView(EditorialDeskState &desk, QUuid story, std::function<void()> close,
                                            QSize viewport, QWidget *parent, StorySheetItemParts parts = {});

} // namespace orvo
