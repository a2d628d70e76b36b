/*
 * Sends the desk's requests with the session's token and turns what goes wrong into a
 * SamplesFailure. rpc(), downloadFile() and uploadFile() each make a request builder and hand it
 * to sendAuthorized(), which gets a token from currentAccessToken() and sends through
 * samplesSend(). The failure code "session_expired" ties these together: it is what makes
 * sendAuthorized() refresh the session and send a second time. currentAccessToken() also records
 * the operator's id that actorId() returns.
 */
#include "samples/transport/SamplesShippingTransport.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionPausedError.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/auth/AuthClient.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/json/UuidText.h"
#include "samples/records/SamplesValues.h"
#include "samples/transport/SamplesErrorDecoding.h"

#include <QStringList>
#include <QUrl>

#include <chrono>

namespace orvo {

namespace {

// Given to each attempt separately: a call sent again after a refresh can wait for two of these,
// plus the refresh.
constexpr auto kTimeout = std::chrono::seconds(60);


SamplesFailure sessionExpired()
{
    return SamplesFailure(QStringLiteral("session_expired"), true);
}

SamplesFailure unreachable()
{
    return SamplesFailure(QStringLiteral("unreachable"), true);
}

} // namespace

// With `guardAware` false, a paused session and a guard refusal both come out as "unreachable".
// With it true, they keep their meaning and carry a text for the operator. The order of the
// handlers counts, since the last one catches everything left.
QCoro::Task<QByteArray> samplesSend(const BackendHttp &http, BackendRequest request, bool guardAware)
{
    BackendResponse response;
    try {
        response = co_await http.send(std::move(request));
    } catch (const TovelSessionPausedError &) {
        if (!guardAware)
            throw unreachable();
        // The console's own pause, as the guard's refusal of its domain is:
        // it pauses the desk and does not end its session.
        throw sessionExpired().withConsoleText(TovelSessionPausedError::errorDescription());
    } catch (const GuardRefusalError &refusal) {
        if (!guardAware)
            throw unreachable();
        if (refusal.domain() == ReadOnlyGuardURLProtocol::readOnlyRefusal().domain)
            throw SamplesFailure(QStringLiteral("tenant_read_only"), false).withConsoleText(refusal.description());
        // The pause can also arrive as a guard refusal carrying the pause's domain; it must give
        // the same failure as the pause error itself.
        if (refusal.domain() == TovelSessionPausedError::errorDomain())
            throw sessionExpired().withConsoleText(TovelSessionPausedError::errorDescription());
        throw unreachable();
    } catch (const ResponseTooLargeError &) {
        throw SamplesFailure(QStringLiteral("file_too_large"), false);
    } catch (const SamplesFailure &) {
        // Passed on unchanged; without this the next handler would relabel it "unreachable".
        throw;
    } catch (...) {
        // No answer: no connection, a time-out, a dropped socket, a cancellation.
        throw unreachable();
    }
    if (response.isSuccess())
        co_return response.body;
    // Stands outside the try block, so the catch-all cannot replace the failure read from the
    // answer.
    throw samplesResponseFailure(response.status, response.body);
}

SamplesShippingTransport::SamplesShippingTransport(QUuid tenantId, BackendClient &client)
    : m_tenantId(tenantId)
    , m_client(client)
    , m_http(client.http())
{
}

// Gives one leading slash and drops empty pieces: "rest//v1/rpc/" becomes "/rest/v1/rpc", and an
// empty string becomes "/".
QString SamplesShippingTransport::endpointPath(const QString &relative)
{
    // The client encodes each piece when it sends the request.
    return QLatin1Char('/') + relative.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// `refreshed` chooses between renewing the session and reading the present one. Every failure
// leaves as "session_expired": an inactive backend session, anything the auth client throws, or an
// empty token.
QCoro::Task<QString> SamplesShippingTransport::currentAccessToken(bool refreshed)
{
    // Checked before the auth client is asked, so an inactive session starts no refresh. The
    // console text sets this case apart from the plain failures below.
    if (ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active)
        throw sessionExpired().withConsoleText(TovelSessionPausedError::errorDescription());
    AuthSession session;
    try {
        // One task, awaited alone: with a co_await in each branch of the
        // conditional, GCC 12 also destroys the branch not taken (heap
        // corruption under GCC builds).
        QCoro::Task<AuthSession> reading = refreshed ? m_client.auth().refreshSession() : m_client.auth().session();
        session = co_await std::move(reading);
    } catch (...) {
        throw sessionExpired();
    }
    if (session.accessToken.isEmpty())
        throw sessionExpired();
    // Reached only with a usable token, so a failed read leaves the last known id in place.
    m_actorId = session.user.id;
    co_return session.accessToken;
}

// The token is read and dropped: the call is there for its throw, so no client is handed out when
// the session cannot give a token.
QCoro::Task<std::shared_ptr<RealtimeClient>> SamplesShippingTransport::realtimeClient()
{
    (void)co_await currentAccessToken(false);
    // The process's one client: the caller does not own it.
    co_return std::shared_ptr<RealtimeClient>(&m_client.realtime(), [](RealtimeClient *) {});
}

QCoro::Task<void> SamplesShippingTransport::verifySession()
{
    (void)co_await currentAccessToken(false);
}

QCoro::Task<void> SamplesShippingTransport::refreshSession()
{
    (void)co_await currentAccessToken(true);
}

// `build` runs once per attempt, so the second request carries the renewed token. It must
// therefore give a complete request each time it is called.
QCoro::Task<QByteArray> SamplesShippingTransport::sendAuthorized(
    std::function<BackendRequest(const QString &token)> build)
{
    const QString token = co_await currentAccessToken(false);
    try {
        auto awaited = co_await samplesSend(m_http, build(token), true);
        co_return awaited;
    } catch (const SamplesFailure &failure) {
        // Other failures go straight to the caller. For an expired session the handler just ends,
        // because C++ allows no co_await inside a catch block; the refresh follows after it. A
        // paused session has the same code and comes this way too, and currentAccessToken() throws
        // again if the session is still not active.
        if (failure.code() != QLatin1String("session_expired"))
            throw;
    }
    (void)co_await currentAccessToken(true);
    const QString renewed = co_await currentAccessToken(false);
    // Outside any try block: a second "session_expired" reaches the caller, so there is one resend
    // at most.
    auto awaited = co_await samplesSend(m_http, build(renewed), true);
    co_return awaited;
}

QCoro::Task<QByteArray> SamplesShippingTransport::rpc(QString procedure, QByteArray body)
{
    const QString path = endpointPath(QStringLiteral("rest/v1/rpc/") + procedure);
    // The request maker and the task are named, the lambda made outside the
    // co_await: a form GCC 12 compiles reliably (scripts/check-coroutine-forms).
    auto build = [path, body](const QString &token) {
        BackendRequest request;
        request.method = "POST";
        request.path = path;
        request.authorize = false;
        request.headers = {{"Authorization", "Bearer " + token.toUtf8()},
                           {"Content-Type", "application/json"},
                           {"Accept", "application/json"}};
        // Copied and not moved, because a second attempt builds the request again from the same
        // captured body.
        request.body = body;
        request.timeout = kTimeout;
        return request;
    };
    QCoro::Task<QByteArray> sending = sendAuthorized(std::move(build));
    QByteArray answer = co_await std::move(sending);
    co_return answer;
}

QCoro::Task<QByteArray> SamplesShippingTransport::downloadFile(QUuid fileId)
{
    const QString path = endpointPath(QStringLiteral("functions/v1/orvo-sample-files/file/") + lowerUuidText(fileId));
    auto build = [path](const QString &token) {
        BackendRequest request;
        request.path = path;
        request.authorize = false;
        request.headers = {{"Authorization", "Bearer " + token.toUtf8()}};
        request.timeout = kTimeout;
        // Going past the limit ends the request with the error that samplesSend() turns into
        // "file_too_large".
        request.maxResponseBytes = kMaxFileBytes;
        return request;
    };
    QCoro::Task<QByteArray> reading = sendAuthorized(std::move(build));
    QByteArray file = co_await std::move(reading);
    co_return file;
}

QCoro::Task<QByteArray> SamplesShippingTransport::uploadFile(QUuid fileId, QByteArray data, QString contentType)
{
    // Unlike a download, the path is the same for every file; the id travels in a header, and a
    // second attempt repeats the same id and data.
    const QString path = endpointPath(QStringLiteral("functions/v1/orvo-sample-files/upload"));
    auto build = [path, fileId, data, contentType](const QString &token) {
        BackendRequest request;
        request.method = "POST";
        request.path = path;
        request.authorize = false;
        request.headers = {{"Authorization", "Bearer " + token.toUtf8()},
                           {"Content-Type", contentType.toUtf8()},
                           {"x-orvo-file-id", lowerUuidText(fileId).toUtf8()}};
        request.body = data;
        request.timeout = kTimeout;
        return request;
    };
    QCoro::Task<QByteArray> sending = sendAuthorized(std::move(build));
    QByteArray answer = co_await std::move(sending);
    co_return answer;
}

} // namespace orvo
