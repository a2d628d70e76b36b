#include "design/controls/OrvoRecordToggle.h"

#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace orvo {

namespace {

constexpr qreal rowHeight = 40;
constexpr qreal togglePadX = 16;
constexpr qreal rowRadius = 7;
constexpr QSizeF switchSize(34, 20);
constexpr qreal knobSize = 15;
constexpr qreal knobInset = 2;
constexpr qreal spacing = 8; // the toolkit's usual gap between label and switch

} // namespace

OrvoRecordToggle::OrvoRecordToggle(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(interFont(12, FontWeight::Regular));
    setAccessibleName(label);
    repaintOnThemeChange(this);
}

QRectF OrvoRecordToggle::switchRect() const
{
    return QRectF(width() - togglePadX - switchSize.width(), (height() - switchSize.height()) / 2, switchSize.width(),
                  switchSize.height());
}

void OrvoRecordToggle::paintSwitch(QPainter &painter, const QRectF &rect, bool on, Appearance appearance)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Outlined inside its edge: the one-point line sits half a point in.
    const QRectF track = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette::border(appearance), 1));
    painter.setBrush(on ? palette::accentFill(appearance) : palette::canvas(appearance));
    painter.drawPath(capsulePath(track));
    const qreal x = on ? rect.right() - knobInset - knobSize : rect.left() + knobInset;
    const QRectF knob(x, rect.center().y() - knobSize / 2, knobSize, knobSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(appearance == Appearance::Dark ? palette::textPrimary(appearance) : palette::surface(appearance));
    painter.drawEllipse(knob);
    painter.restore();
}

QSize OrvoRecordToggle::sizeHint() const
{
    const qreal labelWidth = QFontMetricsF(font()).horizontalAdvance(text());
    return QSize(int(std::ceil(togglePadX + labelWidth + spacing + switchSize.width() + togglePadX)), int(rowHeight));
}

QSize OrvoRecordToggle::minimumSizeHint() const
{
    return QSize(int(togglePadX + spacing + switchSize.width() + togglePadX), int(rowHeight));
}

void OrvoRecordToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintWithOpacity(painter, size(), isEnabled() ? 1.0 : 0.45, [this](QPainter &p) { paintRow(p); });
}

void OrvoRecordToggle::paintRow(QPainter &painter) const
{
    const QPainterPath row = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rowRadius);
    painter.setPen(QPen(palette::border(), 1));
    painter.setBrush(palette::surfaceInset());
    painter.drawPath(row);
    // The focus: the outline two points wide in focusRing.
    if (hasFocus()) {
        painter.setPen(QPen(palette::focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), rowRadius - 0.5));
    }

    const QRectF sw = switchRect();
    painter.setPen(palette::textPrimary());
    painter.setFont(font());
    const QRectF labelRect(togglePadX, 0, sw.left() - spacing - togglePadX, height());
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, labelRect.width()));
    paintSwitch(painter, sw, isChecked(), currentAppearance());
}

} // namespace orvo
