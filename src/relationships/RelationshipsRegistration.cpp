/*
 * Registers the relationship area: it makes the session's relationship store, passes it to the
 * Directory, and tells it when its write guard moves. The store returned by makeStores comes back
 * as the first entry of the list given to offer and lifecycle, so both cast that entry without
 * asking its type. When the application signs out or is unauthenticated, the store is emptied and
 * the journal keys gathered during its life are erased.
 */
#include "relationships/RelationshipsRegistration.h"

#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "directory/DirectoryState.h"
#include "editorial/EditorialJournalErase.h"
#include "editorial/EditorialService.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <utility>

namespace orvo {

AreaRegistration relationshipsRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        // One store per workspace session over the operator's one keychain
        // item: the Directory and the editorial desk both take this one.
        AppState &state = setup.state;
        auto *relationships = new TovelRelationshipState(std::make_shared<EditorialService>(state.tenant().supabase()),
                                                         state.auth().keychain(), setup.parent);
        // The sign-out takes the operator's kept edits, also where no
        // editorial desk ends them (the Directory without Publishing), and
        // also a workspace's whose scope a lost sign-in reset meanwhile.
        auto held = std::make_shared<QStringList>();
        // Gathers every distinct scope the store announces. reset() empties the store's scope, so
        // at sign-out the store alone may no longer know whose edits to erase: after scope A, a
        // reset and scope B, the list still holds both.
        QObject::connect(relationships, &WorkspaceStore::changed, relationships, [relationships, held] {
            const std::optional<QString> &scope = relationships->scope();
            if (scope && !held->contains(*scope))
                held->append(*scope);
        });
        // The store is the context object, so the connection ends with it. The state is the
        // sender, so the captured reference is valid whenever this runs.
        QObject::connect(&state, &AppState::phaseChanged, relationships, [relationships, held, &state] {
            const AppPhase::Kind phase = state.phase().kind;
            if (phase != AppPhase::Kind::signingOut && phase != AppPhase::Kind::unauthenticated)
                return;
            // When both phases arrive in turn, the first has already cleared the scope through
            // reset(), and the second finds nothing to discard.
            if (relationships->scope())
                relationships->discardProtectedInput();
            if (held->isEmpty())
                return;
            // The exchange leaves the list empty, so a second phase change does not erase the same
            // keys again.
            state.runDetached(discardEditorialKeys(editorialJournalWhile(QPointer<const QObject>(&state), state.auth().keychain()),
                                                   std::exchange(*held, {})));
        });
        return {relationships};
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
        // The callbacks below can be kept longer than the store, and the QPointer turns them into
        // no-ops once it is gone.
        QPointer<TovelRelationshipState> relationships(static_cast<TovelRelationshipState *>(stores.at(0)));
        const auto guardChanged = [relationships] {
            if (relationships)
                relationships->writeGuardChanged();
        };
        AreaLifecycle live;
        live.gateChanged = guardChanged;
        // A context change that leaves the read-only state alone does not alter the guard, so the
        // views are not woken for it.
        live.contextChanged = [guardChanged](bool readOnlyChanged) {
            if (readOnlyChanged)
                guardChanged();
        };
        return live;
    };
    return area;
}

} // namespace orvo
