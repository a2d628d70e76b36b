#pragma once

// What the Events store's walks of single changes share (support/SeededWalk.h):
// a press run once or twice, its outcome taken as it ends, and the rule-2
// judgement of it against the ledger and the stand-in, beside a colleague
// who changes the same record.
#include "events/state/EventsStateTestSupport.h"

#include "support/SeededWalk.h"
#include "events/service/EventsService.h"
#include "platform/async/SleepFor.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace orvo::test {

inline QString eventsRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

// Awaits a press's task, counted in `running` while it is out. A walk that
// broke ends without its settle, so a press still out then resumes on a
// store that is gone: answers false (touch nothing of the store) when
// `alive` says so; otherwise rethrows what the task threw.
inline QCoro::Task<bool> awaitCountedPress(QCoro::Task<void> task, std::shared_ptr<bool> alive, int &running)
{
    ++running;
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return false;
    --running;
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}

// Awaits a press that answers whether it was made on screen, keeping the
// answer in `made` (a press the screen refused made nothing).
inline QCoro::Task<void> notingMade(QCoro::Task<bool> task, std::shared_ptr<bool> made)
{
    *made = co_await std::move(task);
}

// Awaits such a press where only its end matters.
inline QCoro::Task<void> madeOrNot(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

// One change of the operator, judged once it ended.
struct EventPress
{
    QString what;
    QString procedure;  // its request's path
    QString bodyField;  // the request's field naming the record
    QString recordId;
    // The stand-in's column it sets ("" when the record goes) and what it
    // sets there.
    QString column;
    QJsonValue value;
    // What the stand-in held there as the press began, where `holds` asks.
    QJsonValue before;
    // Its answer may say no in its body (then a receipt is no proof).
    bool saysNo = false;
    // What the store shows of it as it ends.
    std::function<ShownOutcome()> shownNow;
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    int step = 0;
    // The step the run it joined began at, for a press made while the same
    // change was out: the store sends nothing for it and shows that run's
    // outcome, so what a colleague changed since then is theirs.
    std::optional<int> joinedFrom;
    ShownOutcome shown;
    // Whether the stand-in held it as the press ended (a later press may
    // change it again before the step's check).
    bool heldAtEnd = false;
};

class EventsPressWalkStore : public WalkStore
{
protected:
    EventsPressWalkStore(StandIn &standIn, EventsState &store, std::shared_ptr<localbackend::EventsStandIn> events)
        : m_standIn(standIn)
        , m_store(store)
        , m_events(std::move(events))
    {
    }

    ~EventsPressWalkStore() override { *m_pressesAlive = false; }
    EventsPressWalkStore(const EventsPressWalkStore &) = delete;
    EventsPressWalkStore &operator=(const EventsPressWalkStore &) = delete;

    // Whether the stand-in holds what the press set.
    virtual bool holds(const EventPress &press) const = 0;

    QCoro::Task<void> untilDoneOrHeld(QCoro::Task<void> task) { return orvo::test::untilDoneOrHeld(m_standIn, std::move(task)); }

    // Runs a change; once it ends, its outcome is judged unless another
    // change of the operator ran beside it (they may share a line).
    QCoro::Task<void> writing(EventPress press, QCoro::Task<void> task)
    {
        // The start just made says here whether its press was made.
        const std::shared_ptr<bool> made = std::exchange(m_made, {});
        press.ledgerFrom = ledger().answered.size();
        press.step = step();
        const int generation = ++m_writeGeneration;
        QCoro::Task<bool> counted = awaitCountedPress(std::move(task), m_pressesAlive, m_running);
        const bool walkLives = co_await std::move(counted);
        if (!walkLives)
            co_return;
        if (made && !*made) {
            // Refused on screen: nothing was sent, so no outcome of its own
            // (what shows is an earlier write's); the press it doubled is
            // judged as if alone.
            if (generation == m_writeGeneration)
                --m_writeGeneration;
            co_return;
        }
        press.ledgerTo = ledger().answered.size();
        if (answered(press))
            m_answeredPresses.push_back(press);
        if (m_running == 0 && generation == m_writeGeneration) {
            press.shown = press.shownNow();
            press.heldAtEnd = holds(press);
            m_ended.push_back(press);
        }
    }

    // The press once, or twice with the second while the first runs.
    QCoro::Task<void> pressed(EventPress press, std::function<QCoro::Task<void>()> start, bool twice)
    {
        QCoro::Task<void> first = writing(press, start());
        if (!twice) {
            QCoro::Task<void> waiting = untilDoneOrHeld(std::move(first));
            co_await std::move(waiting);
            co_return;
        }
        auto one = std::make_shared<detail::AwaitState<void>>();
        m_firstPresses.push_back(one);
        detail::drive<void>(std::move(first), one);
        QCoro::Task<void> second = writing(press, start());
        QCoro::Task<void> waiting = untilDoneOrHeld(std::move(second));
        const std::shared_ptr<bool> alive = m_pressesAlive;
        co_await std::move(waiting);
        while (*alive && !one->done && m_standIn.suspendedRequests().isEmpty()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
    }

    // As above, for a press made on screen: its start answers whether the
    // screen took it.
    QCoro::Task<void> pressed(EventPress press, std::function<QCoro::Task<bool>()> start, bool twice)
    {
        return pressed(
            std::move(press),
            std::function<QCoro::Task<void>()>([this, start = std::move(start)] {
                auto made = std::make_shared<bool>(true);
                m_made = made;
                return notingMade(start(), made);
            }),
            twice);
    }

    // The first presses of double presses, and every press a held answer
    // left running, end before the settle reads: a press still running when
    // the walk ends would resume on a store that is gone.
    QCoro::Task<void> firstPressesEnded()
    {
        while (std::any_of(m_firstPresses.cbegin(), m_firstPresses.cend(), [](const auto &press) { return !press->done; })) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
        m_firstPresses.clear();
        for (int turns = 0; m_running > 0 && turns < 10000; ++turns) {
            m_standIn.releaseSuspended();
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
    }

    // The colleague changed a column of a record (none named: of any record).
    void colleagueChanges(QString column, QString record = {})
    {
        m_colleague.push_back({std::move(column), std::move(record), step()});
    }

    bool colleagueChanged(const QString &column, int since, const QString &record = {}) const
    {
        return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueChange &c) {
            return c.column == column && c.step >= since
                && (c.record.isEmpty() || record.isEmpty() || c.record.compare(record, Qt::CaseInsensitive) == 0);
        });
    }

    bool answered(const EventPress &press) const
    {
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path == press.procedure && a.status >= 200 && a.status < 300
                && a.body.value(press.bodyField).toString().compare(press.recordId, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    // Rule 2 over every press that ended since the last step.
    void judgeEnded(WalkChecks &checks)
    {
        for (const EventPress &press : m_ended)
            judge(press, checks);
        m_ended.clear();
    }

    int running() const { return m_running; }
    // A control's press outside a walked press: what ends meanwhile is not judged.
    void pressedOutside() { ++m_writeGeneration; }

    StandIn &m_standIn;
    EventsState &m_store;
    std::shared_ptr<localbackend::EventsStandIn> m_events;

private:
    void judge(const EventPress &press, WalkChecks &checks) const
    {
        const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
        const bool theirs =
            !press.column.isEmpty() && colleagueChanged(press.column, since(press), press.recordId);
        // The console's own refusal of a change beside another of the event:
        // it is given only to a press that sent nothing, whichever press it
        // was (this one, or a later one that took the line it shows on), so
        // it says nothing of what this press sent.
        if (press.shown.kind == ShownOutcome::Kind::failure
            && (press.shown.text == QString::fromUtf8(EventsState::kEventChangeOutText)
                || press.shown.text == QString::fromUtf8(EventsState::kEventChangeRefreshingText)
                || press.shown.text == QString::fromUtf8(EventsState::kEventChangeNoticesText)))
            return;
        if (press.shown.kind == ShownOutcome::Kind::failure) {
            // A receipt shown as a failure. An answer that may say no in its
            // body is no proof: what the stand-in holds tells, unless the
            // colleague changed it since.
            checks.expect(WalkRule::shownIsTrue, !answered(press) || (press.saysNo && (!press.heldAtEnd || theirs)),
                          press.what + QStringLiteral(" was applied, and shown ") + shown);
            return;
        }
        if (press.shown.kind != ShownOutcome::Kind::success || theirs)
            return;
        checks.expect(WalkRule::shownIsTrue, press.heldAtEnd,
                      press.what + QStringLiteral(" shown saved, and the stand-in does not hold it"));
    }

    // Since when a colleague's change of the press's column is theirs: the
    // press's own step, or that of the run whose outcome it shows (one it
    // joined while out, or, for a success it sent nothing for, the latest
    // earlier press of the same change the service answered, whose receipt
    // the store found).
    int since(const EventPress &press) const
    {
        if (press.joinedFrom)
            return *press.joinedFrom;
        if (press.shown.kind != ShownOutcome::Kind::success || answered(press))
            return press.step;
        int from = press.step;
        for (const EventPress &earlier : m_answeredPresses) {
            if (earlier.procedure == press.procedure && earlier.value == press.value && earlier.step < press.step
                && earlier.recordId.compare(press.recordId, Qt::CaseInsensitive) == 0)
                from = earlier.step;
        }
        return from;
    }

    struct ColleagueChange
    {
        QString column;
        QString record;
        int step = 0;
    };

    std::vector<EventPress> m_answeredPresses;

    std::vector<EventPress> m_ended;
    std::vector<ColleagueChange> m_colleague;
    std::vector<std::shared_ptr<detail::AwaitState<void>>> m_firstPresses;
    int m_running = 0;
    int m_writeGeneration = 0;
    std::shared_ptr<bool> m_made;
    std::shared_ptr<bool> m_pressesAlive = std::make_shared<bool>(true);
};

} // namespace orvo::test
