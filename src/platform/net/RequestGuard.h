#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QNetworkRequest;

namespace orvo {

// Why a request was refused before it reached the network.
struct GuardRefusal
{
    QString domain;
    int code = 0;
    QString description;
};

// Looks at every request of a guarded client (HTTP and the websocket upgrade)
// before it is sent. check() may run on any thread and must not block.
class RequestGuard
{
public:
    virtual ~RequestGuard() = default;
    // verb is the HTTP method as sent ("GET", "POST", ...).
    virtual std::optional<GuardRefusal> check(const QNetworkRequest &request, const QByteArray &verb) const = 0;
};

} // namespace orvo
