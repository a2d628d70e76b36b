#pragma once

#include "events/seating/transform/SeatingElementEdits.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EventsState;

// One move or turn of an element to save.
struct SeatingTransformSave
{
    QUuid elementId;
    QPointF position;
    double rotation = 0;
    // Where the element stood on screen before it was moved there; a failed
    // save puts it back. None for a turn, which shows only once saved.
    std::optional<QPointF> shownBefore;
    // A turn reloads the layout once it is saved.
    bool isTurn = false;
};

// The seating edits of an events store that are saved while the operator
// goes on working, kept apart per event's layout:
//
// - moves and turns wait in one queue per layout and are sent one after
//   another; each reads the layout's transform version when it is sent and
//   writes the answered version back before the next is sent. A failure
//   drops what still waits, has the layout read again (the store does, its
//   line showing the failure meanwhile) and puts back where they stood the
//   moved elements that read did not place, so an unsaved position is never
//   shown as saved;
// - capacity and end-seat edits run one at a time per layout (a second is
//   refused while one runs) and reload the layout after their answer.
//
// It lives as long as its store, so saves outlast the editor that started
// them, and every editor of the same event sees the same queue.
class SeatingLayoutSaves final : public QObject
{
    Q_OBJECT

public:
    // The saves of this store, made with it on first use.
    static SeatingLayoutSaves &of(EventsState &state);

    // Queues saves of the event's layout after those already waiting.
    // `knownVersion` is the layout's transform version now.
    void enqueueTransforms(QUuid eventId, qint64 knownVersion, QList<SeatingTransformSave> saves);
    bool hasPendingTransforms(QUuid eventId) const { return m_queues.contains(eventId); }
    bool isTurnPending(QUuid eventId) const;
    bool isStructureEditRunning(QUuid eventId) const { return m_structureEdits.contains(eventId); }

    QCoro::Task<void> saveCapacity(QUuid eventId, seating::StructureEdit edit);
    QCoro::Task<void> saveEndSeats(QUuid eventId, seating::StructureEdit edit);

signals:
    void changed();

private:
    explicit SeatingLayoutSaves(EventsState &state);

    struct Queue
    {
        std::optional<QUuid> layoutId;
        qint64 knownVersion = 0;
        QList<SeatingTransformSave> waiting;
        std::optional<SeatingTransformSave> sending;
    };

    QCoro::Task<void> drain(QUuid eventId);
    QCoro::Task<void> saveStructure(QUuid eventId, seating::StructureEdit edit, bool endSeats);
    // The store shows this event's layout (the same one, when its id is known).
    bool showsLayout(QUuid eventId, const std::optional<QUuid> &layoutId) const;
    void putBack(const QList<SeatingTransformSave> &saves);

    QPointer<EventsState> m_state;
    QHash<QUuid, Queue> m_queues;
    QSet<QUuid> m_structureEdits;
};

} // namespace orvo
