/*
 * Gives the Directory screen its archived-contacts listing and builds the registry entry that
 * opens the Directory view. directoryViewsModule wires the store's screen state before it makes
 * the entry. The closures hold the store through a QPointer and may outlive it: once it is gone
 * the listing throws and the factory answers nullptr.
 */
#include "directory/DirectoryViewsEntry.h"

#include "directory/DirectoryState.h"
#include "directory/LegacyContactsService.h"
#include "directory/views/DirectoryModule.h"
#include "directory/views/DirectoryScreenState.h"

#include <QPointer>

namespace orvo {

void wireDirectoryOperations(DirectoryState &store)
{
    DirectoryScreenState &screen = DirectoryScreenState::of(store);
    // A copy is completed and set back, so operations already wired are kept and a second call
    // adds nothing.
    DirectoryContactOperations ops = screen.operations();
    QPointer<DirectoryState> weak(&store);
    // The archived list is a plain read of the workspace's legacy contacts;
    // the record actions stay unavailable until the store offers them.
    if (!ops.listArchivedContacts) {
        ops.listArchivedContacts = [weak](QString query, qint64 limit) -> QCoro::Task<QList<LegacyContact>> {
            // Access is read at each call. This lambda is no coroutine, so a closed workspace
            // throws at the call itself, not when the task is awaited.
            const std::optional<DirectoryAccess> access = weak ? weak->currentAccess() : std::nullopt;
            if (!access || !access->tenant)
                throw BackendError(QStringLiteral("The workspace is not open."));
            const LegacyContactsService service(*access->tenant);
            std::optional<QString> text;
            if (!query.isEmpty())
                text = query;
            return service.listLegacyContacts(text, true, limit);
        };
    }
    screen.setOperations(std::move(ops));
}

ModuleEntry directoryViewsModule(DirectoryState &store, TenantContext context, std::function<TovelImageCache *()> images)
{
    wireDirectoryOperations(store);
    ModuleEntry entry;
    QPointer<DirectoryState> weak(&store);
    entry.makeView = [weak, context, images](QWidget *parent) -> QWidget * {
        if (!weak)
            return nullptr;
        return new DirectoryModule(*weak, context, images, parent);
    };
    return entry;
}

} // namespace orvo
