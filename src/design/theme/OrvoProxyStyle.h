#pragma once

#include "design/theme/Appearance.h"

#include <QPalette>
#include <QProxyStyle>

class QApplication;
class QStyleOptionSlider;
class QStyleOptionSpinBox;
class QToolButton;

namespace orvo {

// The QPalette of stock widgets for an appearance, built from the console's
// palette (window = canvas, base = surface, text = textPrimary, highlight =
// selectionFill, …).
QPalette orvoQPalette(Appearance appearance);

// The dynamic property that marks a field's value as refused; the style then
// draws its frame in the danger colour. Set it through setFieldError.
inline constexpr char kFieldErrorProperty[] = "orvoError";

// Marks or clears the error look of a field (line edit, text edit, combo box,
// spin or date field, check box) and repaints it.
void setFieldError(QWidget *field, bool error);

// Leaves out the small arrow the style draws in the corner of a tool button
// with a menu, for one whose caption already says it opens a list ("@").
void hideMenuArrow(QToolButton *button);

// The flags a label drew its text with, its alignment as the label was set
// (a label mirrors it for right-to-left text) while the console's own
// direction is left to right: text starts at the leading edge in every script.
int leadingEdgeItemFlags(int flags);

// The one style of every stock widget the console uses, over Fusion: fields
// (line and text edits, combo boxes, spin and date fields) with a visible
// rounded frame, hover, focus (focusRing) and error (danger) looks; check boxes
// and radio buttons whose empty box stays visible; slim scroll bars without
// arrow buttons; menus, combo box pop-ups and tool tips on the theme's
// surface; push and tool buttons, tab bars, sliders, progress bars, item views
// and their headers in the palette's colours. No style sheets.
class OrvoProxyStyle : public QProxyStyle
{
    Q_OBJECT

public:
    OrvoProxyStyle();

    // Sets this style, the palette of the current theme and the body font
    // (Inter 12) on the application, and follows later theme changes.
    static void install(QApplication &application);

    QPalette standardPalette() const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr, QStyleHintReturn *returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget = nullptr) const override;
    // A label's right-to-left text starts at the console's leading edge (its
    // left) as a Latin one does: Qt mirrors a label's alignment by its text's
    // own direction, which put Hebrew and Arabic against the next column.
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawSpinBox(const QStyleOptionSpinBox *spin, QPainter *painter, const QWidget *widget) const;
    void drawSlider(const QStyleOptionSlider *slider, QPainter *painter, const QWidget *widget) const;
};

} // namespace orvo
