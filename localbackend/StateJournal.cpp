/*
 * Records how a JSON state changes and brings it back after a restart. changes() compares two
 * states and yields small steps, record() turns them into one checksummed line, and replay()
 * applies such lines to a snapshot through applied(). Comparing is cheap because unchanged parts
 * share their containers, which are recognised by pointer. JournalFile keeps the lines on disk;
 * open() comes first, and its m_bytes marks the end of the last whole record, to which failed
 * writes are cut back. Whole files are written beside the old one and renamed over it.
 */
#include "localbackend/StateJournal.h"

#include "localbackend/Crc32.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonValue>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace orvo::localbackend::state_journal {

namespace {

// These letters are stored in the journal, and applied() refuses a kind it does not know, so
// changing one makes existing journals unreadable.
const QString kSet = QStringLiteral("s");
const QString kRemove = QStringLiteral("r");
const QString kAppend = QStringLiteral("a");
const QString kSplice = QStringLiteral("p");

// The container a JSON object or array holds: both are one shared pointer
// to it, and two values holding the same one are equal without a look inside.
template <typename Container>
const void *identity(const Container &container)
{
    // The pointer is read straight out of the object, which holds only while the container is
    // nothing but that pointer. The build stops here if that changes.
    static_assert(sizeof(Container) == sizeof(void *));
    const void *pointer = nullptr;
    std::memcpy(&pointer, static_cast<const void *>(&container), sizeof pointer);
    return pointer;
}

QJsonArray extended(const QJsonArray &path, const QJsonValue &step)
{
    QJsonArray longer = path;
    longer.append(step);
    return longer;
}

// The container a value holds, or none for a plain value.
const void *containerOf(const QJsonValue &value)
{
    if (value.isObject())
        return identity(value.toObject());
    if (value.isArray())
        return identity(value.toArray());
    return nullptr;
}

void walk(const QJsonValue &before, const QJsonValue &after, const QJsonArray &path, QJsonArray &steps);

// A list is walked past the records it kept at either end; between them,
// the records (or chunks) it still holds, the very same containers, anchor
// the rest: a stretch the same length on both sides is walked record by
// record, any other is one splice (`["p", path, [start, count, values]]`,
// or an append at the end). So changes far apart cost a step each, not the
// whole stretch between them.
void walkArray(const QJsonArray &old, const QJsonArray &now, const QJsonArray &path, QJsonArray &steps)
{
    const qsizetype n = old.size();
    const qsizetype m = now.size();
    const qsizetype shorter = std::min(n, m);
    qsizetype p = 0;
    // The ends are compared in depth, so a record rebuilt with equal content counts as kept.
    while (p < shorter && same(old.at(p), now.at(p)))
        ++p;
    qsizetype q = 0;
    // Bounded by what the prefix left over, so no record is counted at both ends. From [A] to [A,
    // A], p is 1 and q stays 0, which gives one append.
    while (q < shorter - p && same(old.at(n - 1 - q), now.at(m - 1 - q)))
        ++q;
    if (p == n && q == 0 && m > n) {
        QJsonArray added;
        for (qsizetype i = p; i < m; ++i)
            added.append(now.at(i));
        steps.append(QJsonArray{kAppend, path, added});
        return;
    }
    // Where each container of the old stretch was.
    QHash<const void *, qsizetype> oldAt;
    for (qsizetype i = p; i < n - q; ++i) {
        // A null pointer counts as no container, so plain values never serve as anchors.
        if (const void *container = containerOf(old.at(i)))
            oldAt.insert(container, i); // the last of equal ones; only increasing anchors count
    }
    // Stretches between anchors: old [a, b) against new [c, d), in the
    // list's new numbering up to c (the steps before have made it so).
    const auto stretch = [&](qsizetype a, qsizetype b, qsizetype c, qsizetype d) {
        if (b - a == d - c) {
            for (qsizetype k = 0; k < b - a; ++k) {
                const QJsonValue was = old.at(a + k);
                // Addressed by its new index, since the steps before have already moved it there.
                const QJsonValue is = now.at(c + k);
                if (!sameAtAGlance(was, is))
                    walk(was, is, extended(path, qint64(c + k)), steps);
            }
            return;
        }
        // From [A, B, C, D] to [A, C, X, Y, D], with C the same container, the first splice is [1,
        // 1, []] and takes B out. The second is [2, 0, [X, Y]], counted in the list as it stands
        // after the first.
        QJsonArray between;
        for (qsizetype i = c; i < d; ++i)
            between.append(now.at(i));
        if (b == n && a == b)
            steps.append(QJsonArray{kAppend, path, between});
        else
            steps.append(QJsonArray{kSplice, path, QJsonArray{qint64(c), qint64(b - a), between}});
    };
    qsizetype a = p;
    qsizetype c = p;
    for (qsizetype j = p; j < m - q; ++j) {
        const void *container = containerOf(now.at(j));
        const auto found = container ? oldAt.constFind(container) : oldAt.constEnd();
        // An anchor must lie past the last one in the old list too. From [A, B] to [B, A], B
        // anchors, and A, now behind it, is cut at the front and appended at the end.
        if (found == oldAt.constEnd() || found.value() < a)
            continue;
        stretch(a, found.value(), c, j);
        a = found.value() + 1;
        c = j + 1;
    }
    stretch(a, n - q, c, m - q);
}

void walk(const QJsonValue &before, const QJsonValue &after, const QJsonArray &path, QJsonArray &steps)
{
    if (sameAtAGlance(before, after))
        return;
    if (before.isObject() && after.isObject()) {
        const QJsonObject old = before.toObject();
        const QJsonObject now = after.toObject();
        // Looks for keys that are gone; the second loop cannot see them, as it runs over the new
        // keys.
        for (auto it = old.constBegin(); it != old.constEnd(); ++it) {
            if (!now.contains(it.key()))
                steps.append(QJsonArray{kRemove, extended(path, it.key())});
        }
        for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
            const auto found = old.constFind(it.key());
            if (found == old.constEnd())
                steps.append(QJsonArray{kSet, extended(path, it.key()), it.value()});
            else if (!sameAtAGlance(found.value(), it.value()))
                walk(found.value(), it.value(), extended(path, it.key()), steps);
        }
        return;
    }
    if (before.isArray() && after.isArray() && !path.isEmpty()) {
        walkArray(before.toArray(), after.toArray(), path, steps);
        return;
    }
    // Plain values, and values whose type changed, are replaced whole.
    steps.append(QJsonArray{kSet, path, after});
}

// The node with the step applied below it. Each level is taken out of its
// parent before it changes, so it is held once and changes in place rather
// than being copied.
std::optional<QJsonValue> appliedAt(QJsonValue node, const QString &kind, const QJsonArray &path, qsizetype depth,
                                    const QJsonValue &value)
{
    if (depth == path.size()) {
        if (kind == kSet)
            return value;
        if (kind == kSplice) {
            // [start, how many go, the records that take their place]
            const QJsonArray splice = value.toArray();
            // A missing or fractional number reads as -1 and is refused below.
            const qint64 start = splice.at(0).toInteger(-1);
            const qint64 gone = splice.at(1).toInteger(-1);
            if (!node.isArray() || splice.size() != 3 || !splice.at(2).isArray())
                return std::nullopt;
            QJsonArray array = node.toArray();
            node = QJsonValue();
            if (start < 0 || gone < 0 || start + gone > array.size())
                return std::nullopt;
            for (qint64 i = 0; i < gone; ++i)
                array.removeAt(start);
            const QJsonArray added = splice.at(2).toArray();
            for (qsizetype i = 0; i < added.size(); ++i)
                array.insert(start + i, added.at(i));
            return array;
        }
        if (kind != kAppend || !node.isArray() || !value.isArray())
            return std::nullopt;
        QJsonArray array = node.toArray();
        node = QJsonValue();
        for (const QJsonValue &item : value.toArray())
            array.append(item);
        return array;
    }
    const QJsonValue step = path.at(depth);
    const bool last = depth + 1 == path.size();
    if (node.isObject() && step.isString()) {
        QJsonObject object = node.toObject();
        node = QJsonValue();
        const QString key = step.toString();
        // Removing a key that is already absent changes nothing and is no error.
        if (last && kind == kRemove) {
            object.remove(key);
            return object;
        }
        QJsonValue child = object.take(key);
        // Only the last step of a set may name a new key. Setting ["a", "b"] fails on {} because
        // "a" is missing, but turns {"a": {}} into one holding "b".
        if (child.isUndefined() && !(last && kind == kSet))
            return std::nullopt;
        std::optional<QJsonValue> changed = appliedAt(std::move(child), kind, path, depth + 1, value);
        if (!changed)
            return std::nullopt;
        object.insert(key, *changed);
        return object;
    }
    if (node.isArray() && step.isDouble()) {
        QJsonArray array = node.toArray();
        node = QJsonValue();
        const qint64 index = step.toInteger(-1);
        // A set replaces an element but cannot extend the list, and elements are taken out by a
        // splice rather than a remove.
        if (index < 0 || index >= array.size() || (last && kind == kRemove))
            return std::nullopt;
        QJsonValue child = array.at(index);
        // A null keeps the child's place, so the index stays valid while the child is out and no
        // longer shared.
        array.replace(index, QJsonValue());
        std::optional<QJsonValue> changed = appliedAt(std::move(child), kind, path, depth + 1, value);
        if (!changed)
            return std::nullopt;
        array.replace(index, *changed);
        return array;
    }
    return std::nullopt;
}

} // namespace

bool same(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        if (identity(x) == identity(y))
            return true;
        if (x.size() != y.size())
            return false;
        // Objects keep their keys sorted, so both can be walked in step; the equal sizes checked
        // above keep j in range.
        for (auto i = x.constBegin(), j = y.constBegin(); i != x.constEnd(); ++i, ++j) {
            if (i.key() != j.key() || !same(i.value(), j.value()))
                return false;
        }
        return true;
    }
    if (a.isArray() && b.isArray()) {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        if (identity(x) == identity(y))
            return true;
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!same(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    return a == b;
}

// Containers compare by pointer alone. False may therefore be said of two equal containers built
// separately; callers then look inside, which costs time but adds no wrong step.
bool sameAtAGlance(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isObject() && b.isObject())
        return identity(a.toObject()) == identity(b.toObject());
    if (a.isArray() && b.isArray())
        return identity(a.toArray()) == identity(b.toArray());
    if (a.isObject() || a.isArray() || b.isObject() || b.isArray())
        return false;
    return a == b;
}

QString seqKey()
{
    return QStringLiteral("journal_seq");
}

// The steps must be applied in order, as each one describes the state left by those before. From
// {"a": 1, "b": 2} to {"a": 1, "b": 3} the result is [["s", ["b"], 3]].
QJsonArray changes(const QJsonObject &before, const QJsonObject &after)
{
    QJsonArray steps;
    walk(before, after, QJsonArray(), steps);
    return steps;
}

// All or nothing: one refused step gives no state at all, not a half-changed one. A caller that
// needs the old state must keep its own copy.
std::optional<QJsonObject> applied(QJsonObject state, const QJsonArray &steps)
{
    for (const QJsonValue &value : steps) {
        const QJsonArray step = value.toArray();
        const QString kind = step.at(0).toString();
        const QJsonArray path = step.at(1).toArray();
        if (path.isEmpty() || (kind != kSet && kind != kRemove && kind != kAppend && kind != kSplice))
            return std::nullopt;
        // The state is emptied into the call so that its container has one holder and changes in
        // place. A remove has no third element; at(2) is then undefined and goes unused.
        std::optional<QJsonValue> changed = appliedAt(QJsonValue(std::exchange(state, {})), kind, path, 0, step.at(2));
        if (!changed || !changed->isObject())
            return std::nullopt;
        state = changed->toObject();
    }
    return state;
}

QByteArray record(qint64 seq, const QJsonArray &steps)
{
    // Compact JSON escapes line breaks inside strings, so the newline added below is the only one
    // and can end the record. A checksum of 1a2b is written as 00001a2b.
    const QByteArray json = QJsonDocument(steps).toJson(QJsonDocument::Compact);
    return QByteArray::number(seq) + ' ' + QByteArray::number(crc32(json), 16).rightJustified(8, '0') + ' ' + json
        + '\n';
}

// Gives no result when a record before the end is damaged or when an intact one does not apply.
// wholeBytes ends after the last good record, so it is the length to which JournalFile::open() can
// cut the file.
std::optional<Replay> replay(QJsonObject snapshot, qint64 snapshotSeq, const QByteArray &journal)
{
    Replay out;
    out.state = std::move(snapshot);
    out.lastSeq = snapshotSeq;
    qsizetype at = 0;
    while (at < journal.size()) {
        const qsizetype end = journal.indexOf('\n', at);
        const bool lastLine = end < 0 || end + 1 == journal.size();
        if (end < 0)
            break; // torn: the write of the last record was cut short
        const QByteArrayView line(journal.constData() + at, end - at);
        const qsizetype firstSpace = line.indexOf(' ');
        const qsizetype secondSpace = firstSpace < 0 ? -1 : line.indexOf(' ', firstSpace + 1);
        bool seqOk = false;
        bool crcOk = false;
        // Text that is no number leaves its flag false, so a malformed line is treated like one
        // with a wrong checksum.
        const qint64 seq = firstSpace < 0 ? 0 : line.first(firstSpace).toLongLong(&seqOk);
        const quint32 crc = secondSpace < 0
            ? 0
            : line.sliced(firstSpace + 1, secondSpace - firstSpace - 1).toUInt(&crcOk, 16);
        const QByteArray json = secondSpace < 0 ? QByteArray() : line.sliced(secondSpace + 1).toByteArray();
        if (!seqOk || !crcOk || crc32(json) != crc) {
            if (lastLine)
                break; // a damaged last record is dropped like a torn one
            // Later records build on this one, so none of them can be applied without it.
            return std::nullopt;
        }
        // Records the snapshot already contains are passed over but still count as whole bytes.
        // With a snapshot at 5 and records 4, 5 and 6, only 6 is applied and records becomes 1.
        if (seq > out.lastSeq) {
            QJsonParseError error;
            const QJsonDocument steps = QJsonDocument::fromJson(json, &error);
            std::optional<QJsonObject> next = error.error == QJsonParseError::NoError && steps.isArray()
                ? applied(std::exchange(out.state, {}), steps.array())
                : std::nullopt;
            if (!next)
                return std::nullopt;
            out.state = std::move(*next);
            out.lastSeq = seq;
            ++out.records;
        }
        at = end + 1;
        out.wholeBytes = at;
    }
    return out;
}

namespace {

std::mutex g_diskFaultsMutex;
std::shared_ptr<DiskFaults> g_diskFaults;

std::shared_ptr<DiskFaults> diskFaults()
{
    // The lock covers just the copying of the pointer; the copy keeps the faults alive if another
    // thread replaces them during a write.
    const std::lock_guard lock(g_diskFaultsMutex);
    return g_diskFaults;
}

// The system's reason for the last failed call, taken before anything else
// can change errno.
QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString failure(const char *what, const QString &path, int error)
{
    return QStringLiteral("cannot %1 the journal %2: %3").arg(QLatin1String(what), path, reason(error));
}

// write() whole, through the test's disk; 0 or the errno it failed with.
int writeAll(int fd, const QString &path, const char *data, qint64 size)
{
    qint64 fits = size;
    // With room for 40 of 100 bytes, 40 really are written before the call fails, which leaves a
    // half-written file as a full disk would.
    if (const std::shared_ptr<DiskFaults> faults = diskFaults())
        fits = std::clamp<qint64>(faults->room(path, size), 0, size);
    qint64 written = 0;
    while (written < fits) {
        const ssize_t n = ::write(fd, data + written, size_t(fits - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // Taken as a full disk, since trying again could loop forever.
        if (n == 0)
            return ENOSPC;
        written += n;
    }
    // Reached with fewer bytes only when the test's disk had no room for the rest.
    return written < size ? ENOSPC : 0;
}

// fdatasync() through the test's disk; 0 or the errno it failed with.
int syncData(int fd, const QString &path)
{
    if (const std::shared_ptr<DiskFaults> faults = diskFaults(); faults && faults->syncFails(path))
        return ENOSPC;
    int result;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// A file made or renamed is found after a power cut only once its folder's
// entry for it is on disk too.
void syncFolderOf(const QString &path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        [[maybe_unused]] const int synced = ::fsync(folder);
        ::close(folder);
    }
}

} // namespace

// A null pointer takes the faults away, and writes go straight to the real disk again.
void setDiskFaults(std::shared_ptr<DiskFaults> faults)
{
    const std::lock_guard lock(g_diskFaultsMutex);
    g_diskFaults = std::move(faults);
}

QString besideName(const QString &path)
{
    // In the same folder as the file, so the rename stays within one file system, which rename()
    // requires.
    return path + QStringLiteral(".next");
}

// The file at path is not touched, whatever happens here. The first error is kept and skips the
// steps after it, and a partly written file is removed.
bool writeBeside(const QString &path, const QByteArray &bytes, const QString &what, QString *error)
{
    const QString next = besideName(path);
    const QByteArray name = QFile::encodeName(next);
    // Narrowed before anything is written.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int failed = fd < 0 ? errno : 0;
    // The mode given to open() counts only for a file it creates; one left from before would keep
    // its wider permissions.
    if (!failed && ::fchmod(fd, 0600) != 0)
        failed = errno;
    if (!failed)
        failed = writeAll(fd, next, bytes.constData(), bytes.size());
    if (!failed)
        failed = syncData(fd, next);
    // An opened file is closed even after a failure, but a close error is reported only when
    // nothing failed earlier.
    if (fd >= 0 && ::close(fd) != 0 && !failed)
        failed = errno;
    if (!failed)
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1 %2: %3").arg(what, path, reason(failed));
    ::unlink(name.constData());
    return false;
}

// Needs a successful writeBeside() first, which has synced the contents. Were they renamed
// unsynced, a power cut could leave the name on an incomplete file.
bool putInPlace(const QString &path, const QString &what, QString *error)
{
    const QByteArray next = QFile::encodeName(besideName(path));
    if (::rename(next.constData(), QFile::encodeName(path).constData()) != 0) {
        // Taken at once, because building the message or the unlink below may change errno.
        const int failed = errno;
        if (error)
            *error = QStringLiteral("cannot write %1 %2: %3").arg(what, path, reason(failed));
        ::unlink(next.constData());
        return false;
    }
    syncFolderOf(path);
    return true;
}

void dropBeside(const QString &path)
{
    ::unlink(QFile::encodeName(besideName(path)).constData());
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, const QString &what, QString *error)
{
    // When the first half fails the second does not run, and the old file stays as it was.
    return writeBeside(path, bytes, what, error) && putInPlace(path, what, error);
}

JournalFile::~JournalFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// May be called again on an open journal, as keepFrom() does. wholeBytes must not exceed the
// file's length, or the file would be padded with zero bytes.
bool JournalFile::open(const QString &path, qint64 wholeBytes, QString *error)
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    m_path = path;
    // The journal stayed whole when its tail was not yet renamed over it.
    dropBeside(path);
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The cut removes a torn last record, which the next append would otherwise continue on the
    // same line.
    if (m_fd < 0 || ::ftruncate(m_fd, wholeBytes) != 0) {
        if (error)
            *error = failure("open", path, errno);
        return false;
    }
    m_bytes = wholeBytes;
    syncFolderOf(path);
    return true;
}

// The record is certain to survive a power cut only after sync().
bool JournalFile::append(const QByteArray &record, QString *error)
{
    if (const int failed = writeAll(m_fd, m_path, record.constData(), record.size())) {
        if (error)
            *error = failure("write", m_path, failed);
        // What was half written is cut off again, so the next record
        // starts on a line of its own.
        [[maybe_unused]] const int cut = ::ftruncate(m_fd, m_bytes);
        return false;
    }
    m_bytes += record.size();
    return true;
}

bool JournalFile::sync(QString *error)
{
    if (const int failed = syncData(m_fd, m_path)) {
        if (error)
            *error = failure("sync", m_path, failed);
        return false;
    }
    return true;
}

bool JournalFile::dropLast(qint64 bytes, QString *error)
{
    // Asking for more than the journal holds empties it.
    const qint64 keep = std::max<qint64>(m_bytes - bytes, 0);
    int failed = ::ftruncate(m_fd, keep) == 0 ? 0 : errno;
    if (!failed) {
        // The file is already shorter at this point, so the count must follow even if the sync
        // below fails.
        m_bytes = keep;
        // A shorter file needs no room: only the disk's own failure stops this.
        do
            failed = ::fdatasync(m_fd) == 0 ? 0 : errno;
        while (failed == EINTR);
    }
    if (failed && error)
        *error = failure("cut", m_path, failed);
    return !failed;
}

// The offset must be the start of a record and at most m_bytes. With m_bytes at 500 and offset
// 320, the last 180 bytes become the whole journal.
bool JournalFile::keepFrom(qint64 offset, QString *error)
{
    QByteArray tail(m_bytes - offset, Qt::Uninitialized);
    // Read through a second handle, because m_fd is open for writing only.
    QFile source(m_path);
    if (!source.open(QIODevice::ReadOnly) || !source.seek(offset) || source.read(tail.data(), tail.size()) != tail.size()) {
        if (error)
            *error = QStringLiteral("cannot read the journal %1: %2").arg(m_path, source.errorString());
        return false;
    }
    if (!writeBeside(m_path, tail, QStringLiteral("the journal's tail"), error)
        || !putInPlace(m_path, QStringLiteral("the journal"), error))
        return false;
    // After the rename m_fd still points to the replaced file, where further records would be
    // lost, so the new one is opened.
    return open(m_path, tail.size(), error);
}

bool JournalFile::clear(QString *error)
{
    if (::ftruncate(m_fd, 0) != 0) {
        if (error)
            *error = failure("clear", m_path, errno);
        return false;
    }
    // Reset only after the cut worked, so the count matches the file on failure too.
    m_bytes = 0;
    return true;
}

} // namespace orvo::localbackend::state_journal
