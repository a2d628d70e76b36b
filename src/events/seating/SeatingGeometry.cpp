#include "events/seating/SeatingGeometry.h"

#include <QLineF>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace orvo::seating {

namespace {

constexpr double kRowHalfHeight = 14;
constexpr double kRowLabelPadding = 12;
constexpr double kRowSeatGap = 8;
constexpr double kRowButtonRoom = 30;
constexpr double kRectSeatInset = 14;
constexpr double kRectSeatClearance = 6;
constexpr double kEndSeatGap = 20;
constexpr double kRoundRingClearance = 22;

qint64 seatingSeatCount(const SeatingElement &element)
{
    return element.seats ? element.seats->size() : 0;
}

const QList<SeatingSeat> &seatingSeatsOf(const SeatingElement &element)
{
    static const QList<SeatingSeat> none;
    return element.seats ? *element.seats : none;
}

// The label's length in characters as the operator sees them.
qint64 seatingLabelLength(const SeatingElement &element)
{
    if (!element.label)
        return 0;
    return element.label->toUcs4().size();
}

} // namespace

ElementKind elementKind(const SeatingElement &element)
{
    if (!element.elementType || *element.elementType == QLatin1String("round_table"))
        return ElementKind::roundTable;
    if (*element.elementType == QLatin1String("rect_table"))
        return ElementKind::rectTable;
    if (*element.elementType == QLatin1String("stage"))
        return ElementKind::stage;
    return ElementKind::row;
}

bool isRowElement(const SeatingElement &element)
{
    if (!element.elementType)
        return false;
    const QString &type = *element.elementType;
    return type == QLatin1String("runway_row") || type == QLatin1String("theater_row") || type == QLatin1String("row");
}

double clampZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return 1.0;
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

double zoomedOut(double zoom)
{
    return std::max(zoom - kZoomStep, kMinZoom);
}

double zoomedIn(double zoom)
{
    return std::max(std::min(zoom + kZoomStep, kMaxZoom), kMinZoom);
}

QString zoomPercentText(double zoom)
{
    return QString::number(static_cast<qint64>(std::trunc(zoom * 100))) + QLatin1Char('%');
}

double pinchZoom(double baseZoom, double magnification)
{
    return clampZoom((magnification + 1) * baseZoom);
}

QPointF elementOrigin(const SeatingElement &element)
{
    return {element.positionX.value_or(kDefaultOrigin), element.positionY.value_or(kDefaultOrigin)};
}

double elementRotation(const SeatingElement &element)
{
    const double rotation = element.rotation.value_or(0);
    return std::isfinite(rotation) ? rotation : 0;
}

RectTableSize rectTableDimensions(qint64 sideSeatCount)
{
    const qint64 count = std::max<qint64>(sideSeatCount, 0);
    const qint64 perSide = (count + 1) / 2;
    return {perSide, std::max(100.0, double(perSide) * 38 + 20)};
}

double roundTableRadius(qint64 seatCount)
{
    const double n = double(std::max<qint64>(seatCount, 1));
    return std::max(34 * n / (2 * std::numbers::pi) + 4, 36.0);
}

RectTableSeats splitRectTableSeats(const SeatingElement &element)
{
    const QList<SeatingSeat> &seats = seatingSeatsOf(element);
    const qint64 count = seats.size();
    const qint64 ends = element.endSeats();
    RectTableSeats out;
    qint64 sides = count;
    if (ends >= 1 && count >= 1) {
        if (ends == 2 && count >= 2) {
            sides = count - 2;
            out.rightEnd = seats[count - 2];
            out.leftEnd = seats[count - 1];
        } else {
            sides = count - 1;
            out.rightEnd = seats[count - 1];
        }
    }
    const qint64 topCount = (sides + 1) / 2;
    out.top = seats.mid(0, topCount);
    out.bottom = seats.mid(topCount, sides - topCount);
    return out;
}

RowLayout rowLayout(const SeatingElement &element, bool locked)
{
    RowLayout out;
    const qint64 seats = seatingSeatCount(element);
    out.pillWidth = std::max(40.0, 24 + 7 * double(seatingLabelLength(element)));
    const double labelRoom = out.pillWidth + kRowLabelPadding;
    const double seatRun = seats > 0 ? kSeatChip * double(seats) + kRowSeatGap * double(seats - 1) : 0;
    const double fullWidth = labelRoom + seatRun + kRowButtonRoom;
    out.centreOffset = fullWidth / 2 - (labelRoom + kSeatChip / 2);
    out.width = locked ? fullWidth - kRowButtonRoom : fullWidth;
    out.left = out.centreOffset - out.width / 2;
    for (qint64 i = 0; i < seats; ++i)
        out.seatX.append(out.left + labelRoom + kSeatChip / 2 + double(i) * (kSeatChip + kRowSeatGap));
    if (!locked)
        out.addButtonX = out.left + labelRoom + seatRun + 12 + 9;
    return out;
}

double rowCentreOffset(const SeatingElement &element)
{
    if (!isRowElement(element))
        return 0;
    return rowLayout(element, false).centreOffset;
}

QPointF elementLocalCentre(const SeatingElement &element)
{
    switch (elementKind(element)) {
    case ElementKind::rectTable: {
        const RectTableSeats seats = splitRectTableSeats(element);
        return {rectTableDimensions(seats.sideCount()).length / 2, kRectTableDepth / 2};
    }
    case ElementKind::stage:
        return {element.width.value_or(kStageWidth) / 2, element.height.value_or(kStageHeight) / 2};
    case ElementKind::row:
        return {rowCentreOffset(element), 0};
    case ElementKind::roundTable:
        break;
    }
    const double radius = roundTableRadius(seatingSeatCount(element));
    return {radius, radius};
}

QPointF elementPivot(const SeatingElement &element)
{
    if (elementKind(element) == ElementKind::row)
        return {rowLayout(element, false).centreOffset, 0};
    return {0, 0};
}

QPointF elementCentre(const SeatingElement &element)
{
    const QPointF origin = elementOrigin(element);
    if (elementKind(element) == ElementKind::row)
        return origin + QPointF(rowLayout(element, false).centreOffset, 0);
    const QPointF local = elementLocalCentre(element);
    const double t = elementRotation(element) * std::numbers::pi / 180;
    return {origin.x() + local.x() * std::cos(t) - local.y() * std::sin(t),
            origin.y() + local.y() * std::cos(t) + local.x() * std::sin(t)};
}

Extents elementExtents(const SeatingElement &element)
{
    switch (elementKind(element)) {
    case ElementKind::roundTable: {
        // The seat ring plus half a chip around the centre (R, R).
        const double radius = roundTableRadius(seatingSeatCount(element));
        const double reach = radius + kRoundRingClearance + kSeatChip / 2;
        return {radius - reach, radius + reach, radius - reach, radius + reach};
    }
    case ElementKind::rectTable: {
        const RectTableSeats seats = splitRectTableSeats(element);
        const double length = rectTableDimensions(seats.sideCount()).length;
        const double sideReach = kRectSeatInset + kRectSeatClearance + kSeatChip / 2;
        const double endReach = kEndSeatGap + kSeatChip / 2;
        return {seats.leftEnd ? -endReach : 0, seats.rightEnd ? length + endReach : length,
                seats.top.isEmpty() ? 0 : -sideReach,
                seats.bottom.isEmpty() ? kRectTableDepth : kRectTableDepth + sideReach};
    }
    case ElementKind::stage:
        return {0, element.width.value_or(kStageWidth), 0, element.height.value_or(kStageHeight)};
    case ElementKind::row:
        break;
    }
    const RowLayout row = rowLayout(element, false);
    return {row.left, row.left + row.width, -kRowHalfHeight, kRowHalfHeight};
}

QRectF elementBounds(const SeatingElement &element)
{
    const Extents e = elementExtents(element);
    const QPointF pivot = elementPivot(element);
    const QPointF origin = elementOrigin(element);
    QTransform turn;
    turn.translate(origin.x() + pivot.x(), origin.y() + pivot.y());
    turn.rotate(elementRotation(element));
    turn.translate(-pivot.x(), -pivot.y());
    const QPolygonF corners(QList<QPointF>{{e.minX, e.minY}, {e.maxX, e.minY}, {e.maxX, e.maxY}, {e.minX, e.maxY}});
    return turn.map(corners).boundingRect();
}

std::optional<QRectF> layoutBounds(const QList<SeatingElement> &elements)
{
    if (elements.isEmpty())
        return std::nullopt;
    QRectF box = elementBounds(elements.first());
    for (qsizetype i = 1; i < elements.size(); ++i)
        box = box.united(elementBounds(elements[i]));
    return box;
}

QList<QPointF> seatCentres(const SeatingElement &element, bool locked)
{
    QList<QPointF> out;
    switch (elementKind(element)) {
    case ElementKind::roundTable: {
        const QList<SeatingSeat> &seats = seatingSeatsOf(element);
        const double n = double(std::max<qsizetype>(seats.size(), 1));
        const double ring = roundTableRadius(seats.size()) + kRoundRingClearance;
        for (qsizetype i = 0; i < seats.size(); ++i) {
            const double angle = double(i) * 2 * std::numbers::pi / n - std::numbers::pi / 2;
            out.append({ring * std::cos(angle), ring * std::sin(angle)});
        }
        return out;
    }
    case ElementKind::rectTable: {
        // The list's order: the side seats (top, then bottom), then the ends.
        const RectTableSeats seats = splitRectTableSeats(element);
        const double length = rectTableDimensions(seats.sideCount()).length;
        const double sideY = kRectTableDepth / 2 + kRectSeatInset + kRectSeatClearance;
        const auto side = [&](const QList<SeatingSeat> &list, double y) {
            const double step = (length - 2 * kRectSeatInset) / double(std::max<qsizetype>(1, list.size() - 1));
            for (qsizetype i = 0; i < list.size(); ++i)
                out.append({double(i) * step + kRectSeatInset - length / 2, y});
        };
        side(seats.top, -sideY);
        side(seats.bottom, sideY);
        if (seats.rightEnd)
            out.append({length / 2 + kEndSeatGap, 0});
        if (seats.leftEnd)
            out.append({-(length / 2 + kEndSeatGap), 0});
        return out;
    }
    case ElementKind::stage:
        return out;
    case ElementKind::row:
        break;
    }
    const RowLayout row = rowLayout(element, locked);
    for (double x : row.seatX)
        out.append({x - row.centreOffset, 0});
    return out;
}

qint64 seatNumber(const SeatingSeat &seat)
{
    if (seat.seatDisplayOrder)
        return *seat.seatDisplayOrder;
    if (seat.positionIndex && *seat.positionIndex < std::numeric_limits<qint64>::max())
        return *seat.positionIndex + 1;
    return 1;
}

std::optional<FitResult> fitBounds(const std::optional<QRectF> &bounds, QSizeF canvasSize)
{
    if (!bounds)
        return std::nullopt;
    const QSizeF viewport(std::max(800.0, canvasSize.width()), std::max(500.0, canvasSize.height()));
    const double scaleX = viewport.width() / (bounds->width() + 160);
    const double scaleY = viewport.height() / (bounds->height() + 160);
    FitResult fit;
    fit.zoom = clampZoom(std::min(scaleX, scaleY) * 0.9);
    const QPointF centre = bounds->center();
    fit.origin = {centre.x() * fit.zoom - viewport.width() * 0.5, centre.y() * fit.zoom - viewport.height() * 0.5};
    return fit;
}

QPointF clampScrollOrigin(QPointF desired, QSizeF document, QSizeF viewport)
{
    return {std::min(std::max(0.0, document.width() - viewport.width()), std::max(0.0, desired.x())),
            std::min(std::max(0.0, document.height() - viewport.height()), std::max(0.0, desired.y()))};
}

QSizeF documentSize(double zoom)
{
    return {kCanvasWidth * zoom, kCanvasHeight * zoom};
}

QPointF anchoredOrigin(QPointF origin, QSizeF viewport, double oldZoom, double newZoom)
{
    const QPointF half(viewport.width() * 0.5, viewport.height() * 0.5);
    const QPointF anchor = (origin + half) / oldZoom;
    return clampScrollOrigin(anchor * newZoom - half, documentSize(newZoom), viewport);
}

QList<double> gridLines(double length, double zoom)
{
    QList<double> out;
    const double step = kGridStep * clampZoom(zoom);
    // Counted in whole steps, so rounding never adds or drops the last line.
    const qint64 count = static_cast<qint64>(std::floor(length / step + 1e-9));
    out.reserve(count + 1);
    for (qint64 i = 0; i <= count; ++i)
        out.append(double(i) * step);
    return out;
}

double snappedQuarterTurn(std::optional<double> rotation)
{
    double m = rotation && std::isfinite(*rotation) ? std::fmod(*rotation, 360.0) : 0;
    if (m < 0)
        m += 360;
    if (m < 45 || m >= 315)
        return 0;
    if (m < 135)
        return 90;
    if (m < 225)
        return 180;
    return 270;
}

} // namespace orvo::seating
