#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace orvo {

class EditorialCityChoiceIndex;
class EditorialDeskState;
class EditorialDeskViewState;
class EditorialShortlistHeader;
class EditorialShortlistModel;
class EditorialShortlistPortraits;
class OperatorPortraitFollower;
class OrvoFilterMenu;
class OrvoSecondaryButton;
class PaintedTable;
class RetainedTableScroll;

// The Team Shortlist page: filter bar, columns and the rows with their picks.
// The rows are painted (one model row per entry, no widget per row); the
// page follows every change of the store and of the view state at once.
class EditorialShortlistPage final : public QWidget
{
    Q_OBJECT

public:
    EditorialShortlistPage(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialShortlistPage() override;

    // The Issue menu, placed between the search and the discipline menu.
    void setIssueMenu(QWidget *menu);

    QLineEdit *searchField() const { return m_search; }
    OrvoFilterMenu *disciplineMenu() const { return m_discipline; }
    OrvoFilterMenu *cityButton() const { return m_city; }
    QLabel *countLabel() const { return m_count; }
    QToolButton *inspectorToggle() const { return m_inspectorToggle; }
    EditorialShortlistHeader *columnHeader() const { return m_header; }
    PaintedTable *table() const { return m_table; }
    EditorialShortlistModel *model() const { return m_model; }
    EditorialShortlistPortraits *portraits() const { return m_portraits; }
    // The empty state's title, detail and "[ CLEAR FILTERS ]", shown instead of the rows.
    QWidget *emptyState() const { return m_empty; }
    QLabel *emptyTitle() const { return m_emptyTitle; }
    OrvoSecondaryButton *clearFiltersButton() const { return m_clear; }
    // The city filter's popover while it is open.
    QWidget *cityPopover() const { return m_cityPopover; }

    // The rows' rect and the pick button's, in the list's viewport.
    QRect rowRect(int row) const;
    QRect pickRect(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilterBar();
    QWidget *buildEmptyState();
    void refresh();
    void refreshFilterBar(qsizetype count);
    void refreshDisciplineChoices();
    void selectRow(int row);
    void moveSelection(int step);
    void togglePickAt(int row);
    void openCityFilter();
    std::optional<int> pickRowAt(const QPoint &at) const;

    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
    QLineEdit *m_search = nullptr;
    QHBoxLayout *m_issueSlot = nullptr;
    OrvoFilterMenu *m_discipline = nullptr;
    OrvoFilterMenu *m_city = nullptr;
    QLabel *m_count = nullptr;
    QToolButton *m_inspectorToggle = nullptr;
    EditorialShortlistHeader *m_header = nullptr;
    QStackedWidget *m_body = nullptr;
    PaintedTable *m_table = nullptr;
    EditorialShortlistModel *m_model = nullptr;
    EditorialShortlistPortraits *m_portraits = nullptr;
    // The colleagues' photos, from the source placed over the page.
    std::unique_ptr<OperatorPortraitFollower> m_colleagues;
    RetainedTableScroll *m_retained = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyDetail = nullptr;
    OrvoSecondaryButton *m_clear = nullptr;
    QPointer<QWidget> m_cityPopover;
    // Made while the desk changes, so the panel opens on ready choices.
    EditorialCityChoiceIndex *m_cityChoices = nullptr;
    std::optional<int> m_pickPressed;
    std::optional<QString> m_seenScroll;
    // What the visible list was last worked out from: a change of anything
    // else (the scroll position, a notice, the selection) keeps the list.
    struct ListInputs;
    std::unique_ptr<ListInputs> m_listInputs;
    bool m_refreshing = false;
};

} // namespace orvo
