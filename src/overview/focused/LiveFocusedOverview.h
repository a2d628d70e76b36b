#pragma once

#include "appstate/TovelCalendarRoute.h"
#include "overview/focused/FocusedItem.h"
#include "platform/async/CancelToken.h"
#include "platform/async/TaskSlot.h"
#include "platform/backend/BackendHttp.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace orvo {

class AppState;
class EventsState;

// The live personal focused card: reads the operator's focus items source by
// source, keeps at most three of them fresh while the card is shown, keeps
// the selection and opens items. No widgets; the pager draws what it holds.
class LiveFocusedOverview final : public QObject
{
    Q_OBJECT

public:
    static constexpr char kListProcedure[] = "orvo_tovel_list_focused_cards";
    static constexpr char kNoteProcedure[] = "orvo_tovel_focused_personal_note";
    static constexpr char kLoadingText[] = "Loading\u2026";
    static constexpr char kSomeUnavailableText[] = "Some items unavailable";

    // How the loop waits between cycles; throws CancelledError when cancelled.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancelToken)>;

    struct Options
    {
        FocusedWorkspace workspace;
        AppState *app = nullptr;
        EventsState *events = nullptr;
        std::optional<QString> issue;
        // The backend client; the process's own when absent.
        std::optional<BackendHttp> http;
        Sleep sleep;
        // The instant the card treats as now; the clock when absent.
        std::function<QDateTime()> clock;
    };

    explicit LiveFocusedOverview(Options options, QObject *parent = nullptr);
    ~LiveFocusedOverview() override;

    // The card as the console creates it for the calendar route: "Loading…"
    // unless its last clean read found nothing.
    static std::optional<QString> initialIssue(const AppState &app, const FocusedWorkspace &workspace);

    const FocusedWorkspace &workspace() const { return m_workspace; }
    const QList<FocusedItem> &items() const { return m_items; }
    const std::optional<FocusedItemID> &selection() const { return m_selection; }
    const std::optional<QString> &issue() const { return m_issue; }
    const std::optional<QString> &openIssue() const { return m_openIssue; }
    QDateTime now() const { return m_now; }
    QList<FocusedPage> pages() const;
    // Retry is offered only for a read that partly failed.
    bool offersRetry() const { return m_issue == QLatin1String(kSomeUnavailableText); }

    // The index of the selected entry, 0 without one; an index outside the
    // entries changes nothing.
    int page() const;
    void setPage(int index);

    // The refresh loop runs while a view shows the card: each view says when
    // it comes on screen and when it leaves (a rebuilt console's new view may
    // come before the old one goes). restart() cancels the running cycle and
    // starts again at once (retry, conversations read, the application
    // becoming active).
    void setShown(bool shown);
    bool isShown() const { return m_viewers > 0; }
    void restart();
    // Wakes the loop when the application becomes active again.
    void applicationBecameActive();

    // One read cycle; changes nothing when cut short.
    QCoro::Task<void> refresh(CancelToken token);
    // The loop's next wait after a cycle, from the moments on show.
    std::chrono::milliseconds nextDelay(const QDateTime &now) const;

    void openSelection();
    void open(const FocusedItem &item);
    void clearOpenIssue();

signals:
    void changed();

private:
    QCoro::Task<void> keepFresh(CancelToken token);
    QCoro::Task<QList<FocusedItem>> read(FocusedSource source, CancelToken token) const;
    QCoro::Task<void> openCalendarEntry(WorkCalendarEntry entry);
    bool routeIsCurrent() const;
    QDateTime currentInstant() const;
    BackendHttp client() const;

    FocusedWorkspace m_workspace;
    QPointer<AppState> m_app;
    QPointer<EventsState> m_events;
    std::optional<BackendHttp> m_http;
    Sleep m_sleep;
    std::function<QDateTime()> m_clock;

    QList<FocusedItem> m_items;
    std::optional<FocusedItemID> m_selection;
    std::optional<QString> m_issue;
    std::optional<QString> m_openIssue;
    // Counts open() calls; a calendar answer lands only for the latest.
    quint64 m_openStamp = 0;
    QDateTime m_now;
    int m_viewers = 0;

    // Declared last: destroyed first, while the members its task touches live.
    TaskSlot m_loop;
};

} // namespace orvo
