// How the store reads a refused write: by the answer's code, its status and
// a rule word raised as the code or as the whole message; a word quoted
// inside a longer message decides nothing, and a 4xx of no known code is a
// definite no in the service's own words.
#include "RelationshipStateFixture.h"

#include "localbackend/HttpResponse.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace orvo::test {
namespace {

enum class Read { changed, accessLost, refusedByValue, refusedWithReason, unclear };

struct Answer
{
    const char *name;
    int status;
    const char *code;
    const char *message;
    Read read;
};

constexpr Answer kAnswers[] = {
    // A plain RAISE: P0001 at 400 with the rule word as its message.
    {"RaisedStaleWord", 400, "P0001", "stale_revision", Read::changed},
    {"RaisedStaleWordBeforeItsDetail", 400, "P0001", "stale_revision: revision 3 is behind", Read::changed},
    {"RaisedAccessWord", 400, "P0001", " tovel_access_required ", Read::accessLost},
    {"RaisedDeskAccessWord", 400, "P0001", "editorial_access_required", Read::accessLost},
    {"StaleWordQuotedInAReason", 400, "P0001", "the brand is locked, not a stale_revision", Read::refusedWithReason},
    {"AccessWordQuotedInAReason", 400, "P0001", "ask for tovel_access_required first", Read::refusedWithReason},
    {"LongerWordStartingWithTheRuleWord", 400, "P0001", "stale_revisions", Read::refusedWithReason},
    {"UnknownRaisedWord", 400, "P0001", "brand_locked", Read::refusedWithReason},
    // The code is the word, whatever the message says.
    {"CodeIsTheStaleWord", 409, "stale_revision", "brand_locked", Read::changed},
    {"CodeIsTheAccessWord", 400, "tovel_access_required", "stale_revision", Read::accessLost},
    // Codes with their statuses.
    {"CustomStatusNotFound", 404, "PT404", "organisation not found", Read::refusedWithReason},
    {"CustomStatusConflict", 409, "PT409", "organisation not found", Read::changed},
    {"ValueCodeQuotingTheStaleWord", 400, "23502", "stale_revision", Read::refusedByValue},
    {"RightRefused", 403, "42501", "permission denied for stale_revision", Read::accessLost},
    {"ForbiddenWithoutCode", 403, "", "Forbidden", Read::accessLost},
    {"UnknownCodeUnder4xx", 422, "PGRST999", "payload too deep", Read::refusedWithReason},
    {"ReasonKeptAsTyped", 400, "P0001", "R&D <b>locked</b> %1", Read::refusedWithReason},
    {"RolledBackForAConcurrentChange", 500, "40001", "could not serialize access", Read::changed},
    // The service away or too slow: the change may have been made.
    {"ServerFaultNamingTheStaleWord", 500, "XX000", "stale_revision", Read::unclear},
    {"ServiceAwayNamingTheAccessWord", 503, "P0001", "tovel_access_required", Read::unclear},
    {"ServiceAwayWithTheRightCode", 503, "42501", "permission denied", Read::unclear},
    {"GatewayTimeOut", 504, "", "Gateway time-out.", Read::unclear},
    {"Throttled", 429, "", "stale_revision", Read::unclear},
    {"RequestTimeOut", 408, "", "request timed out", Read::unclear},
};

void PrintTo(const Answer &answer, std::ostream *out)
{
    *out << answer.status << ' ' << answer.code << " \"" << answer.message << '"';
}

QString noticeOf(const Answer &answer)
{
    switch (answer.read) {
    case Read::changed: return QStringLiteral("This record has changed. Review the latest version; your input is preserved.");
    case Read::accessLost:
        return QStringLiteral("Your access has changed. Check with your workspace owner before repeating the change.");
    case Read::refusedByValue: return QStringLiteral("Check the required fields and choices, then save again.");
    case Read::refusedWithReason:
        return QStringLiteral("The change was refused: ") + QString::fromLatin1(answer.message).trimmed();
    case Read::unclear:
        return QStringLiteral("The save could not be confirmed. Check the change or retry safely. Your input is preserved.");
    }
    return {};
}

class RelationshipRefusalReadingTest : public RelationshipStateTest, public ::testing::WithParamInterface<Answer>
{
};

TEST_P(RelationshipRefusalReadingTest, TheCodeTheStatusOrTheWholeMessageDecides)
{
    const Answer &answer = GetParam();
    ASSERT_TRUE(loaded());
    standIn.addFault(mutateMatch(), Fault::respond(localbackend::HttpResponse::json(
                                        answer.status, QJsonObject{{QStringLiteral("code"), QString::fromLatin1(answer.code)},
                                                                   {QStringLiteral("message"), QString::fromLatin1(answer.message)},
                                                                   {QStringLiteral("details"), QJsonValue()},
                                                                   {QStringLiteral("hint"), QJsonValue()}})));
    EXPECT_FALSE(perform("brand_edit", {{QStringLiteral("id"), EditorialJSON::string(kStateBrand)},
                                        {QStringLiteral("revision"), EditorialJSON::number(1)},
                                        {QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Maison Verre"))}}));
    EXPECT_EQ(store->notice(), noticeOf(answer));
    const bool definiteNo = answer.read == Read::refusedByValue || answer.read == Read::refusedWithReason;
    // A definite no leaves nothing to check or resend; every other end keeps the input.
    EXPECT_EQ(journal().has_value(), !definiteNo);
    EXPECT_EQ(store->pending().has_value(), !definiteNo);
    EXPECT_EQ(store->conflict(), answer.read == Read::changed);
    EXPECT_EQ(store->phase() == EditorialLoad::denied || !store->data().has_value(), answer.read == Read::accessLost);
    const QList<localbackend::HttpRequest> sent = standIn.requests();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [&](const auto &request) { return mutateMatch().matches(request); }), 1)
        << "nothing sent again on its own";
}

INSTANTIATE_TEST_SUITE_P(Relationships, RelationshipRefusalReadingTest, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<Answer> &info) { return std::string(info.param.name); });

// The stand-in's own "not found", as the hosted procedure raises it with its
// status: refused for good, in its words.
TEST_F(RelationshipStateTest, ARecordGoneIsRefusedInTheServicesWords)
{
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(perform("brand_edit", {{QStringLiteral("id"), EditorialJSON::string(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000ff"))},
                                        {QStringLiteral("revision"), EditorialJSON::number(1)},
                                        {QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Maison Verre"))}}));
    EXPECT_EQ(store->notice(), QStringLiteral("The change was refused: organisation not found"));
    EXPECT_FALSE(journal().has_value()) << "nothing left to check";
    EXPECT_FALSE(store->pending().has_value());
}

} // namespace
} // namespace orvo::test
