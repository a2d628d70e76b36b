#pragma once

#include "events/records/EventRow.h"
#include "events/records/GuestRows.h"
#include "events/views/door/DoorRoster.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EventsState;

// The door check-in screen without its widgets: the search, filter and VIP
// switch over the open event's roster, the rows in flight, the roster load
// and the check-in toggle. The roster is taken from the store once per store
// change, so a keystroke only narrows and sorts it.
class DoorModeModel final : public QObject
{
    Q_OBJECT

public:
    DoorModeModel(EventsState &state, EventRow event, QObject *parent = nullptr);

    const EventRow &event() const { return m_event; }
    EventsState *state() const;

    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    DoorFilter filter() const { return m_filter; }
    void setFilter(DoorFilter filter);
    bool vipOnly() const { return m_vipOnly; }
    void setVipOnly(bool vipOnly);

    // The whole roster of the event as the store holds it now.
    const QList<DoorAttendee> &roster() const;
    // The rows shown, in order.
    const QList<DoorAttendee> &visibleAttendees() const;

    bool isRosterUpdating() const;
    bool isRosterUnavailable() const;
    DoorCountLine countLine() const;
    // The banner's text, or none while it is not shown.
    std::optional<QString> bannerMessage() const;
    // What the main area shows.
    enum class Content { loading, unavailable, list, empty };
    Content content() const;

    bool isBusy(const QString &attendeeId) const { return m_toggling.contains(attendeeId); }
    const QSet<QString> &togglingIds() const { return m_toggling; }

    // Clears the check-in error and runs the three roster loads together.
    QCoro::Task<void> reloadRoster();
    // Checks the row in (no check-in time) or out; ignored while it is in
    // flight or when it lacks the ids its procedure needs.
    void toggle(const DoorAttendee &attendee);
    // The same, for waiting on it.
    QCoro::Task<void> toggleAndWait(DoorAttendee attendee);
    // Leaves the screen.
    void exit();

signals:
    void changed();
    // Only the visible rows changed (a keystroke, a filter): the counts did not.
    void rowsChanged();

private:
    void storeChanged();
    // The three roster loads together, the check-in's line left as it is.
    QCoro::Task<void> readRoster();
    void refilter();

    QPointer<EventsState> m_state;
    EventRow m_event;
    QString m_search;
    DoorFilter m_filter = DoorFilter::all;
    bool m_vipOnly = false;
    bool m_gateOpen = true;
    QSet<QString> m_toggling;
    mutable bool m_rosterStale = true;
    mutable QList<DoorAttendee> m_roster;
    mutable QStringList m_foldedNames;
    mutable bool m_visibleStale = true;
    mutable QList<DoorAttendee> m_visible;
};

} // namespace orvo
