#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace orvo::localbackend {

// A service's kept state as a snapshot (`state.json`) and an append-only
// journal of what changed since (`journal`), so an answered write costs what
// it changed, not the whole state.
//
// A change is a list of steps on the state's JSON tree, each naming its place
// by a path of keys and array indices:
//   ["s", path, value]   set the value at path (a key added or replaced)
//   ["r", path]          remove the key at path
//   ["a", path, values]  append values to the array at path
//   ["p", path, [start, count, values]]  replace count values of the array at
//                        path from start with values (records added or
//                        removed inside a list)
// A journal record is one line, "<seq> <crc32 of the JSON, hex> <JSON>\n".
// The snapshot holds the number of the last record folded into it, so a
// journal left over from before a fold is skipped, never applied twice.
namespace state_journal {

// Whether two values are equal, taking a container both hold (an unchanged
// list the service handed out again) as equal at once, where QJsonValue's own
// comparison walks it whole.
bool same(const QJsonValue &a, const QJsonValue &b);
// The very same container, or equal plain values: what a kept state that did
// not move gives at once. Containers that differ may still be equal; the
// journal's comparison walks them rather than comparing them whole first,
// which would read every level of a changed record once per level above it.
bool sameAtAGlance(const QJsonValue &a, const QJsonValue &b);

// The steps that turn `before` into `after` (empty when they are equal).
// Containers still shared with `before` compare at once, so a write that
// changed one record of a long list walks only that list.
QJsonArray changes(const QJsonObject &before, const QJsonObject &after);
// `state` with `steps` applied; none when a step does not fit the state.
std::optional<QJsonObject> applied(QJsonObject state, const QJsonArray &steps);

QByteArray record(qint64 seq, const QJsonArray &steps);

struct Replay
{
    QJsonObject state;
    qint64 lastSeq = 0;
    // The length of the journal up to its last whole record: a torn or
    // damaged record at the end (a write cut by the process's death) is
    // dropped and the journal cut back to here.
    qint64 wholeBytes = 0;
    qint64 records = 0;
};
// The snapshot's state with every whole record after `snapshotSeq` applied;
// none when a record in the middle is damaged or does not fit (the start
// stops rather than serving a state that was never answered).
std::optional<Replay> replay(QJsonObject snapshot, qint64 snapshotSeq, const QByteArray &journal);

// The key of the snapshot that holds its last folded record's number.
QString seqKey();

// A test's disk that fills up: every write and sync of the kept state's
// files (journals, snapshots, the keys file) asks it first, so a full disk
// is seen where a small file system cannot be mounted. It is asked from the
// fold's thread too.
class DiskFaults
{
public:
    virtual ~DiskFaults() = default;
    // How many of `bytes` written to `path` fit; the write fails past them
    // with ENOSPC.
    virtual qint64 room(const QString &path, qint64 bytes) = 0;
    // Whether forcing `path` to the disk fails (ENOSPC, as on a file system
    // that could not place what was written).
    virtual bool syncFails(const QString &path) = 0;
};
// Sets the faults every kept-state file meets (none: the real disk's).
void setDiskFaults(std::shared_ptr<DiskFaults> faults);

// Writes `bytes` as the whole file at `path` (0600): written beside it
// (`<path>.next`), forced to disk and renamed over it, so a death at any
// moment leaves the old file or the new one. *error names `what`, the path
// and the system's reason.
bool writeFileWhole(const QString &path, const QByteArray &bytes, const QString &what, QString *error);
// The same in two steps, so that several files can be written before any
// of them is put in place: written and forced to disk beside the file...
bool writeBeside(const QString &path, const QByteArray &bytes, const QString &what, QString *error);
// ...then renamed over it (the folder's entry forced to disk too).
bool putInPlace(const QString &path, const QString &what, QString *error);
// What writeBeside() wrote and putInPlace() did not take: gone.
void dropBeside(const QString &path);
// The name a file is written under before it is renamed into place.
QString besideName(const QString &path);

// The journal file of one service, open for appending. append() hands the
// record to the system before it returns, so it outlives the process's death
// from then on; sync() forces what was appended to the disk, so it outlives a
// power cut too (one sync serves every record appended before it).
class JournalFile
{
public:
    JournalFile() = default;
    JournalFile(const JournalFile &) = delete;
    JournalFile &operator=(const JournalFile &) = delete;
    ~JournalFile();

    // Opens (0600, made when missing) and cuts it back to `wholeBytes`; a
    // tail left beside it by a death during keepFrom() is dropped.
    bool open(const QString &path, qint64 wholeBytes, QString *error);
    // On failure nothing of the record stays.
    bool append(const QByteArray &record, QString *error);
    bool sync(QString *error);
    // Takes back the last `bytes` appended (records whose change could not
    // be kept), forced to disk so that none of them is replayed.
    bool dropLast(qint64 bytes, QString *error);
    bool clear(QString *error);
    // Keeps only what was appended from `offset` on: written to a file of
    // its own, forced to disk and put in the journal's place, so a death at
    // any moment leaves either the whole journal or its tail.
    bool keepFrom(qint64 offset, QString *error);
    bool isOpen() const { return m_fd >= 0; }
    qint64 bytes() const { return m_bytes; }

    // The number of the last record written (or folded into the snapshot).
    qint64 seq = 0;

private:
    QString m_path;
    int m_fd = -1;
    qint64 m_bytes = 0;
};

} // namespace state_journal

} // namespace orvo::localbackend
