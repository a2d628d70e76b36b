/*
 * Builds the root widget of a workspace and keeps it in step with the application state. Both
 * constructors end in build(), which borrows the stores from the session and then lays out either
 * the welcome-photo step or the normal shell of banners, toolbar, sidebar and a stack of module
 * columns. From then on signals drive the normal shell: the session gate leads to syncChrome, the
 * selected module to syncWorkspaceColumn, the events store and module availability to
 * syncEventOverlays. These methods take no value from the signal but read the current state again,
 * so buildNormal can also call them directly for the first pass. The welcome step connects none of
 * these signals.
 */
#include "app/shell/TovelShellView.h"

#include "app/shell/CoverFocusReturn.h"

#include "settings/views/OperatorPhotoWelcome.h"

#include "app/launch/LoginView.h"
#include "app/launch/ScreenLabel.h"
#include "app/shell/ChromeLabelButton.h"
#include "app/shell/ModuleContentView.h"
#include "app/shell/ShellHolders.h"
#include "app/shell/SessionSheet.h"
#include "app/shell/ShellBanners.h"
#include "app/shell/SidebarView.h"
#include "app/shell/StoragePanel.h"
#include "app/shell/ThemedPane.h"
#include "app/shell/ToolbarEntries.h"
#include "app/session/WorkspaceSession.h"
#include "publishing/shoots/views/CalendarShootDetail.h"
#include "appstate/ConnectionMonitor.h"
#include "publishing/callsheets/CallSheetState.h"
#include "events/EventsState.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/door/EventDoorModeView.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesState.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryStateTypes.h"
#include "discovery/DiscoveryState.h"
#include "outcomes/OutcomesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"
#include "appstate/AppState.h"
#include "appstate/ClientVersion.h"
#include "app/topbar/TenantAvatarView.h"
#include "app/topbar/TopBarSignOutButton.h"
#include "app/topbar/TopBarThemeToggle.h"
#include "app/topbar/TopBarWordmarkChip.h"
#include "design/kit/ActionText.h"
#include "design/icons/OrvoSymbols.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QDesktopServices>
#include <QDialog>
#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSizePolicy>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

// The parent owns the label, so callers only place it in a layout. The object name is how other
// code can find it with findChild.
QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent, const QString &name,
                   DynamicColor color = palette::entry(palette::Name::textPrimary))
{
    auto *label = new ScreenLabel(text, font, std::move(color), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton *chromeButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(monoFont(11, FontWeight::Bold));
    return button;
}

} // namespace

// The session is borrowed here and m_ownedSession stays empty. The session must outlive the shell,
// because the child views read its stores and the destructor may still call disappear() on it.
TovelShellView::TovelShellView(WorkspaceSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(&session)
    , m_state(session.appState())
{
    build();
}

// This relies on the order in which the members are declared: m_ownedSession comes before
// m_session, so the session exists when its pointer is taken. Members are initialised in
// declaration order, whatever order this list has.
TovelShellView::TovelShellView(AppState &state, TenantContext context, std::optional<QUuid> welcomeActor,
                               QWidget *parent)
    : QWidget(parent)
    , m_ownedSession(std::make_unique<WorkspaceSession>(state, std::move(context), welcomeActor))
    , m_session(m_ownedSession.get())
    , m_state(state)
{
    build();
}

void TovelShellView::build()
{
    setObjectName(QStringLiteral("shell"));
    // The window holds the console's smallest size; the shell's height is
    // what the window leaves under its own menu bar.
    setMinimumWidth(960);
    ensureSymbolTheme();
    // Borrowed pointers, taken once. They must be set before buildWelcome or buildNormal runs,
    // since the sidebar, the bell and syncEventOverlays all use them.
    m_samples = &m_session->samplesState();
    m_directory = &m_session->directoryState();
    m_events = &m_session->eventsState();
    m_outcomes = &m_session->outcomesState();
    m_settings = &m_session->settingsState();
    m_publishing = &m_session->publishingState();
    m_callSheets = &m_session->callSheetState();
    m_notifications = &m_session->notificationsState();

    // The lambda holds a guarded pointer to the store and not the shell, so a copy of it that
    // outlives the store finds null instead of a dangling pointer.
    fetchCallSheet = [sheets = QPointer<CallSheetState>(m_callSheets)](
                         QUuid id, TovelCalendarRoute route) -> QCoro::Task<CallSheetRead> {
        // There is no co_await or co_return in this lambda, so it is an ordinary function that
        // passes on the store's task. This exception therefore leaves the call itself and is not
        // delivered through an awaited task.
        if (!sheets)
            throw std::runtime_error("call-sheet store gone");
        return sheets->readSheet(id, route.tenant);
    };

    // The choice is made once, and each branch leaves the other's widgets null. In the welcome
    // step there is no toolbar, banner stack or column stack, which is why the sync methods return
    // early for it.
    if (isWelcomePhoto())
        buildWelcome();
    else
        buildNormal();
    // paintEvent asks the palette for its colour at each paint, so a repaint is all a theme change
    // needs.
    repaintOnThemeChange(this);
}

TovelShellView::~TovelShellView()
{
    // The hooks are withdrawn before anything is torn down, so the application state no longer
    // holds a pointer to a shell that is going away. The base class would delete the child widgets
    // only after the members, an owned session among them, are destroyed; the loop below deletes
    // them while the session still lives.
    m_state.clearWorkspaceHooks(this);
    if (m_onScreen)
        m_session->disappear();
    // The views go before a session of the shell's own, since they read its stores.
    // Deleting one can take others with it (a sheet's dialog goes with the view
    // that hosts it), so each is looked up afresh.
    while (QWidget *child = findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

const TenantContext &TovelShellView::context() const noexcept
{
    return m_session->context();
}

const std::optional<QUuid> &TovelShellView::welcomeActor() const noexcept
{
    return m_session->welcomeActor();
}

bool TovelShellView::isWelcomePhoto() const noexcept
{
    return m_session->isWelcomePhoto();
}

SamplesState &TovelShellView::samplesState() const { return m_session->samplesState(); }
OperatorPortraitStore &TovelShellView::operatorPortraits() const { return m_session->operatorPortraits(); }
DirectoryState &TovelShellView::directoryState() const { return m_session->directoryState(); }
DiscoveryState &TovelShellView::discoveryState() const { return m_session->discoveryState(); }
EventsState &TovelShellView::eventsState() const { return m_session->eventsState(); }
OutcomesState &TovelShellView::outcomesState() const { return m_session->outcomesState(); }
SettingsState &TovelShellView::settingsState() const { return m_session->settingsState(); }
PublishingState &TovelShellView::publishingState() const { return m_session->publishingState(); }
CallSheetState &TovelShellView::callSheetState() const { return m_session->callSheetState(); }
NotificationsState &TovelShellView::notificationsState() const { return m_session->notificationsState(); }

QString TovelShellView::tenantTitle(const TenantContext &context)
{
    // Trimming is only for the test. A name of three spaces counts as missing and gives
    // "Workspace", while " North " comes back with its spaces.
    if (context.tenantName && !context.tenantName->trimmed().isEmpty())
        return *context.tenantName;
    return QStringLiteral("Workspace");
}

SidebarStores TovelShellView::sidebarStores() const
{
    // Filled by position, so the order here must follow the order of the fields in SidebarStores.
    // The pointers are borrowed from the session.
    return SidebarStores{m_settings, m_outcomes, m_publishing, m_samples, &m_session->connectionMonitor(),
                         &m_session->modules()};
}

// The frame goes into the layout but the prompt does not, so the prompt can lie over the whole of
// it. Nothing here follows the session gate or the selected module; a refreshed context reaches
// the labels through setContext.
void TovelShellView::buildWelcome()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The workspace behind the prompt: blurred, disabled and out of reach.
    m_frame = new QWidget(this);
    auto *frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    m_sidebar = new SidebarView(m_state, context(), sidebarStores(), m_frame);
    frameLayout->addWidget(m_sidebar);
    frameLayout->addWidget(new ModuleContentView(m_state, TovelModule::overview, context(), m_frame, &m_session->modules()), 1);
    m_frame->setEnabled(false);
    auto *blur = new QGraphicsBlurEffect(m_frame);
    blur->setBlurRadius(6);
    // The frame takes ownership of the effect, and the blur covers everything painted inside it,
    // the sidebar included.
    m_frame->setGraphicsEffect(blur);
    layout->addWidget(m_frame);

    // The photo step over it: the operator stays here until a photo is stored or they sign out.
    auto *prompt = new OperatorPhotoWelcome(&m_state, context().tenantId, welcomeActor().value_or(QUuid()),
                                            context().operatorName, context().tenantName, {}, this);
    // The normal shell keeps its LoginView in this same member. The two cannot meet, since
    // syncChrome returns before its sign-in code in the welcome step.
    m_signInOverlay = prompt; // laid over the whole shell by resizeEvent
    prompt->raise();
}

void TovelShellView::buildNormal()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_banners = new ShellBannerStack({[this] { openAboutSettings(); },
                                      [] {
                                          // Only an https address with a host reaches the desktop.
                                          // With an empty or http address the click does nothing.
                                          const QUrl url = downloadPageUrl();
                                          if (url.scheme() == QLatin1String("https") && !url.host().isEmpty())
                                              QDesktopServices::openUrl(url);
                                      },
                                      [this] { m_state.runDetached(m_state.retryConnection()); }},
                                     this);
    layout->addWidget(m_banners);

    // The toolbar: the brand chip at the title position; at the trailing end
    // the theme switch, Settings, a slot for the conversations and
    // notifications entries, the workspace avatar and sign-out.
    m_toolbar = new ThemedPane(palette::entry(palette::Name::surface), this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    // Hidden only under a session cover, which lies over its place: the page
    // under the cover is not laid out taller, which pulled its scroll back.
    QSizePolicy toolbarPolicy = m_toolbar->sizePolicy();
    toolbarPolicy.setRetainSizeWhenHidden(true);
    m_toolbar->setSizePolicy(toolbarPolicy);
    auto *bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(12, 6, 6, 6);
    bar->setSpacing(0);
    // This button and the avatar start without a label. syncChrome gives them theirs and later
    // replaces them when the context changes.
    m_brandChip = new ChromeLabelButton(m_toolbar);
    m_brandChip->setObjectName(QStringLiteral("brandChip"));
    connect(m_brandChip, &QAbstractButton::clicked, this, [this] { switchToModule(TovelModule::overview); });
    bar->addWidget(m_brandChip);
    bar->addStretch(1);
    auto *actions = new QWidget(m_toolbar);
    actions->setObjectName(QStringLiteral("toolbarActions"));
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(12);
    row->addWidget(new TopBarThemeToggle(actions));
    auto *settings = chromeButton(QString(), QStringLiteral("settingsButton"), actions);
    settings->setIcon(tintedSymbolIcon(QStringLiteral("gearshape"), palette::entry(palette::Name::textPrimary)));
    settings->setToolTip(QStringLiteral("Settings (%1)").arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Comma))));
    repaintOnThemeChange(settings);
    connect(settings, &QPushButton::clicked, this, [this] { switchToModule(TovelModule::settings); });
    row->addWidget(settings);
    m_topBarSlot = new QWidget(actions);
    m_topBarSlot->setObjectName(QStringLiteral("topBarSlot"));
    auto *slotLayout = new QHBoxLayout(m_topBarSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->setSpacing(12);
    // The slot and its layout must exist by now, as the entry is inserted into that layout at
    // position 0. The bell is appended after it, so a rebuilt conversations entry lands to the
    // left of the bell again.
    rebuildConversationsEntry();
    slotLayout->addWidget(new NotificationsBell(
        *m_notifications, [this](const TenantNotification &notification) { openNotification(notification); },
        m_topBarSlot));
    row->addWidget(m_topBarSlot);
    m_avatar = new ChromeLabelButton(actions);
    m_avatar->setObjectName(QStringLiteral("workspaceAvatar"));
    connect(m_avatar, &QAbstractButton::clicked, this, [this] { openWorkspaceSettings(); });
    row->addWidget(m_avatar);
    auto *signOut = new TopBarSignOutButton([this] { m_state.runDetached(m_state.signOut()); }, actions);
    signOut->setObjectName(QStringLiteral("signOut"));
    row->addWidget(signOut);
    bar->addWidget(actions);
    layout->addWidget(m_toolbar);

    m_frame = new QWidget(this);
    // The test names the same two gates as takesInput in syncChrome, which decides whether the
    // frame is enabled. The two must change together, or this object would judge the cover gone
    // while the frame is still off, or the reverse.
    m_focusUnderCover = new CoverFocusReturn(*this, [this] {
        const TovelSessionGate gate = m_state.sessionGate();
        return gate == TovelSessionGate::open || gate == TovelSessionGate::recovering;
    });
    auto *frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    m_frame->installEventFilter(this); // keeps the Events overlays over the whole frame
    m_sidebar = new SidebarView(m_state, context(), sidebarStores(), m_frame);
    frameLayout->addWidget(m_sidebar);
    m_columns = new QStackedWidget(m_frame);
    frameLayout->addWidget(m_columns, 1);
    layout->addWidget(m_frame, 1);

    // The sheet calls this to fill a dialog. The new holder is recorded before syncShootDay runs,
    // because that is the widget the day is to be shown in, and m_shootDetail is cleared so that a
    // detail from an earlier dialog is not taken for this one's.
    m_shootSheet = new SessionSheet(m_state, this, [this](QDialog &dialog) -> QWidget * {
        auto *holder = new ShootDayHolder(&dialog);
        m_shootHolder = holder;
        m_shootDetail = nullptr;
        syncShootDay();
        return holder;
    });
    // The day ends with the request, however the sheet was closed. Once it is reset, a later
    // availability change no longer asks for the sheet to be closed.
    connect(m_shootSheet, &SessionSheet::requestedChanged, this, [this](bool requested) {
        if (!requested)
            m_calendarShoot.reset();
    });
    // A new access resolution (a sign-out, another workspace or operator
    // included) ends the day opened under the old one.
    connect(&m_state, &AppState::accessGenerationChanged, this, &TovelShellView::closeShootSheet);
    // So does a workspace that no longer opens Publishing or the Overview
    // (an availability not known, as while offline, withdraws nothing).
    connect(&m_state, &AppState::moduleAvailabilityChanged, this, [this] {
        if (m_calendarShoot && m_state.moduleAvailability() && !shootDayModulesOpen())
            closeShootSheet();
        else
            syncShootDay();
    });

    connect(&m_state, &AppState::sessionGateChanged, this, &TovelShellView::syncChrome);
    connect(&operatorPortraits(), &WorkspaceStore::changed, this, &TovelShellView::syncAvatarPhoto);
    connect(&m_state, &AppState::selectedModuleChanged, this, &TovelShellView::syncWorkspaceColumn);
    connect(&m_state, &AppState::workspaceIdentityChanged, this, &TovelShellView::rebuildConversationsEntry);
    connect(m_events, &WorkspaceStore::changed, this, &TovelShellView::syncEventOverlays);
    // One list can hold the three because their signatures are the same. The seating overlay
    // depends on canOpen, so a change of access has to be checked even when the events store
    // itself has not changed.
    for (auto signal : {&AppState::moduleAvailabilityChanged, &AppState::moduleAvailabilityRevisionChanged,
                        &AppState::moduleAvailabilityFailedChanged})
        connect(&m_state, signal, this, &TovelShellView::syncEventOverlays);
    // The signals connected above report only later changes, so the first state is applied by
    // hand: labels and covers, then the first column, then any overlay the events store already
    // asks for.
    syncChrome();
    syncWorkspaceColumn();
    syncEventOverlays();
}

void TovelShellView::rebuildConversationsEntry()
{
    // The welcome step has no slot, and so no conversations entry.
    if (!m_topBarSlot)
        return;
    // A new workspace identity starts the inbox over from nothing.
    delete m_conversations;
    // The old entry is deleted at once, not later, so two entries never share the slot. On the
    // first call the pointer is null and the delete does nothing. Tenant and identity are handed
    // over at construction, hence a new entry instead of an update.
    m_conversations = new ContextDiscussionEntry(
        m_state, context().tenantId, m_state.workspaceIdentity(),
        [this](const ContextDestination &destination) { openContextSource(destination); }, m_topBarSlot);
    // The cast holds because buildNormal gives the slot a QHBoxLayout; another kind of layout
    // there would make it invalid.
    static_cast<QHBoxLayout *>(m_topBarSlot->layout())->insertWidget(0, m_conversations);
}

QWidget *TovelShellView::seatingOverlay() const
{
    return m_seatingOverlay;
}

QWidget *TovelShellView::doorModeOverlay() const
{
    return m_doorOverlay;
}

// Each overlay goes through two steps: take it down if it is unwanted or was built for another
// event, then build it if it is wanted and absent. With the seating editor open for event A and B
// now selected, the first step drops A's editor and the second builds B's in the same call.
void TovelShellView::syncEventOverlays()
{
    if (isWelcomePhoto() || !m_frame)
        return;
    // A reference into the store, not a copy. It may be empty, and both flags below include that
    // test, so the event is read only where seating or door is true.
    const std::optional<EventRow> &event = m_events->selectedEvent;
    // The door check-in asks no access: it stays usable at the door even when
    // Events access has just been withdrawn.
    const bool seating = event && m_events->isSeatingFullscreen
                         && m_state.canOpen(TovelDestination::moduleOnly(TovelModule::events));
    const bool door = event && m_events->isDoorModeFullscreen;
    // The full-window seating editor is the editor itself, built for the
    // selected event; another event selected under it builds it anew.
    auto *seatingView = static_cast<SeatingEditorView *>(m_seatingOverlay);
    // The order of the tests matters: when seating is false there may be no event, and the short
    // circuit keeps event->id from being read.
    if (seatingView && (!seating || seatingView->model().event().id != event->id)) {
        // Later: the leave may come from a button of the editor itself.
        m_seatingOverlay->hide();
        m_seatingOverlay->deleteLater();
        // Cleared at once although the widget lives until the event loop deletes it. The block
        // below can then build a successor, and seatingOverlay() already answers null.
        m_seatingOverlay = nullptr;
    }
    if (seating && !m_seatingOverlay) {
        m_seatingOverlay = new SeatingEditorView(*m_events, *event, m_frame);
        m_seatingOverlay->setObjectName(QStringLiteral("seatingOverlay"));
        // The overlay is in no layout, so its size is set by hand to cover the sidebar as well as
        // the column.
        m_seatingOverlay->setGeometry(m_frame->rect());
        m_seatingOverlay->show();
    }
    // Door check-in is its own screen, built for the selected event; another
    // event selected under it builds it anew.
    auto *doorView = static_cast<EventDoorModeView *>(m_doorOverlay);
    if (doorView && (!door || doorView->eventId() != event->id)) {
        // Later: the exit may come from a button of the screen itself.
        m_doorOverlay->hide();
        m_doorOverlay->deleteLater();
        m_doorOverlay = nullptr;
    }
    if (door && !m_doorOverlay) {
        m_doorOverlay = new EventDoorModeView(*m_events, *event, m_frame);
        m_doorOverlay->setObjectName(QStringLiteral("doorModeOverlay"));
        m_doorOverlay->setGeometry(m_frame->rect());
        m_doorOverlay->show();
    }
    // Door check-in lies above the seating editor.
    if (m_seatingOverlay)
        m_seatingOverlay->raise();
    if (m_doorOverlay)
        m_doorOverlay->raise();
}

void TovelShellView::setContext(TenantContext context)
{
    // An equal context stops here, so a refresh that brings nothing new touches no widget.
    if (context == this->context())
        return;
    // The session comes first because this->context() reads from it. The parameter has been moved
    // from after this line and must not be used again.
    m_session->setContext(std::move(context));
    if (m_sidebar)
        m_sidebar->setContext(this->context());
    if (isWelcomePhoto()) {
        // The labels are looked up by object name, and one that is not found is skipped. Renaming
        // them in the prompt would silently stop these updates.
        if (auto *name = findChild<QLabel *>(QStringLiteral("tenantName")))
            name->setText(tenantTitle(this->context()));
        if (auto *name = findChild<QLabel *>(QStringLiteral("operatorName")))
            name->setText(this->context().operatorName);
        return;
    }
    syncChrome();
}

QWidget *TovelShellView::workspaceColumn() const
{
    return m_column;
}

void TovelShellView::syncChrome()
{
    // The toolbar, banners and brand chip used below are null in the welcome step.
    if (isWelcomePhoto())
        return;
    const TovelSessionGate gate = m_state.sessionGate();
    m_banners->show(shellBanners(context(), gate, clientVersion(), clientBuild()));
    // Over everything: the sign-in screen or the storage-unavailable panel,
    // each made when its gate first asks for it (kept after, with what was typed).
    const bool signIn = gate == TovelSessionGate::signInRequired;
    const bool storagePanel = gate == TovelSessionGate::storageUnavailable;
    // Whether the frame was off before this pass, so it has to be read before setEnabled below
    // changes it. Going from open to signInRequired gives false, and the focus is noted; going
    // back gives true, and the focus is returned. A change from one cover to the other notes
    // nothing, so the first note stands.
    const bool wasCovered = !m_frame->isEnabled();
    // This must come before the frame is disabled, since a disabled widget loses the focus and
    // there would be nothing left to note.
    if (!wasCovered && (signIn || storagePanel))
        noteFocusUnderCover();
    if (signIn && !m_signInOverlay) {
        m_signInOverlay = new LoginView(m_state, LoginPurpose::again, this);
        m_signInOverlay->setObjectName(QStringLiteral("signInAgain"));
        m_signInOverlay->setGeometry(rect());
    }
    if (storagePanel && !m_storagePanel) {
        m_storagePanel = makeStoragePanel(m_state, this);
        m_storagePanel->setGeometry(rect());
    }
    // Read before the loop shows the panel. The focus is moved only on the pass that brings the
    // panel up, so a later pass, such as one from setContext, does not pull it away from where the
    // operator has gone.
    const bool panelWasShown = m_storagePanel && m_storagePanel->isVisible();
    // A cover never asked for is still null and is skipped. The gate has one value at a time, so
    // at most one of the two is shown.
    for (auto [cover, shown] : {std::pair{m_signInOverlay, signIn}, std::pair{m_storagePanel, storagePanel}}) {
        if (cover) {
            cover->setVisible(shown);
            cover->raise();
        }
    }
    // Under either cover the toolbar is out of reach, so Tab stays on the cover.
    m_toolbar->setVisible(!signIn && !storagePanel);
    // Tested on its own and not as the opposite of the two covers: under any further gate value
    // the frame would be off with no cover over it.
    const bool takesInput = gate == TovelSessionGate::open || gate == TovelSessionGate::recovering;
    m_frame->setEnabled(takesInput);
    m_banners->setEnabled(takesInput);
    // The banners' links are off with the frame; each says why (the sidebar's rows say it themselves).
    const QString block = sessionBlockReason(gate);
    // This runs after show() above, so it reaches the links of the banners now in place. The text
    // is written on every pass and so replaces that of an earlier gate.
    for (QAbstractButton *link : m_banners->findChildren<QAbstractButton *>()) {
        link->setToolTip(block);
        link->setAccessibleDescription(block);
    }
    const bool live = !context().isReadOnly;
    // The cast gives null while the button has no such label, which makes the first one. After
    // that a new chip is made only when the live state flips, so the usual pass leaves it alone.
    auto *chip = qobject_cast<TopBarWordmarkChip *>(m_brandChip->label());
    if (!chip || chip->isLive() != live)
        m_brandChip->setLabel(new TopBarWordmarkChip(live));
    m_brandChip->setToolTip(live ? QStringLiteral("Orvo — Overview (%1)").arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_1)))
                                 : QStringLiteral("Orvo — workspace not connected"));
    auto *avatar = qobject_cast<TenantAvatarView *>(m_avatar->label());
    if (!avatar || avatar->name() != context().operatorName || avatar->logoUrl() != context().tenantLogoUrl)
        m_avatar->setLabel(new TenantAvatarView(context().operatorName, context().tenantLogoUrl));
    // Called after the label may have been replaced, so that it works on the avatar now in the
    // button.
    syncAvatarPhoto();
    // The comparison is exact and case-sensitive: "owner" gives "Organisation", while "Owner" or
    // an empty role gives "Account".
    const bool manages = context().operatorRole == QLatin1String("owner") || context().operatorRole == QLatin1String("admin");
    m_avatar->setToolTip(manages ? QStringLiteral("Organisation") : QStringLiteral("Account"));
    // The focus leaves what the panel covers for its first button.
    if (storagePanel && !panelWasShown && isVisible()) {
        if (auto *first = m_storagePanel->findChild<QAbstractButton *>(QStringLiteral("storageSignIn")))
            first->setFocus(Qt::OtherFocusReason);
    }
    // The frame must already be enabled again at this point, as a disabled widget cannot take the
    // focus.
    if (wasCovered && takesInput)
        returnFocusFromCover();
}

void TovelShellView::syncWorkspaceColumn()
{
    if (isWelcomePhoto())
        return;
    const std::optional<TovelModule> module = m_state.selectedModule();
    // The same module reported again leaves its column, with its scroll position and input,
    // untouched.
    if (m_column && m_columnModule == module)
        return;
    // Read before m_columnModule is overwritten. The member is an optional inside an optional:
    // empty outside means no column was chosen yet, empty inside means the column for no module.
    // Both collapse to empty here, so the "Select a Module" page is never kept.
    const std::optional<TovelModule> left = m_columnModule.value_or(std::nullopt);
    m_columnModule = module;
    if (m_column) {
        // A module left with a sheet open is kept as it was, its sheet and
        // what was typed in it; any other is built anew when it is back.
        const QList<SheetHost *> sheets = m_column->findChildren<SheetHost *>();
        // One requested sheet at any depth in the column is enough to keep the whole column.
        const bool open = std::any_of(sheets.cbegin(), sheets.cend(),
                                      [](const SheetHost *sheet) { return sheet->isRequested(); });
        if (left && open) {
            // The kept column stays in the stack and merely stops being the current page, so it is
            // not removed as in the other branch.
            holdColumn(*left, m_column, true);
            m_keptColumns[*left] = m_column;
        } else {
            // removeWidget only takes the page out of the stack, without deleting it. The deletion
            // is deferred, so a control inside the column may itself have caused the switch.
            m_columns->removeWidget(m_column);
            m_column->deleteLater();
        }
        m_column = nullptr;
    }
    if (module) {
        const auto kept = m_keptColumns.find(*module);
        if (kept != m_keptColumns.end()) {
            // Copied out before the erase, which destroys the entry. If the column has been
            // deleted meanwhile the pointer is null, and the code falls through to build a new
            // one.
            QPointer<QWidget> column = kept->second;
            m_keptColumns.erase(kept);
            if (column) {
                m_column = column;
                m_columns->setCurrentWidget(m_column);
                // The sheets are released only once their column is the current page again. The
                // return then skips addWidget, as the column never left the stack.
                holdColumn(*module, m_column, false);
                return;
            }
        }
    }
    if (!module) {
        auto *empty = new QWidget(m_columns);
        empty->setObjectName(QStringLiteral("noModule"));
        auto *layout = new QVBoxLayout(empty);
        layout->addStretch(1);
        auto *icon = new QLabel(empty);
        icon->setAlignment(Qt::AlignCenter);
        icon->setObjectName(QStringLiteral("symbol"));
        setTintedSymbol(icon, QStringLiteral("sidebar.left"), 36, palette::entry(palette::Name::textSecondary));
        layout->addWidget(icon);
        layout->addWidget(plainLabel(QStringLiteral("Select a Module"), interFont(17, FontWeight::Bold), empty,
                                     QStringLiteral("title")));
        layout->addWidget(plainLabel(QStringLiteral("Choose a module from the sidebar to get started."),
                                     interFont(13), empty, QStringLiteral("description")));
        layout->addStretch(1);
        m_column = empty;
    } else if (*module == TovelModule::discovery) {
        // Discovery has a content and a detail column.
        auto *content = new ModuleContentView(m_state, *module, context(), nullptr, &m_session->modules());
        // The registry may have no detail view for the module and answer null; the placeholder
        // then fills the second column. The parts are made without a parent and handed to
        // DiscoveryColumns.
        QWidget *detail = m_session->modules().makeDetailView(*module, nullptr);
        if (!detail)
            detail = makeDetailPlaceholderView(nullptr);
        m_column = new DiscoveryColumns(content, detail, m_columns);
    } else {
        m_column = new ModuleContentView(m_state, *module, context(), m_columns, &m_session->modules());
    }
    m_columns->addWidget(m_column);
    m_columns->setCurrentWidget(m_column);
}

// Called with true as a column is set aside and with false as it comes back, and the calls must
// stay paired: a module left held would stay so in the registry while its column is on screen. The
// sheets also receive an action that switches to the module, which captures the module and not the
// column.
void TovelShellView::holdColumn(TovelModule module, QWidget *column, bool held)
{
    m_session->modules().hold(module, held);
    for (SheetHost *sheet : column->findChildren<SheetHost *>())
        sheet->setHeldBack(held, [this, module] { switchToModule(module); });
}

void TovelShellView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), palette::canvas());
}

} // namespace orvo
