#pragma once

#include "design/theme/Appearance.h"

#include <QPalette>
#include <QProxyStyle>

class QApplication;

namespace orvo {

// The QPalette of stock widgets for an appearance, built from the console's
// palette (window = canvas, base = surface, text = textPrimary, highlight =
// selectionFill, …).
QPalette orvoQPalette(Appearance appearance);

// A thin style over Fusion that makes stock widgets (line edits, scroll bars,
// menus, check boxes) match the palette: one-point outlines in border, focus
// outlines in focusRing, rounded inputs and slim scroll bars.
class OrvoProxyStyle : public QProxyStyle
{
    Q_OBJECT

public:
    OrvoProxyStyle();

    // Sets this style, the palette of the current theme and the body font
    // (Inter 12) on the application, and follows later theme changes.
    static void install(QApplication &application);

    QPalette standardPalette() const override;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr, QStyleHintReturn *returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
};

} // namespace orvo
