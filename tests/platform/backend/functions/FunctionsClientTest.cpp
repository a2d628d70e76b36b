/*
 * Calls FunctionsClient against the functions service of the test backend. A test registers a
 * handler under a function name, invokes that name through the client, then looks at the reply, at
 * the typed error, or at the calls the service recorded. The handler runs on the server side, so
 * what it echoes shows what really went over the wire.
 */
#include "../BackendTestSupport.h"

#include "localbackend/functions/FunctionsService.h"
#include "platform/backend/functions/FunctionsClient.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using localbackend::FunctionCall;
using localbackend::FunctionsService;
using localbackend::HttpResponse;

class FunctionsClientTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the lines below use standIn and dereference http,
        // neither of which is created here.
        BackendClientTest::SetUp();
        functions = &standIn.functions();
        client = std::make_unique<FunctionsClient>(*http);
    }

    // Not owned: it points at the service inside standIn.
    FunctionsService *functions = nullptr;
    std::unique_ptr<FunctionsClient> client;
};

TEST_F(FunctionsClientTest, InvokeSendsTheBodyHeadersAndMethodAndAnswersTheFunctionsReply)
{
    // The handler copies what it received into its reply, so the request can be checked through
    // the response alone.
    functions->setFunction(QStringLiteral("orvo-maps"), [](const FunctionCall &call) {
        HttpResponse response = HttpResponse::json(
            200, QJsonObject{{"method", call.request.method},
                             {"subPath", call.subPath},
                             {"sub", call.claims ? call.claims->value("sub") : QJsonValue::Null},
                             {"body", call.request.jsonBody()},
                             {"trace", QString::fromLatin1(call.request.header("x-trace"))},
                             {"region", QString::fromLatin1(call.request.header("x-region"))},
                             {"forced", call.request.queryItem(QStringLiteral("forceFunctionRegion"))}});
        response.setHeader("x-served-by", "maps");
        return response;
    });
    // Without a signed-in user the handler would find no claims and answer null for "sub".
    signIn(userToken(1h, QStringLiteral("1b2c3d4e-5f60-4718-9a0b-1c2d3e4f5a6b")));

    FunctionInvocation invocation = FunctionInvocation::json(QJsonObject{{"input", "Rue de Rivoli 5, Paris"}});
    invocation.method = "PUT";
    invocation.headers = {{"x-trace", "t-1"}};
    // One setting that arrives twice: as the x-region header and as the forceFunctionRegion query
    // item.
    invocation.region = QStringLiteral("eu-west-3");
    // Only the part before the slash selects the function; the handler registered as "orvo-maps"
    // sees "/autocomplete" as its subPath.
    const FunctionResponse response = run(client->invoke(QStringLiteral("orvo-maps/autocomplete"), invocation));

    EXPECT_EQ(response.status, 200);
    // Set in lower case by the handler and read in mixed case here, so the lookup must ignore
    // case.
    EXPECT_EQ(response.header("X-Served-By").toStdString(), "maps");
    const QJsonObject echoed = response.json().toObject();
    EXPECT_EQ(echoed.value("method").toString().toStdString(), "PUT");
    EXPECT_EQ(echoed.value("subPath").toString().toStdString(), "/autocomplete");
    EXPECT_EQ(echoed.value("sub").toString().toStdString(), "1b2c3d4e-5f60-4718-9a0b-1c2d3e4f5a6b");
    EXPECT_EQ(echoed.value("body").toObject(), (QJsonObject{{"input", "Rue de Rivoli 5, Paris"}}));
    EXPECT_EQ(echoed.value("trace").toString().toStdString(), "t-1");
    EXPECT_EQ(echoed.value("region").toString().toStdString(), "eu-west-3");
    EXPECT_EQ(echoed.value("forced").toString().toStdString(), "eu-west-3");
    // The test set no content type; it comes with the invocation made by
    // FunctionInvocation::json().
    EXPECT_EQ(functions->calls(QStringLiteral("orvo-maps")).last().request.header("content-type").toStdString(),
              "application/json");
}

TEST_F(FunctionsClientTest, NonSuccessStatusesAreFunctionsHttpErrorsWithTheFunctionsBody)
{
    functions->setFunction(QStringLiteral("orvo-send-lor"), [](const FunctionCall &) {
        return HttpResponse::json(422, QJsonObject{{"error", "recipient missing"}});
    });

    struct Case {
        const char *name;
        QString function;
        int status;
        // Compared as text, so key order and spacing count too.
        std::string body;
    };
    const Case cases[] = {
        {"the function's own status", QStringLiteral("orvo-send-lor"), 422, R"({"error":"recipient missing"})"},
        {"an unknown function", QStringLiteral("orvo-nothing"), 404,
         R"({"code":"NOT_FOUND","message":"Requested function was not found"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = runExpecting<FunctionsHttpError>(client->invoke(c.function, FunctionInvocation::text("hi")));
        // Stops before the dereferences below when the call did not fail with this error type.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->status(), c.status);
        EXPECT_EQ(error->body().toStdString(), c.body);
    }

    signIn(userToken(-1s));
    const auto expired = runExpecting<FunctionsHttpError>(client->invoke(QStringLiteral("orvo-send-lor")));
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->status(), 401);
    // The single call is the 422 case above; the 401 was answered without running the handler.
    EXPECT_EQ(functions->calls(QStringLiteral("orvo-send-lor")).size(), 1) << "an expired token reached the function";
}

TEST_F(FunctionsClientTest, ARelayFailureIsARelayErrorWhateverItsStatus)
{
    // 200 is the telling case: a relay failure must win over a status that otherwise means
    // success.
    for (int status : {502, 200}) {
        SCOPED_TRACE(status);
        functions->setFunction(QStringLiteral("orvo-asset-files"), [status](const FunctionCall &) {
            return FunctionsService::relayError(status, R"({"message":"relay down"})");
        });

        const auto error = runExpecting<FunctionsRelayError>(client->invoke(QStringLiteral("orvo-asset-files")));

        ASSERT_TRUE(error);
        EXPECT_EQ(error->status(), status);
        EXPECT_EQ(error->body().toStdString(), R"({"message":"relay down"})");
    }
}

} // namespace
} // namespace orvo::test
