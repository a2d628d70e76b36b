/*
 * Creates the commission and booking reviews as plain QWidgets, so that presenters need not
 * include either view's class, and turns each view's closeRequested signal into a call of `close`.
 */
#include "publishing/stories/views/EditorialStoryReviewViews.h"

#include "publishing/stories/EditorialCommissionReview.h"
#include "publishing/stories/views/EditorialBookingReviewView.h"
#include "publishing/stories/views/EditorialCommissionReviewView.h"

namespace orvo {

QWidget *makeEditorialCommissionReviewView(EditorialDeskState &desk, const EditorialCommissionIntent &intent,
                                           std::function<void()> close, QWidget *parent)
{
    auto *view = new EditorialCommissionReviewView(desk, intent, parent);
    // `close` may be empty here, in which case the signal does nothing. The view is the
    // connection's context, so the callback is released with it.
    QObject::connect(view, &EditorialCommissionReviewView::closeRequested, view, [close = std::move(close)] {
        if (close)
            close();
    });
    return view;
}

QWidget *makeEditorialBookingReviewView(EditorialDeskState &desk, QUuid candidateId, EditorialStoryReviewSeams seams,
                                        std::function<void()> close, QWidget *parent)
{
    auto *view = new EditorialBookingReviewView(desk, candidateId, std::move(seams), parent);
    QObject::connect(view, &EditorialBookingReviewView::closeRequested, view, [close = std::move(close)] {
        if (close)
            close();
    });
    return view;
}

} // namespace orvo
