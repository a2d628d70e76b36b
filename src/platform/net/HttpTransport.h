#pragma once

#include "platform/async/CancelToken.h"
#include "platform/net/NetworkError.h"
#include "platform/net/RawHeaders.h"
#include "platform/net/RequestGuard.h"
#include "platform/net/TlsConfiguration.h"

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QObject;

namespace orvo {

class GuardedNetworkAccessManager;

struct TransportRequest
{
    QUrl url;
    QByteArray method = "GET";
    RawHeaders headers;
    std::optional<QByteArray> body;
    // Unset: Qt's default configuration.
    std::optional<TlsConfiguration> tls;
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    // A body longer than this is aborted while it arrives.
    std::optional<qint64> maxResponseBytes;
};

// A complete HTTP answer, whatever its status.
struct TransportAnswer
{
    int status = 0;
    RawHeaders headers;
    QByteArray body;
};

// No complete answer: below HTTP (the code says what), refused by the guard
// before it was sent, or cut off past the request's limit.
struct TransportFailure
{
    enum class Kind { Network, Refused, TooLarge };
    Kind kind = Kind::Network;
    NetworkError code = NetworkError::UnknownNetworkError;
    QString description;
    GuardRefusal refusal;
    // The handshake failed for a certificate not valid yet by this
    // machine's clock: the clock is behind, and no retry mends it.
    bool clockBehind = false;
};

using TransportOutcome = std::variant<TransportAnswer, TransportFailure>;

// Sends HTTP requests for the backend's HTTP core. Redirects are followed
// only within the request's origin; only GET and HEAD may be sent again when
// a connection closes unanswered (any other request is sent at most once,
// and a lost answer is a failure whose outcome the caller settles).
class HttpTransport
{
public:
    virtual ~HttpTransport() = default;
    // Throws CancelledError when the token is cancelled or the transport's
    // network went away meanwhile.
    virtual QCoro::Task<TransportOutcome> send(TransportRequest request, CancelToken token) const = 0;
    // The guard its requests pass, if any (asked for the realtime socket's opening too).
    virtual std::shared_ptr<const RequestGuard> guard() const = 0;
    // Opens the TLS connection to an https `base` before a request needs it
    // (net/EarlyConnection.h); `encrypted`, if given, is called once the
    // first connection of this transport is encrypted.
    virtual void openConnectionEarly(const QUrl &base, const std::optional<TlsConfiguration> &tls,
                                     std::function<void()> encrypted) const = 0;
};

// A transport over a guarded network manager made now, a child of `parent`,
// its requests passing `guard`; `network` names the manager (tests watch its
// replies).
std::shared_ptr<HttpTransport> makeGuardedTransport(std::shared_ptr<const RequestGuard> guard, QObject *parent,
                                                    GuardedNetworkAccessManager **network);

} // namespace orvo
