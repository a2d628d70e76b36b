#pragma once

#include "localbackend/HttpRequest.h"
#include "localbackend/Responder.h"

#include <QPointer>

#include <chrono>

namespace orvo::localbackend {

class HttpConnection;

struct Responder::State {
    HttpRequest request;
    QPointer<HttpConnection> connection;
    quint64 exchange = 0;
    QPointer<LocalBackend> backend;
    bool answered = false;
    // Set by an apply-then-… fault: what becomes of the answer once the handler gave it.
    bool dropAnswer = false;
    std::chrono::milliseconds answerDelay{0};
};

} // namespace orvo::localbackend
