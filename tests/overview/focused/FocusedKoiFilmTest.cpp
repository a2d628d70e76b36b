// The koi film of the empty focused card, through the installed hero video
// plugin: it runs only while asked to and its window is shown, the player is
// made once, and a narrow view shows the whole picture on black.
#include "support/Await.h"
#include "support/StandIn.h"

#include "design/video/HeroVideoPlugin.h"
#include "design/video/HeroVideoPlugins.h"
#include "overview/views/widgets/focused/FocusedKoiFilm.h"
#include "platform/paths/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The player's state through Qt's properties: the test links nothing of the plugin.
int playbackState(const FocusedKoiFilm &film)
{
    // No surface exists until the film first runs, so -1 means "no player" and stays apart from 0,
    // the value of a stopped one.
    QObject *player = film.surface() ? film.surface()->mediaPlayer() : nullptr;
    return player ? player->property("playbackState").toInt() : -1;
}

// These follow QMediaPlayer::PlaybackState, where stopped is 0, playing 1 and paused 2. They are
// plain ints because the state is read as an int property.
constexpr int kPlaying = 1;
constexpr int kPaused = 2;

TEST(FocusedKoiFilmTest, TheFilmRunsOnlyWhileAskedAndItsWindowIsShown)
{
    const QString film = FocusedKoiFilm::bundledFilm();
    ASSERT_FALSE(film.isEmpty()) << "the console bundles its koi film";
    QWidget window;
    window.resize(640, 200);
    auto *koi = new FocusedKoiFilm(HeroVideoPlugins::installed(), film, &window);
    koi->resize(640, 200);
    EXPECT_FALSE(koi->poster().isNull());
    // The window is shown before play is asked for, so the request is the one condition still
    // missing when the next two checks run.
    window.show();
    EXPECT_FALSE(koi->isRunning()) << "not asked to play yet";
    EXPECT_EQ(koi->surface(), nullptr) << "no player before the film should run";

    koi->setPlaying(true);
    // The surface must exist as soon as setPlaying returns, without a wait. The assertion stops
    // the test here because the lines below dereference it.
    ASSERT_TRUE(koi->surface()) << "the hero video plugin did not load from "
                                << HeroVideoPlugins::installedFolder().toStdString();
    EXPECT_TRUE(koi->isRunning());
    HeroVideoSurface *surface = koi->surface();
    EXPECT_EQ(surface->geometry(), koi->rect()) << "640 points wide: the film fills the card";
    // isRunning is checked at once, but the player may need time to start, so its own state is
    // polled.
    ASSERT_TRUE(waitUntil([&] { return playbackState(*koi) == kPlaying; }, kStandInFinishes));

    // Two flags part here: isPlaying keeps what was asked, while isRunning also needs the window
    // on show. Minimising leaves the first true and turns the second false.
    window.showMinimized();
    ASSERT_TRUE(waitUntil([&] { return !koi->isRunning(); }, kStandInFinishes)) << "a minimised window pauses it";
    EXPECT_TRUE(koi->isPlaying());
    EXPECT_EQ(playbackState(*koi), kPaused);
    window.showNormal();
    ASSERT_TRUE(waitUntil([&] { return koi->isRunning(); }, kStandInFinishes));
    EXPECT_EQ(koi->surface(), surface) << "the same player is taken up again";

    koi->setPlaying(false);
    EXPECT_FALSE(koi->isRunning());
    EXPECT_EQ(playbackState(*koi), kPaused);
}

TEST(FocusedKoiFilmTest, ANarrowViewShowsTheWholePictureAndNoFilmLeavesThePoster)
{
    EXPECT_FALSE(FocusedKoiFilm::fillsAtWidth(449));
    EXPECT_TRUE(FocusedKoiFilm::fillsAtWidth(450));
    QWidget window;
    auto *koi = new FocusedKoiFilm(HeroVideoPlugins::installed(), FocusedKoiFilm::bundledFilm(), &window);
    // 449 is the widest view that does not fill. The picture spans those 449 points, and its own
    // proportions then give a height below 300.
    koi->resize(449, 300);
    window.resize(449, 300);
    window.show();
    koi->setPlaying(true);
    ASSERT_TRUE(koi->surface());
    const QRect shown = koi->surface()->geometry();
    EXPECT_EQ(shown.width(), 449);
    EXPECT_LT(shown.height(), 300) << "letter-boxed on black";
    // The surface already exists, so this also checks that a living player is laid out again when
    // the width crosses 450.
    koi->resize(450, 300);
    EXPECT_EQ(koi->surface()->geometry(), koi->rect()) << "from 450 points it fills, cropped";

    QTemporaryDir empty;
    QWidget other;
    // The path is not empty but names no file, a different case from the empty path in the last
    // test.
    auto *still = new FocusedKoiFilm(HeroVideoPlugins::installed(), empty.filePath("missing.mp4"), &other);
    other.show();
    still->setPlaying(true);
    EXPECT_EQ(still->surface(), nullptr);
    EXPECT_FALSE(still->isRunning()) << "the poster alone";
    EXPECT_FALSE(still->poster().isNull());
}

TEST(FocusedKoiFilmTest, WithoutAFolderForTheFilmTheCardKeepsItsPoster)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString unpacked = FocusedKoiFilm::unpackFilm(AppPaths(dir.filePath(QStringLiteral("support"))));
    EXPECT_TRUE(QFileInfo(unpacked).isFile()) << "a folder that can be made takes the film";

    // The support folder's parent is a plain file: no folder can be made under it.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The starting text is not empty, so the isEmpty check below passes only if unpackFilm
    // returned and its result was assigned.
    QString film = QStringLiteral("not asked");
    EXPECT_NO_THROW(film = FocusedKoiFilm::unpackFilm(AppPaths(dir.filePath(QStringLiteral("blocked/support")))));
    EXPECT_TRUE(film.isEmpty());
    QWidget window;
    auto *still = new FocusedKoiFilm(HeroVideoPlugins::installed(), film, &window);
    window.show();
    still->setPlaying(true);
    EXPECT_EQ(still->surface(), nullptr);
    EXPECT_FALSE(still->poster().isNull()) << "the poster alone";
}

} // namespace
} // namespace orvo::test
