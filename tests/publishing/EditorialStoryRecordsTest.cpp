/*
 * Reads story workspaces from JSON, checks which input is refused, and writes them back out to
 * compare the saved copy with the original. The sample records are valid, and the tests copy one
 * and damage or extend it, so the shared constants stay unchanged. Reading goes through
 * readWorkspace() for an object or decode() for bytes; a JsonError from any record ends the whole
 * read. The last tests cover rules on finished records: when a story counts as commissioned, how
 * candidates are ordered and how roles match.
 */
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "editorial/EditorialReader.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/SharedShootSamples.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// A valid story with its optional fields present but null, as opposed to left out. The creation
// time has microseconds and a written offset, which shows later that the text is kept and not
// reformatted.
const QJsonObject kStory = QJsonDocument::fromJson(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e",
    "tenant_id":"6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61","title":"Night swim","concept":"Pools after dark",
    "owner_id":null,"owner_name":"Bo Li","owner_eligible":true,"issue_id":null,"format_id":null,"format_name":null,
    "stage":"development","archived":false,"revision":4,"created_at":"2026-03-01T10:00:00.123456+00:00",
    "content_scope":null,"format_revision":null,"scope_reason":null,"shoots":null,"commissioning_available":null,
    "commission":null,"is_cover":null})").object();

const QJsonObject kCommission = QJsonDocument::fromJson(R"({"id":"a8098c1a-f86e-11da-bd1a-00112444be1e",
    "state":"commissioned","cycle":1,"revision":2,"actor_name":"Cy","updated_at":"2026-03-02T09:00:00Z"})").object();

// The booking here is complete, so a test can remove a single field from it and know that this
// field causes the failure.
const QJsonObject kCandidate = QJsonDocument::fromJson(R"({"id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427",
    "story_id":"0f8fad5b-d9cb-469f-a165-70867728950e","reference_id":"4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30",
    "role_key":"hair","consideration":"first choice","selected":false,"removed":false,"revision":1,
    "identity":{"state":"available","name":"Di"},"booking":{"id":"a8098c1a-f86e-11da-bd1a-00112444be1e","state":"held",
    "cycle":1,"revision":1,"route_key":"agency","actor_name":"Cy","updated_at":"2026-03-02T09:00:00Z"}})").object();

// The id is 2^53 + 1; read as a double it would become 9007199254740992. The detail uses keys of
// its own that belong to no record.
const QJsonObject kHistory = QJsonDocument::fromJson(R"({"id":9007199254740993,"object_id":"0f8fad5b-d9cb-469f-a165-70867728950e",
    "action":"story_create","actor_name":"Cy","created_at":"2026-03-01T10:00:00Z","detail":{"old_title":"A","n":1}})").object();

// The smallest workspace that can be read: the six lists have to be there, even when empty.
QJsonObject emptyWorkspace()
{
    QJsonObject out;
    for (const char *key : {"stories", "candidates", "outputs", "owners", "formats", "history"})
        out.insert(QLatin1String(key), QJsonArray());
    return out;
}

EditorialStoryWorkspace readWorkspace(const QJsonObject &object)
{
    return EditorialStoryWorkspace::read(EditorialReader(object));
}

TEST(EditorialStoryWorkspaceDecode, ListsAreRequired)
{
    EXPECT_EQ(readWorkspace(emptyWorkspace()), EditorialStoryWorkspace());
    for (const char *key : {"stories", "candidates", "outputs", "owners", "formats", "history"}) {
        // A missing list and a null list are both refused. Treating either as empty would make a
        // damaged answer look like a workspace without stories.
        QJsonObject missing = emptyWorkspace();
        missing.remove(QLatin1String(key));
        EXPECT_THROW(readWorkspace(missing), JsonError) << "without " << key;
        QJsonObject null = emptyWorkspace();
        null.insert(QLatin1String(key), QJsonValue::Null);
        EXPECT_THROW(readWorkspace(null), JsonError) << key << " null";
    }
    EXPECT_THROW(EditorialStoryWorkspace::decode(QByteArray("null")), JsonError);
}

TEST(EditorialStoryWorkspaceDecode, RecordFailuresFailTheWholeWorkspace)
{
    // One way of damaging one record: the named key in a copy of the record is replaced by the
    // value. Undefined stands for removing the key, while Null writes a JSON null, since required
    // fields must fail on both.
    struct Case {
        const char *name;
        const char *list;
        QJsonObject record;
        const char *key;
        QJsonValue value;
    };
    // Optional does not mean unchecked: a flag may be null or absent, but text in its place fails.
    // The same holds inside nested records, where a commission or booking that is present must be
    // complete.
    const Case cases[] = {
        {"story without title", "stories", kStory, "title", QJsonValue::Undefined},
        {"story with a null stage", "stories", kStory, "stage", QJsonValue::Null},
        {"story with a bad UUID", "stories", kStory, "id", QStringLiteral("0f8fad5b")},
        {"story with a text revision", "stories", kStory, "revision", QStringLiteral("4")},
        {"story with an optional flag of the wrong type", "stories", kStory, "is_cover", QStringLiteral("yes")},
        {"story with a commission missing its state", "stories", kStory, "commission",
         [] { QJsonObject c = kCommission; c.remove(QStringLiteral("state")); return c; }()},
        {"candidate without identity", "candidates", kCandidate, "identity", QJsonValue::Undefined},
        {"candidate whose booking lacks its route", "candidates", kCandidate, "booking",
         [] { QJsonObject b = kCandidate.value(QStringLiteral("booking")).toObject(); b.remove(QStringLiteral("route_key")); return b; }()},
        {"history without detail", "history", kHistory, "detail", QJsonValue::Undefined},
        {"history with a fractional id", "history", kHistory, "id", 1.5},
    };
    for (const Case &c : cases) {
        QJsonObject record = c.record;
        if (c.value.isUndefined())
            record.remove(QLatin1String(c.key));
        else
            record.insert(QLatin1String(c.key), c.value);
        QJsonObject workspace = emptyWorkspace();
        // The other lists are empty, so the error can come from the damaged record alone.
        workspace.insert(QLatin1String(c.list), QJsonArray{record});
        EXPECT_THROW(readWorkspace(workspace), JsonError) << c.name;
    }
}

TEST(EditorialStoryWorkspaceDecode, OptionalFieldsNullDetailAndTheSavedCopy)
{
    QJsonObject history = kHistory;
    // Detail may be null but not absent: the key is required, as the case without detail above
    // shows.
    history.insert(QStringLiteral("detail"), QJsonValue::Null);
    QJsonObject workspace = emptyWorkspace();
    workspace.insert(QStringLiteral("stories"), QJsonArray{kStory});
    workspace.insert(QStringLiteral("candidates"), QJsonArray{kCandidate});
    workspace.insert(QStringLiteral("history"), QJsonArray{history, kHistory});
    workspace.insert(QStringLiteral("owners"),
                     QJsonArray{QJsonObject{{"id", "4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30"}, {"name", "Bo Li"}}});
    // A key that the reader does not know is ignored, so the server may add fields without
    // breaking the read.
    workspace.insert(QStringLiteral("unknown"), 1);

    const EditorialStoryWorkspace read = readWorkspace(workspace);
    ASSERT_EQ(read.stories.size(), 1);
    const EditorialStory &story = read.stories.first();
    EXPECT_FALSE(story.ownerId);
    EXPECT_FALSE(story.commission);
    EXPECT_FALSE(story.shoots);
    EXPECT_EQ(story.createdAt, QStringLiteral("2026-03-01T10:00:00.123456+00:00")); // kept as sent
    EXPECT_TRUE(read.history.at(0).detail.isNull());
    EXPECT_EQ(read.history.at(1).id, 9007199254740993LL);
    // A free-form detail keeps its own keys.
    EXPECT_TRUE(read.history.at(1).detail.toObject().contains(QStringLiteral("old_title")));

    // The saved copy leaves absent fields out and reads back equal.
    const QJsonObject saved = read.toJson();
    // The saved copy spells its keys as tenantId where the server sends tenant_id, so reading has
    // to accept both spellings.
    const QJsonObject savedStory = saved.value(QStringLiteral("stories")).toArray().first().toObject();
    EXPECT_TRUE(savedStory.contains(QStringLiteral("tenantId")));
    EXPECT_FALSE(savedStory.contains(QStringLiteral("ownerId")));
    EXPECT_FALSE(savedStory.contains(QStringLiteral("commission")));
    // This entry's detail is null, yet the key is written. Leaving it out like other absent values
    // would make the saved copy unreadable, because the key is required.
    EXPECT_TRUE(saved.value(QStringLiteral("history")).toArray().first().toObject().contains(QStringLiteral("detail")));
    const EditorialStoryWorkspace again = EditorialStoryWorkspace::decode(QJsonDocument(saved).toJson());
    EXPECT_EQ(again, read);

    // A shoot reads as its typed record, and the saved copy gives it back.
    QJsonObject withShoot = kStory;
    // Inserting under an existing key replaces the earlier list, so the workspace still holds one
    // story, now with a shoot.
    withShoot.insert(QStringLiteral("shoots"), QJsonArray{QJsonDocument::fromJson(test::sampleShoot()).object()});
    workspace.insert(QStringLiteral("stories"), QJsonArray{withShoot});
    const EditorialStoryWorkspace shot = readWorkspace(workspace);
    // Stops the test here if the shoots are missing, since the lines below read the first one
    // without asking.
    ASSERT_TRUE(shot.stories.first().shoots && shot.stories.first().shoots->size() == 1);
    const SharedShoot &shoot = shot.stories.first().shoots->first();
    EXPECT_EQ(shoot.expectedMaterial, QStringLiteral("12 frames"));
    ASSERT_EQ(shoot.days.size(), 1);
    EXPECT_EQ(shoot.days.first().callSheetId, QUuid(QStringLiteral("c5000000-0000-4000-8000-000000000001")));
    EXPECT_FALSE(shot == read);
    // Equality covers the nested shoot and its days, so a field lost in saving would show up here.
    EXPECT_EQ(EditorialStoryWorkspace::decode(QJsonDocument(shot.toJson()).toJson()), shot);

    // One malformed day fails the Story that holds it, and the answer.
    QJsonObject badShoot = QJsonDocument::fromJson(test::sampleShoot()).object();
    // JSON values are copies, so a change to the day does not reach the workspace by itself. The
    // day goes back into the shoot, the shoot into the story and the story into the workspace, in
    // that order.
    QJsonObject badDay = badShoot.value(QStringLiteral("days")).toArray().first().toObject();
    badDay.insert(QStringLiteral("plan_state"), QJsonValue::Null);
    badShoot.insert(QStringLiteral("days"), QJsonArray{badDay});
    withShoot.insert(QStringLiteral("shoots"), QJsonArray{badShoot});
    workspace.insert(QStringLiteral("stories"), QJsonArray{withShoot});
    EXPECT_THROW(readWorkspace(workspace), JsonError);
}

// An absent state leaves the commission itself empty, so the two cases can be told apart.
EditorialStory storyWith(const QString &stage, bool archived, std::optional<QString> commissionState)
{
    EditorialStory story;
    story.stage = stage;
    story.archived = archived;
    if (commissionState) {
        story.commission = EditorialCommission();
        story.commission->state = *commissionState;
    }
    return story;
}

TEST(EditorialStoryRules, IsCommissioned)
{
    const QString dev = QStringLiteral("development");
    const QString commissioned = QStringLiteral("commissioned");
    // Three things must hold together: the story is not archived, not paused, and its commission
    // state is "commissioned". This is stricter than the stage label, which still reads
    // "Commissioned" for an archived story.
    EXPECT_TRUE(storyWith(dev, false, commissioned).isCommissioned());
    EXPECT_FALSE(storyWith(dev, true, commissioned).isCommissioned());
    EXPECT_FALSE(storyWith(QStringLiteral("paused"), false, commissioned).isCommissioned());
    EXPECT_FALSE(storyWith(dev, false, std::nullopt).isCommissioned());
    EXPECT_FALSE(storyWith(dev, false, QStringLiteral("reversed")).isCommissioned());
}

TEST(EditorialStoryRules, CandidateOrderAndRoleMatch)
{
    const auto candidate = [](const char *name, bool selected, bool removed) {
        EditorialCandidate c;
        c.identity.name = QString::fromLatin1(name);
        c.selected = selected;
        c.removed = removed;
        return c;
    };
    // The input is mixed so that each group has to move. Selected candidates come first, then
    // unselected ones, then removed ones; being removed outweighs being selected. Within the
    // selected group the input order stays, with selected-1 before selected-2.
    const QList<EditorialCandidate> input{candidate("removed-selected", true, true), candidate("unselected", false, false),
                                          candidate("selected-1", true, false), candidate("removed", false, true),
                                          candidate("selected-2", true, false)};
    QStringList order;
    for (const EditorialCandidate &c : orderedStoryCandidates(input))
        order.append(c.identity.name);
    EXPECT_EQ(order, (QStringList{"selected-1", "selected-2", "unselected", "removed-selected", "removed"}));

    EditorialCandidate hair;
    hair.roleKey = QStringLiteral("hair");
    // The role key is compared as it stands, with no trimming and no change of case, so "hair "
    // with a trailing space does not match.
    EXPECT_TRUE(candidateRoleMatches(QStringLiteral("hair"), hair));
    EXPECT_FALSE(candidateRoleMatches(QStringLiteral("Hair"), hair));
    EXPECT_FALSE(candidateRoleMatches(QStringLiteral("hair "), hair));
}

} // namespace
} // namespace orvo
