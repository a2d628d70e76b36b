/*
 * Puts faults between a real network client and a local HTTP backend, then compares what the
 * client hears with what the backend records. Some faults act before a request reaches its
 * handler, by delaying, refusing, dropping or suspending it; others let the handler run and then
 * hold, replace or lose its answer. Tests use `call` when they want the finished reply and `send`
 * when the request has to stay open while they change state or release it. Handlers capture local
 * variables by reference, so a counter or a text shows whether and when they ran.
 */
#include "LocalBackendTestSupport.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace orvo::localbackend::test {
namespace {

// The catch-all route answers 200 under /rest/v1/, so a 200 in these tests means the request got
// past the faults. A test can still register an exact route of its own, which wins over this
// prefix.
class FaultTest : public LocalBackendTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base set-up, so it has to be called here by name.
        LocalBackendTest::SetUp();
        backend->answer(RequestMatch::prefix("/rest/v1/"), HttpResponse::json(200, QJsonObject{{"ok", true}}));
    }
};

TEST_F(FaultTest, DelayHoldsTheAnswerBack)
{
    backend->addFault(RequestMatch::exact("GET", "/rest/v1/slow"), Fault::delay(400ms));

    // Started before the call, so the time includes connecting and any load on the machine; an
    // upper limit would fail at random.
    QElapsedTimer elapsed;
    elapsed.start();
    const ClientReply reply = call("GET", "/rest/v1/slow");
    EXPECT_GE(elapsed.elapsed(), 400); // a lower bound only
    EXPECT_EQ(reply.status, 200);
    // A delay puts the request off but neither logs it twice nor makes the client send it again.
    EXPECT_EQ(backend->requests().size(), 1);
}

TEST_F(FaultTest, ForcedStatusIsUsedUpUnlessPersistent)
{
    // Without `persistent()` or `times()` a fault serves one request: the first call takes the
    // 503, the second finds it spent and reaches the catch-all.
    backend->addFault(RequestMatch::exact("POST", "/rest/v1/rpc/f"), Fault::status(503, R"({"message":"down"})"));

    const ClientReply first = call("POST", "/rest/v1/rpc/f");
    EXPECT_EQ(first.status, 503);
    EXPECT_EQ(first.body.toStdString(), R"({"message":"down"})");
    // Plain application/json, without the charset that `HttpResponse::json` adds.
    EXPECT_EQ(first.header("Content-Type").toStdString(), "application/json");
    EXPECT_EQ(call("POST", "/rest/v1/rpc/f").status, 200);

    // A persistent fault is not used up by matching, so its id is kept to take it away by hand.
    const quint64 persistent = backend->addFault(RequestMatch::prefix("/rest/v1/rpc/"), Fault::status(500).persistent());
    EXPECT_EQ(call("POST", "/rest/v1/rpc/f").status, 500);
    EXPECT_EQ(call("POST", "/rest/v1/rpc/g").status, 500);
    EXPECT_EQ(call("GET", "/rest/v1/t").status, 200); // outside the prefix
    backend->removeFault(persistent);
    EXPECT_EQ(call("POST", "/rest/v1/rpc/f").status, 200);
}

TEST_F(FaultTest, FaultsApplyInOrderAndCountDown)
{
    // Both faults match every request, and the one added first is taken first. Calls 1 and 2 use
    // up the 502s, call 3 gets the 429, and call 4 finds no fault left and gets 200.
    backend->addFault(RequestMatch::any(), Fault::status(502).times(2));
    backend->addFault(RequestMatch::any(), Fault::status(429));

    EXPECT_EQ(call("GET", "/rest/v1/t").status, 502);
    EXPECT_EQ(call("GET", "/rest/v1/t").status, 502);
    EXPECT_EQ(call("GET", "/rest/v1/t").status, 429);
    EXPECT_EQ(call("GET", "/rest/v1/t").status, 200);
    // Faults come before the gateway: they stand for trouble on the way.
    backend->addFault(RequestMatch::any(), Fault::status(503));
    // Without a fault, this unknown path would be answered 404 even before the key is looked at,
    // so the 503 shows which came first.
    EXPECT_EQ(call("GET", request("/nowhere", false)).status, 503);
}

TEST_F(FaultTest, DroppedConnectionIsATransportErrorForTheClient)
{
    // Persistent: QNetworkAccessManager re-sends a request whose connection
    // closed before any answer, so a single drop would go unnoticed.
    const quint64 drop = backend->addFault(RequestMatch::exact("POST", "/rest/v1/rpc/f"), Fault::drop().persistent());

    const ClientReply reply = call("POST", "/rest/v1/rpc/f", "{}");
    EXPECT_EQ(reply.error, QNetworkReply::RemoteHostClosedError);
    // No status line ever arrived, so there is no HTTP status to report beside the transport
    // error.
    EXPECT_EQ(reply.status, 0);
    // A lower bound, since how often the request is sent again is up to the client.
    EXPECT_GE(backend->requests().size(), 1);

    backend->removeFault(drop);
    EXPECT_EQ(call("POST", "/rest/v1/rpc/f", "{}").status, 200);
}

TEST_F(FaultTest, SingleDropIsResentByTheClient)
{
    // One drop only: the first attempt uses it up, and the client's second attempt reaches the
    // catch-all.
    backend->addFault(RequestMatch::exact("POST", "/rest/v1/rpc/f"), Fault::drop());

    const ClientReply reply = call("POST", "/rest/v1/rpc/f", R"({"n":1})");

    EXPECT_EQ(reply.status, 200);
    const QList<HttpRequest> log = backend->requests();
    // The dropped attempt is logged too, hence two entries. An assertion, because `log[1]` must
    // exist for the lines below.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1].body, log[0].body);
    // The first connection was closed under the client, so the second attempt has to come on a new
    // one.
    EXPECT_NE(log[1].connectionId, log[0].connectionId);
}

TEST_F(FaultTest, SuspendedRequestWaitsForReleaseAndSeesStateChangedMeanwhile)
{
    backend->addFault(RequestMatch::exact("GET", "/rest/v1/state"), Fault::suspend());
    QSignalSpy suspended(backend, &LocalBackend::requestSuspended);
    // Read by the handler at the moment it runs, so the body tells whether that was before or
    // after the release.
    QByteArray state = "before";
    backend->route(RequestMatch::exact("GET", "/rest/v1/state"),
                   [&state](const HttpRequest &, Responder r) { r.respond(HttpResponse::text(200, state)); });

    // `call` would wait for a reply that cannot come before the release further down.
    QNetworkReply *reply = send("GET", request("/rest/v1/state"));
    ASSERT_TRUE(orvo::test::waitUntil([this] { return backend->suspendedRequests().size() == 1; }, kFinishes));
    EXPECT_EQ(suspended.size(), 1);
    // Other requests go on meanwhile.
    EXPECT_EQ(call("GET", "/rest/v1/other").status, 200);
    EXPECT_FALSE(reply->isFinished());

    // Changed while the request is held and before the release; the handler has not run yet, so it
    // must answer "after".
    state = "after";
    backend->releaseSuspended();
    EXPECT_TRUE(backend->suspendedRequests().isEmpty());
    const ClientReply released = orvo::test::await(finish(reply), kFinishes);
    EXPECT_EQ(released.status, 200);
    EXPECT_EQ(released.body.toStdString(), "after");
}

// A read whose answer is late: answered from the state as it arrived, the
// answer held until released, whichever way it is released.
TEST_F(FaultTest, HeldAnswerIsTheStateAsTheReadArrived)
{
    // Both ways of releasing must give the same result. Each round has its own route, fault and
    // spies, so the counts start from zero.
    for (const bool byId : {false, true}) {
        SCOPED_TRACE(byId ? "released by id" : "all released");
        QByteArray state = "before";
        const quint64 route = backend->route(RequestMatch::exact("GET", "/rest/v1/state"), [&state](const HttpRequest &, Responder r) {
            r.respond(HttpResponse::text(200, state));
        });
        backend->addFault(RequestMatch::exact("GET", "/rest/v1/state"), Fault::holdAnswer());
        QSignalSpy suspended(backend, &LocalBackend::requestSuspended);
        QSignalSpy answered(backend, &LocalBackend::requestAnswered);

        QNetworkReply *reply = send("GET", request("/rest/v1/state"));
        ASSERT_TRUE(orvo::test::waitUntil([this] { return backend->suspendedRequests().size() == 1; }, kFinishes));
        EXPECT_EQ(suspended.size(), 1);
        // The signal follows the handler's answer, not its delivery: the client is still waiting
        // at this point.
        EXPECT_EQ(answered.size(), 1); // handled as it arrived, once
        // From here the spy counts the other read, and would also show a second run of the held
        // request's handler.
        answered.clear();
        EXPECT_EQ(call("GET", "/rest/v1/other").status, 200);
        EXPECT_FALSE(reply->isFinished());

        state = "after";
        if (byId)
            backend->releaseSuspended(backend->suspendedRequests().at(0).id);
        else
            backend->releaseSuspended();
        EXPECT_TRUE(backend->suspendedRequests().isEmpty());
        const ClientReply released = orvo::test::await(finish(reply), kFinishes);
        EXPECT_EQ(released.status, 200);
        // The opposite of a suspended request: the handler had already read the state, so the
        // later change does not show.
        EXPECT_EQ(released.body.toStdString(), "before");
        EXPECT_EQ(answered.size(), 1); // the other read only
        // The handler refers to this round's `state`, which ends with the round, so the route must
        // not outlive it.
        backend->removeRoute(route);
    }
}

TEST_F(FaultTest, PersistentSuspendHoldsEachRequestUntilItsOwnRelease)
{
    backend->addFault(RequestMatch::prefix("/rest/v1/held/"), Fault::suspend().persistent());

    QNetworkReply *first = send("GET", request("/rest/v1/held/1"));
    QNetworkReply *second = send("GET", request("/rest/v1/held/2"));
    ASSERT_TRUE(orvo::test::waitUntil([this] { return backend->suspendedRequests().size() == 2; }, kFinishes));

    // Two requests sent at once may arrive in either order, so the one wanted is found by the last
    // character of its path: entry 0 if that ends in 2, otherwise entry 1.
    const HttpRequest secondHeld = backend->suspendedRequests().at(
        backend->suspendedRequests().at(0).path.endsWith(u'2') ? 0 : 1);
    // Releasing the later request first shows that each is held separately.
    backend->releaseSuspended(secondHeld.id);
    EXPECT_EQ(orvo::test::await(finish(second), kFinishes).status, 200);
    EXPECT_FALSE(first->isFinished());
    ASSERT_EQ(backend->suspendedRequests().size(), 1);

    backend->releaseSuspended();
    EXPECT_EQ(orvo::test::await(finish(first), kFinishes).status, 200);
}

// A write the backend applied but whose answer the client never got: the
// handler runs every time, whatever becomes of its answer.
TEST_F(FaultTest, AppliedWritesWhoseAnswersAreLost)
{
    // Counts handler runs, and so writes made. It is set back to 0 before each later leg.
    int applied = 0;
    backend->route(RequestMatch::exact("POST", "/rest/v1/rpc/write"), [&applied](const HttpRequest &, Responder r) {
        ++applied;
        r.respond(HttpResponse::json(200, QJsonObject{{"applied", applied}}));
    });

    // Dropped every time (the client may re-send once): a transport error after the write landed.
    const quint64 drop =
        backend->addFault(RequestMatch::exact("POST", "/rest/v1/rpc/write"), Fault::applyThenDrop().persistent());
    const ClientReply dropped = call("POST", "/rest/v1/rpc/write", "{}");
    EXPECT_EQ(dropped.error, QNetworkReply::RemoteHostClosedError);
    EXPECT_EQ(dropped.status, 0);
    // However often the client re-sent, each logged request must have run the handler once.
    EXPECT_EQ(applied, int(backend->requests().size()));
    EXPECT_GE(applied, 1);
    // Left in place, this older persistent fault would be taken before the ones added below.
    backend->removeFault(drop);

    // Answered after the client's time-out: applied once, the client timed out.
    applied = 0;
    backend->addFault(RequestMatch::exact("POST", "/rest/v1/rpc/write"), Fault::applyThenAnswerAfter(1500ms));
    QNetworkRequest impatient = request("/rest/v1/rpc/write");
    // The client gives up after 300 ms, well before the answer due at 1500 ms.
    impatient.setTransferTimeout(300);
    const ClientReply timedOut = call("POST", impatient, "{}");
    EXPECT_EQ(timedOut.error, QNetworkReply::OperationCanceledError);
    EXPECT_EQ(applied, 1);
    // An answer still owed to a client that has gone must not keep the backend from serving
    // others.
    EXPECT_EQ(call("GET", "/rest/v1/next").status, 200);

    // A client that waits long enough gets the late answer.
    applied = 0;
    backend->addFault(RequestMatch::exact("POST", "/rest/v1/rpc/write"), Fault::applyThenAnswerAfter(300ms));
    QElapsedTimer elapsed;
    elapsed.start();
    const ClientReply late = call("POST", "/rest/v1/rpc/write", "{}");
    EXPECT_GE(elapsed.elapsed(), 300);
    EXPECT_EQ(late.status, 200);
    EXPECT_EQ(late.body.toStdString(), R"({"applied":1})");

    // A gateway's answer after the write was made: applied once, the client hears 504.
    applied = 0;
    backend->addFault(RequestMatch::exact("POST", "/rest/v1/rpc/write"), Fault::applyThenRespond(HttpResponse::json(504, QJsonObject{{"message", "gateway"}})));
    const ClientReply gateway = call("POST", "/rest/v1/rpc/write", "{}");
    EXPECT_EQ(gateway.status, 504);
    EXPECT_EQ(applied, 1);

    // A download that stalls: the head and the start of the body arrive, the
    // rest never does, and the client's time-out ends the wait.
    applied = 0;
    backend->route(RequestMatch::exact("GET", "/rest/v1/large"), [&applied](const HttpRequest &, Responder r) {
        ++applied;
        r.respond(HttpResponse::text(200, QByteArray(4096, 'x'), "application/octet-stream"));
    });
    backend->addFault(RequestMatch::exact("GET", "/rest/v1/large"), Fault::applyThenStallAfter(100));
    QNetworkRequest stalled = request("/rest/v1/large");
    // Without a time-out of its own, the client would go on waiting for the missing bytes.
    stalled.setTransferTimeout(300);
    const ClientReply cut = call("GET", stalled);
    EXPECT_EQ(cut.error, QNetworkReply::OperationCanceledError);
    // Unlike a dropped connection, which leaves status 0, the status line was read before the
    // transfer was cancelled.
    EXPECT_EQ(cut.status, 200) << "the head arrived";
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(call("GET", "/rest/v1/next").status, 200) << "other connections answer";
}

// What the handlers answered is what reached the backend: a fault that
// answers in their place is not there; one that loses the handler's answer
// is, with the answer the handler gave.
TEST_F(FaultTest, HandledAnswersAreThoseTheHandlersGave)
{
    backend->route(RequestMatch::exact("POST", "/rest/v1/rpc/write"),
                   [](const HttpRequest &, Responder r) { r.respond(HttpResponse::json(201, QJsonObject{{"id", 7}})); });
    // `handled` says whether the handler is expected to run. The drop is persistent because a
    // single one would be spent on the first attempt, and the client's re-send would then reach
    // the handler.
    const struct {
        const char *what;
        std::optional<Fault> fault;
        bool handled;
    } cases[] = {
        {"no fault", std::nullopt, true},
        {"a refusal in its place", Fault::status(400, R"({"code":"22023"})"), false},
        {"a drop in its place", Fault::drop().persistent(), false},
        {"answered, then a gateway's 504", Fault::applyThenRespond(HttpResponse::json(504, QJsonObject{})), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The round before may have left a handled answer, which would spoil a round that expects
        // none.
        backend->clearRequests();
        if (c.fault)
            backend->addFault(RequestMatch::exact("POST", "/rest/v1/rpc/write"), *c.fault);
        call("POST", "/rest/v1/rpc/write", "{}");
        // Also takes away the persistent drop, which would otherwise catch the next round's
        // request.
        backend->clearFaults();
        const QList<LocalBackend::HandledAnswer> handled = backend->handledAnswers();
        if (c.handled) {
            ASSERT_EQ(handled.size(), 1);
            // Still the handler's 201 when the client was told 504.
            EXPECT_EQ(handled.first().status, 201);
            EXPECT_EQ(handled.first().body.toStdString(), R"({"id":7})");
            ASSERT_FALSE(backend->requests().isEmpty());
            EXPECT_EQ(handled.first().requestId, backend->requests().last().id);
        } else {
            EXPECT_TRUE(handled.isEmpty());
        }
    }
}

TEST_F(FaultTest, DelayBeforeAnAction)
{
    // `after` postpones the fault's own action, while `Fault::delay` lets the request go on to its
    // handler: hence 504 here and not 200.
    backend->addFault(RequestMatch::any(), Fault::status(504).after(300ms));

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(call("GET", "/rest/v1/t").status, 504);
    EXPECT_GE(elapsed.elapsed(), 300);
}

} // namespace
} // namespace orvo::localbackend::test
