// The discovery store against the stand-in's member network.
#include "DiscoveryTestSupport.h"

#include "backend/BackendFailureText.h"

#include "support/Await.h"

#include <QLocale>
#include <QSet>

namespace orvo::test {
namespace {

QStringList ids(const QList<DiscoveryMember> &members)
{
    QStringList out;
    for (const DiscoveryMember &member : members)
        out.append(member.memberId);
    return out;
}

class DiscoveryStateTest : public DiscoveryTest
{
protected:
    void SetUp() override
    {
        DiscoveryTest::SetUp();
        // The default locale is process-wide and the refusal texts hold a worded date, such as
        // "Mar 15, 2027", so it is fixed here and set to the C locale again in TearDown().
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        state = makeState();
    }
    void TearDown() override
    {
        // The store works through the base fixture's http client, so it goes before the base is
        // torn down. A test may already have reset it, which makes this a harmless second reset.
        state.reset();
        QLocale::setDefault(QLocale::c());
        DiscoveryTest::TearDown();
    }

    void addNetwork(const QString &id, const QString &name, const QJsonObject &extra = {})
    {
        directory->network.append(networkRow(id, name, extra));
    }

    std::unique_ptr<DiscoveryState> state;
};

TEST_F(DiscoveryStateTest, SearchDropsConnectedMembersAndKeepsTheOrder)
{
    // Of five members three remain: "confirmed" and "direct" are dropped as connected. "Confirmed"
    // stays because the status is compared with its letter case, and a member without a status
    // stays too.
    addNetwork("m-confirmed", "A", {{"connection_status", "confirmed"}});
    addNetwork("m-pending", "B", {{"connection_status", "pending"}});
    addNetwork("m-direct", "C", {{"connection_status", "direct"}});
    addNetwork("m-none", "D");
    addNetwork("m-capital", "E", {{"connection_status", "Confirmed"}});
    run(state->search());
    EXPECT_EQ(ids(state->results()), (QStringList{"m-pending", "m-none", "m-capital"}));
    EXPECT_TRUE(state->hasLoaded());
    EXPECT_FALSE(state->isLoading());
    EXPECT_FALSE(state->errorMessage());
}

// One set of inputs with the exact request body they must give and whether they count as active
// filters.
struct FilterCase
{
    const char *name;
    QString text;
    QString city;
    std::optional<DiscoveryTalentType> type;
    QJsonObject body;
    bool activeFilters;
};

TEST_F(DiscoveryStateTest, SearchSendsTheInputsAsTheyAre)
{
    // Unset inputs are left out of the body, but a single space is sent as it is, neither trimmed
    // nor taken as empty. The query never counts as an active filter in these cases, while a city
    // of one space does. The type travels under its wire name: HmuArtist becomes "hmu_artist".
    const QList<FilterCase> cases{
        {"nothing", {}, {}, std::nullopt, {{"p_limit", 25}}, false},
        {"space query", " ", {}, std::nullopt, {{"p_query", " "}, {"p_limit", 25}}, false},
        {"space city", {}, " ", std::nullopt, {{"p_city", " "}, {"p_limit", 25}}, true},
        {"type", "ada", {}, DiscoveryTalentType::HmuArtist,
         {{"p_query", "ada"}, {"p_talent_signal", "hmu_artist"}, {"p_limit", 25}}, true},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.clearRequests();
        // All three inputs are set in each case because the store is shared by the loop, and a
        // city left from the case before would show up in the next body.
        state->setSearchText(c.text);
        state->setCityFilter(c.city);
        state->setTalentFilter(c.type);
        EXPECT_EQ(state->hasActiveFilters(), c.activeFilters);
        run(state->search());
        // An assertion, because first() on an empty list is undefined.
        ASSERT_EQ(searchCalls().size(), 1);
        EXPECT_EQ(searchCalls().first(), c.body);
    }
}

TEST_F(DiscoveryStateTest, FailedSearchesKeepWhatWasLoaded)
{
    const QString search = procedure(DiscoveryService::kSearchMembersProcedure);
    // A failure before any success leaves hasLoaded() false, so "never loaded" can be told from
    // "loaded, but the last refresh failed".
    standIn.fail(search, QStringLiteral("XX000"), QStringLiteral("search is down"));
    run(state->search());
    EXPECT_FALSE(state->hasLoaded());
    // The server's words are for diagnostics: a code nobody knows says the general sentence.
    EXPECT_EQ(state->errorMessage(), QStringLiteral("Something went wrong. Please try again."));
    EXPECT_FALSE(state->isLoading());

    // The fixed answer takes the place of the failure, and the successful search clears the error.
    standIn.answer(search, QJsonArray{networkRow("m-1", "Ada")});
    run(state->search());
    EXPECT_FALSE(state->errorMessage());
    EXPECT_TRUE(state->hasLoaded());

    standIn.fail(search, QStringLiteral("XX000"), QStringLiteral("search is down"));
    run(state->search());
    // After one success a failure adds an error beside the old results; it neither empties the
    // list nor takes hasLoaded() back.
    EXPECT_EQ(ids(state->results()), QStringList{"m-1"});
    EXPECT_TRUE(state->errorMessage());
    EXPECT_TRUE(state->hasLoaded());
}

TEST_F(DiscoveryStateTest, ClearingFiltersKeepsTheTextAndSearchesOnce)
{
    state->setSearchText(QStringLiteral("ada"));
    state->setCityFilter(QStringLiteral("Paris"));
    state->setTalentFilter(DiscoveryTalentType::Model);
    // The setters above send nothing and clearFilters() searches by itself, which is why exactly
    // one call is in the log. Its body has the query but no city or type, so the filters are
    // cleared before the request is built.
    run(state->clearFilters());
    EXPECT_EQ(state->searchText(), QStringLiteral("ada"));
    EXPECT_TRUE(state->cityFilter().isEmpty());
    EXPECT_FALSE(state->talentFilter());
    ASSERT_EQ(searchCalls().size(), 1);
    EXPECT_EQ(searchCalls().first(), (QJsonObject{{"p_query", "ada"}, {"p_limit", 25}}));
}

TEST_F(DiscoveryStateTest, ANewerSearchWinsOverALateAnswer)
{
    addNetwork("m-ada", "Ada");
    addNetwork("m-bea", "Bea");
    state->setSearchText(QStringLiteral("Ada"));
    // Holds just the next request, the one for "Ada"; the search for "Bea" then passes normally.
    standIn.suspendNext(procedure(DiscoveryService::kSearchMembersProcedure));
    QCoro::Task<void> older = state->search();
    // The first request must be held before the second is sent, or the second could be the one
    // that is caught.
    ASSERT_TRUE(standIn.waitForSuspended());
    state->setSearchText(QStringLiteral("Bea"));
    run(state->search());
    EXPECT_EQ(ids(state->results()), QStringList{"m-bea"});
    // The older answer arrives last and would put m-ada in the list. The store has to drop it, and
    // the older task must still end without leaving the loading flag set.
    standIn.releaseSuspended();
    await(std::move(older));
    EXPECT_EQ(ids(state->results()), QStringList{"m-bea"});
    EXPECT_FALSE(state->isLoading());
}

TEST_F(DiscoveryStateTest, NewestMembersKeepTheListOnFailure)
{
    const QString newest = procedure(DiscoveryService::kNewestMembersProcedure);
    // A confirmed member is used on purpose: the search would drop it, the newest list keeps it.
    addNetwork("m-1", "Ada", {{"connection_status", "confirmed"}, {"member_since", "2026-12-01"}});
    run(state->loadNewestMembers(12));
    EXPECT_EQ(ids(state->newestMembers()), QStringList{"m-1"}); // not filtered
    standIn.fail(newest, QStringLiteral("XX000"), QStringLiteral("down"));
    run(state->loadNewestMembers(6));
    // This list has its own short error text and flag, apart from the search's errorMessage().
    EXPECT_EQ(state->newestError(), QStringLiteral("Could not load."));
    EXPECT_EQ(ids(state->newestMembers()), QStringList{"m-1"});
    EXPECT_FALSE(state->newestLoading());
    // An empty answer is a success, so unlike a failure it does replace the list and clears the
    // error.
    standIn.answer(newest, QJsonArray());
    run(state->loadNewestMembers(6));
    EXPECT_FALSE(state->newestError());
    EXPECT_TRUE(state->newestMembers().isEmpty());
}

// Both lists show a member's connection as this workspace has it (its id in
// either letter case), not another workspace's with the same member, and a
// member without one as the network has it.
TEST_F(DiscoveryStateTest, BothListsShowTheConnectionOfThisWorkspaceOnly)
{
    // The join dates fall from Dec 2 to Nov 30, so newest first gives the same order as the
    // network's own, and one expected list of ids serves both lists below.
    addNetwork("m-own", "Ada", {{"cooldown_until", isoIn(3)}, {"member_since", "2026-12-02"}});
    addNetwork("m-other", "Bo", {{"member_since", "2026-12-01"}});
    addNetwork("m-none", "Cy", {{"connection_status", "declined"}, {"member_since", "2026-11-30"}});
    const QString here = kDiscoveryTenant.toString(QUuid::WithoutBraces);
    // Both ids are in capitals here while the network and the tenant constant have small letters,
    // so the match has to ignore case.
    directory->connections.append(QJsonObject{{"member_id", "M-OWN"}, {"tenant_id", here.toUpper()},
                                   {"relationship_status", "pending"}, {"tenant_is_vip", true}});
    directory->connections.append(QJsonObject{{"member_id", "m-other"}, {"tenant_id", "0f000000-0000-4000-8000-000000000001"},
                                   {"relationship_status", "pending"}, {"tenant_is_vip", true}});
    run(state->search());
    run(state->loadNewestMembers(12));
    for (const auto &[list, members] : {std::pair{"results", state->results()}, {"newest", state->newestMembers()}}) {
        SCOPED_TRACE(list);
        // The checks below go by index, so the order and the size must hold first.
        ASSERT_EQ(ids(members), (QStringList{"m-own", "m-other", "m-none"}));
        EXPECT_EQ(members[0].connectionStatus, QStringLiteral("pending"));
        EXPECT_TRUE(members[0].tenantIsVip);
        // The network row has an end three days ahead, but the matching connection has none. The
        // connection replaces the network's values as a whole; it does not fill gaps from them.
        EXPECT_FALSE(members[0].cooldownUntil) << "the connection's, not the network's";
        EXPECT_FALSE(members[1].connectionStatus) << "another workspace's connection";
        EXPECT_FALSE(members[1].tenantIsVip);
        EXPECT_EQ(members[2].connectionStatus, QStringLiteral("declined"));
    }
}

// Says which of the two lists holds the member, the end its record carries and the sentence the
// refusal must give.
struct CooldownRefusalCase
{
    const char *name;
    bool inResults;
    bool inNewest;
    QString until;
    QString expected;
};

// A request refused by a cooldown is dated from the member as the store knows it.
TEST_F(DiscoveryStateTest, CooldownRefusalsAreWordedAndDated)
{
    const QString first = QStringLiteral("A cooldown period is active for this member.");
    const QString dated = first + QStringLiteral(" A new request is possible from Mar 15, 2027.");
    // Noon UTC is still Mar 15 in zones from UTC-12 up to just under UTC+12, so the expected day
    // does not hang on the computer's zone there. Without a member to look up, or with an end that
    // cannot be read, the sentence stops after its first half and no date is made up.
    const QList<CooldownRefusalCase> cases{
        {"in results, no fraction", true, false, "2027-03-15T12:00:00Z", dated},
        {"in results, fraction", true, false, "2027-03-15T12:00:00.125Z", dated},
        {"only in newest", false, true, "2027-03-15T12:00:00Z", dated},
        {"in neither", false, false, "2027-03-15T12:00:00Z", first},
        {"unreadable end", true, false, "soon", first},
    };
    const QString request = procedure(DiscoveryService::kRequestConnectionProcedure);
    for (const CooldownRefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject member = networkRow("m-cool", "Cole", {{"connection_status", "declined"}, {"cooldown_until", c.until}});
        // Both procedures get an answer in every case, an empty one where the member is absent, so
        // the lists of the case before are replaced.
        standIn.answer(procedure(DiscoveryService::kSearchMembersProcedure), c.inResults ? QJsonArray{member} : QJsonArray());
        standIn.answer(procedure(DiscoveryService::kNewestMembersProcedure), c.inNewest ? QJsonArray{member} : QJsonArray());
        run(state->search());
        run(state->loadNewestMembers(6));
        // The refusal is an ordinary answer whose status is "cooldown", not a raised error, and it
        // has no end time. The date can therefore come only from the member in one of the store's
        // lists.
        standIn.answer(request, QJsonArray{QJsonObject{{"connection_id", "c"}, {"connection_status", "cooldown"},
                                                       {"requested_at", "t"}, {"message", "m"}}});
        // Clears the searches made to fill the lists, so that the empty log checked below speaks
        // for the request alone.
        standIn.clearRequests();
        EXPECT_FALSE(run(state->requestConnection(QStringLiteral("m-cool"))));
        EXPECT_EQ(state->actionError(), c.expected);
        EXPECT_FALSE(state->actionInProgress());
        EXPECT_FALSE(state->actingMemberId());
        EXPECT_TRUE(searchCalls().isEmpty()); // nothing reloaded
        // The error is dismissed so that the next case starts without it.
        state->dismissActionError();
    }
}

TEST_F(DiscoveryStateTest, ARecordedRequestReloadsBothListsWhileActing)
{
    // Eight members joined from 2026-11-10 to 2026-11-17: more than the six a reload asks for and
    // fewer than the twelve loaded first, so the size of the newest list tells which load filled
    // it.
    for (int n = 0; n < 8; ++n)
        addNetwork(QStringLiteral("m-%1").arg(n), QStringLiteral("Ada %1").arg(n),
                   {{"member_since", QStringLiteral("2026-11-%1").arg(10 + n)}});
    state->setSearchText(QStringLiteral("Ada"));
    run(state->search());
    run(state->loadNewestMembers(12));
    ASSERT_EQ(state->newestMembers().size(), 8);
    standIn.clearRequests();

    standIn.suspendNext(procedure(DiscoveryService::kRequestConnectionProcedure));
    QCoro::Task<bool> acting = state->requestConnection(QStringLiteral("m-3"));
    // The flags are read while the request is held; once it is answered they are cleared again.
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(state->actionInProgress());
    EXPECT_EQ(state->actingMemberId(), QStringLiteral("m-3"));
    // A second action meanwhile is refused without a call.
    EXPECT_FALSE(await(state->withdrawConnectionRequest(QStringLiteral("m-4"))));
    EXPECT_EQ(state->actingMemberId(), QStringLiteral("m-3"));
    standIn.releaseSuspended();
    // The task ends after both reloads, so the counts below need no further wait. The search
    // repeats the current text, and the newest list falls from eight members to six.
    EXPECT_TRUE(await(std::move(acting)));

    EXPECT_FALSE(state->actionInProgress());
    EXPECT_FALSE(state->actingMemberId());
    EXPECT_FALSE(state->actionError());
    ASSERT_EQ(searchCalls().size(), 1);
    EXPECT_EQ(searchCalls().first(), (QJsonObject{{"p_query", "Ada"}, {"p_limit", 25}}));
    EXPECT_EQ(newestCalls(), (QList<QJsonObject>{{{"p_limit", 6}}}));
    EXPECT_EQ(state->newestMembers().size(), 6);
    EXPECT_TRUE(bodiesOf(DiscoveryService::kWithdrawConnectionProcedure).isEmpty());
    for (const DiscoveryMember &member : state->results()) {
        if (member.memberId == QLatin1String("m-3")) {
            EXPECT_EQ(member.connectionStatus, QStringLiteral("pending"));
        }
    }
}

TEST_F(DiscoveryStateTest, WithdrawalAnsweredFalseIsAFailure)
{
    const QString withdraw = procedure(DiscoveryService::kWithdrawConnectionProcedure);
    // The call itself succeeds here and the answer says no. The store has to treat that as a
    // failure, with its own sentence and without reloading the lists.
    standIn.answer(withdraw, false);
    EXPECT_FALSE(run(state->withdrawConnectionRequest(QStringLiteral("m-1"))));
    EXPECT_EQ(state->actionError(), QStringLiteral("The change was not saved. Please try again."));
    EXPECT_FALSE(state->actionInProgress());
    EXPECT_TRUE(searchCalls().isEmpty());

    standIn.answer(withdraw, true);
    EXPECT_TRUE(run(state->withdrawConnectionRequest(QStringLiteral("m-1"))));
    EXPECT_FALSE(state->actionError());
    // The log was not cleared, so one search and one newest call also show that the failed try
    // before made none.
    EXPECT_EQ(searchCalls().size(), 1);
    EXPECT_EQ(newestCalls().size(), 1);

    // A refusal says its code's sentence, raised or answered as a record.
    standIn.fail(withdraw, QStringLiteral("42501"), QStringLiteral("not allowed"));
    EXPECT_FALSE(run(state->withdrawConnectionRequest(QStringLiteral("m-1"))));
    EXPECT_EQ(state->actionError(), QString::fromUtf8(backend_failure_text::kAccessDenied));
    // A record with "success" false goes by its code just as a raised failure does, though the
    // call was answered normally.
    standIn.answer(withdraw, QJsonObject{{"success", false}, {"code", "PT409"}});
    EXPECT_FALSE(run(state->withdrawConnectionRequest(QStringLiteral("m-1"))));
    EXPECT_EQ(state->actionError(), backend_failure_text::forCode(QStringLiteral("PT409")));
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// The demo's network has enough for Discovery to be worth opening: members
// across cities and types, some requested, some cooling down; a request from
// the store is recorded and shows as pending afterwards.
TEST_F(DiscoveryStateTest, TheDemoNetworkCanBeSearchedAndRequested)
{
    standIn.installDemo();
    run(state->search());
    // The demo has more members than fit, so the first page is full at the limit of 25 that the
    // search sends.
    ASSERT_EQ(state->results().size(), 25);
    QSet<QString> cities;
    bool requested = false;
    bool cooling = false;
    // Picks a member that can be requested, with no status and no running cooldown. It is copied
    // out, because the searches below replace the store's results.
    const std::optional<DiscoveryMember> open = [&]() -> std::optional<DiscoveryMember> {
        for (const DiscoveryMember &member : state->results()) {
            if (!member.connectionStatus && !member.isInCooldown())
                return member;
        }
        return std::nullopt;
    }();
    for (const DiscoveryMember &member : state->results())
        cities.insert(member.primaryCity.value_or(QString()));
    // One page need not show every state, so the requested and cooling flags are gathered over all
    // the filtered searches that follow.
    for (const QString &city : {QStringLiteral("Paris"), QStringLiteral("Tokyo")}) {
        state->setCityFilter(city);
        run(state->search());
        EXPECT_FALSE(state->results().isEmpty()) << city.toStdString();
        for (const DiscoveryMember &member : state->results()) {
            EXPECT_EQ(member.primaryCity, city);
            requested = requested || member.connectionStatus == QStringLiteral("pending");
            cooling = cooling || member.isInCooldown();
        }
    }
    // The city is cleared before the types are tried, or each type would be looked for in Tokyo
    // alone.
    state->setCityFilter(QString());
    int typesFound = 0;
    for (const DiscoveryTalentType type : allDiscoveryTalentTypes()) {
        state->setTalentFilter(type);
        run(state->search());
        typesFound += state->results().isEmpty() ? 0 : 1;
        for (const DiscoveryMember &member : state->results()) {
            requested = requested || member.connectionStatus == QStringLiteral("pending");
            cooling = cooling || member.isInCooldown();
        }
    }
    // With both filters cleared, the reload after the request runs the same search as the first
    // one, whose page held the chosen member.
    state->setTalentFilter(std::nullopt);
    EXPECT_GE(typesFound, 12);
    EXPECT_GE(cities.size(), 5);
    EXPECT_TRUE(requested);
    EXPECT_TRUE(cooling);

    ASSERT_TRUE(open);
    EXPECT_TRUE(run(state->requestConnection(open->memberId)));
    bool pending = false;
    for (const DiscoveryMember &member : state->results())
        pending = pending || (member.memberId == open->memberId && member.connectionStatus == QStringLiteral("pending"));
    EXPECT_TRUE(pending);
    run(state->loadNewestMembers(6));
    EXPECT_EQ(state->newestMembers().size(), 6);
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// A store that goes while its search is in flight aborts it and publishes nothing.
TEST_F(DiscoveryStateTest, AStoreThatGoesAbortsItsSearch)
{
    standIn.suspendNext(procedure(DiscoveryService::kSearchMembersProcedure));
    int changes = 0;
    // No receiver is needed: the connection ends with the store, and the counter outlives it.
    QObject::connect(state.get(), &DiscoveryState::changed, [&changes] { ++changes; });
    QCoro::Task<void> searching = state->search();
    ASSERT_TRUE(standIn.waitForSuspended());
    // Starting a search may publish a change of its own, so the count is taken once the request is
    // held.
    const int before = changes;
    state.reset();
    // The request is still held at this point, so the task can end only because the store's going
    // aborted it. Releasing first would let an ordinary answer end it and prove nothing.
    await(std::move(searching));
    EXPECT_EQ(changes, before);
    standIn.releaseSuspended();
}

} // namespace
} // namespace orvo::test
