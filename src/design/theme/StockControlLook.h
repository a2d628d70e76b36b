#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QStyle>

class QPainter;
class QStyleOption;
class QWidget;

namespace orvo {

// The painting of stock controls behind OrvoProxyStyle. Colours come from the
// option's palette (which the style sets from the design palette) and, for the
// fixed accents (focus, accent, danger), from the design palette itself.
namespace stock_look {

// How a text field (line edit, text edit, combo box, spin or date field) is
// drawn in its current state.
struct FieldLook
{
    QColor fill;
    QColor frame;
    qreal frameWidth = 1;
};

// Whether the widget carries the error mark (setFieldError).
bool hasError(const QWidget *widget);

// Rest, hover, focus, error and disabled looks of a field.
FieldLook fieldLook(const QStyleOption *option, const QWidget *widget);
// The field's rounded fill and frame inside rect.
void paintField(QPainter *painter, const QRectF &rect, const FieldLook &look, qreal radius = 6);

// How far right of the base style's place a drop-down's text moves so it
// starts where a text field's does (its margin, OrvoProxyStyle::polish): 4
// points, 5 for an editable one, whose editor keeps a cursor margin of its own.
inline int comboTextInset(bool editable)
{
    return editable ? 5 : 4;
}
// The same for the editor of a spin, date or time field.
inline constexpr int spinTextInset = 4;

// The frame of an unchecked box or ring and of quiet outlines: the text colour
// at a strength that stays clearly visible on the surface in both themes.
QColor outlineColor(const QStyleOption *option, qreal strength = 0.3);

// A chevron of width w pointing down (or up) centred in rect.
void paintChevron(QPainter *painter, const QRectF &rect, const QColor &color, bool up = false, qreal w = 8);

// A chevron icon pointing left or right in the theme's text colour, resolved
// when drawn (it follows theme changes).
QIcon chevronIcon(Qt::ArrowType direction);

void paintCheckIndicator(QPainter *painter, QStyle::PrimitiveElement element, const QStyleOption *option,
                         const QWidget *widget);
// The keyboard's focus on an enabled control (not one focused by a click
// or by the program), and its outline: two points of focusRing inside the
// control's edge.
bool showsKeyboardFocus(const QStyleOption *option);
void paintFocusOutline(QPainter *painter, const QRectF &rect, qreal radius);
// A flat push button showing only an icon or a raised tool button has no
// frame to show the keyboard's focus: it is outlined whole, over its icon. A
// flat push button with a caption is as large as its caption: the console's
// keys ring it outside instead.
void paintFlatButtonFocus(QPainter *painter, const QStyleOption *option, const QWidget *widget);
void paintButtonPanel(QPainter *painter, const QStyleOption *option, const QWidget *widget);
void paintToolButtonPanel(QPainter *painter, const QStyleOption *option, const QWidget *widget);
void paintMenuItemBackground(QPainter *painter, const QStyleOption *option);
void paintMenuSeparator(QPainter *painter, const QStyleOption *option);
void paintItemPanel(QPainter *painter, const QStyleOption *option);
void paintHeaderSection(QPainter *painter, const QStyleOption *option);
void paintTabShape(QPainter *painter, const QStyleOption *option);
void paintProgressGroove(QPainter *painter, const QStyleOption *option);
// The done part of a determinate bar; false for a busy one (the base style
// animates that).
bool paintProgressContents(QPainter *painter, const QStyleOption *option);
void paintProgressLabel(QPainter *painter, const QStyleOption *option);

} // namespace stock_look
} // namespace orvo
