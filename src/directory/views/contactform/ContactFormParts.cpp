/*
 * Draws the contact form's small parts: texts, glyphs, panes, checkboxes, text buttons and the
 * palette of multi-line editors. Colours arrive as FormColor functions and are called when a
 * colour is needed, so no part keeps a resolved colour that a theme change would make stale. The
 * self-painted widgets just repaint on such a change and call the function again in paintEvent,
 * while FormText and styleFormEditor write into a QPalette and so must rerun on appearanceChanged.
 * Disabled parts that fade do so to 0.4 of their normal strength.
 */
#include "directory/views/contactform/ContactFormParts.h"

#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace orvo {

// Resolves the three colours into the editor's palette at once and again on each
// appearanceChanged. A scroll area's text is painted on its viewport, a separate widget, so the
// viewport gets the same palette.
void styleFormEditor(QWidget *editor, qreal fillOpacity)
{
    const auto apply = [editor, fillOpacity] {
        QPalette colors = editor->palette();
        colors.setColor(QPalette::Base, atOpacity(palette::surfaceInset(), fillOpacity));
        colors.setColor(QPalette::Text, palette::textPrimary());
        colors.setColor(QPalette::PlaceholderText, palette::textSecondary());
        editor->setPalette(colors);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(editor))
            area->viewport()->setPalette(colors);
    };
    apply();
    // With the editor as context object, Qt drops this connection when the editor is destroyed, so
    // the captured pointer is not used afterwards.
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, editor, apply);
}

FormText::FormText(const QString &text, QFont font, FormColor color, QWidget *parent, qreal tracking)
    : QLabel(parent)
    , m_color(std::move(color))
{
    setTextFormat(Qt::PlainText);
    // Zero tracking leaves the letter spacing already set on the passed font untouched.
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    setFont(font);
    setText(text);
    applyColor();
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { applyColor(); });
}

// Keeps the function rather than its present result, so it must stay callable for as long as the
// label lives.
void FormText::setColor(FormColor color)
{
    m_color = std::move(color);
    applyColor();
}

void FormText::applyColor()
{
    QPalette colors = palette();
    const QColor ink = m_color();
    colors.setColor(QPalette::WindowText, ink);
    colors.setColor(QPalette::Text, ink);
    QColor faded = ink;
    faded.setAlphaF(ink.alphaF() * 0.4);
    // setColor without a group writes all colour groups, so the disabled ink has to be set after
    // the general one or it would be overwritten. The fade multiplies the ink's own alpha: 0.5
    // becomes 0.2.
    colors.setColor(QPalette::Disabled, QPalette::WindowText, faded);
    setPalette(colors);
}

void FormText::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
}

FormGlyph::FormGlyph(Shape shape, int side, FormColor color, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
    , m_side(side)
    , m_color(std::move(color))
{
    setFixedSize(side, side);
    // Clicks pass through the glyph to the widget beneath it, so a glyph laid over a control does
    // not block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    repaintOnThemeChange(this);
}

void FormGlyph::setShape(Shape shape)
{
    m_shape = shape;
    update();
}

// Shapes are laid out as fractions of the side length, so one set of coordinates serves all sizes.
void FormGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = m_color();
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.4);
    const qreal s = m_side;
    // Strokes grow with the glyph but stay visible when it is small: side 18 gives 2.0, side 9
    // would give 1.0 and is raised to 1.2.
    QPen pen(color, std::max<qreal>(1.2, s / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (m_shape) {
    case Shape::close:
        painter.setPen(pen);
        painter.drawLine(QPointF(s * 0.3, s * 0.3), QPointF(s * 0.7, s * 0.7));
        painter.drawLine(QPointF(s * 0.7, s * 0.3), QPointF(s * 0.3, s * 0.7));
        break;
    case Shape::chevronDown:
    case Shape::chevronUp: {
        painter.setPen(pen);
        const bool down = m_shape == Shape::chevronDown;
        // The y axis points down, so the down chevron has its ends at 0.35 and its middle at 0.65;
        // the up chevron swaps the two.
        const qreal top = down ? s * 0.35 : s * 0.65;
        const qreal bottom = down ? s * 0.65 : s * 0.35;
        painter.drawPolyline(QPolygonF{QPointF(s * 0.2, top), QPointF(s * 0.5, bottom), QPointF(s * 0.8, top)});
        break;
    }
    case Shape::star: {
        QPolygonF star;
        // Ten corners 36 degrees apart alternate between the outer radius (even i) and the inner
        // one (odd i). Starting at -90 degrees puts the first point at the top; i = 1 then lies at
        // -54 degrees on the inner radius.
        for (int i = 0; i < 10; ++i) {
            const qreal radius = (i % 2 == 0) ? s * 0.48 : s * 0.2;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(s / 2 + radius * std::cos(angle), s / 2 + radius * std::sin(angle));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(star);
        break;
    }
    case Shape::warning: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(QPolygonF{QPointF(s / 2, s * 0.05), QPointF(s * 0.97, s * 0.92), QPointF(s * 0.03, s * 0.92)});
        // The exclamation mark uses the surface colour, so it looks cut out of the triangle when
        // the glyph sits on that surface.
        painter.setPen(QPen(palette::surface(), std::max<qreal>(1.0, s / 9.0), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(s / 2, s * 0.38), QPointF(s / 2, s * 0.62));
        painter.drawPoint(QPointF(s / 2, s * 0.78));
        break;
    }
    case Shape::lock: {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half of the ellipse. Its ends lie at 0.08 + 0.25 = 0.33 of the side,
        // where the two straight legs begin and run down to the body at 0.45.
        painter.drawArc(QRectF(s * 0.28, s * 0.08, s * 0.44, s * 0.5), 0, 180 * 16);
        painter.drawLine(QPointF(s * 0.28, s * 0.33), QPointF(s * 0.28, s * 0.45));
        painter.drawLine(QPointF(s * 0.72, s * 0.33), QPointF(s * 0.72, s * 0.45));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(s * 0.15, s * 0.45, s * 0.7, s * 0.5), s * 0.08, s * 0.08);
        break;
    }
    case Shape::person: {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
        painter.drawEllipse(QRectF(s * 0.36, s * 0.22, s * 0.28, s * 0.28));
        QPainterPath shoulders;
        shoulders.moveTo(s * 0.22, s * 0.8);
        shoulders.cubicTo(s * 0.3, s * 0.55, s * 0.7, s * 0.55, s * 0.78, s * 0.8);
        painter.drawPath(shoulders);
        break;
    }
    }
}

FormPane::FormPane(FormColor fill, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_radius(radius)
{
    repaintOnThemeChange(this);
}

void FormPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill());
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

FormCheckbox::FormCheckbox(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setFont(interFont(12));
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and not by click, so ticking the box with the mouse leaves the keyboard
    // focus where it was.
    setFocusPolicy(Qt::TabFocus);
    attachFocusRing(this, {4, 2});
    repaintOnThemeChange(this);
}

// Box 14, gap 8, label, and 2 spare: a label 60 wide asks for 84. The first two add up to the 22
// at which paintEvent starts the text, so change them together.
QSize FormCheckbox::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {14 + 8 + metrics.horizontalAdvance(text()) + 2, std::max(18, metrics.height())};
}

void FormCheckbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal fade = isEnabled() ? 1.0 : 0.4;
    // The half-unit offset centres the 1-wide outline on pixels, and 13 plus half a pen on each
    // side fills the 14 box. At height 18 the top is 2.5, so the outline spans 2 to 16.
    const QRectF box(0.5, (height() - 14) / 2.0 + 0.5, 13, 13);
    painter.setPen(QPen(atOpacity(isChecked() ? palette::accent() : palette::border(), fade), 1));
    painter.setBrush(atOpacity(isChecked() ? palette::accent() : palette::surfaceInset(), fade));
    painter.drawRoundedRect(box, 3, 3);
    if (isChecked()) {
        painter.setPen(QPen(palette::onAccent(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF{QPointF(box.left() + 3, box.center().y()),
                                       QPointF(box.left() + 5.5, box.bottom() - 3.5),
                                       QPointF(box.right() - 3, box.top() + 3.5)});
    }
    painter.setPen(atOpacity(palette::textPrimary(), fade));
    painter.setFont(font());
    painter.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

FormTextButton::FormTextButton(const QString &text, QFont font, FormColor color, QWidget *parent)
    : QAbstractButton(parent)
    , m_font(std::move(font))
    , m_color(std::move(color))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    attachFocusRing(this, {3, 2});
    repaintOnThemeChange(this);
}

// Measures with m_font, the font paintEvent draws with; the widget's own font() is not used. The
// text is left-aligned, so the 4 spare units of width fall on its right.
QSize FormTextButton::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 4};
}

void FormTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    // Disabled is tested first, so a disabled button gets 0.4 whether or not it is down.
    painter.setPen(atOpacity(m_color(), isEnabled() ? (isDown() ? 0.6 : 1.0) : 0.4));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace orvo
