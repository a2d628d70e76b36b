/*
 * Sets the palette for the current appearance, then again at each change; the widget is the
 * connection's context, so the updates end when it is destroyed.
 */
#include "app/windows/WindowTheme.h"

#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"

#include <QWidget>

namespace orvo {

void followTheme(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    widget->setPalette(orvoQPalette(currentAppearance()));
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, widget,
                     [widget](Appearance appearance) { widget->setPalette(orvoQPalette(appearance)); });
}

} // namespace orvo
