#pragma once

#include <QWidget>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The row over the desk after a shortlist removal: its notice and "Undo".
class EditorialRemovalNotice final : public QWidget
{
    Q_OBJECT

public:
    EditorialRemovalNotice(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialRemovalNotice() override;

private:
    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
};

} // namespace orvo
