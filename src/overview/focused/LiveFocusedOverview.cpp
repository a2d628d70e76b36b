/*
 * Keeps a small set of focus entries current by running one loop: keepFresh() awaits refresh(),
 * asks nextDelay() how long the result stays right, sleeps and starts over. A cycle reads its
 * sources one after another into locals and replaces m_items, m_selection, m_now and m_issue
 * together at the end, so a cancelled cycle leaves the earlier state whole. The loop lives in
 * m_loop and runs only while the viewer count is above zero. Opening an entry is a separate path
 * with its own message, m_openIssue, which refresh() does not touch. After an await the object may
 * be gone, so the coroutines test their LifetimeGuard before they use a member again.
 */
#include "overview/focused/LiveFocusedOverview.h"

#include "appstate/AppState.h"
#include "backend/SupabaseManager.h"
#include "backend/TovelModule.h"
#include "communications/ContextSignalBus.h"
#include "design/time/GregorianCalendar.h"
#include "events/EventsState.h"
#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/UuidText.h"

#include <QGuiApplication>

#include <algorithm>

namespace orvo {

namespace {

using std::chrono::milliseconds;

// Upper bound of a wait, so new rows on the server are picked up even when no moment on show is
// near.
constexpr milliseconds kLongestWait{30'000};
// Added to a computed wait so that the loop wakes just after a threshold. Waking a little early
// would find the entry unchanged.
constexpr milliseconds kPastThreshold{100};
constexpr qint64 kHourSeconds = 3600;
constexpr qint64 kHalfHourSeconds = 1800;
// With a timed entry and a note both present, this leaves room for one action.
constexpr int kMostEntries = 3;

// The reads of one cycle, in order. Without a shared workspace there are no calls or deadlines, so
// no timed entry can take a place.
QList<FocusedSource> sourcesOf(const FocusedWorkspace &workspace)
{
    if (workspace.shared)
        return {FocusedSource::actions, FocusedSource::mentions, FocusedSource::calls, FocusedSource::deadlines};
    return {FocusedSource::actions, FocusedSource::mentions};
}

// Whether every row of an answer is what its source delivers.
bool rowFits(FocusedSource source, const FocusedItem &item)
{
    // One row that does not fit rejects its source's whole answer in refresh(). The moment
    // demanded of calls and deadlines is also what lets refresh() dereference it later without a
    // test.
    switch (source) {
    case FocusedSource::actions:
        return (item.kind == FocusedKind::brand || item.kind == FocusedKind::talent) && item.dueDay.has_value();
    case FocusedSource::mentions:
        return isDiscussion(item.kind) && item.messageID && item.authorName && !item.detail.isEmpty();
    case FocusedSource::calls:
        return item.kind == FocusedKind::call && item.moment.has_value();
    case FocusedSource::deadlines:
        return item.kind == FocusedKind::deadline && item.moment.has_value();
    }
    return false;
}

// Kinds other than call and brand fall to the talent role. Deadlines do not get this far, as
// open() returns before it builds a calendar entry for them.
WorkCalendarEntry::Role calendarRole(FocusedKind kind)
{
    switch (kind) {
    case FocusedKind::call:
        return WorkCalendarEntry::Role::production;
    case FocusedKind::brand:
        return WorkCalendarEntry::Role::brand;
    default:
        return WorkCalendarEntry::Role::talent;
    }
}

} // namespace

LiveFocusedOverview::LiveFocusedOverview(Options options, QObject *parent)
    : QObject(parent)
    , m_workspace(options.workspace)
    , m_app(options.app)
    , m_events(options.events)
    , m_http(std::move(options.http))
    , m_sleep(std::move(options.sleep))
    , m_clock(std::move(options.clock))
    , m_issue(std::move(options.issue))
{
    if (!m_sleep)
        m_sleep = [](milliseconds delay, CancelToken token) { return sleepFor(delay, std::move(token)); };
    // Gives now() and pages() a valid instant before the first cycle has finished.
    m_now = currentInstant();
    // Passing this as the context ends the connection with the object. While nobody views the card
    // the signal is ignored, and the next setShown(true) reads anew anyway.
    connect(&ContextSignalBus::shared(), &ContextSignalBus::contextRead, this, [this] {
        if (isShown())
            restart();
    });
    // Without a GUI application object there is no state to follow, and the card relies on its
    // loop alone.
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationBecameActive();
        });
    }
}

LiveFocusedOverview::~LiveFocusedOverview() = default;

std::optional<QString> LiveFocusedOverview::initialIssue(const AppState &app, const FocusedWorkspace &workspace)
{
    // refresh() keeps this set in the app state, so the knowledge outlives a single card object.
    if (app.clearFocusedWorkspaces.contains(workspace))
        return std::nullopt;
    return QString::fromUtf8(kLoadingText);
}

QList<FocusedPage> LiveFocusedOverview::pages() const
{
    // Words every page against the instant of the last finished cycle, not the moment of drawing,
    // so the texts agree with each other and with the order chosen then.
    const QDateTime now = m_now;
    return focusedPagesFromItems(m_items, [now](const FocusedItem &item) { return item.page(now); });
}

int LiveFocusedOverview::page() const
{
    // The selection is held as an identity, not an index, so it still finds its entry after a
    // refresh has reordered the list.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_selection == m_items.at(i).id())
            return int(i);
    }
    return 0;
}

void LiveFocusedOverview::setPage(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_selection = m_items.at(index).id();
    emit changed();
}

void LiveFocusedOverview::setShown(bool shown)
{
    const bool was = isShown();
    // Counting covers overlapping views: a new view takes the count from 1 to 2 and the old one's
    // leaving takes it back to 1, and the loop runs on undisturbed. The floor of 0 absorbs a
    // surplus "hidden".
    m_viewers = std::max(0, m_viewers + (shown ? 1 : -1));
    if (was == isShown())
        return;
    if (shown)
        restart();
    else
        m_loop.cancel();
}

void LiveFocusedOverview::restart()
{
    if (!isShown())
        return;
    m_loop.start([this](CancelToken token) { return keepFresh(std::move(token)); });
}

void LiveFocusedOverview::applicationBecameActive()
{
    restart();
}

QDateTime LiveFocusedOverview::currentInstant() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

BackendHttp LiveFocusedOverview::client() const
{
    if (m_http)
        return *m_http;
    return SupabaseManager::shared().client().http();
}

bool LiveFocusedOverview::routeIsCurrent() const
{
    // A true result also proves that m_app is still alive; refresh() and open() dereference it on
    // that basis.
    return m_app && m_app->calendarRoute() == m_workspace.route;
}

milliseconds LiveFocusedOverview::nextDelay(const QDateTime &now) const
{
    // Each moment has three instants at which the card may change: an hour before, when a timed
    // entry moves to the front; the moment itself; and half an hour after, when a call ends. For a
    // call at 15:00 seen at 13:59:50, the nearest is 10,000 ms away and the wait is 10,100 ms. At
    // 13:50 it would be 600,100 ms, which is cut to 30,000.
    std::optional<qint64> nearest;
    for (const FocusedItem &item : m_items) {
        if (!item.moment)
            continue;
        for (const qint64 offset : {-kHourSeconds, qint64(0), kHalfHourSeconds}) {
            const qint64 distance = now.msecsTo(item.moment->addSecs(offset));
            // Instants already reached are skipped; a zero or negative distance would otherwise
            // win and make the loop spin.
            if (distance > 0 && (!nearest || distance < *nearest))
                nearest = distance;
        }
    }
    if (!nearest)
        return kLongestWait;
    return std::min(milliseconds(*nearest) + kPastThreshold, kLongestWait);
}

QCoro::Task<void> LiveFocusedOverview::keepFresh(CancelToken token)
{
    auto guard = LifetimeGuard(this);
    while (!token.isCancelled()) {
        QCoro::Task<void> cycle = refresh(token);
        co_await std::move(cycle);
        if (!guard || token.isCancelled())
            co_return;
        // Measured after the reads, so their duration does not shorten the wait, and two cycles of
        // this loop cannot overlap.
        QCoro::Task<void> wait = m_sleep(nextDelay(currentInstant()), token);
        co_await std::move(wait);
        if (!guard)
            co_return;
    }
}

QCoro::Task<QList<FocusedItem>> LiveFocusedOverview::read(FocusedSource source, CancelToken token) const
{
    const PostgrestClient rest(client());
    const FocusedWorkspace workspace = m_workspace;
    QJsonObject params;
    QString procedure;
    // Mentions have a procedure of their own that takes only tenant and actor. The other sources
    // share one procedure and are told apart by its source parameter, with the system time zone
    // sent along.
    if (source == FocusedSource::mentions) {
        procedure = QString::fromLatin1(kNoteProcedure);
        params = FocusedMentionParameters{workspace.route.tenant, workspace.route.actor}.toJson();
    } else {
        procedure = QString::fromLatin1(kListProcedure);
        params = FocusedReadParameters{workspace.route.tenant, workspace.route.actor, focusedSourceRawValue(source),
                                       QString::fromUtf8(currentTimeZone().id())}
                     .toJson();
    }
    QCoro::Task<QJsonValue> call = rest.rpc(procedure, params, std::move(token));
    const QJsonValue answer = co_await std::move(call);
    co_return decodeFocusedItems(answer);
}

QCoro::Task<void> LiveFocusedOverview::refresh(CancelToken token)
{
    if (!routeIsCurrent())
        co_return;
    auto guard = LifetimeGuard(this);
    // Results gather here until all reads are done, which is why each early co_return below leaves
    // the card as it was.
    QList<FocusedItem> timed;
    QList<FocusedItem> actions;
    std::optional<FocusedItem> note;
    bool failed = false;
    for (const FocusedSource source : sourcesOf(m_workspace)) {
        if (token.isCancelled())
            co_return;
        QList<FocusedItem> rows;
        try {
            QCoro::Task<QList<FocusedItem>> reading = read(source, token);
            rows = co_await std::move(reading);
        } catch (const CancelledError &) {
            co_return;
        } catch (...) {
            // An error from a cycle that was cut short is not reported. In a live cycle a failed
            // source only sets the flag, and the remaining sources are still read.
            if (!guard || token.isCancelled())
                co_return;
            failed = true;
            continue;
        }
        if (!guard || token.isCancelled())
            co_return;
        // An empty answer passes this test, so "nothing to show" counts as a clean read and not as
        // a failure.
        if (!std::all_of(rows.cbegin(), rows.cend(), [source](const FocusedItem &row) { return rowFits(source, row); })) {
            failed = true;
            continue;
        }
        switch (source) {
        case FocusedSource::actions:
            actions = rows;
            break;
        case FocusedSource::mentions:
            // Only the first row is used, so the card holds at most one note.
            note = rows.isEmpty() ? std::nullopt : std::optional<FocusedItem>(rows.first());
            break;
        case FocusedSource::calls:
        case FocusedSource::deadlines:
            timed.append(rows);
            break;
        }
    }
    // A cycle that outlived its workspace or access writes nothing.
    if (token.isCancelled() || !routeIsCurrent() || m_workspace.generation != m_app->accessGeneration())
        co_return;

    // One instant serves the liveness filter, the one-hour test and m_now, so they cannot disagree
    // within a cycle.
    const QDateTime now = currentInstant();
    QList<FocusedItem> live;
    for (const FocusedItem &item : std::as_const(timed)) {
        if (item.isLive(now))
            live.append(item);
    }
    focusedSortInPlace(live);
    // Calls and deadlines compete for a single place, which goes to the earliest that is still
    // live.
    const std::optional<FocusedItem> first = live.isEmpty() ? std::nullopt : std::optional<FocusedItem>(live.first());

    // Actions fill what is left: three places with neither a timed entry nor a note, two with one
    // of them, one with both.
    const qsizetype room = kMostEntries - (first ? 1 : 0) - (note ? 1 : 0);
    QList<FocusedItem> entries = actions.mid(0, std::min(room, actions.size()));
    if (note)
        entries.append(*note);
    if (first) {
        // A timed entry leads once it is an hour away or less, and otherwise comes last. A call
        // that began ten minutes ago gives -600 seconds and therefore still leads.
        if (now.secsTo(*first->moment) <= kHourSeconds)
            entries.prepend(*first);
        else
            entries.append(*first);
    }

    std::optional<FocusedItemID> anchor = m_selection;
    if (!anchor && !m_items.isEmpty())
        anchor = m_items.first().id();
    m_items = entries;
    // The selection follows its entry to a new position. When that entry has gone, the first one
    // is selected, or none if the list is empty.
    const bool anchorKept = anchor && std::any_of(entries.cbegin(), entries.cend(),
                                                  [&anchor](const FocusedItem &item) { return item.id() == *anchor; });
    if (anchorKept)
        m_selection = anchor;
    else if (!entries.isEmpty())
        m_selection = entries.first().id();
    else
        m_selection.reset();
    m_now = now;
    m_issue = failed ? std::optional<QString>(QString::fromLatin1(kSomeUnavailableText)) : std::nullopt;
    // Only a cycle in which every source answered properly and nothing was found marks the
    // workspace as clear. A failed read cannot vouch for emptiness, so it removes the mark.
    if (failed || !entries.isEmpty())
        m_app->clearFocusedWorkspaces.remove(m_workspace);
    else
        m_app->clearFocusedWorkspaces.insert(m_workspace);
    emit changed();
}

void LiveFocusedOverview::openSelection()
{
    if (m_items.isEmpty())
        return;
    for (const FocusedItem &item : std::as_const(m_items)) {
        if (m_selection == item.id()) {
            open(item);
            return;
        }
    }
    open(m_items.first());
}

void LiveFocusedOverview::open(const FocusedItem &item)
{
    // Entries may still be on show after the operator has moved to another route; those no longer
    // open.
    if (!routeIsCurrent())
        return;
    // A later open owns the alert: an earlier one's answer is dropped.
    ++m_openStamp;
    if (isDiscussion(item.kind) && item.messageID) {
        ContextSignalBus::shared().postOpen(ContextPointer{item.record, item.messageID});
        return;
    }
    if (item.kind == FocusedKind::deadline) {
        const TovelDestination events = TovelDestination::moduleOnly(TovelModule::events);
        if (!m_events || !m_app->canOpen(events)) {
            m_openIssue = QStringLiteral("Guest list unavailable.");
            emit changed();
            return;
        }
        m_events->openEvent(item.record, EventDetailTab::guests);
        m_app->selectModule(events);
        return;
    }
    // The calendar is given only the record, title and role. The opening runs through the app and
    // not in m_loop, so a restart of the loop does not cancel it.
    WorkCalendarEntry entry;
    entry.row.id = item.record;
    entry.row.title = item.title;
    entry.role = calendarRole(item.kind);
    m_app->runDetached(openCalendarEntry(std::move(entry)));
}

QCoro::Task<void> LiveFocusedOverview::openCalendarEntry(WorkCalendarEntry entry)
{
    auto guard = LifetimeGuard(this);
    QPointer<AppState> app = m_app;
    if (!app)
        co_return;
    // Remembers which open() this answer belongs to. If a second entry is opened meanwhile, the
    // stamp goes from 1 to 2 and the first answer no longer matches.
    const quint64 stamp = m_openStamp;
    QCoro::Task<std::optional<QString>> opening = app->openCalendarRecord(m_workspace.route, std::move(entry));
    const std::optional<QString> answer = co_await std::move(opening);
    // The guard has to come first, since the other tests read members. routeIsCurrent() in turn
    // has to precede the use of m_app.
    if (!guard || stamp != m_openStamp || !routeIsCurrent() || m_workspace.generation != m_app->accessGeneration())
        co_return;
    // An empty answer also clears the message left by an earlier attempt.
    m_openIssue = answer;
    emit changed();
}

void LiveFocusedOverview::clearOpenIssue()
{
    if (!m_openIssue)
        return;
    m_openIssue.reset();
    emit changed();
}

} // namespace orvo
