#include "directory/DirectoryViewsEntry.h"

#include "directory/DirectoryState.h"
#include "directory/LegacyContactsService.h"
#include "directory/views/module/DirectoryModule.h"
#include "directory/views/DirectoryScreenState.h"

#include <QPointer>

namespace orvo {

namespace {

// Coroutines of their own, so nothing they need lives in a lambda's captures.
QCoro::Task<bool> runOnStore(QPointer<DirectoryState> store, std::function<QCoro::Task<bool>(DirectoryState &)> call)
{
    if (!store)
        co_return false;
    QCoro::Task<bool> running = call(*store);
    const bool done = co_await std::move(running);
    co_return done;
}

QCoro::Task<bool> markedVip(DirectoryState &store, QString memberId, bool currentMark)
{
    // The store puts the mark back itself when the change is refused.
    QCoro::Task<void> saving = store.setMemberVIP(std::move(memberId), currentMark);
    co_await std::move(saving);
    co_return true;
}

} // namespace

void wireDirectoryOperations(DirectoryState &store)
{
    DirectoryScreenState &screen = DirectoryScreenState::of(store);
    DirectoryContactOperations ops = screen.operations();
    QPointer<DirectoryState> weak(&store);
    // Each operation runs on the store, which reports a failure in its
    // actionError; the store may be gone by the time the screen calls.
    using Call = std::function<QCoro::Task<bool>(DirectoryState &)>;
    auto onStore = [weak](Call call) { return runOnStore(weak, std::move(call)); };
    ops.setMemberVIP = [onStore](QString memberId, bool currentMark) {
        return onStore([memberId, currentMark](DirectoryState &on) { return markedVip(on, memberId, currentMark); });
    };
    ops.requestDirectUpgrade = [onStore](QString id) {
        return onStore([id](DirectoryState &on) { return on.requestDirectUpgrade(id); });
    };
    ops.downgradeToConfirmed = [onStore](QString id) {
        return onStore([id](DirectoryState &on) { return on.downgradeToConfirmed(id); });
    };
    ops.disconnectMember = [onStore](QString id) {
        return onStore([id](DirectoryState &on) { return on.disconnectMember(id); });
    };
    ops.connectMember = [onStore](QString id) {
        return onStore([id](DirectoryState &on) { return on.connectMember(id); });
    };
    ops.linkLegacyContact = [onStore](LegacyContact contact, QUuid memberId) {
        return onStore([id = contact.id, memberId](DirectoryState &on) { return on.linkLegacyContact(id, memberId); });
    };
    ops.unlinkLegacyContact = [onStore](LegacyContact contact) {
        return onStore([id = contact.id](DirectoryState &on) { return on.unlinkLegacyContact(id); });
    };
    ops.setLegacyContactArchived = [onStore](bool archived, QUuid contactId) {
        return onStore(
            [archived, contactId](DirectoryState &on) { return on.setLegacyContactArchived(archived, contactId); });
    };
    ops.actionError = [weak]() -> std::optional<QString> { return weak ? weak->actionError() : std::nullopt; };
    // The archived list is a plain read of the workspace's legacy contacts.
    if (!ops.listArchivedContacts) {
        ops.listArchivedContacts = [weak](QString query, qint64 limit) -> QCoro::Task<QList<LegacyContact>> {
            const std::optional<DirectoryAccess> access = weak ? weak->currentAccess() : std::nullopt;
            if (!weak || !access || !access->tenant)
                throw BackendError(QStringLiteral("The workspace is not open."));
            // Through the store's own client, as its other reads go: a
            // service of the machine's default backend would read another one.
            const LegacyContactsService service = weak->legacyContactsService();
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
