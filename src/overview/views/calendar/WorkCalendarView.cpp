/*
 * Shows one calendar week at a time and decides whether the calendar is shown at all. Navigation,
 * the source toggles and the application's signals all lead to refreshState(), which checks
 * access, works out the week and the sources and builds a WorkCalendarScope from them. An equal
 * scope keeps the agenda view; a different one replaces it, so a pointer from agendaView() must
 * not be kept across a refresh. The week and the choice of sources are stored here and outlive the
 * agenda views.
 */
#include "overview/views/calendar/WorkCalendarView.h"

#include "overview/views/calendar/WorkCalendarAgendaView.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/time/GregorianCalendar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor viewInk()
{
    return palette::entry(palette::Name::textPrimary);
}

DynamicColor viewMuted()
{
    return palette::entry(palette::Name::textSecondary);
}

} // namespace

// The initialisers depend on the order of the members in the class: m_zone and m_date read
// m_options, and m_week reads m_date and m_zone, so moving those members would read unset values.
// All sources start enabled. The zone matters to the week: Sunday 23:30 UTC is already Monday
// 00:30 one hour east, and so belongs to the next ISO week.
WorkCalendarView::WorkCalendarView(std::optional<TovelCalendarRoute> route, bool inlined, AppState &app,
                                   Options options, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_route(std::move(route))
    , m_inline(inlined)
    , m_options(std::move(options))
    , m_zone(m_options.zone.value_or(currentTimeZone()))
    , m_date(m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc())
    , m_enabled(kWorkCalendarSources.begin(), kWorkCalendarSources.end())
    , m_week(isoWeekStart(m_date, m_zone))
{
    setObjectName(inlined ? QStringLiteral("workCalendarInline") : QStringLiteral("workCalendarView"));
    m_pages = new QStackedLayout(this);
    m_unavailable = buildUnavailable();
    m_calendar = buildCalendar();
    m_pages->addWidget(m_unavailable);
    m_pages->addWidget(m_calendar);

    // The list compiles because these signals share one type; one with other parameters needs its
    // own connect. Several may fire for a single change, which costs little, as refreshState()
    // keeps the agenda while the scope is equal.
    for (const auto signal : {&AppState::phaseChanged, &AppState::sessionGateChanged,
                              &AppState::workspaceIdentityChanged, &AppState::moduleAvailabilityChanged,
                              &AppState::moduleAvailabilityFailedChanged, &AppState::moduleAvailabilityRevisionChanged})
        connect(&m_app, signal, this, &WorkCalendarView::refreshState);
    refreshState();
}

WorkCalendarView::~WorkCalendarView() = default;

bool WorkCalendarView::gateOpen() const
{
    return workCalendarGateOpen(m_app, m_route);
}

QWidget *WorkCalendarView::buildUnavailable()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("calendarUnavailable"));
    auto *symbol = new QLabel(page);
    setTintedSymbol(symbol, QStringLiteral("calendar"), 40, viewMuted());
    auto *title = themedLabel(QStringLiteral("Calendar unavailable"), interFont(17, FontWeight::Bold), viewInk(), page,
                              QStringLiteral("unavailableTitle"));
    auto *description = themedLabel(QStringLiteral("Open Work Calendar from the signed-in Tovel workspace."),
                                    interFont(13), viewMuted(), page, QStringLiteral("unavailableDescription"));
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    auto *open = new OrvoSecondaryButton(QStringLiteral("Open Tovel"), page);
    open->setObjectName(QStringLiteral("openTovel"));
    connect(open, &QAbstractButton::clicked, this, [this] {
        // showMainWindow is optional, and calling an empty std::function throws, hence the test.
        if (m_options.agenda.showMainWindow)
            m_options.agenda.showMainWindow();
    });
    auto *column = new QVBoxLayout(page);
    column->addWidget(centredStack(page, {symbol, title, description, open}, 10));
    return page;
}

// Makes the three buttons for either form and returns them in the order in which the caller lays
// them out. The kinds of button differ, but names, tooltips and connections are set once below for
// both.
QList<QAbstractButton *> WorkCalendarView::navigationButtons(QWidget *parent)
{
    QAbstractButton *previous = nullptr;
    QAbstractButton *todayButton = nullptr;
    QAbstractButton *next = nullptr;
    if (m_inline) {
        previous = new OrvoCompactButton(QStringLiteral("\u2039"), OrvoCompactButton::Kind::secondary, parent);
        todayButton = new OrvoCompactButton(QStringLiteral("Today"), OrvoCompactButton::Kind::secondary, parent);
        next = new OrvoCompactButton(QStringLiteral("\u203A"), OrvoCompactButton::Kind::secondary, parent);
    } else {
        auto *back = new QPushButton(parent);
        back->setIcon(tintedSymbolIcon(QStringLiteral("chevron.left"), viewInk()));
        auto *forward = new QPushButton(parent);
        forward->setIcon(tintedSymbolIcon(QStringLiteral("chevron.right"), viewInk()));
        previous = back;
        todayButton = new QPushButton(QStringLiteral("Today"), parent);
        next = forward;
    }
    previous->setObjectName(QStringLiteral("previousWeek"));
    previous->setToolTip(QStringLiteral("Previous week"));
    previous->setAccessibleName(QStringLiteral("Previous week"));
    todayButton->setObjectName(QStringLiteral("today"));
    next->setObjectName(QStringLiteral("nextWeek"));
    next->setToolTip(QStringLiteral("Next week"));
    next->setAccessibleName(QStringLiteral("Next week"));
    connect(previous, &QAbstractButton::clicked, this, &WorkCalendarView::previousWeek);
    connect(todayButton, &QAbstractButton::clicked, this, &WorkCalendarView::today);
    connect(next, &QAbstractButton::clicked, this, &WorkCalendarView::nextWeek);
    return {previous, todayButton, next};
}

// Builds the page for one of the two forms. m_caption exists only on the card; m_boxes, m_boxRow
// and m_zoneLabel exist only in the window, and the other methods test them for null to tell the
// forms apart. The window needs no caption here because the agenda view's header shows the week.
QWidget *WorkCalendarView::buildCalendar()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Made before either form because both attach it to their button. setMenu() doesn't take
    // ownership, so the page is its parent. The menu object stays, and rebuildToggles() only
    // changes its actions.
    m_menu = new QMenu(page);
    m_menu->setObjectName(QStringLiteral("sourcesMenu"));

    if (m_inline) {
        auto *row = new QWidget(page);
        row->setFixedHeight(38);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(20, 0, 20, 0);
        line->setSpacing(10);
        m_caption = themedLabel(QString(), interFont(15, FontWeight::Bold), viewInk(), row, QStringLiteral("weekRange"));
        line->addWidget(m_caption);
        line->addStretch(1);
        line->addSpacing(4);
        for (QAbstractButton *button : navigationButtons(row))
            line->addWidget(button);
        m_sourcesMenu = new QToolButton(row);
        m_sourcesMenu->setObjectName(QStringLiteral("calendarSources"));
        m_sourcesMenu->setAutoRaise(true);
        m_sourcesMenu->setIcon(tintedSymbolIcon(QStringLiteral("line.3.horizontal.decrease.circle"), viewInk()));
        m_sourcesMenu->setToolTip(QStringLiteral("Calendar sources"));
        m_sourcesMenu->setAccessibleName(QStringLiteral("Calendar sources"));
        m_sourcesMenu->setPopupMode(QToolButton::InstantPopup);
        m_sourcesMenu->setMenu(m_menu);
        line->addWidget(m_sourcesMenu);
        column->addWidget(row);
        column->addWidget(themedDivider(page));
    } else {
        auto *title = themedPane(palette::entry(palette::Name::surface), page);
        title->setFixedHeight(54);
        auto *line = new QHBoxLayout(title);
        line->setContentsMargins(16, 0, 16, 0);
        line->setSpacing(12);
        auto *caption = themedLabel(QStringLiteral("WORK CALENDAR"), interFont(22, FontWeight::Black), viewInk(), title,
                                    QStringLiteral("calendarTitle"));
        caption->setAccessibleName(QStringLiteral("WORK CALENDAR"));
        line->addWidget(caption);
        line->addStretch(1);
        for (QAbstractButton *button : navigationButtons(title))
            line->addWidget(button);
        column->addWidget(title);
        column->addWidget(themedDivider(page));

        auto *sources = new QWidget(page);
        sources->setObjectName(QStringLiteral("sourcesRow"));
        sources->setFixedHeight(39);
        auto *sourceLine = new QHBoxLayout(sources);
        sourceLine->setContentsMargins(16, 0, 16, 0);
        sourceLine->setSpacing(16);
        m_boxes = new QWidget(sources);
        m_boxRow = new QHBoxLayout(m_boxes);
        m_boxRow->setContentsMargins(0, 0, 0, 0);
        m_boxRow->setSpacing(12);
        sourceLine->addWidget(m_boxes);
        m_sourcesMenu = new QToolButton(sources);
        m_sourcesMenu->setObjectName(QStringLiteral("sourcesButton"));
        m_sourcesMenu->setText(QStringLiteral("Sources"));
        m_sourcesMenu->setPopupMode(QToolButton::InstantPopup);
        m_sourcesMenu->setMenu(m_menu);
        sourceLine->addWidget(m_sourcesMenu);
        sourceLine->addStretch(1);
        m_zoneLabel = themedLabel(QString::fromUtf8(m_zone.id()), monoFont(10), viewMuted(), sources,
                                  QStringLiteral("zone"));
        sourceLine->addWidget(m_zoneLabel);
        column->addWidget(sources);
        column->addWidget(themedDivider(page));
    }
    // Holds the current agenda view. refreshState() swaps the view inside it, so the rest of the
    // page stays as it is.
    m_agendaSlot = new QWidget(page);
    auto *slot = new QVBoxLayout(m_agendaSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_agendaSlot, 1);
    return page;
}

// Makes the controls for the offered sources afresh: a menu action for each and, in the window, a
// check box too. Their state comes from m_enabled, so a source that was switched off comes back
// unticked.
void WorkCalendarView::rebuildToggles()
{
    m_menu->clear();
    if (m_boxRow) {
        while (QLayoutItem *item = m_boxRow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    for (const WorkCalendarSource source : std::as_const(m_offered)) {
        QAction *action = m_menu->addAction(sourceTitle(source));
        action->setCheckable(true);
        // Set before `toggled` is connected, so the initial tick doesn't count as a choice by the
        // operator.
        action->setChecked(m_enabled.contains(source));
        connect(action, &QAction::toggled, this, [this, source](bool on) { setSourceEnabled(source, on); });
        if (m_boxRow) {
            auto *box = new QCheckBox(sourceTitle(source), m_boxes);
            box->setObjectName(QStringLiteral("source-") + sourceWireName(source));
            box->setChecked(m_enabled.contains(source));
            connect(box, &QCheckBox::toggled, this, [this, source](bool on) { setSourceEnabled(source, on); });
            m_boxRow->addWidget(box);
        }
    }
    // Other boxes need another width, so the choice between boxes and menu is made again.
    placeSourcesControl();
}

// False on the card, where there are no boxes to replace. isHidden() tests the flag set by
// placeSourcesControl(), so the answer doesn't depend on the window being on screen.
bool WorkCalendarView::sourcesAsMenu() const
{
    return m_boxes && m_boxes->isHidden();
}

void WorkCalendarView::placeSourcesControl()
{
    if (!m_boxes)
        return;
    // The boxes when they fit beside the zone, else the menu.
    const int needed = 16 + m_boxes->sizeHint().width() + 16 + m_zoneLabel->sizeHint().width() + 16;
    // The three 16s are the left margin, the gap and the right margin. With boxes 300 wide and a
    // zone label of 90, 438 is needed: a view 438 wide shows the boxes, one of 437 the menu.
    const bool fits = needed <= width();
    m_boxes->setVisible(fits);
    m_sourcesMenu->setVisible(!fits);
}

void WorkCalendarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSourcesControl();
}

// Offsets count from the first day of the shown week: -7 is the first day of the week before, 7
// that of the week after. The date shown earlier within the week is not kept.
void WorkCalendarView::previousWeek()
{
    showDate(m_week.day(-7));
}

void WorkCalendarView::nextWeek()
{
    showDate(m_week.day(7));
}

// Asks the clock again at each click, so a view left open overnight goes to the new day's week.
void WorkCalendarView::today()
{
    showDate(m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc());
}

// Only stores the moment; refreshState() derives the week from it. Two dates in one week therefore
// give the same scope and keep the agenda.
void WorkCalendarView::showDate(const QDateTime &date)
{
    m_date = date;
    refreshState();
}

void WorkCalendarView::setSourceEnabled(WorkCalendarSource source, bool on)
{
    // Nothing to do when the set already agrees, which also spares a refresh.
    if (m_enabled.contains(source) == on)
        return;
    if (on)
        m_enabled.insert(source);
    else
        m_enabled.remove(source);
    refreshState();
}

// Brings the view in line with the application and may be called at any time. It settles access
// first, then the week, the offered sources and the filter, and last compares scopes to keep or
// replace the agenda.
void WorkCalendarView::refreshState()
{
    // The watch is asked for only while the application's calendar route is this view's own.
    if (m_route && m_app.calendarRoute() == m_route)
        m_app.startStandingWatch();
    // A session that only recovers keeps the calendar as it is (its reads
    // wait); only a definite loss of access or another workspace says it is
    // unavailable.
    const bool paused = workCalendarPaused(m_app, m_route);
    if (!gateOpen() && !paused) {
        m_pages->setCurrentWidget(m_unavailable);
        delete m_agendaView;
        m_agendaView = nullptr;
        // The agenda is gone, so there is nothing to resume; when access returns, a new one is
        // made below.
        m_paused = false;
        return;
    }
    // True only on the pass where a pause ends. It must be read before m_paused is overwritten.
    const bool resumed = m_paused && !paused;
    m_paused = paused;
    m_pages->setCurrentWidget(m_calendar);
    m_week = isoWeekStart(m_date, m_zone);
    const QList<WorkCalendarSource> offered = availableCalendarSources(m_app);
    // Controls are rebuilt only when the offer changes; a toggle or a change of week leaves them
    // in place.
    if (offered != m_offered) {
        m_offered = offered;
        rebuildToggles();
    }
    // m_enabled may hold sources that aren't offered now, so a choice survives while its source is
    // away. Only those both offered and enabled reach the scope.
    QSet<WorkCalendarSource> effective;
    for (const WorkCalendarSource source : std::as_const(m_offered))
        if (m_enabled.contains(source))
            effective.insert(source);
    // Three offered with one switched off gives 2 < 3, so filtered. A source that isn't offered
    // counts on neither side and doesn't make the week look filtered.
    m_filtered = effective.size() < m_offered.size();
    const QString caption = weekRangeCaption(m_week);
    if (m_caption) {
        m_caption->setText(caption);
        m_caption->setToolTip(QStringLiteral("Calendar time zone: ") + QString::fromUtf8(m_zone.id()));
    }

    // Reading *m_route relies on the check above: an open gate or a pause must imply that there is
    // a route. The access generation is part of the scope, so a new generation makes a new agenda
    // even for the same week and sources.
    const WorkCalendarScope scope{*m_route, m_week, effective, calendarEventsAccess(m_app), m_app.accessGeneration()};
    if (m_agendaView && m_agendaView->agenda().scope() == scope) {
        // The filter flag is not part of the scope and can change while the scope stays equal, so
        // it is passed on separately.
        m_agendaView->setFiltered(m_filtered);
        if (resumed)
            m_agendaView->agenda().resume();
        return;
    }
    // Deleting the view also ends its agenda, which is its child. On the first pass the pointer is
    // null and delete does nothing.
    delete m_agendaView;
    m_agendaView = new WorkCalendarAgendaView(m_app, scope, m_inline, m_filtered, m_options.agenda, m_agendaSlot);
    m_agendaSlot->layout()->addWidget(m_agendaView);
    ++m_agendasMade;
    // A child made after its parent was shown starts hidden. Showing it sends the show event that
    // starts its agenda; if this view isn't visible yet, the child appears along with it.
    if (isVisible())
        m_agendaView->show();
}

} // namespace orvo
