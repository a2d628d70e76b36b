#include "communications/screens/CommunicationsRegistration.h"

#include "communications/NotificationsState.h"
#include "communications/discussion/ContextDraftQueue.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "communications/views/ContextDiscussionView.h"

#include "appstate/AppState.h"
#include "platform/async/CancelledError.h"
#include "appstate/TenantContext.h"
#include "backend/AuthService.h"
#include "backend/ConfigurationError.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/keychain/KeychainStore.h"

#include <QSet>

#include <map>

namespace orvo {

namespace {

// The operator and workspace whose protected discussion input the session holds.
struct DraftOwner
{
    std::optional<QUuid> actor;
    QUuid tenant;
};

QCoro::Task<void> eraseDrafts(std::shared_ptr<ContextDraftQueue> drafts, QUuid actor, QUuid tenant)
{
    try {
        co_await drafts->erase(actor, tenant);
    } catch (const std::exception &) {
        // Items left behind are named by the index still; the next sign-out takes them.
    }
}

// The queue over one keychain and the sessions that use it.
struct SessionQueue
{
    std::shared_ptr<ContextDraftQueue> queue;
    QSet<const AppState *> sessions;
};

std::map<KeychainStore *, SessionQueue> &sessionQueues()
{
    static std::map<KeychainStore *, SessionQueue> queues;
    return queues;
}

// The one queue that protects the discussion input kept in `state`'s keychain:
// its order per key, a read performing its key's scheduled write and the
// operator's index hold only within one queue. Made by the registration as the
// session starts; every thread view, the inbox and the sign-out's erase then
// share it. A keychain is reached only through a live session (its service
// and manager outlive it), so as the last session over the keychain goes the
// queue writes what it still owes and closes: a view or an erase holding it
// after then never reaches a keychain that may be gone, and a keychain made
// later at the same address gets a queue of its own.
std::shared_ptr<ContextDraftQueue> sessionDrafts(AppState &state)
{
    KeychainStore *keychain = &state.auth().keychain();
    SessionQueue &entry = sessionQueues()[keychain];
    if (!entry.queue)
        entry.queue = std::make_shared<ContextDraftQueue>(*keychain);
    const AppState *session = &state;
    if (!entry.sessions.contains(session)) {
        entry.sessions.insert(session);
        QObject::connect(&state, &QObject::destroyed, [keychain, session] {
            std::map<KeychainStore *, SessionQueue> &queues = sessionQueues();
            const auto it = queues.find(keychain);
            if (it == queues.end())
                return;
            it->second.sessions.remove(session);
            if (!it->second.sessions.isEmpty())
                return;
            it->second.queue->close();
            queues.erase(it);
        });
    }
    return entry.queue;
}

// A thread view over the session's backend client, protecting its input
// through `drafts`.
ContextDiscussionView *sessionThread(AppState &state, const std::shared_ptr<ContextDraftQueue> &drafts,
                                     std::function<RealtimeClient *()> realtime, ContextDiscussionView::Inputs inputs,
                                     QWidget *parent)
{
    auto store = std::make_unique<ContextDiscussionState>(directContextTransport(state.auth().manager().client().http()),
                                                          keychainInputHooks(*drafts));
    store->attach(&state);
    store->setRealtime(std::move(realtime));
    auto *view = new ContextDiscussionView(std::move(inputs), std::move(store), parent);
    // The queue outlives every view that writes through it.
    QObject::connect(view, &QObject::destroyed, [drafts] {});
    return view;
}

} // namespace

ConversationThreadMaker sessionThreadMaker(AppState &state, ContextTransport transport)
{
    auto drafts = sessionDrafts(state);
    AppState *session = &state;
    // The operator's signals come over the realtime client of the session's
    // own backend client, as its reads go over that client.
    std::function<RealtimeClient *()> realtime = [session = QPointer<AppState>(&state)]() -> RealtimeClient * {
        if (!session)
            return nullptr;
        try {
            return &session->auth().manager().client().realtime();
        } catch (const ConfigurationError &) {
            return nullptr;
        }
    };
    return [session, drafts, transport, realtime](ContextDiscussionView::Inputs inputs, QWidget *parent) {
        auto store = std::make_unique<ContextDiscussionState>(transport, keychainInputHooks(*drafts));
        store->attach(session);
        store->setRealtime(realtime);
        auto *view = new ContextDiscussionView(std::move(inputs), std::move(store), parent);
        // The queue outlives every view that writes through it.
        QObject::connect(view, &QObject::destroyed, [drafts] {});
        return view;
    };
}

std::unique_ptr<ContextConversations> makeConversationsInbox(AppState &state, QUuid tenant)
{
    auto drafts = sessionDrafts(state);
    auto store = std::make_unique<ContextConversations>(
        tenant, directContextTransport(state.auth().manager().client().http()), keychainInputHooks(*drafts));
    store->attention().attach(&state);
    // The queue outlives the store that writes through it.
    QObject::connect(store.get(), &QObject::destroyed, [drafts] {});
    return store;
}

ContextConversationsPanel *makeConversationsPanel(AppState &state, ContextConversations &inbox,
                                                  std::function<void(const ContextDestination &)> openSource,
                                                  QWidget *anchor)
{
    const ContextTransport transport = directContextTransport(state.auth().manager().client().http());
    return new ContextConversationsPanel(inbox, sessionThreadMaker(state, transport), std::move(openSource), anchor);
}

AreaRegistration communicationsRegistration()
{
    AreaRegistration area;
    area.makeStores = [](const AreaSetup &setup) -> QList<WorkspaceStore *> {
        auto *notifications = new NotificationsState(setup.parent);
        // The session's own backend client, as every call of the workspace.
        // A write still checking its answer as the application state goes
        // (a torn-down test workspace) ends as cancelled rather than reaching it.
        QPointer<AppState> state(&setup.state);
        notifications->setService(std::make_shared<NotificationsService>([state] {
            if (!state)
                throw CancelledError();
            return state->auth().manager().client().http();
        }));
        notifications->setRealtime(setup.realtime);
        return {notifications};
    };
    area.offer = [](const QList<WorkspaceStore *> &, const AreaSetup &setup, AreaOffers &offers) {
        AppState *state = &setup.state;
        // One queue protects every thread view's input of the session, in order.
        auto drafts = sessionDrafts(*state);
        offers.discussionThread = [state, drafts, context = setup.context, realtime = setup.realtime](
                                      const DiscussionThreadRequest &request, QWidget *parent) -> QWidget * {
            const std::optional<QUuid> actor = state->workspaceUserId();
            if (!actor)
                return nullptr;
            ContextDiscussionView::Inputs inputs{
                {request.subjectType, request.subjectId}, *actor, context().tenantId, request.thread, request.message,
                request.popover ? ContextDiscussionPresentation::popover : ContextDiscussionPresentation::embedded};
            ContextDiscussionView *view =
                sessionThread(*state, drafts, realtime, std::move(inputs), request.popover ? nullptr : parent);
            if (!request.popover)
                return view;
            auto *popover = new ContextDiscussionPopover(view, parent);
            popover->show();
            return popover;
        };
    };
    area.lifecycle = [](const QList<WorkspaceStore *> &stores, const AreaSetup &setup) {
        auto *notifications = static_cast<NotificationsState *>(stores.at(0));
        AppState *state = &setup.state;
        // Held by an erase still running when the session goes.
        auto drafts = sessionDrafts(*state);
        auto owner = std::make_shared<DraftOwner>(DraftOwner{state->workspaceUserId(), setup.context().tenantId});
        AreaLifecycle live;
        live.appeared = [state, owner] {
            if (state->workspaceUserId())
                owner->actor = state->workspaceUserId();
        };
        live.disappeared = [state, drafts, owner] {
            // Signing out ends the operator's protected discussion input with
            // the session; a lost connection or a failed load keeps it.
            const AppPhase::Kind phase = state->phase().kind;
            if ((phase == AppPhase::Kind::signingOut || phase == AppPhase::Kind::unauthenticated) && owner->actor)
                state->runDetached(eraseDrafts(drafts, *owner->actor, owner->tenant));
        };
        // The bell's count, its channel and its polling, once per run of live work.
        live.startLive = [notifications](AreaLiveStart) {
            if (notifications->hasStarted)
                return;
            notifications->hasStarted = true;
            QCoro::connect(notifications->refreshUnreadCount(), notifications, [] {});
            notifications->subscribe();
            notifications->startPolling();
        };
        live.stopLive = [notifications](AreaLiveStop) { notifications->stop(); };
        live.hasLiveWork = [notifications] { return notifications->hasStarted; };
        return live;
    };
    return area;
}

} // namespace orvo
