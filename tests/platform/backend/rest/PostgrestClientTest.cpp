/*
 * Drives PostgrestClient over HTTP against a local service, first for remote procedures and then
 * for table queries. The tests register handlers, rows or faults with the service, run the
 * client's task to its end with run, or with runExpecting where an error of a given type is due,
 * and compare the outcome. Some also look at the requests or calls the service recorded, to see
 * what was sent and how often. Signing in affects the calls that follow it, so the order of steps
 * within a test matters.
 */
#include "../BackendTestSupport.h"

#include "localbackend/rest/RestService.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/JsonError.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpRequest;
using localbackend::HttpResponse;
using localbackend::RequestMatch;
using localbackend::RestFailure;
using localbackend::RestService;
using localbackend::RpcCall;
using localbackend::RpcResult;

// Gives any JSON value as text that can be compared. QJsonDocument holds just an array or an
// object at its top, so the value is wrapped in an array and the two brackets are cut off again:
// 42 becomes "[42]" and then "42".
std::string compact(const QJsonValue &value)
{
    // An array would store undefined as null, and a void result could no longer be told from a
    // null one.
    if (value.isUndefined())
        return "(undefined)";
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2).toStdString();
}

class PostgrestClientTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        // An override replaces the base fixture's SetUp, so it has to be called here, before its
        // members are used.
        BackendClientTest::SetUp();
        rest = &standIn.rest();
        client = std::make_unique<PostgrestClient>(*http);
    }

    RestService *rest = nullptr;
    // Built over the base fixture's http. As a member of the derived class it is destroyed before
    // the base's members.
    std::unique_ptr<PostgrestClient> client;
};

TEST_F(PostgrestClientTest, RpcAnswersEveryResultShape)
{
    // The expected text is what compact gives, with object keys in sorted order.
    struct Case {
        const char *name;
        RpcResult result;
        const char *expected;
    };
    const Case cases[] = {
        {"scalar number", RpcResult::value(42), "42"},
        {"scalar bare string", RpcResult::value(QStringLiteral("plain text")), "\"plain text\""},
        {"scalar boolean", RpcResult::value(true), "true"},
        {"scalar null", RpcResult::value(QJsonValue::Null), "null"},
        {"one row", RpcResult::value(QJsonObject{{"id", 7}, {"title", "Gala"}}), R"({"id":7,"title":"Gala"})"},
        {"setof scalar", RpcResult::value(QJsonArray{1, 2, 3}), "[1,2,3]"},
        {"setof scalar, empty", RpcResult::value(QJsonArray{}), "[]"},
        {"setof rows", RpcResult::value(QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}),
         R"([{"id":1},{"id":2}])"},
        {"void", RpcResult::nothing(), "(undefined)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RpcResult result = c.result;
        // Each case registers the same name again, so the handler must answer with the current
        // case's result. It captures its own copy of that result.
        rest->setRpc(QStringLiteral("shape"), [result](const RpcCall &) { return result; });

        const QJsonValue answer = run(client->rpc(QStringLiteral("shape"), QJsonObject{{"p_id", 7}}));

        EXPECT_EQ(compact(answer), c.expected);
    }

    // The last request comes from the void case, but the call is the same in each case. The params
    // are the whole JSON body, without a wrapper around them.
    const HttpRequest sent = backend->requests().last();
    EXPECT_EQ(sent.method.toStdString(), "POST");
    EXPECT_EQ(sent.path.toStdString(), "/rest/v1/rpc/shape");
    EXPECT_EQ(sent.header("content-type").toStdString(), "application/json");
    EXPECT_EQ(sent.body.toStdString(), R"({"p_id":7})");
}

TEST_F(PostgrestClientTest, RpcPassesParamsAndTheCallersClaims)
{
    // The handler returns what it was given, so one answer shows both the claims and the params.
    // Without claims, sub is null.
    rest->setRpc(QStringLiteral("whoami"), [](const RpcCall &call) {
        return RpcResult::value(QJsonObject{{"sub", call.claims ? call.claims->value("sub") : QJsonValue::Null},
                                            {"echo", call.params}});
    });
    const QJsonObject params{{"p_text", "a+b, c & d"}, {"p_list", QJsonArray{1, "x"}}};

    // The anonymous call has to come before signIn, as later calls carry the token.
    const QJsonValue anonymous = run(client->rpc(QStringLiteral("whoami"), params));
    signIn(userToken(1h, QStringLiteral("9a3e1f2b-5c6d-4e7f-8a9b-0c1d2e3f4a5b")));
    const QJsonValue signedIn = run(client->rpc(QStringLiteral("whoami"), params));

    EXPECT_TRUE(anonymous[QStringLiteral("sub")].isNull());
    EXPECT_EQ(signedIn[QStringLiteral("sub")].toString().toStdString(), "9a3e1f2b-5c6d-4e7f-8a9b-0c1d2e3f4a5b");
    EXPECT_EQ(signedIn[QStringLiteral("echo")].toObject(), params);
    ASSERT_EQ(rest->rpcCalls(QStringLiteral("whoami")).size(), 2);
    EXPECT_EQ(rest->rpcCalls(QStringLiteral("whoami")).last().params, params);
}

// Takes the call by value: the coroutine sleeps before it reads the params, so they must live in
// its own frame.
QCoro::Task<RpcResult> multipliedLater(RpcCall call, int factor)
{
    co_await QCoro::sleepFor(50ms);
    co_return RpcResult::value(call.params.value(QStringLiteral("p_n")).toInt() * factor);
}

TEST_F(PostgrestClientTest, RpcAnsweredLaterByACoroutine)
{
    // The handler unregisters itself before its answer is ready.
    RestService *service = rest;
    rest->setRpcAsync(QStringLiteral("slow"), [service](RpcCall call) {
        service->removeRpc(QStringLiteral("slow"));
        // Removing the handler may destroy this lambda and what it captured, so from here on just
        // the call parameter is used, not service.
        return multipliedLater(std::move(call), 2);
    });

    EXPECT_EQ(compact(run(client->rpc(QStringLiteral("slow"), QJsonObject{{"p_n", 21}}))), "42");
    // The first answer still arrived, 21 * 2 = 42, though its handler was gone by then. The second
    // call finds no handler and ends in a service error.
    EXPECT_TRUE(runExpecting<PostgrestError>(client->rpc(QStringLiteral("slow"), QJsonObject{{"p_n", 21}})));
}

TEST_F(PostgrestClientTest, ServiceErrorsCarryCodeMessageDetailsHintAndStatus)
{
    struct Case {
        const char *code;
        bool signedIn;
        int status;
    };
    // The code 42501 stands here twice because its status depends on the caller: 401 for an
    // anonymous one, 403 for one signed in.
    const Case cases[] = {
        {"PT409", false, 409}, {"P0001", false, 400}, {"42501", false, 401},
        {"42501", true, 403},  {"23505", true, 409},  {"57014", true, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.signedIn ? " signed in" : " anonymous"));
        const QString code = QString::fromLatin1(c.code);
        rest->setRpc(QStringLiteral("fails"), [code](const RpcCall &) {
            return RpcResult::failure(RestFailure::withCode(code, QStringLiteral("stale_revision: record changed"),
                                                            QStringLiteral("revision 4 is current"),
                                                            QStringLiteral("reload and retry")));
        });
        // The fixture is kept for the whole loop, so an anonymous case must clear the bearer
        // explicitly to be independent of the cases before it.
        if (c.signedIn)
            signIn(userToken());
        else
            http->setBearerProvider(nullptr);

        const auto error = runExpecting<PostgrestError>(client->rpc(QStringLiteral("fails")));

        ASSERT_TRUE(error);
        EXPECT_EQ(error->status(), c.status);
        EXPECT_EQ(error->code().toStdString(), c.code);
        EXPECT_EQ(error->message().toStdString(), "stale_revision: record changed");
        // A missing value shows up as "(none)" in the failure text, where reading an empty
        // optional would throw or be undefined.
        EXPECT_EQ(error->details().value_or("(none)").toStdString(), "revision 4 is current");
        EXPECT_EQ(error->hint().value_or("(none)").toStdString(), "reload and retry");
    }
}

TEST_F(PostgrestClientTest, UnknownProcedureAndExpiredTokenAnswerAsTheServiceDoes)
{
    // The params are written as p_b, p_a, yet the message names p_a first: QJsonObject keeps its
    // keys sorted.
    const auto missing = runExpecting<PostgrestError>(
        client->rpc(QStringLiteral("orvo_missing"), QJsonObject{{"p_b", 1}, {"p_a", 2}}));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(missing->code().toStdString(), "PGRST202");
    EXPECT_EQ(missing->message().toStdString(),
              "Could not find the function public.orvo_missing(p_a, p_b) in the schema cache");
    EXPECT_FALSE(missing->hint().has_value());

    rest->setRpc(QStringLiteral("needs_a"), [](const RpcCall &) { return RpcResult::value(1); },
                 RestService::Parameters{{QStringLiteral("p_a")}, {}});
    // The name is known this time, but p_extra is not among the registered parameters. The answer
    // has the same code as for an unknown name, so a caller cannot tell the two apart by code.
    const auto mismatch = runExpecting<PostgrestError>(
        client->rpc(QStringLiteral("needs_a"), QJsonObject{{"p_a", 1}, {"p_extra", 2}}));
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->code().toStdString(), "PGRST202");

    // The name and params now fit the registration, which leaves the expired token as the cause of
    // the refusal.
    signIn(userToken(-1s));
    const auto expired = runExpecting<PostgrestError>(client->rpc(QStringLiteral("needs_a"), QJsonObject{{"p_a", 1}}));
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->status(), 401);
    EXPECT_EQ(expired->code().toStdString(), "PGRST303");
    EXPECT_EQ(expired->message().toStdString(), "JWT expired");
    // Neither the mismatched call nor the expired one got as far as the handler.
    EXPECT_TRUE(rest->rpcCalls(QStringLiteral("needs_a")).isEmpty());
}

TEST_F(PostgrestClientTest, OtherFailuresAreHttpOrJsonErrors)
{
    // Answers that are not in the service's own error format. An HTML page with status 502 becomes
    // an HttpError that keeps the body as received, while a 200 whose JSON is cut short becomes a
    // JsonError.
    backend->addFault(RequestMatch::exact("POST", "/rest/v1/rpc/behind_proxy"),
                      Fault::status(502, "<html>Bad Gateway</html>", "text/html"));
    backend->answer(RequestMatch::exact("POST", "/rest/v1/rpc/garbled"),
                    HttpResponse::text(200, "{\"id\": 1", "application/json"));

    const auto proxy = runExpecting<HttpError>(client->rpc(QStringLiteral("behind_proxy")));
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->status(), 502);
    EXPECT_EQ(proxy->body().toStdString(), "<html>Bad Gateway</html>");

    EXPECT_TRUE(runExpecting<JsonError>(client->rpc(QStringLiteral("garbled"))));
}

// A create carries no id the server could recognise a second copy by: when
// its answer is lost after it was applied, it stays applied once and the
// caller hears of an unclear outcome, never of a second event.
TEST_F(PostgrestClientTest, ACreateWhoseAnswerIsLostIsAppliedOnceAndEndsUnclear)
{
    QJsonArray created;
    rest->setRpc(QStringLiteral("create_event"), [&created](const RpcCall &call) {
        // The id counts the creates applied so far, so a second one would appear as another row
        // with id 2.
        created.append(QJsonObject{{"id", created.size() + 1}, {"title", call.params.value("p_title")}});
        return RpcResult::value(created.last());
    });
    // Only this answer is lost: a second send would be answered.
    backend->addFault(RequestMatch::exact("POST", "/rest/v1/rpc/create_event"), Fault::applyThenDrop());
    signIn(userToken());

    // A client that sent the request again would get an answer and no TransportError, since the
    // fault covers one request.
    EXPECT_TRUE(runExpecting<TransportError>(
        client->rpc(QStringLiteral("create_event"), QJsonObject{{"p_title", "Probe Soiree"}})));

    // Checked from both sides: the handler ran once, and one request arrived.
    EXPECT_EQ(compact(created), R"([{"id":1,"title":"Probe Soiree"}])");
    EXPECT_EQ(backend->requests(QStringLiteral("/rest/v1/rpc/create_event")).size(), 1);
}

// Adds a table of six people. Their tags hold commas, quotes, parentheses and plus signs, which
// have a meaning in a URL or in filter syntax and so must be escaped to match. One age is null and
// two are equal, for the null filter and for ties in the order.
class PostgrestTableTest : public PostgrestClientTest
{
protected:
    void SetUp() override
    {
        PostgrestClientTest::SetUp();
        QJsonArray rows;
        const QList<std::tuple<int, QString, QJsonValue, QString>> people = {
            {1, "Ada", 36, "a+b, c"},      {2, "Ben", QJsonValue::Null, "plain"}, {3, "Cleo", 29, "a+b, c"},
            {4, "Dov", 41, "x,y"},         {5, "Eve", 29, "(quoted) \"q\""},      {6, "Fay", 52, "a b c"},
        };
        for (const auto &[id, name, age, tag] : people)
            rows.append(QJsonObject{{"id", id}, {"name", name}, {"age", age}, {"tag", tag}});
        rest->setTable(QStringLiteral("people"), rows);
    }

    // Keeps the order of the rows, so a comparison checks sorting too. A value that is no array
    // gives an empty list.
    static std::vector<int> ids(const QJsonValue &rows)
    {
        std::vector<int> out;
        for (const QJsonValue &row : rows.toArray())
            out.push_back(row[QStringLiteral("id")].toInt());
        return out;
    }
};

TEST_F(PostgrestTableTest, FiltersOrderAndLimitWithReservedCharactersInValues)
{
    // The tag matches Ada (1) and Cleo (3), and false asks for descending order, hence 3, 1. Just
    // the selected columns come back.
    const PostgrestResponse tagged = run(client->from(QStringLiteral("people"))
                                             .select(QStringLiteral("id, name"))
                                             .eq(QStringLiteral("tag"), QStringLiteral("a+b, c"))
                                             .order(QStringLiteral("id"), false)
                                             .limit(5)
                                             .execute());
    EXPECT_EQ(ids(tagged.data), (std::vector<int>{3, 1}));
    EXPECT_EQ(compact(tagged.data.toArray().first()), R"({"id":3,"name":"Cleo"})");

    // The three tags match 1, 3, 4 and 5, and neq drops Ada (1). Ages then sort as 29, 29, 41, and
    // the tie between 3 and 5 is settled by descending id: 5, 3, 4.
    const PostgrestResponse listed = run(client->from(QStringLiteral("people"))
                                             .in(QStringLiteral("tag"), {QStringLiteral("x,y"),
                                                                         QStringLiteral("(quoted) \"q\""),
                                                                         QStringLiteral("a+b, c")})
                                             .neq(QStringLiteral("name"), QStringLiteral("Ada"))
                                             .order(QStringLiteral("age"), true, PostgrestQuery::Nulls::First)
                                             .order(QStringLiteral("id"), false)
                                             .execute());
    EXPECT_EQ(ids(listed.data), (std::vector<int>{5, 3, 4}));

    // The group matches Dov (4) by tag, Ben (2) by null age and Fay (6) by name, where f* ignores
    // case. The negated filter is combined with the group by "and", so it takes out 6.
    const PostgrestResponse either = run(client->from(QStringLiteral("people"))
                                             .or_({PostgrestFilter::eq(QStringLiteral("tag"), QStringLiteral("x,y")),
                                                   PostgrestFilter::is(QStringLiteral("age"), PostgrestFilter::Is::Null),
                                                   PostgrestFilter::ilike(QStringLiteral("name"), QStringLiteral("f*"))})
                                             .not_(PostgrestFilter::gt(QStringLiteral("id"), QStringLiteral("5")))
                                             .order(QStringLiteral("id"))
                                             .execute());
    EXPECT_EQ(ids(either.data), (std::vector<int>{2, 4}));
}

TEST_F(PostgrestTableTest, RangeAndExactCount)
{
    // Five rows have an id of at least 2. The range is zero-based with both ends included, so 1 to
    // 2 gives the second and third of them, ids 3 and 4. The count covers all five, and the status
    // is 206 because the page is a part of them.
    const PostgrestResponse page = run(client->from(QStringLiteral("people"))
                                           .gte(QStringLiteral("id"), QStringLiteral("2"))
                                           .order(QStringLiteral("id"))
                                           .range(1, 2)
                                           .countExact()
                                           .execute());

    EXPECT_EQ(page.status, 206);
    EXPECT_EQ(ids(page.data), (std::vector<int>{3, 4}));
    EXPECT_EQ(page.count, 5);

    const PostgrestResponse uncounted = run(client->from(QStringLiteral("people")).limit(2).execute());
    // Without a requested count the total is unknown, so a limited answer is a plain 200 and count
    // stays empty.
    EXPECT_EQ(uncounted.status, 200);
    EXPECT_FALSE(uncounted.count.has_value());
}

TEST_F(PostgrestTableTest, SingleAnswersOneObjectOrFailsWithPgrst116)
{
    const PostgrestResponse one =
        run(client->from(QStringLiteral("people")).eq(QStringLiteral("id"), QStringLiteral("4")).single().execute());
    EXPECT_EQ(compact(one.data), R"({"age":41,"id":4,"name":"Dov","tag":"x,y"})");

    // Both ways to miss a single row: id 99 matches none, and "*" marks the case without a filter,
    // which matches all six. The service gives the same error for both.
    for (const char *id : {"99", "*"}) {
        SCOPED_TRACE(id);
        auto query = client->from(QStringLiteral("people")).single();
        if (QByteArray(id) != "*")
            query.eq(QStringLiteral("id"), QString::fromLatin1(id));
        const auto error = runExpecting<PostgrestError>(query.execute());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->status(), 406);
        EXPECT_EQ(error->code().toStdString(), "PGRST116");
        EXPECT_EQ(error->message().toStdString(), "Cannot coerce the result to a single JSON object");
    }
}

TEST_F(PostgrestTableTest, UnknownTableAndColumnAreServiceErrors)
{
    // An unknown table and an unknown column both arrive as PostgrestError and differ in status
    // and code: 404 for the table, 400 for the column.
    const auto table = runExpecting<PostgrestError>(client->from(QStringLiteral("nobody")).execute());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status(), 404);
    EXPECT_EQ(table->code().toStdString(), "PGRST205");

    const auto column = runExpecting<PostgrestError>(
        client->from(QStringLiteral("people")).eq(QStringLiteral("shoe_size"), QStringLiteral("9")).execute());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->status(), 400);
    EXPECT_EQ(column->code().toStdString(), "42703");
}

} // namespace
} // namespace orvo::test
