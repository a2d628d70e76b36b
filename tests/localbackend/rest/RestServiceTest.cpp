/*
 * Sends HTTP requests to the local REST service and compares status, headers and body with fixed
 * answers. The fixture installs a small people table before each test, and tests add further
 * tables or procedures through the shared rest pointer before they call them. Filter and ordering
 * cases go through read(), which reduces a reply to row ids or an error so that one comparison
 * covers both. Tests about headers, ranges or exact text inspect the reply themselves. Where many
 * inputs share one check, they sit in a case array and SCOPED_TRACE names the one that failed.
 */
#include "../LocalBackendTestSupport.h"

#include "localbackend/Jwt.h"
#include "localbackend/rest/RestService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <variant>

namespace orvo::localbackend::test {
namespace {

// What a table read answered: the ids of the rows, or an error.
struct Ids {
    // Compared in sequence, so order counts: {1, 4} is not {4, 1}. That is why the cases expecting
    // several rows also carry an order parameter.
    std::vector<int> ids;
    bool operator==(const Ids &) const = default;
};
// The HTTP status together with the code field of the error body. The message is left out, so
// rewording it does not break the grammar cases.
struct Error {
    int status;
    std::string code;
    bool operator==(const Error &) const = default;
};
using Outcome = std::variant<Ids, Error>;

// Lets gtest print a readable value when a case fails. It is found by argument-dependent lookup
// because Ids and Error, the variant's type arguments, live in this namespace.
std::ostream &operator<<(std::ostream &out, const Outcome &outcome)
{
    // get_if gives null when the variant holds an Error, which is then the one alternative left
    // for std::get below.
    if (const auto *ids = std::get_if<Ids>(&outcome)) {
        out << "ids [";
        for (int id : ids->ids)
            out << id << ' ';
        return out << ']';
    }
    const auto &error = std::get<Error>(outcome);
    return out << "error " << error.status << ' ' << error.code;
}

// Holds the service under test and the people rows that the filter cases are written against.
// Changing a row changes the expected ids in many cases and the row count in the text of a refused
// single-object read.
class RestServiceTest : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        LocalBackendTest::SetUp();
        rest = &standIn->rest();
        // The rows are chosen for their edges. Ben has no age and cleo no flag, for the NULL
        // rules; cleo is lower case, to tell like from ilike; the tags hold a comma, a plus,
        // parentheses and quotes, which the query syntax must not mistake for its own.
        const QJsonArray rows{
            QJsonObject{{"id", 1}, {"name", "Ada Lovelace"}, {"age", 36}, {"flag", true}, {"tag", "a,b"}},
            QJsonObject{{"id", 2}, {"name", "Ben"}, {"age", QJsonValue::Null}, {"flag", false}, {"tag", "plain"}},
            QJsonObject{{"id", 3}, {"name", "cleo"}, {"age", 29}, {"flag", QJsonValue::Null}, {"tag", "x+y"}},
            QJsonObject{{"id", 4}, {"name", "Dov"}, {"age", 41}, {"flag", true}, {"tag", "(q) \"z\""}},
        };
        rest->setTable(QStringLiteral("people"), rows);
    }

    // Sends one GET on people and turns the reply into an Outcome. The query goes in already
    // URL-encoded, since cases such as "%2B" depend on the exact text.
    Outcome read(const QString &query, const QByteArray &header = {}, const QByteArray &value = {})
    {
        QNetworkRequest r = request(QStringLiteral("/rest/v1/people?") + query);
        if (!header.isEmpty())
            r.setRawHeader(header, value);
        const ClientReply reply = call("GET", r);
        const QJsonDocument body = QJsonDocument::fromJson(reply.body);
        // 206 is a success too: it is the status of an answer holding just part of a counted
        // result. Anything else is read as an error object.
        if (reply.status != 200 && reply.status != 206)
            return Error{reply.status, body.object().value("code").toString().toStdString()};
        Ids ids;
        for (const QJsonValue &row : body.array())
            ids.ids.push_back(row[QStringLiteral("id")].toInt());
        return ids;
    }

    RestService *rest = nullptr;
};

TEST_F(RestServiceTest, QueryGrammarOnTableReads)
{
    struct Case {
        const char *query;
        Outcome expected;
    };
    // Some results worth tracing: like.*L* finds just Ada Lovelace, while ilike also finds cleo.
    // not.is.true returns Ben's false and cleo's NULL, because IS treats NULL as an ordinary case.
    // The nested or/and keeps 1 and 4, aged 36 and 41 with the flag set. age.desc puts the NULL
    // first and age.asc puts it last, unless nullslast or nullsfirst says otherwise. Among the
    // errors, PGRST100 is a query that can't be parsed, while the other codes come from queries
    // that parse but don't fit the columns.
    const Case cases[] = {
        {"order=id", Ids{{1, 2, 3, 4}}},
        {"id=eq.2", Ids{{2}}},
        {"id=neq.2&order=id", Ids{{1, 3, 4}}},
        {"age=gt.36", Ids{{4}}},
        {"age=gte.36&order=id", Ids{{1, 4}}},
        {"age=lt.36", Ids{{3}}},
        {"age=lte.29", Ids{{3}}},
        // SQL NULL never equals nor differs.
        {"age=not.eq.29&order=id", Ids{{1, 4}}},
        {"name=like.*L*&order=id", Ids{{1}}},
        {"name=ilike.*L*&order=id", Ids{{1, 3}}},
        {"name=like.B_n", Ids{{2}}},
        {"age=is.null", Ids{{2}}},
        {"age=not.is.null&order=id", Ids{{1, 3, 4}}},
        {"flag=is.true&order=id", Ids{{1, 4}}},
        {"flag=not.is.true&order=id", Ids{{2, 3}}},
        {"id=in.(1,3)&order=id", Ids{{1, 3}}},
        {"id=not.in.(1,3)&order=id", Ids{{2, 4}}},
        {"tag=in.(\"a,b\",\"(q) \\\"z\\\"\")&order=id", Ids{{1, 4}}},
        // A top-level value is taken whole, commas and all.
        {"tag=eq.a,b", Ids{{1}}},
        // "+" in a query is a space; "%2B" is a plus.
        {"name=eq.Ada+Lovelace", Ids{{1}}},
        {"tag=eq.x%2By", Ids{{3}}},
        {"or=(id.eq.1,age.is.null)&order=id", Ids{{1, 2}}},
        {"or=(id.eq.1, and(age.gt.30,flag.is.true))&order=id", Ids{{1, 4}}},
        {"not.or=(id.eq.1,id.eq.2)&order=id", Ids{{3, 4}}},
        {"or=(tag.eq.\"a,b\",tag.in.(plain,\"x%2By\"))&order=id", Ids{{1, 2, 3}}},
        {"order=age.desc", Ids{{2, 4, 1, 3}}},
        {"order=age.asc", Ids{{3, 1, 4, 2}}},
        {"order=age.desc.nullslast", Ids{{4, 1, 3, 2}}},
        {"order=flag.asc.nullsfirst,id.desc", Ids{{3, 2, 4, 1}}},
        {"order=id&limit=2&offset=1", Ids{{2, 3}}},
        // Not an operator: read as a procedure argument, ignored on tables.
        {"id=seven.1&order=id", Ids{{1, 2, 3, 4}}},
        {"id=in.(1,2", Error{400, "PGRST100"}},
        {"flag=is.maybe", Error{400, "PGRST100"}},
        {"order=id.sideways", Error{400, "PGRST100"}},
        {"or=(id.eq.1", Error{400, "PGRST100"}},
        {"or=(id.nope.1)", Error{400, "PGRST100"}},
        {"select=id,(", Error{400, "PGRST100"}},
        {"age=eq.old", Error{400, "22P02"}},
        {"age=like.3*", Error{404, "42883"}},
        {"shoe=eq.9", Error{400, "42703"}},
        {"select=id,shoe", Error{400, "42703"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        // The whole Outcome is compared, so an error where rows were expected fails the case, and
        // so does the reverse.
        EXPECT_EQ(read(QString::fromUtf8(c.query)), c.expected);
    }
}

TEST_F(RestServiceTest, SelectShapesRowsWithAliases)
{
    // who:name returns the name column under the key who. The body is compared as text, so an
    // extra column such as age would fail here.
    const ClientReply reply = call("GET", "/rest/v1/people?select=id,who:name&id=eq.1");

    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body.toStdString(), R"([{"id":1,"who":"Ada Lovelace"}])");
}

TEST_F(RestServiceTest, RangesCountsAndTheRowCap)
{
    QJsonArray many;
    // Five rows more than the cap of 1000, with ids equal to their position, so a wrong offset
    // shows directly in the ids.
    for (int i = 0; i < 1005; ++i)
        many.append(QJsonObject{{"id", i}});
    rest->setTable(QStringLiteral("many"), many);

    QNetworkRequest counted = request(QStringLiteral("/rest/v1/many?order=id"));
    // Asking for the exact count puts the total 1005 after the slash. As 1000 rows are fewer than
    // that, the status becomes 206.
    counted.setRawHeader("Prefer", "count=exact");
    const ClientReply capped = call("GET", counted);
    EXPECT_EQ(capped.status, 206);
    EXPECT_EQ(capped.header("Content-Range").toStdString(), "0-999/1005");
    EXPECT_EQ(QJsonDocument::fromJson(capped.body).array().size(), 1000);

    // Offset 1000 leaves the last five rows, 1000 to 1004. Without a count the total is an
    // asterisk and the status stays 200, even though the answer is just a part.
    const ClientReply uncounted = call("GET", "/rest/v1/many?order=id&offset=1000");
    EXPECT_EQ(uncounted.status, 200);
    EXPECT_EQ(uncounted.header("Content-Range").toStdString(), "1000-1004/*");

    QNetworkRequest ranged = request(QStringLiteral("/rest/v1/many?order=id.desc"));
    // The range is zero-based and includes both ends. Sorted downwards the ids run 1004, 1003,
    // 1002, 1001, so positions 2 and 3 are 1002 and 1001.
    ranged.setRawHeader("Range", "2-3");
    const ClientReply range = call("GET", ranged);
    EXPECT_EQ(range.header("Content-Range").toStdString(), "2-3/*");
    EXPECT_EQ(range.body.toStdString(), R"([{"id":1002},{"id":1001}])");

    // The offset lies beyond the 1005 rows and the count is known, so this is a range error and
    // not an empty page.
    QNetworkRequest past = request(QStringLiteral("/rest/v1/many?offset=2000"));
    past.setRawHeader("Prefer", "count=exact");
    const ClientReply beyond = call("GET", past);
    EXPECT_EQ(beyond.status, 416);
    EXPECT_EQ(QJsonDocument::fromJson(beyond.body).object().value("code").toString().toStdString(), "PGRST103");

    // A filter that matches nothing is not an error: there are no positions to report, hence the
    // asterisk in place of a range.
    const ClientReply none = call("GET", "/rest/v1/many?id=lt.0");
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.header("Content-Range").toStdString(), "*/*");
    EXPECT_EQ(none.body.toStdString(), "[]");
}

// A procedure answering a set answers at most the hosted cap of rows, the
// first ones in its order; an answer of one value is never cut.
TEST_F(RestServiceTest, AProcedureSetAnswersAtMostTheRowCap)
{
    struct Row {
        int made;
        int answered;
    };
    // The sizes sit around the cap: none, one below, exactly at it and five over. Only the last
    // one is cut.
    for (const Row &row : {Row{0, 0}, Row{999, 999}, Row{1000, 1000}, Row{1005, 1000}}) {
        const QString name = QStringLiteral("many_%1").arg(row.made);
        // made is captured by value, because the service keeps the handler after this loop
        // variable is gone.
        rest->setRpc(name, [made = row.made](const RpcCall &) {
            QJsonArray rows;
            for (int i = 0; i < made; ++i)
                rows.append(QJsonObject{{"id", i}});
            return RpcResult::value(rows);
        });
        const ClientReply reply = call("POST", QStringLiteral("/rest/v1/rpc/") + name, "{}");
        EXPECT_EQ(reply.status, 200) << row.made;
        const QJsonArray answered = QJsonDocument::fromJson(reply.body).array();
        EXPECT_EQ(answered.size(), row.answered) << row.made;
        // With ids counting from 0, the last id shows which rows were kept: for 1005 made it must
        // be 999, so the cut takes the end and not the start. An empty answer has no last row to
        // look at.
        if (!answered.isEmpty())
            EXPECT_EQ(answered.last().toObject().value("id").toInt(), row.answered - 1) << row.made;
    }
    rest->setRpc(QStringLiteral("long_text"),
                 [](const RpcCall &) { return RpcResult::value(QString(5000, QLatin1Char('x'))); });
    const ClientReply text = call("POST", "/rest/v1/rpc/long_text", "{}");
    // The body is a bare JSON string. Brackets around it make an array, a form QJsonDocument
    // parses. All 5000 characters must be there, since the cap counts rows and not the length of a
    // value.
    EXPECT_EQ(QJsonDocument::fromJson("[" + text.body + "]").array().first().toString().size(), 5000);
}

// A first page of an empty table is an empty answer, counted or not, however
// the page is asked for; only a page past the first is out of range.
TEST_F(RestServiceTest, TheFirstPageOfAnEmptyTableIsEmpty)
{
    // The column is named explicitly because there are no rows to learn it from, and two of the
    // cases order by id.
    rest->setTable(QStringLiteral("empty"), QJsonArray{}, QStringList{QStringLiteral("id")});
    // An empty prefer or range means that header is not sent, so one loop covers pages asked for
    // by query and by header.
    struct Case
    {
        const char *query;
        QByteArray prefer;
        QByteArray range;
        int status;
        const char *contentRange;
    };
    // The total after the slash is 0 when a count was asked for and an asterisk otherwise. The
    // range 0-999 starts at the first row, so it is answered like limit and offset 0; offset 50
    // starts past a known total of 0 and gets 416.
    const Case cases[] = {
        {"limit=50&offset=0", {}, {}, 200, "*/*"},
        {"order=id&limit=1000&offset=0", "count=exact", {}, 200, "*/0"},
        {"limit=1&offset=0", "count=exact", {}, 200, "*/0"},
        {"order=id", "count=exact", "0-999", 200, "*/0"},
        {"limit=50&offset=50", "count=exact", {}, 416, "*/0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        QNetworkRequest page = request(QStringLiteral("/rest/v1/empty?") + QString::fromLatin1(c.query));
        if (!c.prefer.isEmpty())
            page.setRawHeader("Prefer", c.prefer);
        if (!c.range.isEmpty())
            page.setRawHeader("Range", c.range);
        const ClientReply reply = call("GET", page);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("Content-Range").toStdString(), c.contentRange);
        if (c.status == 200) {
            EXPECT_EQ(reply.body.toStdString(), "[]");
        }
    }
}

TEST_F(RestServiceTest, SingleObjectAnswers)
{
    QNetworkRequest one = request(QStringLiteral("/rest/v1/people?id=eq.2&select=id"));
    // This media type asks for the row itself instead of an array around it, and the reply must
    // name the same type.
    one.setRawHeader("Accept", "application/vnd.pgrst.object+json");
    const ClientReply found = call("GET", one);
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(found.body.toStdString(), R"({"id":2})");
    EXPECT_TRUE(found.header("Content-Type").startsWith("application/vnd.pgrst.object+json"));

    // Without a filter all four people rows match, which can't be given as one object. The 4 in
    // the expected details is the number of rows installed by SetUp.
    QNetworkRequest many = request(QStringLiteral("/rest/v1/people"));
    many.setRawHeader("Accept", "application/vnd.pgrst.object+json");
    const ClientReply refused = call("GET", many);
    EXPECT_EQ(refused.status, 406);
    EXPECT_EQ(refused.body.toStdString(),
              R"({"code":"PGRST116","details":"The result contains 4 rows","hint":null,)"
              R"("message":"Cannot coerce the result to a single JSON object"})");
}

TEST_F(RestServiceTest, ProceduresVoidGetAndExpiredTokens)
{
    rest->setRpc(QStringLiteral("touch"), [](const RpcCall &) { return RpcResult::nothing(); });
    // Arguments of a GET arrive as text from the query string, so each is read as a string and
    // then converted. QJsonValue::toString() on a JSON number would give an empty string, and so
    // 0.
    rest->setRpc(QStringLiteral("add"), [](const RpcCall &call) {
        return RpcResult::value(call.params.value("a").toString().toInt() + call.params.value("b").toString().toInt());
    });

    // The empty request body is accepted, and a procedure that returns nothing answers 204 with
    // neither a body nor a content type.
    const ClientReply touched = call("POST", "/rest/v1/rpc/touch", "");
    EXPECT_EQ(touched.status, 204);
    EXPECT_TRUE(touched.body.isEmpty());
    EXPECT_TRUE(touched.header("Content-Type").isNull());

    EXPECT_EQ(call("GET", "/rest/v1/rpc/add?a=2&b=40").body.toStdString(), "42");

    // The token is signed with the backend's own key and its expiry lies ten seconds back, so the
    // expiry is the one reason to refuse it. That has its own code, PGRST303, apart from the
    // PGRST301 of tokens that don't verify.
    const qint64 past = QDateTime::currentSecsSinceEpoch() - 10;
    QNetworkRequest expired = request(QStringLiteral("/rest/v1/people"));
    expired.setRawHeader("Authorization",
                         "Bearer " + backend->jwt().sign(QJsonObject{{"sub", "u"}, {"role", "authenticated"}, {"exp", past}}).toUtf8());
    const ClientReply refused = call("GET", expired);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.body.toStdString(), R"({"code":"PGRST303","details":null,"hint":null,"message":"JWT expired"})");
    EXPECT_TRUE(refused.header("WWW-Authenticate").startsWith("Bearer error=\"invalid_token\""));
}

// Only a valid token, the anonymous key or no bearer at all get through;
// table reads and procedures alike.
TEST_F(RestServiceTest, TokensThatDoNotVerifyAreRefused)
{
    rest->setRpc(QStringLiteral("ping"), [](const RpcCall &) { return RpcResult::value(true); });
    // The expiry is an hour ahead, so none of the tokens built from these claims can be refused
    // for age.
    const QJsonObject claims{{"sub", "u"}, {"role", "authenticated"},
                             {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
    const QByteArray valid = backend->jwt().sign(claims).toUtf8();
    // The same claims under another signer's key: well formed and unexpired, differing from the
    // valid token in the signature.
    const QByteArray resigned = JwtSigner::random().sign(claims).toUtf8();
    const QByteArray payload = valid.split('.')[1];
    // Assembled by hand from a header naming no algorithm, the valid payload and an empty
    // signature. The trailing dot keeps it at three parts, so it gets past the part count and is
    // refused for its algorithm.
    const QByteArray algNone =
        QByteArray(R"({"alg":"none","typ":"JWT"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        + '.' + payload + '.';
    // Everything up to and including the last dot is kept, so header and payload are still the
    // valid ones and the signature alone is wrong.
    const QByteArray tampered = valid.left(valid.lastIndexOf('.') + 1) + "AAAA";

    struct Case {
        const char *name;
        QByteArray authorization; // empty: no header
        int status;
        // Null for the cases that are let through; the loop then skips the checks on the error
        // body.
        const char *message;
    };
    const Case cases[] = {
        {"no bearer", {}, 200, nullptr},
        {"the anonymous key", "Bearer " + backend->anonKey().toUtf8(), 200, nullptr},
        {"a valid token", "Bearer " + valid, 200, nullptr},
        {"garbage", "Bearer garbage", 401, "Expected 3 parts in JWT; got 1"},
        {"alg none", "Bearer " + algNone, 401, "Wrong or unsupported encoding algorithm"},
        {"signed with another secret", "Bearer " + resigned, 401, "JWT cryptographic operation failed"},
        {"signature changed", "Bearer " + tampered, 401, "JWT cryptographic operation failed"},
    };
    for (const Case &c : cases) {
        // Each token is tried on a table and on a procedure, since both must apply the same rule.
        for (const char *path : {"/rest/v1/people?select=id", "/rest/v1/rpc/ping"}) {
            SCOPED_TRACE(std::string(c.name) + " on " + path);
            QNetworkRequest r = request(QString::fromLatin1(path));
            if (!c.authorization.isEmpty())
                r.setRawHeader("Authorization", c.authorization);
            const ClientReply reply = call("GET", r);
            EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
            if (!c.message)
                continue;
            const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
            EXPECT_EQ(body.value("code").toString().toStdString(), "PGRST301");
            EXPECT_EQ(body.value("message").toString().toStdString(), c.message);
            EXPECT_TRUE(reply.header("WWW-Authenticate").startsWith("Bearer error=\"invalid_token\""));
        }
    }
    // Three of the seven cases are let through, and each calls ping once. A fourth entry would
    // mean that a refused request had still been passed on.
    EXPECT_EQ(rest->rpcCalls(QStringLiteral("ping")).size(), 3) << "refused calls never reach the procedure";
}

// The call log's copy is bounded as the request log is; the handler still
// gets every argument. A procedure for signed-in callers refuses anyone else
// before reading the body at all.
TEST_F(RestServiceTest, TheCallLogKeepsArgumentsOnlyWithinItsPrefix)
{
    // Filled by the handler through a reference, so it records what the procedure received,
    // separately from what the log kept.
    QList<qsizetype> seen;
    rest->setRpc(
        QStringLiteral("keep"),
        [&seen](const RpcCall &call) {
            seen.append(call.params.value("text").toString().size());
            return RpcResult::value(true);
        },
        RestService::Parameters{{QStringLiteral("text")}, {}, true});
    // Set before the calls, so that the log entries read below are cut by it. The 64 is the byte
    // limit checked at the end of each round: the short body is 16 bytes and fits, the long one is
    // 211 and does not.
    backend->setRequestLogLimits(RequestLogLimits{10, 64});
    const QString token = backend->jwt().sign(QJsonObject{
        {"sub", "u"}, {"role", "authenticated"}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}});

    struct Case {
        const char *name;
        QByteArray body;
        QString bearer; // empty: the anonymous key
        int status;
        bool paramsKept;
    };
    const Case cases[] = {
        {"short", R"({"text":"hello"})", token, 200, true},
        {"past the prefix", R"({"text":")" + QByteArray(200, 'x') + R"("})", token, 200, false},
        // Not JSON at all: read, it would be PGRST102.
        {"anonymous", R"({"text": not even json)", {}, 401, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QNetworkRequest r = request(QStringLiteral("/rest/v1/rpc/keep"));
        r.setRawHeader("Authorization", "Bearer " + (c.bearer.isEmpty() ? backend->anonKey() : c.bearer).toUtf8());
        const ClientReply reply = call("POST", r, c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        // The refused anonymous call leaves an entry as well, so the last entry belongs to this
        // case in every round.
        const RpcCall logged = rest->rpcCalls(QStringLiteral("keep")).last();
        // Arguments are kept whole or not at all: when they are cut, params is empty and paramsCut
        // tells that apart from a call made without any.
        EXPECT_EQ(logged.paramsCut, !c.paramsKept);
        EXPECT_EQ(logged.params.isEmpty(), !c.paramsKept);
        EXPECT_LE(logged.request.body.size(), 64);
    }
    // The long text reached the handler at its full 200 characters although the log dropped it.
    // There is no third entry because the anonymous call was refused before the handler ran.
    EXPECT_EQ(seen, (QList<qsizetype>{5, 200}));
    // No bearer is set here and the body is valid JSON, so the code shows the refusal itself:
    // 42501, lacking the privilege.
    const ClientReply anonymous = call("POST", "/rest/v1/rpc/keep", R"({"text":"hi"})");
    EXPECT_EQ(QJsonDocument::fromJson(anonymous.body).object().value("code").toString(), "42501");
}

// A procedure's error code gives the status the hosted service answers it with.
TEST_F(RestServiceTest, ErrorCodesAnswerTheHostedStatuses)
{
    struct Case {
        const char *code;
        int status;
    };
    // The status does not follow from the look of the code: P0001, P0002 and P0003 differ by one
    // digit and give 400, 404 and 500. PT409 is the form that names its status in its own digits.
    const Case cases[] = {
        {"P0001", 400},
        // Nothing found: for an id of another workspace as for a made-up one.
        {"P0002", 404},
        {"P0003", 500},
        {"PT409", 409},
        {"23505", 409},
        {"42883", 404},
        {"40001", 500},
        {"22023", 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Registering the same name again replaces the handler, so each round answers with its own
        // code. The code is copied into the lambda as a QString.
        rest->setRpc(QStringLiteral("fails"), [code = QString::fromLatin1(c.code)](const RpcCall &) {
            return RpcResult::failure(RestFailure::withCode(code, QStringLiteral("refused")));
        });
        const ClientReply reply = call("POST", "/rest/v1/rpc/fails", "{}");
        EXPECT_EQ(reply.status, c.status);
        // The code must also reach the client unchanged, not just be turned into a status.
        EXPECT_EQ(QJsonDocument::fromJson(reply.body).object().value("code").toString(), QLatin1String(c.code));
    }
}

TEST_F(RestServiceTest, ServiceUnavailableCarriesRetryAfter)
{
    rest->setRpc(QStringLiteral("busy"), [](const RpcCall &) {
        // This code maps to 503, the status that must come with a hint on when to try again.
        return RpcResult::failure(RestFailure::withCode(QStringLiteral("PGRST001"), QStringLiteral("no connection")));
    });

    const ClientReply reply = call("POST", "/rest/v1/rpc/busy", "{}");

    EXPECT_EQ(reply.status, 503);
    // Only the header's presence is checked, so the waiting time may change without touching this
    // test.
    EXPECT_FALSE(reply.header("Retry-After").isNull());
}

} // namespace
} // namespace orvo::localbackend::test
