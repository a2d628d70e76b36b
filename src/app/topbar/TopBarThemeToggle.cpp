/*
 * Draws a sun or a moon for the theme manager's current mode and asks the manager for the other
 * mode on a click. The mode is not copied here: it is read from the manager whenever it is needed.
 * A click changes nothing in the button directly; the manager's modeChanged signal leads to
 * refresh, which renews the tooltip and repaints. Hovering runs a separate animation that only
 * affects the symbol's colour.
 */
#include "app/topbar/TopBarThemeToggle.h"

#include "design/surfaces/FocusRing.h"
#include "design/theme/Drawing.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvo {

namespace {

constexpr qreal kSymbol = 13;
constexpr int kFrame = 20;

// A sun: a disc and eight rays, light strokes.
void paintSun(QPainter &painter, const QPointF &c, qreal size, const QColor &color)
{
    painter.setPen(QPen(color, 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // All lengths scale with size: at 13 the disc has radius 2.6 and the rays run from 4.42 to
    // 6.24 from the centre, just inside the half size of 6.5.
    const qreal disc = size * 0.2;
    painter.drawEllipse(c, disc, disc);
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 45 degrees make one full turn.
        const qreal a = i * M_PI / 4;
        const QPointF dir(std::cos(a), std::sin(a));
        painter.drawLine(c + dir * size * 0.34, c + dir * size * 0.48);
    }
}

// A crescent moon outline.
void paintMoon(QPainter &painter, const QPointF &c, qreal size, const QColor &color)
{
    const qreal r = size * 0.42;
    QPainterPath full;
    full.addEllipse(c, r, r);
    QPainterPath bite;
    // Shifts the cutting circle right and up, as y grows downwards. At size 13 the full circle has
    // radius 5.46 and the cutting one 4.64, with its centre about 3.0 right and 2.46 up, so the
    // crescent opens to the upper right.
    bite.addEllipse(c + QPointF(r * 0.55, -r * 0.45), r * 0.85, r * 0.85);
    painter.setPen(QPen(color, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Subtracting the paths before stroking gives one closed outline; stroking both circles would
    // show the arcs that overlap.
    painter.drawPath(full.subtracted(bite));
}

} // namespace

TopBarThemeToggle::TopBarThemeToggle(QWidget *parent)
    : TopBarThemeToggle(ThemeManager::shared(), parent)
{
}

TopBarThemeToggle::TopBarThemeToggle(ThemeManager &themeManager, QWidget *parent)
    : QAbstractButton(parent)
    , m_themeManager(themeManager)
    , m_hover(new OrvoTransition(0.0, this))
{
    setObjectName(QStringLiteral("themeToggle"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    attachFocusRing(this, {6, 2});
    connect(m_hover, &OrvoTransition::valueChanged, this, qOverload<>(&QWidget::update));
    // Also catches mode changes made elsewhere, so the symbol and the tooltip follow the manager
    // and not just this button's clicks.
    connect(&m_themeManager, &ThemeManager::modeChanged, this, &TopBarThemeToggle::refresh);
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_themeManager.setMode(nextMode(m_themeManager.mode())); });
    // No signal has arrived yet, so the first tooltip has to be set here.
    refresh();
}

TopBarThemeToggle::~TopBarThemeToggle() = default;

QString TopBarThemeToggle::nextMode(const QString &mode)
{
    // Any mode but light, an unknown one included, leads to light, so a press always reaches one
    // of the two modes.
    return mode == QLatin1String(ThemeManager::lightMode) ? QStringLiteral("dark")
                                                          : QString::fromLatin1(ThemeManager::lightMode);
}

QString TopBarThemeToggle::symbolName() const
{
    return m_themeManager.mode() == QLatin1String(ThemeManager::lightMode) ? QStringLiteral("moon")
                                                                           : QStringLiteral("sun.max");
}

void TopBarThemeToggle::refresh()
{
    // Names the mode a press leads to, not the current one.
    setToolTip(m_themeManager.mode() == QLatin1String(ThemeManager::lightMode) ? QStringLiteral("Switch to Night Mode")
                                                                               : QStringLiteral("Switch to Day Mode"));
    update();
}

QSize TopBarThemeToggle::sizeHint() const
{
    // The symbol of 13 leaves 3.5 free on each side of the 20 wide frame.
    return {kFrame, kFrame};
}

void TopBarThemeToggle::setHovered(bool hovered)
{
    // Starts an animation only on a real change, so a repeated event does not restart a running
    // fade.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hover->animateTo(hovered ? 1.0 : 0.0, motion::hoverMs, orvoEaseInOut());
}

void TopBarThemeToggle::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void TopBarThemeToggle::leaveEvent(QEvent *event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void TopBarThemeToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = mixColor(palette::textSecondary(), palette::textPrimary(), m_hover->value());
    // QRectF gives the exact middle, (10, 10) in a 20 x 20 widget, where the integer
    // QRect::center() would give (9, 9).
    const QPointF centre = QRectF(rect()).center();
    // Chosen through symbolName(), so the drawn shape and the reported name agree.
    if (symbolName() == QLatin1String("moon"))
        paintMoon(painter, centre, kSymbol, color);
    else
        paintSun(painter, centre, kSymbol, color);
}

} // namespace orvo
