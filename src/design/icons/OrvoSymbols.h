#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <optional>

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
// Makes sure the theme lookups above can find Breeze: called once before the
// first icon is drawn. Leaves a desktop theme that is already set alone.
void ensureSymbolTheme();

} // namespace orvo
