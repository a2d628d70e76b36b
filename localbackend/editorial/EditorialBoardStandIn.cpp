/*
 * Reads and changes the boards of the editorial desk, each a JSON object with chapters, slots,
 * assignments, a revision and an undo offer. An action first compares the revisions it was made
 * on, then works on copies of the boards it touches. The copies are stored, each one revision
 * higher, only if no step refused. Stories, outputs and issues are changed directly in the desk's
 * lists, so a method has to finish its checks before it writes to them. The receipt must already
 * hold the operation_id when an action starts, because an undo offer quotes it.
 */
#include "localbackend/editorial/EditorialBoardStandIn.h"

#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

// In the revisions of a payload this key stands for the board that belongs to no issue;
// checkRevisions turns it into the empty id under which that board is kept.
const QString kBoardStandInNoIssue = QStringLiteral("00000000-0000-0000-0000-000000000000");
// Where a board keeps the arrangement its undo offer goes back to; never answered.
const QString kBoardStandInUndoState = QStringLiteral("undo_assignments");

// Null, a missing key and any other value that is not text become an empty id, which callers read
// as "none". Lower case matters because boards are looked up by the exact text of the id.
QString boardStandInIssueOf(const QJsonValue &value)
{
    return value.isString() ? value.toString().toLower() : QString();
}

// Completes a board that is stored in part or not at all. An issue without a board therefore reads
// as one with empty lists at revision 0, and a first action on it has to name revision 0.
QJsonObject boardStandInFilled(QJsonObject board)
{
    // Tests for an array rather than for the key, so a list that was stored as null is also
    // replaced by an empty one.
    for (const char *list : {"chapters", "slots", "assignments"}) {
        if (!board.value(QLatin1String(list)).isArray())
            board.insert(QLatin1String(list), QJsonArray());
    }
    if (!board.contains(QStringLiteral("revision")))
        board.insert(QStringLiteral("revision"), 0);
    if (!board.contains(QStringLiteral("undo")))
        board.insert(QStringLiteral("undo"), QJsonValue());
    return board;
}

// Answers the first matching index or -1. With the key "slot_id" the same search finds the
// assignment that holds a given slot.
int boardStandInIndex(const QJsonArray &rows, const QString &id, const char *key = "id")
{
    for (int i = 0; i < rows.size(); ++i) {
        if (sameId(rows.at(i).toObject().value(QLatin1String(key)).toString(), id))
            return i;
    }
    return -1;
}

// One past the highest position in use, so 1, 2 and 5 give 6 and an empty list gives 1. Gaps are
// not filled, and archived rows count too.
qint64 boardStandInNextPosition(const QJsonArray &rows)
{
    qint64 last = 0;
    for (const QJsonValue &row : rows)
        last = std::max(last, row.toObject().value(QStringLiteral("position")).toInteger());
    return last + 1;
}

// One operation on the boards it names.
struct BoardStandInWrite
{
    // The first four members refer to the caller's objects, so a value of this type must not
    // outlive the call that made it. The receipt is written through its reference while the action
    // runs.
    EditorialDeskStandIn &s;
    const QString &action;
    const QJsonObject &payload;
    QJsonObject &receipt;
    // Working copies by lower-case issue id. Whatever is in here at the end gets a new revision,
    // whether or not its lists changed.
    QHash<QString, QJsonObject> touched;
    std::optional<RpcResult> refusal;

    // Loads the copy on first use and gives the same one afterwards, so several steps of an action
    // add up. The reference points into the hash: loading another board can move the entries, so
    // it must not be held across a call for a different issue.
    QJsonObject &board(const QString &issue)
    {
        const QString key = issue.toLower();
        if (!touched.contains(key))
            touched.insert(key, boardStandInFilled(s.boards.value(key)));
        return touched[key];
    }
    // For ids only, as the text comes back in lower case. Titles, names and modes are read from
    // the payload directly.
    QString text(const char *key) const { return boardStandInIssueOf(payload.value(QLatin1String(key))); }
    qint64 number(const char *key) const { return payload.value(QLatin1String(key)).toInteger(); }
    // The first refusal is the one answered; later ones are dropped. It does not stop the running
    // method, so the caller has to return after it.
    void refuse(RpcResult result)
    {
        if (!refusal)
            refusal = std::move(result);
    }

    // Every board the operation was made on must still be at that revision.
    void checkRevisions()
    {
        // An action must name at least one board. Every board named is also loaded as a working
        // copy here, so its revision goes up with the action even if nothing else on it changes.
        const QJsonObject revisions = payload.value(QStringLiteral("revisions")).toObject();
        if (revisions.isEmpty())
            return refuse(invalid(QStringLiteral("revisions are required")));
        for (auto it = revisions.constBegin(); it != revisions.constEnd(); ++it) {
            const QString issue = it.key() == kBoardStandInNoIssue ? QString() : it.key();
            // Equality is required, not just a value that is high enough. If the client read
            // revision 3 and someone else's action made it 4, the request is refused as stale.
            if (board(issue).value(QStringLiteral("revision")).toInteger() != it.value().toInteger())
                return refuse(staleRevision());
        }
    }

    // Answers a pointer into the desk's own list, so writing through it takes effect at once. A
    // null answer has already set the refusal, and the caller only needs to return.
    QJsonObject *story(const char *key = "story_id")
    {
        for (QJsonObject &row : s.stories) {
            if (sameId(rowText(row, "id"), text(key)))
                return &row;
        }
        refuse(notFound(QStringLiteral("story")));
        return nullptr;
    }
    QJsonObject *currentStory()
    {
        QJsonObject *row = story();
        // The Story has a revision apart from the board's. A payload without story_revision reads
        // as 0 and so fits only a Story at 0.
        if (row && row->value(QStringLiteral("revision")).toInteger() != number("story_revision")) {
            refuse(staleRevision());
            return nullptr;
        }
        return row;
    }
    // Called by the actions that change the Story's row itself. Placing or unassigning changes
    // only the board and leaves the Story's revision alone.
    static void bumpStory(QJsonObject &row)
    {
        row.insert(QStringLiteral("revision"), row.value(QStringLiteral("revision")).toInteger() + 1);
    }

    // The assignment of a story on its board, made (unassigned) when missing.
    QJsonObject assignmentOf(QJsonArray &assignments, const QString &storyId, const QString &issue) const
    {
        // Only builds the entry; it is on the board once putAssignment has stored it. A missing
        // one starts without a slot, is no cover and stands after the last position.
        const int at = boardStandInIndex(assignments, storyId);
        if (at >= 0)
            return assignments.at(at).toObject();
        return {{QStringLiteral("id"), storyId.toLower()},
                {QStringLiteral("issue_id"), issue.isEmpty() ? QJsonValue() : QJsonValue(issue)},
                {QStringLiteral("is_cover"), false},
                {QStringLiteral("slot_id"), QJsonValue()},
                {QStringLiteral("position"), boardStandInNextPosition(assignments)}};
    }
    // Replaces the entry with the same id or appends it, which keeps one assignment per Story on a
    // board. A replaced entry keeps its place in the array, since the order shown comes from the
    // positions.
    static void putAssignment(QJsonArray &assignments, const QJsonObject &entry)
    {
        const int at = boardStandInIndex(assignments, rowText(entry, "id"));
        if (at >= 0)
            assignments.replace(at, entry);
        else
            assignments.append(entry);
    }

    // Runs a change on a copy of the assignments and writes it back only if the change did not
    // refuse. That lets a change stop halfway without leaving a partly altered board.
    void arrange(const QString &issue, const std::function<void(QJsonArray &)> &change, bool offersUndo = true)
    {
        QJsonObject &b = board(issue);
        QJsonArray assignments = b.value(QStringLiteral("assignments")).toArray();
        const QJsonArray before = assignments;
        change(assignments);
        if (refusal)
            return;
        b.insert(QStringLiteral("assignments"), assignments);
        if (offersUndo) {
            // Keeps the arrangement from before the change for undo to restore. A later action
            // that offers undo overwrites it, so only the latest such action can be taken back.
            b.insert(kBoardStandInUndoState, before);
            // The offer quotes the operation that made it and lasts 900 seconds from now. The time
            // is stored as UTC text, because its end is tested by comparing texts.
            b.insert(QStringLiteral("undo"),
                     QJsonObject{{QStringLiteral("operation_id"), rowText(receipt, "operation_id")},
                                 {QStringLiteral("expires_at"),
                                  formatIsoDateTime(QDateTime::currentDateTimeUtc().addSecs(15 * 60),
                                                    IsoFraction::Milliseconds)}});
        }
    }

    void place(const QString &issue)
    {
        QJsonObject *row = currentStory();
        if (!row)
            return;
        const QString storyId = rowText(*row, "id").toLower();
        const QString slotId = text("slot_id");
        const QString mode = payload.value(QStringLiteral("mode")).toString();
        const QJsonArray slotRows = board(issue).value(QStringLiteral("slots")).toArray();
        const int slotAt = boardStandInIndex(slotRows, slotId);
        // An archived slot is still in the list but answers as if it did not exist.
        if (slotAt < 0 || slotRows.at(slotAt).toObject().value(QStringLiteral("archived")).toBool())
            return refuse(notFound(QStringLiteral("slot")));
        arrange(issue, [&](QJsonArray &assignments) {
            QJsonObject moving = assignmentOf(assignments, storyId, issue);
            // The slot the Story comes from, read before its entry is changed; null when it was
            // unassigned.
            const QJsonValue source = moving.value(QStringLiteral("slot_id"));
            const int heldAt = boardStandInIndex(assignments, slotId, "slot_id");
            // The mode matters only when the slot is held. On a free slot the Story is simply
            // placed.
            if (heldAt >= 0) {
                QJsonObject held = assignments.at(heldAt).toObject();
                if (mode == QLatin1String("place"))
                    return refuse(conflict(QStringLiteral("P0001"), QStringLiteral("slot_occupied")));
                if (mode != QLatin1String("swap") && mode != QLatin1String("replace"))
                    return refuse(invalid(QStringLiteral("unknown mode")));
                // With A in slot 1 and B in slot 2, moving A onto slot 2 by "swap" puts B in slot
                // 1, while "replace" leaves B unassigned. If A had no slot, a swap has none to
                // give and ends like a replace.
                held.insert(QStringLiteral("slot_id"), mode == QLatin1String("swap") ? source : QJsonValue());
                assignments.replace(heldAt, held);
            }
            moving.insert(QStringLiteral("slot_id"), slotId.toLower());
            // Stored after the held entry on purpose. If the Story already holds this slot, both
            // are the same entry, and this later write keeps it there.
            putAssignment(assignments, moving);
        });
        receipt.insert(QStringLiteral("entity_id"), storyId);
    }

    void unassign(const QString &issue)
    {
        QJsonObject *row = currentStory();
        if (!row)
            return;
        const QString storyId = rowText(*row, "id").toLower();
        arrange(issue, [&](QJsonArray &assignments) {
            QJsonObject entry = assignmentOf(assignments, storyId, issue);
            entry.insert(QStringLiteral("slot_id"), QJsonValue());
            // Puts the Story at the end of the unassigned ones. With positions 1, 2 and 3 on the
            // board, the first one gets 4 and its old number stays free.
            entry.insert(QStringLiteral("position"), boardStandInNextPosition(assignments));
            putAssignment(assignments, entry);
        });
        receipt.insert(QStringLiteral("entity_id"), storyId);
    }

    // Gives the ids their positions in the order sent, counting from 1. Rows that are not named
    // keep the position they had, so the client should send the full list.
    void reorder(const QString &issue)
    {
        const QString kind = payload.value(QStringLiteral("kind")).toString();
        const QJsonArray ids = payload.value(QStringLiteral("ids")).toArray();
        if (kind == QLatin1String("chapters")) {
            QJsonObject &b = board(issue);
            QJsonArray chapters = b.value(QStringLiteral("chapters")).toArray();
            for (int i = 0; i < ids.size(); ++i) {
                const int at = boardStandInIndex(chapters, ids.at(i).toString());
                // An unknown chapter ends the action. The positions set so far are only in the
                // local array, so the board keeps its old order.
                if (at < 0)
                    return refuse(notFound(QStringLiteral("chapter")));
                QJsonObject chapter = chapters.at(at).toObject();
                chapter.insert(QStringLiteral("position"), i + 1);
                chapters.replace(at, chapter);
            }
            // Written directly and not through arrange, since an undo offer covers assignments and
            // not chapters.
            b.insert(QStringLiteral("chapters"), chapters);
            return;
        }
        if (kind != QLatin1String("unassigned"))
            return refuse(invalid(QStringLiteral("unknown kind")));
        arrange(issue, [&](QJsonArray &assignments) {
            for (int i = 0; i < ids.size(); ++i) {
                // A Story that has no assignment on the board yet gets one here, so a reorder can
                // also be what first puts it there.
                QJsonObject entry = assignmentOf(assignments, ids.at(i).toString(), issue);
                entry.insert(QStringLiteral("position"), i + 1);
                putAssignment(assignments, entry);
            }
        });
    }

    void moveSlot(const QString &issue)
    {
        QJsonObject &b = board(issue);
        QJsonArray slotRows = b.value(QStringLiteral("slots")).toArray();
        const int at = boardStandInIndex(slotRows, text("id"));
        if (at < 0)
            return refuse(notFound(QStringLiteral("slot")));
        const QString chapter = text("chapter_id");
        const QString before = text("before_id");
        qint64 position = 0;
        // A before_id that is empty or matches no slot puts the moved slot at the end.
        if (const int beforeAt = before.isEmpty() ? -1 : boardStandInIndex(slotRows, before); beforeAt >= 0) {
            position = slotRows.at(beforeAt).toObject().value(QStringLiteral("position")).toInteger();
            // Everything from the slot it stands before moves one down.
            for (int i = 0; i < slotRows.size(); ++i) {
                QJsonObject other = slotRows.at(i).toObject();
                // With A, B and C at 1, 2 and 3, moving C before B takes position 2, shifts B to 3
                // and gives C the 2. The moved slot is left out of the shift because its position
                // is set afterwards.
                if (i != at && other.value(QStringLiteral("position")).toInteger() >= position) {
                    other.insert(QStringLiteral("position"), other.value(QStringLiteral("position")).toInteger() + 1);
                    slotRows.replace(i, other);
                }
            }
        } else {
            position = boardStandInNextPosition(slotRows);
        }
        QJsonObject slot = slotRows.at(at).toObject();
        // The chapter is written on every move. A payload without chapter_id takes the slot out of
        // its chapter, so a move within a chapter has to name it again.
        slot.insert(QStringLiteral("chapter_id"), chapter.isEmpty() ? QJsonValue() : QJsonValue(chapter));
        slot.insert(QStringLiteral("position"), position);
        slotRows.replace(at, slot);
        b.insert(QStringLiteral("slots"), slotRows);
        receipt.insert(QStringLiteral("entity_id"), rowText(slot, "id").toLower());
    }

    void undo(const QString &issue)
    {
        QJsonObject &b = board(issue);
        const QJsonObject offer = b.value(QStringLiteral("undo")).toObject();
        // The offer must exist, come from the operation the client names and not be over. A client
        // that still shows an older offer is refused rather than undoing a newer action.
        if (offer.isEmpty() || !sameId(rowText(offer, "operation_id"), text("undo_operation_id"))
            || rowText(offer, "expires_at") < now())
            return refuse(conflict(QStringLiteral("P0001"), QStringLiteral("undo_unavailable")));
        b.insert(QStringLiteral("assignments"), b.value(kBoardStandInUndoState).toArray());
        // Both the kept arrangement and the offer go, so an undo works once and cannot itself be
        // undone.
        b.remove(kBoardStandInUndoState);
        b.insert(QStringLiteral("undo"), QJsonValue());
    }

    void cover(const QString &issue)
    {
        QJsonObject *row = currentStory();
        if (!row)
            return;
        const bool isCover = payload.value(QStringLiteral("is_cover")).toBool();
        const QString storyId = rowText(*row, "id").toLower();
        // An issue has one cover, so choosing a Story first clears the flag on all Stories of that
        // issue. Taking the cover away leaves the others untouched.
        for (QJsonObject &other : s.stories) {
            if (isCover && sameText(rowText(other, "issue_id"), issue))
                other.insert(QStringLiteral("is_cover"), false);
        }
        // Has to follow the loop, which clears the flag on this Story's row too. Only this Story's
        // revision goes up.
        row->insert(QStringLiteral("is_cover"), isCover);
        bumpStory(*row);
        // Repeats the same change on the board's assignments, which carry a cover flag of their
        // own; the two have to agree. No undo is offered, as undo restores assignments only and
        // would leave the Story's row different.
        arrange(issue, [&](QJsonArray &assignments) {
            for (int i = 0; isCover && i < assignments.size(); ++i) {
                QJsonObject other = assignments.at(i).toObject();
                other.insert(QStringLiteral("is_cover"), false);
                assignments.replace(i, other);
            }
            QJsonObject entry = assignmentOf(assignments, storyId, issue);
            entry.insert(QStringLiteral("is_cover"), isCover);
            putAssignment(assignments, entry);
        }, false);
        receipt.insert(QStringLiteral("story_id"), storyId);
        // The client needs the raised revision for its next action on this Story, which would
        // otherwise be refused as stale.
        receipt.insert(QStringLiteral("story_revision"), row->value(QStringLiteral("revision")));
    }

    void reassign(const QString &issue)
    {
        QJsonObject *row = currentStory();
        if (!row)
            return;
        const QString storyId = rowText(*row, "id").toLower();
        const QString target = text("target_issue_id");
        // An empty target means no issue and needs no look-up. An unknown one is refused here,
        // before either board or the Story has changed.
        if (!target.isEmpty() && !std::any_of(s.issues.begin(), s.issues.end(), [&](const QJsonObject &i) {
                return sameId(rowText(i, "id"), target);
            }))
            return refuse(notFound(QStringLiteral("issue")));
        // The entry leaves the old board first and a new one is then made on the target. If both
        // are the same board, the Story loses its slot and goes to the end.
        arrange(issue, [&](QJsonArray &assignments) {
            if (const int at = boardStandInIndex(assignments, storyId); at >= 0)
                assignments.removeAt(at);
        }, false);
        arrange(target, [&](QJsonArray &assignments) {
            // The new entry has no slot and is no cover, matching the flag cleared on the Story's
            // row below. Using the target board also raises its revision.
            putAssignment(assignments, assignmentOf(assignments, storyId, target));
        }, false);
        row->insert(QStringLiteral("issue_id"), target.isEmpty() ? QJsonValue() : QJsonValue(target));
        row->insert(QStringLiteral("is_cover"), false);
        bumpStory(*row);
        receipt.insert(QStringLiteral("story_id"), storyId);
        receipt.insert(QStringLiteral("story_revision"), row->value(QStringLiteral("revision")));
    }

    void outputRole(const QString &issue)
    {
        QJsonObject *row = currentStory();
        if (!row)
            return;
        const QString role = payload.value(QStringLiteral("role")).toString();
        if (role != QLatin1String("primary") && role != QLatin1String("additional"))
            return refuse(invalid(QStringLiteral("unknown role")));
        QJsonObject *output = nullptr;
        for (QJsonObject &candidate : s.outputs) {
            if (sameId(rowText(candidate, "id"), text("output_id")))
                output = &candidate;
        }
        if (!output)
            return refuse(notFound(QStringLiteral("output")));
        // The output has its own revision besides the Story's, and both must match before either
        // row is written.
        if (output->value(QStringLiteral("revision")).toInteger() != number("output_revision"))
            return refuse(staleRevision());
        output->insert(QStringLiteral("appearance_role"), role);
        // Becoming primary also moves the output's destination to this issue. As "additional" it
        // keeps the destination it had.
        if (role == QLatin1String("primary"))
            output->insert(QStringLiteral("destination_issue_id"), issue.isEmpty() ? QJsonValue() : QJsonValue(issue));
        output->insert(QStringLiteral("revision"), output->value(QStringLiteral("revision")).toInteger() + 1);
        bumpStory(*row);
        // Called only to load the board as a working copy, so its revision goes up although none
        // of its lists changed.
        board(issue);
        receipt.insert(QStringLiteral("entity_id"), rowText(*output, "id").toLower());
        receipt.insert(QStringLiteral("story_id"), rowText(*row, "id").toLower());
        receipt.insert(QStringLiteral("story_revision"), row->value(QStringLiteral("revision")));
    }

    // Chapters and slotRows: saved (made when "id" is null) or archived.
    void saveRow(const QString &issue, const char *list)
    {
        QJsonObject &b = board(issue);
        QJsonArray rows = b.value(QLatin1String(list)).toArray();
        // Tested without its surrounding blanks but stored as typed.
        const QString title = payload.value(QStringLiteral("title")).toString();
        if (title.trimmed().isEmpty())
            return refuse(conflict(QStringLiteral("23502"), QStringLiteral("title is required")));
        const QString id = text("id");
        int at = id.isEmpty() ? -1 : boardStandInIndex(rows, id);
        // An empty id asks for a new row, while an id that matches nothing is refused. Without
        // this test a wrong id would quietly make a new row.
        if (!id.isEmpty() && at < 0)
            return refuse(notFound(QString::fromLatin1(list)));
        // An existing row is taken whole, so its position, archived flag and other keys survive
        // the save. A new one goes behind the last position.
        QJsonObject row = at >= 0 ? rows.at(at).toObject()
                                  : QJsonObject{{QStringLiteral("id"), newId()},
                                                {QStringLiteral("tenant_id"), lowerUuid(s.tenant())},
                                                {QStringLiteral("issue_id"), issue},
                                                {QStringLiteral("position"), boardStandInNextPosition(rows)},
                                                {QStringLiteral("archived"), false}};
        row.insert(QStringLiteral("title"), title);
        if (QLatin1String(list) == QLatin1String("slots")) {
            // A key the save leaves out keeps the slot's value.
            for (const char *key : {"chapter_id", "format_id"}) {
                // A key that is present with null clears the value, which is different from
                // leaving it out. On a new slot both keys are written in any case, as null when
                // not given.
                if (payload.contains(QLatin1String(key)) || at < 0)
                    row.insert(QLatin1String(key), payload.value(QLatin1String(key)).isString()
                                                       ? QJsonValue(text(key))
                                                       : QJsonValue());
            }
            if (payload.contains(QStringLiteral("recurring")) || at < 0)
                row.insert(QStringLiteral("recurring"), payload.value(QStringLiteral("recurring")).toBool());
        }
        if (at >= 0)
            rows.replace(at, row);
        else
            rows.append(row);
        b.insert(QLatin1String(list), rows);
        receipt.insert(QStringLiteral("entity_id"), rowText(row, "id").toLower());
    }
    // Marks the row as archived and keeps it in its list, so its id stays known and its position
    // is not given out again while it is the highest.
    void removeRow(const QString &issue, const char *list)
    {
        QJsonObject &b = board(issue);
        QJsonArray rows = b.value(QLatin1String(list)).toArray();
        const int at = boardStandInIndex(rows, text("id"));
        if (at < 0)
            return refuse(notFound(QString::fromLatin1(list)));
        QJsonObject row = rows.at(at).toObject();
        row.insert(QStringLiteral("archived"), true);
        rows.replace(at, row);
        b.insert(QLatin1String(list), rows);
        if (QLatin1String(list) == QLatin1String("slots")) {
            // Its Story goes back to Unassigned.
            QJsonArray assignments = b.value(QStringLiteral("assignments")).toArray();
            // Only a slot can hold a Story, so this part is skipped for chapters. The assignment
            // itself stays, with its position.
            if (const int held = boardStandInIndex(assignments, rowText(row, "id"), "slot_id"); held >= 0) {
                QJsonObject entry = assignments.at(held).toObject();
                entry.insert(QStringLiteral("slot_id"), QJsonValue());
                assignments.replace(held, entry);
                b.insert(QStringLiteral("assignments"), assignments);
            }
            // An undo that would put a Story back into this slot no longer fits.
            const QJsonArray offered = b.value(kBoardStandInUndoState).toArray();
            if (boardStandInIndex(offered, rowText(row, "id"), "slot_id") >= 0) {
                b.remove(kBoardStandInUndoState);
                b.insert(QStringLiteral("undo"), QJsonValue());
            }
        }
        receipt.insert(QStringLiteral("entity_id"), rowText(row, "id").toLower());
    }

    // A new Issue named as typed, with the chosen chapters and positions of
    // the source board copied (new ids, titles and order kept, no Stories).
    void snapshot(const QString &source)
    {
        const QString name = payload.value(QStringLiteral("name")).toString();
        if (name.trimmed().isEmpty())
            return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
        const QString id = newId();
        // Refers to the source board's working copy. It is read only, but loading it means the
        // source's revision goes up too.
        const QJsonObject &from = board(source);
        const auto chosen = [this](const char *key) {
            QSet<QString> ids;
            for (const QJsonValue &value : payload.value(QLatin1String(key)).toArray())
                ids.insert(value.toString().toLower());
            return ids;
        };
        const QSet<QString> chapterIds = chosen("chapter_ids");
        const QSet<QString> slotIds = chosen("slot_ids");
        // Maps each copied chapter's old id to its new one, so the copied slots can be pointed at
        // the new chapters. The chapters must therefore be copied before the slots.
        QHash<QString, QString> newChapters;
        QJsonArray chapterRows;
        for (const QJsonValue &value : from.value(QStringLiteral("chapters")).toArray()) {
            QJsonObject chapter = value.toObject();
            if (!chapterIds.contains(rowText(chapter, "id").toLower()))
                continue;
            // The new id is filed under the old one before the row's id is overwritten. After the
            // next line the old id can no longer be read from the row.
            newChapters.insert(rowText(chapter, "id").toLower(), newId());
            chapter.insert(QStringLiteral("id"), newChapters.value(rowText(chapter, "id").toLower()));
            chapter.insert(QStringLiteral("issue_id"), id);
            chapterRows.append(chapter);
        }
        QJsonArray slotRows;
        for (const QJsonValue &value : from.value(QStringLiteral("slots")).toArray()) {
            QJsonObject slot = value.toObject();
            if (!slotIds.contains(rowText(slot, "id").toLower()))
                continue;
            // A slot whose chapter was not chosen finds no new id and is copied without a chapter.
            // Keeping the old id would tie it to a chapter of the source board.
            const QString chapter = newChapters.value(rowText(slot, "chapter_id").toLower());
            slot.insert(QStringLiteral("id"), newId());
            slot.insert(QStringLiteral("issue_id"), id);
            slot.insert(QStringLiteral("chapter_id"), chapter.isEmpty() ? QJsonValue() : QJsonValue(chapter));
            slotRows.append(slot);
        }
        s.issues.append(QJsonObject{{QStringLiteral("id"), id},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("revision"), 1},
                                    {QStringLiteral("archived"), false}});
        // Starts at revision 0 and is stored as 1, since every working copy is raised by one at
        // the end. The reference to the source board is no longer used at this point, so inserting
        // may move the entries.
        touched.insert(id, QJsonObject{{QStringLiteral("revision"), 0},
                                       {QStringLiteral("chapters"), chapterRows},
                                       {QStringLiteral("slots"), slotRows},
                                       {QStringLiteral("assignments"), QJsonArray()},
                                       {QStringLiteral("undo"), QJsonValue()}});
        receipt.insert(QStringLiteral("entity_id"), id);
        // Set to the new issue, so apply does not put the source there and the receipt reports the
        // revision of the new board.
        receipt.insert(QStringLiteral("issue_id"), id);
    }

    // The revisions are compared before the action is chosen, so a stale request is refused even
    // when its action is unknown. The actions set the receipt's own ids, and the board's issue is
    // added at the end only where none was set.
    void apply()
    {
        const QString issue = text("issue_id");
        checkRevisions();
        if (refusal)
            return;
        if (action == QLatin1String("board_place"))
            place(issue);
        else if (action == QLatin1String("board_unassign"))
            unassign(issue);
        else if (action == QLatin1String("board_reorder"))
            reorder(issue);
        else if (action == QLatin1String("board_move_slot"))
            moveSlot(issue);
        else if (action == QLatin1String("board_undo"))
            undo(issue);
        else if (action == QLatin1String("board_cover"))
            cover(issue);
        else if (action == QLatin1String("board_reassign"))
            reassign(issue);
        else if (action == QLatin1String("board_output_role"))
            outputRole(issue);
        else if (action == QLatin1String("board_chapter_save"))
            saveRow(issue, "chapters");
        else if (action == QLatin1String("board_slot_save"))
            saveRow(issue, "slots");
        else if (action == QLatin1String("board_chapter_remove"))
            removeRow(issue, "chapters");
        else if (action == QLatin1String("board_slot_remove"))
            removeRow(issue, "slots");
        else if (action == QLatin1String("board_snapshot"))
            snapshot(issue);
        else
            refuse(invalid(QStringLiteral("unknown action")));
        if (!issue.isEmpty() && !receipt.contains(QStringLiteral("issue_id")))
            receipt.insert(QStringLiteral("issue_id"), issue);
    }
};

} // namespace

// Works on a copy, so reading never alters the stored board. An issue without a board is answered
// with empty lists at revision 0.
QJsonObject editorialBoardAnswer(const EditorialDeskStandIn &s, const QString &issue)
{
    QJsonObject board = boardStandInFilled(s.boards.value(issue.toLower()));
    // The arrangement kept for undo is removed from the answer; the client sees only the offer.
    board.remove(kBoardStandInUndoState);
    // An offer whose time is over is no longer offered.
    if (const QJsonObject offer = board.value(QStringLiteral("undo")).toObject();
        !offer.isEmpty() && rowText(offer, "expires_at") < now())
        board.insert(QStringLiteral("undo"), QJsonValue());
    board.insert(QStringLiteral("issue_id"), issue.isEmpty() ? QJsonValue() : QJsonValue(issue.toLower()));
    return board;
}

// Answers nullopt when the action was applied. On a refusal the working copies are dropped and the
// stored boards stay as they were, but the receipt may already hold some keys, so the refusal is
// what counts.
std::optional<RpcResult> applyEditorialBoardAction(EditorialDeskStandIn &s, const QString &action,
                                                   const QJsonObject &payload, QJsonObject &receipt)
{
    // Filled in the order the members are declared, so moving a member there means changing this
    // line too.
    BoardStandInWrite write{s, action, payload, receipt, {}, std::nullopt};
    write.apply();
    if (write.refusal)
        return write.refusal;
    // Each board goes up by one however many steps changed it. An action on a board at 3 leaves it
    // at 4, which the client must name next time.
    for (auto it = write.touched.begin(); it != write.touched.end(); ++it) {
        it->insert(QStringLiteral("revision"), it->value(QStringLiteral("revision")).toInteger() + 1);
        s.boards.insert(it.key(), *it);
    }
    const QString issue = boardStandInIssueOf(receipt.value(QStringLiteral("issue_id")));
    // Read after the boards were stored, so it is the new revision. When a Story moves between
    // issues it is that of the board it left, whose issue the receipt names.
    receipt.insert(QStringLiteral("revision"), s.boards.value(issue).value(QStringLiteral("revision")).toInteger());
    // Operations on the board itself name the board's issue.
    if (!receipt.contains(QStringLiteral("entity_id")))
        receipt.insert(QStringLiteral("entity_id"),
                       receipt.value(QStringLiteral("story_id")).toString(issue.isEmpty() ? rowText(receipt, "operation_id")
                                                                                           : issue));
    return std::nullopt;
}

} // namespace orvo::localbackend
