#include "appstate/AppStateTestSupport.h"

namespace orvo::test {
namespace {

using Navigation = AppStateTest;

TEST_F(Navigation, FreshStateStartsAtLaunchWithNothingOpen)
{
    AppState &s = newState();
    EXPECT_EQ(s.phase(), AppPhase::of(AppPhase::Kind::launching));
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
    EXPECT_TRUE(s.workspaceIdentity().isEmpty());
    EXPECT_EQ(s.workspaceUserId(), std::nullopt);
    EXPECT_EQ(s.selectedModule(), TovelModule::overview);
    EXPECT_EQ(s.pendingDestination(), std::nullopt);
    EXPECT_EQ(s.moduleAvailability(), std::nullopt);
    EXPECT_FALSE(s.moduleAvailabilityFailed());
    EXPECT_EQ(s.moduleAvailabilityRevision(), 0);
    EXPECT_EQ(s.accessGeneration(), 0);
    EXPECT_FALSE(s.startedBootstrap);
    EXPECT_FALSE(s.observing());
    EXPECT_EQ(s.workspaceHooks(), nullptr);
    EXPECT_EQ(s.calendarMainWindow(), nullptr);
    EXPECT_FALSE(s.hasStandingWatch());
}

TEST_F(Navigation, CanOpenBeforeAndAfterTheWorkspaceOpens)
{
    AppState &s = newState();
    const auto settingsPage = [](const char *id) {
        return TovelDestination::subpageOf(TovelModule::settings, QString::fromLatin1(id));
    };
    EXPECT_TRUE(s.canOpen(TovelDestination::moduleOnly(TovelModule::settings)));
    EXPECT_FALSE(s.canOpen(settingsPage("Profile")));
    EXPECT_FALSE(s.canOpen(TovelDestination::moduleOnly(TovelModule::events)));

    signInAndOpen();
    ASSERT_TRUE(s.phase().isReady());
    EXPECT_TRUE(s.canOpen(settingsPage("Profile")));
    EXPECT_TRUE(s.canOpen(settingsPage("Team")));
    EXPECT_FALSE(s.canOpen(settingsPage("Billing")));
    EXPECT_TRUE(s.canOpen(TovelDestination::moduleOnly(TovelModule::events)));

    TenantContext member = *s.phase().readyContext();
    member.operatorRole = QStringLiteral("editor");
    AppStateTestAccess::setPhase(s, AppPhase::ready(member));
    EXPECT_FALSE(s.canOpen(settingsPage("Profile")));
    EXPECT_TRUE(s.canOpen(settingsPage("About")));
}

TEST_F(Navigation, SelectModuleHonoursTheGateAndTheSamplesVeto)
{
    AppState &s = newState();
    signInAndOpen();
    const TovelDestination loans = TovelDestination::subpageOf(TovelModule::samples, QStringLiteral("loans"));
    s.selectModule(loans);
    EXPECT_EQ(s.selectedModule(), TovelModule::samples);
    EXPECT_EQ(s.pendingDestination(), loans);

    // The workspace on screen vetoes leaving Samples.
    struct Veto final : QObject, WorkspaceHooks
    {
        int asked = 0;
        bool allowsRoute(const TovelDestination &, std::optional<TovelModule> from) const override
        {
            ++const_cast<Veto *>(this)->asked;
            EXPECT_EQ(from, TovelModule::samples);
            return false;
        }
        QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute, WorkCalendarEntry) override
        {
            co_return std::nullopt;
        }
        QWidget *mainWindow() const override { return nullptr; }
    };
    auto veto = std::make_unique<Veto>();
    s.setWorkspaceHooks(veto.get(), veto.get());
    const int &asked = veto->asked;
    s.selectModule(TovelDestination::moduleOnly(TovelModule::directory));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(s.selectedModule(), TovelModule::samples);
    EXPECT_EQ(s.pendingDestination(), loans);

    // A refused destination does not even reach the veto.
    AppStateTestAccess::setModuleAvailability(s, std::nullopt);
    s.selectModule(TovelDestination::moduleOnly(TovelModule::events));
    EXPECT_EQ(asked, 1);

    // The hooks go with their owner.
    veto.reset();
    EXPECT_EQ(s.workspaceHooks(), nullptr);
}

TEST_F(Navigation, WithdrawnModuleMovesTheSelection)
{
    struct Case
    {
        const char *name;
        QJsonObject answer;
        TovelModule selected;
        TovelModule expected;
    };
    const Case cases[] = {
        {"nothing granted", modulesRow({}), TovelModule::events, TovelModule::settings},
        {"events granted but not effective", modulesRow({QStringLiteral("events")}, false), TovelModule::directory,
         TovelModule::settings},
        {"samples only to complete", modulesRow({QStringLiteral("samples")}, true, false, true), TovelModule::events,
         TovelModule::samples},
        {"first sidebar module", modulesRow({QStringLiteral("publishing"), QStringLiteral("directory")}),
         TovelModule::events, TovelModule::directory},
        {"still allowed", modulesRow({QStringLiteral("events")}), TovelModule::events, TovelModule::events},
    };
    AppState &s = newState();
    signInAndOpen();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answer(kModules, QJsonArray{modulesRow({QStringLiteral("overview"), QStringLiteral("directory"),
                                                QStringLiteral("events"), QStringLiteral("samples")})});
        await(s.loadModuleAvailability(), kAuthFinishes);
        s.selectModule(TovelDestination::moduleOnly(c.selected));
        ASSERT_EQ(s.selectedModule(), c.selected);
        answer(kModules, QJsonArray{c.answer});
        await(s.loadModuleAvailability(), kAuthFinishes);
        EXPECT_EQ(s.selectedModule(), c.expected);
        if (c.expected != c.selected) {
            EXPECT_EQ(s.pendingDestination(), std::nullopt);
        }
    }
}

TEST_F(Navigation, AvailabilityPublishesOnlyChangesButCountsEveryRead)
{
    AppState &s = newState();
    signInAndOpen();
    const qint64 revision = s.moduleAvailabilityRevision();
    ASSERT_GE(revision, 1);
    int published = 0;
    QObject::connect(&s, &AppState::moduleAvailabilityChanged, &s, [&] { ++published; });
    // The failed flag too: the standing watch's unchanged re-read says nothing of it.
    int failedPublished = 0;
    QObject::connect(&s, &AppState::moduleAvailabilityFailedChanged, &s, [&] { ++failedPublished; });
    int selectionPublished = 0;
    QObject::connect(&s, &AppState::selectedModuleChanged, &s, [&] { ++selectionPublished; });

    await(s.loadModuleAvailability(), kAuthFinishes);
    EXPECT_EQ(published, 0);
    EXPECT_EQ(failedPublished, 0);
    EXPECT_EQ(selectionPublished, 0);
    EXPECT_EQ(s.moduleAvailabilityRevision(), revision + 1);

    backend->addFault(rpcMatch(kModules), localbackend::Fault::status(500).times(3));
    await(s.loadModuleAvailability(), kAuthFinishes);
    EXPECT_EQ(s.moduleAvailability(), std::nullopt);
    EXPECT_TRUE(s.moduleAvailabilityFailed());
    EXPECT_EQ(s.moduleAvailabilityRevision(), revision + 1);
    EXPECT_FALSE(s.canOpen(TovelDestination::moduleOnly(TovelModule::events)));
    EXPECT_TRUE(s.canOpen(TovelDestination::moduleOnly(TovelModule::settings)));

    backend->clearFaults();
    await(s.loadModuleAvailability(), kAuthFinishes);
    EXPECT_FALSE(s.moduleAvailabilityFailed());
    EXPECT_NE(s.moduleAvailability(), std::nullopt);
}

TEST_F(Navigation, AvailabilityArrivingAfterSignOutIsDropped)
{
    AppState &s = newState();
    signInAndOpen();
    suspendNext(kModules);
    auto read = s.loadModuleAvailability();
    ASSERT_TRUE(waitForSuspended());
    await(s.signOut(), kAuthFinishes);
    backend->releaseSuspended();
    await(std::move(read), kAuthFinishes);
    EXPECT_EQ(s.moduleAvailability(), std::nullopt);
    EXPECT_EQ(s.phase().kind, AppPhase::Kind::unauthenticated);
}

TEST_F(Navigation, CalendarRouteNeedsAnOpenGateAndTheSameUser)
{
    AppState &s = newState();
    EXPECT_EQ(s.calendarRoute(), std::nullopt);
    signInAndOpen();
    const std::optional<TovelCalendarRoute> route = s.calendarRoute();
    ASSERT_TRUE(route);
    EXPECT_EQ(route->tenant, tenantId());
    EXPECT_EQ(route->actor, userId());

    AppStateTestAccess::setWorkspaceUserId(s, QUuid::createUuid());
    EXPECT_EQ(s.calendarRoute(), std::nullopt);
    AppStateTestAccess::setWorkspaceUserId(s, userId());
    s.setSessionGate(TovelSessionGate::recovering);
    EXPECT_EQ(s.calendarRoute(), std::nullopt);
}

} // namespace
} // namespace orvo::test
