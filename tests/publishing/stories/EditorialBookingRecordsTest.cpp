// The booking records as the desk reads them, and a route's texts.
#include "platform/json/JsonError.h"
#include "publishing/records/EditorialBookingRecords.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Decodes hand-built JSON into the booking records and checks what comes out, with no desk and no
// server involved. The small builders nest: a commission goes into a Story, the Story into a
// workspace answer whose other lists are empty, and the whole is serialised to the bytes that
// decode takes. The JSON tests start from a complete object and then alter a key or two, so a
// throw or a difference can be put down to that change. The last test skips JSON and fills routes
// by hand to check the two lines of text made from them.
QByteArray bookingRecordsJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The commission is nested in an otherwise complete Story, so a fault in it comes out of the
// decode of the whole workspace, as it would in a real read.
QJsonObject bookingRecordsStory(QJsonObject commission)
{
    return {{"id", "75000000-0000-4000-8000-000000000001"}, {"tenant_id", "75000000-0000-4000-8000-0000000000ff"},
            {"title", "Coast"}, {"concept", ""}, {"owner_name", "Rae"}, {"owner_eligible", true}, {"stage", "planning"},
            {"archived", false},
            {"revision", 1}, {"created_at", "2026-11-02T09:00:00Z"}, {"commission", commission}};
}

// The Story is the sole entry in its list, which is why a test may read stories[0] without a size
// check.
QByteArray bookingRecordsWorkspace(const QJsonObject &story)
{
    return bookingRecordsJson({{"stories", QJsonArray{story}}, {"candidates", QJsonArray()}, {"outputs", QJsonArray()},
                               {"owners", QJsonArray()}, {"formats", QJsonArray()}, {"history", QJsonArray()}});
}

TEST(EditorialBookingRecords, CommissionNeedsEveryKeyInEitherSpelling)
{
    // cycle and revision hold different numbers, so a decoder that mixed the two up would fail the
    // check for cycle 2 below.
    const QJsonObject snake{{"id", "c0000000-0000-4000-8000-000000000001"}, {"state", "commissioned"}, {"cycle", 2},
                            {"revision", 3}, {"actor_name", "Rae"}, {"updated_at", "2026-11-02T09:00:00Z"}};
    // A copy, so the edits below leave snake as it is. Only the two keys made of two words have a
    // second spelling to test.
    QJsonObject camel = snake;
    camel.remove(QStringLiteral("actor_name"));
    camel.remove(QStringLiteral("updated_at"));
    camel.insert(QStringLiteral("actorName"), QStringLiteral("Rae"));
    camel.insert(QStringLiteral("updatedAt"), QStringLiteral("2026-11-02T09:00:00Z"));
    // The auto return type copies the commission out before the temporary workspace it was read
    // from is destroyed.
    const auto commissionOf = [](const QJsonObject &c) {
        return EditorialStoryWorkspace::decode(bookingRecordsWorkspace(bookingRecordsStory(c))).stories[0].commission;
    };
    EXPECT_EQ(commissionOf(snake), commissionOf(camel));
    EXPECT_EQ(commissionOf(snake)->cycle, 2);

    QJsonObject noCycle = snake;
    noCycle.remove(QStringLiteral("cycle"));
    EXPECT_THROW(commissionOf(noCycle), JsonError) << "the whole Story read fails";

    // The same commission but for cycle 3 instead of 2: equality has to take the cycle into
    // account.
    QJsonObject otherCycle = snake;
    otherCycle.insert(QStringLiteral("cycle"), 3);
    EXPECT_NE(commissionOf(snake), commissionOf(otherCycle));
}

TEST(EditorialBookingRecords, OptionsReadWithOrWithoutRoutes)
{
    // No routes and no reason key, so the first decode covers both gaps. candidate_id starts with
    // 7C in capitals for the check on the payload's spelling further down.
    QJsonObject answer{{"candidate_id", "7C000000-0000-4000-8000-000000000001"},
                       {"story_id", "75000000-0000-4000-8000-000000000001"},
                       {"candidate_revision", 2}, {"story_revision", 4}, {"reference_revision", 3},
                       {"commission_revision", 1},
                       {"identity", QJsonObject{{"state", "available"}, {"name", "Ada Marsh"}}},
                       {"routes", QJsonArray()}, {"directory_can_write", true}};
    const EditorialBookingOptions empty = EditorialBookingOptions::decode(bookingRecordsJson(answer));
    EXPECT_TRUE(empty.routes.isEmpty());
    EXPECT_FALSE(empty.reason);

    // insert replaces the empty list under the same key, so the two answers differ in this route
    // alone. Its capacity is a JSON null and its address is missing, and neither stops the decode.
    answer.insert(QStringLiteral("routes"),
                  QJsonArray{QJsonObject{{"key", "direct"}, {"fingerprint", "f1"}, {"label", "Direct"},
                                         {"name", "Ada"}, {"channel", "email"}, {"capacity", QJsonValue()}}});
    const EditorialBookingOptions one = EditorialBookingOptions::decode(bookingRecordsJson(answer));
    ASSERT_EQ(one.routes.size(), 1);
    EXPECT_FALSE(one.routes[0].capacity) << "null reads as absent";

    // The id goes in as 7C… under candidate_id and comes out as 7c… under id. The count of six
    // makes a key added to or dropped from the payload fail here.
    const EditorialJSON::Object base = one.decisionPayload();
    EXPECT_EQ(base.size(), 6);
    EXPECT_EQ(base.value(QStringLiteral("id")).toString(), QStringLiteral("7c000000-0000-4000-8000-000000000001"))
        << "lower-case";
    EXPECT_EQ(base.value(QStringLiteral("commission_revision")).toNumber(), 1);

    // The Directory right has no default: an answer that leaves it out is refused, not read as
    // false.
    answer.remove(QStringLiteral("directory_can_write"));
    EXPECT_THROW(EditorialBookingOptions::decode(bookingRecordsJson(answer)), JsonError);
}

TEST(EditorialBookingRecords, RouteLines)
{
    // Name and channel are the same in every case, so the lines can differ only through capacity,
    // representative and address.
    const auto route = [](std::optional<QString> capacity, std::optional<QUuid> representative,
                          std::optional<QString> address) {
        EditorialBookingRoute r;
        r.name = QStringLiteral("Mia Agent");
        r.channel = QStringLiteral("email");
        r.capacity = std::move(capacity);
        r.representativeId = representative;
        r.address = std::move(address);
        return r;
    };
    const QString dot = QStringLiteral(" \u00b7 ");
    struct Case
    {
        const char *name;
        EditorialBookingRoute route;
        QString detail;
        QString summary;
    };
    // The summary is the detail, the dot, then the address or, without one, the channel. With no
    // detail the dot goes too, leaving just "email". Capitals are turned into title case with the
    // inner spacing kept: "ART  DIRECTOR" gives "Art  Director", still with two spaces. An empty
    // capacity with a representative falls back to the route's name.
    const std::vector<Case> cases{
        {"agent", route(QStringLiteral("agent"), std::nullopt, std::nullopt), "Agent", "Agent" + dot + "email"},
        {"agent with address", route(QStringLiteral("agent"), std::nullopt, QStringLiteral("m@a.example")), "Agent",
         "Agent" + dot + "m@a.example"},
        {"capitals", route(QStringLiteral("ART  DIRECTOR"), std::nullopt, std::nullopt), "Art  Director",
         "Art  Director" + dot + "email"},
        {"bare", route(std::nullopt, std::nullopt, std::nullopt), "", "email"},
        {"through a representative", route(QString(), QUuid::createUuid(), std::nullopt), "Mia Agent",
         "Mia Agent" + dot + "email"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.route.detailLine(), c.detail) << c.name;
        EXPECT_EQ(c.route.summaryLine(), c.summary) << c.name;
    }
}

} // namespace
} // namespace orvo::test
