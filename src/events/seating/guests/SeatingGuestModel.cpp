/*
 * Runs the guest side of the seating editor: searching guests, showing one guest's details, and
 * assigning, moving, unassigning and locating them on seats. Guests and layout are read from the
 * events store through the editor, while this model holds view state such as the open panel, the
 * move in progress and the pending question. A seat change passes through guardLiveChange, which
 * runs it at once on an unpublished layout and otherwise parks it until proceedLiveAction or
 * cancelLiveAction. The perform coroutines then call the store, and an assign or move may be
 * followed by an e-mail.
 */
#include "events/seating/guests/SeatingGuestModel.h"

#include "appstate/AppState.h"
#include "events/EventsState.h"
#include "events/records/SeatingParams.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/SeatingLabels.h"

#include <QTimer>

namespace orvo {

using namespace seating;

// The editor is also the QObject parent, so this model is destroyed with it at the latest.
SeatingGuestModel::SeatingGuestModel(SeatingEditorModel &editor)
    : QObject(&editor)
    , m_editor(&editor)
    , m_assignSeatIdentifier(QString::fromUtf16(kNoSeatLabel))
{
}

EventsState *SeatingGuestModel::state() const
{
    return m_editor ? m_editor->state() : nullptr;
}

// Returns a reference into the store, or to a shared empty value when there is no store. Callers
// that start a change copy the id out first, because the layout behind the reference can change
// while the change waits.
const std::optional<SeatingLayout> &SeatingGuestModel::layout() const
{
    static const std::optional<SeatingLayout> none;
    return state() ? state()->seatingLayout : none;
}

std::optional<QUuid> SeatingGuestModel::layoutId() const
{
    return layout() ? layout()->layoutId : std::nullopt;
}

// Read twice for one change: guardLiveChange uses it to decide whether to ask, and
// performSeatChange to decide whether to mail.
bool SeatingGuestModel::isPublished() const
{
    return layout() && layout()->publishedAt.has_value();
}

// --- view state ---

void SeatingGuestModel::setSearchQuery(const QString &query)
{
    if (m_search == query)
        return;
    m_search = query;
    emit changed();
}

// Passing none closes the panel. Setting the id already shown does nothing, so it neither reloads
// the extras nor signals.
void SeatingGuestModel::setGuestDetailId(std::optional<QUuid> guestId)
{
    if (m_detailId == guestId)
        return;
    m_detailId = guestId;
    // Cleared before the signal, so listeners do not see the previous guest's avatar and dietary
    // details under the new guest.
    m_extra.reset();
    emit changed();
    if (!guestId || !state())
        return;
    const GuestExtraRequest request = guestExtraRequest(*guestId, layout(), state()->unassignedGuests);
    QCoro::connect(loadExtras(request), this, [] {});
}

// The request is taken by value because the caller's copy is gone as soon as the coroutine first
// suspends.
QCoro::Task<void> SeatingGuestModel::loadExtras(GuestExtraRequest request)
{
    // The model may be destroyed while the details load. After the wait this pointer is tested
    // before m_detailId, since reading a member of a destroyed model would be undefined.
    QPointer<SeatingGuestModel> self(this);
    EventsState *store = state();
    if (!store || !m_editor)
        co_return;
    QCoro::Task<std::optional<SeatGuestDetails>> loading = store->loadSeatGuestDetails(
        m_editor->event().id, request.guestId, request.guestKind, request.legacyGuestId, request.legacyCompanionId);
    const std::optional<SeatGuestDetails> details = co_await std::move(loading);
    // A late answer for a panel that closed or shows another guest is dropped.
    if (!self || !details || m_detailId != request.guestId)
        co_return;
    m_extra = GuestExtraState{details->avatar, details->dietary};
    emit changed();
}

QList<AssignedGuestInfo> SeatingGuestModel::assignedGuestInfos() const
{
    return seating::assignedGuestInfos(layout());
}

// Filtered again on each call rather than cached, so setSearchQuery only has to store the text and
// signal.
QList<AssignedGuestInfo> SeatingGuestModel::filteredAssignedGuests() const
{
    return seating::filteredAssignedGuests(assignedGuestInfos(), m_search);
}

QList<UnassignedGuest> SeatingGuestModel::unassignedGuests() const
{
    return state() ? state()->unassignedGuests : QList<UnassignedGuest>();
}

QList<UnassignedGuest> SeatingGuestModel::filteredUnassignedGuests() const
{
    return seating::filteredUnassignedGuests(unassignedGuests(), m_search);
}

// Looked up afresh from the id, so the panel follows the guest from the unassigned list to a seat
// and back without being told.
std::optional<GuestDetailData> SeatingGuestModel::guestDetail() const
{
    return seating::guestDetailData(m_detailId, layout(), unassignedGuests());
}

// The flag lives in the store, not here, so it outlasts this model. Without a store the panel
// counts as expanded.
bool SeatingGuestModel::isPanelCollapsed() const
{
    return state() && state()->isSeatingPanelCollapsed;
}

// --- actions ---

void SeatingGuestModel::handleSeatTap(const SeatingSeat &seat, const std::optional<SeatingAssignment> &assignment)
{
    // Outside move mode an occupied seat opens its guest's details and an empty one opens the
    // assign modal. In move mode an occupied seat only brings a toast and the move goes on, while
    // an empty one becomes the target.
    if (!m_move) {
        if (assignment) {
            setGuestDetailId(assignment->guestId);
            return;
        }
        m_assignSeatId = seat.id;
        m_assignSeatIdentifier = seatName(seat);
        emit changed();
        return;
    }
    if (assignment) {
        if (m_editor)
            m_editor->showToast(QStringLiteral("Target seat is already occupied."));
        return;
    }
    const std::optional<QUuid> id = layoutId();
    if (!id)
        return; // move mode stays on
    // Copied because m_move is reset below, while the change may wait in the live question long
    // after that.
    const MoveMode move = *m_move;
    const QUuid target = seat.id;
    const QUuid layout = *id;
    guardLiveChange(SeatChange::move, move.guestKind, move.isLegacy, moveMailRecipient(move).has_value(),
                    [this, layout, move, target] { return performMove(layout, move, target); });
    // Move mode ends at this click, whatever the answer to the question.
    m_move.reset();
    emit changed();
}

void SeatingGuestModel::closeAssignModal()
{
    if (!m_assignSeatId)
        return;
    m_assignSeatId.reset();
    emit changed();
}

void SeatingGuestModel::openSeatPicker(const UnassignedGuest &guest)
{
    // One question at a time: the guest's panel and a seat's modal close.
    m_detailId.reset();
    m_extra.reset();
    m_assignSeatId.reset();
    m_pickerGuest = guest;
    emit changed();
}

void SeatingGuestModel::closeSeatPicker()
{
    if (!m_pickerGuest)
        return;
    m_pickerGuest.reset();
    emit changed();
}

void SeatingGuestModel::pickSeat(QUuid seatId)
{
    if (!m_pickerGuest)
        return;
    // Copied before closeSeatPicker, which clears the guest it is taken from.
    const UnassignedGuest guest = *m_pickerGuest;
    closeSeatPicker();
    assignGuest(guest, seatId);
}

QList<seating::EmptySeatChoice> SeatingGuestModel::emptySeats() const
{
    return seating::emptySeatChoices(layout());
}

void SeatingGuestModel::assignGuest(const UnassignedGuest &guest, QUuid seatId)
{
    // Closed before the layout check, so the modal goes away even when there is no layout to
    // assign in. It does nothing when the guest came from the seat picker.
    closeAssignModal();
    const std::optional<QUuid> id = layoutId();
    if (!id)
        return;
    // A guest without a recorded kind counts as a member, here as in unassignSeat.
    const QString kind = guest.guestKind.value_or(QStringLiteral("member"));
    const QUuid layout = *id;
    guardLiveChange(SeatChange::assign, kind, guest.legacyGuestId.has_value(),
                    assignMailRecipient(guest).has_value(),
                    [this, guest, layout, seatId] { return performAssign(guest, layout, seatId); });
}

void SeatingGuestModel::beginMove(QUuid seatId, const GuestDetailData &detail)
{
    // The panel has to go first: handleEscape closes an open panel before it cancels a move, so
    // leaving it open would cost the operator an extra Escape.
    setGuestDetailId(std::nullopt);
    m_move = moveModeFor(detail.guestId, seatId, layout());
    emit changed();
    if (m_editor)
        m_editor->showToast(QStringLiteral("Select an empty seat. Press ESC to cancel."));
}

void SeatingGuestModel::cancelMove()
{
    if (!m_move)
        return;
    m_move.reset();
    emit changed();
}

void SeatingGuestModel::unassignSeat(QUuid seatId)
{
    const std::optional<QUuid> id = layoutId();
    if (!id)
        return;
    // The lookup serves the question's wording and fixes which guest is meant. If guest A sits
    // here when the question opens and B does by the time it is confirmed, the store is still
    // given A's id.
    const std::optional<SeatingAssignment> seated = assignmentOnSeat(layout(), seatId);
    const bool legacy = seated && (seated->legacyGuestId || seated->legacyCompanionId);
    const QString kind = seated ? seated->guestKind.value_or(QStringLiteral("member")) : QStringLiteral("member");
    const QUuid layout = *id;
    // The guest the operator sees there: the seat is emptied only of them.
    const std::optional<QUuid> shown = seated ? std::optional<QUuid>(seated->guestId) : std::nullopt;
    guardLiveChange(SeatChange::unassign, kind, legacy, false,
                    [this, layout, seatId, shown] { return performUnassign(layout, seatId, shown); });
}

void SeatingGuestModel::locateFromPanel(QUuid seatId)
{
    closeGuestDetail();
    locateSeat(seatId);
}

void SeatingGuestModel::unassignFromPanel(QUuid seatId)
{
    closeGuestDetail();
    unassignSeat(seatId);
}

void SeatingGuestModel::locateSeat(QUuid seatId)
{
    if (!m_editor)
        return;
    // The scroll origin is worked out from the canvas size and zoom at this moment. No target
    // means the selection, scroll position and pulse stay as they are.
    const std::optional<LocateTarget> target =
        locateTarget(layout(), seatId, m_editor->canvasSize(), m_editor->zoomLevel());
    if (!target)
        return;
    m_editor->selectElement(target->elementId);
    m_editor->scrollTo(target->origin, true);
    m_pulsing = seatId;
    emit changed();
    // The clear is unconditional: a second locate within the time ends early.
    QTimer::singleShot(kPulseMilliseconds, this, [this] {
        // After two quick locates the first timer clears the second seat's pulse, and the second
        // timer then finds nothing and sends no signal.
        if (!m_pulsing)
            return;
        m_pulsing.reset();
        emit changed();
    });
}

void SeatingGuestModel::collapsePanel()
{
    // Publishes only on a real change, so collapsing a collapsed panel does not wake the store's
    // listeners. expandPanel mirrors this.
    if (EventsState *store = state(); store && !store->isSeatingPanelCollapsed) {
        store->isSeatingPanelCollapsed = true;
        store->publish();
    }
}

void SeatingGuestModel::expandPanel()
{
    if (EventsState *store = state(); store && store->isSeatingPanelCollapsed) {
        store->isSeatingPanelCollapsed = false;
        store->publish();
    }
}

// --- the live-layout question ---

void SeatingGuestModel::guardLiveChange(SeatChange change, const QString &guestKind, bool isLegacy,
                                        bool mailsLegacyGuest, std::function<QCoro::Task<void>()> onProceed)
{
    // An unpublished layout needs no question, so the change starts within this call and m_pending
    // is left alone.
    if (!isPublished()) {
        run(onProceed);
        return;
    }
    // A question still open is replaced; its change never runs.
    m_pending = LiveGuardAction{liveGuardTexts(change, guestKind, isLegacy, mailsLegacyGuest), std::move(onProceed)};
    emit changed();
}

void SeatingGuestModel::cancelLiveAction()
{
    if (!m_pending)
        return;
    m_pending.reset();
    emit changed();
}

void SeatingGuestModel::proceedLiveAction()
{
    if (!m_pending)
        return;
    // Moved out first because the reset destroys the action holding it. Clearing before the signal
    // and the run also means listeners find the question closed, and a second proceed cannot run
    // the change again.
    const std::function<QCoro::Task<void>()> change = std::move(m_pending->onProceed);
    m_pending.reset();
    emit changed();
    run(change);
}

void SeatingGuestModel::run(const std::function<QCoro::Task<void>()> &change)
{
    // The function object may be destroyed once this call returns, even with the task still
    // waiting. That works because the stored lambdas are not coroutines themselves: they pass
    // their captures by value to a perform coroutine, which keeps its own copies. A coroutine
    // lambda with captures would break this.
    if (change)
        QCoro::connect(change(), this, [] {});
}

void SeatingGuestModel::mailDetached(EventsState &store, QCoro::Task<void> task)
{
    // The mail is bound to the application, or to the store when there is none, and not to this
    // model. Nothing here waits for it or learns its outcome.
    if (AppState *app = store.appState())
        app->runDetached(std::move(task));
    else
        QCoro::connect(std::move(task), &store, [] {});
}

bool SeatingGuestModel::handleEscape()
{
    // One press undoes one thing, in this order. With both the details panel and a move open, the
    // first Escape closes the panel and the second ends the move; the editor gets the key only
    // when none of these is open.
    if (m_detailId) {
        closeGuestDetail();
        return true;
    }
    if (m_assignSeatId) {
        closeAssignModal();
        return true;
    }
    if (m_pickerGuest) {
        closeSeatPicker();
        return true;
    }
    if (m_move) {
        cancelMove();
        return true;
    }
    return m_editor && m_editor->handleEscape();
}

// --- the changes ---

QCoro::Task<void> SeatingGuestModel::performAssign(UnassignedGuest guest, QUuid layoutId, QUuid seatId)
{
    // Without a recipient an empty SeatMail is passed, which performSeatChange reads as nobody to
    // mail.
    const std::optional<QUuid> recipient = assignMailRecipient(guest);
    QCoro::Task<void> body = performSeatChange(
        [guest, layoutId, seatId](EventsState &store, QUuid eventId) {
            return store.assignSeat(AssignSeatParam::forUnassigned(layoutId, seatId, guest), eventId);
        },
        recipient ? SeatMail([recipient, companion = guest.legacyCompanionId](EventsState &store, QUuid eventId) {
            return store.sendSeatAssignmentEmail(eventId, *recipient, companion);
        })
                  : SeatMail());
    co_await std::move(body);
}

QCoro::Task<void> SeatingGuestModel::performMove(QUuid layoutId, MoveMode move, QUuid seatId)
{
    // Taken from the copied move, since m_move is usually cleared by the time a confirmed move
    // runs.
    const std::optional<QUuid> recipient = moveMailRecipient(move);
    QCoro::Task<void> body = performSeatChange(
        [layoutId, guestId = move.guestId, seatId](EventsState &store, QUuid eventId) {
            return store.moveSeat(layoutId, guestId, seatId, eventId);
        },
        recipient ? SeatMail([recipient](EventsState &store, QUuid eventId) {
            return store.sendSeatMoveEmail(eventId, *recipient);
        })
                  : SeatMail());
    co_await std::move(body);
}

QCoro::Task<void> SeatingGuestModel::performSeatChange(SeatCall change, SeatMail mail)
{
    EventsState *store = state();
    if (!store || !m_editor)
        co_return;
    // The store may be gone when the call returns, so afterwards it is reached only through this
    // guard. The other values needed then, the event id, the published flag and the mail callback,
    // are held in this frame too.
    QPointer<EventsState> storeGuard(store);
    const QUuid eventId = m_editor->event().id;
    // Whether the guest is mailed is decided now, after the question.
    const bool wasPublished = isPublished();
    QCoro::Task<bool> call = change(*store, eventId);
    const bool took = co_await std::move(call);
    // A mail needs a change that took effect, a layout published before the call, a recipient and
    // a living store. An assign on a draft that is published while the call is still waiting
    // therefore mails nobody.
    if (took && wasPublished && mail && storeGuard)
        mailDetached(*storeGuard, mail(*storeGuard, eventId));
}

QCoro::Task<void> SeatingGuestModel::performUnassign(QUuid layoutId, QUuid seatId, std::optional<QUuid> shownGuest)
{
    // Goes to the store directly instead of through performSeatChange, as there is no mail to
    // decide on. An empty shownGuest means the seat had nobody on it when the unassign was
    // requested.
    EventsState *store = state();
    if (!store || !m_editor)
        co_return;
    // No e-mail follows an unassign, for any guest.
    QCoro::Task<void> call = store->unassignSeat(layoutId, seatId, m_editor->event().id, shownGuest);
    co_await std::move(call);
}

} // namespace orvo
