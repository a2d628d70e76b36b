// The shell's shoot-day sheet: its day across a lost connection, its guard,
// the Overview it needs, and its row of the gate-flip table.
#include "app/shell/ShellSheetsFixture.h"

#include "app/shell/SessionSheet.h"

#include <QAbstractButton>
#include <QDialog>

// After QDialog: the gate-flip helpers use the dialog of a sheet.
#include "support/SheetGateFlip.h"

namespace orvo::test {
namespace {

// The workspace's modules less one.
void withdraw(AppState &state, const QString &module)
{
    TovelModuleAvailability less = *state.moduleAvailability();
    less.tenantModules.remove(module);
    less.operatorModules.remove(module);
    AppStateTestAccess::setModuleAvailability(state, less);
}

// The shell's shoot-day sheet keeps its day across a lost connection, shows
// it read from the workspace, and ends with its close.
TEST_F(ShellSheetsTest, ShootDaySheetReturnsWithItsDay)
{
    AppState &s = readyState();
    QWidget window;
    const WorkCalendarEntry entry = shootEntry();
    TovelShellView *shell = shellWithShootDay(s, window, entry);
    ASSERT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), entry)), std::nullopt);
    ASSERT_TRUE(shell->shootSheet().isShown());
    ASSERT_TRUE(showsTheShootDay(shell->shootSheet().host()));
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_tovel_list_calendar_shoot_days")).last();
    EXPECT_EQ(sent.value(QStringLiteral("p_week")).toString(), QStringLiteral("2025-03-01"));
    EXPECT_EQ(QUuid(sent.value(QStringLiteral("p_record")).toString()), entry.row.id);

    s.setSessionGate(TovelSessionGate::recovering);
    EXPECT_FALSE(shell->shootSheet().isShown());
    EXPECT_TRUE(shell->calendarShoot().has_value());

    s.setSessionGate(TovelSessionGate::open);
    ASSERT_TRUE(shell->shootSheet().isShown());
    EXPECT_EQ(shownShootDay(shell->shootSheet().host()), QString::fromUtf8(kShootDayTitle));

    shell->shootSheet().dialog()->findChild<QAbstractButton *>(QStringLiteral("closeShootDay"))->click();
    EXPECT_FALSE(shell->shootSheet().isShown());
    EXPECT_FALSE(shell->calendarShoot().has_value());
    s.setSessionGate(TovelSessionGate::recovering);
}

struct ShootGuardCase
{
    const char *name;
    std::function<void(AppState &, TovelShellView &)> end; // the guard stops holding
    std::function<void(AppState &, TovelShellView &)> back; // what the operator does after
};

// The sheet ends, with its day, when its guard stops holding: a new access
// resolution (shown, or held behind the gate), or the shell leaving its
// window; nothing of the old day comes back, and the next open shows the day.
TEST_F(ShellSheetsTest, ShootDaySheetEndsWhenItsGuardStopsHolding)
{
    AppState &s = readyState();
    QWidget window;
    const WorkCalendarEntry entry = shootEntry();
    TovelShellView *shell = shellWithShootDay(s, window, entry);
    ASSERT_TRUE(s.moduleAvailability());
    const TovelModuleAvailability modules = *s.moduleAvailability();
    const QList<ShootGuardCase> cases{
        {"a new access generation", [](AppState &a, TovelShellView &) { AppStateTestAccess::advanceGeneration(a); },
         [](AppState &, TovelShellView &) {}},
        {"a new access generation behind the gate",
         [](AppState &a, TovelShellView &) {
             a.setSessionGate(TovelSessionGate::recovering);
             AppStateTestAccess::advanceGeneration(a);
         },
         [](AppState &a, TovelShellView &) { a.setSessionGate(TovelSessionGate::open); }},
        {"the shell leaving its window", [](AppState &, TovelShellView &view) { view.hide(); },
         [](AppState &, TovelShellView &view) { view.show(); }},
        {"Publishing withdrawn", [](AppState &a, TovelShellView &) { withdraw(a, QStringLiteral("publishing")); },
         [&](AppState &a, TovelShellView &) { AppStateTestAccess::setModuleAvailability(a, modules); }},
        {"the Overview withdrawn", [](AppState &a, TovelShellView &) { withdraw(a, QStringLiteral("overview")); },
         [&](AppState &a, TovelShellView &) { AppStateTestAccess::setModuleAvailability(a, modules); }},
    };
    for (const ShootGuardCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), entry)), std::nullopt);
        ASSERT_TRUE(shell->shootSheet().isShown());
        c.end(s, *shell);
        EXPECT_FALSE(shell->shootSheet().isShown());
        EXPECT_FALSE(shell->shootSheet().isRequested());
        EXPECT_FALSE(shell->calendarShoot().has_value());
        c.back(s, *shell);
        EXPECT_FALSE(shell->shootSheet().isShown()) << "nothing of the old day comes back";
    }
    ASSERT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), entry)), std::nullopt);
    ASSERT_TRUE(shell->shootSheet().isShown());
    EXPECT_TRUE(showsTheShootDay(shell->shootSheet().host()));
    shell->shootSheet().dialog()->reject();
    s.setSessionGate(TovelSessionGate::recovering);
}

// A workspace that does not open the Overview opens no shoot day from its
// calendar; and a sheet up when its guard fails still has a way to close.
TEST_F(ShellSheetsTest, ShootDayNeedsTheOverviewAndAlwaysCloses)
{
    AppState &s = readyState();
    QWidget window;
    const WorkCalendarEntry entry = shootEntry();
    TovelShellView *shell = shellWithShootDay(s, window, entry);
    ASSERT_TRUE(s.moduleAvailability());
    const TovelModuleAvailability modules = *s.moduleAvailability();
    withdraw(s, QStringLiteral("overview"));
    EXPECT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), entry)), QStringLiteral("This Shoot day is unavailable."));
    EXPECT_FALSE(shell->shootSheet().isRequested());
    EXPECT_FALSE(shell->calendarShoot().has_value());

    AppStateTestAccess::setModuleAvailability(s, modules);
    ASSERT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), entry)), std::nullopt);
    ASSERT_TRUE(shell->shootSheet().isShown());
    // The guard fails without an availability to say so (its read failed):
    // the sheet shows no day, reads none, and closes.
    AppStateTestAccess::setModuleAvailability(s, std::nullopt);
    ASSERT_TRUE(shell->shootSheet().isShown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownShootDay(shell->shootSheet().host()), QString());
    auto *message = shell->shootSheet().dialog()->findChild<QLabel *>(QStringLiteral("shootDayMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("This Shoot day is unavailable."));
    auto *close = shell->shootSheet().dialog()->findChild<QAbstractButton *>(QStringLiteral("closeShootDay"));
    ASSERT_TRUE(close);
    close->click();
    EXPECT_FALSE(shell->shootSheet().isShown());
    EXPECT_FALSE(shell->calendarShoot().has_value());
    AppStateTestAccess::setModuleAvailability(s, modules);
    s.setSessionGate(TovelSessionGate::recovering);
}

// The shoot-day sheet as a row of the gate-flip table: it holds nothing typed,
// the day it read is what must come back, and it is the shell's own, so it
// stays over any module.
TEST_F(ShellSheetsTest, ShootDaySheetIsARowOfTheGateFlipTable)
{
    AppState &s = readyState();
    QWidget window;
    const WorkCalendarEntry entry = shootEntry();
    TovelShellView *shell = shellWithShootDay(s, window, entry);
    const SheetGateFlipStage stage{s, [shell] { shell->switchToModule(TovelModule::settings); },
                                   [shell] { shell->switchToModule(TovelModule::overview); }};
    SheetGateFlipRow row{"shoot-day sheet",
                         [&]() -> SheetHost * {
                             if (await(shell->openCalendarRecord(*s.calendarRoute(), entry)) != std::nullopt)
                                 return nullptr;
                             SheetHost *sheet = &shell->shootSheet().host();
                             waitUntil([&] { return !shownShootDay(*sheet).isEmpty(); }, kStandInFinishes);
                             return sheet;
                         },
                         [](SheetHost &, const QString &) {},
                         [](SheetHost &sheet) { return shownShootDay(sheet); },
                         false,
                         QString::fromUtf8(kShootDayTitle)};
    row.followsItsModule = false;
    runSheetGateFlipRow(stage, row);
    EXPECT_FALSE(shell->calendarShoot().has_value()) << "the window's close ended the sheet";
    s.setSessionGate(TovelSessionGate::recovering);
}

} // namespace
} // namespace orvo::test
