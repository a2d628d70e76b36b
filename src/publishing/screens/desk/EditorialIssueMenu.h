#pragma once

#include <QAbstractButton>
#include <QString>

class QMenu;

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// Fills the menu with the Issue menu's items as the desk is now (Issue
// names as typed; "&" shows as itself). Each item acts on the store and the
// view state when triggered.
void populateEditorialIssueMenu(QMenu &menu, EditorialDeskState &desk, EditorialDeskViewState &view);

// The Issue menu as a pull-down: its title names the Issue the desk is bound
// to, followed by a chevron; the items are built afresh each time it opens.
// The shortlist filter bar, the board and the production table place it.
class EditorialIssueMenu final : public QAbstractButton
{
    Q_OBJECT

public:
    EditorialIssueMenu(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialIssueMenu() override;

    QString title() const { return m_title; }
    QMenu *menu() const { return m_menu; }
    // With 7 points of padding on an outlined plate; bare otherwise.
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered);
    // Fills the menu as it is now, as opening it does.
    void rebuildMenu();
    // Opens the menu below the title (what a click does).
    void showMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncTitle();

    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
    QMenu *m_menu = nullptr;
    QString m_title;
    bool m_bordered = false;
};

} // namespace orvo
