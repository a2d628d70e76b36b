// The board records in both JSON forms, their equality and board order, and
// the strict reading of the drag text.
#include "platform/json/JsonError.h"
#include "publishing/board/EditorialBoardCounts.h"
#include "publishing/board/EditorialBoardRecords.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialBoardHook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace orvo::test {
namespace {

// Checks how a board is read from the backend's JSON, written to and read from its saved form,
// compared and put in order, and how the text for dragging is written and read. The record tests
// start from recBoard(), a complete valid answer, and change single parts of it, so a different
// result can be traced to that part. Story counts and drag texts have their own builders and
// tables of cases. All of it works on plain values without a desk or a backend, and the tests
// share nothing but constants and helpers.
const QString kRecIssue = QStringLiteral("7a000000-0000-4000-8000-00000000000a");
const QString kRecTenant = QStringLiteral("70000000-0000-4000-8000-000000000001");

// The title has a default because the callers here care about the id and the position.
QJsonObject recChapter(const QString &id, qint64 position, const QString &title = QStringLiteral("Front"))
{
    return {{"id", id},       {"tenant_id", kRecTenant}, {"issue_id", kRecIssue},
            {"title", title}, {"position", position},    {"archived", false}};
}

// chapter_id and format_id are present but null, as opposed to missing; the reading test relies on
// this to see them become empty optionals.
QJsonObject recSlot(const QString &id)
{
    return {{"id", id},         {"tenant_id", kRecTenant}, {"issue_id", kRecIssue}, {"chapter_id", QJsonValue()},
            {"title", "Cover"}, {"format_id", QJsonValue()}, {"recurring", true},   {"position", 1},
            {"archived", false}};
}

// The parts fit together: the assignment names the id of the one slot, and everything belongs to
// the same Issue. The undo entry is filled in, so cases can take it away or damage it, and the
// equality test can change its expiry.
QJsonObject recBoard()
{
    return {{"issue_id", kRecIssue},
            {"revision", 12},
            {"chapters", QJsonArray{recChapter(QStringLiteral("c1000000-0000-4000-8000-000000000001"), 1)}},
            {"slots", QJsonArray{recSlot(QStringLiteral("51000000-0000-4000-8000-000000000001"))}},
            {"assignments", QJsonArray{QJsonObject{{"id", "75000000-0000-4000-8000-000000000001"},
                                                   {"issue_id", kRecIssue},
                                                   {"is_cover", true},
                                                   {"slot_id", "51000000-0000-4000-8000-000000000001"},
                                                   {"position", 3}}}},
            {"undo", QJsonObject{{"operation_id", "0a000000-0000-4000-8000-000000000001"},
                                 {"expires_at", "2026-12-19T10:15:00.000Z"}}}};
}

// Goes through the serialized bytes, so the record's own parser does the whole reading and a wrong
// type is met just as it would be in an answer.
EditorialBoardRecord decodeBoard(const QJsonObject &answer)
{
    return EditorialBoardRecord::decode(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

// One change to a fresh recBoard() and whether the result may still be decoded; if not, a
// JsonError is expected.
struct BoardDecodeCase
{
    const char *name;
    std::function<void(QJsonObject &)> change;
    bool decodes;
};

// The table draws the line between what may be absent and what may not. A list may be empty but
// neither null nor missing; the undo entry may be null or missing, but one that is there needs its
// expiry; a null Issue is accepted, while text that is no UUID is not. Unknown keys are ignored,
// so a backend may add some.
TEST(EditorialBoardRecords, DecodesOnlyWholeBoards)
{
    const BoardDecodeCase cases[] = {
        {"as sent", [](QJsonObject &) {}, true},
        {"chapters null", [](QJsonObject &b) { b.insert("chapters", QJsonValue()); }, false},
        {"chapters missing", [](QJsonObject &b) { b.remove("chapters"); }, false},
        {"chapters empty", [](QJsonObject &b) { b.insert("chapters", QJsonArray()); }, true},
        {"revision as text", [](QJsonObject &b) { b.insert("revision", "12"); }, false},
        {"revision decimal", [](QJsonObject &b) { b.insert("revision", 12.5); }, false},
        {"undo null", [](QJsonObject &b) { b.insert("undo", QJsonValue()); }, true},
        {"undo missing", [](QJsonObject &b) { b.remove("undo"); }, true},
        {"undo without expiry", [](QJsonObject &b) { b.insert("undo", QJsonObject{{"operation_id", kRecIssue}}); }, false},
        {"issue null", [](QJsonObject &b) { b.insert("issue_id", QJsonValue()); }, true},
        {"issue not a uuid", [](QJsonObject &b) { b.insert("issue_id", "spring"); }, false},
        {"slot without title",
         [](QJsonObject &b) {
             // One incomplete slot is enough to refuse the whole board; it is not skipped.
             QJsonObject slot = recSlot(QStringLiteral("51000000-0000-4000-8000-000000000002"));
             slot.remove("title");
             b.insert("slots", QJsonArray{slot});
         },
         false},
        {"unknown key", [](QJsonObject &b) { b.insert("layout_hint", "grid"); }, true},
    };
    for (const BoardDecodeCase &c : cases) {
        // Built anew for each case, so that no change carries over into the next one.
        QJsonObject answer = recBoard();
        c.change(answer);
        // The exact exception type matters: a throw of any other type fails the case as well.
        if (c.decodes)
            EXPECT_NO_THROW(decodeBoard(answer)) << c.name;
        else
            EXPECT_THROW(decodeBoard(answer), JsonError) << c.name;
    }
}

// Takes one answer through both forms: decoded from the backend's snake_case keys, written as a
// snapshot with camelCase keys and read back, where it must equal the first record.
TEST(EditorialBoardRecords, ReadsTheAnswerAndItsLocalForm)
{
    QJsonObject answer = recBoard();
    answer.insert("layout_hint", "grid");
    answer.insert("undo", QJsonValue());
    // The id is sent in upper case and compared as a QUuid below, so the case of its letters must
    // make no difference.
    answer.insert("issue_id", kRecIssue.toUpper());
    const EditorialBoardRecord board = decodeBoard(answer);
    EXPECT_EQ(board.issueId, QUuid(kRecIssue));
    EXPECT_EQ(board.revision, 12);
    EXPECT_FALSE(board.undo);
    // Asserted, not just expected, because first() must not be called on an empty list.
    ASSERT_EQ(board.slotList.size(), 1);
    EXPECT_FALSE(board.slotList.first().chapterId);
    EXPECT_FALSE(board.slotList.first().formatId);
    ASSERT_EQ(board.assignments.size(), 1);
    EXPECT_TRUE(board.assignments.first().isCover);

    // The saved copy: field names, absent optionals and unknown keys left out.
    const EditorialBoardSnapshot carried = board.toSnapshot();
    EXPECT_EQ(carried.issueId, board.issueId);
    EXPECT_FALSE(carried.hasUndo);
    const QJsonObject slot = carried.json.value("slots").toArray().first().toObject();
    // What was null in the answer is left out of the saved copy altogether, whereas tenantId,
    // which has a value, is written under its new name.
    EXPECT_FALSE(slot.contains("chapterId"));
    EXPECT_FALSE(slot.contains("formatId"));
    EXPECT_TRUE(slot.contains("tenantId"));
    EXPECT_FALSE(carried.json.contains("undo"));
    // The unknown key is looked for in both spellings, so it can't have slipped through either
    // copied as it was or renamed with the others.
    EXPECT_FALSE(carried.json.contains("layout_hint"));
    EXPECT_FALSE(carried.json.contains("layoutHint"));
    EXPECT_EQ(EditorialBoardRecord::fromSnapshot(carried), board);
    // Through the desk's own reading of a saved copy.
    EXPECT_EQ(EditorialBoardRecord::fromSnapshot(EditorialBoardSnapshot::fromSavedCopy(carried.json)), board);
}

// Each pair differs in one respect that a looser comparison might miss: the order of a list, the
// title of an archived slot, the undo expiry. The last pair differs only in how the same character
// is encoded.
TEST(EditorialBoardRecords, EqualityIsFieldByField)
{
    const EditorialBoardRecord board = decodeBoard(recBoard());
    EXPECT_EQ(board, decodeBoard(recBoard()));

    EditorialBoardRecord reordered = board;
    // Appends a copy of the only chapter and then gives the first a new id. The two chapters now
    // differ in nothing but their ids, and even so swapping them makes the boards unequal.
    reordered.chapters.append(reordered.chapters.first());
    reordered.chapters.first().id = QUuid(QStringLiteral("c1000000-0000-4000-8000-000000000002"));
    EditorialBoardRecord swapped = reordered;
    std::swap(swapped.chapters[0], swapped.chapters[1]);
    EXPECT_NE(reordered, swapped);

    // The slot is archived on both sides and only the title differs, which shows that archived
    // slots are compared in full although a board may not show them.
    EditorialBoardRecord archivedTitle = board;
    archivedTitle.slotList.first().archived = true;
    EditorialBoardRecord archivedRetitled = archivedTitle;
    archivedRetitled.slotList.first().title = QStringLiteral("Back cover");
    EXPECT_NE(archivedTitle, archivedRetitled);

    EditorialBoardRecord later = board;
    // The undo entry can be dereferenced because recBoard() fills it in. One minute's difference
    // in the expiry is enough to make the boards unequal.
    later.undo->expiresAt = QStringLiteral("2026-12-19T10:16:00.000Z");
    EXPECT_NE(board, later);

    // Canonically equivalent titles: "é" precomposed and decomposed.
    EditorialBoardRecord composed = board;
    // This title has four UTF-16 units and the other five, so a plain QString comparison would
    // call them different; the record's equality must not.
    composed.chapters.first().title = QStringLiteral("Caf\u00e9");
    EditorialBoardRecord decomposed = board;
    decomposed.chapters.first().title = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(composed, decomposed);
}

// Positions decide first, then the text of the ids. The chapters are listed out of order and one
// id starts with a capital B, so neither the order of the list nor the spelling can give the right
// result by chance.
TEST(EditorialBoardRecords, BoardOrderTiesByIdText)
{
    QList<EditorialBoardChapter> chapters;
    for (const auto &[id, position] : {std::pair{"c0000000-0000-4000-8000-000000000009", 2},
                                       std::pair{"B0000000-0000-4000-8000-000000000001", 1},
                                       std::pair{"00000000-0000-4000-8000-000000000002", 1}}) {
        EditorialBoardChapter chapter;
        chapter.id = QUuid(QString::fromLatin1(id));
        chapter.position = position;
        chapters.append(chapter);
    }
    // With position 0 and a low id this chapter would sort first, so it can't be overlooked if it
    // is not filtered out.
    EditorialBoardChapter archived = chapters.first();
    archived.id = QUuid(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    archived.position = 0;
    archived.archived = true;
    chapters.append(archived);

    const QList<EditorialBoardChapter> ordered = boardVisibleChapters(chapters);
    ASSERT_EQ(ordered.size(), 3);
    // Entries 2 and 1 share position 1, and "0" comes before "b" in their ids; entry 0 follows
    // with position 2.
    EXPECT_EQ(ordered.at(0).id, chapters.at(2).id);
    EXPECT_EQ(ordered.at(1).id, chapters.at(1).id);
    EXPECT_EQ(ordered.at(2).id, chapters.at(0).id);
    // Ids whose variant fields differ still order by their text.
    EXPECT_TRUE(boardOrderPrecedes(1, QUuid(QStringLiteral("10000000-0000-0000-0000-000000000000")), 1,
                                   QUuid(QStringLiteral("20000000-0000-0000-c000-000000000000"))));
}

// The member's key is the Issue's id in lower case without braces, even when given in upper case.
// A board without an Issue still gets one member, and the revision is passed on unchanged,
// negative ones included.
TEST(EditorialBoardRecords, RevisionsPayloadHasOneMemberPerBoard)
{
    EXPECT_EQ(EditorialBoardState::boardRevisionsPayload(QUuid(kRecIssue.toUpper()), 12),
              EditorialJSON::object({{kRecIssue, EditorialJSON::number(12)}}));
    EXPECT_EQ(EditorialBoardState::boardRevisionsPayload(std::nullopt, -1),
              EditorialJSON::object({{QStringLiteral("00000000-0000-0000-0000-000000000000"), EditorialJSON::number(-1)}}));
}

TEST(EditorialBoardCounts, CountEveryStoryOfTheIssueByItsCommitment)
{
    // Two different absences can be made here: no commission leaves the Story uncommissioned,
    // while an empty available means that its commissioning details are not known.
    const auto story = [](const char *stage, std::optional<const char *> commission, bool archived = false,
                          std::optional<bool> available = true) {
        EditorialStory made;
        made.stage = QString::fromLatin1(stage);
        made.archived = archived;
        made.commissioningAvailable = available;
        if (commission) {
            // The optional needs a value before its state can be written.
            made.commission = EditorialCommission{};
            made.commission->state = QString::fromLatin1(*commission);
        }
        return made;
    };
    struct Case
    {
        const char *name;
        QList<EditorialStory> stories;
        EditorialStoryCommitmentCounts counts;
    };
    // The leading flag turns false as soon as one Story lacks its details, yet the counts go on:
    // in the last case both uncommissioned Stories are counted, giving 2. In the second case the
    // four Stories fall into four different counts, so each is 1.
    const Case cases[] = {
        {"no Stories", {}, {true, 0, 0, 0, 0}},
        {"one of each",
         {story("planning", std::nullopt), story("planning", "commissioned"), story("planning", "reversed"),
          story("paused", "commissioned")},
         {true, 1, 1, 1, 1}},
        {"an archived commission is not counted as commissioned", {story("planning", "commissioned", true)}, {true, 0, 0, 0, 0}},
        {"one Story without the details", {story("planning", std::nullopt), story("planning", std::nullopt, false, std::nullopt)},
         {false, 2, 0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(storyCommitmentCounts(c.stories), c.counts) << c.name;
}

// These ids contain letters in upper case, so a test can see whether the case is kept, changed or
// ignored.
const QString kDragTenant = QStringLiteral("70000000-0000-4000-8000-0000000000AA");
const QString kDragActor = QStringLiteral("80000000-0000-4000-8000-0000000000BB");
const QString kDragIssue = QStringLiteral("7A000000-0000-4000-8000-00000000000A");
const QString kDragItem = QStringLiteral("75000000-0000-4000-8000-0000000000CC");

// Joins the seven pieces in the order the reader expects. The revision is taken as text and not as
// a number, so that malformed ones such as "12a" can be put in.
QString dragText(const QString &revision, const QString &item = kDragItem, const QString &kind = QStringLiteral("story"))
{
    return QStringList{QStringLiteral("orvo-board"), kDragTenant, kDragActor, kDragIssue, revision, kind, item}.join(':');
}

// Two of the ids go in as lower case. A QUuid doesn't remember its spelling, so the upper case in
// the result has to come from write() itself.
TEST(EditorialBoardDragText, WritesIdsInUpperCase)
{
    EXPECT_EQ(EditorialBoardDragText::write(QUuid(kDragTenant.toLower()), QUuid(kDragActor), QUuid(kDragIssue), -3,
                                            QStringLiteral("slot"), QUuid(kDragItem.toLower())),
              dragText(QStringLiteral("-3"), kDragItem, QStringLiteral("slot")));
}

// Each refused text is one step away from an accepted one, which pins down where the reader stops
// being lenient.
TEST(EditorialBoardDragText, ReadsStrictly)
{
    struct Case
    {
        const char *name;
        QString text;
        std::optional<qint64> revision; // none: refused
    };
    // Empty pieces are dropped before counting. Extra colons at the ends or around "12" therefore
    // still leave seven pieces, but taking out the actor leaves six and the text is refused. One
    // sign before the digits is allowed, and 9223372036854775807 is the last value that fits; one
    // more is refused and doesn't wrap around.
    const Case cases[] = {
        {"as written", dragText(QStringLiteral("12")), 12},
        {"plus sign", dragText(QStringLiteral("+12")), 12},
        {"negative", dragText(QStringLiteral("-1")), -1},
        {"largest", dragText(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max()},
        {"item in lower case", dragText(QStringLiteral("12"), kDragItem.toLower()), 12},
        {"empty pieces dropped", QStringLiteral(":") + dragText(QStringLiteral("12")).replace(":12:", "::12:") + ":", 12},
        {"minus alone", dragText(QStringLiteral("-")), std::nullopt},
        {"two signs", dragText(QStringLiteral("+-12")), std::nullopt},
        {"digits then letter", dragText(QStringLiteral("12a")), std::nullopt},
        {"space", dragText(QStringLiteral(" 12")), std::nullopt},
        {"past 64 bits", dragText(QStringLiteral("9223372036854775808")), std::nullopt},
        {"item not a uuid", dragText(QStringLiteral("12"), QStringLiteral("story-1")), std::nullopt},
        {"six pieces", dragText(QStringLiteral("12")).section(':', 0, 5), std::nullopt},
        {"eight pieces", dragText(QStringLiteral("12")) + QStringLiteral(":extra"), std::nullopt},
        {"empty field inside", dragText(QStringLiteral("12")).replace(kDragActor, QString()), std::nullopt},
        {"other prefix", dragText(QStringLiteral("12")).replace("orvo-board", "ORVO-BOARD"), std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<EditorialBoardDragText> read = EditorialBoardDragText::read(c.text);
        // Stops at a mismatch, because the lines below dereference both optionals. After this
        // check they are both filled or both empty, and the empty pair is skipped.
        ASSERT_EQ(read.has_value(), c.revision.has_value()) << c.name;
        if (!read)
            continue;
        EXPECT_EQ(read->revision, *c.revision) << c.name;
        EXPECT_EQ(read->tenant, kDragTenant) << c.name;
        EXPECT_EQ(read->issue, kDragIssue) << c.name;
        EXPECT_EQ(read->kind, QStringLiteral("story")) << c.name;
        // The item is compared as a QUuid, so the case with a lower-case item passes here too;
        // tenant and issue are compared as text and have to keep their upper case.
        EXPECT_EQ(read->item, QUuid(kDragItem)) << c.name;
    }
}

} // namespace
} // namespace orvo::test
