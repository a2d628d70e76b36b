#include "directory/state/DirectoryStateTestSupport.h"

#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"

namespace orvo::test {
namespace {

using Phase = CacheScopePhase;

// GoogleTest builds a new fixture for each test, so groups, faults and recorded calls set on its
// members start afresh.
class GroupsLoadTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        // Set after the base set-up, so that tests begin at version 4; saved copies written below
        // with 4 therefore count as current.
        directory->version = 4;
    }

    // Names come back in the store's own order, unsorted, so comparing the list checks the
    // ordering as well as the content.
    QStringList groupNames() const
    {
        QStringList names;
        for (const GroupRow &group : store->groups())
            names.append(group.name);
        return names;
    }

    QStringList memberNames() const
    {
        QStringList names;
        for (const GroupMemberRow &member : store->selectedGroupMembers())
            names.append(member.displayName);
        return names;
    }
};

// Newest change first by plain text order; equal texts keep the page order.
TEST_F(GroupsLoadTest, GroupsAreListedNewestChangeFirst)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("Zeta"), QStringLiteral("2026-01-01T00:00:00Z"));
    addGroup(QStringLiteral("g2"), QStringLiteral("Alpha"), QStringLiteral("2026-03-01T00:00:00Z"));
    // Shares its time with g1 but is added later, so Zeta must stay ahead of Tie; a tie broken by
    // name would swap them.
    addGroup(QStringLiteral("g3"), QStringLiteral("Tie"), QStringLiteral("2026-01-01T00:00:00Z"));
    await(store->refreshGroups(false), kStandInFinishes);
    EXPECT_EQ(groupNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta"), QStringLiteral("Tie")}));
    EXPECT_EQ(store->groupsPhase(), Phase::current);
    EXPECT_EQ(cache().directoryScope(key(DirectoryState::groupsScopePart()))->version, 4);
}

TEST_F(GroupsLoadTest, ACopyOfTheCurrentVersionIsKeptWithoutReadingGroupPages)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("Backend"), QStringLiteral("2026-01-01T00:00:00Z"));
    // The saved copy holds a group the backend does not have, so the name shown tells which source
    // the list came from: "Saved" for the disk, "Backend" for a page read.
    cache().writeDirectoryScope(key(DirectoryState::groupsScopePart()), 4,
                                QByteArrayLiteral(R"([{"group_id":"g9","name":"Saved","member_count":2,)"
                                                  R"("updated_at":"2026-01-01","created_at":"2026-01-01"}])"));
    await(store->refreshGroups(false), kStandInFinishes);
    EXPECT_EQ(groupNames(), QStringList{QStringLiteral("Saved")});
    // Two checkpoint reads and no groups page: comparing versions was enough to accept the saved
    // copy.
    EXPECT_EQ(pageScopes(), (QStringList{QStringLiteral("checkpoint"), QStringLiteral("checkpoint")}));
    EXPECT_EQ(store->groupsPhase(), Phase::current);

    // Forgets the calls of the first refresh, so the next check sees only what the second one
    // sends.
    clearCalls();
    await(store->refreshGroups(false), kStandInFinishes);
    EXPECT_TRUE(pageScopes().isEmpty()) << "fresh for 300 s";

    directory->version = 5;
    // Passing true gets past the freshness period, which would otherwise still cover the check
    // just made; the saved version 4 no longer matches 5, so the pages are read and replace
    // "Saved".
    await(store->refreshGroups(true), kStandInFinishes);
    EXPECT_EQ(groupNames(), QStringList{QStringLiteral("Backend")});
}

TEST_F(GroupsLoadTest, AFailureKeepsTheListAndShowsTheError)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("Kept"), QStringLiteral("2026-01-01T00:00:00Z"));
    await(store->refreshGroups(false), kStandInFinishes);
    standIn.fail(pageProcedure(), QStringLiteral("XX000"), QStringLiteral("boom"));
    // Must be true as well: the list was loaded a moment ago, and an unforced refresh would count
    // it as fresh and never meet the fault.
    await(store->refreshGroups(true), kStandInFinishes);
    EXPECT_EQ(groupNames(), QStringList{QStringLiteral("Kept")});
    EXPECT_EQ(store->groupsPhase(), Phase::failed);
    EXPECT_TRUE(store->groupsError().has_value());
    EXPECT_FALSE(store->groupsLoading());
}

TEST_F(GroupsLoadTest, MembersAreSortedByNameIgnoringCaseAndHiddenUnderOtherGroups)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
    addGroup(QStringLiteral("g2"), QStringLiteral("Two"), QStringLiteral("2026-01-01"));
    addGroupMember(QStringLiteral("g1"), QStringLiteral("m1"), QStringLiteral("bob"));
    addGroupMember(QStringLiteral("g1"), QStringLiteral("m2"), QStringLiteral("Al"));
    // Differs from m1 only in case. A case-sensitive sort would give Al, BOB, bob; ignoring case
    // the two tie, and bob, added first, stays ahead.
    addGroupMember(QStringLiteral("g1"), QStringLiteral("m3"), QStringLiteral("BOB"));
    await(store->loadGroupMembers(QStringLiteral("g1")), kStandInFinishes);
    EXPECT_EQ(memberNames(), (QStringList{QStringLiteral("Al"), QStringLiteral("bob"), QStringLiteral("BOB")}));
    EXPECT_EQ(store->membersPhase(), Phase::current);
    EXPECT_EQ(store->selectedMembers(QStringLiteral("g1")).size(), 3);
    EXPECT_TRUE(store->selectedMembers(QStringLiteral("g2")).isEmpty());
    EXPECT_TRUE(cache().directoryScope(key(DirectoryState::membersScopePart(QStringLiteral("g1")))));
}

TEST_F(GroupsLoadTest, OpeningAnotherGroupWhileOneLoadsDropsTheFirstAnswer)
{
    addGroup(QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("2026-01-01"));
    addGroup(QStringLiteral("y"), QStringLiteral("Y"), QStringLiteral("2026-01-01"));
    addGroupMember(QStringLiteral("x"), QStringLiteral("m1"), QStringLiteral("In X"));
    addGroupMember(QStringLiteral("y"), QStringLiteral("m2"), QStringLiteral("In Y"));
    standIn.suspendNext(pageProcedure());
    Running openX(store->loadGroupMembers(QStringLiteral("x")));
    // Waits until x's call is really held; otherwise y's load could be the one that gets
    // suspended.
    ASSERT_TRUE(standIn.waitForSuspended());
    Running openY(store->loadGroupMembers(QStringLiteral("y")));
    // Checked before y has answered: the switch of group takes effect at once, and the list is
    // empty rather than showing another group's members.
    EXPECT_EQ(store->groupMembersGroupId(), QStringLiteral("y"));
    EXPECT_TRUE(store->selectedGroupMembers().isEmpty());
    ASSERT_TRUE(openY.finish());
    // Released only after y is finished, so x's answer arrives last. If it were not dropped, "In
    // X" would replace y's members here.
    standIn.releaseSuspended();
    ASSERT_TRUE(openX.finish());
    EXPECT_EQ(memberNames(), QStringList{QStringLiteral("In Y")});
    EXPECT_EQ(store->groupMembersGroupId(), QStringLiteral("y"));
    EXPECT_EQ(store->membersPhase(), Phase::current);
    EXPECT_FALSE(store->groupMembersLoading());
}

TEST_F(GroupsLoadTest, OpeningTheGroupThatLoadsJoinsItsLoad)
{
    addGroup(QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("2026-01-01"));
    addGroupMember(QStringLiteral("x"), QStringLiteral("m1"), QStringLiteral("In X"));
    standIn.suspendNext(pageProcedure());
    Running first(store->loadGroupMembers(QStringLiteral("x")));
    ASSERT_TRUE(standIn.waitForSuspended());
    Running second(store->loadGroupMembers(QStringLiteral("x")));
    // Both loads are started before the release, so the second one finds the first still running.
    standIn.releaseSuspended();
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    // A second load of its own would have made this 2.
    EXPECT_EQ(pageCalls("members"), 1);
}

TEST_F(GroupsLoadTest, AGroupTheBackendNoLongerFindsEmptiesItsMembers)
{
    addGroup(QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("2026-01-01"));
    addGroupMember(QStringLiteral("x"), QStringLiteral("m1"), QStringLiteral("In X"));
    await(store->loadGroupMembers(QStringLiteral("x")), kStandInFinishes);
    ASSERT_EQ(memberNames(), QStringList{QStringLiteral("In X")});

    // Decided by the code, never by the message's words.
    struct Case
    {
        int status;
        const char *code;
        const char *message;
        // Whether the members already held outlast the failed load.
        bool keepsMembers;
    };
    // The first two cases say "Group not found" yet keep the members, while the last two use other
    // words and empty them, so matching on the message would fail all four.
    for (const Case &c : {Case{500, "XX000", "Group not found", true}, Case{400, "P0001", "Group not found", true},
                          Case{404, "P0002", "no group x in this workspace", false}, Case{404, "PT404", "gone", false}}) {
        SCOPED_TRACE(std::string(c.code) + ' ' + c.message);
        // Runs without a fault to bring the members back after a case that emptied them, so that
        // each case starts from the same list.
        await(store->loadGroupMembers(QStringLiteral("x")), kStandInFinishes);
        ASSERT_EQ(memberNames(), QStringList{QStringLiteral("In X")});
        standIn.addFault(StandIn::rpcMatch(pageProcedure()),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(
                             c.status, QJsonObject{{QStringLiteral("code"), QString::fromLatin1(c.code)},
                                                   {QStringLiteral("message"), QString::fromLatin1(c.message)},
                                                   {QStringLiteral("details"), QJsonValue()},
                                                   {QStringLiteral("hint"), QJsonValue()}}))
                             .persistent());
        await(store->loadGroupMembers(QStringLiteral("x")), kStandInFinishes);
        // The fault is persistent and would also break the restoring load of the next round.
        standIn.clearFaults();
        EXPECT_EQ(store->selectedGroupMembers().isEmpty(), !c.keepsMembers);
        // The same fixed text is expected in all four cases, so the backend's message does not
        // reach this error.
        EXPECT_EQ(store->groupMembersError(), QStringLiteral("Group members could not be refreshed."));
        EXPECT_EQ(store->membersPhase(), Phase::failed);
        // The load just before succeeded, yet the failure leaves no check time behind.
        EXPECT_FALSE(store->membersCheckedAt());
    }
}

TEST_F(GroupsLoadTest, ReloadingTheGroupHeldKeepsItsMembersAndSkipsTheDisk)
{
    addGroup(QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("2026-01-01"));
    addGroupMember(QStringLiteral("x"), QStringLiteral("m1"), QStringLiteral("In X"));
    await(store->loadGroupMembers(QStringLiteral("x")), kStandInFinishes);
    // Replaces the disk copy with an empty list at the matching version 4. A reload that read the
    // disk would accept it and lose "In X".
    cache().writeDirectoryScope(key(DirectoryState::membersScopePart(QStringLiteral("x"))), 4, QByteArrayLiteral("[]"));
    clearCalls();
    standIn.suspendNext(pageProcedure());
    Running reload(store->loadGroupMembers(QStringLiteral("x")));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(memberNames(), QStringList{QStringLiteral("In X")});
    // The phase drops back from current while the held members are being checked, though they stay
    // visible.
    EXPECT_EQ(store->membersPhase(), Phase::incomplete);
    standIn.releaseSuspended();
    ASSERT_TRUE(reload.finish());
    // No members page was read either, so the names below can only come from what the store
    // already held in memory.
    EXPECT_EQ(pageScopes(), (QStringList{QStringLiteral("checkpoint"), QStringLiteral("checkpoint")}));
    EXPECT_EQ(memberNames(), QStringList{QStringLiteral("In X")});
}

} // namespace
} // namespace orvo::test
