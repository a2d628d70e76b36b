/*
 * Ties the notice widget to an existing desk and view state by reference, leaving their lifetime
 * to the code that creates it.
 */
#include "publishing/desk/views/EditorialRemovalNotice.h"

#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"

namespace orvo {

EditorialRemovalNotice::EditorialRemovalNotice(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
}

EditorialRemovalNotice::~EditorialRemovalNotice() = default;

} // namespace orvo
