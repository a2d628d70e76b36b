#pragma once

#include "design/theme/Palette.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;

namespace orvo {

// The one catalogue from the console's symbol names ("person.3", "gearshape",
// ...) to freedesktop icon names that the Breeze theme carries.

// The icon name of a symbol; none for a symbol the catalogue does not know.
std::optional<QString> symbolIconName(const QString &symbol);
// Every symbol the catalogue knows.
QStringList knownSymbols();
// The symbol's icon from the theme; a null icon for an unknown symbol, so a
// missing mapping draws nothing instead of failing the view.
QIcon symbolIcon(const QString &symbol);

// Theme icons draw in their own ink, which vanishes on a dark page. These
// recolour every pixel of the icon in one palette colour, resolved each time a
// pixmap is drawn (per size and device pixel ratio), so a repaint after a theme
// change shows the new colour. Disabled pixmaps take the colour at 40 %.
QIcon tintedIcon(const QIcon &icon, DynamicColor color);
// The symbol's icon tinted; a null icon for an unknown symbol.
QIcon tintedSymbolIcon(const QString &symbol, DynamicColor color);
// Shows the tinted symbol in label at side × side points for the label's
// device pixel ratio, and draws it again whenever the theme's appearance
// changes.
void setTintedSymbol(QLabel *label, const QString &symbol, int side, DynamicColor color);
// Makes sure the theme lookups above can find Breeze: called once before the
// first icon is drawn. Leaves a desktop theme that is already set alone.
void ensureSymbolTheme();

} // namespace orvo
