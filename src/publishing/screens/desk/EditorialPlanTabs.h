#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace orvo {

class EditorialDeskState;

// The plan's three sub-page tabs ([ STORIES ], [ BOARD ], [ PRODUCTION ]) under
// the header; the tab of the page on show is drawn selected. Disabled while
// the desk writes or holds a pending change.
class EditorialPlanTabs final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialPlanTabs(EditorialDeskState &desk, QWidget *parent = nullptr);
    ~EditorialPlanTabs() override;

    // In the order shown.
    const QList<QAbstractButton *> &tabs() const { return m_tabs; }

private:
    void sync();

    EditorialDeskState &m_desk;
    QList<QAbstractButton *> m_tabs;
};

} // namespace orvo
