#include "publishing/stories/views/StorySheetItemSheets.h"

#include "publishing/board/views/EditorialBoardConfirmation.h"
#include "publishing/production/views/EditorialScopeFormView.h"
#include "publishing/stories/StorySheetState.h"

namespace orvo {

StorySheetItemMaker storySheetItemMaker()
{
    return [](StorySheetItem item, EditorialStorySheet &sheet, std::function<void()> close, QWidget *parent) -> QWidget * {
        switch (item) {
        case StorySheetItem::scope: {
            if (!sheet.scopeIntent())
                return nullptr;
            auto *form = new EditorialScopeFormView(sheet.desk(), sheet.id(), *sheet.scopeIntent(), parent);
            QObject::connect(form, &EditorialScopeFormView::closeRequested, form, close);
            return form;
        }
        case StorySheetItem::assignment:
            return sheet.assignmentIntent()
                       ? makeAssignmentConfirmation(sheet.desk(), *sheet.assignmentIntent(), close, parent)
                       : nullptr;
        case StorySheetItem::outputRole:
            return sheet.outputRoleIntent()
                       ? makeOutputRoleConfirmation(sheet.desk(), *sheet.outputRoleIntent(), close, parent)
                       : nullptr;
        // The reviews, the person picker, the contact details and the output
        // form come with their own views.
        case StorySheetItem::commission:
        case StorySheetItem::booking:
        case StorySheetItem::contact:
        case StorySheetItem::candidate:
        case StorySheetItem::output:
            return nullptr;
        }
        return nullptr;
    };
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
