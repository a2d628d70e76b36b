// The board walk's colleague: another operator moving Stories on the same
// board, straight into the stand-in or inside the operator's placement
// (declared in EditorialBoardWalkStore.h).
#include "publishing/board/EditorialBoardWalkStore.h"

namespace orvo::test::board_walk {

// Moves one random Story to a free slot or to Unassigned by rewriting the stored board, with no
// request of its own. The change is logged in m_colleague, so the walk can tell it from the
// operator's.
QCoro::Task<void> BoardWalkStore::colleagueMoves(WalkRandom &random)
{
    QJsonObject board = standInBoard();
    QJsonArray assignments = board.value("assignments").toArray();
    // Ids are lowered here because m_removedSlots is searched by exact text, while ids in the
    // stored rows are compared without regard to case.
    const QString storyId = kWalkStories.at(random.below(kWalkStories.size())).toLower();
    // A free slot, or none.
    QStringList free;
    for (const QString &s : kWalkSlots) {
        // A removed slot counts as taken. So does the slot the chosen Story is in, which means the
        // Story cannot be moved onto its own place.
        bool taken = m_removedSlots.contains(s.toLower());
        for (const QJsonValue &v : assignments)
            taken = taken || v.toObject().value("slot_id").toString().compare(s, Qt::CaseInsensitive) == 0;
        if (!taken)
            free.append(s.toLower());
    }
    // A null value means Unassigned. With no free slot the test stops at isEmpty(), so neither the
    // chance nor a slot is drawn and below() is not called with 0.
    const QJsonValue target = free.isEmpty() || random.chance(30) ? QJsonValue() : QJsonValue(free.at(random.below(free.size())));
    bool found = false;
    for (int i = 0; i < assignments.size(); ++i) {
        QJsonObject a = assignments.at(i).toObject();
        if (a.value("id").toString().compare(storyId, Qt::CaseInsensitive) == 0) {
            a.insert("slot_id", target);
            assignments.replace(i, a);
            found = true;
        }
    }
    // A Story without a row on this board gets a new one; a row that was found keeps its other
    // fields.
    if (!found)
        assignments.append(QJsonObject{{"id", storyId}, {"issue_id", kDeskIssueA}, {"is_cover", false}, {"slot_id", target}, {"position", 9}});
    board.insert("assignments", assignments);
    // The revision rises even if an unassigned Story stays unassigned, so whoever read the board
    // before now holds an older revision.
    board.insert("revision", board.value("revision").toInteger() + 1);
    m_data->boards.insert(kDeskIssueA, board);
    m_colleague.push_back({storyId, target.isString() ? std::optional<QString>(target.toString()) : std::nullopt, step(),
                           board.value("revision").toInteger()});
    // Nothing is awaited, but this makes the function the coroutine its return type asks for.
    co_return;
}

// Gives the Story and slot of the placement request now being handled, both in lower case. It is
// empty when no request is being handled or when it carries another action.
std::optional<std::pair<QString, QString>> BoardWalkStore::sentPlacement() const
{
    if (!insideOf())
        return std::nullopt;
    const QJsonObject sent = insideOf()->jsonBody().toObject();
    if (sent.value("p_action").toString() != QLatin1String("board_place"))
        return std::nullopt;
    const QJsonObject payload = sent.value("p_payload").toObject();
    return std::pair{payload.value("story_id").toString().toLower(), payload.value("slot_id").toString().toLower()};
}
// Writes the board with one Story put in a slot, or in Unassigned when slot is empty. The caller's
// other edits to board and assignments are stored in the same write, under a single new revision.
void BoardWalkStore::colleaguePuts(QJsonObject board, QJsonArray assignments, const QString &story, const std::optional<QString> &slot)
{
    bool found = false;
    for (int i = 0; i < assignments.size(); ++i) {
        QJsonObject a = assignments.at(i).toObject();
        if (a.value("id").toString().compare(story, Qt::CaseInsensitive) == 0) {
            a.insert("slot_id", slot ? QJsonValue(*slot) : QJsonValue());
            assignments.replace(i, a);
            found = true;
        }
    }
    if (!found)
        assignments.append(QJsonObject{{"id", story}, {"issue_id", kDeskIssueA}, {"is_cover", false},
                                       {"slot_id", slot ? QJsonValue(*slot) : QJsonValue()}, {"position", 9}});
    board.insert("assignments", assignments);
    board.insert("revision", board.value("revision").toInteger() + 1);
    m_data->boards.insert(kDeskIssueA, board);
    m_colleague.push_back({story, slot, step(), board.value("revision").toInteger()});
}
// Makes the very placement the operator is sending, so the stored board already has that result
// under a newer revision.
QCoro::Task<void> BoardWalkStore::colleaguePlacesEqual()
{
    const std::optional<std::pair<QString, QString>> sent = sentPlacement();
    if (!sent)
        co_return;
    const QJsonObject board = standInBoard();
    QJsonArray assignments = board.value("assignments").toArray();
    // The slot's Story, if another, goes back to Unassigned as a replace would.
    for (int i = 0; i < assignments.size(); ++i) {
        QJsonObject a = assignments.at(i).toObject();
        // The second condition spares the Story being placed: if it already sits in the slot, it
        // has not been displaced.
        if (a.value("slot_id").toString().compare(sent->second, Qt::CaseInsensitive) == 0
            && a.value("id").toString().compare(sent->first, Qt::CaseInsensitive) != 0) {
            a.insert("slot_id", QJsonValue());
            assignments.replace(i, a);
            // The board still has its old revision here, so one is added to match what
            // colleaguePuts() will store. From revision 7, both log entries say 8.
            m_colleague.push_back({a.value("id").toString().toLower(), std::nullopt, step(),
                                   board.value("revision").toInteger() + 1});
        }
    }
    colleaguePuts(board, assignments, sent->first, sent->second);
}
// Archives the slot the operator is placing into while that request is being handled, and sends
// the Story it held to Unassigned.
QCoro::Task<void> BoardWalkStore::colleagueRemovesSlot()
{
    const std::optional<std::pair<QString, QString>> sent = sentPlacement();
    if (!sent || m_removedSlots.contains(sent->second))
        co_return;
    QJsonObject board = standInBoard();
    QJsonArray slotRows = board.value("slots").toArray();
    bool removed = false;
    for (int i = 0; i < slotRows.size(); ++i) {
        QJsonObject row = slotRows.at(i).toObject();
        if (row.value("id").toString().compare(sent->second, Qt::CaseInsensitive) == 0) {
            row.insert("archived", true);
            slotRows.replace(i, row);
            removed = true;
        }
    }
    // Leaves before anything is stored or marked as removed when the slot has no row.
    if (!removed)
        co_return;
    // From here on colleagueMoves() treats the slot as taken, and a second removal of it stops at
    // the top.
    m_removedSlots.insert(sent->second);
    board.insert("slots", slotRows);
    // An undo that would put a Story back into it no longer fits.
    board.insert("undo", QJsonValue());
    board.remove(QStringLiteral("undo_assignments"));
    const QJsonArray assignments = board.value("assignments").toArray();
    QString held;
    for (const QJsonValue &v : assignments) {
        if (v.toObject().value("slot_id").toString().compare(sent->second, Qt::CaseInsensitive) == 0)
            held = v.toObject().value("id").toString().toLower();
    }
    // An empty slot moves no Story, so the revision is raised and the board stored here. Otherwise
    // colleaguePuts() does both, and the removal costs one revision either way.
    if (held.isEmpty()) {
        board.insert("revision", board.value("revision").toInteger() + 1);
        m_data->boards.insert(kDeskIssueA, board);
        co_return;
    }
    // This board already has the archived slot and the cleared undo, so they are stored together
    // with the Story's move.
    colleaguePuts(board, assignments, held, std::nullopt);
}

} // namespace orvo::test::board_walk
