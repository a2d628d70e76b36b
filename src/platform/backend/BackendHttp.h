#pragma once

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendError.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/TlsConfiguration.h"

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

// One HTTP call below the backend's base URL.
struct BackendRequest
{
    QByteArray method = "GET";
    QString path;                          // e.g. "/rest/v1/rpc/name"; percent-encoded as needed when sent
    QList<QPair<QString, QString>> query;  // decoded pairs; every character outside the unreserved set is encoded
    RawHeaders headers;
    std::optional<QByteArray> body;
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    // Authorization: Bearer <session access token, else the anonymous key>.
    // Off only for calls that must carry no user identity.
    bool authorize = true;
    // A body longer than this is aborted while it arrives (ResponseTooLargeError).
    std::optional<qint64> maxResponseBytes;
};

struct BackendResponse
{
    int status = 0;
    RawHeaders headers;
    QByteArray body;

    // Case-insensitive; the first value, or empty.
    QByteArray header(const QByteArray &name) const;
    bool isSuccess() const noexcept { return status >= 200 && status < 300; }
};

// The HTTP core every service client shares: adds the project key and the
// bearer, applies the time-out, follows redirects only within the origin, and
// answers every HTTP status as a response. It throws only when no complete
// HTTP answer exists: TransportError (also for an answer cut off mid-body),
// GuardRefusalError (from the guarded manager), ResponseTooLargeError (past
// the request's limit) or CancelledError (the token
// was cancelled, or the transport's network went away meanwhile).
//
// Only GET and HEAD may be sent again by the transport when a connection
// closes unanswered; any other request is sent at most once, and losing its
// answer is a TransportError whose outcome the caller must settle.
//
// Cheap to copy: copies share one configuration (bearer provider, TLS), so a
// service client can keep its own copy and outlive nothing it depends on.
class BackendHttp
{
public:
    // Answers the bearer token: the session's access token (refreshed as
    // needed), or the anonymous key when no session is held.
    using BearerProvider = std::function<QCoro::Task<QString>()>;
    // Given the bearer a call was refused for (its expiry), the session's
    // renewed token; none when nothing renews it (no session, or the
    // refresh failed). Never throws but for a cancellation.
    using BearerRenewal = std::function<QCoro::Task<std::optional<QString>>(QString refused)>;

    // Makes the transport when a request (or a caller) first needs it; it
    // may have to wait first (for the network code to be loaded).
    using TransportSource = std::function<QCoro::Task<std::shared_ptr<HttpTransport>>()>;

    BackendHttp(QUrl baseUrl, QString anonKey, std::shared_ptr<HttpTransport> transport);
    // The transport is made by `source` at the first transport() or send() of
    // any copy, once (those that come while it is being made wait for it): a
    // start that sends nothing constructs none (Qt's first network manager
    // maps half a megabyte of its library).
    BackendHttp(QUrl baseUrl, QString anonKey, TransportSource source);

    const QUrl &baseUrl() const noexcept;
    const QString &anonKey() const noexcept;
    // Null when none could be made; throws what the source threw.
    QCoro::Task<HttpTransport *> transport() const;

    void setBearerProvider(BearerProvider provider);
    // An authorized call refused for its session's token having expired
    // (401 PGRST303) is sent once more with the renewed token (the refusal
    // comes before anything is applied); the second answer is final.
    void setBearerRenewal(BearerRenewal renewal);

    // The TLS configuration given to every request (and for the realtime
    // socket to reuse); unset means Qt's default configuration.
    void setSslConfiguration(std::optional<TlsConfiguration> configuration);
    const std::optional<TlsConfiguration> &sslConfiguration() const noexcept;

    // The absolute URL of a path below the base URL, query fully encoded.
    QUrl urlFor(const QString &path, const QList<QPair<QString, QString>> &query = {}) const;

    QCoro::Task<BackendResponse> send(BackendRequest request, CancelToken token = CancelToken()) const;

private:
    struct Shared;
    static QCoro::Task<HttpTransport *> madeTransport(std::shared_ptr<Shared> shared);
    static QCoro::Task<BackendResponse> sendWith(std::shared_ptr<Shared> shared, QUrl url, BackendRequest request,
                                                 CancelToken token);
    std::shared_ptr<Shared> m_shared;
};

} // namespace orvo
