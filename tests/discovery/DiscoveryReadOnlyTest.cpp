#include "discovery/DiscoveryState.h"
#include "localbackend/directory/DirectoryStandIn.h"

#include <QJsonObject>
#include "support/ReadOnlyTable.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Discovery's screen in the console's shell: the newest members and the
// search results, a member's page in the detail column.
class DiscoveryReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};


// The Discovery screen once both lists answered and the newest members'
// cards are built: the module and its detail column (the gallery, a
// member's page), both in the shell's workspace column.
QWidget *discoveryReadOnlyScreen(ReadOnlyShell &console)
{
    QWidget *column = console.shell().workspaceColumn();
    DiscoveryState &store = console.session().discoveryState();
    if (!column || !waitUntil([&] { return store.hasLoaded() && !store.newestLoading(); }, kStandInFinishes))
        return nullptr;
    EXPECT_FALSE(store.newestError().has_value()) << "the newest members are read: " << store.newestError()->toStdString();
    if (!waitUntil([&] { return column->findChild<QWidget *>(QStringLiteral("newestMemberCard")) != nullptr; },
                   kStandInFinishes))
        return nullptr;
    return column;
}

const std::vector<ReadOnlyRowEntry> &DiscoveryReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"NewestMembers", TovelModule::discovery,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return discoveryReadOnlyScreen(console); };
             row.writeControls = {QStringLiteral("requestConnection")};
             row.stillWorks = [](QWidget &screen) {
                 auto *search = screen.findChild<QLineEdit *>(QStringLiteral("searchField"));
                 ASSERT_NE(search, nullptr);
                 EXPECT_TRUE(search->isEnabled()) << "searching is reading";
                 typeIntoLineEdit(*search, QStringLiteral("an"));
                 EXPECT_EQ(search->text(), QStringLiteral("an"));
             };
             return row;
         }},
        {"MemberPage", TovelModule::discovery,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 QWidget *screen = discoveryReadOnlyScreen(console);
                 if (!screen)
                     return nullptr;
                 // The first newest member, with the record the member page
                 // reads (the demo keeps records of its connections only).
                 DiscoveryState &store = console.session().discoveryState();
                 if (store.newestMembers().isEmpty())
                     return nullptr;
                 const DiscoveryMember &newest = store.newestMembers().first();
                 const std::optional<QString> member = newest.memberId.toLower();
                 console.standIn().demoDirectory()->memberDetails.insert(
                     *member, QJsonObject{{QStringLiteral("member_id"), *member},
                                          {QStringLiteral("display_name"), newest.displayName},
                                          {QStringLiteral("pending_active_upgrade"), false},
                                          {QStringLiteral("tenant_is_vip"), false},
                                          {QStringLiteral("social_consent"), false}});
                 store.setSelectedMemberId(*member);
                 QWidget *page = nullptr;
                 waitUntil(
                     [&] {
                         page = screen->findChild<QWidget *>(QStringLiteral("memberDetail"));
                         return page && page->isVisible() && !page->findChildren<QAbstractButton *>().isEmpty();
                     },
                     kStandInFinishes);
                 // Sections fill in as their reads answer.
                 QTest::qWait(200);
                 return page ? screen : nullptr;
             };
             // A member not connected yet: the page offers to connect.
             row.writeControls = {QStringLiteral("requestConnection")};
             return row;
         }},
    };
    return table;
}

// A member's page open while the operator's membership turns read-only and
// back offers to connect as the session's access is now, whichever the
// workspace was when the page was made.
TEST(DiscoveryAccessFlipTest, TheMemberPagesConnectFollowsTheAccessWhileOpen)
{
    const ReadOnlyRowEntry &page = DiscoveryReadOnlyTest::rows().at(1);
    ASSERT_STREQ(page.name, "MemberPage");
    expectControlFollowsAccess(
        TovelModule::discovery, [&page](ReadOnlyShell &console) { return page.make(console).open(); },
        QStringLiteral("requestConnection"));
}

TEST_P(DiscoveryReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Discovery, DiscoveryReadOnlyTest, readOnlyCases(DiscoveryReadOnlyTest::rows()),
                         readOnlyCaseName(DiscoveryReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
