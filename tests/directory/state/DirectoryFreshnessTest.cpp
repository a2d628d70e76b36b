// The Directory's fresh copies in the freshness table (see
// support/FreshnessTable.h): the contact book, the groups, a selected
// group's members and an open member record, each on the test's clock.
#include "directory/state/DirectoryStateTestSupport.h"

#include "support/FreshnessTable.h"

namespace orvo::test {
namespace {

class DirectoryFreshnessTest : public DirectoryStateTest
{
protected:
    // The page calls of one scope since the test began.
    qsizetype scopeCalls(const char *scope) const
    {
        qsizetype count = 0;
        for (const QJsonObject &call : standIn.callsOf(pageProcedure()))
            count += call.value(QStringLiteral("p_scope")).toString() == QLatin1String(scope) ? 1 : 0;
        return count;
    }
};

TEST_F(DirectoryFreshnessTest, EveryCopyIsReadAgainOnceItsWindowPassesWhateverTheClockDid)
{
    addConnection(QStringLiteral("m1"), QStringLiteral("Ada"));
    addGroup(QStringLiteral("g1"), QStringLiteral("Press"), QStringLiteral("2026-01-01T00:00:00Z"));
    addGroupMember(QStringLiteral("g1"), QStringLiteral("m1"), QStringLiteral("Ada"));
    addMemberDetail(QStringLiteral("m2"), QStringLiteral("Ben"));
    const qint64 window = DirectoryState::kFreshSeconds;
    bool detailOpen = false;
    const QList<FreshnessTableRow> rows{
        {"the contact book", window, [this] { await(store->refreshContacts(false), kStandInFinishes); },
         [this] { return scopeCalls("checkpoint"); }},
        {"the groups", window, [this] { await(store->refreshGroups(false), kStandInFinishes); },
         [this] { return scopeCalls("checkpoint"); }},
        // A new Directory version each time, so a look that is made reads the
        // members' pages (an unchanged version reads only the checkpoint).
        {"a selected group's members", window,
         [this] {
             ++directory->version;
             if (!store->selection() || store->selection()->groupId != QLatin1String("g1")) {
                 DirectorySelection group;
                 group.kind = DirectorySelection::Kind::group;
                 group.groupId = QStringLiteral("g1");
                 store->setSelection(group);
                 await(store->loadGroupMembers(QStringLiteral("g1")), kStandInFinishes);
                 return;
             }
             await(store->prefetch(false), kStandInFinishes);
         },
         [this] { return scopeCalls("members"); }},
        {"an open member record", window,
         [this, &detailOpen] {
             if (!detailOpen) {
                 detailOpen = true;
                 await(store->loadMemberDetail(QStringLiteral("m2"), false), kStandInFinishes);
                 return;
             }
             await(store->prefetch(false), kStandInFinishes);
         },
         [this] { return callCount("orvo_console_get_member_detail"); }},
    };
    for (const FreshnessTableRow &row : rows)
        runFreshnessTableRow(row, clock);
}

} // namespace
} // namespace orvo::test
