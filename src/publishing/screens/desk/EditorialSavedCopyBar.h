#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The strip along the desk's bottom edge while the store says it shows its
// saved copy (its mirror notice, verbatim), with "Refresh" to read again.
// Hidden, taking no room, while there is no notice.
class EditorialSavedCopyBar final : public QWidget
{
    Q_OBJECT

public:
    EditorialSavedCopyBar(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialSavedCopyBar() override;

    QLabel *noticeLabel() const { return m_notice; }
    QPushButton *refreshButton() const { return m_refresh; }

private:
    void sync();

    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
    QLabel *m_notice = nullptr;
    QPushButton *m_refresh = nullptr;
};

} // namespace orvo
