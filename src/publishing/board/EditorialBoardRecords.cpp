/*
 * Gives the board records their JSON coding, their equality and their display order. A server
 * answer and the desk's saved snapshot both pass through EditorialBoardRecord::read, so one set of
 * field rules covers both. The equality defined here also decides when two whole boards are the
 * same, since the record compares its lists entry by entry.
 */
#include "publishing/board/EditorialBoardRecords.h"

#include "editorial/EditorialWire.h"
#include "publishing/desk/EditorialBoardHook.h"

#include <algorithm>
#include <tuple>

namespace orvo {

ORVO_EDITORIAL_DEFINE_CODING(EditorialBoardChapter)
ORVO_EDITORIAL_DEFINE_CODING(EditorialBoardSlot)
ORVO_EDITORIAL_DEFINE_CODING(EditorialBoardAssignment)
ORVO_EDITORIAL_DEFINE_CODING(EditorialBoardUndo)
ORVO_EDITORIAL_DEFINE_CODING(EditorialBoardRecord)

namespace {

bool sameBoardText(const QString &a, const QString &b)
{
    // The plain comparison spares most equal texts the normalising. An "é" stored as one character
    // equals an "e" followed by a combining accent.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// The id's fields in text order (QUuid's own order puts the variant first).
auto boardIdKey(const QUuid &id)
{
    return std::tuple(id.data1, id.data2, id.data3, id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4],
                      id.data4[5], id.data4[6], id.data4[7]);
}

template <typename T>
QList<T> boardVisible(const QList<T> &items)
{
    QList<T> visible;
    visible.reserve(items.size());
    for (const T &item : items) {
        if (!item.archived)
            visible.append(item);
    }
    // The id settles equal positions, so the result does not depend on the order the entries
    // arrived in.
    std::stable_sort(visible.begin(), visible.end(), [](const T &a, const T &b) {
        return boardOrderPrecedes(a.position, a.id, b.position, b.id);
    });
    return visible;
}

} // namespace

// Written out because the title needs sameBoardText(). A field added to the struct must be added
// here by hand, or boards differing only in it compare equal.
bool operator==(const EditorialBoardChapter &a, const EditorialBoardChapter &b)
{
    return a.id == b.id && a.tenantId == b.tenantId && a.issueId == b.issueId && sameBoardText(a.title, b.title)
           && a.position == b.position && a.archived == b.archived;
}

bool operator==(const EditorialBoardSlot &a, const EditorialBoardSlot &b)
{
    return a.id == b.id && a.tenantId == b.tenantId && a.issueId == b.issueId && a.chapterId == b.chapterId
           && sameBoardText(a.title, b.title) && a.formatId == b.formatId && a.recurring == b.recurring
           && a.position == b.position && a.archived == b.archived;
}

EditorialBoardRecord EditorialBoardRecord::decode(QByteArrayView body)
{
    return EditorialReader::decode(body, &EditorialBoardRecord::read);
}

EditorialBoardRecord EditorialBoardRecord::fromSnapshot(const EditorialBoardSnapshot &snapshot)
{
    // Only the JSON is read; the snapshot's own issueId and hasUndo have no say.
    return read(EditorialReader(snapshot.json, QStringLiteral("board")));
}

EditorialBoardSnapshot EditorialBoardRecord::toSnapshot() const
{
    EditorialBoardSnapshot snapshot;
    snapshot.issueId = issueId;
    snapshot.hasUndo = undo.has_value();
    snapshot.json = toJson();
    return snapshot;
}

bool boardOrderPrecedes(qint64 positionA, const QUuid &idA, qint64 positionB, const QUuid &idB)
{
    if (positionA != positionB)
        return positionA < positionB;
    // Reached only for equal positions: two entries at position 2 go by id, 0a… before 1b….
    return boardIdKey(idA) < boardIdKey(idB);
}

QList<EditorialBoardChapter> boardVisibleChapters(const QList<EditorialBoardChapter> &chapters)
{
    return boardVisible(chapters);
}

QList<EditorialBoardSlot> boardVisibleSlots(const QList<EditorialBoardSlot> &slotList)
{
    return boardVisible(slotList);
}

} // namespace orvo
