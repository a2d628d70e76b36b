// A stand-in whose disk is full: a write it cannot keep is refused and put
// back, in memory and on disk, so nothing answered as done is lost and
// nothing refused comes back after a restart.
#include "LocalBackendTestSupport.h"

#include "localbackend/StateJournal.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWebSocket>

#include <QCoro/QCoroWebSocket>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace orvo::localbackend::test {
namespace {

// The disk the kept state's files meet while it is installed.
class TestDisk : public state_journal::DiskFaults
{
public:
    // Answers how many of the offered bytes fit: all of them by default, 0 for a full disk,
    // something between for a write that stops partway. Being a replaceable function, it can
    // change while a backend is running.
    std::function<qint64(const QString &path, qint64 bytes)> roomFor = [](const QString &, qint64 bytes) { return bytes; };
    std::function<bool(const QString &path)> syncFailsFor = [](const QString &) { return false; };

    qint64 room(const QString &path, qint64 bytes) override { return roomFor(path, bytes); }
    bool syncFails(const QString &path) override { return syncFailsFor(path); }
};

// Puts a TestDisk in place for its own lifetime. The setting is global, so one of these exists at
// a time, and the tests declare it before the backend so that the backend's last writes on
// destruction still meet this disk.
class InstalledDisk
{
public:
    InstalledDisk()
        : disk(std::make_shared<TestDisk>())
    {
        state_journal::setDiskFaults(disk);
    }
    ~InstalledDisk() { state_journal::setDiskFaults(nullptr); }
    // A copy would take the disk out when destroyed, while the first object still counted on it.
    InstalledDisk(const InstalledDisk &) = delete;
    InstalledDisk &operator=(const InstalledDisk &) = delete;

    // Room again, as when space came back.
    void clear()
    {
        // Both kinds of fault are reset but the disk stays installed, so a test can go on with the
        // same running backend.
        disk->roomFor = [](const QString &, qint64 bytes) { return bytes; };
        disk->syncFailsFor = [](const QString &) { return false; };
    }

    std::shared_ptr<TestDisk> disk;
};

// The system's own wording for a full disk, compared with logs and error texts instead of a fixed
// English phrase.
const QString kNoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in with a state folder and a procedure that adds a note.
class NotesBackend
{
public:
    explicit NotesBackend(const QString &stateDir)
    {
        LocalBackend::Options options;
        options.stateDir = stateDir;
        backend = std::make_unique<LocalBackend>(options);
        started = backend->start();
        // Connected after start(), so log holds nothing from the start itself; a failed start is
        // explained by errorString() instead.
        QObject::connect(backend.get(), &LocalBackend::logMessage, backend.get(),
                         [this](const QString &line) { log.append(line); });
        QObject::connect(backend.get(), &LocalBackend::requestAnswered, backend.get(),
                         [this](const HttpRequest &, int status) { answered.append(status); });
        RestService *rest = backend->service<RestService>();
        // Reads the whole table, appends one row and sets it again. Numbers are not checked for
        // duplicates, so a refused note that came back would show as an extra entry in notes().
        rest->setRpc(QStringLiteral("add_note"), [rest](const RpcCall &call) {
            QJsonArray rows = rest->tableRows(QStringLiteral("notes"));
            rows.append(QJsonObject{{"n", call.params.value("n")}, {"text", call.params.value("text")}});
            rest->setTable(QStringLiteral("notes"), rows);
            return RpcResult::nothing();
        });
        client = std::make_unique<StandInClient>(*backend);
    }

    // The tests expect 204 for a note that was kept and 507 for one that was refused.
    ClientReply addNote(int n, const QString &text = {})
    {
        return client->post(QStringLiteral("/rest/v1/rpc/add_note"), {{"n", n}, {"text", text}});
    }

    // Reads the service's table directly and not over HTTP, so it shows what is in memory and adds
    // no entry to answered. The order is that of the rows.
    QList<int> notes() const
    {
        QList<int> kept;
        for (const QJsonValue &row : backend->service<RestService>()->tableRows(QStringLiteral("notes")))
            kept.append(row.toObject().value(QStringLiteral("n")).toInt());
        return kept;
    }

    std::unique_ptr<LocalBackend> backend;
    std::unique_ptr<StandInClient> client;
    bool started = false;
    QStringList log;
    // Statuses in the order the requests were answered, so index 0 belongs to the first request
    // after the start.
    QList<int> answered;
};

// What a killed process leaves: the service's files as they are now, put
// back after the stop folded.
class LeftByAKill
{
public:
    // Copies the contents at once, so it has to be made while the backend still runs. Making it
    // later would catch the files after the stop had rewritten them.
    explicit LeftByAKill(const QString &serviceFolder)
        : m_folder(serviceFolder)
    {
        // Takes the plain files directly in the folder; subfolders are neither copied nor
        // restored.
        for (const QString &name : QDir(m_folder).entryList(QDir::Files))
            m_files.insert(name, fileText(QDir(m_folder).filePath(name)));
    }
    void putBack() const
    {
        // Clears the folder first, so that a file the stop created, and a kill would not have
        // left, does not survive beside the restored ones.
        for (const QString &name : QDir(m_folder).entryList(QDir::Files))
            QFile::remove(QDir(m_folder).filePath(name));
        for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
            QFile file(QDir(m_folder).filePath(it.key()));
            // A fatal assertion returns from this method alone; the calling test carries on with
            // the failure recorded.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
    }

private:
    QString m_folder;
    QHash<QString, QByteArray> m_files;
};

struct FullCase {
    const char *name;
    std::function<void(TestDisk &)> fill;
    int textBytes = 0; // a note this large is kept as a snapshot, not a journal record
};

// Each way a disk can refuse the kept state's bytes: the write is answered
// 507 (53100, the database's code for a full disk), the note is not there
// to read, and after a kill and a restart only the notes answered as done
// are there. With room again the next write is kept, without a restart.
TEST(FullDisk, AWriteThatCannotBeKeptIsRefusedAndPutBack)
{
    // Builds a test for the end of a path. With "/journal" it matches the journal in any service's
    // folder but not journal.next. The cases store the result by value in the disk's functions,
    // which are called long after fill has returned.
    const auto endsWith = [](const char *suffix) {
        return [suffix](const QString &path) { return path.endsWith(QLatin1String(suffix)); };
    };
    const FullCase cases[] = {
        {"no room for the record",
         [&](TestDisk &d) { d.roomFor = [is = endsWith("/journal")](const QString &p, qint64 b) { return is(p) ? 0 : b; }; }},
        {"room for half the record",
         [&](TestDisk &d) {
             // A record of 200 bytes finds room for 100, so this is the case in which a partial
             // record could stay in the journal and spoil what is appended after it.
             d.roomFor = [is = endsWith("/journal")](const QString &p, qint64 b) { return is(p) ? b / 2 : b; };
         }},
        {"the record cannot be synced",
         [&](TestDisk &d) { d.syncFailsFor = endsWith("/journal"); }},
        {"no room for a snapshot",
         [&](TestDisk &d) {
             // The journal has room here; what fails is the new snapshot, which the large text of
             // this case calls for.
             d.roomFor = [is = endsWith("state.json.next")](const QString &p, qint64 b) { return is(p) ? 0 : b; };
         },
         300 * 1024},
    };
    for (const FullCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString stateDir = dir.filePath(QStringLiteral("state"));
        // Zero bytes give an empty text in the first three cases; the last gets 300 * 1024 =
        // 307200 characters.
        const QString text = QString(c.textBytes, QLatin1Char('x'));
        InstalledDisk disk;
        // Outlives the backend in the block below: filled while that runs, used once it has
        // stopped.
        std::optional<LeftByAKill> left;
        {
            NotesBackend notes(stateDir);
            ASSERT_TRUE(notes.started) << notes.backend->errorString().toStdString();
            // One note is kept before the fault, so that putting back the next one has an earlier
            // state to return to.
            ASSERT_EQ(notes.addNote(1, text).status, 204);

            c.fill(*disk.disk);
            const ClientReply refused = notes.addNote(2, text);
            EXPECT_EQ(refused.status, 507) << refused.body.toStdString();
            EXPECT_TRUE(refused.body.contains(R"("code":"53100")")) << refused.body.toStdString();
            EXPECT_EQ(notes.notes(), QList<int>{1}) << "put back in memory";
            // Index 1 is the second request; note 1 was index 0. An entry that is absent reads as
            // 0 and fails the comparison.
            EXPECT_EQ(notes.answered.value(1), 507) << "told as refused to a ledger";
            EXPECT_TRUE(notes.log.join(u'\n').contains(kNoSpace)) << notes.log.join(u'\n').toStdString();

            disk.clear();
            // The number 3 leaves a gap: had the refused note stayed behind somewhere, this write
            // could bring it back and the list would read 1, 2, 3.
            ASSERT_EQ(notes.addNote(3, text).status, 204) << "kept once there is room, without a restart";
            EXPECT_EQ(notes.notes(), (QList<int>{1, 3}));
            // Taken before the block ends, because the stop folds the journal and would hide what
            // a restart after a kill has to read.
            left.emplace(QDir(stateDir).filePath(QStringLiteral("rest")));
        }
        // Has to come after the first backend is gone and before the next one starts, or the files
        // would be changed under a running backend.
        left->putBack();
        NotesBackend again(stateDir);
        ASSERT_TRUE(again.started) << again.backend->errorString().toStdString();
        EXPECT_EQ(again.notes(), (QList<int>{1, 3}));
    }
}

// A turn whose writes change several services is kept whole or not at all:
// when one service's file is refused, every service's change of that turn
// is put back, the ones not yet reached too, so none comes back later.
TEST(FullDisk, EveryServiceChangedInARefusedTurnIsPutBack)
{
    struct Case {
        const char *name;
        const char *refused; // the end of the path that gets no room
    };
    // Both journals are tried, so the change to undo belongs once to the service that was refused
    // and once to its partner, whose own file had room.
    const Case cases[] = {
        {"the first service's journal", "/auth/journal"},
        {"the second service's journal", "/rest/journal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString stateDir = dir.filePath(QStringLiteral("state"));
        // With create_user false the sign-in request is expected to answer 422 for an unknown
        // address, so it asks whether the user exists without creating one.
        const QJsonObject knownOnly{{"email", "two@orvo-tovel.test"}, {"create_user", false}};
        InstalledDisk disk;
        {
            NotesBackend notes(stateDir);
            ASSERT_TRUE(notes.started) << notes.backend->errorString().toStdString();
            AuthService *auth = notes.backend->service<AuthService>();
            RestService *rest = notes.backend->service<RestService>();
            // One call changes a user in one service and a row in another, which makes both part
            // of the same turn.
            rest->setRpc(QStringLiteral("invite_and_note"), [rest, auth](const RpcCall &call) {
                auth->createUser(call.params.value("email").toString());
                QJsonArray rows = rest->tableRows(QStringLiteral("notes"));
                rows.append(QJsonObject{{"n", call.params.value("n")}});
                rest->setTable(QStringLiteral("notes"), rows);
                return RpcResult::nothing();
            });
            const auto inviteAndNote = [&notes](int n, const QString &email) {
                return notes.client->post(QStringLiteral("/rest/v1/rpc/invite_and_note"), {{"n", n}, {"email", email}});
            };
            ASSERT_EQ(inviteAndNote(1, QStringLiteral("one@orvo-tovel.test")).status, 204);

            const QLatin1String refused(c.refused);
            // Only the chosen journal is refused; the other service's files keep their room, so
            // its change would be kept if the turn were not undone as a whole.
            disk.disk->roomFor = [refused](const QString &p, qint64 b) { return p.endsWith(refused) ? 0 : b; };
            EXPECT_EQ(inviteAndNote(2, QStringLiteral("two@orvo-tovel.test")).status, 507);
            EXPECT_EQ(notes.notes(), QList<int>{1});

            disk.clear();
            EXPECT_EQ(notes.client->post(QStringLiteral("/auth/v1/otp"), knownOnly).status, 422)
                << "the refused user is there";
            // A later successful write is the moment at which a change that was refused but still
            // pending would slip onto the disk.
            ASSERT_EQ(notes.addNote(3).status, 204);
            EXPECT_EQ(notes.notes(), (QList<int>{1, 3})) << "the refused note came back with the next write";
        }
        // No files are restored here, so this restart follows an ordinary stop, which is one more
        // chance for a refused change to be written.
        NotesBackend again(stateDir);
        ASSERT_TRUE(again.started) << again.backend->errorString().toStdString();
        EXPECT_EQ(again.notes(), (QList<int>{1, 3}));
        EXPECT_EQ(again.client->post(QStringLiteral("/auth/v1/otp"), knownOnly).status, 422)
            << "the refused user came back";
    }
}

// The system's reason reaches the log or the caller wherever the bytes are
// refused: the journal's record and its sync, the snapshot and its sync.
TEST(FullDisk, TheSystemsReasonIsToldForEveryFile)
{
    struct Case {
        const char *name;
        const char *file; // the path's end that is refused
        bool atSync;
        bool byFold; // met by a fold (saveState) rather than by a write
    };
    // The first two faults are met by the write itself, the last two by saveState(), since a small
    // note goes to the journal and leaves the snapshot alone.
    const Case cases[] = {
        {"journal record", "/journal", false, false},
        {"journal sync", "/journal", true, false},
        {"snapshot", "/state.json.next", false, true},
        {"snapshot sync", "/state.json.next", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        InstalledDisk disk;
        NotesBackend notes(dir.filePath(QStringLiteral("state")));
        ASSERT_TRUE(notes.started) << notes.backend->errorString().toStdString();
        ASSERT_EQ(notes.addNote(1).status, 204);
        const QLatin1String file(c.file);
        if (c.atSync)
            disk.disk->syncFailsFor = [file](const QString &path) { return path.endsWith(file); };
        else
            disk.disk->roomFor = [file](const QString &path, qint64 bytes) { return path.endsWith(file) ? 0 : bytes; };
        QString told;
        if (c.byFold) {
            // Succeeds although the fault is already set, because the refused path is the
            // snapshot's. It also gives the fold something new to write.
            ASSERT_EQ(notes.addNote(2).status, 204);
            EXPECT_FALSE(notes.backend->saveState(&told));
        } else {
            // A client sees just the status and body here, so the system's reason is looked for in
            // the log, while the fold hands it back through its argument.
            EXPECT_EQ(notes.addNote(2).status, 507);
            told = notes.log.join(u'\n');
        }
        EXPECT_TRUE(told.contains(kNoSpace)) << told.toStdString();
        // Qt's devices answer "Unknown error" when they have no error recorded, so this catches a
        // reason asked of an object that did not fail.
        EXPECT_FALSE(told.contains(QLatin1String("Unknown error"))) << told.toStdString();
    }
}

// Files a killed process left half made beside the kept ones are dropped
// at the next start, and what they would have replaced is read.
TEST(FullDisk, WhatAKillLeftBesideTheFilesIsDroppedAtStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stateDir = dir.filePath(QStringLiteral("state"));
    const QString rest = QDir(stateDir).filePath(QStringLiteral("rest"));
    {
        NotesBackend notes(stateDir);
        ASSERT_TRUE(notes.started);
        ASSERT_EQ(notes.addNote(1).status, 204);
        ASSERT_EQ(notes.addNote(2).status, 204);
    }
    // Two of the files lie in the service's folder and one at the top of the state folder, so
    // cleaning up in one place would not be enough.
    const QStringList leftovers{QDir(rest).filePath(QStringLiteral("journal.next")),
                                QDir(rest).filePath(QStringLiteral("state.json.next")),
                                QDir(stateDir).filePath(QStringLiteral("local-backend.json.next"))};
    // Written after the first backend has stopped, so the next start is what has to deal with
    // them.
    for (const QString &path : leftovers) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Neither JSON nor a whole record: a start that read one of these in place of the kept
        // file could not come up with notes 1 and 2.
        file.write("half writ");
    }
    NotesBackend again(stateDir);
    ASSERT_TRUE(again.started) << again.backend->errorString().toStdString();
    EXPECT_EQ(again.notes(), (QList<int>{1, 2}));
    for (const QString &path : leftovers)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

// A stored object replaced or removed by a write that cannot be kept stays
// as it was, bytes and all, also after a restart.
TEST(FullDisk, AnObjectReplacedOrRemovedOnAFullDiskStaysAsItWas)
{
    struct Case {
        const char *name;
        QByteArray method;
        QString path;
        QByteArray body;
    };
    // Removal names the object in the body and not in the path, so the two cases differ in method,
    // path and body.
    const Case cases[] = {
        {"replaced", "PUT", QStringLiteral("/storage/v1/object/files/a.txt"), "second bytes"},
        {"removed", "DELETE", QStringLiteral("/storage/v1/object/files"), R"({"prefixes":["a.txt"]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        LocalBackend::Options options;
        // The same options serve both backends, so the second one opens the folder the first one
        // left.
        options.stateDir = dir.filePath(QStringLiteral("state"));
        InstalledDisk disk;
        // Kept outside the block because the read after the restart uses it again; the session
        // behind it therefore has to survive the restart too.
        QString token;
        {
            LocalBackend backend(options);
            ASSERT_TRUE(backend.start()) << backend.errorString().toStdString();
            StandInClient client(backend);
            token = accessTokenOverTheWire(client, backend, QStringLiteral("keeper@orvo-tovel.test"));
            backend.service<StorageService>()->createBucket(QStringLiteral("files"));
            ASSERT_EQ(client.call("POST", "/storage/v1/object/files/a.txt", "first bytes", token).status, 200);

            // Refuses the journals alone. Other files the write touches still have room, so the
            // old bytes have to survive even where new ones could have been stored or old ones
            // deleted.
            disk.disk->roomFor = [](const QString &path, qint64 bytes) { return path.endsWith("/journal") ? 0 : bytes; };
            EXPECT_EQ(client.call(c.method, c.path, c.body, token).status, 507);
            // Read while the disk is still full, so the old object has to be served without any
            // help from a later write.
            const ClientReply read = client.call("GET", "/storage/v1/object/files/a.txt", {}, token);
            EXPECT_EQ(read.status, 200);
            EXPECT_EQ(read.body, "first bytes");
            // Gives the room back before the backend stops, so the restart does not depend on how
            // a stop copes with a full disk.
            disk.clear();
        }
        LocalBackend again(options);
        ASSERT_TRUE(again.start()) << again.errorString().toStdString();
        StandInClient client(again);
        const ClientReply read = client.call("GET", "/storage/v1/object/files/a.txt", {}, token);
        EXPECT_EQ(read.status, 200);
        EXPECT_EQ(read.body, "first bytes");
    }
}

// A change a write pushes to subscribers reaches them only once it is kept:
// the one put back never arrives, the next one does.
TEST(FullDisk, APutBackChangeIsNeverPushed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    InstalledDisk disk;
    NotesBackend notes(dir.filePath(QStringLiteral("state")));
    ASSERT_TRUE(notes.started);
    RealtimeService *realtime = notes.backend->service<RealtimeService>();
    // The handler changes the table, pushes the change and answers, all before it is known whether
    // the turn can be kept. Both the push and the answer therefore have to be held back until
    // then.
    notes.backend->route(RequestMatch::exact("POST", "/rest/v1/rpc/add_and_push"),
                         [&notes, realtime](const HttpRequest &request, Responder responder) {
                             const int n = request.jsonBody().toObject().value("n").toInt();
                             RestService *rest = notes.backend->service<RestService>();
                             QJsonArray rows = rest->tableRows(QStringLiteral("notes"));
                             rows.append(QJsonObject{{"n", n}});
                             rest->setTable(QStringLiteral("notes"), rows);
                             realtime->pushPostgresChange(QStringLiteral("public"), QStringLiteral("pushed"),
                                                          QStringLiteral("INSERT"), QJsonObject{{"n", n}});
                             responder.respond(HttpResponse::json(200, QJsonObject{{"n", n}}));
                         });

    QWebSocket socket;
    socket.setSslConfiguration(
        TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(notes.backend->caFilePath())));
    QList<QJsonObject> changes;
    // Replies to the join and other frames arrive on the same socket, so only change events are
    // taken, reduced to the row they carry.
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [&changes](const QString &text) {
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        if (frame.value("event").toString() == QLatin1String("postgres_changes"))
            changes.append(frame.value("payload").toObject().value("data").toObject().value("record").toObject());
    });
    orvo::test::await(qCoro(&socket).open(notes.backend->webSocketUrl(
                          QStringLiteral("/realtime/v1/websocket?apikey=%1&vsn=1.0.0").arg(notes.backend->anonKey()))),
                      kFinishes);
    ASSERT_TRUE(socket.isValid());
    // Asks for every kind of event on the one table the handler names in its push.
    const QJsonObject binding{{"event", "*"}, {"schema", "public"}, {"table", "pushed"}};
    socket.sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"topic", "realtime:notes"},
                                  {"event", "phx_join"},
                                  {"ref", "1"},
                                  {"payload", QJsonObject{{"config", QJsonObject{{"postgres_changes", QJsonArray{binding}}}}}}})
            .toJson(QJsonDocument::Compact)));
    // Waits for the server's side of the join. A push made earlier would have no subscriber, and
    // the absence of the first change would then prove nothing.
    ASSERT_TRUE(orvo::test::waitUntil([realtime] { return !realtime->joined(1).isEmpty(); }, kFinishes));

    disk.disk->roomFor = [](const QString &path, qint64 bytes) { return path.endsWith("/journal") ? 0 : bytes; };
    // The handler itself answered 200; the client gets 507 because the turn could not be kept.
    EXPECT_EQ(notes.client->post(QStringLiteral("/rest/v1/rpc/add_and_push"), {{"n", 1}}).status, 507);
    disk.clear();
    EXPECT_EQ(notes.client->post(QStringLiteral("/rest/v1/rpc/add_and_push"), {{"n", 2}}).status, 200);
    ASSERT_TRUE(orvo::test::waitUntil([&changes] { return !changes.isEmpty(); }, kFinishes));
    // Messages on one socket keep their order, so a first change that had been sent, even late,
    // would stand ahead of the second. Checking the front entry replaces waiting for something
    // that should not come.
    EXPECT_EQ(changes.front().value("n").toInt(), 2);
}

} // namespace
} // namespace orvo::localbackend::test
