#include "directory/DirectoryModule.h"

#include "directory/DirectoryState.h"

#include <QPointer>

namespace orvo {

ModuleEntry directoryModule(DirectoryState &store)
{
    ModuleEntry entry;
    // Leaving the Directory lets go of the record open; the page stays.
    entry.resetWhenInactive = [weak = QPointer<DirectoryState>(&store)] {
        if (!weak)
            return;
        weak->setSelection(std::nullopt);
    };
    return entry;
}

} // namespace orvo
