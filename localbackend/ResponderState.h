#pragma once

#include "localbackend/HttpRequest.h"
#include "localbackend/Responder.h"

#include <QPointer>

namespace orvo::localbackend {

class HttpConnection;

struct Responder::State {
    HttpRequest request;
    QPointer<HttpConnection> connection;
    quint64 exchange = 0;
    QPointer<LocalBackend> backend;
    bool answered = false;
};

} // namespace orvo::localbackend
