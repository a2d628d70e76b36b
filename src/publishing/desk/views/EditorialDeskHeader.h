#pragma once

#include <QWidget>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The desk's header and toolbar: page switch, Issue menu, plan tabs and the add actions.
class EditorialDeskHeader final : public QWidget
{
    Q_OBJECT

public:
    EditorialDeskHeader(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialDeskHeader() override;

private:
    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
};

} // namespace orvo
