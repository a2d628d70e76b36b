/*
 * Paints an accent wash behind a view, its strength set by one animated level. setActive and the
 * shown and hidden hooks drive that level, each change of it asks for a repaint, and paintBehind
 * draws the wash at the level it then finds.
 */
#include "design/surfaces/OrvoRevealPulseModifier.h"

#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"

#include <QPainter>
#include <QWidget>

namespace orvo {

OrvoRevealPulseModifier::OrvoRevealPulseModifier(QWidget *view, bool active)
    : OrvoSurfaceModifier(view)
    , m_active(active)
    , m_lit(new OrvoTransition(0.0, this))
{
    connect(m_lit, &OrvoTransition::valueChanged, this, &OrvoRevealPulseModifier::repaint);
    // A view already on screen has had its Show event, so the fade starts here; for a hidden one
    // targetShown starts it.
    if (view->isVisible())
        light(m_active);
}

void OrvoRevealPulseModifier::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    light(active);
}

qreal OrvoRevealPulseModifier::litLevel() const
{
    return m_lit->value();
}

void OrvoRevealPulseModifier::light(bool lit)
{
    m_lit->animateTo(lit ? 1.0 : 0.0, lit ? 400 : 1200, orvoEaseOut());
}

void OrvoRevealPulseModifier::paintBehind(QPainter &painter, const QRectF &rect)
{
    if (m_lit->value() > 0)
        painter.fillRect(rect, atOpacity(palette::accent(), 0.16 * m_lit->value()));
}

void OrvoRevealPulseModifier::targetShown()
{
    // Each appearance starts unlit, so an active reveal replays.
    m_lit->jumpTo(0.0);
    light(m_active);
}

void OrvoRevealPulseModifier::targetHidden()
{
    m_lit->jumpTo(0.0);
}

} // namespace orvo
