#pragma once

#include "representation/RepresentationLinkEditorModel.h"

#include <QUuid>

#include <functional>

class QWidget;

namespace orvo {

class DirectoryState;
class EditorialDeskState;
struct DirectoryCreationAdapter;
struct EditorialCommissionIntent;

// The widgets of other areas that the booking review's side sheets show,
// handed in by whoever presents the review; an unset one leaves its sheet
// saying it is unavailable.
struct EditorialStoryReviewSeams
{
    // The Directory's contact form in creation mode over the given store.
    std::function<QWidget *(DirectoryState &directory, DirectoryCreationAdapter adapter, QWidget *parent)> directoryForm;
    // The representation link editor, configured for a Story candidate.
    std::function<QWidget *(RepresentationLinkEditorModel::Inputs inputs, QWidget *parent)> representativeEditor;
};

// The Story sheet's reviews, each a widget shown alone in a sheet; `close`
// ends the presentation (after a confirmed decision or when the operator
// leaves). The desk outlives them.
QWidget *makeEditorialCommissionReviewView(EditorialDeskState &desk, const EditorialCommissionIntent &intent,
                                           std::function<void()> close, QWidget *parent);
QWidget *makeEditorialBookingReviewView(EditorialDeskState &desk, QUuid candidateId, EditorialStoryReviewSeams seams,
                                        std::function<void()> close, QWidget *parent);

} // namespace orvo
