/*
 * Checks two halves of the realtime wire format without a socket: how one message is read from and
 * written to JSON text, and how database changes find their callbacks. The bindings tests share a
 * fixture with two bindings and a log of which callback ran. They follow the life of a channel:
 * the bindings are listed for the join, the server's answer gives each an id, and changes are then
 * routed by those ids until they are cleared. Dispatching before ids are assigned, or after a
 * refused assignment, reaches no callback.
 */
#include "platform/backend/realtime/PhoenixMessage.h"
#include "platform/backend/realtime/PostgresChangeBindings.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(PhoenixMessageTest, DecodesVersionOneFramesAndRejectsOthers)
{
    // Expected strings are read only for a valid frame. An empty joinRef stands for a null one,
    // while ref needs nullRefs to say so.
    struct Case {
        const char *text;
        bool valid;
        const char *ref = "";
        const char *joinRef = "";
        bool nullRefs = false;
    };
    const Case cases[] = {
        {R"({"topic":"realtime:a","event":"phx_reply","payload":{"status":"ok"},"ref":"7","join_ref":"3"})", true, "7", "3"},
        {R"({"topic":"realtime:a","event":"system","payload":{},"ref":null})", true, "", "", true},
        {R"({"topic":"realtime:a","event":"phx_close","payload":{},"ref":12,"join_ref":12})", true, "12", "12"},
        {R"({"topic":"phoenix","event":"phx_reply","payload":null,"ref":"1"})", true, "1", "", false},
        {R"(["1","2","realtime:a","phx_reply",{}])", false},
        {R"({"event":"x","payload":{}})", false},
        {R"({"topic":"t","event":"x","payload":[1]})", false},
        {R"({"topic":"t","event":"x","payload":{},"ref":{}})", false},
        // A number that is no whole 64-bit one names no push.
        {R"({"topic":"t","event":"x","payload":{},"ref":3.0})", true, "3"},
        {R"({"topic":"t","event":"x","payload":{},"ref":1.5})", false},
        {R"({"topic":"t","event":"x","payload":{},"ref":0.5})", false},
        {R"({"topic":"t","event":"x","payload":{},"ref":"7","join_ref":1e20})", false},
        {"not json", false},
        // JSON the answers' rule refuses is no message either.
        {R"({"topic":"realtime:\q","event":"x","payload":{},"ref":"1"})", false},
        {R"({"topic":"realtime:\ud800","event":"x","payload":{},"ref":"1"})", false},
        {"\xEF\xBB\xBF{\"topic\":\"t\",\"event\":\"x\",\"payload\":{},\"ref\":\"1\"}", false},
        {R"({"topic":"realtime:\u00e9","event":"x","payload":{},"ref":"1"})", true, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<PhoenixMessage> message = PhoenixMessage::decode(QByteArray(c.text));
        ASSERT_EQ(message.has_value(), c.valid);
        // A refused frame has nothing more to compare, and reading the empty optional would be
        // undefined.
        if (!message)
            continue;
        EXPECT_EQ(message->ref.isNull(), c.nullRefs);
        if (!c.nullRefs) {
            EXPECT_EQ(message->ref, QString::fromLatin1(c.ref));
        }
        EXPECT_EQ(message->joinRef.isNull(), QByteArray(c.joinRef).isEmpty());
        if (*c.joinRef) {
            EXPECT_EQ(message->joinRef, QString::fromLatin1(c.joinRef));
        }
    }
}

TEST(PhoenixMessageTest, EncodesNullRefsAsNull)
{
    // The last field is a null QString, which must be written as an explicit null, not left out or
    // sent as "".
    const QByteArray text = PhoenixMessage{"phoenix", "heartbeat", {}, "4", {}}.encode();
    EXPECT_EQ(QJsonDocument::fromJson(text).object(),
              (QJsonObject{{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", QJsonObject()},
                           {"ref", "4"}, {"join_ref", QJsonValue::Null}}));
    const std::optional<PhoenixMessage> back = PhoenixMessage::decode(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->joinRef.isNull());
}

class PostgresChangeBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order of these two calls matters: joinConfig lists the bindings in it and the
        // server's ids are matched in it. The first names a table and no filter, the second a
        // filter and no table.
        bindings.add({PostgresChangeEvent::Insert, "public", "rooms", {}}, [this](const PostgresChange &) { calls.append("a"); });
        bindings.add({PostgresChangeEvent::All, "public", {}, "id=eq.1"}, [this](const PostgresChange &) { calls.append("b"); });
    }

    static QJsonObject change(const QJsonArray &ids, const QString &type = QStringLiteral("INSERT"))
    {
        // The data carries no commit time, which is why the decoded change later has an invalid
        // one.
        return QJsonObject{{"ids", ids},
                           {"data", QJsonObject{{"schema", "public"}, {"table", "rooms"}, {"type", type},
                                                {"record", QJsonObject{{"id", 1}}}, {"errors", QJsonArray{"Error 413: Payload Too Large"}}}}};
    }

    PostgresChangeBindings bindings;
    QStringList calls;
};

TEST_F(PostgresChangeBindingsTest, JoinConfigListsTheBindingsInOrder)
{
    // Parts a binding leaves unset are absent from its entry instead of being sent empty, and the
    // All event is written as "*".
    EXPECT_EQ(bindings.joinConfig(),
              (QJsonArray{QJsonObject{{"event", "INSERT"}, {"schema", "public"}, {"table", "rooms"}},
                          QJsonObject{{"event", "*"}, {"schema", "public"}, {"filter", "id=eq.1"}}}));
}

TEST_F(PostgresChangeBindingsTest, ServerIdsRouteChangesToTheirBindings)
{
    // Before the join answered nothing is routed.
    EXPECT_EQ(bindings.dispatch(change({11, 12})), 0);

    ASSERT_TRUE(bindings.assignServerIds(QJsonArray{
        QJsonObject{{"event", "INSERT"}, {"schema", "public"}, {"table", "rooms"}, {"id", 11}},
        QJsonObject{{"event", "*"}, {"schema", "public"}, {"filter", "id=eq.1"}, {"id", 12}},
    }));
    // The change is an insert into rooms, which the first binding describes too, yet id 12 alone
    // reaches just "b". The ids decide, not a second match on the client.
    EXPECT_EQ(bindings.dispatch(change({12})), 1);
    EXPECT_EQ(calls, QStringList{"b"});
    calls.clear();
    EXPECT_EQ(bindings.dispatch(change({11, 12})), 2);
    EXPECT_EQ(calls, (QStringList{"a", "b"}));
    calls.clear();
    // Three ways to reach nobody: an id no binding has, a known id with an event type that is not
    // handled, and a known id without any data.
    EXPECT_EQ(bindings.dispatch(change({99})), 0);
    EXPECT_EQ(bindings.dispatch(change({11}, "TRUNCATE")), 0);
    EXPECT_EQ(bindings.dispatch(QJsonObject{{"ids", QJsonArray{11}}}), 0);
    EXPECT_TRUE(calls.isEmpty());

    std::optional<PostgresChange> decoded = PostgresChange::fromJson(change({}).value("data").toObject());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->errors, QStringList{"Error 413: Payload Too Large"});
    EXPECT_FALSE(decoded->commitTime.isValid());

    bindings.clearServerIds();
    EXPECT_EQ(bindings.dispatch(change({11, 12})), 0);
}

TEST_F(PostgresChangeBindingsTest, MismatchedServerBindingsAreRefused)
{
    const QJsonObject first{{"event", "INSERT"}, {"schema", "public"}, {"table", "rooms"}, {"id", 1}};
    const QJsonObject second{{"event", "*"}, {"schema", "public"}, {"filter", "id=eq.1"}, {"id", 2}};
    struct Case {
        const char *name;
        QJsonArray server;
    };
    const Case cases[] = {
        {"too few", QJsonArray{first}},
        {"in another order", QJsonArray{second, first}},
        {"another filter", QJsonArray{first, QJsonObject{{"event", "*"}, {"schema", "public"}, {"filter", "id=eq.2"}, {"id", 2}}}},
        {"no id", QJsonArray{first, QJsonObject{{"event", "*"}, {"schema", "public"}, {"filter", "id=eq.1"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(bindings.assignServerIds(c.server));
        // A refusal must leave no partial assignment. In "no id" the first entry is sound and
        // carries id 1, yet a change for 1 still goes nowhere.
        EXPECT_EQ(bindings.dispatch(change({1, 2})), 0);
    }
}

} // namespace
} // namespace orvo
