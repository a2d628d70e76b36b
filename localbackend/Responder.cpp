/*
 * Carries one answer from a handler to the client. The first call to claim the request wins;
 * respond() then has the backend save, settle() notes the answer, and deliver() applies the
 * request's faults while sending it. Copies share one state, so a claim made through one copy
 * holds for all of them.
 */
#include "localbackend/Responder.h"

#include "localbackend/HttpConnection.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/ResponderState.h"

#include <QJsonObject>
#include <QTimer>

#include <exception>

namespace orvo::localbackend {

namespace {

// Free coroutine with by-value parameters: the responder stays valid whatever
// happens to the connection meanwhile.
QCoro::Task<void> respondWith(QCoro::Task<HttpResponse> task, Responder responder)
{
    HttpResponse response;
    try {
        response = co_await std::move(task);
    } catch (const std::exception &e) {
        response = HttpResponse::json(500, QJsonObject{{"message", QString::fromUtf8(e.what())}});
    } catch (...) {
        response = HttpResponse::json(500, QJsonObject{{"message", QStringLiteral("handler failed")}});
    }
    responder.respond(std::move(response));
}

const HttpRequest kNoRequest;

} // namespace

const HttpRequest &Responder::request() const
{
    // An empty responder has no request, so it refers to one shared blank request instead.
    return d ? d->request : kNoRequest;
}

bool Responder::isPending() const
{
    return d && !d->answered && d->connection && d->connection->isWaiting(d->exchange);
}

bool Responder::claim(const char *what) const
{
    if (!d)
        return false;
    if (d->answered) {
        qWarning("local backend: %s for request %llu, which was already answered", what,
                 static_cast<unsigned long long>(d->request.id));
        return false;
    }
    d->answered = true;
    return true;
}

void Responder::respond(HttpResponse response) const
{
    if (!claim("an answer"))
        return;
    // What the request changed is kept, and on disk, before the client hears of it.
    if (d->backend) {
        d->backend->saveAfterWrite(d->request);
        // The backend takes over the claimed answer here, so settle() must not run as well.
        if (d->backend->answersWaitForSync()) {
            d->backend->answerAfterSync(*this, std::move(response));
            return;
        }
    }
    settle(response);
}

void Responder::settle(const HttpResponse &response) const
{
    // The handler's own status is noted, even when a fault then drops the answer or sends another
    // in its place.
    if (d->backend && d->handled) {
        d->backend->noteHandled(d->request, response);
        emit d->backend->requestAnswered(d->request, response.status);
    }
    deliver(response);
}

void Responder::deliver(const HttpResponse &response) const
{
    if (!d->connection)
        return;
    if (d->holdAnswer && d->backend) {
        // Cleared before the hand-over, so delivering the held answer later passes this branch and
        // meets the remaining faults.
        d->holdAnswer = false;
        d->backend->holdAnswer(*this, response);
        return;
    }
    if (d->dropAnswer) {
        d->connection->abort(d->exchange);
    } else if (d->answerInstead) {
        d->connection->respond(d->exchange, *d->answerInstead);
    } else if (d->stallAfter) {
        d->connection->respondInPart(d->exchange, response, *d->stallAfter, d->closeAfterStall);
    } else if (d->answerDelay.count() > 0) {
        // The connection stays busy with this exchange meanwhile; a client
        // that gave up and closed it gets nothing.
        QTimer::singleShot(d->answerDelay, d->connection.data(),
                           [connection = d->connection, exchange = d->exchange, response] {
                               if (connection)
                                   connection->respond(exchange, response);
                           });
    } else {
        d->connection->respond(d->exchange, response);
    }
}

void Responder::respondWhenReady(QCoro::Task<HttpResponse> task) const
{
    respondWith(std::move(task), *this);
}

void Responder::drop() const
{
    if (claim("a drop") && d->connection)
        d->connection->abort(d->exchange);
}

bool Responder::acceptWebSocket(WebSocketHandler onOpen) const
{
    // Everything is checked before the claim, so a refused upgrade leaves the request open for an
    // ordinary answer.
    if (!d || !d->request.webSocketUpgrade || !isPending() || !d->backend)
        return false;
    claim("a WebSocket accept");
    return d->backend->acceptUpgrade(d->connection, d->exchange, d->request, std::move(onOpen));
}

} // namespace orvo::localbackend
