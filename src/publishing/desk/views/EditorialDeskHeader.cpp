/*
 * Constructs the header widget around references to a desk and view state owned elsewhere, which
 * must both outlive it.
 */
#include "publishing/desk/views/EditorialDeskHeader.h"

#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"

namespace orvo {

EditorialDeskHeader::EditorialDeskHeader(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
}

EditorialDeskHeader::~EditorialDeskHeader() = default;

} // namespace orvo
