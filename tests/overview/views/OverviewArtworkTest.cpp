// The lead event's invitation still: its hover easing, which addresses reach the image cache,
// which rows give no picture, that a superseded load never shows, and the
// tile on the events card once its picture is in.
#include "overview/views/OverviewScreenFixture.h"

#include "events/EventsState.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/overview/OverviewStandIn.h"
#include "overview/OverviewArtworkStore.h"
#include "overview/views/OverviewEventArtwork.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/OrvoTransition.h"
#include "platform/json/UuidText.h"

#include <QJsonObject>
#include <QTest>

namespace orvo::test {
namespace {

// The rows set two good addresses beside near misses: the right scheme with no host after it, the
// scheme without its slashes, text that merely begins with the letters https, and a bare relative
// path. Port, query and a numeric host do not count against an address.
TEST(OverviewArtworkAddressTest, OnlyHttpsWithAHostIsPassedOn)
{
    struct Row
    {
        const char *text;
        bool usable;
    };
    const Row rows[] = {
        {"https://media.example.org/events/a/invitation.jpg", true},
        {"https://127.0.0.1:8443/storage/v1/object/sign/x.png?token=t", true},
        {"http://media.example.org/events/a/invitation.jpg", false},
        {"https:///events/a/invitation.jpg", false},
        {"https:events/a/invitation.jpg", false},
        {"httpsmedia.example.org/a.jpg", false},
        {"http", false},
        {"ftp://media.example.org/a.jpg", false},
        {"file:///etc/passwd", false},
        {"events/a/invitation.jpg", false},
        {"", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(OverviewArtworkStore::usableAddress(QString::fromUtf8(row.text)).has_value(), row.usable) << row.text;
    // An absent path gives the same empty result as an unusable one, so an event's optional path
    // can be passed straight in.
    EXPECT_FALSE(OverviewArtworkStore::usableAddress(std::nullopt));
}

// The hover look eases in and out over 0.15 s; with motion reduced it comes
// at once.
TEST(OverviewArtworkHoverTest, HoverEasesUnlessMotionIsReduced)
{
    // Both settings run the same body; only the moment at which the level arrives differs, so each
    // check compares with `reduced` rather than with a fixed answer.
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        // The preference is shared by the whole process, so it is set before the tile is built and
        // has to be undone after the loop.
        MotionPreference::shared().setReduceMotionOverride(reduced);
        OverviewEventArtwork tile(QImage(), 96, [] {});
        tile.show();
        // The enter event is sent by hand, so the result does not depend on where the real pointer
        // is.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), tile.mapToGlobal(QPointF(10, 10)));
        QCoreApplication::sendEvent(&tile, &enter);
        EXPECT_TRUE(tile.isHovered());
        // sendEvent returns before the event loop turns again, so this is the state at the very
        // start: easing under way and short of 1.0, or no easing and exactly 1.0.
        EXPECT_EQ(tile.hoverTransition().isRunning(), !reduced);
        EXPECT_EQ(tile.hoverLevel() == 1.0, reduced) << "under way, or there at once";
        EXPECT_TRUE(waitUntil([&] { return tile.hoverLevel() == 1.0; }, std::chrono::seconds(1)));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&tile, &leave);
        EXPECT_FALSE(tile.isHovered());
        EXPECT_EQ(tile.hoverTransition().isRunning(), !reduced);
        EXPECT_TRUE(waitUntil([&] { return tile.hoverLevel() == 0.0; }, std::chrono::seconds(1)));
    }
    // Without this, later tests in the process would run with the last override, reduced motion.
    // The checks above are all EXPECTs, so a failed one cannot skip this line.
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);
}

class OverviewArtworkTest : public OverviewScreenTest
{
protected:
    void SetUp() override
    {
        OverviewScreenTest::SetUp();
        // The image cache fetches pictures as the console would, over the stand-in's TLS.
        standIn.trustProcessWide();
        eventsData = localbackend::demo::demoEventsStandIn();
        ASSERT_TRUE(eventsData);
        events = session->findChild<EventsState *>();
        ASSERT_TRUE(events);
        for (const QJsonObject &row : std::as_const(eventsData->events)) {
            if (row.value(QStringLiteral("invitation_media_path")).toString().startsWith(QLatin1String("events/")))
                withMedia.append(QUuid(row.value(QStringLiteral("id")).toString()));
        }
        // Two are needed because the superseded-load test takes the first and second ids; the
        // others take the first.
        ASSERT_GE(withMedia.size(), 2) << "the demo's events carry invitation pictures";
    }

    QJsonObject &rowOf(const QUuid &id)
    {
        for (QJsonObject &row : eventsData->events) {
            if (QUuid(row.value(QStringLiteral("id")).toString()) == id)
                return row;
        }
        ADD_FAILURE() << "no such event";
        return eventsData->events.first();
    }

    // Loads `id`'s picture through a fresh store and waits for its answer.
    std::unique_ptr<OverviewArtworkStore> loaded(const QUuid &id)
    {
        auto store = std::make_unique<OverviewArtworkStore>(events);
        store->show(id);
        // Loading also ends when there is no picture, so the same wait serves rows that show
        // nothing.
        EXPECT_TRUE(waitUntil([&] { return !store->isLoading(); }, kStandInFinishes));
        return store;
    }

    std::shared_ptr<localbackend::EventsStandIn> eventsData;
    // Found in the session's object tree, so the fixture does not delete it.
    EventsState *events = nullptr;
    QList<QUuid> withMedia;
};

TEST_F(OverviewArtworkTest, RowsWithoutAPictureShowNothing)
{
    // Every row below rewrites this one event, so its original paths are copied out before the
    // loop starts.
    const QUuid id = withMedia.first();
    const QString hero = rowOf(id).value(QStringLiteral("hero_image_path")).toString();
    ASSERT_FALSE(hero.isEmpty());
    const QString invitation = rowOf(id).value(QStringLiteral("invitation_media_path")).toString();
    struct Row
    {
        const char *name;
        QJsonValue kind;
        QJsonValue invitationPath;
        QJsonValue heroPath;
        bool shows;
    };
    const QString port = QString::number(standIn.backend().port());
    // The hero is a fallback only for a null invitation path. An empty path, or one that cannot be
    // used, still counts as the event's choice and gives no picture, even with a good hero beside
    // it. Only the exact lower-case kind "video" suppresses the still.
    const Row rows[] = {
        {"stored picture", "image", invitation, hero, true},
        {"kind absent counts as a picture", QJsonValue(), invitation, hero, true},
        {"kind compared exactly", "Video", invitation, hero, true},
        {"video invitation", "video", invitation, hero, false},
        {"hero when no invitation media", "image", QJsonValue(), hero, true},
        {"empty invitation path hides the hero", "image", "", hero, false},
        {"neither path", "image", QJsonValue(), QJsonValue(), false},
        {"plain http address", "image", QStringLiteral("http://127.0.0.1:%1/storage/v1/object/public/x.png").arg(port),
         hero, false},
        {"https without a host", "image", "https:///storage/v1/object/public/x.png", hero, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QJsonObject &stored = rowOf(id);
        stored.insert(QStringLiteral("invitation_media_kind"), row.kind);
        stored.insert(QStringLiteral("invitation_media_path"), row.invitationPath);
        stored.insert(QStringLiteral("hero_image_path"), row.heroPath);
        // The edited row is published first, then the loaded list is emptied. With the event still
        // in that list the store would take the old copy and never read the edit.
        eventsData->publishEvents();
        events->events.clear();
        const auto store = loaded(id);
        EXPECT_EQ(!store->image().isNull(), row.shows);
        EXPECT_EQ(store->address().has_value(), row.shows);
        if (store->address()) {
            EXPECT_EQ(store->address()->scheme(), QStringLiteral("https"));
            EXPECT_FALSE(store->address()->host().isEmpty());
        }
    }
}

TEST_F(OverviewArtworkTest, ACachedRowSparesTheRead)
{
    const QUuid id = withMedia.first();
    // Only the local copy becomes a video; the server's row still names a picture. A picture in
    // the store would therefore show that it had asked the server.
    EventRow cached = await(events->service().fetchEvent(id), kStandInFinishes);
    cached.invitationMediaKind = QStringLiteral("video");
    events->events = {cached};
    // The store trusts the loaded list: the server's row (a picture) is not read.
    const auto store = loaded(id);
    EXPECT_TRUE(store->image().isNull());
    EXPECT_FALSE(store->address());
}

// The list first restored from this computer's cache held the event's old
// video invitation; the list read after it brings the picture: the store
// loads it, and the same row coming again loads nothing.
TEST_F(OverviewArtworkTest, ARowThatComesWithAnotherInvitationLoadsAgain)
{
    const QUuid id = withMedia.first();
    const EventRow fresh = await(events->service().fetchEvent(id), kStandInFinishes);
    // The stale row differs from the fresh one in its kind alone, so that one field has to be
    // enough to start a new load.
    EventRow stale = fresh;
    stale.invitationMediaKind = QStringLiteral("video");
    events->events = {stale};
    const auto store = loaded(id);
    ASSERT_TRUE(store->image().isNull());

    events->events = {fresh};
    // Assigning the list announces nothing by itself; the store hears of it through this signal.
    emit events->changed();
    ASSERT_TRUE(waitUntil([&] { return !store->isLoading() && !store->image().isNull(); }, kStandInFinishes));
    const QImage picture = store->image();

    emit events->changed();
    // Checked straight after the signal, with no turn of the event loop between, while a new load
    // would still be under way.
    EXPECT_FALSE(store->isLoading()) << "the row it loaded from came again";
    EXPECT_EQ(store->image(), picture);
}

TEST_F(OverviewArtworkTest, ASupersededLoadNeverShows)
{
    const QUuid first = withMedia.at(0);
    const QUuid second = withMedia.at(1);
    // Each reference picture comes from a store of its own. They must differ, or a wrong picture
    // could pass for the right one.
    const QImage secondPicture = loaded(second)->image();
    ASSERT_FALSE(secondPicture.isNull());
    ASSERT_NE(loaded(first)->image(), secondPicture) << "the two events draw different pictures";

    OverviewArtworkStore store(events);
    QList<QPair<std::optional<QUuid>, QImage>> shown;
    // Recording at each signal catches a wrong picture that shows briefly, which the final state
    // alone would miss.
    QObject::connect(&store, &OverviewArtworkStore::changed, [&] { shown.append({store.eventID(), store.image()}); });
    // The calls follow each other without an event loop turn, so the second arrives while the
    // first load is still waiting for its answer.
    store.show(first);
    store.show(second);
    ASSERT_TRUE(waitUntil([&] { return !store.isLoading(); }, kStandInFinishes));
    // Let any answer of the first load arrive too.
    QTest::qWait(100);
    EXPECT_EQ(store.eventID(), second);
    EXPECT_EQ(store.image(), secondPicture);
    for (const auto &[event, image] : std::as_const(shown)) {
        // Each signal must already carry the second event, so show(first) may not announce
        // anything on its own either. A null image is allowed, as the load may report before its
        // picture is in.
        EXPECT_EQ(event, second);
        if (!image.isNull()) {
            EXPECT_EQ(image, secondPicture);
        }
    }
}

TEST_F(OverviewArtworkTest, TheLeadEventShowsItsStillOnTheEventsCard)
{
    // A desk that leads with the events card (the demo's shows call sheets and letters).
    data->layouts.insert(userKey(), localbackend::OverviewStandIn::starterLayout());
    // The list as the stand-in holds it, not a copy an earlier test left on this computer.
    await(events->loadEvents(true), kStandInFinishes);
    openScreen();
    OverviewArtworkStore *artwork = view->artwork();
    ASSERT_TRUE(artwork);
    ASSERT_TRUE(artwork->eventID()) << "the events card asked for its lead event's still";
    ASSERT_TRUE(waitUntil([&] { return !artwork->isLoading(); }, kStandInFinishes));
    // Copied by value, because the store it comes from goes away with the view further down.
    const QUuid leadID = *artwork->eventID();
    // The demo's lead event has a video invitation, which shows no still.
    EXPECT_EQ(rowOf(leadID).value(QStringLiteral("invitation_media_kind")).toString(), QStringLiteral("video"));
    EXPECT_TRUE(artwork->image().isNull());
    EXPECT_FALSE(find(QStringLiteral("eventArtwork"), console()));

    // Its picture invitation shows when the screen comes again.
    QJsonObject &leadRow = rowOf(leadID);
    leadRow.insert(QStringLiteral("invitation_media_kind"), QStringLiteral("image"));
    // The row's own hero path serves as the invitation picture, so kind and path both describe a
    // still.
    leadRow.insert(QStringLiteral("invitation_media_path"), leadRow.value(QStringLiteral("hero_image_path")));
    eventsData->publishEvents();
    // The list is emptied and the view dropped before the screen opens again, so the new view's
    // store has to read the published row. The old `artwork` pointer is dead from the reset on and
    // is fetched anew.
    events->events.clear();
    view.reset();
    openScreen();
    artwork = view->artwork();
    ASSERT_TRUE(waitUntil([&] { return !artwork->isLoading() && !artwork->image().isNull(); }, kStandInFinishes));
    // The picture can arrive after the card was built, so the card is brought up to date before
    // its tile is looked up.
    view->refresh();
    QWidget *lead = find(QStringLiteral("focusEvent"), console());
    ASSERT_TRUE(lead);
    auto *tile = lead->findChild<OverviewEventArtwork *>(QStringLiteral("eventArtwork"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->image(), artwork->image());
    EXPECT_EQ(tile->size(), QSize(OverviewEventArtwork::kWidth, 100));
    EXPECT_EQ(tile->toolTip(), QStringLiteral("Open invitation"));
}

} // namespace
} // namespace orvo::test
