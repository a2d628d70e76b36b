#pragma once

#include "localbackend/HttpRequest.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/Responder.h"

#include <QPointer>

#include <chrono>
#include <optional>

namespace orvo::localbackend {

class HttpConnection;

struct Responder::State {
    HttpRequest request;
    QPointer<HttpConnection> connection;
    quint64 exchange = 0;
    QPointer<LocalBackend> backend;
    bool answered = false;
    // A route or service handles it: its answer is the state's, not a fault's.
    bool handled = false;
    // Set by an apply-then-… fault: what becomes of the answer once the handler gave it.
    bool dropAnswer = false;
    std::chrono::milliseconds answerDelay{0};
    std::optional<HttpResponse> answerInstead;
    std::optional<qsizetype> stallAfter;
    bool closeAfterStall = false; // the connection closes once the part is sent
    // HoldAnswer: the answer, once given, waits in the backend's held list.
    bool holdAnswer = false;
};

} // namespace orvo::localbackend
