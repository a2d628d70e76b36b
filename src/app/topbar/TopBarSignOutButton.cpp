/*
 * Draws a bracketed text button and runs the callback it was given on each click. Enter and leave
 * events set the hover flag, which starts an animation; every step of that animation repaints the
 * button with colours mixed from its current value. Size and painting use the same font and
 * text().
 */
#include "app/topbar/TopBarSignOutButton.h"

#include "design/surfaces/FocusRing.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace orvo {

namespace {

constexpr qreal kButtonPadX = 6;
constexpr qreal kButtonPadY = 3;
constexpr qreal kButtonRadius = 4;

QFont buttonFont()
{
    return monoFont(9, FontWeight::Bold);
}

} // namespace

TopBarSignOutButton::TopBarSignOutButton(std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(std::move(action))
    , m_hover(new OrvoTransition(0.0, this))
{
    setObjectName(QStringLiteral("signOutButton"));
    // Kept as the button's text, so the measuring, the painting and Qt's accessibility support
    // read the same string.
    setText(QStringLiteral("[ SIGN OUT ]"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    attachFocusRing(this, {kButtonRadius, 3});
    connect(m_hover, &OrvoTransition::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // An empty callback is allowed, and the test keeps a click from throwing
        // std::bad_function_call.
        if (m_action)
            m_action();
    });
    repaintOnThemeChange(this);
}

TopBarSignOutButton::~TopBarSignOutButton() = default;

QSize TopBarSignOutButton::sizeHint() const
{
    const QFontMetricsF metrics(buttonFont());
    // The added 1 makes up for toSize rounding down: content of 91.2 becomes 92.2, then 92, and
    // still fits.
    return QSizeF(kButtonPadX + metrics.horizontalAdvance(text()) + kButtonPadX + 1, kButtonPadY + metrics.height() + kButtonPadY + 1)
        .toSize();
}

void TopBarSignOutButton::setHovered(bool hovered)
{
    // A repeated enter or leave must not start the animation again.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hover->animateTo(hovered ? 1.0 : 0.0, motion::hoverMs, orvoEaseInOut());
}

void TopBarSignOutButton::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void TopBarSignOutButton::leaveEvent(QEvent *event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void TopBarSignOutButton::paintEvent(QPaintEvent *)
{
    // Is 0 at rest and 1 at full hover; text and border use the same value and so fade together.
    const qreal t = m_hover->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor textColor = mixColor(palette::textSecondary(), palette::textPrimary(), t);
    const QColor borderColor = mixColor(palette::border(), palette::textPrimary(), t);
    painter.setPen(QPen(borderColor, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the whole 1-wide border inside the widget.
    painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kButtonRadius));
    painter.setPen(textColor);
    painter.setFont(buttonFont());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace orvo
