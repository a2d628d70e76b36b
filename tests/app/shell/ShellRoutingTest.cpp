/*
 * Drives the shell's navigation rules from the outside: a test prepares an AppState or a tenant
 * context, makes one move, and reads back the selected module, the stores, the sidebar rows or the
 * banner texts. Larger rule sets are tables of cases run in a loop, with the case name put on the
 * trace so that a failure tells which row broke. State is prepared in a fixed order: readyState()
 * first, then forced values through AppStateTestAccess, then the move under test. The shell holds
 * the module stores and the session, so checks on them go through the shell and must run while it
 * lives.
 */
#include "app/root/RootTestSupport.h"
#include "support/CalendarLines.h"
#include "app/shell/ShellBanners.h"
#include "app/shell/SidebarView.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/TovelShellView.h"
#include "events/EventsState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesState.h"
#include "communications/TenantNotification.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryState.h"
#include "discovery/DiscoveryState.h"
#include "outcomes/OutcomesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"
#include "design/icons/OrvoSymbols.h"

#include <QLineEdit>

#include "app/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class ShellTest : public ShellViewTest
{
};

// Every symbol the catalogue, modules and pages use resolves to a bundled Breeze icon.
TEST_F(ShellTest, EverySymbolResolvesThroughTheCatalogue)
{
    // The list gathers names from three places: the catalogue's own, each module's icon, and the
    // icon of each page, so a name used by a page but absent from the catalogue is still looked
    // up.
    QStringList symbols = knownSymbols();
    // Modules are walked by number, 0 to 9, and cast to the enum. A module whose value is 10 or
    // higher is not reached until this bound is raised.
    for (int i = 0; i < 10; ++i) {
        const auto module = static_cast<TovelModule>(i);
        symbols << systemImage(module);
        // Planned pages are joined to the live ones, so their icons have to resolve before the
        // pages open.
        for (const ModuleSubarea &page : subareas(module) + plannedSubareas(module))
            symbols << page.systemImage;
    }
    for (const QString &symbol : symbols) {
        SCOPED_TRACE(symbol.toStdString());
        // A symbol without an icon name ends the test here, while a name that yields an empty icon
        // is recorded below and the loop goes on.
        ASSERT_TRUE(symbolIconName(symbol).has_value());
        EXPECT_FALSE(symbolIcon(symbol).isNull());
    }
    // The counter-check: an unknown name must give a null icon. If symbolIcon() fell back to some
    // default picture, the isNull() checks in the loop could not catch a missing one.
    EXPECT_TRUE(symbolIcon(QStringLiteral("no.such.symbol")).isNull());
}

TEST_F(ShellTest, AvailableModulesNeedTheirFlagsAndTheOperator)
{
    // Starts from everything allowed and takes rights away, so a module absent from the expected
    // set can be traced to a flag changed here or to a rule that holds even with all flags given.
    // Outcomes is of the second kind: no line here touches it, yet it is not expected.
    TovelModuleAvailability a = allModulesAvailability();
    a.samplesEnabled = false;
    // Completion being required does not bring Samples back while samplesEnabled is false.
    a.samplesCompletionRequired = true;
    a.publishingStanding = false;
    const QSet<TovelModule> expected{TovelModule::overview, TovelModule::directory, TovelModule::discovery,
                                     TovelModule::events, TovelModule::settings};
    EXPECT_EQ(a.availableModules(), expected);
    // With nothing granted, Settings is still there, so the operator has one module to stand in.
    EXPECT_EQ(TovelModuleAvailability{}.availableModules(), QSet<TovelModule>{TovelModule::settings});
}

// One notification and where it must lead. A row with no module expects the selection to stay put,
// and a row may leave check empty when the module says enough.
struct NotificationCase
{
    const char *name;
    QString type;
    QJsonObject payload;
    std::optional<TovelModule> module; // none: nothing changes
    std::function<void(TovelShellView &)> check;
};

// Every route of a workspace notification, malformed payloads included.
TEST_F(ShellTest, NotificationsRouteToTheirModules)
{
    // The ids are made once, before the table, because the checks capture them by reference and
    // compare the stores with them after routing.
    const QUuid source = QUuid::createUuid();
    // Ids in a payload are JSON text without braces. Checks on typed stores turn them back with
    // QUuid(...), while the opened contact is compared as the text itself.
    const QString member = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString request = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QList<NotificationCase> cases{
        {"sample request", QStringLiteral("system_alert"),
         {{QStringLiteral("sample_request_id"), request}, {QStringLiteral("sample_message_id"), QStringLiteral("x")}},
         TovelModule::samples,
         [&](TovelShellView &shell) {
             EXPECT_EQ(shell.samplesState().area(), SamplesArea::requests);
             // An ASSERT inside a lambda leaves only that lambda: it guards the dereferences
             // below, and the outer loop still goes on to the next row.
             ASSERT_TRUE(shell.samplesState().openedRequest());
             EXPECT_EQ(shell.samplesState().openedRequest()->first, QUuid(request));
             EXPECT_FALSE(shell.samplesState().openedRequest()->second) << "a malformed message id is left out";
         }},
        {"alert without request", QStringLiteral("system_alert"), {}, std::nullopt, {}},
        {"alert with malformed request", QStringLiteral("system_alert"),
         {{QStringLiteral("sample_request_id"), QStringLiteral("not-a-uuid")}}, std::nullopt, {}},
        {"rsvp declined, malformed member", QStringLiteral("rsvp_declined"),
         {{QStringLiteral("member_id"), QStringLiteral("42")}}, TovelModule::events,
         [&](TovelShellView &shell) {
             // "42" is no UUID, so the member is dropped but the event is still revealed: the
             // source id comes from the notification itself, not from the payload.
             EXPECT_EQ(shell.eventsState().pendingReveal(), (EventsState::GuestReveal{source, std::nullopt, std::nullopt}));
         }},
        {"check-in with member", QStringLiteral("event_checkin"), {{QStringLiteral("member_id"), member}},
         TovelModule::events,
         [&](TovelShellView &shell) {
             EXPECT_EQ(shell.eventsState().pendingReveal()->memberId, QUuid(member));
         }},
        {"save-the-date", QStringLiteral("std_saved"), {}, TovelModule::events,
         [&](TovelShellView &shell) { EXPECT_EQ(shell.eventsState().selectedEventId, source); }},
        {"member approved, empty id", QStringLiteral("member_approved"), {{QStringLiteral("member_id"), QString()}},
         TovelModule::directory, [](TovelShellView &shell) { EXPECT_FALSE(shell.directoryState().openedContact()); }},
        {"connection accepted", QStringLiteral("connection_accepted"), {{QStringLiteral("member_id"), member}},
         TovelModule::directory,
         [&](TovelShellView &shell) { EXPECT_EQ(shell.directoryState().openedContact(), member); }},
        {"unknown kind", QStringLiteral("RSVP_CONFIRMED"), {}, std::nullopt, {}},
    };
    for (const NotificationCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = readyState();
        // Settings is the starting point because no row routes there. A selection still on
        // Settings therefore means that nothing was routed, which is what value_or() below relies
        // on.
        AppStateTestAccess::setSelectedModule(s, TovelModule::settings);
        TovelShellView shell(s, sampleContext());
        TenantNotification notification;
        notification.notificationType = c.type;
        notification.sourceId = source;
        notification.payload = c.payload;
        // The checks follow at once with no event loop between, so the routing has to be finished
        // when openNotification() returns.
        shell.openNotification(notification);
        EXPECT_EQ(s.selectedModule(), c.module.value_or(TovelModule::settings));
        // Calling an empty std::function throws, so rows without a check are passed over.
        if (c.check)
            c.check(shell);
    }
}

// A desk holding work keeps the operator in Samples: nothing routes out.
TEST_F(ShellTest, SamplesDeskWithWorkRefusesEverySwitch)
{
    AppState &s = readyState();
    TovelShellView shell(s, sampleContext());
    // The module is set directly, not through switchToModule(), so the refusal below is the first
    // switch this test asks for.
    AppStateTestAccess::setSelectedModule(s, TovelModule::samples);
    // The open inventory sheet is the only work on the desk, and it is enough to hold the
    // operator.
    shell.samplesState().setInventorySheetOpen(true);
    EXPECT_FALSE(shell.switchToModule(TovelModule::directory));
    // This call gives no answer to test, so the selected module read next is the proof that it was
    // refused too.
    shell.openWorkspaceSettings();
    EXPECT_EQ(s.selectedModule(), TovelModule::samples);

    // The struct is filled with addresses of objects owned by the shell and its session, so it
    // must not be used after the shell is gone.
    const SidebarStores stores{&shell.settingsState(), &shell.outcomesState(), &shell.publishingState(),
                               &shell.samplesState(), &shell.session().connectionMonitor(), &shell.session().modules()};
    QStringList enabled;
    for (const SidebarRow &row : sidebarRows(s, stores)) {
        if (!row.disabled)
            enabled << row.label;
    }
    // The comparison covers order as well as content: Samples' own row and its Inventory page are
    // the rows left enabled.
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("SAMPLES"), QStringLiteral("INVENTORY")}));
}

// One sidebar as the operator sees it. An empty availability means it has not been loaded, an
// empty selected means no module is chosen, labels are in display order, and an empty current
// means no row is marked.
struct SidebarCase
{
    const char *name;
    std::optional<TovelModuleAvailability> availability;
    QString role;
    std::optional<TovelModule> selected;
    QStringList labels;
    QString current;
};

TEST_F(ShellTest, SidebarRowsFollowAvailabilityAndRole)
{
    TovelModuleAvailability noEvents = allModulesAvailability();
    // Only the effective flag is taken away; that alone must remove the EVENTS row and leave the
    // others in place.
    noEvents.eventsEffective = false;
    // The six rows shared by most cases. Pages of the selected module follow directly after its
    // row, so the Publishing case cannot append to this list: DOCUMENTS stands between PUBLISHING
    // and SAMPLES.
    const QStringList main{QStringLiteral("OVERVIEW"), QStringLiteral("DIRECTORY"), QStringLiteral("DISCOVER"),
                           QStringLiteral("EVENTS"), QStringLiteral("PUBLISHING"), QStringLiteral("SAMPLES")};
    // The edges of marking a row: before availability is loaded only SETTINGS shows and nothing is
    // marked; with no module chosen OVERVIEW is marked; Outcomes has no row of its own, so
    // selecting it marks none.
    const QList<SidebarCase> cases{
        {"not loaded", std::nullopt, QStringLiteral("owner"), std::nullopt, {QStringLiteral("SETTINGS")},
         QString()},
        {"no module selected", allModulesAvailability(), QStringLiteral("owner"), std::nullopt,
         main + QStringList{QStringLiteral("SETTINGS")}, QStringLiteral("OVERVIEW")},
        {"events off", noEvents, QStringLiteral("owner"), TovelModule::overview,
         QStringList{QStringLiteral("OVERVIEW"), QStringLiteral("DIRECTORY"), QStringLiteral("DISCOVER"),
                     QStringLiteral("PUBLISHING"), QStringLiteral("SAMPLES"), QStringLiteral("SETTINGS")},
         QStringLiteral("OVERVIEW")},
        {"settings for a member", allModulesAvailability(), QStringLiteral("member"), TovelModule::settings,
         main + QStringList{QStringLiteral("SETTINGS"), QStringLiteral("ACCOUNT"), QStringLiteral("VARROW"),
                            QStringLiteral("ABOUT")},
         QStringLiteral("ACCOUNT")},
        {"publishing without desk access", allModulesAvailability(), QStringLiteral("owner"), TovelModule::publishing,
         QStringList{QStringLiteral("OVERVIEW"), QStringLiteral("DIRECTORY"), QStringLiteral("DISCOVER"),
                     QStringLiteral("EVENTS"), QStringLiteral("PUBLISHING"), QStringLiteral("DOCUMENTS"),
                     QStringLiteral("SAMPLES"), QStringLiteral("SETTINGS")},
         QStringLiteral("DOCUMENTS")},
        {"outcomes selected", allModulesAvailability(), QStringLiteral("owner"), TovelModule::outcomes,
         main + QStringList{QStringLiteral("SETTINGS")}, QString()},
    };
    for (const SidebarCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The role goes into both the state's context and the shell's, so the two agree on who the
        // operator is.
        AppState &s = readyState(sampleContext(QStringLiteral("Orvo Demo Studio"), c.role));
        // Availability and selection are forced before the shell is built, so it starts from the
        // case's values.
        AppStateTestAccess::setModuleAvailability(s, c.availability);
        AppStateTestAccess::setSelectedModule(s, c.selected);
        TovelShellView shell(s, sampleContext(QStringLiteral("Orvo Demo Studio"), c.role));
        const SidebarStores stores{&shell.settingsState(), &shell.outcomesState(), &shell.publishingState(),
                                   &shell.samplesState(), &shell.session().connectionMonitor(), &shell.session().modules()};
        QStringList labels;
        QString current;
        // A row counts as current only when it also has the selected look. For a member in
        // Settings that gives ACCOUNT, not the SETTINGS row above it. If several rows matched, the
        // last would be kept.
        for (const SidebarRow &row : sidebarRows(s, stores)) {
            labels << row.label;
            if (row.current && row.selectedLook)
                current = row.label;
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(current, c.current);
    }
}

TEST_F(ShellTest, SidebarShowsOfflineWhileRecovering)
{
    AppState &s = readyState();
    // The baseline: with the gate as readyState() leaves it, the monitor's status passes through
    // unchanged.
    EXPECT_EQ(sidebarStatus(s, ConnectionStatus::live), ConnectionStatus::live);
    s.setSessionGate(TovelSessionGate::recovering);
    // The monitor still says live; the recovering gate overrides it.
    EXPECT_EQ(sidebarStatus(s, ConnectionStatus::live), ConnectionStatus::offline);
}

// One tenant context and the banners it must give. shape edits a new sample context in place, and
// texts lists the banners in the order they are returned, empty when there are none.
struct BannerCase
{
    const char *name;
    std::function<void(TenantContext &)> shape;
    TovelSessionGate gate;
    QStringList texts;
};

TEST_F(ShellTest, BannersAndTheirPrecedence)
{
    const QString readOnly = QStringLiteral(
        "READ-ONLY MODE — this workspace is currently locked. Data remains visible, but changes are disabled.");
    const QString below =
        QStringLiteral("This version will not reopen after you quit. Download the current Tovel to continue.");
    const QString soon = QStringLiteral("A newer Tovel will be required soon. This version keeps working until then.");
    const QString lost = QStringLiteral("Orvo can't be reached. Your work is still here and will reconnect.");
    // Fills in an announced future minimum. The build is optional because a row needs it missing,
    // and the date is plain text because it is shown as received.
    auto pending = [](TenantContext &c, std::optional<qint64> build, QString at) {
        c.pendingMinSupportedVersion = QStringLiteral("4.2.0");
        c.pendingMinSupportedBuild = build;
        c.pendingEffectiveAt = at;
    };
    // All rows are judged against version 1.0.0, build 100. A minimum of 2.0.0 is above it and
    // gives the "will not reopen" text; a minimum of 1.0.0 equals it and gives none. A pending
    // 4.2.0 (410) warns only when the build is known and upgradeWarning is not false. Read-only
    // comes first, then the one version text, then the lost connection.
    const QList<BannerCase> cases{
        {"read-only and below minimum",
         [](TenantContext &c) { c.isReadOnly = true; c.minSupportedVersion = QStringLiteral("2.0.0"); },
         TovelSessionGate::open, {readOnly, below}},
        {"below both gates", [&](TenantContext &c) {
             // The present minimum is missed and a later one is announced too: only the stronger
             // text is shown, and the unreadable date does not matter.
             c.minSupportedVersion = QStringLiteral("2.0.0");
             pending(c, 410, QStringLiteral("not a date"));
         }, TovelSessionGate::open, {below}},
        {"same version, no minimum build", [](TenantContext &c) { c.minSupportedVersion = QStringLiteral("1.0.0"); },
         TovelSessionGate::open, {}},
        {"warning false hides", [&](TenantContext &c) { pending(c, 410, QStringLiteral("x")); c.upgradeWarning = false; },
         TovelSessionGate::open, {}},
        {"warning true without pending", [](TenantContext &c) { c.upgradeWarning = true; }, TovelSessionGate::open,
         {soon}},
        {"pending without build", [&](TenantContext &c) { pending(c, std::nullopt, QStringLiteral("x")); },
         TovelSessionGate::open, {}},
        {"pending date verbatim", [&](TenantContext &c) { pending(c, 410, QStringLiteral("next spring")); },
         TovelSessionGate::open,
         {QStringLiteral("A newer Tovel will be required from next spring — 4.2.0 (410). This version keeps working until then.")}},
        {"recovering, read-only, version",
         [&](TenantContext &c) { c.isReadOnly = true; c.upgradeWarning = true; }, TovelSessionGate::recovering,
         {readOnly, soon, lost}},
    };
    for (const BannerCase &c : cases) {
        SCOPED_TRACE(c.name);
        TenantContext context = sampleContext();
        c.shape(context);
        QStringList texts;
        // Version and build are passed in as fixed values, so the results do not depend on the
        // build that runs the tests.
        for (const ShellBanner &banner : shellBanners(context, c.gate, QStringLiteral("1.0.0"), 100))
            texts << banner.text;
        EXPECT_EQ(texts, c.texts);
    }
}

// The gate leaving open stops the live work and keeps the operator's
// protected input; its return restarts the services on the next turn. A
// recovery leaves the desk as it is; a sign-in asked for resets it.
TEST_F(ShellTest, TeardownAndRestartFollowTheGate)
{
    AppState &s = readyState();
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    TovelShellView shell(s, sampleContext());
    shell.show();
    WorkspaceSession &session = shell.session();
    EditorialDeskState &desk = shell.publishingState().editorialDesk();
    // Notifications, the standing watch and sync must be running first, or finding them stopped
    // later would prove nothing.
    ASSERT_TRUE(shell.notificationsState().hasStarted);
    ASSERT_TRUE(s.hasStandingWatch());
    ASSERT_TRUE(session.sync().isRunning());
    // Kept as a number, because both later checks measure against it: equal after a recovery,
    // greater after a sign-in is asked for.
    const qint64 epoch = desk.epoch();

    s.setSessionGate(TovelSessionGate::recovering);
    // No event loop is run after the gate changes, so the live work has to be stopped by the time
    // setSessionGate() returns.
    EXPECT_FALSE(session.hasLiveWork());
    EXPECT_FALSE(shell.notificationsState().polling());
    EXPECT_EQ(desk.epoch(), epoch) << "a recovery keeps the desk";

    s.setSessionGate(TovelSessionGate::open);
    EXPECT_TRUE(shell.notificationsState().hasStarted);
    // polling() is what shows the restart, since it was seen false a moment ago; hasStarted was
    // not read while the gate was recovering.
    EXPECT_TRUE(shell.notificationsState().polling());
    EXPECT_TRUE(s.hasStandingWatch());
    EXPECT_TRUE(session.sync().isRunning());

    // A page is chosen before the gate shuts, so the last check can tell that resetting the desk
    // does not also change Publishing's page.
    shell.publishingState().openDestination(QStringLiteral("Editorial Desk"));
    s.setSessionGate(TovelSessionGate::signInRequired);
    EXPECT_FALSE(session.hasLiveWork());
    EXPECT_GT(desk.epoch(), epoch) << "a sign-in asked for resets the desk";
    // The page shown kept: its sheets hold what was typed.
    EXPECT_EQ(shell.publishingState().subarea(), PublishingSubarea::editorialDesk);
}

// One request to open a calendar entry. An empty answer means it was opened, a text is the refusal
// shown. The last field has a default so that only the row about it needs to set it.
struct CalendarCase
{
    const char *name;
    QString kind;
    std::optional<QString> productionDay;
    bool otherRoute;
    bool editorOpen;
    std::optional<QString> answer;
    // A letter composer opened on Publishing's store that no view shows.
    bool hiddenComposer = false;
};

TEST_F(ShellTest, CalendarOpenerRefusals)
{
    const QList<CalendarCase> cases{
        {"other workspace", QStringLiteral("event"), std::nullopt, true, false,
         QStringLiteral("This workspace is unavailable.")},
        {"open editor", QStringLiteral("event"), std::nullopt, false, true,
         QStringLiteral("Finish or close the open editor in Tovel, then try again.")},
        {"shoot without day", QStringLiteral("shoot"), std::nullopt, false, false,
         QStringLiteral("This Shoot day is unavailable.")},
        {"shoot with day", QStringLiteral("shoot"), QStringLiteral("2025-03-01"), false, false, std::nullopt},
        {"event", QStringLiteral("event"), std::nullopt, false, false, std::nullopt},
        {"a composer no view shows", QStringLiteral("event"), std::nullopt, false, false, std::nullopt, true},
    };
    for (const CalendarCase &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &s = readyState();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        signIn(s.auth());
        // The workspace's user is made the signed-in one before the route is read; without a route
        // the case stops at the ASSERT below.
        AppStateTestAccess::setWorkspaceUserId(s, s.auth().currentSession()->user.id);
        QWidget window;
        // The shell and the field are children of the window, which lives on the stack and deletes
        // them when the case ends.
        auto *shell = new TovelShellView(s, sampleContext(), std::nullopt, &window);
        auto *field = new QLineEdit(&window);
        window.show();
        // The window is shown first, as a hidden widget does not take the focus at once. The field
        // stands beside the shell, not inside it, and its focus alone must count as an open
        // editor.
        if (c.editorOpen)
            field->setFocus();
        if (c.hiddenComposer) {
            // Publishing is not on screen: its frame, which presents the
            // composer, is not built, so the store's composer is no editor.
            shell->publishingState().openComposer(LORSheetMode::issue());
            // Both halves must hold, or the case would be empty: the store has a composer, and no
            // view has shown it.
            ASSERT_TRUE(shell->publishingState().sheetMode);
            ASSERT_FALSE(shell->publishingState().hasShownComposer());
        }
        const std::optional<TovelCalendarRoute> route = s.calendarRoute();
        ASSERT_TRUE(route.has_value());
        // A copy of the valid route in which only the tenant may be changed, so a refusal can come
        // from nothing else in it.
        TovelCalendarRoute asked = *route;
        if (c.otherRoute)
            asked.tenant = QUuid::createUuid();
        const WorkCalendarEntry entry = calendarLine(c.kind, QUuid::createUuid(), c.productionDay);
        // The check the shell lends the areas is the rule it uses itself.
        ASSERT_TRUE(s.workspaceHooks());
        EXPECT_EQ(s.workspaceHooks()->hasOpenEditor(), c.editorOpen);
        EXPECT_EQ(await(shell->openCalendarRecord(asked, entry)), c.answer);
        // Both sides must agree. An accepted event lands in Events; a refused event does not;
        // "shoot with day" is accepted too, but its kind makes the right side false, so it must
        // not end up in Events.
        EXPECT_EQ(s.selectedModule() == TovelModule::events, c.kind == QLatin1String("event") && !c.answer);
    }
}

} // namespace
} // namespace orvo::test
