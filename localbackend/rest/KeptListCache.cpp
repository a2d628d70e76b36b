#include "localbackend/rest/KeptListCache.h"

#include <algorithm>
#include <cstring>

namespace orvo::localbackend::procedure_kit {

namespace {

// The data a record holds: one shared pointer, the same for two records
// that share it.
const void *identity(const QJsonObject &record)
{
    static_assert(sizeof(QJsonObject) == sizeof(void *));
    const void *pointer = nullptr;
    std::memcpy(&pointer, static_cast<const void *>(&record), sizeof pointer);
    return pointer;
}

// How many of the records from the front (or, `fromBack`, from the back)
// are the ones whose identities `ids` holds, looking at at most `most`: a
// record is one pointer, so blocks of them compare as memory at once.
qsizetype sameRun(const QList<QJsonObject> &records, const std::vector<const void *> &ids, qsizetype most,
                  bool fromBack)
{
    static_assert(sizeof(QJsonObject) == sizeof(const void *));
    constexpr qsizetype kBlock = 64;
    const qsizetype n = records.size();
    const qsizetype m = qsizetype(ids.size());
    const auto recordAt = [&](qsizetype k) { return records.constData() + (fromBack ? n - k - 1 : k); };
    const auto idAt = [&](qsizetype k) { return ids.data() + (fromBack ? m - k - 1 : k); };
    qsizetype run = 0;
    while (run + kBlock <= most) {
        const qsizetype first = fromBack ? run + kBlock - 1 : run;
        if (std::memcmp(static_cast<const void *>(recordAt(first)), idAt(first), kBlock * sizeof(const void *)) != 0)
            break;
        run += kBlock;
    }
    while (run < most && identity(*recordAt(run)) == *idAt(run))
        ++run;
    return run;
}

QJsonArray arrayOf(const QList<QJsonObject> &records, qsizetype from, qsizetype to)
{
    QJsonArray array;
    for (qsizetype i = from; i < to; ++i)
        array.append(records.at(i));
    return array;
}

} // namespace

// A long list as its chunks: chunk i holds the records [ends[i-1], ends[i]).
struct KeptListCache::Chunks
{
    std::vector<const void *> ids; // each record's identity as last kept
    std::vector<qsizetype> ends;
    QList<QJsonArray> chunks;
    bool whole = true; // kept as one flat array (a short list)
    QJsonValue form;

    // The chunk holding the record at `index` as last kept (the last chunk past the end).
    qsizetype chunkAt(qsizetype index) const
    {
        const qsizetype at = qsizetype(std::upper_bound(ends.begin(), ends.end(), index) - ends.begin());
        return std::min(at, qsizetype(chunks.size()) - 1);
    }
    qsizetype startOf(qsizetype chunk) const { return chunk == 0 ? 0 : ends[std::size_t(chunk - 1)]; }

    // Chunks [first, last] replaced by `rebuilt` (ending at `rebuiltEnds` in
    // the new numbering), the later chunks' ends moved by what was added or
    // removed, and the identities of the changed records [p, n - q) taken.
    void splice(qsizetype first, qsizetype last, const QList<QJsonArray> &rebuilt,
                const std::vector<qsizetype> &rebuiltEnds, const QList<QJsonObject> &records, qsizetype p,
                qsizetype q)
    {
        const qsizetype n = records.size();
        const qsizetype m = qsizetype(ids.size());
        chunks.remove(first, last - first + 1);
        for (qsizetype i = 0; i < rebuilt.size(); ++i)
            chunks.insert(first + i, rebuilt.at(i));
        std::vector<qsizetype> moved(ends.begin(), ends.begin() + first);
        moved.insert(moved.end(), rebuiltEnds.begin(), rebuiltEnds.end());
        for (auto it = ends.begin() + last + 1; it != ends.end(); ++it)
            moved.push_back(*it + (n - m));
        ends = std::move(moved);
        ids.erase(ids.begin() + p, ids.begin() + (m - q));
        std::vector<const void *> added;
        for (qsizetype i = p; i < n - q; ++i)
            added.push_back(identity(records.at(i)));
        ids.insert(ids.begin() + p, added.begin(), added.end());
    }
};

namespace {

// Past this many records changed in place in a stretch of the same length,
// they may as well have moved: the chunks are built again as they line up.
constexpr qsizetype kShifted = 16;

qsizetype changedAt(const QList<QJsonObject> &records, const std::vector<const void *> &ids, qsizetype from,
                    qsizetype to)
{
    qsizetype changed = 0;
    for (qsizetype i = from; i < to; ++i)
        changed += identity(records.at(i)) != ids[std::size_t(i)] ? 1 : 0;
    return changed;
}

// For each record of the new stretch [from, newTo), where it was in the old
// one [from, oldTo) when it is kept (the very same data, the positions
// increasing), else -1. Records kept in order, a few added, removed or
// changed here and there line up in one pass; past many misses in a row
// (a long run added or removed), the old records are looked up by identity.
std::vector<qsizetype> keptFrom(const std::vector<const void *> &ids, const QList<QJsonObject> &records,
                                qsizetype from, qsizetype oldTo, qsizetype newTo)
{
    constexpr qsizetype kLookAhead = 8;
    std::vector<qsizetype> kept(std::size_t(newTo - from), -1);
    const auto idAt = [&records](qsizetype j) { return identity(records.at(j)); };
    qsizetype i = from;
    qsizetype misses = 0;
    qsizetype j = from;
    for (; j < newTo && misses <= 4 * kLookAhead; ++j) {
        const void *id = idAt(j);
        if (i < oldTo && ids[std::size_t(i)] == id) {
            kept[std::size_t(j - from)] = i++;
            misses = 0;
            continue;
        }
        bool lined = false;
        for (qsizetype k = 1; k <= kLookAhead && !lined; ++k) {
            if (i + k < oldTo && ids[std::size_t(i + k)] == id) {
                // Old records removed before it.
                i += k;
                kept[std::size_t(j - from)] = i++;
                lined = true;
            } else if (i < oldTo && j + k < newTo && idAt(j + k) == ids[std::size_t(i)]) {
                // New records added before the old one: they are not kept.
                j += k;
                kept[std::size_t(j - from)] = i++;
                lined = true;
            }
        }
        if (lined) {
            misses = 0;
            continue;
        }
        // Changed in place: it takes the old record's place.
        ++misses;
        if (i < oldTo)
            ++i;
    }
    if (j < newTo) {
        QHash<const void *, qsizetype> oldAt;
        oldAt.reserve(oldTo - i);
        for (qsizetype k = i; k < oldTo; ++k)
            oldAt.insert(ids[std::size_t(k)], k);
        qsizetype last = i - 1;
        for (; j < newTo; ++j) {
            const auto found = oldAt.constFind(idAt(j));
            if (found != oldAt.constEnd() && found.value() > last)
                kept[std::size_t(j - from)] = last = found.value();
        }
    }
    return kept;
}

} // namespace

void KeptListCache::rebuildAligned(Chunks &c, const QList<QJsonObject> &records, qsizetype p, qsizetype q)
{
    const qsizetype n = records.size();
    const qsizetype m = qsizetype(c.ids.size());
    const qsizetype c0 = c.chunkAt(p);
    const qsizetype c1 = c.chunkAt(std::max(p, m - q - 1));
    // In the new numbering, the records from the first chunk's start to the
    // last one's end, each given the chunk it belongs to: a record kept
    // (the very same data, in order) stays in its chunk, any other goes with
    // the record before it.
    const qsizetype start = c.startOf(c0);
    const qsizetype end = c.ends[std::size_t(c1)] + (n - m);
    const std::vector<qsizetype> kept = keptFrom(c.ids, records, p, m - q, n - q);
    std::vector<qsizetype> chunkOf(std::size_t(end - start));
    qsizetype current = c0;
    for (qsizetype j = start; j < end; ++j) {
        qsizetype chunk = c0;
        if (j >= n - q) {
            chunk = c1;
        } else if (j >= p) {
            if (const qsizetype was = kept[std::size_t(j - p)]; was >= 0)
                current = c.chunkAt(was);
            chunk = current;
        }
        chunkOf[std::size_t(j - start)] = chunk;
    }
    // Each chunk's records now; one the same as before keeps its form.
    QList<QJsonArray> rebuilt;
    std::vector<qsizetype> rebuiltEnds;
    qsizetype from = start;
    for (qsizetype chunk = c0; chunk <= c1; ++chunk) {
        qsizetype to = from;
        while (to < end && chunkOf[std::size_t(to - start)] == chunk)
            ++to;
        const qsizetype oldFrom = c.startOf(chunk);
        const qsizetype oldTo = c.ends[std::size_t(chunk)];
        bool unchanged = to - from == oldTo - oldFrom;
        for (qsizetype i = 0; unchanged && i < to - from; ++i)
            unchanged = identity(records.at(from + i)) == c.ids[std::size_t(oldFrom + i)];
        if (unchanged) {
            rebuilt.append(c.chunks.at(chunk));
            rebuiltEnds.push_back(to);
        } else if (to > from) {
            // A chunk grown past twice its size is split evenly.
            const qsizetype count = to - from;
            const qsizetype pieces = count > 2 * kChunk ? (count + kChunk - 1) / kChunk : 1;
            for (qsizetype i = 0; i < pieces; ++i) {
                const qsizetype a = from + count * i / pieces;
                const qsizetype b = from + count * (i + 1) / pieces;
                rebuilt.append(arrayOf(records, a, b));
                rebuiltEnds.push_back(b);
            }
        }
        from = to;
    }
    c.splice(c0, c1, rebuilt, rebuiltEnds, records, p, q);
}

// Records by key in buckets by the key's hash; `order` is the records'
// keys and identities in the hash's order as last kept (the keys held, so
// that no new key takes a gone key's place in memory).
struct KeptListCache::Buckets
{
    std::vector<std::pair<QString, const void *>> order;
    QList<QJsonObject> buckets; // empty: kept as one flat object
    QList<QJsonArray> groups;   // empty: the buckets kept as one array
    QJsonValue form;
};

QJsonValue KeptListCache::keptList(Entry &entry, const QList<QJsonObject> &records)
{
    if (!entry.chunks)
        entry.chunks = std::make_shared<Chunks>();
    Chunks &c = *entry.chunks;
    const qsizetype n = records.size();
    const qsizetype m = qsizetype(c.ids.size());
    const bool first = c.form.isUndefined();
    // The records the same from either end.
    const qsizetype shorter = std::min(n, m);
    const qsizetype p = sameRun(records, c.ids, shorter, false);
    if (!first && p == n && n == m)
        return c.form;
    const qsizetype q = sameRun(records, c.ids, shorter - p, true);
    m_moved = true;

    const bool whole = n <= kChunk;
    if (first || whole || c.whole) {
        // Built whole: a short list stays one array; a long one is split evenly.
        c.ids.resize(std::size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            c.ids[std::size_t(i)] = identity(records.at(i));
        c.chunks.clear();
        c.ends.clear();
        c.whole = whole;
        if (whole) {
            c.form = arrayOf(records, 0, n);
            return c.form;
        }
        for (qsizetype from = 0; from < n; from += kChunk) {
            const qsizetype to = std::min(n, from + kChunk);
            c.chunks.append(arrayOf(records, from, to));
            c.ends.push_back(to);
        }
    } else if (const qsizetype c0 = c.chunkAt(p), c1 = c.chunkAt(std::max(p, m - q - 1));
               c1 - c0 > 1 && (n != m || changedAt(records, c.ids, p, m - q) > kShifted)) {
        // Changes far apart, and records added, removed or moved among them
        // (the writes of one turn kept together): each record stays in its
        // chunk, so only the chunks whose records changed are built again.
        rebuildAligned(c, records, p, q);
    } else if (n == m) {
        // Records changed in place: each chunk holding one is built again
        // with its bounds as they were.
        const auto chunkAt = [&c](qsizetype index) { return c.chunkAt(index); };
        qsizetype built = -1;
        for (qsizetype i = p; i < n - q; ++i) {
            const void *now = identity(records.at(i));
            if (now == c.ids[std::size_t(i)])
                continue;
            c.ids[std::size_t(i)] = now;
            const qsizetype chunk = chunkAt(i);
            if (chunk == built)
                continue;
            built = chunk;
            c.chunks[chunk] = arrayOf(records, chunk == 0 ? 0 : c.ends[std::size_t(chunk - 1)], c.ends[std::size_t(chunk)]);
        }
    } else {
        // The chunks holding the changed records [p, m - q) (or, for records
        // only added at p, the chunk there) are built again from the records
        // now in their place, split evenly into chunks no longer than kChunk.
        const auto chunkAt = [&c](qsizetype index) { return c.chunkAt(index); };
        const qsizetype last = qsizetype(c.chunks.size()) - 1;
        const qsizetype firstChunk = std::min(chunkAt(p), last);
        const qsizetype lastChunk = m - q > p ? std::min(chunkAt(m - q - 1), last) : firstChunk;
        const qsizetype start = firstChunk == 0 ? 0 : c.ends[std::size_t(firstChunk - 1)];
        const qsizetype end = c.ends[std::size_t(lastChunk)] + (n - m);
        QList<QJsonArray> rebuilt;
        std::vector<qsizetype> rebuiltEnds;
        const qsizetype count = end - start;
        const qsizetype pieces = (count + kChunk - 1) / kChunk;
        for (qsizetype i = 0; i < pieces; ++i) {
            const qsizetype from = start + count * i / pieces;
            const qsizetype to = start + count * (i + 1) / pieces;
            rebuilt.append(arrayOf(records, from, to));
            rebuiltEnds.push_back(to);
        }
        c.splice(firstChunk, lastChunk, rebuilt, rebuiltEnds, records, p, q);
    }
    QJsonArray form;
    for (const QJsonArray &chunk : std::as_const(c.chunks))
        form.append(chunk);
    c.form = form;
    return c.form;
}

QJsonValue KeptListCache::keptByKey(Entry &entry, const QHash<QString, QJsonObject> &records,
                                    const std::optional<QList<QString>> &touched)
{
    if (!entry.buckets)
        entry.buckets = std::make_shared<Buckets>();
    Buckets &b = *entry.buckets;
    // What moved, in the hash's own order; a key added, removed or moved
    // builds the whole form again.
    bool rebuild = b.form.isUndefined() || qsizetype(b.order.size()) != records.size();
    QList<QString> changed;
    if (!rebuild && touched) {
        // Only these keys' records may have changed; the order as last kept
        // is left as it was (a later look at every record finds them again
        // and builds their buckets again, equal).
        for (const QString &key : *touched) {
            if (!records.contains(key)) {
                rebuild = true;
                break;
            }
            changed.append(key);
        }
        if (!rebuild && changed.isEmpty())
            return b.form;
    } else if (!rebuild) {
        std::size_t i = 0;
        for (auto it = records.cbegin(); it != records.cend(); ++it, ++i) {
            if (it.key().constData() != b.order[i].first.constData()) {
                rebuild = true;
                break;
            }
            if (const void *now = identity(it.value()); now != b.order[i].second) {
                changed.append(it.key());
                b.order[i].second = now;
            }
        }
        if (!rebuild && changed.isEmpty())
            return b.form;
    }
    m_moved = true;
    if (!rebuild && b.buckets.isEmpty() && records.size() > kChunk)
        rebuild = true;
    if (rebuild) {
        b.order.clear();
        b.order.reserve(std::size_t(records.size()));
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            b.order.emplace_back(it.key(), identity(it.value()));
    }
    const auto bucketOf = [&b](const QString &key) { return qsizetype(qHash(key, 0) % std::size_t(b.buckets.size())); };
    if (rebuild) {
        b.buckets.clear();
        b.groups.clear();
        if (records.size() <= kChunk) {
            // Few: one object, its keys inserted in order.
            QStringList keys = records.keys();
            keys.sort();
            QJsonObject object;
            for (const QString &key : std::as_const(keys))
                object.insert(key, records.value(key));
            b.form = object;
            return b.form;
        }
        qsizetype count = 1;
        while (count * kBucket < records.size())
            count *= 2;
        b.buckets.resize(count);
        QList<QStringList> keys(count);
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            keys[bucketOf(it.key())].append(it.key());
        for (qsizetype i = 0; i < count; ++i) {
            keys[i].sort();
            for (const QString &key : std::as_const(keys[i]))
                b.buckets[i].insert(key, records.value(key));
        }
        if (count > kGroup) {
            for (qsizetype from = 0; from < count; from += kGroup) {
                QJsonArray group;
                for (qsizetype i = from; i < from + kGroup; ++i)
                    group.append(b.buckets.at(i));
                b.groups.append(group);
            }
        }
    } else if (b.buckets.isEmpty()) {
        QJsonObject object = b.form.toObject();
        b.form = QJsonValue();
        for (const QString &key : std::as_const(changed))
            object.insert(key, records.value(key));
        b.form = object;
        return b.form;
    } else {
        QList<qsizetype> changedBuckets;
        for (const QString &key : std::as_const(changed)) {
            const qsizetype at = bucketOf(key);
            b.buckets[at].insert(key, records.value(key));
            if (!changedBuckets.contains(at))
                changedBuckets.append(at);
        }
        if (!b.groups.isEmpty()) {
            // Only the groups holding a changed bucket change; the others
            // keep their shared form.
            QJsonArray form = b.form.toArray();
            b.form = QJsonValue();
            for (const qsizetype at : std::as_const(changedBuckets)) {
                const qsizetype group = at / kGroup;
                QJsonArray &held = b.groups[group];
                held.replace(at % kGroup, b.buckets.at(at));
                form.replace(group, held);
            }
            b.form = form;
            return b.form;
        }
    }
    QJsonArray form;
    if (b.groups.isEmpty()) {
        for (const QJsonObject &bucket : std::as_const(b.buckets))
            form.append(bucket);
    } else {
        for (const QJsonArray &group : std::as_const(b.groups))
            form.append(group);
    }
    b.form = form;
    return b.form;
}

QJsonObject KeptListCache::settled(QJsonObject state)
{
    bool same = !m_moved && m_previous && m_previous->size() == state.size();
    for (auto it = state.constBegin(); same && it != state.constEnd(); ++it) {
        if (!m_entries.contains(it.key()))
            same = m_previous->value(it.key()) == it.value();
    }
    m_moved = false;
    if (same)
        return *m_previous;
    m_previous = state;
    return state;
}

QList<QJsonObject> keptRecords(const QJsonValue &kept)
{
    QList<QJsonObject> records;
    for (const QJsonValue &value : kept.toArray()) {
        if (value.isArray()) {
            for (const QJsonValue &record : value.toArray())
                records.append(record.toObject());
        } else {
            records.append(value.toObject());
        }
    }
    return records;
}

QJsonObject keptRecordsByKey(const QJsonValue &kept)
{
    if (!kept.isArray())
        return kept.toObject();
    QJsonObject records;
    const auto take = [&records](const QJsonObject &bucket) {
        for (auto it = bucket.begin(); it != bucket.end(); ++it)
            records.insert(it.key(), it.value());
    };
    for (const QJsonValue &part : kept.toArray()) {
        if (part.isArray()) {
            for (const QJsonValue &bucket : part.toArray())
                take(bucket.toObject());
        } else {
            take(part.toObject());
        }
    }
    return records;
}

} // namespace orvo::localbackend::procedure_kit
