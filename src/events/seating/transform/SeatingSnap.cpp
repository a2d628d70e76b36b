/*
 * Works out where a dragged element lands from plain values, with no state kept between calls. A
 * gesture becomes a world point in proposedDragPoint, which snappedDragPosition aligns to another
 * row and clamps; linkedRowsOf gives the offsets of the rows that travel along, and those are
 * skipped as snap targets.
 */
#include "events/seating/transform/SeatingSnap.h"

#include "events/seating/SeatingGeometry.h"
#include "events/seating/SeatingRows.h"

#include <algorithm>
#include <cmath>

namespace orvo::seating {

bool isVerticalRow(std::optional<double> rotation)
{
    if (!rotation || !std::isfinite(*rotation))
        return false;
    // fmod keeps the sign, so a negative angle is lifted into 0 to 360: -90 becomes 270 and counts
    // as vertical.
    double r = std::fmod(*rotation, 360.0);
    if (r < 0)
        r += 360;
    return (r >= 45 && r < 135) || (r >= 225 && r < 315);
}

QString rowSectionLetter(const SeatingElement &element)
{
    return sectionLetter(element).value_or(QString());
}

bool isSnapCandidate(const SeatingElement &candidate, const SeatingElement &dragged, const LinkedRows &linked)
{
    if (candidate.id == dragged.id || !isRowElement(candidate))
        return false;
    return std::none_of(linked.cbegin(), linked.cend(), [&](const LinkedRow &row) { return row.id == candidate.id; });
}

QPointF clampToCanvas(QPointF point)
{
    return {std::max(0.0, std::min(point.x(), kCanvasWidth)), std::max(0.0, std::min(point.y(), kCanvasHeight))};
}

QPointF snappedDragPosition(const SeatingElement &element, QPointF proposed, const QList<SeatingElement> &elements,
                            const LinkedRows &linked)
{
    QPointF p = proposed;
    if (isRowElement(element)) {
        const bool vertical = isVerticalRow(element.rotation);
        double best = kSnapStartDistance;
        for (const SeatingElement &candidate : elements) {
            if (!isSnapCandidate(candidate, element, linked))
                continue;
            const QPointF c = elementOrigin(candidate);
            // Across: how far off the candidate's line; along: the stacking axis.
            const double across = vertical ? p.y() - c.y() : p.x() - c.x();
            if (std::abs(across) >= kSnapTolerance)
                continue;
            const double along = vertical ? p.x() - c.x() : p.y() - c.y();
            const double step = kRowPitch * std::round(along / kRowPitch);
            // A horizontal row proposed at (110, 150) with a candidate at (100, 60) has across 10,
            // along 90 and step 88, so it lands on (100, 148). A step of 0, from an along under
            // 22, would put it on top of the candidate.
            if (step == 0 || std::abs(along - step) >= kSnapTolerance || std::abs(across) >= best)
                continue;
            p = vertical ? QPointF(c.x() + step, c.y()) : QPointF(c.x(), c.y() + step);
            best = std::abs(across);
        }
    }
    return clampToCanvas(p);
}

LinkedRows linkedRowsOf(const SeatingElement &dragged, const QList<SeatingElement> &elements)
{
    LinkedRows out;
    if (!isRowElement(dragged))
        return out;
    const QString section = rowSectionLetter(dragged);
    if (section.isEmpty())
        return out;
    const QPointF origin = elementOrigin(dragged);
    for (const SeatingElement &element : elements) {
        // With the dragged row at (100, 60), a row at (100, 104) gets the offset (0, 44).
        if (element.id != dragged.id && isRowElement(element) && rowSectionLetter(element) == section)
            out.append(LinkedRow{element.id, elementOrigin(element) - origin});
    }
    return out;
}

QPointF proposedDragPoint(const SeatingElement &element, QSizeF translation, double zoom)
{
    // At zoom 0.5 a screen move of 30 is 60 in the world; zoom must not be 0.
    const QPointF origin = elementOrigin(element);
    return {translation.width() / zoom + origin.x(), translation.height() / zoom + origin.y()};
}

} // namespace orvo::seating
