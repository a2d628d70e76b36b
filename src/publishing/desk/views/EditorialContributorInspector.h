#pragma once

#include <QWidget>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The contributor inspector beside the shortlist: record, contact, Story considerations, interest, roles and other Issues.
class EditorialContributorInspector final : public QWidget
{
    Q_OBJECT

public:
    EditorialContributorInspector(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialContributorInspector() override;

private:
    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
};

} // namespace orvo
