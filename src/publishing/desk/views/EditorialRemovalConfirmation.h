#pragma once

#include <QWidget>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The sheet that asks before an entry leaves the shortlist (the view's shortlistRemoval).
class EditorialRemovalConfirmation final : public QWidget
{
    Q_OBJECT

public:
    EditorialRemovalConfirmation(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialRemovalConfirmation() override;

private:
    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
};

} // namespace orvo
