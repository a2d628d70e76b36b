#pragma once

#include "publishing/stories/views/EditorialStoryReviewViews.h"
#include "publishing/stories/views/StorySheetView.h"

#include <QSize>
#include <QUuid>

namespace orvo {

// The item sheets the Story sheet opens (reviews, picker, forms and
// confirmations) as the console builds them; an item not built yet answers
// null and the sheet shows its placeholder.
StorySheetItemMaker storySheetItemMaker(EditorialStoryReviewSeams seams = {});

// The Story sheet for the desk's opened Story: its state (owned by the
// view) and its widgets, sized for `viewport`; `close` runs when it closes.
EditorialStorySheetView *makeStorySheetView(EditorialDeskState &desk, QUuid story, std::function<void()> close,
                                            QSize viewport, QWidget *parent, EditorialStoryReviewSeams seams = {},
                                            AppState *gate = nullptr);

} // namespace orvo
