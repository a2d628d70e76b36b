#pragma once

#include <QLibrary>
#include <QString>

namespace orvo {

// Loads one of the console's own libraries (its plugin folder) into `library`
// (kept by the caller: never unloaded) and answers its entry function, or
// null, said in the log: a library that does not load, or that was built
// from another tree than this binary (its `buildSymbol` answers another
// stamp), is not used. `what` names it in the log ("network").
QFunctionPointer loadConsoleLibrary(QLibrary &library, const QString &path, QLibrary::LoadHints hints,
                                    const char *buildSymbol, const char *entrySymbol, const QString &what);

} // namespace orvo
