#include "design/theme/ConsoleLook.h"

#include "design/access/ConsoleKeys.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"

#include <QApplication>

namespace orvo {

void installConsoleLook(QApplication &application)
{
    registerBundledFonts();
    installConsoleKeys(application);
    // The style follows theme changes through one connection.
    if (qobject_cast<OrvoProxyStyle *>(QApplication::style()))
        return;
    OrvoProxyStyle::install(application);
}

} // namespace orvo
