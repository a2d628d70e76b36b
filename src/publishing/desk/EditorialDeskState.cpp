// The desk's data, creation, lazily made stores, tenant adoption, the reset,
// the refresh gate, pages and selection.
#include "publishing/desk/EditorialDeskState.h"

#include "appstate/AppState.h"

#include "directory/DirectoryState.h"
#include "editorial/EditorialFailure.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialWire.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "relationships/LeadSteps.h"
#include "relationships/TovelRelationshipState.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace orvo {

namespace {

// Doubles as a request: showPage takes this name to mean the plan page shown last, and never
// stores it in m_deskPage.
const QString kDeskPlanGroup = QStringLiteral("Editorial Plan");

// The match is exact and case-sensitive. A page that is not listed here forms a group of its own
// in pageGroup, and showPage does not remember it as the last plan page.
bool deskIsPlanPage(const QString &page)
{
    return page == QLatin1String("By Story") || page == QLatin1String("By Issue")
           || page == QLatin1String("Production");
}

} // namespace

// The four keys must stay the same as those fromSavedCopy reads, or copies already saved lose that
// part when they are read back.
QJsonObject EditorialDeskSnapshot::toJson() const
{
    return {{QStringLiteral("workspace"), workspace.toJson()},
            {QStringLiteral("stories"), stories.toJson()},
            {QStringLiteral("board"), board.json},
            {QStringLiteral("leads"), leads.toSavedCopy()}};
}

EditorialDeskSnapshot EditorialDeskSnapshot::fromSavedCopy(QByteArrayView text)
{
    const FastJsonDocument document(text);
    // The editorial records read as their answers do (the rule leaves the
    // copy's camel case as it is); the leads and the board as they were saved.
    const FastJsonReader editorial = document.root(&editorialFastKeyRule).toReader();
    // A second view of the same document, without the key rule, because the board and the leads
    // rebuild themselves from plain JSON objects.
    const FastJsonReader saved = document.root().toReader();
    EditorialDeskSnapshot snapshot;
    snapshot.workspace = wire::decode<EditorialWorkspace>(editorial.field(u"workspace").toReader());
    snapshot.stories = wire::decode<EditorialStoryWorkspace>(editorial.field(u"stories").toReader());
    snapshot.board = EditorialBoardSnapshot::fromSavedCopy(saved.field(u"board").toReader().toJsonObject());
    snapshot.leads = TovelRelationshipWorkspace::fromSavedCopy(saved.field(u"leads").toReader().toJsonObject());
    return snapshot;
}

// Rethrows the stored exception to learn its type. A transport error counts only when its code
// says the request was cancelled, so a timeout, for example, answers false and stays a real
// failure.
bool isEditorialCancellation(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so no error is answered before the
    // try block.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return true;
    } catch (const TransportError &transport) {
        return transport.code() == NetworkError::OperationCanceledError;
    } catch (...) {
        return false;
    }
}

QString EditorialDeskState::pickRetryNotice()
{
    return QStringLiteral("Your pick is saved on this Mac. Tovel will retry when it reconnects.");
}

// The initial issue is only stored here; adoptTenant makes it the selection.
EditorialDeskState::EditorialDeskState(std::shared_ptr<EditorialClient> client, KeychainStore &keychain,
                                       std::optional<QUuid> initialIssue, QObject *parent)
    : WorkspaceStore(parent)
    , m_client(std::move(client))
    , m_journal(keychain)
    , m_initialIssue(initialIssue)
    , m_clock([] { return std::chrono::steady_clock::now(); })
    , m_leadsNavigation(std::make_unique<TovelLeadsNavigation>())
    , m_productionScroll(std::make_unique<EditorialScrollPosition>())
    , m_storyScroll(std::make_unique<EditorialScrollPosition>())
{
    // The lambda captures nothing, so its coroutine does not depend on the std::function that
    // started it staying alive.
    makeDirectory = []() -> QCoro::Task<std::unique_ptr<DirectoryState>> {
        co_return std::make_unique<DirectoryState>();
    };
}

EditorialDeskState::~EditorialDeskState()
{
    m_expiry.cancel();
}

void EditorialDeskState::setRelationshipMaker(std::function<std::unique_ptr<TovelRelationshipState>()> make)
{
    m_makeRelationships = std::move(make);
}

void EditorialDeskState::setBoardMaker(std::function<std::unique_ptr<EditorialBoardHook>()> make)
{
    m_makeBoard = std::move(make);
}

// The shared store wins over an own one. Otherwise the first call makes the store and attaches it
// to the app state, and later calls return the same one. Answers null when there is no maker or
// the maker gave nothing, so callers must check; after an empty result the next call asks the
// maker again.
TovelRelationshipState *EditorialDeskState::relationships()
{
    if (m_sharedRelationships)
        return m_sharedRelationships;
    if (!m_relationships && m_makeRelationships) {
        m_relationships = m_makeRelationships();
        if (m_relationships)
            m_relationships->attach(appState());
    }
    return m_relationships.get();
}

// Looks at the stores directly instead of calling relationships(), so asking never makes a store.
// No store counts as not busy.
bool EditorialDeskState::relationshipsBusy() const
{
    const TovelRelationshipState *store = m_sharedRelationships ? m_sharedRelationships : m_relationships.get();
    return store && store->isBusy();
}

// Never fails to give a board: without a maker, or when the maker returns null, a
// HeldEditorialBoard takes the place. Whatever is made first stays, so a maker set after the first
// call has no effect.
EditorialBoardHook &EditorialDeskState::board()
{
    if (!m_board) {
        if (m_makeBoard)
            m_board = m_makeBoard();
        if (!m_board)
            m_board = std::make_unique<HeldEditorialBoard>();
    }
    return *m_board;
}

// The whole struct is compared and replaced at once: changing three filters in one call gives one
// changed(), and passing equal filters gives none.
void EditorialDeskState::setFilters(Filters filters)
{
    publish(m_filters, std::move(filters));
}

void EditorialDeskState::setShortlistScroll(std::optional<QString> anchor)
{
    publish(m_shortlistScroll, std::move(anchor));
}

// Work in flight compares the number it started with to the current one. A read begun at epoch 4
// finds 5 after this and drops its answer. All three move together because a reset or tenant
// change ends loads, reads and identity searches alike; clearIdentitySearch moves only the last.
void EditorialDeskState::bumpEpochs()
{
    ++m_epoch;
    ++m_readEpoch;
    ++m_identityEpoch;
}

// Moves the desk to another workspace. Saved input in the journal is left alone and m_boundScopes
// is kept, so a return can find it and a later sign-out can still erase it.
void EditorialDeskState::adoptTenant(QUuid tenantId)
{
    // Adopting the current tenant again must not cost the operator the selection or pending input,
    // so nothing at all happens then.
    if (m_tenant == tenantId)
        return;
    // While tenant and access still name the previous workspace.
    clearMirror(true);
    m_leadsNavigation->reset();
    // board() and relationships() make their stores when none exist yet, so a tenant change can be
    // their first use.
    board().reset();
    if (TovelRelationshipState *store = relationships())
        store->reset();
    bumpEpochs();

    // Only filters tied to the former tenant's people, cities, stages and issues go back to their
    // defaults. The story sort, the archive switches and the inspector's visibility carry over.
    m_filters.allContributorIssues = false;
    m_filters.shortlistQuery.clear();
    m_filters.shortlistDiscipline = QStringLiteral("All disciplines");
    m_filters.shortlistCity = QStringLiteral("All cities");
    m_removal.reset();
    m_removalIntent.reset();
    m_listNotice.reset();
    m_shortlistScroll.reset();
    m_issueScroll.clear();

    m_bookingReview.reset();
    storyReadsRequested = false;
    m_storyData.reset();
    m_workspaceAnswer.reset();
    m_storiesAnswer.reset();
    m_storyPhase = EditorialLoad::idle;
    m_openedStory.reset();
    m_selectedStory.reset();
    m_storyScroll->setId(std::nullopt);
    storyTabs.clear();
    storyPanels.clear();

    m_filters.productionPaused = false;
    m_filters.productionOwner = QStringLiteral("All owners");
    m_productionScroll->setId(std::nullopt);
    storyEntryGroup.reset();
    storyEntryAction.reset();
    m_filters.storyQuery.clear();
    m_filters.storyOwner = QStringLiteral("All owners");
    m_filters.storyStage = QStringLiteral("All stages");
    m_filters.storyIssue = QStringLiteral("All issues");

    clearPicks();

    m_tenant = tenantId;
    m_scope.reset();
    m_journalRead = false;
    m_unreadableInput.clear();
    // Drops the change from memory only. With m_journalRead false, writing waits until a load has
    // read the new scope's journal.
    m_pending.reset();
    // A send of the former tenant drops its reply; it must not keep this one refusing writes.
    m_writing = false;
    m_writeSlot.reset();
    m_pickSlot.reset();
    // The selection falls back to the issue the desk was created with, which may be none, and not
    // to the one chosen in the former workspace.
    m_selectedIssue = m_initialIssue;
    m_selectedEntry.reset();
    m_workspace.reset();
    m_access.reset();
    m_identities.clear();
    m_colleagues.clear();
    m_notice.reset();
    m_duplicatePerson = false;
    m_phase = EditorialLoad::idle;
    // The fields above are assigned directly and not through publish, so this signal announces
    // them together once they are consistent.
    emit changed();
}

// Empties the desk without leaving the tenant: m_tenant, the selected issue and the desk page stay
// in both forms. Without erasing, the open Story and the catalogue's selection and filters stay as
// well.
void EditorialDeskState::reset(bool erasing)
{
    clearMirror(erasing);
    board().reset();
    if (TovelRelationshipState *store = relationships()) {
        // Sign-out ends the relationship input with the desk's.
        if (erasing)
            store->discardProtectedInput();
        else
            store->reset();
    }
    // Must run before m_scope and m_access are cleared further down, because the journal keys to
    // erase are built from them.
    if (erasing) {
        // Takes the list and leaves it empty in one step. The current scope is added only when it
        // is not in it: bound A and B with current C erases A, B and C, while current B erases A
        // and B once each.
        QStringList scopes = std::exchange(m_boundScopes, {});
        if (m_scope && !scopes.contains(*m_scope))
            scopes.append(*m_scope);
        // Erased, not discarded: a removal the keychain fails once is asked
        // again. A workspace left earlier in the session goes too.
        for (const QString &scope : scopes) {
            // A scope has three entries: for scope s these are s, s:booking-review and s:picks. A
            // new kind of entry kept under a scope needs its own line here, or it outlives the
            // sign-out.
            m_journal.erase(scope);
            m_journal.erase(scope + QStringLiteral(":booking-review"));
            m_journal.erase(scope + QStringLiteral(":picks"));
        }
        // Every Story's saved shoot change, the Story open or not.
        if (m_scope && m_access && m_access->tenantId && m_access->actorId)
            m_journal.discardListed(EditorialJournal::shootsIndexKey(*m_access->tenantId, *m_access->actorId));
    }
    clearPicks();
    m_bookingReview.reset();
    // A lost connection keeps the Story open in its sheet, and its reads:
    // the sheet holds what the operator typed. Sign-out ends it.
    const bool keepsStory = !erasing && m_openedStory;
    // Keeps a request that was already made but never starts one: the flag stays true only if it
    // was set and a Story remains open.
    storyReadsRequested = keepsStory && storyReadsRequested;
    m_storyData.reset();
    m_workspaceAnswer.reset();
    m_storiesAnswer.reset();
    m_storyPhase = EditorialLoad::idle;
    if (!keepsStory)
        m_openedStory.reset();
    m_scope.reset();
    m_journalRead = false;
    m_unreadableInput.clear();
    // A send still running will find its epoch outdated, so the flag is lowered here and the next
    // write is not held back by it.
    m_writing = false;
    m_writeSlot.reset();
    m_pickSlot.reset();
    bumpEpochs();

    m_workspace.reset();
    m_identities.clear();
    m_colleagues.clear();
    m_access.reset();
    m_phase = EditorialLoad::idle;
    m_notice.reset();
    m_identityNotice.reset();
    m_colleagueNotice.reset();
    m_identityPhase = EditorialLoad::idle;
    m_conflict = false;
    m_conflictReviewed = false;
    m_saved = false;
    m_duplicatePerson = false;
    m_pending.reset();

    m_leadsNavigation->reset();
    // The way back from a lost sign-in or the storage panel finds the Story
    // catalogue where the operator left it (another operator or workspace
    // resets it on its own path); a sign-out leaves nothing of it.
    if (erasing) {
        m_selectedStory.reset();
        m_storyScroll->setId(std::nullopt);
        m_filters.storyQuery.clear();
        m_filters.storyOwner = QStringLiteral("All owners");
        m_filters.storyStage = QStringLiteral("All stages");
        m_filters.storyIssue = QStringLiteral("All issues");
    }
    storyTabs.clear();
    storyPanels.clear();
    m_shortlistScroll.reset();
    m_issueScroll.clear();
    m_selectedEntry.reset();
    m_removal.reset();
    m_removalIntent.reset();
    m_listNotice.reset();
    emit changed();
}

// The one-argument form always clears m_scope, so it is copied first and put back after. Only the
// key returns: m_journalRead stays false, and with the first flag set the entries under that key
// have been erased all the same.
void EditorialDeskState::reset(bool clearingProtectedInput, bool keepingScope)
{
    const std::optional<QString> scope = m_scope;
    reset(clearingProtectedInput);
    if (keepingScope)
        m_scope = scope;
}

// Without an app state there is no gate to wait for, and reads go ahead.
bool EditorialDeskState::readsPaused() const
{
    const AppState *state = appState();
    return state && state->sessionGate() != TovelSessionGate::open;
}

// Announces a reopening only on the move from closed to open. A read-only guard closes writes but
// leaves reads open; when it lifts, writesOpen turns from false to true and gateReopened follows.
// A paused guard closes both. changed() goes out on every call, since controls may show a
// different refusal.
void EditorialDeskState::guardChanged()
{
    const std::optional<WriteGuard> guard = writeGuard ? writeGuard() : std::nullopt;
    const bool readsOpen = !readsPaused() && guard != WriteGuard::paused;
    const bool writesOpen = !guard;
    const bool reopened = (readsOpen && !m_readsWereOpen) || (writesOpen && !m_writesWereOpen);
    m_readsWereOpen = readsOpen;
    m_writesWereOpen = writesOpen;
    emit changed();
    if (!reopened || m_reopenQueued)
        return;
    // The gate's signals of one move (the gate, the phase, the session)
    // arrive one after another: one announcement for them all.
    m_reopenQueued = true;
    // The store is the timer's context, so the callback is dropped if the store is destroyed
    // first. The flag falls before the signal, so a listener that moves the gate again can queue a
    // new announcement.
    QTimer::singleShot(0, this, [this] {
        m_reopenQueued = false;
        emit gateReopened();
    });
}

// Passes three checks before it loads: the session gate, whether the access held still belongs to
// the signed-in operator, and, for a stale-only refresh, how fresh the desk is.
QCoro::Task<void> EditorialDeskState::refreshIfNeeded(bool onlyWhenStale)
{
    if (readsPaused())
        co_return;
    if (m_tenant && m_access && m_access->actorId && admitsActor && !admitsActor(*m_tenant, *m_access->actorId)) {
        denyAccess();
        co_return;
    }
    // Skips the load only when every condition holds. With a live desk read under the current
    // filter, an access check 3 seconds old skips and one exactly 5 seconds old loads. A saved
    // copy on show, a changed filter or no localStore hook loads at once.
    if (onlyWhenStale && localStore && !m_usingSavedCopy && m_phase == EditorialLoad::loaded
        && m_committedFilter == currentMirrorFilter() && m_lastAccessCheck
        && now() - *m_lastAccessCheck < std::chrono::seconds(5))
        co_return;
    // The flags are quiet, skipWorkspace and onlyIfChanged, in that order.
    QCoro::Task<void> loading = load(true, false, true);
    co_await std::move(loading);
}

void EditorialDeskState::clearIdentitySearch()
{
    m_directoryPhase = EditorialLoad::idle;
    m_networkPhase = EditorialLoad::idle;
    // Makes the answer of a search still running stale, so it cannot refill the list emptied here.
    ++m_identityEpoch;
    m_identities.clear();
    m_identityPhase = EditorialLoad::idle;
    m_identityNotice.reset();
    emit changed();
}

// By Story gives Editorial Plan, while Team Shortlist gives Team Shortlist.
QString EditorialDeskState::pageGroup() const
{
    return deskIsPlanPage(m_deskPage) ? kDeskPlanGroup : m_deskPage;
}

// Remembers the plan page being left before it moves. From Production to Team Shortlist stores
// Production, and asking for Editorial Plan later returns there. The order matters: after the
// move, m_deskPage no longer names the page that was left.
void EditorialDeskState::showPage(const QString &page)
{
    if (pageGroup() == kDeskPlanGroup)
        publish(m_lastPlanPage, m_deskPage);
    publish(m_deskPage, page == kDeskPlanGroup ? m_lastPlanPage : page);
}

void EditorialDeskState::choosePlanPage(const QString &page)
{
    publish(m_lastPlanPage, page);
    publish(m_deskPage, page);
}

// Opens without checking that the Story is listed or readable. The group and action are replaced
// even when none is given, so an earlier opening's target does not carry over, and changed() is
// sent even for the same Story. closeStory clears only m_openedStory, which leaves the catalogue's
// selection in place.
void EditorialDeskState::openStory(QUuid id, std::optional<QString> group, std::optional<QString> action)
{
    storyEntryAction = std::move(action);
    storyEntryGroup = std::move(group);
    m_selectedStory = id;
    m_openedStory = id;
    emit changed();
}

// The guarded way to openStory: both loads must be done, reading allowed and the id present in the
// stories held. Otherwise nothing happens and no notice is shown.
void EditorialDeskState::openListedStory(QUuid id)
{
    if (m_phase != EditorialLoad::loaded || m_storyPhase != EditorialLoad::loaded || !m_access || !m_access->canRead
        || !m_storyData)
        return;
    for (const EditorialStory &story : m_storyData->stories) {
        if (story.id == id) {
            openStory(id);
            return;
        }
    }
}

// Answers a copy, which stays valid when a later load replaces the workspace. None also when the
// chosen issue is not among those last read.
std::optional<EditorialIssue> EditorialDeskState::selectedIssueRecord() const
{
    if (!m_workspace || !m_selectedIssue)
        return std::nullopt;
    for (const EditorialIssue &issue : m_workspace->issues) {
        if (issue.id == *m_selectedIssue)
            return issue;
    }
    return std::nullopt;
}

// Never answers together with selectedIssueRecord: this one needs the workspace to be absent, that
// one needs it present.
std::optional<EditorialIssue> EditorialDeskState::issueBeingOpened() const
{
    if (m_workspace || !m_selectedIssue || m_phase != EditorialLoad::loading)
        return std::nullopt;
    for (const EditorialIssue &issue : m_issuesBeforeOpening) {
        if (issue.id == *m_selectedIssue)
            return issue;
    }
    return std::nullopt;
}

std::optional<EditorialEntry> EditorialDeskState::selectedEntryRecord() const
{
    if (!m_workspace || !m_selectedEntry)
        return std::nullopt;
    for (const EditorialEntry &entry : m_workspace->entries) {
        // The entry goes through entryWithPicks, so it can differ from the row held in
        // m_workspace.
        if (entry.id == *m_selectedEntry)
            return entryWithPicks(entry);
    }
    return std::nullopt;
}

// After a reset that keeps the Story open this answers none until the stories are read again,
// because m_openedStory stays while m_storyData is gone.
std::optional<EditorialStory> EditorialDeskState::openedStoryRecord() const
{
    if (!m_storyData || !m_openedStory)
        return std::nullopt;
    for (const EditorialStory &story : m_storyData->stories) {
        if (story.id == *m_openedStory)
            return story;
    }
    return std::nullopt;
}

// Holds the selected issue and the two switches that refreshIfNeeded compares with the last
// committed read. The other filters, such as the story query, do not make the desk count as
// changed.
EditorialMirrorFilter EditorialDeskState::currentMirrorFilter() const
{
    return EditorialMirrorFilter{m_selectedIssue, m_filters.includeArchived, m_filters.allContributorIssues};
}

} // namespace orvo
