// Seating changes through the store: elements, layouts and seats. Each
// change runs through runSeatingWrite: one call, the layout read back when
// its answer is lost, then the layout reloaded (also after a refusal or an
// unclear end, so the editor draws what the backend holds).
#include "events/EventsState.h"
#include "events/EventsStateRosterWrite.h"

#include "events/roster/RosterReadBack.h"
#include "events/service/EventsServiceErrors.h"
#include "platform/backend/BackendError.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvo {

QCoro::Task<void> rosterReloadThenSeating(QPointer<EventsState> store, QUuid eventId,
                                          std::optional<QCoro::Task<void>> own)
{
    if (own)
        co_await std::move(*own);
    if (!store || !store->seatingLayout || store->shownEventId() != eventId)
        co_return;
    QCoro::Task<void> seating = store->loadSeatingLayout(eventId, true);
    co_await std::move(seating);
}

namespace events_state_seating {

bool seatingCodeIsConflict(const std::optional<QString> &code)
{
    // A stale layout version, a row changed under the edit, a seat or guest
    // taken meanwhile (a unique row), or a seat, guest or element gone.
    return code == QStringLiteral("PT409") || code == QStringLiteral("40001") || code == QStringLiteral("23505")
        || code == QStringLiteral("PT404");
}

// The seat holds that guest (a member guest's id or a companion's).
bool seatingSeatHolds(const std::optional<SeatingLayout> &layout, const QUuid &seatId, const QUuid &guestId)
{
    if (!layout || !layout->assignments)
        return false;
    return std::any_of(layout->assignments->cbegin(), layout->assignments->cend(), [&](const SeatingAssignment &a) {
        return a.seatId == seatId && (a.guestId == guestId || a.legacyCompanionId == guestId);
    });
}

// The layout changed under a seat change before it was sent: refused as the
// service refuses a stale layout, so it is read again and said as a conflict.
class SeatingChangedMeanwhile final : public PostgrestError
{
public:
    SeatingChangedMeanwhile()
        : PostgrestError(409, QStringLiteral("PT409"), QString::fromUtf8(EventsState::kSeatingConflictText), std::nullopt,
                         std::nullopt)
    {
    }
};

// The reloaded layout shows the seat change the lost answer was about.
bool seatingAssignShows(const std::optional<SeatingLayout> &layout, const AssignSeatParam &params)
{
    if (!layout || !layout->assignments)
        return false;
    for (const SeatingAssignment &a : *layout->assignments) {
        if (a.seatId != params.pSeatId)
            continue;
        if (params.pLegacyCompanionId)
            return a.legacyCompanionId == params.pLegacyCompanionId;
        if (params.pLegacyGuestId)
            return a.legacyGuestId == params.pLegacyGuestId && !a.legacyCompanionId;
        return params.pGuestId && a.guestId == *params.pGuestId;
    }
    return false;
}

// The guest (a member guest's id or a companion's) sits on some seat.
bool seatingGuestSeated(const std::optional<SeatingLayout> &layout, const QUuid &guestId)
{
    if (!layout || !layout->assignments)
        return false;
    return std::any_of(layout->assignments->cbegin(), layout->assignments->cend(),
                       [&](const SeatingAssignment &a) { return a.guestId == guestId || a.legacyCompanionId == guestId; });
}

// The write's key of a new element: the same element asked again (its
// retry) goes under it, and is looked for beside what its first attempt saw.
QString seatingCreateKey(const CreateElementParam &params)
{
    const QMap<QString, double> position = params.pPosition.value_or(QMap<QString, double>());
    return QStringLiteral("createElement:") + uuidText(params.pEventId) + u':' + params.pElementType + u':'
        + params.pLabel + u':' + QString::number(params.pCapacity) + u':'
        + QString::number(position.value(QStringLiteral("x"))) + u':'
        + QString::number(position.value(QStringLiteral("y")));
}

// The element is the one asked for: its type, label and seats, and its
// place when one was sent (an equal element alone proves nothing: it may be
// another desk's).
bool seatingElementIsAsked(const SeatingElement &element, const CreateElementParam &params)
{
    if (element.elementType != params.pElementType || element.label.value_or(QString()) != params.pLabel
        || element.capacity.value_or(0) != params.pCapacity)
        return false;
    if (!params.pPosition)
        return true;
    const auto near = [](const std::optional<double> &shown, double sent) { return shown && std::abs(*shown - sent) < 0.5; };
    return near(element.positionX, params.pPosition->value(QStringLiteral("x")))
        && near(element.positionY, params.pPosition->value(QStringLiteral("y")));
}

bool seatingSeatTaken(const std::optional<SeatingLayout> &layout, const QUuid &seatId)
{
    if (!layout || !layout->assignments)
        return false;
    return std::any_of(layout->assignments->cbegin(), layout->assignments->cend(),
                       [&](const SeatingAssignment &a) { return a.seatId == seatId; });
}

bool seatingMoveShows(const std::optional<SeatingLayout> &layout, const QUuid &guestId, const QUuid &seatId)
{
    if (!layout || !layout->assignments)
        return false;
    for (const SeatingAssignment &a : *layout->assignments) {
        if (a.guestId == guestId || a.legacyCompanionId == guestId)
            return a.seatId == seatId;
    }
    return false;
}

bool seatingHasElement(const std::optional<SeatingLayout> &layout, const QUuid &elementId)
{
    if (!layout || !layout->elements)
        return false;
    return std::any_of(layout->elements->cbegin(), layout->elements->cend(),
                       [&](const SeatingElement &element) { return element.id == elementId; });
}

QSet<QUuid> seatingElementIds(const std::optional<SeatingLayout> &layout)
{
    QSet<QUuid> ids;
    if (layout && layout->elements) {
        for (const SeatingElement &element : *layout->elements)
            ids.insert(element.id);
    }
    return ids;
}

QCoro::Task<void> seatingNothingToDo()
{
    co_return;
}

// Empties the seat when it still holds the guest shown there (the procedure
// empties whatever sits on it).
QCoro::Task<void> seatingUnassignShown(EventsService calls, QUuid layoutId, QUuid seatId, QUuid eventId,
                                       std::optional<QUuid> shownGuest, CancelToken token)
{
    if (shownGuest) {
        QCoro::Task<std::optional<SeatingLayout>> reading = calls.fetchSeatingLayout(eventId, token);
        const std::optional<SeatingLayout> now = co_await std::move(reading);
        if (!seatingSeatHolds(now, seatId, *shownGuest))
            throw SeatingChangedMeanwhile();
    }
    QCoro::Task<void> emptying = calls.unassignSeat(layoutId, seatId, std::move(token));
    co_await std::move(emptying);
}

} // namespace events_state_seating

using namespace events_state_seating;

bool EventsState::isSeatingConflict(const WriteOutcome &outcome)
{
    return outcome.kind() == WriteOutcome::Kind::refused && seatingCodeIsConflict(outcome.code());
}

QString EventsState::seatingOutcomeText(const WriteOutcome &outcome)
{
    return isSeatingConflict(outcome) ? QString::fromUtf8(kSeatingConflictText) : outcome.message();
}

std::optional<QString> EventsState::seatingFailureText(std::exception_ptr failure)
{
    std::optional<QString> text = failureText(failure);
    if (text && seatingCodeIsConflict(WriteOutcome::ofFailure(failure).code()))
        text = QString::fromUtf8(kSeatingConflictText);
    return text;
}

template <typename T>
QCoro::Task<EventsState::WriteResult<T>> EventsState::runSeatingWrite(RosterWrite kind, QUuid eventId, Write<T> write,
                                                                      quint64 *pressOut)
{
    auto self = QPointer<EventsState>(this);
    // The same change pressed again while it is out sends nothing and
    // leaves the line to the first press (runRosterWrite).
    if (!write.key.isEmpty() && m_writeKeysOut.contains(write.key))
        co_return WriteResult<T>{};
    // The line is the latest seating press's: an older one ending after it
    // (its answer or its check held) says nothing over it.
    const quint64 press = beginLinePress(&EventsState::seatingError);
    if (pressOut)
        *pressOut = press;
    write.shown = [this, press, own = std::move(write.shown)](const WriteOutcome &outcome) {
        if (!outcome.isApplied() && ownsLine(&EventsState::seatingError, press))
            seatingError = seatingOutcomeText(outcome);
        if (own)
            own(outcome);
    };
    QCoro::Task<WriteResult<T>> running =
        runRosterWrite(kind, eventId, &EventsState::seatingError, std::move(write), press);
    WriteResult<T> result = co_await std::move(running);
    if (self && result.landed && !result.outcome.isApplied()) {
        // Not made, or unclear: the layout as the backend holds it now (a
        // colleague's change may be why, or the change may have been made),
        // while the line goes on saying what became of this press.
        ++m_seatingChangesEnding;
        QCoro::Task<bool> reading = readSeatingLayout(eventId, true);
        const bool read = co_await std::move(reading);
        if (!self)
            co_return result;
        --m_seatingChangesEnding;
        if (isSeatingConflict(result.outcome) && shownEventId() == eventId
            && ownsLine(&EventsState::seatingError, press)) {
            // Said once the layout is read: whether the one shown is the latest.
            seatingError = QString::fromUtf8(read ? kSeatingConflictText : kSeatingConflictUnreadText);
        }
        emit changed();
    }
    co_return result;
}

// The lock and publish marks (EventsStateSeatingMarks.cpp) run through it too.
template QCoro::Task<EventsState::WriteResult<void>> EventsState::runSeatingWrite<void>(RosterWrite, QUuid, Write<void>,
                                                                                      quint64 *);

QCoro::Task<EventsState::SeatingEditOutcome> EventsState::saveSeatingEdit(
    RosterWrite kind, QUuid eventId, QString key, Call<qint64> call,
    std::function<bool(const std::optional<SeatingLayout> &)> holds)
{
    Write<qint64> write;
    write.call = std::move(call);
    write.confirm = seatingHolds(service(), eventId, std::move(holds));
    write.key = std::move(key);
    quint64 press = 0;
    QCoro::Task<WriteResult<qint64>> running = runSeatingWrite(kind, eventId, std::move(write), &press);
    const WriteResult<qint64> result = co_await std::move(running);
    co_return SeatingEditOutcome{result.outcome, result.answer, result.landed, press};
}

qsizetype EventsState::seatingCreateFoundUnowned(const CreateElementParam &params) const
{
    const auto open = m_seatingCreatesOpen.constFind(seatingCreateKey(params));
    return open != m_seatingCreatesOpen.cend() ? open->unowned.size() : 0;
}

QCoro::Task<bool> EventsState::createSeatingElement(CreateElementParam params, double rotation, FoundRecordChoice choice)
{
    auto self = QPointer<EventsState>(this);
    if (isCreatingSeatingElement)
        co_return false;
    const QUuid eventId = params.pEventId;
    const QMap<QString, double> position = params.pPosition.value_or(QMap<QString, double>());
    isCreatingSeatingElement = true;
    emit changed();
    const EventsService calls = service();
    const QString key = seatingCreateKey(params);
    if (!m_seatingCreatesOpen.contains(key)) {
        const QSet<QUuid> shown = shownEventId() == eventId ? seatingElementIds(seatingLayout) : QSet<QUuid>();
        m_seatingCreatesOpen.insert(key, {shown, {}, {}});
    }
    SeatingCreateOpen &open = m_seatingCreatesOpen[key];
    // The operator's word on an equal element the last check could not prove
    // was this create's: taken as made (beside one only), or left beside a
    // new one.
    if (choice == FoundRecordChoice::keepFound && open.unowned.size() == 1)
        open.owned.unite(open.unowned);
    else if (choice == FoundRecordChoice::makeAnother)
        open.before.unite(open.unowned);
    const SeatingCreateOpen known = open;
    auto found = std::make_shared<std::optional<QUuid>>();
    auto unowned = std::make_shared<QSet<QUuid>>();
    Write<CreateElementResult> write;
    write.key = key;
    write.call = [calls, params](CancelToken token) { return calls.createElement(params, std::move(token)); };
    const auto holds = seatingHolds(calls, eventId,
                                    [known, found, unowned, params](const std::optional<SeatingLayout> &layout) {
                                        unowned->clear();
                                        if (!layout || !layout->elements)
                                            return false;
                                        for (const SeatingElement &element : *layout->elements) {
                                            if (known.before.contains(element.id)
                                                || !seatingElementIsAsked(element, params))
                                                continue;
                                            if (known.owned.contains(element.id)) {
                                                *found = element.id;
                                                unowned->clear();
                                                return true;
                                            }
                                            unowned->insert(element.id);
                                        }
                                        return false;
                                    });
    write.confirm = [holds, unowned](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<bool> reading = holds(std::move(token));
        const bool made = co_await std::move(reading);
        if (!made && !unowned->isEmpty())
            throw WriteCheckCannotTell();
        co_return made;
    };
    quint64 press = 0;
    QCoro::Task<WriteResult<CreateElementResult>> running =
        runSeatingWrite(RosterWrite::createElement, eventId, std::move(write), &press);
    const WriteResult<CreateElementResult> result = co_await std::move(running);
    if (!self)
        co_return result.outcome.isApplied();
    if (!result.outcome.isUnsettled())
        m_seatingCreatesOpen.remove(key);
    else
        m_seatingCreatesOpen[key].unowned = *unowned;
    if (!result.outcome.isApplied()) {
        // runSeatingWrite read the layout again: it shows what the backend
        // holds. Unclear beside an equal element nobody can prove is this
        // one: the line says so and asks.
        isCreatingSeatingElement = false;
        if (result.outcome.isUnsettled() && !unowned->isEmpty() && result.landed
            && ownsLine(&EventsState::seatingError, press))
            seatingError = equalFoundText(unowned->size());
        emit changed();
        co_return false;
    }
    const std::optional<QUuid> elementId = result.answer ? result.answer->elementId : *found;
    // The turn is sent with the transform version held now, before the reload.
    std::optional<QString> turnFailure;
    if (rotation != 0 && elementId && seatingLayout && seatingLayout->transformVersion) {
        const UpdateElementTransformParam turn{*elementId, *seatingLayout->transformVersion,
                                               position.value(QStringLiteral("x")),
                                               position.value(QStringLiteral("y")), rotation};
        QCoro::Task<qint64> turning = calls.updateElementTransform(turn);
        try {
            co_await std::move(turning);
        } catch (...) {
            if (!self)
                co_return true;
            turnFailure = seatingFailureText(std::current_exception());
            if (!self)
                co_return true;
        }
    }
    // Created either way: the reload shows it (and the versions the next edit needs).
    QCoro::Task<void> reload = loadSeatingLayout(eventId, true);
    co_await std::move(reload);
    if (!self)
        co_return true;
    isCreatingSeatingElement = false;
    if (turnFailure && ownsLine(&EventsState::seatingError, press))
        seatingError = turnFailure;
    emit changed();
    co_return true;
}

QCoro::Task<bool> EventsState::createSeatingLayout(QUuid eventId, QString layoutType)
{
    const EventsService calls = service();
    Write<CreateSeatingLayoutResult> write;
    write.call = [calls, eventId, layoutType](CancelToken token) {
        return calls.createSeatingLayout(eventId, layoutType, std::move(token));
    };
    // Another desk's layout of another kind is no receipt.
    write.confirm = seatingHolds(calls, eventId, [layoutType](const std::optional<SeatingLayout> &layout) {
        return layout && layout->layoutType.value_or(QStringLiteral("dinner")) == layoutType;
    });
    write.key = QStringLiteral("createLayout:") + uuidText(eventId);
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<CreateSeatingLayoutResult>) {
        return self ? self->loadSeatingLayout(eventId, true) : seatingNothingToDo();
    };
    QCoro::Task<WriteResult<CreateSeatingLayoutResult>> running =
        runSeatingWrite(RosterWrite::createLayout, eventId, std::move(write));
    const WriteResult<CreateSeatingLayoutResult> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<void> EventsState::deleteSeatingElement(QUuid elementId, std::optional<qint64> layoutVersion, QUuid eventId)
{
    const EventsService calls = service();
    Write<void> write;
    write.call = [calls, elementId, layoutVersion, eventId](CancelToken token) -> QCoro::Task<void> {
        std::optional<qint64> version = layoutVersion;
        // A layout shown without its version: the one the backend holds now.
        if (!version) {
            QCoro::Task<std::optional<SeatingLayout>> reading = calls.fetchSeatingLayout(eventId, token);
            const std::optional<SeatingLayout> now = co_await std::move(reading);
            version = now ? now->layoutVersion : std::nullopt;
        }
        if (!version)
            throw EventsServiceError(QString::fromUtf8(kSeatingNoVersionText));
        QCoro::Task<void> deleting = calls.deleteElement(elementId, *version, std::move(token));
        co_await std::move(deleting);
    };
    write.confirm = seatingHolds(calls, eventId, [elementId](const std::optional<SeatingLayout> &layout) {
        return !seatingHasElement(layout, elementId);
    });
    write.key = QStringLiteral("deleteElement:") + uuidText(elementId);
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<std::monostate>) {
        return self ? self->loadSeatingLayout(eventId, true) : seatingNothingToDo();
    };
    QCoro::Task<WriteResult<void>> running = runSeatingWrite(RosterWrite::deleteElement, eventId, std::move(write));
    co_await std::move(running);
}

QCoro::Task<void> EventsState::unassignSeat(QUuid layoutId, QUuid seatId, QUuid eventId, std::optional<QUuid> shownGuest)
{
    const EventsService calls = service();
    const QString key = QStringLiteral("unassign:") + uuidText(seatId) + u':' + uuidText(shownGuest.value_or(QUuid()));
    Call<void> call = [calls, layoutId, seatId, eventId, shownGuest](CancelToken token) {
        return seatingUnassignShown(calls, layoutId, seatId, eventId, shownGuest, std::move(token));
    };
    // A lost answer: the guest shown sits nowhere now (the seat may hold
    // someone a colleague seated since; a guest a colleague moved to
    // another seat was not unassigned).
    QCoro::Task<bool> change = changeSeat(RosterWrite::unassignSeat, eventId, key, std::move(call),
                                          [seatId, shownGuest](const std::optional<SeatingLayout> &layout) {
                                              return shownGuest ? !seatingGuestSeated(layout, *shownGuest)
                                                                : !seatingSeatTaken(layout, seatId);
                                          });
    co_await std::move(change);
}

QCoro::Task<bool> EventsState::assignSeat(AssignSeatParam params, QUuid eventId)
{
    const EventsService calls = service();
    const QString key = QStringLiteral("assign:") + uuidText(params.pSeatId) + u':'
        + uuidText(params.pLegacyCompanionId.value_or(params.pLegacyGuestId.value_or(params.pGuestId.value_or(QUuid()))));
    QCoro::Task<bool> change = changeSeat(
        RosterWrite::assignSeat, eventId, key,
        [calls, params](CancelToken token) { return calls.assignSeat(params, std::move(token)); },
        [params](const std::optional<SeatingLayout> &layout) { return seatingAssignShows(layout, params); });
    auto awaited = co_await std::move(change);
    co_return awaited;
}

QCoro::Task<bool> EventsState::moveSeat(QUuid layoutId, QUuid guestId, QUuid newSeatId, QUuid eventId)
{
    const EventsService calls = service();
    QCoro::Task<bool> change = changeSeat(
        RosterWrite::moveSeat, eventId, QStringLiteral("move:") + uuidText(guestId) + u':' + uuidText(newSeatId),
        [calls, layoutId, guestId, newSeatId](CancelToken token) {
            return calls.moveSeat(layoutId, guestId, newSeatId, std::move(token));
        },
        [guestId, newSeatId](const std::optional<SeatingLayout> &layout) {
            return seatingMoveShows(layout, guestId, newSeatId);
        });
    auto awaited = co_await std::move(change);
    co_return awaited;
}

QCoro::Task<bool> EventsState::changeSeat(RosterWrite kind, QUuid eventId, QString key, Call<void> call,
                                          std::function<bool(const std::optional<SeatingLayout> &)> shows)
{
    // The check reads the layout itself, before a lost answer reaches the
    // session (which may pause it): a change that took is reconciled.
    Write<void> write;
    write.call = std::move(call);
    write.confirm = seatingHolds(service(), eventId, std::move(shows));
    write.key = std::move(key);
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<std::monostate>) {
        return self ? self->loadSeatingLayout(eventId, true) : seatingNothingToDo();
    };
    QCoro::Task<WriteResult<void>> running = runSeatingWrite(kind, eventId, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<std::optional<SeatGuestDetails>> EventsState::loadSeatGuestDetails(QUuid eventId, QUuid guestId,
                                                                               QString kind,
                                                                               std::optional<QUuid> legacyGuestId,
                                                                               std::optional<QUuid> companionId)
{
    auto self = QPointer<EventsState>(this);
    const EventTicket asked = ticket(eventId);
    QCoro::Task<SeatGuestDetails> call =
        service().fetchSeatGuestDetails(guestId, std::move(kind), legacyGuestId, companionId);
    std::optional<SeatGuestDetails> details;
    try {
        details = co_await std::move(call);
    } catch (...) {
        // Only a cancellation reaches here; nothing to show.
    }
    if (!self || !details || !applies(asked))
        co_return std::nullopt;
    co_return details;
}

void EventsState::moveSeatingElementLocally(QUuid elementId, double x, double y)
{
    if (!seatingLayout || !seatingLayout->elements)
        return;
    for (SeatingElement &element : *seatingLayout->elements) {
        if (element.id == elementId) {
            element.positionX = x;
            element.positionY = y;
            emit changed();
            return;
        }
    }
}

} // namespace orvo
