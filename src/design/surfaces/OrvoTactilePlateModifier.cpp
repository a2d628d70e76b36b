/*
 * Draws a rounded plate with its fills, outline and soft shadow. Two animated levels, hover and
 * selection, are blended in paintBehind and paintOver, and their changes request repaints. The
 * shadow goes through an overlay beneath the plate, which calls paintTactilePlateShadow. That
 * function cuts a small cached image into slices and stretches them, so a plate of ordinary size
 * needs no blur of its own; it and tactilePlateOutline also work without a modifier.
 */
#include "design/surfaces/OrvoTactilePlateModifier.h"

#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/theme/Drawing.h"
#include "design/theme/OrvoTransition.h"

#include <QPaintDevice>
#include <QPainter>
#include <QList>
#include <QWidget>

#include <cmath>

namespace orvo {

namespace {

constexpr qreal shadowOpacity = 0.05;
constexpr qreal shadowBlur = 3;
constexpr QPointF shadowOffset(0, 1);
constexpr qreal shadowMargin = 8; // room for the blur around the plate: 2 x blur + 2

// The blurred shadow of a plate of `size`, with the margin around it.
QImage blurredPlateShadow(QSizeF size, qreal cornerRadius, qreal dpr)
{
    // A 100 x 40 plate gives a 116 x 56 area, which at a pixel ratio of 2 is an image of 232 x 112
    // pixels.
    const QSizeF area(size.width() + 2 * shadowMargin, size.height() + 2 * shadowMargin);
    QImage image((area * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // An empty size or a failed allocation gives a null image, and painting on it would fail.
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawing is in points from here on, while the blur below works on pixels and so has its
        // radius scaled by hand.
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, shadowOpacity));
        p.drawPath(continuousRoundedRect(QRectF(QPointF(shadowMargin, shadowMargin), size), cornerRadius));
    }
    return blurredImage(image, shadowBlur * dpr);
}

// A plate just large enough for its corners, blurred once per corner radius
// and pixel ratio: away from the corners a shadow is the same all along each
// edge, so its middle row and column stretch to any plate.
struct PlateShadowCore
{
    qreal cornerRadius;
    qreal dpr;
    QImage image;
    int cornerPx; // the corner slices' side, in device pixels
};

// The result refers into the kept list, so use it before the next call, which may append to the
// list or drop an entry.
const PlateShadowCore &plateShadowCore(qreal cornerRadius, qreal dpr)
{
    // Painting happens on the GUI thread only.
    static QList<PlateShadowCore> kept;
    for (const PlateShadowCore &core : std::as_const(kept)) {
        if (qFuzzyCompare(core.cornerRadius, cornerRadius) && qFuzzyCompare(core.dpr, dpr))
            return core;
    }
    // At most eight cores are kept; the one added first goes first, however recently it was used.
    if (kept.size() >= 8)
        kept.removeFirst();
    // With radius 10 at ratio 1, cornerPx is 26 and side is 53 - 16 = 37. With its margins the
    // image is 53 pixels wide: two corners of 26 and one middle pixel to stretch.
    const int cornerPx = int(std::ceil((cornerRadius + 2 * shadowMargin) * dpr));
    const qreal side = (2 * cornerPx + 1) / dpr - 2 * shadowMargin;
    kept.append({cornerRadius, dpr, blurredPlateShadow(QSizeF(side, side), cornerRadius, dpr), cornerPx});
    return kept.last();
}

} // namespace

void paintTactilePlateShadow(QPainter &painter, const QRectF &plateRect, qreal cornerRadius)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF area =
        plateRect.adjusted(-shadowMargin, -shadowMargin, shadowMargin, shadowMargin).translated(shadowOffset);
    const PlateShadowCore &core = plateShadowCore(cornerRadius, dpr);
    const qreal corner = core.cornerPx / dpr;
    // Here the two corners would meet or overlap. With radius 10 at ratio 1 that is an area up to
    // 53, so a plate up to 37 wide or high is blurred at its own size.
    if (area.width() <= 2 * corner + 1 || area.height() <= 2 * corner + 1) {
        QImage image = blurredPlateShadow(plateRect.size(), cornerRadius, dpr);
        image.setDevicePixelRatio(dpr);
        painter.drawImage(area.topLeft(), image);
        return;
    }
    const qreal cw = core.image.width();
    const qreal ch = core.image.height();
    const qreal c = core.cornerPx;
    // Source cuts are in image pixels and target cuts in the painter's units. For radius 10 at
    // ratio 1 the source cuts are 0, 26, 27 and 53; a plate 200 wide at x = 0 gets target cuts at
    // -8, 18, 182 and 208, so the middle pixel stretches over 164.
    const qreal sourceX[] = {0, c, cw - c, cw};
    const qreal sourceY[] = {0, c, ch - c, ch};
    const qreal targetX[] = {area.left(), area.left() + corner, area.right() - corner, area.right()};
    const qreal targetY[] = {area.top(), area.top() + corner, area.bottom() - corner, area.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1)
                continue; // under the plate
            const QRectF to(QPointF(targetX[column], targetY[row]), QPointF(targetX[column + 1], targetY[row + 1]));
            const QRectF from(QPointF(sourceX[column], sourceY[row]), QPointF(sourceX[column + 1], sourceY[row + 1]));
            painter.drawImage(to, core.image, from);
        }
    }
}

QColor tactilePlateOutline(const std::optional<QColor> &stateTint, qreal hover, qreal selection)
{
    // Hover at 0.5 gives a tint opacity of 0.28 + 0.14 x 0.5 = 0.35. Without a tint, hover does
    // not change the outline.
    const QColor rest = stateTint ? atOpacity(*stateTint, 0.28 + (0.42 - 0.28) * hover) : palette::border();
    return mixColor(rest, atOpacity(palette::accent(), 0.55), selection);
}

// The selection level starts at its final value, so a plate created selected appears that way
// without a fade.
OrvoTactilePlateModifier::OrvoTactilePlateModifier(QWidget *plate, bool selected, bool interactive,
                                                   std::optional<DynamicColor> stateTint, qreal cornerRadius)
    : OrvoSurfaceModifier(plate)
    , m_selected(selected)
    , m_interactive(interactive)
    , m_stateTint(std::move(stateTint))
    , m_cornerRadius(cornerRadius)
    , m_hover(new OrvoTransition(0.0, this))
    , m_selection(new OrvoTransition(selected ? 1.0 : 0.0, this))
{
    connect(m_hover, &OrvoTransition::valueChanged, this, &OrvoTactilePlateModifier::repaint);
    connect(m_selection, &OrvoTransition::valueChanged, this, &OrvoTactilePlateModifier::repaint);
    // The shadow falls outside the plate, so it lives on a layer beneath it.
    m_shadow = new OrvoSurfaceOverlay(plate, QMargins(8, 8, 8, 8), OrvoSurfaceOverlay::Placement::Below,
                                      [this](QPainter &painter, const QRectF &plateRect) {
                                          paintShadow(painter, plateRect);
                                      });
    // Stays active from here on; the overlay itself hides and shows with the plate.
    m_shadow->setActive(true);
}

void OrvoTactilePlateModifier::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // The flag switches at once and the painted look follows through m_selection, so isSelected
    // and the screen differ during the fade.
    m_selected = selected;
    m_selection->animateTo(selected ? 1.0 : 0.0, motion::plateMs, orvoEaseOut());
    repaint();
}

void OrvoTactilePlateModifier::setInteractive(bool interactive)
{
    m_interactive = interactive;
}

void OrvoTactilePlateModifier::setStateTint(std::optional<DynamicColor> tint)
{
    m_stateTint = std::move(tint);
    repaint();
}

void OrvoTactilePlateModifier::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    repaint();
    // The shadow is on another widget, which the plate's repaint does not reach.
    if (m_shadow)
        m_shadow->update();
}

// Reads the flags, not the animated levels, so it gives the colour that paintOver settles on once
// the transitions end.
QColor OrvoTactilePlateModifier::outlineColor() const
{
    if (m_selected)
        return atOpacity(palette::accent(), 0.55);
    if (m_stateTint)
        return atOpacity(m_stateTint->current(), isHovered() ? 0.42 : 0.28);
    return palette::border();
}

void OrvoTactilePlateModifier::paintShadow(QPainter &painter, const QRectF &plateRect) const
{
    paintTactilePlateShadow(painter, plateRect, m_cornerRadius);
}

void OrvoTactilePlateModifier::paintBehind(QPainter &painter, const QRectF &rect)
{
    const QPainterPath shape = continuousRoundedRect(rect, m_cornerRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::surfaceRaised());
    painter.drawPath(shape);
    const qreal selected = m_selection->value();
    // The wash gives way as the selection comes in: full hover with selection at 0.25 leaves 0.75,
    // and at 1 none.
    const qreal hovered = m_hover->value() * (1.0 - selected);
    if (hovered > 0) {
        painter.setBrush(atOpacity(palette::hoverWash(), hovered));
        painter.drawPath(shape);
    }
    if (selected > 0) {
        painter.setBrush(atOpacity(palette::selectionFill(), selected));
        painter.drawPath(shape);
    }
}

void OrvoTactilePlateModifier::paintOver(QPainter &painter, const QRectF &rect)
{
    // The resting outline eases between its states like the fills do.
    const std::optional<QColor> tint = m_stateTint ? std::optional<QColor>(m_stateTint->current()) : std::nullopt;
    const QColor outline = tactilePlateOutline(tint, m_hover->value(), m_selection->value());
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the whole line falls inside the plate.
    painter.drawPath(continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius));
}

void OrvoTactilePlateModifier::hoverChanged(bool hovered)
{
    m_hover->animateTo(hovered ? 1.0 : 0.0, motion::plateMs, orvoEaseOut());
}

OrvoTactilePlateModifier *tactilePlate(QWidget *plate, bool isSelected, bool isInteractive,
                                       std::optional<DynamicColor> stateTint, qreal cornerRadius)
{
    return new OrvoTactilePlateModifier(plate, isSelected, isInteractive, std::move(stateTint), cornerRadius);
}

} // namespace orvo
