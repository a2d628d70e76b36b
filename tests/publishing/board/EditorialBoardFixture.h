#pragma once

#include "publishing/EditorialDeskFixture.h"
#include "publishing/board/EditorialBoardState.h"

#include <QJsonArray>

namespace orvo::test {

inline const QString kBoardChapterOne = QStringLiteral("5c000000-0000-4000-8000-000000000001");
inline const QString kBoardChapterTwo = QStringLiteral("5c000000-0000-4000-8000-000000000002");
inline const QString kBoardSlotCover = QStringLiteral("5b000000-0000-4000-8000-000000000001");
inline const QString kBoardSlotOpener = QStringLiteral("5b000000-0000-4000-8000-000000000002");
inline const QString kBoardSlotFeature = QStringLiteral("5b000000-0000-4000-8000-000000000003");
inline const QString kBoardSlotLoose = QStringLiteral("5b000000-0000-4000-8000-000000000004");
inline const QString kBoardStoryTide = QStringLiteral("75000000-0000-4000-8000-000000000002");
inline const QString kBoardStoryRidge = QStringLiteral("75000000-0000-4000-8000-000000000003");
inline const QString kBoardStoryLull = QStringLiteral("75000000-0000-4000-8000-000000000004");
inline const QString kBoardStoryElsewhere = QStringLiteral("75000000-0000-4000-8000-000000000005");
// The revision of Issue A's board as loaded. It differs from the Stories' revision 2 below, so a
// payload that mixed the two up would fail its comparison.
inline constexpr qint64 kBoardRevision = 5;

// The desk of EditorialDeskTest on its By Issue page, with Issue A's board
// on the stand-in: two chapters, four slots (one outside every chapter),
// "Coast" in the cover slot, "Tide" unassigned, "Ridge" without any
// assignment and "Lull" paused; "Far" belongs to Issue B.
class EditorialBoardTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the rows below are appended to the data it prepares.
        EditorialDeskTest::SetUp();
        const auto story = [](const QString &id, const QString &title, const QString &issue, const QString &stage) {
            QJsonObject row = QJsonObject{{"id", id},          {"tenant_id", localbackend::demo::kTenantIdText},
                                          {"title", title},    {"concept", ""},
                                          {"owner_name", "Dena Okoro"}, {"owner_eligible", true},
                                          {"issue_id", issue}, {"stage", stage},
                                          {"archived", false}, {"revision", 2},
                                          {"created_at", "2026-11-02T09:00:00Z"}};
            return row;
        };
        data->stories.append(story(kBoardStoryTide, "Tide", kDeskIssueA, "planning"));
        data->stories.append(story(kBoardStoryRidge, "Ridge", kDeskIssueA, "planning"));
        data->stories.append(story(kBoardStoryLull, "Lull", kDeskIssueA, "paused"));
        data->stories.append(story(kBoardStoryElsewhere, "Far", kDeskIssueB, "planning"));
        const QString tenant = QString::fromLatin1(localbackend::demo::kTenantIdText);
        const auto chapter = [&](const QString &id, const char *title, int position) {
            return QJsonObject{{"id", id},       {"tenant_id", tenant},     {"issue_id", kDeskIssueA},
                               {"title", title}, {"position", position},    {"archived", false}};
        };
        // An empty chapter id turns into JSON null, which is how a slot outside every chapter is
        // stored.
        const auto slot = [&](const QString &id, const char *title, const QString &chapterId, int position) {
            return QJsonObject{{"id", id},
                               {"tenant_id", tenant},
                               {"issue_id", kDeskIssueA},
                               {"chapter_id", chapterId.isEmpty() ? QJsonValue() : QJsonValue(chapterId)},
                               {"title", title},
                               {"format_id", QJsonValue()},
                               {"recurring", false},
                               {"position", position},
                               {"archived", false}};
        };
        // An empty slot id likewise becomes null: the Story is assigned to the Issue but stands in
        // no slot, like Tide.
        const auto placed = [](const QString &id, const QString &slotId, int position) {
            return QJsonObject{{"id", id},
                               {"issue_id", kDeskIssueA},
                               {"is_cover", false},
                               {"slot_id", slotId.isEmpty() ? QJsonValue() : QJsonValue(slotId)},
                               {"position", position}};
        };
        // The chapters are listed out of order on purpose of the data: Features with position 2
        // stands before Front with position 1, so the array order and the positions disagree.
        data->boards.insert(kDeskIssueA,
                            QJsonObject{{"revision", kBoardRevision},
                                        {"chapters", QJsonArray{chapter(kBoardChapterTwo, "Features", 2),
                                                                chapter(kBoardChapterOne, "Front", 1)}},
                                        {"slots", QJsonArray{slot(kBoardSlotCover, "Cover", kBoardChapterOne, 1),
                                                             slot(kBoardSlotOpener, "Opener", kBoardChapterOne, 2),
                                                             slot(kBoardSlotFeature, "Feature", kBoardChapterTwo, 3),
                                                             slot(kBoardSlotLoose, "Loose", QString(), 4)}},
                                        {"assignments", QJsonArray{placed(kDeskStory, kBoardSlotCover, 1),
                                                                   placed(kBoardStoryTide, QString(), 2)}},
                                        {"undo", QJsonValue()}});
        // These settings take effect at the next load. They belong here because the tests load the
        // desk later, through boardLoaded().
        desk().showPage(QStringLiteral("By Issue"));
        desk().storyReadsRequested = true;
    }

    // The cast is unchecked at run time and relies on the desk's board being an
    // EditorialBoardState.
    EditorialBoardState &board() { return static_cast<EditorialBoardState &>(desk().board()); }

    // Loaded on Issue A with its board shown, ready to write.
    void boardLoaded()
    {
        // A failed ASSERT in this helper leaves the helper alone. The calling test is marked as
        // failed but carries on with its next line.
        loaded();
        ASSERT_EQ(desk().selectedIssue(), QUuid(kDeskIssueA));
        ASSERT_EQ(board().phase(), EditorialLoad::loaded);
        ASSERT_TRUE(board().canWrite());
    }
    void refresh() { ASSERT_NO_THROW(await(board().refresh(), kStandInFinishes)); }

    // Returns a copy from the desk's current data, so a Story fetched before a write keeps its old
    // revision; call again after a reload. The desk must be loaded, and an unknown id fails the
    // test and yields an empty Story.
    EditorialStory storyOf(const QString &id)
    {
        for (const EditorialStory &story : desk().storyData()->stories)
            if (story.id == QUuid(id))
                return story;
        ADD_FAILURE() << "no story " << id.toStdString();
        return {};
    }
    // Searches the record of the board on show, so it needs a loaded board and finds the slots of
    // that Issue alone.
    EditorialBoardSlot slotOf(const QString &id)
    {
        for (const EditorialBoardSlot &slot : board().record()->slotList)
            if (slot.id == QUuid(id))
                return slot;
        ADD_FAILURE() << "no slot " << id.toStdString();
        return {};
    }
    // The mutations the stand-in received, as (action, payload).
    QList<std::pair<QString, QJsonObject>> operations() const
    {
        // Rebuilt from the call log each time, oldest first, so first() is the earliest mutation
        // of the test.
        QList<std::pair<QString, QJsonObject>> out;
        for (const QJsonObject &call : standIn.callsOf(QString::fromLatin1(EditorialDeskState::kMutateProcedure)))
            out.append({call.value("p_action").toString(), call.value("p_payload").toObject()});
        return out;
    }
    // Waits for the desk to settle a write the board started without awaiting it.
    bool settled(qsizetype operationsBefore)
    {
        // The count must be taken before the write is started. With 0 before, it waits for a first
        // mutation and then for the desk to be neither pending nor writing; without the count, a
        // desk still idle would pass at once. A timeout returns false.
        return waitUntil([&] { return operations().size() > operationsBefore && !desk().pending() && !desk().writing(); },
                         kStandInFinishes);
    }
    QString slotHolding(const QString &storyId) const
    {
        for (const QJsonValue &entry : data->boards.value(kDeskIssueA).value("assignments").toArray())
            if (entry.toObject().value("id").toString().compare(storyId, Qt::CaseInsensitive) == 0)
                return entry.toObject().value("slot_id").toString();
        return {};
    }
};

} // namespace orvo::test
