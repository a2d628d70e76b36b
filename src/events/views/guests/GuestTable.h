#pragma once

#include "events/roster/GuestOrdering.h"
#include "events/views/guests/GuestCells.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <array>

#include <optional>

namespace orvo {

class PaintedTable;

// The guest table's column grid, shared by the header and every line: type
// 60, name (the rest), save-the-date 120, invitation 100, RSVP 102,
// check-in 80, VIP 50, reminder 44, remove 50; 16 points at either side
// (a companion line starts 24 points further in).
struct GuestColumns
{
    enum Column { type, name, saveTheDate, invitation, rsvp, checkIn, vip, reminder, remove, count };
    std::array<QRectF, count> cells;

    static GuestColumns of(const QRectF &line, bool companion);
    std::optional<Column> at(qreal x) const;
};

// The lines of the table as a list model; each line's id (kTableRowIdRole)
// is its guest's id, or the host's id and the companion's place.
class GuestTableModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setLines(QList<GuestTableLine> lines);
    const QList<GuestTableLine> &lines() const noexcept { return m_lines; }
    const GuestTableLine *line(int row) const;
    std::optional<int> rowOfId(const QString &id) const;
    // The row of a guest's own line.
    std::optional<int> rowOfGuest(const QUuid &guestId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<GuestTableLine> m_lines;
    QHash<QString, int> m_rowById;
};

// Draws one line into its rectangle: the cells of a guest row, or the
// "└ +1" cells of a companion. `revealed` lights the row green.
void paintGuestLine(QPainter &painter, const QRectF &rect, const GuestTableLine &line, bool sendingReminders,
                    bool revealed);

// The column header: TYPE, NAME with the FIRST/LAST switch, the captions,
// RSVP and VIP sort buttons. Clicks are reported; the store decides.
class GuestTableHeader final : public QWidget
{
    Q_OBJECT

public:
    explicit GuestTableHeader(QWidget *parent = nullptr);

    void setSort(const GuestSort &sort);
    const GuestSort &sort() const noexcept { return m_sort; }
    // Room kept at the right for the rows' scroll bar.
    void setTrailingInset(int inset);
    // The click target of a sort column or of the name switch (for checks).
    QRectF targetOf(GuestSortColumn column) const;
    QRectF nameModeTarget() const;

    QSize sizeHint() const override;

signals:
    void sortRequested(GuestSortColumn column);
    void nameModeToggled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF lineRect() const;

    GuestSort m_sort;
    int m_trailingInset = 0;
};

// The header over the rows of PaintedTable: one model, one painting
// delegate, so thousands of guests scroll without a widget per row. Clicks
// on a row's controls are told apart by the column under the pointer.
class GuestTableView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLineHeight = 34;

    explicit GuestTableView(QWidget *parent = nullptr);

    GuestTableModel *model() const { return m_model; }
    GuestTableHeader *header() const { return m_header; }
    PaintedTable *table() const { return m_table; }

    void setLines(QList<GuestTableLine> lines);
    void setSendingReminders(bool sending);
    void setRevealed(std::optional<QUuid> guestId);
    // Centres the guest's line in view; false when it is not listed.
    bool scrollToGuest(const QUuid &guestId);
    // Where a click at x on a line would land (for the view and for checks).
    void clickLine(int row, qreal x, const QPoint &globalPosition);
    // The tooltip of the cell at x on a line ("" for none).
    QString tooltipAt(int row, qreal x) const;
    // The rectangle of a cell of a line, in the list's viewport.
    QRectF cellRect(int row, GuestColumns::Column column) const;

signals:
    void rowActivated(const UnifiedGuestRow &row);
    void rsvpMenuRequested(const GuestTableLine &line, const QPoint &globalPosition);
    void vipClicked(const UnifiedGuestRow &row);
    void reminderClicked(const UnifiedGuestRow &row);
    void removeClicked(const UnifiedGuestRow &row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GuestTableHeader *m_header = nullptr;
    PaintedTable *m_table = nullptr;
    GuestTableModel *m_model = nullptr;
    bool m_sendingReminders = false;
    std::optional<QUuid> m_revealed;
    QPointF m_lastRelease;
};

} // namespace orvo
