// The create of the create-event form (and of createEvent): it tells a
// refused create from one whose answer never came.
#include "events/EventsState.h"

#include "backend/TovelRequestFacts.h"

namespace orvo {

namespace events_create_detail {

// No answer, or a server failure: the create may have been committed.
bool createMayHaveApplied(const std::exception_ptr &failure)
{
    const TovelRequestFacts facts = TovelRequestFacts::fromError(failure, true);
    if (facts.cancelled || facts.paused || facts.sessionMissing)
        return false;
    return facts.urlError || (facts.httpStatus && *facts.httpStatus >= 500);
}

} // namespace events_create_detail

QCoro::Task<EventsState::CreateOutcome> EventsState::createEventReportingOutcome(CreateEventParams params)
{
    auto self = QPointer<EventsState>(this);
    // The failure is said over what was shown at the press only; another
    // event opened meanwhile is not told of it.
    const quint64 epoch = m_selectionEpoch;
    const std::optional<QUuid> shown = shownEventId();
    QCoro::Task<QUuid> call = service().createEvent(std::move(params));
    CreateOutcome outcome;
    try {
        outcome.eventId = co_await std::move(call);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        outcome.unclear = events_create_detail::createMayHaveApplied(failure);
        if (!self)
            co_return outcome;
        outcome.failureText = failureText(failure);
        if (outcome.failureText && m_selectionEpoch == epoch && shownEventId() == shown) {
            errorMessage = outcome.failureText;
            emit changed();
        }
        co_return outcome;
    }
    if (!self)
        co_return outcome;
    // The event exists now: a failed reload of the list never hides that.
    QCoro::Task<void> reload = loadEvents(true);
    co_await std::move(reload);
    co_return outcome;
}

} // namespace orvo
