// How an element of the seating canvas is hit and painted: body, caption
// and seat chips.
#include "events/views/seating/SeatingElementItem.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "events/seating/SeatingLabels.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QStaticText>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace orvo {

// The palette's seating colours, read once per paint.
struct SeatingInk
{
    QColor tableFill = palette::seatingCanvas();
    QColor outline = palette::border();
    QColor primary = palette::textPrimary();
    QColor muted = palette::textSecondary();
    QColor stageFill = palette::seatingShapeTint();
    QColor seatFill = palette::seatingElementFill();
    QColor green = palette::accent();
    QColor amber = palette::warning();
    QColor ground = palette::canvas();
    QColor chipOutline = palette::seatingSoftContrast();
    QColor pillEmphasised = palette::seatingChipSelected();

    // There is no default label, so a compiler can warn when a new role is not handled. The
    // outline colour is returned after the switch, which keeps a result for every path.
    QColor of(seating::ChipColor role) const
    {
        switch (role) {
        case seating::ChipColor::clear:
            return Qt::transparent;
        case seating::ChipColor::green:
            return green;
        case seating::ChipColor::seatFill:
            return seatFill;
        case seating::ChipColor::amber:
            return amber;
        case seating::ChipColor::primary:
            return primary;
        case seating::ChipColor::muted:
            return muted;
        case seating::ChipColor::ground:
            return ground;
        case seating::ChipColor::chipOutline:
            break;
        }
        return chipOutline;
    }
};

namespace {

constexpr double kSeatingChipHalf = seating::kSeatChip / 2;
constexpr double kSeatingAddButton = 18;


// The faces of the canvas, in canvas units (the view's zoom scales them).
struct SeatingFaces
{
    QFont caption = monoFont(11, FontWeight::Semibold);
    QFont seats = monoFont(9);
    QFont chipNumber = monoFont(8);
    QFont chipInitials = monoFont(9, FontWeight::Semibold);
    QFont pill = monoFont(9, FontWeight::Bold);
    QFont plus = monoFont(12, FontWeight::Semibold);
};

// Built on the first call, when the application and its fonts exist, and then kept for the rest of
// the run.
const SeatingFaces &seatingFaces()
{
    static const SeatingFaces faces;
    return faces;
}

QPen seatingPen(const QColor &color, double width, bool dashed, double on = 3)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    // Qt measures dashes in multiples of the pen width, so the length is divided by it: 3 units at
    // width 1.5 become a pattern of 2 and 2, which is drawn as 3 on and 3 off. The width must not
    // be zero. The flat cap matters too, since other caps would lengthen each dash into the gaps.
    if (dashed)
        pen.setDashPattern({on / width, on / width});
    return pen;
}

// Texts drawn often (seat numbers, initials, captions) laid out once per
// face and text, and centred on a point.
enum class SeatingFace { caption, seats, chipNumber, chipInitials, pill, plus };

const QFont &seatingFont(SeatingFace face)
{
    const SeatingFaces &faces = seatingFaces();
    switch (face) {
    case SeatingFace::caption:
        return faces.caption;
    case SeatingFace::seats:
        return faces.seats;
    case SeatingFace::chipNumber:
        return faces.chipNumber;
    case SeatingFace::chipInitials:
        return faces.chipInitials;
    case SeatingFace::pill:
        return faces.pill;
    case SeatingFace::plus:
        break;
    }
    return faces.plus;
}

// Draws in the painter's current pen colour, which the caller sets first, and leaves the painter's
// font changed. The cache is shared by all items without a lock, so painting has to stay on one
// thread.
void seatingDrawCentred(QPainter &painter, SeatingFace face, const QString &text, QPointF centre)
{
    // One table per face, indexed by the enum value; the size must grow with SeatingFace.
    static QHash<QString, QStaticText> cache[6];
    QHash<QString, QStaticText> &texts = cache[int(face)];
    auto found = texts.find(text);
    if (found == texts.end()) {
        // Keeps the cache from growing without bound as names change. It is emptied before the
        // insertion, so the iterator used below stays valid.
        if (texts.size() > 4000)
            texts.clear();
        QStaticText laidOut(text);
        // Without this, Qt would guess the format, and a name that looks like markup would be
        // rendered as rich text.
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        // Prepared with the same font that is set for drawing below; a different one would force a
        // new layout at draw time.
        laidOut.prepare(QTransform(), seatingFont(face));
        found = texts.insert(text, laidOut);
    }
    painter.setFont(seatingFont(face));
    const QSizeF size = found->size();
    // Static text is placed by its top left corner, so half its size is taken off: a text of 12 by
    // 10 centred on the origin starts at (-6, -5).
    painter.drawStaticText(centre - QPointF(size.width() / 2, size.height() / 2), *found);
}

// A seat chip's body and its outline as filled shapes, made once per look:
// filling a ready outline costs far less than stroking a dashed one.
const QPainterPath &seatingChipBody()
{
    static const QPainterPath body = [] {
        QPainterPath path;
        // A stroke reaches half its width beyond the path, so this inset keeps an outline of width
        // 1.5 exactly within the chip's square.
        const double half = kSeatingChipHalf - 0.75;
        path.addRoundedRect(QRectF(-half, -half, 2 * half, 2 * half), 3, 3);
        return path;
    }();
    return body;
}

// The reference points into the hash and may be invalid after the next new look is inserted, so it
// should be used at once and not kept.
const QPainterPath &seatingChipOutline(double width, bool dashed)
{
    static QHash<int, QPainterPath> outlines;
    // The key holds the width in tenths and the dash flag in the lowest bit: 1.5 gives 30 when
    // solid and 31 when dashed. Widths that round to the same tenth share one outline.
    const int key = int(std::lround(width * 10)) * 2 + (dashed ? 1 : 0);
    auto found = outlines.find(key);
    if (found == outlines.end()) {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setCapStyle(Qt::FlatCap);
        stroker.setJoinStyle(Qt::MiterJoin);
        if (dashed)
            stroker.setDashPattern(QList<qreal>{3 / width, 3 / width});
        // Merging the overlapping pieces of the stroke is slow, but it is paid once per look.
        found = outlines.insert(key, stroker.createStroke(seatingChipBody()).simplified());
    }
    return *found;
}

} // namespace

// Takes a point in item coordinates, whose origin is the element's centre. Centre i belongs to
// ordered seat i, as in paintSeats(), and the loop stops at the shorter list. The whole square of
// a chip counts, rounded corners included, and the first match wins.
std::optional<SeatingSeat> SeatingElementItem::seatAt(QPointF local) const
{
    const QList<QPointF> centres = seating::seatCentres(m_element, m_canvas->content().locked);
    const QList<SeatingSeat> ordered = orderedSeats();
    for (qsizetype i = 0; i < centres.size() && i < ordered.size(); ++i) {
        if (QRectF(centres[i] - QPointF(kSeatingChipHalf, kSeatingChipHalf), QSizeF(seating::kSeatChip, seating::kSeatChip))
                .contains(local))
            return ordered[i];
    }
    return std::nullopt;
}

bool SeatingElementItem::addButtonContains(QPointF local) const
{
    if (m_kind != seating::ElementKind::row || m_canvas->content().locked)
        return false;
    // The lock has been ruled out above, so the layout is asked for in its unlocked form.
    // Subtracting the centre offset must match the shift in paintRow(), or clicks would miss the
    // drawn button.
    const seating::RowLayout row = seating::rowLayout(m_element, false);
    if (!row.addButtonX)
        return false;
    const QPointF centre(*row.addButtonX - row.centreOffset, 0);
    // The hit area is the square around the drawn circle: a point 8 right of and 8 below the
    // centre hits, although it is about 11 away and the radius is 9.
    return QRectF(centre - QPointF(kSeatingAddButton / 2, kSeatingAddButton / 2),
                  QSizeF(kSeatingAddButton, kSeatingAddButton))
        .contains(local);
}

void SeatingElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const SeatingInk ink;
    const bool selected = m_canvas->content().selectedElementId == m_element.id;
    painter->setRenderHint(QPainter::Antialiasing);
    switch (m_kind) {
    case seating::ElementKind::roundTable:
        paintRoundTable(*painter, ink, selected);
        break;
    case seating::ElementKind::rectTable:
        paintRectTable(*painter, ink, selected);
        break;
    case seating::ElementKind::stage:
        paintStage(*painter, ink, selected);
        // A stage returns here, past the seat painting that the other kinds share.
        return;
    case seating::ElementKind::row:
        paintRow(*painter, ink, selected);
        break;
    }
    paintSeats(*painter, ink);
}

void SeatingElementItem::paintCaption(QPainter &painter, const SeatingInk &ink, double width) const
{
    // Eliding is repeated only when the width changes. The name is not compared, so code that
    // replaces the element must also invalidate m_captionWidth.
    if (m_captionWidth != width) {
        m_captionWidth = width;
        m_caption = QFontMetricsF(seatingFaces().caption)
                        .elidedText(seating::tableDisplayName(m_element), Qt::ElideRight, width);
    }
    painter.setPen(ink.muted);
    seatingDrawCentred(painter, SeatingFace::caption, m_caption, QPointF(0, -7));
    QColor faint = ink.muted;
    faint.setAlphaF(faint.alphaF() * 0.6f);
    painter.setPen(faint);
    seatingDrawCentred(painter, SeatingFace::seats, seating::tableSeatsText(m_element), QPointF(0, 8));
}

void SeatingElementItem::paintRoundTable(QPainter &painter, const SeatingInk &ink, bool selected) const
{
    // A table without a seat list is sized as one with zero seats. The caption gets the diameter
    // less 10, so a radius of 40 leaves 70.
    const double radius = seating::roundTableRadius(m_element.seats ? m_element.seats->size() : 0);
    painter.setPen(selected ? seatingPen(ink.primary, 2, false) : seatingPen(ink.outline, 1.5, false));
    painter.setBrush(ink.tableFill);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    paintCaption(painter, ink, radius * 2 - 10);
}

void SeatingElementItem::paintRectTable(QPainter &painter, const SeatingInk &ink, bool selected) const
{
    // The length follows from the seats along a side, so the table grows with them while its depth
    // stays fixed.
    const seating::RectTableSeats split = seating::splitRectTableSeats(m_element);
    const double length = seating::rectTableDimensions(split.sideCount()).length;
    painter.setPen(selected ? seatingPen(ink.primary, 2, false) : seatingPen(ink.outline, 1.5, false));
    painter.setBrush(ink.tableFill);
    painter.drawRoundedRect(QRectF(-length / 2, -seating::kRectTableDepth / 2, length, seating::kRectTableDepth), 4, 4);
    paintCaption(painter, ink, length - 12);
}

void SeatingElementItem::paintStage(QPainter &painter, const SeatingInk &ink, bool selected) const
{
    // A stage that stores no size of its own falls back to the default one, each dimension
    // separately.
    const double width = m_element.width.value_or(seating::kStageWidth);
    const double height = m_element.height.value_or(seating::kStageHeight);
    const QRectF body(-width / 2, -height / 2, width, height);
    painter.setPen(selected ? seatingPen(ink.primary, 2, false) : seatingPen(ink.muted, 1, true, 4));
    painter.setBrush(ink.stageFill);
    painter.drawRoundedRect(body, 2, 2);
    painter.setFont(seatingFaces().caption);
    painter.setPen(ink.muted);
    painter.drawText(body, Qt::AlignCenter, QStringLiteral("STAGE"));
}

void SeatingElementItem::paintRow(QPainter &painter, const SeatingInk &ink, bool selected) const
{
    const bool locked = m_canvas->content().locked;
    const seating::RowLayout row = seating::rowLayout(m_element, locked);
    // The row layout has its own origin, and the shift moves it to the item's centre: with a
    // centre offset of 100, a button at 190 is drawn at 90. The pill's corner radius of 12 is half
    // its height, which makes the ends fully round.
    const double shift = -row.centreOffset;
    const QRectF pill(row.left + shift, -12, row.pillWidth, 24);
    painter.setPen(selected ? seatingPen(ink.primary, 1.5, false) : seatingPen(ink.outline, 1, false));
    painter.setBrush(selected ? ink.pillEmphasised : ink.tableFill);
    painter.drawRoundedRect(pill, 12, 12);
    painter.setFont(seatingFaces().pill);
    painter.setPen(selected ? ink.primary : ink.muted);
    painter.drawText(pill, Qt::AlignCenter, m_element.label.value_or(QString()));
    if (row.addButtonX) {
        const QPointF centre(*row.addButtonX + shift, 0);
        // Save and restore confine the opacity to the button; without them the seats painted next
        // would be faded as well.
        painter.save();
        painter.setOpacity(0.7);
        painter.setPen(seatingPen(ink.green, 1, false));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, kSeatingAddButton / 2, kSeatingAddButton / 2);
        painter.setFont(seatingFaces().plus);
        painter.drawText(QRectF(centre - QPointF(9, 9), QSizeF(18, 18)), Qt::AlignCenter, QStringLiteral("+"));
        painter.restore();
    }
}

void SeatingElementItem::paintSeats(QPainter &painter, const SeatingInk &ink) const
{
    const SeatingCanvasContent &content = m_canvas->content();
    // Positions and order are kept between paints. The lock state goes into the centres, so
    // m_seatsReady has to be cleared when the lock or the element changes. Assignments, move mode
    // and pulsing are read afresh each time and need no such reset.
    if (!m_seatsReady) {
        m_centres = seating::seatCentres(m_element, content.locked);
        m_seats = orderedSeats();
        m_seatsReady = true;
    }
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < m_centres.size() && i < m_seats.size(); ++i) {
        const SeatingSeat &seat = m_seats[i];
        const auto found = content.assignmentsBySeat.constFind(seat.id);
        const std::optional<SeatingAssignment> assignment =
            found != content.assignmentsBySeat.constEnd() ? std::optional(*found) : std::nullopt;
        seating::SeatChipState state;
        state.taken = assignment.has_value();
        state.checkedIn = assignment && assignment->checkedInAt.has_value();
        state.moveActive = content.moveActive;
        // The source seat id counts only while a move is active, so an id left over without one
        // marks nothing.
        state.moveSource = content.moveActive && content.moveFromSeatId == seat.id;
        state.pulsing = content.pulsingSeatId == seat.id;
        const seating::SeatChipLook look = seating::seatChipLook(state);
        // The shared chip paths are centred on the origin, so the painter moves to each seat and
        // back again below. Leaving the loop body early between the two would displace every later
        // chip.
        painter.translate(m_centres[i]);
        if (look.fill != seating::ChipColor::clear)
            painter.fillPath(seatingChipBody(), ink.of(look.fill));
        painter.fillPath(seatingChipOutline(look.outlineWidth, look.dashed), ink.of(look.outline));
        painter.setPen(ink.of(look.text));
        // An assigned seat uses the initials face, a free one the smaller number face.
        seatingDrawCentred(painter, assignment ? SeatingFace::chipInitials : SeatingFace::chipNumber,
                           seating::seatChipText(seat, assignment), QPointF(0, 0));
        painter.setPen(Qt::NoPen);
        painter.translate(-m_centres[i]);
    }
}

} // namespace orvo
