/*
 * Builds and runs the inventory page: a heading, a collections column, a toolbar, and one list
 * model shown either as tiles or as a painted table. SamplesState holds the data and the view
 * keeps little of its own; controls write the filter, search and presentation into the state, and
 * its changed signal brings everything back through refresh. refresh picks a status page or the
 * list page, fills the model, then marks the revealed unit and sizes the tiles. Opening a unit or
 * pressing a heading button goes through setSheet, which records the sheet, tells the state and
 * emits sheetChanged. The state and the session are held by QPointer, so handlers test them before
 * use.
 */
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
#include "samples/views/areas/SamplesAreaParts.h"
#include "samples/views/areas/SamplesRowPainting.h"
#include "samples/views/areas/SamplesUpdateStatus.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryReorder.h"
#include "samples/views/inventory/SamplesInventoryTiles.h"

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
using samples_tiles::joinPresent;
using samples_tiles::paintDropBar;

namespace {

// The position in this array is the enum value, so the order must follow SamplesInventorySheet
// exactly. rawValue indexes it without a bounds check, and the reverse lookup casts the index
// back, so a new sheet needs its text added here at the same place.
constexpr auto kSheets = std::to_array<const char *>({"item", "create", "access", "collection", "brand", "importer"});
// Leaves 60 points inside the 14-point insets that paintTableRow takes above and below (88 - 28),
// which is exactly the height of the picture plate.
constexpr int kTableRowHeight = 88;
// The table's fixed columns; STATUS holds the widest pill ("Received, not inspected").
constexpr int kSizeColumn = 52;
constexpr int kCollectionColumn = 110;
constexpr int kStatusColumn = 150;


// Pairs of key and shown label. The key is what the state stores as its stock status, so it must
// stay stable while a label can be reworded. The first entry doubles as the fallback label in
// refresh, and its key "all" is the one that leaves the filter unmarked.
const QList<std::pair<QString, QString>> &statusOptions()
{
    static const QList<std::pair<QString, QString>> options{{QStringLiteral("all"), QStringLiteral("All statuses")},
                                                            {QStringLiteral("stock"), QStringLiteral("In stock")},
                                                            {QStringLiteral("away"), QStringLiteral("Out on loan")},
                                                            {QStringLiteral("inspection"), QStringLiteral("Awaiting inspection")},
                                                            {QStringLiteral("exception"), QStringLiteral("Exceptions")}};
    return options;
}

} // namespace

QString rawValue(SamplesInventorySheet sheet)
{
    return QString::fromLatin1(kSheets[static_cast<std::size_t>(sheet)]);
}

// Matches exactly and with case: "importer" is found at index 5 and gives
// SamplesInventorySheet::importer, while "Importer" or an empty text gives nullopt.
std::optional<SamplesInventorySheet> samplesInventorySheetFromRawValue(const QString &text)
{
    for (std::size_t i = 0; i < kSheets.size(); ++i) {
        if (text == QLatin1String(kSheets[i]))
            return static_cast<SamplesInventorySheet>(i);
    }
    return std::nullopt;
}

SamplesInventoryView::SamplesInventoryView(SamplesState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("samplesInventoryView"));
    setThemedBackground(this, tone(palette::Name::canvas));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The model asks for thumbnails through these two callbacks instead of holding the state. The
    // first returns a reference, so its fallback is a static empty hash that outlives the call;
    // the second answers with a null image once the state is gone.
    m_model = new SamplesInventoryModel([this]() -> const QHash<QUuid, SamplesImageState> & {
        static const QHash<QUuid, SamplesImageState> none;
        return m_state ? m_state->thumbnails() : none;
    }, [this](const QUuid &piece) { return m_state ? m_state->thumbnailPicture(piece) : QImage(); }, this);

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

    // Both the connection and the first refresh come after the three build calls, because refresh
    // writes to widgets from each of them without testing for null.
    connect(m_state.data(), &SamplesState::changed, this, &SamplesInventoryView::refresh);
    refresh();
}

// The state can be destroyed before the view, in which case there is nothing to disconnect or to
// reset. Otherwise the disconnect comes before the sheet mark is cleared, so whatever that call
// publishes no longer runs refresh on this view.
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
    heading->setObjectName(QStringLiteral("samplesAreaHeading"));
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(26, 22, 26, 18);
    row->setSpacing(10);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(samples_area::label(QStringLiteral("Inventory"), withTracking(interFont(26, FontWeight::Bold), -0.5),
                                          palette::Name::textPrimary, heading, QStringLiteral("samplesAreaTitle")));
    // Wraps where the heading's buttons leave it too little room.
    titles->addWidget(samples_area::label(QStringLiteral("Your catalogue. Every physical unit, in one place."),
                                          interFont(13), palette::Name::textSecondary, heading,
                                          QStringLiteral("samplesAreaSubtitle")));
    row->addLayout(titles, 1);
    // Made first: Tab meets it first, as it reads.
    auto *status = new SamplesUpdateStatus(*m_state, heading);
    m_memberAccess = new OrvoSecondaryButton(QStringLiteral("[ MEMBER ACCESS ]"), heading);
    m_memberAccess->setObjectName(QStringLiteral("memberAccess"));
    m_import = new OrvoPrimaryButton(QStringLiteral("[ IMPORT INVENTORY ]"), heading);
    m_import->setObjectName(QStringLiteral("importInventory"));
    row->addWidget(status);
    row->addWidget(m_memberAccess);
    row->addWidget(m_import);
    connect(m_memberAccess, &QAbstractButton::clicked, this, [this] { setSheet(SamplesInventorySheet::access); });
    connect(m_import, &QAbstractButton::clicked, this, [this] { setSheet(SamplesInventorySheet::importer); });
    return heading;
}

// Builds the right-hand column from top to bottom: toolbar, the switching content, then the
// footer. The texts and enabled states that depend on data are left to refresh, so this runs once
// and only wires signals to the state.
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
    m_created = themedLabel(QString(), interFont(12), tone(palette::Name::accent), toolbar,
                            QStringLiteral("inventoryCreated"));
    // A narrow window wraps them rather than cut them.
    for (QLabel *line : {m_title, m_count, m_created}) {
        line->setWordWrap(true);
        titles->addWidget(line);
    }
    // Hidden until showRevealed finds the created unit among the listed rows.
    m_created->hide();
    // The lines take the room beside the buttons: a wrapped label alone
    // would keep to its hint's width and wrap with the row half empty.
    first->addLayout(titles, 1);
    m_add = new OrvoSecondaryButton(QString(), toolbar);
    m_add->setObjectName(QStringLiteral("addItem"));
    first->addWidget(m_add);
    m_mode = new OrvoSegmentedControl(toolbar);
    m_mode->setObjectName(QStringLiteral("inventoryMode"));
    // Each segment carries the raw text of its presentation. The selection handler parses that
    // text back, and refresh selects by the same text, so both directions depend on rawValue and
    // samplesPresentationFromRawValue agreeing.
    m_mode->setItems({{rawValue(SamplesPresentation::grid), QStringLiteral("Grid"), {}},
                      {rawValue(SamplesPresentation::table), QStringLiteral("Table"), {}}});
    // Each mode is read as a view of the list ("Grid view").
    for (int i = 0; i < m_mode->count(); ++i)
        m_mode->segment(i)->setAccessibleName(m_mode->segment(i)->title() + QStringLiteral(" view"));
    first->addWidget(m_mode);
    bar->addLayout(first);

    m_status = new OrvoFilterMenu(toolbar);
    m_status->setObjectName(QStringLiteral("stockStatus"));
    m_status->setAccessibilityTitle(QStringLiteral("Stock status"));
    OrvoFilterMenu::Choices choices;
    // The menu takes the label first and the key second, the reverse of statusOptions. The key is
    // what choiceTriggered hands back for the state.
    for (const auto &[key, label] : statusOptions())
        choices.append({label, key});
    m_status->setChoices(choices);
    m_status->setFixedWidth(165);
    m_search = new DeskSearchToolbar(QStringLiteral("Piece, brand or sample reference"), m_status, toolbar);
    m_search->setObjectName(QStringLiteral("inventorySearch"));
    m_search->showClearButton();
    bar->addWidget(m_search);
    column->addWidget(toolbar);

    // An open draft is kept: the creator is opened only when there is none, and the sheet is shown
    // either way. This is the same button that refresh labels "[ RESUME ITEM ]" while a draft
    // exists.
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        if (!m_state)
            return;
        if (!m_state->creator())
            m_state->openCreator();
        setSheet(SamplesInventorySheet::create);
    });
    // Text that names no presentation is ignored, and the state keeps the mode it had.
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

    // Page 0 is the status page and page 1 the list page. refresh switches by these numbers, so
    // the two addWidget calls must keep their order.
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
    samples_area::centreStatus(statusPage, m_statusTitle, m_statusDetail);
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

    // Holds the grid, the table and the "no match" page. refresh chooses among them by widget
    // pointer, so unlike m_content the order of adding does not matter here.
    m_rows = new QStackedWidget(listPage);
    m_grid = new SamplesTileGrid(m_rows);
    m_grid->setObjectName(QStringLiteral("inventoryGrid"));
    m_grid->setAccessibleName(QStringLiteral("Inventory"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    // Lets the list view measure one item and use that size for the rest. It holds because
    // layoutGrid gives the delegate a single tile size for the whole grid.
    m_grid->setUniformItemSizes(true);
    m_grid->setWrapping(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setMouseTracking(true);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setThemedBackground(m_grid->viewport(), tone(palette::Name::canvas));
    m_grid->setModel(m_model);
    // The delegate reads the drop row and the revealed row through callbacks at paint time, so a
    // change of either needs only a repaint. The drop row is withheld unless the grid is the
    // current presentation, because m_dropRow is shared with the table.
    m_grid->setItemDelegate(new SamplesTileDelegate(
        *m_model,
        [this] { return m_state && m_state->presentation() == SamplesPresentation::grid ? m_dropRow : std::nullopt; },
        [this] { return revealedRow(); }, m_grid));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QListView::clicked, this, [this](const QModelIndex &index) { openUnit(index.row()); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_grid->indexAt(at);
        if (!index.isValid())
            return;
        // The menu may come back without actions, and then nothing is shown. The unique_ptr keeps
        // it alive while exec blocks and deletes it afterwards.
        if (std::unique_ptr<QMenu> menu = unitMenu(index.row()); menu && !menu->actions().isEmpty())
            menu->exec(m_grid->viewport()->mapToGlobal(at));
    });
    m_rows->addWidget(m_grid);

    // Narrow enough for the smallest window beside the collections: the
    // piece's name takes what is left and elides, the status never.
    m_table = new PaintedTable(500, m_rows);
    m_table->setObjectName(QStringLiteral("inventoryTable"));
    // The width -1 marks the column that takes the room left over. The other three use the
    // constants that paintTableRow measures with, so a width changed in only one of the two places
    // would put the headings out of line with the cells.
    m_table->setColumns({{QStringLiteral("PIECE / PHYSICAL UNIT"), -1},
                         {QStringLiteral("SIZE"), kSizeColumn},
                         {QStringLiteral("COLLECTION"), kCollectionColumn},
                         {QStringLiteral("STATUS"), kStatusColumn}});
    m_table->setModel(m_model, kTableRowHeight,
                      [this](QPainter &painter, const QRectF &rect, int row) { paintTableRow(painter, rect, row); });
    // showRevealed names the selected row and the scroll target by unit id, not by number. This
    // lookup ties such an id to the row it has at present, which changes as the list is filtered
    // or reordered.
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
    noMatchDetail->setObjectName(QStringLiteral("noMatchDetail"));
    noMatchDetail->setWordWrap(true);
    noMatchTitle->setObjectName(QStringLiteral("noMatchTitle"));
    samples_area::centreStatus(m_noMatch, noMatchTitle, noMatchDetail);
    m_noMatchTitle = noMatchTitle;
    m_noMatchDetail = noMatchDetail;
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
        // The empty continuation does nothing with the task's end. What the page shows comes from
        // refresh, which runs on the state's changed signal.
        if (m_state)
            QCoro::connect(m_state->loadStock(false, true), m_state.data(), [] {});
    });
    m_content->addWidget(listPage);
    column->addWidget(m_content, 1);
    // The footer was created under the list page, but adding it here makes it a child of the main
    // column, below the switching content. It therefore does not vanish with the list page, and
    // refresh has to show and hide it itself.
    column->addWidget(m_footer);

    // Item views receive drag and mouse events on their viewport, not on the view, so the filter
    // and the drop flag go there. Both lists must exist by now.
    for (QWidget *viewport : {m_grid->viewport(), m_table->listView()->viewport()}) {
        viewport->setAcceptDrops(true);
        viewport->installEventFilter(this);
    }
    return main;
}

// Paints one row by measuring from the right edge: status, collection, size, with 12 points
// between them, and the piece's text takes what remains. For a row 700 wide starting at 0 the
// inner right edge is 686, so status starts at 536, collection at 414 and size at 350. The text
// starts at 86 and gets 252 points.
void SamplesInventoryView::paintTableRow(QPainter &painter, const QRectF &rect, int row)
{
    const SamplesStockUnit &unit = m_model->unit(row);
    const QRectF inner = rect.adjusted(14, 14, -14, -14);
    paintPlate(painter, QRectF(inner.left(), inner.center().y() - 30, 60, 60), m_model->thumbnail(row), 6);
    const qreal statusLeft = inner.right() - kStatusColumn;
    const qreal collectionLeft = statusLeft - 12 - kCollectionColumn;
    const qreal sizeLeft = collectionLeft - 12 - kSizeColumn;
    const qreal textLeft = inner.left() + 60 + 12;
    // Held at zero so that a row narrower than its fixed parts does not give the text a negative
    // width.
    const qreal textWidth = std::max<qreal>(0, sizeLeft - 12 - textLeft);
    drawText(painter, QRectF(textLeft, inner.center().y() - 18, textWidth, 18), interFont(13, FontWeight::Bold),
             palette::textPrimary(), unit.pieceName);
    drawText(painter, QRectF(textLeft, inner.center().y() + 4, textWidth, 15), interFont(11),
             palette::textSecondary(), joinPresent({unit.brandName, unit.agencyReference}));
    drawText(painter, QRectF(sizeLeft, inner.top(), kSizeColumn, inner.height()), interFont(12), palette::textPrimary(),
             unit.size ? *unit.size : QStringLiteral("—"));
    drawText(painter, QRectF(collectionLeft, inner.top(), kCollectionColumn, inner.height()), interFont(12),
             palette::textPrimary(),
             unit.collectionName);
    paintPill(painter, QPointF(statusLeft, inner.center().y() - 10), samplesStatusLabel(unit.custody),
              unit.custody != QLatin1String("in_stock"));
    // An empty m_dropRow never equals a row number, so no bar is drawn when nothing is being
    // dragged. The presentation test is the counterpart of the one given to the grid's delegate.
    if (m_dropRow == row && m_state && m_state->presentation() == SamplesPresentation::table)
        paintDropBar(painter, rect);
}

// Brings every control in line with the state. It can run at any time and as often as needed: it
// reads the state afresh and keeps no record of what changed. The toolbar and heading are set for
// every load case; only loaded and stale stock goes on to the list part after the switch.
void SamplesInventoryView::refresh()
{
    if (!m_state)
        return;
    const SamplesState &state = *m_state;
    using Case = SamplesState::StockLoad::Case;
    const Case kind = state.stock().kind();
    const bool pending = state.inventoryPending();
    const bool editable = state.canEditStock();
    // Stale stock is left out on purpose of this test: its rows are still shown, but member access
    // and loading more stay off until it is current. Empty stock counts, so access can be managed
    // before the first item exists.
    const bool listed = kind == Case::loaded || kind == Case::empty;

    refreshCollections();
    // The general title stands when no collection filter is set, and also when the filter names a
    // collection that is not among the state's collections.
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
    // Without a session to follow there is no refusal. With one, its sentence both disables the
    // import and add buttons and becomes their tooltip.
    const std::optional<QString> refusal = m_app ? workspaceWriteRefusalSentence(m_app) : std::nullopt;
    // An open draft blocks the import but not the add button, since that button is the way back to
    // the draft.
    m_import->setEnabled(editable && !pending && !state.creator() && !refusal);
    m_import->setToolTip(refusal.value_or(QString()));
    m_add->setText(state.creator() ? QStringLiteral("[ RESUME ITEM ]") : QStringLiteral("[ + ADD ITEM ]"));
    m_add->setEnabled(editable && !pending && !refusal);
    m_add->setToolTip(refusal.value_or(QString()));
    m_mode->setSelection(rawValue(state.presentation()));
    // Written only when the texts differ. A query the operator is typing has already reached the
    // state through queryEdited, so it is not set again in the field being edited.
    if (m_search->field()->text() != state.inventorySearch())
        m_search->setQuery(state.inventorySearch());
    m_status->setActive(state.inventoryStatus() != QLatin1String("all"));
    QString statusLabel = statusOptions().first().second;
    for (const auto &[key, label] : statusOptions()) {
        if (key == state.inventoryStatus())
            statusLabel = label;
    }
    // A new value lays the toolbar out again; an unchanged one need not.
    if (m_status->value() != statusLabel)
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
        // The model is emptied in each of the cases that return early, so no rows of an earlier
        // load remain behind the status page for a lookup or a menu to find.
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
    // The units go in first, because showRevealed looks up its row in the model and the choice of
    // page below counts the model's rows.
    m_model->setUnits(visible);
    m_model->thumbnailsChanged();
    showRevealed();
    // While the rest of the stock is read, no match is not the last word.
    const bool reading = state.stockCompleting();
    m_noMatchTitle->setText(reading ? QStringLiteral("Searching the whole inventory…") : QStringLiteral("No pieces match"));
    m_noMatchDetail->setText(reading ? QStringLiteral("The pages not yet loaded are being read.")
                                     : QStringLiteral("Try another search, collection or stock status."));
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
    // A drop mark must not outlive the moment when reordering is allowed, so it is cleared as soon
    // as the gate closes, even in the middle of a drag.
    if (!samples_reorder::gateOpen(state))
        setDropRow(std::nullopt);
    layoutGrid();
}

// Takes its sizes in this order: number of columns, tile width, picture height, then side margins.
// For an area of 1000 points, (1000 - 52 + 18) / 238 gives 4 columns, and (1000 - 52 - 54) / 4
// gives tiles 223 wide. A cell is then 241, so the left margin is (1000 - 964) / 2 = 18 and the
// right one 17.
void SamplesInventoryView::layoutGrid()
{
    using namespace samples_tiles;
    // The area less the scroll bar (the viewport with the margins set last):
    // columns of 220 to 360 points, 18 apart, at least 26 points from either
    // side, centred. A picture is square unless that would push the first
    // row's names out of the viewport: then it is as high as leaves them in.
    const QMargins margins = static_cast<SamplesTileGrid *>(m_grid)->margins();
    // The margins set by the previous pass are added back, so the result depends on the window
    // alone. Measuring the bare viewport would feed each pass its own earlier margins.
    const int area = m_grid->viewport()->width() + margins.left() + margins.right();
    if (area <= 0)
        return;
    // At least one column, even where the division gives 0: an area of 200 points yields one tile
    // 148 wide, below the usual minimum.
    const int columns = std::max(1, (area - 2 * kSide + kGap) / (kMinimum + kGap));
    const int width = std::clamp((area - 2 * kSide - kGap * (columns - 1)) / columns, 1, kMaximum);
    const int room = m_grid->viewport()->height() - kGap / 2 - kNameBelowPicture;
    // The lower bound is the smaller of the width and 120, which keeps it from exceeding the upper
    // bound, as std::clamp requires. With a width of 223, room for 180 gives 180, room for 90
    // gives 120 and room for 500 gives 223.
    const int picture = std::clamp(room, std::min(width, 120), width);
    auto *tiles = static_cast<SamplesTileDelegate *>(m_grid->itemDelegate());
    tiles->setTile(width, picture);
    const QSize cell = tiles->cellSize();
    // A cell is its tile and half a gap on each side; a row of cells wraps
    // unless the viewport is a point wider than the row.
    const int left = (area - columns * cell.width()) / 2;
    const int right = std::max(0, area - columns * cell.width() - left - 1);
    auto *grid = static_cast<SamplesTileGrid *>(m_grid);
    // 24 points under the last tile, its half gap among them.
    grid->setBottomRoom(24 - kGap / 2);
    const bool moved = grid->setSideMargins(left, right);
    // Setting the grid size makes the list lay itself out again, so it is skipped when neither the
    // cell nor the margins changed. When only the margins moved, the same size is set again for
    // the sake of that layout.
    if (m_grid->gridSize() == cell && !moved)
        return;
    m_grid->setGridSize(cell);
}

void SamplesInventoryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

// Empty in two different cases: nothing was revealed, or the revealed unit is not in the current
// list, for example because a search hides it. showRevealed tells the two apart.
std::optional<int> SamplesInventoryView::revealedRow() const
{
    if (!m_state || !m_state->revealedUnit())
        return std::nullopt;
    return m_model->rowOfId(uuidText(*m_state->revealedUnit()));
}

void SamplesInventoryView::showRevealed()
{
    const std::optional<int> row = revealedRow();
    const std::optional<QString> id = row ? std::optional<QString>(uuidText(m_model->unit(*row).unitId)) : std::nullopt;
    m_table->setSelectedId(id);
    m_table->setScrollTarget(id);
    if (row) {
        const SamplesStockUnit &unit = m_model->unit(*row);
        m_created->setText(QStringLiteral("Added “%1” to %2.").arg(unit.pieceName, unit.collectionName));
        // Brought into view once; the operator's own scrolling stays after.
        if (m_revealScrolled != unit.unitId) {
            // Remembered by unit, not by row, because refresh calls this on every change of the
            // state. Without it each change would pull the grid back to the created unit.
            m_revealScrolled = unit.unitId;
            m_grid->scrollTo(m_model->index(*row));
        }
    } else if (!m_state || !m_state->revealedUnit()) {
        // Forgotten only when the state reveals nothing. A created unit that a filter hides for a
        // while keeps its mark and is not scrolled to again when it returns.
        m_revealScrolled.reset();
    }
    m_created->setVisible(row.has_value());
    // The delegate learns the revealed row by callback, so the grid has to be told to repaint when
    // that row changes.
    m_grid->viewport()->update();
}

QWidget *SamplesInventoryView::shownRows() const
{
    return m_state && m_state->presentation() == SamplesPresentation::table ? static_cast<QWidget *>(m_table) : m_grid;
}

// The one place where m_sheet changes. Asking for the sheet already shown does nothing, so
// listeners get no repeated signal. The member is set before the state is told and before the
// signal goes out, so whoever reacts to either reads the new sheet.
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

// Does nothing for a row out of range or while the state is busy or has unconfirmed inventory
// work. The sheet opens at once and the unit is selected by a task that may finish later.
void SamplesInventoryView::openUnit(int row)
{
    if (!m_state || row < 0 || row >= m_model->rowCount() || m_state->busy() || m_state->inventoryPending())
        return;
    setSheet(SamplesInventorySheet::item);
    QCoro::connect(m_state->selectUnit(m_model->unit(row).unitId), m_state.data(), [] {});
}

// Returns a menu in every case, never null; it is empty when the row is out of range or the unit
// cannot move. The move is offered only if the unit takes part in reordering and a piece stands
// before it in its collection.
std::unique_ptr<QMenu> SamplesInventoryView::unitMenu(int row)
{
    auto menu = std::make_unique<QMenu>(this);
    if (!m_state || row < 0 || row >= m_model->rowCount())
        return menu;
    // A copy, not a reference into the model: the menu runs its own event loop, and a refresh
    // during it can replace the model's units before the action is chosen.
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

} // namespace orvo
