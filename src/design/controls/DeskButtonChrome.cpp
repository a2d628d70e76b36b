/*
 * Paints, measures and tracks the state of the desk buttons; the subclasses at the end only hand
 * over a Look of colours and sizes. Pointer events drive a hover transition whose value mixes the
 * plain and hover colours at each repaint. Focus events decide whether the rings show, and an
 * overlay draws them because they lie outside the widget's own rectangle. The size hint is kept
 * with the inputs it was measured from and reused until one of them differs.
 */
#include "design/controls/DeskButtonChrome.h"

#include "design/surfaces/FocusRing.h"
#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/ThemeManager.h"

#include <QFocusEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <vector>

namespace orvo {

namespace {

constexpr qreal plateRadius = 6;
constexpr qreal disabledOpacity = 0.45;
constexpr qreal pressedOpacity = 0.92;
// The outer ring reaches 5 points past the button plus half its 2-point stroke.
constexpr int ringReach = 7;

// Finds the face by label size and tracking, and makes it only when no entry has that exact pair.
// The list is static, so all desk buttons share it.
QFont labelFontOf(const DeskButtonChrome::Look &look)
{
    // A screen makes dozens of buttons in a handful of looks: each face made once.
    struct Made
    {
        qreal size;
        qreal tracking;
        QFont font;
    };
    static std::vector<Made> made;
    for (const Made &known : made) {
        if (known.size == look.labelSize && known.tracking == look.tracking)
            return known.font;
    }
    // Keeps the list to eight faces by starting over. Fonts are handed out by value, so buttons
    // already holding one are unaffected.
    if (made.size() >= 8)
        made.clear();
    made.push_back({look.labelSize, look.tracking, withTracking(monoFont(look.labelSize, FontWeight::Bold), look.tracking)});
    return made.back().font;
}

DynamicColor named(palette::Name name)
{
    return palette::entry(name);
}

DynamicColor namedAt(palette::Name name, qreal opacity)
{
    return palette::entry(name).atOpacity(opacity);
}

DynamicColor white()
{
    // Both colours of the pair are white, so this label stays the same when the appearance
    // changes.
    return dynamicColor(QColor(Qt::white), QColor(Qt::white));
}

} // namespace

DeskButtonChrome::DeskButtonChrome(const QString &text, const Look &look, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    // Keyboard focus comes from Tab, not from clicks, so the rings mean
    // "the keyboard is here".
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setLook(look);
    repaintOnThemeChange(this);
}

DeskButtonChrome::~DeskButtonChrome() = default;

// The kept measurement needs no reset here: its font, padding and minimum height are compared in
// sizeHint, so a look that alters one of them is measured again. A look that differs only in
// colours just needs the repaint.
void DeskButtonChrome::setLook(const Look &look)
{
    m_look = look;
    setFont(labelFontOf(look));
    updateGeometry();
    update();
}

QSizeF DeskButtonChrome::labelPadding() const
{
    // A padding set by a subclass wins over the look's and survives later setLook calls.
    if (m_padding)
        return *m_padding;
    return m_look.minHeight > 0 ? QSizeF(12, 6) : QSizeF(8, 4);
}

void DeskButtonChrome::setLabelPadding(QSizeF padding)
{
    m_padding = padding;
    updateGeometry();
    update();
}

// The caption reads "&" as a stock button does ("&&" is one "&"), so a data
// caption escaped with plainActionText shows as typed.
qreal DeskButtonChrome::shownTextWidth(const QFontMetricsF &metrics) const
{
    return metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, text()).width();
}

QSize DeskButtonChrome::sizeHint() const
{
    const bool hasIcon = !icon().isNull();
    const QSizeF padding = labelPadding();
    // Everything the size depends on must be compared here. An input left out would leave the
    // button at its old size after that input changed.
    if (m_measured && m_measured->text == text() && m_measured->font == font() && m_measured->icon == hasIcon
        && m_measured->iconSize == iconSize() && m_measured->padding == padding
        && m_measured->minHeight == m_look.minHeight)
        return m_measured->size;
    const QFontMetricsF metrics(font());
    qreal width = shownTextWidth(metrics);
    if (hasIcon)
        width += iconSize().width() + (text().isEmpty() ? 0 : 6);
    // With a text height of 14, a minimum of 32 wins over 14 + 2 * 6 = 26; with no minimum, a
    // height of 12 gives 12 + 2 * 4 = 20.
    const qreal height = std::max(m_look.minHeight, std::ceil(metrics.height()) + 2 * padding.height());
    const QSize size(int(std::ceil(width + 2 * padding.width())), int(std::ceil(height)));
    m_measured = Measured{text(), font(), hasIcon, iconSize(), padding, m_look.minHeight, size};
    return size;
}

QSize DeskButtonChrome::minimumSizeHint() const
{
    return sizeHint();
}

bool DeskButtonChrome::showsFocusRings() const
{
    return hasFocus() && isEnabled() && m_keyboardFocus;
}

void DeskButtonChrome::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // Disabled is tested first, so a button disabled while held down is drawn at 0.45, not 0.92.
    paintWithOpacity(painter, size(), !enabled ? disabledOpacity : (isDown() ? pressedOpacity : 1.0),
                     [this, enabled](QPainter &p) { paintChrome(p, enabled); });
}

void DeskButtonChrome::paintChrome(QPainter &painter, bool enabled) const
{

    // Hover shows only on an enabled button; the flag itself may be stale.
    const qreal hover = enabled && m_hover ? m_hover->value() : 0.0;
    // The outline runs along the widget's outermost pixels and the fill stays
    // inside it, so a translucent outline shows its own colour over what lies
    // behind the button rather than over its own fill.
    const QRectF bounds = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixColor(m_look.fill.current(), m_look.hoverFill.current(), hover));
    // The fill stops 1 point inside the edge, where the outline's stroke ends, and each radius
    // shrinks by its own inset so the corners stay concentric.
    painter.drawPath(continuousRoundedRect(bounds.adjusted(1, 1, -1, -1), plateRadius - 1));
    painter.setPen(QPen(mixColor(m_look.border.current(), m_look.hoverBorder.current(), hover), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), plateRadius - 0.5));

    const QColor labelColor = m_look.label.current();
    painter.setPen(labelColor);
    painter.setFont(font());
    QRectF content = QRectF(rect());
    if (!icon().isNull()) {
        const QFontMetricsF metrics(font());
        const qreal textWidth = shownTextWidth(metrics);
        // Icon and caption are centred as one group. In a button 100 wide, a 16 icon and a 40
        // caption make 62, so the icon starts at 19 and the caption at 41. The gap of 6 must match
        // the one in sizeHint.
        const qreal total = iconSize().width() + (text().isEmpty() ? 0 : 6 + textWidth);
        const qreal left = content.center().x() - total / 2;
        const QPixmap glyph = tintedPixmap(icon(), iconSize(), labelColor, devicePixelRatioF());
        painter.drawPixmap(QPointF(left, content.center().y() - iconSize().height() / 2.0), glyph);
        content.setLeft(left + iconSize().width() + 6);
        painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    } else {
        painter.drawText(content, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
}

void DeskButtonChrome::paintFocusRings(QPainter &painter, const QRectF &buttonRect) const
{
    if (!showsFocusRings())
        return;
    painter.setOpacity(isDown() ? pressedOpacity : 1.0);
    painter.setBrush(Qt::NoBrush);
    // The inner stroke covers 2 to 4 points outside the button and the outer one 4 to 6, so they
    // meet without a gap and stay within ringReach.
    painter.setPen(QPen(palette::canvas(), 2));
    painter.drawPath(continuousRoundedRect(buttonRect.adjusted(-3, -3, 3, 3), 8));
    painter.setPen(QPen(palette::focusRing(), 2));
    painter.drawPath(continuousRoundedRect(buttonRect.adjusted(-5, -5, 5, 5), 10));
}

bool DeskButtonChrome::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (isEnabled())
            setHovered(true);
        break;
    case QEvent::Leave:
        if (isEnabled())
            setHovered(false);
        break;
    default:
        break;
    }
    // The base class must still get each event, since painting, mouse and focus handling are
    // dispatched from there.
    return QAbstractButton::event(event);
}

void DeskButtonChrome::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // A new style or screen may measure the same caption differently.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        m_measured.reset();
    if (event->type() == QEvent::EnabledChange) {
        // Whether the rings show depends on the enabled state as well as on focus. Before the
        // first focus there is no overlay to switch.
        if (m_focusOverlay)
            m_focusOverlay->setActive(showsFocusRings());
        update();
    }
}

void DeskButtonChrome::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // Decided anew at each focus and set before showsFocusRings is asked below, which reads it. A
    // focus given for any other reason turns the rings off.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!m_focusOverlay) {
        // Made at the first focus, even one that shows no rings; setActive below then decides
        // whether it draws.
        m_focusOverlay = new OrvoSurfaceOverlay(this, QMargins(ringReach, ringReach, ringReach, ringReach),
                                                OrvoSurfaceOverlay::Placement::Focus,
                                                [this](QPainter &painter, const QRectF &buttonRect) {
                                                    paintFocusRings(painter, buttonRect);
                                                });
        // It hangs in the window or scroll view it was shown in, which may go
        // while this button lives on elsewhere: the next focus makes another.
        connect(m_focusOverlay, &QObject::destroyed, this, [this] { m_focusOverlay = nullptr; });
    }
    if (showsFocusRings())
        revealFocusRing(this, ringReach);
    m_focusOverlay->setActive(showsFocusRings());
}

void DeskButtonChrome::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    if (m_focusOverlay)
        m_focusOverlay->setActive(false);
}

void DeskButtonChrome::setHovered(bool hovered)
{
    // As the flag starts false, the first call to get past this is a hover, so the transition made
    // below starts at 0 and runs to 1.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // Made at the first hover: most buttons of a long list are never under the pointer.
    if (!m_hover) {
        m_hover = new OrvoTransition(0.0, this);
        connect(m_hover, &OrvoTransition::valueChanged, this, qOverload<>(&QWidget::update));
    }
    m_hover->animateTo(hovered ? 1.0 : 0.0, motion::hoverMs, orvoEaseInOut());
}

// Looks ---------------------------------------------------------------------

OrvoPrimaryButton::OrvoPrimaryButton(const QString &text, QWidget *parent)
    : DeskButtonChrome(text, primaryLook(), parent)
{
}

DeskButtonChrome::Look OrvoPrimaryButton::primaryLook()
{
    using palette::Name;
    // The values go by position, in the order of Look's fields: fill, hover fill, border, hover
    // border, label, label size, tracking, minimum height. Reordering the struct would silently
    // swap colours.
    return {named(Name::accentFill), namedAt(Name::accentFill, 0.88), named(Name::accentFill),
            namedAt(Name::accentFill, 0.88), named(Name::onAccent), 11, 0.66, 32};
}

OrvoSecondaryButton::OrvoSecondaryButton(const QString &text, QWidget *parent)
    : DeskButtonChrome(text, secondaryLook(), parent)
{
}

DeskButtonChrome::Look OrvoSecondaryButton::secondaryLook()
{
    using palette::Name;
    // Fill and hover fill are the same, so only the outline changes under the pointer.
    return {named(Name::surfaceRaised), named(Name::surfaceRaised), named(Name::border),
            named(Name::textPrimary), named(Name::textPrimary), 11, 0.66, 32};
}

OrvoDestructiveButton::OrvoDestructiveButton(const QString &text, QWidget *parent)
    : DeskButtonChrome(text, destructiveLook(), parent)
{
}

DeskButtonChrome::Look OrvoDestructiveButton::destructiveLook()
{
    using palette::Name;
    return {named(Name::danger), namedAt(Name::danger, 0.85), named(Name::danger), namedAt(Name::danger, 0.85),
            white(), 11, 0.66, 32};
}

// compactLook is static, so it can supply the base constructor's look before m_kind is set.
OrvoCompactButton::OrvoCompactButton(const QString &text, Kind kind, QWidget *parent)
    : DeskButtonChrome(text, compactLook(kind), parent)
    , m_kind(kind)
{
}

void OrvoCompactButton::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    setLook(compactLook(kind));
}

DeskButtonChrome::Look OrvoCompactButton::compactLook(Kind kind)
{
    using palette::Name;
    // All four kinds share the label size, a tracking of 0.06 times that size (9 * 0.06 = 0.54)
    // and a minimum height of 0, which selects the 8 by 4 padding. Changing kind therefore
    // recolours the button without resizing it.
    switch (kind) {
    case Kind::secondary:
        return {named(Name::surfaceRaised), named(Name::surfaceRaised), named(Name::border),
                named(Name::textPrimary), named(Name::textPrimary), 9, 0.54, 0};
    case Kind::selected:
        return {named(Name::selectionFill), named(Name::selectionFill), namedAt(Name::accent, 0.55),
                named(Name::textPrimary), named(Name::textPrimary), 9, 0.54, 0};
    case Kind::primary:
        return {named(Name::accentFill), namedAt(Name::accentFill, 0.88), named(Name::accentFill),
                namedAt(Name::accentFill, 0.88), named(Name::onAccent), 9, 0.54, 0};
    case Kind::destructive:
        // Unlike the full-size destructive button, the plate stays neutral and the red is in the
        // outline and label.
        return {named(Name::surfaceRaised), named(Name::surfaceRaised), namedAt(Name::danger, 0.5),
                named(Name::danger), named(Name::danger), 9, 0.54, 0};
    }
    // Reached only by a value outside the enum. Without a default case, the compiler can warn when
    // a new kind is not handled above.
    return compactLook(Kind::secondary);
}

} // namespace orvo
