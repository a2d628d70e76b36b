/*
 * Moves the inputs into a view state the widget owns, while the desk is only referenced and must
 * outlive it.
 */
#include "publishing/desk/views/EditorialDeskView.h"

#include "publishing/desk/EditorialDeskState.h"

#include <utility>

namespace orvo {

EditorialDeskView::EditorialDeskView(EditorialDeskState &desk, EditorialDeskInputs inputs, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(std::move(inputs))
{
}

EditorialDeskView::~EditorialDeskView() = default;

} // namespace orvo
