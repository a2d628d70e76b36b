#include "publishing/stories/views/StorySheetItemSheets.h"

#include "publishing/board/views/EditorialBoardConfirmation.h"
#include "publishing/production/views/EditorialScopeFormView.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/stories/views/EditorialOutputFormView.h"

namespace orvo {

StorySheetItemMaker storySheetItemMaker(EditorialStoryReviewSeams seams)
{
    return [seams](StorySheetItem item, EditorialStorySheet &sheet, std::function<void()> close, QWidget *parent) -> QWidget * {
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
        case StorySheetItem::commission:
            return sheet.commissionIntent()
                       ? makeEditorialCommissionReviewView(sheet.desk(), *sheet.commissionIntent(), close, parent)
                       : nullptr;
        case StorySheetItem::booking:
            return sheet.bookingIntent()
                       ? makeEditorialBookingReviewView(sheet.desk(), sheet.bookingIntent()->id, seams, close, parent)
                       : nullptr;
        case StorySheetItem::output:
            return sheet.outputIntent()
                       ? makeEditorialOutputFormView(sheet.desk(), sheet.id(), sheet.outputIntent()->output, close, parent)
                       : nullptr;
        // The person picker and the contact details come with their own views.
        case StorySheetItem::contact:
        case StorySheetItem::candidate:
            return nullptr;
        }
        return nullptr;
    };
}

EditorialStorySheetView *makeStorySheetView(EditorialDeskState &desk, QUuid story, std::function<void()> close,
                                            QSize viewport, QWidget *parent, EditorialStoryReviewSeams seams,
                                            AppState *gate)
{
    auto *sheet = new EditorialStorySheet(desk, story, std::move(close), viewport);
    auto *view = new EditorialStorySheetView(*sheet, storySheetItemMaker(std::move(seams)), parent, gate);
    sheet->setParent(view);
    sheet->appear();
    return view;
}

} // namespace orvo
