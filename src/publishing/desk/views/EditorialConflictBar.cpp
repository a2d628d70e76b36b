/*
 * Sets up a child widget that holds the desk and its view state by reference, so both must outlive
 * it.
 */
#include "publishing/desk/views/EditorialConflictBar.h"

#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"

namespace orvo {

EditorialConflictBar::EditorialConflictBar(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
}

EditorialConflictBar::~EditorialConflictBar() = default;

} // namespace orvo
