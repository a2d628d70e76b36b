/*
 * Holds the search, the newest members and the connection actions in one store and tells views
 * about them through changed(). An operation sets its busy flag, awaits a service call, catches
 * any exception into a variable and then touches the store only through a guarded pointer, because
 * the store may be destroyed during the wait. The two list loads also drop answers that belong to
 * an older run or another workspace stamp. A successful action reloads both lists before it ends,
 * so its busy flag covers the reload as well.
 */
#include "discovery/DiscoveryState.h"

#include "appstate/AppState.h"
#include "backend/BackendFailureText.h"
#include "backend/TenantService.h"
#include "backend/TovelRequestFacts.h"
#include "directory/DirectoryErrors.h"
#include "discovery/DiscoveryCooldown.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"

#include <QPointer>

namespace orvo {

DiscoveryState::DiscoveryState(QObject *parent)
    : DiscoveryState(std::nullopt, parent)
{
}

DiscoveryState::DiscoveryState(std::optional<BackendHttp> client, QObject *parent)
    : WorkspaceStore(parent)
    , m_client(std::move(client))
{
}

// Built anew for each call, so without a given client each operation uses whatever client the
// application state holds at that moment.
DiscoveryService DiscoveryState::service() const
{
    if (m_client)
        return DiscoveryService(m_client);
    if (AppState *state = appState())
        return DiscoveryService(state->tenant().supabase());
    return DiscoveryService(std::nullopt);
}

DiscoveryState::~DiscoveryState()
{
    // Aborting may resume the runs at once; nobody hears from a store that is going.
    blockSignals(true);
    m_lifetime.cancel();
}

void DiscoveryState::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    emit changed();
}

void DiscoveryState::setCityFilter(const QString &city)
{
    if (city == m_cityFilter)
        return;
    m_cityFilter = city;
    emit cityFilterChanged();
    emit changed();
}

// Unlike the text setters, this emits changed() even when the same type is set again. It has no
// signal of its own and starts no search, so the caller must do that.
void DiscoveryState::setTalentFilter(std::optional<DiscoveryTalentType> type)
{
    m_talentFilter = type;
    emit changed();
}

void DiscoveryState::setSelectedMemberId(std::optional<QString> id)
{
    if (id == m_selectedMemberId)
        return;
    m_selectedMemberId = std::move(id);
    emit changed();
}

void DiscoveryState::dismissActionError()
{
    if (!m_actionError)
        return;
    m_actionError.reset();
    emit changed();
}

QString DiscoveryState::failureText(std::exception_ptr failure)
{
    const QString general = QStringLiteral("Something went wrong. Please try again.");
    // A service's answer says why by its code (its known sentence), never in
    // the server's own words.
    const TovelRequestFacts facts = TovelRequestFacts::fromError(failure, true);
    if (facts.origin == TovelRequestFacts::Origin::answer || !facts.code.isEmpty())
        return backend_failure_text::forFacts(facts, {}, general);
    // Rethrowing is the way to sort an exception_ptr by type. A null pointer must not be rethrown,
    // so it skips that step and ends at the general sentence, as does any type not caught by name.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const BackendError &error) {
        return error.description();
    } catch (const JsonError &) {
        return DirectoryError().description();
    } catch (...) {
    }
    return general;
}

QCoro::Task<void> DiscoveryState::search()
{
    QPointer<DiscoveryState> self(this);
    // If this is run 1 and another search starts during the wait, m_searchRun becomes 2. Run 1
    // then finds 1 != 2 and leaves without touching m_isLoading, which by now belongs to run 2.
    const quint64 run = ++m_searchRun;
    const std::optional<TovelWorkspaceStamp> stamp = currentStamp();
    m_isLoading = true;
    m_errorMessage.reset();
    emit changed();

    // The inputs are copied before the first suspension, so edits made while the request is in
    // flight do not alter it. They take effect with the next search.
    const std::optional<QString> query = m_searchText.isEmpty() ? std::nullopt : std::optional<QString>(m_searchText);
    const std::optional<QString> city = m_cityFilter.isEmpty() ? std::nullopt : std::optional<QString>(m_cityFilter);
    const std::optional<QString> talent =
        m_talentFilter ? std::optional<QString>(discoveryTalentWireValue(*m_talentFilter)) : std::nullopt;
    std::optional<QList<DiscoveryMember>> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<DiscoveryMember>> pending =
            service().searchMembers(query, city, talent, kSearchLimit, m_lifetime);
        answer = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer search publishes instead; so does a store of another workspace.
    if (!self || run != self->m_searchRun || !self->stillCurrent(stamp))
        co_return;
    if (failure) {
        self->reportFailure(failure);
        // Checked a second time because reporting runs code outside this method, and the store may
        // be gone when it returns.
        if (!self)
            co_return;
        // Earlier results and m_hasLoaded stay as they were, so a failed search does not empty the
        // list.
        self->m_errorMessage = failureText(failure);
        self->m_isLoading = false;
        emit self->changed();
        co_return;
    }
    // Members already connected are dropped here, after the backend applied the limit: an answer
    // of 25 rows with 4 of them "confirmed" or "direct" leaves 21 results. A member with no
    // status, or with another one, is kept.
    QList<DiscoveryMember> kept;
    for (DiscoveryMember &member : *answer) {
        const bool connected = member.connectionStatus
            && (*member.connectionStatus == QLatin1String("confirmed") || *member.connectionStatus == QLatin1String("direct"));
        if (!connected)
            kept.append(std::move(member));
    }
    self->m_results = std::move(kept);
    self->m_hasLoaded = true;
    self->m_isLoading = false;
    emit self->changed();
}

// The search text is left alone. The explicit changed() is needed because setCityFilter() emits
// nothing when the city was already empty, and the talent type is reset without its setter.
QCoro::Task<void> DiscoveryState::clearFilters()
{
    setCityFilter(QString());
    m_talentFilter.reset();
    emit changed();
    QCoro::Task<void> searching = search();
    co_await std::move(searching);
}

QCoro::Task<void> DiscoveryState::loadNewestMembers(qint64 limit)
{
    QPointer<DiscoveryState> self(this);
    const quint64 run = ++m_newestRun;
    const std::optional<TovelWorkspaceStamp> stamp = currentStamp();
    // Unlike in search(), the previous error stays set while loading and is cleared only by a good
    // answer.
    m_newestLoading = true;
    emit changed();

    std::optional<QList<DiscoveryMember>> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<DiscoveryMember>> pending = service().newestMembers(limit, m_lifetime);
        answer = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || run != self->m_newestRun || !self->stillCurrent(stamp))
        co_return;
    if (failure) {
        self->reportFailure(failure);
        if (!self)
            co_return;
        self->m_newestError = QStringLiteral("Could not load.");
    } else {
        // The list is taken whole, with no filter on connection status. After a failure the
        // previous list stays in place.
        self->m_newestMembers = std::move(*answer);
        self->m_newestError.reset();
    }
    self->m_newestLoading = false;
    emit self->changed();
}

// Returns a copy, which stays valid when a reload replaces the lists.
std::optional<DiscoveryMember> DiscoveryState::knownMember(const QString &memberId) const
{
    for (const QList<DiscoveryMember> *list : {&m_results, &m_newestMembers}) {
        for (const DiscoveryMember &member : *list) {
            if (member.memberId == memberId)
                return member;
        }
    }
    return std::nullopt;
}

// Claims the single action slot. After a true return, every path on which the store still exists
// must reach endAction(), or m_actionInProgress stays set and all later actions are refused.
bool DiscoveryState::beginAction(const QString &memberId)
{
    if (m_actionInProgress)
        return false;
    m_actionInProgress = true;
    m_actingMemberId = memberId;
    m_actionError.reset();
    emit changed();
    return true;
}

void DiscoveryState::endAction(std::optional<QString> error)
{
    // Without an error the field is not touched; beginAction() has already cleared the one from
    // the previous action.
    if (error)
        m_actionError = std::move(error);
    m_actionInProgress = false;
    m_actingMemberId.reset();
    emit changed();
}

// The loads run one after the other. search() records its own failure instead of throwing, so the
// newest members are loaded even when the search failed.
QCoro::Task<void> DiscoveryState::reloadAfterAction()
{
    QPointer<DiscoveryState> self(this);
    QCoro::Task<void> searching = search();
    co_await std::move(searching);
    if (!self)
        co_return;
    QCoro::Task<void> loading = loadNewestMembers(kGalleryLimit);
    co_await std::move(loading);
}

QCoro::Task<bool> DiscoveryState::requestConnection(QString memberId)
{
    QPointer<DiscoveryState> self(this);
    if (!beginAction(memberId))
        co_return false;
    std::optional<ConnectionRequestResult> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<ConnectionRequestResult> pending = service().requestConnection(memberId, std::nullopt, m_lifetime);
        answer = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        self->reportFailure(failure);
        if (self)
            self->endAction(failureText(failure));
        co_return false;
    }
    // A cooldown arrives as an ordinary answer, so it is handled apart from failures and is not
    // reported. Its end date is looked up in the lists already held; a member in neither list gets
    // the refusal text without a date. Nothing is reloaded.
    if (answer->connectionStatus == QLatin1String("cooldown")) {
        const std::optional<DiscoveryMember> member = self->knownMember(memberId);
        self->endAction(cooldownRefusalText(member ? member->cooldownUntil : std::nullopt));
        co_return false;
    }
    // The slot stays taken during the reload, so a second action is refused until both lists have
    // been asked for again.
    QCoro::Task<void> reloading = self->reloadAfterAction();
    co_await std::move(reloading);
    if (self)
        self->endAction(std::nullopt);
    // True even if the reload failed or the store went away during it: the backend had already
    // answered the request itself.
    co_return true;
}

QCoro::Task<bool> DiscoveryState::withdrawConnectionRequest(QString memberId)
{
    QPointer<DiscoveryState> self(this);
    if (!beginAction(memberId))
        co_return false;
    std::optional<bool> withdrawn;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> pending = service().withdrawConnectionRequest(memberId, m_lifetime);
        withdrawn = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    // withdrawn holds a value exactly when no exception was caught, so failure has to be tested
    // before the dereference. This refusal ends the action with a text but does not go through
    // reportFailure().
    if (!failure && !*withdrawn) {
        // Not withdrawn: the request still stands, so this is no success.
        const DirectoryWriteRefusedError refused(QString::fromLatin1(DiscoveryService::kWithdrawConnectionProcedure));
        self->endAction(refused.description());
        co_return false;
    }
    if (failure) {
        self->reportFailure(failure);
        if (self)
            self->endAction(failureText(failure));
        co_return false;
    }
    QCoro::Task<void> reloading = self->reloadAfterAction();
    co_await std::move(reloading);
    if (self)
        self->endAction(std::nullopt);
    co_return true;
}

} // namespace orvo
