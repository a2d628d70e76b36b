// The storage service's buckets and objects as the stand-in keeps them across
// restarts; the objects' bytes stay in their files, a new one for each write.
#include "localbackend/storage/StorageService.h"

#include "localbackend/LocalBackend.h"
#include "platform/json/IsoDateTime.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>

namespace orvo::localbackend {

namespace storage_state {

// An invalid time is kept as JSON null, which timeOf reads back as an invalid QDateTime, so an
// unset time survives the round trip. Milliseconds are written because QDateTime holds them; whole
// seconds would make a restored time differ from the saved one.
QJsonValue timeValue(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(formatIsoDateTime(time, IsoFraction::Milliseconds)) : QJsonValue(QJsonValue::Null);
}

// Null, a missing key, a non-string and a string that does not parse all give an invalid
// QDateTime, so a bad time does not cost the object its entry.
QDateTime timeOf(const QJsonValue &value)
{
    return value.isString() ? parseIsoDateTime(value.toString()).value_or(QDateTime()) : QDateTime();
}

} // namespace storage_state

// Builds the JSON once and answers the cached m_keptState until that is reset. Code that changes
// m_buckets has to reset it, as restoreState and takeBackHeldObjects do, or the next save answers
// the old buckets.
QJsonObject StorageService::saveState() const
{
    using namespace storage_state;
    if (m_keptState)
        return *m_keptState;
    QJsonObject buckets;
    for (auto b = m_buckets.cbegin(); b != m_buckets.cend(); ++b) {
        QJsonObject objects;
        for (auto o = b->objects.cbegin(); o != b->objects.cend(); ++o) {
            QJsonObject entry{
                {QStringLiteral("id"), o->id},
                {QStringLiteral("content_type"), QString::fromLatin1(o->contentType)},
                {QStringLiteral("cache_control"), o->cacheControl},
                {QStringLiteral("size"), o->size},
                {QStringLiteral("etag"), QString::fromLatin1(o->eTag)},
                {QStringLiteral("created_at"), timeValue(o->createdAt)},
                {QStringLiteral("updated_at"), timeValue(o->updatedAt)},
                {QStringLiteral("last_accessed_at"), timeValue(o->lastAccessedAt)},
            };
            // Written only when set; restoreState reads a missing key as an empty string, so
            // nothing is lost.
            if (!o->workspace.isEmpty())
                entry.insert(QStringLiteral("workspace"), o->workspace);
            if (!o->file.isEmpty())
                entry.insert(QStringLiteral("file"), o->file);
            objects.insert(o.key(), entry);
        }
        buckets.insert(b.key(), QJsonObject{{QStringLiteral("public"), b->isPublic}, {QStringLiteral("objects"), objects}});
    }
    m_keptState = QJsonObject{{QStringLiteral("buckets"), buckets}};
    return *m_keptState;
}

// Merges into m_buckets: an object under a kept key is overwritten, others stay, which is why
// rollBack clears first. Restored objects get no bytes here, so heldObjects passes over them as
// long as that is so.
void StorageService::restoreState(const QJsonObject &state, const QString &folder)
{
    using namespace storage_state;
    m_keptFolder = folder;
    m_keptState.reset();
    const QJsonObject buckets = state.value(QStringLiteral("buckets")).toObject();
    for (auto b = buckets.begin(); b != buckets.end(); ++b) {
        const QJsonObject kept = b.value().toObject();
        Bucket &bucket = m_buckets[b.key()];
        bucket.isPublic = kept.value(QStringLiteral("public")).toBool();
        const QJsonObject objects = kept.value(QStringLiteral("objects")).toObject();
        for (auto o = objects.begin(); o != objects.end(); ++o) {
            const QJsonObject entry = o.value().toObject();
            StoredObject object;
            object.id = entry.value(QStringLiteral("id")).toString();
            object.file = entry.value(QStringLiteral("file")).toString();
            // An object whose file is gone is gone; an id or a file is never a path.
            const auto plainName = [](const QString &name) {
                return !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.'));
            };
            // The names are checked before filePath is asked for a path: "a/b" fails on the slash,
            // ".." on the leading dot. An empty id is refused, while an empty file passes, since
            // saveState omits that key. Only the refused entry is skipped.
            if (object.id.isEmpty() || !plainName(object.id) || !plainName(object.file)
                || !QFileInfo::exists(filePath(object)))
                continue;
            object.contentType = entry.value(QStringLiteral("content_type")).toString().toLatin1();
            object.cacheControl = entry.value(QStringLiteral("cache_control")).toString();
            object.size = entry.value(QStringLiteral("size")).toInteger();
            object.eTag = entry.value(QStringLiteral("etag")).toString().toLatin1();
            object.createdAt = timeOf(entry.value(QStringLiteral("created_at")));
            object.updatedAt = timeOf(entry.value(QStringLiteral("updated_at")));
            object.lastAccessedAt = timeOf(entry.value(QStringLiteral("last_accessed_at")));
            object.workspace = entry.value(QStringLiteral("workspace")).toString();
            bucket.objects.insert(o.key(), object);
        }
    }
}

// The buckets themselves stay: one that the kept state does not name keeps its isPublic flag and
// ends up empty.
void StorageService::rollBack(const QJsonObject &kept, const QString &folder)
{
    for (Bucket &bucket : m_buckets)
        bucket.objects.clear();
    restoreState(kept, folder);
}

// An empty path means there is no file to delete. With a backend, the replaced file stays on disk
// until whenKept runs the first callback; the second deletes the new file instead. The paths are
// captured by value because the callbacks may outlive this call.
void StorageService::dropFileWhenKept(const QString &gone, const QString &written)
{
    if (!backend()) {
        if (!gone.isEmpty())
            QFile::remove(gone);
        return;
    }
    backend()->whenKept(
        [gone] {
            if (!gone.isEmpty())
                QFile::remove(gone);
        },
        [written] {
            if (!written.isEmpty())
                QFile::remove(written);
        });
}

struct StorageService::HeldObjects
{
    QHash<QString, Bucket> buckets;
};

// Of three objects with two in memory, the snapshot holds those two. An empty bucket counts as all
// in memory and is still held, with its flag.
std::shared_ptr<const StorageService::HeldObjects> StorageService::heldObjects() const
{
    auto held = std::make_shared<HeldObjects>();
    for (auto b = m_buckets.cbegin(); b != m_buckets.cend(); ++b) {
        Bucket &bucket = held->buckets[b.key()];
        bucket.isPublic = b->isPublic;
        // Objects and bytes are shared, not copied, while every one is in memory.
        const bool allInMemory = std::all_of(b->objects.cbegin(), b->objects.cend(),
                                             [](const StoredObject &o) { return o.bytes.has_value(); });
        if (allInMemory) {
            // QHash is implicitly shared: a later change to the live bucket detaches it and leaves
            // the snapshot as it was.
            bucket.objects = b->objects;
            continue;
        }
        for (auto o = b->objects.cbegin(); o != b->objects.cend(); ++o) {
            if (o->bytes)
                bucket.objects.insert(o.key(), o.value());
        }
    }
    return held;
}

// A held object replaces the one under the same key; other objects in the bucket remain.
void StorageService::takeBackHeldObjects(const HeldObjects &held)
{
    m_keptState.reset();
    for (auto b = held.buckets.cbegin(); b != held.buckets.cend(); ++b) {
        Bucket &bucket = m_buckets[b.key()];
        bucket.isPublic = b->isPublic;
        if (bucket.objects.isEmpty()) {
            bucket.objects = b->objects;
            continue;
        }
        for (auto o = b->objects.cbegin(); o != b->objects.cend(); ++o)
            bucket.objects.insert(o.key(), o.value());
    }
}

} // namespace orvo::localbackend
