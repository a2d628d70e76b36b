#include "design/controls/DeskButtonChrome.h"
#include "design/images/TovelImageCache.h"
#include "events/preview/TinyClip.h"
#include "events/preview/views/CachedRemoteVideo.h"
#include "design/video/HeroVideoPlugin.h"
#include "events/preview/views/PreviewPlugins.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/storage/StorageService.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using State = CachedRemoteVideo::State;

QString writeClip(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(tiny_clip::movie());
    return path;
}

// The installed video plugin, as the console loads it; the tests reach its
// media player through Qt's properties and link nothing of the plugin.
HeroVideoPlugin *installedVideo()
{
    return PreviewPlugins::installed().heroVideo();
}

std::unique_ptr<HeroVideoSurface> loopingPlayer(const QUrl &url)
{
    HeroVideoPlugin *video = installedVideo();
    return std::unique_ptr<HeroVideoSurface>(video ? video->makeLoopingPlayer(url, nullptr) : nullptr);
}

TEST(LoopingVideoPlayer, LoopsFromTheStartSilently)
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(writeClip(dir, QStringLiteral("clip.mov")));
    const std::unique_ptr<HeroVideoSurface> view = loopingPlayer(url);
    ASSERT_NE(view, nullptr) << "the video plugin did not load from " << PreviewPlugins::installedFolder().toStdString();
    view->resize(160, 90);
    view->show();
    ASSERT_NE(view->mediaPlayer(), nullptr);
    EXPECT_EQ(view->mediaPlayer()->property("audioOutput").value<QObject *>(), nullptr);
    // The clip lasts a second; it must come round again and again.
    ASSERT_TRUE(waitUntil([&] { return view->loopCount() >= 2; }, std::chrono::seconds(15)));
    EXPECT_FALSE(view->currentFrame().isNull());
    // Playing again: at the moment a loop ends the player may be between the end and the restart.
    EXPECT_TRUE(waitUntil([&] { return view->mediaPlayer()->property("playbackState").toInt() == 1; },
                          std::chrono::seconds(2)));
    // Not a burst of restarts at the end: about one loop per second.
    EXPECT_LE(view->loopCount(), 8);
}

TEST(LoopingVideoPlayer, SameFileKeepsThePlayerAnotherReplacesIt)
{
    QTemporaryDir dir;
    const QUrl first = QUrl::fromLocalFile(writeClip(dir, QStringLiteral("a.mov")));
    const QUrl second = QUrl::fromLocalFile(writeClip(dir, QStringLiteral("b.mov")));
    const std::unique_ptr<HeroVideoSurface> view = loopingPlayer(first);
    ASSERT_NE(view, nullptr);
    QObject *player = view->mediaPlayer();
    view->updateUrl(first);
    EXPECT_EQ(view->mediaPlayer(), player);
    view->updateUrl(second);
    EXPECT_NE(view->mediaPlayer(), player);
    EXPECT_EQ(view->currentUrl(), second);
    EXPECT_EQ(view->mediaPlayer()->property("source").toUrl(), second);
}

// The first frame of a clip, no larger than asked; nothing from bytes that
// are no movie.
TEST(FirstVideoFrame, IsTakenWithinItsBoundsOrNotAtAll)
{
    QTemporaryDir dir;
    const QString clip = writeClip(dir, QStringLiteral("clip.mov"));
    const QString junkPath = dir.filePath(QStringLiteral("junk.mov"));
    QFile junk(junkPath);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, '\x5a'));
    junk.close();

    HeroVideoPlugin *video = installedVideo();
    ASSERT_NE(video, nullptr);
    const QImage full = await(firstVideoFrame(video, clip, CancelToken()), std::chrono::seconds(20));
    ASSERT_FALSE(full.isNull());
    const QImage small = await(firstVideoFrame(video, clip, CancelToken(), std::chrono::seconds(5), QSize(16, 16)),
                               std::chrono::seconds(20));
    ASSERT_FALSE(small.isNull());
    EXPECT_LE(small.width(), 16);
    EXPECT_LE(small.height(), 16);
    EXPECT_LT(small.width() * small.height(), full.width() * full.height());
    EXPECT_TRUE(await(firstVideoFrame(video, junkPath, CancelToken()), std::chrono::seconds(20)).isNull());
    EXPECT_TRUE(await(isPlayableVideoFile(video, clip, CancelToken()), std::chrono::seconds(20)));
    EXPECT_FALSE(await(isPlayableVideoFile(video, junkPath, CancelToken()), std::chrono::seconds(20)));
}

TEST(LoopingVideoPlayer, AspectFillCropsInsteadOfLetterboxing)
{
    struct Case
    {
        QSizeF frame;
        QSizeF target;
        QRectF source;
    };
    const Case cases[] = {
        {{160, 90}, {100, 100}, {35, 0, 90, 90}},
        {{90, 160}, {100, 100}, {0, 35, 90, 90}},
        {{160, 90}, {320, 180}, {0, 0, 160, 90}},
        {{100, 100}, {200, 100}, {0, 25, 100, 50}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(aspectFillSource(c.frame, c.target), c.source);
}

// The video through the image cache, downloaded from the stand-in's storage
// over https and played from the private local copy.
class CachedRemoteVideoTest : public ::testing::Test
{
protected:
    static constexpr char kBucket[] = "orvo-event-invitation-media";

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        standIn.trustProcessWide();
        standIn.storage().createBucket(QString::fromLatin1(kBucket), true);
    }

    QUrl put(const QString &name, const QByteArray &bytes, const QByteArray &type)
    {
        EXPECT_TRUE(standIn.storage().putObject(QString::fromLatin1(kBucket), name, bytes, type));
        return standIn.backend().url(QStringLiteral("/storage/v1/object/public/") + QLatin1String(kBucket) + '/' + name);
    }

    bool waitForState(CachedRemoteVideo &video, State state)
    {
        return waitUntil([&] { return video.state() == state; }, std::chrono::seconds(20));
    }

    StandIn standIn;
    QTemporaryDir root;
    TovelImageCache cache{root.filePath(QStringLiteral("image-cache")), [] { return std::optional<QUuid>(); }};
    const QString identity = QStringLiteral("event_hero_5C0B7A11-3F9E-4B2D-8E61-0F4A2C9D7B35");
};

TEST_F(CachedRemoteVideoTest, PlaysFromThePrivateCopyAndAgainFromTheIdentity)
{
    const QUrl url = put(QStringLiteral("hero.mov"), tiny_clip::movie(), "video/quicktime");
    CachedRemoteVideo video(&cache, url, identity);
    video.resize(200, 250);
    video.show();
    EXPECT_EQ(video.state(), State::loading);
    EXPECT_EQ(video.placeholderText(), QString::fromUtf8("Loading video\u2026"));
    ASSERT_TRUE(waitForState(video, State::playing));
    ASSERT_TRUE(video.playUrl());
    const QFileInfo copy(video.playUrl()->toLocalFile());
    EXPECT_TRUE(copy.fileName().startsWith(QStringLiteral("video-")));
    EXPECT_EQ(copy.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    ASSERT_NE(video.player(), nullptr);
    // The clip's first frame stands in until the player draws its own.
    EXPECT_FALSE(video.poster().isNull());
    EXPECT_EQ(video.player()->poster(), video.poster());
    EXPECT_TRUE(waitUntil([&] { return !video.player()->currentFrame().isNull(); }, std::chrono::seconds(10)));

    // A new signed address of the same video, then no address at all: the
    // copy kept under the identity plays without another download.
    const qsizetype downloads = standIn.requestsUnder(QStringLiteral("/storage/v1/object/public/")).size();
    CachedRemoteVideo again(&cache, std::nullopt, identity);
    again.show();
    ASSERT_TRUE(waitForState(again, State::playing));
    EXPECT_EQ(standIn.requestsUnder(QStringLiteral("/storage/v1/object/public/")).size(), downloads);
}

TEST_F(CachedRemoteVideoTest, UnplayableOrUnreachableEndsInTheFailedState)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    struct Case
    {
        const char *name;
        std::optional<QUrl> url;
        std::optional<QString> identity;
    };
    const Case cases[] = {
        {"an image stored as the video", put(QStringLiteral("still.png"), png, "image/png"), QStringLiteral("event_hero_A")},
        {"neither address nor cached file", std::nullopt, QStringLiteral("event_hero_B")},
        {"plain http", QUrl(QStringLiteral("http://127.0.0.1:9/hero.mov")), QStringLiteral("event_hero_C")},
    };
    for (const Case &c : cases) {
        CachedRemoteVideo video(&cache, c.url, c.identity);
        video.show();
        ASSERT_TRUE(waitForState(video, State::failed)) << c.name;
        EXPECT_EQ(video.placeholderText(), QStringLiteral("Video preview unavailable")) << c.name;
        EXPECT_TRUE(video.retryButton()->isVisibleTo(&video)) << c.name;
        EXPECT_EQ(video.player(), nullptr) << c.name;
    }
}

TEST_F(CachedRemoteVideoTest, RetryShowsLoadingAgainBeforeTheNewOutcome)
{
    CachedRemoteVideo video(&cache, std::nullopt, identity);
    video.show();
    ASSERT_TRUE(waitForState(video, State::failed));
    const QString before = video.loadKey();
    // Meanwhile the video reaches the cache under its identity.
    const QUrl url = put(QStringLiteral("late.mov"), tiny_clip::movie(), "video/quicktime");
    CachedRemoteVideo warm(&cache, url, identity);
    warm.show();
    ASSERT_TRUE(waitForState(warm, State::playing));

    video.retryButton()->click();
    EXPECT_NE(video.loadKey(), before);
    EXPECT_EQ(video.state(), State::loading);
    EXPECT_EQ(video.placeholderText(), QString::fromUtf8("Loading video\u2026"));
    EXPECT_TRUE(waitForState(video, State::playing));
}

// A console without the video plugin: a still placeholder that says so,
// without a retry, and the checks answer no.
TEST_F(CachedRemoteVideoTest, WithoutThePluginShowsTheStillPlaceholder)
{
    QTemporaryDir empty;
    PreviewPlugins none(empty.path());
    const QUrl url = put(QStringLiteral("absent.mov"), tiny_clip::movie(), "video/quicktime");
    for (int attempt = 0; attempt < 2; ++attempt) { // the first load, then the known absence
        CachedRemoteVideo video(none, &cache, url, identity);
        video.resize(200, 250);
        video.show();
        ASSERT_TRUE(waitForState(video, State::unavailable)) << attempt;
        EXPECT_EQ(video.placeholderText(), QStringLiteral("Video preview unavailable"));
        EXPECT_FALSE(video.retryButton()->isVisibleTo(&video));
        EXPECT_EQ(video.player(), nullptr);
        video.retry();
        EXPECT_EQ(video.state(), State::unavailable);
    }
    EXPECT_TRUE(none.heroVideoTried());
    EXPECT_EQ(none.heroVideo(), nullptr);
    EXPECT_FALSE(await(isPlayableVideoFile(nullptr, QStringLiteral("/nowhere.mov"), CancelToken())));
    EXPECT_TRUE(await(firstVideoFrame(nullptr, QStringLiteral("/nowhere.mov"), CancelToken())).isNull());
}

TEST_F(CachedRemoteVideoTest, LeavingTheScreenWhileLoadingStartsNoPlayer)
{
    const QUrl url = put(QStringLiteral("slow.mov"), tiny_clip::movie(), "video/quicktime");
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/public/")),
                     localbackend::Fault::suspend());
    CachedRemoteVideo video(&cache, url, identity);
    video.show();
    ASSERT_TRUE(standIn.waitForSuspended(1));
    video.hide();
    standIn.releaseSuspended();
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return clock.elapsed() > 1500; }, std::chrono::seconds(3));
    EXPECT_EQ(video.player(), nullptr);
    EXPECT_NE(video.state(), State::playing);
}

} // namespace
} // namespace orvo::test
