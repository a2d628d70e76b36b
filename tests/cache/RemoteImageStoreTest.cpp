#include "cache/images/ImageCacheKeys.h"
#include "cache/images/RemoteImageStore.h"
#include "localbackend/storage/StorageService.h"
#include "platform/json/UuidText.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace orvo {
namespace {

using localbackend::Fault;
using localbackend::HttpRequest;
using localbackend::HttpResponse;
using localbackend::RequestMatch;

// Only the first bytes matter to the disk tier: it sniffs, it never decodes.
QByteArray pngBytes(const QByteArray &tail)
{
    // The signature is 8 bytes, so the result is 8 bytes longer than the tail; the size limit test
    // counts on that.
    return QByteArrayLiteral("\x89PNG\r\n\x1A\n") + tail;
}

// With "ftyp" at byte 4 this passes as video and is refused as an image, whatever content type it
// is served with.
const QByteArray kStoredMp4 = QByteArrayLiteral("\0\0\0\x18" "ftypisom\0\0\x02\0isomiso2mp41moov");

class RemoteImageStoreTest : public ::testing::Test
{
protected:
    static constexpr char kBucket[] = "images";
    // Ends with the bucket's name, so it has to change together with kBucket.
    static constexpr char kPublicPrefix[] = "/storage/v1/object/public/images/";

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        standIn.trustProcessWide();
        standIn.storage().createBucket(QString::fromLatin1(kBucket), true);
    }

    // Stores the bytes at the stand-in and answers their public https address.
    QString put(const QString &name, const QByteArray &bytes, const QByteArray &type = "image/png")
    {
        EXPECT_TRUE(standIn.storage().putObject(QString::fromLatin1(kBucket), name, bytes, type));
        return publicUrl(name);
    }
    // Builds the address without storing anything, so it also serves for objects that are missing
    // or answered by a special route.
    QString publicUrl(const QString &name) const
    {
        return standIn.backend().url(QString::fromLatin1(kPublicPrefix) + name).toString();
    }
    static RequestMatch imageRequests() { return RequestMatch::prefix(QString::fromLatin1(kPublicPrefix)); }
    QList<HttpRequest> imageRequestsReceived() const
    {
        return standIn.requestsUnder(QString::fromLatin1(kPublicPrefix));
    }
    QString pathOf(const QString &name) const { return QString::fromLatin1(kPublicPrefix) + name; }

    QString folder() const { return store.directory(); }
    QString fileIn(const QString &key) const { return QDir(folder()).filePath(key); }
    // A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves
    // that the file exists.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Files of the current folder, markers included.
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    std::optional<QString> load(const QString &address, const std::optional<QString> &identity = std::nullopt,
                                RemoteMediaKind kind = RemoteMediaKind::image)
    {
        return test::await(store.localFile(address, identity, kind), test::kStandInFinishes);
    }

    // Lets every file task finish and their results reach the event loop, so
    // coroutines waiting for them have moved on.
    static void settle()
    {
        // The pool is drained first because its results only then reach the event loop. The pause
        // is a grace period, not a signal: a check after it shows that nothing happened within
        // that time.
        QThreadPool::globalInstance()->waitForDone();
        test::pauseFor(50ms);
    }

    test::StandIn standIn;
    QTemporaryDir root;
    // Declared before the store, whose callback reads it through this fixture. Changing it in a
    // test switches the folder of later calls.
    std::optional<QUuid> tenant = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    RemoteImageStore store{root.path(), [this] { return tenant; }};
};

TEST_F(RemoteImageStoreTest, FolderIsTheWorkspaceInLowerCaseOrShared)
{
    EXPECT_EQ(store.directory(), QDir(root.path()).filePath(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
    // The store asks the callback again instead of keeping the tenant it saw first, so the same
    // object now answers with another folder.
    tenant.reset();
    EXPECT_EQ(store.directory(), QDir(root.path()).filePath(QStringLiteral("shared")));

    // No workspace open: the download lands in "shared".
    const QString address = put(QStringLiteral("a.png"), pngBytes("shared"));
    const std::optional<QString> file = load(address, QStringLiteral("orvo_M1"));
    ASSERT_TRUE(file);
    EXPECT_EQ(QFileInfo(*file).absolutePath(), QDir(root.path()).filePath(QStringLiteral("shared")));
}

TEST_F(RemoteImageStoreTest, ADownloadIsStoredUnderEveryKeyPrivatelyAndServedFromDiskAfterwards)
{
    const QByteArray bytes = pngBytes("portrait");
    const QString address = put(QStringLiteral("portraits/M1.png"), bytes);
    // Computed from the bare address, while the loads below add tokens. keys[0] belongs to the
    // identity and keys[1] to the address.
    const QStringList keys = imageCacheKeys(address, QStringLiteral("orvo_M1"));
    ASSERT_EQ(keys.size(), 2);

    const std::optional<QString> file = load(address + QStringLiteral("?token=one"), QStringLiteral("orvo_M1"));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, fileIn(keys[0]));
    EXPECT_EQ(contents(fileIn(keys[0])), bytes);
    EXPECT_EQ(contents(fileIn(keys[1])), bytes);
    // The marker beside the identity's file holds the key of the address the file came from. That
    // is how a later load can tell a re-signed link from a new image.
    EXPECT_EQ(contents(fileIn(QStringLiteral("src-") + keys[0])), keys[1].toUtf8());
    // Removes the owner and user read and write bits; anything left over, such as group access or
    // an execute bit, fails the check.
    EXPECT_EQ(QFileInfo(fileIn(keys[0])).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(folder()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                   | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_EQ(store.diskFile(keys), fileIn(keys[0]));
    EXPECT_EQ(store.downloadsInFlight(), 0);

    // Served from disk: by identity alone, by the re-signed address, by both.
    EXPECT_EQ(load(QString(), QStringLiteral("orvo_M1")), fileIn(keys[0]));
    // Without an identity only the address key can match, so the address file is returned rather
    // than the identity file.
    EXPECT_EQ(load(address + QStringLiteral("?token=two")), fileIn(keys[1]));
    // "ORVO_M1" lowers to the same key as "orvo_M1", and the marker matches this address once its
    // token and fragment are dropped, so the identity's file is served.
    EXPECT_EQ(load(address + QStringLiteral("?token=three#x"), QStringLiteral("ORVO_M1")), fileIn(keys[0]));
    // Still the one request of the first load: none of the three later loads reached the server.
    EXPECT_EQ(imageRequestsReceived().size(), 1);
}

TEST_F(RemoteImageStoreTest, ImageHostsNeverSeeTheSessionTokenOrTheAnonymousKey)
{
    const QString image = put(QStringLiteral("a.png"), pngBytes("a"));
    const QString video = put(QStringLiteral("clip"), kStoredMp4, "video/mp4");
    const QString missing = publicUrl(QStringLiteral("missing.png"));
    ASSERT_TRUE(load(image, QStringLiteral("one")));
    ASSERT_TRUE(test::await(store.videoFile(video, QStringLiteral("clip")), test::kStandInFinishes));
    // A failing request has to be free of credentials as well, and it is the third of the three
    // requests counted below.
    EXPECT_FALSE(load(missing));

    const QList<HttpRequest> requests = imageRequestsReceived();
    ASSERT_EQ(requests.size(), 3);
    for (const HttpRequest &request : requests) {
        SCOPED_TRACE(request.path.toStdString());
        EXPECT_EQ(request.method, QStringLiteral("GET"));
        EXPECT_FALSE(request.hasHeader("Authorization"));
        EXPECT_FALSE(request.hasHeader("apikey"));
        EXPECT_FALSE(request.hasHeader("Cookie"));
        EXPECT_FALSE(request.query.hasQueryItem(QStringLiteral("apikey")));
    }
}

TEST_F(RemoteImageStoreTest, CallersOfOneIdentityShareOneDownloadOfTheFirstAddress)
{
    const QString first = put(QStringLiteral("first.png"), pngBytes("first"));
    const QString second = put(QStringLiteral("second.png"), pngBytes("second"));
    standIn.addFault(imageRequests(), Fault::suspend());

    QCoro::Task<std::optional<QString>> a = store.localFile(first, QStringLiteral("event_hero_E1"));
    // The first request must have arrived before the second caller starts, otherwise it would be
    // open which address gets downloaded.
    ASSERT_TRUE(standIn.waitForSuspended(1));
    QCoro::Task<std::optional<QString>> b = store.localFile(second, QStringLiteral("Event_Hero_E1"));
    // Gives the second caller time to finish its disk lookup and join the running download, or to
    // start its own, which the count below would reveal.
    settle();
    EXPECT_EQ(store.downloadsInFlight(), 1);
    standIn.releaseSuspended();

    const std::optional<QString> fileA = test::await(std::move(a), test::kStandInFinishes);
    const std::optional<QString> fileB = test::await(std::move(b), test::kStandInFinishes);
    ASSERT_TRUE(fileA);
    EXPECT_EQ(fileA, fileB);
    // The second caller asked for second.png but receives the first image: while a download for an
    // identity is running, the identity decides and not the address.
    EXPECT_EQ(contents(*fileA), pngBytes("first"));
    const QList<HttpRequest> requests = imageRequestsReceived();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, pathOf(QStringLiteral("first.png")));
    EXPECT_EQ(store.downloadsInFlight(), 0);
}

// A video hero's address warmed up as an image is refused as one; a player
// asking for the video meanwhile gets it all the same.
TEST_F(RemoteImageStoreTest, AVideoCallerNeverJoinsAnImageDownloadOfTheSameAddress)
{
    const QString address = put(QStringLiteral("hero.mp4"), kStoredMp4, "video/mp4");
    const QString identity = QStringLiteral("event_hero_E9");
    standIn.addFault(imageRequests(), Fault::suspend());
    QCoro::Task<std::optional<QString>> asImage = store.localFile(address, identity);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    // Cleared so that the video's request is answered at once, while the image's request stays
    // held. If the video caller joined the image download, its wait would end without a file.
    standIn.clearFaults();
    QCoro::Task<std::optional<QString>> asVideo = store.localFile(address, identity, RemoteMediaKind::video);
    const std::optional<QString> video = test::await(std::move(asVideo), test::kStandInFinishes);
    standIn.releaseSuspended();
    EXPECT_FALSE(test::await(std::move(asImage), test::kStandInFinishes)) << "not an image";
    // Asserted only after both coroutines have been awaited, so returning early here leaves
    // neither of them unfinished.
    ASSERT_TRUE(video) << "the video's own download";
    EXPECT_EQ(contents(*video), kStoredMp4);
}

TEST_F(RemoteImageStoreTest, ANewAddressOfAnIdentityIsFetchedButAReSignedOneIsNot)
{
    const QString before = put(QStringLiteral("old.png"), pngBytes("old"));
    const QString after = put(QStringLiteral("new.png"), pngBytes("new"));
    const QString identity = QStringLiteral("event_hero_E2");
    ASSERT_TRUE(load(before + QStringLiteral("?token=a"), identity));

    // The identity's file exists, but its marker names the key of old.png, which differs from that
    // of new.png, so the cached file does not count as a hit.
    const std::optional<QString> file = load(after + QStringLiteral("?token=b"), identity);
    ASSERT_TRUE(file);
    // The file name depends on the identity alone, so the new image takes the place of the old one
    // under the same path.
    EXPECT_EQ(*file, fileIn(imageCacheKeys({}, identity).first()));
    EXPECT_EQ(contents(*file), pngBytes("new"));
    EXPECT_EQ(imageRequestsReceived().size(), 2);

    // The same address signed again keeps its key: nothing more is fetched.
    EXPECT_EQ(load(after + QStringLiteral("?token=c"), identity), file);
    // Without an address the identity's latest image is served.
    EXPECT_EQ(load(QString(), identity), file);
    EXPECT_EQ(imageRequestsReceived().size(), 2);
}

TEST_F(RemoteImageStoreTest, PrefetchRunsBatchesOfFourAndSkipsAddressesItCannotLoad)
{
    QList<RemoteImageSource> sources;
    QStringList paths;
    for (int i = 0; i < 9; ++i) {
        const QString name = QStringLiteral("p%1.png").arg(i);
        sources.append({put(name, pngBytes(name.toUtf8())), QStringLiteral("orvo_%1").arg(i)});
        paths.append(pathOf(name));
    }
    // The unloadable entries land between p2 and p3, p3 and p4, and p4 and p5. If they took up
    // places, the first batch would hold only p0 to p2; the expected batches stay at p0 to p3, p4
    // to p7 and p8.
    sources.insert(3, {std::nullopt, QStringLiteral("orvo_absent")});
    sources.insert(5, {QString(), QStringLiteral("orvo_empty")});
    sources.insert(7, {QStringLiteral("ftp://127.0.0.1/p.png"), QStringLiteral("orvo_ftp")});
    // Persistent, so that the requests of the later batches are held as well and each batch can be
    // looked at on its own.
    standIn.addFault(imageRequests(), Fault::suspend().persistent());

    store.prefetch(sources);
    // Collected as a set because the requests within a batch may arrive in any order.
    const auto heldPaths = [this] {
        QSet<QString> held;
        for (const HttpRequest &request : standIn.suspendedRequests())
            held.insert(request.path);
        return held;
    };
    const QList<QList<QString>> batches = {paths.mid(0, 4), paths.mid(4, 4), paths.mid(8)};
    // For the first batch this waits for four held requests, then expects the wait for a fifth to
    // time out after 300 ms. Only releasing the batch lets the next one start.
    for (const QList<QString> &batch : batches) {
        ASSERT_TRUE(standIn.waitForSuspended(batch.size()));
        // Nothing of the next batch starts while this one is held.
        EXPECT_FALSE(standIn.waitForSuspended(batch.size() + 1, 300ms));
        EXPECT_EQ(heldPaths(), QSet<QString>(batch.begin(), batch.end()));
        standIn.releaseSuspended();
    }
    // Each of the nine loadable sources ends up with one "url-" file, so their number shows that
    // the last batch has been written. The pattern leaves out identity files and markers.
    ASSERT_TRUE(test::waitUntil([this] { return QDir(folder()).entryList({"url-*"}, QDir::Files).size() == 9; },
                                test::kStandInFinishes));
    EXPECT_EQ(imageRequestsReceived().size(), 9);

    // Already cached: a second prefetch only checks the files.
    store.prefetch(sources);
    settle();
    EXPECT_EQ(imageRequestsReceived().size(), 9);
    // Nothing loadable: nothing starts.
    store.prefetch({{std::nullopt, QStringLiteral("x")}, {QStringLiteral("data:image/png;base64,AA"), {}}});
    EXPECT_EQ(store.downloadsInFlight(), 0);
}

TEST_F(RemoteImageStoreTest, FailedAnswersLeaveNothingAndTheNextCallTriesAgain)
{
    struct Case
    {
        const char *name;
        HttpResponse response;
    };
    const Case cases[] = {
        {"404", HttpResponse::text(404, "not found")},
        {"500", HttpResponse::text(500, "boom")},
        {"200 with an empty body", HttpResponse::text(200, QByteArray(), "image/png")},
        {"200 with an error page", HttpResponse::text(200, "<html>sign in</html>", "text/html")},
        {"200 with an SVG", HttpResponse::text(200, "<svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml")},
        {"200 with a video where an image is expected", HttpResponse::text(200, kStoredMp4, "video/mp4")},
    };
    int expectedRequests = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("failing.png");
        // All cases use the same path, so the route has to be removed at the end of each round to
        // make way for the next answer.
        const quint64 route = standIn.backend().answer(RequestMatch::exact(QStringLiteral("GET"), pathOf(name)),
                                                       c.response);
        const QString address = publicUrl(name) + QStringLiteral("?token=secret-bearer");
        EXPECT_FALSE(load(address, QStringLiteral("orvo_F")));
        // A failure is not remembered: the same address and identity reach the server again
        // straight away.
        EXPECT_FALSE(load(address, QStringLiteral("orvo_F")));
        expectedRequests += 2;
        EXPECT_EQ(imageRequestsReceived().size(), expectedRequests);
        // Neither a partial file nor a marker may stay behind. A marker without its image would
        // claim a source for something that is not there.
        EXPECT_EQ(filesInFolder(), QStringList());
        EXPECT_EQ(store.downloadsInFlight(), 0);
        standIn.backend().removeRoute(route);
    }
}

TEST_F(RemoteImageStoreTest, ABodyOverTheLimitIsAbortedAndOneAtTheLimitIsKept)
{
    // 8 bytes of signature plus kMaxDownloadBytes - 8 of filler give exactly the limit; the body
    // for over.png is one byte longer.
    const QByteArray atLimit = pngBytes(QByteArray(RemoteImageStore::kMaxDownloadBytes - 8, 'x'));
    ASSERT_EQ(atLimit.size(), RemoteImageStore::kMaxDownloadBytes);
    const QString over = put(QStringLiteral("over.png"), atLimit + 'y');
    const QString limit = put(QStringLiteral("limit.png"), atLimit);

    EXPECT_FALSE(load(over, QStringLiteral("big")));
    EXPECT_EQ(filesInFolder(), QStringList());
    EXPECT_EQ(store.downloadsInFlight(), 0);

    // Uses the identity of the aborted download, which shows that the abort left nothing behind
    // that blocks a later load.
    const std::optional<QString> kept = load(limit, QStringLiteral("big"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(QFileInfo(*kept).size(), RemoteImageStore::kMaxDownloadBytes);
}

TEST_F(RemoteImageStoreTest, AnAddressThatIsNotHttpsIsNeverFetched)
{
    const QString https = put(QStringLiteral("a.png"), pngBytes("a"));
    QString http = https;
    // Swaps the five letters of "https" for four, so host, port and path still point at an object
    // that exists. Only the scheme can be the reason for the refusal.
    http.replace(0, 5, QStringLiteral("http"));
    for (const QString &address : {http, QStringLiteral("HTTP://127.0.0.1/a.png"),
                                   QStringLiteral("ftp://127.0.0.1/a.png"), QStringLiteral("file:///etc/hostname"),
                                   QStringLiteral("qrc:/orvo/a.png"),
                                   QStringLiteral("data:image/png;base64,iVBORw0KGgo="), QString()}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_FALSE(load(address, QStringLiteral("orvo_N")));
        EXPECT_FALSE(test::await(store.videoFile(address, QStringLiteral("orvo_N")), test::kStandInFinishes));
    }
    store.prefetch({{http, QStringLiteral("orvo_N")}});
    settle();
    EXPECT_TRUE(standIn.requests().isEmpty());
    EXPECT_EQ(filesInFolder(), QStringList());
}

TEST_F(RemoteImageStoreTest, InvalidateDuringADownloadCancelsItThenRemovesTheFiles)
{
    const QString address = put(QStringLiteral("hero.png"), pngBytes("hero"));
    const QString identity = QStringLiteral("event_hero_E3");
    QStringList forgotten;
    // Each call overwrites the list, so it holds the keys of the latest invalidation only.
    store.onForgotten = [&forgotten](const QStringList &keys) { forgotten = keys; };
    standIn.addFault(imageRequests(), Fault::suspend());

    QCoro::Task<std::optional<QString>> loading = store.localFile(address, identity);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    // Awaited while the answer is still held, so invalidating must cancel the download instead of
    // waiting for it to finish.
    test::await(store.invalidate(address, identity), test::kStandInFinishes);

    EXPECT_EQ(store.downloadsInFlight(), 0);
    // The caller that was waiting gets no file; cancelling ends its wait instead of leaving it
    // hanging.
    EXPECT_FALSE(test::await(std::move(loading), test::kStandInFinishes));
    EXPECT_EQ(forgotten, imageCacheKeys(address, identity));
    EXPECT_EQ(filesInFolder(), QStringList());
    standIn.releaseSuspended();

    // A later load downloads afresh.
    ASSERT_TRUE(load(address, identity));
    // One request was cancelled and one is new. The fault was not persistent, so the second
    // request is answered without clearing it.
    EXPECT_EQ(imageRequestsReceived().size(), 2);
    EXPECT_EQ(filesInFolder().size(), 3); // identity file, its marker, address file

    // Invalidating what is stored removes every key's file and marker.
    test::await(store.invalidate(address, identity), test::kStandInFinishes);
    EXPECT_EQ(filesInFolder(), QStringList());
    EXPECT_FALSE(store.diskFile(imageCacheKeys(address, identity)));
}

TEST_F(RemoteImageStoreTest, VideoFileCopiesTheCachedMediaUnderAMediaName)
{
    // The brand in these bytes is "isom", which alone would give mp4. The address ends in ".MOV",
    // and that extension wins, in lower case and with the token ignored.
    const QString address = put(QStringLiteral("clips/Hero.MOV"), kStoredMp4, "video/quicktime");
    const std::optional<QString> copy =
        test::await(store.videoFile(address + QStringLiteral("?token=t"), QStringLiteral("event_video_E4")),
                    test::kStandInFinishes);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(QFileInfo(*copy).fileName().startsWith(QLatin1String("video-")));
    EXPECT_TRUE(copy->endsWith(QLatin1String(".mov")));
    // The copy sits beside the cached files, in the folder of the current workspace.
    EXPECT_EQ(QFileInfo(*copy).absolutePath(), folder());
    EXPECT_EQ(contents(*copy), kStoredMp4);

    // The same bytes asked for as an image are not kept.
    const QString asImage = put(QStringLiteral("clips/poster"), kStoredMp4, "image/png");
    EXPECT_FALSE(load(asImage, QStringLiteral("event_poster_E4")));
    // The refusal has to hold on disk too, under both the identity key and the address key, or a
    // later lookup would serve the video as an image.
    EXPECT_FALSE(store.diskFile(imageCacheKeys(asImage, QStringLiteral("event_poster_E4"))));
}

} // namespace
} // namespace orvo
