/*
 * Lays out the guest table's columns, holds its lines as a list model and turns pointer input on
 * the rows into signals. Clicks, tooltips and cell rectangles are all resolved through the
 * GuestColumns grid, so what a position means follows from the same widths that place the cells.
 * The view watches the list's viewport to remember where the mouse was last released, because the
 * table's click signal carries a row but no position.
 */
#include "events/views/guests/GuestTable.h"

#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "events/views/EventsViewKit.h"
#include "platform/json/UuidText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <array>

namespace orvo {

namespace guest_table_detail {

constexpr qreal kGuestSidePadding = 16;
constexpr qreal kGuestCompanionIndent = 24;
// In the order of GuestColumns::Column. The negative entry marks the name column, which takes what
// the others leave; the fixed ones add up to 606.
constexpr std::array<qreal, GuestColumns::count> kGuestWidths{60, -1, 120, 100, 102, 80, 50, 44, 50};

} // namespace guest_table_detail

using namespace guest_table_detail;

// --- columns ---

GuestColumns GuestColumns::of(const QRectF &line, bool companion)
{
    GuestColumns columns;
    const qreal left = line.left() + kGuestSidePadding + (companion ? kGuestCompanionIndent : 0);
    const qreal right = line.right() - kGuestSidePadding;
    qreal fixed = 0;
    for (qreal width : kGuestWidths)
        fixed += std::max<qreal>(width, 0);
    const qreal nameWidth = std::max<qreal>(0, right - left - fixed);
    qreal x = left;
    for (int i = 0; i < count; ++i) {
        const qreal width = kGuestWidths[i] < 0 ? nameWidth : kGuestWidths[i];
        columns.cells[i] = QRectF(x, line.top(), width, line.height());
        x += width;
    }
    return columns;
}

std::optional<GuestColumns::Column> GuestColumns::at(qreal x) const
{
    for (int i = 0; i < count; ++i) {
        // The right edge is exclusive, so a shared border belongs to the column on its right. The
        // side padding and a companion's indent belong to no column.
        if (x >= cells[i].left() && x < cells[i].right())
            return Column(i);
    }
    return std::nullopt;
}

// --- model ---

void GuestTableModel::setLines(QList<GuestTableLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_rowById.clear();
    m_rowById.reserve(m_lines.size());
    QHash<QUuid, int> companionsSeen;
    for (int row = 0; row < m_lines.size(); ++row) {
        const GuestTableLine &line = m_lines.at(row);
        QString id = uuidText(line.row.id);
        // A companion's line carries its host's guest id, so a running number per host makes the
        // key unique: the second companion gets the host's id followed by #2. data() must produce
        // the same text, or row lookups by id would miss.
        if (line.isCompanion())
            id += u'#' + QString::number(++companionsSeen[line.row.id]);
        m_rowById.insert(id, row);
    }
    endResetModel();
}

const GuestTableLine *GuestTableModel::line(int row) const
{
    // The pointer goes into m_lines and is good until the next setLines.
    return row >= 0 && row < m_lines.size() ? &m_lines.at(row) : nullptr;
}

std::optional<int> GuestTableModel::rowOfId(const QString &id) const
{
    const auto found = m_rowById.constFind(id);
    if (found == m_rowById.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<int> GuestTableModel::rowOfGuest(const QUuid &guestId) const
{
    return rowOfId(uuidText(guestId));
}

int GuestTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant GuestTableModel::data(const QModelIndex &index, int role) const
{
    const GuestTableLine *line = this->line(index.row());
    if (!line)
        return {};
    if (role == kTableRowIdRole) {
        // Companions carry their host's id and their place under it.
        QString id = uuidText(line->row.id);
        if (line->isCompanion()) {
            int place = 0;
            // Counts back to the nearest line that is not a companion, so the second line below a
            // host yields 2. This matches the numbering in setLines as long as a host's companions
            // stand in one run directly below the host's own line.
            for (int row = index.row(); row >= 0 && m_lines.at(row).isCompanion(); --row)
                ++place;
            id += u'#' + QString::number(place);
        }
        return id;
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return line->name;
    return {};
}

// --- the view ---

GuestTableView::GuestTableView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guestTable"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new GuestTableHeader(this);
    m_header->setFixedHeight(30);
    column->addWidget(m_header);
    column->addWidget(themedDivider(this));
    m_table = new PaintedTable(0, this);
    m_table->header()->hide();
    column->addWidget(m_table, 1);
    m_model = new GuestTableModel(this);
    // The reminder and reveal states are read at paint time, so their setters need no model
    // change, just a viewport update. Companions are left out of the reveal test because they
    // share the host's id and would light up with it.
    m_table->setModel(m_model, kLineHeight - 1, [this](QPainter &painter, const QRectF &rect, int row) {
        if (const GuestTableLine *line = m_model->line(row))
            paintGuestLine(painter, rect, *line, m_sendingReminders,
                           !line->isCompanion() && m_revealed && *m_revealed == line->row.id);
    });
    m_table->setRowLookup([this](const QString &id) { return m_model->rowOfId(id); });
    auto *list = m_table->listView();
    // Its columns are drawn by its own header, not the table's: named here.
    list->setAccessibleName(QStringLiteral("Guest list"));
    list->setMouseTracking(true);
    // A permanent scroll bar keeps the row width, and with it the column positions, from shifting
    // when the number of lines changes.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Clicks (which cell), tooltips, and the header's inset for what the rows
    // lose to the scroll bar.
    list->viewport()->installEventFilter(this);
    // The row comes with the signal, the position from the last release the event filter stored.
    // Both x and the cell rectangles are in viewport coordinates.
    connect(m_table, &PaintedTable::rowClicked, this, [this](int row) {
        clickLine(row, m_lastRelease.x(), m_table->listView()->viewport()->mapToGlobal(m_lastRelease.toPoint()));
    });
}

QString GuestTableView::tooltipAt(int row, qreal x) const
{
    const GuestTableLine *line = m_model->line(row);
    if (!line || line->isCompanion())
        return {};
    const QRect visual = m_table->listView()->visualRect(m_model->index(row));
    // A position outside the columns counts as the name, which has no tooltip.
    switch (GuestColumns::of(QRectF(visual), false).at(x).value_or(GuestColumns::name)) {
    case GuestColumns::invitation:
        return line->invitation.hint;
    case GuestColumns::rsvp:
        return line->rsvp.viewed ? QStringLiteral("Viewed invitation without decision.") : QString();
    case GuestColumns::vip:
        if (line->row.isErased)
            return {};
        return line->row.isVip ? QStringLiteral("Remove VIP") : QStringLiteral("Mark as VIP");
    case GuestColumns::reminder:
        if (line->reminder.canRemind)
            return line->row.channel == GuestChannel::legacy
                ? QStringLiteral("Send a reminder email (one per guest)")
                : QStringLiteral("Send a reminder push notification (one per guest)");
        return line->reminder.alreadyReminded ? QStringLiteral("Reminder already sent") : QString();
    default:
        return {};
    }
}

bool GuestTableView::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *viewport = m_table->listView()->viewport();
    // A header 815 wide over a viewport of 800 gets an inset of 15, which lines its columns up
    // with the rows.
    if (watched == viewport && event->type() == QEvent::Resize)
        m_header->setTrailingInset(std::max(0, m_header->width() - viewport->width()));
    if (watched == viewport && event->type() == QEvent::MouseButtonRelease)
        m_lastRelease = static_cast<QMouseEvent *>(event)->position();
    if (watched == viewport && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex at = m_table->listView()->indexAt(help->pos());
        const QString tip = at.isValid() ? tooltipAt(at.row(), help->pos().x()) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport);
        // Consumed even without a tip, so the list's own tooltip handling does not run as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GuestTableView::setLines(QList<GuestTableLine> lines)
{
    m_model->setLines(std::move(lines));
}

void GuestTableView::setSendingReminders(bool sending)
{
    if (sending == m_sendingReminders)
        return;
    m_sendingReminders = sending;
    m_table->listView()->viewport()->update();
}

void GuestTableView::setRevealed(std::optional<QUuid> guestId)
{
    if (guestId == m_revealed)
        return;
    m_revealed = guestId;
    m_table->listView()->viewport()->update();
}

bool GuestTableView::scrollToGuest(const QUuid &guestId)
{
    const std::optional<int> row = m_model->rowOfGuest(guestId);
    if (!row)
        return false;
    m_table->listView()->scrollTo(m_model->index(*row), QAbstractItemView::PositionAtCenter);
    return true;
}

QRectF GuestTableView::cellRect(int row, GuestColumns::Column column) const
{
    const GuestTableLine *line = m_model->line(row);
    if (!line)
        return {};
    const QRect visual = m_table->listView()->visualRect(m_model->index(row));
    // Takes the companion indent into account, unlike the click and tooltip paths, which have
    // turned companions away before they compute columns.
    return GuestColumns::of(QRectF(visual), line->isCompanion()).cells[column];
}

void GuestTableView::clickLine(int row, qreal x, const QPoint &globalPosition)
{
    const GuestTableLine *found = m_model->line(row);
    if (!found)
        return;
    // A companion line has no controls and opens nothing.
    if (found->isCompanion())
        return;
    // Copied because a slot connected to the signals below may call setLines, which would leave
    // the pointer dangling.
    const GuestTableLine line = *found;
    const QRect visual = m_table->listView()->visualRect(m_model->index(row));
    const std::optional<GuestColumns::Column> column = GuestColumns::of(QRectF(visual), false).at(x);
    // Columns without a control, and positions outside the columns, end in rowActivated. So does a
    // control the guest does not have, such as the RSVP cell without a menu or the star of an
    // erased guest.
    switch (column.value_or(GuestColumns::name)) {
    case GuestColumns::rsvp:
        if (line.rsvp.hasMenu) {
            emit rsvpMenuRequested(line, globalPosition);
            return;
        }
        break;
    case GuestColumns::vip:
        if (!line.row.isErased) {
            emit vipClicked(line.row);
            return;
        }
        break;
    case GuestColumns::reminder:
        if (line.reminder.canRemind) {
            // While reminders are being sent the click is swallowed: it neither asks for another
            // reminder nor opens the row.
            if (!m_sendingReminders)
                emit reminderClicked(line.row);
            return;
        }
        break;
    case GuestColumns::remove:
        emit removeClicked(line.row);
        return;
    default:
        break;
    }
    emit rowActivated(line.row);
}

} // namespace orvo
