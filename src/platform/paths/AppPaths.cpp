#include "platform/paths/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>
#include <stdexcept>
#include <utility>

namespace orvo {

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions GroupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
    | QFile::WriteOther | QFile::ExeOther;

[[noreturn]] void failAt(const QString &what, const QString &path)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, QDir::toNativeSeparators(path)).toStdString());
}

// Makes `path` a directory only its owner can reach; its parent must exist.
void ensurePrivateDirectory(const QString &path)
{
    const QFileInfo info(path);
    bool created = false;
    if (!info.exists()) {
        // Created with its final permissions, never briefly open to others
        // (the umask can only take bits away).
        created = QDir().mkdir(path, OwnerOnly);
        if (!created && !QFileInfo(path).isDir())
            failAt(QStringLiteral("could not create the folder"), path);
    } else if (!info.isDir()) {
        failAt(QStringLiteral("not a folder"), path);
    }
    QFile file(path);
    const QFile::Permissions mode = file.permissions() & (OwnerOnly | GroupOrOther);
    // An existing folder is only ever tightened, never loosened.
    const bool wrong = created ? mode != OwnerOnly : bool(mode & GroupOrOther);
    if (wrong && !file.setPermissions(OwnerOnly))
        failAt(QStringLiteral("could not make the folder private"), path);
}

// The standard location, or `fallback` below the home folder when it is
// relative (a relative XDG variable is no location; Qt passes it on).
QString standardRoot(QStandardPaths::StandardLocation location, const char *fallback)
{
    QString base = QStandardPaths::writableLocation(location);
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QString::fromLatin1(fallback);
    return QDir(base).filePath(QStringLiteral("Orvo Tovel"));
}

} // namespace

AppPaths::AppPaths()
    : m_root(defaultRoot())
{
}

AppPaths::AppPaths(QString root)
    : m_root(std::move(root))
{
}

QString AppPaths::defaultRoot()
{
    return standardRoot(QStandardPaths::GenericDataLocation, "/.local/share");
}

QString AppPaths::defaultCacheRoot()
{
    return standardRoot(QStandardPaths::GenericCacheLocation, "/.cache");
}

AppPaths AppPaths::caches()
{
    static std::once_flag moved;
    std::call_once(moved, [] {
        // A data folder never made has nothing to move (and is not made here).
        if (!QFileInfo(defaultRoot()).isDir())
            return;
        try {
            moveOldCaches(defaultRoot(), defaultCacheRoot());
        } catch (const std::runtime_error &) {
            // No cache folder: the old caches stay, and the folder a caller
            // asks for says why (each caller answers without its cache).
        }
    });
    return AppPaths(defaultCacheRoot());
}

void AppPaths::moveOldCaches(const QString &dataRoot, const QString &cacheRoot)
{
    const QString target = AppPaths(cacheRoot).root();
    for (const char *name : {kReadCacheFolder, kImageCacheFolder, kOverviewFilmFolder, kSeasonCalendarFile}) {
        const QString old = QDir(dataRoot).filePath(QString::fromLatin1(name));
        const QFileInfo found(old);
        if (!found.exists() && !found.isSymLink())
            continue;
        const QString moved = QDir(target).filePath(QString::fromLatin1(name));
        const QFileInfo there(moved);
        if (!there.exists() && !there.isSymLink() && QDir().rename(old, moved))
            continue;
        // Removes a link, never what it points at.
        if (found.isDir() && !found.isSymLink())
            QDir(old).removeRecursively();
        else
            QFile::remove(old);
    }
}

QString AppPaths::root() const
{
    const QString parent = QFileInfo(m_root).absolutePath();
    if (!QDir().mkpath(parent))
        failAt(QStringLiteral("could not create the folder"), parent);
    ensurePrivateDirectory(m_root);
    return m_root;
}

QString AppPaths::subfolder(const QString &name) const
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\')
        || QDir::isAbsolutePath(name))
        throw std::invalid_argument("not a plain sub-folder name");
    const QString path = QDir(root()).filePath(name);
    ensurePrivateDirectory(path);
    return path;
}

} // namespace orvo
