/*
 * Keeps downloaded images as files named by cache key, with the folder on disk as the sole state.
 * Storing writes a body and then its marker; lookup reads the marker back to decide whether an
 * identity's file still belongs to the wanted address.
 */
#include "cache/images/ImageCacheFiles.h"

#include "cache/images/ImageCacheKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orvo::imagefiles {

namespace {

// Longer than any address key ("url-" and 64 hex digits): a bigger marker is
// not one of ours.
constexpr qint64 kMaxMarkerBytes = 256;

// "id-abc" gives "src-id-abc". The different prefix keeps a marker from sharing a name with an
// image file.
QString markerName(const QString &identityKey)
{
    return QStringLiteral("src-") + identityKey;
}

bool ensurePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

} // namespace

std::optional<QString> recordedSourceKey(const QString &folder, const QString &identityKey)
{
    QFile marker(QDir(folder).filePath(markerName(identityKey)));
    // The size is checked before reading, so an oversized file is not loaded and counts as no
    // marker.
    if (!marker.open(QIODevice::ReadOnly) || marker.size() > kMaxMarkerBytes)
        return std::nullopt;
    return QString::fromUtf8(marker.readAll());
}

std::optional<QString> findCachedFile(const QString &folder, const QStringList &keys)
{
    const QDir dir(folder);
    // With keys "id-a" and "url-x" and a marker holding "url-y", "id-a" is passed over and "url-x"
    // is tried. A missing marker also counts as a mismatch.
    const std::optional<QString> addressKey = addressKeyOf(keys);
    for (const QString &key : keys) {
        const QString path = dir.filePath(key);
        if (!QFileInfo(path).isFile())
            continue;
        // The identity's file is of another address: fetch the new one.
        if (addressKey && isIdentityKey(key) && recordedSourceKey(folder, key) != addressKey)
            continue;
        return path;
    }
    return std::nullopt;
}

bool writePrivateFileAtomically(const QString &path, const QByteArray &bytes)
{
    // The old file stays in place until commit(), so a reader sees the old or the new content but
    // no partly written one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::optional<QString> storeDownloadedBody(const QString &folder, const QStringList &keys,
                                           const std::optional<QString> &sourceKey, const QByteArray &body)
{
    if (keys.isEmpty())
        return std::nullopt;
    // A failure here shows as failed writes below.
    ensurePrivateFolder(folder);
    const QDir dir(folder);
    for (const QString &key : keys) {
        // The body goes before the marker. If work stops between them, the old marker does not
        // match a changed address and the image is fetched again; the reverse order would vouch
        // for the old body.
        if (!writePrivateFileAtomically(dir.filePath(key), body))
            continue;
        if (isIdentityKey(key) && sourceKey)
            writePrivateFileAtomically(dir.filePath(markerName(key)), sourceKey->toUtf8());
    }
    // One successful write is enough: if the identity file fails, the address file can still be
    // returned.
    return findCachedFile(folder, keys);
}

void removeCachedFiles(const QString &folder, const QStringList &keys)
{
    const QDir dir(folder);
    for (const QString &key : keys) {
        // The image goes first; a marker left alone is harmless, since lookup requires the image
        // file.
        QFile::remove(dir.filePath(key));
        if (isIdentityKey(key))
            QFile::remove(dir.filePath(markerName(key)));
    }
}

} // namespace orvo::imagefiles
