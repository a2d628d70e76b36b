// The demo's shoots as the desk reads them with its Stories and as the
// documents prepare from one of their days.
#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "app/session/WorkspaceSession.h"
#include "cache/CacheStore.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/records/SharedShootLabels.h"
#include "publishing/story-documents/StoryDocumentRecords.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace orvo::test {
namespace {

QUuid demoShootsStory(const char *key)
{
    return localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/") + QLatin1String(key));
}

class DemoShootsTest : public DemoWorkspaceTest
{
protected:
    const EditorialStory &deskStory(const char *key)
    {
        EditorialDeskState &desk = session->publishingState().editorialDesk();
        const QList<EditorialStory> &stories = desk.storyData()->stories;
        const auto found = std::find_if(stories.begin(), stories.end(),
                                        [&](const EditorialStory &s) { return s.id == demoShootsStory(key); });
        EXPECT_NE(found, stories.end()) << key;
        return *found;
    }
};

TEST_F(DemoShootsTest, TheDeskReadsTheStoriesShoots)
{
    EditorialDeskState &desk = session->publishingState().editorialDesk();
    desk.adoptTenant(localbackend::demo::tenantId());
    desk.storyReadsRequested = true;
    ASSERT_NO_THROW(await(desk.load(false, false, false), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return desk.storyData().has_value(); }, kStandInFinishes));

    const EditorialStory &coast = deskStory("coast");
    ASSERT_TRUE(coast.shoots && coast.shoots->size() == 1);
    const SharedShoot &planned = coast.shoots->first();
    EXPECT_EQ(planned.state, QStringLiteral("planned"));
    ASSERT_EQ(planned.days.size(), 2);
    // The next date is the earlier of the two days' schedules.
    EXPECT_EQ(planned.nextOn, std::min(*planned.days.at(0).scheduledOn, *planned.days.at(1).scheduledOn));
    EXPECT_FALSE(planned.days.at(0).sheetDesignated);
    const SharedShootDay &designated = planned.days.at(1);
    EXPECT_TRUE(designated.sheetDesignated);
    EXPECT_EQ(designated.scheduleSource, QStringLiteral("call_sheet"));
    EXPECT_EQ(designated.sheetStatus, QStringLiteral("active")) << "the demo's live call sheet";
    EXPECT_TRUE(designated.callSheetId);

    const EditorialStory &ateliers = deskStory("ateliers");
    ASSERT_TRUE(ateliers.shoots && ateliers.shoots->size() == 1);
    EXPECT_EQ(shootPlanLabel(ateliers.shoots->first()), QStringLiteral("Shoot completed"));
    const EditorialStory &night = deskStory("night");
    ASSERT_TRUE(night.shoots && night.shoots->size() == 1);
    EXPECT_EQ(night.shoots->first().state, QStringLiteral("cancelled"));

    // The saved desk copy keeps the shoots but no day's place.
    EXPECT_TRUE(planned.days.at(0).location) << "the live read carries it";
    CacheStore *cache = desk.localStore ? desk.localStore(localbackend::demo::tenantId()) : nullptr;
    ASSERT_TRUE(cache);
    const QList<CachedEditorialDesk> rows = cache->editorialDeskRows(localbackend::demo::tenantId(), *desk.access()->actorId);
    ASSERT_FALSE(rows.isEmpty());
    const QJsonObject saved = QJsonDocument::fromJson(rows.first().payload).object();
    const EditorialStoryWorkspace copy =
        EditorialStoryWorkspace::decode(QJsonDocument(saved.value(QStringLiteral("stories")).toObject()).toJson());
    const auto savedCoast = std::find_if(copy.stories.begin(), copy.stories.end(),
                                         [&](const EditorialStory &s) { return s.id == coast.id; });
    ASSERT_NE(savedCoast, copy.stories.end());
    ASSERT_TRUE(savedCoast->shoots && savedCoast->shoots->size() == 1);
    SharedShoot withoutPlaces = planned;
    for (SharedShootDay &day : withoutPlaces.days)
        day.location.reset();
    EXPECT_EQ(savedCoast->shoots->first(), withoutPlaces) << "everything else as read";
}

TEST_F(DemoShootsTest, PrepareOffersTheShootsDay)
{
    EditorialService client(session->appState().tenant().supabase(), std::chrono::milliseconds(1500));
    const QUuid coast = demoShootsStory("coast");
    const auto prepare = [&](std::optional<QUuid> day) {
        const SharedDocumentOrigin origin{coast, std::nullopt, day, std::nullopt};
        const QByteArray body = await(client.rpcData(QStringLiteral("orvo_tovel_prepare_story_documents"),
                                                     {{QStringLiteral("p_origin"), origin.payload()}}),
                                      kStandInFinishes);
        return StoryDocumentSource::decode(body);
    };
    const QUuid day = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("storydocs/day/coast-1"));
    const StoryDocumentSource source = prepare(day);
    ASSERT_TRUE(source.day);
    EXPECT_EQ(source.day->id, day);
    EXPECT_EQ(source.day->label, QStringLiteral("Cliffs & Caves"));
    EXPECT_EQ(source.day->scheduledOn, QStringLiteral("2027-03-14"));
    EXPECT_FALSE(prepare(QUuid::createUuid()).day) << "a day of no shoot of the Story";
}

} // namespace
} // namespace orvo::test
