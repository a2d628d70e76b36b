/*
 * Binds the confirmation widget to the desk and the view state it is given; it keeps references,
 * so both must outlive it.
 */
#include "publishing/desk/views/EditorialRemovalConfirmation.h"

#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"

namespace orvo {

EditorialRemovalConfirmation::EditorialRemovalConfirmation(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
}

EditorialRemovalConfirmation::~EditorialRemovalConfirmation() = default;

} // namespace orvo
