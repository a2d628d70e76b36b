/*
 * Builds the Story sheet and the smaller sheets it opens over itself. makeStorySheetView() creates
 * the sheet's state, joins the document stores to it when there is a gate, and gives the view a
 * maker from storySheetItemMaker(). When an item is to be shown, that maker reads the matching
 * intent from the state and returns a widget for it, or null. The order in which objects are given
 * to the view as children decides the order in which they are destroyed.
 */
#include "publishing/stories/views/StorySheetItemSheets.h"

#include "publishing/board/views/EditorialBoardConfirmation.h"
#include "publishing/production/views/EditorialScopeFormView.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/contacts/views/EditorialStoryContactDetails.h"
#include "publishing/forms/EditorialPersonForm.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "publishing/stories/views/EditorialOutputFormView.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/story-documents/StoryDocumentNoShoots.h"
#include "publishing/story-documents/StoryDocumentStores.h"

#include <QPointer>

namespace orvo {

// The returned maker keeps its own copy of `parts` and can be called many times, so each call
// copies from `parts` and moves nothing out of it. A null result means the item's intent is not
// set, and callers have to allow for it.
StorySheetItemMaker storySheetItemMaker(StorySheetItemParts parts)
{
    return [parts](StorySheetItem item, EditorialStorySheet &sheet, std::function<void()> close, QWidget *parent) -> QWidget * {
        switch (item) {
        case StorySheetItem::scope: {
            if (!sheet.scopeIntent())
                return nullptr;
            // The intent is dereferenced, which is valid only after the test above; the other
            // cases keep the same order.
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
                       ? makeEditorialBookingReviewView(sheet.desk(), sheet.bookingIntent()->id, parts.reviews, close,
                                                        parent)
                       : nullptr;
        case StorySheetItem::output:
            return sheet.outputIntent()
                       ? makeEditorialOutputFormView(sheet.desk(), sheet.id(), sheet.outputIntent()->output, close, parent)
                       : nullptr;
        case StorySheetItem::candidate: {
            if (!sheet.candidateIntent())
                return nullptr;
            EditorialPersonForm *form = EditorialPersonForm::forStory(sheet.desk(), sheet.id(), sheet.candidateIntent()->role);
            auto *view = new EditorialPersonFormView(form, parent);
            // The form exists before its view, which needs it in the constructor. From here the
            // view owns it, so both go together.
            form->setParent(view);
            QObject::connect(form, &EditorialPersonForm::closeRequested, view, close);
            return view;
        }
        case StorySheetItem::contact:
            if (!sheet.contactIntent())
                return nullptr;
            return new EditorialStoryContactDetails(sheet.desk(), sheet.contactIntent()->id, parts.openIdentity, close, {},
                                                    parts.directory, parent, parts.images);
        }
        // Reached for a value that matches no case. The switch has no default, which lets the
        // compiler warn when a new item is left out.
        return nullptr;
    };
}

EditorialStorySheetView *makeStorySheetView(EditorialDeskState &desk, QUuid story, std::function<void()> close,
                                            QSize viewport, QWidget *parent, StorySheetItemParts parts)
{
    // Has no owner until setParent() below, because the view that will own it needs the sheet for
    // its own construction.
    auto *sheet = new EditorialStorySheet(desk, story, std::move(close), viewport);
    AppState *gate = parts.gate;
    // The Story's documents need the session's keychain: without a gate the
    // sheet shows no documents section.
    StoryDocumentStores *documents = nullptr;
    if (gate) {
        // The stores hold callbacks into the desk and the sheet. The desk is captured by reference
        // and must outlive them. The sheet is destroyed before the stores, so it is held by
        // QPointer: once it is gone the callback answers false, not writable, instead of reading a
        // dead object.
        documents = new StoryDocumentStores(
            desk.client(), *gate, [&desk] { return desk.documentContext; }, [held = QPointer<EditorialStorySheet>(sheet)] { return held && held->storyWritable(); });
        sheet->setDocuments(&documents->state(), &documents->shoots());
        // Each change of the sheet makes the shoots check again, since whether the Story is
        // writable may have changed with it.
        QObject::connect(sheet, &EditorialStorySheet::changed, &documents->shoots(), &StoryDocumentNoShoots::recheck);
    }
    // Copied out before `parts` is moved into the maker. Reading it inside the call below would
    // depend on the order in which arguments are evaluated, which C++ leaves open; `gate` was
    // taken out earlier for the same use.
    StorySheetSectionMaker opportunities = parts.opportunities;
    auto *view = new EditorialStorySheetView(*sheet, storySheetItemMaker(std::move(parts)), parent, gate,
                                             std::move(opportunities));
    // The sheet goes first and unbinds the documents store, which goes after it.
    sheet->setParent(view);
    // QObject deletes children in the order they were added, so this must stay after the sheet's
    // setParent().
    if (documents)
        documents->setParent(view);
    // Comes last, when the documents are set and the view is there to follow what the sheet does
    // on appearing.
    sheet->appear();
    return view;
}

} // namespace orvo
