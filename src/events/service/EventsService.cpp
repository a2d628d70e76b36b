/*
 * Turns each events operation into backend requests and their answers into records. The methods
 * are not coroutines: they fetch the client, hand it by value to a free coroutine and return its
 * task, so a running call does not refer to the service. Reads go through the events table or
 * through procedures, changes through procedures only. Changes differ in what counts as success:
 * an id, a saved row, a status result, or just an answer that does not say no.
 */
#include "events/service/EventsService.h"

#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/backend/storage/StorageClient.h"
#include "platform/json/JsonReader.h"

namespace orvo {

namespace events_service_detail {

// Holds the pending read by value, so the read stays alive in this frame until its rows can be
// decoded.
QCoro::Task<QList<EventRow>> eventRows(QCoro::Task<QJsonArray> read)
{
    const QJsonArray rows = co_await std::move(read);
    co_return event_wire::decodeRows<EventRow>(QJsonValue(rows));
}

QCoro::Task<EventRow> singleEvent(QCoro::Task<PostgrestResponse> read)
{
    const PostgrestResponse response = co_await std::move(read);
    // The data must be one object, not a list; the single() in fetchEvent makes PostgREST answer
    // that way, and fail when no row or more than one matches.
    co_return EventRow::fromJson(JsonReader::fromValue(response.data));
}

EventRow savedEvent(const QByteArray &body)
{
    // The procedure answers a list of rows. An empty list means that nothing was saved, so it is
    // an error rather than a blank event; rows after the first are ignored.
    std::optional<EventRow> row = events_call::firstRow<EventRow>(body);
    if (!row)
        throw EventsServiceError(QStringLiteral("Update returned no event"));
    return std::move(*row);
}

} // namespace events_service_detail

using namespace events_service_detail;

EventsService::EventsService(std::optional<BackendHttp> injectedClient)
    : m_injectedClient(std::move(injectedClient))
{
}

BackendHttp EventsService::client() const
{
    // Decided anew on each call: an injected client always wins, and otherwise the shared manager
    // is asked at that moment, so nothing of its client is kept here.
    if (m_injectedClient)
        return *m_injectedClient;
    return SupabaseManager::shared().client().http();
}

QCoro::Task<QByteArray> EventsService::callProcedure(EventsName name, QJsonObject params, CancelToken token) const
{
    // The client is copied into the coroutine's own parameters, which is what lets the service be
    // dropped before the answer arrives.
    return events_call::procedure(client(), name, std::move(params), std::move(token));
}

QCoro::Task<void> EventsService::callIgnoringAnswer(EventsName name, QJsonObject params, CancelToken token) const
{
    return events_call::procedureIgnoringAnswer(client(), name, std::move(params), std::move(token));
}

QCoro::Task<QByteArray> EventsService::callFunction(EventsName name, QJsonObject body, CancelToken token) const
{
    return events_call::function(client(), name, std::move(body), std::move(token));
}

PostgrestQuery EventsService::table(EventsName name) const
{
    return events_call::table(client(), name);
}

StorageClient EventsService::storage() const
{
    return StorageClient(client());
}

QCoro::Task<QList<EventRow>> EventsService::fetchEvents(CancelToken token) const
{
    PostgrestQuery query = table(kEventsTable);
    // The id orders events of the same start, so the pages of a long list
    // neither overlap nor leave a gap.
    query.select(QStringLiteral("*"))
        .order(QStringLiteral("starts_at"), false, PostgrestQuery::Nulls::Last)
        .order(QStringLiteral("id"));
    // One plain read would stop at the backend's cap of 1000 rows, so the list is read in pages of
    // that size. The query is moved in because this local ends when the method returns, possibly
    // before the pages have been read.
    return eventRows(allRowsInPages(std::move(query), events_call::kAnswerRowCap, std::move(token)));
}

QCoro::Task<EventRow> EventsService::fetchEvent(QUuid eventId, CancelToken token) const
{
    PostgrestQuery query = table(kEventsTable);
    query.select(QStringLiteral("*")).eq(QStringLiteral("id"), uuidText(eventId)).single();
    return singleEvent(query.execute(std::move(token)));
}

QCoro::Task<OverviewRsvpCounts> EventsService::fetchOverviewRsvpCounts(QUuid eventId, CancelToken token) const
{
    return events_call::unwrapped<OverviewRsvpCounts>(
        callProcedure(kOverviewRsvpCountsProcedure, EventIdParam{eventId}.toJson(), std::move(token)),
        [eventId](const QByteArray &body) {
            // Runs once the answer is in, when the method has long returned, so eventId is
            // captured by value; a reference would dangle.
            return OverviewRsvpCounts::firstOrZero(events_call::rows<OverviewRsvpCounts>(body), eventId);
        });
}

QCoro::Task<QList<CheckinSummary>> EventsService::fetchCheckinSummaries(CancelToken token) const
{
    // One row per event, for every event of the list.
    return events_call::allPagedRows<CheckinSummary>(client(), kCheckinSummaryProcedure, QJsonObject(), std::move(token));
}

QCoro::Task<QUuid> EventsService::createEvent(CreateEventParams params, CancelToken token) const
{
    // The answer is one bare UUID text. Anything else throws JsonError, so the caller never gets
    // an id that the backend did not send.
    return events_call::unwrapped<QUuid>(callProcedure(kCreateEventProcedure, params.toJson(), std::move(token)),
                                         &events_call::uuid);
}

QCoro::Task<EventRow> EventsService::updateEvent(UpdateEventParams params, CancelToken token) const
{
    // The refusal test runs before savedEvent: an object whose success is false becomes
    // EventsChangeRefusedError instead of a decoding error, and an empty list still fails in
    // savedEvent. The name is given twice, once for the call and once for the error, and both must
    // agree.
    return events_call::changeUnwrapped<EventRow>(
        callProcedure(kUpdateEventProcedure, params.toJson(), std::move(token)), kUpdateEventProcedure, &savedEvent);
}

QCoro::Task<void> EventsService::setEventStatus(QUuid eventId, QString status,
                                                std::optional<QString> cancellationReason, CancelToken token) const
{
    // toJson runs before the method returns, so the call does not depend on this local afterwards.
    const SetEventStatusParams params{eventId, std::move(status), std::move(cancellationReason)};
    return events_call::checked(callProcedure(kSetEventStatusProcedure, params.toJson(), std::move(token)),
                                [](const QByteArray &body) {
                                    // The verdict lies in the rows, so they are decoded even
                                    // though the caller gets no value; a body of another shape
                                    // throws JsonError.
                                    requireEventStatusChanged(events_call::rows<SetEventStatusResult>(body));
                                });
}

QCoro::Task<void> EventsService::archiveEvent(QUuid eventId, CancelToken token) const
{
    // Only a refusal is read from the answer: a 2xx body of `false` throws
    // EventsChangeRefusedError with this procedure's name, and other content is not decoded.
    return callIgnoringAnswer(kArchiveEventProcedure, EventIdParam{eventId}.toJson(), std::move(token));
}

QCoro::Task<void> EventsService::unarchiveEvent(QUuid eventId, CancelToken token) const
{
    return callIgnoringAnswer(kUnarchiveEventProcedure, EventIdParam{eventId}.toJson(), std::move(token));
}

QCoro::Task<void> EventsService::deleteEvent(QUuid eventId, CancelToken token) const
{
    // Completion means that the backend answered 2xx and did not say no; no row is read back to
    // confirm the removal.
    return callIgnoringAnswer(kDeleteEventProcedure, EventIdParam{eventId}.toJson(), std::move(token));
}

} // namespace orvo
