#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/records/OneDocumentBook.h"

#include "directory/LegacyContactsService.h"
#include "directory/records/DirectoryBook.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonTextWriter.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QFile>

#include <QJsonArray>

#include <QSignalSpy>

namespace orvo::test {
namespace {

using Phase = CacheScopePhase;

// Gives the tests a known start: one connection, Ada, one legacy contact, Bea, and version 10. The
// names, versions and call counts expected below rest on it, so a change here shifts what those
// checks prove.
class ContactsLoadTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the lines after it write through `directory`, which
        // this class does not set itself.
        DirectoryStateTest::SetUp();
        addConnection(QStringLiteral("m1"), QStringLiteral("Ada"));
        addLegacy(QStringLiteral("Bea"));
        // Copies written to disk at 10 below therefore carry the backend's current version, while
        // 3 is an older and 20 a newer one.
        directory->version = 10;
    }

    // Waits for the load to end, so the next line of a test sees the settled state. A test that
    // has to look at a load under way starts it as a Running instead.
    void refresh(bool force) { await(store->refreshContacts(force), kStandInFinishes); }

    // A book on disk with one connection, "Saved".
    static DirectoryBook savedBook()
    {
        DirectoryBook book;
        // Neither the name nor the ids c9 and m9 are among the backend's rows. Seeing "Saved" thus
        // proves that the row came from disk, and seeing "Ada" that the backend's answer has taken
        // its place.
        book.connections.append(DirectoryMember::fromJson(JsonReader(QJsonObject{
            {QStringLiteral("connection_id"), QStringLiteral("c9")},
            {QStringLiteral("member_id"), QStringLiteral("m9")},
            {QStringLiteral("display_name"), QStringLiteral("Saved")},
            {QStringLiteral("is_vip"), false},
            {QStringLiteral("relationship_status"), QStringLiteral("confirmed")},
            {QStringLiteral("connected_since"), QStringLiteral("2026-01-01T00:00:00.000Z")},
            {QStringLiteral("tenant_is_vip"), false},
            {QStringLiteral("pending_active_upgrade"), false}})));
        return book;
    }

};

TEST_F(ContactsLoadTest, ConcurrentUnforcedCallsShareOneRead)
{
    // Both calls start before either is waited for, so the second finds the first still under way
    // and shares its result.
    Running first(store->refreshContacts(false));
    Running second(store->refreshContacts(false));
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    // Two separate reads would give 2 for each scope.
    EXPECT_EQ(pageCalls("connections"), 1);
    EXPECT_EQ(pageCalls("legacy"), 1);
    EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Ada")});
    EXPECT_EQ(store->connectionPhase(), Phase::current);
    EXPECT_EQ(store->legacyPhase(), Phase::current);
    EXPECT_FALSE(store->connectionsLoading());
    EXPECT_EQ(store->bookVersion(), 10);
}

// The forced caller returns only after one more, forced pass, which with an
// unchanged version reads the checkpoints only.
TEST_F(ContactsLoadTest, ForcedCallDuringALoadRunsExactlyOneMoreForcedPass)
{
    // The first page call of a load is its opening checkpoint. Holding it there makes sure that
    // both forced calls arrive while the unforced load is still running.
    standIn.suspendNext(pageProcedure());
    Running unforced(store->refreshContacts(false));
    ASSERT_TRUE(standIn.waitForSuspended());
    Running forced(store->refreshContacts(true));
    Running forcedAgain(store->refreshContacts(true));
    EXPECT_FALSE(forced.done());
    standIn.releaseSuspended();
    ASSERT_TRUE(forced.finish());
    ASSERT_TRUE(forcedAgain.finish());
    ASSERT_TRUE(unforced.finish());
    // The first pass makes four calls: a checkpoint, the two row scopes and a closing checkpoint.
    // The forced pass finds version 10 again and makes two, six in all. One pass for each of the
    // two forced callers would make eight.
    EXPECT_EQ(pageScopes(), (QStringList{QStringLiteral("checkpoint"), QStringLiteral("connections"),
                                         QStringLiteral("legacy"), QStringLiteral("checkpoint"),
                                         QStringLiteral("checkpoint"), QStringLiteral("checkpoint")}));
}

TEST_F(ContactsLoadTest, FreshnessLastsThreeHundredSeconds)
{
    refresh(false);
    clearCalls();
    // An age of 299 s still counts as fresh, so not even a checkpoint is read.
    later(299);
    refresh(false);
    EXPECT_TRUE(pageScopes().isEmpty());

    // 299 + 1 = 300 s since the load, which is no longer fresh. The unforced call in between read
    // nothing and did not renew the time; had it done so, the age here would be 1 s.
    later(1);
    refresh(false);
    // The version is still 10, so the rows are not read again. Presence is asked for all the same,
    // between the two checkpoints.
    EXPECT_EQ(pageScopes(), (QStringList{QStringLiteral("checkpoint"), QStringLiteral("presence"),
                                         QStringLiteral("checkpoint")}));
}

TEST_F(ContactsLoadTest, ForcedLoadOfAnUnchangedVersionReadsOnlyCheckpoints)
{
    refresh(false);
    clearCalls();
    // At 100 s the book is still fresh, so it is the force alone that makes the next load read.
    later(100);
    // Made after the first load, so it counts only what the forced pass announces.
    QSignalSpy connectionsChanged(store, &DirectoryState::connectionsChanged);
    refresh(true);
    // A forced pass inside the fresh time leaves out the presence page too, unlike the one that
    // runs because 300 s have gone by.
    EXPECT_EQ(pageScopes(), (QStringList{QStringLiteral("checkpoint"), QStringLiteral("checkpoint")}));
    EXPECT_EQ(connectionsChanged.count(), 0);
    EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Ada")});
    EXPECT_EQ(store->connectionPhase(), Phase::current);
    EXPECT_FALSE(store->connectionsLoading());

    // Restamped: another 299 s later an unforced call still reads nothing.
    clearCalls();
    // 100 + 299 = 399 s after the rows were read, which is past the limit of 300. That nothing is
    // read shows that the forced pass renewed the time although it fetched no rows.
    later(299);
    refresh(false);
    EXPECT_TRUE(pageScopes().isEmpty());
}

TEST_F(ContactsLoadTest, PresenceCitiesFollowTheFirstRowWithACityAndNeverReachTheDisk)
{
    addConnection(QStringLiteral("m2"), QStringLiteral("Cy"), QStringLiteral("Oslo"));
    // Differs from Ada's id "m1" in case only. It must stay without a city when m1 gets one
    // further down.
    addConnection(QStringLiteral("M1"), QStringLiteral("Dee"));
    refresh(false);
    // Taken after a load in which Cy's row did carry Oslo, so a copy without cities means that
    // they are left out on the way to disk, not that there were none.
    const CachedDirectoryScope copy = *cache().directoryScope(key(DirectoryState::bookScopePart()));
    for (const DirectoryMember &member : DirectoryBook::fromPayload(copy.payload).connections)
        EXPECT_FALSE(member.presenceCity) << member.memberId.toStdString();
    const auto withCity = std::find_if(store->connections().cbegin(), store->connections().cend(),
                                       [](const DirectoryMember &m) { return m.memberId == QLatin1String("m2"); });
    ASSERT_NE(withCity, store->connections().cend());
    EXPECT_EQ(withCity->presenceCity, QStringLiteral("Oslo")) << "a whole book keeps the cities its rows carry";

    // Two rows name m1, and the earlier one, Paris, must win over Rome. The row for m2 has no
    // city, which must clear the Oslo that came with the book and not leave it standing.
    directory->presence = {QJsonObject{{QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                                       {QStringLiteral("id"), QStringLiteral("m1")},
                                       {QStringLiteral("city"), QStringLiteral("Paris")}},
                           QJsonObject{{QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                                       {QStringLiteral("id"), QStringLiteral("m1")},
                                       {QStringLiteral("city"), QStringLiteral("Rome")}},
                           QJsonObject{{QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                                       {QStringLiteral("id"), QStringLiteral("m2")}}};
    // Reaches the age limit with the version unchanged, the case in which a load asks for presence
    // and leaves the rows alone.
    later(300);
    refresh(false);
    QHash<QString, std::optional<QString>> cities;
    for (const DirectoryMember &member : store->connections())
        cities.insert(member.memberId, member.presenceCity);
    EXPECT_EQ(cities.value(QStringLiteral("m1")), QStringLiteral("Paris"));
    EXPECT_EQ(cities.value(QStringLiteral("m2")), std::nullopt); // its row has no city
    EXPECT_EQ(cities.value(QStringLiteral("M1")), std::nullopt); // ids match exactly

    // The same answer again changes nothing and announces nothing.
    QSignalSpy connectionsChanged(store, &DirectoryState::connectionsChanged);
    // Another 300 s are needed for presence to be asked for again; an earlier call would read
    // nothing and the count of 0 would prove nothing.
    later(300);
    refresh(false);
    EXPECT_EQ(connectionsChanged.count(), 0);
}

// Both as copies are written now (in parts) and as one document, as earlier
// builds left them.
TEST_F(ContactsLoadTest, TheDiskCopyIsShownBeforeTheBackendAnswers)
{
    for (const QByteArray &payload : {savedBook().toPayload(), oneDocumentBookPayload(savedBook(), false)}) {
        SCOPED_TRACE(payload.left(20).toStdString());
        // Empties the store between the rounds. Without it the second round would start with Ada
        // in memory and a fresh time, and the disk copy would have no part in it.
        store->resetAll();
        // Calls add up over both rounds, so the check at the end compares with the count before: 0
        // in the first round, 1 in the second.
        const int callsBefore = pageCalls("connections");
        cache().writeDirectoryScope(key(DirectoryState::bookScopePart()), 10, payload);
        // With the first page call held, whatever the store shows up to the release can only come
        // from disk.
        standIn.suspendNext(pageProcedure());
        Running load(store->refreshContacts(false));
        ASSERT_TRUE(standIn.waitForSuspended());
        EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Saved")});
        // Rows from disk do not make a phase current. The legacy phase is incomplete as well,
        // although the saved book has no legacy contacts.
        EXPECT_EQ(store->connectionPhase(), Phase::incomplete);
        EXPECT_EQ(store->legacyPhase(), Phase::incomplete);
        EXPECT_TRUE(store->connectionsLoading());
        standIn.releaseSuspended();
        ASSERT_TRUE(load.finish());
        // Read whole although the copy was saved at the current version.
        EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Ada")});
        EXPECT_EQ(pageCalls("connections"), callsBefore + 1);
    }
}

// A copy the build can no longer read (a record's required field changed, or
// the file was damaged) is dropped, and the backend is asked as if there were
// none; the next start reads the fresh copy.
TEST_F(ContactsLoadTest, ACopyThatNoLongerDecodesIsDroppedForTheBackend)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("Press"), QStringLiteral("2026-01-01"));
    const QByteArray inParts = savedBook().toPayload();
    QByteArray brokenPart = inParts;
    // Turns the first "{" into "[" and leaves the length and all other bytes alone, so the damage
    // sits in one place inside the payload, whereas chopped(1) below takes away its end.
    brokenPart[brokenPart.indexOf("{")] = '[';
    // Covers different ways to fail: an object left open whose name is a number, well-formed JSON
    // with a record that has no id, text that is no JSON, a payload one byte short, and one with a
    // broken part.
    const QByteArray undecodable[] = {QByteArrayLiteral("{\"connections\": [{\"display_name\": 3}]"),
                                      QByteArrayLiteral("[{\"name\": \"no id\"}]"), QByteArrayLiteral("not json"),
                                      inParts.chopped(1), brokenPart};
    for (const QByteArray &payload : undecodable) {
        SCOPED_TRACE(payload.toStdString());
        store->resetAll();
        // Saved at 10, the backend's own version. An unchanged version must not lead the load to
        // keep a copy it cannot decode.
        cache().writeDirectoryScope(key(DirectoryState::bookScopePart()), 10, payload);
        // The same bytes go under the groups key, because groups are loaded by a call of their own
        // that has to get past its own bad copy.
        cache().writeDirectoryScope(key(DirectoryState::groupsScopePart()), 10, payload);
        refresh(true);
        await(store->refreshGroups(true), kStandInFinishes);
        // Dropping a copy is not a failed load, so no error may be left behind.
        EXPECT_EQ(store->connectionsError(), std::nullopt);
        EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Ada")});
        EXPECT_EQ(store->groupsError(), std::nullopt);
        ASSERT_EQ(store->groups().size(), 1);
        EXPECT_EQ(store->groups().first().name, QStringLiteral("Press"));
        EXPECT_NE(cache().directoryScope(key(DirectoryState::bookScopePart()))->payload, payload) << "the fresh copy replaced it";
        EXPECT_NE(cache().directoryScope(key(DirectoryState::groupsScopePart()))->payload, payload);
    }
}

// Pages of the cache file that hold the Directory's copies overwritten: the
// copies count as unreadable (the backend answers at once, nothing of SQLite
// is shown), and the file is whole again afterwards with the fresh copies.
TEST_F(ContactsLoadTest, ADamagedCacheFileIsReadAsNoCopyAndRebuilt)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("Press"), QStringLiteral("2026-01-01"));
    // Both loads run first so that the table holds a book and a groups copy to damage.
    refresh(true);
    await(store->refreshGroups(true), kStandInFinishes);
    ASSERT_TRUE(cache().directoryScope(key(DirectoryState::bookScopePart())));

    CacheContainerProvider &provider = appState().cache();
    // Read before close(), since the same tenant's store is opened again afterwards.
    const QUuid tenant = *provider.tenantId();
    QList<qint64> pages;
    qint64 pageSize = 0;
    {
        // SQLite's dbstat has a row for each page a table uses, which limits the damage to the
        // pages of this one table. The surrounding block destroys both statements before the
        // checkpoint and the close, as an unfinished read can hold a checkpoint back.
        SqliteStatement read = cache().database().prepare(
            QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'directory_scopes'"));
        while (read.step())
            pages.append(read.columnInt64(0));
        SqliteStatement size = cache().database().prepare(QStringLiteral("PRAGMA page_size"));
        size.step();
        pageSize = size.columnInt64(0);
    }
    // With no page found, the loop below would damage nothing and the test would pass without
    // testing anything.
    ASSERT_FALSE(pages.isEmpty());
    // In WAL mode the newest pages may still lie in the log beside the file. This moves them into
    // the file and empties the log; otherwise intact pages from the log could hide the damage.
    cache().database().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString file = cache().database().path();
    // Closed before the file is changed, so that no open connection goes on answering from pages
    // it has in memory.
    provider.close();
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    for (const qint64 page : pages) {
        // SQLite counts pages from 1, so page n starts at (n - 1) * pageSize. With pages of 4096
        // bytes, page 3 starts at byte 8192.
        ASSERT_TRUE(damaged.seek((page - 1) * pageSize));
        damaged.write(QByteArray(pageSize, '\x5a'));
    }
    damaged.close();
    provider.openStore(tenant);
    ASSERT_TRUE(provider.store());

    // As at the next start: nothing held, the disk copy asked for first.
    store->resetAll();
    clearCalls();
    refresh(false);
    await(store->refreshGroups(false), kStandInFinishes);
    EXPECT_EQ(store->connectionsError(), std::nullopt);
    EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Ada")});
    // One whole read replaces the lost copy, with no second try.
    EXPECT_EQ(pageCalls("connections"), 1);
    EXPECT_EQ(store->groupsError(), std::nullopt);
    ASSERT_EQ(store->groups().size(), 1);

    // SQLite answers this check with the single row "ok" when it finds nothing wrong, so one step
    // is enough.
    SqliteStatement check = cache().database().prepare(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.columnText(0), QStringLiteral("ok"));
    EXPECT_TRUE(cache().directoryScope(key(DirectoryState::bookScopePart()))) << "the fresh copy is on disk";
    EXPECT_TRUE(cache().directoryScope(key(DirectoryState::groupsScopePart())));
}

// A server whose version went down (its data was reset) is believed: the
// newer-looking copy on disk goes and the fresh rows are shown.
TEST_F(ContactsLoadTest, AServerVersionResetIsAdopted)
{
    refresh(false);
    directory->connections.clear();
    addConnection(QStringLiteral("m5"), QStringLiteral("Fresh"));
    // Lower than the 10 held in memory and saved on disk.
    directory->version = 3;
    // 10 s is well inside the fresh time, hence the forced load on the next line.
    later(10);
    refresh(true);
    EXPECT_EQ(store->connectionsError(), std::nullopt);
    EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Fresh")});
    EXPECT_EQ(store->bookVersion(), 3);
    const std::optional<CachedDirectoryScope> copy = cache().directoryScope(key(DirectoryState::bookScopePart()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->version, 3);
    // The saved book has the one new row, so Ada is gone from disk as well as from the screen.
    EXPECT_EQ(DirectoryBook::fromPayload(copy->payload).connections.size(), 1);
}

// A copy written by a pass that read a newer Directory than this one (the
// server is at that newer version now) is kept, and this pass fails.
TEST_F(ContactsLoadTest, AStaleReadNeverReplacesANewerCopy)
{
    // An empty book, so if Ada turned up at the end she could only come from the rows this pass
    // read.
    const QByteArray newer = DirectoryBook{}.toPayload();
    cache().writeDirectoryScope(key(DirectoryState::bookScopePart()), 20, newer);
    int checkpoints = 0;
    // The first two checkpoints open and close the pass at version 10, so the rows agree with each
    // other. From the third on the backend reports 20, which shows that the copy at 20 is really
    // newer and not left over from a reset, as it was in the test above.
    QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, store,
                     [&](const localbackend::HttpRequest &request) {
                         if (request.jsonBody().toObject().value(QStringLiteral("p_scope")) == QLatin1String("checkpoint")
                             && ++checkpoints == 3)
                             directory->version = 20;
                     });
    refresh(false);
    EXPECT_EQ(store->connectionsError(), QStringLiteral("Directory changed during refresh. Please try again."));
    EXPECT_EQ(store->connectionPhase(), Phase::failed);
    EXPECT_EQ(cache().directoryScope(key(DirectoryState::bookScopePart()))->version, 20);
    EXPECT_EQ(cache().directoryScope(key(DirectoryState::bookScopePart()))->payload, newer);
    EXPECT_TRUE(store->connections().isEmpty()) << "the stale rows are not shown";
}

TEST_F(ContactsLoadTest, AFailureKeepsTheBookAndReadsAgainNextTime)
{
    refresh(false);
    // XX000 is PostgreSQL's code for an internal error. Unlike the 42501 used below, it says
    // nothing about access, so the book may stay.
    standIn.fail(pageProcedure(), QStringLiteral("XX000"), QStringLiteral("boom"));
    later(5);
    refresh(true);
    // The phase tells how the last load ended, not whether there are rows: Ada and version 10 stay
    // in place beside a failed phase and an error.
    EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Ada")});
    EXPECT_EQ(store->connectionPhase(), Phase::failed);
    EXPECT_EQ(store->legacyPhase(), Phase::failed);
    EXPECT_TRUE(store->connectionsError().has_value());
    EXPECT_FALSE(store->connectionsLoading());
    EXPECT_EQ(store->bookVersion(), 10);
}

TEST_F(ContactsLoadTest, LossOfAccessEmptiesTheStoreClearsTheDiskAndStopsDiskReads)
{
    refresh(false);
    // No load of groups runs in this test, so if this copy disappears it is the contacts load that
    // removed it.
    cache().writeDirectoryScope(key(DirectoryState::groupsScopePart()), 10, QByteArrayLiteral("[]"));
    // 42501 is PostgreSQL's code for insufficient privilege, which the store treats as loss of
    // access and not as a passing failure.
    standIn.fail(pageProcedure(), QStringLiteral("42501"), QStringLiteral("permission denied"));
    refresh(true);
    const std::optional<QString> denied = QStringLiteral("You don't have access to this.");
    EXPECT_EQ(store->connectionsError(), denied);
    // Groups and members were not asked for, yet they get the same error: access is lost for the
    // whole store, not for one list.
    EXPECT_EQ(store->groupsError(), denied);
    EXPECT_EQ(store->groupMembersError(), denied);
    for (const Phase phase : {store->connectionPhase(), store->legacyPhase(), store->groupsPhase(), store->membersPhase()})
        EXPECT_EQ(phase, Phase::failed);
    EXPECT_TRUE(store->connections().isEmpty());
    EXPECT_FALSE(store->diskReadAllowed());
    EXPECT_FALSE(cache().directoryScope(key(DirectoryState::bookScopePart())));
    EXPECT_FALSE(cache().directoryScope(key(DirectoryState::groupsScopePart())));
}

TEST_F(ContactsLoadTest, AfterLossOfAccessNoDiskCopyIsShownUntilTheAccessChanges)
{
    standIn.fail(pageProcedure(), QStringLiteral("42501"), QStringLiteral("permission denied"));
    refresh(false);
    ASSERT_FALSE(store->diskReadAllowed());
    localbackend::DirectoryStandIn::install(standIn.backend(), directory); // the failure goes
    // Written after the loss and quite readable, so if it is not shown, that is because disk reads
    // are off and not because there is nothing to read.
    cache().writeDirectoryScope(key(DirectoryState::bookScopePart()), 10, savedBook().toPayload());
    standIn.suspendNext(pageProcedure());
    Running load(store->refreshContacts(true));
    // The same moment at which a store that may read the disk already shows "Saved".
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->connections().isEmpty()) << "no copy is shown";
    standIn.releaseSuspended();
    ASSERT_TRUE(load.finish());
    // Only the disk is closed to the store; the backend is still asked and its rows are shown.
    EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Ada")});
}

TEST_F(ContactsLoadTest, AnAnswerArrivingAfterTheAccessWentAwayIsDropped)
{
    standIn.suspendNext(pageProcedure());
    Running load(store->refreshContacts(false));
    ASSERT_TRUE(standIn.waitForSuspended());
    // The session ends after the request was sent and before its answer is let through, so the
    // check made at the start of a load cannot catch it.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    standIn.releaseSuspended();
    ASSERT_TRUE(load.finish());
    EXPECT_TRUE(store->connections().isEmpty());
    EXPECT_FALSE(store->bookVersion());
    // The key is built from the owner the store still has, which therefore has to be set even
    // without a session.
    EXPECT_FALSE(cache().directoryScope(DirectoryState::scopeKey(*store->owner(), DirectoryState::bookScopePart())));
}

TEST_F(ContactsLoadTest, WithoutAccessTheLoadAsksToSignInAgain)
{
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    refresh(false);
    EXPECT_EQ(store->connectionsError(), QStringLiteral("Sign in again to continue."));
    // The load stops before its first checkpoint, so no request leaves without a session.
    EXPECT_TRUE(pageScopes().isEmpty());
}

TEST_F(ContactsLoadTest, MemberMatchesOfUnlinkedContactsAreKeyedByLowerCaseAddress)
{
    addLegacy(QStringLiteral("Eve"), QStringLiteral("Eve@Example.test"));
    addLegacy(QStringLiteral("Nil"), QString());
    standIn.answer(QString::fromLatin1(LegacyContactsService::kDetectOpportunitiesProcedure),
                   QJsonArray{QJsonObject{{QStringLiteral("email"), QStringLiteral("EVE@example.test")},
                                          {QStringLiteral("member_id"), uuidText(QUuid::createUuid())},
                                          {QStringLiteral("display_name"), QStringLiteral("Eve M")},
                                          {QStringLiteral("connection_status"), QStringLiteral("direct")},
                                          {QStringLiteral("already_linked"), false}}});
    refresh(false);
    const QList<QJsonObject> sent = standIn.callsOf(QString::fromLatin1(LegacyContactsService::kDetectOpportunitiesProcedure));
    ASSERT_EQ(sent.size(), 1);
    // Contacts without an address are left out, and Eve's is sent as it was entered. The
    // lower-case form serves as the key of the map, not as the text of the request.
    EXPECT_EQ(sent[0].value(QStringLiteral("p_emails")).toArray(), QJsonArray{QStringLiteral("Eve@Example.test")});
    ASSERT_TRUE(store->opportunityMap().contains(QStringLiteral("eve@example.test")));
    // Both iterators must belong to one table. They do, because unifiedContacts() returns the same
    // object until one of its inputs changes.
    const auto row = std::find_if(store->unifiedContacts().cbegin(), store->unifiedContacts().cend(),
                                  [](const UnifiedContact &c) { return c.displayName == QLatin1String("Eve"); });
    ASSERT_NE(row, store->unifiedContacts().cend());
    // A member with status "direct" who is not linked yet can be linked.
    EXPECT_EQ(row->opportunity.kind, OpportunityState::Case::canLink);
}

// 1,200 of the book's contacts share a member's address: the member matches
// are asked in parts the service answers whole, so none is lost at its
// 1,000-row cap.
TEST_F(ContactsLoadTest, MemberMatchesOfALargeBookAreAskedInParts)
{
    for (int i = 0; i < 1200; ++i) {
        const QString email = QStringLiteral("shared%1@net.test").arg(i);
        addLegacy(QStringLiteral("Shared%1").arg(i), email);
        const QString member = uuidText(QUuid::createUuid()).toLower();
        addMemberDetail(member, QStringLiteral("Member %1").arg(i), std::nullopt);
        // This is what makes the backend find a match: member i has the same address as contact i.
        // The key must be the lower-case text used in the line above, or operator[] would make a
        // new entry.
        directory->memberDetails[member].insert(QStringLiteral("preferred_email"), email);
    }
    refresh(false);
    // The matches may still be coming in when the load returns, so the size of the map is waited
    // for and not read at once.
    ASSERT_TRUE(waitUntil([&] { return store->opportunityMap().size() >= 1200; }, kStandInFinishes))
        << store->opportunityMap().size() << " matches";
    // Each address here belongs to one member, so fewer than 1,000 addresses in a request means
    // fewer than 1,000 rows in its answer.
    for (const QJsonObject &call : standIn.callsOf(QString::fromLatin1(LegacyContactsService::kDetectOpportunitiesProcedure)))
        EXPECT_LT(call.value(QStringLiteral("p_emails")).toArray().size(), 1000);
}

} // namespace
} // namespace orvo::test
