/*
 * Draws a filtered list of season events as a heading over one replaceable body: a retry button, a
 * progress sign, a message or a scroller of event pages. The store's change signal, a minute timer
 * or a new clock calls follow(), which works out today, filters the events and picks the body. The
 * page maker given to the scroller is makePages(), which builds rows from the list and day that
 * follow() left in the members. Refreshes run as detached tasks, and their outcome is read back
 * from the store.
 */
#include "overview/views/widgets/OverviewSeasonCalendarWidget.h"

#include "appstate/AppState.h"
#include "design/access/ConsoleKeys.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "overview/feeds/OverviewWidgetPages.h"
#include "overview/season/OverviewSeasonCalendar.h"
#include "overview/season/OverviewSeasonCalendarState.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewWidgetPress.h"
#include "platform/json/UuidText.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// A coroutine keeps its own copies of by-value parameters, so the guarded pointer, the flag and
// the instant stay usable after askRefresh() has returned. References could dangle across the
// co_await.
QCoro::Task<void> refreshSeason(QPointer<OverviewSeasonCalendarState> store, bool force, QDateTime now)
{
    if (!store)
        co_return;
    co_await store->refresh(force, now);
}

QLabel *bodyText(const QString &text, QWidget *parent)
{
    QLabel *label = themedLabel(text, interFont(12), kc::textSecondary(), parent, QStringLiteral("seasonMessage"));
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

} // namespace

OverviewSeasonCalendarWidget::OverviewSeasonCalendarWidget(OverviewWidgetInstance instance, bool isEditing,
                                                           AppState *app, OverviewSeasonCalendarState *store,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_instance(std::move(instance))
    , m_editing(isEditing)
    , m_app(app)
    , m_store(store)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("seasonCalendar"));
    // Returning here leaves the column, timer, label and body pointers null. The methods that use
    // them are reached only after a test of m_store, so a widget made without a store never
    // touches them.
    if (!m_store)
        return; // outside the Overview: an empty, transparent area
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(8, 8, 8, 8);
    m_column->setSpacing(4);

    auto *heading = new QWidget(this);
    heading->setFixedHeight(18);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(themedLabel(QStringLiteral("SEASON CALENDAR"), withTracking(monoFont(10, FontWeight::Bold), 0.4),
                               kc::textSecondary(), heading, QStringLiteral("widgetTitle")));
    row->addStretch(1);
    m_trailing = themedLabel(QString(), monoFont(8), kc::textSecondary(), heading, QStringLiteral("seasonTrailing"));
    row->addWidget(m_trailing);
    m_column->addWidget(heading);

    // The tick works from the events already held and asks the store for nothing. It lets the list
    // move on after midnight when no other signal arrives.
    m_tick = new QTimer(this);
    m_tick->setInterval(60 * 1000);
    connect(m_tick, &QTimer::timeout, this, &OverviewSeasonCalendarWidget::follow);
    m_tick->start();
    connect(m_store, &OverviewSeasonCalendarState::changed, this, &OverviewSeasonCalendarWidget::follow);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            askRefresh(false);
    });
    follow();
}

void OverviewSeasonCalendarWidget::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    follow();
}

void OverviewSeasonCalendarWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    askRefresh(false);
}

// Starts a refresh and returns without waiting for it. Showing the widget and activating the
// application pass false; only retry() passes true. Without an application state no task is
// started.
void OverviewSeasonCalendarWidget::askRefresh(bool force)
{
    if (!m_store)
        return;
    const QDateTime now = m_clock();
    if (m_app)
        m_app->runDetached(refreshSeason(m_store, force, now));
}

void OverviewSeasonCalendarWidget::retry()
{
    askRefresh(true);
}

// Adjusts the rows in place instead of rebuilding them. Their press handlers read m_editing when
// asked, so only the heading and the pointers need to follow.
void OverviewSeasonCalendarWidget::setEditing(bool editing)
{
    if (editing == m_editing || !m_store)
        return;
    m_editing = editing;
    followTrailing();
    // The rows stay; only those that open a page show it by their pointer.
    for (QWidget *link : findChildren<QWidget *>(QStringLiteral("seasonLink"))) {
        // makeRow() gives the arrow the row itself as parent, so the parent found here is the row
        // whose cursor changes. Rows without a link carry no arrow and are left alone.
        if (QWidget *row = link->parentWidget()) {
            if (m_editing)
                row->unsetCursor();
            else
                row->setCursor(Qt::PointingHandCursor);
        }
    }
}

// Uses m_store unchecked, so callers test it first. A failed refresh wins over edit mode: the word
// stays visible while editing, when the symbol would be hidden.
void OverviewSeasonCalendarWidget::followTrailing()
{
    // The heading's end: "CACHED" after a failed refresh, else the calendar
    // symbol while not editing.
    if (m_store->refreshFailed()) {
        m_trailing->setPixmap({});
        m_trailing->setText(QStringLiteral("CACHED"));
        m_trailing->show();
    } else if (!m_editing) {
        m_trailing->setText(QString());
        m_trailing->setPixmap(tintedSymbolIcon(QStringLiteral("calendar"), kc::textSecondary()).pixmap(11, 11));
        m_trailing->show();
    } else {
        m_trailing->hide();
    }
}

// Keeps the body while its kind stays the same and replaces it otherwise. Going from loading to
// pages makes a new body; going from three visible events to four keeps the scroller and remakes
// its pages.
void OverviewSeasonCalendarWidget::follow()
{
    if (!m_store)
        return;
    m_today = seasonDayKey(m_clock());
    const std::optional<QList<TovelSeasonEvent>> &events = m_store->events();
    // A calendar not yet loaded and one with nothing to show both give an empty list here, so
    // has_value() is passed on as well. Five events that are all filtered out reach
    // seasonBodyFor() as true and true, an unloaded calendar as false and true.
    QList<TovelSeasonEvent> visible =
        events ? visibleSeasonEvents(*events, m_instance.config, m_today) : QList<TovelSeasonEvent>{};
    const SeasonBody body = seasonBodyFor(events.has_value(), visible.isEmpty(), m_store->refreshFailed());

    followTrailing();

    const Shown shown = body == SeasonBody::retry          ? Shown::retry
                        : body == SeasonBody::loading      ? Shown::loading
                        : body == SeasonBody::offlineEmpty ? Shown::offlineEmpty
                        : body == SeasonBody::empty        ? Shown::empty
                                                           : Shown::pages;
    // Compared before the next line replaces the old list. The new list must also be in place
    // before rebuild(), because makePages() reads m_visible.
    const bool listChanged = visible != m_visible;
    m_visible = std::move(visible);
    if (m_built && shown == m_shown) {
        if (shown == Shown::pages && listChanged)
            m_scroller->rebuild(); // the page shown stays where it still exists
        return;
    }
    m_built = true;
    m_shown = shown;
    // Deleting the body deletes its children, the scroller included, so that pointer is cleared
    // and scroller() gives null for a body without pages. On the first run the body is null and
    // the delete does nothing.
    delete m_body;
    m_scroller = nullptr;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("seasonBody"));
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    switch (shown) {
    case Shown::retry: {
        auto *button = new QPushButton(QStringLiteral("Calendar unavailable · Retry"), m_body);
        button->setObjectName(QStringLiteral("seasonRetry"));
        takeKeysFromTabOnly(*button);
        button->setFlat(true);
        button->setFont(interFont(11));
        setThemedInk(button, kc::amber());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QPushButton::clicked, this, &OverviewSeasonCalendarWidget::retry);
        column->addWidget(button, 1);
        break;
    }
    case Shown::loading:
        column->addWidget(overviewWidgetProgress(m_body), 1);
        break;
    case Shown::offlineEmpty:
        column->addWidget(bodyText(QStringLiteral("Connect to update dates."), m_body), 1);
        break;
    case Shown::empty:
        column->addWidget(bodyText(seasonEmptyText(seasonFiltersActive(m_instance)), m_body), 1);
        break;
    // The mapping above never yields nothing, the value held before the first body; its label here
    // completes the switch.
    case Shown::pages:
    case Shown::nothing:
        m_scroller = new OverviewPageScroller(m_body);
        m_scroller->setObjectName(QStringLiteral("seasonPages"));
        m_scroller->setPageMaker([this](QSize page, QWidget *owner) { return makePages(page, owner); });
        column->addWidget(m_scroller, 1);
        break;
    }
    m_column->addWidget(m_body, 1);
}

// Makes one pane per page under the given parent. The row height is a whole-number share of the
// page: 200 pixels for three rows gives 66 each, and the stretch takes the remaining 2. A last
// page with a single event still uses 66, so rows keep their height from page to page.
QList<QWidget *> OverviewSeasonCalendarWidget::makePages(QSize pageSize, QWidget *parent)
{
    QList<QWidget *> built;
    const auto pages = cutOverviewPages(m_visible, m_instance.size,
                                        [](const TovelSeasonEvent &event) { return uuidText(event.id); });
    const int perPage = overviewRowsPerPage(m_instance.size);
    const int rowHeight = pageSize.height() / perPage;
    for (const auto &page : pages) {
        auto *pane = new QWidget(parent);
        pane->setObjectName(QStringLiteral("page-") + page.id);
        auto *column = new QVBoxLayout(pane);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (qsizetype i = 0; i < page.items.size(); ++i)
            column->addWidget(makeRow(page.items[i], rowHeight, i + 1 == page.items.size(), pane));
        column->addStretch(1); // a short last page keeps its rows at the top
        built.append(pane);
    }
    return built;
}

// The fixed height includes the divider, so dividers do not make a page taller. The source link
// decides the arrow, tooltip, cursor and press handler together.
QWidget *OverviewSeasonCalendarWidget::makeRow(const TovelSeasonEvent &event, int height, bool lastOfPage,
                                               QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("season-") + uuidText(event.id));
    row->setFixedHeight(height);
    auto *frame = new QVBoxLayout(row);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    const bool running = seasonEventIsRunning(event, m_today);
    const int year = m_today.left(4).toInt();
    QLabel *dates = themedLabel(seasonDateRangeLabel(event, year).toUpper(), monoFont(9),
                                running ? kc::green() : kc::textSecondary(), row, QStringLiteral("seasonDates"));
    dates->setFixedWidth(55);
    dates->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    line->addWidget(dates);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addStretch(1); // the two lines together, centred in the row
    QLabel *title = themedLabel(event.title, interFont(12, FontWeight::Semibold), kc::textPrimary(), row,
                                QStringLiteral("seasonTitle"));
    title->setMinimumWidth(0);
    texts->addWidget(title);
    QLabel *place = themedLabel(event.cityName + QStringLiteral(" · ") + seasonCategoryLabel(event.category),
                                interFont(10), kc::textSecondary(), row, QStringLiteral("seasonPlace"));
    place->setMinimumWidth(0);
    texts->addWidget(place);
    texts->addStretch(1);
    line->addLayout(texts, 1);
    const std::optional<QUrl> link = seasonSourceLink(event);
    if (link) {
        auto *arrow = new QLabel(row);
        // setEditing() finds the clickable rows by this name, so both places must use the same
        // one.
        arrow->setObjectName(QStringLiteral("seasonLink"));
        arrow->setPixmap(tintedSymbolIcon(QStringLiteral("arrow.up.right"), kc::textSecondary()).pixmap(9, 9));
        line->addWidget(arrow);
    }
    frame->addLayout(line, 1);
    if (!lastOfPage) {
        QWidget *rule = themedDivider(row);
        rule->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->addWidget(rule);
    }
    if (link) {
        row->setToolTip(plainToolTip(event.title + QStringLiteral(" · Open official source")));
        if (!m_editing)
            row->setCursor(Qt::PointingHandCursor);
        // The edit state and m_opener are read through this when needed, so a later setEditing()
        // or setLinkOpener() also applies to rows already built. The address is copied because
        // link is local to this call.
        new OverviewWidgetPress(row, [this] { return !m_editing; }, [this, url = *link] { m_opener(url); });
    } else {
        row->setToolTip(plainToolTip(event.title));
    }
    return row;
}

} // namespace orvo
