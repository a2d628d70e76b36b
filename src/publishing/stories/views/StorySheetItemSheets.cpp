#include "publishing/stories/views/StorySheetItemSheets.h"

#include "publishing/stories/StorySheetState.h"

namespace orvo {

StorySheetItemMaker storySheetItemMaker()
{
    return [](StorySheetItem, EditorialStorySheet &, std::function<void()>, QWidget *) -> QWidget * { return nullptr; };
}

EditorialStorySheetView *makeStorySheetView(EditorialDeskState &desk, QUuid story, std::function<void()> close,
                                            QSize viewport, QWidget *parent)
{
    auto *sheet = new EditorialStorySheet(desk, story, std::move(close), viewport);
    auto *view = new EditorialStorySheetView(*sheet, storySheetItemMaker(), parent);
    sheet->setParent(view);
    sheet->appear();
    return view;
}

} // namespace orvo
