// The workspace session without any widget: who may run live work, what a
// torn-down store leaves behind, and the clocks its rules read.
#include "app/root/RootTestSupport.h"
#include "app/root/RootView.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/TovelShellView.h"
#include "appstate/AppStateTestSupport.h"
#include "cache/CacheStore.h"
#include "localbackend/Responder.h"
#include "localbackend/demo/DemoAreas.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "communications/NotificationsState.h"
#include "communications/discussion/ContextDraftQueue.h"
#include "backend/AuthService.h"
#include "editorial/EditorialService.h"
#include "publishing/services/EditorialAccessService.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesState.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTemporaryDir>

#include <map>
#include <set>

#include <gtest/gtest.h>

// Qt's hooks for tools that follow every object (QtCore's private qhooks_p.h,
// not installed): called as each QObject is made and as it goes.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;

// Every QObject made while one stands, to count those of a class still alive.
class LiveObjects
{
public:
    LiveObjects()
    {
        m_added = std::exchange(qtHookData[kAddQObject], reinterpret_cast<quintptr>(&added));
        m_removed = std::exchange(qtHookData[kRemoveQObject], reinterpret_cast<quintptr>(&removed));
    }
    ~LiveObjects()
    {
        qtHookData[kAddQObject] = m_added;
        qtHookData[kRemoveQObject] = m_removed;
        const QMutexLocker lock(&mutex());
        objects().clear();
    }
    LiveObjects(const LiveObjects &) = delete;
    LiveObjects &operator=(const LiveObjects &) = delete;

    template <typename T>
    int count() const
    {
        const QMutexLocker lock(&mutex());
        int n = 0;
        for (QObject *object : objects())
            n += qobject_cast<T *>(object) != nullptr;
        return n;
    }

    // How many of each of the console's own classes live (Qt's own, its
    // timers and network caches among them, come and go on their own).
    std::map<QString, int> ownByClass() const
    {
        const QMutexLocker lock(&mutex());
        std::map<QString, int> counts;
        for (QObject *object : objects()) {
            const QString name = QString::fromLatin1(object->metaObject()->className());
            if (name.startsWith(QLatin1String("orvo::")))
                ++counts[name];
        }
        return counts;
    }

private:
    // QHooks::AddQObject and QHooks::RemoveQObject.
    static constexpr int kAddQObject = 3;
    static constexpr int kRemoveQObject = 4;
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static std::set<QObject *> &objects()
    {
        static std::set<QObject *> o;
        return o;
    }
    static void added(QObject *object)
    {
        const QMutexLocker lock(&mutex());
        objects().insert(object);
    }
    static void removed(QObject *object)
    {
        const QMutexLocker lock(&mutex());
        objects().erase(object);
    }
    quintptr m_added = 0;
    quintptr m_removed = 0;
};

// The session tests need no widget fixture: the app fixture and a ready
// workspace made from it.
class SessionTest : public AppStateTest
{
protected:
    WorkspaceSession &readySession() { return workspace.open(); }

    void TearDown() override
    {
        workspace.clear();
        AppStateTest::TearDown();
    }

    ReadyWorkspace workspace{states};
};

// A store torn down mid-call aborts its request: the stand-in sees the
// client go away instead of an answer nobody reads.
TEST_F(SessionTest, TornDownStoreAbortsItsRequest)
{
    AppState &s = newState();
    signIn(auth());
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    std::optional<localbackend::Responder> held;
    backend->route(rpcMatch(EditorialAccessService::kAccessProcedure),
                   [&](const localbackend::HttpRequest &, localbackend::Responder responder) {
                       held = std::move(responder);
                   });
    auto store = std::make_unique<PublishingState>(EditorialAccessService(s.tenant().supabase()),
                                                   std::make_shared<EditorialService>(s.tenant().supabase()),
                                                   s.auth().keychain());
    store->loadEditorialAccess();
    ASSERT_TRUE(waitUntil([&] { return held.has_value(); }, kAuthFinishes));
    EXPECT_TRUE(held->isPending());

    store.reset();
    EXPECT_TRUE(waitUntil([&] { return !held->isPending(); }, kAuthFinishes))
        << "the request stays open after its store is gone";
}

// A sign-in over the overlay into another workspace builds the new shell from
// that workspace's own context, never from the one it replaces.
TEST_F(SessionTest, SignInIntoAnotherWorkspaceBuildsFromItsOwnContext)
{
    AppState &s = newState();
    s.startedBootstrap = true;
    RootView root(s);
    root.show();
    signInAndOpen();
    ASSERT_TRUE(root.session());
    ASSERT_EQ(root.session()->context().tenantId, tenantId());

    QList<QUuid> builtFor;
    QObject::connect(&s, &AppState::phaseChanged, &root, [&] {
        if (WorkspaceSession *session = root.session(); session && session->identity() == s.workspaceIdentity())
            builtFor.append(session->samplesState().tenantId());
    });
    s.setSessionGate(TovelSessionGate::signInRequired);
    answerAccess({{QStringLiteral("tenant_id"), uuidText(otherTenantId())},
                  {QStringLiteral("tenant_name"), QStringLiteral("Other Studio")}});
    signInAndOpen();
    ASSERT_TRUE(root.session());
    EXPECT_EQ(root.session()->context().tenantId, otherTenantId());
    EXPECT_EQ(root.session()->samplesState().tenantId(), otherTenantId());
    for (const QUuid &tenant : builtFor)
        EXPECT_EQ(tenant, otherTenantId()) << "a shell for the new identity was built from the old context";
}

// An access decision that opens the gate and then leaves for a gate screen
// leaves no live work behind: no standing check reaches the backend later.
TEST_F(SessionTest, GateScreenAfterSignInAgainLeavesNoLiveWork)
{
    AppState &s = newState();
    s.startedBootstrap = true;
    s.setStandingWatchInterval(std::chrono::milliseconds(20));
    RootView root(s);
    root.show();
    signInAndOpen();
    ASSERT_TRUE(root.session());
    s.setSessionGate(TovelSessionGate::signInRequired);

    answerAccess({{QStringLiteral("tovel_access_granted"), false}});
    signInAndOpen();
    ASSERT_EQ(s.phase().kind, Kind::noTovelAccess);
    EXPECT_FALSE(s.hasStandingWatch());
    const qsizetype checks = callsOf(kResolve);
    // Several intervals of the watch pass without a check.
    pauseFor(std::chrono::milliseconds(150));
    EXPECT_EQ(callsOf(kResolve), checks);
}

struct ActivationCase
{
    const char *name;
    bool connected;
    double secondsSinceRead;
    bool refreshes;
};

// Activation refreshes a connected Samples feed only once its last good read
// is 15 seconds old, a disconnected one always; measured on the session's clock.
TEST_F(SessionTest, ActivationRefreshesTheSamplesFeedByItsAge)
{
    const QList<ActivationCase> cases{
        {"connected, read 10 s ago", true, 10.0, false},
        {"connected, read 15 s ago", true, 15.0, true},
        {"disconnected, read 1 s ago", false, 1.0, true},
    };
    for (const ActivationCase &c : cases) {
        SCOPED_TRACE(c.name);
        WorkspaceSession &session = readySession();
        AppState &s = session.appState();
        session.uptime = [] { return 1000.0; };
        session.samplesState().setLiveConnected(c.connected);
        session.samplesState().setLastSuccessfulLiveRead(1000.0 - c.secondsSinceRead);
        session.appDidBecomeActive();
        ASSERT_TRUE(waitUntil([&] { return !s.hasActivation(); }, kAuthFinishes));
        QCoreApplication::processEvents();
        EXPECT_EQ(session.samplesState().liveRefreshPending(), c.refreshes);
    }
}

struct StaleCase
{
    const char *name;
    CacheSyncEntity entity;
    qint64 age;
    bool stale;
};

// A ready session runs its live work; leaving the screen stops all of it,
// the standing watch included.
TEST_F(SessionTest, ReadySessionRunsLiveWorkUntilItLeaves)
{
    WorkspaceSession &session = readySession();
    AppState &s = session.appState();
    EXPECT_TRUE(session.sync().isRunning());
    EXPECT_TRUE(s.hasStandingWatch());
    EXPECT_TRUE(session.notificationsState().hasStarted);
    EXPECT_EQ(session.sync().tenantId(), session.context().tenantId);

    session.disappear();
    EXPECT_FALSE(session.hasLiveWork());
    EXPECT_FALSE(s.hasStandingWatch());
}

// Sync marks count as fresh for their window and no longer.
TEST_F(SessionTest, SyncMarksAgeByTheirWindow)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
    const QList<StaleCase> cases{
        {"profile at 299 s", CacheSyncEntity::tenantProfile, 299, false},
        {"profile at 300 s", CacheSyncEntity::tenantProfile, 300, true},
        {"team in the future", CacheSyncEntity::teamMembers, -60, false},
        {"events at 119 s", CacheSyncEntity::events, 119, false},
        {"events at 120 s", CacheSyncEntity::events, 120, true},
    };
    QTemporaryDir folder;
    CacheStore store(folder.path());
    EXPECT_TRUE(store.isStale(CacheSyncEntity::tenantProfile, now)) << "never marked";
    for (const StaleCase &c : cases) {
        SCOPED_TRACE(c.name);
        store.markSynced(c.entity, now.addSecs(-c.age));
        EXPECT_EQ(store.isStale(c.entity, now), c.stale);
    }
}

// The cache sync of a ready session listens on the console's realtime client:
// the workspace's member nudges reach its channel, another workspace's do not.
TEST_F(SessionTest, ReadySessionListensForItsWorkspacesNudges)
{
    AppState &s = states.quietState();
    states.signInAndOpen();
    ASSERT_TRUE(s.phase().isReady());
    WorkspaceSession session(s, *s.phase().readyContext(), std::nullopt, &console.manager().client().realtime());
    session.appear();
    TovelSyncController &sync = session.sync();
    ASSERT_TRUE(waitUntil(
        [&] {
            return sync.relationshipChannel() && sync.memberNudgeChannel()
                   && sync.relationshipChannel()->status() == RealtimeChannel::Status::Subscribed
                   && sync.memberNudgeChannel()->status() == RealtimeChannel::Status::Subscribed;
        },
        kAuthFinishes));
    EXPECT_TRUE(sync.memberNudgeChannel()->name().startsWith(
        QStringLiteral("tovel-cache-member-") + uuidText(session.context().tenantId).left(8) + QLatin1Char('-')));
    EXPECT_EQ(localbackend::demo::pushMemberNudge(standIn.backend(), true, session.context().tenantId), 1);
    EXPECT_EQ(localbackend::demo::pushMemberNudge(standIn.backend(), false, QUuid::createUuid()), 0);
    // The cache sync's channel and, once it has joined, the notification bell's take the insert.
    EXPECT_TRUE(waitUntil(
        [&] {
            return localbackend::demo::pushNotification(standIn.backend(), QStringLiteral("member_approved"),
                                                        session.context().tenantId)
                == 2;
        },
        kAuthFinishes));

    session.disappear();
    EXPECT_FALSE(sync.memberNudgeChannel());
}

// Signed out and in again: nothing of the last session's areas stays alive.
// The areas' offers hold one another's (a record's discussion inside a
// relationship page inside a brand panel inside the representation
// section, which the relationship page embeds in turn); the discussion's
// protected-input queue they reach is made once per console and goes with it.
TEST_F(SessionTest, SigningInAgainLeavesNothingOfTheLastSession)
{
    LiveObjects live;
    readySession();
    ASSERT_EQ(live.count<ContextDraftQueue>(), 1);
    workspace.clear();
    states.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    readySession();
    EXPECT_EQ(live.count<ContextDraftQueue>(), 1) << "the last session's discussion offer is alive still";
}

// Signed out and in a few times through the root, every module visited
// each time: soon after each sign-out no more of the console's own objects
// live than after the first (what the console keeps across its sessions),
// so no session, view or store the areas' offers reach is kept by the next.
TEST_F(SessionTest, SigningOutAndInAgainKeepsNothingOfTheSessionsBefore)
{
    LiveObjects live;
    AppState &s = newState();
    s.startedBootstrap = true;
    RootView root(s);
    root.show();
    std::optional<std::map<QString, int>> first;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        signInAndOpen();
        ASSERT_TRUE(root.session());
        for (TovelModule module : {TovelModule::directory, TovelModule::discovery, TovelModule::events,
                                   TovelModule::outcomes, TovelModule::publishing, TovelModule::samples,
                                   TovelModule::settings, TovelModule::overview})
            s.selectModule(TovelDestination::moduleOnly(module));
        await(s.signOut(), kAuthFinishes);
        ASSERT_EQ(s.phase().kind, Kind::unauthenticated);
        // The test runs outside any event loop: the deletions it caused wait
        // for it; the reads cancelled by the sign-out end on their next events.
        QStringList kept;
        const auto keepsNothing = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const std::map<QString, int> now = live.ownByClass();
            if (!first)
                first = now;
            kept.clear();
            for (const auto &[name, count] : now) {
                if (const int before = first->contains(name) ? first->at(name) : 0; count > before)
                    kept << QStringLiteral("%1: %2, after the first %3").arg(name).arg(count).arg(before);
            }
            return kept.isEmpty();
        };
        EXPECT_TRUE(waitUntil(keepsNothing, kAuthFinishes)) << kept.join('\n').toStdString();
    }
}

} // namespace
} // namespace orvo::test
