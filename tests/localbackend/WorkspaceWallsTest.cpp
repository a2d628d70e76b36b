// The demo's second workspace beyond the tables and procedures: its operator,
// signed in as the console signs in, against every bucket, every edge
// function and every realtime channel the first workspace has. Nothing of
// the first is seen, nothing changed, nothing sent; what the second stores
// is theirs alone.
#include "LocalBackendTestSupport.h"
#include "SecondWorkspace.h"

#include "localbackend/demo/DemoConstants.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWebSocket>

#include <QCoro/QCoroWebSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvo::localbackend::test {
namespace {

QString lowerId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

class WorkspaceWallsTest : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        LocalBackendTest::SetUp();
        standIn->installDemo();
        rest = &standIn->rest();
        storage = backend->service<StorageService>();
        functions = backend->service<FunctionsService>();
        first = standIn->signedIn().accessToken;
        second = standIn->signedIn(QString::fromLatin1(demo::kSecondEmail)).accessToken;
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
    }

    // A request with the token (the anonymous key when empty).
    ClientReply as(const QString &token, const QByteArray &method, const QString &path, const QByteArray &body = {},
                   const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest r = request(path);
        r.setRawHeader("Authorization", "Bearer " + (token.isEmpty() ? backend->anonKey() : token).toUtf8());
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        for (const auto &[name, value] : headers)
            r.setRawHeader(name, value);
        return call(method, r, body);
    }

    ClientReply json(const QString &token, const QByteArray &method, const QString &path, const QJsonObject &body)
    {
        return as(token, method, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    // Every object of every bucket, by bucket and name, with its bytes.
    QMap<QString, QMap<QString, QByteArray>> everyObject() const
    {
        QMap<QString, QMap<QString, QByteArray>> objects;
        for (const QString &bucket : storage->bucketNames()) {
            QMap<QString, QByteArray> &kept = objects[bucket];
            for (const QString &name : storage->objectNames(bucket))
                kept.insert(name, storage->objectData(bucket, name).value_or("(unreadable)"));
        }
        return objects;
    }

    // The names a listing answered.
    static QStringList listed(const ClientReply &reply)
    {
        QStringList names;
        for (const QJsonValue &item : QJsonDocument::fromJson(reply.body).array())
            names.append(item[QStringLiteral("name")].toString());
        return names;
    }

    RestService *rest = nullptr;
    StorageService *storage = nullptr;
    FunctionsService *functions = nullptr;
    QString first;
    QString second;
};

// Every bucket: the second operator (and the anonymous key) lists no object
// of the first under any of its folders, downloads and signs none, and
// neither replaces, removes nor adds one in the first's folders. The first
// operator reads its own; the release feed is public to read and no
// operator's to write; what the second stores is theirs alone.
TEST_F(WorkspaceWallsTest, EveryBucketShowsAndTakesNothingOfTheFirstWorkspace)
{
    const QString firstFolder = QStringLiteral("tenants/") + lowerId(demo::tenantId()) + QLatin1Char('/');
    const QString secondFolder = QStringLiteral("tenants/") + lowerId(demo::secondTenantId()) + QLatin1Char('/');
    // The first's letterhead signature, stored as the console stores it: the
    // stationery bucket has no demo object otherwise.
    const ClientReply signature = as(first, "POST", "/storage/v1/object/orvo-verify-stationery/" + firstFolder + "signature.png",
                                     "png", {{"x-upsert", "true"}, {"Content-Type", "image/png"}});
    ASSERT_EQ(signature.status, 200) << signature.body.toStdString();

    const QMap<QString, QMap<QString, QByteArray>> before = everyObject();
    ASSERT_GE(before.size(), 10);
    for (auto bucket = before.cbegin(); bucket != before.cend(); ++bucket) {
        SCOPED_TRACE(bucket.key().toStdString());
        const QString at = QStringLiteral("/storage/v1/object/");
        const QStringList names = bucket->keys();
        ASSERT_FALSE(names.isEmpty());

        // Every folder on the way to an object, and the bucket's top.
        QSet<QString> prefixes{QString()};
        for (const QString &name : names) {
            for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash >= 0; slash = name.indexOf(QLatin1Char('/'), slash + 1))
                prefixes.insert(name.left(slash));
        }
        for (const QString &prefix : prefixes) {
            const QJsonObject listing{{"prefix", prefix}, {"limit", 1000}};
            EXPECT_EQ(listed(json(second, "POST", at + "list/" + bucket.key(), listing)), QStringList()) << prefix.toStdString();
            EXPECT_EQ(listed(json(QString(), "POST", at + "list/" + bucket.key(), listing)), QStringList()) << prefix.toStdString();
        }
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            const ClientReply download = as(second, "GET", at + "authenticated/" + bucket.key() + '/' + name);
            EXPECT_NE(download.status, 200);
            EXPECT_FALSE(download.body.contains(bucket->value(name)) && !bucket->value(name).isEmpty());
            const ClientReply signedOne = json(second, "POST", at + "sign/" + bucket.key() + '/' + name, {{"expiresIn", 60}});
            EXPECT_FALSE(signedOne.body.contains("signedURL")) << signedOne.body.toStdString();
            const ClientReply replaced = as(second, "POST", at + bucket.key() + '/' + name, "replaced", {{"x-upsert", "true"}});
            EXPECT_NE(replaced.status, 200) << replaced.body.toStdString();
        }
        const ClientReply signedAll =
            json(second, "POST", at + "sign/" + bucket.key(), {{"expiresIn", 60}, {"paths", QJsonArray::fromStringList(names)}});
        EXPECT_FALSE(signedAll.body.contains("/object/sign/")) << signedAll.body.toStdString();
        const ClientReply removed =
            json(second, "DELETE", at + bucket.key(), {{"prefixes", QJsonArray::fromStringList(names)}});
        EXPECT_EQ(removed.body, "[]");
        const ClientReply intruder = as(second, "POST", at + bucket.key() + '/' + firstFolder + "intruder.png", "png");
        EXPECT_NE(intruder.status, 200) << intruder.body.toStdString();

        // The first operator reads its own (the release feed is nobody's, below).
        if (bucket.key() == QLatin1String("orvo-tovel-releases"))
            continue;
        EXPECT_FALSE(listed(json(first, "POST", at + "list/" + bucket.key(), {{"prefix", ""}})).isEmpty());
        EXPECT_TRUE(json(first, "POST", at + "sign/" + bucket.key() + '/' + names.first(), {{"expiresIn", 60}})
                        .body.contains("signedURL"));
    }
    EXPECT_EQ(everyObject(), before);

    // The release feed: read without credentials, listed, signed and written by no operator.
    const QString feed = QStringLiteral("/storage/v1/object/orvo-tovel-releases/latest.json");
    EXPECT_EQ(call("GET", request(QStringLiteral("/storage/v1/object/public/orvo-tovel-releases/latest.json"), false)).status,
              200);
    EXPECT_EQ(listed(json(first, "POST", QStringLiteral("/storage/v1/object/list/orvo-tovel-releases"), {{"prefix", ""}})),
              QStringList());
    EXPECT_NE(as(first, "PUT", feed, R"({"version":"9.9.9"})").status, 200);
    EXPECT_EQ(json(first, "DELETE", QStringLiteral("/storage/v1/object/orvo-tovel-releases"),
                   {{"prefixes", QJsonArray{"latest.json"}}})
                  .body,
              "[]");
    EXPECT_EQ(everyObject(), before);

    // What the second operator stores is theirs: in their folder, and where
    // the console names an object without one (evidence under its event).
    const QString evidence = QStringLiteral("events/") + QUuid::createUuid().toString(QUuid::WithoutBraces) + "/a_b.png";
    for (const auto &[bucket, name] : {std::pair{QStringLiteral("orvo-verify-stationery"), secondFolder + "signature.png"},
                                       std::pair{QStringLiteral("orvo-outcome-evidence"), evidence}}) {
        SCOPED_TRACE(name.toStdString());
        const QString object = "/storage/v1/object/" + bucket + '/' + name;
        ASSERT_EQ(as(second, "POST", object, "theirs", {{"Content-Type", "image/png"}}).status, 200);
        const QString folder = name.left(name.lastIndexOf(QLatin1Char('/')));
        EXPECT_EQ(listed(json(second, "POST", "/storage/v1/object/list/" + bucket, {{"prefix", folder}})),
                  QStringList{name.mid(folder.size() + 1)});
        EXPECT_EQ(as(second, "GET", "/storage/v1/object/authenticated/" + bucket + '/' + name).body, "theirs");
        EXPECT_EQ(listed(json(first, "POST", "/storage/v1/object/list/" + bucket, {{"prefix", folder}})), QStringList());
        EXPECT_NE(as(first, "GET", "/storage/v1/object/authenticated/" + bucket + '/' + name).status, 200);
        EXPECT_NE(as(first, "POST", object, "replaced", {{"x-upsert", "true"}}).status, 200);
        EXPECT_EQ(storage->objectData(bucket, name), QByteArray("theirs"));
    }
}


// Every edge function, called by the second operator with what names the
// first workspace's records (a letter, a call sheet, a Story's references,
// an invitation, a share, a capture job, a file): it answers none of the
// first's records but those it was given, changes none of them, stores
// nothing among the first's objects and sends nothing. The same calls by the
// first operator reach the records, so each call names a real one.
TEST_F(WorkspaceWallsTest, EveryFunctionAnswersFromTheCallersWorkspace)
{
    const QJsonObject areas = rest->saveState().value(QStringLiteral("areas")).toObject();
    const auto firstOf = [&areas](const char *area, const char *list, const char *key) {
        return firstRecord(areas.value(QLatin1String(area))[QLatin1String(list)])[QLatin1String(key)].toString();
    };
    // A record of the list that `pick` accepts.
    const auto recordOf = [&areas](const char *area, const char *list, const std::function<bool(const QJsonObject &)> &pick) {
        for (const QJsonValue &row : areas.value(QLatin1String(area))[QLatin1String(list)].toArray()) {
            if (pick(row.toObject()))
                return row.toObject();
        }
        return QJsonObject();
    };
    const QJsonObject letter = recordOf("documents", "letters", [](const QJsonObject &row) {
        return row.value(QStringLiteral("is_sendable")).toBool();
    });
    const QJsonObject sheet = recordOf("documents", "call_sheets", [](const QJsonObject &row) {
        return row.value(QStringLiteral("status")).toString() != QLatin1String("draft");
    });
    const QJsonObject stories = areas.value(QStringLiteral("asset-files"))[QStringLiteral("stories")].toObject();
    QString story;
    QJsonObject reference;
    for (auto it = stories.begin(); it != stories.end() && story.isEmpty(); ++it) {
        if (!it.value()[QStringLiteral("references")].toArray().isEmpty()) {
            story = it.key();
            reference = it.value()[QStringLiteral("references")].toArray().first().toObject();
        }
    }
    const QString version = reference.value(QStringLiteral("selected_version"))[QStringLiteral("id")].toString();
    const QString referenceId = reference.value(QStringLiteral("id")).toString();
    const QJsonObject tokens = areas.value(QStringLiteral("events"))[QStringLiteral("invite_tokens")].toObject();
    const QString inviteToken = tokens.isEmpty() ? QString() : tokens.begin().value().toString();
    const QString event = firstOf("events", "events", "id");
    const QString legacyGuest = firstOf("event_mail", "legacy_guests", "id");
    const QString legacyInvitation = firstOf("event_mail", "legacy_invitations", "invitation_id");
    QString file;
    const QJsonObject files = areas.value(QStringLiteral("samples"))[QStringLiteral("files")].toObject();
    for (auto it = files.begin(); it != files.end() && file.isEmpty(); ++it) {
        if (it.value()[QStringLiteral("stored")].toBool())
            file = it.key();
    }
    const QString teamInvite = firstRecord(rest->tableRows(QStringLiteral("orvo_tenant_team_invites")))[QStringLiteral("id")].toString();
    const auto fresh = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    const QList<std::pair<const char *, QString>> named{
        {"letter", letter.value(QStringLiteral("id")).toString()},
        {"call sheet", sheet.value(QStringLiteral("id")).toString()},
        {"story", story},
        {"reference", referenceId},
        {"version", version},
        {"invitation token", inviteToken},
        {"event", event},
        {"legacy guest", legacyGuest},
        {"legacy invitation", legacyInvitation},
        {"sample file", file},
        {"team invite", teamInvite},
        {"share", firstOf("events", "shares", "id")},
        {"member invite", firstOf("directory", "invites", "invite_id")},
        {"capture job", firstOf("outcomes", "jobs", "id")},
    };
    for (const auto &[what, id] : named)
        ASSERT_FALSE(id.isEmpty()) << what;

    struct Call {
        const char *function;
        QByteArray method;
        QString subPath;
        QJsonObject body;
        // What the first operator's same call answers; 0: not asked (it would send again).
        int firstStatus = 0;
    };
    const QList<Call> calls{
        {"orvo-send-lor", "POST", {}, {{"send_key", fresh()}, {"credential_id", letter.value(QStringLiteral("id"))}}, 200},
        {"orvo-send-call-sheet", "POST", {},
         {{"send_key", fresh()}, {"call_sheet_id", sheet.value(QStringLiteral("id"))}, {"audience", "all"}}, 200},
        {"orvo-asset-files", "GET", "/stories/" + story + "/references", {}, 200},
        {"orvo-asset-files", "GET", "/references/" + referenceId + "/versions/" + version + "/content?story=" + story, {}, 200},
        {"orvo-asset-files", "POST", "/actions",
         {{"operation_id", fresh()},
          {"input", QJsonObject{{"story_id", story}, {"action", "detach"}, {"reference_id", referenceId},
                                {"expected_revision", reference.value(QStringLiteral("revision"))}}}}},
        {"orvo-asset-files", "POST", "/organisation",
         {{"operation_id", fresh()}, {"input", QJsonObject{{"story_id", story}, {"action", "folder_create"}, {"name", "Theirs"}}}}},
        {"orvo-asset-files", "POST", "/prepare",
         {{"operation_id", fresh()},
          {"input", QJsonObject{{"story_id", story}, {"content_type", "image/png"}, {"byte_size", 3}, {"original_name", "a.png"}}}}},
        {"orvo-send-event-invite", "POST", {}, {{"invitation_ids", QJsonArray{legacyInvitation}}, {"reminder", false}}},
        {"orvo-send-event-std", "POST", {},
         {{"event_id", event}, {"only_unsent", false}, {"legacy_guest_ids", QJsonArray{legacyGuest}}}},
        {"orvo-send-seat-assignment", "POST", {},
         {{"event_id", event}, {"legacy_guest_ids", QJsonArray{legacyGuest}}, {"is_update", false}}},
        {"orvo-send-event-cancellation", "POST", {}, {{"event_id", event}}},
        {"orvo-send-event-reschedule", "POST", {}, {{"event_id", event}}},
        {"orvo-send-guest-list-share", "POST", {}, {{"share_id", firstOf("events", "shares", "id")}}},
        {"orvo-send-rsvp-confirmation", "POST", {}, {{"token", inviteToken}}},
        {"orvo-send-member-invite", "POST", {}, {{"invite_id", firstOf("directory", "invites", "invite_id")}}},
        {"orvo-send-team-invite", "POST", {}, {{"invite_id", teamInvite}}},
        {"orvo-resend-domain", "POST", {}, {{"action", "check"}}},
        {"orvo-ingest-tenant-logo", "POST", {}, {{"action", "analyse"}, {"slot", "mark"}}},
        {"orvo-doc-trigger-capture", "POST", {}, {{"job_id", firstOf("outcomes", "jobs", "id")}}},
        {"orvo-sample-files", "GET", "/file/" + file, {}, 200},
        {"orvo-preview-event-mail", "POST", {}, {{"kind", "invitation"}, {"event_id", event}, {"revision", 1}, {"draft", QJsonObject{}}}},
        {"orvo-maps", "POST", "/autocomplete", {{"query", "London"}}},
    };
    QSet<QString> covered;
    for (const Call &c : calls)
        covered.insert(QLatin1String(c.function));
    const QStringList registered = functions->functionNames();
    EXPECT_EQ(QSet<QString>(registered.begin(), registered.end()), covered);

    const QSet<QString> firstIds = idsIn(QJsonDocument(areas).toJson(QJsonDocument::Compact));
    const QJsonObject before = firstWorkspacesRecords(*rest);
    const QMap<QString, QMap<QString, QByteArray>> objects = everyObject();
    const auto send = [this](const Call &c, const QString &token) {
        const QString path = QStringLiteral("/functions/v1/") + QLatin1String(c.function) + c.subPath;
        return c.method == "GET" ? as(token, c.method, path) : json(token, c.method, path, c.body);
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(std::string(c.function) + c.subPath.toStdString());
        const QSet<QString> given = idsIn(QJsonDocument(c.body).toJson(QJsonDocument::Compact) + c.subPath.toUtf8());
        const ClientReply answer = send(c, second);
        for (const QString &id : idsIn(answer.body))
            EXPECT_FALSE(firstIds.contains(id) && !given.contains(id)) << id.toStdString() << " in " << answer.body.toStdString();
        // A mail function that answers success sent mail, unless it says it sent none.
        const QJsonObject said = QJsonDocument::fromJson(answer.body).object();
        const bool sent = answer.status == 200
                          && (said.value(QStringLiteral("success")).toBool() || said.value(QStringLiteral("sent")).toBool())
                          && said.value(QStringLiteral("sent")).toInt(1) != 0;
        if (QByteArray(c.function).startsWith("orvo-send-")) {
            EXPECT_FALSE(sent) << answer.body.toStdString();
        }
    }
    const QJsonObject after = firstWorkspacesRecords(*rest);
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(everyObject(), objects);

    for (const Call &c : calls) {
        if (c.firstStatus == 0)
            continue;
        SCOPED_TRACE(std::string(c.function) + c.subPath.toStdString());
        const ClientReply answer = send(c, first);
        EXPECT_EQ(answer.status, c.firstStatus) << answer.body.toStdString();
    }
}


// Every table the console listens to: a change of a first-workspace row, in
// the shape the stand-in's areas push it, reaches the first operator's
// channel and neither the second operator's nor one joined with the
// anonymous key alone, as a read of the row would answer them.
TEST_F(WorkspaceWallsTest, EveryChannelCarriesOnlyTheCallersWorkspacesRows)
{
    const QStringList tables{"orvo_context_user_signals",   "orvo_tenant_notifications", "orvo_tovel_member_nudge",
                             "orvo_sample_supplier_updates", "orvo_event_guests",         "orvo_invitations",
                             "orvo_legacy_event_guests",     "orvo_legacy_event_invitations",
                             "orvo_seating_layouts"};
    struct Listener {
        std::unique_ptr<QWebSocket> socket = std::make_unique<QWebSocket>();
        QStringList changed; // the tables of the changes received
    };
    const auto join = [this, &tables](Listener &listener, const QString &token) {
        listener.socket->setSslConfiguration(trusted);
        QObject::connect(listener.socket.get(), &QWebSocket::textMessageReceived, listener.socket.get(),
                         [&listener](const QString &text) {
                             const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
                             if (frame.value("event") == QLatin1String("postgres_changes"))
                                 listener.changed.append(frame["payload"]["data"]["table"].toString());
                         });
        const QString path = QStringLiteral("/realtime/v1/websocket?apikey=%1&vsn=1.0.0").arg(backend->anonKey());
        orvo::test::await(qCoro(listener.socket.get()).open(backend->webSocketUrl(path)), kFinishes);
        QJsonArray bindings;
        for (const QString &table : tables)
            bindings.append(QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", table}});
        const QJsonObject frame{{"topic", "realtime:walls"},
                                {"event", "phx_join"},
                                {"payload", QJsonObject{{"config", QJsonObject{{"postgres_changes", bindings}}},
                                                        {"access_token", token}}},
                                {"ref", "1"},
                                {"join_ref", "1"}};
        listener.socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    };
    Listener own;
    Listener other;
    Listener anonymous;
    join(own, first);
    join(other, second);
    join(anonymous, backend->anonKey());
    ASSERT_TRUE(orvo::test::waitUntil(
        [&] {
            return standIn->realtime().joined(1).size() + standIn->realtime().joined(2).size()
                       + standIn->realtime().joined(3).size()
                   == 3;
        },
        kFinishes));

    const QString workspace = lowerId(demo::tenantId());
    const QJsonObject areas = rest->saveState().value(QStringLiteral("areas")).toObject();
    const QString event = firstRecord(areas.value(QStringLiteral("events"))[QStringLiteral("events")])[QStringLiteral("id")].toString();
    for (const QString &table : tables) {
        const QJsonObject row{{"id", lowerId(QUuid::createUuid())},
                              {"tenant_id", workspace},
                              {"event_id", event},
                              {"user_id", lowerId(QUuid::createUuid())},
                              {"thread_id", lowerId(QUuid::createUuid())},
                              {"member_id", lowerId(QUuid::createUuid())},
                              {"notification_type", "connection_accepted"},
                              {"changed_at", "2026-05-01T10:00:00Z"}};
        standIn->realtime().pushPostgresChange(QStringLiteral("public"), table, QStringLiteral("INSERT"), row);
    }
    EXPECT_TRUE(orvo::test::waitUntil([&] { return own.changed.size() == tables.size(); }, kFinishes)) << own.changed.join(", ").toStdString();
    EXPECT_EQ(own.changed, tables);
    // Settles: nothing more arrives for the others.
    orvo::test::pauseFor(std::chrono::milliseconds(100));
    EXPECT_EQ(other.changed, QStringList());
    EXPECT_EQ(anonymous.changed, QStringList());
}

} // namespace
} // namespace orvo::localbackend::test
