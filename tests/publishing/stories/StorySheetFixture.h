#pragma once

#include "publishing/stories/StoriesFixture.h"

#include "publishing/stories/StorySheetState.h"
#include "support/Await.h"

#include <QCoreApplication>

#include <memory>

namespace orvo::test {

inline const QString kSheetOtherStory = QStringLiteral("75000000-0000-4000-8000-000000000002");
inline const QString kSheetOtherCandidate = QStringLiteral("7c000000-0000-4000-8000-000000000002");

// The Stories desk with a second Story (and its own candidate) and a sheet
// open on the first one, as the desk opens it; `closed` counts the sheet's
// close action.
class StorySheetTest : public StoriesTest
{
protected:
    void SetUp() override
    {
        StoriesTest::SetUp();
        QJsonObject other = data->stories[0];
        other.insert(QStringLiteral("id"), kSheetOtherStory);
        other.insert(QStringLiteral("title"), QStringLiteral("Dunes"));
        data->stories.append(other);
        QJsonObject person = data->candidates[0];
        person.insert(QStringLiteral("id"), kSheetOtherCandidate);
        person.insert(QStringLiteral("story_id"), kSheetOtherStory);
        data->candidates.append(person);
    }

    EditorialStorySheet &open(const QString &story = kDeskStory)
    {
        desk().openStory(QUuid(story));
        sheet = std::make_unique<EditorialStorySheet>(desk(), QUuid(story), [this] { ++closed; }, QSize(2000, 1200));
        sheet->appear();
        return *sheet;
    }
    // What the sheet sent as "orvo_tovel_mutate_editorial", oldest first.
    QList<QJsonObject> sent() const { return standIn.callsOf(procedure(EditorialDeskState::kMutateProcedure)); }
    // Runs an action of the sheet to its end.
    void run(QCoro::Task<void> task) { await(std::move(task), kStandInFinishes); }
    std::optional<EditorialCandidate> candidate(const QString &id)
    {
        if (!desk().storyData())
            return std::nullopt;
        for (const EditorialCandidate &row : desk().storyData()->candidates) {
            if (row.id == QUuid(id))
                return row;
        }
        return std::nullopt;
    }

    std::unique_ptr<EditorialStorySheet> sheet;
    int closed = 0;
};

} // namespace orvo::test
