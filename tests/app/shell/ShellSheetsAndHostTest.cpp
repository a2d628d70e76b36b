#include "app/root/RootTestSupport.h"
#include "app/shell/ModuleContentView.h"
#include "app/shell/SessionSheet.h"
#include "app/shell/TovelShellView.h"
#include "design/sheet/SheetHost.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesState.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryState.h"
#include "discovery/DiscoveryState.h"
#include "outcomes/OutcomesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"

#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QSignalSpy>

#include "app/shell/ShellTestSupport.h"
#include "appstate/AppStateTestAccess.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/shoots/SharedShootsStandIn.h"
#include "support/CalendarLines.h"
#include "support/SheetGateFlip.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

constexpr char kCallSheets[] = "orvo_verify_call_sheet_read";

// The call sheets as the hosted relation has them: uuid columns (read back in
// lower case, whatever case the console sends) and rows only for a signed-in
// caller of the sample workspace.
void publishCallSheets(localbackend::RestService &rest, const QJsonArray &rows)
{
    using localbackend::ColumnType;
    // Every column the console reads of a sheet; the rows hold the first four.
    localbackend::RestService::TableSpec spec{{{QStringLiteral("id"), ColumnType::Uuid},
                                               {QStringLiteral("tenant_id"), ColumnType::Uuid}},
                                              QStringLiteral("tenant_id")};
    for (const QString &column : CallSheetRead::selectList().split(u',')) {
        if (column != QLatin1String("id") && column != QLatin1String("tenant_id"))
            spec.columns.append({column});
    }
    rest.setTable(QString::fromLatin1(kCallSheets), rows, spec);
    // The argument is ignored: the workspace is fixed here and does not follow from the account a
    // test signs in with.
    rest.setWorkspaceResolver([](const QJsonObject &) { return std::optional<QUuid>(kSampleTenant); });
}

// The sample workspace's shoots on the stand-in: one shoot of the entry's day.
void publishShootDay(localbackend::LocalBackend &backend, const WorkCalendarEntry &entry)
{
    // Shared ownership lets the store be filled below and then handed to the backend, where it
    // outlives this function.
    auto shoots = std::make_shared<localbackend::SharedShootsStandIn>(kSampleTenant);
    // The entry must carry a production day, since the optional is dereferenced without a check.
    QJsonObject day = localbackend::SharedShootsStandIn::newDay({}, QStringLiteral("Dawn"), *entry.row.productionDay,
                                                               QStringLiteral("Europe/Paris"),
                                                               QStringLiteral("confirmed"));
    day.insert(QStringLiteral("id"), entry.row.id.toString(QUuid::WithoutBraces).toLower());
    shoots->addShoot(QUuid::createUuid().toString(QUuid::WithoutBraces),
                     {{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                      {QStringLiteral("title"), QStringLiteral("Dunes & Salt")},
                      {QStringLiteral("organiser"), QStringLiteral("internal")},
                      {QStringLiteral("note"), QString()},
                      {QStringLiteral("expected_material"), QString()},
                      {QStringLiteral("revision"), 1},
                      {QStringLiteral("days"), QJsonArray{day}}});
    localbackend::SharedShootsStandIn::install(backend, shoots);
    backend.service<localbackend::RestService>()->setWorkspaceResolver(
        [](const QJsonObject &) { return std::optional<QUuid>(kSampleTenant); });
}

// The title the shoot-day sheet shows; empty while it shows none.
QString shownShootDay(SheetHost &sheet)
{
    // Two absences give the same empty text: no dialog yet, or a dialog without the title label,
    // as when it shows a message instead. Callers can therefore poll this from the moment a sheet
    // is requested.
    auto *title = sheet.dialog() ? sheet.dialog()->findChild<QLabel *>(QStringLiteral("shootDayTitle")) : nullptr;
    return title ? title->text() : QString();
}

// The shoot's title and the day's name from publishShootDay, joined by a middle dot. That dot
// takes two bytes in UTF-8, so comparisons must decode this with fromUtf8; fromLatin1 would turn
// it into two characters and not match.
constexpr char kShootDayTitle[] = "Dunes & Salt \u00b7 Dawn";

// Fixture for the shell and sheet tests. Its helpers build on one another: shellWithShootDay signs
// in through signedInShell and publishes the day, the test then opens the entry, and
// showsTheShootDay polls until the title has been read.
class ShellSheetsTest : public ShellViewTest
{
protected:
    // A shell of the signed-in sample workspace inside the window, shown.
    TovelShellView *signedInShell(AppState &s, QWidget &window)
    {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        signIn(s.auth());
        // currentSession() is dereferenced here, so signIn must already have run. The workspace
        // user is given the same id as the signed-in account.
        AppStateTestAccess::setWorkspaceUserId(s, s.auth().currentSession()->user.id);
        // The window owns the shell. Tests keep the window as a local, so the shell is destroyed
        // when the test body ends and must not be deleted by hand.
        auto *shell = new TovelShellView(s, sampleContext(), std::nullopt, &window);
        // Shown after the shell is created, because Qt leaves a child hidden when it is added to a
        // window that is already visible. A hidden shell would matter here: hiding it ends its
        // shoot-day sheet.
        window.show();
        return shell;
    }
    // The shell over a shoot day of the sample workspace the stand-in holds.
    TovelShellView *shellWithShootDay(AppState &s, QWidget &window, const WorkCalendarEntry &entry)
    {
        TovelShellView *shell = signedInShell(s, window);
        publishShootDay(standIn.backend(), entry);
        return shell;
    }
    // Waits until the sheet shows the day read from the stand-in.
    static bool showsTheShootDay(SheetHost &sheet)
    {
        // An opened sheet may still be waiting for its day, so the title is polled rather than
        // read once. False means the time limit ran out first.
        return waitUntil([&] { return shownShootDay(sheet) == QString::fromUtf8(kShootDayTitle); }, kStandInFinishes);
    }
    // A shoot day of the work calendar.
    static WorkCalendarEntry shootEntry()
    {
        // The record id is new on each call, so a test must keep the one entry and use it for
        // publishing, opening and comparing alike.
        return calendarLine(QStringLiteral("shoot"), QUuid::createUuid(), QStringLiteral("2025-03-01"));
    }
};

// The workspace's modules less one.
void withdraw(AppState &state, const QString &module)
{
    // Works on a copy and needs a loaded availability, as the optional is dereferenced. The module
    // leaves both the tenant's and the operator's set, and callers who want it back must have kept
    // their own copy beforehand.
    TovelModuleAvailability less = *state.moduleAvailability();
    less.tenantModules.remove(module);
    less.operatorModules.remove(module);
    AppStateTestAccess::setModuleAvailability(state, less);
}

// A sheet over a window, counting what it builds and what it reports.
struct SheetProbe
{
    explicit SheetProbe(AppState &state)
        : sheet(
              state, &window,
              [this](QDialog &) -> QWidget * {
                  // Tells a kept dialog from a rebuilt one: a count still at 1 after the gate has
                  // closed and reopened means that the content was not built again.
                  ++built;
                  return nullptr;
              },
              [this] { ++dismissed; })
        , requestedChanges(&sheet, &SessionSheet::requestedChanged)
    {
        window.resize(400, 300);
        window.show();
    }
    // Declaration order matters, as members are initialised in it. The sheet takes the window's
    // address and its callbacks write the counters, so those come first; the spy attaches to the
    // sheet, so it comes last. Destruction runs in reverse, and the sheet is gone before its
    // window and counters.
    QWidget window;
    int built = 0;
    int dismissed = 0;
    SessionSheet sheet;
    QSignalSpy requestedChanges;
};

// Window-modal, opened without blocking, taken down and brought back by the
// gate without a dismissal; only the operator's close clears the request.
TEST_F(ShellSheetsTest, SheetFollowsTheGateAndOnlyTheOperatorDismisses)
{
    AppState &s = readyState();
    s.setSessionGate(TovelSessionGate::open);
    SheetProbe probe(s);
    probe.sheet.setRequested(true); // returns at once: no nested loop
    ASSERT_TRUE(probe.sheet.isShown());
    // Kept to compare addresses once the gate has reopened, which shows that the dialog itself
    // survived.
    QDialog *first = probe.sheet.dialog();
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(first->parentWidget(), &probe.window);
    EXPECT_EQ(probe.built, 1);

    s.setSessionGate(TovelSessionGate::recovering);
    EXPECT_FALSE(probe.sheet.isShown());
    EXPECT_TRUE(probe.sheet.isRequested());
    EXPECT_EQ(probe.dismissed, 0);
    // Still zero although setRequested(true) has run with the spy attached: neither the caller's
    // own request nor the gate's move is reported through this signal.
    EXPECT_EQ(probe.requestedChanges.count(), 0);

    s.setSessionGate(TovelSessionGate::open);
    ASSERT_TRUE(probe.sheet.isShown());
    EXPECT_EQ(probe.sheet.dialog(), first) << "the same sheet comes back, with what it holds";
    EXPECT_EQ(probe.built, 1);

    // reject() is what QDialog runs for Escape, so it stands for the operator closing the sheet.
    probe.sheet.dialog()->reject();
    EXPECT_FALSE(probe.sheet.isShown());
    EXPECT_FALSE(probe.sheet.isRequested());
    EXPECT_EQ(probe.dismissed, 1);
    // Asserted rather than expected, because the next line reads the first recorded signal and
    // needs it to exist. Its single argument carries the new request value.
    ASSERT_EQ(probe.requestedChanges.count(), 1);
    EXPECT_EQ(probe.requestedChanges.at(0).at(0).toBool(), false);
}

// One row of the effective-gate table. An empty hostGate leaves the decision to the app's gate,
// while a set one wins in both directions: app recovering with host open shows the sheet, app open
// with host recovering does not.
struct GateCase
{
    const char *name;
    TovelSessionGate appGate;
    std::optional<TovelSessionGate> hostGate;
    bool shown;
};

TEST_F(ShellSheetsTest, EffectiveGateDecidesWhetherTheSheetShows)
{
    const QList<GateCase> cases{
        {"open", TovelSessionGate::open, std::nullopt, true},
        {"sign-in required", TovelSessionGate::signInRequired, std::nullopt, false},
        {"storage unavailable", TovelSessionGate::storageUnavailable, std::nullopt, false},
        {"host open over recovering", TovelSessionGate::recovering, TovelSessionGate::open, true},
        {"host recovering over open", TovelSessionGate::open, TovelSessionGate::recovering, false},
    };
    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = readyState();
        s.setSessionGate(c.appGate);
        SheetProbe probe(s);
        // Both gates are in place before the request, so the sheet is decided by the effective
        // gate alone and not by a change while it is up.
        probe.sheet.setHostGate(c.hostGate);
        probe.sheet.setRequested(true);
        EXPECT_EQ(probe.sheet.isShown(), c.shown);
        // Holds for the withheld rows too: a closed gate hides the sheet but leaves the request
        // standing.
        EXPECT_TRUE(probe.sheet.isRequested());
    }
}

// What the caller does while the gate is closed stands once it opens again.
TEST_F(ShellSheetsTest, CallersChoiceWhileClosedDecidesOnReopening)
{
    AppState &s = readyState();
    s.setSessionGate(TovelSessionGate::signInRequired);
    // Two probes share one state, so the same gate changes reach both and only the callers'
    // choices differ.
    SheetProbe asked(s);
    asked.sheet.setRequested(true);
    SheetProbe withdrawn(s);
    withdrawn.sheet.setRequested(true);
    // Moves from one closed gate to another, which must not open either sheet. The second request
    // is withdrawn only after this move.
    s.setSessionGate(TovelSessionGate::storageUnavailable);
    withdrawn.sheet.setRequested(false);

    s.setSessionGate(TovelSessionGate::open);
    EXPECT_TRUE(asked.sheet.isShown());
    EXPECT_FALSE(withdrawn.sheet.isShown());
    // Content is built when a sheet first shows, not when it is requested, so a request withdrawn
    // behind a closed gate builds nothing.
    EXPECT_EQ(withdrawn.built, 0);
    // The counters only go up, so a sum of zero means zero for both: withdrawing a request from
    // code is not a dismissal.
    EXPECT_EQ(asked.dismissed + withdrawn.dismissed, 0);
}

// The shell's shoot-day sheet keeps its day across a lost connection, shows
// it read from the workspace, and ends with its close.
TEST_F(ShellSheetsTest, ShootDaySheetReturnsWithItsDay)
{
    AppState &s = readyState();
    QWidget window;
    const WorkCalendarEntry entry = shootEntry();
    TovelShellView *shell = shellWithShootDay(s, window, entry);
    // The awaited answer is empty on success; a refusal comes back as the text for the operator.
    ASSERT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), entry)), std::nullopt);
    ASSERT_TRUE(shell->shootSheet().isShown());
    // Must come before the next line: once the title is there the list call has been made, so
    // last() has an entry to return.
    ASSERT_TRUE(showsTheShootDay(shell->shootSheet().host()));
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_tovel_list_calendar_shoot_days")).last();
    EXPECT_EQ(sent.value(QStringLiteral("p_week")).toString(), QStringLiteral("2025-03-01"));
    // Compared as a QUuid and not as text, so letter case and braces in the request do not matter.
    EXPECT_EQ(QUuid(sent.value(QStringLiteral("p_record")).toString()), entry.row.id);

    s.setSessionGate(TovelSessionGate::recovering);
    EXPECT_FALSE(shell->shootSheet().isShown());
    // The gate takes down the sheet only. The shell keeps the day, which is what lets the sheet
    // return without another open.
    EXPECT_TRUE(shell->calendarShoot().has_value());

    s.setSessionGate(TovelSessionGate::open);
    ASSERT_TRUE(shell->shootSheet().isShown());
    // Read without polling, so the title has to be there as soon as the sheet is back.
    EXPECT_EQ(shownShootDay(shell->shootSheet().host()), QString::fromUtf8(kShootDayTitle));

    shell->shootSheet().dialog()->findChild<QAbstractButton *>(QStringLiteral("closeShootDay"))->click();
    EXPECT_FALSE(shell->shootSheet().isShown());
    EXPECT_FALSE(shell->calendarShoot().has_value());
    s.setSessionGate(TovelSessionGate::recovering);
}

// One way for the shoot-day guard to fail and the step that follows it. Each case starts by
// opening the day again in the same shell, so back must leave the shell able to do that.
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
    // Kept as a copy because the two withdrawal cases replace the availability in the state. Their
    // lambdas capture it by reference, so it has to outlive the table.
    const TovelModuleAvailability modules = *s.moduleAvailability();
    const QList<ShootGuardCase> cases{
        {"a new access generation", [](AppState &a, TovelShellView &) { AppStateTestAccess::advanceGeneration(a); },
         [](AppState &, TovelShellView &) {}},
        {"a new access generation behind the gate",
         [](AppState &a, TovelShellView &) {
             // The gate closes first, so the sheet is already down but still requested when the
             // generation advances. In the other order the sheet would end while shown, which the
             // case above covers.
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
        // The check that tells an end from a pause: behind a closed gate isShown() is false either
        // way, but only an ended sheet has lost its request.
        EXPECT_FALSE(shell->shootSheet().isRequested());
        EXPECT_FALSE(shell->calendarShoot().has_value());
        c.back(s, *shell);
        EXPECT_FALSE(shell->shootSheet().isShown()) << "nothing of the old day comes back";
    }
    // One more open after all cases shows that the ended sheets left nothing behind that blocks a
    // new day or its read.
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
    // The refusal is returned as text, and the two checks below make sure that it left neither a
    // request nor a day behind.
    EXPECT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), entry)), QStringLiteral("This Shoot day is unavailable."));
    EXPECT_FALSE(shell->shootSheet().isRequested());
    EXPECT_FALSE(shell->calendarShoot().has_value());

    AppStateTestAccess::setModuleAvailability(s, modules);
    ASSERT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), entry)), std::nullopt);
    ASSERT_TRUE(shell->shootSheet().isShown());
    // The guard fails without an availability to say so (its read failed):
    // the sheet shows no day, reads none, and closes.
    AppStateTestAccess::setModuleAvailability(s, std::nullopt);
    // A missing availability differs from one that lacks the module: withdrawing the Overview ends
    // the sheet, while here it stays up and turns to a message.
    ASSERT_TRUE(shell->shootSheet().isShown());
    // Widgets released with deleteLater() can still be found by name until their deferred delete
    // event runs. The null receiver delivers those events for all objects, so the lookup below
    // does not meet an old title label.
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
    // Gives the table a way off the calendar's module and back: Settings is the module to leave
    // for, the Overview the one to return to.
    const SheetGateFlipStage stage{s, [shell] { shell->switchToModule(TovelModule::settings); },
                                   [shell] { shell->switchToModule(TovelModule::overview); }};
    SheetGateFlipRow row{"shoot-day sheet",
                         [&]() -> SheetHost * {
                             // A refused open yields a null host instead of a sheet that has no
                             // day to compare.
                             if (await(shell->openCalendarRecord(*s.calendarRoute(), entry)) != std::nullopt)
                                 return nullptr;
                             SheetHost *sheet = &shell->shootSheet().host();
                             // Waits for some title, because a host handed over earlier could be
                             // read while its text is still empty. The result is dropped, so a
                             // timeout still returns the host, with no title.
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

// One row of the module host table: an availability, the module asked for, and the state and texts
// the host must then show.
struct HostCase
{
    const char *name;
    TovelModule module;
    // An empty function and one that does nothing mean different things: the first leaves the
    // availability missing, the second loads the full one unchanged.
    std::function<void(TovelModuleAvailability &)> shape; // none: not loaded
    ModuleContentView::Shows shows;
    QStringList texts; // the module placeholder's symbol is an unlabelled picture
};

// What the module host shows for a loaded or missing availability record.
TEST_F(ShellSheetsTest, ModuleHostFollowsTheAvailability)
{
    using Shows = ModuleContentView::Shows;
    const QString unavailable = QStringLiteral("This module is unavailable.");
    // Settings shows its module even with no availability loaded, whereas Assets and
    // Communications are unavailable even with the full one. Removing a module from the operator's
    // set alone is enough to refuse it.
    const QList<HostCase> cases{
        {"loading", TovelModule::overview, {}, Shows::loading, {}},
        {"settings while loading", TovelModule::settings, {}, Shows::module,
         {QString(), title(TovelModule::settings)}},
        {"admitted", TovelModule::discovery, [](TovelModuleAvailability &) {}, Shows::module,
         {QString(), title(TovelModule::discovery)}},
        {"operator lacks discovery",
         TovelModule::discovery, [](TovelModuleAvailability &a) { a.operatorModules.remove(QStringLiteral("discovery")); },
         Shows::unavailable, {unavailable}},
        {"assets", TovelModule::assets, [](TovelModuleAvailability &) {}, Shows::unavailable, {unavailable}},
        {"communications", TovelModule::communications, [](TovelModuleAvailability &) {}, Shows::unavailable,
         {unavailable}},
    };
    for (const HostCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = readyState();
        std::optional<TovelModuleAvailability> availability;
        // Tests whether the std::function holds a target, not what it would do.
        if (c.shape) {
            availability = allModulesAvailability();
            c.shape(*availability);
        }
        AppStateTestAccess::setModuleAvailability(s, availability);
        ModuleContentView host(s, c.module, sampleContext());
        EXPECT_EQ(host.shows(), c.shows);
        // The loading state is checked by its kind alone; its texts are not compared.
        if (c.shows != Shows::loading) {
            EXPECT_EQ(visibleTexts(&host), c.texts);
        }
    }
}

// A failed load shows the notice with "RETRY" for every module but Settings;
// the retry reloads the record and the module appears.
TEST_F(ShellSheetsTest, ModuleHostRetriesAFailedCheck)
{
    newState();
    // Has to be set before signing in and opening, which reads the modules. A plain string in
    // place of the array of rows makes that read fail while the app still becomes ready.
    answer(kModules, QStringLiteral("not a record"));
    signInAndOpen();
    AppState &s = state();
    ASSERT_EQ(s.phase().kind, AppPhase::Kind::ready);
    ASSERT_TRUE(s.moduleAvailabilityFailed());

    ModuleContentView settings(s, TovelModule::settings, sampleContext());
    EXPECT_EQ(settings.shows(), ModuleContentView::Shows::module);
    ModuleContentView host(s, TovelModule::overview, sampleContext());
    ASSERT_EQ(host.shows(), ModuleContentView::Shows::checkFailed);
    EXPECT_EQ(visibleTexts(&host),
              (QStringList{QStringLiteral("Module access could not be checked."), QStringLiteral("RETRY")}));

    // Counted before the click, so that the check at the end proves exactly one further request.
    const qsizetype before = callsOf(kModules);
    // The good answer must be in place before the click, or the retry would meet the bad one
    // again.
    answer(kModules, QJsonArray{modulesRow({QStringLiteral("overview"), QStringLiteral("settings")})});
    auto *retry = host.findChild<QAbstractButton *>(QStringLiteral("retry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return host.shows() == ModuleContentView::Shows::module; }, kAuthFinishes));
    EXPECT_EQ(callsOf(kModules), before + 1);
    EXPECT_FALSE(s.moduleAvailabilityFailed());
}

// A re-read that fails while a module is on screen shows the notice with
// "RETRY", but the module's screen waits behind it: what was typed, and a
// sheet open over it, come back as they were once a retry admits it again.
TEST_F(ShellSheetsTest, ModuleHostKeepsTheScreenThroughAFailedReread)
{
    const QJsonArray admitted{modulesRow({QStringLiteral("overview"), QStringLiteral("settings")})};
    newState();
    answer(kModules, admitted);
    signInAndOpen();
    AppState &s = state();
    ASSERT_TRUE(s.moduleAvailability());

    QWidget window;
    window.resize(600, 400);
    auto *host = new ModuleContentView(s, TovelModule::overview, sampleContext(), &window);
    (new QVBoxLayout(&window))->addWidget(host);
    window.show();
    ASSERT_EQ(host->shows(), ModuleContentView::Shows::module);
    // An empty name matches any widget, and the search stops at direct children, so this finds the
    // module's screen itself and not a widget inside it.
    QWidget *screen = host->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(screen, nullptr);
    // A QPointer turns null when its widget is destroyed, so a screen that was torn down shows up
    // as a failed check instead of a dangling pointer.
    QPointer<QWidget> kept(screen);
    // A child of the screen, standing in for typed input: it survives only if the screen does.
    QPointer<QLineEdit> field = new QLineEdit(screen);
    field->setText(QStringLiteral("Half a note & more"));
    // The screen's own: it goes with the screen.
    QPointer<SheetHost> sheet =
        new SheetHost(screen, nullptr, [](QDialog &dialog) -> QWidget * { return new QLineEdit(&dialog); }, [] {});
    sheet->setRequested(true);
    ASSERT_TRUE(waitUntil([&] { return sheet->isShown(); }, kAuthFinishes));

    answer(kModules, QStringLiteral("not a record"));
    // Repeats the read on the running state, so the host has to go from a shown module to the
    // failure notice without being rebuilt by the test.
    s.loadModuleAvailability();
    ASSERT_TRUE(waitUntil([&] { return host->shows() == ModuleContentView::Shows::checkFailed; }, kAuthFinishes));
    const QStringList notice{QStringLiteral("Module access could not be checked."), QStringLiteral("RETRY")};
    EXPECT_TRUE(waitUntil([&] { return visibleTexts(host) == notice; }, kAuthFinishes)) << visibleTexts(host).join(u'|').toStdString();
    ASSERT_FALSE(kept.isNull()) << "the module's screen was torn down by one failed read";
    ASSERT_FALSE(sheet.isNull());
    // Alive but not visible: the screen is hidden behind the notice rather than deleted.
    EXPECT_FALSE(kept->isVisible());
    EXPECT_FALSE(sheet->isShown()) << "the sheet stays over a module that is closed";
    // The request outlasts the hiding, so the sheet can come back after the retry without anyone
    // asking for it again.
    EXPECT_TRUE(sheet->isRequested());

    answer(kModules, admitted);
    host->findChild<QAbstractButton *>(QStringLiteral("retry"))->click();
    ASSERT_TRUE(waitUntil([&] { return host->shows() == ModuleContentView::Shows::module; }, kAuthFinishes));
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("Half a note & more"));
    EXPECT_TRUE(waitUntil([&] { return sheet->isShown(); }, kAuthFinishes));
    // The notice must be gone from the host's whole widget tree, not merely hidden, once the
    // module is back.
    EXPECT_EQ(host->findChildren<QAbstractButton *>(QStringLiteral("retry")).size(), 0);
}

// One row of the opener table. An empty answer means that the record opens; a text means that it
// is refused with exactly those words.
struct OpenerCase
{
    const char *name;
    QString kind;
    std::function<void(TovelModuleAvailability &)> shape;
    QString publicState; // the stored sheet's; empty: no stored row
    bool holdsWork;
    std::optional<QString> answer;
};

// The call-sheet, lead and event paths of the work-calendar opener, over a
// real read of the stand-in's call-sheet check.
TEST_F(ShellSheetsTest, CalendarOpenerCallSheetLeadAndEventPaths)
{
    const auto noPublishing = [](TovelModuleAvailability &a) { a.operatorModules.remove(QStringLiteral("publishing")); };
    const auto all = [](TovelModuleAvailability &) {};
    // An empty public state stores no row, so the call sheet's read finds nothing and reports that
    // it could not be opened. A cancelled row is found and then refused as unavailable, which is a
    // different text. Lead and event rows need no stored sheet.
    const QList<OpenerCase> cases{
        {"publishing refused", QStringLiteral("production"), noPublishing, QStringLiteral("current"), false,
         QStringLiteral("Publishing is unavailable.")},
        {"read fails", QStringLiteral("production"), all, QString(), false,
         QStringLiteral("This Call Sheet could not be opened.")},
        {"cancelled sheet", QStringLiteral("production"), all, QStringLiteral("cancelled"), false,
         QStringLiteral("This Call Sheet is unavailable.")},
        {"samples desk holds work", QStringLiteral("production"), all, QStringLiteral("current"), true,
         QStringLiteral("Tovel cannot leave the current workspace.")},
        {"past sheet opens", QStringLiteral("production"), all, QStringLiteral("past"), false, std::nullopt},
        {"lead refused", QStringLiteral("brand"), noPublishing, QString(), false,
         QStringLiteral("Tovel cannot open this lead from the current workspace.")},
        {"talent lead opens", QStringLiteral("talent"), all, QString(), false, std::nullopt},
        {"event refused", QStringLiteral("deadline"), [](TovelModuleAvailability &a) { a.eventsEffective = false; },
         QString(), false, QStringLiteral("Tovel cannot open this Event from the current workspace.")},
    };
    for (const OpenerCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = readyState();
        TovelModuleAvailability availability = allModulesAvailability();
        c.shape(availability);
        AppStateTestAccess::setModuleAvailability(s, availability);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        signIn(s.auth());
        AppStateTestAccess::setWorkspaceUserId(s, s.auth().currentSession()->user.id);
        const QUuid id = QUuid::createUuid();
        QJsonArray rows;
        if (!c.publicState.isEmpty()) {
            rows.append(QJsonObject{{QStringLiteral("id"), uuidText(id)},
                                    {QStringLiteral("tenant_id"), uuidText(kSampleTenant)},
                                    {QStringLiteral("status"), QStringLiteral("published")},
                                    {QStringLiteral("public_state"), c.publicState}});
        }
        publishCallSheets(rest(), rows);
        // Work is held by two things together: the samples desk is the selected module, and its
        // inventory sheet is open. The second is set further down, because that state belongs to
        // the shell and exists only once the shell does.
        AppStateTestAccess::setSelectedModule(s, c.holdsWork ? TovelModule::samples : TovelModule::overview);
        QWidget window;
        auto *shell = new TovelShellView(s, sampleContext(), std::nullopt, &window);
        window.show();
        shell->samplesState().setInventorySheetOpen(c.holdsWork);
        // A stale copy of the same sheet is replaced, not duplicated.
        CallSheetRead stale;
        // Same id as the stored row but different values, so a merge can be told from a leftover.
        stale.id = id;
        stale.tenantId = kSampleTenant;
        stale.status = QStringLiteral("draft");
        stale.publicState = QStringLiteral("current");
        shell->callSheetState().sheets.append(stale);
        // Taken after the setup and just before the open, so a difference later can only come from
        // the open.
        const std::optional<TovelModule> before = s.selectedModule();

        const WorkCalendarEntry entry = calendarLine(c.kind, id);
        EXPECT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), entry), kAuthFinishes), c.answer);
        if (c.answer) {
            EXPECT_EQ(s.selectedModule(), before) << "a refusal changes no module";
            EXPECT_EQ(shell->callSheetState().selectedCallSheetId, std::nullopt);
            EXPECT_FALSE(shell->publishingState().openedLead().has_value());
            continue;
        }
        EXPECT_EQ(s.selectedModule(), TovelModule::publishing);
        if (c.kind == QLatin1String("production")) {
            // In the case that opens, the stale copy says current and the stored row says past.
            // One entry reading past means that the copy was replaced, and the selected segment
            // follows the fresh value, not the stale one.
            ASSERT_EQ(shell->callSheetState().sheets.size(), 1);
            EXPECT_EQ(shell->callSheetState().sheets.at(0).publicState, QStringLiteral("past"));
            EXPECT_EQ(shell->callSheetState().segment, CallSheetsSegment::past);
            EXPECT_EQ(shell->callSheetState().selectedCallSheetId, id);
        } else {
            ASSERT_TRUE(shell->publishingState().openedLead().has_value());
            EXPECT_EQ(shell->publishingState().openedLead()->kind, c.kind);
            EXPECT_EQ(shell->publishingState().subarea(), PublishingSubarea::editorialDesk);
        }
    }
}

// Access changing while the call sheet is read refuses the read's result.
TEST_F(ShellSheetsTest, CalendarOpenerRefusesACallSheetReadAcrossAnAccessChange)
{
    AppState &s = readyState();
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    signIn(s.auth());
    AppStateTestAccess::setWorkspaceUserId(s, s.auth().currentSession()->user.id);
    const QUuid id = QUuid::createUuid();
    // The row is neither missing nor cancelled, the two row states refused in the table above, so
    // the refusal below comes from the access change.
    publishCallSheets(rest(), QJsonArray{QJsonObject{{QStringLiteral("id"), uuidText(id)},
                                                     {QStringLiteral("tenant_id"), uuidText(kSampleTenant)},
                                                     {QStringLiteral("status"), QStringLiteral("published")},
                                                     {QStringLiteral("public_state"), QStringLiteral("current")}}});
    QWidget window;
    auto *shell = new TovelShellView(s, sampleContext(), std::nullopt, &window);
    window.show();
    // Added before the open so that the read is caught and held. Matching by prefix lets the
    // request carry any query after the table's name.
    backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/") + QString::fromLatin1(kCallSheets)),
                      localbackend::Fault::suspend());
    // The task is kept instead of awaited at once, because the test has to act while the opener is
    // in the middle of its read.
    QCoro::Task<std::optional<QString>> opening =
        shell->openCalendarRecord(*s.calendarRoute(), calendarLine(QStringLiteral("production"), id));
    // Without this wait the generation could advance before the read has begun, and the test would
    // no longer cover a change during it.
    ASSERT_TRUE(waitForSuspended());
    AppStateTestAccess::advanceGeneration(s);
    backend->releaseSuspended();
    // The task can only be moved, hence std::move. The read itself succeeds after its release, yet
    // its row must be dropped: no sheet is stored and Publishing is not selected.
    EXPECT_EQ(await(std::move(opening), kAuthFinishes), QStringLiteral("This Call Sheet is unavailable."));
    EXPECT_TRUE(shell->callSheetState().sheets.isEmpty());
    EXPECT_NE(s.selectedModule(), TovelModule::publishing);
}

} // namespace
} // namespace orvo::test
