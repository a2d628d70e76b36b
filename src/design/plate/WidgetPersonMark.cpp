/*
 * Stands an avatar on a glow that a separate overlay paints, because the glow extends past this
 * widget's own rectangle. setLit() only starts a transition; each value it passes through repaints
 * the overlay, where paintGlow() mixes two shadows by that level. A theme change repaints it too,
 * since the glow's opacity depends on the mode.
 */
#include "design/plate/WidgetPersonMark.h"

#include "design/plate/AvatarView.h"
#include "design/plate/SoftShadow.h"
#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/ThemeManager.h"

#include <QPainter>

#include <cmath>

namespace orvo {

namespace {

constexpr int litMs = 350;

} // namespace

WidgetPersonMark::WidgetPersonMark(const std::optional<QString> &url, const QString &name, qreal size, bool isLit,
                                   QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_lit(isLit)
    , m_avatar(new AvatarView(url, name, size, this))
    , m_litLevel(new OrvoTransition(isLit ? 1.0 : 0.0, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    // Room for the widest blur: 2 × 9 + 2 = 20 points, equal to the margin of the lit shadow.
    const int reach = int(std::ceil(2 * glowBlur(1) + 2));
    // The ellipse's centre lies 0.42 × size below the mark's centre and its half height is 0.19 ×
    // size, so it ends 0.11 × size under the mark's bottom edge. A 40-point mark needs 5 + 20 = 25
    // points below.
    const int below = int(std::ceil(0.11 * size)) + reach;
    m_glow = new OrvoSurfaceOverlay(this, QMargins(reach, reach, reach, below), OrvoSurfaceOverlay::Placement::Below,
                                    [this](QPainter &painter, const QRectF &markRect) { paintGlow(painter, markRect); });
    m_glow->setActive(true);
    connect(m_litLevel, &OrvoTransition::valueChanged, m_glow, qOverload<>(&QWidget::update));
    connect(&ThemeManager::shared(), &ThemeManager::modeChanged, m_glow, qOverload<>(&QWidget::update));
}

WidgetPersonMark::~WidgetPersonMark() = default;

QSize WidgetPersonMark::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void WidgetPersonMark::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    m_litLevel->animateTo(lit ? 1.0 : 0.0, litMs, orvoEaseOut());
}

qreal WidgetPersonMark::litLevel() const
{
    return m_litLevel->value();
}

void WidgetPersonMark::paintGlow(QPainter &painter, const QRectF &markRect) const
{
    const bool light = ThemeManager::shared().mode() == QLatin1String(ThemeManager::lightMode);
    const qreal level = m_litLevel->value();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // An ellipse 0.95 × size wide and 0.38 × size high, centred under the
    // avatar and moved down by 0.42 × size.
    const QSizeF ellipse(0.95 * m_size, 0.38 * m_size);
    const QPointF centre = markRect.center() + QPointF(0, 0.42 * m_size);
    const QPointF topLeft = centre - QPointF(ellipse.width() / 2, ellipse.height() / 2);
    // Unlit and lit glows cross-fade while the level moves.
    const SoftShadow unlit = softShadow(SoftShape::ellipse, ellipse, 0, glowBlur(0), Qt::white, dpr);
    const SoftShadow lit = softShadow(SoftShape::ellipse, ellipse, 0, glowBlur(1), Qt::white, dpr);
    // In light mode at level 0.5 the unlit glow draws at 0.16 × 0.5 = 0.08 and the lit one at 0.26
    // × 0.5 = 0.13.
    unlit.draw(painter, topLeft, {}, glowOpacity(light, 0) * (1 - level));
    lit.draw(painter, topLeft, {}, glowOpacity(light, 1) * level);
}

} // namespace orvo
