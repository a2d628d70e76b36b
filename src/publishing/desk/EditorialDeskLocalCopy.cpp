// The desk's local mirror: the last good desk saved in the workspace's read
// cache per filter, shown when the filter changes or a read fails, and in
// place of live contact details once they have been on screen long enough.
#include "publishing/desk/EditorialDeskState.h"

#include "cache/EditorialDeskMirror.h"
#include "platform/async/SleepFor.h"
#include "platform/diagnostics/Diagnostics.h"
#include "relationships/LeadSteps.h"
#include "relationships/TovelRelationshipState.h"

#include <QPointer>

#include <algorithm>

namespace orvo {

namespace {

// Holds the last good desk in memory (m_lastGood) beside its copy in the CacheStore. openSavedDesk
// puts a stored copy on screen ahead of the live read, commitLiveRead replaces it with the live
// answer and stores that, and the timer restarted there falls back to the copy later; all three
// draw through applySnapshot. m_committedFilter names the filter that m_lastGood belongs to, so a
// copy stands in just while it equals currentMirrorFilter(). denyAccess wipes the mirror together
// with the desk's other state.
bool localCopyNamesMember(const EditorialIdentity &identity)
{
    return identity.memberId.has_value();
}

bool localCopyNamesMember(const std::optional<EditorialIdentity> &identity)
{
    return identity && identity->memberId.has_value();
}

} // namespace

// Decodes on first use: commitLiveRead keeps just the text, and the snapshot read from it is then
// held for later calls. Text that does not decode gives none, the same as having no copy.
std::optional<EditorialDeskSnapshot> EditorialDeskState::lastGoodSnapshot()
{
    if (!m_lastGood)
        return std::nullopt;
    if (!m_lastGood->snapshot) {
        try {
            m_lastGood->snapshot = EditorialDeskSnapshot::fromSavedCopy(m_lastGood->stored);
        } catch (...) {
            return std::nullopt;
        }
    }
    return m_lastGood->snapshot;
}

CacheStore *EditorialDeskState::storeFor(const QUuid &tenant) const
{
    return localStore ? localStore(tenant) : nullptr;
}

void EditorialDeskState::applySnapshot(const EditorialDeskSnapshot &snapshot, bool savedCopy, bool adoptLeads)
{
    // Each part announces its own change: a live read that found what the
    // desk holds announces nothing.
    const bool savedCopyChanged = m_usingSavedCopy != savedCopy;
    m_usingSavedCopy = savedCopy;
    publish(m_workspace, std::optional<EditorialWorkspace>(snapshot.workspace));
    publish(m_selectedIssue, snapshot.workspace.selectedIssueId);
    publish(m_storyData, std::optional<EditorialStoryWorkspace>(snapshot.stories));
    board().applyCachedSnapshot(snapshot.board);
    // Leads are left alone while the relationship store is writing, so a snapshot does not replace
    // them in the middle of a change.
    if (TovelRelationshipState *store = relationships(); adoptLeads && store && !store->writing())
        store->adoptWorkspace(snapshot.leads, savedCopy);
    publish(m_storyPhase, EditorialLoad::loaded);
    setPhase(EditorialLoad::loaded);
    if (m_selectedEntry) {
        const QList<EditorialEntry> &entries = snapshot.workspace.entries;
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const EditorialEntry &entry) { return entry.id == *m_selectedEntry; });
        if (!listed)
            publish(m_selectedEntry, std::optional<QUuid>());
    }
    if (savedCopyChanged)
        emit changed();
}

// Returns false just when the desk already holds a copy for the current filter. Every other path
// returns true, also when no copy was found or it failed to open, so true does not mean that
// something is shown.
bool EditorialDeskState::openSavedDesk(const EditorialAccess &access, CacheStore *store)
{
    const EditorialMirrorFilter filter = currentMirrorFilter();
    m_mirrorPhase = CacheScopePhase::incomplete;
    if (m_committedFilter == filter && m_lastGood)
        return false;
    // Another filter of the Issue on screen (archived shown, every Issue's
    // contributors) reads the same Issue again: what the desk holds stays, and
    // stays named by its own filter, until the saved copy or the live read
    // replaces it, so no screen flashes empty or loses its place. Another
    // Issue is another desk and starts empty.
    const bool sameIssue = m_committedFilter && m_committedFilter->issue == filter.issue && m_workspace;
    if (!sameIssue) {
        if (m_workspace)
            m_issuesBeforeOpening = m_workspace->issues;
        m_savedOnDisk = false;
        // With these two cleared, handleReadFailure cannot fall back to the Issue just left if the
        // coming read fails.
        m_lastGood.reset();
        m_committedFilter.reset();
        m_workspace.reset();
        m_storyData.reset();
        board().clearForIssueChange();
        m_phase = EditorialLoad::loading;
        m_storyPhase = EditorialLoad::loading;
        emit changed();
    }
    if (!store)
        return true;
    std::optional<LastGood> saved;
    try {
        // Decoded inside the try and before anything is applied, so a broken copy ends in a notice
        // and the desk stays as it is at this point.
        if (const std::optional<QByteArray> copy = store->editorialDeskText(access.toJson(), filter))
            saved = LastGood{*copy, EditorialDeskSnapshot::fromSavedCopy(*copy)};
    } catch (...) {
        publish(m_mirrorNotice,
                std::optional<QString>(QStringLiteral("The saved Desk could not be opened. Refreshing from the workspace.")));
        return true;
    }
    if (!saved)
        return true;
    applySnapshot(*saved->snapshot, true);
    m_lastGood = std::move(saved);
    m_savedOnDisk = true;
    // Asked again instead of reusing filter, because applySnapshot has just published the
    // snapshot's own selected Issue.
    m_committedFilter = currentMirrorFilter();
    publish(m_mirrorNotice,
            std::optional<QString>(QStringLiteral("Showing saved Desk. Contact details and history refresh online.")));
    return true;
}

void EditorialDeskState::commitLiveRead(const EditorialDeskSnapshot &live, std::optional<qint64> deskRevision,
                                        CacheStore *store, bool reopened, bool leadsCurrent)
{
    const auto namesMember = [](const auto &list) {
        return std::any_of(list.begin(), list.end(), [](const auto &item) { return localCopyNamesMember(item.identity); });
    };
    m_hasTimeDependentContent = live.board.hasUndo || namesMember(live.workspace.entries)
                                || namesMember(live.stories.candidates) || namesMember(live.leads.relationships);
    m_committedRevision = deskRevision;
    m_lastContentRead = now();
    // The first good read after a failure is logged once, and clearing m_readFailure lets
    // handleReadFailure log the same failure again if it returns.
    if (m_readFailure) {
        diagnostic(u"Orvo Desk", QStringLiteral("reads the desk again"));
        m_readFailure.reset();
    }
    restartSavedCopyTimer();
    applySnapshot(live, false, leadsCurrent);

    const EditorialDeskCopy copy(live.toJson());
    // Equal copies have equal text: the writer sorts the keys.
    const bool needsWrite = !m_savedOnDisk || !m_lastGood || m_lastGood->stored != copy.text() || reopened;
    // Replaced after needsWrite has compared the old text, and before the store is tried, so the
    // fallback in memory works even when saving fails. The snapshot stays empty until
    // lastGoodSnapshot decodes it: what is shown later comes from the copy's text, not from the
    // live values.
    m_lastGood = LastGood{copy.text(), std::nullopt};
    m_mirrorPhase = isEmptyEditorialDesk(copy.json()) ? CacheScopePhase::empty : CacheScopePhase::current;
    m_committedFilter = currentMirrorFilter();
    publish(m_mirrorNotice, std::optional<QString>());
    if (!store) {
        publish(m_mirrorNotice, std::optional<QString>(QStringLiteral("Local storage is unavailable. Showing the live Desk.")));
        return;
    }
    if (!needsWrite)
        return;
    try {
        store->saveEditorialDesk(copy, currentMirrorFilter());
        m_savedOnDisk = true;
    } catch (...) {
        // Makes the next live read write again even if its text is unchanged.
        m_savedOnDisk = false;
        publish(m_mirrorNotice,
                std::optional<QString>(QStringLiteral("The Desk is up to date, but this Mac could not save a local copy.")));
    }
}

void EditorialDeskState::restartSavedCopyTimer()
{
    m_lastAccessCheck = now();
    m_expiry.cancel();
    m_expiry = CancelToken();
    // The lambda captures nothing and takes its state as parameters, because a coroutine copies
    // parameters into its frame while captures would die with the temporary lambda. The returned
    // task is dropped and the coroutine runs on without it.
    [](QPointer<EditorialDeskState> self, CancelToken token, std::chrono::milliseconds wait) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> sleeping = sleepFor(wait, token);
            co_await std::move(sleeping);
        } catch (...) {
            co_return;
        }
        // By now the desk may be gone, or a newer live read or clearMirror may have cancelled this
        // wait.
        if (!self || token.isCancelled())
            co_return;
        const std::optional<EditorialDeskSnapshot> saved = self->lastGoodSnapshot();
        if (!saved)
            co_return;
        self->applySnapshot(*saved, true);
        self->publish(self->m_mirrorNotice,
                      std::optional<QString>(QStringLiteral("Showing saved Desk. Contact details refresh online.")));
    }(QPointer<EditorialDeskState>(this), m_expiry, m_savedCopyLifetime);
}

// With removeSaved the operator's copies on disk go too, which needs m_tenant and m_access still
// set; denyAccess therefore calls this before it resets m_access. A failed removal is logged and
// the memory is cleared all the same.
void EditorialDeskState::clearMirror(bool removeSaved)
{
    if (removeSaved && m_tenant && m_access && m_access->actorId) {
        if (CacheStore *store = storeFor(*m_tenant)) {
            try {
                store->removeEditorialDesks(*m_tenant, *m_access->actorId);
            } catch (...) {
                diagnostic(u"Editorial Desk", QStringLiteral("Could not remove saved issue"));
            }
        }
    }
    m_expiry.cancel();
    m_cities.clear();
    m_citiesPhase = EditorialLoad::idle;
    m_committedRevision.reset();
    m_lastAccessCheck.reset();
    m_lastContentRead.reset();
    m_mirrorPhase = CacheScopePhase::neverDownloaded;
    m_savedOnDisk = false;
    m_committedFilter.reset();
    m_lastGood.reset();
    m_usingSavedCopy = false;
    m_mirrorNotice.reset();
    m_issuesBeforeOpening.clear();
    emit changed();
}

void EditorialDeskState::denyAccess()
{
    clearMirror(true);
    m_access.reset();
    m_leadsNavigation->reset();
    board().reset();
    if (TovelRelationshipState *store = relationships())
        store->reset();
    clearPicks();
    // A change whose receipt came is made, whatever the read after it met:
    // it stays saved (a check settles its journal copy once access is back).
    const bool receiptStands = m_saved;
    // Worked out before m_pending and m_writing are cleared below, since the closing notice
    // depends on it. A pending change without a receipt gives the text about checking with the
    // owner, a receipt gives kSavedAccessEndedText, and with neither the desk just says that
    // access has ended.
    const bool hadUnsavedInput = !receiptStands && (m_pending.has_value() || m_writing);
    m_bookingReview.reset();
    storyReadsRequested = false;
    m_storyData.reset();
    m_storyPhase = EditorialLoad::denied;
    m_openedStory.reset();
    m_writing = false;
    m_writeSlot.reset();
    m_pickSlot.reset();
    m_conflictReviewed = false;
    // A suspended pick sender or press compares its own epoch with this one when it resumes, and
    // leaves without touching the cleared state. clearPicks has already lowered m_sendingPicks, so
    // without this step an old sender could run beside a new one.
    ++m_epoch;
    ++m_identityEpoch;
    m_workspace.reset();
    m_identities.clear();
    m_colleagues.clear();
    m_selectedEntry.reset();
    // The journal keeps the operator's input: access may come back, and only a
    // sign-out or another operator ends it.
    m_pending.reset();
    m_journalRead = false;
    m_unreadableInput.clear();
    m_conflict = false;
    m_saved = receiptStands;
    m_duplicatePerson = false;
    m_removal.reset();
    m_removalIntent.reset();
    m_listNotice.reset();
    m_phase = EditorialLoad::denied;
    m_notice = receiptStands ? QString::fromLatin1(kSavedAccessEndedText)
               : hadUnsavedInput
                   ? QStringLiteral("Access has changed. Check with your workspace owner before repeating the change.")
                   : QStringLiteral("Editorial Desk access is no longer available.");
    emit changed();
}

// Without a localStore this reloads each time; with one, a loaded desk whose filter is unchanged
// is left as it is.
QCoro::Task<void> EditorialDeskState::reloadIfFilterChanged()
{
    if (localStore && m_phase == EditorialLoad::loaded && m_committedFilter == currentMirrorFilter())
        co_return;
    QCoro::Task<void> loading = load(true, false, false);
    co_await std::move(loading);
}

} // namespace orvo
