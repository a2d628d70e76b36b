#include "events/EventsState.h"

namespace orvo {

void EventsState::revealGuest(GuestReveal reveal)
{
    m_pendingReveal = reveal;
    if (selectedEventId != reveal.eventId) {
        selectedEventId = reveal.eventId;
        detailTab = EventDetailTab::guests;
        m_realtime = true;
    }
    emit changed();
}

void EventsState::openEvent(QUuid eventId, EventDetailTab tab)
{
    m_pendingReveal.reset();
    if (selectedEventId != eventId)
        clearEventDetail();
    selectedEventId = eventId;
    detailTab = tab;
    m_realtime = true;
    emit changed();
}

QCoro::Task<void> EventsState::refreshIfStale()
{
    co_return;
}

void EventsState::stopRealtime()
{
    m_realtime = false;
}

void EventsState::clearEventDetail()
{
}

} // namespace orvo
