// The roster part loads, the roster snapshot and stored image references.
//
// Each load belongs to the event it was started for: its answer applies only
// while that event is still shown under the same selection and its run began
// after the one whose rows are shown, so a late answer never lands under
// another event or over a newer one.
#include "events/EventsState.h"

#include "cache/CacheStore.h"
#include "events/records/EventCache.h"
#include "platform/async/RunInTurn.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"

#include <QScopeGuard>

#include <utility>

namespace orvo {

namespace events_state_roster {

// Refused on this machine (a paused or recovering session): nothing was read.
bool refusedHere(const std::exception_ptr &failure)
{
    return failedWith<GuardRefusalError>(failure).has_value();
}

} // namespace events_state_roster

using namespace events_state_roster;

template <typename Row>
QCoro::Task<void> EventsState::loadList(QUuid eventId, LoadKind kind, RosterPart part, QCoro::Task<QList<Row>> call,
                                        QList<Row> EventsState::*field, bool EventsState::*flag,
                                        std::optional<QString> EventsState::*error, bool quietWhenShown)
{
    auto self = QPointer<EventsState>(this);
    const quint64 run = startLoad(kind);
    const EventTicket asked = ticket(eventId);
    const bool quiet = quietWhenShown && !(this->*field).isEmpty();
    if (!quiet)
        this->*flag = true;
    const std::optional<QString> errorBefore = std::exchange(this->*error, std::nullopt);
    emit changed();
    std::optional<QList<Row>> rows;
    std::exception_ptr failure;
    try {
        rows = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Rows newer than those shown land even while a later run is out: a
    // check-in recorded before this run began shows now, not only once a
    // reload the live channel started meanwhile answers. Older rows never
    // land over them, and only the latest run ends the part's reading.
    const bool latest = latestLoad(kind, run);
    if (!latest && !(rows && newerThanShown(kind, run)))
        co_return;
    if (latest)
        this->*flag = false;
    if (!applies(asked)) {
        emit changed();
        co_return;
    }
    if (rows) {
        this->*field = std::move(*rows);
        m_loadShownRun[kind] = run;
        // Counted for the latest run only: a send asks whether its own
        // reload, not an older one, applied.
        if (latest)
            ++m_loadApplied[kind];
        setPartOwner(part, eventId);
        saveRosterSnapshot(eventId);
    } else {
        const std::optional<QString> text = failureText(failure);
        if (!self)
            co_return;
        // The console's own refusal over a part read for this event is no
        // failed load: the rows shown stay as they were, and so does their line.
        if (m_partOwner[part] == eventId && refusedHere(failure))
            this->*error = errorBefore;
        else if (text && (!quietWhenShown || (this->*field).isEmpty()))
            this->*error = text;
    }
    emit changed();
}

QCoro::Task<void> EventsState::loadGuests(QUuid eventId)
{
    if (shownEventId() != eventId)
        co_return;
    QCoro::Task<void> load = loadList<EventGuest>(eventId, guestsLoad, guestsPart, service().fetchEventGuests(eventId),
                                &EventsState::guests, &EventsState::isLoadingGuests, &EventsState::guestsError,
                                false);
    co_await std::move(load);
}

QCoro::Task<void> EventsState::loadLegacyGuests(QUuid eventId)
{
    if (shownEventId() != eventId)
        co_return;
    QCoro::Task<void> load = loadList<LegacyEventGuest>(eventId, legacyGuestsLoad, legacyGuestsPart, service().fetchLegacyGuests(eventId),
                                      &EventsState::legacyGuests, &EventsState::isLoadingLegacyGuests,
                                      &EventsState::legacyGuestsError, false);
    co_await std::move(load);
}

QCoro::Task<void> EventsState::loadInvitations(QUuid eventId)
{
    if (shownEventId() != eventId)
        co_return;
    QCoro::Task<void> load = loadList<EventInvitation>(eventId, invitationsLoad, invitationsPart,
                                     service().fetchEventInvitations(eventId), &EventsState::invitations,
                                     &EventsState::isLoadingInvitations, &EventsState::invitationsError, false);
    co_await std::move(load);
}

QCoro::Task<void> EventsState::loadLegacyInvitations(QUuid eventId)
{
    if (shownEventId() != eventId)
        co_return;
    // Once rows are shown a reload is quiet: no progress state, no error text.
    QCoro::Task<void> load = loadList<LegacyEventInvitation>(eventId, legacyInvitationsLoad, legacyInvitationsPart,
                                           service().fetchLegacyInvitationStatus(eventId),
                                           &EventsState::legacyInvitations, &EventsState::isLoadingLegacyInvitations,
                                           &EventsState::legacyInvitationsError, true);
    co_await std::move(load);
}

QCoro::Task<void> EventsState::loadSaveTheDate(QUuid eventId, bool afterReceipt)
{
    auto self = QPointer<EventsState>(this);
    if (shownEventId() != eventId)
        co_return;
    const quint64 run = startLoad(saveTheDateLoad);
    const EventTicket asked = ticket(eventId);
    const EventsService calls = service();
    CancelToken signalsToken;
    QCoro::Task<std::optional<StdEventState>> stateCall = calls.fetchStdState(eventId);
    QCoro::Task<QList<StdGuestSignal>> signalsCall = calls.fetchStdGuestSignals(eventId, signalsToken);
    std::optional<std::optional<StdEventState>> state;
    std::optional<QList<StdGuestSignal>> guestSignals;
    std::exception_ptr failure;
    try {
        state = co_await std::move(stateCall);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        signalsToken.cancel();
        try {
            co_await std::move(signalsCall);
        } catch (...) {
        }
    } else {
        try {
            guestSignals = co_await std::move(signalsCall);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self || !applies(asked))
        co_return;
    // As with the roster's parts: newer rows land while a later run is out,
    // a failure speaks only for the latest run.
    if (!latestLoad(saveTheDateLoad, run) && (failure || !newerThanShown(saveTheDateLoad, run)))
        co_return;
    if (!failure) {
        stdState = std::move(*state);
        stdGuestSignals = std::move(*guestSignals);
        m_loadShownRun[saveTheDateLoad] = run;
        setPartOwner(saveTheDatePart, eventId);
        saveRosterSnapshot(eventId);
    } else {
        const std::optional<QString> text = failureText(failure);
        if (!self)
            co_return;
        if (text && !stdState && !afterReceipt)
            stdError = text;
    }
    emit changed();
}

QCoro::Task<void> EventsState::reloadSaveTheDateIfEnabled(QUuid eventId)
{
    if (!stdState || !stdState->stdEnabled)
        co_return;
    QCoro::Task<void> load = loadSaveTheDate(eventId);
    co_await std::move(load);
}

QCoro::Task<void> EventsState::loadSeatingLayout(QUuid eventId, bool afterReceipt)
{
    QCoro::Task<bool> reading = readSeatingLayout(eventId, afterReceipt);
    co_await std::move(reading);
}

QCoro::Task<bool> EventsState::readSeatingLayout(QUuid eventId, bool afterReceipt)
{
    auto self = QPointer<EventsState>(this);
    if (shownEventId() != eventId)
        co_return true;
    const quint64 run = startLoad(seatingLoad);
    // Whether the layout shown is the latest, for the reads this one
    // overtakes: said however this one ends.
    const auto turn = std::make_shared<RunTurn>();
    const auto readOk = std::make_shared<bool>(true);
    m_seatingReadTurn = turn;
    const auto ended = qScopeGuard([turn, readOk] {
        turn->result = *readOk;
        turn->finish();
    });
    const EventTicket asked = ticket(eventId);
    // The read after a refused or unclear change keeps that change's word in
    // view: a loading page over it would hide the reason while it runs.
    const bool firstLoad = !seatingLayout && !(afterReceipt && seatingError);
    if (firstLoad)
        isLoadingSeating = true;
    // The reload after a receipt leaves the line to the presses: the write's
    // own outcome cleared it, and a later press's failure stays.
    if (!afterReceipt)
        seatingError.reset();
    // A seating press begun while the read is out owns the line: the read's
    // failure says nothing over that press's word.
    const quint64 linePressAtStart = linePress(&EventsState::seatingError);
    const auto mayWriteLine = [this, afterReceipt, linePressAtStart] {
        return !afterReceipt && linePress(&EventsState::seatingError) == linePressAtStart;
    };
    emit changed();
    const EventsService calls = service();
    CancelToken unassignedToken;
    QCoro::Task<std::optional<SeatingLayout>> layoutCall = calls.fetchSeatingLayout(eventId);
    QCoro::Task<QList<UnassignedGuest>> unassignedCall = calls.fetchUnassignedGuests(eventId, unassignedToken);
    std::optional<std::optional<SeatingLayout>> layout;
    std::optional<QList<UnassignedGuest>> unassigned;
    std::exception_ptr layoutFailure;
    std::exception_ptr unassignedFailure;
    try {
        layout = co_await std::move(layoutCall);
    } catch (...) {
        layoutFailure = std::current_exception();
    }
    if (layoutFailure) {
        unassignedToken.cancel();
        try {
            co_await std::move(unassignedCall);
        } catch (...) {
        }
    } else {
        try {
            unassigned = co_await std::move(unassignedCall);
        } catch (...) {
            unassignedFailure = std::current_exception();
        }
    }
    if (!self)
        co_return true;
    if (!latestLoad(seatingLoad, run)) {
        // Overtaken, yet newer than what shows: its layout lands now (a
        // change recorded before it began shows), the newer read's on its end.
        if (layout && unassigned && newerThanShown(seatingLoad, run) && applies(asked)) {
            seatingLayout = std::move(*layout);
            unassignedGuests = std::move(*unassigned);
            m_loadShownRun[seatingLoad] = run;
            emit changed();
        }
        // What shows is the newer read's, once it ends.
        const std::shared_ptr<RunTurn> newer = m_seatingReadTurn;
        if (!newer || newer == turn)
            co_return true;
        RunTurnAwaiter waiting(newer);
        co_await waiting;
        const bool *newerOk = std::any_cast<bool>(&newer->result);
        *readOk = newerOk && *newerOk;
        co_return *readOk;
    }
    if (firstLoad)
        isLoadingSeating = false;
    if (!applies(asked)) {
        emit changed();
        co_return true;
    }
    if (layoutFailure) {
        const std::optional<QString> text = failureText(layoutFailure);
        if (!self)
            co_return false;
        if (text && mayWriteLine())
            seatingError = text;
    } else {
        seatingLayout = std::move(*layout);
        m_loadShownRun[seatingLoad] = run;
        if (unassigned) {
            unassignedGuests = std::move(*unassigned);
        } else {
            const std::optional<QString> text = failureText(unassignedFailure);
            if (!self)
                co_return false;
            if (text && mayWriteLine())
                seatingError = text;
        }
    }
    emit changed();
    *readOk = !layoutFailure && !unassignedFailure;
    co_return *readOk;
}

QCoro::Task<void> EventsState::loadGuestListShares(QUuid eventId, bool afterReceipt)
{
    auto self = QPointer<EventsState>(this);
    if (shownEventId() != eventId)
        co_return;
    const quint64 run = startLoad(sharesLoad);
    const EventTicket asked = ticket(eventId);
    isLoadingShares = true;
    // The read after a receipt leaves the line to the writes: that one's
    // success cleared it, unless a later press's word stands there.
    if (!afterReceipt)
        shareError.reset();
    emit changed();
    QCoro::Task<QList<GuestListShare>> call = service().fetchGuestListShares(eventId);
    std::optional<QList<GuestListShare>> shares;
    std::exception_ptr failure;
    try {
        shares = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    const bool latest = latestLoad(sharesLoad, run);
    if (!latest) {
        // Links newer than those shown land while a later read is out.
        if (shares && newerThanShown(sharesLoad, run) && applies(asked)) {
            guestListShares = std::move(*shares);
            m_loadShownRun[sharesLoad] = run;
            emit changed();
        }
        co_return;
    }
    isLoadingShares = false;
    if (applies(asked)) {
        if (shares) {
            guestListShares = std::move(*shares);
            m_loadShownRun[sharesLoad] = run;
        } else {
            const std::optional<QString> text = failureText(failure);
            if (!self)
                co_return;
            if (text && !afterReceipt)
                shareError = text;
        }
    }
    emit changed();
}

void EventsState::saveRosterSnapshot(QUuid eventId)
{
    CacheStore *store = cacheStore();
    if (!store)
        return;
    // Only a roster whose every part is this event's is written.
    for (const std::optional<QUuid> &owner : m_partOwner) {
        if (owner != eventId)
            return;
    }
    EventRosterSnapshot snapshot;
    snapshot.guests = guests;
    snapshot.legacyGuests = legacyGuests;
    snapshot.invitations = invitations;
    snapshot.legacyInvitations = legacyInvitations;
    snapshot.stdState = stdState;
    snapshot.stdGuestSignals = stdGuestSignals;
    saveEventRoster(*store, eventId, snapshot, now());
}

QCoro::Task<std::optional<QString>> EventsState::resolveStoredImage(std::optional<QString> reference)
{
    if (!reference || reference->isEmpty())
        co_return std::nullopt;
    QCoro::Task<QString> call = service().resolveStoredImageURL(*reference);
    try {
        const QString address = co_await std::move(call);
        if (!httpsAddress(address))
            co_return std::nullopt;
        co_return address;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace orvo
