// The console's complex stock controls (combo boxes, spin boxes, scroll
// bars): where their parts sit and how they are drawn.
#include "design/theme/OrvoProxyStyle.h"

#include "design/theme/Palette.h"
#include "design/theme/StockControlLook.h"

#include <QAbstractSpinBox>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>
#include <QVariant>

namespace orvo {

namespace {

// Key shared by hideMenuArrow, which sets it, and the tool button case of drawComplexControl,
// which reads it. A button that never had it set yields an invalid QVariant, which toBool turns
// into false, so arrows stay by default.
constexpr char kMenuArrowHiddenProperty[] = "orvoMenuArrowHidden";

} // namespace

// The mark lives on the button itself and only changes painting: the menu stays attached and opens
// as before. The pointer is used unchecked, so it must not be null.
void hideMenuArrow(QToolButton *button)
{
    button->setProperty(kMenuArrowHiddenProperty, true);
    // Setting a dynamic property doesn't repaint a widget by itself, so without this the old arrow
    // could stay on screen until something else redraws the button.
    button->update();
}

// Both the drawing code here and Qt's hit testing ask for these rectangles, so a part moved here
// is also pressed where it is painted.
QRect OrvoProxyStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                     SubControl subControl, const QWidget *widget) const
{
    if (control == CC_ComboBox && subControl == SC_ComboBoxEditField) {
        // A drop-down's text starts where a text field's does.
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        // Only the left edge moves, so the text area narrows by the inset and its right edge still
        // meets the arrow. If the cast fails, the inset for a non-editable box is used.
        return QProxyStyle::subControlRect(control, option, subControl, widget)
            .adjusted(stock_look::comboTextInset(combo && combo->editable), 0, 0, 0);
    }
    if (control == CC_SpinBox && subControl == SC_SpinBoxEditField) {
        // So does a spin or time field's editor.
        return QProxyStyle::subControlRect(control, option, subControl, widget)
            .adjusted(stock_look::spinTextInset, 0, 0, 0);
    }
    if (control != CC_ScrollBar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    // Slim bars without arrow buttons: the groove is the whole bar.
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect r = bar->rect;
    const int length = horizontal ? r.width() : r.height();
    const int range = bar->maximum - bar->minimum;
    // With nothing to scroll (range 0) the slider keeps the full length, which also avoids a
    // needless division.
    int sliderLength = length;
    if (range > 0) {
        // The slider takes the share of the bar that one page has of the whole content. With a
        // length of 200, values 0 to 300 and a page step of 100, that is 100 * 200 / 400 = 50. The
        // product is formed in 64 bits because large documents could overflow an int.
        sliderLength = int(qint64(bar->pageStep) * length / (qint64(range) + bar->pageStep));
        // Long content would shrink the slider to almost nothing, so the metric sets a floor. That
        // floor is itself capped at the bar's length, since qBound needs its lower bound not to
        // exceed the upper one: a floor of 30 in a bar of 20 becomes 20.
        sliderLength = qBound(qMin(pixelMetric(PM_ScrollBarSliderMin, bar, widget), length), sliderLength, length);
    }
    // The slider can travel only the length it leaves free. In the example above that is 150, so
    // position 150 of 300 starts it at 75. sliderPosition follows the drag even while the bar's
    // value is not being tracked.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - sliderLength, bar->upsideDown);
    // Turns an offset and size along the bar into a rectangle across its full thickness, so the
    // cases below need no regard for orientation.
    auto span = [&](int from, int size) {
        return horizontal ? QRect(r.left() + from, r.top(), size, r.height())
                          : QRect(r.left(), r.top() + from, r.width(), size);
    };
    switch (subControl) {
    case SC_ScrollBarGroove:
        return r;
    case SC_ScrollBarSlider:
        return span(start, sliderLength);
    case SC_ScrollBarSubPage:
        // The two page areas and the slider tile the groove without gap or overlap: 0 to 75, 75 to
        // 125 and 125 to 200 in the example.
        return span(0, start);
    case SC_ScrollBarAddPage:
        return span(start + sliderLength, length - start - sliderLength);
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
    case SC_ScrollBarFirst:
    case SC_ScrollBarLast:
        return {};
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

// A case returns once it has painted the control. An option of an unexpected type breaks out
// instead and reaches the base style at the end.
void OrvoProxyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                        QPainter *painter, const QWidget *widget) const
{
    switch (control) {
    case CC_ScrollBar:
        if (qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            drawScrollBar(option, painter, widget);
            return;
        }
        break;
    case CC_ComboBox:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            // Only the frame and arrow are painted here; QComboBox draws its current text in a
            // separate step, as a control element.
            if (combo->frame)
                stock_look::paintField(painter, QRectF(option->rect), stock_look::fieldLook(option, widget));
            const QRect arrow = subControlRect(control, option, SC_ComboBoxArrow, widget);
            const bool enabled = option->state & State_Enabled;
            stock_look::paintChevron(painter, QRectF(arrow).adjusted(0, 0, -4, 0),
                                     stock_look::outlineColor(option, enabled ? 0.65 : 0.3));
            return;
        }
        break;
    case CC_SpinBox:
        if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option)) {
            drawSpinBox(spin, painter, widget);
            return;
        }
        break;
    case CC_Slider:
        if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            drawSlider(slider, painter, widget);
            return;
        }
        break;
    case CC_ToolButton:
        if (const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option);
            tool && widget && widget->property(kMenuArrowHiddenProperty).toBool()) {
            // The base style draws the arrow for any button with a menu.
            QStyleOptionToolButton plain(*tool);
            // The option is const, so the flag is cleared on a copy that lives just for this call.
            plain.features &= ~QStyleOptionToolButton::HasMenu;
            QProxyStyle::drawComplexControl(control, &plain, painter, widget);
        } else {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
        }
        // Painted last so that the base style's button panel can't cover the focus look.
        stock_look::paintFlatButtonFocus(painter, option, widget);
        return;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Paints the slider alone, with no groove behind it. The option is cast without a check, so
// callers must have tested its type, as drawComplexControl does.
void OrvoProxyStyle::drawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF slider = QRectF(subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget)).adjusted(2, 2, -2, -2);
    // Hovering over the groove beside the slider doesn't strengthen it; the slider itself must be
    // the active part.
    const bool active = (option->activeSubControls & SC_ScrollBarSlider)
                        && (option->state & (State_MouseOver | State_Sunken));
    const QColor text = option->palette.color(QPalette::Text);
    painter->setPen(Qt::NoPen);
    painter->setBrush(atOpacity(text, active ? 0.45 : 0.25));
    // Half the shorter side gives fully round ends: a bar 10 wide leaves a slider 6 wide after the
    // insets, so the radius is 3.
    const qreal radius = qMin(slider.width(), slider.height()) / 2;
    if (bar->maximum > bar->minimum)
        painter->drawRoundedRect(slider, radius, radius);
    painter->restore();
}

void OrvoProxyStyle::drawSpinBox(const QStyleOptionSpinBox *spin, QPainter *painter, const QWidget *widget) const
{
    if (spin->frame)
        stock_look::paintField(painter, QRectF(spin->rect), stock_look::fieldLook(spin, widget));
    if (spin->buttonSymbols == QAbstractSpinBox::NoButtons)
        return;
    const bool enabled = spin->state & State_Enabled;
    const auto paintStep = [&](SubControl sub, bool up, QAbstractSpinBox::StepEnabledFlag flag) {
        const QRectF r = QRectF(subControlRect(CC_SpinBox, spin, sub, widget)).adjusted(0, 1, -3, -1);
        // A step that is currently impossible, such as up at the maximum without wrapping, loses
        // its highlight and gets a fainter chevron, but the chevron is still drawn.
        const bool can = enabled && (spin->stepEnabled & flag);
        if (can && (spin->activeSubControls & sub) && (spin->state & (State_MouseOver | State_Sunken))) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(stock_look::outlineColor(spin, (spin->state & State_Sunken) ? 0.16 : 0.08));
            painter->drawRoundedRect(r, 3, 3);
            painter->restore();
        }
        stock_look::paintChevron(painter, r, stock_look::outlineColor(spin, can ? 0.65 : 0.25), up, 7);
    };
    paintStep(SC_SpinBoxUp, true, QAbstractSpinBox::StepUpEnabled);
    paintStep(SC_SpinBoxDown, false, QAbstractSpinBox::StepDownEnabled);
}

void OrvoProxyStyle::drawSlider(const QStyleOptionSlider *slider, QPainter *painter, const QWidget *widget) const
{
    const bool enabled = slider->state & State_Enabled;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const QRectF groove(subControlRect(CC_Slider, slider, SC_SliderGroove, widget));
    const QRectF handle(subControlRect(CC_Slider, slider, SC_SliderHandle, widget));
    const QPointF centre = handle.center();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Fades the whole slider at once, so the colours below need no disabled variants.
    painter->setOpacity(enabled ? 1.0 : 0.45);
    const QRectF track = horizontal ? QRectF(groove.left() + 2, groove.center().y() - 2, groove.width() - 4, 4)
                                    : QRectF(groove.center().x() - 2, groove.top() + 2, 4, groove.height() - 4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(stock_look::outlineColor(slider, 0.18));
    painter->drawRoundedRect(track, 2, 2);
    // The part from the minimum to the handle is filled in the accent.
    QRectF done = track;
    if (horizontal) {
        if (slider->upsideDown)
            done.setLeft(centre.x());
        else
            done.setRight(centre.x());
    } else if (slider->upsideDown) {
        done.setBottom(centre.y());
    } else {
        done.setTop(centre.y());
    }
    painter->setBrush(palette::accentFill());
    painter->drawRoundedRect(done, 2, 2);

    // Capped at 8 however large the handle: a handle of 14 by 14 gives 6, one of 20 by 20 gives 8
    // rather than 9.
    const qreal radius = qMin<qreal>(qMin(handle.width(), handle.height()) / 2 - 1, 8);
    QColor outline = stock_look::outlineColor(slider, 0.45);
    if (enabled && (slider->state & State_Sunken))
        outline = palette::accentFill();
    else if (enabled && (slider->activeSubControls & SC_SliderHandle) && (slider->state & State_MouseOver))
        outline = slider->palette.color(QPalette::Text);
    painter->setBrush(slider->palette.color(QPalette::Base));
    painter->setPen(QPen(outline, 1));
    // The pen is 1 wide and centred on the path, so the half pixel taken off keeps the outer edge
    // at the radius.
    painter->drawEllipse(centre, radius - 0.5, radius - 0.5);
    if (enabled && (slider->state & State_HasFocus)) {
        painter->setPen(QPen(palette::focusRing(), 1));
        painter->setBrush(Qt::NoBrush);
        // Leaves a gap of 1 around the handle: with radius 8 the ring covers 9 to 10.
        painter->drawEllipse(centre, radius + 1.5, radius + 1.5);
    }
    painter->restore();
}

} // namespace orvo
