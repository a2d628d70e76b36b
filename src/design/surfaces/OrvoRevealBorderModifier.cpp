#include "design/surfaces/OrvoRevealBorderModifier.h"

#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/theme/Drawing.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace orvo {

namespace {

constexpr qreal revealCornerRadius = 6;
constexpr qreal revealStrokeWidth = 1.5;
constexpr qreal revealGlowBlur = 10;

} // namespace

OrvoRevealBorderModifier::OrvoRevealBorderModifier(QWidget *view, bool active)
    : QObject(view)
    , m_view(view)
    , m_active(active)
    , m_lit(new OrvoTransition(0.0, this))
{
    m_layer = new OrvoSurfaceOverlay(view, QMargins(24, 24, 24, 24), OrvoSurfaceOverlay::Placement::Above,
                                     [this](QPainter &painter, const QRectF &viewRect) {
                                         const qreal lit = m_lit->value();
                                         const QPainterPath shape = continuousRoundedRect(viewRect, revealCornerRadius);
                                         drawBlurredStroke(painter, shape, revealStrokeWidth,
                                                           atOpacity(palette::accent(), 0.25 * lit), revealGlowBlur);
                                         painter.setPen(QPen(atOpacity(palette::accent(), 0.85 * lit), revealStrokeWidth));
                                         painter.setBrush(Qt::NoBrush);
                                         painter.drawPath(shape);
                                     });
    connect(m_lit, &OrvoTransition::valueChanged, this, [this](qreal lit) {
        if (!m_layer)
            return;
        m_layer->setActive(lit > 0);
        m_layer->update();
    });
    view->installEventFilter(this);
    if (view->isVisible())
        light(m_active);
}

void OrvoRevealBorderModifier::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    light(active);
}

qreal OrvoRevealBorderModifier::litLevel() const
{
    return m_lit->value();
}

void OrvoRevealBorderModifier::light(bool lit)
{
    m_lit->animateTo(lit ? 1.0 : 0.0, lit ? 350 : 1000, orvoEaseOut());
}

bool OrvoRevealBorderModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show) {
            m_lit->jumpTo(0.0);
            light(m_active);
        } else if (event->type() == QEvent::Hide) {
            m_lit->jumpTo(0.0);
        }
    }
    return false;
}

} // namespace orvo
