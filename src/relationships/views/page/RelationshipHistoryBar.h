#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace orvo {

class ElidedLabel;
class OrvoFilterMenu;
class OrvoSegmentedControl;
class RelationshipPageState;

// The history column's bar: its title (the relationship's name for the
// general updates, else the opportunity's title), the Issue filter (only for
// an opportunity's history naming two Issues or more) and the switch between
// the two modes. Off while an update is being edited.
class RelationshipHistoryBar final : public QWidget
{
    Q_OBJECT

public:
    RelationshipHistoryBar(RelationshipPageState &page, QWidget *parent = nullptr);

    ElidedLabel *title() const { return m_title; }
    OrvoFilterMenu *issueMenu() const { return m_issues; }
    OrvoSegmentedControl *modeSwitch() const { return m_mode; }
    void sync();

private:
    QPointer<RelationshipPageState> m_page;
    ElidedLabel *m_title = nullptr;
    OrvoFilterMenu *m_issues = nullptr;
    OrvoSegmentedControl *m_mode = nullptr;
};

} // namespace orvo
