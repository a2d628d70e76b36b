#include "PublishingTestSupport.h"

#include "localbackend/rest/RestService.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace orvo::test {
namespace {

const QString kStoriesProcedure = QStringLiteral("orvo_tovel_get_editorial_stories");

TEST_F(EditorialServiceTest, SendsTheParametersAsOneObjectAndAnswersTheRawBody)
{
    const QJsonObject answer{{QStringLiteral("stories"), QJsonArray()}};
    standIn.answer(kStoriesProcedure, answer);

    // With no parameters the request body is still an object, the two bytes {}, and not an empty
    // body.
    const QByteArray body = run(editorial->rpcData(kStoriesProcedure, {}));
    EXPECT_EQ(parseJson(body), QJsonValue(answer));
    const QList<localbackend::HttpRequest> sent = standIn.rpcRequests(kStoriesProcedure);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().body, QByteArray("{}"));
}

TEST_F(EditorialServiceTest, ANullParameterIsSentAsNull)
{
    const QString procedure = QStringLiteral("orvo_tovel_search_editorial_identities");
    standIn.answer(procedure, QJsonArray());
    // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, so the limit
    // has to travel as a 64-bit integer. The last check reads the raw request bytes because a
    // parsed number could hide that rounding.
    run(editorial->rpcData(procedure, {{QStringLiteral("p_source"), EditorialJSON::string(QStringLiteral("directory"))},
                                       {QStringLiteral("p_query"), EditorialJSON::null()},
                                       {QStringLiteral("p_limit"), EditorialJSON::number(9007199254740993LL)}}));
    const QList<QJsonObject> calls = standIn.callsOf(procedure);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls.first().contains(QStringLiteral("p_query")));
    EXPECT_TRUE(calls.first().value(QStringLiteral("p_query")).isNull());
    EXPECT_TRUE(standIn.rpcRequests(procedure).first().body.contains("\"p_limit\":9007199254740993"));
}

TEST_F(EditorialServiceTest, AParameterJsonCannotHoldSendsNothing)
{
    // A good answer is scripted, so the infinite parameter is what makes the call throw. JSON has
    // no notation for infinity.
    standIn.answer(kStoriesProcedure, QJsonObject());
    EXPECT_THROW(run(editorial->rpcData(kStoriesProcedure, {{QStringLiteral("p_score"),
                                                             EditorialJSON::decimal(std::numeric_limits<double>::infinity())}})),
                 JsonError);
    EXPECT_TRUE(standIn.rpcRequests(kStoriesProcedure).isEmpty());
}

TEST_F(EditorialServiceTest, AFailureReachesTheCallerUnchanged)
{
    standIn.fail(kStoriesProcedure, QStringLiteral("42501"), QStringLiteral("permission denied for function"));
    const std::optional<PostgrestError> error = runExpecting<PostgrestError>(editorial->rpcData(kStoriesProcedure, {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 403);
    EXPECT_EQ(error->code(), QStringLiteral("42501"));
    EXPECT_EQ(error->message(), QStringLiteral("permission denied for function"));
}

TEST_F(EditorialServiceTest, AnEmptyAnswerIsEmptyBytes)
{
    standIn.rest().setRpc(kStoriesProcedure, [](const localbackend::RpcCall &) {
        return localbackend::RpcResult::nothing();
    });
    EXPECT_TRUE(run(editorial->rpcData(kStoriesProcedure, {})).isEmpty());
}

} // namespace
} // namespace orvo::test
