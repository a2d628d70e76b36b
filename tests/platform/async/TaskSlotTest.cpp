/*
 * Checks how a slot runs one current task at a time: a start or a cancel trips the token of the
 * task before, which then ends in its own time, and exceptions that escape a task are logged or,
 * for a cancellation, passed over. Tasks report through traces held by shared pointer, which tests
 * can read after the slot is gone. The later tests put a slot into a small store that fetches from
 * a loopback server, and let the answer come in time, after a cancel or after the store's end.
 */
#include "platform/async/CancelToken.h"
#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/PendingHttpServer.h"
#include "platform/async/SleepFor.h"
#include "platform/async/TaskSlot.h"
#include "platform/net/ReplyAwait.h"
#include "support/Await.h"

#include <QNetworkReply>
#include <QObject>
#include <QStringList>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace std::chrono_literals;

namespace orvo {
namespace {

// Written by a task and read by the test; it is passed around by shared pointer because either
// side may end first.
struct Trace
{
    bool started = false;
    bool finished = false;       // reached its end normally
    bool sawCancellation = false; // a CancelledError passed through it
    bool tokenCancelledAtEnd = false;
};

QCoro::Task<void> sleepingTask(std::chrono::milliseconds duration, CancelToken token, std::shared_ptr<Trace> trace)
{
    trace->started = true;
    try {
        co_await sleepFor(duration, token);
    } catch (const CancelledError &) {
        trace->sawCancellation = true;
        // Passed on so that the slot sees the cancellation too; swallowed here, it would let the
        // task run on and set finished.
        throw;
    }
    trace->finished = true;
}

// Waits on something cancellation cannot cut short, then finishes its work.
QCoro::Task<void> uncancellableTask(CancelToken token, std::shared_ptr<Trace> trace)
{
    trace->started = true;
    co_await QCoro::sleepFor(50ms);
    // Read after the sleep, so it shows a cancel that came while the task could not react to it.
    trace->tokenCancelledAtEnd = token.isCancelled();
    trace->finished = true;
}

TaskSlot::TaskFunction sleeping(std::chrono::milliseconds duration, std::shared_ptr<Trace> trace)
{
    // The lambda is no coroutine itself, it only makes one. Its captures go in as arguments, so
    // the frame holds its own copies and does not need the lambda to stay alive.
    return [duration, trace](CancelToken token) { return sleepingTask(duration, std::move(token), trace); };
}

TEST(TaskSlot, StartCancelsAndReplacesTheRunningTask)
{
    TaskSlot slot;
    auto first = std::make_shared<Trace>();
    auto second = std::make_shared<Trace>();
    EXPECT_FALSE(slot.isRunning());

    slot.start(sleeping(1min, first));
    // Kept from before the replacement, since slot.token() belongs to the new task after the next
    // start. Copies of a token share their state, so this one shows the cancel.
    const CancelToken firstToken = slot.token();
    EXPECT_TRUE(slot.isRunning());

    slot.start(sleeping(20ms, second));
    EXPECT_TRUE(firstToken.isCancelled());
    EXPECT_FALSE(slot.token().isCancelled());
    EXPECT_TRUE(slot.isRunning());
    ASSERT_TRUE(test::waitUntil([first] { return first->sawCancellation; }));
    EXPECT_FALSE(first->finished);

    // Had the end of the first task marked the slot idle, this wait could pass too early, with
    // second still unfinished.
    ASSERT_TRUE(test::waitUntil([&slot] { return !slot.isRunning(); }));
    EXPECT_TRUE(second->finished);
    EXPECT_FALSE(second->sawCancellation);
}

TEST(TaskSlot, CancelStopsTheTaskAndIsHarmlessWhenIdle)
{
    TaskSlot slot;
    // Nothing has been started yet; this must not spoil the start that follows.
    slot.cancel();
    auto trace = std::make_shared<Trace>();
    slot.start(sleeping(1min, trace));

    slot.cancel();
    // The slot counts as idle right after the cancel, even if the task has yet to unwind, which is
    // why its trace is waited for below.
    EXPECT_FALSE(slot.isRunning());
    EXPECT_TRUE(slot.token().isCancelled());
    ASSERT_TRUE(test::waitUntil([trace] { return trace->sawCancellation; }));
    slot.cancel();

    // The slot is reusable after a cancel.
    auto again = std::make_shared<Trace>();
    // The new task needs a token of its own: with the cancelled one its sleep would throw at once
    // and finished would stay false.
    slot.start(sleeping(10ms, again));
    ASSERT_TRUE(test::waitUntil([again] { return again->finished; }));
    EXPECT_FALSE(slot.isRunning());
}

TEST(TaskSlot, AReplacedTaskStaysAliveUntilItEnds)
{
    TaskSlot slot;
    auto first = std::make_shared<Trace>();
    auto second = std::make_shared<Trace>();
    slot.start([first](CancelToken token) { return uncancellableTask(std::move(token), first); });
    slot.start(sleeping(1min, second));

    ASSERT_TRUE(test::waitUntil([first] { return first->finished; }));
    EXPECT_TRUE(first->tokenCancelledAtEnd);
    // The replaced task has ended by now, and its end must not make the slot look idle while
    // second is still out.
    EXPECT_TRUE(slot.isRunning());
    slot.cancel();
    ASSERT_TRUE(test::waitUntil([second] { return second->sawCancellation; }));
}

TEST(TaskSlot, DestroyingTheSlotCancelsItsTasks)
{
    auto waiting = std::make_shared<Trace>();
    auto uncancellable = std::make_shared<Trace>();
    {
        TaskSlot slot;
        // Replaced by the next line while it sleeps, so two unfinished tasks are left when the
        // scope ends. Both must come to their end without the slot.
        slot.start([uncancellable](CancelToken token) { return uncancellableTask(std::move(token), uncancellable); });
        slot.start(sleeping(1min, waiting));
    }
    ASSERT_TRUE(test::waitUntil([waiting] { return waiting->sawCancellation; }));
    ASSERT_TRUE(test::waitUntil([uncancellable] { return uncancellable->finished; }));
    EXPECT_TRUE(uncancellable->tokenCancelledAtEnd);
}

// Collects warnings for the length of a test.
class WarningLog
{
public:
    // Installing a handler returns the one before it, which the destructor puts back. The lines
    // are static and outlive each log, so those of an earlier one are cleared here.
    WarningLog()
        : m_previous(qInstallMessageHandler(&WarningLog::record))
    {
        s_lines.clear();
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    // A copy would put the previous handler back while the first log is still in use.
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    QString text() const { return s_lines.join(u'\n'); }

private:
    // Qt calls the handler as a plain function without an object, hence the static list, which
    // makes two logs at the same time share their lines. Messages of other types are dropped, and
    // warnings are not passed on to the previous handler.
    static void record(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            s_lines.append(message);
    }

    QtMessageHandler m_previous;
    inline static QStringList s_lines;
};

QCoro::Task<void> throwAfterSuspending(std::shared_ptr<Trace> trace)
{
    trace->started = true;
    co_await QCoro::sleepFor(10ms);
    throw std::runtime_error("lost the connection");
}

QCoro::Task<void> throwBeforeSuspending()
{
    throw std::runtime_error("bad input");
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // the call itself instead of being stored in the task, and the case would be the same as the
    // one that throws while making the task.
    co_return;
}

QCoro::Task<void> throwNonStandard()
{
    co_await QCoro::sleepFor(10ms);
    throw 42;
}

QCoro::Task<void> throwCancelled()
{
    co_await QCoro::sleepFor(10ms);
    throw CancelledError();
}

TEST(TaskSlot, ExceptionsEscapingATaskAreLoggedAndDropped)
{
    struct Case
    {
        const char *name;
        TaskSlot::TaskFunction fn;
        const char *expectedLog; // nullptr: nothing is logged
    };
    auto trace = std::make_shared<Trace>();
    const Case cases[] = {
        {"after suspending", [trace](CancelToken) { return throwAfterSuspending(trace); }, "lost the connection"},
        {"before suspending", [](CancelToken) { return throwBeforeSuspending(); }, "bad input"},
        {"while making the task",
         [](CancelToken) -> QCoro::Task<void> { throw std::invalid_argument("no such account"); },
         "no such account"},
        {"not a std::exception", [](CancelToken) { return throwNonStandard(); }, "unknown exception"},
        {"cancellation", [](CancelToken) { return throwCancelled(); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the slot, so it is destroyed after it and still collects what is logged
        // while the slot goes down.
        const WarningLog log;
        TaskSlot slot;
        slot.start(c.fn);
        ASSERT_TRUE(test::waitUntil([&slot] { return !slot.isRunning(); }));
        // The cancellation case looks for the words of a failure report and not for an empty log,
        // because the handler collects unrelated warnings as well.
        if (c.expectedLog)
            EXPECT_TRUE(log.text().contains(QLatin1String(c.expectedLog))) << log.text().toStdString();
        else
            EXPECT_FALSE(log.text().contains(QLatin1String("task failed"))) << log.text().toStdString();
    }
}

// A store in the usual shape: one slot per long operation, a member coroutine
// that checks its owner and its token after the await.
class FeedStore : public QObject
{
public:
    FeedStore(test::LoopbackNetwork *network, QUrl url, bool abortOnCancel, std::shared_ptr<int> resumptions)
        : m_network(network)
        , m_url(std::move(url))
        , m_abortOnCancel(abortOnCancel)
        , m_resumptions(std::move(resumptions))
    {
    }

    void refresh()
    {
        m_refresh.start([this](CancelToken token) { return fetch(std::move(token)); });
    }
    void cancelRefresh() { m_refresh.cancel(); }

    QByteArray text;

private:
    QCoro::Task<void> fetch(CancelToken token);

    test::LoopbackNetwork *m_network;
    QUrl m_url;
    bool m_abortOnCancel;
    // Shared with the test and copied into the coroutine, so a resumption can be counted after the
    // store is gone.
    std::shared_ptr<int> m_resumptions;
    TaskSlot m_refresh; // last: cancelled first, while the members above still exist
};

QCoro::Task<void> FeedStore::fetch(CancelToken token)
{
    // The guard and the copy below are locals of the frame, taken while the store exists. After
    // the await the members may be gone, so nothing but locals is used until the guard has been
    // asked.
    auto guard = LifetimeGuard(this);
    const std::shared_ptr<int> resumptions = m_resumptions;
    QNetworkReply *reply = m_network->get(m_url);
    // Awaiting the reply takes no notice of the token, so without this a cancelled fetch stays
    // suspended until the server answers.
    if (m_abortOnCancel)
        abortOnCancel(token, reply);
    co_await reply;
    ++*resumptions;
    // Placed before the exits below, so the reply is also freed when the store is gone or the
    // fetch was cancelled. Deletion waits for the event loop, so readAll can still use the reply.
    reply->deleteLater();
    if (!guard)
        co_return;
    // The guard only tells that the store exists. After cancelRefresh it still does, and this
    // check is what keeps the late answer out of text.
    token.throwIfCancelled();
    text = reply->readAll();
}

class TaskSlotStore : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // listening server.
    void SetUp() override { ASSERT_TRUE(server.isListening()); }

    // Compares with exactly 1, so it fits only the first request of a test; the test that sends
    // two counts from its own starting value.
    bool requestArrives() { return test::waitUntil([this] { return server.receivedRequests() == 1; }); }

    test::PendingHttpServer server;
    test::LoopbackNetwork network;
    std::shared_ptr<int> resumptions = std::make_shared<int>(0);
};

TEST_F(TaskSlotStore, AppliesAnAnswerThatArrivesInTime)
{
    FeedStore store(&network, server.url(), false, resumptions);
    store.refresh();
    ASSERT_TRUE(requestArrives());
    server.answerAll("fresh");
    // The fetch does not suspend between counting and writing text, so text is final once this
    // wait sees 1. The test below relies on the same order to show that text stays empty.
    ASSERT_TRUE(test::waitUntil([this] { return *resumptions == 1; }));
    EXPECT_EQ(store.text, "fresh");
}

TEST_F(TaskSlotStore, DropsAnAnswerThatArrivesAfterCancel)
{
    FeedStore store(&network, server.url(), false, resumptions);
    store.refresh();
    ASSERT_TRUE(requestArrives());
    store.cancelRefresh();
    server.answerAll("stale");
    ASSERT_TRUE(test::waitUntil([this] { return *resumptions == 1; }));
    EXPECT_TRUE(store.text.isEmpty());
}

TEST_F(TaskSlotStore, DestroyingTheStoreMidRequestIsSafe)
{
    for (const bool abortOnCancel : {true, false}) {
        SCOPED_TRACE(abortOnCancel ? "request aborted" : "answer arrives after the store is gone");
        *resumptions = 0;
        auto store = std::make_unique<FeedStore>(&network, server.url(), abortOnCancel, resumptions);
        const int before = server.receivedRequests();
        store->refresh();
        ASSERT_TRUE(test::waitUntil([&] { return server.receivedRequests() == before + 1; }));
        store.reset();
        // Without the abort this answer is what wakes the fetch, after its store has gone; with
        // it, the cancel from the store's destruction has already ended the request.
        server.answerAll("orphan");
        ASSERT_TRUE(test::waitUntil([this] { return *resumptions == 1; }));
    }
}

} // namespace
} // namespace orvo
