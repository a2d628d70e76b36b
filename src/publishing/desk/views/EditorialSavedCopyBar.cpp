/*
 * Creates the bar as a child widget with references to desk and view state, neither copied nor
 * owned by it.
 */
#include "publishing/desk/views/EditorialSavedCopyBar.h"

#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"

namespace orvo {

EditorialSavedCopyBar::EditorialSavedCopyBar(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
}

EditorialSavedCopyBar::~EditorialSavedCopyBar() = default;

} // namespace orvo
