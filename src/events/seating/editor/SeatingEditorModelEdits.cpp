// The seating editor's drag of elements and the inspector's element edits.
#include "events/seating/editor/SeatingEditorModel.h"

#include "events/EventsState.h"
#include "events/seating/transform/SeatingElementEdits.h"
#include "events/seating/transform/SeatingLayoutSaves.h"

#include <algorithm>

namespace orvo {

// With no store the save check drops out and the lock alone decides here, so cycleSelectedEndSeats
// tests the store again before using it.
bool SeatingEditorModel::endSeatsEnabled() const
{
    return !isLayoutLocked() && !(m_state && SeatingLayoutSaves::of(*m_state).isStructureEditRunning(m_event.id));
}

// Needs a selected element as well as an unlocked layout, because a turn applies to the selection.
// A turn still pending for this event also switches it off, so rotateSelectedElement queues
// nothing more until that one is done.
bool SeatingEditorModel::quarterTurnEnabled() const
{
    return turnAndDeleteEnabled() && !(m_state && SeatingLayoutSaves::of(*m_state).isTurnPending(m_event.id));
}

void SeatingEditorModel::elementDragChanged(const SeatingElement &element, QSizeF translation, bool shiftHeld)
{
    // The translation is the whole distance since the gesture began, not a step since the last
    // call. The current zoom goes along because that distance is in screen points.
    const seating::SeatingDrag::Change change =
        m_drag.change(element, translation, m_zoom, shiftHeld, elements(), isLayoutLocked());
    if (change == seating::SeatingDrag::Change::ignored)
        return;
    emit dragMoved();
    // Selection happens once, on the movement that starts the drag. Later movements only ask for a
    // redraw, and ignored ones do neither.
    if (change == seating::SeatingDrag::Change::started)
        selectElement(element.id);
}

void SeatingEditorModel::elementDragEnded(const SeatingElement &element)
{
    if (!m_drag.isDragging())
        return;
    // One snapshot serves both the computation of the moves and the check that the dragged element
    // still exists, so the two cannot disagree.
    const QList<SeatingElement> current = elements();
    const QList<seating::ElementMove> moves = m_drag.end(element, current);
    emit dragMoved();
    // The drag has already ended and the redraw been asked for, so leaving here or below writes
    // nothing to the layout and queues no save.
    if (moves.isEmpty() || !m_state || !layout() || !layout()->transformVersion)
        return;
    // The dragged element may have left the layout during the drag.
    if (std::none_of(current.cbegin(), current.cend(), [&](const SeatingElement &e) { return e.id == element.id; }))
        return;
    QList<SeatingTransformSave> saves;
    for (const seating::ElementMove &move : moves) {
        // The new origin goes into the store's layout before publish, so listeners find the
        // elements where they were dropped without waiting for the save. The queued save carries
        // the old position beside the new one.
        seating::setElementOrigin(*m_state->seatingLayout, move.id, move.to);
        saves.append(SeatingTransformSave{move.id, move.to, move.rotation, move.from, false});
    }
    // Copied before publish, so the saves carry the version the moves were made on even if a
    // listener changes the layout.
    const qint64 version = *layout()->transformVersion;
    m_state->publish();
    SeatingLayoutSaves::of(*m_state).enqueueTransforms(m_event.id, version, std::move(saves));
}

void SeatingEditorModel::elementDragCancelled()
{
    if (!m_drag.isDragging())
        return;
    m_drag.cancel();
    emit dragMoved();
}

QCoro::Task<void> SeatingEditorModel::adjustSelectedCapacity(int delta)
{
    if (!m_state || !capacityButtonsEnabled())
        co_return;
    const std::optional<seating::StructureEdit> edit = seating::capacityEdit(selectedElement(), layout(), delta);
    if (!edit)
        co_return;
    // The edit lives in this coroutine's frame and so outlasts the wait. No member is touched
    // after it.
    QCoro::Task<void> save = SeatingLayoutSaves::of(*m_state).saveCapacity(m_event.id, *edit);
    co_await std::move(save);
}

QCoro::Task<void> SeatingEditorModel::cycleSelectedEndSeats()
{
    if (!m_state || !endSeatsEnabled())
        co_return;
    const std::optional<seating::StructureEdit> edit = seating::endSeatsEdit(selectedElement(), layout());
    if (!edit)
        co_return;
    QCoro::Task<void> save = SeatingLayoutSaves::of(*m_state).saveEndSeats(m_event.id, *edit);
    co_await std::move(save);
}

void SeatingEditorModel::rotateSelectedElement()
{
    if (!m_state || !quarterTurnEnabled())
        return;
    const std::optional<seating::TurnEdit> turn = seating::quarterTurnEdit(selectedElement(), layout());
    if (!turn)
        return;
    // Unlike a drag, a turn is not written to the layout here. It is only queued, with no earlier
    // position and the last field true.
    SeatingLayoutSaves::of(*m_state).enqueueTransforms(
        m_event.id, *layout()->transformVersion,
        {SeatingTransformSave{turn->elementId, turn->position, turn->angle, std::nullopt, true}});
}

} // namespace orvo
