#pragma once

#include "localbackend/HttpRequest.h"
#include "localbackend/HttpResponse.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QWebSocket;

namespace orvo::localbackend {

class LocalBackend;

// Receives each accepted WebSocket with the request of its handshake. The
// backend owns the socket and deletes it (later) once it has disconnected, so
// keep it in a QPointer.
using WebSocketHandler = std::function<void(QWebSocket *socket, const HttpRequest &handshake)>;

// The answering end of one received request. Copies share the one request;
// it can be answered once, now or later (after the client has gone away every
// call does nothing). A request nobody answers keeps the client waiting.
class Responder
{
public:
    Responder() = default; // answers nothing

    const HttpRequest &request() const;
    // Not answered yet and the client is still connected.
    bool isPending() const;

    void respond(HttpResponse response) const;
    // Answers with the task's result when it finishes; an exception it throws
    // becomes a 500 carrying its message.
    void respondWhenReady(QCoro::Task<HttpResponse> task) const;
    // Closes the connection without an answer.
    void drop() const;
    // For a WebSocket upgrade request: completes the handshake and passes the
    // open socket to `onOpen`. Returns false when the request is no upgrade
    // or was already answered.
    bool acceptWebSocket(WebSocketHandler onOpen) const;

private:
    friend class LocalBackend;
    struct State;
    bool claim(const char *what) const;
    // An answer claimed and kept: noted as handled, then delivered.
    void settle(const HttpResponse &response) const;
    // Sends an answer already claimed, as the faults on the request shape it.
    void deliver(const HttpResponse &response) const;

    std::shared_ptr<State> d;
};

} // namespace orvo::localbackend
