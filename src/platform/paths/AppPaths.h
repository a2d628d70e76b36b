#pragma once

#include <QString>

namespace orvo {

// The console's folders on disk: its application-support folder, "Orvo
// Tovel" under the user's data location (~/.local/share on Linux: layouts,
// preferences of its own), and its cache folder, "Orvo Tovel" under the
// user's cache location (~/.cache: the read cache, the image cache, the
// unpacked Overview film, the season calendar's copy; nothing there is the
// only copy of anything); a relative XDG variable counts as unset. Both and
// their sub-folders are private to the user: created 0700, and tightened to
// 0700 when found looser. Both getters
// create what is missing and throw std::runtime_error when they cannot.
class AppPaths
{
public:
    // The cache folder's entries, by name.
    static constexpr char kReadCacheFolder[] = "Cache";
    static constexpr char kImageCacheFolder[] = "image-cache";
    static constexpr char kOverviewFilmFolder[] = "overview-film";
    static constexpr char kSeasonCalendarFile[] = "season-calendar.json";

    // The data folder.
    AppPaths();
    // Another root, for tests.
    explicit AppPaths(QString root);

    QString root() const;
    // One level below the root. Throws std::invalid_argument for a name that
    // is not a single plain component (empty, ".", "..", containing "/" or
    // "\", absolute), which could point outside the folder.
    QString subfolder(const QString &name) const;

    static QString defaultRoot();
    static QString defaultCacheRoot();

    // The cache folder. The first call in a process moves the caches an
    // older version kept in the data folder (moveOldCaches); never throws:
    // a cache folder that cannot be made is told by root() and subfolder().
    static AppPaths caches();

    // Moves each cache entry (the names above) found in `dataRoot` into
    // `cacheRoot`; one that is already there, or cannot be moved (another
    // file system), is deleted from `dataRoot` instead: a cache is read
    // afresh. `cacheRoot` is made private first. Throws std::runtime_error
    // when it cannot be made.
    static void moveOldCaches(const QString &dataRoot, const QString &cacheRoot);

private:
    QString m_root;
};

} // namespace orvo
