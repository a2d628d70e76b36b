/*
 * Sends seating moves, turns and seat-count changes to the backend from coroutines and keeps the
 * shown layout in step with the answers. A queue entry stands for a running drain coroutine:
 * enqueueTransforms starts one only when it creates the entry, and drain erases the entry once
 * nothing waits. An answered version feeds the next send. Seat-count changes take a separate path,
 * with their own guard set and the layout version. After a co_await the object, the store and the
 * queue entry may be gone, so they are checked or looked up again before use.
 */
#include "events/seating/transform/SeatingLayoutSaves.h"

#include "events/EventsState.h"
#include "events/seating/SeatingGeometry.h"
#include "events/seating/transform/SeatingDrag.h"
#include "events/service/EventsService.h"
#include "platform/json/UuidText.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

const char kSeatingLayoutSavesName[] = "seatingLayoutSaves";

// The element of the read layout stands where a move or turn put it.
bool seatingSavesElementAt(const std::optional<SeatingLayout> &layout, const QUuid &elementId, const QPointF &at,
                           double rotation)
{
    if (!layout || !layout->elements)
        return false;
    for (const SeatingElement &element : *layout->elements) {
        if (element.id != elementId)
            continue;
        // Small rounding differences still count as a match: 120.3 matches a requested 120, 120.5
        // does not. An element that lacks a coordinate never matches.
        return element.positionX && element.positionY && std::abs(*element.positionX - at.x()) < 0.5
            && std::abs(*element.positionY - at.y()) < 0.5 && std::abs(seating::elementRotation(element) - rotation) < 0.5;
    }
    return false;
}

// The element of the read layout has the seat count (or end seats) asked for.
bool seatingSavesStructureHolds(const std::optional<SeatingLayout> &layout, const seating::StructureEdit &edit,
                                bool endSeats)
{
    if (!layout || !layout->elements)
        return false;
    for (const SeatingElement &element : *layout->elements) {
        // A missing capacity becomes -1, which no request from capacityEdit holds because it
        // refuses values below 0, so an unknown count is not taken for a saved one.
        if (element.id == edit.elementId)
            return endSeats ? element.endSeats() == edit.value : element.capacity.value_or(-1) == edit.value;
    }
    return false;
}

} // namespace

SeatingLayoutSaves::SeatingLayoutSaves(EventsState &state)
    : QObject(&state)
    , m_state(&state)
{
    setObjectName(QString::fromLatin1(kSeatingLayoutSavesName));
}

SeatingLayoutSaves &SeatingLayoutSaves::of(EventsState &state)
{
    // The instance is a direct child of the store, so no deeper search is needed and the store
    // deletes it; the new below is owned although nothing here keeps the pointer.
    if (auto *saves = state.findChild<SeatingLayoutSaves *>(QString::fromLatin1(kSeatingLayoutSavesName),
                                                             Qt::FindDirectChildrenOnly))
        return *saves;
    return *new SeatingLayoutSaves(state);
}

bool SeatingLayoutSaves::isTurnPending(QUuid eventId) const
{
    const auto found = m_queues.constFind(eventId);
    if (found == m_queues.constEnd())
        return false;
    if (found->sending && found->sending->isTurn)
        return true;
    return std::any_of(found->waiting.cbegin(), found->waiting.cend(),
                       [](const SeatingTransformSave &save) { return save.isTurn; });
}

bool SeatingLayoutSaves::showsLayout(QUuid eventId, const std::optional<QUuid> &layoutId) const
{
    if (!m_state || m_state->shownEventId() != eventId || !m_state->seatingLayout)
        return false;
    // An id missing on either side counts as a match; only two known, different ids tell layouts
    // apart.
    return !layoutId || !m_state->seatingLayout->layoutId || *m_state->seatingLayout->layoutId == *layoutId;
}

void SeatingLayoutSaves::enqueueTransforms(QUuid eventId, qint64 knownVersion, QList<SeatingTransformSave> saves)
{
    if (!m_state || saves.isEmpty())
        return;
    // Asked before operator[] adds the entry: afterwards contains would be true for a new queue
    // too, and no drain would start.
    const bool idle = !m_queues.contains(eventId);
    Queue &queue = m_queues[eventId];
    if (idle && m_state->shownEventId() == eventId && m_state->seatingLayout)
        queue.layoutId = m_state->seatingLayout->layoutId;
    // The larger version wins, so a caller with an older layout does not set the queue back: 7 in
    // the queue and 5 passed in stays 7.
    queue.knownVersion = std::max(queue.knownVersion, knownVersion);
    queue.waiting.append(std::move(saves));
    emit changed();
    // The coroutine runs to its first suspension inside this call, so the queue must be filled
    // before it; otherwise drain would find nothing waiting and erase the entry.
    if (idle)
        QCoro::connect(drain(eventId), this, [] {});
}

void SeatingLayoutSaves::putBack(const QList<SeatingTransformSave> &saves)
{
    if (!m_state || !m_state->seatingLayout)
        return;
    // The latest first, so an element moved twice ends where it stood first;
    // one a read of the layout placed since stays where the backend holds it.
    const auto shownAt = [this](const QUuid &elementId) -> std::optional<QPointF> {
        for (const SeatingElement &element : m_state->seatingLayout->elements.value_or(QList<SeatingElement>())) {
            if (element.id == elementId)
                return seating::elementOrigin(element);
        }
        return std::nullopt;
    };
    // For an element moved from x 100 to 140 and then to 180, the second save matches the shown
    // 180 and puts back 140, which the first then matches and puts back 100. Oldest first, the
    // element would stop at 140. The chain works because shownAt reads the layout anew each time.
    // A turn has no shownBefore and is skipped.
    for (auto it = saves.crbegin(); it != saves.crend(); ++it) {
        const std::optional<QPointF> at = shownAt(it->elementId);
        if (it->shownBefore && at && QLineF(*at, it->position).length() < 0.5)
            seating::setElementOrigin(*m_state->seatingLayout, it->elementId, *it->shownBefore);
    }
    m_state->publish();
}

QCoro::Task<void> SeatingLayoutSaves::drain(QUuid eventId)
{
    QPointer<SeatingLayoutSaves> self(this);
    for (;;) {
        if (!self || !m_state)
            co_return;
        auto found = m_queues.find(eventId);
        if (found == m_queues.end())
            co_return;
        if (found->waiting.isEmpty()) {
            // Erased before the signal, so a listener asking hasPendingTransforms gets false and a
            // later enqueue starts a new drain.
            m_queues.erase(found);
            emit changed();
            co_return;
        }
        const std::optional<QUuid> layoutId = found->layoutId;
        // Another layout took this one's place: what waits belonged to the old one.
        if (m_state->shownEventId() == eventId && m_state->seatingLayout && !showsLayout(eventId, layoutId)) {
            // Reached only while the same event is on screen. When another event is shown instead,
            // the queue is still sent, on its own knownVersion.
            m_queues.erase(found);
            emit changed();
            co_return;
        }
        const SeatingTransformSave save = found->waiting.takeFirst();
        found->sending = save;
        // The higher of the queue's and the shown layout's version is sent: with 7 in the queue
        // and 9 after a reload, 9. With the layout off screen the queue's own number carries on.
        qint64 version = found->knownVersion;
        if (showsLayout(eventId, layoutId) && m_state->seatingLayout->transformVersion)
            version = std::max(version, *m_state->seatingLayout->transformVersion);

        // A move keeps the turn the element has by now (a turn saved before it
        // may have changed it since the drag ended).
        double rotation = save.rotation;
        // If the drag ended at 0 degrees and a queued turn to 90 was saved first, the move goes
        // out with 90 instead of undoing the turn. The save's own angle is used when the layout is
        // off screen or lacks the element.
        if (!save.isTurn && showsLayout(eventId, layoutId) && m_state->seatingLayout->elements) {
            for (const SeatingElement &element : *m_state->seatingLayout->elements) {
                if (element.id == save.elementId) {
                    rotation = seating::elementRotation(element);
                    break;
                }
            }
        }
        const EventsService calls = m_state->service();
        const UpdateElementTransformParam params{save.elementId, version, save.position.x(), save.position.y(),
                                                 rotation};
        const QString key = QStringLiteral("transform:") + uuidText(save.elementId) + u':'
            + QString::number(save.position.x()) + u':' + QString::number(save.position.y()) + u':'
            + QString::number(rotation);
        // The lambdas hold copies, not this, as the object may go away during the request. The
        // check compares with the angle sent, which for a move may differ from save.rotation.
        QCoro::Task<EventsState::SeatingEditOutcome> call = m_state->saveSeatingEdit(
            EventsState::RosterWrite::elementTransform, eventId, key,
            [calls, params](CancelToken token) { return calls.updateElementTransform(params, std::move(token)); },
            [save, rotation](const std::optional<SeatingLayout> &layout) {
                return seatingSavesElementAt(layout, save.elementId, save.position, rotation);
            });
        const EventsState::SeatingEditOutcome answer = co_await std::move(call);
        const bool failure = !answer.outcome.isApplied();
        if (!self || !m_state)
            co_return;
        found = m_queues.find(eventId);
        if (found == m_queues.end())
            co_return;
        // Made, but only the read back said so: the reload brings the versions.
        if (!failure && (save.isTurn || !answer.version)) {
            // The turn counts as running until the layout shows it.
            if (answer.version) {
                found->knownVersion = std::max(found->knownVersion, *answer.version);
                if (showsLayout(eventId, layoutId)) {
                    m_state->seatingLayout->transformVersion = *answer.version;
                    m_state->publish();
                }
            }
            QCoro::Task<void> reload = m_state->loadSeatingLayout(eventId, true);
            co_await std::move(reload);
            if (!self)
                co_return;
            found = m_queues.find(eventId);
            if (found != m_queues.end())
                found->sending.reset();
            emit changed();
            continue;
        }
        found->sending.reset();

        if (!failure) {
            const qint64 next = *answer.version;
            found->knownVersion = std::max(found->knownVersion, next);
            // With moves to 140 and then 180, the screen already shows 180 when the answer for 140
            // arrives; writing 140 then would make the element jump back.
            const bool movedAgain =
                std::any_of(found->waiting.cbegin(), found->waiting.cend(),
                            [&](const SeatingTransformSave &later) { return later.elementId == save.elementId; });
            if (showsLayout(eventId, layoutId)) {
                m_state->seatingLayout->transformVersion = next;
                // A reload meanwhile may have read the place from before this save.
                if (!movedAgain)
                    seating::setElementOrigin(*m_state->seatingLayout, save.elementId, save.position);
                m_state->publish();
            }
            continue;
        }

        // Oldest first with the failed save leading, the order putBack walks backwards. The entry
        // itself stays, so saves queued during the reload below join it and go out on the next
        // pass; with none, that pass erases it.
        QList<SeatingTransformSave> dropped{save};
        dropped.append(found->waiting);
        found->waiting.clear();
        // The store read the layout again after a save it showed not made or
        // unclear, its line saying so; one it did not show is read here.
        const bool reloaded = answer.landed;
        if (showsLayout(eventId, layoutId)) {
            putBack(dropped);
            if (!reloaded) {
                QCoro::Task<void> reload = m_state->loadSeatingLayout(eventId, true);
                co_await std::move(reload);
                if (!self || !m_state)
                    co_return;
            }
        }
    }
}

QCoro::Task<void> SeatingLayoutSaves::saveCapacity(QUuid eventId, seating::StructureEdit edit)
{
    return saveStructure(eventId, edit, false);
}

QCoro::Task<void> SeatingLayoutSaves::saveEndSeats(QUuid eventId, seating::StructureEdit edit)
{
    return saveStructure(eventId, edit, true);
}

QCoro::Task<void> SeatingLayoutSaves::saveStructure(QUuid eventId, seating::StructureEdit edit, bool endSeats)
{
    QPointer<SeatingLayoutSaves> self(this);
    // A second edit returns here without a signal. The insert below comes before the first
    // co_await, so two calls in a row cannot both pass.
    if (!m_state || m_structureEdits.contains(eventId))
        co_return;
    m_structureEdits.insert(eventId);
    emit changed();
    const std::optional<QUuid> layoutId =
        m_state->shownEventId() == eventId && m_state->seatingLayout ? m_state->seatingLayout->layoutId : std::nullopt;
    const EventsService calls = m_state->service();
    const QString key = (endSeats ? QStringLiteral("endSeats:") : QStringLiteral("capacity:")) + uuidText(edit.elementId)
        + u':' + QString::number(edit.value);
    QCoro::Task<EventsState::SeatingEditOutcome> call = m_state->saveSeatingEdit(
        endSeats ? EventsState::RosterWrite::elementEndSeats : EventsState::RosterWrite::elementCapacity, eventId, key,
        [calls, edit, endSeats](CancelToken token) {
            // Sent with the version the edit was made on, unlike a transform, which takes the
            // newest known when it is sent.
            return endSeats ? calls.updateElementEndSeats(edit.elementId, edit.layoutVersion, edit.value, std::move(token))
                            : calls.updateElementCapacity(edit.elementId, edit.layoutVersion, edit.value, std::move(token));
        },
        [edit, endSeats](const std::optional<SeatingLayout> &layout) {
            return seatingSavesStructureHolds(layout, edit, endSeats);
        });
    const EventsState::SeatingEditOutcome answer = co_await std::move(call);
    if (!self || !m_state)
        co_return;
    // A refusal is shown by the store, which reloads a layout changed
    // meanwhile; a change made is reloaded here.
    if (answer.outcome.isApplied()) {
        if (answer.version && showsLayout(eventId, layoutId)) {
            m_state->seatingLayout->layoutVersion = *answer.version;
            m_state->publish();
        }
        // The controls stay off until the layout shows the change.
        QCoro::Task<void> reload = m_state->loadSeatingLayout(eventId, true);
        co_await std::move(reload);
        // Only the object matters from here on: the lines below touch its own set and signal, not
        // the store.
        if (!self)
            co_return;
    }
    m_structureEdits.remove(eventId);
    emit changed();
}

} // namespace orvo
