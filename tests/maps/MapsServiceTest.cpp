#include "maps/MapsTestSupport.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "maps/OrvoMapsService.h"

namespace orvo::test {
namespace {

using MapsService = MapsTest;

// Waits until the service has no search pending and none in flight.
bool mapsSettled(const OrvoMapsService &service)
{
    // Both flags are read because a search moves from one to the other: while it waits out the
    // pause nothing is in flight, and once the request has left nothing is pending.
    return waitUntil([&] { return !service.hasPendingSearch() && !service.isSearching(); }, kStandInFinishes);
}

TEST_F(MapsService, ShortQueriesEmptyTheListWithoutARequest)
{
    OrvoMapsService service(*http);
    service.search(QStringLiteral("Paris"));
    ASSERT_TRUE(mapsSettled(service));
    ASSERT_FALSE(service.predictions().isEmpty());

    // "ab" and a blank trims to two characters; an emoji family is one.
    for (const QString &query : {QStringLiteral("ab "), QStringLiteral(" \n"), QStringLiteral("a👨‍👩‍👧")}) {
        service.search(query);
        EXPECT_TRUE(service.predictions().isEmpty()) << query.toStdString();
        EXPECT_FALSE(service.hasPendingSearch());
    }
    EXPECT_EQ(autocompleteCalls(), 1);
    // Five UTF-16 units make three perceived characters, as each combining accent counts with the
    // letter before it.
    EXPECT_EQ(OrvoMapsService::perceivedLength(QStringLiteral("e\u0301te\u0301")), 3);
}

TEST_F(MapsService, TypingWithinThePauseMakesOneRequestForTheLastText)
{
    OrvoMapsService service(*http);
    // Both calls run before the event loop turns, so the second text replaces the first while it
    // still waits out the pause.
    service.search(QStringLiteral("Qua"));
    service.search(QStringLiteral("Quai"));
    ASSERT_TRUE(mapsSettled(service));
    EXPECT_EQ(autocompleteCalls(), 1);
    const QJsonObject body = lastBody(kMapsAutocompletePath);
    EXPECT_EQ(body.value(QStringLiteral("query")).toString(), QStringLiteral("Quai"));
    EXPECT_EQ(body.value(QStringLiteral("sessionToken")).toString(), service.sessionToken());
    EXPECT_FALSE(body.contains(QStringLiteral("country")));
    ASSERT_EQ(service.predictions().size(), 1);
    EXPECT_EQ(service.predictions().first().primaryText, QStringLiteral("4 Quai Nord"));

    // The same trimmed text again is asked again; a country goes along.
    service.search(QStringLiteral("Quai "), QStringLiteral("fr"));
    ASSERT_TRUE(mapsSettled(service));
    EXPECT_EQ(autocompleteCalls(), 2);
    EXPECT_EQ(lastBody(kMapsAutocompletePath).value(QStringLiteral("country")).toString(), QStringLiteral("fr"));
}

TEST_F(MapsService, AReplyOverTakenByANewerSearchIsDropped)
{
    OrvoMapsService service(*http);
    holdNext(kMapsAutocompletePath);
    service.search(QStringLiteral("Paris"));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(service.isSearching());
    service.search(QStringLiteral("Lindenhof"));
    standIn.releaseSuspended();
    ASSERT_TRUE(mapsSettled(service));
    // Paris has two suggestions in the demo data, so a single one for Lindenhof shows that the
    // late answer neither replaced the list nor added to it.
    ASSERT_EQ(service.predictions().size(), 1);
    EXPECT_EQ(service.predictions().first().primaryText, QStringLiteral("112 Lindenhof Strasse"));
}

TEST_F(MapsService, FailedSearchesKeepThePreviousSuggestions)
{
    OrvoMapsService service(*http);
    service.search(QStringLiteral("Paris"));
    ASSERT_TRUE(mapsSettled(service));
    const QList<OrvoPlacePrediction> before = service.predictions();
    ASSERT_EQ(before.size(), 2);

    struct Case
    {
        const char *name;
        localbackend::Fault fault;
    };
    // The 500 carries a well-formed empty list, which would clear the suggestions if its body were
    // read in spite of the status. The second has status 200 but a number as its place_id, so it
    // fails on the type alone.
    const QList<Case> cases{
        {"server error", localbackend::Fault::status(500, R"({"predictions": []})")},
        {"mistyped reply", localbackend::Fault::status(200, R"({"predictions": [{"place_id": 7}]})")},
        {"relay failure", localbackend::Fault::respond(localbackend::FunctionsService::relayError())},
    };
    for (const Case &c : cases) {
        // An added fault answers one request unless made persistent, so each case brings its own
        // and the Atlantis search gets a real answer.
        standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"), kMapsAutocompletePath), c.fault);
        service.search(QStringLiteral("London"));
        ASSERT_TRUE(mapsSettled(service)) << c.name;
        EXPECT_EQ(service.predictions(), before) << c.name;
    }
    // Nothing found is an answer: the list empties.
    service.search(QStringLiteral("Atlantis"));
    ASSERT_TRUE(mapsSettled(service));
    EXPECT_TRUE(service.predictions().isEmpty());
}

TEST_F(MapsService, ASuccessfulLookupEndsTheSessionAndAFailedOneKeepsIt)
{
    OrvoMapsService service(*http);
    const QString first = service.sessionToken();
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());

    EXPECT_FALSE(await(service.fetchPlaceDetails(QStringLiteral("no-such-place")), kStandInFinishes));
    EXPECT_EQ(service.sessionToken(), first);
    standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"), kMapsDetailsPath),
                     localbackend::Fault::status(200, R"({"place_id": "x", "lat": "48.8"})"));
    EXPECT_FALSE(await(service.fetchPlaceDetails(QStringLiteral("demo-place-quai-nord")), kStandInFinishes));
    EXPECT_EQ(service.sessionToken(), first);

    const std::optional<OrvoVerifiedAddress> found =
        await(service.fetchPlaceDetails(QStringLiteral("demo-place-quai-nord")), kStandInFinishes);
    ASSERT_TRUE(found);
    EXPECT_EQ(lastBody(kMapsDetailsPath).value(QStringLiteral("sessionToken")).toString(), first);
    EXPECT_EQ(found->formattedAddress, QStringLiteral("4 Quai Nord, 75004 Paris, France"));
    EXPECT_EQ(found->addressLine1, QStringLiteral("4 Quai Nord"));
    EXPECT_EQ(found->city, QStringLiteral("Paris"));
    EXPECT_EQ(found->country, QStringLiteral("France"));
    EXPECT_NE(service.sessionToken(), first);

    service.search(QStringLiteral("London"));
    ASSERT_TRUE(mapsSettled(service));
    EXPECT_EQ(lastBody(kMapsAutocompletePath).value(QStringLiteral("sessionToken")).toString(), service.sessionToken());
}

TEST_F(MapsService, NothingLeavesWithoutASignedInSession)
{
    // The console's own guard, as the process-wide client installs it.
    auto guard = std::make_shared<ReadOnlyGuardURLProtocol>(standIn.anonKey());
    auto guarded = StandIn::guardedManager(guard);
    // The client gets the manager as a bare pointer, so guarded is declared first and outlives it;
    // the service in turn is declared after the client it uses.
    BackendHttp client = standIn.http(guarded.get());
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    OrvoMapsService service(client);
    service.search(QStringLiteral("Paris"));
    // A refused search has to end as well: if it stayed in flight this wait would time out.
    ASSERT_TRUE(mapsSettled(service));
    EXPECT_FALSE(await(service.fetchPlaceDetails(QStringLiteral("demo-place-quai-nord")), kStandInFinishes));
    EXPECT_TRUE(service.predictions().isEmpty());
    EXPECT_EQ(autocompleteCalls() + detailsCalls(), 0);
}

} // namespace
} // namespace orvo::test
