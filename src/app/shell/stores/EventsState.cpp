/*
 * Keeps which event and detail tab are selected, logs each call through note(), and emits
 * changed() once a reveal or an opening has set its fields.
 */
#include "app/shell/stores/EventsState.h"

namespace orvo {

void EventsState::revealGuest(GuestReveal reveal)
{
    note(QStringLiteral("EventsState.revealGuest"));
    m_pendingReveal = reveal;
    // An event that is already selected keeps its current tab; only a move to another event jumps
    // to the guests tab.
    if (selectedEventId != reveal.eventId) {
        selectedEventId = reveal.eventId;
        detailTab = EventDetailTab::guests;
        m_realtime = true;
    }
    emit changed();
}

void EventsState::openEvent(QUuid eventId, EventDetailTab tab)
{
    note(QStringLiteral("EventsState.openEvent"));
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
    note(QStringLiteral("EventsState.refreshIfStale"));
    co_return;
}

void EventsState::stopRealtime()
{
    note(QStringLiteral("EventsState.stopRealtime"));
    m_realtime = false;
}

void EventsState::clearEventDetail()
{
    note(QStringLiteral("EventsState.clearEventDetail"));
}

} // namespace orvo
