#pragma once

#include "samples/records/SamplesCatalogue.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QListView;
class QMenu;
class QStackedWidget;

namespace orvo {

class AppState;

class DeskSearchToolbar;
class OrvoCompactButton;
class OrvoFilterMenu;
class OrvoPrimaryButton;
class OrvoSecondaryButton;
class OrvoSegmentedControl;
class PaintedTable;
class SamplesInventoryModel;
class SamplesState;

// The inventory's sheets; the frame shows the one named, one at a time.
enum class SamplesInventorySheet { item, create, access, collection, brand, importer };
QString rawValue(SamplesInventorySheet sheet);
std::optional<SamplesInventorySheet> samplesInventorySheetFromRawValue(const QString &text);

// The inventory area: the loaded stock's collections, the units as tiles or
// as a table (painted rows, no widget per unit), search and stock status,
// the next page, and the buttons that open the inventory's sheets. Rows take
// a dragged piece of their collection to reorder it.
class SamplesInventoryView final : public QWidget
{
    Q_OBJECT

public:
    explicit SamplesInventoryView(SamplesState &state, QWidget *parent = nullptr);
    ~SamplesInventoryView() override;

    const std::optional<SamplesInventorySheet> &sheet() const noexcept { return m_sheet; }
    // The frame calls this once the shown sheet has closed, by any means.
    void closeSheet();
    // The session whose pause or read-only state also turns the stock's
    // add and import off (the desk's own gate follows only its own writes).
    void followWorkspace(AppState *app);

    SamplesInventoryModel *model() const noexcept { return m_model; }
    PaintedTable *table() const noexcept { return m_table; }
    QListView *grid() const noexcept { return m_grid; }
    PaintedTable *collectionList() const noexcept { return m_collections; }
    // The row a hovering drag would drop on, marked by a bar on its leading edge.
    std::optional<int> dropTargetRow() const noexcept { return m_dropRow; }
    // The context menus, as a right click shows them.
    std::unique_ptr<QMenu> unitMenu(int row);
    std::unique_ptr<QMenu> collectionMenu(int row);
    // The visible list: the grid or the table's rows.
    QWidget *shownRows() const;
    // The row of the item just created while it is listed: marked and
    // brought into view.
    std::optional<int> revealedRow() const;

signals:
    void sheetChanged(std::optional<SamplesInventorySheet> sheet);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeading();
    QWidget *buildCollections();
    QWidget *buildMain();
    void refresh();
    void refreshCollections();
    void layoutGrid();
    void showRevealed();
    void setSheet(std::optional<SamplesInventorySheet> sheet);
    void openUnit(int row);
    void openCollectionSheet(SamplesInventorySheet sheet, const SamplesStockUnit &representative);
    std::optional<int> rowAt(QWidget *viewport, const QPoint &position) const;
    QRect rowRect(QWidget *viewport, int row) const;
    void setDropRow(std::optional<int> row);
    void paintTableRow(QPainter &painter, const QRectF &rect, int row);

    QPointer<SamplesState> m_state;
    QPointer<AppState> m_app;
    std::optional<SamplesInventorySheet> m_sheet;
    SamplesInventoryModel *m_model = nullptr;
    class CollectionRows;
    CollectionRows *m_collectionRows = nullptr;
    QList<SamplesStockUnit> m_collectionsFrom;
    bool m_collectionsMore = false;
    bool m_collectionsBuilt = false;

    OrvoSecondaryButton *m_memberAccess = nullptr;
    OrvoPrimaryButton *m_import = nullptr;
    PaintedTable *m_collections = nullptr;
    QLabel *m_collectionsNote = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_created = nullptr;
    // The created unit the list was last brought to.
    std::optional<QUuid> m_revealScrolled;
    OrvoSecondaryButton *m_add = nullptr;
    OrvoSegmentedControl *m_mode = nullptr;
    DeskSearchToolbar *m_search = nullptr;
    OrvoFilterMenu *m_status = nullptr;
    QStackedWidget *m_content = nullptr;
    QLabel *m_statusTitle = nullptr;
    QLabel *m_statusDetail = nullptr;
    QLabel *m_staleLine = nullptr;
    QStackedWidget *m_rows = nullptr;
    QListView *m_grid = nullptr;
    PaintedTable *m_table = nullptr;
    QWidget *m_noMatch = nullptr;
    QLabel *m_noMatchTitle = nullptr;
    QLabel *m_noMatchDetail = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_footerNote = nullptr;
    OrvoCompactButton *m_loadMore = nullptr;

    std::optional<int> m_dropRow;
    std::optional<std::pair<QWidget *, QPoint>> m_pressAt;
};

} // namespace orvo
