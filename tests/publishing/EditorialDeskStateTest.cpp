// The desk store over the stand-in and the workspace's read cache: first
// values, adoption and reset, the refresh gate, read plans, failed reads and
// the saved copy.
#include "publishing/EditorialDeskFixture.h"

#include "appstate/AppStateTestAccess.h"
#include "cache/CacheContainerProvider.h"
#include "directory/DirectoryState.h"
#include "editorial/EditorialService.h"
#include "localbackend/demo/DemoAreas.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "platform/keychain/KeychainStore.h"
#include "publishing/desk/EditorialAssetSession.h"
#include "platform/sqlite/SqliteStatement.h"
#include "relationships/LeadSteps.h"
#include "relationships/TovelRelationshipState.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>

#include <functional>

namespace orvo::test {
namespace {

using namespace std::chrono_literals;

// A second desk over the first one's read cache and keychain, whose load is
// held at the contributors read: what it shows before its live read.
std::unique_ptr<EditorialDeskState> heldSecondDesk(EditorialDeskState &first, KeychainStore &keychain, StandIn &standIn,
                                                   std::shared_ptr<detail::AwaitState<void>> &reading)
{
    // The second desk uses the first one's client and keychain, and below also its cache lookup,
    // so it finds the copy the first desk saved.
    auto second = std::make_unique<EditorialDeskState>(first.client(), keychain);
    second->localStore = first.localStore;
    second->admitsActor = first.admitsActor;
    second->adoptTenant(localbackend::demo::tenantId());
    // The hold has to be in place before the load starts, or the read could be answered before the
    // test looks at the desk.
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kContributorsProcedure));
    reading = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(second->load(false, false, false), reading);
    return second;
}

TEST(EditorialDeskFirstValues, EveryFieldStartsAsTheControllerIsMade)
{
    // Declared before the desk so that it is destroyed after it, as the desk is given this store
    // to work with.
    InMemoryKeychainStore keychain;
    EditorialDeskState fresh(std::make_shared<EditorialService>(), keychain);
    EXPECT_EQ(fresh.phase(), EditorialLoad::idle);
    // The values are joined so that any one of them being set makes the expectation fail.
    EXPECT_FALSE(fresh.workspace() || fresh.access() || fresh.bookingReview() || fresh.pending() || fresh.notice());
    EXPECT_FALSE(fresh.writing() || fresh.conflict() || fresh.conflictReviewed() || fresh.saved() || fresh.duplicatePerson());
    EXPECT_TRUE(fresh.identities().isEmpty() && fresh.cities().isEmpty() && fresh.colleagues().isEmpty());
    for (EditorialLoad phase : {fresh.identityPhase(), fresh.directoryPhase(), fresh.networkPhase(), fresh.citiesPhase(),
                                fresh.storyPhase()})
        EXPECT_EQ(phase, EditorialLoad::idle);
    EXPECT_EQ(fresh.deskPage(), QStringLiteral("Team Shortlist"));
    EXPECT_EQ(fresh.lastPlanPage(), QStringLiteral("By Issue"));
    const EditorialDeskState::Filters &f = fresh.filters();
    EXPECT_EQ(f.productionOwner, QStringLiteral("All owners"));
    EXPECT_EQ(f.storyOwner, QStringLiteral("All owners"));
    EXPECT_EQ(f.storyStage, QStringLiteral("All stages"));
    EXPECT_EQ(f.storyIssue, QStringLiteral("All issues"));
    EXPECT_EQ(f.storySort, QStringLiteral("Newest first"));
    EXPECT_EQ(f.shortlistDiscipline, QStringLiteral("All disciplines"));
    EXPECT_EQ(f.shortlistCity, QStringLiteral("All cities"));
    EXPECT_TRUE(f.inspectorVisible);
    EXPECT_FALSE(f.productionPaused || f.storyArchived || f.allContributorIssues || f.includeArchived);
    EXPECT_TRUE(f.storyQuery.isEmpty() && f.shortlistQuery.isEmpty());
    EXPECT_FALSE(fresh.productionScrollPosition().id() || fresh.storyScrollPosition().id());
    EXPECT_EQ(fresh.mirrorPhase(), CacheScopePhase::neverDownloaded);
    EXPECT_FALSE(fresh.usingSavedCopy() || fresh.savedOnDisk() || fresh.picksLoaded() || fresh.sendingPicks());
    EXPECT_EQ(fresh.epoch(), 0);
    EXPECT_EQ(fresh.readEpoch(), 0);
    EXPECT_EQ(fresh.identityEpoch(), 0);
    EXPECT_EQ(EditorialDeskState::pickRetryNotice(),
              QStringLiteral("Your pick is saved on this Mac. Tovel will retry when it reconnects."));
    EXPECT_FALSE(fresh.tenant() || fresh.scope() || fresh.selectedIssue());
    // The desk can make a Directory store before a tenant is adopted or anything is loaded.
    EXPECT_TRUE(await(fresh.makeDirectory())) << "a new, empty Directory store for the forms";
}

// What each of the desk's resets puts back, from one touched desk.
TEST_F(EditorialDeskTest, AdoptionAndResetsPutBackWhatTheyOwn)
{
    // Each flag states what one action must put back, and a false flag is checked as well: the
    // value must then still be there. A reset that clears too much fails just like one that clears
    // too little.
    struct Case
    {
        const char *name;
        std::function<void(EditorialDeskState &)> act;
        bool deskEmptied;
        bool shortlistFiltersBack; // adoption only
        bool storyFiltersBack; // with the selection and anchor: adoption and erasing only
        bool productionBack; // owner filter and anchor: adoption only
        bool journalErased;
        bool storyKept; // a lost connection keeps the Story open in its sheet
    };
    const QUuid other = QUuid::createUuid();
    const std::vector<Case> cases{
        {"same tenant", [](EditorialDeskState &d) { d.adoptTenant(localbackend::demo::tenantId()); }, false, false,
         false, false, false, true},
        {"other tenant", [&](EditorialDeskState &d) { d.adoptTenant(other); }, true, true, true, true, false, false},
        {"reset", [](EditorialDeskState &d) { d.reset(false); }, true, false, false, false, false, true},
        {"reset erasing", [](EditorialDeskState &d) { d.reset(true); }, true, false, true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The row before may have left the desk on another tenant, so each row returns to the demo
        // tenant before it loads.
        desk().adoptTenant(localbackend::demo::tenantId());
        loaded();
        EditorialCandidate candidate;
        candidate.id = QUuid(kDeskCandidate);
        candidate.storyId = QUuid(kDeskStory);
        ASSERT_TRUE(await(desk().holdBookingReview(candidate, QStringLiteral("agent"), QStringLiteral("fp"), std::nullopt)));
        // Taken before the action, because a reset or another tenant leaves the desk without the
        // scope that names the journal entry.
        const QString keptScope = scope();
        EditorialDeskState::Filters touched = desk().filters();
        // One value is touched in each group that is put back separately: shortlist, Story list
        // and production owner. The sort order is touched too, since it must survive all the rows.
        touched.shortlistQuery = QStringLiteral("ada");
        touched.storyQuery = QStringLiteral("coast");
        touched.productionOwner = QStringLiteral("Dena Okoro");
        touched.storySort = QStringLiteral("Title");
        desk().setFilters(touched);
        desk().showPage(QStringLiteral("Production"));
        desk().productionScrollPosition().setId(QStringLiteral("P"));
        desk().storyScrollPosition().setId(QStringLiteral("S"));
        desk().setSelectedStory(QUuid(kDeskStory));
        // Opening the Story also sets its entry group, "Shoot". The group and the opened Story are
        // cleared by different actions: an erasing reset closes the Story but leaves the group.
        desk().openStory(QUuid(kDeskStory), QStringLiteral("Shoot"), QStringLiteral("brief"));

        c.act(desk());
        const EditorialDeskState::Filters &f = desk().filters();
        // Adopting the tenant already in use is the one row that keeps the workspace, so a
        // repeated adoption costs the operator nothing.
        EXPECT_EQ(!desk().workspace(), c.deskEmptied);
        EXPECT_EQ(desk().phase() == EditorialLoad::idle, c.deskEmptied);
        EXPECT_EQ(f.shortlistQuery.isEmpty(), c.shortlistFiltersBack);
        EXPECT_EQ(f.storyQuery.isEmpty(), c.storyFiltersBack);
        EXPECT_EQ(!desk().storyScrollPosition().id(), c.storyFiltersBack);
        EXPECT_EQ(!desk().selectedStory(), c.storyFiltersBack);
        EXPECT_EQ(f.productionOwner == QLatin1String("All owners"), c.productionBack);
        EXPECT_EQ(!desk().productionScrollPosition().id(), c.productionBack);
        EXPECT_EQ(!desk().storyEntryGroup, c.productionBack);
        EXPECT_EQ(desk().openedStory().has_value(), c.storyKept);
        EXPECT_EQ(f.storySort, QStringLiteral("Title")) << "the order outlives every reset";
        EXPECT_EQ(desk().deskPage(), QStringLiteral("Production"));
        // The review in memory and its journal copy have separate fates. A plain reset drops the
        // first and keeps the second, so the review can be offered again after the next load; an
        // erasing reset removes both.
        EXPECT_EQ(!desk().bookingReview(), c.deskEmptied);
        EXPECT_EQ(!runs.keychain.item(EditorialJournal::service(), keptScope + QStringLiteral(":booking-review")),
                  c.journalErased);
        if (c.deskEmptied) {
            EXPECT_FALSE(desk().scope());
        }
        // Erases what this row saved, so that the next row's load does not find an old booking
        // review.
        desk().reset(true);
    }
}

// Input that ended while the keychain failed to remove its copy, each time it
// was asked: the desk read again never offers it back as unfinished, and the
// sign-out leaves nothing of it.
TEST_F(EditorialDeskTest, EndedInputStaysEndedWhenItsCopyIsKept)
{
    // The number says how many keychain removals fail in a row. With one, a later attempt can
    // still succeed; with kKeychainEraseAttempts, the copy outlasts the whole erase, and the desk
    // has to remember by itself that the input has ended.
    const struct
    {
        const char *name;
        QString suffix;
        int failedRemovals;
    } rows[] = {
        {"a booking review cancelled, the keychain failing once", QStringLiteral(":booking-review"), 1},
        {"a booking review cancelled, the keychain failing every attempt", QStringLiteral(":booking-review"),
         kKeychainEraseAttempts},
        {"a change made", QString(), 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        desk().adoptTenant(localbackend::demo::tenantId());
        loaded();
        if (row.suffix.isEmpty()) {
            // Armed before the change is sent, because the journal copy is removed as part of
            // completing it. The change must still count as made when that removal fails.
            runs.keychain.failNextRemovals(row.failedRemovals);
            EXPECT_TRUE(mutate("archive_entry", archiveAda()));
            EXPECT_TRUE(archived(kDeskEntryAda));
        } else {
            EditorialCandidate candidate;
            candidate.id = QUuid(kDeskCandidate);
            candidate.storyId = QUuid(kDeskStory);
            ASSERT_TRUE(await(desk().holdBookingReview(candidate, QStringLiteral("agent"), QStringLiteral("fp"), std::nullopt)));
            // Armed after the review is held and just before the cancel, so the failures meet the
            // removal that the cancel starts.
            runs.keychain.failNextRemovals(row.failedRemovals);
            desk().cancelBookingReview();
        }
        // The cancel returns before its keychain work is done. Waiting until no journal call is in
        // flight makes sure the failures have been met before they are switched off.
        ASSERT_TRUE(waitUntil([] { return EditorialJournal::callsInFlight() == 0; }, kStandInFinishes));
        // Clears failures that were not used up, so they cannot spill into the sign-out's own
        // removal further down.
        runs.keychain.failNextRemovals(0);
        // This load reads the journal again, which is the moment a leftover copy could come back
        // as unfinished input.
        load();
        ASSERT_EQ(desk().phase(), EditorialLoad::loaded);
        EXPECT_FALSE(desk().bookingReview()) << "the cancelled review came back";
        EXPECT_FALSE(desk().pending()) << "the made change came back to be checked";
        EXPECT_TRUE(desk().canWrite());
        desk().reset(true);
        ASSERT_TRUE(waitUntil([] { return EditorialJournal::callsInFlight() == 0; }, kStandInFinishes));
        // Covers the row whose removals all failed as well: the sign-out has to find and erase
        // that leftover, though the desk no longer shows it.
        EXPECT_FALSE(journal(row.suffix));
    }
}

// A workspace left keeps the operator's input for a return; a sign-out in
// the next workspace erases it with that one's.
TEST_F(EditorialDeskTest, SigningOutInAnotherWorkspaceErasesTheInputOfTheOneLeft)
{
    loaded();
    EditorialCandidate candidate;
    candidate.id = QUuid(kDeskCandidate);
    candidate.storyId = QUuid(kDeskStory);
    ASSERT_TRUE(await(desk().holdBookingReview(candidate, QStringLiteral("agent"), QStringLiteral("fp"), std::nullopt)));
    ASSERT_TRUE(journal(QStringLiteral(":booking-review")));
    // A random id stands for a workspace the operator has not been in. The lookups below still use
    // the scope noted by loaded(), so they look at the first workspace's entry.
    desk().adoptTenant(QUuid::createUuid());
    EXPECT_TRUE(journal(QStringLiteral(":booking-review"))) << "kept for a return";
    // The desk is on the second workspace now, so this erase has to reach beyond the current
    // scope.
    desk().reset(true);
    ASSERT_TRUE(waitUntil([] { return EditorialJournal::callsInFlight() == 0; }, kStandInFinishes));
    EXPECT_FALSE(journal(QStringLiteral(":booking-review")));
}

TEST_F(EditorialDeskTest, RefreshGateLoadsFiveSecondsAfterTheLastAccessCheck)
{
    loaded();
    // Counted after loaded(), which has already asked for access. The expectations below are
    // relative to this number.
    const qsizetype before = calls(EditorialDeskState::kAccessProcedure);
    // The limit is five seconds and includes its end: 4900 ms makes no call, and the 100 ms added
    // next bring it to exactly 5000 ms, which does.
    clock += 4900ms;
    ASSERT_NO_THROW(await(desk().refreshIfNeeded(true)));
    EXPECT_EQ(calls(EditorialDeskState::kAccessProcedure), before) << "4.9 s: the shown desk is fresh";
    clock += 100ms;
    ASSERT_NO_THROW(await(desk().refreshIfNeeded(true)));
    EXPECT_EQ(calls(EditorialDeskState::kAccessProcedure), before + 1) << "5.0 s: loads";
    // The clock has not moved since the last load, so this call would be held back if it went
    // through the same time check.
    ASSERT_NO_THROW(await(desk().refreshIfNeeded(false)));
    EXPECT_EQ(calls(EditorialDeskState::kAccessProcedure), before + 2) << "the second path always loads";

    // The signed-in operator is someone else now: no call, the desk is denied.
    desk().admitsActor = [](const QUuid &, const QUuid &) { return false; };
    // The operator is checked before anything is sent, which is why the count stays at two above
    // the start while the desk goes to denied.
    ASSERT_NO_THROW(await(desk().refreshIfNeeded(false)));
    EXPECT_EQ(calls(EditorialDeskState::kAccessProcedure), before + 2);
    EXPECT_EQ(desk().phase(), EditorialLoad::denied);
    EXPECT_EQ(desk().notice(), QStringLiteral("Editorial Desk access is no longer available."));
}

// Access lost for real and then back: the desk opens again without the loss's
// notice; a change kept in the journal meanwhile asks to be checked instead.
TEST_F(EditorialDeskTest, AccessThatComesBackClearsItsNotice)
{
    // The two notices are kept apart because a change left in the journal alters both: what the
    // loss says, and what is still shown once access is back.
    struct Case
    {
        const char *name;
        std::function<void()> lose;
        std::function<void()> restore;
        bool changeKept;
        QString lostNotice;
        std::optional<QString> backNotice;
    };
    const QString gone = QStringLiteral("Editorial Desk access is no longer available.");
    const QString changed =
        QStringLiteral("Access has changed. Check with your workspace owner before repeating the change.");
    const auto refusedOnce = [this] {
        // The fault is used up by the load that is denied, so the matching restore step has
        // nothing to do.
        refuse(EditorialDeskState::kAccessProcedure, QStringLiteral("42501"), QStringLiteral("permission denied"));
    };
    const auto unreadable = [this] { data->canRead = false; };
    const auto readable = [this] { data->canRead = true; };
    const std::vector<Case> cases{
        {"the access read refused", refusedOnce, [] {}, false, gone, std::nullopt},
        {"the read right taken away", unreadable, readable, false, gone, std::nullopt},
        {"a change kept meanwhile", unreadable, readable, true, changed,
         QStringLiteral("A previous change needs checking. Your input is preserved.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the journal of the previous row; otherwise its kept change would be pending here
        // too and alter the expected notices.
        desk().reset(true);
        data->entries[0].insert(QStringLiteral("archived"), false);
        loaded();
        if (c.changeKept) {
            // A server error leaves the outcome of the change unknown. The desk reports failure
            // but keeps the change in the journal, which is the state this row needs.
            standIn.addFault(rpc(EditorialDeskState::kMutateProcedure),
                             localbackend::Fault::respond(localbackend::HttpResponse::json(
                                 500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
            EXPECT_FALSE(mutate("archive_entry", archiveAda(entryRow(kDeskEntryAda)->value("revision").toInteger())));
            // The failed answer can put the session into recovering, and the desk must be able to
            // load again before access is taken away.
            recoverIfNeeded();
            ASSERT_TRUE(journal());
        }
        c.lose();
        load();
        ASSERT_EQ(desk().phase(), EditorialLoad::denied);
        EXPECT_EQ(desk().notice(), c.lostNotice);
        c.restore();
        load();
        ASSERT_EQ(desk().phase(), EditorialLoad::loaded);
        EXPECT_EQ(desk().notice(), c.backNotice);
        // A kept change is offered for checking after the return, while the rows without one come
        // back with nothing pending.
        EXPECT_EQ(desk().pending().has_value(), c.changeKept);
    }
}

TEST_F(EditorialDeskTest, ReadPlansAskForWhatThePageShows)
{
    // The last two columns say whether Stories and the board are read as well. With a mirror the
    // desk reads both even on the shortlist page; without one, the page decides.
    struct Case
    {
        const char *name;
        bool mirror;
        const char *page;
        const char *procedure;
        QStringList parameters;
        bool stories;
        bool board;
    };
    const std::vector<Case> cases{
        {"mirror", true, "Team Shortlist", EditorialDeskState::kContributorsProcedure,
         {"p_all_issues", "p_include_archived", "p_include_representation", "p_issue_id"}, true, true},
        {"shortlist", false, "Team Shortlist", EditorialDeskState::kContributorsProcedure,
         {"p_all_issues", "p_include_archived", "p_issue_id"}, false, false},
        {"plan page", false, "By Story", EditorialDeskState::kWorkspaceProcedure, {"p_include_archived", "p_issue_id"},
         true, false},
    };
    // Kept aside because the loop overwrites the desk's lookup, and a row with a mirror needs the
    // real one.
    const auto mirror = desk().localStore;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Adopting the tenant already in use changes nothing, so the desk goes through another one
        // first. That clears the selected Issue, without which p_issue_id would not be null below.
        desk().adoptTenant(QUuid::createUuid());
        desk().adoptTenant(localbackend::demo::tenantId());
        desk().localStore = c.mirror ? mirror : nullptr;
        desk().showPage(QString::fromLatin1(c.page));
        // The counts are taken after the page is chosen and just before the load, so each row
        // measures its own load and not the rows before it.
        const qsizetype stories = calls(EditorialDeskState::kStoriesProcedure);
        const qsizetype boards = calls(EditorialDeskState::kBoardProcedure);
        const qsizetype reads = calls(c.procedure);
        load();
        ASSERT_EQ(calls(c.procedure), reads + 1);
        const QJsonObject sent = lastCall(c.procedure);
        // QJsonObject returns its keys sorted, so the expected lists have to be in alphabetical
        // order.
        EXPECT_EQ(sent.keys(), c.parameters);
        EXPECT_TRUE(sent.value(QStringLiteral("p_issue_id")).isNull()) << "no Issue selected yet";
        EXPECT_EQ(calls(EditorialDeskState::kStoriesProcedure) > stories, c.stories);
        EXPECT_EQ(calls(EditorialDeskState::kBoardProcedure) > boards, c.board);
        EXPECT_EQ(desk().selectedIssue(), QUuid(kDeskIssueA)) << "the server's choice of Issue is adopted";
        EXPECT_EQ(desk().phase(), EditorialLoad::loaded);
        if (c.board) {
            // The first read went out with a null Issue, and the board is asked for the Issue that
            // read returned. The board call therefore has to follow the adoption of the server's
            // choice.
            EXPECT_EQ(lastCall(EditorialDeskState::kBoardProcedure).value(QStringLiteral("p_issue_id")).toString(),
                      kDeskIssueA);
        }
    }
}

TEST_F(EditorialDeskTest, FailedStoriesReadLeavesTheDeskLoaded)
{
    // Without the mirror the page decides what is read, and "By Story" is a page that asks for
    // Stories, so the fault below is met.
    desk().localStore = nullptr;
    desk().showPage(QStringLiteral("By Story"));
    standIn.addFault(rpc(EditorialDeskState::kStoriesProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
    // loaded() itself asserts that the desk is loaded and can write, so the failed Stories read is
    // shown to block neither.
    loaded();
    EXPECT_EQ(desk().storyPhase(), EditorialLoad::failed);
    EXPECT_FALSE(desk().storyData());
    EXPECT_FALSE(desk().notice());
}

TEST_F(EditorialDeskTest, StaleLoadChangesNothing)
{
    // Holds the first load's read so that a second load can start and finish while the first is
    // still waiting.
    standIn.suspendNext(procedure(EditorialDeskState::kContributorsProcedure));
    auto first = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(desk().load(false, false, false), first);
    ASSERT_TRUE(standIn.waitForSuspended());
    data->issues.removeLast();
    load();
    ASSERT_EQ(desk().workspace()->issues.size(), 1);
    standIn.releaseSuspended();
    // The older load must have run to its end before the last check; checking straight after the
    // release could pass merely because its answer had not arrived.
    ASSERT_TRUE(waitUntil([first] { return first->done; }, kStandInFinishes));
    EXPECT_EQ(desk().workspace()->issues.size(), 1) << "the older load's answer is dropped";
}

TEST_F(EditorialDeskTest, SavedCopyNoticesFollowTheMirror)
{
    loaded();
    EXPECT_FALSE(desk().mirrorNotice());
    EXPECT_EQ(desk().mirrorPhase(), CacheScopePhase::current);
    CacheStore *cache = desk().localStore(localbackend::demo::tenantId());
    ASSERT_TRUE(cache);
    // Saved rows are looked up by tenant and actor, so the actor comes from the access the desk
    // has just read.
    EXPECT_FALSE(cache->editorialDeskRows(localbackend::demo::tenantId(), *desk().access()->actorId).isEmpty());

    // A failed read shows the saved copy, read-only.
    standIn.addFault(rpc(EditorialDeskState::kContributorsProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
    load();
    EXPECT_TRUE(desk().usingSavedCopy());
    EXPECT_EQ(desk().mirrorNotice(), QStringLiteral("Showing the last saved Desk. Refresh to try again."));
    // The phase stays loaded because there is something to show. Whether it is a saved copy is
    // told by usingSavedCopy(), and it is this that goes with writing being closed.
    EXPECT_EQ(desk().phase(), EditorialLoad::loaded);
    EXPECT_FALSE(desk().canWrite());

    // Another desk over the same cache shows the copy at once, before its live read.
    std::shared_ptr<detail::AwaitState<void>> reading;
    const std::unique_ptr<EditorialDeskState> held = heldSecondDesk(desk(), runs.keychain, standIn, reading);
    EditorialDeskState &second = *held;
    // The held request shows that the second desk has reached its live read, so what it shows now
    // can come only from the saved copy.
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(second.mirrorNotice(), QStringLiteral("Showing saved Desk. Contact details and history refresh online."));
    ASSERT_TRUE(second.workspace());
    EXPECT_EQ(second.workspace()->entries.size(), 3);
    EXPECT_FALSE(second.workspace()->entries.first().identity.email) << "the saved copy holds no contact details";
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([reading] { return reading->done; }, kStandInFinishes));
    EXPECT_FALSE(second.mirrorNotice());
    EXPECT_FALSE(second.usingSavedCopy());

    // Live contact details stay only so long after a good read.
    second.setSavedCopyLifetime(50ms);
    // The shorter lifetime is set before a new read, so that the read starts its countdown with 50
    // ms. When it runs out the desk falls back to the saved copy by itself, with no failed
    // request.
    ASSERT_NO_THROW(await(second.load(true, false, false), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return second.usingSavedCopy(); }, kStandInFinishes));
    EXPECT_EQ(second.mirrorNotice(), QStringLiteral("Showing saved Desk. Contact details refresh online."));
}

// A saved copy that no longer reads is passed over for the live desk.
TEST_F(EditorialDeskTest, ASavedCopyThatDoesNotReadGivesWayToTheLiveDesk)
{
    loaded();
    CacheStore *cache = desk().localStore(localbackend::demo::tenantId());
    ASSERT_TRUE(cache);
    // A whole payload is kept as the source for the damaged ones, since the loop overwrites the
    // stored row.
    const QByteArray good = cache->editorialDeskRows(localbackend::demo::tenantId(), *desk().access()->actorId)
                                .first()
                                .payload;
    const struct
    {
        const char *what;
        QByteArray payload;
    } cases[] = {
        {"not JSON", QByteArray("{\"workspace\":")},
        {"a part missing", QByteArray(good).replace("\"stories\":", "\"storiez\":")},
        {"a record without a required key", QByteArray(good).replace("\"suggestedName\":", "\"suggestedNamez\":")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The statement has no condition, so it changes each saved desk in the table. It runs in
        // every round because the live load of the round before may have saved a good copy again.
        SqliteStatement damage = cache->database().prepare(QStringLiteral("UPDATE editorial_desks SET payload = ?1"));
        damage.bindBlob(1, c.payload);
        damage.step();
        std::shared_ptr<detail::AwaitState<void>> reading;
        const std::unique_ptr<EditorialDeskState> held = heldSecondDesk(desk(), runs.keychain, standIn, reading);
        EditorialDeskState &second = *held;
        ASSERT_TRUE(standIn.waitForSuspended());
        // Checked while the live read is held, so the notice comes from the failed opening of the
        // copy and not from the answer that follows.
        EXPECT_EQ(second.mirrorNotice(), QStringLiteral("The saved Desk could not be opened. Refreshing from the workspace."));
        EXPECT_FALSE(second.workspace());
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([reading] { return reading->done; }, kStandInFinishes));
        EXPECT_EQ(second.phase(), EditorialLoad::loaded);
        EXPECT_FALSE(second.usingSavedCopy());
        ASSERT_TRUE(second.workspace());
        EXPECT_EQ(second.workspace()->entries.size(), 3);
    }
}

TEST_F(EditorialDeskTest, PagesRememberTheLastPlanPage)
{
    EditorialDeskState &d = desk();
    // "Editorial Plan" names a group and not a page. Showing it opens the last plan page used,
    // which is "By Issue" until another has been visited.
    d.showPage(QStringLiteral("Editorial Plan"));
    EXPECT_EQ(d.deskPage(), QStringLiteral("By Issue"));
    d.showPage(QStringLiteral("Production"));
    // "Leads" lies outside the plan, so visiting it must not replace "Production" as the
    // remembered plan page.
    d.showPage(QStringLiteral("Leads"));
    EXPECT_EQ(d.pageGroup(), QStringLiteral("Leads"));
    d.showPage(QStringLiteral("Editorial Plan"));
    EXPECT_EQ(d.deskPage(), QStringLiteral("Production"));
    EXPECT_EQ(d.pageGroup(), QStringLiteral("Editorial Plan"));
    d.openStory(QUuid(kDeskStory), QStringLiteral("Shoot"));
    d.openStory(QUuid(kDeskStory));
    EXPECT_FALSE(d.storyEntryGroup) << "an absent group clears the previous one";
}

TEST_F(EditorialDeskTest, IssueSwitchKeepsEachShortlistsPlace)
{
    loaded();
    // The position belongs to Issue A, which the first load selected. Issue B starts with none,
    // and going back to A finds Bo's entry again.
    desk().setShortlistScroll(kDeskEntryBo);
    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueB)), kStandInFinishes));
    EXPECT_EQ(desk().selectedIssue(), QUuid(kDeskIssueB));
    EXPECT_FALSE(desk().shortlistScroll());
    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes));
    EXPECT_EQ(desk().shortlistScroll(), kDeskEntryBo);
}

// The demo workspace's desk reads as the console reads it: Issues, a
// shortlist, Stories and the relationship workspace's leads, all consistent.
TEST_F(EditorialDeskTest, DemoDeskReadsWhole)
{
    // Replaces the small desk installed in SetUp, so it has to come before the first load.
    localbackend::demo::installEditorialDesk(standIn.backend());
    desk().storyReadsRequested = true;
    loaded();
    EXPECT_EQ(desk().workspace()->issues.size(), 2);
    EXPECT_FALSE(desk().workspace()->entries.isEmpty());
    ASSERT_TRUE(desk().storyData());
    EXPECT_FALSE(desk().storyData()->stories.isEmpty());
    EXPECT_EQ(desk().mirrorPhase(), CacheScopePhase::current);
    // Cities are not part of the desk's load; they have their own read and their own phase.
    ASSERT_NO_THROW(await(desk().loadCities(), kStandInFinishes));
    EXPECT_EQ(desk().citiesPhase(), EditorialLoad::loaded);
    EXPECT_FALSE(desk().cities().isEmpty());
}

// The session's shared relationship store emptied while the desk reads (another
// area binding it to the access) holds nothing newer than the desk's answer:
// the desk's leads fill it rather than leaving it empty until the next read.
TEST_F(EditorialDeskTest, LeadsFillARelationshipStoreEmptiedDuringTheRead)
{
    localbackend::demo::installEditorialDesk(standIn.backend());
    TovelRelationshipState *leads = desk().relationships();
    ASSERT_NE(leads, nullptr);
    // The hold makes a gap between the start of the read and its answer, and the store is emptied
    // in that gap.
    standIn.suspendNext(procedure(EditorialDeskState::kContributorsProcedure));
    auto reading = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(desk().load(false, false, false), reading);
    ASSERT_TRUE(standIn.waitForSuspended());
    // A reset alone brings no newer leads. The desk must not take it for newer data and discard
    // its own answer.
    leads->reset();
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([reading] { return reading->done; }, kStandInFinishes));
    EXPECT_EQ(desk().phase(), EditorialLoad::loaded);
    ASSERT_TRUE(leads->data().has_value()) << "the desk's leads are shown";
    EXPECT_FALSE(leads->data()->opportunities.isEmpty());
}

// The Directory opened after the desk has read its leads binds for the first
// time to the very access the shared relationship store was filled for: the
// leads stay. Another access generation still empties the store.
TEST_F(EditorialDeskTest, DirectorysFirstBindKeepsLeadsReadForTheSameAccess)
{
    localbackend::demo::installEditorialDesk(standIn.backend());
    TovelRelationshipState *leads = desk().relationships();
    ASSERT_NE(leads, nullptr);
    load();
    ASSERT_EQ(desk().phase(), EditorialLoad::loaded);
    ASSERT_TRUE(leads->data().has_value());
    ASSERT_FALSE(leads->data()->opportunities.isEmpty());

    DirectoryState &directory = session->directoryState();
    // An unset owner shows that the next call is the Directory's first bind, the case where
    // clearing the shared store would throw away leads just read.
    ASSERT_FALSE(directory.owner()) << "the Directory has not bound yet";
    directory.bindToCurrentAccess();
    ASSERT_TRUE(directory.owner());
    ASSERT_TRUE(leads->data().has_value()) << "the leads read for this access stay";
    EXPECT_FALSE(leads->data()->opportunities.isEmpty());
    EXPECT_EQ(leads->phase(), EditorialLoad::loaded);

    // Tenant and actor stay the same here and only the generation moves on, which is enough for
    // the next bind to count as another access and empty the store.
    AppStateTestAccess::advanceGeneration(appState());
    directory.bindToCurrentAccess();
    EXPECT_FALSE(leads->data().has_value()) << "a new access generation reads its own leads";
}

// Each story gets a session of its own: below the backend's address, no
// cache, no cookies, and the workspace's guard before the network.
TEST_F(EditorialDeskTest, AssetSessionsAreFreshGuardedAndKeepNothing)
{
    ASSERT_TRUE(desk().makeAssetService);
    const std::unique_ptr<EditorialAssetSession> first = desk().makeAssetService();
    const std::unique_ptr<EditorialAssetSession> second = desk().makeAssetService();
    ASSERT_TRUE(first && second);
    // Separate network managers mean that two asset sessions do not share connections or other
    // network state.
    EXPECT_NE(first->network.get(), second->network.get());
    EXPECT_EQ(first->base.host(), standIn.baseUrl().host());
    EXPECT_TRUE(first->base.path().endsWith(QStringLiteral("/functions/v1/orvo-asset-files")));
    EXPECT_EQ(first->anonKey, standIn.anonKey());
    EXPECT_FALSE(first->network->cache());
    QNetworkCookieJar *jar = first->network->cookieJar();
    // A jar that refuses the cookie returns false, and the empty lookup after it confirms that
    // nothing was stored.
    EXPECT_FALSE(jar->setCookiesFromUrl({QNetworkCookie("s", "1")}, first->base));
    EXPECT_TRUE(jar->cookiesForUrl(first->base).isEmpty());

    // The switch is static and so reaches beyond this test's own objects. It is turned off again
    // at the end because other tests need to write.
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    QNetworkRequest request(first->base);
    request.setRawHeader("apikey", first->anonKey.toUtf8());
    QNetworkReply *reply = first->network->post(request, QByteArray("{}"));
    // The guard answers in place of the network, yet the reply still finishes through the event
    // loop, so the test has to wait before asking why it was refused.
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }, kStandInFinishes));
    EXPECT_TRUE(GuardedNetworkAccessManager::refusalOf(reply)) << "a write in a read-only workspace never leaves";
    reply->deleteLater();
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
}

// A change whose receipt came is made even when the read after it meets a
// loss of access: the desk says saved, never that the change must be repeated,
// and the change is not offered for sending again once access is back.
TEST_F(EditorialDeskTest, ReceiptStandsWhenTheReadAfterItMeetsAnAccessLoss)
{
    loaded();
    // The read after the receipt asks for the desk's access first.
    standIn.addFault(rpc(EditorialDeskState::kAccessProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         403, QJsonObject{{"code", "42501"}, {"message", "permission denied"}})));
    // Counted before the change is sent, so the last line can show that exactly one mutation went
    // out, with none added by the later check.
    const qsizetype sent = calls(EditorialDeskState::kMutateProcedure);
    mutate("archive_entry", archiveAda());
    ASSERT_TRUE(archived(kDeskEntryAda));
    EXPECT_EQ(desk().phase(), EditorialLoad::denied);
    EXPECT_FALSE(desk().writing());
    // The phase is denied and the change still counts as saved: the receipt decides about the
    // change, and the read after it only about access.
    EXPECT_TRUE(desk().saved());
    EXPECT_EQ(desk().notice(), QString::fromLatin1(EditorialDeskState::kSavedAccessEndedText));

    load();
    ASSERT_EQ(desk().phase(), EditorialLoad::loaded);
    ASSERT_TRUE(desk().pending()) << "the journal kept it through the loss of access";
    EXPECT_TRUE(desk().saved()) << "a made change is checked, never retried";
    // Checking asks what became of the change and does not send it again. It clears the pending
    // entry and turns the notice into a plain confirmation.
    await(desk().checkOperation(), kStandInFinishes);
    EXPECT_FALSE(desk().pending());
    EXPECT_EQ(desk().notice(), QStringLiteral("Your change is saved."));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), sent + 1);
}

} // namespace
} // namespace orvo::test
