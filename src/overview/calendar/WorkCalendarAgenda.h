#pragma once

#include "overview/calendar/WorkCalendarService.h"
#include "platform/async/TaskSlot.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

namespace orvo {

class AppState;

// What an agenda is made for: a new value makes a new agenda, its reads
// starting again.
struct WorkCalendarScope
{
    TovelCalendarRoute route;
    WorkCalendarWeek week;
    QSet<WorkCalendarSource> sources;
    CalendarEventsAccess eventsAccess = CalendarEventsAccess::loading;
    qint64 generation = 0;

    bool operator==(const WorkCalendarScope &) const = default;
};

// Whether the calendar of `route` may be shown: the signed-in workspace's
// own route, in a workspace that may open the Overview.
bool workCalendarGateOpen(const AppState &app, const std::optional<TovelCalendarRoute> &route);
// The signed-in workspace's route, kept while the session only recovers (a
// lost answer pauses it): the same workspace and operator, no loss of access.
std::optional<TovelCalendarRoute> workCalendarKeptRoute(const AppState &app);
// The calendar of `route` stays on screen with its agenda, its reads waiting:
// the gate is shut only because the session recovers.
bool workCalendarPaused(const AppState &app, const std::optional<TovelCalendarRoute> &route);
// The sources the workspace may show, in the calendar's order.
QList<WorkCalendarSource> availableCalendarSources(const AppState &app);
CalendarEventsAccess calendarEventsAccess(const AppState &app);

// One week's agenda: one read per source, each read again 30 seconds after
// the last ended; the selected line, the line being opened and the notice
// under the list. Answers that arrive for another route or access
// generation, or after their task was cancelled, change nothing.
class WorkCalendarAgenda : public QObject
{
    Q_OBJECT

public:
    using ID = WorkCalendarEntry::ID;
    static constexpr std::chrono::milliseconds kRereadAfter{30000};

    struct Options
    {
        std::chrono::milliseconds rereadAfter = kRereadAfter;
        std::optional<BackendHttp> http;
        // Shows the main window when no workspace takes the line.
        std::function<void()> showMainWindow;
    };

    WorkCalendarAgenda(AppState &app, WorkCalendarScope scope, bool inlined, Options options,
                       QObject *parent = nullptr);
    ~WorkCalendarAgenda() override;

    const WorkCalendarScope &scope() const noexcept { return m_scope; }
    bool isInline() const noexcept { return m_inline; }
    void setInline(bool inlined) { m_inline = inlined; }
    bool isFiltered() const noexcept { return m_filtered; }
    void setFiltered(bool filtered);

    // Starts the reads (once).
    void start();
    // Reads every source again after a pause of the session (which ended the
    // reads that were waiting); the lines stay until the answers come.
    void resume();

    const QHash<WorkCalendarSource, WorkCalendarRead> &reads() const noexcept { return m_reads; }
    QList<WorkCalendarEntry> entries(WorkCalendarSource source) const;
    bool isLoading(WorkCalendarSource source) const;
    // The shown sources' lines, unmerged, in source order.
    QList<WorkCalendarEntry> rawLines() const;
    // The week's lines: merged and in agenda order.
    QList<WorkCalendarEntry> lines() const;

    const std::optional<ID> &selection() const noexcept { return m_selection; }
    const std::optional<ID> &opening() const noexcept { return m_opening; }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    std::optional<WorkCalendarEntry> selectedLine() const;
    // A shoot day's call sheet line on the same day, among the unmerged lines.
    std::optional<WorkCalendarEntry> linkedCallSheet(const WorkCalendarEntry &line) const;

    // The notice under the list for a source, empty for none.
    QString sourceNotice(WorkCalendarSource source) const;
    // Why the week shows nothing, empty when it need not say.
    QString emptyMessage() const;
    // Whether the empty message is the week's (a label) rather than a
    // sources' message (plain text).
    bool emptyMessageIsWeek() const;
    bool showsLoadingLine() const;
    // The footer's second line.
    QString detailLine(const WorkCalendarEntry &line) const;

    // A click on a line: in the window it selects the line (ending an open in
    // progress), inline it opens it at once.
    void click(const WorkCalendarEntry &line);
    // Re-checks the line with the backend and hands it to the main window.
    void open(const WorkCalendarEntry &line);
    // Reads every source again and the module availability.
    void refreshCalendar();

signals:
    void changed();

private:
    QCoro::Task<void> loadSource(WorkCalendarSource source, CancelToken token);
    QCoro::Task<void> openPendingLine(CancelToken token);
    QCoro::Task<void> verifyAndOpen(WorkCalendarEntry line, CancelToken token);
    QCoro::Task<void> handOver(WorkCalendarEntry fresh, CancelToken token);
    void finishOpening(const ID &line);
    void setOpening(std::optional<ID> opening);
    bool stillCurrent() const;
    void restartReads();
    void dropLostSelection();
    TaskSlot &slotOf(WorkCalendarSource source) { return m_loads[size_t(source)]; }

    AppState &m_app;
    WorkCalendarScope m_scope;
    bool m_inline = false;
    bool m_filtered = false;
    Options m_options;
    WorkCalendarService m_service;
    bool m_started = false;
    QHash<WorkCalendarSource, WorkCalendarRead> m_reads;
    std::optional<ID> m_selection;
    std::optional<ID> m_opening;
    std::optional<QString> m_notice;
    // Declared last: their tasks touch the members above.
    std::array<TaskSlot, 5> m_loads;
    TaskSlot m_openTask;
    TaskSlot m_availabilityTask;
};

} // namespace orvo
