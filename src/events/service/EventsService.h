#pragma once

#include "events/records/EventContactSearch.h"
#include "events/records/EventParams.h"
#include "events/records/EventRow.h"
#include "events/service/EventsCall.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class StorageClient;

// The stateless client through which the events area reaches the backend:
// the events procedures, reads of the event tables, the mail functions and
// the media buckets. Each operation turns into one request (or one batch of
// them), decodes the answer strictly into the event records and hands back
// the result or the failure; nothing is cached, logged or retried.
//
// An operation takes its client when it starts (the injected one, else the
// process-wide one) and keeps it: the service may be dropped while calls are
// under way. Identifiers are sent as upper-case UUID text. Every operation
// takes a cancel token; cancelling it aborts the request in flight.
//
// Unless stated otherwise an operation throws the backend client's errors
// unchanged (PostgrestError, HttpError, FunctionsHttpError, TransportError,
// CancelledError, ...) and JsonError for an answer of the wrong shape.
class EventsService final
{
public:
    // --- whole events ---
    static constexpr char kEventsTable[] = "orvo_events";
    static constexpr char kOverviewRsvpCountsProcedure[] = "orvo_tovel_overview_event_rsvp_counts";
    static constexpr char kCheckinSummaryProcedure[] = "orvo_console_event_checkin_summary";
    static constexpr char kCreateEventProcedure[] = "orvo_console_create_event";
    static constexpr char kUpdateEventProcedure[] = "orvo_console_update_event";
    static constexpr char kSetEventStatusProcedure[] = "orvo_console_set_event_status";
    static constexpr char kArchiveEventProcedure[] = "orvo_console_archive_event";
    static constexpr char kUnarchiveEventProcedure[] = "orvo_console_unarchive_event";
    static constexpr char kDeleteEventProcedure[] = "orvo_console_delete_event";

    // Without a client every operation uses the process-wide one.
    explicit EventsService(std::optional<BackendHttp> injectedClient = std::nullopt);

    // --- whole events ---
    // Every visible event, latest start first (no start last); ties keep the
    // backend's order.
    QCoro::Task<QList<EventRow>> fetchEvents(CancelToken token = CancelToken()) const;
    // Exactly one row; none or several fail with the backend's PostgrestError.
    QCoro::Task<EventRow> fetchEvent(QUuid eventId, CancelToken token = CancelToken()) const;
    // The first row answered, or zero counts for the event asked about.
    QCoro::Task<OverviewRsvpCounts> fetchOverviewRsvpCounts(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<CheckinSummary>> fetchCheckinSummaries(CancelToken token = CancelToken()) const;
    // The new event's id.
    QCoro::Task<QUuid> createEvent(CreateEventParams params, CancelToken token = CancelToken()) const;
    // The event as saved; an empty answer throws EventsServiceError "Update returned no event".
    QCoro::Task<EventRow> updateEvent(UpdateEventParams params, CancelToken token = CancelToken()) const;
    // Throws EventStatusError unless the first answered row reports success.
    QCoro::Task<void> setEventStatus(QUuid eventId, QString status, std::optional<QString> cancellationReason,
                                     CancelToken token = CancelToken()) const;
    // These complete on any successful answer.
    QCoro::Task<void> archiveEvent(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> unarchiveEvent(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> deleteEvent(QUuid eventId, CancelToken token = CancelToken()) const;

private:
    // --- the frame every operation uses ---
    // The client of this operation: the injected one, else the process-wide one.
    BackendHttp client() const;
    QCoro::Task<QByteArray> callProcedure(EventsName name, QJsonObject params, CancelToken token) const;
    QCoro::Task<void> callIgnoringAnswer(EventsName name, QJsonObject params, CancelToken token) const;
    QCoro::Task<QByteArray> callFunction(EventsName name, QJsonObject body, CancelToken token) const;
    PostgrestQuery table(EventsName name) const;
    StorageClient storage() const;

    std::optional<BackendHttp> m_injectedClient;
};

} // namespace orvo
