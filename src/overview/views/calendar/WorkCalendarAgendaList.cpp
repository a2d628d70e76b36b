/*
 * Draws a week's agenda as one widget that paints its rows itself, in a compact inline form or a
 * larger one. setLines() turns the entries into header and line rows with fixed tops and heights,
 * and painting, hit testing and the size hints all read that list. Row heights are computed from
 * the same fonts and margins that paintEvent() uses, so the two have to change together.
 */
#include "overview/views/calendar/WorkCalendarAgendaList.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ShownNow.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace orvo {

namespace {

using Role = WorkCalendarEntry::Role;

constexpr int kAgendaTimeWidth = 76;
constexpr int kAgendaSpacing = 12;

// The inline form is smaller, and deadlines are set in regular weight so that they stand back
// behind the bold entries.
QFont agendaTitleFont(bool inlined, bool deadline)
{
    return interFont(inlined ? 13 : 15, deadline ? FontWeight::Regular : FontWeight::Bold);
}

} // namespace

QString calendarLineTitle(const WorkCalendarRow &row)
{
    return row.subject ? *row.subject + QStringLiteral(" \u00B7 ") + row.title : row.title;
}

// Words are split at single spaces and empty ones are kept, so spacing survives: "in REVIEW"
// becomes "In Review", and an empty status stays empty.
QString calendarStatusText(const QString &status)
{
    QStringList words = status.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

WorkCalendarAgendaList::WorkCalendarAgendaList(bool inlined, QWidget *parent)
    : QWidget(parent)
    , m_inline(inlined)
{
    setObjectName(QStringLiteral("agendaList"));
    // Fixed vertically: the widget is as high as its rows, and scrolling is left to whatever holds
    // it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// Space above plus space below plus the text. The lower part, 3 or 6, is the `bottom` that
// paintEvent() keeps under the header text.
int WorkCalendarAgendaList::headerHeight() const
{
    return (m_inline ? 8 + 3 : 18 + 6) + QFontMetrics(monoFont(11, FontWeight::Bold)).height();
}

// The same for each line, with room for title and kind even if a deadline shows no kind, so tops
// can be summed without measuring texts.
int WorkCalendarAgendaList::lineHeight() const
{
    const int text = QFontMetrics(agendaTitleFont(m_inline, false)).height() + 3
                   + QFontMetrics(monoFont(11)).height();
    return (m_inline ? 5 : 10) * 2 + text + 1; // the divider below
}

// Replaces all rows. A header is added whenever the day differs from the entry before, so entries
// must arrive grouped by day or a day gets a second header. With headers of 25 and lines of 45,
// entries on days 0, 0 and 2 get tops 25, 70 and 140, their headers 0 and 115, and the total is
// 185.
void WorkCalendarAgendaList::setLines(const QList<WorkCalendarEntry> &lines, const WorkCalendarWeek &week,
                                      const std::optional<WorkCalendarEntry::ID> &selection)
{
    m_rows.clear();
    int top = 0;
    int day = -1;
    const int header = headerHeight();
    const int line = lineHeight();
    for (const WorkCalendarEntry &entry : lines) {
        if (entry.day != day) {
            day = entry.day;
            Row row;
            row.header = week.format(week.day(day), QStringLiteral("EEEEMMMd")).toUpper();
            row.top = top;
            row.height = header;
            top += header;
            m_rows.append(std::move(row));
        }
        Row row;
        row.line = entry;
        if (entry.role == Role::deadline)
            row.rsvp = QStringLiteral("RSVP BY");
        row.time = timeLabel(entry, week);
        row.title = calendarLineTitle(entry.row);
        // A deadline leaves `kind` empty, and paintEvent() takes the empty kind as the sign for
        // the regular title font and no second text line.
        if (entry.role != Role::deadline) {
            row.kind = WorkCalendarEntry::roleLabel(entry.role);
            if (entry.row.nextAction)
                row.kind += QStringLiteral(" \u00B7 ") + *entry.row.nextAction;
        }
        if (entry.row.status)
            row.status = calendarStatusText(*entry.row.status);
        row.selected = selection && entry.id() == *selection;
        row.top = top;
        row.height = line;
        top += line;
        m_rows.append(std::move(row));
    }
    // Stored before updateGeometry(), because the size hints asked for afterwards return it.
    m_height = top;
    updateGeometry();
    // The column and its scroll bar take the new height on this turn.
    placeNow(*this);
    update();
}

// The bottom edge is excluded, so neighbouring rows never both match. A header yields nothing,
// just like a point below the last row, because its `line` is empty.
std::optional<WorkCalendarEntry> WorkCalendarAgendaList::lineAt(const QPoint &point) const
{
    for (const Row &row : m_rows) {
        if (point.y() >= row.top && point.y() < row.top + row.height)
            return row.line;
    }
    return std::nullopt;
}

QSize WorkCalendarAgendaList::sizeHint() const
{
    return {320, m_height};
}

// The full height is also the minimum; a smaller one would let a layout cut rows off.
QSize WorkCalendarAgendaList::minimumSizeHint() const
{
    return {200, m_height};
}

void WorkCalendarAgendaList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const int side = m_inline ? 20 : 16;
    const int vertical = m_inline ? 5 : 10;
    const QColor muted = palette::textSecondary();
    const QColor ink = palette::textPrimary();
    const QRect visible = event->rect();
    const QFont headerFont = monoFont(11, FontWeight::Bold);
    const QFont rsvpFont = monoFont(9, FontWeight::Bold);
    const QFont timeFont = monoFont(12);
    const QFont kindFont = monoFont(11);
    const QFont statusFont = monoFont(10);
    const QIcon arrow = m_inline ? tintedSymbolIcon(QStringLiteral("arrow.up.right"), palette::entry(palette::Name::textSecondary)) : QIcon();
    for (const Row &row : m_rows) {
        const QRect box(0, row.top, width(), row.height);
        // Rows outside the exposed area are skipped, so scrolling a long list repaints only what
        // comes into view.
        if (!box.intersects(visible))
            continue;
        if (!row.line) {
            painter.setFont(headerFont);
            painter.setPen(muted);
            const int bottom = m_inline ? 3 : 6;
            painter.drawText(box.adjusted(side, 0, -side, -bottom), Qt::AlignLeft | Qt::AlignBottom, row.header);
            continue;
        }
        // The extra 1 at the bottom belongs to the divider, which lineHeight() counts in.
        const QRect content = box.adjusted(side, vertical, -side, -vertical - 1);
        if (row.selected)
            painter.fillRect(box.adjusted(0, 0, 0, -1), palette::selectionFill());
        painter.fillRect(QRect(0, box.bottom(), width(), 1), palette::rule());

        // The time column.
        QRect time(content.left(), content.top(), kAgendaTimeWidth, content.height());
        painter.setPen(muted);
        // A deadline's caption takes the top of the time column and pushes the time down by its
        // height plus 2.
        if (!row.rsvp.isEmpty()) {
            painter.setFont(rsvpFont);
            const int rsvpHeight = QFontMetrics(rsvpFont).height();
            painter.drawText(QRect(time.left(), time.top(), kAgendaTimeWidth, rsvpHeight), Qt::AlignLeft | Qt::AlignTop,
                             row.rsvp);
            time.setTop(time.top() + rsvpHeight + 2);
        }
        painter.setPen(ink);
        painter.setFont(timeFont);
        painter.drawText(time, Qt::AlignLeft | Qt::AlignTop, row.time);

        // The trailing status and, in the card, the arrow.
        int right = content.right();
        // From here `right` moves left past each trailing item that is present; what remains is
        // the width for the texts.
        if (m_inline) {
            arrow.paint(&painter, QRect(right - 9, content.center().y() - 5, 10, 10));
            right -= 10 + kAgendaSpacing;
        }
        if (!row.status.isEmpty()) {
            painter.setFont(statusFont);
            painter.setPen(ink);
            const int statusWidth = QFontMetrics(statusFont).horizontalAdvance(row.status);
            painter.drawText(QRect(right - statusWidth, content.top(), statusWidth, content.height()),
                             Qt::AlignRight | Qt::AlignVCenter, row.status);
            right -= statusWidth + kAgendaSpacing;
        }

        // The text column.
        const int left = content.left() + kAgendaTimeWidth + kAgendaSpacing;
        // Keeps the width from going negative in a narrow widget. Inline at 200 wide the texts run
        // from 108 to 157 after the arrow, which leaves 49, and a status of 37 or more with its
        // gap of 12 uses that up.
        const int textWidth = std::max(0, right - left);
        const QFont title = agendaTitleFont(m_inline, row.kind.isEmpty());
        const QFontMetrics titleMetrics(title);
        painter.setFont(title);
        painter.setPen(ink);
        painter.drawText(QRect(left, content.top(), textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignTop,
                         titleMetrics.elidedText(row.title, Qt::ElideRight, textWidth));
        if (!row.kind.isEmpty()) {
            const QFontMetrics kindMetrics(kindFont);
            painter.setFont(kindFont);
            painter.setPen(muted);
            painter.drawText(QRect(left, content.top() + titleMetrics.height() + 3, textWidth, kindMetrics.height()),
                             Qt::AlignLeft | Qt::AlignTop, kindMetrics.elidedText(row.kind, Qt::ElideRight, textWidth));
        }
    }
}

// The row under the pointer at release counts; no press position is kept. A release outside the
// widget, on a header or with no `clicked` handler set does nothing.
void WorkCalendarAgendaList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (const std::optional<WorkCalendarEntry> line = lineAt(event->position().toPoint()); line && clicked)
        clicked(*line);
}

} // namespace orvo
