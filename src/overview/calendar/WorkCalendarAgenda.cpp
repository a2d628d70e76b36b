/*
 * Reads one week of calendar dates source by source, keeps re-reading them at a set pause, and
 * opens a chosen line after checking it again. The free functions work out from the app state
 * which route, sources and events access apply. Each source has its own read loop that stores its
 * latest result in m_reads, and the lines, notices and empty texts are computed from that map on
 * request. Opening runs as a separate task from setOpening through openPendingLine and
 * verifyAndOpen to handOver. Code that resumes after a wait checks that the agenda still exists
 * before using its members.
 */
#include "overview/calendar/WorkCalendarAgenda.h"

#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "backend/AuthService.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"

#include <algorithm>

namespace orvo {

namespace {

using Role = WorkCalendarEntry::Role;
using State = WorkCalendarRead::State;

QString joined(const QStringList &parts)
{
    return parts.join(QStringLiteral(" \u00B7 "));
}


// The pointer is a by-value parameter, so it lives in the coroutine's own frame and reads null if
// the app is destroyed before the body runs.
QCoro::Task<void> refreshAvailability(QPointer<AppState> app)
{
    if (app)
        co_await app->loadModuleAvailability();
}

const QString kCouldNotVerify = QStringLiteral("Tovel could not verify access to this record.");

} // namespace

// A null route is refused first; otherwise two empty routes would compare equal and count as a
// match.
bool workCalendarGateOpen(const AppState &app, const std::optional<TovelCalendarRoute> &route)
{
    return route && app.calendarRoute() == route && app.canOpen(TovelDestination::moduleOnly(TovelModule::overview));
}

// While the session is recovering, the live route may be missing. The route is then rebuilt from
// the ready tenant and the workspace user, but only if the signed-in user is that same user, so
// one person's calendar is not kept for another.
std::optional<TovelCalendarRoute> workCalendarKeptRoute(const AppState &app)
{
    if (std::optional<TovelCalendarRoute> route = app.calendarRoute())
        return route;
    const TenantContext *ready = app.phase().readyContext();
    const std::optional<AuthSession> &signedIn = app.auth().currentSession();
    if (app.sessionGate() != TovelSessionGate::recovering || !ready || !app.workspaceUserId() || !signedIn
        || signedIn->user.id != *app.workspaceUserId())
        return std::nullopt;
    return TovelCalendarRoute{ready->tenantId, *app.workspaceUserId()};
}

// True only while the live route is absent and the kept one equals the given route. Since
// workCalendarGateOpen needs a live route, the two cannot both be true for the same app state.
bool workCalendarPaused(const AppState &app, const std::optional<TovelCalendarRoute> &route)
{
    return route && !app.calendarRoute() && workCalendarKeptRoute(app) == route
        && app.canOpen(TovelDestination::moduleOnly(TovelModule::overview));
}

// The result follows the order of kWorkCalendarSources. Call sheets and shoots share the
// publishing permission, while any source other than those and events needs the Editorial Desk
// subpage.
QList<WorkCalendarSource> availableCalendarSources(const AppState &app)
{
    const bool events = app.canOpen(TovelDestination::moduleOnly(TovelModule::events));
    const bool publishing = app.canOpen(TovelDestination::moduleOnly(TovelModule::publishing));
    const bool desk = app.canOpen(TovelDestination::subpageOf(TovelModule::publishing, QStringLiteral("Editorial Desk")));
    QList<WorkCalendarSource> sources;
    for (const WorkCalendarSource source : kWorkCalendarSources) {
        const bool shown = source == WorkCalendarSource::events                                         ? events
                         : source == WorkCalendarSource::sheets || source == WorkCalendarSource::shoots ? publishing
                                                                                                         : desk;
        if (shown)
            sources.append(source);
    }
    return sources;
}

// Failure is tested before the stored availability, so a failed load reports failed even if an
// earlier answer is still held.
CalendarEventsAccess calendarEventsAccess(const AppState &app)
{
    if (app.moduleAvailabilityFailed())
        return CalendarEventsAccess::failed;
    const std::optional<TovelModuleAvailability> &availability = app.moduleAvailability();
    if (!availability)
        return CalendarEventsAccess::loading;
    return availability->allows(TovelDestination::moduleOnly(TovelModule::events)) ? CalendarEventsAccess::allowed
                                                                                   : CalendarEventsAccess::withheld;
}

// The options have been moved into m_options by the time the client is chosen, so that choice
// reads the member and not the parameter.
WorkCalendarAgenda::WorkCalendarAgenda(AppState &app, WorkCalendarScope scope, bool inlined, Options options,
                                       QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_scope(std::move(scope))
    , m_inline(inlined)
    , m_options(std::move(options))
    // The session's own client unless told otherwise.
    , m_service(m_options.http ? m_options.http : std::optional(app.auth().manager().client().http()))
{
}

WorkCalendarAgenda::~WorkCalendarAgenda() = default;

// Starts no read: in this code the flag only changes the wording emptyMessage picks.
void WorkCalendarAgenda::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    emit changed();
}

void WorkCalendarAgenda::start()
{
    if (m_started)
        return;
    m_started = true;
    restartReads();
}

// Does nothing before start, so a resume that comes early cannot begin the reads.
void WorkCalendarAgenda::resume()
{
    if (m_started)
        restartReads();
}

// Sources outside the scope have their loop cancelled, and the others get a loop of their own, so
// a slow or failing source does not hold up the rest.
void WorkCalendarAgenda::restartReads()
{
    for (const WorkCalendarSource source : kWorkCalendarSources) {
        if (!m_scope.sources.contains(source)) {
            slotOf(source).cancel();
            continue;
        }
        slotOf(source).start([this, source](CancelToken token) { return loadSource(source, std::move(token)); });
    }
}

// Both parts must match: the access generation can change while the route stays equal, and results
// read under the earlier access must then be dropped.
bool WorkCalendarAgenda::stillCurrent() const
{
    return m_app.calendarRoute() == m_scope.route && m_app.accessGeneration() == m_scope.generation;
}

// Runs until the token is cancelled, the agenda is destroyed or the route or access changes.
// Events without granted access store a matching state and end at once, with no request and no
// repeat.
QCoro::Task<void> WorkCalendarAgenda::loadSource(WorkCalendarSource source, CancelToken token)
{
    auto guard = LifetimeGuard(this);
    if (source == WorkCalendarSource::events && m_scope.eventsAccess != CalendarEventsAccess::allowed) {
        const State state = m_scope.eventsAccess == CalendarEventsAccess::loading  ? State::loading
                          : m_scope.eventsAccess == CalendarEventsAccess::withheld ? State::unavailable
                                                                                    : State::failed;
        m_reads.insert(source, WorkCalendarRead::of(state));
        emit changed();
        co_return;
    }
    // The service is copied: the read may outlive this agenda.
    const WorkCalendarService service = m_service;
    const std::chrono::milliseconds pause = m_options.rereadAfter;
    for (;;) {
        if (!stillCurrent() || token.isCancelled())
            co_return;
        // Starts as failed, so a read that throws is stored as a failure by the same path as an
        // answer. A failed re-read therefore replaces lines that had loaded earlier.
        WorkCalendarRead result = WorkCalendarRead::of(State::failed);
        try {
            QCoro::Task<WorkCalendarRead> read = service.read(m_scope.route, source, m_scope.week, std::nullopt, token);
            result = co_await std::move(read);
        } catch (...) {
        }
        // The guard comes first because stillCurrent reads members, which are gone if the agenda
        // was destroyed during the wait.
        if (!guard || token.isCancelled() || !stillCurrent())
            co_return;
        m_reads.insert(source, std::move(result));
        // Must follow the insert, since the selection is checked against the lines of the new
        // result.
        dropLostSelection();
        emit changed();
        try {
            co_await sleepFor(pause, token);
        } catch (...) {
            co_return;
        }
        if (!guard || token.isCancelled())
            co_return;
    }
}

void WorkCalendarAgenda::dropLostSelection()
{
    if (!m_selection)
        return;
    const QList<WorkCalendarEntry> week = lines();
    if (std::none_of(week.cbegin(), week.cend(), [&](const WorkCalendarEntry &line) { return line.id() == *m_selection; }))
        m_selection.reset();
}

// Empty for anything but a loaded read, so loading, unavailable and failed sources add no lines;
// sourceNotice supplies the text for the last two.
QList<WorkCalendarEntry> WorkCalendarAgenda::entries(WorkCalendarSource source) const
{
    if (!m_scope.sources.contains(source))
        return {};
    const auto read = m_reads.constFind(source);
    if (read == m_reads.cend() || read->state != State::loaded)
        return {};
    return read->entries;
}

// A source with no stored read counts as loading, which covers the time between start and its
// first answer.
bool WorkCalendarAgenda::isLoading(WorkCalendarSource source) const
{
    const auto read = m_reads.constFind(source);
    return read == m_reads.cend() || read->state == State::loading;
}

// The entries before shoot days and call sheets are merged. Lookups for a linked call sheet use
// this list, because the merged one need not hold the sheet as a line of its own.
QList<WorkCalendarEntry> WorkCalendarAgenda::rawLines() const
{
    QList<WorkCalendarEntry> all;
    for (const WorkCalendarSource source : kWorkCalendarSources)
        all.append(entries(source));
    return all;
}

// The sort is stable, so lines that agendaOrder ranks equal keep the order the merge gave them.
QList<WorkCalendarEntry> WorkCalendarAgenda::lines() const
{
    QList<WorkCalendarEntry> week = mergeShootDaysWithCallSheets(rawLines());
    std::stable_sort(week.begin(), week.end(), agendaOrder);
    return week;
}

std::optional<WorkCalendarEntry> WorkCalendarAgenda::selectedLine() const
{
    if (!m_selection)
        return std::nullopt;
    for (const WorkCalendarEntry &line : lines()) {
        if (line.id() == *m_selection)
            return line;
    }
    return std::nullopt;
}

// Both the sheet's id and the day must match. A shoot on Tuesday that names a sheet whose entry
// falls on Wednesday gets no link.
std::optional<WorkCalendarEntry> WorkCalendarAgenda::linkedCallSheet(const WorkCalendarEntry &line) const
{
    if (line.role != Role::shoot || !line.row.callSheetId)
        return std::nullopt;
    for (const WorkCalendarEntry &candidate : rawLines()) {
        if (candidate.role == Role::production && candidate.row.id == *line.row.callSheetId
            && candidate.day == line.day)
            return candidate;
    }
    return std::nullopt;
}

QString WorkCalendarAgenda::sourceNotice(WorkCalendarSource source) const
{
    const auto read = m_reads.constFind(source);
    if (!m_scope.sources.contains(source) || read == m_reads.cend())
        return QString();
    switch (read->state) {
    case State::loading:
        return QString();
    case State::unavailable:
        return sourceTitle(source) + QStringLiteral(" unavailable in this workspace.");
    case State::failed:
        return sourceTitle(source) + QStringLiteral(" could not load. Refresh to retry.");
    case State::loaded:
        return read->capped ? QStringLiteral("Showing dates from the first 500 ") + sourceTitle(source).toLower()
                                  + QLatin1Char('.')
                            : QString();
    }
    return QString();
}

// A "nothing here" text needs proof from every source in scope: loaded, not capped and without
// entries. With one source loaded empty and another failed, the result is an empty string. A
// capped read proves nothing, as further dates may lie beyond the cap.
QString WorkCalendarAgenda::emptyMessage() const
{
    if (m_scope.sources.isEmpty())
        return m_filtered ? QStringLiteral("Choose a source to see its dates.")
                          : QStringLiteral("No calendar sources available.");
    for (const WorkCalendarSource source : std::as_const(m_scope.sources)) {
        const auto read = m_reads.constFind(source);
        if (read == m_reads.cend() || read->state != State::loaded || read->capped || !read->entries.isEmpty())
            return QString();
    }
    return m_filtered ? QStringLiteral("No matching dates this week") : QStringLiteral("Nothing scheduled this week");
}

bool WorkCalendarAgenda::emptyMessageIsWeek() const
{
    return !m_scope.sources.isEmpty();
}

bool WorkCalendarAgenda::showsLoadingLine() const
{
    return std::any_of(m_scope.sources.cbegin(), m_scope.sources.cend(),
                       [this](WorkCalendarSource source) { return isLoading(source); });
}

// A due date takes precedence over the role and is followed by the issue names, as in "date ·
// first · second". Otherwise events show start and end, deadlines their single time, both with the
// source zone; remaining roles show the production day and zone.
QString WorkCalendarAgenda::detailLine(const WorkCalendarEntry &line) const
{
    const WorkCalendarRow &row = line.row;
    if (row.dueDate) {
        QStringList parts{*row.dueDate};
        parts.append(row.issueNames.value_or(QList<QString>()));
        return joined(parts);
    }
    if (line.role == Role::event || line.role == Role::deadline) {
        QStringList times;
        if (line.instant)
            times.append(m_scope.week.format(*line.instant, QStringLiteral("MMMdjm")));
        if (line.role == Role::event && row.endsAt)
            times.append(m_scope.week.format(*row.endsAt, QStringLiteral("MMMdjm")));
        return times.join(QStringLiteral(" \u2013 ")) + QStringLiteral(" \u00B7 ")
            + (row.zone ? QStringLiteral("Source zone ") + *row.zone : QStringLiteral("Source zone unspecified"));
    }
    QStringList parts;
    if (row.productionDay)
        parts.append(*row.productionDay);
    if (row.zone)
        parts.append(*row.zone);
    return joined(parts);
}

void WorkCalendarAgenda::click(const WorkCalendarEntry &line)
{
    // An inline agenda opens on the click itself. Elsewhere a click only selects, and passing no
    // line cancels an opening still under way.
    setOpening(m_inline ? std::optional<ID>(line.id()) : std::nullopt);
    m_selection = line.id();
    m_notice.reset();
    emit changed();
}

// Leaves the selection alone. verifyAndOpen goes on only if this line is the selected one or the
// call sheet linked to it, and otherwise ends without a notice.
void WorkCalendarAgenda::open(const WorkCalendarEntry &line)
{
    m_notice.reset();
    setOpening(line.id());
    emit changed();
}

void WorkCalendarAgenda::setOpening(std::optional<ID> opening)
{
    // A repeated request for the line already being opened is ignored while its task runs. If that
    // task has ended, the two sides differ and the same line starts again; likewise, a task still
    // running with no line pending gets cancelled.
    if (m_opening == opening && (opening.has_value() == m_openTask.isRunning()))
        return;
    m_opening = std::move(opening);
    if (!m_opening) {
        m_openTask.cancel();
        return;
    }
    m_openTask.start([this](CancelToken token) { return openPendingLine(std::move(token)); });
}

void WorkCalendarAgenda::finishOpening(const ID &line)
{
    // Clears the pending line only if it is still this one. If A finishes late after B was
    // clicked, B stays pending.
    if (m_opening == line) {
        m_opening.reset();
        emit changed();
    }
}

// Unlike resume, this reads even if start was never called. Module availability is reloaded beside
// the dates, in its own task.
void WorkCalendarAgenda::refreshCalendar()
{
    restartReads();
    m_availabilityTask.start(
        [app = QPointer<AppState>(&m_app)](CancelToken) { return refreshAvailability(app); });
}

QCoro::Task<void> WorkCalendarAgenda::openPendingLine(CancelToken token)
{
    if (!m_opening)
        co_return;
    // The line is looked up again by id in the unmerged entries, so a re-read may have removed it;
    // the opening then ends quietly.
    const QList<WorkCalendarEntry> all = rawLines();
    const auto found = std::find_if(all.cbegin(), all.cend(),
                                    [this](const WorkCalendarEntry &line) { return line.id() == *m_opening; });
    if (found == all.cend()) {
        m_opening.reset();
        emit changed();
        co_return;
    }
    co_await verifyAndOpen(*found, std::move(token));
}

// Reads the one record afresh before opening it. After each wait the agenda, token, route and
// selection are checked again, because the operator may have moved on meanwhile.
QCoro::Task<void> WorkCalendarAgenda::verifyAndOpen(WorkCalendarEntry line, CancelToken token)
{
    auto guard = LifetimeGuard(this);
    const ID opened = line.id();
    const WorkCalendarSource source = sourceOfRole(line.role);
    const WorkCalendarService service = m_service;
    // A check that could not be made fails this opening only: the lines
    // already read stay, and nothing more happens unless the operator asks again.
    const auto checkFailed = [this, &opened, &token] {
        if (!token.isCancelled()) {
            m_selection.reset();
            m_notice = kCouldNotVerify;
        }
        finishOpening(opened);
        // Needed although finishOpening also emits: that one stays silent when another line is
        // pending, and the notice may have changed.
        emit changed();
    };

    WorkCalendarRead answer;
    bool threw = false;
    try {
        QCoro::Task<WorkCalendarRead> read = service.read(m_scope.route, source, m_scope.week, line.row.id, token);
        answer = co_await std::move(read);
    } catch (...) {
        // Only a flag is set here, since checkFailed uses members and the guard has to be asked
        // first.
        threw = true;
    }
    if (!guard)
        co_return;
    if (threw) {
        checkFailed();
        co_return;
    }
    const std::optional<WorkCalendarEntry> selected = selectedLine();
    const bool isSelected = selected && selected->id() == opened;
    const bool isLinked = selected && !isSelected && linkedCallSheet(*selected).has_value()
                       && linkedCallSheet(*selected)->id() == opened;
    if (token.isCancelled() || !stillCurrent() || !selected || (!isSelected && !isLinked)) {
        finishOpening(opened);
        co_return;
    }
    std::optional<WorkCalendarEntry> fresh;
    if (answer.state == State::loaded) {
        for (const WorkCalendarEntry &candidate : std::as_const(answer.entries)) {
            if (candidate.id() == opened) {
                fresh = candidate;
                break;
            }
        }
    }
    if (!fresh) {
        // Marking the source as loading hides its old lines at once, until the restarted read
        // answers. This path also covers an answer that came back failed or unavailable without
        // throwing.
        m_reads.insert(source, WorkCalendarRead::of(State::loading));
        m_selection.reset();
        m_notice = QStringLiteral("This record is unavailable.");
        finishOpening(opened);
        restartReads();
        emit changed();
        co_return;
    }
    if (isSelected) {
        co_await handOver(*fresh, token);
        co_return;
    }

    // A shoot day's call sheet: the link is checked again too.
    const WorkCalendarEntry shoot = *selected;
    WorkCalendarRead link;
    try {
        QCoro::Task<WorkCalendarRead> read =
            service.read(m_scope.route, WorkCalendarSource::shoots, m_scope.week, shoot.row.id, token);
        link = co_await std::move(read);
    } catch (...) {
        threw = true;
    }
    if (!guard)
        co_return;
    if (threw) {
        checkFailed();
        co_return;
    }
    if (token.isCancelled() || !stillCurrent() || m_selection != shoot.id()) {
        finishOpening(opened);
        co_return;
    }
    // The shoot must still exist and still name this sheet. If it named sheet A and now names
    // sheet B, opening A stops here with a notice, and the selection stays.
    const bool stillLinked =
        link.state == State::loaded
        && std::any_of(link.entries.cbegin(), link.entries.cend(), [&](const WorkCalendarEntry &candidate) {
               return candidate.id() == shoot.id() && candidate.row.callSheetId == fresh->row.id;
           });
    if (!stillLinked) {
        m_notice = QStringLiteral("The linked Call Sheet has changed.");
        finishOpening(opened);
        restartReads();
        emit changed();
        co_return;
    }
    co_await handOver(*fresh, token);
}

QCoro::Task<void> WorkCalendarAgenda::handOver(WorkCalendarEntry fresh, CancelToken token)
{
    auto guard = LifetimeGuard(this);
    // Taken before fresh is moved into the call below, as the id is needed afterwards.
    const ID opened = fresh.id();
    if (m_app.workspaceHooks()) {
        // The reply becomes the notice, so an empty reply leaves none.
        QCoro::Task<std::optional<QString>> opening = m_app.openCalendarRecord(m_scope.route, std::move(fresh));
        const std::optional<QString> reply = co_await std::move(opening);
        if (!guard)
            co_return;
        // A newer click or open has cleared the notice since: the reply is late.
        if (!token.isCancelled())
            m_notice = reply;
        finishOpening(opened);
        emit changed();
        co_return;
    }
    // Without workspace hooks the record is not queued: the window is shown if a callback was
    // given, and the operator has to ask again. The wording differs because an inline agenda opens
    // by selecting the date.
    if (m_options.showMainWindow)
        m_options.showMainWindow();
    m_notice = m_inline ? QStringLiteral("Tovel is opening. Select the date again when it is ready.")
                        : QStringLiteral("Tovel is opening. Choose Open in Tovel again when it is ready.");
    finishOpening(opened);
    emit changed();
}

} // namespace orvo
