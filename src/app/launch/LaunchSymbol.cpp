/*
 * Paints one status symbol, scaled to the widget and centred in it. paintEvent walks the icon
 * names from themeNames and stops at the first that yields a pixmap; when none does, paintFallback
 * draws the shape from paths. Both ways use the colour held in m_color, looked up during painting,
 * so the repaint on a theme change is enough to recolour the symbol.
 */
#include "app/launch/LaunchSymbol.h"

#include "design/icons/OrvoSymbols.h"
#include "design/theme/ThemeManager.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace orvo {

LaunchSymbol::LaunchSymbol(Shape shape, int pointSize, DynamicColor color, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
    , m_pointSize(pointSize)
    , m_color(std::move(color))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

LaunchSymbol::~LaunchSymbol() = default;

QStringList LaunchSymbol::themeNames(Shape shape)
{
    switch (shape) {
    case Shape::checkmarkCircleFill:
        return {QStringLiteral("emblem-ok-symbolic"), QStringLiteral("object-select-symbolic")};
    case Shape::exclamationmarkTriangle:
        return {QStringLiteral("dialog-warning-symbolic"), QStringLiteral("data-warning")};
    }
    // A value outside the enum gives no names, so paintEvent goes straight to the fallback.
    return {};
}

QSize LaunchSymbol::sizeHint() const
{
    return QSize(m_pointSize, m_pointSize);
}

void LaunchSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.current();
    // The largest centred square keeps the symbol undistorted: a 40 by 30 widget gives side 30 at
    // x 5, y 0.
    const int side = std::min(width(), height());
    const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
    for (const QString &name : themeNames(m_shape)) {
        const QIcon icon = tintedIcon(QIcon::fromTheme(name), m_color);
        if (icon.isNull())
            continue;
        // The box is in logical pixels; the device pixel ratio asks for a pixmap sharp enough for
        // a scaled display.
        const QPixmap pixmap = icon.pixmap(box.size(), devicePixelRatioF());
        if (pixmap.isNull())
            continue;
        painter.drawPixmap(box, pixmap);
        return;
    }
    paintFallback(painter, box, color);
}

void LaunchSymbol::paintFallback(QPainter &painter, const QRectF &box, const QColor &color) const
{
    // The box is square, so every coordinate below is a fraction of this one side.
    const qreal s = box.width();
    switch (m_shape) {
    case Shape::checkmarkCircleFill: {
        QPainterPath circle;
        circle.addEllipse(box.adjusted(s * 0.04, s * 0.04, -s * 0.04, -s * 0.04));
        QPainterPath check;
        check.moveTo(box.left() + s * 0.28, box.top() + s * 0.52);
        check.lineTo(box.left() + s * 0.44, box.top() + s * 0.67);
        check.lineTo(box.left() + s * 0.72, box.top() + s * 0.36);
        QPainterPathStroker stroker;
        stroker.setWidth(s * 0.09);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        // The stroker turns the open check line into an outline that can be subtracted, so the
        // check is a hole showing the background and needs no second colour.
        painter.fillPath(circle.subtracted(stroker.createStroke(check)), color);
        return;
    }
    case Shape::exclamationmarkTriangle: {
        // The line scales with the symbol but stays at least 1 wide: side 40 gives 2.4, side 12
        // would give 0.72 and gets 1.
        const qreal line = std::max<qreal>(1.0, s * 0.06);
        QPainterPath triangle;
        triangle.moveTo(box.left() + s * 0.5, box.top() + s * 0.08);
        triangle.lineTo(box.right() - s * 0.05, box.bottom() - s * 0.1);
        triangle.lineTo(box.left() + s * 0.05, box.bottom() - s * 0.1);
        triangle.closeSubpath();
        painter.setPen(QPen(color, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(triangle);
        painter.drawLine(QPointF(box.left() + s * 0.5, box.top() + s * 0.36),
                         QPointF(box.left() + s * 0.5, box.top() + s * 0.62));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(box.left() + s * 0.5, box.top() + s * 0.75), line * 0.7, line * 0.7);
        return;
    }
    }
}

} // namespace orvo
