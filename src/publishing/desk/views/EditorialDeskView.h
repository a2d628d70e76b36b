#pragma once

#include "publishing/desk/EditorialDeskViewState.h"

#include <QWidget>

namespace orvo {

class EditorialDeskState;

// The Editorial Desk screen: the editorial segment of the Publishing module.
// Everything it shows comes from the desk store; it owns only its view state.
class EditorialDeskView final : public QWidget
{
    Q_OBJECT

public:
    EditorialDeskView(EditorialDeskState &desk, EditorialDeskInputs inputs, QWidget *parent = nullptr);
    ~EditorialDeskView() override;

    EditorialDeskViewState &viewState() noexcept { return m_view; }

private:
    EditorialDeskState &m_desk;
    EditorialDeskViewState m_view;
};

} // namespace orvo
