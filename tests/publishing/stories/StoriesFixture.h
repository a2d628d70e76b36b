/*
 * Prepares the desk on which the story tests run and offers them ways to look at the result. SetUp
 * fills the service's rows through `data`, and a test may still change them before it loads the
 * desk, which then holds its own copy. deskStory() and entry() read that loaded copy,
 * storyTitled() reads the service's rows, and sentPayload() reads the last change sent. The ids
 * are shared constants because rows refer to one another by them.
 */
#pragma once

#include "publishing/EditorialDeskFixture.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace orvo::test {

inline const QString kStoriesOwner = QStringLiteral("a0000000-0000-4000-8000-0000000000b1");
inline const QString kStoriesFormatEssay = QStringLiteral("f0000000-0000-4000-8000-0000000000e1");
inline const QString kStoriesFormatBare = QStringLiteral("f0000000-0000-4000-8000-0000000000e2");
inline const QString kStoriesOutput = QStringLiteral("0a000000-0000-4000-8000-0000000000c1");

// An active commission and a booked booking as the server sends them.
inline QJsonObject storiesActiveCommission()
{
    return {{"id", "c0000000-0000-4000-8000-000000000001"}, {"state", "commissioned"}, {"cycle", 1},
            {"revision", 1}, {"actor_name", "Dena Okoro"}, {"updated_at", "2026-11-02T09:00:00Z"}};
}
inline QJsonObject storiesBookedBooking()
{
    return {{"id", "b0000000-0000-4000-8000-000000000001"}, {"state", "booked"}, {"cycle", 1}, {"revision", 4},
            {"route_key", "direct"}, {"actor_name", "Dena Okoro"}, {"updated_at", "2026-11-02T09:00:00Z"}};
}
// The Story's output "Print" (revision 2) with this appearance role and destination.
inline EditorialOutput storiesOutput(std::optional<QString> role, std::optional<QUuid> issue)
{
    // Mirrors the output row seeded in SetUp: same id, Story, title and revision. Only the role
    // and the issue vary, so a test can compare or send an output that differs in just those.
    EditorialOutput output;
    output.id = QUuid(kStoriesOutput);
    output.storyId = QUuid(kDeskStory);
    output.title = QStringLiteral("Print");
    output.destinationIssueId = issue;
    output.revision = 2;
    output.appearanceRole = std::move(role);
    return output;
}
// How many rows carry this title.
inline int storiesTitled(const QList<QJsonObject> &rows, const QString &title)
{
    int count = 0;
    // The comparison adds one for a match and zero otherwise; a row without a title counts as an
    // empty title.
    for (const QJsonObject &row : rows)
        count += row.value(QStringLiteral("title")).toString() == title;
    return count;
}

// The desk of EditorialDeskTest with an owner, two formats (one without
// requirements), the Story owned and one output of the Story, its
// story reads asked for.
class StoriesTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        data->owners = {{{"id", kStoriesOwner}, {"name", "Rae Owner"}}};
        data->formats = {{{"id", kStoriesFormatEssay},
                          {"name", "essay"},
                          {"revision", 3},
                          {"content", QJsonObject{{"text", true}, {"images", true}, {"text_route", "interview"},
                                                  {"image_route", "sourced"}}}},
                         {{"id", kStoriesFormatBare}, {"name", "Bare"}, {"revision", 5}}};
        // Must equal the id in the owners row above, or the Story would point at an owner the desk
        // does not list.
        data->stories[0].insert(QStringLiteral("owner_id"), kStoriesOwner);
        data->outputs = {{{"id", kStoriesOutput},
                          {"story_id", kDeskStory},
                          {"title", "Print"},
                          {"purpose", ""},
                          {"destination_issue_id", kDeskIssueA},
                          {"revision", 2},
                          {"archived", false},
                          {"appearance_role", "primary"}}};
        // Set before any test loads the desk, so that the first load already includes the story
        // reads.
        desk().storyReadsRequested = true;
    }

    const EditorialStory &deskStory() const
    {
        // Returns a reference into the desk's own list, so it should be used at once and not kept
        // across another load. A missing Story throws, which ends the test with a message instead
        // of a null.
        for (const EditorialStory &story : session->publishingState().editorialDesk().storyData()->stories) {
            if (story.id == QUuid(kDeskStory))
                return story;
        }
        throw std::logic_error("no desk story");
    }
    EditorialEntry entry(const QString &id) const
    {
        for (const EditorialEntry &row : session->publishingState().editorialDesk().workspace()->entries) {
            if (row.id == QUuid(id))
                return row;
        }
        throw std::logic_error("no entry");
    }
    QJsonObject sentPayload(const char *action) const
    {
        // Looks only at the latest change, so call it before anything else is sent. A different
        // action is recorded as a failure, but the payload is still returned.
        const QJsonObject call = lastCall(EditorialDeskState::kMutateProcedure);
        EXPECT_EQ(call.value(QStringLiteral("p_action")).toString(), QString::fromLatin1(action));
        return call.value(QStringLiteral("p_payload")).toObject();
    }
    const QJsonObject *storyTitled(const QString &title) const
    {
        // The first match wins and null means none. The pointer leads into `data->stories` and is
        // good only until that list changes.
        for (const QJsonObject &row : data->stories) {
            if (row.value(QStringLiteral("title")).toString() == title)
                return &row;
        }
        return nullptr;
    }
};

} // namespace orvo::test
