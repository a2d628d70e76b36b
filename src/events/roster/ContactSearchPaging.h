#pragma once

#include "events/records/EventContactSearch.h"
#include "events/records/GuestGroupRecords.h"
#include "events/records/RsvpRecords.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

inline constexpr char kSearchEventContactsProcedure[] = "orvo_tovel_search_event_contacts";
inline constexpr char kSearchLegacyContactsForEventProcedure[] = "orvo_tovel_search_legacy_contacts_for_event";

// Hits asked of the add-member and add-legacy-guest sheets' searches.
inline constexpr qint64 kSheetSearchLimit = 200;

// A typed query as sent: blanks trimmed at both ends, none when nothing
// remains.
std::optional<QString> contactSearchQuery(const QString &typed);

// The add-legacy-guest sheet's search: the trimmed query is always sent,
// empty or not.
SearchLegacyForEventParam legacyContactSearchParams(const QUuid &eventId, const QString &typed);
// The add-member sheet's search: members only, one page of up to 200.
SearchEventContactsParam memberSearchParams(const QUuid &eventId, const QString &typed);
// The member hits as the add-member sheet lists them; hits without a member
// id are left out.
QList<DirectorySearchResult> memberSheetHits(const QList<EventContactResult> &hits);

// The procedure calls, through the client the events service holds.
QCoro::Task<QList<LegacyContactSearchResult>> fetchLegacyContactsForEvent(BackendHttp client,
                                                                          SearchLegacyForEventParam params,
                                                                          CancelToken token = CancelToken());
QCoro::Task<QList<EventContactResult>> fetchEventContacts(BackendHttp client, SearchEventContactsParam params,
                                                          CancelToken token = CancelToken());

// The paged contact search of the add-contact sheet: one list of hits at a
// time, extended page by page. Each first-page search takes a new request
// number; an answer carrying an older number (of an earlier search or of a
// page of one) is dropped, so a slow answer never replaces the hits of a
// newer query. The caller sends each request and hands its answer back.
class EventContactPaging
{
public:
    static constexpr qint64 kPageSize = 50;

    struct Request
    {
        quint64 number = 0;
        bool furtherPage = false;
        SearchEventContactsParam params;
    };

    // A first page for a new query (kept as typed) and kind. The hits shown
    // stay until its answer comes.
    Request startSearch(const QUuid &eventId, const QString &query, const std::optional<QString> &kind);
    // The next page of the current list; none while a page is loading or
    // when the list is complete.
    std::optional<Request> startNextPage(const QUuid &eventId);

    // Forgets the hits (another event is shown); answers still on their way
    // are dropped.
    void clear();

    // Applies an answer: the page, or none when the call failed. Answers
    // false, having changed nothing, when the request is no longer current.
    bool finish(const Request &request, const std::optional<QList<EventContactResult>> &page);

    const QList<EventContactResult> &results() const { return m_results; }
    bool hasMore() const { return m_hasMore; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    const QString &query() const { return m_query; }
    const std::optional<QString> &kind() const { return m_kind; }
    quint64 requestNumber() const { return m_number; }

private:
    QList<EventContactResult> m_results;
    bool m_hasMore = false;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    QString m_query;
    std::optional<QString> m_kind;
    quint64 m_number = 0;
};

} // namespace orvo
