#include "design/theme/OrvoProxyStyle.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/StockControlLook.h"
#include "design/theme/ThemeManager.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCommonStyle>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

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
                     [](Appearance a) {
                         QApplication::setPalette(orvoQPalette(a));
                         // Qt does not always pass the change on to every
                         // window (a window-modal sheet open over the console
                         // kept the old palette on its fields and check
                         // boxes): each window is told again, and resolving a
                         // window hands the palette down to the controls that
                         // set no colours of their own. One that already
                         // follows stays as it is.
                         QEvent change(QEvent::ApplicationPaletteChange);
                         const QWidgetList windows = QApplication::topLevelWidgets();
                         for (QWidget *window : windows)
                             QCoreApplication::sendEvent(window, &change);
                     });
}

QPalette OrvoProxyStyle::standardPalette() const
{
    return orvoQPalette(currentAppearance());
}

QIcon OrvoProxyStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                   const QWidget *widget) const
{
    // The calendar's month arrows, among others.
    if (standardIcon == SP_ArrowLeft)
        return stock_look::chevronIcon(Qt::LeftArrow);
    if (standardIcon == SP_ArrowRight)
        return stock_look::chevronIcon(Qt::RightArrow);
    // The menu bar's overflow button: every menu bar asks for it when made,
    // and the stock one is a picture whose reading probes every image format
    // plugin, ten libraries loaded before the first window.
    if (standardIcon == SP_ToolBarHorizontalExtensionButton)
        return stock_look::chevronIcon(Qt::RightArrow);
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void setFieldError(QWidget *field, bool error)
{
    if (!field || field->property(kFieldErrorProperty).toBool() == error)
        return;
    field->setProperty(kFieldErrorProperty, error);
    field->update();
}

namespace {

// An editor inside a spin box or combo box: its host draws the field.
bool proxyIsInnerEditor(const QWidget *widget)
{
    const QWidget *host = widget ? widget->parentWidget() : nullptr;
    return qobject_cast<const QAbstractSpinBox *>(host) || qobject_cast<const QComboBox *>(host);
}

bool proxyIsTextArea(const QWidget *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

// Left (the default, leading) or right, made absolute; a centred field
// stays centred.
Qt::Alignment absoluteSide(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    if (horizontal & (Qt::AlignHCenter | Qt::AlignJustify))
        return alignment;
    return vertical | Qt::AlignAbsolute | ((horizontal & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft);
}

void holdFieldTextAtItsSide(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (const Qt::Alignment held = absoluteSide(edit->alignment()); held != edit->alignment())
            edit->setAlignment(held);
        return;
    }
    QTextDocument *document = nullptr;
    if (auto *area = qobject_cast<QTextEdit *>(widget))
        document = area->document();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        document = plain->document();
    if (!document)
        return;
    QTextOption option = document->defaultTextOption();
    if (const Qt::Alignment held = absoluteSide(option.alignment()); held != option.alignment()) {
        option.setAlignment(held);
        document->setDefaultTextOption(option);
    }
}

} // namespace

void OrvoProxyStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QScrollBar *>(widget) || qobject_cast<QCheckBox *>(widget)
        || qobject_cast<QRadioButton *>(widget) || qobject_cast<QTabBar *>(widget)
        || qobject_cast<QHeaderView *>(widget) || proxyIsTextArea(widget))
        widget->setAttribute(Qt::WA_Hover, true);
    // A text area's frame shows its focus; QFrame does not repaint for that.
    if (proxyIsTextArea(widget))
        widget->installEventFilter(this);
    // The calendar marks weekends in a fixed red, which reads as an error on
    // the console's palette: they take the other days' ink.
    if (auto *calendar = qobject_cast<QCalendarWidget *>(widget)) {
        calendar->setWeekdayTextFormat(Qt::Saturday, QTextCharFormat());
        calendar->setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());
    }
    // Text keeps clear of the rounded outline. A frameless field sits in a
    // box of its own that spaces the text, and margins a view set stay.
    if (auto *edit = qobject_cast<QLineEdit *>(widget);
        edit && !proxyIsInnerEditor(edit) && edit->hasFrame() && edit->textMargins().isNull()) {
        edit->setTextMargins(6, 0, 6, 0);
        edit->setProperty("orvoStyleMargins", true);
    }
    // Typed text starts at the console's left in every script, as a label's
    // does: Qt mirrors a field's alignment by its text's direction unless the
    // alignment is absolute. A field set to the right stays at the right.
    if (QGuiApplication::layoutDirection() == Qt::LeftToRight)
        holdFieldTextAtItsSide(widget);
    // A label whose text can be selected lays it out as a document, which
    // mirrors the alignment by each paragraph's direction unless it is
    // absolute; the others are kept at the leading edge as they draw
    // (`drawItemText`).
    if (auto *label = qobject_cast<QLabel *>(widget);
        label && (label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight)) && QGuiApplication::layoutDirection() == Qt::LeftToRight)
        label->setAlignment(label->alignment() | Qt::AlignAbsolute);
}

void OrvoProxyStyle::unpolish(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && edit->property("orvoStyleMargins").toBool()) {
        edit->setTextMargins(0, 0, 0, 0);
        edit->setProperty("orvoStyleMargins", QVariant());
    }
    if (proxyIsTextArea(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool OrvoProxyStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto *widget = qobject_cast<QWidget *>(watched))
            widget->update();
    }
    return QProxyStyle::eventFilter(watched, event);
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

int leadingEdgeItemFlags(int flags)
{
    // Only a label forces the text's direction, after mirroring its
    // alignment by it (QStyle::visualAlignment): mirror it back.
    if (!(flags & Qt::TextForceRightToLeft) || QGuiApplication::layoutDirection() != Qt::LeftToRight)
        return flags;
    const int horizontal = flags & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignLeft)
        return (flags & ~Qt::AlignLeft) | Qt::AlignRight | Qt::AlignAbsolute;
    if (horizontal & Qt::AlignRight)
        return (flags & ~Qt::AlignRight) | Qt::AlignLeft | Qt::AlignAbsolute;
    return flags;
}

void OrvoProxyStyle::drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                                  const QString &text, QPalette::ColorRole textRole) const
{
    QProxyStyle::drawItemText(painter, rect, leadingEdgeItemFlags(flags), palette, enabled, text, textRole);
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
QColor proxyRoleColor(const QStyleOption *option, QPalette::ColorRole role)
{
    return option->palette.color(role);
}

QColor proxyBorderColor(const QStyleOption *option)
{
    return proxyRoleColor(option, QPalette::Mid);
}

} // namespace

void OrvoProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    switch (element) {
    case PE_PanelLineEdit: {
        const auto *panel = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // A frameless field sits in a box that its host draws (a search bar,
        // a spin box, a combo box): it paints nothing of its own.
        if (panel && panel->lineWidth <= 0)
            return;
        stock_look::paintField(painter, QRectF(option->rect), stock_look::fieldLook(option, widget));
        return;
    }
    case PE_FrameLineEdit:
        return; // drawn with the panel
    case PE_Frame:
        if (proxyIsTextArea(widget)) {
            // The viewport paints the inside; the frame shows the field's state.
            stock_look::FieldLook look = stock_look::fieldLook(option, widget);
            look.fill = Qt::transparent;
            look.frameWidth = 1;
            stock_look::paintField(painter, QRectF(option->rect), look, 4);
            return;
        }
        if (qobject_cast<const QAbstractScrollArea *>(widget)) {
            stock_look::paintField(painter, QRectF(option->rect), {Qt::transparent, proxyBorderColor(option), 1}, 4);
            return;
        }
        break;
    case PE_FrameFocusRect:
        // Only once the operator moves with the keyboard: a sheet's close
        // button focused on opening shows no ring.
        if (!(option->state & State_KeyboardFocusChange))
            return;
        // Push and tool buttons, check boxes and radio buttons show focus on
        // their panel or box (a flat one is outlined whole, drawControl).
        if (!qobject_cast<const QAbstractButton *>(widget))
            stock_look::paintFocusOutline(painter, QRectF(option->rect), 4);
        return;
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton:
        stock_look::paintCheckIndicator(painter, element, option, widget);
        return;
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel:
        stock_look::paintButtonPanel(painter, option, widget);
        return;
    case PE_PanelButtonTool:
        stock_look::paintToolButtonPanel(painter, option, widget);
        return;
    case PE_FrameDefaultButton:
        return;
    case PE_PanelItemViewItem:
        stock_look::paintItemPanel(painter, option);
        return;
    case PE_IndicatorHeaderArrow: {
        const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
        const bool up = header && header->sortIndicator == QStyleOptionHeader::SortUp;
        stock_look::paintChevron(painter, QRectF(option->rect), proxyRoleColor(option, QPalette::PlaceholderText), up, 7);
        return;
    }
    case PE_PanelTipLabel:
        painter->fillRect(option->rect, proxyRoleColor(option, QPalette::ToolTipBase));
        painter->save();
        painter->setPen(QPen(proxyBorderColor(option), 1));
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    case PE_FrameTabWidget:
        stock_look::paintField(painter, QRectF(option->rect), {Qt::transparent, proxyBorderColor(option), 1}, 6);
        return;
    case PE_FrameTabBarBase: {
        const QRect r = option->rect;
        painter->save();
        painter->setPen(QPen(proxyBorderColor(option), 1));
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter->restore();
        return;
    }
    case PE_PanelMenu:
    case PE_FrameMenu: {
        painter->save();
        painter->fillRect(option->rect, proxyRoleColor(option, QPalette::Base));
        painter->setPen(QPen(proxyBorderColor(option), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void OrvoProxyStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    switch (element) {
    case CE_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // A combo box list's rows would otherwise show the window colour:
            // they sit on the pop-up's surface like a menu's.
            if (qobject_cast<const QComboBox *>(widget))
                painter->fillRect(option->rect, proxyRoleColor(option, QPalette::Base));
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                stock_look::paintMenuSeparator(painter, option);
                return;
            }
            if ((item->state & State_Selected) && (item->state & State_Enabled)) {
                // A quiet wash instead of the base style's outlined highlight.
                stock_look::paintMenuItemBackground(painter, option);
                QStyleOptionMenuItem plain(*item);
                plain.state &= ~State_Selected;
                QProxyStyle::drawControl(element, &plain, painter, widget);
                return;
            }
        }
        break;
    case CE_MenuBarEmptyArea:
        painter->fillRect(option->rect, proxyRoleColor(option, QPalette::Window));
        return;
    case CE_MenuBarItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            painter->fillRect(option->rect, proxyRoleColor(option, QPalette::Window));
            QStyleOptionMenuItem plain(*item);
            if ((item->state & State_Selected) && (item->state & State_Enabled)) {
                stock_look::paintMenuItemBackground(painter, option);
                plain.state &= ~(State_Selected | State_Sunken);
            }
            // The base style would paint its own gradient under the title.
            QCommonStyle::drawControl(element, &plain, painter, widget);
            return;
        }
        break;
    case CE_PushButton:
        QProxyStyle::drawControl(element, option, painter, widget);
        stock_look::paintFlatButtonFocus(painter, option, widget);
        return;
    case CE_ProgressBarGroove:
        stock_look::paintProgressGroove(painter, option);
        return;
    case CE_ProgressBarContents:
        if (stock_look::paintProgressContents(painter, option))
            return;
        if (const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option)) {
            // Busy: the base style animates the moving part, in the accent.
            QStyleOptionProgressBar busy(*bar);
            busy.palette.setColor(QPalette::Highlight, palette::accentFill());
            QProxyStyle::drawControl(element, &busy, painter, widget);
            return;
        }
        break;
    case CE_ProgressBarLabel:
        stock_look::paintProgressLabel(painter, option);
        return;
    case CE_HeaderSection:
        stock_look::paintHeaderSection(painter, option);
        return;
    case CE_TabBarTabShape:
        stock_look::paintTabShape(painter, option);
        return;
    case CE_TabBarTabLabel:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option); tab && !(tab->state & State_Selected)) {
            QStyleOptionTab quiet(*tab);
            quiet.palette.setColor(QPalette::WindowText, proxyRoleColor(option, QPalette::PlaceholderText));
            QProxyStyle::drawControl(element, &quiet, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize OrvoProxyStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                                       const QWidget *widget) const
{
    // A flat button is as large as its text and icon (a little air above and
    // below), without the minimum width of a framed one: its text lines up
    // with the labels around it. Where a letter's ink reaches past the
    // caption's advance (a bold "W" in the mono face; a tracked caption,
    // centred with its last letter's spacing) it is wider by that much at
    // each end, or the ink is cut.
    if (type == CT_PushButton) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
            button && (button->features & QStyleOptionButton::Flat)) {
            QString caption = button->text;
            caption.replace(QLatin1String("&&"), QLatin1String("&"));
            int spill = 0;
            if (!caption.isEmpty()) {
                const QFontMetrics &metrics = button->fontMetrics;
                const QRect ink = metrics.tightBoundingRect(caption);
                const int advance = metrics.horizontalAdvance(caption);
                // A point more: the antialiased edge of a letter goes past its box.
                spill = std::max({0, 1 - ink.left(), ink.right() + 2 - advance});
            }
            return contents + QSize(2 * spill, 6);
        }
    }
    // A date field with its calendar asks for a spin field's size but
    // places its editor in an editable drop-down's field, narrower by the
    // chevron and the inset: it gets the room its date and the editor's
    // margins (2 points each side) take, the date clear of the chevron.
    if (const auto *date = qobject_cast<const QDateTimeEdit *>(widget);
        type == CT_SpinBox && date && date->calendarPopup()) {
        const QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        QStyleOptionComboBox field;
        field.initFrom(widget);
        field.editable = true;
        field.rect = QRect(QPoint(), size);
        const int room = subControlRect(CC_ComboBox, &field, SC_ComboBoxEditField, widget).width();
        return size + QSize(std::max(0, contents.width() + 4 - room), 0);
    }
    // The room a drop-down's text moved right by (subControlRect): its
    // longest choice still shows whole. A spin field's own hint leaves room.
    if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option); type == CT_ComboBox && combo)
        return QProxyStyle::sizeFromContents(type, option, contents, widget)
            + QSize(stock_look::comboTextInset(combo->editable), 0);
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

QRect OrvoProxyStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element == SE_PushButtonContents) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
            button && (button->features & QStyleOptionButton::Flat))
            return option->rect;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

} // namespace orvo
