// How the guest table draws: its lines, with their marks and tags, and its
// header with the sort it shows.
#include "events/views/guests/GuestTable.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/EventsViewKit.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace orvo {

namespace ec = events_colors;

namespace guest_table_detail {

// Looks the colour up on each call, so a repaint after a theme change gets the new one. The return
// after the switch covers a value outside the listed tones.
QColor guestToneColor(GuestTone tone)
{
    switch (tone) {
    case GuestTone::primary:
        return ec::ink().current();
    case GuestTone::secondary:
        return ec::secondary().current();
    case GuestTone::tertiary:
        return ec::tertiary().current();
    case GuestTone::green:
        return ec::green().current();
    case GuestTone::amber:
        return ec::amber().current();
    case GuestTone::grey:
        return ec::mutedGrey().current();
    case GuestTone::red:
        return ec::alertRed().current();
    case GuestTone::blue:
        return ec::accentBlue().current();
    }
    return ec::secondary().current();
}

// The fonts the lines use, made once.
struct GuestLineFonts
{
    QFont status = withTracking(monoFont(9, FontWeight::Bold), 0.2);
    QFont statusRegular = withTracking(monoFont(9), 0.2);
    QFont orvo = withTracking(monoFont(8, FontWeight::Bold), 0.5);
    QFont badge = withTracking(monoFont(8, FontWeight::Bold), 0.3);
    QFont plusOne = withTracking(monoFont(8, FontWeight::Bold), 0.2);
    QFont name = interFont(12, FontWeight::Semibold);
    QFont companion = interFont(11);
    QFont corner = monoFont(10);
    QFont star = QFont(QStringLiteral("DejaVu Sans"), 12);
    QFont cross = QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Medium);
    QFont header = withTracking(monoFont(9, FontWeight::Bold), 0.5);
    QFont toggle = withTracking(monoFont(8, FontWeight::Bold), 0.5);

    GuestLineFonts()
    {
        // Replaces the point size given to the constructor, so these glyphs are sized in pixels
        // like the icons beside them and do not grow with the screen's font resolution.
        star.setPixelSize(12);
        cross.setPixelSize(14);
    }
};

const GuestLineFonts &guestFonts()
{
    // Built on the first call, which must come after the application object exists because QFont
    // depends on it. Later calls share the one instance, so painting thousands of lines creates no
    // fonts.
    static const GuestLineFonts fonts;
    return fonts;
}

// Tinted symbol pixmaps, made once per symbol, colour and size.
QPixmap guestSymbol(const QString &symbol, const QColor &color, int size, qreal ratio)
{
    // Entries stay until the program ends, one for each combination seen. There is no lock, so
    // calls belong on the GUI thread, where QPixmap is used anyway.
    static QHash<QString, QPixmap> cache;
    // The colour is written with its alpha, which keeps the faded bell apart from the full one,
    // and a theme change leads to new entries instead of an old tint. The pixel ratio keeps
    // screens of different density apart.
    const QString key = symbol + u'|' + color.name(QColor::HexArgb) + u'|' + QString::number(size) + u'|'
        + QString::number(ratio);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const QPixmap made = tintedPixmap(symbolIcon(symbol), QSize(size, size), color, ratio);
    cache.insert(key, made);
    return made;
}

// Centred on the given point, 6 wide and 3 high. Since y grows downwards, up gives dy = -1.5: the
// ends lie 1.5 below the centre and the tip 1.5 above it. The pen stays changed afterwards, so
// callers set their own before drawing on.
void guestChevron(QPainter &painter, const QPointF &centre, const QColor &color, bool up)
{
    QPen pen(color, 1.2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal dy = up ? -1.5 : 1.5;
    painter.drawPolyline(QList<QPointF>{centre + QPointF(-3, -dy), centre + QPointF(0, dy), centre + QPointF(3, -dy)});
}

// Draws one line of text, vertically centred whatever the horizontal alignment, and returns the
// width it took so the caller can place the next item behind it. Font and pen are left changed on
// the painter.
qreal guestText(QPainter &painter, const QRectF &cell, const QString &text, const QFont &font, const QColor &color,
                Qt::Alignment alignment = Qt::AlignLeft)
{
    painter.setFont(font);
    painter.setPen(color);
    QRectF used;
    painter.drawText(cell, int(alignment) | Qt::AlignVCenter | Qt::TextSingleLine, text, &used);
    return used.width();
}

void guestCheckedInMark(QPainter &painter, const QRectF &cell)
{
    const GuestLineFonts &fonts = guestFonts();
    const QColor green = ec::green().current();
    const qreal w = guestText(painter, cell, QStringLiteral("\u2713"), fonts.status, green);
    // Starts 2 after the tick's measured width, so the gap holds whatever width the font gives the
    // tick.
    guestText(painter, cell.adjusted(w + 2, 0, 0, 0), QStringLiteral("IN"), fonts.status, green);
}

void guestDash(QPainter &painter, const QRectF &cell)
{
    guestText(painter, cell, QStringLiteral("\u2014"), guestFonts().statusRegular, ec::tertiary().current());
}

// A caption on a tinted rounded box at the left of the cell. The box follows the text, with 4 to
// spare on either side and 2 above and below, so a caption 30 wide gives a box of 38. The cell's
// width does not limit it.
void guestTag(QPainter &painter, const QRectF &cell, const QString &caption, const QColor &color)
{
    const GuestLineFonts &fonts = guestFonts();
    const QFontMetricsF metrics(fonts.badge);
    const QRectF tag(cell.left(), cell.center().y() - (metrics.height() + 4) / 2,
                     metrics.horizontalAdvance(caption) + 8, metrics.height() + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(atOpacity(color, 0.10));
    painter.drawPath(continuousRoundedRect(tag, 3));
    guestText(painter, tag, caption, fonts.badge, color, Qt::AlignHCenter);
}

} // namespace guest_table_detail

using namespace guest_table_detail;

// --- painting ---

void paintGuestLine(QPainter &painter, const QRectF &rect, const GuestTableLine &line, bool sendingReminders,
                    bool revealed)
{
    const GuestLineFonts &fonts = guestFonts();
    // The same grid the view uses to resolve clicks, so a control drawn here is hit in its own
    // column.
    const GuestColumns columns = GuestColumns::of(rect, line.isCompanion());
    const auto cell = [&columns](GuestColumns::Column column) { return columns.cells[column]; };
    // The painter is handed in by the caller, so each way out of this function needs the matching
    // restore, including the early return for companions.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Pixmaps are made for the density of the device being painted on; without a device they are
    // made at 1.0.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;

    if (line.isCompanion()) {
        painter.fillRect(rect, atOpacity(ec::surface().current(), 0.4));
        guestText(painter, cell(GuestColumns::type), QStringLiteral("\u2514"), fonts.corner, ec::tertiary().current(),
                  Qt::AlignHCenter);
        // "+1" badge, then the name.
        const QColor blue = ec::accentBlue().current();
        const QRectF nameCell = cell(GuestColumns::name);
        const QFontMetricsF metrics(fonts.plusOne);
        const QRectF badge(nameCell.left(), nameCell.center().y() - (metrics.height() + 4) / 2,
                           metrics.horizontalAdvance(QStringLiteral("+1")) + 8, metrics.height() + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(atOpacity(blue, 0.12));
        painter.drawPath(continuousRoundedRect(badge, 3));
        guestText(painter, badge, QStringLiteral("+1"), fonts.plusOne, blue, Qt::AlignHCenter);
        // The name starts 6 behind the badge, whose width depends on the measured caption.
        guestText(painter, nameCell.adjusted(badge.width() + 6, 0, 0, 0), line.name, fonts.companion,
                  ec::secondary().current());
        // The save-the-date, VIP, reminder and remove cells stay empty on a companion line, in
        // keeping with clickLine, which ignores clicks there.
        guestDash(painter, cell(GuestColumns::invitation));
        guestText(painter, cell(GuestColumns::rsvp), QStringLiteral("VIA HOST"), fonts.statusRegular,
                  ec::tertiary().current());
        if (line.checkedIn)
            guestCheckedInMark(painter, cell(GuestColumns::checkIn));
        else
            guestDash(painter, cell(GuestColumns::checkIn));
        painter.restore();
        return;
    }

    // Filled before any cell is drawn, so the tint lies behind the text.
    if (revealed)
        painter.fillRect(rect, atOpacity(ec::green().current(), 0.16));

    // Type.
    switch (line.badge) {
    case guest_cells::TypeBadge::erased:
        guestTag(painter, cell(GuestColumns::type), QStringLiteral("ERASED"), ec::mutedGrey().current());
        break;
    case guest_cells::TypeBadge::legacy:
        guestTag(painter, cell(GuestColumns::type), QStringLiteral("LEGACY"), ec::amber().current());
        break;
    case guest_cells::TypeBadge::orvo:
        guestText(painter, cell(GuestColumns::type), QStringLiteral("ORVO"), fonts.orvo, ec::secondary().current());
        break;
    }
    // Name: plain text, elided to its column.
    {
        // Keeps 8 clear on the right, so a shortened name does not touch the next column: a cell
        // of 362 leaves 354 for the text.
        const QRectF nameCell = cell(GuestColumns::name).adjusted(0, 0, -8, 0);
        const QFontMetricsF metrics(fonts.name);
        const QString shown = metrics.elidedText(line.name, Qt::ElideRight, nameCell.width());
        guestText(painter, nameCell, shown, fonts.name,
                  (line.row.isErased ? ec::secondary() : ec::ink()).current());
    }
    guestText(painter, cell(GuestColumns::saveTheDate), line.saveTheDate.caption, fonts.status,
              guestToneColor(line.saveTheDate.tone));
    guestText(painter, cell(GuestColumns::invitation), line.invitation.caption, fonts.status,
              guestToneColor(line.invitation.tone));
    // RSVP: the menu's label (status and chevron) and the viewed dot, or a dash.
    {
        const QRectF rsvpCell = cell(GuestColumns::rsvp);
        if (line.rsvp.hasMenu) {
            // The tone is chosen from the status as stored, not from its upper-case form, which is
            // just for display. The returned width places the chevron and the dot.
            const qreal w = guestText(painter, rsvpCell, line.rsvp.shown.toUpper(), fonts.status,
                                      guestToneColor(guest_cells::rsvpTone(line.rsvp.shown)));
            guestChevron(painter, QPointF(rsvpCell.left() + w + 6, rsvpCell.center().y()), ec::tertiary().current(),
                         false);
            if (line.rsvp.viewed) {
                // With a label 50 wide, the chevron covers 53 to 59 from the cell's left edge and
                // the dot 65.5 to 70.5, so the two stay apart for any label length.
                const QPointF centre(rsvpCell.left() + w + 12 + 6, rsvpCell.center().y());
                painter.setPen(Qt::NoPen);
                painter.setBrush(ec::mutedGrey().current());
                painter.drawEllipse(centre, 2.5, 2.5);
            }
        } else {
            guestText(painter, rsvpCell, QStringLiteral("\u2014"), fonts.status, ec::mutedGrey().current());
        }
    }
    if (line.checkedIn)
        guestCheckedInMark(painter, cell(GuestColumns::checkIn));
    else
        guestDash(painter, cell(GuestColumns::checkIn));
    // An erased guest gets no star. clickLine and tooltipAt test the same flag, so the empty cell
    // offers no VIP action or tooltip.
    if (!line.row.isErased) {
        guestText(painter, cell(GuestColumns::vip), line.row.isVip ? QStringLiteral("\u2605") : QStringLiteral("\u2606"),
                  fonts.star, (line.row.isVip ? ec::amber() : ec::tertiary()).current(), Qt::AlignHCenter);
    }
    {
        const QRectF reminderCell = cell(GuestColumns::reminder);
        // A 12 by 12 box around the cell's centre, which leaves 16 on either side in a column of
        // 44.
        const QRectF icon(reminderCell.center().x() - 6, reminderCell.center().y() - 6, 12, 12);
        // The bell takes precedence over the tick when both flags are set, the same order
        // tooltipAt uses. With neither flag the cell stays empty.
        if (line.reminder.canRemind) {
            QColor blue = ec::accentBlue().current();
            // The faded bell shows that clicks on it have no effect for now; clickLine checks the
            // same state.
            if (sendingReminders)
                blue = atOpacity(blue, 0.35);
            painter.drawPixmap(icon.topLeft(), guestSymbol(QStringLiteral("bell"), blue, 12, ratio));
        } else if (line.reminder.alreadyReminded) {
            painter.drawPixmap(icon.topLeft(),
                               guestSymbol(QStringLiteral("checkmark.circle"), ec::tertiary().current(), 12, ratio));
        }
    }
    // Drawn for erased guests too, and clickLine likewise emits removeClicked for any guest line.
    guestText(painter, cell(GuestColumns::remove), QStringLiteral("\u00D7"), fonts.cross,
              atOpacity(ec::alertRed().current(), 0.6), Qt::AlignHCenter);
    painter.restore();
}

// --- header ---

GuestTableHeader::GuestTableHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guestTableHeader"));
    setMouseTracking(true);
    repaintOnThemeChange(this);
}

void GuestTableHeader::setSort(const GuestSort &sort)
{
    if (sort == m_sort)
        return;
    // This is where the shown sort changes; the mouse handler emits signals and leaves m_sort
    // alone, so a click has no visible effect until the new sort is passed in here.
    m_sort = sort;
    update();
}

void GuestTableHeader::setTrailingInset(int inset)
{
    if (inset == m_trailingInset)
        return;
    m_trailingInset = inset;
    update();
}

QSize GuestTableHeader::sizeHint() const
{
    return {600, 30};
}

QRectF GuestTableHeader::lineRect() const
{
    // Leaves out the strip over the scroll bar, so the header divides the same width as the rows:
    // 815 less an inset of 15 gives the 800 of the viewport.
    return QRectF(0, 0, width() - m_trailingInset, height());
}

QRectF GuestTableHeader::targetOf(GuestSortColumn column) const
{
    const GuestColumns columns = GuestColumns::of(lineRect(), false);
    const QFontMetricsF metrics(guestFonts().header);
    switch (column) {
    case GuestSortColumn::type:
        return columns.cells[GuestColumns::type];
    case GuestSortColumn::rsvp:
        return columns.cells[GuestColumns::rsvp];
    case GuestSortColumn::vip:
        return columns.cells[GuestColumns::vip];
    case GuestSortColumn::name: {
        const QRectF cell = columns.cells[GuestColumns::name];
        // Narrower than the column, to leave room for the first/last switch beside it. The extra
        // 12 covers the sort chevron, which is centred 6 behind the caption and reaches to 9.
        return QRectF(cell.left(), cell.top(), metrics.horizontalAdvance(QStringLiteral("NAME")) + 12, cell.height());
    }
    }
    return {};
}

QRectF GuestTableHeader::nameModeTarget() const
{
    const QRectF name = targetOf(GuestSortColumn::name);
    const QFontMetricsF metrics(guestFonts().toggle);
    // Measured on FIRST in both modes, so the box keeps its size and the click target does not
    // move when the label changes to LAST.
    const qreal width = metrics.horizontalAdvance(QStringLiteral("FIRST")) + 8;
    // Begins 6 behind the name target, which is 18 behind the caption itself, so it stays in place
    // whether or not the name column shows a chevron.
    return QRectF(name.right() + 6, name.center().y() - (metrics.height() + 2) / 2, width, metrics.height() + 2);
}

void GuestTableHeader::paintEvent(QPaintEvent *)
{
    const GuestLineFonts &fonts = guestFonts();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Covers the whole widget, including the inset that lineRect leaves out, so the strip over the
    // scroll bar has the header's background too.
    painter.fillRect(rect(), ec::background().current());
    const GuestColumns columns = GuestColumns::of(lineRect(), false);
    const QColor tertiary = ec::tertiary().current();
    // Draws a sortable caption, with a chevron and the stronger colour on the current column.
    const auto sortLabel = [&](GuestSortColumn column, const QString &caption, const QRectF &cell, bool centred) {
        const bool current = m_sort.column == column;
        const QColor color = (current ? ec::ink() : ec::secondary()).current();
        const QFontMetricsF metrics(fonts.header);
        const qreal captionWidth = metrics.horizontalAdvance(caption);
        // The chevron's share counts towards the centring. In a cell 50 wide starting at 0, a
        // caption of 20 begins at 15; as the current column its total is 29, so it begins at 10.5
        // and the chevron ends at 39.5.
        const qreal total = captionWidth + (current ? 9 : 0);
        const qreal left = centred ? cell.center().x() - total / 2 : cell.left();
        // The box has 2 to spare beyond the measured caption, a margin for rounding in the text
        // width.
        guestText(painter, QRectF(left, cell.top(), captionWidth + 2, cell.height()), caption, fonts.header, color);
        if (current)
            guestChevron(painter, QPointF(left + captionWidth + 6, cell.center().y()), color, m_sort.ascending);
    };
    sortLabel(GuestSortColumn::type, QStringLiteral("TYPE"), columns.cells[GuestColumns::type], false);
    sortLabel(GuestSortColumn::name, QStringLiteral("NAME"), columns.cells[GuestColumns::name], false);
    // FIRST / LAST switch.
    {
        const QRectF toggle = nameModeTarget();
        // The label names the mode in force, not the one a click would switch to.
        const bool last = m_sort.nameMode == GuestNameMode::last;
        const QColor color = (last ? ec::ink() : ec::secondary()).current();
        guestText(painter, toggle, last ? QStringLiteral("LAST") : QStringLiteral("FIRST"), fonts.toggle, color,
                  Qt::AlignHCenter);
        painter.setPen(QPen(atOpacity(ec::secondary().current(), 0.35), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRect(toggle, 2));
    }
    // Captions without a sort skip sortLabel and use the fainter colour; mouseReleaseEvent has no
    // target for them either.
    guestText(painter, columns.cells[GuestColumns::saveTheDate], QStringLiteral("SAVE THE DATE"), fonts.header, tertiary);
    guestText(painter, columns.cells[GuestColumns::invitation], QStringLiteral("INVITATION"), fonts.header, tertiary);
    sortLabel(GuestSortColumn::rsvp, QStringLiteral("RSVP"), columns.cells[GuestColumns::rsvp], false);
    guestText(painter, columns.cells[GuestColumns::checkIn], QStringLiteral("CHECK-IN"), fonts.header, tertiary);
    sortLabel(GuestSortColumn::vip, QStringLiteral("VIP"), columns.cells[GuestColumns::vip], true);
}

void GuestTableHeader::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    // The target is larger than the drawn box, by 2 at the sides and 6 above and below, because
    // the box is small. The tooltip test repeats these margins, so change both together.
    if (nameModeTarget().adjusted(-2, -6, 2, 6).contains(at)) {
        emit nameModeToggled();
        return;
    }
    // Columns missing from this list do not react to clicks. A newly sortable column needs an
    // entry here, a rectangle in targetOf and a label in paintEvent.
    for (GuestSortColumn column : {GuestSortColumn::type, GuestSortColumn::name, GuestSortColumn::rsvp,
                                   GuestSortColumn::vip}) {
        if (targetOf(column).contains(at)) {
            emit sortRequested(column);
            return;
        }
    }
}

bool GuestTableHeader::event(QEvent *event)
{
    // One widget holds several targets, so the tip is picked by position, with the switch tested
    // first as for clicks.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QPointF at = help->pos();
        QString tip;
        if (nameModeTarget().adjusted(-2, -6, 2, 6).contains(at))
            tip = QStringLiteral("Sort names by first or last name");
        else if (targetOf(GuestSortColumn::name).contains(at))
            tip = QStringLiteral("Sort by name");
        else if (targetOf(GuestSortColumn::type).contains(at))
            tip = QStringLiteral("Sort by Type");
        else if (targetOf(GuestSortColumn::rsvp).contains(at))
            tip = QStringLiteral("Sort by Rsvp");
        else if (targetOf(GuestSortColumn::vip).contains(at))
            tip = QStringLiteral("Sort by Vip");
        // Moving from a target to an empty stretch of the header takes down the tip that was
        // showing.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Reported as handled even without a tip, so QWidget does not go on to its own tooltip
        // handling.
        return true;
    }
    return QWidget::event(event);
}

} // namespace orvo
