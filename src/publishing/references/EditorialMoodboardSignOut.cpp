// The collection and the sign-out: its binding ends and the operator's
// unfinished changes are erased.

#include "publishing/references/EditorialMoodboardState.h"

#include "appstate/AppState.h"
#include "editorial/EditorialJournal.h"
#include "editorial/EditorialJournalErase.h"
#include "publishing/references/EditorialAssetJournal.h"

#include <QPointer>

namespace orvo {

namespace {

// One keychain call at a time, while the application state (and with it the
// keychain) is there: the store may close with the session while a write of
// its change, still out on a slow keychain, holds the erase back. Each
// removal is asked again when the keychain fails it (discardEditorialKeys).
QCoro::Task<void> eraseAssetsForSignOut(EditorialJournalAt journal, EditorialAssetContext context)
{
    QCoro::Task<QStringList> listing =
        editorialKeysListedIn(journal, EditorialJournal::assetsIndexKey(context.tenantId, context.actorId),
                              {EditorialAssetJournal::keyOf(context)}, 3);
    QStringList keys = co_await std::move(listing);
    QCoro::Task<void> discarding = discardEditorialKeys(journal, std::move(keys));
    co_await std::move(discarding);
}

} // namespace

void EditorialMoodboardState::followSignOut()
{
    AppState *state = appState();
    if (!state)
        return;
    connect(state, &AppState::phaseChanged, this, [this, state] {
        const AppPhase::Kind phase = state->phase().kind;
        if ((phase != AppPhase::Kind::signingOut && phase != AppPhase::Kind::unauthenticated) || !m_context)
            return;
        const EditorialAssetContext context = *m_context;
        reset(); // a change's late end finds no binding and writes nothing
        state->runDetached(eraseAssetsForSignOut(
            editorialJournalWhile(QPointer<const QObject>(state), m_journal.keychain()), context));
    });
}

} // namespace orvo
