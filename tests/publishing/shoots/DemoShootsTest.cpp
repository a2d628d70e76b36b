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
#include "publishing/shoots/views/SharedShootPanel.h"
#include "publishing/story-documents/StoryDocumentRecords.h"
#include "publishing/shoots/CalendarShootDay.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/shoots/views/CalendarShootDetail.h"
#include "publishing/shoots/views/ShootDaySchedule.h"
#include "support/ThemeScreenshots.h"

#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>

#include <algorithm>

namespace orvo::test {
namespace {

// Builds the id from the key's path, so a test can name a demo Story without reading it first:
// "coast" becomes "desk/story/coast". The prefix is part of the id, and another prefix would give
// an id that matches no Story here.
QUuid demoShootsStory(const char *key)
{
    return localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/") + QLatin1String(key));
}

class DemoShootsTest : public DemoWorkspaceTest
{
protected:
    // Looks the Story up by id, so its position in the desk's list does not matter. Call it only
    // once the story data has arrived, because it reads through storyData() without checking it.
    // The result refers into a list and is no copy, so it must not outlive the data the desk
    // holds.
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

// Loads the desk once and checks the same result twice: first the live Stories, with one planned,
// one completed and one cancelled shoot, then the copy that the load left in the local store.
TEST_F(DemoShootsTest, TheDeskReadsTheStoriesShoots)
{
    EditorialDeskState &desk = session->publishingState().editorialDesk();
    desk.adoptTenant(localbackend::demo::tenantId());
    desk.storyReadsRequested = true;
    ASSERT_NO_THROW(await(desk.load(false, false, false), kStandInFinishes));
    // The end of load() is not taken as proof that the Stories are there, so their arrival is
    // awaited on its own. The lookups below need the value.
    ASSERT_TRUE(waitUntil([&] { return desk.storyData().has_value(); }, kStandInFinishes));

    const EditorialStory &coast = deskStory("coast");
    // The optional is tested before its size, and ASSERT ends the test before first() could touch
    // an absent or empty list.
    ASSERT_TRUE(coast.shoots && coast.shoots->size() == 1);
    const SharedShoot &planned = coast.shoots->first();
    EXPECT_EQ(planned.state, QStringLiteral("planned"));
    ASSERT_EQ(planned.days.size(), 2);
    // The next date is the earlier of the two days' schedules.
    EXPECT_EQ(planned.nextOn, std::min(*planned.days.at(0).scheduledOn, *planned.days.at(1).scheduledOn));
    // The two days are a contrasting pair: the first keeps its own schedule, the second takes it
    // from a call sheet.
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
    // localStore is a callable that may be unset. Both that case and a null store end at the
    // assertion below, before any row is read.
    CacheStore *cache = desk.localStore ? desk.localStore(localbackend::demo::tenantId()) : nullptr;
    ASSERT_TRUE(cache);
    // Rows are looked up by workspace and operator together, so the actor has to be the one the
    // desk itself loaded for.
    const QList<CachedEditorialDesk> rows = cache->editorialDeskRows(localbackend::demo::tenantId(), *desk.access()->actorId);
    ASSERT_FALSE(rows.isEmpty());
    const QJsonObject saved = QJsonDocument::fromJson(rows.first().payload).object();
    // The saved payload holds the Stories as an object under "stories", while decode takes bytes,
    // so that part is written out as JSON again before it is decoded.
    const EditorialStoryWorkspace copy =
        EditorialStoryWorkspace::decode(QJsonDocument(saved.value(QStringLiteral("stories")).toObject()).toJson());
    const auto savedCoast = std::find_if(copy.stories.begin(), copy.stories.end(),
                                         [&](const EditorialStory &s) { return s.id == coast.id; });
    ASSERT_NE(savedCoast, copy.stories.end());
    ASSERT_TRUE(savedCoast->shoots && savedCoast->shoots->size() == 1);
    // A copy, since planned refers to the desk's own data. Clearing the place on each day here
    // turns the comparison below into a check of every other compared field, and the live place
    // checked earlier shows there was one to lose.
    SharedShoot withoutPlaces = planned;
    for (SharedShootDay &day : withoutPlaces.days)
        day.location.reset();
    EXPECT_EQ(savedCoast->shoots->first(), withoutPlaces) << "everything else as read";
}

// Each demo shoot has the changes that brought it where it is, for its
// card's history.
TEST_F(DemoShootsTest, EachShootHasItsHistory)
{
    auto client = std::make_shared<EditorialService>(session->appState().tenant().supabase(), std::chrono::milliseconds(1500));
    // A read that names no Story, made for its access block alone: that block carries the actor id
    // which each context below needs.
    const QByteArray probe = await(client->rpcData(QStringLiteral("orvo_tovel_get_shoots"),
                                                   {{QStringLiteral("p_story_id"), EditorialJSON::null()}}),
                                   kStandInFinishes);
    const QUuid actor(QJsonDocument::fromJson(probe).object().value("access").toObject().value("actor_id").toString());
    for (const char *key : {"coast", "ateliers", "night"}) {
        SCOPED_TRACE(key);
        // A new state for each key, so nothing read for one Story can pass for the next one's. The
        // context is set before refresh() because it says whose shoots to read.
        SharedShootState shoots(client, runs.keychain);
        shoots.setContext(SharedShootContext{localbackend::demo::tenantId(), actor, demoShootsStory(key)});
        ASSERT_NO_THROW(await(shoots.refresh(), kStandInFinishes));
        ASSERT_TRUE(shoots.workspace() && shoots.workspace()->shoots.size() == 1);
        const QUuid shoot = shoots.workspace()->shoots.first().id;
        // The demo studio organises its own shoots, and says so by its name.
        if (shoots.workspace()->shoots.first().organiser != QLatin1String("external")) {
            EXPECT_EQ(SharedShootPanel::organiserLine(shoots.workspace()->shoots.first(), shoots.workspace()->access.tenantName),
                      QStringLiteral("Organised by ") + QString::fromLatin1(localbackend::demo::kTenantName));
        }
        int entries = 0;
        for (const SharedShootEvent &event : shoots.workspace()->history) {
            EXPECT_EQ(event.shootId, shoot) << "only the Story's shoot";
            EXPECT_FALSE(shootEventLabel(event.action).isEmpty());
            ++entries;
        }
        // The loop above checks nothing when the history is empty, so the count is what makes a
        // missing history fail.
        EXPECT_GE(entries, 1);
    }
}

TEST_F(DemoShootsTest, PrepareOffersTheShootsDay)
{
    EditorialService client(session->appState().tenant().supabase(), std::chrono::milliseconds(1500));
    const QUuid coast = demoShootsStory("coast");
    // Sends an origin with the Story and, when given, the day; its other two fields stay empty.
    // The answer is decoded afresh on each call, so the two uses below do not affect each other.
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
    // An unknown day is no error: the answer still decodes, only without a day.
    EXPECT_FALSE(prepare(QUuid::createUuid()).day) << "a day of no shoot of the Story";
}

// The work calendar opens a demo shoot day in its sheet: the coast's day
// that follows the live call sheet, and the one whose label has an "&".
TEST_F(DemoShootsTest, ADemoShootDayOpensItsDetail)
{
    const auto client = std::make_shared<EditorialService>(session->appState().tenant().supabase());
    const QByteArray access = await(client->rpcData(QStringLiteral("orvo_tovel_get_shoots"),
                                                    {{QStringLiteral("p_story_id"), EditorialJSON::null()}}),
                                    kStandInFinishes);
    const QUuid actor(
        QJsonDocument::fromJson(access).object().value("access").toObject().value("actor_id").toString());
    // Takes the whole path, unlike demoShootsStory, because the two days used here lie under
    // different prefixes, "storydocs/day/" and "shoots/day/".
    const auto dayOf = [&](const char *key, const char *date) {
        return CalendarShootRequest{localbackend::demo::demo_directory_detail::stableId(QLatin1String(key)),
                                    QString::fromLatin1(date), localbackend::demo::tenantId(), actor};
    };
    // Empty for as long as the sheet has no title label, which lets the wait below use it as the
    // sign that the day is on screen.
    const auto title = [](QWidget &window) {
        auto *label = window.findChild<QLabel *>(QStringLiteral("shootDayTitle"));
        return label ? label->text() : QString();
    };
    const CalendarShootRequest cliffs = dayOf("storydocs/day/coast-1", "2027-03-14");
    // The day is first read without a sheet, so wrong data fails here and not as a missing title
    // later.
    const std::optional<CalendarShootDay> read = await(readCalendarShootDay(client, cliffs), kStandInFinishes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, QStringLiteral("Northern Coast \u00b7 Cliffs & Caves"));
    EXPECT_EQ(read->dayDetail.location, QStringLiteral("\u00c9tretat, the cliff path"));

    // The day that follows the live call sheet stands on that sheet's day.
    const QByteArray coast = await(client->rpcData(QStringLiteral("orvo_tovel_get_shoots"),
                                                   {{QStringLiteral("p_story_id"),
                                                     EditorialJSON::string(lowerUuidText(demoShootsStory("coast")))}}),
                                   kStandInFinishes);
    const SharedShootDay following = SharedShootWorkspace::decode(coast).shoots.first().days.at(1);
    // Both are needed further on: the date is dereferenced for the second request, and only a
    // designated day can show the call sheet note.
    ASSERT_TRUE(following.sheetDesignated && following.scheduledOn);
    CalendarShootRequest harbour = dayOf("shoots/day/coast-2", "");
    // The date comes from the day just read, so the request agrees with the schedule whatever date
    // the demo gives it; the empty string above only holds its place.
    harbour.date = *following.scheduledOn;
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/shoots"));
    for (const auto &shot : {std::pair{cliffs, "shoot-day-detail"}, std::pair{harbour, "shoot-day-detail-sheet"}}) {
        const CalendarShootRequest &target = shot.first;
        const char *name = shot.second;
        QStringList shown;
        // The first callback makes the sheet as a child of the window, which then owns it. The
        // second holds the picture back until the day has arrived and notes the texts shown.
        saveThemeScreenshots(
            dir, QString::fromLatin1(name),
            [&](QWidget &window) { return new CalendarShootDetail(target, client, [] {}, &window); }, QSize(520, 340),
            [&](QWidget &window) {
                // The sheet's own message is added to a failure, so a read that failed can be told
                // from one that never ended.
                EXPECT_TRUE(waitUntil([&] { return !title(window).isEmpty(); }, kStandInFinishes))
                    << (window.findChild<CalendarShootDetail *>()->message().value_or(QString())).toStdString();
                if (auto *schedule = window.findChild<ShootDaySchedule *>())
                    shown = schedule->texts();
                return &window;
            });
        // Each day must show what sets it apart: the harbour day the note that it follows its
        // sheet, the cliffs day its place. If no schedule was found, shown is still empty and
        // either check fails.
        if (target.id == harbour.id) {
            EXPECT_TRUE(shown.contains(QStringLiteral(
                "Date and operational details follow this Call Sheet. Edit them in Call Sheets.")))
                << shown.join(u'|').toStdString();
        } else {
            EXPECT_TRUE(shown.contains(QStringLiteral("\u00c9tretat, the cliff path"))) << shown.join(u'|').toStdString();
        }
    }
}

} // namespace
} // namespace orvo::test
