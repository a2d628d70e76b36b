/*
 * Sets up the inspector as a child widget working on the caller's desk and view state, which it
 * references and never owns.
 */
#include "publishing/desk/views/EditorialContributorInspector.h"

#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"

namespace orvo {

EditorialContributorInspector::EditorialContributorInspector(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
}

EditorialContributorInspector::~EditorialContributorInspector() = default;

} // namespace orvo
