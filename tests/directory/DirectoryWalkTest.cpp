#include "directory/DirectoryServiceTestSupport.h"

#include "platform/async/CancelledError.h"

#include <QTest>

namespace orvo::test {
namespace {

using localbackend::RpcCall;
using localbackend::RpcResult;

// Pads n with zeros to twelve decimal digits, so 4 ends in 000000000004. The fixed width makes the
// text order of the ids equal their numeric order, which matters because the ids serve as page
// cursors.
QString legacyId(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

class DirectoryWalkTest : public DirectoryServiceTest
{
protected:
    // Ids and names count from 1 while the Directory's list counts from 0, so legacy[3] is
    // "Contact 4" with legacyId(4).
    void addContacts(int count)
    {
        for (int n = 1; n <= count; ++n)
            addLegacy(legacyId(n), QStringLiteral("Contact %1").arg(n));
    }

    QStringList namesOf(const QList<LegacyContact> &contacts)
    {
        QStringList names;
        for (const LegacyContact &c : contacts)
            names.append(c.displayName);
        return names;
    }

    // Answers the page procedure from a script: the checkpoint, then one
    // scripted page per call of the scope.
    void scriptPages(QList<QJsonObject> pages, qint64 version = 4)
    {
        // The handler outlives this call and uses up the script over several requests, so the list
        // is held by a shared pointer. Its captures are const in the lambda, but the list behind
        // the pointer can still be changed.
        auto remaining = std::make_shared<QList<QJsonObject>>(std::move(pages));
        standIn.rest().setRpc(pageProcedure(), [remaining, version](const RpcCall &call) {
            QJsonObject page{{QStringLiteral("actor"), QString::fromLatin1(StandIn::kUserId)},
                             {QStringLiteral("tenant"), uuidText(kDirectoryTenant)},
                             {QStringLiteral("version"), version},
                             {QStringLiteral("complete"), true},
                             {QStringLiteral("restart"), false},
                             {QStringLiteral("rows"), QJsonArray()}};
            // A checkpoint takes nothing from the script, so pages are written without counting
            // checkpoints. Once the script is used up, page calls get the default answer too:
            // complete, with no rows.
            if (call.params.value(QStringLiteral("p_scope")).toString() != QLatin1String("checkpoint")
                && !remaining->isEmpty()) {
                const QJsonObject scripted = remaining->takeFirst();
                // Scripted keys replace the defaults and the others stay, so a page can override
                // just "actor" and keep the right tenant and version.
                for (auto it = scripted.begin(); it != scripted.end(); ++it)
                    page.insert(it.key(), it.value());
            }
            return RpcResult::value(page);
        });
    }

    // Leaves out actor, tenant, version and restart, which scriptPages fills in. A page is
    // unfinished unless told otherwise, so by default its cursor has to lead on to another page.
    static QJsonObject pageOf(QStringList groupIds, QJsonValue next, bool complete = false)
    {
        QJsonArray rows;
        for (const QString &id : groupIds)
            rows.append(id);
        return {{QStringLiteral("rows"), rows}, {QStringLiteral("next"), next}, {QStringLiteral("complete"), complete}};
    }

    // The rows of this scope are decoded as plain strings, so a scripted page needs only ids and
    // no full records. The person is a random id, since the scripted handler does not look at it.
    QCoro::Task<QList<QString>> memberships()
    {
        return service().walkScope<QString>(access(), QStringLiteral("memberships"), std::nullopt,
                                            DirectoryPerson{std::nullopt, QUuid::createUuid()});
    }
};

// Five rows at two a page make pages of 2, 2 and 1, hence three page calls between the
// checkpoints. The cursors are the last ids of the pages before: legacyId(2), then legacyId(4).
TEST_F(DirectoryWalkTest, ReadsAThreePageScopeBetweenTwoCheckpoints)
{
    directory->pageSize = 2;
    addContacts(5);
    const QList<LegacyContact> contacts = run(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy")));
    EXPECT_EQ(namesOf(contacts), (QStringList{"Contact 1", "Contact 2", "Contact 3", "Contact 4", "Contact 5"}));
    EXPECT_EQ(pageScopes(), (QStringList{"checkpoint", "legacy", "legacy", "legacy", "checkpoint"}));
    const QList<QJsonObject> calls = standIn.callsOf(pageProcedure());
    // The opening checkpoint sends no version because it is the call that finds it out. The first
    // page sends that version but no p_after, as there is no cursor yet.
    EXPECT_EQ(keysOf(calls[0]), QStringList{QStringLiteral("p_scope")});
    EXPECT_EQ(keysOf(calls[1]), (QStringList{QStringLiteral("p_scope"), QStringLiteral("p_version")}));
    EXPECT_EQ(calls[2].value(QStringLiteral("p_after")).toString(), legacyId(2));
    EXPECT_EQ(calls[3].value(QStringLiteral("p_after")).toString(), legacyId(4));
}

TEST_F(DirectoryWalkTest, AVersionThatMovesOnceIsReadAgainAndSucceeds)
{
    directory->pageSize = 2;
    addContacts(5);
    directory->pendingVersionMoves = 1;
    const QList<LegacyContact> contacts = run(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy")));
    EXPECT_EQ(contacts.size(), 5);
    // The second page met the moved version and asked for a restart; the
    // second attempt read all three pages at the new version.
    EXPECT_EQ(pageScopes(), (QStringList{"checkpoint", "legacy", "legacy", "checkpoint", "legacy", "legacy",
                                         "legacy", "checkpoint"}));
}

// An attempt that runs to its end costs two checkpoints, so six stand for three full attempts. A
// restart answered by a page, as in the test before, ends its attempt without the closing
// checkpoint and would give a lower count.
TEST_F(DirectoryWalkTest, ThreeMovesEndInChangedAfterSixCheckpoints)
{
    addContacts(3);
    directory->pendingVersionMoves = 3;
    const std::optional<DirectoryWalkError> error =
        runExpecting<DirectoryWalkError>(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy")));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->value(), DirectoryWalkError::Case::changed);
    EXPECT_EQ(error->description(), QStringLiteral("Directory changed during refresh. Please try again."));
    EXPECT_EQ(pageScopes().count(QStringLiteral("checkpoint")), 6);
}

// Two pages are needed for three rows. Rows kept from an abandoned attempt would show up here as
// "Contact 1" and "Contact 2" twice.
TEST_F(DirectoryWalkTest, RestartsInTwoAttemptsKeepOnlyTheThirdAttemptsRows)
{
    directory->pageSize = 2;
    addContacts(3);
    directory->pendingVersionMoves = 2;
    const QList<LegacyContact> contacts = run(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy")));
    EXPECT_EQ(namesOf(contacts), (QStringList{"Contact 1", "Contact 2", "Contact 3"}));
}

// One script that must fail as an invalid page; the name is printed with a failed check to tell
// the cases apart.
struct CursorCase
{
    const char *name;
    QList<QJsonObject> pages;
};

TEST_F(DirectoryWalkTest, PagesThatDoNotLeadOnAreInvalid)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, a surrogate pair in UTF-16
    const QString fullwidth = QString::fromUtf8("\xEF\xBC\xA1"); // U+FF21: above the pair in UTF-16, below by code point
    // An unfinished page needs rows and a cursor that is not empty and sorts strictly after the
    // one before. In the last case UTF-16 would compare 0xD83D with 0xFF21 and see a step forward,
    // while the code points go from 0x1F600 back to 0xFF21. A walk that wrongly went on would run
    // past the script, get the default complete page and succeed, so the missing error shows the
    // mistake.
    const CursorCase cases[] = {
        {"empty first cursor", {pageOf({"g1"}, QString())}},
        {"no cursor", {pageOf({"g1"}, QJsonValue::Null)}},
        {"equal cursor", {pageOf({"g1"}, QStringLiteral("m")), pageOf({"g2"}, QStringLiteral("m"))}},
        {"cursor sorts before", {pageOf({"g1"}, QStringLiteral("m")), pageOf({"g2"}, QStringLiteral("k"))}},
        {"no rows", {pageOf({}, QStringLiteral("m"))}},
        {"larger only in UTF-16", {pageOf({"g1"}, smile), pageOf({"g2"}, fullwidth)}},
    };
    for (const CursorCase &c : cases) {
        scriptPages(c.pages);
        const std::optional<DirectoryWalkError> error = runExpecting<DirectoryWalkError>(memberships());
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->value(), DirectoryWalkError::Case::invalidPage) << c.name;
        EXPECT_EQ(error->description(), QStringLiteral("The complete Directory could not be verified.")) << c.name;
    }
}

// The first script is the reverse of the "larger only in UTF-16" case: 0xFF21 to 0x1F600 is a step
// forward by code point. In the second, the first cursor becomes the single character U+00E9 in
// NFC, a prefix of the next cursor, and so sorts before it.
TEST_F(DirectoryWalkTest, CursorsCompareByCodePointsOfTheirCanonicalForm)
{
    const QString fullwidth = QString::fromUtf8("\xEF\xBC\xA1");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString decomposed = QStringLiteral("e\u0301");   // é decomposed...
    const QString composedLater = QStringLiteral("\u00E9z"); // ...sorts before é followed by z once both are NFC
    scriptPages({pageOf({"g1"}, fullwidth), pageOf({"g2"}, smile), pageOf({"g3"}, QJsonValue::Null, true)});
    EXPECT_EQ(run(memberships()), (QList<QString>{"g1", "g2", "g3"}));
    scriptPages({pageOf({"g1"}, decomposed), pageOf({"g2"}, composedLater), pageOf({"g3"}, QJsonValue::Null, true)});
    EXPECT_EQ(run(memberships()).size(), 3);
}

// The rules for cursors and empty pages hold only while more pages follow. A complete page may
// carry a cursor, which is not followed, or have no rows at all, and walkScope keeps repeated ids
// as they came.
TEST_F(DirectoryWalkTest, ALastPageKeepsItsRowsAndIgnoresItsCursor)
{
    scriptPages({pageOf({"g1", "g1"}, QStringLiteral("z"), true)});
    EXPECT_EQ(run(memberships()), (QList<QString>{"g1", "g1"}));
    scriptPages({pageOf({}, QJsonValue::Null, true)});
    EXPECT_TRUE(run(memberships()).isEmpty());
}

// A read beside the list a store holds answers what the server holds, and
// while every page is the held rows in order it answers the held list itself
// (the two are held once). A changed row's unchanged texts are the held ones.
TEST_F(DirectoryWalkTest, AReadBesideTheHeldListAnswersItWhileItIsUnchanged)
{
    directory->pageSize = 2;
    addContacts(5);
    const QList<LegacyContact> held = run(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy")));
    const QList<QJsonObject> original = directory->legacy;
    // Runs the page loop through walk with a body of its own, to hand it the held list and a
    // function that reuses held texts.
    const auto readBeside = [this, &held] {
        const DirectoryScopeRequest request =
            service().fetchScopePage(QStringLiteral("legacy"), std::nullopt, std::nullopt);
        DirectoryWalkBody<QList<LegacyContact>> body = [request, &held](DirectoryAccess resolved, qint64 version) {
            return directoryPageLoop<LegacyContact>(
                std::move(resolved), version, request, CancelToken(),
                DirectoryHeldRows<LegacyContact>{held, [&held](QList<LegacyContact> &rows) {
                                                     // Only a text that is already equal is assigned, so
                                                     // the value stays the same and just the buffer
                                                     // changes: QString shares its data on assignment,
                                                     // and the row then points at the held characters.
                                                     for (LegacyContact &row : rows) {
                                                         for (const LegacyContact &was : held) {
                                                             if (was.id == row.id && was.firstName == row.firstName)
                                                                 row.firstName = was.firstName;
                                                         }
                                                     }
                                                 }});
        };
        return run(service().walk<QList<LegacyContact>>(access(), std::move(body)));
    };
    // Leaves first_name as it was, so a changed row still has one text that must come from the
    // held list.
    const auto setName = [this](int row, const QString &name) {
        directory->legacy[row].insert(QStringLiteral("display_name"), name);
        directory->legacy[row].insert(QStringLiteral("last_name"), name);
    };
    struct Case {
        const char *name;
        std::function<void()> change;
        bool heldList;
    };
    // The held pages are rows 1-2, 3-4 and 5. Changing index 3 lets the first page match before
    // the second differs. With the last row gone, what is read is a mere prefix of the held list,
    // and with one added the held list is a prefix of what is read; neither may be answered with
    // the held list.
    const Case cases[] = {
        {"unchanged", [] {}, true},
        {"the first row changed", [&] { setName(0, QStringLiteral("Contact 1b")); }, false},
        {"a row inside the second page changed", [&] { setName(3, QStringLiteral("Contact 4b")); }, false},
        {"the last row gone", [this] { directory->legacy.removeLast(); }, false},
        {"a row added at the end", [this] { addLegacy(legacyId(6), QStringLiteral("Contact 6")); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        directory->legacy = original;
        c.change();
        // A plain walk over the same rows gives the expected values, so reuse is checked apart
        // from content.
        const QList<LegacyContact> expected = run(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy")));
        const QList<LegacyContact> read = readBeside();
        EXPECT_EQ(read, expected);
        // Equal lists are not enough here: isSharedWith is true only when both use the same
        // storage.
        EXPECT_EQ(read.isSharedWith(held), c.heldList);
        // The sizes differ when a row is removed or added, so the buffers are compared for the two
        // renaming cases. constData gives addresses, and equal ones prove that the text is shared.
        if (!c.heldList && read.size() == held.size()) {
            for (qsizetype i = 0; i < read.size(); ++i)
                EXPECT_EQ(read.at(i).firstName.constData(), held.at(i).firstName.constData()) << i;
        }
    }
}

// A foreign tenant in the opening checkpoint stops the walk after one call. In the second half the
// checkpoint is right and the first page names another actor, so two calls are made and no closing
// checkpoint follows.
TEST_F(DirectoryWalkTest, AnotherWorkspaceOrOperatorCancelsWithoutFurtherCalls)
{
    addContacts(1);
    directory->answerAsTenant = kOtherTenant;
    EXPECT_TRUE(runExpecting<CancelledError>(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy"))));
    EXPECT_EQ(pageScopes(), QStringList{QStringLiteral("checkpoint")});

    standIn.clearRequests();
    scriptPages({QJsonObject{{QStringLiteral("actor"), uuidText(QUuid::createUuid())}}});
    EXPECT_TRUE(runExpecting<CancelledError>(memberships()));
    EXPECT_EQ(standIn.rpcRequests(pageProcedure()).size(), 2); // the checkpoint and the foreign page
}

TEST_F(DirectoryWalkTest, WithoutAnAccessTheCheckpointNamesItWithGenerationZero)
{
    std::optional<DirectoryAccess> seen;
    // The outer lambda is a plain function that notes the access and returns the task of an inner
    // coroutine without captures, so no coroutine frame depends on a lambda object that may be
    // gone.
    DirectoryWalkBody<int> body = [&seen](DirectoryAccess resolved, qint64) -> QCoro::Task<int> {
        seen = resolved;
        return []() -> QCoro::Task<int> { co_return 1; }();
    };
    EXPECT_EQ(run(service().walk<int>(std::nullopt, body)), 1);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, access(0));
}

// The path of the error names the exact spot: a key missing from the page itself, then a number
// where a row needs a boolean, with the row's index counted from 0.
TEST_F(DirectoryWalkTest, AnAnswerWithoutRestartOrWithABadRowFailsToDecode)
{
    standIn.answer(pageProcedure(), QJsonObject{{QStringLiteral("actor"), QString::fromLatin1(StandIn::kUserId)},
                                                {QStringLiteral("tenant"), uuidText(kDirectoryTenant)},
                                                {QStringLiteral("version"), 1},
                                                {QStringLiteral("complete"), true},
                                                {QStringLiteral("rows"), QJsonArray()}});
    EXPECT_EQ(runExpecting<JsonError>(memberships())->path(), QStringLiteral("restart"));

    addContacts(2);
    directory->legacy[1].insert(QStringLiteral("is_vip"), 1);
    // Puts the Directory back in place of the fixed answer set above, which would otherwise still
    // be given to the next walk.
    localbackend::DirectoryStandIn::install(*backend, directory);
    EXPECT_EQ(runExpecting<JsonError>(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy")))->path(),
              QStringLiteral("rows[1].is_vip"));
}

TEST_F(DirectoryWalkTest, TheNextPageIsAskedForBeforeThisPagesRowsAreDecoded)
{
    // The first page's only row is bad: the page after it, named by the
    // header, was already asked for when the row failed, and its answer
    // changes nothing.
    directory->pageSize = 1;
    addContacts(3);
    directory->legacy[0].insert(QStringLiteral("is_vip"), 1);
    localbackend::DirectoryStandIn::install(*backend, directory);
    EXPECT_EQ(runExpecting<JsonError>(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy")))->path(),
              QStringLiteral("rows[0].is_vip"));
    // The second "legacy" is the page asked for ahead of time. A walk that fails to decode sends
    // no closing checkpoint.
    EXPECT_EQ(pageScopes(), (QStringList{"checkpoint", "legacy", "legacy"}));
    EXPECT_EQ(standIn.callsOf(pageProcedure())[2].value(QStringLiteral("p_after")).toString(), legacyId(1));
}

TEST_F(DirectoryWalkTest, CancellingMidWalkAbortsTheRequestInFlight)
{
    addContacts(3);
    directory->pageSize = 1;
    CancelToken token;
    // The next call of the procedure is the opening checkpoint, so the walk is held before it
    // knows a version or has asked for a page.
    standIn.suspendNext(pageProcedure());
    QCoro::Task<QList<LegacyContact>> walk =
        service().walkScope<LegacyContact>(access(), QStringLiteral("legacy"), std::nullopt, std::nullopt, token);
    // Three states are told apart: no value while the walk runs, a null pointer when it succeeded,
    // and an exception when it threw.
    auto state = std::make_shared<std::optional<std::exception_ptr>>();
    // The task and the outcome are parameters rather than captures, so the coroutine's frame owns
    // them while it is suspended.
    auto drive = [](QCoro::Task<QList<LegacyContact>> task,
                    std::shared_ptr<std::optional<std::exception_ptr>> outcome) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
            *outcome = nullptr;
        } catch (...) {
            *outcome = std::current_exception();
        }
    };
    // QCoro tasks start at once, so the walk runs up to the held request without being awaited
    // here.
    drive(std::move(walk), state);
    ASSERT_TRUE(standIn.waitForSuspended());
    token.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&state] { return state->has_value(); }, 5000));
    ASSERT_TRUE(**state);
    EXPECT_THROW(std::rethrow_exception(**state), CancelledError);
    // Lets the held answer go and gives the event loop time, so that a walk still alive would send
    // its first page call and raise the count above one.
    standIn.releaseSuspended();
    QTest::qWait(100);
    EXPECT_EQ(standIn.rpcRequests(pageProcedure()).size(), 1); // nothing after the held checkpoint
}

// Call 0 is the checkpoint and call 1 the page. An id the person lacks is left out of the
// parameters, and a person with neither id is refused before even a checkpoint is sent.
TEST_F(DirectoryWalkTest, MembershipsSendOnlyThePersonsIdsAndAnswerASet)
{
    const QString group = QStringLiteral("G-1");
    const QUuid member = QUuid::createUuid();
    directory->groups.append(QJsonObject{{QStringLiteral("group_id"), group},
                                         {QStringLiteral("tenant_id"), uuidText(kDirectoryTenant)}});
    directory->groupMembers[group] = {QJsonObject{{QStringLiteral("member_id"), uuidText(member).toLower()}}};
    const QSet<QString> ids = run(service().groupIdsContaining(DirectoryPerson{std::nullopt, member}));
    EXPECT_EQ(ids, QSet<QString>{group});
    const QJsonObject page = standIn.callsOf(pageProcedure()).at(1);
    EXPECT_EQ(page.value(QStringLiteral("p_member")).toString(), uuidText(member));
    EXPECT_FALSE(page.contains(QStringLiteral("p_contact")));

    standIn.clearRequests();
    EXPECT_TRUE(runExpecting<DirectoryError>(service().groupIdsContaining(DirectoryPerson{})));
    EXPECT_TRUE(standIn.rpcRequests(pageProcedure()).isEmpty());
}

// Group b is newest, and a and c share a time, so they keep the order in which they were read.
// Group x has the latest time of all and would come first if another workspace's rows were let in.
TEST_F(DirectoryWalkTest, GroupsComeNewestFirstWithTiesInWalkOrder)
{
    auto addGroup = [this](const char *id, const char *updated) {
        directory->groups.append(QJsonObject{{QStringLiteral("group_id"), QString::fromLatin1(id)},
                                             {QStringLiteral("tenant_id"), uuidText(kDirectoryTenant)},
                                             {QStringLiteral("name"), QString::fromLatin1(id)},
                                             {QStringLiteral("member_count"), 0},
                                             {QStringLiteral("created_at"), QStringLiteral("2026-05-01T00:00:00Z")},
                                             {QStringLiteral("updated_at"), QString::fromLatin1(updated)}});
    };
    addGroup("a", "2026-05-02T10:00:00Z");
    addGroup("b", "2026-05-03T09:00:00Z");
    addGroup("c", "2026-05-02T10:00:00Z");
    addGroup("x", "2026-05-09T10:00:00Z");
    directory->groups.last().insert(QStringLiteral("tenant_id"), uuidText(kOtherTenant));
    QStringList order;
    for (const GroupRow &row : run(service().fetchGroups()))
        order.append(row.groupId);
    EXPECT_EQ(order, (QStringList{"b", "a", "c"}));
}

// Given the current version, the read makes its two checkpoints and answers no value, which is
// distinct from an empty list. Given no version, it has to read the rows. They are stored as zoe,
// Ana, so the order comes from the sort.
TEST_F(DirectoryWalkTest, GroupMembersAreReadOnlyWhenTheVersionMovedAndComeSortedByName)
{
    const QString group = QStringLiteral("G-1");
    directory->groups.append(QJsonObject{{QStringLiteral("group_id"), group},
                                         {QStringLiteral("tenant_id"), uuidText(kDirectoryTenant)}});
    directory->groupMembers[group] = {
        QJsonObject{{QStringLiteral("member_id"), QStringLiteral("1")}, {QStringLiteral("display_name"), QStringLiteral("zoe")},
                    {QStringLiteral("added_at"), QStringLiteral("t")}},
        QJsonObject{{QStringLiteral("member_id"), QStringLiteral("2")}, {QStringLiteral("display_name"), QStringLiteral("Ana")},
                    {QStringLiteral("added_at"), QStringLiteral("t")}}};
    EXPECT_FALSE(run(service().readGroupMembers(access(), group, directory->version)).has_value());
    EXPECT_EQ(pageScopes(), (QStringList{"checkpoint", "checkpoint"}));
    const std::optional<QList<GroupMemberRow>> rows = run(service().readGroupMembers(access(), group, std::nullopt));
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->at(0).displayName, QStringLiteral("Ana"));
    // Calls 0 and 1 are the checkpoints of the first read and call 2 opens the second, so call 3
    // is its page.
    EXPECT_EQ(standIn.callsOf(pageProcedure()).at(3).value(QStringLiteral("p_group")).toString(), group);
}

// A limit of 250 is sent as 100. The whole parameter object is compared, so a key sent with an
// empty text would fail the test.
TEST_F(DirectoryWalkTest, TheListReadLeavesEmptyTextsOutAndCapsTheLimit)
{
    run(service().listDirectory(QString(), QString(), 250));
    const QJsonObject params = standIn.callsOf(QString::fromLatin1(DirectoryService::kDirectoryListProcedure)).at(0);
    EXPECT_EQ(params, (QJsonObject{{QStringLiteral("p_limit"), 100}}));
}

} // namespace
} // namespace orvo::test
