// The live refresh: a signal is remembered, one task gathers a burst of
// them for 350 ms and runs one silent pass, and runs once more when a signal
// came during the pass. A pass shows its reads only when the operator did
// nothing meanwhile; a busy or unsaved desk defers it, never drops it.

#include "samples/SamplesState.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesDeskCall.h"
#include "samples/transport/SamplesTransport.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <chrono>

namespace orvo {

namespace {

constexpr auto kGather = std::chrono::milliseconds(350);
// A feed reported down must stay down this long before recovery is flagged. One that drops and
// returns after 1.5 s raises no flag, because the new status cancels the waiting task.
constexpr auto kRecoveryGrace = std::chrono::seconds(2);
constexpr double kCatchUpSeconds = 15.0;

// Seconds on a clock that starts at the first call here, not at program start, so the first answer
// is close to 0. The values only make sense compared with each other: 2,500,000,000 ns gives 2.5.
double processUptime()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

// Stale rows count as shown, since a stale load still carries its list. Other cases have no rows
// to count and give 0. The pass hands this number to readListPages together with the list's name.
template <typename Load>
int shownRows(const Load &load)
{
    const bool shows = load.kind() == Load::Case::loaded || load.kind() == Load::Case::stale;
    return shows ? int(load.value()->size()) : 0;
}

// Rows stay on display and only their standing changes. A load without a value is left alone, so
// an empty or failed list does not turn stale.
template <typename Load>
void markStale(Load &load)
{
    if (load.kind() == Load::Case::loaded || load.kind() == Load::Case::stale)
        load = Load::stale(*load.value(), QStringLiteral("unreachable"));
}

// An empty result becomes Load::empty(), not a loaded list with no rows. An equal result leaves
// the load untouched.
template <typename Load, typename Row>
void setIfChanged(Load &load, QList<Row> rows)
{
    Load next = rows.isEmpty() ? Load::empty() : Load::loaded(std::move(rows));
    if (!(next == load))
        load = std::move(next);
}

QByteArray requestBody(const QUuid &requestId)
{
    return samplesRequestBody({{QStringLiteral("p_request"), lowerUuidText(requestId)}});
}

} // namespace

// Both catchUpLive and the end of runLiveRefresh read this clock, and their times are subtracted
// from each other. Changing it after a pass would compare times from two clocks. An empty function
// falls back to processUptime.
void SamplesState::setUptime(std::function<double()> uptime)
{
    m_uptime = std::move(uptime);
}

void SamplesState::requestLiveRefresh()
{
    // Without a ready session the signal is dropped here, not kept.
    if (!m_session.isReady())
        return;
    // The flag is set before scheduling because scheduleLiveRefresh returns at once without it. It
    // also keeps the signal when no pass can start now.
    m_liveRefreshPending = true;
    m_liveFresh = false;
    emit changed();
    scheduleLiveRefresh();
}

void SamplesState::catchUpLive()
{
    const double now = m_uptime ? m_uptime() : processUptime();
    // Skipped only when the feed is connected and the last full read is under 15 s old. With a
    // read at 100.0, a call at 114.9 returns and one at 115.0 goes on. While disconnected, the age
    // does not matter.
    if (m_liveConnected && now - m_lastSuccessfulLiveRead < kCatchUpSeconds)
        return;
    // Unlike a feed signal, the catch-up is kept until the session is ready.
    m_liveRefreshPending = true;
    m_liveFresh = false;
    emit changed();
    scheduleLiveRefresh();
}

void SamplesState::handleLiveStatus(bool live, const QUuid &generation)
{
    // A status from a feed that stopLive has already replaced carries an older generation and must
    // not touch the present state.
    if (generation != m_liveGeneration)
        return;
    m_liveConnected = live;
    m_liveFresh = false;
    // Cancelled for both answers: a reconnection ends the wait, and a repeated "down" starts the
    // grace period afresh.
    m_liveStatusTask.cancel();
    emit changed();
    if (live) {
        // Every (re)connection is followed by a catch-up read.
        requestLiveRefresh();
        return;
    }
    QPointer<SamplesState> self(this);
    m_liveStatusTask.start([self, generation](CancelToken token) -> QCoro::Task<void> {
        co_await QCoro::sleepFor(kRecoveryGrace);
        // Everything is tested again because the state may have been destroyed, stopped or
        // reconnected during the wait. The test of self has to come first, since the others read
        // through it.
        if (!self || token.isCancelled() || self->m_liveGeneration != generation || self->m_liveConnected
            || !self->m_session.isReady())
            co_return;
        self->m_liveRecoveryNeeded = true;
        emit self->changed();
    });
}

// A signal that cannot be answered now stays in m_liveRefreshPending, so callers may call this
// freely. Whatever ends a blocking condition has to call it again, as setBusy does when a write
// ends. While the task runs, a new signal only leaves the flag set.
void SamplesState::scheduleLiveRefresh()
{
    if (!m_liveRefreshPending || m_liveTask.isRunning() || m_busy || hasUnsavedWork() || !m_session.isReady())
        return;
    QPointer<SamplesState> self(this);
    const QUuid generation = m_liveGeneration;
    m_liveTask.start([self, generation](CancelToken token) -> QCoro::Task<void> {
        // A burst of signals is answered by the one pass after this wait.
        co_await QCoro::sleepFor(kGather);
        if (!self || token.isCancelled() || self->m_liveGeneration != generation)
            co_return;
        // The operator is working: the signal waits for the desk to be idle.
        if (self->m_busy || self->hasUnsavedWork())
            co_return;
        // Cleared before the pass, not after it, so that a signal arriving during the reads sets
        // it again and is still seen when the pass ends.
        self->m_liveRefreshPending = false;
        emit self->changed();
        co_await self->runLiveRefresh(generation, token);
        if (!self || self->m_liveGeneration != generation)
            co_return;
        // Once this task has ended: a signal during the pass gives one more.
        QTimer::singleShot(0, self, [self, generation] {
            // Called straight from the task, scheduleLiveRefresh would find m_liveTask still
            // running and return. The zero timer moves the call to a later turn of the event loop.
            if (self && self->m_liveGeneration == generation)
                self->scheduleLiveRefresh();
        });
    });
}

// All reads go into locals first, and the members are compared and replaced afterwards. From the
// last moved() test to the changed() that shows the rows there is no co_await, so no operator
// action can slip in between. Thumbnails come after that point.
QCoro::Task<void> SamplesState::runLiveRefresh(QUuid generation, CancelToken token)
{
    QPointer<SamplesState> self(this);
    // What the operator had open and the work counters, as they stood when the pass began. Any
    // difference at the end means the reads answer a desk that has since changed.
    const quint64 workEpoch = m_workEpoch;
    const std::optional<QUuid> unitId = m_selectedUnit;
    const std::optional<QUuid> requestId = m_selectedRequest;
    const std::optional<QUuid> loanId = m_selectedLoan;
    const quint64 detailEpoch = m_detailEpoch;
    const qint64 requestEpoch = m_requestEpoch;
    // A list read of the desk's own that ran beside the pass (a reload, a
    // "more", the loans walk) shows newer rows than the pass read: applied,
    // the pass would drop what it brought.
    const bool listsReading = m_stockRead.running || m_requestsRead.running;
    const quint64 stockRead = m_stockRead.generation;
    const quint64 requestsRead = m_requestsRead.generation;
    const quint64 loansWalk = m_loansWalk;
    // Reads members directly, so gone() has to be asked first after a co_await. listsReading is
    // kept from the start because a list read already running then may have ended by the check,
    // with its running flag false again.
    const auto moved = [&] {
        return m_busy || hasUnsavedWork() || m_workEpoch != workEpoch || m_selectedUnit != unitId
            || m_selectedRequest != requestId || m_selectedLoan != loanId || m_detailEpoch != detailEpoch
            || m_requestEpoch != requestEpoch || listsReading || m_stockRead.running || m_requestsRead.running
            || m_stockRead.generation != stockRead || m_requestsRead.generation != requestsRead
            || m_loansWalk != loansWalk;
    };
    const auto gone = [&] { return !self || token.isCancelled() || m_liveGeneration != generation; };

    // The local pointer keeps the transport alive for the coroutine even if the state is destroyed
    // during a read.
    std::shared_ptr<SamplesTransport> transport = m_transport;
    std::optional<SamplesPage<SamplesStockUnit>> stockPage;
    SamplesPage<SamplesRequestSummary> requestPage;
    QList<SamplesLoan> loansFound;
    std::optional<SamplesRequestProgress> openProgress;
    bool closeOpen = false;
    std::optional<SamplesContext> thread;
    std::optional<SamplesShare> shared;
    std::optional<SamplesUnitDetail> unit;
    bool failed = false;
    try {
        try {
            stockPage = co_await readListPages<SamplesStockUnit>(QStringLiteral("orvo_sample_list_stock_ordered"),
                                                                 shownRows(m_stock));
        } catch (const SamplesFailure &failure) {
            // With Samples switched off, only the stock read is refused: stockPage stays empty and
            // requests and loans are still read. Other failures go on to the outer catch and fail
            // the pass.
            if (failure.code() != u"samples_disabled")
                throw;
        }
        if (gone())
            co_return;
        requestPage = co_await readListPages<SamplesRequestSummary>(
            QStringLiteral("orvo_sample_list_tenant_requests"), shownRows(m_requests));
        // One read for each request and one more for each loan found, one after another: 10
        // requests of which 4 have a loan make 14 calls. gone() is asked between them so that a
        // stopped pass sends no more.
        for (const SamplesRequestSummary &row : std::as_const(requestPage.items)) {
            if (gone())
                co_return;
            QCoro::Task<QByteArray> read
                = transport->rpc(QStringLiteral("orvo_sample_read_request_progress"), requestBody(row.requestId));
            auto readAnswer = co_await std::move(read);
            const SamplesRequestProgress progress = decodeSamplesRequestProgress(readAnswer);
            if (requestId && row.requestId == *requestId)
                openProgress = progress;
            if (!progress.loan)
                continue;
            if (gone())
                co_return;
            QCoro::Task<QByteArray> loanRead = transport->rpc(
                QStringLiteral("orvo_sample_read_loan"),
                samplesRequestBody({{QStringLiteral("p_loan"), lowerUuidText(progress.loan->loanId)}}));
            auto loanReadAnswer = co_await std::move(loanRead);
            loansFound.append(decodeSamplesLoan(loanReadAnswer));
        }
        if (requestId && !openProgress) {
            // Opened beyond the read pages (a notification, the Overview):
            // read it directly; only a request that is gone closes.
            try {
                QCoro::Task<QByteArray> read
                    = transport->rpc(QStringLiteral("orvo_sample_read_request_progress"), requestBody(*requestId));
                auto readAnswer = co_await std::move(read);
                openProgress = decodeSamplesRequestProgress(readAnswer);
            } catch (const SamplesFailure &failure) {
                if (failure.code() != u"not_found")
                    throw;
                closeOpen = true;
            }
        }
        if (requestId && openProgress) {
            if (gone())
                co_return;
            QCoro::Task<QByteArray> read = transport->rpc(QStringLiteral("orvo_sample_read_context"), requestBody(*requestId));
            auto readAnswer = co_await std::move(read);
            thread = decodeSamplesContext(readAnswer);
            if (gone())
                co_return;
            QCoro::Task<QByteArray> shareRead
                = transport->rpc(QStringLiteral("orvo_sample_read_request"), requestBody(*requestId));
            auto shareReadAnswer = co_await std::move(shareRead);
            shared = decodeSamplesShare(shareReadAnswer);
        }
        if (unitId && m_detail.isCurrent()) {
            if (gone())
                co_return;
            unit = co_await readUnit(*unitId);
            // A unit that came back without being loaded fails the whole pass, so that no half of
            // the desk is replaced.
            if (!unit->loaded)
                throw SamplesFailure(QStringLiteral("response_unreadable"), true);
        }
    } catch (...) {
        // Only noted here, since a coroutine cannot co_await inside a handler and the outcome
        // depends on checks made below.
        failed = true;
    }
    if (gone())
        co_return;
    // Counts passes that finished reading, failed ones included, but not those cancelled or
    // overtaken by a new generation.
    ++m_livePasses;
    if (failed) {
        if (moved()) {
            // The operator acted during the failed pass, so the lists are left as they are and the
            // signal is kept for another try.
            m_liveRefreshPending = true;
        } else {
            m_liveFresh = false;
            m_liveRecoveryNeeded = true;
            markStale(m_stock);
            markStale(m_requests);
            markStale(m_loans);
        }
        emit changed();
        co_return;
    }
    if (!m_session.isReady())
        co_return;
    if (moved()) {
        m_liveRefreshPending = true;
        emit changed();
        co_return;
    }

    if (!stockPage) {
        if (!(m_stock == StockLoad::failed(QStringLiteral("samples_disabled"))))
            setStock(StockLoad::failed(QStringLiteral("samples_disabled")), 0);
        m_stockMore.reset();
    } else {
        StockLoad next = stockPage->items.isEmpty() ? StockLoad::empty() : StockLoad::loaded(stockPage->items);
        if (!(next == m_stock))
            setStock(std::move(next), 0);
        m_stockMore = stockPage->nextAfter;
        m_stockOrderSignature = stockPage->orderSignature;
    }
    setIfChanged(m_requests, requestPage.items);
    m_requestsMore = requestPage.nextAfter;
    // Loans are found only through the request rows read above. If there are more request pages,
    // there may be more loans too.
    m_loansPartial = requestPage.nextAfter.has_value();
    setIfChanged(m_loans, loansFound);
    if (requestId) {
        if (closeOpen) {
            m_selectedRequest.reset();
            m_progress = ProgressLoad::empty();
            m_share = ShareLoad::empty();
        } else if (openProgress) {
            if (!(m_progress == ProgressLoad::loaded(*openProgress)))
                m_progress = ProgressLoad::loaded(*openProgress);
            // thread holds a value here: whenever openProgress was set, the context was read in
            // the same try block, or the pass failed.
            if (!(m_context == ContextLoad::loaded(*thread)))
                m_context = ContextLoad::loaded(*thread);
            ShareLoad share = shared ? ShareLoad::loaded(*shared) : ShareLoad::empty();
            if (!(share == m_share))
                m_share = std::move(share);
        }
    }
    if (m_selectedLoan && std::none_of(loansFound.cbegin(), loansFound.cend(), [&](const SamplesLoan &loan) {
            return loan.loanId == *m_selectedLoan;
        }))
        m_selectedLoan.reset();
    if (unit && !(DetailLoad::loaded(*unit) == m_detail)) {
        applyDetail(*unit);
        m_detail = DetailLoad::loaded(*unit);
    }
    // The time is taken before the thumbnails load, so catchUpLive measures from when the rows
    // were applied.
    m_lastSuccessfulLiveRead = m_uptime ? m_uptime() : processUptime();
    emit changed();
    if (stockPage) {
        co_await loadThumbnails(stockPage->items);
        if (gone())
            co_return;
    }
    // A signal that came while the thumbnails loaded means the rows may already be behind. A pass
    // without a connected feed still updates the desk, but leaves m_liveFresh false and the
    // recovery flag as it was.
    m_liveFresh = m_liveConnected && !m_liveRefreshPending;
    if (m_liveFresh)
        m_liveRecoveryNeeded = false;
    emit changed();
}

} // namespace orvo
