#pragma once

#include "publishing/production/ProductionRows.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QScrollArea;
class QStackedLayout;

namespace orvo {

class EditorialDeskState;
class EditorialEmptyState;
class OrvoFilterMenu;
class OrvoSegmentedControl;
class ProductionCanvas;

// The Production page of the editorial desk: the chosen Issue's Stories as
// cards or as a sortable table, each with its stage, progress strip and next
// action. It reads the desk and sends nothing itself: a Story opens through
// the desk, a retry after a failed read goes through the desk's reload. The
// layout and the sort are the operator's preferences, kept across launches.
class EditorialProductionView final : public QWidget
{
    Q_OBJECT

public:
    using IssueMenu = std::function<QWidget *(QWidget *parent)>;

    static constexpr char kRowsKey[] = "tovel.editorial.production.rows";
    static constexpr char kSortKey[] = "tovel.editorial.production.sort";
    static constexpr char kAscendingKey[] = "tovel.editorial.production.ascending";

    EditorialProductionView(EditorialDeskState &desk, IssueMenu issueMenu, QWidget *parent = nullptr);
    ~EditorialProductionView() override;

    enum class PageState { opening, failure, chooseIssue, empty, list };
    PageState pageState() const noexcept { return m_state; }
    bool rowsLayout() const noexcept { return m_rules.table; }
    ProductionSort sort() const noexcept { return m_rules.rules.sort; }
    bool ascending() const noexcept { return m_rules.rules.ascending; }
    // A header or the sort menu: a new key ascending, the same key turned.
    void selectSort(ProductionSort sort);
    void setRowsLayout(bool rows);

    ProductionCanvas &canvas() const { return *m_canvas; }
    QScrollArea &scrollArea() const { return *m_scroll; }
    OrvoFilterMenu &sortMenu() const { return *m_sortMenu; }
    OrvoFilterMenu &ownerMenu() const { return *m_ownerMenu; }
    OrvoSegmentedControl &layoutControl() const { return *m_layout; }
    QCheckBox &includePaused() const { return *m_paused; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Preferences
    {
        ProductionRowRules rules;
        bool table = false;
    };
    void refresh();
    void refreshMenus();
    void place();
    void storePreferences() const;
    void keepScroll();
    void restoreScroll();

    EditorialDeskState &m_desk;
    Preferences m_rules;
    PageState m_state = PageState::opening;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_opening = nullptr;
    QWidget *m_failure = nullptr;
    QWidget *m_chooseIssue = nullptr;
    EditorialEmptyState *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    ProductionCanvas *m_canvas = nullptr;
    OrvoSegmentedControl *m_layout = nullptr;
    OrvoFilterMenu *m_sortMenu = nullptr;
    OrvoFilterMenu *m_ownerMenu = nullptr;
    QCheckBox *m_paused = nullptr;
    bool m_restoring = false;
    // How far below the anchor Story's top the operator scrolled, as this
    // view last saw it: a refresh that leaves the anchor in place moves nothing.
    QUuid m_anchorStory;
    int m_anchorOffset = 0;
};

} // namespace orvo
