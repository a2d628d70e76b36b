// The times Discovery shows, with the computer in one zone and the member's
// records written in UTC: the day a member joined is a day, the same in any
// zone; the end of a cooldown (when a new request is possible) is the
// operator's own moment, shown in the computer's zone, across a summer-time
// gap and fold, at midnight and at 24:00, and never "now" when unreadable.
#include "DiscoveryViewFixture.h"

#include "app/session/WorkspaceSession.h"
#include "app/shell/ModuleContentView.h"
#include "app/shell/ShellHolders.h"
#include "app/shell/TovelShellView.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/StandIn.h"
#include "discovery/views/DiscoveryGalleryView.h"
#include "discovery/views/NewestMemberCard.h"
#include "support/ShownTimesTable.h"

#include <QJsonObject>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

class DiscoveryShownTimesTest : public DiscoveryViewTest
{
protected:
    // The hover help of a cooling-down member's row in the results, its
    // cooldown ending then.
    QString cooldownHelp(const char *until)
    {
        // The network is emptied first because a table runs many rows on one fixture, and an
        // earlier row's member would otherwise still be in the results.
        directory->network.clear();
        addNetwork(QStringLiteral("m-cool"), QStringLiteral("Noa Levi"),
                   {{QStringLiteral("connection_status"), QStringLiteral("declined")},
                    {QStringLiteral("cooldown_until"), QString::fromLatin1(until)}});
        // The screen is built on the store, so it goes before the store is replaced. It also has
        // to go because showScreen() reuses an existing screen, while a new one over an empty
        // store searches at once.
        screen.reset();
        state = makeState();
        // searchesReach(1) wants exactly one search in the log, so the searches of earlier rows
        // are cleared before the screen is shown.
        standIn.clearRequests();
        showScreen();
        if (!searchesReach(1))
            return QStringLiteral("(the results were not read)");
        DiscoveryRow *row = shownRow(QStringLiteral("m-cool"));
        QWidget *indicator = row ? row->findChild<QWidget *>(QStringLiteral("indicator")) : nullptr;
        return indicator ? indicator->toolTip() : QStringLiteral("(no cooldown shown)");
    }

    // The joined badge of a newest member's card, the member joined that day.
    QString joinedBadge(const char *since)
    {
        directory->network.clear();
        addNetwork(QStringLiteral("m-new"), QStringLiteral("Ines Duarte"),
                   {{QStringLiteral("member_since"), QString::fromLatin1(since)}});
        state = makeState();
        // The list is loaded before the gallery is made, so the gallery starts from a store that
        // already has the member.
        run(state->loadNewestMembers(DiscoveryState::kGalleryLimit));
        DiscoveryGalleryView gallery(*state, nullptr);
        gallery.resize(420, 640);
        gallery.show();
        NewestMemberCard *card = nullptr;
        waitUntil([&] {
            card = gallery.findChild<NewestMemberCard *>();
            return card != nullptr;
        });
        if (!card)
            return QStringLiteral("(no card)");
        // The card draws the member's badge as read from the answer.
        return card->member().joinedLabel().value_or(QStringLiteral("(no badge)"));
    }
};

TEST_F(DiscoveryShownTimesTest, CooldownsAndJoinedDaysReadTheSameEverywhere)
{
    const char *discovery = shownOn<DiscoveryColumns>();
    // Each record is chosen so that a wrong zone changes the day where it can. 05:30 UTC on Jan 5
    // is 21:30 on Jan 4 in Los Angeles (UTC-8), and 16:30 UTC on Jan 4 is 01:30 on Jan 5 in Tokyo
    // (UTC+9). In New York 07:30 UTC on Mar 10 is 03:30, just past the gap, and 06:30 UTC on Nov 3
    // is the second 01:30. A joined day must not move: 2026-03-01 taken as UTC midnight would be
    // Feb 28 in Los Angeles and read FEB.
    const std::vector<ShownTimeRow> rows{
        {discovery, "cooldown ends the evening before UTC's day", "America/Los_Angeles",
         [&] { return cooldownHelp("2030-01-05T05:30:00Z"); },
         QStringLiteral("A new connection request is possible from Jan 4, 2030")},
        {discovery, "cooldown ends the morning after UTC's day", "Asia/Tokyo",
         [&] { return cooldownHelp("2030-01-04T16:30:00.000Z"); },
         QStringLiteral("A new connection request is possible from Jan 5, 2030")},
        {discovery, "cooldown ends the night clocks go forward", "America/New_York",
         [&] { return cooldownHelp("2030-03-10T07:30:00Z"); },
         QStringLiteral("A new connection request is possible from Mar 10, 2030")},
        {discovery, "cooldown ends in the second pass of the fold", "America/New_York",
         [&] { return cooldownHelp("2030-11-03T06:30:00Z"); },
         QStringLiteral("A new connection request is possible from Nov 3, 2030")},
        {discovery, "cooldown ends at midnight", "Europe/Paris", [&] { return cooldownHelp("2030-01-04T23:00:00Z"); },
         QStringLiteral("A new connection request is possible from Jan 5, 2030")},
        {discovery, "cooldown ends at 24:00, the next midnight", "UTC",
         [&] { return cooldownHelp("2030-01-04T24:00:00Z"); },
         QStringLiteral("A new connection request is possible from Jan 5, 2030")},
        {discovery, "joined, the computer a day ahead of UTC", "Pacific/Kiritimati",
         [&] { return joinedBadge("2026-02-28"); }, QStringLiteral("JOINED FEB 2026")},
        {discovery, "joined, the computer behind UTC", "America/Los_Angeles",
         [&] { return joinedBadge("2026-03-01"); }, QStringLiteral("JOINED MAR 2026")},
        {discovery, "joined the day clocks go forward", "America/New_York",
         [&] { return joinedBadge("2026-03-08"); }, QStringLiteral("JOINED MAR 2026")},
    };
    // The lambdas build nothing while the table is filled; a screen is made when its row runs.
    for (const ShownTimeRow &row : rows)
        runShownTimeRow(row);
}

// The hover help of a result's cooldown as the shell's module host shows
// Discovery, every member of the demo's network cooling down until then.
QString cooldownInTheShell(const char *until)
{
    StandIn standIn;
    standIn.installDemo();
    // Every member gets the same status and end, written over what the demo had, so whichever row
    // is found first shows the cooldown under test.
    for (QJsonObject &member : standIn.demoDirectory()->network) {
        member.insert(QStringLiteral("connection_status"), QStringLiteral("declined"));
        member.insert(QStringLiteral("cooldown_until"), QString::fromLatin1(until));
    }
    ConsoleRuns runs{standIn};
    ConsoleStates states{standIn, runs};
    ReadyWorkspace workspace{states};
    WorkspaceSession &session = workspace.open();
    // The window is declared after the session, so it is destroyed first and takes the shell, its
    // child, with it while the session still exists.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *shell = new TovelShellView(session, &window);
    layout->addWidget(shell);
    window.resize(1280, 800);
    window.show();
    if (!shell->switchToModule(TovelModule::discovery))
        return QStringLiteral("(Discovery did not open)");
    QWidget *indicator = nullptr;
    // The search runs from the column down again on each try, because the host and its rows appear
    // while the module loads. Each level may still be null, and the wait ends with the first
    // indicator found.
    waitUntil(
        [&] {
            QWidget *column = shell->workspaceColumn();
            auto *host = column ? column->findChild<ModuleContentView *>() : nullptr;
            auto *row = host ? host->findChild<DiscoveryRow *>() : nullptr;
            indicator = row ? row->findChild<QWidget *>(QStringLiteral("indicator")) : nullptr;
            return indicator != nullptr;
        },
        kStandInFinishes);
    return indicator ? indicator->toolTip() : QStringLiteral("(no cooldown shown)");
}

TEST(DiscoveryShownTimesInTheShell, TheModuleHostShowsCooldownsInTheComputersZone)
{
    const char *host = shownOn<ModuleContentView>();
    // The same instants as in the screen's own table, now read through the module host: 21:30 on
    // Jan 4 in Los Angeles, the second 01:30 on Nov 3 in New York, and 24:00 on Jan 4, which is
    // 00:00 on Jan 5.
    const std::vector<ShownTimeRow> rows{
        {host, "Discovery's cooldown ends the evening before UTC's day", "America/Los_Angeles",
         [] { return cooldownInTheShell("2030-01-05T05:30:00Z"); },
         QStringLiteral("A new connection request is possible from Jan 4, 2030")},
        {host, "Discovery's cooldown ends in the second pass of the fold", "America/New_York",
         [] { return cooldownInTheShell("2030-11-03T06:30:00Z"); },
         QStringLiteral("A new connection request is possible from Nov 3, 2030")},
        {host, "Discovery's cooldown ends at 24:00, the next midnight", "UTC",
         [] { return cooldownInTheShell("2030-01-04T24:00:00Z"); },
         QStringLiteral("A new connection request is possible from Jan 5, 2030")},
    };
    for (const ShownTimeRow &row : rows)
        runShownTimeRow(row);
}

} // namespace
} // namespace orvo::test
