#pragma once

#include <QWidget>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The change-conflict bar over the desk while a notice stands and nothing is being written.
class EditorialConflictBar final : public QWidget
{
    Q_OBJECT

public:
    EditorialConflictBar(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialConflictBar() override;

private:
    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
};

} // namespace orvo
