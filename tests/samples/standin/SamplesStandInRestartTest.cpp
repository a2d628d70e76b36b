// The demo supplier's desk with a state folder: what a client wrote, and the
// answers kept for its operation ids, outlive a restart, and the demo does
// not seed over them.
#include "localbackend/DemoWorkspace.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/LocalBackendTestSupport.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

// Runs two LocalBackend instances one after the other over the same state folder. The first serves
// a client that reads the first stock row, renames its brand and keeps the reply. Client and
// backend are then destroyed, and a second backend, started with the same options, is asked for
// that row and sent the same rename. The token and both request bodies are built once and reused,
// so the second half also depends on the first instance's token being accepted after the restart.
TEST(SamplesStandInRestart, WritesAndOperationAnswersAreKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalBackend::Options options;
    options.stateDir = dir.filePath(QStringLiteral("state"));
    auto first = std::make_unique<LocalBackend>(options);
    ASSERT_TRUE(first->start()) << first->errorString().toStdString();
    DemoWorkspace().install(*first);
    auto client = std::make_unique<StandInClient>(*first);
    const QString token = accessTokenOverTheWire(*client, *first, QString::fromLatin1(DemoWorkspace::kDemoEmail));
    ASSERT_FALSE(token.isEmpty());
    const QString tenant = lowerUuidText(demo::tenantId());
    const QJsonObject firstPage{{"p_tenant", tenant}, {"p_limit", 1}, {"p_after", QJsonValue::Null}, {"p_order_signature", QJsonValue::Null}};
    // Takes the client as a parameter so that the same page and token can be sent to either
    // instance. It returns a value, so its check is an EXPECT; ASSERT works only in functions
    // returning void.
    const auto firstRow = [&](StandInClient &c) {
        const ClientReply reply = c.post("/rest/v1/rpc/orvo_sample_list_stock_ordered", firstPage, token);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return QJsonDocument::fromJson(reply.body).object().value("items").toArray().first().toObject();
    };
    const QJsonObject row = firstRow(*client);
    const QJsonObject rename{{"p_id", row.value("brand_id")},
                             {"p_tenant", tenant},
                             {"p_name", "Kept Brand"},
                             {"p_expected", row.value("brand_revision")},
                             {"p_op", lowerUuidText(QUuid::createUuid())}};
    const ClientReply written = client->post("/rest/v1/rpc/orvo_sample_upsert_brand", rename, token);
    ASSERT_EQ(written.status, 200) << written.body.toStdString();
    // The client was built on a reference to the backend, so it goes first.
    client.reset();
    first.reset();

    LocalBackend second(options);
    ASSERT_TRUE(second.start()) << second.errorString().toStdString();
    DemoWorkspace().install(second);
    StandInClient again(second);
    EXPECT_EQ(firstRow(again).value("brand_name").toString(), "Kept Brand") << "the demo did not seed over it";
    // The body still carries the first write's p_op and the brand revision read before that write.
    const ClientReply retried = again.post("/rest/v1/rpc/orvo_sample_upsert_brand", rename, token);
    EXPECT_EQ(retried.status, 200);
    EXPECT_EQ(retried.body, written.body) << "the retry answers the kept answer, applied once";
}

} // namespace
} // namespace orvo::localbackend::test
