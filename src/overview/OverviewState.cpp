/*
 * Loads the Overview's figures, planning answer and widget data, and decides when each is read
 * again. Once the module and its screen are both present, it connects the change signals, starts a
 * load or just rereads the layout, and then compares request values: a planning or desk read
 * starts when its request differs from the recorded one. Coroutines that store an answer hold a
 * guarded pointer to the state and check it after their awaits, together with a run number or load
 * generation. Stores are connected before the state is shown, because the signals are taken from
 * the stores known at that moment.
 */
#include "overview/OverviewState.h"

#include "appstate/TenantContext.h"
#include "overview/season/OverviewSeasonCalendarState.h"
#include "overview/service/OverviewService.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "communications/NotificationsState.h"
#include "discovery/DiscoveryState.h"
#include "events/EventsState.h"
#include "overview/layout/OverviewLayoutState.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesOverviewState.h"
#include "workspace/WorkspaceWrites.h"

#include <QDateTime>
#include <QScopeGuard>

#include <exception>

namespace orvo {

namespace {

// Lets a read that is not wanted be awaited like a real one, so load() keeps a single path whether
// or not Events is on or a layout store exists.
template <typename T>
QCoro::Task<T> readyValue(T value)
{
    co_return value;
}

} // namespace

OverviewState::OverviewState(Stores stores, QObject *parent)
    : WorkspaceStore(parent)
    , m_stores(std::move(stores))
{
    // The calendar is global: one cache file, whatever the workspace.
    m_seasonCalendar = new OverviewSeasonCalendarState(
        seasonCalendarCachePath(),
        [http = m_stores.http](CancelToken token) {
            // The client is chosen at each fetch, but the HTTP core was copied when the state was
            // made. connectStores keeps that same core, so the calendar and the other reads do not
            // drift apart.
            return OverviewSeasonCalendarState::fetchLive(http ? *http : SupabaseManager::shared().client().http(),
                                                          std::move(token));
        },
        this);
}

void OverviewState::connectStores(Stores stores)
{
    // The caller's struct brings the stores alone, so the context, HTTP core and clock given at
    // construction are carried over. Without the first line the context function would be replaced
    // by the caller's, and calling an empty std::function throws.
    stores.context = m_stores.context;
    stores.http = m_stores.http;
    stores.now = m_stores.now;
    m_stores = std::move(stores);
}

namespace {

QCoro::Task<void> loadEventsForWidgets(QPointer<EventsState> events)
{
    if (!events)
        co_return;
    // The cached list goes in before the read is asked for, since the store judges from that list
    // whether a read is due.
    events->restoreEventsFromCache();
    // Read only when not loaded yet or the cached list is stale (the store decides).
    QCoro::Task<void> loading = events->loadEvents(false);
    co_await std::move(loading);
}

QCoro::Task<void> loadCallSheetsForWidgets(QPointer<CallSheetState> sheets, QUuid tenant)
{
    if (!sheets)
        co_return;
    // The tenant is set before hasLoaded() is asked, so that the answer concerns this tenant and
    // not the one the store held before.
    sheets->setTenant(tenant);
    if (!sheets->hasLoaded()) {
        QCoro::Task<void> reading = sheets->reload();
        co_await std::move(reading);
    }
}

QCoro::Task<void> loadLettersForWidgets(QPointer<PublishingState> publishing, TenantContext context)
{
    if (!publishing)
        co_return;
    publishing->adoptTenant(context.tenantId);
    if (!publishing->letters().hasLoaded) {
        QCoro::Task<void> reading = publishing->loadLetters(context);
        co_await std::move(reading);
    }
}

} // namespace

void OverviewState::adoptWidgetTypes()
{
    if (m_stores.layout)
        m_stores.layout->adoptWidgetTypes();
}

namespace {

// Reads the count first and the night deck after it, then hands both to `apply`. A deck read that
// throws arrives there as an empty optional, which is how the callback recognises a failure. The
// service is taken by value because it has to outlive the caller across both awaits.
QCoro::Task<void> reloadEvents(QPointer<OverviewState> self, OverviewService reads, QUuid tenant, QDateTime now,
                               std::function<void(std::optional<OverviewCount>, std::optional<OverviewNightDeck>)> apply)
{
    QCoro::Task<std::optional<OverviewCount>> counting = reads.upcomingEventCount(tenant, now);
    const std::optional<OverviewCount> count = co_await std::move(counting);
    std::optional<OverviewNightDeck> deck;
    try {
        QCoro::Task<OverviewNightDeck> reading = reads.loadNightDeck(tenant, now);
        deck = co_await std::move(reading);
    } catch (...) {
    }
    if (self)
        apply(count, deck);
}

} // namespace

// Works on the difference between the two sets. Going from settings alone to settings and events
// starts one events read; the same set on both sides starts none. An empty `now` still clears the
// events data but starts no module read. The widget types are adopted first, so the desk cards
// loaded at the end are picked from the current offer.
void OverviewState::adoptEnabledModules(const QSet<TovelModule> &before, const QSet<TovelModule> &now)
{
    adoptWidgetTypes();
    if (!now.contains(TovelModule::events)) {
        m_nightDeck = OverviewNightDeck::empty();
        m_eventCount.reset();
        m_eventError.reset();
        emit changed();
    }
    AppState *state = appState();
    if (state && !now.isEmpty()) {
        const TenantContext context = m_stores.context();
        if (now.contains(TovelModule::events) && !before.contains(TovelModule::events)) {
            QPointer<OverviewState> self(this);
            const std::optional<TovelWorkspaceStamp> stamp = currentStamp();
            const QDateTime instant = m_stores.now ? m_stores.now() : QDateTime::currentDateTimeUtc();
            state->runDetached(reloadEvents(
                self, service(), context.tenantId, instant,
                [self, stamp](std::optional<OverviewCount> count, std::optional<OverviewNightDeck> deck) {
                    // Applied only while Events is still on for the same workspace.
                    if (!self || !self->stillCurrent(stamp) || !self->eventsEnabled())
                        return;
                    // The deck alone decides success. If the count came back as 12 but the deck
                    // failed, the 12 is dropped, the earlier count and deck stay, and only the
                    // error text is set.
                    if (deck) {
                        self->m_eventCount = count;
                        self->m_nightDeck = *deck;
                        self->m_eventError.reset();
                    } else {
                        self->m_eventError = QString::fromUtf8(kEventsFailedText);
                    }
                    emit self->changed();
                }));
        }
        if (now.contains(TovelModule::publishing) && !before.contains(TovelModule::publishing)) {
            if (m_stores.callSheets)
                state->runDetached(loadCallSheetsForWidgets(QPointer<CallSheetState>(m_stores.callSheets),
                                                            context.tenantId));
            if (m_stores.publishing)
                state->runDetached(loadLettersForWidgets(QPointer<PublishingState>(m_stores.publishing), context));
        }
    }
    loadDeskCardData();
}

void OverviewState::restartSamplesOverview()
{
    AppState *state = appState();
    SamplesOverviewState *samples = m_stores.samplesOverview;
    if (state && samples && samples->snapshot())
        state->runDetached(samples->reload());
}

// Collects the types of the widgets on the field that the operator may use, then starts a read for
// the stores those types draw from. A widget that is in the layout but no longer offered causes no
// read. Nothing is awaited here, so callers go on before any answer is in.
void OverviewState::loadDeskCardData()
{
    AppState *state = appState();
    if (!state)
        return;
    const QSet<QString> offered = widgetTypeIDs();
    QSet<QString> types;
    QList<OverviewWidgetInstance> rsvp;
    const QList<OverviewWidgetInstance> candidates =
        m_editSession.isEditing() ? m_editSession.draft()
                                  : (m_stores.layout ? m_stores.layout->widgetInstances() : QList<OverviewWidgetInstance>());
    for (const OverviewWidgetInstance &widget : candidates) {
        if (!offered.contains(widget.typeID))
            continue;
        types.insert(widget.typeID);
        if (widget.typeID == QLatin1String("events.rsvp"))
            rsvp.append(widget);
    }
    const auto has = [&types](const char *type) { return types.contains(QLatin1String(type)); };
    const TenantContext context = m_stores.context();

    if (SamplesOverviewState *samples = m_stores.samplesOverview) {
        // Stopping is the other half of this choice: once the last samples widget leaves the field
        // or is no longer offered, the next call ends the summary.
        if (!(types & samplesWidgetTypes()).isEmpty())
            state->runDetached(samples->start(context.tenantId));
        else
            samples->stop();
    }
    if (m_stores.discovery && has("discovery.newest"))
        state->runDetached(m_stores.discovery->loadNewestMembers(12));
    if (m_stores.notifications && (has("directory.relationship") || has("events.activity")))
        state->runDetached(m_stores.notifications->loadList());
    if (m_stores.events && (has("events.rsvp") || has("events.activity"))) {
        state->runDetached(loadEventsForWidgets(QPointer<EventsState>(m_stores.events)));
        // The focused event of the night deck is passed to the binding of each RSVP widget. The
        // bound events go into a set, so three widgets that resolve to two events start two reads;
        // a widget without a binding adds none.
        const std::optional<QUuid> focus = m_nightDeck.focus ? std::optional(m_nightDeck.focus->id) : std::nullopt;
        QSet<QUuid> followed;
        for (const OverviewWidgetInstance &widget : rsvp) {
            if (const std::optional<QUuid> event = widgetEventBinding(widget, focus))
                followed.insert(*event);
        }
        for (const QUuid &event : followed)
            state->runDetached(m_stores.events->loadOverviewRsvp(event));
    }
    if (m_stores.callSheets && has("publishing.callSheet"))
        state->runDetached(loadCallSheetsForWidgets(QPointer<CallSheetState>(m_stores.callSheets), context.tenantId));
    if (m_stores.publishing && has("publishing.lor"))
        state->runDetached(loadLettersForWidgets(QPointer<PublishingState>(m_stores.publishing), context));
}

bool OverviewState::openEventCreation()
{
    AppState *state = appState();
    EventsState *events = m_stores.events;
    if (!state || !events)
        return false;
    // Raised before the switch, so the request is already in place when the Events module opens.
    events->pendingOverviewCreate = true;
    if (state->selectModule(TovelDestination::moduleOnly(TovelModule::events)))
        return true;
    // A refused switch leaves no create waiting for a later visit.
    events->pendingOverviewCreate = false;
    emit events->changed();
    return false;
}

OverviewService OverviewState::service() const
{
    return OverviewService(m_stores.http);
}

// With no application state or no availability this still returns a set that lacks events and
// publishing, so the checks built on it answer false and the module reads wait.
QSet<TovelModule> OverviewState::enabledModules() const
{
    const AppState *state = appState();
    if (!state || !state->moduleAvailability())
        return {TovelModule::settings};
    return state->moduleAvailability()->availableModules();
}

bool OverviewState::eventsEnabled() const
{
    return enabledModules().contains(TovelModule::events);
}

bool OverviewState::publishingEnabled() const
{
    return enabledModules().contains(TovelModule::publishing);
}

QList<OverviewWidgetDefinition> OverviewState::availableWidgetDefinitions() const
{
    // The editorial widgets need the Publishing store's access for exactly
    // the signed-in tenant and operator, and one that may read.
    QSet<TenantCapability> capabilities;
    const AppState *state = appState();
    const std::optional<TovelCalendarRoute> route = state ? state->calendarRoute() : std::nullopt;
    // A pointer to the store's optional, so two absences stay apart: null means no Publishing
    // store, and an empty optional means the store holds no access. Both are tested before canRead
    // is touched.
    const std::optional<EditorialAccess> *access =
        m_stores.publishing ? &m_stores.publishing->editorialAccess() : nullptr;
    if (route && access && *access && (*access)->canRead && (*access)->actorId == route->actor
        && (*access)->tenantId == route->tenant)
        capabilities.insert(TenantCapability::editorialDeskRead);
    const TenantContext &context = m_stores.context();
    return overviewCapabilities(overviewWidgetCatalog(), context.operatorRole, context.isReadOnly, capabilities,
                                enabledModules());
}

QSet<QString> OverviewState::widgetTypeIDs() const
{
    return orvo::widgetTypeIDs(availableWidgetDefinitions());
}

OverviewDeskPreferences OverviewState::deskPreferences() const
{
    // The draft's desk wins while editing, so a card added or removed there changes the planning
    // request before anything is saved. After that comes the saved document, and the standard desk
    // when it has none.
    if (m_editSession.isEditing())
        return m_editSession.desk();
    if (m_stores.layout && m_stores.layout->layoutDocument().desk)
        return *m_stores.layout->layoutDocument().desk;
    return OverviewDeskPreferences::standard();
}

bool OverviewState::mayLoad() const
{
    const AppState *state = appState();
    return state && state->sessionGate() == TovelSessionGate::open
        && ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active;
}

std::optional<OverviewState::PlanningRequest> OverviewState::planningRequest() const
{
    // mayLoad() is false without an application state, which is why the next statement can use
    // appState() without a test of its own. Keep this check ahead of it.
    if (!deskPreferences().cards.contains(rawValue(OverviewMainCard::events)) || !mayLoad() || !eventsEnabled())
        return std::nullopt;
    return PlanningRequest{m_stores.context().tenantId, appState()->accessGeneration(), m_planningAttempt};
}

std::optional<OverviewState::PlanningResult> OverviewState::planningResult() const
{
    // An empty request equals no stored one, so taking the events card off the desk hides the
    // answer at once, even while the response is still held.
    if (!m_planningResponse || m_planningResponse->first != planningRequest())
        return std::nullopt;
    return m_planningResponse->second;
}

QCoro::Task<void> OverviewState::loadPlanning()
{
    QPointer<OverviewState> self(this);
    // Each call takes the next number. If run 3 is still waiting when run 4 starts, run 3 finds 4
    // in the member and leaves without storing. The old response is cleared even when there turns
    // out to be no request.
    const quint64 run = ++m_planningRun;
    m_planningResponse.reset();
    emit changed();
    const std::optional<PlanningRequest> request = planningRequest();
    if (!request)
        co_return;
    const QDateTime now = m_stores.now ? m_stores.now() : QDateTime::currentDateTimeUtc();
    std::optional<PlanningResult> result;
    try {
        QCoro::Task<QList<OverviewEvent>> reading = service().planningEvents(request->tenant, now);
        result = co_await std::move(reading);
    } catch (...) {
        result = QString::fromUtf8(kEventsFailedText);
    }
    // A later run, or a request that changed meanwhile, drops the answer.
    if (!self || self->m_planningRun != run || self->planningRequest() != request)
        co_return;
    const bool answered = std::holds_alternative<QList<OverviewEvent>>(*result);
    self->m_planningResponse.emplace(*request, std::move(*result));
    // A failure is stored as text but gets no time, so it never counts as fresh and the next
    // showing reads again.
    self->m_planningAt = answered ? std::optional(std::chrono::steady_clock::now()) : std::nullopt;
    emit self->changed();
}

// Reads everything the tiles need, applies it in one step, then brings call sheets and letters up
// to date. The generation and workspace stamp are checked after each group of awaits; a superseded
// load leaves without touching the results or the loading flag, which then belong to the newer
// one.
QCoro::Task<void> OverviewState::load(bool force)
{
    if (!mayLoad())
        co_return;
    QPointer<OverviewState> self(this);
    // Counted before the first change notice below. That notice runs followRequests(), which would
    // otherwise see no load running and start another from inside this one.
    ++m_loadsRunning;
    // Counted down however the load ends.
    const auto ended = qScopeGuard([self] {
        if (self)
            --self->m_loadsRunning;
    });
    const quint64 generation = ++m_loadGeneration;
    const std::optional<TovelWorkspaceStamp> stamp = currentStamp();
    const auto current = [self, generation, stamp] {
        return self && self->m_loadGeneration == generation && self->stillCurrent(stamp);
    };
    m_isLoading = true;
    m_eventError.reset();
    // Forgotten at the start and set again only at a complete end, so a load that fails or is
    // superseded cannot leave the earlier time standing.
    m_loadedAt.reset();
    emit changed();
    OverviewLayoutState *layout = m_stores.layout;
    if (layout)
        layout->adoptSafeCopy();

    const OverviewService reads = service();
    const QUuid tenant = m_stores.context().tenantId;
    const QDateTime now = m_stores.now ? m_stores.now() : QDateTime::currentDateTimeUtc();
    const bool events = eventsEnabled();
    // The six reads run at once; their results are applied in a fixed order.
    QCoro::Task<std::optional<OverviewCount>> eventCount =
        events ? reads.upcomingEventCount(tenant, now) : readyValue<std::optional<OverviewCount>>(std::nullopt);
    QCoro::Task<std::optional<OverviewCount>> connections = reads.connectionCount();
    QCoro::Task<OverviewNightDeck> deck = events ? reads.loadNightDeck(tenant, now) : readyValue(OverviewNightDeck());
    QCoro::Task<std::optional<qint64>> legacy = reads.legacyContactCount();
    QCoro::Task<std::optional<qint64>> linked = reads.linkedContactCount();
    QCoro::Task<bool> layoutLoad = layout ? layout->loadLayout() : readyValue(false);

    const std::optional<OverviewCount> eventCountRead = co_await std::move(eventCount);
    const std::optional<OverviewCount> connectionRead = co_await std::move(connections);
    const std::optional<qint64> legacyRead = co_await std::move(legacy);
    const std::optional<qint64> linkedRead = co_await std::move(linked);
    std::optional<OverviewNightDeck> deckRead;
    // A failed read throws where it is awaited, not where it was started, so the try belongs here.
    // The empty deckRead then stands for the failure. With Events off the ready value fills it,
    // and no error is shown.
    try {
        deckRead = co_await std::move(deck);
    } catch (...) {
    }
    const bool layoutRead = co_await std::move(layoutLoad);
    if (!current())
        co_return;
    // Asked again because the module may have been switched off during the awaits. Count and deck
    // are then dropped although both were read.
    const bool eventsNow = self->eventsEnabled();
    self->m_eventCount = eventsNow ? eventCountRead : std::nullopt;
    self->m_connectionCount = connectionRead;
    self->m_legacyContactCount = legacyRead;
    self->m_linkedContactCount = linkedRead;
    if (deckRead)
        self->m_nightDeck = eventsNow ? *deckRead : OverviewNightDeck::empty();
    else
        self->m_eventError = QString::fromUtf8(kEventsFailedText);
    emit self->changed();

    CallSheetState *callSheets = self->m_stores.callSheets;
    PublishingState *publishing = self->m_stores.publishing;
    if (callSheets)
        callSheets->setTenant(tenant);
    if (publishing)
        publishing->adoptTenant(tenant);
    if (self->publishingEnabled()) {
        // Either store may be destroyed while the other is being read, so the raw pointers are not
        // used past this point.
        const QPointer<CallSheetState> sheets(callSheets);
        const QPointer<PublishingState> letters(publishing);
        const TenantContext context = self->m_stores.context();
        if (sheets && (force || !sheets->hasLoaded())) {
            QCoro::Task<void> reading = sheets->reload();
            co_await std::move(reading);
        }
        if (letters && (force || !letters->letters().hasLoaded)) {
            QCoro::Task<void> reading = letters->loadLetters(context);
            co_await std::move(reading);
        }
        if (!current())
            co_return;
    }
    // Runs after the call sheet and letter reads, so a store that now reports itself loaded is not
    // read a second time for its widget.
    self->loadDeskCardData();
    self->m_isLoading = false;
    // Set even when some reads failed. Otherwise each change notice would find no finished load
    // and followRequests() would start another, over and over. It must also precede the notice at
    // the end.
    self->m_loadEnded = true;
    // Only a load that read everything it shows counts as fresh.
    const bool complete = !self->m_eventError && connectionRead && legacyRead && linkedRead
        && (!eventsNow || eventCountRead) && (!layout || layoutRead);
    // If Events was off at the start and is on now, the count is missing, so no time is recorded
    // and the next showing does a whole load.
    if (complete) {
        self->m_loadedAt = std::chrono::steady_clock::now();
        self->m_loadedStamp = stamp;
    }
    emit self->changed();
}

QCoro::Task<void> OverviewState::appearAgain()
{
    QPointer<OverviewState> self(this);
    QCoro::Task<bool> reading = m_stores.layout ? m_stores.layout->loadLayout() : readyValue(false);
    co_await std::move(reading);
    // The screen may have been hidden during the layout read. Loading the cards then could start
    // the samples summary that hiding has just stopped.
    if (self && self->m_shown)
        self->loadDeskCardData();
}

bool OverviewState::isFresh(const std::optional<std::chrono::steady_clock::time_point> &since) const
{
    // No time means not fresh, and the limit itself is outside: with a window of one minute, 59
    // seconds is fresh and 60 is not.
    return since && std::chrono::steady_clock::now() - *since < m_freshFor;
}

std::optional<OverviewState::DeskWidgetRequest> OverviewState::deskWidgetRequest() const
{
    const AppState *state = appState();
    const std::optional<TovelCalendarRoute> route = state ? state->calendarRoute() : std::nullopt;
    if (!route)
        return std::nullopt;
    QSet<QString> needed = widgetTypeIDs();
    // Leaves just those of the two types the operator may use. If neither is offered the set is
    // empty, no widget matches, and there is no request. One matching widget is enough, as the
    // request does not depend on which it is.
    needed.intersect({QStringLiteral("publishing.editorialPlan"), QStringLiteral("publishing.production")});
    const QList<OverviewWidgetInstance> widgets =
        m_editSession.isEditing() ? m_editSession.draft()
                                  : (m_stores.layout ? m_stores.layout->widgetInstances() : QList<OverviewWidgetInstance>());
    for (const OverviewWidgetInstance &widget : widgets) {
        if (needed.contains(widget.typeID))
            return DeskWidgetRequest{*route, state->accessGeneration(), state->moduleAvailabilityRevision()};
    }
    return std::nullopt;
}

QCoro::Task<void> OverviewState::refreshEditorialDesk()
{
    const std::optional<DeskWidgetRequest> request = deskWidgetRequest();
    if (!request || !m_stores.publishing)
        co_return;
    EditorialDeskState &desk = m_stores.publishing->editorialDesk();
    // The desk is put on the request's tenant before it is asked to refresh, so the refresh cannot
    // run for the previous one.
    desk.adoptTenant(request->route.tenant);
    QCoro::Task<void> refreshing = desk.refreshIfNeeded(true);
    co_await std::move(refreshing);
}

// This flag and the screen may arrive in either order; each setter records its half and
// applyShown() acts once both are there.
void OverviewState::setModuleShown(bool shown)
{
    m_moduleShown = shown;
    applyShown();
}

void OverviewState::setScreen(QObject *screen)
{
    if (screen == m_screen)
        return;
    // Drops the link to the former screen, whose later destruction would otherwise clear the new
    // one.
    disconnect(m_screenGone);
    m_screen = screen;
    if (screen)
        m_screenGone = connect(screen, &QObject::destroyed, this, [this] {
            m_screen.clear();
            applyShown();
        });
    applyShown();
}

void OverviewState::applyShown()
{
    AppState *state = appState();
    const bool shown = m_moduleShown && m_screen && state;
    // Only a real change goes on. Repeated calls with the same outcome would connect the signals
    // twice and start the load again.
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (!shown) {
        for (const QMetaObject::Connection &connection : std::as_const(m_shownConnections))
            disconnect(connection);
        m_shownConnections.clear();
        // The keyed tasks end with the screen: a planning answer still on
        // its way is dropped.
        ++m_planningRun;
        // With both keys empty, the next showing treats the requests as new: the desk refresh runs
        // again, and the planning read does too unless its answer is still fresh.
        m_planningKey.reset();
        m_deskKey.reset();
        if (m_stores.samplesOverview)
            m_stores.samplesOverview->stop();
        return;
    }
    // These signals cover what the two requests are built from: the gate, access and modules from
    // the application state, the desk and widgets from the layout or the draft, and the editorial
    // access from the Publishing store. An input added to a request needs its signal here, or a
    // change to it goes unnoticed.
    const auto follow = [this] { followRequests(); };
    m_shownConnections = {connect(this, &WorkspaceStore::changed, this, follow),
                          connect(&m_editSession, &OverviewEditSession::changed, this, follow)};
    for (auto signal : {&AppState::sessionGateChanged, &AppState::phaseChanged, &AppState::workspaceIdentityChanged,
                        &AppState::moduleAvailabilityChanged, &AppState::moduleAvailabilityRevisionChanged})
        m_shownConnections.append(connect(state, signal, this, follow));
    if (m_stores.layout)
        m_shownConnections.append(connect(m_stores.layout, &WorkspaceStore::changed, this, follow));
    if (m_stores.publishing)
        m_shownConnections.append(connect(m_stores.publishing, &WorkspaceStore::changed, this, follow));
    // The operator's arrangement at once, whatever the gate; the server's
    // once it may be read.
    if (m_stores.layout && !m_stores.layout->hasLayout())
        m_stores.layout->adoptSafeCopy();
    const bool copyUnsent = m_stores.layout && m_stores.layout->layoutNotice();
    if (!copyUnsent && m_loadsRunning == 0 && isFresh(m_loadedAt) && stillCurrent(m_loadedStamp) && mayLoad())
        state->runDetached(appearAgain());
    else
        state->runDetached(load(false));
    // A load that may run has already sent a change notice that reached followRequests(), and this
    // call then finds the keys current. It matters when only the layout is reread, because that
    // path sends no notice of its own before waiting.
    followRequests();
}

void OverviewState::followRequests()
{
    AppState *state = appState();
    if (!m_shown || !state)
        return;
    // Shown before the gate opened: the start-up load runs once it may.
    if (!m_loadEnded && m_loadsRunning == 0 && mayLoad())
        state->runDetached(load(false));
    // Each key is recorded before its task starts: the task's own change
    // notices then find it current.
    const std::optional<PlanningRequest> planning = planningRequest();
    // Shown again with a fresh answer for the same request: it is kept.
    if (!m_planningKey && planning && m_planningResponse && m_planningResponse->first == *planning
        && isFresh(m_planningAt))
        m_planningKey = planning;
    // The outer optional says whether a task was started, the inner one whether there was a
    // request. On the first pass without a request, the key becomes a set but empty value and
    // loadPlanning() runs once to clear the old answer; the next notice compares equal and does
    // nothing.
    if (!m_planningKey || *m_planningKey != planning) {
        m_planningKey = planning;
        state->runDetached(loadPlanning());
    }
    const std::optional<DeskWidgetRequest> desk = deskWidgetRequest();
    if (!m_deskKey || *m_deskKey != desk) {
        m_deskKey = desk;
        state->runDetached(refreshEditorialDesk());
    }
}

void OverviewState::becameActive()
{
    if (m_shown && mayLoad())
        loadDeskCardData();
}

QCoro::Task<void> OverviewState::retryConsole()
{
    // Raising the attempt, say from 0 to 1, makes the planning request unequal to the recorded one
    // although tenant and generation are the same.
    ++m_planningAttempt;
    emit changed();
    if (m_shown) {
        // The new attempt changed the planning request: the keyed task reads again.
        QCoro::Task<void> reloading = load(true);
        co_await std::move(reloading);
        co_return;
    }
    // Hidden, the change signals are disconnected, so the planning read has to be started here.
    // Both tasks are created before the first await and so run side by side.
    QCoro::Task<void> planning = loadPlanning();
    QCoro::Task<void> loading = load(true);
    co_await std::move(planning);
    co_await std::move(loading);
}

LiveFocusedOverview *OverviewState::focusedOverview(const FocusedWorkspace &workspace,
                                                   const std::function<LiveFocusedOverview::Options()> &options)
{
    // The map holds guarded pointers: a card destroyed elsewhere reads as null here and is made
    // anew.
    if (LiveFocusedOverview *kept = m_focused.value(workspace))
        return kept;
    // Asking for generation 5 deletes a card kept for generation 4, so a pointer handed out
    // earlier for that one must not be used afterwards. Cards with the same route and generation
    // stay. erase() returns the next position, which is why the iterator advances only in the
    // other branch.
    for (auto it = m_focused.begin(); it != m_focused.end();) {
        if (it.key().route != workspace.route || it.key().generation != workspace.generation) {
            // Its reads wind down on their own (they check the card after every await).
            delete it.value().data();
            it = m_focused.erase(it);
        } else {
            ++it;
        }
    }
    LiveFocusedOverview::Options made = options();
    // Set after the caller's options are built, so the card always works on the same workspace it
    // is filed under.
    made.workspace = workspace;
    auto *overview = new LiveFocusedOverview(std::move(made), this);
    m_focused.insert(workspace, overview);
    return overview;
}

} // namespace orvo
