#pragma once

#include "events/records/SeatingRecords.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The seating canvas as numbers: the document and its grid, what each kind
// of element covers and where its seats sit, the centre it turns about, the
// bounds of a whole layout, fitting and zooming. The drawing, the fit and
// the hit tests all read these functions, so what is drawn is what is
// measured. Units are canvas points at zoom 1.
namespace orvo::seating {

inline constexpr double kCanvasWidth = 5200;
inline constexpr double kCanvasHeight = 3900;
inline constexpr double kGridStep = 40;
inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 3.0;
inline constexpr double kZoomStep = 0.1;
// Where an element without a stored position is drawn.
inline constexpr double kDefaultOrigin = 400;
inline constexpr double kSeatChip = 28;
inline constexpr double kRectTableDepth = 80;
inline constexpr double kStageWidth = 200;
inline constexpr double kStageHeight = 60;

// How an element is drawn. A missing type is a round table; an unknown one
// is drawn as a row.
enum class ElementKind { roundTable, rectTable, stage, row };
ElementKind elementKind(const SeatingElement &element);
// "runway_row", "theater_row" or "row", exactly.
bool isRowElement(const SeatingElement &element);

double clampZoom(double zoom);
double zoomedOut(double zoom);
double zoomedIn(double zoom);
// The zoom label: the whole percent, truncated, and "%".
QString zoomPercentText(double zoom);
// A pinch: the zoom at its start scaled by (magnification + 1), kept in range.
double pinchZoom(double baseZoom, double magnification);

// The origin (x, y) of an element, each 400 when missing.
QPointF elementOrigin(const SeatingElement &element);
double elementRotation(const SeatingElement &element);

// A rectangular table with seats along its two long sides.
struct RectTableSize
{
    qint64 seatsPerSide = 0;
    double length = 100;
};
RectTableSize rectTableDimensions(qint64 sideSeatCount);

// The radius of a round table's body for its seat count.
double roundTableRadius(qint64 seatCount);

// The seats of a rectangular table by where they sit.
struct RectTableSeats
{
    QList<SeatingSeat> top;
    QList<SeatingSeat> bottom;
    std::optional<SeatingSeat> rightEnd;
    std::optional<SeatingSeat> leftEnd;
    qint64 sideCount() const { return top.size() + bottom.size(); }
};
RectTableSeats splitRectTableSeats(const SeatingElement &element);

// A row's drawing, relative to the row's origin: the drawing is centred at
// (centreOffset, 0) and, unlocked, its first seat's centre is the origin.
struct RowLayout
{
    double pillWidth = 40;  // the label's capsule
    double centreOffset = 0;
    double width = 0;       // of the whole drawing
    double left = 0;        // its left edge
    QList<double> seatX;    // each seat's centre
    std::optional<double> addButtonX; // centre of the "+" button, while unlocked
};
RowLayout rowLayout(const SeatingElement &element, bool locked);
// The horizontal offset from a row's origin to the centre of its drawing; 0
// for other kinds.
double rowCentreOffset(const SeatingElement &element);

// The centre of a table or stage relative to its origin, before turning.
QPointF elementLocalCentre(const SeatingElement &element);
// The canvas point at the centre of the element's drawing.
QPointF elementCentre(const SeatingElement &element);
// The point (relative to the origin, before turning) the element turns about:
// the origin for tables and the stage, the drawing's centre for rows.
QPointF elementPivot(const SeatingElement &element);

// The footprint of an element, seats and labels included, relative to its
// origin and before turning.
struct Extents
{
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    bool operator==(const Extents &) const = default;
};
Extents elementExtents(const SeatingElement &element);
// The footprint turned and placed on the canvas.
QRectF elementBounds(const SeatingElement &element);
// The box holding every element; none for an empty list.
std::optional<QRectF> layoutBounds(const QList<SeatingElement> &elements);

// Each seat's centre, relative to the centre of its element's drawing,
// before turning, in the seat list's order.
QList<QPointF> seatCentres(const SeatingElement &element, bool locked);
// The number a free seat shows.
qint64 seatNumber(const SeatingSeat &seat);

// Fitting a layout into the visible canvas: the zoom and the scroll origin
// (in points at that zoom) that centre the bounds.
struct FitResult
{
    double zoom = 1;
    QPointF origin;
};
std::optional<FitResult> fitBounds(const std::optional<QRectF> &bounds, QSizeF canvasSize);

// A scroll origin kept inside the document seen through the viewport.
QPointF clampScrollOrigin(QPointF desired, QSizeF document, QSizeF viewport);
// The canvas document at a zoom.
QSizeF documentSize(double zoom);
// The scroll origin that keeps the canvas point under the viewport's centre
// there after a zoom change.
QPointF anchoredOrigin(QPointF origin, QSizeF viewport, double oldZoom, double newZoom);

// Grid lines (in points at the zoom) of a document of that size.
QList<double> gridLines(double length, double zoom);

// A rotation snapped to a quarter turn: 0, 90, 180 or 270.
double snappedQuarterTurn(std::optional<double> rotation);

} // namespace orvo::seating
