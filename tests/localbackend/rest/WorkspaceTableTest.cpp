// A workspace table as the hosted database has it: uuid columns that match
// either case and read in lower case, and row-level security that shows a
// signed-in caller only the rows of their own workspace and has no write
// policy. Reads, writes and change payloads, over TLS.
#include "../LocalBackendTestSupport.h"
#include "../SecondWorkspace.h"

#include "localbackend/demo/DemoConstants.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QWebSocket>

#include <QCoro/QCoroWebSocket>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace orvo::localbackend::test {
namespace {

// Rows as the test wrote them: ids in upper case, as the console prints them.
constexpr char kSheetA1[] = "0F8FAD5B-D9CB-469F-A165-70867728950E";
// Sorts after kSheetA1 in either case (7C against 0F), which the order=id and order=id.desc cases
// rely on.
constexpr char kSheetA2[] = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";
constexpr char kSheetB1[] = "16FD2706-8BAF-433B-82EB-8C7FADA847DA";
// The workspace ids contain letters on purpose: their upper and lower case forms differ as text,
// so a comparison by plain text would fail the uuid cases.
constexpr char kWorkspaceA[] = "A1A2A3A4-B1B2-C1C2-D1D2-D3D4D5D6D7D8";
constexpr char kWorkspaceB[] = "B1B2B3B4-C1C2-D1D2-E1E2-E3E4E5E6E7E8";
// The caller ids hold digits only, so comparing the sub claim as plain text gives the same result
// whatever case a token carries.
constexpr char kUserA[] = "11111111-2222-3333-4444-555555555555";
constexpr char kUserB[] = "66666666-7777-8888-9999-000000000000";
// A caller with a valid token whom the fixture's resolver places in no workspace. The demo table
// test below maps the same id to workspace B instead.
constexpr char kStranger[] = "99999999-8888-7777-6666-555555555555";

// Gives the form a uuid column is expected to read in, so a test can write a constant in upper
// case and compare the answer with this.
QString lowerUuid(const char *uuid)
{
    return QString::fromLatin1(uuid).toLower();
}

// What a read answered: the row ids as printed, or an error.
struct ScopedRead {
    // A reply other than 200 leaves ids empty and fills code; a 200 leaves code empty.
    int status = 0;
    QStringList ids;
    std::string code;
    // Compares the ids as a list, so a read that returns the right rows in the wrong order is
    // unequal: {a1, a2} is not {a2, a1}.
    bool operator==(const ScopedRead &) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and prints both sides of a failed
// comparison with it, for example "200 [id1 id2] " or "400 [] 22P02".
std::ostream &operator<<(std::ostream &out, const ScopedRead &read)
{
    return out << read.status << " [" << read.ids.join(QLatin1Char(' ')).toStdString() << "] " << read.code;
}

ScopedRead scopedRows(int status, QStringList ids)
{
    return ScopedRead{status, std::move(ids), {}};
}

// Copies the code into a std::string, so the caller may pass a pointer into a temporary.
ScopedRead scopedFailure(int status, const char *code)
{
    return ScopedRead{status, {}, code};
}

class WorkspaceTableTest : public LocalBackendTest
{
protected:
    // The base fixture is set up first because standIn is used straight after it. Each test then
    // starts from the same three rows, two in workspace A and one in B, and may change them
    // freely.
    void SetUp() override
    {
        LocalBackendTest::SetUp();
        rest = &standIn->rest();
        // The two titles of workspace A differ only in case, which lets the tests tell text
        // comparison (case counts) from uuid comparison (case does not).
        const QJsonArray sheets{
            QJsonObject{{"id", kSheetA1}, {"tenant_id", kWorkspaceA}, {"title", "Spring"}},
            QJsonObject{{"id", kSheetA2}, {"tenant_id", kWorkspaceA}, {"title", "SPRING"}},
            QJsonObject{{"id", kSheetB1}, {"tenant_id", kWorkspaceB}, {"title", "Autumn"}},
        };
        // The title column is given no type and is treated as text, as the change payload test
        // confirms. The last argument names the column that holds each row's workspace, which is
        // what row security compares with the caller's workspace.
        rest->setTable(QStringLiteral("sheets"), sheets,
                       RestService::TableSpec{{{QStringLiteral("id"), ColumnType::Uuid},
                                               {QStringLiteral("tenant_id"), ColumnType::Uuid},
                                               {QStringLiteral("title")}},
                                              QStringLiteral("tenant_id")});
        // Turns a token's claims into the caller's workspace. An unknown sub gives nullopt, which
        // must mean "sees no rows" and not "sees all rows"; kStranger covers that case.
        rest->setWorkspaceResolver([](const QJsonObject &claims) -> std::optional<QUuid> {
            const QString user = claims.value(QStringLiteral("sub")).toString();
            if (user == QLatin1String(kUserA))
                return QUuid(QLatin1String(kWorkspaceA));
            if (user == QLatin1String(kUserB))
                return QUuid(QLatin1String(kWorkspaceB));
            return std::nullopt;
        });
    }

    QString tokenOf(const char *user) const
    {
        return standIn->userToken(std::chrono::hours(1), QString::fromLatin1(user));
    }

    // Builds a request for one caller. A null user sends the anonymous key as the bearer token, so
    // an anonymous request still carries an Authorization header and differs from a member's only
    // in who it names.
    QNetworkRequest as(const char *user, const QString &pathAndQuery) const
    {
        QNetworkRequest r = request(pathAndQuery);
        if (user)
            r.setRawHeader("Authorization", "Bearer " + tokenOf(user).toUtf8());
        else
            r.setRawHeader("Authorization", "Bearer " + backend->anonKey().toUtf8());
        return r;
    }

    // Reduces a GET on the sheets table to a ScopedRead, keeping the ids in the order they were
    // answered so that sorting is checked too.
    ScopedRead read(const char *user, const QString &query)
    {
        const ClientReply reply = call("GET", as(user, QStringLiteral("/rest/v1/sheets?") + query));
        const QJsonDocument body = QJsonDocument::fromJson(reply.body);
        // Anything but 200 counts as a failure here, a 206 included, and the body is then read as
        // an error object. The temporary Latin-1 bytes live until the end of the full expression,
        // by which time scopedFailure has copied them.
        if (reply.status != 200)
            return scopedFailure(reply.status, body.object().value("code").toString().toLatin1().constData());
        QStringList ids;
        for (const QJsonValue &row : body.array())
            ids.append(row[QStringLiteral("id")].toString());
        return scopedRows(reply.status, ids);
    }

    // Borrowed from standIn and not owned here; set anew in SetUp for each test.
    RestService *rest = nullptr;
};

TEST_F(WorkspaceTableTest, UuidColumnsMatchEitherCaseAndReadInLowerCase)
{
    const QString a1 = lowerUuid(kSheetA1);
    const QString a2 = lowerUuid(kSheetA2);
    struct Case {
        QString query;
        ScopedRead expected;
    };
    // Each query runs as the member of A, so the sheet of B is missing from the expected rows even
    // where the filter fits it: id=neq.A1 answers a2 alone. In the or= case the id half finds a2
    // and the title half finds a1, since "SPRING" is not "Spring". One bad value in an in-list
    // fails the whole list, and a uuid with one extra digit is no uuid. The like case fails with
    // 404 and not 400, because the operator does not exist for uuids.
    const QList<Case> cases{
        {QStringLiteral("id=eq.") + kSheetA1, scopedRows(200, {a1})},
        {QStringLiteral("id=eq.") + a1, scopedRows(200, {a1})},
        // The other input forms PostgreSQL reads as a uuid.
        {QStringLiteral("id=eq.%7B") + a1 + QStringLiteral("%7D"), scopedRows(200, {a1})},
        {QStringLiteral("id=eq.") + QString(a1).remove(QLatin1Char('-')), scopedRows(200, {a1})},
        {QStringLiteral("id=in.(") + kSheetA2 + QLatin1Char(',') + a1 + QStringLiteral(")&order=id"),
         scopedRows(200, {a1, a2})},
        {QStringLiteral("id=neq.") + kSheetA1, scopedRows(200, {a2})},
        {QStringLiteral("tenant_id=eq.") + lowerUuid(kWorkspaceA) + QStringLiteral("&order=id.desc"), scopedRows(200, {a2, a1})},
        {QStringLiteral("or=(id.eq.") + kSheetA2 + QStringLiteral(",title.eq.Spring)&order=id"), scopedRows(200, {a1, a2})},
        // Text stays text: its case counts.
        {QStringLiteral("title=eq.Spring"), scopedRows(200, {a1})},
        {QStringLiteral("title=eq.spring"), scopedRows(200, {})},
        // A value that is no uuid fails whatever the rows.
        {QStringLiteral("id=eq.not-a-uuid"), scopedFailure(400, "22P02")},
        {QStringLiteral("id=eq.") + a1 + QStringLiteral("0"), scopedFailure(400, "22P02")},
        {QStringLiteral("id=in.(") + a1 + QStringLiteral(",nope)"), scopedFailure(400, "22P02")},
        {QStringLiteral("id=like.*a*"), scopedFailure(404, "42883")},
    };
    for (const Case &c : cases) {
        // Names the query in a failure message, since all cases share the one assertion below.
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(read(kUserA, c.query), c.expected);
    }

    // Every uuid cell reads in lower case, whatever case it was written in.
    const ClientReply all = call("GET", as(kUserA, QStringLiteral("/rest/v1/sheets?id=eq.") + kSheetA1));
    // Compares the raw text and not parsed JSON, so the order of the keys and the compact form are
    // fixed as well as the case of the ids.
    EXPECT_EQ(all.body.toStdString(),
              QStringLiteral(R"([{"id":"%1","tenant_id":"%2","title":"Spring"}])").arg(a1, lowerUuid(kWorkspaceA)).toStdString());
    // The rows held by the service are in lower case too, so the change of case is not just a
    // matter of how the reply is written.
    EXPECT_EQ(rest->tableRows(QStringLiteral("sheets")).first().toObject().value("id").toString(), a1);
}

TEST_F(WorkspaceTableTest, RowsAnswerOnlyTheirOwnWorkspace)
{
    const QString a1 = lowerUuid(kSheetA1);
    const QString a2 = lowerUuid(kSheetA2);
    const QString b1 = lowerUuid(kSheetB1);
    struct Case {
        const char *who;
        const char *user; // null: the anonymous key
        QString query;
        ScopedRead expected;
    };
    // A hidden row is left out without an error: each case answers 200, with an empty list where
    // nothing is visible. The two cases that name B's ids show that a filter can only narrow what
    // the caller sees. kStranger shows that being signed in is not enough without a workspace.
    const QList<Case> cases{
        {"anonymous key", nullptr, QStringLiteral("order=id"), scopedRows(200, {})},
        {"anonymous key, by id", nullptr, QStringLiteral("id=eq.") + kSheetA1, scopedRows(200, {})},
        {"member of A", kUserA, QStringLiteral("order=id"), scopedRows(200, {a1, a2})},
        {"member of B", kUserB, QStringLiteral("order=id"), scopedRows(200, {b1})},
        {"member of A, a record id of B", kUserA, QStringLiteral("id=eq.") + kSheetB1, scopedRows(200, {})},
        {"member of A, B's workspace id", kUserA, QStringLiteral("tenant_id=eq.") + kWorkspaceB, scopedRows(200, {})},
        {"signed in, no workspace", kStranger, QStringLiteral("order=id"), scopedRows(200, {})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        EXPECT_EQ(read(c.user, c.query), c.expected);
    }

    // The one-object form of another workspace's record: no row to coerce.
    QNetworkRequest single = as(kUserA, QStringLiteral("/rest/v1/sheets?id=eq.") + kSheetB1);
    // Asks for a bare object in place of an array, which requires exactly one row.
    single.setRawHeader("Accept", "application/vnd.pgrst.object+json");
    const ClientReply refused = call("GET", single);
    // The sheet does exist in the table, so this refusal comes from row security having removed it
    // before the rows were counted.
    EXPECT_EQ(refused.status, 406);
    EXPECT_EQ(QJsonDocument::fromJson(refused.body).object().value("code").toString(), "PGRST116");

    // Counts count only what the caller may see.
    QNetworkRequest counted = as(kUserB, QStringLiteral("/rest/v1/sheets"));
    counted.setRawHeader("Prefer", "count=exact");
    // Reads as rows 0 to 0 of a total of 1. The table holds three rows, so a total taken before
    // row security would have ended in /3.
    EXPECT_EQ(call("GET", counted).header("Content-Range").toStdString(), "0-0/1");
}

TEST_F(WorkspaceTableTest, WritesHaveNoPolicy)
{
    // A new id in the caller's own workspace A. The refusals below therefore come from the lack of
    // a write policy, not from a duplicate id or a foreign workspace.
    const QByteArray row = R"({"id":"3f8a6b1e-0000-4000-8000-000000000001","tenant_id":")" + QByteArray(kWorkspaceA)
                           + R"(","title":"New"})";
    // Kept to compare with the whole table after all the writes have been tried.
    const QJsonArray before = rest->tableRows(QStringLiteral("sheets"));
    struct Case {
        const char *what;
        QByteArray method;
        const char *user;
        QByteArray prefer;
        int status;
        QByteArray body;
    };
    // The exact body expected, key order included. Both kinds of caller get the same text and only
    // the status differs: 401 for the anonymous key, 403 for a signed-in user.
    const QByteArray denied = R"({"code":"42501","details":null,"hint":null,)"
                              R"("message":"new row violates row-level security policy for table \"sheets\""})";
    // Inserts fail loudly while updates and deletes succeed on zero rows. The representation case
    // makes that visible: it answers 200 with "[]", the list of rows changed, where the plain
    // update answers 204 with no body.
    const QList<Case> cases{
        {"insert, anonymous", "POST", nullptr, {}, 401, denied},
        {"insert, signed in", "POST", kUserA, {}, 403, denied},
        {"upsert, signed in", "PUT", kUserA, {}, 403, denied},
        // Updates and deletes see no row, so change nothing, without an error.
        {"update", "PATCH", kUserA, {}, 204, {}},
        {"update, representation", "PATCH", kUserA, "return=representation", 200, "[]"},
        {"delete", "DELETE", kUserA, {}, 204, {}},
        {"delete, anonymous", "DELETE", nullptr, {}, 204, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The filter names a row that exists and that the member of A can read, so an update or
        // delete that changes nothing is not explained by a filter that matches nothing.
        QNetworkRequest r = as(c.user, QStringLiteral("/rest/v1/sheets?id=eq.") + kSheetA1);
        r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!c.prefer.isEmpty())
            r.setRawHeader("Prefer", c.prefer);
        // A delete is sent without a body; the other methods all send the same full row.
        const ClientReply reply = call(c.method, r, c.method == "DELETE" ? QByteArray() : row);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body.toStdString(), c.body.toStdString());
    }
    // Statuses alone could hide a write that went through, so the stored rows are compared as
    // well, once after the last case.
    EXPECT_EQ(rest->tableRows(QStringLiteral("sheets")), before);
}

// Paging asks the same read once a page; each answer follows the table as
// it is at that moment, whatever the pages before it answered: a table set
// again (changed text, new order), another select list, another caller.
TEST_F(WorkspaceTableTest, EveryPageReadsTheTableAsItIsNow)
{
    const QString a1 = lowerUuid(kSheetA1);
    const QString a2 = lowerUuid(kSheetA2);
    const QString b1 = lowerUuid(kSheetB1);
    const QString workspaceA = lowerUuid(kWorkspaceA);
    // Returns the raw body, where read keeps only ids, so that titles and the choice of columns
    // are compared too.
    const auto body = [this](const char *user, const QString &query) {
        return call("GET", as(user, QStringLiteral("/rest/v1/sheets?") + query)).body.toStdString();
    };
    // Fills in workspace A for every row, so it fits only rows that the member of A reads.
    const auto rowText = [&](const QString &id, const char *title) {
        return QStringLiteral(R"({"id":"%1","tenant_id":"%2","title":"%3"})").arg(id, workspaceA, QLatin1String(title));
    };
    // Calls setTable for a name that is already in use, which replaces the rows. The column types
    // and the workspace column are given again because each call passes a complete spec.
    const auto setSheets = [this](const QJsonArray &rows) {
        rest->setTable(QStringLiteral("sheets"), rows,
                       RestService::TableSpec{{{QStringLiteral("id"), ColumnType::Uuid},
                                               {QStringLiteral("tenant_id"), ColumnType::Uuid},
                                               {QStringLiteral("title")}},
                                              QStringLiteral("tenant_id")});
    };

    // Code point order: "SPRING" before "Spring".
    EXPECT_EQ(read(kUserA, QStringLiteral("order=title&limit=1&offset=0")), scopedRows(200, {a2}));
    // The same order without a limit must agree with the page read above: a2 comes first in both.
    EXPECT_EQ(body(kUserA, QStringLiteral("order=title")),
              ("[" + rowText(a2, "SPRING") + "," + rowText(a1, "Spring") + "]").toStdString());

    // The first sheet renamed: it moves to the front, and reads by its new title.
    setSheets(QJsonArray{QJsonObject{{"id", kSheetA1}, {"tenant_id", kWorkspaceA}, {"title", "Autumn"}},
                         QJsonObject{{"id", kSheetA2}, {"tenant_id", kWorkspaceA}, {"title", "SPRING"}},
                         QJsonObject{{"id", kSheetB1}, {"tenant_id", kWorkspaceB}, {"title", "Autumn"}}});
    // Under the old titles the row at offset 1 was a1. Answering a2 shows that the order was
    // worked out again from the new titles and not kept from the earlier read.
    EXPECT_EQ(read(kUserA, QStringLiteral("order=title&limit=1&offset=1")), scopedRows(200, {a2}));
    EXPECT_EQ(body(kUserA, QStringLiteral("order=title")),
              ("[" + rowText(a1, "Autumn") + "," + rowText(a2, "SPRING") + "]").toStdString());

    // The same read with another select list, then the whole rows again.
    EXPECT_EQ(body(kUserA, QStringLiteral("select=title&order=title")), R"([{"title":"Autumn"},{"title":"SPRING"}])");
    // The offset applies to the sorted rows before the columns are picked: row 0 is "Autumn", so
    // only "SPRING" is left.
    EXPECT_EQ(body(kUserA, QStringLiteral("select=id,title&order=title&offset=1")),
              QStringLiteral(R"([{"id":"%1","title":"SPRING"}])").arg(a2).toStdString());
    // Asks for whole rows again after the narrower select lists, so a result kept from those reads
    // would show up here.
    EXPECT_EQ(read(kUserA, QStringLiteral("order=title")), scopedRows(200, {a1, a2}));

    // The same read by a member of the other workspace.
    EXPECT_EQ(read(kUserB, QStringLiteral("order=title")), scopedRows(200, {b1}));

    // A table removed and set again under its name.
    rest->removeTable(QStringLiteral("sheets"));
    // With the table gone the read fails as an unknown table, although the very same query was
    // answered a moment before.
    EXPECT_EQ(read(kUserA, QStringLiteral("order=title")), scopedFailure(404, "PGRST205"));
    // Only a2 is set this time. If a1 came back, rows from before the removal would have survived
    // it.
    setSheets(QJsonArray{QJsonObject{{"id", kSheetA2}, {"tenant_id", kWorkspaceA}, {"title", "Winter"}}});
    EXPECT_EQ(body(kUserA, QStringLiteral("order=title")), ("[" + rowText(a2, "Winter") + "]").toStdString());
}

// A change to the table reaches a channel in the table's types (uuids in
// lower case, whatever case the change was written in), matches a filter
// written in either case, and reaches only the channels whose caller may
// see the row.
TEST_F(WorkspaceTableTest, ChangePayloadsAreTypedAndScoped)
{
    // One client connection and every frame it has received. The message handler in join keeps a
    // reference to this object, so a Listener must stay in place while its socket can still
    // deliver messages.
    struct Listener {
        std::unique_ptr<QWebSocket> socket = std::make_unique<QWebSocket>();
        QList<QJsonObject> frames;
    };
    // Connects a socket, joins the channel with one change binding and waits for the server's
    // answer. Returns false if the answer does not come within kFinishes, which the callers assert
    // on.
    const auto join = [this](Listener &listener, const QString &token, const QString &filter) {
        listener.socket->setSslConfiguration(trusted);
        // Connected before the socket is opened, so that no frame can arrive before there is a
        // handler to record it.
        QObject::connect(listener.socket.get(), &QWebSocket::textMessageReceived, listener.socket.get(),
                         [&listener](const QString &text) {
                             listener.frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
                         });
        // The key in the address is the anonymous one for every listener. What tells the callers
        // apart is the access_token in the join payload.
        const QString path = QStringLiteral("/realtime/v1/websocket?apikey=%1&vsn=1.0.0").arg(backend->anonKey());
        orvo::test::await(qCoro(listener.socket.get()).open(backend->webSocketUrl(path)), kFinishes);
        // The event "*" asks for inserts, updates and deletes alike; the filter narrows by column
        // value, separately from what the caller may see.
        const QJsonObject binding{{"event", "*"}, {"schema", "public"}, {"table", "sheets"}, {"filter", filter}};
        const QJsonObject frame{{"topic", "realtime:sheets"},
                                {"event", "phx_join"},
                                {"payload", QJsonObject{{"config", QJsonObject{{"postgres_changes", QJsonArray{binding}}}},
                                                        {"access_token", token}}},
                                {"ref", "1"},
                                {"join_ref", "1"}};
        listener.socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
        // Waits for two frames, not just the first reply to the join, before the test goes on to
        // push a change.
        return orvo::test::waitUntil([&listener] { return listener.frames.size() >= 2; }, kFinishes);
    };
    // Picks the change data out of everything received, so the frames that answered the join do
    // not count as changes.
    const auto changes = [](const Listener &listener) {
        QList<QJsonObject> data;
        for (const QJsonObject &frame : listener.frames) {
            if (frame.value("event") == QLatin1String("postgres_changes"))
                data.append(frame.value("payload").toObject().value("data").toObject());
        }
        return data;
    };

    Listener memberUpper;
    Listener memberLower;
    Listener otherWorkspace;
    Listener anonymous;
    // One member filters by an upper case id and the other by a lower case workspace id. The
    // remaining two callers set no filter of their own, so only row security can keep the change
    // from them.
    ASSERT_TRUE(join(memberUpper, tokenOf(kUserA), QStringLiteral("id=eq.") + kSheetA1));
    ASSERT_TRUE(join(memberLower, tokenOf(kUserA), QStringLiteral("tenant_id=eq.") + lowerUuid(kWorkspaceA)));
    ASSERT_TRUE(join(otherWorkspace, tokenOf(kUserB), QString()));
    ASSERT_TRUE(join(anonymous, backend->anonKey(), QString()));

    const QJsonObject record{{"id", kSheetA1}, {"tenant_id", kWorkspaceA}, {"title", "Spring"}};
    // The record is pushed in upper case. The returned count is the number of channels reached:
    // the two members of A, out of four joined.
    EXPECT_EQ(standIn->realtime().pushPostgresChange("public", "sheets", "UPDATE", record, record), 2);
    // Sending is not receiving: the frames arrive through the event loop, so the test waits until
    // each member holds exactly one change before reading it.
    ASSERT_TRUE(orvo::test::waitUntil([&] { return changes(memberUpper).size() == 1 && changes(memberLower).size() == 1; },
                                      kFinishes));
    const QJsonObject data = changes(memberUpper).first();
    EXPECT_EQ(data.value("record").toObject(),
              (QJsonObject{{"id", lowerUuid(kSheetA1)}, {"tenant_id", lowerUuid(kWorkspaceA)}, {"title", "Spring"}}));
    // The old record goes through the same conversion as the new one.
    EXPECT_EQ(data.value("old_record").toObject().value("id"), lowerUuid(kSheetA1));
    QStringList types;
    for (const QJsonValue &column : data.value("columns").toArray())
        types.append(column["name"].toString() + QLatin1Char(':') + column["type"].toString());
    // Sorted because the order of the columns in the payload is not part of what this test fixes.
    types.sort();
    EXPECT_EQ(types, (QStringList{"id:uuid", "tenant_id:uuid", "title:text"}));

    // Settles: nothing more arrives for the others.
    orvo::test::pauseFor(std::chrono::milliseconds(100));
    // An absence cannot be waited for, so it is checked after a short pause. The count of 2
    // returned by the push backs it up.
    EXPECT_TRUE(changes(otherWorkspace).isEmpty());
    EXPECT_TRUE(changes(anonymous).isEmpty());
}

// Every table of the demo workspace holds the workspace's rows (guests'
// names, addresses and dietary needs among them): each has the workspace
// policy, answers its own operator with its rows and the anonymous caller
// and another workspace's operator with none.
TEST_F(LocalBackendTest, EveryDemoTableShowsItsRowsOnlyToTheWorkspace)
{
    // Must come before the table names are read, since it is what fills in the demo tables.
    standIn->installDemo();
    RestService *rest = &standIn->rest();
    const QUuid otherWorkspace{QLatin1String(kWorkspaceB)};
    // Every caller but kStranger resolves to the demo workspace, and the anonymous key's claims
    // would too. The zero expected for that key below therefore cannot be this resolver's doing.
    // The id is captured by value because the service keeps the function.
    rest->setWorkspaceResolver([otherWorkspace](const QJsonObject &claims) -> std::optional<QUuid> {
        if (claims.value(QStringLiteral("sub")).toString() == QLatin1String(kStranger))
            return otherWorkspace;
        return demo::tenantId();
    });
    const QString operatorToken = standIn->userToken();
    const QString strangerToken = standIn->userToken(std::chrono::hours(1), QString::fromLatin1(kStranger));

    const QStringList tables = rest->tableNames();
    // Guards the loop below against passing for nothing: with no tables, or with empty ones, every
    // count would agree at zero.
    for (const char *sensitive : {"orvo_legacy_event_guests", "orvo_event_guests", "orvo_members", "orvo_events"}) {
        EXPECT_TRUE(tables.contains(QLatin1String(sensitive))) << sensitive;
        EXPECT_FALSE(rest->tableRows(QLatin1String(sensitive)).isEmpty()) << sensitive << " has demo rows";
    }
    for (const QString &table : tables) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_TRUE(rest->hasRowSecurity(table));
        // The total of rows each caller may see.
        const auto visibleTotal = [&](const QString &token) {
            // One row is enough because the total is taken from the header, not from the body.
            QNetworkRequest r = request(QStringLiteral("/rest/v1/%1?limit=1").arg(table));
            r.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            r.setRawHeader("Prefer", "count=exact");
            const ClientReply reply = call("GET", r);
            // Both are successes: 206 when the page holds only part of the total, 200 when it
            // holds all of it.
            EXPECT_TRUE(reply.status == 200 || reply.status == 206) << reply.status << reply.body.toStdString();
            // Takes the number after the slash: "0-0/7" gives 7.
            return reply.header("Content-Range").split('/').value(1).toLongLong();
        };
        // Compares with the unfiltered rows of the service, so the operator must see every row and
        // not merely some. An empty table passes with 0 on both sides.
        EXPECT_EQ(visibleTotal(operatorToken), rest->tableRows(table).size());
        EXPECT_EQ(visibleTotal(backend->anonKey()), 0);
        EXPECT_EQ(visibleTotal(strangerToken), 0);
    }
}

// The demo's second workspace, its operator signed in as the console signs
// in: every table of the first answers them no row, takes no row from them
// (not even one naming the first workspace) and keeps its rows through their
// updates and removals, by the workspace or by any id of a row. What the
// second operator makes is theirs alone. Sign-up stays closed to addresses
// nobody invited. (Procedures: ProcedureWallsTest.cpp; buckets, functions
// and channels: WorkspaceWallsTest.cpp.)
TEST_F(LocalBackendTest, TheSecondWorkspacesOperatorReadsAndWritesNothingOfTheFirst)
{
    standIn->installDemo();
    RestService *rest = &standIn->rest();
    // Both tokens come from a sign-in and not from userToken, so the workspace is found by the
    // demo's own setup and no resolver is set here.
    const QString second = standIn->signedIn(QString::fromLatin1(demo::kSecondEmail)).accessToken;
    const QString first = standIn->signedIn().accessToken;
    // Without this check an empty token would have the requests refused for the wrong reason.
    ASSERT_FALSE(second.isEmpty());
    ASSERT_FALSE(first.isEmpty());
    const auto send = [&](const QByteArray &method, const QString &path, const QString &token, const QByteArray &body) {
        QNetworkRequest r = request(path);
        r.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        r.setRawHeader("Prefer", "count=exact");
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return call(method, r, body);
    };
    // QUuid prints braces by default; the filters and cells here use the bare form.
    const QString firstWorkspace = demo::tenantId().toString(QUuid::WithoutBraces);
    for (const QString &table : rest->tableNames()) {
        SCOPED_TRACE(table.toStdString());
        // Read straight from the service, past row security, as the state that the table must
        // still have after all the attempts.
        const QJsonArray rows = rest->tableRows(table);
        // Relies on every demo table having a workspace column; the test above checks that each
        // has row security.
        const QString column = *rest->workspaceColumn(table);
        const ClientReply read = send("GET", QStringLiteral("/rest/v1/%1?limit=1").arg(table), second, {});
        EXPECT_EQ(read.header("Content-Range").split('/').value(1).toLongLong(), 0) << read.body.toStdString();
        EXPECT_EQ(read.body, "[]");

        // Starts from a copy of a real row, so the columns are ones the table knows. An empty
        // table yields a row with the workspace column alone.
        QJsonObject forged = rows.isEmpty() ? QJsonObject() : rows.first().toObject();
        forged.insert(column, firstWorkspace);
        const ClientReply inserted =
            send("POST", QStringLiteral("/rest/v1/") + table, second, QJsonDocument(forged).toJson());
        // The copied row's id is already taken, yet the answer must be the policy's refusal and
        // not a duplicate key error, which would reveal that the id exists.
        EXPECT_EQ(inserted.status, 403) << inserted.body.toStdString();
        EXPECT_TRUE(inserted.body.contains(R"("code":"42501")")) << inserted.body.toStdString();
        const QString filter = QStringLiteral("/rest/v1/%1?%2=eq.%3").arg(table, column, firstWorkspace);
        const QString secondWorkspace = demo::secondTenantId().toString(QUuid::WithoutBraces);
        // Tries to move the first workspace's rows into the second. The replies to this and the
        // next calls are not looked at; the comparison of the whole table further down decides.
        send("PATCH", filter, second, QJsonDocument(QJsonObject{{column, secondWorkspace}}).toJson());
        send("DELETE", filter, second, {});
        // And by each id a row of the first holds.
        for (const QJsonValue &row : rows) {
            const QJsonObject fields = row.toObject();
            for (auto field = fields.begin(); field != fields.end(); ++field) {
                // Skips the workspace column, already tried above, and values in which idsIn finds
                // no id. A cell that is not a string reads as empty and is skipped too.
                if (field.key() == column || idsIn(field.value().toString().toUtf8()).isEmpty())
                    continue;
                const QString byId = QStringLiteral("/rest/v1/%1?%2=eq.%3").arg(table, field.key(), field.value().toString());
                send("PATCH", byId, second, QJsonDocument(QJsonObject{{column, secondWorkspace}}).toJson());
                send("DELETE", byId, second, {});
            }
            // Only the first row's ids are tried, so the number of requests stays small per table;
            // an empty table skips the loop.
            break;
        }
        // Catches changed, moved and deleted rows in one comparison.
        EXPECT_EQ(rest->tableRows(table), rows);
        // The first workspace's operator still reads them all.
        const ClientReply own = send("GET", QStringLiteral("/rest/v1/%1?limit=1").arg(table), first, {});
        EXPECT_EQ(own.header("Content-Range").split('/').value(1).toLongLong(), rows.size());
    }

    const auto procedure = [&](const QString &name, const QString &token, const QJsonObject &params) {
        QNetworkRequest r = request(QStringLiteral("/rest/v1/rpc/") + name);
        r.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return call("POST", r, QJsonDocument(params).toJson(QJsonDocument::Compact));
    };

    // What the second operator makes is theirs: listed for them, not for the first.
    const auto groupNames = [&](const QString &token) {
        QStringList names;
        const ClientReply listed = procedure(QStringLiteral("orvo_console_list_groups"), token, {});
        for (const QJsonValue &group : QJsonDocument::fromJson(listed.body).array())
            names.append(group[QStringLiteral("name")].toString());
        return names;
    };
    // Taken before the second operator creates anything. It must not be empty, or the loop that
    // looks for these names in the other list would check nothing.
    const QStringList firstGroups = groupNames(first);
    ASSERT_FALSE(firstGroups.isEmpty());
    const ClientReply made =
        procedure(QStringLiteral("orvo_console_create_group"), second, {{"p_name", "Harbour crew"}, {"p_description", ""}});
    ASSERT_EQ(made.status, 200) << made.body.toStdString();
    const QStringList secondGroups = groupNames(second);
    EXPECT_TRUE(secondGroups.contains(QStringLiteral("Harbour crew"))) << secondGroups.join(", ").toStdString();
    for (const QString &group : firstGroups)
        EXPECT_FALSE(secondGroups.contains(group)) << group.toStdString();
    // Equality with the earlier list shows both that the new group is not visible here and that no
    // old one was lost.
    EXPECT_EQ(groupNames(first), firstGroups);

    QNetworkRequest otp = request(QStringLiteral("/auth/v1/otp"));
    otp.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Sent without a bearer token, as someone who is not signed in yet would ask for a code.
    const ClientReply stranger = call("POST", otp, R"({"email":"someone@elsewhere.test"})");
    EXPECT_EQ(stranger.status, 422) << stranger.body.toStdString();
    EXPECT_TRUE(stranger.body.contains("signup_disabled")) << stranger.body.toStdString();
}

// A record of the first workspace named by the second's operator is not
// found, as a made-up id is not: the same status and code, neither a 5xx
// (which a client would check and send again).
TEST_F(LocalBackendTest, AnotherWorkspacesRecordIsNotFoundAsNoRecordIsNot)
{
    standIn->installDemo();
    RestService *rest = &standIn->rest();
    const QString second = standIn->signedIn(QString::fromLatin1(demo::kSecondEmail)).accessToken;
    ASSERT_FALSE(second.isEmpty());
    // The ids are taken from the saved state of the first workspace, so they belong to records
    // that exist and the second operator was never shown them.
    const QJsonObject areas = rest->saveState().value(QStringLiteral("areas")).toObject();
    const QString entryId =
        firstRecord(areas.value(QStringLiteral("editorial-desk"))[QStringLiteral("entries")])[QStringLiteral("id")].toString();
    const QString contactId =
        firstRecord(areas.value(QStringLiteral("directory"))[QStringLiteral("legacy")])[QStringLiteral("id")].toString();
    // An empty id would be "not found" for a trivial reason, and the comparison would then prove
    // nothing.
    ASSERT_FALSE(entryId.isEmpty());
    ASSERT_FALSE(contactId.isEmpty());

    struct Case {
        const char *name;
        QString procedure;
        // Builds the arguments around a given id, so the same call can be made once with a real id
        // and once with a made-up one.
        std::function<QJsonObject(const QString &id)> params;
        QString firstsId;
    };
    const Case cases[] = {
        {"a pick on the desk", QStringLiteral("orvo_tovel_mutate_editorial"),
         [](const QString &id) {
             return QJsonObject{{"p_operation_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                {"p_action", "preference"},
                                {"p_payload", QJsonObject{{"id", id}, {"revision", 0}, {"starred", true}}}};
         },
         entryId},
        {"a legacy contact's edit", QStringLiteral("orvo_tovel_update_legacy_contact"),
         [](const QString &id) { return QJsonObject{{"p_contact_id", id}, {"p_first_name", "Mallory"}}; }, contactId},
    };
    const auto answer = [&](const QString &procedure, const QJsonObject &params) {
        QNetworkRequest r = request(QStringLiteral("/rest/v1/rpc/") + procedure);
        r.setRawHeader("Authorization", "Bearer " + second.toUtf8());
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const ClientReply reply = call("POST", r, QJsonDocument(params).toJson(QJsonDocument::Compact));
        // Keeps only status and code, the two things that must match; the message is left out of
        // the comparison.
        return std::pair{reply.status, QJsonDocument::fromJson(reply.body).object().value("code").toString()};
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto firsts = answer(c.procedure, c.params(c.firstsId));
        const auto madeUp = answer(c.procedure, c.params(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        EXPECT_EQ(firsts.first, 404);
        EXPECT_EQ(firsts.second.toStdString(), "P0002");
        // Compared as a pair on top of the fixed values, so the caller cannot tell from the answer
        // whether the record exists.
        EXPECT_EQ(firsts, madeUp);
    }
}

} // namespace
} // namespace orvo::localbackend::test
