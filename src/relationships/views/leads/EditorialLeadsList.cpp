/*
 * Sets up the leads table and turns its mouse and keyboard input into sorting, selection, chip
 * menus and in-place step editing. Small event filters on the header and the list's viewport pass
 * positions to callbacks, which compare them with the model's own geometry. Selection goes into
 * the shared navigation followed by notify(); the menus and the step field work on the store. Rows
 * are addressed by index into m_rows, which must match the model's order, while anything kept
 * longer is held by lead id.
 */
#include "relationships/views/leads/EditorialLeadsView.h"

#include "design/images/OperatorPortrait.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/leads/LeadControlMenus.h"
#include "relationships/views/leads/LeadInlineStep.h"
#include "relationships/views/leads/LeadListModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The list header's sortable columns, by the x of a click: the name, the
// tier (brands only) and the stage.
class LeadsHeaderClicks final : public QObject
{
public:
    // The filter is a child of the header it watches, so the header deletes it and the caller need
    // not keep the pointer. The two filter classes below use their parent in the same way.
    LeadsHeaderClicks(QWidget *header, std::function<void(qreal)> click)
        : QObject(header)
        , m_click(std::move(click))
    {
        header->installEventFilter(this);
        header->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        m_click(static_cast<QMouseEvent *>(event)->position().x());
        return true;
    }

private:
    std::function<void(qreal)> m_click;
};

// The row's controls under a press: the stage and tier chips open their
// menus and the step cell opens the step for editing in place, each instead
// of selecting the row.
class LeadsCellClicks final : public QObject
{
public:
    LeadsCellClicks(QListView *list, std::function<bool(int, QPoint)> press, std::function<QString(int, QPoint)> tip)
        : QObject(list)
        , m_list(list)
        , m_press(std::move(press))
        , m_tip(std::move(tip))
    {
        // Installed on the viewport, not the list: an item view's mouse and tooltip events arrive
        // there, and their positions are then in the coordinates that indexAt() and visualRect()
        // use.
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A chip that is off says why under the pointer, as a control's tooltip does.
        if (event->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(event);
            const QModelIndex index = m_list->indexAt(help->pos());
            const QString tip = index.isValid() ? m_tip(index.row(), help->pos()) : QString();
            // With no reason to show, the event goes on to the list's own tooltip handling.
            if (tip.isEmpty())
                return false;
            QToolTip::showText(help->globalPos(), tip, m_list->viewport());
            return true;
        }
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = m_list->indexAt(at);
        if (!index.isValid())
            return false;
        // True swallows the press, so the list never sees it and the row is not selected; false
        // lets the click select as usual.
        return m_press(index.row(), at);
    }

private:
    QListView *m_list;
    std::function<bool(int, QPoint)> m_press;
    std::function<QString(int, QPoint)> m_tip;
};

// The rows' width as the list is resized: the columns follow it.
class LeadsWidthFollower final : public QObject
{
public:
    LeadsWidthFollower(QWidget *viewport, std::function<void()> resized)
        : QObject(viewport)
        , m_resized(std::move(resized))
    {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The viewport already has its new size, but the list has not handled the event yet, so
        // row rectangles may still be the old ones; stepCell() allows for that. Returning false
        // lets the list go on to its own layout.
        if (event->type() == QEvent::Resize)
            m_resized();
        return false;
    }

private:
    std::function<void()> m_resized;
};

// With the list sorted by name, the stage caption is "STAGE ↕"; sorted by stage it is "STAGE ↑"
// ascending or "STAGE ↓" descending.
QString leadsSortCaption(const QString &title, const QString &column, const LeadOrder &order)
{
    const QString arrow = order.sort != column ? QStringLiteral("↕") : order.ascending ? QStringLiteral("↑")
                                                                                        : QStringLiteral("↓");
    return title.toUpper() + QLatin1Char(' ') + arrow;
}

} // namespace

// The list: its table and model, the header's and cells' presses, the
// columns following the width, the step field and the empty line.
void EditorialLeadsView::makeList(TovelRelationshipState &state)
{
    m_table = new PaintedTable(LeadListModel::kNarrowest, this);
    m_model = new LeadListModel(m_table);
    // The paint callback below keeps a raw pointer to this object, so it must not be replaced or
    // released while the table can still paint.
    m_owners = std::make_unique<OperatorPortraitFollower>(m_table->listView()->viewport());
    m_table->setModel(m_model, LeadListModel::kRowHeight,
                      [model = m_model, owners = m_owners.get()](QPainter &painter, const QRectF &rect, int row) {
                          model->paintRow(painter, rect, row, QDateTime::currentDateTimeUtc(), owners->source());
                      });
    m_table->setRowLookup([model = m_model](const QString &id) { return model->rowOf(parseUuidText(id).value_or(QUuid())); });
    connect(m_table, &PaintedTable::rowClicked, this, &EditorialLeadsView::selectRow);
    connect(m_table, &PaintedTable::moveRequested, this, &EditorialLeadsView::moveSelection);
    // Maps x to a column by adding up the widths after the inset. With widths of 300, 100 and 120
    // for name, second and stage, 350 past the inset is the second column, 450 the stage, and 600
    // sorts nothing. A folded second column has width 0, so its range is empty and the stage
    // follows the name directly.
    new LeadsHeaderClicks(m_table->header(), [this](qreal x) {
        const qreal from = x - LeadListModel::kInset;
        if (from < 0)
            return;
        const LeadListModel::Widths w = columnWidths();
        if (from < w.name)
            sortBy(QStringLiteral("name"));
        else if (from < w.name + w.second) {
            // For talent this column holds the brand tie-in, which has no sort, so the click is
            // dropped.
            if (m_navigation.kind != QLatin1String("talent"))
                sortBy(QStringLiteral("tier"));
        } else if (from < w.name + w.second + w.stage)
            sortBy(QStringLiteral("stage"));
    });
    // The callback reads m_inline, which is created just after it, so nothing that resizes the
    // viewport may come between the two.
    new LeadsWidthFollower(m_table->listView()->viewport(), [this] {
        syncColumns();
        // The open step follows its cell, hidden while the cell is folded away.
        if (const std::optional<QUuid> editing = m_inline->lead()) {
            if (const std::optional<int> at = m_model->rowOf(*editing)) {
                const QRect cell = stepCell(*at);
                m_inline->setGeometry(cell);
                m_inline->setVisible(cell.width() > 0);
            }
        }
    });
    // A child of the viewport, so that the rectangle from stepCell() can be used as its geometry
    // without conversion.
    m_inline = new LeadInlineStep(state, m_navigation, m_table->listView()->viewport());
    new LeadsCellClicks(
        m_table->listView(),
        [this](int row, QPoint at) {
            const QRectF rect = m_table->listView()->visualRect(m_model->index(row));
            // The chips are tested before the step text. A menu that may not open returns false,
            // so the press on that chip still selects the row.
            if (m_model->stageChip(row, rect).contains(at))
                return openStageMenu(row);
            if (m_model->tierChip(row, rect).contains(at))
                return openTierMenu(row);
            // Only the step's own text opens it; elsewhere the click selects the row.
            return m_model->stepLabel(row, rect).contains(at) && beginInlineStep(row);
        },
        [this](int row, QPoint at) {
            const QRectF rect = m_table->listView()->visualRect(m_model->index(row));
            if (m_model->stageChip(row, rect).contains(at))
                return chipRefusal(row, LeadChip::stage).value_or(QString());
            if (m_model->tierChip(row, rect).contains(at))
                return chipRefusal(row, LeadChip::tier).value_or(QString());
            return QString();
        });
    // Lies over the viewport instead of being a row, so it does not count in the model or take
    // part in selection.
    m_empty = themedLabel(QStringLiteral("No matching opportunities"), interFont(13), kc::textSecondary(),
                          m_table->listView()->viewport(), QStringLiteral("leadsEmpty"));
    m_empty->setGeometry(24, 24, 640, 24);
    m_empty->hide();
    connect(&state, &TovelRelationshipState::changed, m_inline, &LeadInlineStep::storeChanged);
}

QRect EditorialLeadsView::stepCell(int row) const
{
    // As wide as the viewport: during a resize the list lays its rows out later.
    QRect rowRect = m_table->listView()->visualRect(m_model->index(row));
    rowRect.setLeft(0);
    rowRect.setWidth(m_table->listView()->viewport()->width());
    // The field is 15 pixels shorter than the cell at the top and at the bottom: a cell 60 high
    // gives a field 30 high.
    return LeadListModel::cells(rowRect, m_navigation.kind == QLatin1String("talent"))
        .step.adjusted(0, 15, 0, -15)
        .toRect();
}

// The header's captions and its click ranges both take their widths from here, which keeps a click
// on the column it points at.
LeadListModel::Widths EditorialLeadsView::columnWidths() const
{
    return LeadListModel::widths(m_table->listView()->viewport()->width(), m_navigation.kind == QLatin1String("talent"));
}

void EditorialLeadsView::syncColumns()
{
    const bool talent = m_navigation.kind == QLatin1String("talent");
    const LeadListModel::Widths w = columnWidths();
    // A folded column leaves the header with the rest.
    QList<PaintedTableColumn> columns{
        {leadsSortCaption(talent ? QStringLiteral("Talent / Target") : QStringLiteral("Brand / Focus"),
                          QStringLiteral("name"), m_order),
         int(std::lround(w.name))}};
    if (w.second > 0)
        columns.append({talent ? QStringLiteral("BRAND TIE-IN")
                               : leadsSortCaption(QStringLiteral("Tier"), QStringLiteral("tier"), m_order),
                        int(std::lround(w.second))});
    columns.append({leadsSortCaption(QStringLiteral("Stage"), QStringLiteral("stage"), m_order), int(w.stage)});
    if (w.step > 0)
        columns.append({QStringLiteral("NEXT STEP / LATEST NOTE"), -1});
    columns.append({QStringLiteral("OWNER"), int(w.owner), Qt::AlignHCenter});
    // This runs at every step of a resize, so the columns are set only if one differs; a changed
    // sort arrow counts, being part of the caption. The sizes are compared first because this form
    // of std::equal reads as many elements from the second list as the first one has.
    if (columns.size() != m_table->columns().size()
        || !std::equal(columns.cbegin(), columns.cend(), m_table->columns().cbegin(),
                       [](const PaintedTableColumn &a, const PaintedTableColumn &b) {
                           return a.caption == b.caption && a.width == b.width && a.alignment == b.alignment;
                       }))
        m_table->setColumns(columns);
}

// The stage belongs to the opportunity and the tier to the relationship, so each chip asks about a
// different action. No store or a row out of range gives no reason, and so no tooltip.
std::optional<QString> EditorialLeadsView::chipRefusal(int row, LeadChip chip) const
{
    if (!m_state || row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_state->actionRefusal(chip == LeadChip::stage ? QStringLiteral("opportunity_edit")
                                                          : QStringLiteral("relationship_edit"));
}

bool EditorialLeadsView::openStageMenu(int row)
{
    // The checks run from left to right: the store and the index must hold before the row is read.
    if (!m_state || row < 0 || row >= m_rows.size() || !LeadStageMenu::enabled(*m_state, m_rows.at(row).o))
        return false;
    const LeadRow &lead = m_rows.at(row);
    auto *menu = new LeadStageMenu(*m_state, lead.o, lead.rel.kind == QLatin1String("talent"), this);
    popRowMenu(menu, m_model->stageChip(row, m_table->listView()->visualRect(m_model->index(row))));
    return true;
}

bool EditorialLeadsView::openTierMenu(int row)
{
    // Only brand rows have a tier menu. The relationship alone does not tell whether the lead is
    // archived, so that flag is passed along with it.
    if (!m_state || row < 0 || row >= m_rows.size() || m_rows.at(row).rel.kind != QLatin1String("brand")
        || !LeadTierMenu::enabled(*m_state, m_rows.at(row).rel, m_rows.at(row).o.archived))
        return false;
    auto *menu = new LeadTierMenu(*m_state, m_rows.at(row).rel, this);
    popRowMenu(menu, m_model->tierChip(row, m_table->listView()->visualRect(m_model->index(row))));
    return true;
}

void EditorialLeadsView::popRowMenu(QMenu *menu, const QRectF &chip)
{
    // One row menu at a time; each goes when closed.
    if (m_rowMenu)
        m_rowMenu->close();
    // popup() returns at once, so this function cannot delete the menu afterwards; the menu has to
    // delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_rowMenu = menu;
    // Opens 2 pixels below the chip's lower left corner: a chip whose bottom is at 40 in the
    // viewport puts the menu at 42, then converted to screen coordinates.
    menu->popup(m_table->listView()->viewport()->mapToGlobal(chip.bottomLeft().toPoint() + QPoint(0, 2)));
}

bool EditorialLeadsView::beginInlineStep(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // A list view may put its layout off. Doing it now makes the row rectangle that stepCell()
    // reads current, so the field opens over the right row.
    m_table->listView()->doItemsLayout();
    const LeadRow &lead = m_rows.at(row);
    // A lead with no entry in steps() gets a default one, so editing starts from that entry's
    // text.
    return m_inline->begin(lead.o, m_state->steps().value(lead.id()).listText, stepCell(row));
}

// Stores the lead's id and not its row, so the selection stays on the same lead when sorting or
// filtering moves it.
void EditorialLeadsView::selectRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_navigation.selected = m_rows.at(row).id();
    m_navigation.notify();
}

void EditorialLeadsView::moveSelection(int step)
{
    // Needed for more than speed: with no rows the upper bound below would be -1, and std::clamp
    // requires the lower bound not to exceed it.
    if (m_rows.isEmpty())
        return;
    const std::optional<int> at = m_navigation.selected ? m_model->rowOf(*m_navigation.selected) : std::nullopt;
    // Stops at the ends without wrapping: with 5 rows, a step of 1 from row 4 stays on 4. With no
    // selection, or one that is not in the list, a step down starts at row 0 and a step up at row
    // 4.
    const int next = at ? std::clamp(*at + step, 0, int(m_rows.size()) - 1) : (step > 0 ? 0 : int(m_rows.size()) - 1);
    selectRow(next);
}

} // namespace orvo
