#include "events/views/module/EventDetailView.h"

#include "design/access/HeldFocus.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/PutBackThenShow.h"
#include "design/kit/AccessibleControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/kit/WrappingLabel.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/EventsViewKit.h"
#include "events/views/guests/EventGuestsView.h"
#include "events/views/guests/GuestSheetsPresenter.h"
#include "events/views/invitations/EventInvitationPreviewTab.h"
#include "events/views/invitations/EventStdSection.h"
#include "events/views/overview/EventOverviewTab.h"
#include "events/views/sharing/EventSendBlock.h"
#include "events/views/sharing/GuestListCollabSheet.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include "design/kit/WrappingLabel.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace ec = events_colors;

namespace {

// Takes a kept screen out of the tree at once and deletes it later, since a
// click inside it may be running.
void eventsDropScreen(QPointer<QWidget> &screen)
{
    if (!screen)
        return;
    screen->hide();
    screen->setParent(nullptr);
    screen->deleteLater();
    screen = nullptr;
}

QCoro::Task<void> eventsLoadThenSubscribe(QPointer<EventsState> state, QPointer<QWidget> view,
                                          std::function<bool()> stillWanted, QUuid eventId)
{
    if (!state)
        co_return;
    QCoro::Task<void> load = state->loadEventDetail(eventId, false);
    co_await std::move(load);
    // The screen may have gone or moved to another event meanwhile.
    if (!state || !view || !stillWanted())
        co_return;
    state->subscribeRealtime(eventId);
}

} // namespace

// --- EventDetailView ---

EventDetailView::EventDetailView(EventsState &state, std::optional<TenantContext> context, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("eventDetail"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget(scroll);
    setThemedBackground(m_body, ec::background());
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    scroll->setWidget(m_body);
    outer->addWidget(scroll);
    m_pageBar = scroll->verticalScrollBar();
    if (state.selectedEvent)
        m_shownId = state.selectedEvent->id;

    m_activateSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return statusConfirmation(dialog, true); }, {});
    m_revertSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return statusConfirmation(dialog, false); }, {});
    m_sendSheets = new EventSendSheets(state, this, [this] { return shownEvent(); });
    // The sharing sheet asks, at each redraw, what refuses changes now.
    m_shareSheetHost = new GuestListShareSheetHost(state, this, [this] {
        return writeRefusalIf(readOnly(), m_state ? m_state->appState() : nullptr);
    });
    new GuestSheetsPresenter(state, this);

    connect(&state, &WorkspaceStore::changed, this, &EventDetailView::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    rebuild();
}

EventDetailView::~EventDetailView()
{
    // Children going down may still make the store announce changes.
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
}

std::optional<EventRow> EventDetailView::shownEvent() const
{
    return m_state ? m_state->selectedEvent : std::nullopt;
}

bool EventDetailView::statusPanelExpanded() const
{
    // The panel on screen answers: the store may have moved on before the
    // redraw its change brings.
    if (m_statusPanel)
        return m_statusPanel->isExpanded();
    return foldWanted();
}

bool EventDetailView::foldWanted() const
{
    if (m_manualExpand)
        return *m_manualExpand;
    if (m_foldShown)
        return *m_foldShown;
    const std::optional<EventRow> event = shownEvent();
    return event && event_texts::status(*event) == QLatin1String("planning");
}

CollapsibleEventFrame *EventDetailView::statusPanel() const
{
    // Kept by pointer: a lookup by type would also find the save-the-date
    // band's fold, which outlives the redraws.
    return m_statusPanel;
}

QString EventDetailView::textOf(const QString &objectName) const
{
    // Widgets just added are hidden until the event loop shows them; only
    // a hide made on purpose counts.
    auto shown = [](QWidget *w) { return w && !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)); };
    if (auto *label = m_body->findChild<QLabel *>(objectName); shown(label))
        return label->text();
    if (auto *button = m_body->findChild<QAbstractButton *>(objectName); shown(button))
        return button->text();
    return {};
}

QAbstractButton *EventDetailView::button(const QString &objectName) const
{
    return m_body->findChild<QAbstractButton *>(objectName);
}

void EventDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ++m_appearance;
    if (m_stale)
        rebuild();
    if (m_shownId)
        loadAndSubscribe(*m_shownId);
}

void EventDetailView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    ++m_appearance;
    if (m_state && m_state->realtimeSubscribed()) {
        // Stopped on the next turn: the change it announces would otherwise
        // rebuild the tab's screens while the window is hiding them.
        QPointer<EventDetailView> self(this);
        QPointer<EventsState> state(m_state);
        const quint64 appearance = m_appearance;
        QTimer::singleShot(0, state, [self, state, appearance] {
            if (state && (!self || (!self->isVisible() && self->m_appearance == appearance)))
                state->stopRealtime();
        });
    }
}

void EventDetailView::loadAndSubscribe(QUuid eventId)
{
    const quint64 appearance = m_appearance;
    QPointer<EventDetailView> self(this);
    auto wanted = [self, appearance, eventId] {
        return self && self->isVisible() && self->m_appearance == appearance && self->m_shownId == eventId;
    };
    QCoro::connect(eventsLoadThenSubscribe(m_state, QPointer<QWidget>(this), wanted, eventId), this, [] {});
}

bool EventDetailView::readOnly() const
{
    const AppState *app = m_state ? m_state->appState() : nullptr;
    return (m_context && workspaceContextReadOnly(app, *m_context)) || workspaceWritesRefused(app);
}

void EventDetailView::sync()
{
    if (!m_state)
        return;
    const std::optional<QUuid> id = m_state->selectedEvent ? std::optional(m_state->selectedEvent->id) : std::nullopt;
    if (id != m_shownId) {
        // Another event: its own default fold, and the old channel closed
        // before the new event loads.
        m_shownId = id;
        m_manualExpand.reset();
        m_state->stopRealtime();
        ++m_appearance;
        if (id && isVisible())
            loadAndSubscribe(*id);
    }
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    rebuild();
}

EventDetailView::Drawn EventDetailView::drawnOf(const EventRow &event) const
{
    const AppState *app = m_state->appState();
    const std::optional<QString> refusal = writeRefusalIf(readOnly(), app);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Drawn drawn;
    drawn.header = {event, refusal};
    drawn.error = m_state->errorMessage;
    StatusShown &status = drawn.status;
    status.event = event;
    status.line = event_texts::statusLine(event, now);
    status.dot = event_texts::statusDot(event, now);
    status.border = event_texts::statusBorder(event, now);
    status.expanded = foldWanted();
    status.refusal = refusal;
    status.updatingWallet = m_state->isUpdatingWalletEnabled();
    status.sendingCancellation = m_state->isSendingCancellationOf(event.id);
    if (const auto feedback = m_state->cancellationSendFeedback.constFind(event.id);
        feedback != m_state->cancellationSendFeedback.cend())
        status.cancellationFeedback = *feedback;
    status.changeOut = m_state->eventChangeRefusal(event.id);
    if (m_state->newDateEventId == event.id) {
        status.newDateMessage = m_state->newDateMessage;
        status.newDateFailed = m_state->newDateFailed;
    }
    status.sends = event_sends::sendBlockShown(*m_state, event);
    drawn.tabBar = {m_state->detailTabs(), m_state->detailTab};
    return drawn;
}

void EventDetailView::rebuild()
{
    m_stale = false;
    const std::optional<EventRow> event = shownEvent();
    // The fold on screen stays through a redraw of the same event, whatever
    // a colleague changed in it (its status decides only a first fold).
    if (m_statusPanel && event && m_statusPanelEventId == event->id)
        m_foldShown = m_statusPanel->isExpanded();
    else if (!event || m_statusPanelEventId != event->id)
        m_foldShown.reset();
    const std::optional<std::pair<QUuid, EventDetailTab>> tabKey =
        event ? std::optional(std::pair(event->id, m_state->detailTab)) : std::nullopt;
    // The save-the-date band shows while the event is not active.
    std::optional<QUuid> stdKey =
        event && event_texts::status(*event) != QLatin1String("active") ? std::optional(event->id) : std::nullopt;
    // A band with one of its sheets open stays for its event until the
    // sheet is closed: a colleague activating the event never takes the
    // operator's sheet (and what is typed or sending in it) away.
    const auto *band = qobject_cast<EventStdSection *>(m_stdSection.data());
    if (!stdKey && event && m_stdKey == event->id && band && band->hasOpenSheet()) {
        stdKey = m_stdKey;
        connect(band, &EventStdSection::sheetEnded, this, &EventDetailView::sync,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    }
    const std::optional<Drawn> drawn = event ? std::optional(drawnOf(*event)) : std::nullopt;
    // Each part stays while what it shows is the same; the rest is drawn again.
    const bool sameHeader = drawn && m_drawn && m_header && drawn->header == m_drawn->header;
    const bool sameError = drawn && m_drawn && drawn->error == m_drawn->error && (m_error || !drawn->error);
    const bool samePanel = drawn && m_drawn && m_panelHost && drawn->status == m_drawn->status;
    const bool sameTabBar = drawn && m_drawn && m_tabBar && drawn->tabBar == m_drawn->tabBar;
    if (sameHeader && sameError && samePanel && sameTabBar && tabKey == m_tabKey && stdKey == m_stdKey
        && (m_tabContent || !event))
        return;
    const QList<QWidget *> kept{sameHeader ? m_header.data() : nullptr, sameError ? m_error.data() : nullptr,
                                samePanel ? m_panelHost.data() : nullptr, sameTabBar ? m_tabBar.data() : nullptr,
                                m_tabContent.data(), m_stdSection.data()};
    // A part drawn again that holds the operator's focus hands it to its new
    // drawing before it goes.
    HeldFocus focus;
    QPointer<QWidget> *focusPart = nullptr;
    for (QPointer<QWidget> *part : {&m_header, &m_panelHost, &m_tabBar}) {
        if (*part && !kept.contains(part->data()))
            if (HeldFocus held = HeldFocus::in(*part); held.held()) {
                focus = held;
                focusPart = part;
            }
    }
    // The tab keeps its own state (scroll, zoom, typed search) while the
    // parts around it are redrawn; the others stay up until the new ones are.
    QList<QPointer<QWidget>> leaving;
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget(); widget && !kept.contains(widget))
            leaving.append(widget);
        delete item;
    }
    // Out of the tree at once, so lookups see only what is shown; deleted
    // later, since a click inside it may be running.
    const auto retire = [&leaving] {
        for (const QPointer<QWidget> &widget : std::as_const(leaving)) {
            if (!widget)
                continue;
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    };
    if (!samePanel)
        m_statusPanel = nullptr;
    if (tabKey != m_tabKey) {
        eventsDropScreen(m_tabContent);
        // Another tab or event opens at its top: the tab's screen is new.
        m_pageBar->setValue(0);
    }
    m_tabKey = tabKey;
    if (stdKey != m_stdKey)
        eventsDropScreen(m_stdSection);
    m_stdKey = stdKey;
    m_drawn = drawn;
    if (!event) {
        retire();
        return;
    }
    // The parts show once all are back: laid out without them the page would
    // shrink meanwhile and clamp the operator's scroll.
    PutBackThenShow back(*m_column);
    if (!sameHeader)
        m_header = buildHeader(*event, m_body);
    back.putBack(m_header);
    // A status change or wallet switch that failed says so here, where the
    // operator is looking.
    if (!sameError && drawn->error) {
        auto *error = themedLabel(*drawn->error, monoFont(11), ec::alertRed(), m_body, QStringLiteral("detailError"));
        error->setWordWrap(true);
        error->setContentsMargins(24, 0, 24, 12);
        m_error = error;
    }
    if (drawn->error)
        back.putBack(m_error);
    if (!samePanel) {
        auto *panelHost = new QWidget(m_body);
        auto *panelPad = new QVBoxLayout(panelHost);
        panelPad->setContentsMargins(24, 0, 24, 16);
        panelPad->addWidget(buildStatusPanel(*event, drawn->status, panelHost));
        m_panelHost = panelHost;
    }
    back.putBack(m_panelHost);
    if (m_stdKey) {
        if (!m_stdSection)
            m_stdSection = new EventStdSection(*m_state, m_context, m_state->imageCache(), *event, m_body);
        back.putBack(m_stdSection);
    }
    if (!sameTabBar)
        m_tabBar = buildTabBar(m_body);
    back.putBack(m_tabBar);
    if (!m_tabContent)
        m_tabContent = buildTabContent(*event, m_body);
    back.putBack(m_tabContent, 1);
    back.show();
    orderTabThroughParts();
    // A control the keys were on, off in its new drawing while changes
    // are refused, gets them back once it works again.
    if (focusPart) {
        m_focusBack = {};
        if (!focus.handTo(*focusPart) && focus.waitingToComeBack())
            m_focusBack = {event->id, focus};
    } else if (m_focusBack && m_focusBack->first == event->id && m_focusBack->second.waitingToComeBack()) {
        for (QWidget *part : {m_header.data(), m_panelHost.data(), m_tabBar.data()}) {
            if (m_focusBack->second.handBack(part)) {
                m_focusBack.reset();
                break;
            }
        }
    } else {
        m_focusBack.reset();
    }
    retire();
}

void EventDetailView::orderTabThroughParts()
{
    // A part drawn again joins the window's focus chain at its end: the
    // status panel redrawn after a toggle would come after the tabs and
    // their content, away from where it is shown.
    const QList<QWidget *> parts{m_header.data(), m_error.data(), m_panelHost.data(), m_stdSection.data(),
                                 m_tabBar.data()};
    QList<QList<QWidget *>> stops(parts.size());
    QWidget *start = window();
    QWidget *at = start;
    do {
        if ((at->focusPolicy() & Qt::TabFocus) && !at->focusProxy()) {
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (parts.at(i) && parts.at(i)->isAncestorOf(at)) {
                    stops[i].append(at);
                    break;
                }
            }
        }
        at = at->nextInFocusChain();
    } while (at && at != start);
    QWidget *previous = nullptr;
    for (const QList<QWidget *> &part : std::as_const(stops)) {
        for (QWidget *stop : part) {
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

QWidget *EventDetailView::buildHeader(const EventRow &event, QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("detailHeader"));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(16);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(24);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    const QString type = event.eventType ? event.eventType->toUpper() : QStringLiteral("RECEPTION");
    lines->addWidget(themedLabel(QStringLiteral("REF: ") + type, monoFont(10), ec::secondary(), header,
                                 QStringLiteral("detailType")));
    // Two lines at most, cut with "…"; a run without spaces breaks where it must.
    auto *title = new WrappingLabel(event.title.toUpper(),
                                    withTracking(interFont(24, FontWeight::Black), -0.5, event.title), ec::ink(), header,
                                    QStringLiteral("detailTitle"));
    title->setMaximumLines(2);
    lines->addWidget(title);
    titleRow->addLayout(lines, 1);
    auto *edit = new OrvoCompactButton(QStringLiteral("[ EDIT DETAILS ]"), OrvoCompactButton::Kind::secondary, header);
    edit->setObjectName(QStringLiteral("editDetails"));
    setWriteControlState(*edit, true, writeRefusalIf(readOnly(), m_state ? m_state->appState() : nullptr));
    connect(edit, &QAbstractButton::clicked, this, [this] {
        if (!m_state)
            return;
        m_state->editStartsAtHero = false;
        m_state->showEditSheet = true;
        m_state->publish();
    });
    titleRow->addWidget(edit, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    auto *facts = new QHBoxLayout;
    facts->setSpacing(32);
    auto addFact = [&](const QString &label, const QString &value, const QString &name) {
        auto *fact = new QVBoxLayout;
        fact->setSpacing(3);
        fact->addWidget(themedLabel(label, monoFont(9), ec::secondary(), header));
        // The place wraps (breaking a run too long for a line); a date and a
        // time keep to one line.
        QLabel *text = name == QLatin1String("factLocation")
                           ? new WrappingLabel(value, interFont(12), ec::ink(), header, name)
                           : themedLabel(value, interFont(12), ec::ink(), header, name);
        fact->addWidget(text);
        // Caption and value at the top, however many lines the place takes.
        fact->addStretch(1);
        facts->addLayout(fact, name == QLatin1String("factLocation") ? 1 : 0);
    };
    if (const std::optional<QString> date = event_texts::dateFact(event)) {
        addFact(QStringLiteral("DATE"), *date, QStringLiteral("factDate"));
        addFact(QStringLiteral("TIME"), event_texts::timeFact(event).value_or(QString()), QStringLiteral("factTime"));
    }
    if (const std::optional<QString> location = event_texts::locationFact(event))
        addFact(QStringLiteral("LOCATION"), *location, QStringLiteral("factLocation"));
    facts->addStretch(1);
    column->addLayout(facts);
    return header;
}

QWidget *EventDetailView::buildTabBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("tabBar"));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(24);
    row->addStretch(1);
    for (const EventDetailTab tab : m_state->detailTabs()) {
        const bool selected = m_state->detailTab == tab;
        auto *button = new EventsPlainButton(bar);
        const QString caption = QStringLiteral("[ ") + eventDetailTabTitle(tab).toUpper() + QStringLiteral(" ]");
        button->setObjectName(QStringLiteral("tab:") + eventDetailTabTitle(tab));
        button->setText(caption);
        button->setCheckable(true);
        button->setChecked(selected);
        // Read as the tab it is, by its title: not a check box "[ GUESTS ]".
        button->setAccessibleName(eventDetailTabTitle(tab));
        setAccessibleControl(button, QAccessible::PageTab);
        delete button->layout();
        auto *label = new QVBoxLayout(button);
        label->setContentsMargins(0, 8, 0, 0);
        label->setSpacing(4);
        label->addWidget(themedLabel(caption,
                                     withTracking(monoFont(11, selected ? FontWeight::Bold : FontWeight::Regular), 0.2),
                                     selected ? ec::ink() : ec::secondary(), button),
                         0, Qt::AlignHCenter);
        QWidget *underline = selected ? themedPane(ec::ink(), button) : new QWidget(button);
        underline->setFixedHeight(2);
        label->addWidget(underline);
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            if (!m_state)
                return;
            m_state->detailTab = tab;
            m_state->publish();
        });
        eventsLabelsKeepTheirInk(button);
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(themedDivider(bar));
    return bar;
}

// Built once per event and tab: the tab's own screen follows the store's
// changes itself, so the detail's redraws leave it alone.
QWidget *EventDetailView::buildTabContent(const EventRow &event, QWidget *parent)
{
    switch (m_state->detailTab) {
    case EventDetailTab::overview:
        return new EventOverviewTab(*m_state, event, readOnly(), parent);
    case EventDetailTab::guests:
        return new EventGuestsView(*m_state, event, parent);
    case EventDetailTab::invitations:
        return new EventInvitationPreviewTab(*m_state, m_context, m_state->imageCache(), event, parent);
    case EventDetailTab::seating:
        return new SeatingEditorView(*m_state, event, parent);
    }
    return tabPlaceholder(parent);
}

// A tab whose screen has not been built names what opens there.
QWidget *EventDetailView::tabPlaceholder(QWidget *parent)
{
    const QString tab = eventDetailTabTitle(m_state->detailTab);
    auto *content = new QWidget(parent);
    content->setObjectName(QStringLiteral("tabContent:") + tab);
    content->setMinimumHeight(160);
    auto *column = new QVBoxLayout(content);
    column->addStretch(1);
    column->addWidget(themedLabel(tab.toUpper(), withTracking(monoFont(11, FontWeight::Bold), 0.2), ec::secondary(),
                                  content),
                      0, Qt::AlignHCenter);
    column->addWidget(themedLabel(QStringLiteral("This tab opens here."), monoFont(10), ec::tertiary(), content),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
    return content;
}

} // namespace orvo
