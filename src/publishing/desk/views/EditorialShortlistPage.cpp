/*
 * Creates the page widget over a shared desk and view state, held by reference and so required to
 * outlive the page.
 */
#include "publishing/desk/views/EditorialShortlistPage.h"

#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"

namespace orvo {

EditorialShortlistPage::EditorialShortlistPage(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
}

EditorialShortlistPage::~EditorialShortlistPage() = default;

} // namespace orvo
