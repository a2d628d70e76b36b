// The Overview's reads against the demo workspace on the stand-in: the
// counts, the night deck from the demo's season of events, and what each
// read sends.
#include "overview/OverviewFixture.h"

#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/rest/RestService.h"
#include "overview/service/OverviewService.h"
#include "platform/json/IsoDateTime.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

class OverviewServiceTest : public DemoWorkspaceTest
{
protected:
    OverviewService service() { return OverviewService(runs.manager().client().http()); }
    static QUuid tenant() { return localbackend::demo::tenantId(); }

    // The demo's events of the workspace, as the table holds them.
    QList<QJsonObject> demoEvents() const
    {
        // Rows of another tenant are left out, so the expected count covers the same rows as the
        // tenant_id filter checked at the end of the counts test.
        QList<QJsonObject> events;
        for (const QJsonValue &row : standIn.rest().tableRows(QStringLiteral("orvo_events"))) {
            if (localbackend::procedure_kit::sameId(row[QStringLiteral("tenant_id")].toString(),
                                                    localbackend::procedure_kit::lowerUuid(tenant())))
                events.append(row.toObject());
        }
        return events;
    }
};

TEST_F(OverviewServiceTest, CountsAreTheWorkspacesOwn)
{
    // A second clock reading for the service could put an event that starts in between on the
    // other side of the boundary.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 upcoming = 0;
    for (const QJsonObject &row : demoEvents()) {
        const std::optional<QDateTime> start = parseIsoDateTime(row.value("starts_at").toString());
        // The start is compared with now cut to whole seconds: at 18:30:00.750 an event starting
        // at 18:30:00 still counts as upcoming. The archived_at key has to be present and null,
        // because a missing key gives an undefined value, for which isNull() is false.
        if (row.value("archived_at").isNull() && start && *start >= QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch()))
            ++upcoming;
    }
    ASSERT_GT(upcoming, 0) << "the demo's season reaches past today";
    EXPECT_EQ(await(service().upcomingEventCount(tenant(), now), kStandInFinishes), (OverviewCount{upcoming, false}));

    const auto *directory = standIn.demoDirectory().get();
    ASSERT_TRUE(directory);
    qint64 active = 0;
    qint64 linked = 0;
    for (const QJsonObject &contact : directory->legacy) {
        // Here the key alone marks a contact as archived, whatever its value, unlike the event
        // rows above.
        active += contact.contains("archived_at") ? 0 : 1;
        // Archived contacts count here too; a missing or null member id is not a string and adds
        // 0.
        linked += contact.value("orvo_member_id").isString() ? 1 : 0;
    }
    EXPECT_EQ(await(service().legacyContactCount(), kStandInFinishes), active);
    EXPECT_EQ(await(service().linkedContactCount(), kStandInFinishes), linked);
    const std::optional<OverviewCount> connections = await(service().connectionCount(), kStandInFinishes);
    ASSERT_TRUE(connections);
    EXPECT_GT(connections->value, 0);
    // With no recorded call, value(0) gives an empty object and the limit reads as 0, so the check
    // fails instead of reading past the list.
    EXPECT_EQ(standIn.callsOf(OverviewService::kDirectoryListProcedure).value(0).value("p_limit").toInt(), 1000);

    for (const localbackend::HttpRequest &request : standIn.requestsTo("/rest/v1/orvo_events"))
        EXPECT_EQ(request.queryItem("tenant_id"), "eq." + localbackend::procedure_kit::lowerUuid(tenant()));
}

TEST_F(OverviewServiceTest, CountsFailToNoneAndCapsSayAtLeast)
{
    for (const char *procedure : {OverviewService::kDirectoryListProcedure, OverviewService::kLegacyCountProcedure,
                                  OverviewService::kLinkedCountProcedure})
        standIn.fail(procedure, "XX000", "Failed for the test.");
    EXPECT_EQ(await(service().connectionCount(), kStandInFinishes), std::nullopt);
    EXPECT_EQ(await(service().legacyContactCount(), kStandInFinishes), std::nullopt);
    EXPECT_EQ(await(service().linkedContactCount(), kStandInFinishes), std::nullopt);

    // As many rows as the p_limit of 1000 that the read asks for, so there may be more behind them
    // and the text has to be "1000+".
    QJsonArray thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.append(QJsonObject{{"member_id", QString::number(i)}});
    // This answer has to take the place of the failure set above, or the count would be none
    // again.
    standIn.answer(OverviewService::kDirectoryListProcedure, thousand);
    const std::optional<OverviewCount> capped = await(service().connectionCount(), kStandInFinishes);
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->text(), QStringLiteral("1000+"));
    standIn.answer(OverviewService::kLinkedCountProcedure, QJsonArray());
    EXPECT_EQ(await(service().linkedContactCount(), kStandInFinishes), 0) << "an empty answer is 0, not none";
}

TEST_F(OverviewServiceTest, NightDeckComesFromTheDemoSeasonWithGuestTotals)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const OverviewNightDeck deck = await(service().loadNightDeck(tenant(), now), kStandInFinishes);
    ASSERT_TRUE(deck.focus) << "the demo has an event on now or next";
    // The focus may be running already, but the siblings below may only be upcoming.
    EXPECT_TRUE(deck.focus->isLive(now) || deck.focus->isUpcomingActive(now));
    EXPECT_LE(deck.siblings.size(), 2);
    for (const OverviewEvent &sibling : deck.siblings)
        EXPECT_TRUE(sibling.isUpcomingActive(now));
    // The log adds up over the test, so the three event reads of one deck load are counted before
    // the next load runs.
    EXPECT_EQ(standIn.requestsTo("/rest/v1/orvo_events").size(), 3);

    // Without the totals the deck is still built, every guest count absent.
    standIn.fail(OverviewService::kCheckinProcedure, "XX000", "Failed for the test.");
    const OverviewNightDeck bare = await(service().loadNightDeck(tenant(), now), kStandInFinishes);
    ASSERT_TRUE(bare.focus);
    // Absent, not 0, which would claim that nobody is on the list.
    EXPECT_EQ(bare.focus->guestCount, std::nullopt);

    // A failed event read fails the deck.
    standIn.addFault(localbackend::RequestMatch::prefix("/rest/v1/orvo_events"),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         500, QJsonObject{{"code", "XX000"}, {"message", "Failed for the test."}})));
    EXPECT_ANY_THROW(await(service().loadNightDeck(tenant(), now), kStandInFinishes));
}

TEST_F(OverviewServiceTest, PlanningEventsAreUpcomingThenPast)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<OverviewEvent> planning = await(service().planningEvents(tenant(), now), kStandInFinishes);
    EXPECT_LE(planning.size(), 6);
    bool pastSeen = false;
    for (const OverviewEvent &event : planning) {
        EXPECT_EQ(event.status, QStringLiteral("planning"));
        const std::optional<QDateTime> start = event.startInstant();
        ASSERT_TRUE(start);
        const bool past = *start < QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch());
        // pastSeen stays true once set, so the order upcoming, past, upcoming fails at the third
        // event, while a list of one kind passes.
        EXPECT_FALSE(pastSeen && !past) << "every upcoming event comes before the past ones";
        pastSeen = pastSeen || past;
    }
    // The fraction is dropped, not rounded: 00.750 becomes 00, not 01, the same cut that the
    // checks above make on now.
    EXPECT_EQ(OverviewService::filterInstant(*parseIsoDateTime(QStringLiteral("2026-03-01T18:30:00.750Z"))),
              QStringLiteral("2026-03-01T18:30:00Z"));
}

} // namespace
} // namespace orvo::test
