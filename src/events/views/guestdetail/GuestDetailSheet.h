#pragma once

#include "events/records/EventGuest.h"
#include "events/records/EventRow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace orvo {

class EventsState;

// What the member guest sheet shows of the store, worked out on each redraw.
struct MemberGuestDetail
{
    std::optional<EventInvitation> invitation;
    QString statusLabel;
    enum class Tone { muted, secondary, green, red } statusTone = Tone::muted;
    bool viewedWithoutDecision = false;
    bool awaitingReconfirmation = false;
    enum class Preferences { notCollected, shown, afterAcceptance } preferences = Preferences::notCollected;
    QList<EventGuest> companions;

    static MemberGuestDetail of(const EventGuest &guest, const EventRow &event, const QList<EventInvitation> &invitations,
                                const QList<EventGuest> &guests);
};

// The read-only sheet of one member guest: invitation and RSVP, check-in,
// preferences and companions. The guest's own record is the one handed in;
// its invitation and companions follow the store's reloads.
class GuestDetailSheet final : public QWidget
{
    Q_OBJECT

public:
    GuestDetailSheet(EventsState &state, EventGuest guest, EventRow event, std::function<void()> close,
                     QWidget *parent = nullptr);

    const EventGuest &guest() const { return m_guest; }
    MemberGuestDetail detail() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QWidget *buildHeader(const MemberGuestDetail &detail);
    QWidget *buildBody(const MemberGuestDetail &detail);
    QWidget *companionRow(const EventGuest &companion);

    QPointer<EventsState> m_state;
    EventGuest m_guest;
    EventRow m_event;
    std::function<void()> m_close;
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace orvo
