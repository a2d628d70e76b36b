// The inventory's collections panel: "All collections", then one row per
// collection of the loaded stock with its unit count and exposure, and the
// menu of a collection's row.
#include "samples/views/inventory/SamplesInventoryView.h"

#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/views/areas/SamplesRowPainting.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

using namespace samples_painting;

namespace {

constexpr int kCollectionRowHeight = 78;
const QString kAllCollections = QStringLiteral("all");

} // namespace

// The collections panel's rows: "All collections", then one per collection
// of the loaded stock with its unit count and exposure.
class SamplesInventoryView::CollectionRows final : public QAbstractListModel
{
public:
    struct Row
    {
        QString id;
        QString kicker;
        QString title;
        QString detail;
        std::optional<SamplesStockUnit> representative;
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<Row> rows)
    {
        if (rows == m_rows)
            return;
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const Row &row(int at) const { return m_rows.at(at); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == kTableRowIdRole)
            return m_rows.at(index.row()).id;
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_rows.at(index.row()).title;
        if (role == Qt::AccessibleDescriptionRole)
            return m_rows.at(index.row()).detail;
        return {};
    }

private:
    QList<Row> m_rows;
};

QWidget *SamplesInventoryView::buildCollections()
{
    m_collectionRows = new CollectionRows(this);
    auto *panel = themedPane(tone(palette::Name::surface), this);
    panel->setFixedWidth(260);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 16, 12, 12);
    column->setSpacing(8);
    column->addWidget(themedLabel(QStringLiteral("COLLECTIONS"), withTracking(monoFont(10), 0.8),
                                  tone(palette::Name::textSecondary), panel));
    m_collections = new PaintedTable(200, panel);
    m_collections->setObjectName(QStringLiteral("collectionList"));
    m_collections->listView()->setAccessibleName(QStringLiteral("Collections"));
    m_collections->header()->hide();
    m_collections->setModel(m_collectionRows, kCollectionRowHeight,
                            [this](QPainter &painter, const QRectF &rect, int at) {
                                const CollectionRows::Row &row = m_collectionRows->row(at);
                                const QRectF inner = rect.adjusted(12, 12, -12, -12);
                                qreal y = inner.top();
                                // A title alone stands in the middle of the row's height.
                                if (row.kicker.isEmpty() && row.detail.isEmpty())
                                    y += (inner.height() - 18) / 2;
                                if (!row.kicker.isEmpty()) {
                                    drawText(painter, QRectF(inner.left(), y, inner.width(), 12),
                                             withTracking(monoFont(9), 0.8), palette::textSecondary(),
                                             row.kicker.toUpper());
                                    y += 12 + 7;
                                }
                                drawText(painter, QRectF(inner.left(), y, inner.width(), 18),
                                         interFont(14, FontWeight::Bold), palette::textPrimary(), row.title);
                                y += 18 + 7;
                                if (!row.detail.isEmpty())
                                    drawText(painter, QRectF(inner.left(), y, inner.width(), 14), interFont(11),
                                             palette::textSecondary(), row.detail);
                            });
    column->addWidget(m_collections, 1);
    m_collectionsNote = themedLabel(QStringLiteral("Collections in the loaded stock. Load more to see the rest."),
                                    interFont(11), tone(palette::Name::textSecondary), panel,
                                    QStringLiteral("collectionsNote"));
    m_collectionsNote->setWordWrap(true);
    m_collectionsNote->setMargin(12);
    column->addWidget(m_collectionsNote);
    connect(m_collections, &PaintedTable::rowClicked, this, [this](int at) {
        if (!m_state)
            return;
        const CollectionRows::Row &row = m_collectionRows->row(at);
        m_state->setCollectionFilter(row.representative ? std::optional<QUuid>(row.representative->collectionId)
                                                        : std::nullopt);
    });
    connect(m_collections, &PaintedTable::rowMenuRequested, this, [this](int at, const QPoint &global) {
        if (std::unique_ptr<QMenu> menu = collectionMenu(at))
            menu->exec(global);
    });
    return panel;
}

void SamplesInventoryView::refreshCollections()
{
    const SamplesState &state = *m_state;
    m_collections->setSelectedId(state.collectionFilter() ? uuidText(*state.collectionFilter()) : kAllCollections);
    m_collectionsNote->setVisible(state.stockMore().has_value());
    // The rows follow the stock list and its cursor only: a keystroke or a
    // status change leaves them. The held copy keeps the list's storage, so
    // sharing it means the same rows.
    const QList<SamplesStockUnit> none;
    const QList<SamplesStockUnit> &stock = state.stock().value() ? *state.stock().value() : none;
    if (m_collectionsBuilt && m_collectionsFrom.isSharedWith(stock) && m_collectionsFrom.size() == stock.size()
        && m_collectionsMore == state.stockMore().has_value())
        return;
    m_collectionsBuilt = true;
    m_collectionsFrom = stock;
    m_collectionsMore = state.stockMore().has_value();
    QList<CollectionRows::Row> rows{{kAllCollections, {}, QStringLiteral("All collections"), {}, std::nullopt}};
    QHash<QUuid, int> counts;
    if (const auto &units = state.stock().value()) {
        for (const SamplesStockUnit &unit : *units)
            ++counts[unit.collectionId];
    }
    for (const SamplesStockUnit &unit : state.collections()) {
        const int n = counts.value(unit.collectionId);
        const QString detail = QString::number(n) + QStringLiteral(" unit") + (n == 1 ? QString() : QStringLiteral("s"))
            + (state.stockMore() ? QStringLiteral(" loaded") : QString()) + QStringLiteral(" · ")
            + (unit.exposed ? QStringLiteral("Shared") : QStringLiteral("Private"));
        rows.append({uuidText(unit.collectionId), unit.brandName, unit.collectionName, detail, unit});
    }
    m_collectionRows->setRows(std::move(rows));
}

void SamplesInventoryView::openCollectionSheet(SamplesInventorySheet sheet, const SamplesStockUnit &representative)
{
    if (!m_state || m_state->busy() || m_state->inventoryPending())
        return;
    setSheet(sheet);
    // The sheet finds the collection and brand in the selected unit's detail.
    QCoro::connect(m_state->selectUnit(representative.unitId), m_state.data(), [] {});
}

std::unique_ptr<QMenu> SamplesInventoryView::collectionMenu(int row)
{
    if (row <= 0 || row >= m_collectionRows->rowCount())
        return nullptr;
    const SamplesStockUnit representative = *m_collectionRows->row(row).representative;
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(QStringLiteral("Collection settings…"), this, [this, representative] {
        openCollectionSheet(SamplesInventorySheet::collection, representative);
    });
    menu->addAction(QStringLiteral("Rename brand…"), this,
                    [this, representative] { openCollectionSheet(SamplesInventorySheet::brand, representative); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Manage member access…"), this, [this] { setSheet(SamplesInventorySheet::access); });
    return menu;
}

} // namespace orvo
