// The save-the-date hero editor's flow against the stand-in: picking files
// (size checked before reading, type from the bytes), saving into the open
// workspace's folder, removing, the image cache after both, and failed
// uploads and records.
#include "events/invitations/InvitationsTestSupport.h"

#include "events/views/invitations/StdHeroEditorModel.h"
#include "localbackend/Fault.h"
#include "localbackend/events/EventMediaStandIn.h"

namespace orvo::test {
namespace {

using localbackend::Fault;

class StdHeroFlowTest : public InvitationsTest
{
protected:
    // Loads the event, then builds a model on the store's fresh copy of it. The fixture owns the
    // model, so a second call destroys the earlier one and any reference to it is no longer valid.
    StdHeroEditorModel &editor(const QUuid &eventId)
    {
        openAndLoad(eventId);
        model = std::make_unique<StdHeroEditorModel>(*store, *store->selectedEvent, &images());
        return *model;
    }

    QString identity(const QUuid &eventId) const { return QStringLiteral("event_std_") + uuidText(eventId); }
    // Looks on disk under the keys made from the identity alone, with no address, which is how
    // cachePictureUnder() files its picture. Both sides must build the keys alike, or a picture
    // would seem evicted that was never found.
    bool identityCached(const QUuid &eventId)
    {
        return images().diskFile(imageCacheKeys(std::nullopt, identity(eventId))).has_value();
    }
    // Counts the whole bucket and not one event's files, so tests compare it with a count taken
    // earlier.
    qsizetype storedObjects()
    {
        return storage().objectNames(QString::fromLatin1(localbackend::EventMediaStandIn::kMediaBucket)).size();
    }
    QList<QJsonObject> heroCalls() const { return standIn.callsOf(QString::fromLatin1(EventsService::kSetStdHeroProcedure)); }
    // The start a stored path must have, with the workspace id in lower case: "tenants/", the id,
    // "/events/".
    QString sessionFolder() const
    {
        return QStringLiteral("tenants/") + uuidText(localbackend::demo::tenantId()).toLower() + QStringLiteral("/events/");
    }

    // Null until editor() has run; tests that work on the store alone leave it so.
    std::unique_ptr<StdHeroEditorModel> model;
};

TEST_F(StdHeroFlowTest, SavingStoresTheBytesTypeInTheSessionWorkspaceAndDropsTheOldPicture)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    StdHeroEditorModel &hero = editor(eventId);
    // A picture of the earlier image, left by an earlier visit.
    cachePictureUnder(identity(eventId));
    // The event was added without an image path, so the cached picture is what counts as a current
    // image here. The removal test shows the other side: no path and no cached picture gives
    // false.
    EXPECT_TRUE(hero.hasCurrentImage());

    // A PNG whatever its name says.
    hero.choose(writeFile(QStringLiteral("hero.jpg"), pictureBytes("PNG")));
    ASSERT_TRUE(hero.hasPick());
    EXPECT_EQ(hero.pickedExtension(), QStringLiteral("png"));
    EXPECT_FALSE(hero.pickedImage().isNull());

    EXPECT_TRUE(await(hero.save(), kStandInFinishes)) << store->errorMessage.value_or(QString()).toStdString();
    EXPECT_FALSE(store->isSavingStdHero());
    ASSERT_EQ(heroCalls().size(), 1);
    const QString path = heroCalls().first().value(QStringLiteral("p_path")).toString();
    EXPECT_TRUE(path.startsWith(sessionFolder())) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".png"))) << path.toStdString();
    // The same drawing encodes to the same bytes each time, so this checks that the file was
    // stored as picked and not encoded again.
    EXPECT_EQ(storage().objectData(QString::fromLatin1(localbackend::EventMediaStandIn::kMediaBucket), path),
              pictureBytes("PNG"));

    // The event now names the new file, its address is signed anew, and the
    // old picture is gone from the cache.
    ASSERT_TRUE(store->selectedEvent);
    EXPECT_EQ(store->selectedEvent->stdHeroImagePath, path);
    ASSERT_TRUE(store->stdHeroMediaURL);
    // The address comes from signing the new path, so it is compared by scheme and by the path it
    // contains, not as a whole.
    EXPECT_EQ(store->stdHeroMediaURL->scheme(), QStringLiteral("https"));
    EXPECT_TRUE(store->stdHeroMediaURL->path().contains(path)) << store->stdHeroMediaURL->path().toStdString();
    EXPECT_FALSE(identityCached(eventId));
}

TEST_F(StdHeroFlowTest, RemovingTheImageLeavesNoAddressNorCachedPicture)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    StdHeroEditorModel &hero = editor(eventId);
    hero.choose(writeFile(QStringLiteral("hero.webp"), pictureBytes("JPEG")));
    // JPEG bytes under a .webp name give "jpg": the type comes from the content, and the extension
    // is the short form.
    EXPECT_EQ(hero.pickedExtension(), QStringLiteral("jpg"));
    ASSERT_TRUE(await(hero.save(), kStandInFinishes));
    ASSERT_TRUE(store->stdHeroMediaURL);
    // Cached after the save on purpose. A save drops the event's cached picture itself, so one put
    // there earlier would be gone already and the check after the removal would prove nothing.
    cachePictureUnder(identity(eventId));

    EXPECT_TRUE(await(hero.remove(), kStandInFinishes)) << store->errorMessage.value_or(QString()).toStdString();
    // Removing uses the same procedure as saving, with the path left out altogether, not sent as
    // null or as an empty string.
    EXPECT_EQ(heroCalls().last().keys(), QStringList{QStringLiteral("p_event_id")});
    EXPECT_FALSE(store->stdHeroMediaURL);
    EXPECT_FALSE(store->selectedEvent->stdHeroImagePath);
    EXPECT_FALSE(identityCached(eventId));
    // "[ REMOVE IMAGE ]" has nothing left to offer.
    EXPECT_FALSE(hero.hasCurrentImage());
    EXPECT_FALSE(store->isSavingStdHero());
}

TEST_F(StdHeroFlowTest, RefusedFilesKeepTheEarlierPickAndSayWhy)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    StdHeroEditorModel &hero = editor(eventId);
    const qsizetype objectsBefore = storedObjects();
    const QByteArray png = pictureBytes("PNG");
    hero.choose(writeFile(QStringLiteral("first.png"), png));
    ASSERT_TRUE(hero.hasPick());

    QByteArray tooLarge = pictureBytes("JPEG");
    // Zeros pad a real JPEG to one byte over the limit: a picture of n bytes gets kMaxBytes + 1 -
    // n more. It still begins as a valid image, so its size is the one reason to refuse it.
    tooLarge.append(QByteArray(StdHeroEditorModel::kMaxBytes + 1 - tooLarge.size(), '\0'));
    struct Refusal
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    };
    // Each row fails for a different reason: a real image of a type not offered, text under an
    // image's name, too many bytes, and two files with the right opening bytes but no complete
    // picture behind them.
    const Refusal refusals[] = {
        {"animated.gif", pictureBytes("GIF"), "Choose a JPEG, PNG or WebP image."},
        {"notes.png", QByteArray("just some text, not a picture"), "Choose a JPEG, PNG or WebP image."},
        {"huge.jpg", tooLarge, "Hero image must be 5 MB or smaller."},
        // Image magic bytes, then the file breaks off: never uploaded.
        {"truncated.png", png.left(png.size() / 2), StdHeroEditorModel::kUnreadableText},
        {"magic-only.jpg", pictureBytes("JPEG").left(12), StdHeroEditorModel::kUnreadableText},
    };
    // The refusals follow one another on the same model, so the first pick has to survive all
    // five, and each message has to replace the one before.
    for (const Refusal &refusal : refusals) {
        hero.choose(writeFile(QString::fromLatin1(refusal.name), refusal.bytes));
        EXPECT_EQ(hero.localError(), QString::fromLatin1(refusal.message)) << refusal.name;
        EXPECT_EQ(hero.errorText(), QString::fromLatin1(refusal.message)) << refusal.name;
        EXPECT_EQ(hero.pickedData(), png) << refusal.name;
        EXPECT_EQ(hero.pickedExtension(), QStringLiteral("png")) << refusal.name;
    }

    // A file that cannot be read changes nothing.
    hero.choose(files.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(hero.pickedData(), png);

    // Exactly 5 MB is accepted, and a good file clears the message.
    QByteArray exact = pictureBytes("JPEG");
    // The counterpart of the oversized file: padding by kMaxBytes - n lands exactly on the limit,
    // which is still allowed. The zeros after the picture do not make it unreadable.
    exact.append(QByteArray(StdHeroEditorModel::kMaxBytes - exact.size(), '\0'));
    hero.choose(writeFile(QStringLiteral("exact.jpeg"), exact));
    EXPECT_FALSE(hero.localError());
    EXPECT_EQ(hero.pickedData()->size(), StdHeroEditorModel::kMaxBytes);
    EXPECT_EQ(hero.pickedExtension(), QStringLiteral("jpg"));

    hero.discard();
    EXPECT_FALSE(hero.hasPick());
    // With no pick left the extension is still answered, as "jpg", so callers need hasPick() to
    // know whether there is a file.
    EXPECT_EQ(hero.pickedExtension(), QStringLiteral("jpg"));
    // Nothing was sent for any of it.
    EXPECT_TRUE(heroCalls().isEmpty());
    EXPECT_EQ(storedObjects(), objectsBefore);
}

TEST_F(StdHeroFlowTest, FailedUploadKeepsThePickAndRecordsNothing)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    StdHeroEditorModel &hero = editor(eventId);
    hero.choose(writeFile(QStringLiteral("hero.png"), pictureBytes("PNG")));
    const QString bucketPath = QStringLiteral("/storage/v1/object/")
        + QString::fromLatin1(localbackend::EventMediaStandIn::kMediaBucket) + QLatin1Char('/');
    // Matched by the start of the path, since the object's name is not known beforehand, and for
    // POST alone, so other requests to the bucket are answered as usual.
    standIn.addFault(localbackend::RequestMatch::prefix(bucketPath, QStringLiteral("POST")),
                     Fault::status(500, R"({"statusCode":"500","error":"internal","message":"disk full"})"));

    EXPECT_FALSE(await(hero.save(), kStandInFinishes));
    EXPECT_FALSE(store->isSavingStdHero());
    ASSERT_TRUE(store->errorMessage);
    // The failure is the store's and not the model's own: errorText() passes on the store's
    // message when the file itself was fine.
    EXPECT_EQ(hero.errorText(), store->errorMessage);
    EXPECT_TRUE(hero.hasPick());
    // The upload comes first and its failure ends the save, so the event is never pointed at a
    // file that was not stored.
    EXPECT_TRUE(heroCalls().isEmpty());
    EXPECT_FALSE(store->selectedEvent->stdHeroImagePath);
}

TEST_F(StdHeroFlowTest, FailedRecordAfterUploadCanBeSavedAgain)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    StdHeroEditorModel &hero = editor(eventId);
    hero.choose(writeFile(QStringLiteral("hero.png"), pictureBytes("PNG")));
    // Taken after the pick, which uploads nothing, and before the first save, whose upload
    // succeeds here although the record then fails.
    const qsizetype objectsBefore = storedObjects();
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetStdHeroProcedure)),
                     Fault::status(500, R"({"code":"XX000","message":"internal error","details":null,"hint":null})"));

    EXPECT_FALSE(await(hero.save(), kStandInFinishes));
    EXPECT_TRUE(store->errorMessage);
    EXPECT_TRUE(hero.hasPick());
    EXPECT_FALSE(store->isSavingStdHero());

    // The same model and pick go on after the recovery; choose() is not called again, which is why
    // the failed save had to keep the pick.
    recoverWorkspace();
    EXPECT_TRUE(await(hero.save(), kStandInFinishes)) << store->errorMessage.value_or(QString()).toStdString();
    // The same picture is stored once, under its own name; the event names it.
    EXPECT_EQ(storedObjects(), objectsBefore + 1);
    EXPECT_EQ(store->selectedEvent->stdHeroImagePath, heroCalls().last().value(QStringLiteral("p_path")).toString());
}

// A save cut off by a lost sign-in publishes nothing while the operator signs
// in again; once back, the sheet says what became of it: saved (it closes,
// the event names the file) or not (said, and saved again with the file
// already uploaded, under the same key).
TEST_F(StdHeroFlowTest, SaveCutOffByTheSignInSaysWhatBecameOfItOnceBack)
{
    const QString bucketPath = QStringLiteral("/storage/v1/object/")
        + QString::fromLatin1(localbackend::EventMediaStandIn::kMediaBucket) + QLatin1Char('/');
    struct Case
    {
        const char *name;
        // Held while the sign-in is lost: the upload, or the record.
        bool holdUpload;
        bool saved;
    };
    // In the first case the upload is through and the record is held, so the answer to the record
    // comes while the operator is signed out. In the second the upload is held, and the record is
    // not sent once it ends.
    for (const Case &c : {Case{"the record answered meanwhile", false, true},
                          Case{"the upload answered meanwhile, the record was kept back", true, false}}) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
        StdHeroEditorModel &hero = editor(eventId);
        // A picture of each case's own: a stored file is named by its bytes.
        hero.choose(writeFile(QStringLiteral("hero.png"), pictureBytes("PNG", c.holdUpload ? Qt::red : Qt::green)));
        const qsizetype objectsBefore = storedObjects();
        const qsizetype recordsBefore = heroCalls().size();
        // This fault stays in force until it is removed by its number; 0 means none was added.
        // suspendNext() in the other case holds a single call and needs no clearing.
        const quint64 held = c.holdUpload
            ? standIn.addFault(localbackend::RequestMatch::prefix(bucketPath, QStringLiteral("POST")), Fault::suspend())
            : 0;
        if (!c.holdUpload)
            standIn.suspendNext(QString::fromLatin1(EventsService::kSetStdHeroProcedure));
        // Empty until save() has returned, so a save that never ended differs from one that
        // answered false. The coroutine shares ownership and can still write to it if the test
        // body leaves early.
        auto closable = std::make_shared<std::optional<bool>>();
        // The lambda captures nothing and takes both values as parameters. A coroutine keeps
        // copies of its parameters, while captures would live in the lambda object, which is gone
        // after this statement.
        RunningTask running([](StdHeroEditorModel *m, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            *out = co_await m->save();
        }(&hero, closable));
        ASSERT_TRUE(standIn.waitForSuspended());
        // The held upload stays held; taking the fault away now lets the later save of this case
        // upload without being stopped as well.
        if (held)
            standIn.removeFault(held);
        bool closed = false;
        const QMetaObject::Connection closing =
            QObject::connect(&hero, &StdHeroEditorModel::savedMeanwhile, [&closed] { closed = true; });

        // The sign-in is lost before the held call is released, so its answer arrives with no
        // session open. The other way round the save would simply finish.
        await(appState().handleTerminalLoss(), kStandInFinishes);
        standIn.releaseSuspended();
        ASSERT_TRUE(running.finish());
        EXPECT_EQ(*closable, false) << "the sheet closes only once the operator is back";
        EXPECT_FALSE(closed);
        await(appState().completeSignIn(), kStandInFinishes);
        ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
        // Waits for either outcome, a close request or a message, and leaves it to the branches
        // below to say which one was due. Waiting for the expected one alone would turn a wrong
        // outcome into a plain timeout.
        ASSERT_TRUE(waitUntil([&] { return !store->isSavingStdHero() && (closed || hero.errorText()); },
                              kStandInFinishes))
            << "nothing is said of the save once back";
        // One object more in both cases: the upload got through, even where the record did not
        // follow.
        EXPECT_EQ(storedObjects(), objectsBefore + 1);
        if (c.saved) {
            EXPECT_TRUE(closed);
            EXPECT_FALSE(hero.errorText());
            // Signing in reads the workspace again, so the selected event may be absent for a
            // moment; both it and its path are waited for.
            ASSERT_TRUE(waitUntil([&] { return store->selectedEvent && store->selectedEvent->stdHeroImagePath; },
                                  kStandInFinishes));
            EXPECT_EQ(heroCalls().size(), recordsBefore + 1);
        } else {
            EXPECT_FALSE(closed);
            ASSERT_TRUE(hero.errorText());
            EXPECT_TRUE(hero.hasPick());
            EXPECT_FALSE(store->selectedEvent->stdHeroImagePath);
            // Saved again: the file already uploaded is the one recorded.
            EXPECT_TRUE(await(hero.save(), kStandInFinishes)) << hero.errorText().value_or(QString()).toStdString();
            // The count has not moved since the first attempt: the same bytes give the same name,
            // so the second save adds no second file.
            EXPECT_EQ(storedObjects(), objectsBefore + 1);
            ASSERT_FALSE(heroCalls().isEmpty());
            EXPECT_EQ(store->selectedEvent->stdHeroImagePath, heroCalls().last().value(QStringLiteral("p_path")).toString());
        }
        // The connection writes to a local of this pass, while the model lives on until editor()
        // replaces it, so it must be cut before the pass ends.
        QObject::disconnect(closing);
    }
}

// A path changed elsewhere (another operator, the edit sheet) reaches the
// console when the event is read again: the picture of the old path goes.
TEST_F(StdHeroFlowTest, PathChangedElsewhereEvictsThatPicture)
{
    struct Case
    {
        const char *column;
        const char *identityPrefix;
    };
    for (const Case &c : {Case{"std_hero_image_path", "event_std_"}, Case{"hero_image_path", "event_hero_"}}) {
        SCOPED_TRACE(c.column);
        const QString folder = sessionFolder();
        const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"),
                                               {{QLatin1String(c.column), folder + QStringLiteral("old.jpg")}});
        openAndLoad(eventId);
        const QString identity = QString::fromLatin1(c.identityPrefix) + uuidText(eventId);
        cachePictureUnder(identity);
        // Changes the row behind the store's back: the store still holds old.jpg until the refresh
        // reads new.jpg and finds the two differ.
        events->events.last().insert(QLatin1String(c.column), folder + QStringLiteral("new.jpg"));
        events->publishEvents();
        await(store->refreshEvent(eventId, true), kStandInFinishes);
        EXPECT_FALSE(images().diskFile(imageCacheKeys(std::nullopt, identity)).has_value());

        // An unchanged path keeps its picture.
        cachePictureUnder(identity);
        // The control to the check above: this refresh finds new.jpg on both sides and the picture
        // stays, so it was the changed path that evicted it and not the reading itself.
        await(store->refreshEvent(eventId, true), kStandInFinishes);
        EXPECT_TRUE(images().diskFile(imageCacheKeys(std::nullopt, identity)).has_value());
    }
}

TEST_F(StdHeroFlowTest, SaveEndingAfterTheSelectionMovedShowsNothingOnTheNewEvent)
{
    const QUuid first = addPlanningEvent(QStringLiteral("Autumn Supper"));
    const QUuid second = addPlanningEvent(QStringLiteral("Winter Salon"));
    StdHeroEditorModel &hero = editor(first);
    hero.choose(writeFile(QStringLiteral("hero.png"), pictureBytes("PNG")));
    // Holds the record and not the upload, so the file is already stored when the selection moves.
    standIn.suspendNext(QString::fromLatin1(EventsService::kSetStdHeroProcedure));
    auto saving = std::make_shared<bool>(false);
    RunningTask running([](StdHeroEditorModel *m, std::shared_ptr<bool> out) -> QCoro::Task<void> {
        *out = co_await m->save();
    }(&hero, saving));
    ASSERT_TRUE(standIn.waitForSuspended());

    // Called directly and not through editor(), which would destroy the model whose save is still
    // running.
    openAndLoad(second);
    EXPECT_FALSE(store->isSavingStdHero());
    standIn.releaseSuspended();
    ASSERT_TRUE(running.finish());
    // The save itself succeeded and says so; what must not happen is that its path, address, error
    // or saving flag turns up on the event now open.
    EXPECT_TRUE(*saving);
    EXPECT_EQ(store->selectedEvent->id, second);
    EXPECT_FALSE(store->selectedEvent->stdHeroImagePath);
    EXPECT_FALSE(store->stdHeroMediaURL);
    EXPECT_FALSE(store->errorMessage);
    EXPECT_FALSE(store->isSavingStdHero());
    // The first event has its image all the same.
    EXPECT_TRUE(events->events.first().value(QStringLiteral("std_hero_image_path")).isString());
}

} // namespace
} // namespace orvo::test
