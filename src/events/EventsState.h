#pragma once

#include "events/records/EventRow.h"
#include "workspace/WorkspaceStore.h"

#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

enum class EventsSegment { active, archived };
// The Events store as the shell drives it.
class EventsState final : public WorkspaceStore
{
    Q_OBJECT

public:
    struct GuestReveal
    {
        QUuid eventId;
        std::optional<QUuid> memberId;
        std::optional<QUuid> legacyGuestId;
        bool operator==(const GuestReveal &) const = default;
    };

    using WorkspaceStore::WorkspaceStore;

    std::optional<QUuid> selectedEventId;
    std::optional<EventRow> selectedEvent;
    EventsSegment segment = EventsSegment::active;
    EventDetailTab detailTab = EventDetailTab::overview;
    bool isSeatingFullscreen = false;
    bool isSeatingPanelCollapsed = false;
    bool isDoorModeFullscreen = false;
    const std::optional<GuestReveal> &pendingReveal() const noexcept { return m_pendingReveal; }
    bool realtimeSubscribed() const noexcept { return m_realtime; }

    // Publishes a change made to the fields above.
    void publish() { emit changed(); }

    void revealGuest(GuestReveal reveal);
    void openEvent(QUuid eventId, EventDetailTab tab);
    QCoro::Task<void> refreshIfStale();
    void stopRealtime();
    void clearEventDetail();

private:
    std::optional<GuestReveal> m_pendingReveal;
    bool m_realtime = false;
};

} // namespace orvo
