/*
 * Paints a widget's plate in three layers and drives its reaction to the pointer. paintBehind()
 * draws the body, while two overlays draw the shadows below and the rim above. The content's
 * events reach eventFilter(), which calls hoverAt() and hoverEnded(); these set the hover state,
 * and updateRaised() turns it into a target for m_raise. The values of that transition come back
 * through applyRaiseLevel(), which sets the lift and the sheen's opacity and repaints, and the
 * paint methods read the level from m_raise. m_restPos and m_lift together say where the content
 * should stand.
 */
#include "design/plate/OverviewWidgetPlateModifier.h"

#include "design/plate/PlateShaders.h"
#include "design/plate/SoftShadow.h"
#include "design/plate/WidgetHoverSheen.h"
#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/theme/Drawing.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace orvo {

namespace {

// Fixed colours of the plate besides the palette's.
const QColor warmBrown(0x60, 0x58, 0x4A);
const QColor warmShadow(0x26, 0x22, 0x1C);

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor opaque(QColor color)
{
    color.setAlpha(255);
    return color;
}

// Room around the plate for the shadows (blur up to 18, 14 down).
const QMargins shadowMargins(40, 40, 40, 56);
// The rim's pen is 1 wide and centred on the plate's edge, so half of it falls outside.
const QMargins rimMargins(1, 1, 1, 1);

} // namespace

// The values are positional and must follow the field order of Look. Raising multiplies the
// structure by 1.18, from 0.075 to 0.0885 in light and from 0.13 to 0.1534 in dark. Rim, brushed
// grain and highlight are equal in both states, so the painters read them from the resting look.
OverviewWidgetPlateModifier::Look OverviewWidgetPlateModifier::look(bool light, bool raised)
{
    if (light) {
        return {0.55,
                0.032,
                0.075 * (raised ? 1.18 : 1.0),
                0.9,
                withAlpha(warmShadow, raised ? 0.07 : 0.05),
                0.6,
                withAlpha(warmShadow, raised ? 0.24 : 0.17),
                raised ? 18.0 : 12.0,
                raised ? 14.0 : 9.0};
    }
    return {0.6,
            0.055,
            0.13 * (raised ? 1.18 : 1.0),
            0.07,
            withAlpha(Qt::black, 0.38),
            2.5,
            withAlpha(Qt::black, raised ? 0.58 : 0.48),
            raised ? 16.0 : 14.0,
            raised ? 12.0 : 9.0};
}

OverviewWidgetPlateModifier::OverviewWidgetPlateModifier(QWidget *content, bool isInteractive)
    : OrvoSurfaceModifier(content), m_interactive(isInteractive), m_raise(new OrvoTransition(0.0, this))
{
    content->installEventFilter(this);
    m_restPos = content->pos();
    m_shown = content->isVisible();
    if (m_shown)
        m_plateSize = content->size();

    m_shadows = new OrvoSurfaceOverlay(content, shadowMargins, OrvoSurfaceOverlay::Placement::Below,
                                       [this](QPainter &painter, const QRectF &plate) { paintShadows(painter, plate); });
    m_shadows->setActive(true);
    m_rim = new OrvoSurfaceOverlay(content, rimMargins, OrvoSurfaceOverlay::Placement::Above,
                                   [this](QPainter &painter, const QRectF &plate) { paintRim(painter, plate); });
    m_rim->setActive(true);

    connect(m_raise, &OrvoTransition::valueChanged, this, &OverviewWidgetPlateModifier::applyRaiseLevel);
    connect(&ThemeManager::shared(), &ThemeManager::modeChanged, this, &OverviewWidgetPlateModifier::repaintAll);
    connect(&MotionPreference::shared(), &MotionPreference::changed, this, &OverviewWidgetPlateModifier::updateRaised);
}

OverviewWidgetPlateModifier::~OverviewWidgetPlateModifier()
{
    trackPointer(false);
}

OverviewWidgetPlateModifier *overviewWidgetPlate(QWidget *content, bool isInteractive)
{
    return new OverviewWidgetPlateModifier(content, isInteractive);
}

WidgetHoverSheen *OverviewWidgetPlateModifier::sheen() const
{
    return m_sheen;
}

bool OverviewWidgetPlateModifier::light() const
{
    return ThemeManager::shared().mode() == QLatin1String(ThemeManager::lightMode);
}

void OverviewWidgetPlateModifier::setInteractive(bool interactive)
{
    if (interactive == m_interactive)
        return;
    // Stored first, because hoverEnded() returns at once on a plate that is not interactive.
    // Switched off while hovered, the plate keeps m_plateHovered; if the pointer then leaves,
    // m_pointerInside alone is cleared; switched on again, the two differ and hoverEnded() resets
    // hover and light.
    m_interactive = interactive;
    // Hover that changed while the plate ignored the pointer is taken up from
    // where the pointer really is.
    if (interactive && m_plateHovered != m_pointerInside) {
        if (m_pointerInside)
            m_plateHovered = true;
        else
            hoverEnded();
    }
    updateRaised();
}

bool OverviewWidgetPlateModifier::isRaised() const
{
    return m_interactive && m_plateHovered && !MotionPreference::shared().reduceMotion();
}

qreal OverviewWidgetPlateModifier::raiseLevel() const
{
    return m_raise->value();
}

void OverviewWidgetPlateModifier::hoverAt(QPointF location)
{
    if (!m_interactive)
        return;
    if (!m_plateHovered) {
        m_plateHovered = true;
        updateRaised();
    }
    // Reduced motion leaves the light where it is, but the hover noted above still counts: when
    // the setting changes, updateRaised() runs and can raise the plate under a pointer that has
    // not moved.
    if (MotionPreference::shared().reduceMotion())
        return;
    if (m_plateSize.width() <= 1 || m_plateSize.height() <= 1)
        return;
    // A pointer at (150, 50) on a 300 by 200 plate gives (0.5, 0.25); positions outside the plate
    // are held at its edge.
    const QPointF uv(std::clamp(location.x() / m_plateSize.width(), 0.0, 1.0),
                     std::clamp(location.y() / m_plateSize.height(), 0.0, 1.0));
    if (uv != m_lightUV) {
        m_lightUV = uv;
        repaint();
    }
}

void OverviewWidgetPlateModifier::hoverEnded()
{
    if (!m_interactive)
        return;
    m_plateHovered = false;
    m_lightUV = rest;
    updateRaised();
    repaint();
}

void OverviewWidgetPlateModifier::updateRaised()
{
    const bool raised = isRaised();
    // m_raise still holds its earlier target here, so this test has to come before animateTo(). A
    // target below 1 marks a new entry, even when the level has not yet fallen back to 0.
    if (raised && (!m_sheen || m_raise->target() < 1.0)) {
        // Each entry of the pointer runs one new pass.
        delete m_sheen;
        m_sheen = new WidgetHoverSheen(m_rim);
        m_sheen->setCornerRadius(cornerRadius);
        m_sheen->setOpacity(m_raise->value());
        placeSheen();
        m_sheen->show();
    }
    m_raise->animateTo(raised ? 1.0 : 0.0, motion::plateMs, orvoEaseOut());
    // If the pointer leaves before the level has moved off 0, the transition may have no change to
    // report, so the lift and the sheen are settled here directly.
    if (!raised && m_raise->value() == 0.0)
        applyRaiseLevel(0.0);
}

void OverviewWidgetPlateModifier::applyRaiseLevel(qreal level)
{
    // The content moves by whole pixels, so the lift switches half way: level 0.49 gives 0 and 0.5
    // gives 1.
    setLift(qRound(level));
    if (m_sheen) {
        // Level 0 can also occur at the start of a rise; the target tells that from the end of a
        // descent, where the sheen goes. Deleting it clears the QPointer.
        if (level <= 0.0 && m_raise->target() == 0.0)
            delete m_sheen;
        else
            m_sheen->setOpacity(level);
    }
    repaintAll();
}

void OverviewWidgetPlateModifier::setLift(int pixels)
{
    QWidget *content = target();
    if (!content || pixels == m_lift || content->isWindow())
        return;
    // Updated before the move, so that the resulting Move event finds the content where m_restPos
    // and m_lift put it and does not take it for a new placement by the layout.
    m_lift = pixels;
    content->move(m_restPos - QPoint(0, m_lift));
}

void OverviewWidgetPlateModifier::placeSheen()
{
    // The sheen is a child of the rim overlay, which begins one margin outside the plate, so the
    // plate's corner is at (1, 1) there.
    if (m_sheen && target())
        m_sheen->setGeometry(QRect(QPoint(rimMargins.left(), rimMargins.top()), target()->size()));
}

void OverviewWidgetPlateModifier::repaintAll()
{
    repaint();
    m_shadows->update();
    m_rim->update();
}

void OverviewWidgetPlateModifier::targetShown()
{
    if (QWidget *content = target()) {
        m_shown = true;
        m_plateSize = content->size();
    }
}

void OverviewWidgetPlateModifier::trackPointer(bool track)
{
    // While tracking, the content's Enter and Leave pass through both the application's filter and
    // its own, so a repeated request must change nothing.
    if (track == m_trackingPointer)
        return;
    m_trackingPointer = track;
    // Moves over the content's children go to the children; while the pointer
    // is inside, the plate watches them all (only one plate at a time does).
    if (track)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// Watches without consuming: each path returns false, so the events go on to their receivers.
bool OverviewWidgetPlateModifier::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *content = target();
    if (!content)
        return false;
    if (watched == content) {
        switch (event->type()) {
        case QEvent::Enter:
            m_pointerInside = true;
            trackPointer(true);
            hoverAt(static_cast<QEnterEvent *>(event)->position());
            break;
        case QEvent::Leave:
            m_pointerInside = false;
            trackPointer(false);
            hoverEnded();
            break;
        case QEvent::Move: {
            // Anywhere but where the lift put it, the content was placed by its
            // layout (or its owner): that is its new resting place. Move events
            // may come late, so the current position decides, not the event's.
            const QPoint now = content->pos();
            if (now != m_restPos - QPoint(0, m_lift)) {
                // Resting at (10, 20) with lift 1, the content stands at (10, 19). A layout that
                // puts it at (10, 50) makes that the new m_restPos, and the content goes on to
                // (10, 49); the Move event of that step matches and ends the exchange.
                m_restPos = now;
                if (m_lift != 0)
                    content->move(m_restPos - QPoint(0, m_lift));
            }
            break;
        }
        case QEvent::Resize:
            if (m_shown)
                m_plateSize = content->size();
            placeSheen();
            break;
        default:
            break;
        }
        return false;
    }
    if (m_trackingPointer && event->type() == QEvent::MouseMove) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == content || content->isAncestorOf(widget))) {
            const auto *move = static_cast<QMouseEvent *>(event);
            // The event's own position is in the child's coordinates, so the global one is mapped
            // to the content's, which hoverAt() expects.
            hoverAt(content->mapFromGlobal(move->globalPosition()));
        }
    }
    return false;
}

void OverviewWidgetPlateModifier::paintBehind(QPainter &painter, const QRectF &rect)
{
    const bool isLight = light();
    const qreal level = m_raise->value();
    // This local is a Look and hides the class constant of the same name, the light's resting
    // point.
    const Look rest = look(isLight, false);
    const Look raised = look(isLight, true);
    const qreal dpr = target() ? target()->devicePixelRatioF() : 1.0;
    const QPainterPath shape = continuousRoundedRect(rect, cornerRadius);

    painter.save();
    painter.fillPath(shape, palette::surfaceRaised());

    QLinearGradient face(rect.left() + 0.2 * rect.width(), rect.top(), rect.left() + 0.85 * rect.width(),
                         rect.bottom());
    if (isLight) {
        face.setColorAt(0, withAlpha(Qt::white, 0.9));
        face.setColorAt(0.42, withAlpha(Qt::white, 0));
        face.setColorAt(1, withAlpha(warmBrown, 0.05));
    } else {
        face.setColorAt(0, withAlpha(Qt::white, 0.055));
        face.setColorAt(0.34, withAlpha(Qt::white, 0.012));
        face.setColorAt(1, withAlpha(Qt::black, 0.22));
    }
    painter.fillPath(shape, face);

    // The textures below are rectangles; the clip gives them the rounded corners, and intersecting
    // keeps a clip the caller has set.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, brushedSurface(rect.size(), float(rest.brushedIntensity), dpr));
    const qreal structure = rest.structureIntensity + (raised.structureIntensity - rest.structureIntensity) * level;
    painter.drawImage(rect, cardStructure(rect.size(), m_lightUV, float(structure), dpr));

    QLinearGradient highlight(rect.topLeft(), rect.topLeft() + QPointF(0, 1));
    highlight.setColorAt(0, withAlpha(Qt::white, rest.highlightOpacity));
    highlight.setColorAt(1, withAlpha(Qt::white, 0));
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), highlight);
    painter.restore();
}

void OverviewWidgetPlateModifier::paintShadows(QPainter &painter, const QRectF &plateRect) const
{
    const bool isLight = light();
    const qreal level = m_raise->value();
    const Look rest = look(isLight, false);
    const Look raised = look(isLight, true);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSizeF size = plateRect.size();

    // Ambient first (furthest down), then the contact shadow; between rest and
    // raised the two looks cross-fade.
    const qreal ambientY = rest.ambientOffsetY + (raised.ambientOffsetY - rest.ambientOffsetY) * level;
    const auto drawLayer = [&](const QColor &color, qreal blur, qreal y, qreal weight) {
        // At level 0 or 1 one look has no weight and two layers are drawn; in between there are
        // four.
        if (weight <= 0)
            return;
        // The colour goes in opaque and its alpha into the draw opacity: the raised ambient shadow
        // in light, 0.24, counts 0.12 at level 0.5. Blurs are not interpolated, so softShadow() is
        // asked for the fixed blurs of the two looks alone.
        softShadow(SoftShape::continuousRoundedRect, size, cornerRadius, blur, opaque(color), dpr)
            .draw(painter, plateRect.topLeft(), QPointF(0, y), color.alphaF() * weight);
    };
    drawLayer(rest.ambientColor, rest.ambientBlur, ambientY, 1 - level);
    drawLayer(raised.ambientColor, raised.ambientBlur, ambientY, level);
    drawLayer(rest.contactColor, rest.contactBlur, 1, 1 - level);
    drawLayer(raised.contactColor, raised.contactBlur, 1, level);
}

void OverviewWidgetPlateModifier::paintRim(QPainter &painter, const QRectF &plateRect) const
{
    painter.setPen(QPen(atOpacity(palette::border(), look(light(), false).rimOpacity), 1, Qt::SolidLine, Qt::FlatCap,
                        Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(plateRect, cornerRadius));
}

} // namespace orvo
