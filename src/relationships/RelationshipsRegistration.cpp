#include "relationships/RelationshipsRegistration.h"

#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "directory/DirectoryState.h"
#include "editorial/EditorialService.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"

#include <QPointer>

namespace orvo {

AreaRegistration relationshipsRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        // One store per workspace session over the operator's one keychain
        // item: the Directory and the editorial desk both take this one.
        AppState &state = setup.state;
        return {new TovelRelationshipState(std::make_shared<EditorialService>(state.tenant().supabase()),
                                           state.auth().keychain(), setup.parent)};
    };
    area.offer = [](const QList<WorkspaceStore *> &stores, const AreaSetup &, AreaOffers &offers) {
        auto *relationships = static_cast<TovelRelationshipState *>(stores.at(0));
        for (WorkspaceStore *store : offers.allStores) {
            if (auto *directory = qobject_cast<DirectoryState *>(store))
                directory->setRelationshipFactory(relationshipDirectoryFactory(*relationships));
        }
    };
    area.addModules = [](const QList<WorkspaceStore *> &, const AreaSetup &, const AreaOffers &, ModuleRegistry &) {};
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &) {
        QPointer<TovelRelationshipState> relationships(static_cast<TovelRelationshipState *>(stores.at(0)));
        const auto guardChanged = [relationships] {
            if (relationships)
                relationships->writeGuardChanged();
        };
        AreaLifecycle live;
        live.gateChanged = guardChanged;
        live.contextChanged = [guardChanged](bool readOnlyChanged) {
            if (readOnlyChanged)
                guardChanged();
        };
        return live;
    };
    return area;
}

} // namespace orvo
