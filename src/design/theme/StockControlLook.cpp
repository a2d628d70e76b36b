/*
 * Paints the widgets' standard controls from a style option: fields, buttons, check boxes, menus,
 * item rows, headers, tabs and progress bars. Inks and fills come mostly from the option's
 * palette, in its Active group, while accent, danger and focus colours come from the named
 * palette. State flags pick the washes and frames; fields and framed buttons reduce to a FieldLook
 * that paintField draws. Painter changes are wrapped in save and restore, so a caller gets its
 * painter back as it was.
 */
#include "design/theme/StockControlLook.h"

#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/Palette.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPainterPath>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <QVariant>
#include <QWidget>

namespace orvo::stock_look {

namespace {

QColor stockInk(const QStyleOption *option)
{
    // The active ink, also for disabled controls: their frames fade by their
    // own factor, not by the disabled text's.
    return option->palette.color(QPalette::Active, QPalette::Text);
}

bool stockEnabled(const QStyleOption *option)
{
    return option->state & QStyle::State_Enabled;
}

// wash laid over an opaque (or transparent) base, as one colour.
QColor stockOver(const QColor &base, const QColor &wash)
{
    // The mix below keeps the base's alpha, so over a transparent base the wash would vanish. It
    // is returned as it is instead.
    if (base.alpha() == 0)
        return wash;
    const qreal a = wash.alphaF();
    // Plain linear mixing per channel: black at 0.1 over white gives 0 * 0.1 + 1 * 0.9 = 0.9.
    auto mix = [a](float b, float w) { return float(w * a + b * (1 - a)); };
    QColor out = QColor::fromRgbF(mix(base.redF(), wash.redF()), mix(base.greenF(), wash.greenF()),
                                  mix(base.blueF(), wash.blueF()));
    // The base's own opacity is kept, so a translucent base stays as translucent as before.
    out.setAlphaF(base.alphaF());
    return out;
}

// A one-pixel pen is centred on its path, so the path must run through pixel centres to give a
// crisp line. A 16-pixel box at 0 becomes 0.5 to 15.5.
QRectF stockHalfPixelRect(const QRect &rect)
{
    return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
}

// Draws the arrow afresh at the requested size rather than keeping a bitmap. The ink is read from
// the palette on each paint, so a repaint after a theme change picks up the new colour.
class StockChevronEngine final : public QIconEngine
{
public:
    explicit StockChevronEngine(Qt::ArrowType direction)
        : m_direction(direction)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor ink = palette::textPrimary();
        if (mode == QIcon::Disabled)
            ink = atOpacity(ink, 0.35);
        const QRectF r(rect);
        // Half the arrow's height, taken from the shorter side so that it fits an oblong rect. At
        // 20 pixels h is 4.4: the arrow is 8.8 high and 4.4 wide.
        const qreal h = qMin(r.width(), r.height()) * 0.22;
        const QPointF c = r.center();
        // The sign decides which side the tip is on. Any direction other than LeftArrow draws a
        // right-pointing one.
        const qreal dx = m_direction == Qt::LeftArrow ? h / 2 : -h / 2;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(c.x() + dx, c.y() - h);
        path.lineTo(c.x() - dx, c.y());
        path.lineTo(c.x() + dx, c.y() + h);
        painter->drawPath(path);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap holds undefined pixels, so it must be cleared before the stroke is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon calls this when a shared icon has to detach; the direction is the engine's whole
    // state.
    QIconEngine *clone() const override { return new StockChevronEngine(m_direction); }

private:
    Qt::ArrowType m_direction;
};

} // namespace

QIcon chevronIcon(Qt::ArrowType direction)
{
    // QIcon takes ownership of the engine.
    return QIcon(new StockChevronEngine(direction));
}

bool hasError(const QWidget *widget)
{
    // A null widget or a property that was never set counts as no error, since an invalid QVariant
    // converts to false.
    return widget && widget->property(kFieldErrorProperty).toBool();
}

QColor outlineColor(const QStyleOption *option, qreal strength)
{
    return atOpacity(stockInk(option), strength);
}

// Later states override earlier ones: hover sets the frame, focus replaces it, and an error
// replaces its colour again. A disabled field returns before focus and error are looked at.
FieldLook fieldLook(const QStyleOption *option, const QWidget *widget)
{
    const bool enabled = stockEnabled(option);
    const bool focused = enabled && (option->state & QStyle::State_HasFocus);
    const bool hovered = enabled && (option->state & QStyle::State_MouseOver);
    FieldLook look;
    look.fill = option->palette.color(QPalette::Active, QPalette::Base);
    if (!enabled) {
        look.fill = atOpacity(look.fill, 0.5);
        look.frame = outlineColor(option, 0.15);
        return look;
    }
    look.frame = outlineColor(option, hovered ? 0.5 : 0.3);
    if (focused) {
        look.frame = palette::focusRing();
        look.frameWidth = 2;
    }
    // Only the colours change here, so a focused field with an error keeps the two-pixel frame and
    // still shows its focus by width.
    if (hasError(widget)) {
        look.frame = palette::danger();
        look.fill = stockOver(look.fill, atOpacity(palette::danger(), 0.06));
    }
    return look;
}

void paintField(QPainter *painter, const QRectF &rect, const FieldLook &look, qreal radius)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on its path, so moving in by half its width keeps it inside rect. A
    // 2-pixel frame is inset by 1 and covers the outermost two pixels.
    const qreal inset = look.frameWidth / 2;
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    painter->setPen(Qt::NoPen);
    painter->setBrush(look.fill);
    painter->drawRoundedRect(r, radius, radius);
    painter->setPen(QPen(look.frame, look.frameWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(r, radius, radius);
    painter->restore();
}

void paintChevron(QPainter *painter, const QRectF &rect, const QColor &color, bool up, qreal w)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    const QPointF c = rect.center();
    // w is the full width, and the height comes out at half of it. With w at 8, h is 4 and dy is 2
    // either way, so the arrow is 8 wide and 4 high. A positive dy puts the ends below the centre
    // and the tip above.
    const qreal h = w / 2;
    const qreal dy = up ? h / 2 : -h / 2;
    QPainterPath path;
    path.moveTo(c.x() - h, c.y() + dy);
    path.lineTo(c.x(), c.y() - dy);
    path.lineTo(c.x() + h, c.y() + dy);
    painter->drawPath(path);
    painter->restore();
}

void paintCheckIndicator(QPainter *painter, QStyle::PrimitiveElement element, const QStyleOption *option,
                         const QWidget *widget)
{
    const bool enabled = stockEnabled(option);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF r = stockHalfPixelRect(option->rect);
    const bool radio = element == QStyle::PE_IndicatorRadioButton;
    // A partly checked box counts as on: it gets the accent fill and differs from a checked one
    // only in its mark.
    const bool on = option->state & (QStyle::State_On | QStyle::State_NoChange);
    // Half the width turns the rounded rect into a circle for a radio button.
    const qreal radius = radio ? r.width() / 2 : 3;
    // Disabled fading is done once on the painter, so fill, outline and mark all fade together.
    painter->setOpacity(enabled ? 1.0 : 0.45);
    painter->setBrush(on ? palette::accentFill() : option->palette.color(QPalette::Active, QPalette::Base));
    QColor outline = on ? palette::accentFill() : outlineColor(option, 0.55);
    if ((option->state & QStyle::State_MouseOver) && enabled && !on)
        outline = stockInk(option);
    // Tested after hover so that the error colour wins. A box that is on keeps its accent outline.
    if (hasError(widget) && !on)
        outline = palette::danger();
    painter->setPen(QPen(outline, 1));
    painter->drawRoundedRect(r, radius, radius);
    if (on) {
        painter->setPen(QPen(palette::onAccent(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        // The radio case comes first, so a radio button in the NoChange state also gets the dot.
        // Its radii are 0.2 of the box, making it 40 percent as wide.
        if (radio) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette::onAccent());
            painter->drawEllipse(r.center(), r.width() * 0.2, r.height() * 0.2);
        } else if (option->state & QStyle::State_NoChange) {
            // A partly checked box gets a level dash, inset by 0.28 of the width at both ends.
            painter->drawLine(QPointF(r.left() + r.width() * 0.28, r.center().y()),
                              QPointF(r.right() - r.width() * 0.28, r.center().y()));
        } else {
            QPainterPath tick;
            // The tick's points are fractions of the box, so it scales with the indicator size:
            // down from the left to a low point at 0.43, then up to the right.
            tick.moveTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.52);
            tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
            tick.lineTo(r.left() + r.width() * 0.76, r.top() + r.height() * 0.32);
            painter->drawPath(tick);
        }
    }
    // The keyboard's focus rings the whole box and its label (FocusRing,
    // installed with the console's keys): beside the window's edge a ring
    // round the box alone would be cut.
    painter->restore();
}

namespace {

// A wash under a button that has no panel of its own: only while it is
// hovered, pressed or on.
void stockPaintButtonWash(QPainter *painter, const QStyleOption *option, qreal radius)
{
    const QColor ink = stockInk(option);
    // Starting from transparent leaves an idle button with nothing visible, and stockOver then
    // returns the wash itself as the fill.
    QColor fill = Qt::transparent;
    if (option->state & QStyle::State_On)
        fill = option->palette.color(QPalette::Active, QPalette::Highlight);
    // Pressed is tested before hovered, because a pressed button is usually under the mouse as
    // well and the two washes must not add up.
    if (option->state & QStyle::State_Sunken)
        fill = stockOver(fill, atOpacity(ink, 0.12));
    else if (option->state & QStyle::State_MouseOver)
        fill = stockOver(fill, atOpacity(ink, 0.07));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(option->rect), radius, radius);
    painter->restore();
}

} // namespace

// Focus alone is not enough: the keyboard flag must be set too, so focus gained by a click need
// not show an outline.
bool showsKeyboardFocus(const QStyleOption *option)
{
    return stockEnabled(option) && (option->state & QStyle::State_HasFocus)
           && (option->state & QStyle::State_KeyboardFocusChange);
}

void paintFocusOutline(QPainter *painter, const QRectF &rect, qreal radius)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(palette::focusRing(), 2));
    painter->setBrush(Qt::NoBrush);
    // The inset of 1 is half the pen, which keeps the ring inside rect. Taking 1 off the radius as
    // well makes the ring's outer edge follow the requested corner; the clamp stops a radius below
    // 1 from turning negative.
    painter->drawRoundedRect(rect.adjusted(1, 1, -1, -1), std::max<qreal>(0, radius - 1), std::max<qreal>(0, radius - 1));
    painter->restore();
}

void paintFlatButtonFocus(QPainter *painter, const QStyleOption *option, const QWidget *widget)
{
    if (!showsKeyboardFocus(option))
        return;
    // Covers flat buttons without text and auto-raise tool buttons; others get no outline here.
    // The radii, 4 and 5, match those of the washes the two kinds are painted with.
    if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        button && (button->features & QStyleOptionButton::Flat) && button->text.isEmpty()) {
        paintFocusOutline(painter, QRectF(option->rect), 4);
    } else if (const auto *tool = qobject_cast<const QToolButton *>(widget);
               tool && tool->autoRaise() && qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
        paintFocusOutline(painter, QRectF(option->rect), 5);
    }
}

void paintButtonPanel(QPainter *painter, const QStyleOption *option, const QWidget *widget)
{
    // A flat button (a caption, a link, a sheet's close) has no frame.
    if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        button && (button->features & QStyleOptionButton::Flat)) {
        stockPaintButtonWash(painter, option, 4);
        return;
    }
    const bool enabled = stockEnabled(option);
    const bool down = option->state & QStyle::State_Sunken;
    const bool checked = option->state & QStyle::State_On;
    const bool hovered = enabled && (option->state & QStyle::State_MouseOver);
    const bool focused = enabled && (option->state & QStyle::State_HasFocus);
    const QColor ink = stockInk(option);
    // The fill is built in layers: the button colour, replaced by the highlight when checked, then
    // one wash for pressed or hovered. A checked button therefore still reacts to the mouse.
    QColor fill = option->palette.color(QPalette::Active, QPalette::Button);
    if (checked)
        fill = option->palette.color(QPalette::Active, QPalette::Highlight);
    if (down)
        fill = stockOver(fill, atOpacity(ink, 0.10));
    else if (hovered)
        fill = stockOver(fill, atOpacity(ink, 0.05));
    FieldLook look{fill, outlineColor(option, hovered ? 0.5 : 0.3), 1};
    // Replaces the whole look but starts from the fill above, so a disabled checked button still
    // shows a faded highlight.
    if (!enabled)
        look = {atOpacity(fill, 0.5), outlineColor(option, 0.15), 1};
    // The comma joins both assignments into one statement, so the condition governs the width as
    // well as the colour.
    if (focused)
        look.frame = palette::focusRing(), look.frameWidth = 2;
    // Runs last so that the error colour replaces the focus colour while the focus width stays.
    // Unlike in fieldLook, a disabled button takes it too.
    if (hasError(widget))
        look.frame = palette::danger();
    paintField(painter, QRectF(option->rect), look, 6);
}

void paintToolButtonPanel(QPainter *painter, const QStyleOption *option, const QWidget *widget)
{
    const auto *tool = qobject_cast<const QToolButton *>(widget);
    // Without a QToolButton there is no auto-raise setting to read, so a null or different widget
    // gets the framed panel.
    if (!tool || !tool->autoRaise()) {
        paintButtonPanel(painter, option, widget);
        return;
    }
    // A raised tool button shows only a wash while it is hovered, pressed or on.
    stockPaintButtonWash(painter, option, 5);
}

void paintMenuItemBackground(QPainter *painter, const QStyleOption *option)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // No state is tested here: every call paints the wash, so the caller decides which item is
    // highlighted.
    painter->setBrush(atOpacity(stockInk(option), 0.08));
    painter->drawRoundedRect(QRectF(option->rect).adjusted(3, 0, -3, 0), 4, 4);
    painter->restore();
}

void paintMenuSeparator(QPainter *painter, const QStyleOption *option)
{
    const QRect r = option->rect;
    const int y = r.center().y();
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Mid), 1));
    // The line stops 8 pixels short of either side, so it doesn't touch the menu's frame.
    painter->drawLine(r.left() + 8, y, r.right() - 8, y);
    painter->restore();
}

void paintItemPanel(QPainter *painter, const QStyleOption *option)
{
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    // The item's own background goes down first; selection or hover is then laid over it.
    // Selection excludes the hover wash, so a selected row looks the same under the mouse.
    if (item && item->backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(option->rect, item->backgroundBrush);
    if (option->state & QStyle::State_Selected)
        painter->fillRect(option->rect, option->palette.color(QPalette::Active, QPalette::Highlight));
    else if ((option->state & QStyle::State_MouseOver) && stockEnabled(option))
        painter->fillRect(option->rect, atOpacity(stockInk(option), 0.05));
}

void paintHeaderSection(QPainter *painter, const QStyleOption *option)
{
    const QRect r = option->rect;
    QColor fill = option->palette.color(QPalette::Active, QPalette::Base);
    if (option->state & QStyle::State_Sunken)
        fill = stockOver(fill, atOpacity(stockInk(option), 0.08));
    else if ((option->state & QStyle::State_MouseOver) && stockEnabled(option))
        fill = stockOver(fill, atOpacity(stockInk(option), 0.04));
    // The fill must precede the lines, as it covers the whole section including the pixels they
    // use.
    painter->fillRect(r, fill);
    painter->save();
    painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Mid), 1));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    // The last or only section gets no divider on its right. If the option is not a header option,
    // last is false and the divider is drawn.
    const bool last = header
                      && (header->position == QStyleOptionHeader::End
                          || header->position == QStyleOptionHeader::OnlyOneSection);
    // The divider separates columns, so vertical headers skip it. It is 5 pixels shorter at top
    // and bottom.
    if (!last && (!header || header->orientation == Qt::Horizontal))
        painter->drawLine(r.right(), r.top() + 5, r.right(), r.bottom() - 5);
    painter->restore();
}

void paintTabShape(QPainter *painter, const QStyleOption *option)
{
    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    const bool selected = option->state & QStyle::State_Selected;
    const QRect r = option->rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!selected && (option->state & QStyle::State_MouseOver) && stockEnabled(option)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(atOpacity(stockInk(option), 0.05));
        painter->drawRoundedRect(QRectF(r).adjusted(2, 3, -2, -3), 5, 5);
    }
    if (selected) {
        // The current tab is underlined in the accent on the side facing its page.
        const bool south = tab && (tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth);
        const bool west = tab && (tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::TriangularWest);
        const bool east = tab && (tab->shape == QTabBar::RoundedEast || tab->shape == QTabBar::TriangularEast);
        // The default suits tabs above their page. QRect::bottom() is the last row inside, so a
        // tab 30 high at 0 gets its line on rows 28 and 29; at 100 wide the line is 88 long. The
        // branches below move it to the top, right or left edge for the other sides.
        QRect line(r.left() + 6, r.bottom() - 1, r.width() - 12, 2);
        if (south)
            line.moveTop(r.top());
        else if (west)
            line = QRect(r.right() - 1, r.top() + 6, 2, r.height() - 12);
        else if (east)
            line = QRect(r.left(), r.top() + 6, 2, r.height() - 12);
        painter->fillRect(line, stockEnabled(option) ? palette::accent() : outlineColor(option, 0.3));
    }
    painter->restore();
}

void paintProgressGroove(QPainter *painter, const QStyleOption *option)
{
    const QRectF r(option->rect);
    // Half the height gives round ends on a thin bar, capped at 4: a bar 6 high gets 3, one 20
    // high gets 4.
    const qreal radius = qMin<qreal>(r.height() / 2, 4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(outlineColor(option, 0.14));
    painter->drawRoundedRect(r, radius, radius);
    painter->restore();
}

bool paintProgressContents(QPainter *painter, const QStyleOption *option)
{
    const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
    // An empty range has no fraction, and dividing by it would fail. False tells the caller that
    // nothing was handled; QProgressBar uses a range of 0 to 0 for a busy bar.
    if (!bar || bar->maximum <= bar->minimum)
        return false;
    // Progress outside the range is clamped: 30 in a range of 20 to 60 gives 0.25, and anything
    // below 20 gives 0.
    const qreal fraction = qBound(0.0, qreal(bar->progress - bar->minimum) / qreal(bar->maximum - bar->minimum), 1.0);
    // Still true, because an empty bar is fully handled by drawing nothing.
    if (fraction <= 0)
        return true;
    const QRectF r(option->rect);
    const bool horizontal = bar->state & QStyle::State_Horizontal;
    QRectF done = r;
    if (horizontal) {
        done.setWidth(r.width() * fraction);
        // The two conditions act as an exclusive or: the bar fills from the right if it is either
        // inverted or right-to-left, and from the left if both hold, as they cancel out.
        if (bar->invertedAppearance != (bar->direction == Qt::RightToLeft))
            done.moveRight(r.right());
    } else {
        // Vertical bars grow upwards from the bottom. At 0.25 of a bar 200 high the filled part
        // starts 150 down; inverting moves that same part to the top.
        done.setTop(r.bottom() - r.height() * fraction);
        if (bar->invertedAppearance)
            done.moveTop(r.top());
    }
    const qreal radius = qMin<qreal>(qMin(r.height(), r.width()) / 2, 4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setOpacity(stockEnabled(option) ? 1.0 : 0.45);
    painter->setBrush(palette::accentFill());
    painter->drawRoundedRect(done, radius, radius);
    painter->restore();
    return true;
}

void paintProgressLabel(QPainter *painter, const QStyleOption *option)
{
    const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
    // A label that is hidden or empty, or an option of another type, leaves the painter untouched.
    if (!bar || !bar->textVisible || bar->text.isEmpty())
        return;
    painter->save();
    QColor ink = option->palette.color(QPalette::Active, QPalette::Text);
    if (!stockEnabled(option))
        ink = atOpacity(ink, 0.45);
    painter->setPen(ink);
    painter->drawText(option->rect, Qt::AlignCenter | Qt::TextSingleLine, bar->text);
    painter->restore();
}

} // namespace orvo::stock_look
