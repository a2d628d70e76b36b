#include "discovery/DiscoveryState.h"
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

// A paused session: Discovery does not follow the session gate yet.
const ReadOnlyKnownFault kDiscoveryPausedFault{
    WriteBlock::sessionPaused, {},
    "with the session paused [ REQUEST CONNECTION ] and the member page's actions stay enabled"};

// The rows do not reach the Discovery screen in the shell yet: no
// "discoveryModule" view appears in the column within the wait.
const ReadOnlyKnownFault kDiscoveryOpeningFault{
    WriteBlock::readOnlyWorkspace, {},
    "the row's opening finds no Discovery view in the shell's column; the read-only fix of [ REQUEST CONNECTION ] "
    "is unchecked until it does"};

QWidget *discoveryReadOnlyScreen(ReadOnlyShell &console)
{
    QWidget *column = console.shell().workspaceColumn();
    DiscoveryState &store = console.session().discoveryState();
    if (!column || !waitUntil([&] { return store.hasLoaded() && !store.newestLoading(); }, kStandInFinishes))
        return nullptr;
    QWidget *module = nullptr;
    waitUntil([&] { return (module = column->findChild<QWidget *>(QStringLiteral("discoveryModule"))) != nullptr; },
              kStandInFinishes);
    return module;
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
             row.knownFaults = {kDiscoveryPausedFault, kDiscoveryOpeningFault};
             return row;
         }},
        {"MemberPage", TovelModule::discovery,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 QWidget *screen = discoveryReadOnlyScreen(console);
                 if (!screen)
                     return nullptr;
                 DiscoveryState &store = console.session().discoveryState();
                 store.setSelectedMemberId(store.newestMembers().first().memberId);
                 QWidget *page = nullptr;
                 waitUntil(
                     [&] {
                         page = screen->findChild<QWidget *>(QStringLiteral("memberDetail"));
                         return page && page->isVisible() && !page->findChildren<QAbstractButton *>().isEmpty();
                     },
                     kStandInFinishes);
                 QTest::qWait(200);
                 return page ? screen : nullptr;
             };
             row.knownFaults = {kDiscoveryPausedFault, kDiscoveryOpeningFault,
                                {WriteBlock::readOnlyWorkspace, QStringLiteral("panelLink"),
                                 "the representation section's [ + LINK ] stays enabled in a read-only workspace"}};
             return row;
         }},
    };
    return table;
}

TEST_P(DiscoveryReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Discovery, DiscoveryReadOnlyTest, readOnlyCases(DiscoveryReadOnlyTest::rows()),
                         readOnlyCaseName(DiscoveryReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
