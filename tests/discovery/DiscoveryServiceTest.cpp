// The discovery service's bodies and answers against the stand-in.
#include "DiscoveryTestSupport.h"

#include "directory/DirectoryErrors.h"
#include "platform/json/JsonError.h"

#include <QJsonDocument>

namespace orvo::test {
namespace {

// Bodies are compared as text so that a failure prints readable JSON. QJsonObject keeps its keys
// sorted, so the order in which a case lists them does not matter.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The arguments of one search and the exact body they should produce. The optional texts let a
// case tell an absent value from an empty one.
struct SearchBodyCase
{
    const char *name;
    std::optional<QString> query;
    std::optional<QString> city;
    std::optional<QString> talent;
    qint64 limit;
    QJsonObject body;
};

using DiscoveryServiceTest = DiscoveryTest;

// Empty texts are left out like absent ones, spaces are sent, the limit is capped.
TEST_F(DiscoveryServiceTest, SearchSendsOnlyWhatIsGiven)
{
    // Asking for 100 sends 50 and asking for 50 sends 50, which places the cap at 50 itself. A
    // single space is not empty and is sent untrimmed.
    const QList<SearchBodyCase> cases{
        {"nothing", QString(), QString(), std::nullopt, 25, {{"p_limit", 25}}},
        {"absent texts", std::nullopt, std::nullopt, std::nullopt, 25, {{"p_limit", 25}}},
        {"one space", QStringLiteral(" "), std::nullopt, std::nullopt, 25, {{"p_query", " "}, {"p_limit", 25}}},
        {"all three", QStringLiteral("ada"), QStringLiteral("Paris"), QStringLiteral("art_director"), 25,
         {{"p_query", "ada"}, {"p_city", "Paris"}, {"p_talent_signal", "art_director"}, {"p_limit", 25}}},
        {"capped", std::nullopt, std::nullopt, std::nullopt, 100, {{"p_limit", 50}}},
        {"at the cap", std::nullopt, std::nullopt, std::nullopt, 50, {{"p_limit", 50}}},
    };
    for (const SearchBodyCase &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.clearRequests();
        run(service().searchMembers(c.query, c.city, c.talent, c.limit));
        const QList<QJsonObject> calls = searchCalls();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(compact(calls.first()), compact(c.body));
    }
    // Exactly the limit, as bytes: no null values for the absent texts.
    standIn.clearRequests();
    run(service().searchMembers(QString(), QString(), std::nullopt, 25));
    // Reads the body from the recorded request itself rather than through the searchCalls() helper
    // used above.
    const auto requests = standIn.rpcRequests(procedure(DiscoveryService::kSearchMembersProcedure));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(requests.first().body).object(), (QJsonObject{{"p_limit", 25}}));
}

TEST_F(DiscoveryServiceTest, NewestMembersCapTheLimitAtTwelve)
{
    // 12 passes unchanged and 30 becomes 12, so both sides of the cap are covered, and 6 shows
    // that a smaller number is not raised to it.
    for (const auto &[asked, sent] : QList<std::pair<qint64, qint64>>{{6, 6}, {12, 12}, {30, 12}}) {
        SCOPED_TRACE(asked);
        standIn.clearRequests();
        run(service().newestMembers(asked));
        ASSERT_EQ(newestCalls().size(), 1);
        EXPECT_EQ(newestCalls().first(), (QJsonObject{{"p_limit", sent}}));
    }
}

TEST_F(DiscoveryServiceTest, AnswersKeepTheProcedureOrderAndAreDecodedStrictly)
{
    // Stored with the older member first. The search should give them back as stored, m-2 and then
    // m-1, while the newest members start with m-1, who joined in December. Sorting the search by
    // name or by newest date would put m-1 first and fail.
    directory->network = {networkRow("m-2", "Bea", {{"member_since", "2026-11-02"}}),
                          networkRow("m-1", "Ada", {{"member_since", "2026-12-01"}, {"talent_signals", QJsonArray{"model"}}})};
    const QList<DiscoveryMember> found = run(service().searchMembers(std::nullopt, std::nullopt, std::nullopt, 25));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].memberId, QStringLiteral("m-2"));
    const QList<DiscoveryMember> newest = run(service().newestMembers(6));
    ASSERT_EQ(newest.size(), 2);
    EXPECT_EQ(newest[0].memberId, QStringLiteral("m-1"));
    EXPECT_EQ(newest[0].talentSignals, QStringList{QStringLiteral("model")});

    // A row without its required name fails the whole answer.
    standIn.answer(procedure(DiscoveryService::kSearchMembersProcedure),
                   QJsonArray{QJsonObject{{"member_id", "m-3"}, {"is_vip", false}, {"tenant_is_vip", false}}});
    // The row has its id and both flags, so the missing name is what makes decoding fail. The
    // caller gets a JsonError, not a shorter list or a member with a blank name.
    EXPECT_TRUE(runExpecting<JsonError>(service().searchMembers(std::nullopt, std::nullopt, std::nullopt, 25)));
}

TEST_F(DiscoveryServiceTest, ConnectionRequestSendsTheMemberAloneAndTakesTheFirstRow)
{
    const QString name = procedure(DiscoveryService::kRequestConnectionProcedure);
    const QJsonObject first{{"connection_id", "c-1"}, {"connection_status", "pending"}, {"requested_at", "t"}, {"message", "ok"}};
    // A copy that differs only in its connection_id, so the id in the result tells which row was
    // taken.
    QJsonObject second = first;
    second.insert("connection_id", "c-2");
    standIn.answer(name, QJsonArray{first, second});
    const ConnectionRequestResult result = run(service().requestConnection(QStringLiteral("m-1"), std::nullopt));
    EXPECT_EQ(result.connectionId, QStringLiteral("c-1"));
    ASSERT_EQ(bodiesOf(DiscoveryService::kRequestConnectionProcedure).size(), 1);
    // The absent note leaves p_note out of the body altogether; it is not sent as null.
    EXPECT_EQ(bodiesOf(DiscoveryService::kRequestConnectionProcedure).first(), (QJsonObject{{"p_member_id", "m-1"}}));

    run(service().requestConnection(QStringLiteral("m-1"), QStringLiteral("Hello")));
    // Requests are not cleared in between, so the list now holds both calls and the newest is the
    // last one.
    EXPECT_EQ(bodiesOf(DiscoveryService::kRequestConnectionProcedure).last(), (QJsonObject{{"p_member_id", "m-1"}, {"p_note", "Hello"}}));

    // With no rows there is no first row to take. The call then fails with a DirectoryError
    // carrying a readable text and does not return a blank result.
    standIn.answer(name, QJsonArray());
    const std::optional<DirectoryError> empty =
        runExpecting<DirectoryError>(service().requestConnection(QStringLiteral("m-1"), std::nullopt));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->description(), QStringLiteral("Received an unexpected response from the server."));
}

TEST_F(DiscoveryServiceTest, WithdrawalAnswersTheBoolean)
{
    const QString name = procedure(DiscoveryService::kWithdrawConnectionProcedure);
    // A plain false is an ordinary answer and is returned as such. Only a record that reports a
    // refusal, as further down, becomes an error.
    for (const bool answer : {true, false}) {
        standIn.answer(name, answer);
        EXPECT_EQ(run(service().withdrawConnectionRequest(QStringLiteral("m-1"))), answer);
    }
    EXPECT_EQ(bodiesOf(DiscoveryService::kWithdrawConnectionProcedure).last(), (QJsonObject{{"p_member_id", "m-1"}}));
    // A failure reported by the server surfaces as a PostgrestError, a different type from the
    // refusal below, which arrives as a normal answer.
    standIn.fail(name, QStringLiteral("42501"), QStringLiteral("permission denied"));
    EXPECT_TRUE(runExpecting<PostgrestError>(service().withdrawConnectionRequest(QStringLiteral("m-1"))));
    // A record that says no keeps the code it names, beside it or in its error.
    for (const QJsonObject &no : {QJsonObject{{"success", false}, {"code", "42501"}},
                                  QJsonObject{{"error", QJsonObject{{"code", "42501"}, {"message", "policy"}}}}}) {
        // The first record has its code at the top level beside success, the second has it inside
        // error and has no success field. Both must be recognised as a refusal.
        standIn.answer(name, no);
        const std::optional<DirectoryWriteRefusedError> refused =
            runExpecting<DirectoryWriteRefusedError>(service().withdrawConnectionRequest(QStringLiteral("m-1")));
        // Checked before the code is read, because the optional is empty if the call did not throw
        // the expected error.
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code(), QStringLiteral("42501"));
    }
}

} // namespace
} // namespace orvo::test
