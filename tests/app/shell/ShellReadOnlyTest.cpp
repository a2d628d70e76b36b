#include "communications/ContextSignalBus.h"
#include "communications/DiscussionReadOnlyChecks.h"
#include "communications/views/ContextConversationsPanel.h"
#include "backend/TenantService.h"
#include "localbackend/Fault.h"
#include "localbackend/communications/CommunicationsStandIn.h"
#include "localbackend/demo/DemoAreas.h"
#include "support/ReadOnlyTable.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The shell's own screens under the block: the top bar, the sidebar, and the
// Settings module's placeholder. Their controls open, switch and read; none
// may change the workspace.
class ShellReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

QWidget *shellReadOnlyPart(ReadOnlyShell &console, const char *name)
{
    QWidget *part = console.shell().findChild<QWidget *>(QString::fromLatin1(name));
    return part && part->isVisible() ? part : nullptr;
}

// The demo's coast conversation in the inbox, opened as a notification's or
// a quote's route opens it (before the inbox was ever opened: it makes the
// inbox's window), once its thread is read.
QWidget *openedConversation(ReadOnlyShell &console)
{
    ContextSignalBus::shared().postOpen(
        ContextPointer{localbackend::demo::demo_directory_detail::stableId(
                           QStringLiteral("communications/thread/coast")),
                       std::nullopt});
    ContextConversationsPanel *panel = nullptr;
    if (!waitUntil(
            [&] {
                panel = console.shell().window()->findChild<ContextConversationsPanel *>();
                return panel && panel->isVisible() && panel->thread()
                       && panel->thread()->store().phase() == ContextDiscussionState::Phase::loaded
                       && panel->thread()->store().inputReady();
            },
            kStandInFinishes))
        return nullptr;
    return panel;
}

const std::vector<ReadOnlyRowEntry> &ShellReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"TopBar", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return shellReadOnlyPart(console, "toolbar"); };
             // Settings still opens.
             row.stillWorks = [&console](QWidget &screen) {
                 auto *settings = screen.findChild<QAbstractButton *>(QStringLiteral("settingsButton"));
                 ASSERT_NE(settings, nullptr);
                 EXPECT_TRUE(settings->isEnabled());
                 settings->click();
                 EXPECT_EQ(console.app().selectedModule(), TovelModule::settings);
             };
             return row;
         }},
        {"Sidebar", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return shellReadOnlyPart(console, "sidebar"); };
             // Moving between modules is reading.
             row.stillWorks = [&console](QWidget &) {
                 EXPECT_TRUE(console.shell().switchToModule(TovelModule::directory));
                 EXPECT_EQ(console.app().selectedModule(), TovelModule::directory);
             };
             return row;
         }},
        {"ConversationsInbox", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * { return openedConversation(console); };
             // The follow control is a toggle the caption rule cannot read.
             row.writeControls = {QStringLiteral("discussion-follow")};
             // The inbox's own mark-all-read goes through a read-only workspace by design.
             row.notWrites = {QStringLiteral("conversations-mark-all-read")};
             row.paintedControls = [](QWidget &screen, WriteBlock block) {
                 auto *panel = qobject_cast<ContextConversationsPanel *>(&screen);
                 ASSERT_TRUE(panel && panel->thread());
                 threadRefusesAndSaysWhy(*panel->thread(), block);
             };
             return row;
         }},
        {"SettingsPlaceholder", TovelModule::settings,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 QWidget *column = console.shell().workspaceColumn();
                 return column && column->isVisible() ? column : nullptr;
             };
             return row;
         }},
    };
    return table;
}

TEST_P(ShellReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

// The access turned at the stand-in is learnt though a pass of the standing
// check says nothing (its read refused, as under load a pass can miss the
// change): the table's turn checks again until the console has learnt it.
TEST(ShellAccessTurn, IsLearntThoughAPassSaysNothing)
{
    ReadOnlyShell console(WriteBlock::sessionPaused, TovelModule::overview, ReadOnlyShell::ReadOnlyBy::membership);
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "made read-only" : "made writable");
        ASSERT_TRUE(console.drainRequests()) << "no pass of the check is out";
        console.standIn().addFault(StandIn::rpcMatch(QString::fromLatin1(TenantService::kResolveAccessProcedure)),
                                   localbackend::Fault::status(400, R"({"code":"P0001","message":"busy"})"));
        turnWorkspaceAccess(console, readOnly);
        EXPECT_EQ(workspaceWritesRefused(&console.app()), readOnly);
    }
}

// The inbox's conversation for an operator who may read the discussions but
// not post in them: no composer, the read-only line, every message's
// controls off saying so; archiving is the managers', marking read is reading.
class ShellModuleRightTest : public ::testing::TestWithParam<ModuleRightRowEntry>
{
};

void withholdPosting(StandIn &, bool withheld)
{
    if (const std::shared_ptr<localbackend::CommunicationsStandIn> communications =
            localbackend::demo::demoCommunicationsStandIn())
        communications->canPost = !withheld;
}

TEST_P(ShellModuleRightTest, EveryWriteControlRefusesAndSaysWhy)
{
    runModuleRightCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellModuleRightTest,
    ::testing::Values(ModuleRightRowEntry{"ConversationsInbox", TovelModule::overview, "can_post", withholdPosting,
                                          [](ReadOnlyShell &console) {
                                              ReadOnlyRow row;
                                              row.open = [&console] { return openedConversation(console); };
                                              row.notWrites = {QStringLiteral("conversations-mark-all-read"),
                                                               QStringLiteral("discussion-archive")};
                                              row.stillWorks = [](QWidget &screen) {
                                                  auto *panel = qobject_cast<ContextConversationsPanel *>(&screen);
                                                  ASSERT_TRUE(panel && panel->thread());
                                                  threadWithoutPostingSaysSo(*panel->thread());
                                              };
                                              return row;
                                          },
                                          "Read-only discussion"}),
    moduleRightCaseName);

INSTANTIATE_TEST_SUITE_P(Shell, ShellReadOnlyTest, readOnlyCases(ShellReadOnlyTest::rows()),
                         readOnlyCaseName(ShellReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
