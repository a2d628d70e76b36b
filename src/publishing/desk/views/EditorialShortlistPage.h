#pragma once

#include <QWidget>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The Team Shortlist page: filter bar, columns and the rows with their picks.
class EditorialShortlistPage final : public QWidget
{
    Q_OBJECT

public:
    EditorialShortlistPage(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialShortlistPage() override;

private:
    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
};

} // namespace orvo
