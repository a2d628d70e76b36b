// The kept state's journal: what a write changed, replayed at start.
#include "LocalBackendTestSupport.h"

#include "localbackend/StateJournal.h"
#include "localbackend/rest/RestService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <numeric>

namespace orvo::localbackend::test {
namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// A change of one step: the value set at the path.
QJsonArray setting(const QJsonArray &path, const QJsonValue &value)
{
    QJsonArray steps;
    steps.append(QJsonArray{QStringLiteral("s"), path, value});
    return steps;
}

// Each change comes back whole from its steps, also through a record.
TEST(StateJournal, TheStepsOfAChangeReplayToTheStateItMade)
{
    struct Case {
        const char *name;
        const char *before;
        const char *after;
    };
    const Case cases[] = {
        {"a field deep in a record", R"({"areas":{"d":{"groups":[{"id":"a","name":"A"},{"id":"b","name":"B"}]}}})",
         R"({"areas":{"d":{"groups":[{"id":"a","name":"A"},{"id":"b","name":"Bee"}]}}})"},
        {"a record appended", R"({"l":[{"id":"a"}]})", R"({"l":[{"id":"a"},{"id":"b"},{"id":"c"}]})"},
        {"a record removed", R"({"l":[{"id":"a"},{"id":"b"}]})", R"({"l":[{"id":"b"}]})"},
        {"a key added and one removed", R"({"a":1,"b":{"x":true}})", R"({"b":{"y":null},"c":"&"})"},
        {"a value of another kind", R"({"a":[1,2],"b":{"c":1}})", R"({"a":{"n":2},"b":"text"})"},
        {"everything gone", R"({"a":1,"b":[1]})", R"({})"},
        {"nothing changed", R"({"a":[{"b":1}]})", R"({"a":[{"b":1}]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject before = json(c.before);
        const QJsonObject after = json(c.after);
        const QJsonArray steps = state_journal::changes(before, after);
        EXPECT_EQ(steps.isEmpty(), before == after);
        EXPECT_EQ(state_journal::applied(before, steps), std::optional<QJsonObject>(after));
        const auto replayed = state_journal::replay(before, 0, state_journal::record(1, steps));
        ASSERT_TRUE(replayed);
        EXPECT_EQ(replayed->state, after);
        EXPECT_EQ(replayed->lastSeq, 1);
    }
    // A change to one record of a long list writes that record's field only.
    QJsonArray longList;
    for (int i = 0; i < 1000; ++i)
        longList.append(QJsonObject{{"id", i}, {"name", QStringLiteral("Group %1").arg(i)}});
    const QJsonObject before{{"groups", longList}};
    QJsonArray renamed = longList;
    renamed.replace(500, QJsonObject{{"id", 500}, {"name", "Renamed"}});
    EXPECT_LT(state_journal::record(1, state_journal::changes(before, QJsonObject{{"groups", renamed}})).size(), 100);
}

// A journal cut anywhere in its last record replays the records before it;
// damage before the last record stops the start; records the snapshot
// already holds are skipped.
TEST(StateJournal, ATornLastRecordIsDroppedAndDamageBeforeItStopsTheStart)
{
    const QJsonObject start{{"n", 0}};
    QByteArray journal;
    QList<qsizetype> ends;
    for (int i = 1; i <= 3; ++i) {
        journal += state_journal::record(i, setting(QJsonArray{"n"}, i));
        ends.append(journal.size());
    }
    for (qsizetype cut = ends[1]; cut < ends[2]; ++cut) {
        SCOPED_TRACE(cut);
        const auto replayed = state_journal::replay(start, 0, journal.left(cut));
        ASSERT_TRUE(replayed);
        EXPECT_EQ(replayed->state, (QJsonObject{{"n", 2}}));
        EXPECT_EQ(replayed->wholeBytes, ends[1]);
    }
    QByteArray damagedLast = journal;
    damagedLast[ends[2] - 3] = 'x';
    EXPECT_EQ(state_journal::replay(start, 0, damagedLast)->state, (QJsonObject{{"n", 2}}));

    QByteArray damagedMiddle = journal;
    damagedMiddle[ends[0] + 4] ^= 1;
    EXPECT_FALSE(state_journal::replay(start, 0, damagedMiddle));

    const auto afterFold = state_journal::replay(QJsonObject{{"n", 2}}, 2, journal);
    ASSERT_TRUE(afterFold);
    EXPECT_EQ(afterFold->state, (QJsonObject{{"n", 3}}));
    EXPECT_EQ(afterFold->records, 1);
    // A step that does not fit the state is damage, never half applied.
    EXPECT_FALSE(state_journal::replay(start, 0, state_journal::record(1, setting(QJsonArray{"n", 0}, 1))));
}

// A stand-in that keeps its state: an answered write appends its change to
// the service's journal and leaves the snapshot alone; a clean stop folds
// the journal into the snapshot; a torn record left by a killed process is
// dropped at the next start and what came before it is served.
TEST(StateJournal, AnsweredWritesGoToTheJournalAndAStopFoldsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalBackend::Options options;
    options.stateDir = dir.filePath(QStringLiteral("state"));
    const QString snapshotPath = QDir(options.stateDir).filePath(QStringLiteral("rest/state.json"));
    const QString journalPath = QDir(options.stateDir).filePath(QStringLiteral("rest/journal"));
    const auto fileText = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto addNote = [](LocalBackend &backend, int n) {
        QNetworkAccessManager network;
        QNetworkRequest request(backend.url(QStringLiteral("/rest/v1/rpc/add_note")));
        request.setSslConfiguration(
            TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(backend.caFilePath())));
        request.setRawHeader("apikey", backend.anonKey().toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setTransferTimeout(int(kFinishes.count()));
        return orvo::test::await(finish(network.post(request, QJsonDocument(QJsonObject{{"n", n}}).toJson())),
                                 kFinishes)
            .status;
    };
    const auto install = [](LocalBackend &backend) {
        RestService *rest = backend.service<RestService>();
        rest->setRpc(QStringLiteral("add_note"), [rest](const RpcCall &call) {
            QJsonArray rows = rest->tableRows(QStringLiteral("notes"));
            rows.append(QJsonObject{{"n", call.params.value("n")}});
            rest->setTable(QStringLiteral("notes"), rows);
            return RpcResult::nothing();
        });
    };
    {
        LocalBackend backend(options);
        ASSERT_TRUE(backend.start()) << backend.errorString().toStdString();
        install(backend);
        ASSERT_EQ(addNote(backend, 1), 204);
        const QByteArray snapshot = fileText(snapshotPath);
        for (int n = 2; n <= 5; ++n)
            ASSERT_EQ(addNote(backend, n), 204);
        EXPECT_EQ(fileText(snapshotPath), snapshot);
        EXPECT_EQ(fileText(journalPath).count('\n'), 5);
    }
    EXPECT_TRUE(fileText(journalPath).isEmpty());
    EXPECT_TRUE(fileText(snapshotPath).contains(R"({"n":5})"));
    EXPECT_EQ(QFileInfo(journalPath).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());

    {
        LocalBackend backend(options);
        ASSERT_TRUE(backend.start()) << backend.errorString().toStdString();
        install(backend);
        ASSERT_EQ(addNote(backend, 6), 204);
        // What a killed process leaves: the journal as it was, the next record cut short.
        QFile journal(journalPath);
        ASSERT_TRUE(journal.open(QIODevice::Append));
        journal.write(state_journal::record(99, setting(QJsonArray{"tables"}, 7)).left(20));
        journal.close();
        // Taken as the process's death leaves them, before the stop folds.
        QFile::copy(journalPath, journalPath + QStringLiteral(".torn"));
        QFile::copy(snapshotPath, snapshotPath + QStringLiteral(".kept"));
    }
    QFile::remove(journalPath);
    QFile::remove(snapshotPath);
    QFile::rename(journalPath + QStringLiteral(".torn"), journalPath);
    QFile::rename(snapshotPath + QStringLiteral(".kept"), snapshotPath);

    LocalBackend again(options);
    ASSERT_TRUE(again.start()) << again.errorString().toStdString();
    QJsonArray expected;
    for (int n = 1; n <= 6; ++n)
        expected.append(QJsonObject{{"n", n}});
    EXPECT_EQ(again.service<RestService>()->tableRows(QStringLiteral("notes")), expected);
    EXPECT_TRUE(fileText(journalPath).endsWith('\n'));
}

// A journal past its fold size is folded beside the writes, not in their
// way: writes go on being answered and journalled while the snapshot is
// written, then the journal keeps only what came after it. What a killed
// process leaves at the end serves every answered write.
TEST(StateJournal, AJournalPastItsSizeIsFoldedBesideTheWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalBackend::Options options;
    options.stateDir = dir.filePath(QStringLiteral("state"));
    options.journalFoldBytes = 2048;
    const QString snapshotPath = QDir(options.stateDir).filePath(QStringLiteral("rest/state.json"));
    const QString journalPath = QDir(options.stateDir).filePath(QStringLiteral("rest/journal"));
    const auto lines = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
    };
    const QString padding = QStringLiteral("&").repeated(200);
    constexpr int kNotes = 120;
    {
        LocalBackend backend(options);
        ASSERT_TRUE(backend.start()) << backend.errorString().toStdString();
        RestService *rest = backend.service<RestService>();
        rest->setRpc(QStringLiteral("add_note"), [rest](const RpcCall &call) {
            QJsonArray rows = rest->tableRows(QStringLiteral("notes"));
            rows.append(QJsonObject{{"n", call.params.value("n")}, {"text", call.params.value("text")}});
            rest->setTable(QStringLiteral("notes"), rows);
            return RpcResult::nothing();
        });
        QNetworkAccessManager network;
        QNetworkRequest request(backend.url(QStringLiteral("/rest/v1/rpc/add_note")));
        request.setSslConfiguration(
            TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(backend.caFilePath())));
        request.setRawHeader("apikey", backend.anonKey().toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        // Several at once, so that writes arrive while a fold is running.
        for (int first = 1; first <= kNotes; first += 6) {
            QList<QNetworkReply *> replies;
            for (int n = first; n < first + 6; ++n)
                replies.append(network.post(request, QJsonDocument(QJsonObject{{"n", n}, {"text", padding}}).toJson()));
            for (QNetworkReply *reply : replies)
                ASSERT_EQ(orvo::test::await(finish(reply), kFinishes).status, 204) << first;
        }
        // Folded at least once on the way: the journal lost its first records.
        EXPECT_TRUE(orvo::test::waitUntil([&] { return lines(journalPath) < kNotes; }, kFinishes));
        EXPECT_TRUE(orvo::test::waitUntil([&] { return !QFile::exists(journalPath + QStringLiteral(".next")); }, kFinishes));
        // Taken as the process's death leaves them, before the stop folds.
        QFile::copy(journalPath, journalPath + QStringLiteral(".left"));
        QFile::copy(snapshotPath, snapshotPath + QStringLiteral(".left"));
    }
    QFile::remove(journalPath);
    QFile::remove(snapshotPath);
    QFile::rename(journalPath + QStringLiteral(".left"), journalPath);
    QFile::rename(snapshotPath + QStringLiteral(".left"), snapshotPath);

    LocalBackend again(options);
    ASSERT_TRUE(again.start()) << again.errorString().toStdString();
    const QJsonArray notes = again.service<RestService>()->tableRows(QStringLiteral("notes"));
    QList<int> kept;
    for (const QJsonValue &note : notes) {
        kept.append(note.toObject().value(QStringLiteral("n")).toInt());
        EXPECT_EQ(note.toObject().value(QStringLiteral("text")).toString(), padding);
    }
    std::sort(kept.begin(), kept.end());
    QList<int> expected(kNotes);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(kept, expected);
}

} // namespace
} // namespace orvo::localbackend::test
