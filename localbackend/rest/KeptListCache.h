#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QString>

#include "localbackend/rest/RecordsByKey.h"

#include <any>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvo::localbackend::procedure_kit {

// What an area's kept lists were last turned into, by name, so that a write
// costs what it changed, not the length of the list it belongs to.
//
// A list of records (QList<QJsonObject>) and records by key
// (QHash<QString, QJsonObject>) are compared record by record with what was
// last kept: a record still shares its data with its kept form until a write
// changes it (the write detaches it), so a pass over the records' identities
// finds what changed without holding a copy of the list (a copy would make
// every write to the list copy it whole, which costs more). A long list
// is kept in chunks (an array of arrays of records) and many records by key
// in buckets (an array of objects, or of groups of them when there are many),
// each built again only when one of its
// records changed, so the journal's comparison walks one chunk. takeBack()
// reads every form. Other lists are kept whole, built again only when they
// changed (detected through a shared copy).
//
// The area's whole kept state then goes through settled(): the very object of
// the last save while none of its lists and none of its other values moved,
// which the backend's comparison with what it last wrote takes at once.
class KeptListCache
{
public:
    // Longer lists are kept in chunks of at most this many records, and
    // more records by key in buckets of about kBucket (a bucket's comparison
    // reads its keys, a chunk's only its records' identities).
    static constexpr qsizetype kChunk = 128;
    static constexpr qsizetype kBucket = 16;
    // Past this many buckets they are kept in groups of this many (an array
    // of arrays of objects), so neither a write nor the journal's comparison
    // walks every bucket.
    static constexpr qsizetype kGroup = 64;

    template <typename Records, typename Build>
    QJsonValue kept(const char *name, const Records &records, [[maybe_unused]] Build build)
    {
        Entry &entry = m_entries[QLatin1String(name)];
        if constexpr (std::is_same_v<Records, QList<QJsonObject>>) {
            return keptList(entry, records);
        } else if constexpr (std::is_same_v<Records, QHash<QString, QJsonObject>>) {
            return keptByKey(entry, records, std::nullopt);
        } else if constexpr (std::is_same_v<Records, RecordsByKey>) {
            return keptByKey(entry, records.all(), records.takeTouched());
        } else {
            if (const auto *source = std::any_cast<Records>(&entry.source); source && source->isSharedWith(records))
                return entry.json;
            m_moved = true;
            entry.source = records;
            entry.json = build(records);
            return entry.json;
        }
    }

    QJsonObject settled(QJsonObject state);

private:
    struct Chunks;
    struct Buckets;
    struct Entry
    {
        std::any source;
        QJsonValue json;
        std::shared_ptr<Chunks> chunks;
        std::shared_ptr<Buckets> buckets;
    };

    QJsonValue keptList(Entry &entry, const QList<QJsonObject> &records);
    // The chunks holding the records between the `p` kept at the front and
    // the `q` kept at the back, built again as their records line up.
    static void rebuildAligned(Chunks &c, const QList<QJsonObject> &records, qsizetype p, qsizetype q);
    // `touched`: the only keys whose records may have changed in place
    // (RecordsByKey); none: every record is looked at.
    QJsonValue keptByKey(Entry &entry, const QHash<QString, QJsonObject> &records,
                         const std::optional<QList<QString>> &touched);

    QHash<QString, Entry> m_entries;
    std::optional<QJsonObject> m_previous;
    bool m_moved = false;
};

// The records a kept list holds, whole or in chunks; the records by key a
// kept object holds, whole or in buckets.
QList<QJsonObject> keptRecords(const QJsonValue &kept);
QJsonObject keptRecordsByKey(const QJsonValue &kept);

} // namespace orvo::localbackend::procedure_kit
