#pragma once

#include <QWidget>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The bar over the desk while it shows its saved copy, with "Refresh".
class EditorialSavedCopyBar final : public QWidget
{
    Q_OBJECT

public:
    EditorialSavedCopyBar(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialSavedCopyBar() override;

private:
    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
};

} // namespace orvo
