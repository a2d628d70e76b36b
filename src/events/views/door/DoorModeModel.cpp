#include "events/views/door/DoorModeModel.h"

#include "events/EventsState.h"
#include "appstate/AppState.h"
#include "events/roster/DoorCheckIn.h"

namespace orvo {

namespace door_model_detail {

// Free coroutine: the model may go while the store still works.
QCoro::Task<void> doorToggleRun(QPointer<EventsState> state, DoorAttendee attendee, QUuid eventId)
{
    if (state) {
        QCoro::Task<void> call = state->setCheckedIn(attendee, !attendee.checkedInAt.has_value(), eventId);
        co_await std::move(call);
    }
}

} // namespace door_model_detail

DoorModeModel::DoorModeModel(EventsState &state, EventRow event, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_event(std::move(event))
{
    connect(&state, &EventsState::changed, this, &DoorModeModel::storeChanged);
    // While the session was away the roster's reads were refused and the live
    // channel was down: a check-in answered then, or another door's, shows
    // only once the roster is read again.
    if (AppState *app = state.appState()) {
        m_gateOpen = app->sessionGate() == TovelSessionGate::open;
        connect(app, &AppState::sessionGateChanged, this, [this, app] {
            const bool open = app->sessionGate() == TovelSessionGate::open;
            const bool back = open && !m_gateOpen;
            m_gateOpen = open;
            if (back)
                QCoro::connect(readRoster(), this, [] {});
        });
    }
}

EventsState *DoorModeModel::state() const
{
    return m_state.data();
}

void DoorModeModel::storeChanged()
{
    m_rosterStale = true;
    m_visibleStale = true;
    emit changed();
}

void DoorModeModel::refilter()
{
    m_visibleStale = true;
    emit rowsChanged();
}

void DoorModeModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    refilter();
}

void DoorModeModel::setFilter(DoorFilter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    refilter();
}

void DoorModeModel::setVipOnly(bool vipOnly)
{
    if (vipOnly == m_vipOnly)
        return;
    m_vipOnly = vipOnly;
    refilter();
}

const QList<DoorAttendee> &DoorModeModel::roster() const
{
    if (m_rosterStale) {
        m_roster = m_state ? m_state->doorAttendees() : QList<DoorAttendee>();
        m_foldedNames = doorFoldedNames(m_roster);
        m_rosterStale = false;
    }
    return m_roster;
}

const QList<DoorAttendee> &DoorModeModel::visibleAttendees() const
{
    if (m_visibleStale) {
        const QList<DoorAttendee> &rows = roster();
        m_visible = visibleDoorAttendees(rows, m_foldedNames, m_search, m_filter, m_vipOnly);
        m_visibleStale = false;
    }
    return m_visible;
}

bool DoorModeModel::isRosterUpdating() const
{
    return m_state && (m_state->isLoadingGuests || m_state->isLoadingLegacyGuests || m_state->isLoadingInvitations);
}

bool DoorModeModel::isRosterUnavailable() const
{
    return m_state && (m_state->guestsError || m_state->legacyGuestsError || m_state->invitationsError);
}

DoorCountLine DoorModeModel::countLine() const
{
    return doorCountLine(roster(), isRosterUpdating(), isRosterUnavailable());
}

std::optional<QString> DoorModeModel::bannerMessage() const
{
    if (m_state && m_state->doorCheckInError)
        return m_state->doorCheckInError;
    if (isRosterUnavailable())
        return QStringLiteral("The guest list could not be refreshed. Visible rows may be out of date; totals are unavailable.");
    return std::nullopt;
}

DoorModeModel::Content DoorModeModel::content() const
{
    if (roster().isEmpty() && isRosterUpdating())
        return Content::loading;
    if (roster().isEmpty() && isRosterUnavailable())
        return Content::unavailable;
    if (!visibleAttendees().isEmpty())
        return Content::list;
    return Content::empty;
}

QCoro::Task<void> DoorModeModel::reloadRoster()
{
    QPointer<EventsState> state = m_state;
    if (!state)
        co_return;
    state->doorCheckInError.reset();
    state->publish();
    QCoro::Task<void> reading = readRoster();
    co_await std::move(reading);
}

QCoro::Task<void> DoorModeModel::readRoster()
{
    QPointer<EventsState> state = m_state;
    const QUuid eventId = m_event.id;
    if (!state)
        co_return;
    // Started together: each runs until its first wait before the next starts.
    QCoro::Task<void> guests = state->loadGuests(eventId);
    QCoro::Task<void> legacy = state->loadLegacyGuests(eventId);
    QCoro::Task<void> invitations = state->loadInvitations(eventId);
    co_await std::move(guests);
    co_await std::move(legacy);
    co_await std::move(invitations);
}

void DoorModeModel::toggle(const DoorAttendee &attendee)
{
    QCoro::connect(toggleAndWait(attendee), this, [] {});
}

QCoro::Task<void> DoorModeModel::toggleAndWait(DoorAttendee attendee)
{
    if (m_toggling.contains(attendee.id) || !doorAttendeeIsWritable(attendee) || !m_state)
        co_return;
    QPointer<DoorModeModel> self(this);
    const QString id = attendee.id;
    m_toggling.insert(id);
    emit changed();
    QCoro::Task<void> run = door_model_detail::doorToggleRun(m_state, std::move(attendee), m_event.id);
    co_await std::move(run);
    if (!self)
        co_return;
    m_toggling.remove(id);
    emit changed();
}

void DoorModeModel::exit()
{
    if (!m_state)
        return;
    m_state->isDoorModeFullscreen = false;
    m_state->publish();
}

} // namespace orvo
