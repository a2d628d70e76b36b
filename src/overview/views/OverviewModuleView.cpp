/*
 * Builds the Overview page from its stores: an error banner over a scrolling field of widgets and
 * console, with one sheet host for adding, picking and resetting. Store signals do not touch the
 * widgets; they queue a single refresh(), which runs react(), the banner, relayout(), the console
 * and syncSheet() in that order. User actions go the other way: they change the edit session or
 * start a detached task, and a change signal from there brings the next refresh. The session holds
 * the wanted sheet, and this view opens or closes the host to match.
 */
#include "overview/views/OverviewModuleView.h"

#include "appstate/AppState.h"
#include "design/access/ConsoleKeys.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "events/EventsState.h"
#include "overview/OverviewArtworkStore.h"
#include "overview/OverviewState.h"
#include "overview/layout/OverviewLayoutState.h"
#include "overview/views/OverviewConsoleView.h"
#include "overview/views/OverviewEditSheets.h"
#include "overview/views/OverviewFieldHost.h"
#include "overview/views/OverviewPickers.h"
#include "overview/views/OverviewWidgetChrome.h"
#include "overview/views/widgets/season/OverviewUtilitySheets.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The module's save and reset run on their own; leaving does not cancel them.
QCoro::Task<void> saveEditsDetached(QPointer<OverviewState> state)
{
    // The pointer is a by-value parameter, so the coroutine keeps its own copy; if the state is
    // already gone the task ends without doing anything.
    if (state)
        co_await state->saveEdits();
}

QCoro::Task<void> resetEditsDetached(QPointer<OverviewState> state)
{
    if (state)
        co_await state->resetEdits();
}

QCoro::Task<void> loadDetached(QPointer<OverviewState> state)
{
    if (state)
        co_await state->load(false);
}

bool isPicker(OverviewEditSheet::Kind kind)
{
    using Kind = OverviewEditSheet::Kind;
    return kind == Kind::pickEvent || kind == Kind::pickCallSheet || kind == Kind::pickLor;
}

// What a picker needs read before it lists: each store's own load, when it has none.
QCoro::Task<void> loadForPicker(OverviewEditSheet::Kind kind, QPointer<EventsState> events,
                                QPointer<CallSheetState> sheets, QPointer<PublishingState> publishing,
                                TenantContext context)
{
    switch (kind) {
    case OverviewEditSheet::Kind::pickEvent:
        // The cached events are restored before the check, so the picker can have rows while a
        // read is still running. A store that has loaded is not read again.
        if (events) {
            events->restoreEventsFromCache();
            if (!events->hasLoaded)
                co_await events->loadEvents(false);
        }
        break;
    case OverviewEditSheet::Kind::pickCallSheet:
        if (sheets && !sheets->hasLoaded()) {
            // The store is given its tenant before the reload, so a picker opened before that
            // store's own screen still reads for this workspace.
            sheets->setTenant(context.tenantId);
            co_await sheets->reload(context.tenantId);
        }
        break;
    case OverviewEditSheet::Kind::pickLor:
        if (publishing && !publishing->letters().hasLoaded) {
            publishing->adoptTenant(context.tenantId);
            co_await publishing->loadLetters(context);
        }
        break;
    // The other sheets list nothing from these stores, so they need no load.
    default:
        break;
    }
}

QList<OverviewWidgetInstance> shownInstances(OverviewState &state)
{
    const OverviewEditSession &session = state.editSession();
    // The draft is shown while editing, and also when there is no layout store to read from;
    // otherwise the layout's own widgets are shown.
    const QList<OverviewWidgetInstance> candidates = session.isEditing() || !state.layout()
                                                         ? session.draft()
                                                         : state.layout()->widgetInstances();
    const QSet<QString> allowed = state.widgetTypeIDs();
    QList<OverviewWidgetInstance> shown;
    for (const OverviewWidgetInstance &instance : candidates) {
        // A widget whose type is not allowed now is left out of the picture only: the draft and
        // the layout are not changed here, and the order of the rest is kept.
        if (allowed.contains(instance.typeID))
            shown.append(instance);
    }
    return shown;
}

} // namespace

// The state and the app must both exist at construction, as they are used here without a check.
// Later methods do check, because either may go before the view does. The field is made before the
// signals are connected and before the first refresh, which needs it.
OverviewModuleView::OverviewModuleView(Stores stores, QWidget *parent)
    : QWidget(parent)
    , m_stores(std::move(stores))
{
    setObjectName(QStringLiteral("overviewModule"));
    // A click on the page's ground takes the keys (Escape ends editing), a
    // click on one of its buttons leaves them where they were; Tab goes to
    // the controls.
    takeFocusFromGround(*this);
    setThemedBackground(this, kc::ground());
    setOperatorPortraitSource(this, m_stores.portraits);
    OverviewState &state = *m_stores.state;
    // The placeholder body is registered before the field exists, so it is in place when the first
    // widgets are built from the same bodies object.
    state.widgetBodies().setPlaceholder([](const OverviewWidgetBodyInputs &inputs, QWidget *owner) {
        return overviewPlaceholderBody(inputs.instance.typeID, owner);
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("layoutBanner"));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 8, 16, 8);
    m_bannerText = themedLabel(QString(), interFont(13), kc::textPrimary(), m_banner, QStringLiteral("layoutError"));
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    auto *retry = new OrvoCompactButton(QStringLiteral("RETRY"), OrvoCompactButton::Kind::secondary, m_banner);
    retry->setObjectName(QStringLiteral("layoutRetry"));
    // The retry runs through the app, not this view, so leaving the page does not stop it.
    connect(retry, &QAbstractButton::clicked, this, [this] {
        if (m_stores.app)
            m_stores.app->runDetached(loadDetached(m_stores.state));
    });
    bannerRow->addWidget(retry);
    m_banner->hide();
    column->addWidget(m_banner);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("overviewScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that is always there keeps the pane's width independent of the field's height.
    // One that came and went would change the width, and with it the layout that decides the
    // height.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The field's size is set by relayout(), so the scroll area must not resize it as well.
    m_scroll->setWidgetResizable(false);
    setThemedBackground(m_scroll->viewport(), kc::ground());
    m_field = new OverviewFieldHost(state.editSession(), state.widgetBodies(), m_scroll);
    m_scroll->setWidget(m_field);
    // The pane is the viewport: it settles after this view's own resize.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll, 1);

    // The host asks for the content when it opens a sheet. The second callback clears the
    // session's sheet when the dialog closes, so the session does not go on asking for a sheet
    // that is no longer up.
    m_sheet = new SheetHost(this, m_stores.app.data(), [this](QDialog &) { return sheetContent(); }, [this] {
        if (m_stores.state && m_stores.state->editSession().sheet())
            m_stores.state->editSession().setSheet(std::nullopt);
    });

    // These are the starting values react() compares with; without them the first refresh would
    // report every type and module as a change.
    m_typeIDs = state.widgetTypeIDs();
    m_enabled = state.enabledModules();
    m_revision = m_stores.app->moduleAvailabilityRevision();

    // All the sources share this one slot, so a burst of signals from several stores ends in one
    // refresh.
    const auto changed = [this] { scheduleRefresh(); };
    m_artwork = new OverviewArtworkStore(m_stores.events, this);
    connect(m_artwork, &OverviewArtworkStore::changed, this, changed);
    connect(&state, &WorkspaceStore::changed, this, changed);
    connect(&state.editSession(), &OverviewEditSession::changed, this, changed);
    if (state.layout())
        connect(state.layout(), &WorkspaceStore::changed, this, changed);
    // The call sheet and publishing stores are optional; without one, its picker lists nothing.
    if (m_stores.callSheets)
        connect(m_stores.callSheets, &WorkspaceStore::changed, this, changed);
    if (m_stores.publishing)
        connect(m_stores.publishing, &WorkspaceStore::changed, this, changed);
    AppState *app = m_stores.app;
    for (auto signal : {&AppState::moduleAvailabilityChanged, &AppState::moduleAvailabilityFailedChanged,
                        &AppState::moduleAvailabilityRevisionChanged, &AppState::sessionGateChanged,
                        &AppState::phaseChanged, &AppState::workspaceIdentityChanged})
        connect(app, signal, this, changed);
    // A session that pauses after the screen opened turns the edits off.
    followWorkspaceWrites(app, this, changed);

    // The first refresh runs directly, not queued, so the field and the console are filled by the
    // time the constructor returns.
    refresh();
    // The screen exists: the module's loads may run while it is shown.
    state.setScreen(this);
}

OverviewModuleView::~OverviewModuleView()
{
    // The state can outlive the view, so it must not keep a pointer to a screen that is being
    // destroyed.
    if (m_stores.state)
        m_stores.state->setScreen(nullptr);
}

OverviewConsoleView *OverviewModuleView::console() const
{
    // Null until the first refresh has made the console, which is how refresh() knows to create
    // it.
    return qobject_cast<OverviewConsoleView *>(m_field->console());
}

// The store's sentences, or read-only by the context the screen was given.
std::optional<QString> OverviewModuleView::doneRefusal() const
{
    // The context's read-only flag is asked first and wins over any sentence the store would give.
    if (m_stores.context().isReadOnly)
        return workspaceGuardRefusalText(WorkspaceWriteRefusal::readOnly);
    return m_stores.state ? m_stores.state->saveRefusal() : std::nullopt;
}

std::optional<QString> OverviewModuleView::resetRefusal() const
{
    if (m_stores.context().isReadOnly)
        return workspaceGuardRefusalText(WorkspaceWriteRefusal::readOnly);
    // This asks the store for its write refusal, where Done asks for its save refusal, so the two
    // buttons can be off for different reasons.
    return m_stores.state ? m_stores.state->writeRefusal() : std::nullopt;
}

bool OverviewModuleView::canEdit() const
{
    if (!m_stores.state || !m_stores.app)
        return false;
    const OverviewState &state = *m_stores.state;
    // Editing needs permission to write, a layout that is present and not loading, and module
    // availability that is known and did not fail. Missing any one of them keeps the edit button
    // off.
    return !workspaceWritesRefused(m_stores.app, m_stores.context()) && state.layout() && state.layout()->hasLayout() && !state.isLoading()
        && m_stores.app->moduleAvailability() && !m_stores.app->moduleAvailabilityFailed();
}

void OverviewModuleView::scheduleRefresh()
{
    // One refresh is queued at a time: ten signals in one pass of the event loop lead to one call.
    // The call is bound to this view, so it is dropped if the view goes first.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

OverviewConsoleInputs OverviewModuleView::consoleInputs() const
{
    OverviewState &state = *m_stores.state;
    OverviewConsoleInputs inputs;
    inputs.context = m_stores.context();
    inputs.state = &state;
    inputs.app = m_stores.app;
    inputs.events = m_stores.events;
    inputs.callSheets = m_stores.callSheets;
    inputs.publishing = m_stores.publishing;
    inputs.artwork = m_artwork;
    inputs.desk = state.deskPreferences();
    // The width comes from the field's last layout, so relayout() has to run before these inputs
    // are built.
    inputs.columnWidth = m_field->fieldLayout().coreWidth;
    const OverviewEditSession &session = state.editSession();
    OverviewEditBar &bar = inputs.editBar;
    bar.isEditing = session.isEditing();
    bar.isSaving = session.isSaving();
    bar.saveError = session.saveError();
    bar.canEdit = canEdit();
    bar.resetRefusal = resetRefusal();
    bar.doneRefusal = doneRefusal();
    // Recovering still takes input (Done keeps the layout here); a sign-in to
    // confirm does not: the shell turns the screen off under its cover.
    if (m_stores.app && m_stores.app->sessionGate() != TovelSessionGate::open
        && m_stores.app->sessionGate() != TovelSessionGate::recovering)
        bar.inputRefusal = workspaceWriteRefusalText(WorkspaceWriteRefusal::sessionPaused);
    if (state.layout())
        bar.notice = state.layout()->layoutNotice();
    // The method is const but the buttons call methods that are not, hence the cast. The guarded
    // pointer makes a press do nothing if the view is gone by then.
    QPointer<OverviewModuleView> self(const_cast<OverviewModuleView *>(this));
    // Wraps a member function as a plain callback, so the five edit bar buttons share the same
    // guard.
    const auto action = [self](void (OverviewModuleView::*member)()) {
        return [self, member] {
            if (self)
                (self->*member)();
        };
    };
    bar.onEdit = action(&OverviewModuleView::beginEditing);
    bar.onAdd = action(&OverviewModuleView::presentAddWidget);
    bar.onDone = action(&OverviewModuleView::saveLayout);
    bar.onReset = action(&OverviewModuleView::presentReset);
    bar.onCancel = action(&OverviewModuleView::cancelEditing);
    QPointer<OverviewState> weak(&state);
    inputs.onChooseCard = [weak](OverviewMainCard card, int slot) {
        if (weak)
            weak->editSession().setDeskCard(card, slot);
    };
    // Both are checked at the press: the state makes the task and the app runs it, and either may
    // be gone by then.
    inputs.onRetry = [weak, app = QPointer<AppState>(m_stores.app)] {
        if (weak && app)
            app->runDetached(weak->retryConsole());
    };
    return inputs;
}

void OverviewModuleView::refresh()
{
    // Cleared before the work, so a signal raised during this refresh queues another one instead
    // of being lost.
    m_refreshQueued = false;
    if (!m_stores.state || !m_stores.app)
        return;
    // This comes first because adopting new types or modules can change what the steps below read
    // from the state.
    react();
    OverviewState &state = *m_stores.state;
    const std::optional<QString> error = state.layout() ? state.layout()->layoutError() : std::nullopt;
    m_banner->setVisible(error.has_value());
    m_bannerText->setText(error.value_or(QString()));
    // The layout comes before the console, which takes its column width from it.
    relayout();
    // The console builds again only what changed in it.
    if (OverviewConsoleView *shown = console())
        shown->update(consoleInputs());
    else
        m_field->setConsole(new OverviewConsoleView(consoleInputs(), m_field));
    // Last, once the page behind the sheet is up to date.
    syncSheet();
}

void OverviewModuleView::relayout()
{
    OverviewState &state = *m_stores.state;
    const QList<OverviewWidgetInstance> shown = shownInstances(state);
    QList<OverviewFieldItem> items;
    items.reserve(shown.size());
    for (const OverviewWidgetInstance &instance : shown)
        items.append(OverviewFieldItem::of(instance));
    // The viewport is measured rather than this view, because the scroll bar and the banner take
    // their share of the space.
    const QSize pane = m_scroll->viewport()->size();
    m_field->setField(computeFieldLayout(items, pane.width(), pane.height()), shown, state.editSession().isEditing());
    // The field covers at least the whole pane and grows past it when its blocks need more: a pane
    // 700 high with a field height of 760 gives 760, and the page scrolls. setField() must come
    // first, since it sets the minimum width read here.
    m_field->resize(std::max(pane.width(), m_field->minimumWidth()), std::max(pane.height(), int(m_field->fieldHeight())));
}

void OverviewModuleView::react()
{
    OverviewState &state = *m_stores.state;
    const QSet<QString> typeIDs = state.widgetTypeIDs();
    if (typeIDs != m_typeIDs) {
        // The new set is stored before the state is told, so a refresh that follows from the call
        // finds no difference and does not repeat it.
        m_typeIDs = typeIDs;
        state.adoptWidgetTypes();
    }
    const QSet<TovelModule> enabled = state.enabledModules();
    if (enabled != m_enabled) {
        // exchange() stores the new set and hands back the old one in one step, as the state needs
        // both to tell what was switched on or off.
        const QSet<TovelModule> before = std::exchange(m_enabled, enabled);
        state.adoptEnabledModules(before, enabled);
    }
    const qint64 revision = m_stores.app->moduleAvailabilityRevision();
    // The revision can move while the set of modules stays the same, so it is compared separately.
    if (revision != m_revision) {
        m_revision = revision;
        state.restartSamplesOverview();
    }
}

void OverviewModuleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize lays out at once instead of queueing, so the field follows the window without a
    // frame at the old size.
    if (m_stores.state)
        relayout();
}

bool OverviewModuleView::eventFilter(QObject *watched, QEvent *event)
{
    // The view's own resize may already have laid out for this width; the comparison skips that
    // second pass. A change of height alone is left to resizeEvent(). The event itself is passed
    // on, not consumed.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_stores.state
        && m_field->fieldLayout().paneWidth != m_scroll->viewport()->width())
        relayout();
    return QWidget::eventFilter(watched, event);
}

void OverviewModuleView::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken only while editing; at other times it goes to the base class, so a parent
    // can use it.
    if (event->key() == Qt::Key_Escape && m_stores.state && m_stores.state->editSession().isEditing()) {
        handleExitCommand();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverviewModuleView::beginEditing()
{
    if (!m_stores.state || !m_stores.app)
        return;
    // The button's state may be older than the stores, so the condition is checked again at the
    // press.
    if (canEdit())
        m_stores.state->beginEditing();
}

void OverviewModuleView::presentAddWidget()
{
    if (!m_stores.state || !m_stores.app)
        return;
    OverviewEditSession &session = m_stores.state->editSession();
    // No region or offset is given, unlike the vacant cells of the field, which pass their own
    // place.
    if (!session.isSaving() && session.canAdd())
        session.presentAdd(std::nullopt, std::nullopt);
}

void OverviewModuleView::saveLayout()
{
    if (!m_stores.state || !m_stores.app)
        return;
    // Done is ignored while a save or reset runs.
    if (m_stores.state->editSession().isSaving())
        return;
    m_stores.app->runDetached(saveEditsDetached(m_stores.state));
}

// This only opens the confirmation; the reset itself is started by resetLayout() from the sheet's
// button.
void OverviewModuleView::presentReset()
{
    if (!m_stores.state || !m_stores.app)
        return;
    OverviewEditSession &session = m_stores.state->editSession();
    if (!session.isSaving())
        session.setSheet(OverviewEditSheet{OverviewEditSheet::Kind::reset, std::nullopt, std::nullopt, QUuid()});
}

void OverviewModuleView::cancelEditing()
{
    if (!m_stores.state || !m_stores.app)
        return;
    OverviewEditSession &session = m_stores.state->editSession();
    // A running save or reset keeps the draft until it ends, so cancelling is ignored meanwhile.
    if (!session.isSaving())
        session.cancel();
}

void OverviewModuleView::resetLayout()
{
    if (!m_stores.state || !m_stores.app)
        return;
    if (m_stores.state->editSession().isSaving())
        return;
    // As with a save, the app runs the task, so the reset goes on if the page is left.
    m_stores.app->runDetached(resetEditsDetached(m_stores.state));
}

void OverviewModuleView::handleExitCommand()
{
    if (!m_stores.state || !m_stores.app)
        return;
    OverviewEditSession &session = m_stores.state->editSession();
    // One call undoes one layer, the innermost first: a drag ends, then a sheet closes, then
    // editing is cancelled. With a sheet open while editing, it takes two calls to leave edit
    // mode, and the first loses no changes.
    if (session.lift())
        session.endDrag();
    else if (session.sheet())
        session.setSheet(std::nullopt);
    else if (session.isEditing() && !session.isSaving())
        session.cancel();
}

void OverviewModuleView::syncSheet()
{
    const std::optional<OverviewEditSheet> &wanted = m_stores.state->editSession().sheet();
    // A kind outside this list counts as no sheet, so the host stays closed for it.
    const bool shows = wanted
                       && (wanted->kind == OverviewEditSheet::Kind::add || wanted->kind == OverviewEditSheet::Kind::reset
                           || isPicker(wanted->kind) || isOverviewUtilitySheet(wanted->kind));
    const QString id = shows ? wanted->id() : QString();
    // The ID decides whether this is another sheet. A refresh with the same ID leaves the open
    // dialog alone, so the operator's place in it is kept.
    if (id != m_sheetShown) {
        // Another sheet: the one up goes first.
        if (m_sheet->isRequested())
            m_sheet->setRequested(false);
        // Stored before the request, so a refresh that comes while the sheet opens sees it as
        // already shown and does not open it twice.
        m_sheetShown = id;
        if (shows)
            m_sheet->setRequested(true);
        // The load starts when the picker opens, not on each refresh; otherwise the signals of a
        // load would start the next one.
        if (shows && isPicker(wanted->kind))
            m_stores.app->runDetached(loadForPicker(wanted->kind, m_stores.events, m_stores.callSheets,
                                                    m_stores.publishing, m_stores.context()));
    }
    // The rows follow the stores: a load that ends fills the list in place.
    if (m_pickerHolder)
        fillPicker();
    if (m_resetSheet) {
        const OverviewEditSession &session = m_stores.state->editSession();
        m_resetSheet->setResetting(session.isSaving(), session.saveError());
        m_resetSheet->setRefusal(resetRefusal());
    }
}

// Builds the picker's rows from the stores as they are now. It runs once when the sheet is made
// and again on each refresh while the holder exists, so it has to do nothing when the rows are the
// same.
void OverviewModuleView::fillPicker()
{
    OverviewEditSession &session = m_stores.state->editSession();
    const std::optional<OverviewEditSheet> &sheet = session.sheet();
    if (!sheet || !isPicker(sheet->kind))
        return;
    const OverviewWidgetInstance *instance = nullptr;
    for (const OverviewWidgetInstance &widget : session.draft()) {
        if (widget.instanceID == sheet->instanceID)
            instance = &widget;
    }
    QPointer<OverviewState> weak(m_stores.state);
    // Closing is queued because this can run inside sheetContent(), while the host is still
    // opening the sheet.
    if (!instance) {
        // The widget left the draft: the picker closes by itself.
        QMetaObject::invokeMethod(this, [weak] {
            if (weak)
                weak->editSession().setSheet(std::nullopt);
        }, Qt::QueuedConnection);
        return;
    }
    // The callbacks keep the ID, not the pointer: the draft may change while the picker is open,
    // and the pointer would then be stale.
    const QUuid target = instance->instanceID;
    const auto bind = [weak, target](const char *key) {
        return [weak, target, key](const OverviewPickerRow &row) {
            if (!weak)
                return;
            OverviewEditSession &edits = weak->editSession();
            // A row without an ID writes the kFocus value instead, so the widget is not tied to
            // one record. The choice is written before the sheet is closed.
            edits.setWidgetConfig(QString::fromLatin1(key),
                                  row.id ? uuidText(*row.id) : QString::fromLatin1(overview_config::kFocus), target);
            edits.setSheet(std::nullopt);
        };
    };
    const auto back = [weak] {
        if (weak)
            weak->editSession().setSheet(std::nullopt);
    };
    PickerShown shown;
    shown.instance = target;
    // This key is for the default case below; the other two kinds replace it.
    const char *key = overview_config::kCredentialID;
    switch (sheet->kind) {
    case OverviewEditSheet::Kind::pickEvent: {
        const OverviewState &state = *m_stores.state;
        std::optional<OverviewEvent> focus;
        // With events switched off there is no focus to offer, and the rows are built without one.
        if (state.eventsEnabled())
            focus = state.nightDeck().focus;
        shown.header = QStringLiteral("SELECT EVENT");
        shown.rows = eventPickerRows(*instance, focus, m_stores.events ? m_stores.events->events : QList<EventRow>{});
        key = overview_config::kEventID;
        break;
    }
    case OverviewEditSheet::Kind::pickCallSheet: {
        // An empty list can mean that the load is still running or that there is nothing to show,
        // so the line is chosen by the loading flag.
        const bool loading = m_stores.callSheets && m_stores.callSheets->loading;
        shown.header = QStringLiteral("SELECT CALL SHEET");
        shown.rows = callSheetPickerRows(*instance, m_stores.callSheets ? m_stores.callSheets->sheets : QList<CallSheetRead>{});
        shown.emptyLine = loading ? QStringLiteral("Loading call sheets.") : QStringLiteral("No call sheets yet.");
        key = overview_config::kCallSheetID;
        break;
    }
    default: {
        const bool loading = m_stores.publishing && m_stores.publishing->letters().loading;
        shown.header = QStringLiteral("SELECT LOR");
        shown.rows = letterPickerRows(*instance, m_stores.publishing ? m_stores.publishing->letters().credentials
                                                                     : QList<VerifyCredential>{});
        shown.emptyLine = loading ? QStringLiteral("Loading letters.") : QStringLiteral("No letters yet.");
        break;
    }
    }
    // A notice that changes none of the rows leaves them, the focused one
    // and the scroll position as they are.
    if (!shown.rows.isEmpty())
        shown.emptyLine.clear();
    // An empty holder is always filled, even when the rows match the last ones shown.
    if (m_pickerShown == shown && !m_pickerHolder->layout()->isEmpty())
        return;
    m_pickerShown = shown;
    QWidget *picker = new OverviewPickerSheet(shown.header, shown.rows, shown.emptyLine, bind(key), back);
    auto *column = qobject_cast<QVBoxLayout *>(m_pickerHolder->layout());
    // takeAt() hands over the layout item but not its widget, so both are disposed of here. The
    // old picker is hidden and deleted later, as one of its own rows may still be handling a
    // click.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    column->addWidget(picker);
}

// Makes the widget for the session's current sheet, called by the host when it opens. The kinds
// are tested in turn, and what is left over becomes the add sheet, so a new kind needs its own
// branch above that.
QWidget *OverviewModuleView::sheetContent()
{
    OverviewState &state = *m_stores.state;
    OverviewEditSession &session = state.editSession();
    QPointer<OverviewState> weak(&state);
    const auto close = [weak] {
        if (weak)
            weak->editSession().setSheet(std::nullopt);
    };
    if (session.sheet() && isPicker(session.sheet()->kind)) {
        auto *holder = new OverviewPickerHolder;
        holder->setObjectName(QStringLiteral("pickerHolder"));
        // Forgets the rows of the previous picker, so the new holder is filled from scratch.
        m_pickerShown.reset();
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        // The holder and its layout must be in place before fillPicker(), which puts the rows into
        // them.
        m_pickerHolder = holder;
        fillPicker();
        return holder;
    }
    if (session.sheet() && isOverviewUtilitySheet(session.sheet()->kind))
        return makeOverviewUtilitySheet(state, m_stores.app.data(), *session.sheet());
    if (session.sheet() && session.sheet()->kind == OverviewEditSheet::Kind::reset) {
        auto *sheet = new OverviewResetWidgetsSheet(close, [self = QPointer<OverviewModuleView>(this)] {
            if (self)
                self->resetLayout();
        });
        // No failure is passed at opening, so the sheet starts without one; later refreshes pass
        // the session's error.
        sheet->setResetting(session.isSaving());
        sheet->setRefusal(resetRefusal());
        m_resetSheet = sheet;
        return sheet;
    }
    // The pick callback keeps its own copy of this list, so the session adds a widget against the
    // same types the operator was offered.
    const QList<OverviewWidgetDefinition> available = state.availableWidgetDefinitions();
    return new OverviewAddWidgetSheet(available, session.canAdd(),
                                      [weak, available](const OverviewWidgetDefinition &definition) {
                                          if (weak)
                                              weak->editSession().addWidget(definition, available);
                                      },
                                      close);
}

} // namespace orvo
