/*
 * Builds and sends the contact searches and keeps the state of a list that grows page by page. The
 * sheet helpers ask for one batch of fixed size, while EventContactPaging hands out numbered
 * requests and takes their answers back through finish. It makes no calls itself, so the caller
 * must report a failed call to finish as well: otherwise the loading flag stays set and
 * startNextPage keeps returning none.
 */
#include "events/roster/ContactSearchPaging.h"

#include "events/records/EventText.h"
#include "events/service/EventsCall.h"

#include <QSet>

namespace orvo {

std::optional<QString> contactSearchQuery(const QString &typed)
{
    QString trimmed = trimmedBlanks(typed);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

SearchLegacyForEventParam legacyContactSearchParams(const QUuid &eventId, const QString &typed)
{
    return SearchLegacyForEventParam{eventId, trimmedBlanks(typed), kSheetSearchLimit};
}

SearchEventContactsParam memberSearchParams(const QUuid &eventId, const QString &typed)
{
    return SearchEventContactsParam{eventId, contactSearchQuery(typed), QStringLiteral("member"), kSheetSearchLimit, 0};
}

QList<DirectorySearchResult> memberSheetHits(const QList<EventContactResult> &hits)
{
    QList<DirectorySearchResult> members;
    for (const EventContactResult &hit : hits) {
        // The member id is optional on a hit but is what a sheet row is built on, so it is tested
        // before being dereferenced.
        if (!hit.memberId)
            continue;
        DirectorySearchResult member;
        member.memberId = *hit.memberId;
        member.displayName = hit.displayName;
        member.email = hit.email;
        member.avatarUrl = hit.avatarUrl;
        member.isVip = hit.isVip;
        members.append(member);
    }
    return members;
}

// The arguments are taken by value because a coroutine can outlive the caller's variables;
// references could dangle once it suspends.
QCoro::Task<QList<LegacyContactSearchResult>> fetchLegacyContactsForEvent(BackendHttp client,
                                                                          SearchLegacyForEventParam params,
                                                                          CancelToken token)
{
    const QJsonObject body = params.toJson();
    const QByteArray answer =
        co_await events_call::procedure(std::move(client), kSearchLegacyContactsForEventProcedure, body, std::move(token));
    co_return events_call::rows<LegacyContactSearchResult>(answer);
}

QCoro::Task<QList<EventContactResult>> fetchEventContacts(BackendHttp client, SearchEventContactsParam params,
                                                          CancelToken token)
{
    const QJsonObject body = params.toJson();
    const QByteArray answer =
        co_await events_call::procedure(std::move(client), kSearchEventContactsProcedure, body, std::move(token));
    co_return events_call::rows<EventContactResult>(answer);
}

EventContactPaging::Request EventContactPaging::startSearch(const QUuid &eventId, const QString &query,
                                                            const std::optional<QString> &kind)
{
    m_query = query;
    m_kind = kind;
    ++m_number;
    m_isLoading = true;
    // A further page of the previous list may still be on its way. Its answer will be dropped for
    // its old number and so cannot lower this flag, which would then block paging of the new list.
    m_isLoadingMore = false;
    m_hasMore = false;
    return Request{m_number, false, SearchEventContactsParam{eventId, contactSearchQuery(query), kind, kPageSize, 0}};
}

std::optional<EventContactPaging::Request> EventContactPaging::startNextPage(const QUuid &eventId)
{
    if (!m_hasMore || m_isLoadingMore || m_isLoading)
        return std::nullopt;
    m_isLoadingMore = true;
    // The further page keeps the number of its search, so both belong to the same list. The offset
    // is the count of hits held: with 50 shown, the request starts at 50.
    return Request{m_number, true,
                   SearchEventContactsParam{eventId, contactSearchQuery(m_query), m_kind, kPageSize, m_results.size()}};
}

void EventContactPaging::clear()
{
    m_results.clear();
    m_hasMore = false;
    m_isLoading = false;
    m_isLoadingMore = false;
    m_query.clear();
    m_kind.reset();
    // Without a new number, an answer sent for before the clear would still count as current and
    // fill the emptied list again.
    ++m_number;
}

bool EventContactPaging::finish(const Request &request, const std::optional<QList<EventContactResult>> &page)
{
    if (request.number != m_number)
        return false;
    if (!request.furtherPage) {
        // A failed first page empties the list, so hits of the previous query do not remain under
        // the new one.
        m_results = page.value_or(QList<EventContactResult>{});
        // Only a full page suggests that more follow: 50 hits set the flag, 49 do not. When
        // exactly 50 exist, one more request returns an empty page and ends the paging.
        m_hasMore = page && page->size() == kPageSize;
        m_isLoading = false;
        return true;
    }
    if (!page) {
        // After a failed further page the hits stay, but paging stops until a new search starts.
        m_hasMore = false;
        m_isLoadingMore = false;
        return true;
    }
    // Hits shown already stay where they are; only new ones are added. Two
    // equal hits within the page both stay.
    QSet<QString> shown;
    for (const EventContactResult &hit : m_results)
        shown.insert(hit.id());
    for (const EventContactResult &hit : *page) {
        if (!shown.contains(hit.id()))
            m_results.append(hit);
    }
    // Counts the hits received, not those added: a page of 50 with 3 already shown appends 47 and
    // still leaves more to load.
    m_hasMore = page->size() == kPageSize;
    m_isLoadingMore = false;
    return true;
}

} // namespace orvo
