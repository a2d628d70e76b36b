#include "samples/views/inventory/SamplesInventoryView.h"

#include "appstate/AppState.h"
#include "workspace/WorkspaceWrites.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/areas/SamplesRowPainting.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryReorder.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <array>

namespace orvo {

using namespace samples_painting;

namespace {

constexpr std::array<const char *, 6> kSheets{"item", "create", "access", "collection", "brand", "importer"};
constexpr int kTableRowHeight = 88;
constexpr int kCollectionRowHeight = 78;
constexpr int kTileGap = 18;
constexpr int kTileMinimum = 340;
constexpr int kTileMaximum = 600;
constexpr int kTileSide = 26;
constexpr int kTileTextHeight = 132;
const QString kAllCollections = QStringLiteral("all");


const QList<std::pair<QString, QString>> &statusOptions()
{
    static const QList<std::pair<QString, QString>> options{{QStringLiteral("all"), QStringLiteral("All statuses")},
                                                            {QStringLiteral("stock"), QStringLiteral("In stock")},
                                                            {QStringLiteral("away"), QStringLiteral("Out on loan")},
                                                            {QStringLiteral("inspection"), QStringLiteral("Awaiting inspection")},
                                                            {QStringLiteral("exception"), QStringLiteral("Exceptions")}};
    return options;
}

QString joinPresent(std::initializer_list<std::optional<QString>> parts)
{
    QStringList kept;
    for (const std::optional<QString> &part : parts) {
        if (part && !part->isEmpty())
            kept.append(*part);
    }
    return kept.join(QStringLiteral(" · "));
}

void paintDropBar(QPainter &painter, const QRectF &rect)
{
    painter.fillRect(QRectF(rect.left(), rect.top(), 3, rect.height()), palette::accent());
}

} // namespace

QString rawValue(SamplesInventorySheet sheet)
{
    return QString::fromLatin1(kSheets[static_cast<std::size_t>(sheet)]);
}

std::optional<SamplesInventorySheet> samplesInventorySheetFromRawValue(const QString &text)
{
    for (std::size_t i = 0; i < kSheets.size(); ++i) {
        if (text == QLatin1String(kSheets[i]))
            return static_cast<SamplesInventorySheet>(i);
    }
    return std::nullopt;
}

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

namespace {

// The grid's list: its viewport margins centre the columns in the area.
class TileGrid final : public QListView
{
public:
    using QListView::QListView;

    QMargins margins() const { return viewportMargins(); }

    // Whether the margins changed.
    bool setSideMargins(int left, int right, int bottom)
    {
        const QMargins margins(left, 0, right, bottom);
        if (viewportMargins() == margins)
            return false;
        setViewportMargins(margins);
        return true;
    }
};

// One tile of the grid: picture, the "PRIVATE" tag, brand, piece, the
// reference line and the status.
class TileDelegate final : public QStyledItemDelegate
{
public:
    TileDelegate(SamplesInventoryModel &model, std::function<std::optional<int>()> dropRow, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
        , m_dropRow(std::move(dropRow))
    {
    }

    void setTileWidth(int width) { m_width = width; }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {m_width + kTileGap, m_width + kTileTextHeight + kTileGap};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const SamplesStockUnit &unit = m_model.unit(row);
        const QRectF tile = QRectF(option.rect).adjusted(kTileGap / 2.0, kTileGap / 2.0, -kTileGap / 2.0,
                                                         -kTileGap / 2.0);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool hovered = option.state & QStyle::State_MouseOver;
        QPainterPath outline;
        outline.addRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
        painter->fillPath(outline, hovered ? palette::surfaceInset() : palette::surface());
        painter->setPen(QPen(hovered ? palette::borderStrong() : palette::border(), 1));
        painter->drawPath(outline);

        const QRectF picture(tile.left() + 1, tile.top() + 1, tile.width() - 2, tile.width() - 2);
        paintPlate(*painter, picture, m_model.thumbnail(row), 10);
        if (!unit.exposed) {
            const QFont font = monoFont(9);
            const QString tag = QStringLiteral("PRIVATE");
            const QSizeF size(QFontMetricsF(font).horizontalAdvance(tag) + 16, QFontMetricsF(font).height() + 10);
            const QRectF box(picture.right() - 12 - size.width(), picture.top() + 12, size.width(), size.height());
            QPainterPath plate;
            plate.addRoundedRect(box, 4, 4);
            painter->fillPath(plate, palette::surface());
            drawText(*painter, box, font, palette::textSecondary(), tag, Qt::AlignCenter);
        }

        const qreal left = tile.left() + 16;
        const qreal width = tile.width() - 32;
        qreal y = picture.bottom() + 16;
        drawText(*painter, QRectF(left, y, width, 14), withTracking(monoFont(10), 0.8), palette::textSecondary(),
                 unit.brandName.toUpper());
        y += 14 + 9;
        drawText(*painter, QRectF(left, y, width, 22), interFont(16, FontWeight::Bold), palette::textPrimary(),
                 unit.pieceName);
        y += 22 + 9;
        drawText(*painter, QRectF(left, y, width, 16), interFont(12), palette::textSecondary(),
                 joinPresent({unit.agencyReference, unit.size}));
        y += 16 + 9;
        paintPill(*painter, QPointF(left, y), samplesStatusLabel(unit.custody),
                  unit.custody != QLatin1String("in_stock"));
        if (m_dropRow() == row)
            paintDropBar(*painter, tile);
        painter->restore();
    }

private:
    SamplesInventoryModel &m_model;
    std::function<std::optional<int>()> m_dropRow;
    int m_width = kTileMinimum;
};

} // namespace

SamplesInventoryView::SamplesInventoryView(SamplesState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("samplesInventoryView"));
    setThemedBackground(this, tone(palette::Name::canvas));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_model = new SamplesInventoryModel([this]() -> const QHash<QUuid, SamplesImageState> & {
        static const QHash<QUuid, SamplesImageState> none;
        return m_state ? m_state->thumbnails() : none;
    }, [this](const QUuid &piece) { return m_state ? m_state->thumbnailPicture(piece) : QImage(); }, this);
    m_collectionRows = new CollectionRows(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeading());
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildCollections(), 0);
    body->addWidget(buildMain(), 1);
    layout->addLayout(body, 1);

    connect(m_state.data(), &SamplesState::changed, this, &SamplesInventoryView::refresh);
    refresh();
}

SamplesInventoryView::~SamplesInventoryView()
{
    if (!m_state)
        return;
    // The store's publication must not reach a view being torn down.
    disconnect(m_state.data(), nullptr, this, nullptr);
    // Only a sheet this view opened is closed with it; an import sheet
    // shown elsewhere keeps its own mark.
    if (m_sheet)
        m_state->setInventorySheetOpen(false);
}

QWidget *SamplesInventoryView::buildHeading()
{
    auto *heading = new QWidget(this);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(26, 22, 26, 18);
    row->setSpacing(10);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(themedLabel(QStringLiteral("Inventory"), withTracking(interFont(26, FontWeight::Bold), -0.5),
                                  tone(palette::Name::textPrimary), heading));
    titles->addWidget(themedLabel(QStringLiteral("Your catalogue. Every physical unit, in one place."), interFont(13),
                                  tone(palette::Name::textSecondary), heading));
    row->addLayout(titles);
    row->addStretch(1);
    m_memberAccess = new OrvoSecondaryButton(QStringLiteral("[ MEMBER ACCESS ]"), heading);
    m_memberAccess->setObjectName(QStringLiteral("memberAccess"));
    m_import = new OrvoPrimaryButton(QStringLiteral("[ IMPORT INVENTORY ]"), heading);
    m_import->setObjectName(QStringLiteral("importInventory"));
    row->addWidget(m_memberAccess);
    row->addWidget(m_import);
    connect(m_memberAccess, &QAbstractButton::clicked, this, [this] { setSheet(SamplesInventorySheet::access); });
    connect(m_import, &QAbstractButton::clicked, this, [this] { setSheet(SamplesInventorySheet::importer); });
    return heading;
}

QWidget *SamplesInventoryView::buildCollections()
{
    auto *panel = themedPane(tone(palette::Name::surface), this);
    panel->setFixedWidth(268);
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
    m_collectionsNote->setContentsMargins(12, 12, 12, 12);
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

QWidget *SamplesInventoryView::buildMain()
{
    auto *main = new QWidget(this);
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *toolbar = new QWidget(main);
    auto *bar = new QVBoxLayout(toolbar);
    bar->setContentsMargins(26, 26, 26, 20);
    bar->setSpacing(17);
    auto *first = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(5);
    m_title = themedLabel(QString(), withTracking(interFont(21, FontWeight::Bold), -0.5),
                          tone(palette::Name::textPrimary), toolbar, QStringLiteral("inventoryTitle"));
    m_count = themedLabel(QString(), interFont(12), tone(palette::Name::textSecondary), toolbar,
                          QStringLiteral("inventoryCount"));
    titles->addWidget(m_title);
    titles->addWidget(m_count);
    first->addLayout(titles);
    first->addStretch(1);
    m_add = new OrvoSecondaryButton(QString(), toolbar);
    m_add->setObjectName(QStringLiteral("addItem"));
    first->addWidget(m_add);
    m_mode = new OrvoSegmentedControl(toolbar);
    m_mode->setObjectName(QStringLiteral("inventoryMode"));
    m_mode->setItems({{rawValue(SamplesPresentation::grid), QStringLiteral("Grid"), {}},
                      {rawValue(SamplesPresentation::table), QStringLiteral("Table"), {}}});
    first->addWidget(m_mode);
    bar->addLayout(first);

    m_status = new OrvoFilterMenu(toolbar);
    m_status->setObjectName(QStringLiteral("stockStatus"));
    m_status->setAccessibilityTitle(QStringLiteral("Stock status"));
    OrvoFilterMenu::Choices choices;
    for (const auto &[key, label] : statusOptions())
        choices.append({label, key});
    m_status->setChoices(choices);
    m_status->setFixedWidth(165);
    m_search = new DeskSearchToolbar(QStringLiteral("Piece, brand or sample reference"), m_status, toolbar);
    m_search->setObjectName(QStringLiteral("inventorySearch"));
    bar->addWidget(m_search);
    column->addWidget(toolbar);

    connect(m_add, &QAbstractButton::clicked, this, [this] {
        if (!m_state)
            return;
        if (!m_state->creator())
            m_state->openCreator();
        setSheet(SamplesInventorySheet::create);
    });
    connect(m_mode, &OrvoSegmentedControl::selectionChanged, this, [this](const QVariant &value) {
        if (const std::optional<SamplesPresentation> mode = samplesPresentationFromRawValue(value.toString());
            mode && m_state)
            m_state->setPresentation(*mode);
    });
    connect(m_search, &DeskSearchToolbar::queryEdited, this, [this](const QString &query) {
        if (m_state)
            m_state->setInventorySearch(query);
    });
    connect(m_status, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &key) {
        if (m_state)
            m_state->setInventoryStatus(key.toString());
    });

    m_content = new QStackedWidget(main);
    auto *statusPage = new QWidget(m_content);
    m_statusTitle = themedLabel(QString(), interFont(17, FontWeight::Bold), tone(palette::Name::textPrimary),
                                statusPage, QStringLiteral("statusTitle"));
    m_statusDetail = themedLabel(QString(), interFont(12), tone(palette::Name::textSecondary), statusPage,
                                 QStringLiteral("statusDetail"));
    for (QLabel *label : {m_statusTitle, m_statusDetail}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    auto *statusColumn = new QVBoxLayout(statusPage);
    statusColumn->addWidget(centredStack(statusPage, {m_statusTitle, m_statusDetail}, 8));
    m_content->addWidget(statusPage);

    auto *listPage = new QWidget(m_content);
    auto *listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_staleLine = themedLabel(QStringLiteral("This inventory could not refresh. Changes stay off until it is current."),
                              interFont(12), tone(palette::Name::warning), listPage, QStringLiteral("staleLine"));
    m_staleLine->setContentsMargins(26, 0, 26, 8);
    m_staleLine->setWordWrap(true);
    listColumn->addWidget(m_staleLine);

    m_rows = new QStackedWidget(listPage);
    m_grid = new TileGrid(m_rows);
    m_grid->setObjectName(QStringLiteral("inventoryGrid"));
    m_grid->setAccessibleName(QStringLiteral("Inventory"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setWrapping(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setMouseTracking(true);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setThemedBackground(m_grid->viewport(), tone(palette::Name::canvas));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new TileDelegate(*m_model, [this] {
        return m_state && m_state->presentation() == SamplesPresentation::grid ? m_dropRow : std::nullopt;
    }, m_grid));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QListView::clicked, this, [this](const QModelIndex &index) { openUnit(index.row()); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_grid->indexAt(at);
        if (!index.isValid())
            return;
        if (std::unique_ptr<QMenu> menu = unitMenu(index.row()); menu && !menu->actions().isEmpty())
            menu->exec(m_grid->viewport()->mapToGlobal(at));
    });
    m_rows->addWidget(m_grid);

    m_table = new PaintedTable(720, m_rows);
    m_table->setObjectName(QStringLiteral("inventoryTable"));
    m_table->setColumns({{QStringLiteral("PIECE / PHYSICAL UNIT"), -1},
                         {QStringLiteral("SIZE"), 60},
                         {QStringLiteral("COLLECTION"), 145},
                         {QStringLiteral("STATUS"), 170}});
    m_table->setModel(m_model, kTableRowHeight,
                      [this](QPainter &painter, const QRectF &rect, int row) { paintTableRow(painter, rect, row); });
    m_table->setRowLookup([this](const QString &id) { return m_model->rowOfId(id); });
    connect(m_table, &PaintedTable::rowClicked, this, &SamplesInventoryView::openUnit);
    connect(m_table, &PaintedTable::rowMenuRequested, this, [this](int row, const QPoint &global) {
        if (std::unique_ptr<QMenu> menu = unitMenu(row); menu && !menu->actions().isEmpty())
            menu->exec(global);
    });
    m_rows->addWidget(m_table);
    m_noMatch = new QWidget(m_rows);
    m_noMatch->setObjectName(QStringLiteral("noMatch"));
    auto *noMatchTitle = themedLabel(QStringLiteral("No pieces match"), interFont(17, FontWeight::Bold),
                                     tone(palette::Name::textPrimary), m_noMatch);
    auto *noMatchDetail = themedLabel(QStringLiteral("Try another search, collection or stock status."), interFont(12),
                                      tone(palette::Name::textSecondary), m_noMatch);
    auto *noMatchColumn = new QVBoxLayout(m_noMatch);
    noMatchColumn->addWidget(centredStack(m_noMatch, {noMatchTitle, noMatchDetail}, 8));
    m_rows->addWidget(m_noMatch);
    listColumn->addWidget(m_rows, 1);

    auto *footer = new QWidget(listPage);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(26, 12, 26, 12);
    footerRow->setSpacing(12);
    m_footerNote = themedLabel(QStringLiteral("Search and counts cover the loaded stock."), interFont(11),
                               tone(palette::Name::textSecondary), footer, QStringLiteral("footerNote"));
    m_loadMore = new OrvoCompactButton(QStringLiteral("[ LOAD MORE INVENTORY ]"), OrvoCompactButton::Kind::secondary,
                                       footer);
    m_loadMore->setObjectName(QStringLiteral("loadMoreInventory"));
    footerRow->addWidget(m_footerNote);
    footerRow->addWidget(m_loadMore);
    footerRow->addStretch(1);
    m_footer = footer;
    connect(m_loadMore, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            QCoro::connect(m_state->loadStock(false, true), m_state.data(), [] {});
    });
    m_content->addWidget(listPage);
    column->addWidget(m_content, 1);
    column->addWidget(m_footer);

    for (QWidget *viewport : {m_grid->viewport(), m_table->listView()->viewport()}) {
        viewport->setAcceptDrops(true);
        viewport->installEventFilter(this);
    }
    return main;
}

void SamplesInventoryView::paintTableRow(QPainter &painter, const QRectF &rect, int row)
{
    const SamplesStockUnit &unit = m_model->unit(row);
    const QRectF inner = rect.adjusted(14, 14, -14, -14);
    paintPlate(painter, QRectF(inner.left(), inner.center().y() - 30, 60, 60), m_model->thumbnail(row), 6);
    const qreal statusLeft = inner.right() - 170;
    const qreal collectionLeft = statusLeft - 12 - 145;
    const qreal sizeLeft = collectionLeft - 12 - 60;
    const qreal textLeft = inner.left() + 60 + 12;
    const qreal textWidth = std::max<qreal>(0, sizeLeft - 12 - textLeft);
    drawText(painter, QRectF(textLeft, inner.center().y() - 18, textWidth, 18), interFont(13, FontWeight::Bold),
             palette::textPrimary(), unit.pieceName);
    drawText(painter, QRectF(textLeft, inner.center().y() + 4, textWidth, 15), interFont(11),
             palette::textSecondary(), joinPresent({unit.brandName, unit.agencyReference}));
    drawText(painter, QRectF(sizeLeft, inner.top(), 60, inner.height()), interFont(12), palette::textPrimary(),
             unit.size ? *unit.size : QStringLiteral("—"));
    drawText(painter, QRectF(collectionLeft, inner.top(), 145, inner.height()), interFont(12), palette::textPrimary(),
             unit.collectionName);
    paintPill(painter, QPointF(statusLeft, inner.center().y() - 10), samplesStatusLabel(unit.custody),
              unit.custody != QLatin1String("in_stock"));
    if (m_dropRow == row && m_state && m_state->presentation() == SamplesPresentation::table)
        paintDropBar(painter, rect);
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

void SamplesInventoryView::refresh()
{
    if (!m_state)
        return;
    const SamplesState &state = *m_state;
    using Case = SamplesState::StockLoad::Case;
    const Case kind = state.stock().kind();
    const bool pending = state.inventoryPending();
    const bool editable = state.canEditStock();
    const bool listed = kind == Case::loaded || kind == Case::empty;

    refreshCollections();
    QString title = QStringLiteral("All inventory");
    if (const std::optional<QUuid> &filter = state.collectionFilter()) {
        for (const SamplesStockUnit &unit : state.collections()) {
            if (unit.collectionId == *filter) {
                title = unit.collectionName;
                break;
            }
        }
    }
    m_title->setText(title);
    const QList<SamplesStockUnit> visible = state.visibleStock();
    m_count->setText(samples_reorder::countLine(state, visible.size()));

    m_memberAccess->setEnabled(listed && !state.busy() && !pending);
    const std::optional<QString> refusal = m_app ? workspaceWriteRefusalSentence(m_app) : std::nullopt;
    m_import->setEnabled(editable && !pending && !state.creator() && !refusal);
    m_import->setToolTip(refusal.value_or(QString()));
    m_add->setText(state.creator() ? QStringLiteral("[ RESUME ITEM ]") : QStringLiteral("[ + ADD ITEM ]"));
    m_add->setEnabled(editable && !pending && !refusal);
    m_add->setToolTip(refusal.value_or(QString()));
    m_mode->setSelection(rawValue(state.presentation()));
    if (m_search->field()->text() != state.inventorySearch())
        m_search->setQuery(state.inventorySearch());
    m_status->setActive(state.inventoryStatus() != QLatin1String("all"));
    QString statusLabel = statusOptions().first().second;
    for (const auto &[key, label] : statusOptions()) {
        if (key == state.inventoryStatus())
            statusLabel = label;
    }
    m_status->setValue(statusLabel);

    const auto showStatus = [this](const QString &head, const QString &detail) {
        m_statusTitle->setText(head);
        m_statusDetail->setText(detail);
        m_statusDetail->setVisible(!detail.isEmpty());
        m_content->setCurrentIndex(0);
    };
    m_footer->setVisible(kind == Case::loaded || kind == Case::stale);
    switch (kind) {
    case Case::idle:
    case Case::loading:
        m_model->setUnits({});
        showStatus(QStringLiteral("Loading your inventory"), {});
        return;
    case Case::failed:
        m_model->setUnits({});
        showStatus(samplesFailureText(state.stock().failureCode()).title,
                   QStringLiteral("Inventory could not be read. Try refreshing."));
        return;
    case Case::empty:
        m_model->setUnits({});
        showStatus(QStringLiteral("Make room for your first collection"),
                   QStringLiteral("Add an item or review an inventory file. New collections start private."));
        return;
    case Case::loaded:
    case Case::stale:
        break;
    }
    m_model->setUnits(visible);
    m_model->thumbnailsChanged();
    m_content->setCurrentIndex(1);
    m_staleLine->setVisible(kind == Case::stale);
    if (m_model->rowCount() == 0)
        m_rows->setCurrentWidget(m_noMatch);
    else
        m_rows->setCurrentWidget(state.presentation() == SamplesPresentation::table ? static_cast<QWidget *>(m_table)
                                                                                    : m_grid);
    m_footerNote->setVisible(state.stockMore().has_value());
    m_loadMore->setVisible(state.stockMore().has_value());
    m_loadMore->setEnabled(listed && !state.busy());
    if (!samples_reorder::gateOpen(state))
        setDropRow(std::nullopt);
    layoutGrid();
}

void SamplesInventoryView::layoutGrid()
{
    // The area less the scroll bar (the viewport with the margins set last):
    // columns of 340 to 600 points, 18 apart, at least 26 points from either
    // side, centred.
    const QMargins margins = static_cast<TileGrid *>(m_grid)->margins();
    const int area = m_grid->viewport()->width() + margins.left() + margins.right();
    if (area <= 0)
        return;
    const int columns = std::max(1, (area - 2 * kTileSide + kTileGap) / (kTileMinimum + kTileGap));
    const int width = std::clamp((area - 2 * kTileSide - kTileGap * (columns - 1)) / columns, 1, kTileMaximum);
    const QSize cell(width + kTileGap, width + kTileTextHeight + kTileGap);
    // A cell is its tile and half a gap on each side; a row of cells wraps
    // unless the viewport is a point wider than the row.
    const int left = (area - columns * cell.width()) / 2;
    const int right = std::max(0, area - columns * cell.width() - left - 1);
    const bool moved = static_cast<TileGrid *>(m_grid)->setSideMargins(left, right, 24 - kTileGap / 2);
    if (m_grid->gridSize() == cell && !moved)
        return;
    static_cast<TileDelegate *>(m_grid->itemDelegate())->setTileWidth(width);
    m_grid->setGridSize(cell);
}

void SamplesInventoryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

QWidget *SamplesInventoryView::shownRows() const
{
    return m_state && m_state->presentation() == SamplesPresentation::table ? static_cast<QWidget *>(m_table) : m_grid;
}

void SamplesInventoryView::setSheet(std::optional<SamplesInventorySheet> sheet)
{
    if (m_sheet == sheet)
        return;
    m_sheet = sheet;
    if (m_state)
        m_state->setInventorySheetOpen(sheet.has_value());
    emit sheetChanged(m_sheet);
}

void SamplesInventoryView::followWorkspace(AppState *app)
{
    m_app = app;
    if (app)
        followWorkspaceWrites(app, this, [this] { refresh(); });
    refresh();
}

void SamplesInventoryView::closeSheet()
{
    setSheet(std::nullopt);
    // An open creator draft or unconfirmed inventory work keeps the unit.
    if (m_state && !m_state->creator() && !m_state->inventoryPending())
        m_state->closeUnit();
}

void SamplesInventoryView::openUnit(int row)
{
    if (!m_state || row < 0 || row >= m_model->rowCount() || m_state->busy() || m_state->inventoryPending())
        return;
    setSheet(SamplesInventorySheet::item);
    QCoro::connect(m_state->selectUnit(m_model->unit(row).unitId), m_state.data(), [] {});
}

void SamplesInventoryView::openCollectionSheet(SamplesInventorySheet sheet, const SamplesStockUnit &representative)
{
    if (!m_state || m_state->busy() || m_state->inventoryPending())
        return;
    setSheet(sheet);
    // The sheet finds the collection and brand in the selected unit's detail.
    QCoro::connect(m_state->selectUnit(representative.unitId), m_state.data(), [] {});
}

std::unique_ptr<QMenu> SamplesInventoryView::unitMenu(int row)
{
    auto menu = std::make_unique<QMenu>(this);
    if (!m_state || row < 0 || row >= m_model->rowCount())
        return menu;
    const SamplesStockUnit unit = m_model->unit(row);
    if (!samples_reorder::decorates(*m_state, unit) || !samples_reorder::previousPiece(*m_state, unit))
        return menu;
    QPointer<SamplesState> state = m_state;
    menu->addAction(QStringLiteral("Move earlier in collection"), this, [state, unit] {
        if (state)
            samples_reorder::moveEarlier(*state, unit);
    });
    return menu;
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

std::optional<int> SamplesInventoryView::rowAt(QWidget *viewport, const QPoint &position) const
{
    const QAbstractItemView *view = viewport == m_grid->viewport()
        ? static_cast<const QAbstractItemView *>(m_grid)
        : static_cast<const QAbstractItemView *>(m_table->listView());
    const QModelIndex index = view->indexAt(position);
    return index.isValid() ? std::optional<int>(index.row()) : std::nullopt;
}

QRect SamplesInventoryView::rowRect(QWidget *viewport, int row) const
{
    const QAbstractItemView *view = viewport == m_grid->viewport()
        ? static_cast<const QAbstractItemView *>(m_grid)
        : static_cast<const QAbstractItemView *>(m_table->listView());
    return view->visualRect(m_model->index(row));
}

void SamplesInventoryView::setDropRow(std::optional<int> row)
{
    if (m_dropRow == row)
        return;
    m_dropRow = row;
    m_grid->viewport()->update();
    m_table->listView()->viewport()->update();
}

namespace {

QStringList droppedTexts(const QMimeData *mime)
{
    QStringList texts;
    if (!mime)
        return texts;
    if (mime->hasText())
        texts.append(mime->text());
    for (const QUrl &url : mime->urls())
        texts.append(url.toString());
    return texts;
}

} // namespace

bool SamplesInventoryView::eventFilter(QObject *watched, QEvent *event)
{
    auto *viewport = qobject_cast<QWidget *>(watched);
    if (!viewport || !m_state || (viewport != m_grid->viewport() && viewport != m_table->listView()->viewport()))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        if (viewport == m_grid->viewport())
            layoutGrid();
        break;
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            m_pressAt = std::pair{viewport, press->position().toPoint()};
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressAt.reset();
        break;
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (!m_pressAt || m_pressAt->first != viewport || !(move->buttons() & Qt::LeftButton)
            || (move->position().toPoint() - m_pressAt->second).manhattanLength() < QApplication::startDragDistance())
            break;
        const std::optional<int> row = rowAt(viewport, m_pressAt->second);
        m_pressAt.reset();
        const std::optional<QUuid> actor = m_state->actorId();
        if (!row || !actor || !samples_reorder::decorates(*m_state, m_model->unit(*row)))
            break;
        auto *drag = new QDrag(viewport);
        auto *mime = new QMimeData;
        mime->setText(samples_reorder::dragText(m_state->tenantId(), *actor, m_model->unit(*row).pieceId));
        drag->setMimeData(mime);
        drag->setPixmap(viewport->grab(rowRect(viewport, *row)));
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *hover = static_cast<QDragMoveEvent *>(event);
        const std::optional<int> row = rowAt(viewport, hover->position().toPoint());
        const bool takes = row && samples_reorder::decorates(*m_state, m_model->unit(*row))
            && samples_reorder::dropPiece(*m_state, m_model->unit(*row), droppedTexts(hover->mimeData()));
        setDropRow(takes ? row : std::nullopt);
        if (takes)
            hover->acceptProposedAction();
        else if (event->type() == QEvent::DragMove)
            hover->ignore();
        else
            // Entering is accepted so that moves over other rows are reported.
            hover->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        setDropRow(std::nullopt);
        return true;
    case QEvent::Drop: {
        auto *dropped = static_cast<QDropEvent *>(event);
        setDropRow(std::nullopt);
        const std::optional<int> row = rowAt(viewport, dropped->position().toPoint());
        if (!row) {
            dropped->ignore();
            return true;
        }
        const SamplesStockUnit unit = m_model->unit(*row);
        const QRect rect = rowRect(viewport, *row);
        if (samples_reorder::drop(*m_state, unit, droppedTexts(dropped->mimeData()),
                                  dropped->position().y() - rect.top(), rect.height()))
            dropped->acceptProposedAction();
        else
            dropped->ignore();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
