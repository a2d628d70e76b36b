#include "platform/paths/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>

namespace orvo {
namespace {

mode_t modeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

class AppPathsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString inTemp(const QString &relative) const { return QDir(m_dir.path()).filePath(relative); }

private:
    QTemporaryDir m_dir;
};

TEST_F(AppPathsTest, RootAndSubfoldersAreCreatedPrivate)
{
    // A permissive umask must not leak into the folders.
    const mode_t previous = ::umask(0);
    const AppPaths paths(inTemp("missing-parent/Orvo Tovel"));
    const QString root = paths.root();
    const QString caches = paths.subfolder("Caches");
    ::umask(previous);

    EXPECT_EQ(root, inTemp("missing-parent/Orvo Tovel"));
    EXPECT_EQ(caches, inTemp("missing-parent/Orvo Tovel/Caches"));
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(modeOf(caches), 0700u);
}

TEST_F(AppPathsTest, LooserExistingFoldersAreTightened)
{
    const AppPaths paths(inTemp("Orvo Tovel"));
    ASSERT_TRUE(QDir().mkpath(inTemp("Orvo Tovel/Caches")));
    ASSERT_EQ(::chmod(QFile::encodeName(inTemp("Orvo Tovel")).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(inTemp("Orvo Tovel/Caches")).constData(), 0777), 0);
    QFile marker(inTemp("Orvo Tovel/Caches/kept"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    EXPECT_EQ(paths.subfolder("Caches"), inTemp("Orvo Tovel/Caches"));
    EXPECT_EQ(modeOf(inTemp("Orvo Tovel")), 0700u);
    EXPECT_EQ(modeOf(inTemp("Orvo Tovel/Caches")), 0700u);
    EXPECT_TRUE(QFile::exists(inTemp("Orvo Tovel/Caches/kept")));
}

TEST_F(AppPathsTest, TighterExistingFolderIsLeftAlone)
{
    const AppPaths paths(inTemp("Orvo Tovel"));
    ASSERT_TRUE(QDir().mkpath(inTemp("Orvo Tovel")));
    ASSERT_EQ(::chmod(QFile::encodeName(inTemp("Orvo Tovel")).constData(), 0500), 0);
    paths.root();
    EXPECT_EQ(modeOf(inTemp("Orvo Tovel")), 0500u);
    ::chmod(QFile::encodeName(inTemp("Orvo Tovel")).constData(), 0700);
}

TEST_F(AppPathsTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    const AppPaths paths(inTemp("Orvo Tovel"));
    for (const char *name : {"", ".", "..", "../escape", "a/b", "/tmp", "a\\b", "..\\escape", ":/resource"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(paths.subfolder(QString::fromUtf8(name)), std::invalid_argument);
    }
    EXPECT_FALSE(QFileInfo::exists(inTemp("escape")));
    EXPECT_FALSE(QFileInfo::exists(inTemp("Orvo Tovel/a")));
    // Dots inside a name are ordinary characters.
    EXPECT_EQ(paths.subfolder("..cache.v2"), inTemp("Orvo Tovel/..cache.v2"));
}

TEST_F(AppPathsTest, AFileInTheWayIsAnError)
{
    QFile blocker(inTemp("Orvo Tovel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(AppPaths(inTemp("Orvo Tovel")).root(), std::runtime_error);
}

// Caches an older version kept in the data folder move to the cache folder
// whole; where the cache folder already has one, the old copy is dropped.
// What is not a cache stays where it is.
TEST_F(AppPathsTest, OldCachesInTheDataFolderMoveOnceOrAreDropped)
{
    const auto write = [this](const QString &relative, const QByteArray &bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(inTemp(relative)).absolutePath()));
        QFile file(inTemp(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto read = [this](const QString &relative) -> QByteArray {
        QFile file(inTemp(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
    };
    write("data/Cache/tenant/cache.sqlite", "old read cache");
    write("data/image-cache/shared/id-1", "old image");
    write("data/season-calendar.json", "old season");
    write("data/overview-film/FocusedKoi.mp4", "old film");
    write("cache/overview-film/FocusedKoi.mp4", "current film");
    write("data/overview-layouts/layout.json", "a layout");
    ASSERT_TRUE(QFile::link(inTemp("elsewhere"), inTemp("data/image-cache/shared/link")));
    write("elsewhere/kept", "not ours");

    AppPaths::moveOldCaches(inTemp("data"), inTemp("cache"));

    const struct {
        const char *path;
        QByteArray expected;
    } rows[] = {
        {"cache/Cache/tenant/cache.sqlite", "old read cache"}, // moved
        {"cache/image-cache/shared/id-1", "old image"},
        {"cache/season-calendar.json", "old season"},          // a file entry too
        {"cache/overview-film/FocusedKoi.mp4", "current film"}, // the newer copy wins
        {"data/Cache/tenant/cache.sqlite", "<absent>"},
        {"data/image-cache/shared/id-1", "<absent>"},
        {"data/season-calendar.json", "<absent>"},
        {"data/overview-film/FocusedKoi.mp4", "<absent>"},      // dropped
        {"data/overview-layouts/layout.json", "a layout"},      // not a cache: stays
        {"elsewhere/kept", "not ours"},                         // a link's target is never touched
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(read(QString::fromLatin1(row.path)), row.expected);
    }
    EXPECT_FALSE(QFileInfo::exists(inTemp("data/overview-film")));
    EXPECT_EQ(modeOf(inTemp("cache")), 0700u);

    // Nothing left to move: a second pass changes nothing.
    AppPaths::moveOldCaches(inTemp("data"), inTemp("cache"));
    EXPECT_EQ(read("cache/Cache/tenant/cache.sqlite"), "old read cache");
    EXPECT_EQ(read("data/overview-layouts/layout.json"), "a layout");
}

// The test main points the data and cache locations at temporary folders.
TEST(AppPaths, CacheRootIsOrvoTovelUnderTheCacheLocation)
{
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Orvo Tovel");
    EXPECT_EQ(AppPaths::defaultCacheRoot(), expected);
    EXPECT_NE(AppPaths::defaultCacheRoot(), AppPaths::defaultRoot());
    EXPECT_EQ(AppPaths::caches().root(), expected);
    EXPECT_EQ(modeOf(expected), 0700u);
}

// A relative $XDG_DATA_HOME or $XDG_CACHE_HOME is no location (the base
// directory rules): the folders are never made in the working folder, but
// under the home folder's defaults.
TEST(AppPaths, RelativeLocationsFallBackToTheHomeFolders)
{
    const struct {
        const char *variable;
        QString (*root)();
        const char *expected; // below the home folder
    } cases[] = {
        {"XDG_DATA_HOME", &AppPaths::defaultRoot, "/.local/share/Orvo Tovel"},
        {"XDG_CACHE_HOME", &AppPaths::defaultCacheRoot, "/.cache/Orvo Tovel"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.variable);
        const QByteArray old = qgetenv(row.variable);
        qputenv(row.variable, "relative/folder");
        const QString root = row.root();
        qputenv(row.variable, old);
        EXPECT_EQ(root, QDir::homePath() + QString::fromLatin1(row.expected));
    }
}

// A cache location that cannot be made (a ~/.cache left to another owner) is
// told by the folder a caller asks for, which each caller answers without a
// cache, never by caches() itself; the old caches then stay where they are.
// In a process of its own: the first caches() call of a process moves them.
TEST(AppPaths, AnUnusableCacheLocationIsToldByTheFolderAskedFor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int status = 1;
            {
                QTemporaryDir dir;
                QFile blocker(QDir(dir.path()).filePath(QStringLiteral("blocked")));
                if (dir.isValid() && blocker.open(QIODevice::WriteOnly)) {
                    blocker.close();
                    qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("data"))));
                    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker.fileName() + QStringLiteral("/cache")));
                    const QString old = QDir(AppPaths::defaultRoot()).filePath(QString::fromLatin1(AppPaths::kReadCacheFolder));
                    QDir().mkpath(old);
                    try {
                        const AppPaths caches = AppPaths::caches();
                        try {
                            caches.subfolder(QString::fromLatin1(AppPaths::kReadCacheFolder));
                            status = 3; // made where it cannot be
                        } catch (const std::runtime_error &) {
                            status = QFileInfo(old).isDir() ? 0 : 4;
                        }
                    } catch (const std::exception &) {
                        status = 2; // caches() itself threw
                    }
                }
            }
            std::_Exit(status);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AppPaths, DefaultRootIsOrvoTovelUnderTheDataLocation)
{
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Orvo Tovel");
    EXPECT_EQ(AppPaths::defaultRoot(), expected);
    EXPECT_EQ(AppPaths().root(), expected);
    EXPECT_EQ(modeOf(expected), 0700u);
}

} // namespace
} // namespace orvo
