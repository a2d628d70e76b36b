#pragma once

#include "appstate/TovelCalendarRoute.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/edit/OverviewEditSession.h"
#include "overview/focused/LiveFocusedOverview.h"
#include "overview/records/OverviewCount.h"
#include "overview/records/OverviewEvent.h"
#include "overview/records/OverviewLayoutDocument.h"
#include "overview/records/OverviewWidgetCatalog.h"
#include "platform/backend/BackendHttp.h"
#include "workspace/WorkspaceStore.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroFwd>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

namespace orvo {

class CallSheetState;
class DiscoveryState;
class EventsState;
class NotificationsState;
class OverviewSeasonCalendarState;
class OverviewService;
class SamplesOverviewState;
class OverviewLayoutState;
class PublishingState;
struct TenantContext;

// The Overview module's state: the tiles' counts, the console's focused
// event and planning events, which widgets the operator may use now, and
// the start-up load that fills them and the layout (through the layout
// store). It writes nothing itself.
//
// A load runs only while the session gate is open and the backend session
// active; otherwise it reads nothing and changes nothing. Every load takes a
// generation, and applies only while it is the latest: an older deck or
// layout never overwrites a newer one.
class OverviewState : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kEventsFailedText[] = "Events could not be loaded.";

    struct Stores
    {
        std::function<const TenantContext &()> context;
        OverviewLayoutState *layout = nullptr;
        CallSheetState *callSheets = nullptr;
        PublishingState *publishing = nullptr;
        EventsState *events = nullptr;
        DiscoveryState *discovery = nullptr;
        NotificationsState *notifications = nullptr;
        SamplesOverviewState *samplesOverview = nullptr;
        // The HTTP core of the Overview's reads; the process-wide client's when unset.
        std::optional<BackendHttp> http;
        // The instant of a load.
        std::function<QDateTime()> now;
    };

    // What the console's events card reads: the request's identity.
    struct PlanningRequest
    {
        QUuid tenant;
        qint64 generation = 0;
        int attempt = 0;
        bool operator==(const PlanningRequest &) const = default;
    };
    using PlanningResult = std::variant<QList<OverviewEvent>, QString>;

    // What the editorial desk refresh is for: the signed-in route (tenant
    // and operator), the access generation and the availability revision.
    struct DeskWidgetRequest
    {
        TovelCalendarRoute route;
        qint64 generation = 0;
        qint64 revision = 0;
        bool operator==(const DeskWidgetRequest &other) const
        {
            return route.tenant == other.route.tenant && route.actor == other.route.actor
                && generation == other.generation && revision == other.revision;
        }
    };

    OverviewState(Stores stores, QObject *parent = nullptr);
    // The other areas' stores, found once every area made its own.
    void connectStores(Stores stores);

    // Settings alone while module availability is not known.
    QSet<TovelModule> enabledModules() const;
    bool eventsEnabled() const;
    bool publishingEnabled() const;
    QList<OverviewWidgetDefinition> availableWidgetDefinitions() const;
    QSet<QString> widgetTypeIDs() const;
    OverviewDeskPreferences deskPreferences() const;
    std::optional<PlanningRequest> planningRequest() const;
    // The planning answer for the current request only: none once the
    // request changed (the desk, the session, Events, the generation or the attempt).
    std::optional<PlanningResult> planningResult() const;

    const std::optional<OverviewCount> &eventCount() const noexcept { return m_eventCount; }
    const std::optional<OverviewCount> &connectionCount() const noexcept { return m_connectionCount; }
    const std::optional<qint64> &legacyContactCount() const noexcept { return m_legacyContactCount; }
    const std::optional<qint64> &linkedContactCount() const noexcept { return m_linkedContactCount; }
    const OverviewNightDeck &nightDeck() const noexcept { return m_nightDeck; }
    const std::optional<QString> &eventError() const noexcept { return m_eventError; }
    bool isLoading() const noexcept { return m_isLoading; }
    int planningAttempt() const noexcept { return m_planningAttempt; }
    OverviewLayoutState *layout() const { return m_stores.layout; }
    OverviewEditSession &editSession() noexcept { return m_editSession; }

    // Edit: the session takes the shown widgets and the loaded document.
    void beginEditing();
    // Done: the draft saved; the session leaves edit mode once the server
    // holds it, else keeps the draft with the failure's text.
    QCoro::Task<bool> saveEdits();
    // The reset sheet's confirmation: the starter layout, still editing.
    QCoro::Task<bool> resetEdits();
    // Why the reset cannot be sent now (the workspace is read-only or the
    // session paused); none while it can.
    std::optional<QString> writeRefusal() const;
    // Why Done cannot save now: only a read-only workspace. A paused session
    // keeps the layout on this computer until the next load sends it.
    std::optional<QString> saveRefusal() const;

    // Whether loads may read now: the gate open and the session active.
    bool mayLoad() const;
    // The start-up load; `force` reads call sheets and letters again.
    QCoro::Task<void> load(bool force);
    QCoro::Task<void> loadPlanning();
    // A request only while an editorial plan or production widget the
    // operator may use is on the field (the draft while editing).
    std::optional<DeskWidgetRequest> deskWidgetRequest() const;
    // Reads the editorial desk for those widgets when its copy is stale.
    QCoro::Task<void> refreshEditorialDesk();
    // The console's retry: a new planning attempt and a forced load.
    QCoro::Task<void> retryConsole();
    // Reactions to a change, not run for the first values: the widget types
    // the operator may use (the layout's widgets again, no read); the
    // enabled modules (Events gone clears the deck, count and error; Events
    // or Publishing back reads them in a task of their own); the module
    // availability's revision (the samples summary read again when it holds one).
    void adoptWidgetTypes();
    void adoptEnabledModules(const QSet<TovelModule> &before, const QSet<TovelModule> &now);
    void restartSamplesOverview();

    // Asks the other areas' stores for what the widgets on the field (the
    // draft while editing) draw: each read a task nobody waits for, whether
    // it reads being the store's own decision. Stops the samples summary
    // when no samples widget is on the field.
    void loadDeskCardData();
    // Opens Events on its new-event form: the Events store is told first,
    // and told again to forget it when the module does not open.
    bool openEventCreation();

    // The screen's hooks. The Overview is shown while the session has it on
    // screen (`setModuleShown`, from the area's lifecycle) and its screen
    // exists (`setScreen`: the Overview's view, followed until it is
    // destroyed; without one nothing loads). Shown: the start-up load, then
    // the planning read and the editorial desk refresh, each run again
    // whenever its request changes. Hidden: those two cancelled (a late
    // answer is dropped) and the samples summary stopped. The change
    // reactions are the screen's to call.
    //
    // Shown again while what the last start-up load and planning read
    // answered is fresh (the same workspace, access and desk, no failure,
    // younger than the fresh window on the monotonic clock), it asks them
    // nothing again but the layout, which another console may have changed
    // (a layout kept on this computer and not yet sent: the whole load);
    // then the widgets' stores are asked, each deciding for its own copy. A
    // forced load, the retry and the change reactions read as before.
    void setModuleShown(bool shown);
    void setScreen(QObject *screen);
    static constexpr std::chrono::milliseconds kFreshFor = std::chrono::minutes(1);
    void setFreshWindow(std::chrono::milliseconds window) { m_freshFor = window; }
    bool isShown() const noexcept { return m_shown; }
    // Back from the background, once the application state re-validated
    // the session: the desk-card loads again while the gate is open and the
    // session active (the start-up load is not repeated).
    void becameActive();

    // The bodies the widget chrome draws, filled by each body's own code.
    OverviewWidgetBodies &widgetBodies() noexcept { return m_widgetBodies; }
    const OverviewWidgetBodies &widgetBodies() const noexcept { return m_widgetBodies; }
    // The HTTP core of the Overview's reads (the focused card reads through it too).
    const std::optional<BackendHttp> &http() const noexcept { return m_stores.http; }
    // The live focused card of a workspace value, made once and kept across
    // the console's rebuilds; another value (a new generation) starts afresh
    // and the older ones go.
    LiveFocusedOverview *focusedOverview(const FocusedWorkspace &workspace,
                                         const std::function<LiveFocusedOverview::Options()> &options);

    // The season calendar the season widgets and their filter sheet share,
    // started from its cache file; the widgets ask it to refresh.
    OverviewSeasonCalendarState *seasonCalendar() const noexcept { return m_seasonCalendar; }

private:
    OverviewService service() const;
    void applyShown();
    // Starts the planning read or the desk refresh whose request changed.
    void followRequests();

    Stores m_stores;
    OverviewEditSession m_editSession;
    std::optional<OverviewCount> m_eventCount;
    std::optional<OverviewCount> m_connectionCount;
    std::optional<qint64> m_legacyContactCount;
    std::optional<qint64> m_linkedContactCount;
    OverviewNightDeck m_nightDeck;
    std::optional<QString> m_eventError;
    bool m_isLoading = true;
    // A start-up load ran to its end; until then the gate opening runs one.
    bool m_loadEnded = false;
    int m_loadsRunning = 0;
    int m_planningAttempt = 0;
    std::optional<std::pair<PlanningRequest, PlanningResult>> m_planningResponse;
    quint64 m_loadGeneration = 0;
    quint64 m_planningRun = 0;
    // When the last complete start-up load and the planning answer came, and
    // for which workspace stamp.
    bool isFresh(const std::optional<std::chrono::steady_clock::time_point> &since) const;
    QCoro::Task<void> appearAgain();
    std::chrono::milliseconds m_freshFor = kFreshFor;
    std::optional<std::chrono::steady_clock::time_point> m_loadedAt;
    std::optional<TovelWorkspaceStamp> m_loadedStamp;
    std::optional<std::chrono::steady_clock::time_point> m_planningAt;
    OverviewWidgetBodies m_widgetBodies;
    OverviewSeasonCalendarState *m_seasonCalendar = nullptr;
    QHash<FocusedWorkspace, QPointer<LiveFocusedOverview>> m_focused;
    bool m_shown = false;
    bool m_moduleShown = false;
    QPointer<QObject> m_screen;
    QMetaObject::Connection m_screenGone;
    // The requests the running keyed tasks were started for; none started
    // yet while the outer optional is empty.
    std::optional<std::optional<PlanningRequest>> m_planningKey;
    std::optional<std::optional<DeskWidgetRequest>> m_deskKey;
    QList<QMetaObject::Connection> m_shownConnections;
};

} // namespace orvo
