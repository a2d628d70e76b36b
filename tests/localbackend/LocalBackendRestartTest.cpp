// A stand-in with a state folder, stopped and started again on the same port
// and folder, is the same backend: a client that trusted it and signed in
// carries on as before.
#include "LocalBackendTestSupport.h"

#include "localbackend/DemoWorkspace.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/json/JsonParse.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace orvo::localbackend::test {
namespace {

constexpr char kRestartEmail[] = "keeper@orvo-tovel.test";
constexpr char kRestartWorkspace[] = "5B0A3C2D-1E4F-4A6B-8C7D-9E0F1A2B3C4D";

unsigned keptFileMode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0xffffu;
}

void installRestartWorkspace(LocalBackend &backend)
{
    backend.service<RestService>()->setWorkspaceResolver(
        [](const QJsonObject &) { return std::optional<QUuid>(QUuid(QLatin1String(kRestartWorkspace))); });
}

TEST(LocalBackendRestart, KeepsKeysUsersSessionsTablesAndStorage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stateDir = dir.filePath(QStringLiteral("state"));
    LocalBackend::Options options;
    options.stateDir = stateDir;

    auto first = std::make_unique<LocalBackend>(options);
    ASSERT_TRUE(first->start()) << first->errorString().toStdString();
    installRestartWorkspace(*first);
    StandInClient client(*first);
    const quint16 port = first->port();
    const QByteArray caPem = [&] {
        QFile f(first->caFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // Signed in with the mailed code over the wire.
    const QJsonObject session = signInOverTheWire(client, *first, QString::fromLatin1(kRestartEmail));
    ASSERT_FALSE(session.isEmpty());
    const QString accessToken = session.value("access_token").toString();
    const QString refreshToken = session.value("refresh_token").toString();
    const QString userId = session.value("user").toObject().value("id").toString();

    first->service<RestService>()->setTable(
        QStringLiteral("notes"),
        QJsonArray{QJsonObject{{"id", "0F8FAD5B-D9CB-469F-A165-70867728950E"}, {"tenant_id", kRestartWorkspace}, {"text", "Kept"}}},
        RestService::TableSpec{{{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}},
                               QStringLiteral("tenant_id")});
    first->service<StorageService>()->createBucket(QStringLiteral("files"));
    ASSERT_EQ(client.call("POST", "/storage/v1/object/files/a/b.txt", "kept bytes", accessToken).status, 200);

    first.reset(); // stopped

    // The folder and what it holds are the owner's alone.
    EXPECT_EQ(keptFileMode(stateDir), 0700u);
    for (const QString &name : QDir(stateDir).entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(keptFileMode(QDir(stateDir).filePath(name)), 0600u);
    }
    for (const QString &name : QDir(stateDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = QDir(stateDir).filePath(name);
        EXPECT_EQ(keptFileMode(folder), 0700u);
        // A service's own files too (the stored object).
        for (const QString &file : QDir(folder).entryList(QDir::Files)) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_EQ(keptFileMode(QDir(folder).filePath(file)), 0600u);
        }
    }
    EXPECT_FALSE(QDir(QDir(stateDir).filePath(QStringLiteral("storage"))).isEmpty()) << "the object is kept as a file";

    options.port = port;
    LocalBackend second(options);
    ASSERT_TRUE(second.start()) << second.errorString().toStdString();
    installRestartWorkspace(second);
    QFile ca(second.caFilePath());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    EXPECT_EQ(ca.readAll(), caPem);

    // The same client, trusting the first start's CA with the first start's
    // anonymous key and tokens, is served as before.
    const ClientReply user = client.call("GET", "/auth/v1/user", {}, accessToken);
    ASSERT_EQ(user.status, 200) << user.body.toStdString();
    EXPECT_TRUE(user.sslErrors.isEmpty());
    EXPECT_EQ(QJsonDocument::fromJson(user.body).object().value("id").toString(), userId);
    const ClientReply notes = client.call("GET", "/rest/v1/notes?id=eq.0F8FAD5B-D9CB-469F-A165-70867728950E", {}, accessToken);
    EXPECT_EQ(notes.body.toStdString(),
              R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","tenant_id":"5b0a3c2d-1e4f-4a6b-8c7d-9e0f1a2b3c4d","text":"Kept"}])");
    EXPECT_EQ(client.call("GET", "/rest/v1/notes").body, "[]") << "row-level security is kept too";
    const ClientReply object = client.call("GET", "/storage/v1/object/files/a/b.txt", {}, accessToken);
    EXPECT_EQ(object.status, 200);
    EXPECT_EQ(object.body, "kept bytes");

    // The refresh token rotates on from where it was; the user stays one.
    const ClientReply refreshed = client.call("POST", "/auth/v1/token?grant_type=refresh_token",
                                              QJsonDocument(QJsonObject{{"refresh_token", refreshToken}}).toJson());
    ASSERT_EQ(refreshed.status, 200) << refreshed.body.toStdString();
    EXPECT_NE(QJsonDocument::fromJson(refreshed.body).object().value("refresh_token").toString(), refreshToken);
    EXPECT_EQ(second.service<AuthService>()->createUser(QString::fromLatin1(kRestartEmail)).toString(QUuid::WithoutBraces),
              userId);
    EXPECT_EQ(second.service<AuthService>()->activeSessionCount(QString::fromLatin1(kRestartEmail)), 1);
}

// A kept certificate that no client could take now is made anew at the
// start: one made while this machine's clock ran ahead, not valid yet once
// the clock is set right, would have every client told its clock is wrong.
TEST(LocalBackendRestart, AKeptCertificateNotValidYetIsMadeAnew)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalBackend::Options options;
    options.stateDir = dir.filePath(QStringLiteral("state"));
    {
        LocalBackend::Options ahead = options;
        ahead.certificateValidFrom = std::chrono::hours(2);
        LocalBackend first(ahead);
        ASSERT_TRUE(first.start()) << first.errorString().toStdString();
    }
    LocalBackend second(options);
    QStringList log;
    QObject::connect(&second, &LocalBackend::logMessage, &second, [&log](const QString &line) { log.append(line); });
    ASSERT_TRUE(second.start()) << second.errorString().toStdString();
    StandInClient client(second);
    // Any answer over HTTP: the handshake was taken.
    const ClientReply answered = client.call("GET", "/auth/v1/user");
    EXPECT_EQ(answered.status, 403) << answered.body.toStdString();
    EXPECT_TRUE(answered.sslErrors.isEmpty());
    EXPECT_TRUE(log.join(u'\n').contains(QLatin1String("not valid yet"))) << log.join(u'\n').toStdString();
}

// The demo on a state folder: what a signed-in client wrote through the
// Directory and events procedures is there after a restart, the demo seeds
// nothing over it (a demo event the client deleted stays deleted), and the
// procedures answer uuids in lower case, as the tables print them.
TEST(LocalBackendRestart, TheDemoKeepsWhatClientsWroteAndSeedsOnlyAnEmptyState)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalBackend::Options options;
    options.stateDir = dir.filePath(QStringLiteral("state"));
    auto first = std::make_unique<LocalBackend>(options);
    ASSERT_TRUE(first->start()) << first->errorString().toStdString();
    DemoWorkspace().install(*first);
    StandInClient client(*first);
    const quint16 port = first->port();
    const QString token = signInOverTheWire(client, *first, QString::fromLatin1(DemoWorkspace::kDemoEmail))
                              .value("access_token")
                              .toString();
    ASSERT_FALSE(token.isEmpty());
    const auto rpc = [&](const char *name, const QJsonObject &params) {
        const ClientReply reply = client.call("POST", QStringLiteral("/rest/v1/rpc/") + QLatin1String(name),
                                              QJsonDocument(params).toJson(), token);
        EXPECT_EQ(reply.status / 100, 2) << name << ": " << reply.body.toStdString();
        return reply.body.isEmpty() ? QJsonValue() : parseJson(reply.body);
    };
    const auto isLowerUuid = [](const QJsonValue &value) {
        const QString text = value.toString();
        return !QUuid(text).isNull() && text == text.toLower();
    };

    const QJsonArray demoEvents =
        QJsonDocument::fromJson(client.call("GET", "/rest/v1/orvo_events?select=id,title", {}, token).body).array();
    ASSERT_GE(demoEvents.size(), 2);
    const QString deletedId = demoEvents.at(0)[QStringLiteral("id")].toString();
    const QString rosterEventId = demoEvents.at(1)[QStringLiteral("id")].toString();
    rpc("orvo_console_delete_event", {{"p_event_id", deletedId}});

    const QJsonObject eventParams{
        {"p_title", "Kept Soirée"}, {"p_starts_at", "2031-05-01T19:00:00Z"}, {"p_timezone", "Europe/Paris"},
        {"p_event_type", "party"}, {"p_status", "planning"}, {"p_personal_note_enabled", false},
        {"p_about_this_event_enabled", false}, {"p_guest_ground", "invite_only"}, {"p_presented_as", "private"},
        {"p_seated_capacity", 0}, {"p_close_rsvp_at_capacity", false}, {"p_collect_dietary_requirements", false},
        {"p_collect_seating_preferences", false}, {"p_enable_vip_alerts", false}, {"p_invitation_media_kind", "image"},
        {"p_companions_enabled", false}, {"p_companions_max", 0}, {"p_companions_mode", "global"},
        {"p_companions_max_vip", 0}, {"p_reminder_mode", "none"}, {"p_hide_hero_overlay", false}};
    const QJsonValue eventId = rpc("orvo_console_create_event", eventParams);
    const QJsonObject group = rpc("orvo_console_create_group", {{"p_name", "Kept group"}})[0].toObject();
    const QJsonObject contact = rpc("orvo_tovel_create_legacy_contact",
                                    {{"p_first_name", "Kept"}, {"p_last_name", "Contact"}, {"p_is_vip", false}})[0]
                                    .toObject();
    const QJsonArray candidates = rpc("orvo_tovel_search_legacy_contacts_for_event",
                                      {{"p_event_id", rosterEventId}, {"p_query", ""}, {"p_limit", 200}})
                                      .toArray();
    QString guestContactId;
    for (const QJsonValue &candidate : candidates) {
        if (!candidate[QStringLiteral("already_added")].toBool())
            guestContactId = candidate[QStringLiteral("id")].toString();
    }
    ASSERT_FALSE(guestContactId.isEmpty());
    rpc("orvo_tovel_add_legacy_guest", {{"p_event_id", rosterEventId}, {"p_legacy_contact_id", guestContactId}});
    const auto lettersNow = [&] {
        return QJsonDocument::fromJson(
                   client.call("GET", "/rest/v1/orvo_verify_credential_read?select=id,public_state", {}, token).body)
            .array();
    };
    const QJsonArray demoLetters = lettersNow();
    // Only a letter that is no longer live may be deleted.
    const auto ended = std::find_if(demoLetters.begin(), demoLetters.end(), [](const QJsonValue &letter) {
        const QString state = letter[QStringLiteral("public_state")].toString();
        return state == QLatin1String("expired") || state == QLatin1String("revoked");
    });
    ASSERT_NE(ended, demoLetters.end()) << "the demo has a letter that is no longer live";
    rpc("orvo_verify_delete_credential", {{"p_credential_id", (*ended)[QStringLiteral("id")]}});
    rpc("orvo_verify_set_letterhead_footer", {{"p_footer", "Kept footer"}});

    EXPECT_TRUE(isLowerUuid(eventId)) << eventId.toString().toStdString();
    EXPECT_TRUE(isLowerUuid(group.value("id")));
    EXPECT_TRUE(isLowerUuid(group.value("tenant_id")));
    EXPECT_TRUE(isLowerUuid(contact.value("out_id")));

    first.reset();
    options.port = port;
    LocalBackend second(options);
    ASSERT_TRUE(second.start()) << second.errorString().toStdString();
    DemoWorkspace().install(second);

    const auto eventTitled = [&](const QString &id) {
        const QJsonArray rows = QJsonDocument::fromJson(
                                    client.call("GET", QStringLiteral("/rest/v1/orvo_events?select=title&id=eq.") + id, {}, token)
                                        .body)
                                    .array();
        return rows.isEmpty() ? QString() : rows.at(0)[QStringLiteral("title")].toString();
    };
    EXPECT_EQ(eventTitled(eventId.toString()), QStringLiteral("Kept Soirée"));
    EXPECT_EQ(eventTitled(deletedId), QString()) << "the demo seeded its event again";
    const QJsonArray kept = rpc("orvo_tovel_list_legacy_contacts", {{"p_archived", false}, {"p_limit", 100000}}).toArray();
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const QJsonValue &row) {
        return row[QStringLiteral("id")] == contact.value("out_id");
    }));
    const QJsonValue version = rpc("orvo_tovel_directory_page", {{"p_scope", "checkpoint"}})[QStringLiteral("version")];
    const QJsonArray groups =
        rpc("orvo_tovel_directory_page", {{"p_scope", "groups"}, {"p_version", version}})[QStringLiteral("rows")].toArray();
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&](const QJsonValue &row) {
        return row[QStringLiteral("group_id")] == group.value("id") && row[QStringLiteral("name")] == "Kept group";
    }));
    EXPECT_EQ(lettersNow().size(), demoLetters.size() - 1) << "the demo seeded its letters again";
    const QJsonArray tenantRow = QJsonDocument::fromJson(
        client.call("GET", "/rest/v1/orvo_tenants?select=verify_letterhead_footer", {}, token).body).array();
    EXPECT_EQ(tenantRow.at(0)[QStringLiteral("verify_letterhead_footer")].toString(), QStringLiteral("Kept footer"));
    const QJsonArray legacyGuests = rpc("orvo_tovel_get_event_legacy_guests", {{"p_event_id", rosterEventId}}).toArray();
    EXPECT_TRUE(std::any_of(legacyGuests.begin(), legacyGuests.end(), [&](const QJsonValue &row) {
        return row[QStringLiteral("legacy_contact_id")].toString().compare(guestContactId, Qt::CaseInsensitive) == 0;
    }));
}

// Whatever is kept is read back whole or the start stops, naming the file:
// a damaged state never turns into an empty backend.
TEST(LocalBackendRestart, ADamagedStateStopsTheStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalBackend::Options options;
    options.stateDir = dir.filePath(QStringLiteral("state"));
    {
        LocalBackend first(options);
        ASSERT_TRUE(first.start()) << first.errorString().toStdString();
    }
    struct Case {
        const char *file;
        QByteArray text;
    };
    const Case cases[] = {
        {"local-backend.json", "{not json"},
        {"local-backend-ca.key", "-----BEGIN PRIVATE KEY-----\nbroken\n-----END PRIVATE KEY-----\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QDir(options.stateDir).filePath(QString::fromLatin1(c.file));
        QFile file(path);
        ASSERT_TRUE(file.exists());
        const QByteArray kept = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();

        LocalBackend again(options);
        EXPECT_FALSE(again.start());
        EXPECT_TRUE(again.errorString().contains(options.stateDir)) << again.errorString().toStdString();

        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kept);
    }
}

// A folder of the first format, every service's data inside the main file,
// is read as it is and written anew, each service in its own file.
TEST(LocalBackendRestart, AFolderOfTheFirstFormatIsReadAndMovedOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalBackend::Options options;
    options.stateDir = dir.filePath(QStringLiteral("state"));
    QString anonKey;
    {
        LocalBackend first(options);
        ASSERT_TRUE(first.start()) << first.errorString().toStdString();
        anonKey = first.anonKey();
    }
    const QString mainPath = QDir(options.stateDir).filePath(QStringLiteral("local-backend.json"));
    QFile main(mainPath);
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    QJsonObject kept = QJsonDocument::fromJson(main.readAll()).object();
    main.close();
    kept.insert("format", 1);
    kept.insert("services",
                QJsonObject{{"/rest/v1",
                             QJsonObject{{"tables", QJsonObject{{"notes", QJsonObject{{"columns", QJsonArray{}},
                                                                                     {"rows", QJsonArray{QJsonObject{
                                                                                                  {"id", 1}}}}}}}}}}});
    ASSERT_TRUE(main.open(QIODevice::WriteOnly | QIODevice::Truncate));
    main.write(QJsonDocument(kept).toJson());
    main.close();

    {
        LocalBackend second(options);
        ASSERT_TRUE(second.start()) << second.errorString().toStdString();
        EXPECT_EQ(second.anonKey(), anonKey);
        EXPECT_EQ(second.service<RestService>()->tableRows(QStringLiteral("notes")), (QJsonArray{QJsonObject{{"id", 1}}}));
    }
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    const QJsonObject moved = QJsonDocument::fromJson(main.readAll()).object();
    EXPECT_EQ(moved.value("format").toInt(), 2);
    EXPECT_FALSE(moved.contains("services"));
    QFile restState(QDir(options.stateDir).filePath(QStringLiteral("rest/state.json")));
    ASSERT_TRUE(restState.open(QIODevice::ReadOnly));
    EXPECT_TRUE(restState.readAll().contains("notes"));

    LocalBackend third(options);
    ASSERT_TRUE(third.start()) << third.errorString().toStdString();
    EXPECT_EQ(third.service<RestService>()->tableRows(QStringLiteral("notes")), (QJsonArray{QJsonObject{{"id", 1}}}));
}

// The demo keeps its state by default in the user's data folder: a second
// run serves with the same CA and anonymous key.
TEST(LocalBackendRestart, TheDemoKeepsItsStateInTheDataFolderByDefault)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());

    const auto run = [&](QString *caFile) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TOVEL_LOCAL_BACKEND_EXE), {QStringLiteral("--demo")});
        if (!process.waitForStarted(20000))
            return QString();
        QByteArray out;
        orvo::test::waitUntil([&] {
            out += process.readAllStandardOutput();
            return out.contains("state kept in: ") && out.endsWith('\n');
        }, kFinishes);
        process.terminate();
        process.waitForFinished(20000);
        const QString text = QString::fromUtf8(out);
        *caFile = QRegularExpression(QStringLiteral("CA file: (.+)\\n")).match(text).captured(1);
        return QRegularExpression(QStringLiteral("state kept in: (.+)\\n")).match(text).captured(1);
    };

    QString caFile;
    const QString stateDir = run(&caFile);
    ASSERT_FALSE(stateDir.isEmpty());
    EXPECT_TRUE(stateDir.startsWith(data.path())) << stateDir.toStdString();
    EXPECT_EQ(keptFileMode(stateDir), 0700u);
    EXPECT_EQ(keptFileMode(QFileInfo(stateDir).absolutePath()), 0700u);
    EXPECT_EQ(keptFileMode(QDir(stateDir).filePath(QStringLiteral("local-backend-ca.key"))), 0600u);
    EXPECT_EQ(keptFileMode(QDir(stateDir).filePath(QStringLiteral("local-backend.json"))), 0600u);
    QFile firstCa(caFile);
    ASSERT_TRUE(firstCa.open(QIODevice::ReadOnly));
    const QByteArray firstPem = firstCa.readAll();
    QFile firstState(QDir(stateDir).filePath(QStringLiteral("local-backend.json")));
    ASSERT_TRUE(firstState.open(QIODevice::ReadOnly));
    const QString anonKey = QJsonDocument::fromJson(firstState.readAll()).object().value("anon_key").toString();
    ASSERT_FALSE(anonKey.isEmpty());

    QString secondCaFile;
    EXPECT_EQ(run(&secondCaFile), stateDir);
    QFile secondCa(secondCaFile);
    ASSERT_TRUE(secondCa.open(QIODevice::ReadOnly));
    EXPECT_EQ(secondCa.readAll(), firstPem);
    QFile secondState(QDir(stateDir).filePath(QStringLiteral("local-backend.json")));
    ASSERT_TRUE(secondState.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(secondState.readAll()).object().value("anon_key").toString(), anonKey);
}

} // namespace
} // namespace orvo::localbackend::test
