#include "directory/DirectoryRegistration.h"

#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "backend/TovelSessionGate.h"
#include "design/images/TovelImageCache.h"
#include "directory/DirectoryModule.h"
#include "directory/DirectoryState.h"
#include "directory/DirectoryViewsEntry.h"
#include "directory/views/module/DirectoryRepresentationOffers.h"
#include "directory/views/DirectoryTenantRelationships.h"
#include "directory/views/members/MemberDetailView.h"

#include <QPointer>

namespace orvo {

AreaRegistration directoryRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        auto *directory = new DirectoryState(setup.parent);
        // Portraits the book names are fetched ahead into the session's image cache.
        directory->setPortraitWarmUp([images = setup.images](QList<RemoteImageSource> sources) {
            if (TovelImageCache *cache = images())
                cache->prefetch(std::move(sources));
        });
        return {directory};
    };
    area.offer = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup, AreaOffers &offers) {
        auto *directory = static_cast<DirectoryState *>(stores.at(0));
        offers.memberPage = [directory, images = setup.imagesOrNone()](const QString &memberId,
                                                                       QWidget *host) -> QWidget * {
            // The page follows the workspace's access itself: a flag taken
            // here would keep it read-only after the workspace is writable.
            return new MemberDetailView(*directory, memberId, images(), false, host);
        };
        offers.directoryCreationForm = &makeDirectoryCreationForm;
        offers.directoryPersonRecord = &makeDirectoryPersonRecord;
        // A group saved from a guest list shows in the Directory at once.
        offers.refreshDirectoryGroups = [store = QPointer<DirectoryState>(directory)]() -> QCoro::Task<void> {
            if (!store)
                return []() -> QCoro::Task<void> { co_return; }();
            return store->refreshGroups(true);
        };
    };
    area.addModules = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup, const AreaOffers &offers,
                         ModuleRegistry &modules) {
        auto *directory = static_cast<DirectoryState *>(stores.at(0));
        modules.add(TovelModule::directory, directoryModule(*directory));
        modules.extend(TovelModule::directory,
                       directoryViewsModule(*directory, setup.context(), setup.imagesOrNone()));
        // The person pages show the representation section the representation area offers.
        if (offers.tenantRelationships)
            setDirectoryTenantRelationshipsFactory(*directory, offers.tenantRelationships);
        if (offers.memberSharedRepresentation)
            setDirectoryMemberSharedFactory(*directory, offers.memberSharedRepresentation);
        // The member page's requests and withdrawals show in discovery's lists too.
        if (offers.refreshDiscoveryLists)
            setMemberPageDiscoveryRefresh(*directory, offers.refreshDiscoveryLists);
    };
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup) {
        auto *directory = static_cast<DirectoryState *>(stores.at(0));
        AreaLifecycle live;
        // A changed gate or availability may hand the book to another access;
        // a recovering session keeps it as it is for the gate to open onto.
        const auto bind = [directory, state = &setup.state] {
            if (state->sessionGate() != TovelSessionGate::recovering)
                directory->bindToCurrentAccess();
        };
        live.gateChanged = bind;
        live.availabilityChanged = bind;
        live.refresh = [directory, state = &setup.state](bool force) -> QCoro::Task<void> {
            if (!state->canOpen(TovelDestination::moduleOnly(TovelModule::directory)))
                return []() -> QCoro::Task<void> { co_return; }();
            return directory->prefetch(force);
        };
        return live;
    };
    return area;
}

} // namespace orvo
