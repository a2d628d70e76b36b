/*
 * Loads a library, compares its build stamp with this binary's and only then looks up its entry
 * function, which the caller gets uncalled.
 */
#include "app/root/ConsoleLibrary.h"

#include "platform/diagnostics/Diagnostics.h"

namespace orvo {

QFunctionPointer loadConsoleLibrary(QLibrary &library, const QString &path, QLibrary::LoadHints hints,
                                    const char *buildSymbol, const char *entrySymbol, const QString &what)
{
    // Name and hints have to be set before load(), which uses both.
    library.setFileName(path);
    library.setLoadHints(hints);
    if (!library.load()) {
        diagnostic(u"Tovel", QStringLiteral("the %1 library did not load: %2").arg(what, library.errorString()));
        return nullptr;
    }
    using Build = const char *(*)();
    const auto build = reinterpret_cast<Build>(library.resolve(buildSymbol));
    // A library without the stamp function is refused like one with another stamp.
    if (!build || qstrcmp(build(), ORVO_WORKSPACE_BUILD) != 0) {
        diagnostic(u"Tovel", QStringLiteral("the %1 library belongs to another build of the console").arg(what));
        return nullptr;
    }
    return library.resolve(entrySymbol);
}

} // namespace orvo
