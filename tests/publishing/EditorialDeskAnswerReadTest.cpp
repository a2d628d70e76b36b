// The desk's large answers read on the fast path: record keys through the
// editorial key rule at every level, free-form values with their keys as
// sent, and the same records as the QtCore reader gives.
#include "editorial/EditorialReader.h"
#include "platform/json/JsonError.h"
#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/SharedShootSamples.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The object is left open on purpose: storyAnswer appends further members and then closes it.
const QByteArray kReadStory = R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e",
    "tenant_id":"6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61","title":"Night_swim","concept":"a_b","owner_name":"Bo",
    "owner_eligible":true,"stage":"development","archived":false,"revision":4,"created_at":"2026-03-01T10:00:00Z")";

// The extra text must be empty or begin with a comma, since it directly follows the story's last
// member. The history is a complete JSON array.
QByteArray storyAnswer(const QByteArray &storyExtra, const QByteArray &history = "[]")
{
    return R"({"stories":[)" + kReadStory + storyExtra
           + R"(}],"candidates":[],"outputs":[],"owners":[],"formats":[],"history":)" + history + "}";
}

TEST(EditorialDeskAnswerRead, StoryAnswerKeysAndFreeFormValues)
{
    // Both keys inside the detail look like record keys, so a conversion that went too deep would
    // rename them.
    const QByteArray history = R"([{"id":1,"object_id":"0f8fad5b-d9cb-469f-a165-70867728950e","action":"x",
        "actor_name":"Cy","created_at":"2026-03-01T10:00:00Z","detail":{"old_value":{"a_b":1}}}])";
    const QByteArray body = storyAnswer(",\"shoots\":[" + test::sampleShoot() + "],\"is_cover\":true", history);
    const EditorialStoryWorkspace fast = EditorialStoryWorkspace::decode(body);
    // Equality alone would also hold if both readers went wrong in the same way, so the fields are
    // checked by value below.
    EXPECT_EQ(fast, EditorialReader::decode(body, &EditorialStoryWorkspace::read));

    ASSERT_EQ(fast.stories.size(), 1);
    const EditorialStory &story = fast.stories.first();
    EXPECT_EQ(story.title, QStringLiteral("Night_swim")); // values are never renamed
    EXPECT_EQ(story.isCover, true);
    ASSERT_TRUE(story.shoots && story.shoots->size() == 1);
    // A shoot's keys are converted at every level: its days and their people.
    const SharedShoot &shoot = story.shoots->first();
    EXPECT_EQ(shoot.expectedMaterial, QStringLiteral("12 frames"));
    ASSERT_EQ(shoot.days.size(), 1);
    EXPECT_EQ(shoot.days.first().scheduleTimezone, QStringLiteral("Europe/Paris"));
    ASSERT_EQ(shoot.days.first().people.size(), 1);
    EXPECT_EQ(shoot.days.first().people.first().roleKey, QStringLiteral("photographer"));
    // A history entry's detail keeps every key as sent.
    ASSERT_EQ(fast.history.size(), 1);
    // A renamed "old_value" would give an empty object here, so the check fails cleanly instead of
    // crashing.
    EXPECT_TRUE(fast.history.first().detail.toObject().value(QStringLiteral("old_value")).toObject().contains(
        QStringLiteral("a_b")));
}

TEST(EditorialDeskAnswerRead, KeyFormsAndFailuresMatchTheQtCoreReader)
{
    // A case with reads set must decode to the same records on both readers. The others must make
    // the fast path throw.
    struct Case
    {
        const char *name;
        QByteArray body;
        bool reads;
    };
    // Each body changes one thing in the sample story, so a failure points to a single key form or
    // fault.
    const Case cases[] = {
        {"camel case keys (a saved copy)", storyAnswer(R"(,"isCover":false)").replace("tenant_id", "tenantId"), true},
        {"upper case after an underscore", storyAnswer(R"(,"is_COVER":true)"), true},
        {"an escaped key", storyAnswer(R"(,"is\u005fcover":true)"), true},
        {"underscores at the ends kept", storyAnswer(R"(,"_is_cover":true)"), true},
        {"a required key missing", storyAnswer("").replace(R"("owner_name":"Bo",)", ""), false},
        {"a revision as text", storyAnswer("").replace(R"("revision":4)", R"("revision":"4")"), false},
        {"not JSON", QByteArray(R"({"stories": )"), false},
        {"null", QByteArray("null"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.reads) {
            // Bad input has to surface as JsonError and not as a partly filled workspace. That
            // covers missing keys, wrong types, broken text and a bare null.
            EXPECT_THROW(EditorialStoryWorkspace::decode(c.body), JsonError);
            continue;
        }
        EXPECT_EQ(EditorialStoryWorkspace::decode(c.body), EditorialReader::decode(c.body, &EditorialStoryWorkspace::read));
    }
    // The loop only shows that the readers agree, so these lines pin the values. The part after an
    // underscore is lowered past its first letter: "is_COVER" becomes "isCover".
    EXPECT_EQ(EditorialStoryWorkspace::decode(storyAnswer(R"(,"is_COVER":true)")).stories.first().isCover, true);
    EXPECT_EQ(EditorialStoryWorkspace::decode(storyAnswer(R"(,"is\u005fcover":true)")).stories.first().isCover, true);
    // The leading underscore is kept, so the key does not become "isCover" and the field is not
    // set from it.
    EXPECT_FALSE(EditorialStoryWorkspace::decode(storyAnswer(R"(,"_is_cover":true)")).stories.first().isCover);
}

} // namespace
} // namespace orvo
