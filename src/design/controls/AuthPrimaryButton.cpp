/*
 * Paints a full-width button with upper-cased text that dims slightly under the pointer and
 * shrinks slightly while held. Two transitions carry the hover and press amounts from 0 to 1; each
 * change of value asks for a repaint, and paintEvent() turns the amounts into opacity and scale.
 * Disabled, the button ignores both and is drawn in muted colours.
 */
#include "design/controls/AuthPrimaryButton.h"

#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace orvo {

namespace {

constexpr qreal authButtonPadY = 15;
constexpr qreal radius = 14;
constexpr qreal pressedScale = 0.99;

} // namespace

AuthPrimaryButton::AuthPrimaryButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(new OrvoTransition(0.0, this))
    , m_press(new OrvoTransition(0.0, this))
{
    setText(text);
    // Reached with Tab only: a click does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(withTracking(monoFont(13, FontWeight::Bold), 1.0));
    connect(m_hover, &OrvoTransition::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_press, &OrvoTransition::valueChanged, this, qOverload<>(&QWidget::update));
    // Shrinks while held (and enabled); the press state has no signal of its own.
    connect(this, &QAbstractButton::pressed, this, [this] { m_press->animateTo(1.0, 120, orvoEaseOut()); });
    // QAbstractButton also emits released when the pointer is dragged off the held button, so the
    // plate grows back then too.
    connect(this, &QAbstractButton::released, this, [this] { m_press->animateTo(0.0, 120, orvoEaseOut()); });
    repaintOnThemeChange(this);
}

AuthPrimaryButton::~AuthPrimaryButton() = default;

QSize AuthPrimaryButton::sizeHint() const
{
    // Measured in upper case, as it is painted, and rounded up so no fraction is cut off. A font
    // height of 17 gives 17 + 2 * 15 = 47 pixels.
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text().toUpper()))),
                 int(std::ceil(metrics.height() + 2 * authButtonPadY)));
}

QSize AuthPrimaryButton::minimumSizeHint() const
{
    // A narrow layout may squeeze the width below the text, but never the height.
    return QSize(0, sizeHint().height());
}

void AuthPrimaryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // setDown() without a press (keyboard, tests) counts as held too.
    const qreal press = enabled ? std::max(m_press->value(), isDown() && m_press->target() == 0.0 ? 1.0 : 0.0) : 0.0;
    // A press of 0 gives scale 1.0, 0.5 gives 0.995 and 1 gives 0.99; at full press a 200 pixel
    // wide plate loses one pixel on each side.
    const qreal scale = 1.0 - (1.0 - pressedScale) * press;
    const QPointF centre = QRectF(rect()).center();
    // Moving the origin to the centre and back makes the plate shrink towards its middle instead
    // of its top left corner.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    QColor fill;
    if (!enabled)
        fill = atOpacity(palette::textSecondary(), 0.3);
    else
        fill = atOpacity(palette::textPrimary(), 1.0 - 0.1 * m_hover->value());
    const QPainterPath plate = continuousRoundedRect(QRectF(rect()), radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(plate);
    // The focus: a ring of the page's colour inside the plate, which the
    // focus ring colour would not set apart from the plate.
    if (hasFocus() && enabled) {
        painter.setPen(QPen(palette::canvas(), 2));
        painter.setBrush(Qt::NoBrush);
        // The ring's radius is reduced by the same 4 pixels as its inset, 14 to 10, so its corners
        // run parallel to the plate's.
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), radius - 4));
    }

    painter.setPen(enabled ? palette::canvas() : palette::textSecondary());
    painter.setFont(font());
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text().toUpper());
}

bool AuthPrimaryButton::event(QEvent *event)
{
    if (event->type() == QEvent::Enter)
        setHovered(true);
    else if (event->type() == QEvent::Leave)
        setHovered(false);
    return QAbstractButton::event(event);
}

void AuthPrimaryButton::setHovered(bool hovered)
{
    // Only a real change starts the animation. Hover is tracked while disabled too, so the fill is
    // right once the button is enabled under the pointer.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hover->animateTo(hovered ? 1.0 : 0.0, 150, orvoEaseOut());
}

} // namespace orvo
