/*
 * Builds the events screen once, then redraws it by reading the store again whenever the store or
 * the workspace's write permission changes. Presses change the store rather than the pages: a
 * handler sets fields and publishes, the change signal comes back to sync(), and syncPages() picks
 * a page from two nested stacks. The outer stack holds the list area, the detail progress and the
 * detail; the inner one holds the list's progress, error and rows. The detail view alone is built
 * on demand and dropped on leaving. The store is held weakly, so handlers and coroutines test it
 * before use.
 */
#include "events/views/module/EventsModuleView.h"

#include "appstate/AppState.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/views/module/EventDetailView.h"
#include "events/views/EventsListView.h"
#include "events/views/EventsViewKit.h"
#include "events/views/forms/EventFormSheets.h"
#include "events/views/guestdetail/GuestDetailPresenter.h"
#include "workspace/WorkspaceWrites.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace ec = events_colors;

namespace {

// The page fills whatever area its stack has, so equal stretches above and below keep the fixed
// 120 by 6 bar in the middle.
QWidget *eventsProgress(QWidget *parent, const QString &name)
{
    auto *host = new QWidget(parent);
    host->setObjectName(name);
    auto *column = new QVBoxLayout(host);
    QProgressBar *bar = busyBar(host);
    bar->setFixedSize(120, 6);
    column->addStretch(1);
    column->addWidget(bar, 0, Qt::AlignCenter);
    column->addStretch(1);
    return host;
}

// Brings the list in on each appearance and then honours requests that
// other modules left in the store.
QCoro::Task<void> eventsFirstAppearance(QPointer<EventsState> state, QPointer<QWidget> view)
{
    // Both pointers are weak and taken by value, so they live in the coroutine's frame across the
    // waits. Either object may be destroyed during one, which is why the state is tested again
    // after each co_await.
    if (!state)
        co_return;
    // Restoring and publishing come before the first wait, so whatever the restore puts in the
    // store can be shown while the load is still running.
    state->restoreEventsFromCache();
    state->publish();
    // With no app state or no cache store nothing can vouch for the list's age, so it counts as
    // stale and is loaded.
    bool stale = true;
    if (AppState *app = state->appState()) {
        if (CacheStore *cache = app->cache().store())
            stale = cache->isStale(CacheSyncEntity::events, QDateTime::currentDateTimeUtc());
    }
    // The load is skipped only when both hold: the store has loaded before and the cache still
    // calls the events fresh. Coming back to the screen soon after a load therefore costs no
    // second one.
    if (!state->hasLoaded || stale) {
        QCoro::Task<void> load = state->loadEvents(false);
        co_await std::move(load);
        if (!state)
            co_return;
    }
    // An id without its event is a request to open that event. When a detail load is already
    // running it is left to finish instead of starting another beside it.
    if (state->selectedEventId && !state->selectedEvent && !state->isLoadingDetail) {
        QCoro::Task<void> open = state->refreshEvent(*state->selectedEventId, false);
        co_await std::move(open);
        if (!state)
            co_return;
    }
    // Tested after the waits, since the screen may have been hidden or destroyed meanwhile. In
    // that case the request stays set for the next appearance; otherwise it is cleared before
    // publishing, so it opens the sheet once.
    if (view && view->isVisible() && state->pendingOverviewCreate) {
        state->pendingOverviewCreate = false;
        state->showCreateSheet = true;
        state->publish();
    }
}

} // namespace

EventsModuleView::EventsModuleView(EventsState &state, TenantContext context, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("eventsModule"));
    setThemedBackground(this, ec::background());
    // The guest detail sheets open over the screen when the guest list names a guest.
    new GuestDetailPresenter(this, state, state.appState());

    m_header = themedPane(ec::headerBar(), this);
    m_header->setObjectName(QStringLiteral("headerBar"));
    // 56 is the 40 pixel row of layoutHeader() with 8 above and 8 below; change them together. The
    // title, button and switch are in no layout and are placed by that method.
    m_header->setFixedHeight(56);
    m_title = themedLabel(QStringLiteral("EVENTS"), withTracking(interFont(22, FontWeight::Black), -0.5), ec::ink(),
                          m_header, QStringLiteral("title"));
    m_newEvent = new OrvoPrimaryButton(QStringLiteral("[ NEW EVENT ]"), m_header);
    m_newEvent->setObjectName(QStringLiteral("newEvent"));
    m_newEvent->setFont(monoFont(10, FontWeight::Bold));
    connect(m_newEvent, &QAbstractButton::clicked, this, [this] {
        if (!m_state)
            return;
        m_state->showCreateSheet = true;
        m_state->publish();
    });
    m_switch = new OrvoSegmentedControl(m_header);
    m_switch->setObjectName(QStringLiteral("segmentSwitch"));
    // Segments travel as plain ints inside the QVariant, the form that both the handler below and
    // setSelection() in syncPages() use.
    m_switch->setItems({{QVariant::fromValue(int(EventsSegment::active)), eventsSegmentRawValue(EventsSegment::active), {}},
                        {QVariant::fromValue(int(EventsSegment::archived)),
                         eventsSegmentRawValue(EventsSegment::archived), {}}});
    m_switch->setFillsWidth(false);
    m_switch->setMaximumWidth(200);
    connect(m_switch, &OrvoSegmentedControl::selectionChanged, this, [this](const QVariant &value) {
        // A selection equal to the store's segment stops here, so one that syncPages() copied from
        // the store cannot publish again and go round in a loop.
        if (!m_state || int(m_state->segment) == value.toInt())
            return;
        m_state->segment = EventsSegment(value.toInt());
        m_state->publish();
    });

    // The list area: header, divider, then progress, error or the list.
    m_listArea = new QWidget(this);
    auto *listColumn = new QVBoxLayout(m_listArea);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    listColumn->addWidget(m_header);
    listColumn->addWidget(themedDivider(m_listArea));
    // An event asked for by id that is gone: said over the list.
    m_goneNotice = themedLabel(QString(), monoFont(11), ec::amber(), m_listArea, QStringLiteral("openedEventGone"));
    m_goneNotice->setContentsMargins(24, 10, 24, 10);
    m_goneNotice->setWordWrap(true);
    // A hidden label takes no room in the column, so the list sits right under the divider until
    // syncPages() shows the notice.
    m_goneNotice->hide();
    listColumn->addWidget(m_goneNotice);
    // A reminder run that failed after the operator left its event: said
    // over the list too, as the detail's result sheet goes with the detail.
    m_sendNotice = themedLabel(QString(), monoFont(11), ec::amber(), m_listArea, QStringLiteral("leftEventSendNotice"));
    m_sendNotice->setContentsMargins(24, 10, 24, 10);
    m_sendNotice->setWordWrap(true);
    m_sendNotice->hide();
    listColumn->addWidget(m_sendNotice);
    m_listPages = new QStackedWidget(m_listArea);
    m_listProgress = eventsProgress(m_listPages, QStringLiteral("listProgress"));
    m_errorState = new QWidget(m_listPages);
    m_errorState->setObjectName(QStringLiteral("errorState"));
    auto *errorColumn = new QVBoxLayout(m_errorState);
    errorColumn->setSpacing(16);
    errorColumn->addStretch(1);
    auto *warning = new QLabel(m_errorState);
    warning->setPixmap(tintedSymbolIcon(QStringLiteral("exclamationmark.triangle"), ec::amber()).pixmap(28, 28));
    errorColumn->addWidget(warning, 0, Qt::AlignHCenter);
    m_errorText = themedLabel(QString(), monoFont(11), ec::secondary(), m_errorState, QStringLiteral("errorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    errorColumn->addWidget(m_errorText);
    m_retry = new OrvoPrimaryButton(QStringLiteral("[ RETRY ]"), m_errorState);
    m_retry->setObjectName(QStringLiteral("retry"));
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        // The load is tied to the store, not to this screen, and its callback is empty because the
        // outcome is read from the store by sync().
        if (m_state)
            QCoro::connect(m_state->loadEvents(true), m_state.data(), [] {});
    });
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_list = new EventsListView(state, m_context, m_listPages);
    m_listPages->addWidget(m_listProgress);
    m_listPages->addWidget(m_errorState);
    m_listPages->addWidget(m_list);
    listColumn->addWidget(m_listPages, 1);

    // The detail area: its progress, or the back bar over the detail.
    m_detailProgress = eventsProgress(this, QStringLiteral("detailProgress"));
    // The column gets the back bar, the divider and the notice here; syncPages() appends the
    // detail view below them with all the spare height.
    m_detailArea = new QWidget(this);
    auto *detailColumn = new QVBoxLayout(m_detailArea);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(0);
    auto *backBar = new QWidget(m_detailArea);
    backBar->setObjectName(QStringLiteral("backBar"));
    auto *backRow = new QHBoxLayout(backBar);
    backRow->setContentsMargins(24, 8, 24, 8);
    auto *back = new QToolButton(backBar);
    back->setObjectName(QStringLiteral("backToEvents"));
    back->setAutoRaise(true);
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setIcon(tintedSymbolIcon(QStringLiteral("chevron.left"), ec::secondary()));
    back->setIconSize(QSize(10, 10));
    back->setText(QStringLiteral("Back to Events"));
    back->setFont(monoFont(11));
    back->setCursor(Qt::PointingHandCursor);
    // The palette stores a resolved colour that does not follow the theme, so it is set now and
    // again on each appearance change. The button is the connection's context, which ends the
    // connection with it.
    auto inkBack = [back] {
        QPalette p = back->palette();
        p.setColor(QPalette::ButtonText, ec::secondary().current());
        back->setPalette(p);
    };
    inkBack();
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, back, inkBack);
    m_back = back;
    connect(back, &QToolButton::clicked, this, &EventsModuleView::backToEvents);
    backRow->addWidget(back);
    backRow->addStretch(1);
    detailColumn->addWidget(backBar);
    detailColumn->addWidget(themedDivider(m_detailArea));
    // ... and over another event's detail, whose own lines are that event's.
    m_detailSendNotice = themedLabel(QString(), monoFont(11), ec::amber(), m_detailArea, QStringLiteral("leftEventSendNoticeDetail"));
    m_detailSendNotice->setContentsMargins(24, 10, 24, 10);
    m_detailSendNotice->setWordWrap(true);
    m_detailSendNotice->hide();
    detailColumn->addWidget(m_detailSendNotice);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(m_listArea);
    m_pages->addWidget(m_detailProgress);
    m_pages->addWidget(m_detailArea);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);

    m_header->installEventFilter(this);
    // Connected after the widgets that syncPages() touches exist, since from here on a change may
    // run it. The sheets come later, so a change made while building them is not missed.
    connect(&state, &WorkspaceStore::changed, this, &EventsModuleView::sync);
    // Permission to write can change while the events stay the same, so this second source also
    // runs sync(), which refreshes the new event button.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    m_formSheets = new EventFormSheets(this, state, m_context);
    // The store may have held its state long before this screen was built, with no signal to come,
    // so the first pass is run by hand.
    sync();
}

// The header's width can change without this widget being resized, for instance when its page is
// first laid out, so its children are placed again on its own resize. The event is only observed
// and still reaches the header.
bool EventsModuleView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_header && event->type() == QEvent::Resize)
        layoutHeader();
    return QWidget::eventFilter(watched, event);
}

// The children are destroyed in the base destructor, after this class's own members have ended.
// Without the disconnect a change announced then would call sync() on an object already half gone.
EventsModuleView::~EventsModuleView()
{
    // Children going down may still make the store announce changes.
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
}

// The id must go along with the event: an id left alone would read as a request to open it, and
// eventsFirstAppearance() would bring the detail back on the next appearance. Publishing comes
// last, so sync() sees the finished state rather than a half cleared one.
void EventsModuleView::backToEvents()
{
    if (!m_state)
        return;
    m_state->selectedEventId.reset();
    m_state->selectedEvent.reset();
    m_state->stopRealtime();
    m_state->clearEventDetail();
    m_state->publish();
}

void EventsModuleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // does not count as an appearance.
    if (!event->spontaneous() && m_state)
        QCoro::connect(eventsFirstAppearance(m_state, QPointer<QWidget>(this)), this, [] {});
}

void EventsModuleView::sync()
{
    // A screen built here may change the store while it is being built (a
    // sheet that shows at once and starts its search): that change is taken
    // in once this pass ends, never by building a second screen inside it.
    if (m_syncing) {
        m_syncAgain = true;
        return;
    }
    m_syncing = true;
    // The flag is cleared before the pass, so a change made during it is remembered. Three changes
    // inside one pass lead to a single further pass that takes in all three. The loop also ends if
    // the store goes away during a pass.
    do {
        m_syncAgain = false;
        syncPages();
    } while (m_syncAgain && m_state);
    m_syncing = false;
}

void EventsModuleView::syncPages()
{
    if (!m_state)
        return;
    const bool refused = workspaceWritesRefused(m_state->appState(), m_context);
    m_newEvent->setEnabled(!refused);
    m_newEvent->setToolTip(refused ? workspaceWriteRefusalText(m_state->appState()) : QString());
    m_switch->setSelection(QVariant::fromValue(int(m_state->segment)));
    m_detailSendNotice->setText(m_state->leftEventSendFailure.value_or(QString()));
    m_detailSendNotice->setVisible(m_state->leftEventSendFailure.has_value());
    // A running detail load is enough to leave the list, even before there is an event to show.
    const bool detail = m_state->selectedEvent.has_value() || m_state->isLoadingDetail;
    if (detail) {
        // Loading wins over an event already selected. A detail view that exists is kept behind
        // the progress page and shown again afterwards.
        if (m_state->isLoadingDetail) {
            m_area = Area::detailLoading;
            m_pages->setCurrentWidget(m_detailProgress);
        } else {
            m_area = Area::detail;
            // The view is given the store, not one event, so the same view serves on when the
            // selection moves to another event without passing through the list.
            if (!m_detail) {
                m_detail = new EventDetailView(*m_state, m_context, m_detailArea);
                static_cast<QVBoxLayout *>(m_detailArea->layout())->addWidget(m_detail, 1);
                m_detail->show();
            }
            m_pages->setCurrentWidget(m_detailArea);
        }
        // The list's notices and pages are left as they were while the detail is up; the first
        // pass after it closes brings them up to date.
        return;
    }
    if (m_detail) {
        // Leaving the detail: its live channel closes with it.
        EventDetailView *leaving = m_detail;
        // The member is cleared first, so nothing that hiding sets off can reach the leaving view
        // through it. Deletion is deferred because this pass may have been started from one of
        // that view's own handlers.
        m_detail = nullptr;
        leaving->hide();
        leaving->deleteLater();
    }
    m_pages->setCurrentWidget(m_listArea);
    m_goneNotice->setText(m_state->openedEventGone.value_or(QString()));
    m_goneNotice->setVisible(m_state->openedEventGone.has_value());
    // Both failures can stand at once: the reminder's message then takes the first line and the
    // left event's the second.
    QStringList sendFailures;
    if (m_state->reminderFailed && m_state->reminderMessage)
        sendFailures.append(*m_state->reminderMessage);
    if (m_state->leftEventSendFailure)
        sendFailures.append(*m_state->leftEventSendFailure);
    m_sendNotice->setText(sendFailures.join(u'\n'));
    m_sendNotice->setVisible(!sendFailures.isEmpty());
    // Progress and error take the area only when there are no rows: with 12 events in the store a
    // failed reload leaves the list up. Loading is tested first, so a retry shows progress even
    // while the previous error is still set.
    if (m_state->isLoading && m_state->events.isEmpty()) {
        m_area = Area::listLoading;
        m_listPages->setCurrentWidget(m_listProgress);
    } else if (m_state->errorMessage && m_state->events.isEmpty()) {
        m_area = Area::listError;
        m_errorText->setText(*m_state->errorMessage);
        m_listPages->setCurrentWidget(m_errorState);
    } else {
        // An empty store that is neither loading nor in error also ends here, so showing that
        // there are no events is up to the list.
        m_area = Area::list;
        m_listPages->setCurrentWidget(m_list);
    }
}

void EventsModuleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutHeader();
}

void EventsModuleView::layoutHeader()
{
    // The switch sits on its own layer, centred whatever the title and the
    // button take; a narrow bar clips the title rather than wrapping it.
    const int width = m_header->width();
    const int row = 40;
    m_newEvent->adjustSize();
    const QSize button = m_newEvent->sizeHint();
    m_newEvent->setGeometry(width - 16 - button.width(), 8 + (row - button.height()) / 2, button.width(),
                            button.height());
    const QSize title = m_title->sizeHint();
    // The 32 are the two outer margins of 16, and the other 16 is the gap before the button. A bar
    // of 300 with a button of 120 leaves the title 132; a bar of 150 would give -18, which is
    // raised to 0.
    const int titleRoom = std::max(0, width - 32 - 16 - button.width());
    m_title->setGeometry(16, 8 + (row - title.height()) / 2, std::min(title.width(), titleRoom), title.height());
    const QSize pages = m_switch->sizeHint();
    const int switchWidth = std::min(200, pages.width());
    m_switch->setGeometry((width - switchWidth) / 2, 8 + (row - pages.height()) / 2, switchWidth, pages.height());
}

} // namespace orvo
