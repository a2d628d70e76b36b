// Seating layout reads and the edits that go through the service.
#include "events/records/SeatingParams.h"
#include "events/service/EventsService.h"
#include "events/service/EventsServiceRecords.h"

namespace orvo {

namespace events_service_seating_detail {

// An edit's own "no" is a refusal, never an answer to check like a lost one.
template <const auto &procedure>
qint64 newLayoutVersion(const QByteArray &body)
{
    // The refusal check runs before decoding, or a refusal would be read as if it were a result.
    // The procedure is a template argument so that each instance is a plain function of the body
    // alone, as unwrapped is handed it, and still names its own procedure in the error.
    events_call::throwIfChangeRefused(body, procedure);
    return events_call::object<EventsService::CapacityResult>(body).layoutVersion;
}

qint64 newTransformVersion(const QByteArray &body)
{
    events_call::throwIfChangeRefused(body, EventsService::kUpdateElementTransformProcedure);
    // This is the transform version, a different number from the layout version that the delete,
    // capacity and end-seat edits take.
    return events_call::object<EventsService::TransformResult>(body).transformVersion;
}

std::optional<SeatingLayout> layoutOrNone(const QByteArray &body)
{
    return decodeSeatingLayoutAnswer(QByteArrayView(body));
}

} // namespace events_service_seating_detail

using namespace events_service_seating_detail;

QCoro::Task<std::optional<SeatingLayout>> EventsService::fetchSeatingLayout(QUuid eventId, CancelToken token) const
{
    // As a read, this has no refusal check; an absent layout is an ordinary result.
    return events_call::unwrapped<std::optional<SeatingLayout>>(
        callProcedure(kSeatingLayoutProcedure, EventIdParam{eventId}.toJson(), std::move(token)), &layoutOrNone);
}

QCoro::Task<QList<UnassignedGuest>> EventsService::fetchUnassignedGuests(QUuid eventId, CancelToken token) const
{
    // The client is passed in, not a call already made, because the paging helper issues the calls
    // itself.
    return events_call::allPagedRows<UnassignedGuest>(client(), kUnassignedGuestsProcedure, EventIdParam{eventId}.toJson(),
                                                      std::move(token));
}

QCoro::Task<void> EventsService::deleteElement(QUuid elementId, qint64 layoutVersion, CancelToken token) const
{
    // The answer is dropped, so the caller gets no new layout version from a deletion, unlike from
    // a capacity or end-seat change.
    return callIgnoringAnswer(kDeleteElementProcedure, DeleteElementParam{elementId, layoutVersion}.toJson(),
                              std::move(token));
}

QCoro::Task<qint64> EventsService::updateElementCapacity(QUuid elementId, qint64 layoutVersion, qint64 newCapacity,
                                                         CancelToken token) const
{
    // The members are filled by position, and the last two are both qint64: swapping version and
    // capacity would still compile.
    const UpdateElementCapacityParam params{elementId, layoutVersion, newCapacity};
    // The version returned is read from the answer; it is not worked out by counting up from the
    // one sent.
    return events_call::unwrapped<qint64>(
        callProcedure(kUpdateElementCapacityProcedure, params.toJson(), std::move(token)),
        &newLayoutVersion<kUpdateElementCapacityProcedure>);
}

QCoro::Task<qint64> EventsService::updateElementEndSeats(QUuid elementId, qint64 layoutVersion, qint64 endSeats,
                                                         CancelToken token) const
{
    // Filled by position as well, with the version ahead of the seat count.
    const UpdateElementEndSeatsParam params{elementId, layoutVersion, endSeats};
    return events_call::unwrapped<qint64>(
        callProcedure(kUpdateElementEndSeatsProcedure, params.toJson(), std::move(token)),
        &newLayoutVersion<kUpdateElementEndSeatsProcedure>);
}

QCoro::Task<void> EventsService::unassignSeat(QUuid layoutId, QUuid seatId, CancelToken token) const
{
    // Both identifiers have the same type, so only their order tells layout from seat.
    return callIgnoringAnswer(kUnassignSeatProcedure, UnassignSeatParam{layoutId, seatId}.toJson(), std::move(token));
}

QCoro::Task<void> EventsService::assignSeat(AssignSeatParam params, CancelToken token) const
{
    // The parameters are turned into JSON before the call starts, so the task keeps no reference
    // to them.
    return callIgnoringAnswer(kAssignSeatProcedure, params.toJson(), std::move(token));
}

QCoro::Task<void> EventsService::moveSeat(QUuid layoutId, QUuid guestId, QUuid newSeatId, CancelToken token) const
{
    // Three identifiers of one type in a fixed order: layout, guest, then the seat to move to.
    return callIgnoringAnswer(kMoveSeatProcedure, MoveSeatParam{layoutId, guestId, newSeatId}.toJson(),
                              std::move(token));
}

QCoro::Task<void> EventsService::lockLayout(QUuid eventId, bool locked, CancelToken token) const
{
    return callIgnoringAnswer(kLockLayoutProcedure, events_service_records::LockLayoutParams{eventId, locked}.toJson(),
                              std::move(token));
}

QCoro::Task<CreateSeatingLayoutResult> EventsService::createSeatingLayout(QUuid eventId, QString layoutType,
                                                                        CancelToken token) const
{
    // The lambda captures nothing, since the procedure name is a static member. The decoding step
    // therefore does not need this service object to be alive when the answer arrives.
    return events_call::unwrapped<CreateSeatingLayoutResult>(
        callProcedure(kCreateSeatingLayoutProcedure, CreateSeatingLayoutParam{eventId, std::move(layoutType)}.toJson(),
                      std::move(token)),
        [](const QByteArray &body) {
            // A refusal must surface as its own error before the body is read as a created layout.
            events_call::throwIfChangeRefused(body, kCreateSeatingLayoutProcedure);
            return events_call::object<CreateSeatingLayoutResult>(body);
        });
}

QCoro::Task<CreateElementResult> EventsService::createElement(CreateElementParam params, CancelToken token) const
{
    // The whole decoded result goes back, where the capacity edits return only a version.
    return events_call::unwrapped<CreateElementResult>(
        callProcedure(kCreateElementProcedure, params.toJson(), std::move(token)),
        [](const QByteArray &body) {
            events_call::throwIfChangeRefused(body, kCreateElementProcedure);
            return events_call::object<CreateElementResult>(body);
        });
}

QCoro::Task<qint64> EventsService::updateElementTransform(UpdateElementTransformParam params, CancelToken token) const
{
    // The number returned belongs to the element's transform and must not be passed on as a
    // layoutVersion.
    return events_call::unwrapped<qint64>(
        callProcedure(kUpdateElementTransformProcedure, params.toJson(), std::move(token)), &newTransformVersion);
}

QCoro::Task<void> EventsService::publishSeating(QUuid eventId, CancelToken token) const
{
    // Publishing and unpublishing are two procedures with the same single parameter, whereas
    // lockLayout uses one procedure with a flag.
    return callIgnoringAnswer(kPublishSeatingProcedure, EventIdParam{eventId}.toJson(), std::move(token));
}

QCoro::Task<void> EventsService::unpublishSeating(QUuid eventId, CancelToken token) const
{
    return callIgnoringAnswer(kUnpublishSeatingProcedure, EventIdParam{eventId}.toJson(), std::move(token));
}

} // namespace orvo
