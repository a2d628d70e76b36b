// The contact searches of the add-guest sheets. A failed search shows no
// hits and no text; answers for an event no longer shown, or of a search a
// newer one replaced, are dropped.
#include "events/EventsState.h"

#include "backend/ConfigurationError.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"

namespace orvo {

namespace events_state_search {

// The client the searches call through; none when the process has no backend.
std::optional<BackendHttp> searchClient(const std::optional<BackendHttp> &given)
{
    // A given client is returned as it is, so the shared manager is asked only when there is none.
    if (given)
        return given;
    try {
        return SupabaseManager::shared().client().http();
    } catch (const ConfigurationError &) {
        // Missing configuration becomes an empty optional, which the searches treat like a failed
        // call: they skip the request and still run their closing steps.
        return std::nullopt;
    }
}

} // namespace events_state_search

using namespace events_state_search;

// Copies the paging object's state into the fields that are shown, then signals once. It has to
// run after a change to m_contactPaging, or the fields keep the earlier state.
void EventsState::applyContactPaging()
{
    eventContactResults = m_contactPaging.results();
    isLoadingEventContacts = m_contactPaging.isLoading();
    isLoadingMoreEventContacts = m_contactPaging.isLoadingMore();
    eventContactsHasMore = m_contactPaging.hasMore();
    emit changed();
}

QCoro::Task<void> EventsState::searchLegacyContactsForEvent(QUuid eventId, QString query)
{
    // The store may be destroyed while the call is awaited. The pointer is then null, and it is
    // checked before any member is touched again.
    auto self = QPointer<EventsState>(this);
    // Taken before the await, so that a later search makes this run outdated: if B starts while A
    // is out, A's answer fails the latestLoad check and leaves both hits and flag to B.
    const quint64 run = startLoad(legacySearchLoad);
    const EventTicket asked = ticket(eventId);
    isSearchingLegacyContacts = true;
    emit changed();
    QList<LegacyContactSearchResult> hits;
    if (const std::optional<BackendHttp> client = searchClient(backendClient())) {
        QCoro::Task<QList<LegacyContactSearchResult>> call =
            fetchLegacyContactsForEvent(*client, legacyContactSearchParams(eventId, query));
        try {
            hits = co_await std::move(call);
        } catch (...) {
            hits.clear();
        }
    }
    // Only the latest search's answer is shown, whatever order answers come in.
    if (!self || !latestLoad(legacySearchLoad, run))
        co_return;
    // The event check guards the hits alone. The flag below is cleared even when the event has
    // changed, since no newer search is there to clear it.
    if (applies(asked))
        addLegacySearchResults = std::move(hits);
    isSearchingLegacyContacts = false;
    emit changed();
}

QCoro::Task<void> EventsState::searchMembersForEvent(QUuid eventId, QString query)
{
    auto self = QPointer<EventsState>(this);
    const quint64 run = startLoad(memberSearchLoad);
    const EventTicket asked = ticket(eventId);
    isSearchingGuests = true;
    emit changed();
    std::optional<QList<EventContactResult>> hits;
    if (const std::optional<BackendHttp> client = searchClient(backendClient())) {
        QCoro::Task<QList<EventContactResult>> call = fetchEventContacts(*client, memberSearchParams(eventId, query));
        try {
            hits = co_await std::move(call);
        } catch (...) {
        }
    }
    // A newer search owns the hits and the flag.
    if (!self || !latestLoad(memberSearchLoad, run))
        co_return;
    // No client and a failed call both leave hits unset, which empties the list instead of keeping
    // the previous search's hits.
    if (applies(asked))
        addGuestSearchResults = hits ? memberSheetHits(*hits) : QList<DirectorySearchResult>();
    isSearchingGuests = false;
    emit changed();
}

QCoro::Task<void> EventsState::searchEventContacts(QUuid eventId, QString query, std::optional<QString> kind)
{
    auto self = QPointer<EventsState>(this);
    // The request is kept whole because finish needs it again to match the answer to its search.
    const EventContactPaging::Request request = m_contactPaging.startSearch(eventId, query, kind);
    applyContactPaging();
    std::optional<QList<EventContactResult>> page;
    if (const std::optional<BackendHttp> client = searchClient(backendClient())) {
        QCoro::Task<QList<EventContactResult>> call = fetchEventContacts(*client, request.params);
        try {
            page = co_await std::move(call);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    // Called without a page too, after a failure or with no client, so the paging learns that the
    // request ended. When it returns false, nothing is copied or signalled.
    if (m_contactPaging.finish(request, page))
        applyContactPaging();
}

QCoro::Task<void> EventsState::loadMoreEventContacts(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    // Without a request to make, this ends before any call or signal.
    const std::optional<EventContactPaging::Request> request = m_contactPaging.startNextPage(eventId);
    if (!request)
        co_return;
    applyContactPaging();
    std::optional<QList<EventContactResult>> page;
    if (const std::optional<BackendHttp> client = searchClient(backendClient())) {
        QCoro::Task<QList<EventContactResult>> call = fetchEventContacts(*client, request->params);
        try {
            page = co_await std::move(call);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    if (m_contactPaging.finish(*request, page))
        applyContactPaging();
}

} // namespace orvo
