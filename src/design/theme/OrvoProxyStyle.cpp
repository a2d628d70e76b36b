#include "design/theme/OrvoProxyStyle.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

namespace orvo {

QPalette orvoQPalette(Appearance a)
{
    QPalette p;
    const QColor text = palette::textPrimary(a);
    const QColor secondary = palette::textSecondary(a);
    auto setAll = [&p](QPalette::ColorRole role, const QColor &c) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
        p.setColor(QPalette::Disabled, role, c);
    };
    setAll(QPalette::Window, palette::canvas(a));
    setAll(QPalette::Base, palette::surface(a));
    setAll(QPalette::AlternateBase, palette::surfaceRaised(a));
    setAll(QPalette::Button, palette::surfaceRaised(a));
    setAll(QPalette::ToolTipBase, palette::surfaceRaised(a));
    setAll(QPalette::Light, palette::surfaceRaised(a));
    setAll(QPalette::Midlight, palette::surfaceInset(a));
    setAll(QPalette::Mid, palette::border(a));
    setAll(QPalette::Dark, palette::border(a));
    setAll(QPalette::Shadow, QColor(0, 0, 0));
    setAll(QPalette::Highlight, palette::selectionFill(a));
    setAll(QPalette::HighlightedText, text);
    setAll(QPalette::Link, palette::accent(a));
    setAll(QPalette::LinkVisited, palette::accent(a));
    setAll(QPalette::PlaceholderText, secondary);
    setAll(QPalette::BrightText, palette::danger(a));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        p.setColor(QPalette::Active, role, text);
        p.setColor(QPalette::Inactive, role, text);
        p.setColor(QPalette::Disabled, role, atOpacity(text, 0.45));
    }
    return p;
}

OrvoProxyStyle::OrvoProxyStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void OrvoProxyStyle::install(QApplication &application)
{
    application.setStyle(new OrvoProxyStyle);
    QApplication::setPalette(orvoQPalette(currentAppearance()));
    // Stock widgets set their text in the body face.
    QApplication::setFont(interFont(12));
    // Setting the palette repaints every widget, the self-painting ones included.
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, &application,
                     [](Appearance a) { QApplication::setPalette(orvoQPalette(a)); });
}

QPalette OrvoProxyStyle::standardPalette() const
{
    return orvoQPalette(currentAppearance());
}

void OrvoProxyStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QScrollBar *>(widget)
        || qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
    // Text keeps clear of the rounded outline.
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setTextMargins(6, 0, 6, 0);
}

void OrvoProxyStyle::unpolish(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setTextMargins(0, 0, 0, 0);
    QProxyStyle::unpolish(widget);
}

int OrvoProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return 10;
    case PM_ScrollBarSliderMin:
        return 24;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 14;
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 4;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int OrvoProxyStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_ScrollBar_Transient:
        return 0;
    case SH_ScrollBar_ContextMenu:
        return 0;
    case SH_ScrollBar_LeftClickAbsolutePosition:
        return 1;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

namespace {

// Stock widgets get their colours through the QPalette that install() sets
// from the design palette, so reading the option's palette keeps one source.
QColor roleColor(const QStyleOption *option, QPalette::ColorRole role)
{
    return option->palette.color(role);
}

QColor borderColor(const QStyleOption *option)
{
    return roleColor(option, QPalette::Mid);
}

} // namespace

void OrvoProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const bool enabled = option->state & State_Enabled;
    switch (element) {
    case PE_PanelLineEdit: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(Qt::NoPen);
        painter->setBrush(roleColor(option, QPalette::Base));
        painter->drawRoundedRect(r, 6, 6);
        const bool focused = (option->state & State_HasFocus) && enabled;
        const bool hovered = (option->state & State_MouseOver) && enabled;
        QColor outline = borderColor(option);
        if (focused)
            outline = palette::focusRing();
        else if (hovered)
            outline = atOpacity(roleColor(option, QPalette::Text), 0.4);
        painter->setPen(QPen(outline, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(r, 6, 6);
        painter->restore();
        return;
    }
    case PE_FrameLineEdit:
        return; // drawn with the panel
    case PE_FrameFocusRect: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(palette::focusRing(), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->restore();
        return;
    }
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = option->state & (State_On | State_NoChange);
        const qreal radius = element == PE_IndicatorRadioButton ? r.width() / 2 : 3;
        painter->setOpacity(enabled ? 1.0 : 0.45);
        painter->setBrush(on ? palette::accentFill() : roleColor(option, QPalette::Base));
        QColor outline = on ? palette::accentFill() : borderColor(option);
        if ((option->state & State_MouseOver) && enabled && !on)
            outline = palette::textPrimary();
        painter->setPen(QPen(outline, 1));
        painter->drawRoundedRect(r, radius, radius);
        if (on) {
            painter->setPen(QPen(palette::onAccent(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            if (element == PE_IndicatorRadioButton) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(palette::onAccent());
                painter->drawEllipse(r.center(), r.width() * 0.2, r.height() * 0.2);
            } else if (option->state & State_NoChange) {
                painter->drawLine(QPointF(r.left() + r.width() * 0.28, r.center().y()),
                                  QPointF(r.right() - r.width() * 0.28, r.center().y()));
            } else {
                QPainterPath tick;
                tick.moveTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.52);
                tick.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.70);
                tick.lineTo(r.left() + r.width() * 0.76, r.top() + r.height() * 0.32);
                painter->drawPath(tick);
            }
        }
        if ((option->state & State_HasFocus) && enabled) {
            painter->setPen(QPen(palette::focusRing(), 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(r.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
        }
        painter->restore();
        return;
    }
    case PE_PanelMenu:
    case PE_FrameMenu: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(option->rect, roleColor(option, QPalette::Base));
        painter->setPen(QPen(borderColor(option), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

QRect OrvoProxyStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                     SubControl subControl, const QWidget *widget) const
{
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
    int sliderLength = length;
    if (range > 0) {
        sliderLength = int(qint64(bar->pageStep) * length / (qint64(range) + bar->pageStep));
        sliderLength = qBound(qMin(pixelMetric(PM_ScrollBarSliderMin, bar, widget), length), sliderLength, length);
    }
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - sliderLength, bar->upsideDown);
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

void OrvoProxyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                        QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF slider = QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget)).adjusted(2, 2, -2, -2);
    const bool active = (option->activeSubControls & SC_ScrollBarSlider)
                        && (option->state & (State_MouseOver | State_Sunken));
    const QColor text = roleColor(option, QPalette::Text);
    painter->setPen(Qt::NoPen);
    painter->setBrush(atOpacity(text, active ? 0.45 : 0.25));
    const qreal radius = qMin(slider.width(), slider.height()) / 2;
    if (bar->maximum > bar->minimum)
        painter->drawRoundedRect(slider, radius, radius);
    painter->restore();
}

} // namespace orvo
