// The stand-in's Directory kept across a restart: what a save wrote is what
// the next start takes back, whichever of the groups' members a write
// touched, and a state kept by earlier builds still reads.
#include "localbackend/directory/DirectoryStandIn.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Two rows made here differ only by member_id, so a row that ends up under the wrong group shows
// as inequality.
QJsonObject memberRow(const QString &id)
{
    return QJsonObject{{QStringLiteral("member_id"), id}, {QStringLiteral("member_type"), QStringLiteral("member")}};
}

QHash<QString, QList<QJsonObject>> afterRestart(const localbackend::DirectoryStandIn &kept)
{
    localbackend::DirectoryStandIn next(kept.tenant());
    next.restoreState(kept.saveState());
    return next.groupMembers;
}

TEST(DirectoryStandInKeptState, GroupMembersSurviveARestartWhateverAWriteTouched)
{
    localbackend::DirectoryStandIn directory(QUuid::createUuid());
    // Gives g0 to g39 one row each. The writes below rely on this: the one for g10 indexes row 0,
    // which needs a list that is not empty.
    for (int g = 0; g < 40; ++g)
        directory.groupMembers.insert(QStringLiteral("g%1").arg(g), {memberRow(QStringLiteral("m%1").arg(g))});
    EXPECT_EQ(afterRestart(directory), directory.groupMembers);

    // The writes pile up on one directory in this order, so clearing everything has to come last.
    // Clearing g8 leaves the group with an empty list, while g9 loses its key; the hash comparison
    // tells the two apart.
    const struct
    {
        const char *what;
        std::function<void(QHash<QString, QList<QJsonObject>> &)> write;
    } writes[] = {
        {"a member added", [](auto &members) { members[QStringLiteral("g7")].append(memberRow(QStringLiteral("new"))); }},
        {"a member removed", [](auto &members) { members[QStringLiteral("g8")].clear(); }},
        {"a group gone", [](auto &members) { members.remove(QStringLiteral("g9")); }},
        {"a group made", [](auto &members) { members.insert(QStringLiteral("g-new"), {memberRow(QStringLiteral("n"))}); }},
        {"a row changed in place", [](auto &members) {
             members[QStringLiteral("g10")][0].insert(QStringLiteral("display_name"), QStringLiteral("Renamed"));
         }},
        {"many groups made at once", [](auto &members) {
             // g100 to g399 are 300 new keys that clash with none of g0 to g39.
             for (int g = 100; g < 400; ++g)
                 members.insert(QStringLiteral("g%1").arg(g), {memberRow(QStringLiteral("x%1").arg(g))});
         }},
        {"every group cleared", [](auto &members) { members.clear(); }},
    };
    for (const auto &write : writes) {
        SCOPED_TRACE(write.what);
        write.write(directory.groupMembers);
        EXPECT_EQ(afterRestart(directory), directory.groupMembers);
    }
}

TEST(DirectoryStandInKeptState, GroupMembersKeptByEarlierBuildsStillRead)
{
    localbackend::DirectoryStandIn directory(QUuid::createUuid());
    // Starts from a real save so that the other keys are present, then replaces group_members with
    // a plain object from group id to an array of rows.
    QJsonObject state = directory.saveState();
    state.insert(QStringLiteral("group_members"),
                 QJsonObject{{QStringLiteral("g1"), QJsonArray{memberRow(QStringLiteral("a")), memberRow(QStringLiteral("b"))}}});
    directory.restoreState(state);
    ASSERT_TRUE(directory.groupMembers.contains(QStringLiteral("g1")));
    EXPECT_EQ(directory.groupMembers.value(QStringLiteral("g1")).size(), 2);
    // What was read from the plain object must also survive being saved again.
    EXPECT_EQ(afterRestart(directory), directory.groupMembers);
}

} // namespace
} // namespace orvo::test
