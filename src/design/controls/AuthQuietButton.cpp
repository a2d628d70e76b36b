/*
 * Draws a bare upper-case text button whose colour fades with the pointer. Enter and Leave reach
 * setHovered, which starts the transition; each value it reports schedules a repaint, and
 * paintEvent mixes the two text colours by that value. sizeHint measures the same upper-cased text
 * and font that paintEvent draws, so the two have to change together.
 */
#include "design/controls/AuthQuietButton.h"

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

AuthQuietButton::AuthQuietButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(new OrvoTransition(0.0, this))
{
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(withTracking(monoFont(11, FontWeight::Bold), 0.7));
    connect(m_hover, &OrvoTransition::valueChanged, this, qOverload<>(&QWidget::update));
    repaintOnThemeChange(this);
}

AuthQuietButton::~AuthQuietButton() = default;

QSize AuthQuietButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Fractions round up so the last letter is not cut: an advance of 70.2 gives 71, and 6 on
    // either side makes 83.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text().toUpper()))) + 2 * kFocusPadX,
                 int(std::ceil(metrics.height())) + 2 * kFocusPadY);
}

QSize AuthQuietButton::minimumSizeHint() const
{
    return sizeHint();
}

void AuthQuietButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn alike when disabled: the button has no disabled look of its own.
    painter.setPen(mixColor(palette::textSecondary(), palette::textPrimary(), m_hover->value()));
    painter.setFont(font());
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text().toUpper());
    if (hasFocus()) {
        painter.setPen(QPen(palette::focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        // A 2-wide pen reaches 1 to each side of its path, so the inset of 1 keeps the whole ring
        // inside the widget, which clips its painting.
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4));
    }
}

bool AuthQuietButton::event(QEvent *event)
{
    if (event->type() == QEvent::Enter)
        setHovered(true);
    else if (event->type() == QEvent::Leave)
        setHovered(false);
    return QAbstractButton::event(event);
}

void AuthQuietButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hover->animateTo(hovered ? 1.0 : 0.0, 200, orvoEaseOut());
}

} // namespace orvo
