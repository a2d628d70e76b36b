#include "events/overview/EventOverviewTestSupport.h"

#include "events/service/EventMedia.h"
#include "localbackend/Fault.h"
#include "localbackend/storage/StorageService.h"

namespace orvo::test {
namespace {

// An event of the signed-in workspace whose invitation hero is a stored PNG.
class EventHeroChangeTest : public EventsStateTest
{
protected:
    void SetUp() override
    {
        EventsStateTest::SetUp();
        eventId = addEvent(QStringLiteral("Gallery Night"));
        oldHero = event_media::eventFolder(events->tenant(), eventId) + QStringLiteral("/hero.png");
        // The object is stored before the row names it and before the event is opened, so the
        // loaded event never points at a missing file.
        ASSERT_TRUE(standIn.storage().putObject(overviewMediaBucket(), oldHero, overviewImageBytes(), "image/png"));
        QJsonObject *row = events->event(uuidText(eventId));
        // Both path fields start on the same object, so a test can tell which of them a change
        // touched: an image replaces both, a video only the invitation path.
        row->insert(QStringLiteral("invitation_media_path"), oldHero);
        row->insert(QStringLiteral("hero_image_path"), oldHero);
        row->insert(QStringLiteral("invitation_media_kind"), QStringLiteral("image"));
        events->publishEvents();
        openAndLoad(eventId);
        ASSERT_TRUE(store->selectedEvent);
    }

    // Reads the backend's row, not the store's copy. The event must still exist, as the pointer is
    // not checked. A null or missing value reads as an empty string.
    QString stored(const char *key) { return events->event(uuidText(eventId))->value(QLatin1String(key)).toString(); }
    QStringList eventObjects() const
    {
        // The closing slash keeps out a folder whose name merely begins with this one's.
        const QString folder = event_media::eventFolder(events->tenant(), eventId) + QLatin1Char('/');
        QStringList out;
        for (const QString &name : standIn.storage().objectNames(overviewMediaBucket())) {
            if (name.startsWith(folder))
                out.append(name);
        }
        return out;
    }

    QUuid eventId;
    QString oldHero;
};

TEST_F(EventHeroChangeTest, ANewImageIsStoredUnderANewNameAndTheOldFileGoesAfterTheSave)
{
    const qint64 revision = store->heroMediaRevision;
    const QByteArray jpeg = overviewImageBytes("JPEG");
    // The name the operator's file had plays no part: the type is the bytes'.
    ASSERT_TRUE(await(store->changeEventHero(eventId, InvitationMediaChange::image(jpeg, QStringLiteral("png"))),
                      kStandInFinishes));
    const QString path = stored("invitation_media_path");
    EXPECT_NE(path, oldHero);
    EXPECT_TRUE(event_media::isObjectOfEvent(path, events->tenant(), eventId));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(stored("hero_image_path"), path);
    EXPECT_EQ(stored("invitation_media_kind"), QStringLiteral("image"));
    // One exact list shows two things at once: the new file is there and the old one is gone.
    EXPECT_EQ(eventObjects(), QStringList{path});
    EXPECT_EQ(standIn.storage().objectData(overviewMediaBucket(), path), jpeg);
    EXPECT_EQ(store->heroMediaRevision, revision + 1);
    ASSERT_TRUE(store->selectedEvent);
    EXPECT_EQ(store->selectedEvent->invitationMediaPath, path);
    EXPECT_FALSE(store->errorMessage);

    // A second pick of the same bytes is yet another name.
    ASSERT_TRUE(await(store->changeEventHero(eventId, InvitationMediaChange::image(jpeg, QStringLiteral("jpg"))),
                      kStandInFinishes));
    EXPECT_NE(stored("invitation_media_path"), path);
    // Still one object, so the second change removed the first change's file as well.
    EXPECT_EQ(eventObjects().size(), 1);
}

TEST_F(EventHeroChangeTest, AFailingSaveLeavesTheOldHeroAndRemovesTheNewFile)
{
    const qint64 revision = store->heroMediaRevision;
    // Only the save is made to fail. The upload is not matched by this fault, so there is a new
    // file to clean up.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kUpdateEventProcedure)),
                     localbackend::Fault::status(400, R"({"code":"P0001","message":"Event is locked",)"
                                                      R"("details":null,"hint":null})"));
    EXPECT_FALSE(await(store->changeEventHero(eventId, InvitationMediaChange::image(overviewImageBytes("JPEG"),
                                                                                     QStringLiteral("jpg"))),
                       kStandInFinishes));
    EXPECT_TRUE(store->errorMessage);
    EXPECT_EQ(stored("invitation_media_path"), oldHero);
    EXPECT_EQ(stored("hero_image_path"), oldHero);
    EXPECT_EQ(eventObjects(), QStringList{oldHero});
    // The revision moves only with a saved change, here not at all.
    EXPECT_EQ(store->heroMediaRevision, revision);
    ASSERT_TRUE(store->selectedEvent);
    EXPECT_EQ(store->selectedEvent->invitationMediaPath, oldHero);
}

TEST_F(EventHeroChangeTest, AVideoRemovalAndRefusalsEachDoWhatTheySay)
{
    ASSERT_TRUE(await(store->changeEventHero(eventId, InvitationMediaChange::video(overviewVideoBytes(true),
                                                                                    QStringLiteral("mp4"))),
                      kStandInFinishes));
    const QString video = stored("invitation_media_path");
    // The type again comes from the bytes: the hint says mp4 and the stored name ends in .mov.
    EXPECT_TRUE(video.endsWith(QStringLiteral(".mov")));
    EXPECT_EQ(stored("invitation_media_kind"), QStringLiteral("video"));
    EXPECT_EQ(stored("hero_image_path"), oldHero) << "a video leaves the image hero field alone";

    ASSERT_TRUE(await(store->changeEventHero(eventId, InvitationMediaChange::remove()), kStandInFinishes));
    // Removal clears both paths, also the image path the video had left standing, and the kind
    // goes back to image.
    EXPECT_EQ(stored("invitation_media_path"), QString());
    EXPECT_EQ(stored("hero_image_path"), QString());
    EXPECT_EQ(stored("invitation_media_kind"), QStringLiteral("image"));

    // Nothing to do, and bytes of the wrong kind: neither reaches storage.
    const qsizetype uploads = standIn.requestsUnder(QStringLiteral("/storage/v1/object/")).size();
    EXPECT_TRUE(await(store->changeEventHero(eventId, InvitationMediaChange::unchanged()), kStandInFinishes));
    EXPECT_FALSE(await(store->changeEventHero(eventId, InvitationMediaChange::video(overviewImageBytes(),
                                                                                     QStringLiteral("mp4"))),
                       kStandInFinishes));
    EXPECT_TRUE(store->errorMessage);
    EXPECT_EQ(standIn.requestsUnder(QStringLiteral("/storage/v1/object/")).size(), uploads);
}

// The change is refused once the operator opened another event: nothing of
// it shows over that one, and the hero stays as it was.
TEST_F(EventHeroChangeTest, ARefusalLandingOnceAnotherEventIsOpenSaysNothingThere)
{
    // Both events exist before the loop, as each row switches from one to the other.
    const QUuid other = addEvent(QStringLiteral("Opened Meanwhile"));
    const struct
    {
        const char *name;
        InvitationMediaChange change;
    } rows[] = {
        {"a new image", InvitationMediaChange::image(overviewImageBytes("JPEG"), QStringLiteral("jpg"))},
        {"the hero removed", InvitationMediaChange::remove()},
    };
    standIn.fail(QStringLiteral("orvo_console_update_event"), QStringLiteral("42501"), QStringLiteral("permission denied"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The row before ended with the other event open, so the first one is opened again.
        openAndLoad(eventId);
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_console_update_event")),
                         localbackend::Fault::holdAnswer().times(1));
        RunningTask running(withoutAnswer(store->changeEventHero(eventId, row.change)));
        // Waiting for the held request makes sure the change has left before the other event is
        // opened. Without it the switch could come first and the test would prove nothing.
        ASSERT_TRUE(standIn.waitForSuspended()) << "the refusal is held";
        openAndLoad(other);
        standIn.releaseSuspended();
        ASSERT_TRUE(running.finish());
        standIn.clearFaults();
        EXPECT_EQ(store->shownEventId(), other);
        EXPECT_FALSE(store->errorMessage) << store->errorMessage->toStdString();
        // This reads the first event's row, although the other event is the one now open.
        EXPECT_EQ(stored("invitation_media_path"), oldHero);
    }
}

TEST_F(EventHeroChangeTest, TheStorageFolderIsTheSignedInWorkspaces)
{
    // A record naming another workspace is not written into that one's folder.
    store->selectedEvent->tenantId = QUuid::createUuid();
    // Every request is counted, not just uploads: the mismatch is caught before anything at all is
    // sent.
    const qsizetype before = standIn.requests().size();
    EXPECT_FALSE(await(store->changeEventHero(eventId, InvitationMediaChange::image(overviewImageBytes(),
                                                                                     QStringLiteral("png"))),
                       kStandInFinishes));
    EXPECT_TRUE(store->errorMessage);
    EXPECT_EQ(standIn.requests().size(), before);
    EXPECT_EQ(stored("invitation_media_path"), oldHero);
}

} // namespace
} // namespace orvo::test
