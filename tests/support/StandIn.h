#pragma once

#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/RequestMatch.h"
#include "platform/backend/auth/AuthSession.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace orvo {

class BackendHttp;
class GuardedNetworkAccessManager;
class RequestGuard;

namespace localbackend {
class AuthService;
class DirectoryStandIn;
class DocumentsStandIn;
class FunctionsService;
class RealtimeService;
class RestService;
class StorageService;
} // namespace localbackend

namespace test {

// Generous: only for "it finishes", never a speed check.
inline constexpr std::chrono::milliseconds kStandInFinishes{20000};

// The stand-in backend as one test sees it. Hold it by composition (a member
// of the fixture, declared before anything that talks to it so that it
// outlives them), or build a bigger fixture around one.
//
// By default every StandIn of a test binary uses one process-wide stand-in,
// started on first use and stopped after the last test. It is reset (see
// LocalBackend::reset()) when the first StandIn takes it and when the last
// one lets it go, so several StandIns alive in one test share one state, and
// each test starts with no routes, faults, held or logged requests, signal
// receivers or connections, and fresh protocol services; the port, CA,
// anonymous key and token signer stay. A test that needs a stand-in of its
// own (other options, a second origin, its stopping) asks for
// Instance::Fresh or passes options.
//
// Start-up failures throw std::runtime_error, which fails the test.
class StandIn
{
public:
    enum class Instance {
        Shared, // the process-wide stand-in, reset for this test
        Fresh,  // a new stand-in of this object's own, stopped with it
    };

    // A user id for tokens signed with userToken(); no sign-in behind it.
    static constexpr char kUserId[] = "4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30";

    explicit StandIn(Instance instance = Instance::Shared);
    // A fresh stand-in with these options (port, limits, state folder).
    explicit StandIn(localbackend::LocalBackend::Options options);
    ~StandIn();

    StandIn(const StandIn &) = delete;
    StandIn &operator=(const StandIn &) = delete;

    localbackend::LocalBackend &backend() const { return *m_backend; }
    bool isShared() const { return !m_own; }
    QUrl baseUrl() const;
    QString anonKey() const;

    // The protocol services.
    localbackend::AuthService &auth() const;
    localbackend::RestService &rest() const;
    localbackend::RealtimeService &realtime() const;
    localbackend::StorageService &storage() const;
    localbackend::FunctionsService &functions() const;

    // --- trust: the stand-in's CA, never verification turned off ---
    QList<QSslCertificate> caCertificates() const;
    // Qt's default configuration (or `base`) that also trusts the CA, for a
    // request, a socket or an HTTP core.
    QSslConfiguration trustingConfiguration() const;
    QSslConfiguration trustingConfiguration(const QSslConfiguration &base) const;
    // Adds the CA to Qt's default configuration, for code that builds its own
    // requests; the configuration of before comes back when this StandIn ends.
    void trustProcessWide();
    // A guarded manager (refusing as `guard` says, when given) for the HTTP
    // core of a test.
    static std::unique_ptr<GuardedNetworkAccessManager> guardedManager(std::shared_ptr<const RequestGuard> guard = {});
    // The HTTP core over `network`, at the stand-in, trusting its CA.
    BackendHttp http(QNetworkAccessManager *network) const;

    // --- the demo workspace and sessions ---
    // DemoWorkspace::install() on this stand-in.
    void installDemo();
    // The demo's letters service once installDemo() ran: a Story's documents
    // installed over the demo link their letters to it.
    const std::shared_ptr<localbackend::DocumentsStandIn> &demoLetters() const { return m_demoLetters; }
    // The demo's Directory once installDemo() ran: the demo's talent saves
    // make its contacts.
    const std::shared_ptr<localbackend::DirectoryStandIn> &demoDirectory() const { return m_demoDirectory; }
    static QString demoEmail();
    // Signs in as the console does (code requested, the mailed code typed)
    // with a client of its own and answers the session; the stand-in's auth
    // service keeps it like any other (refresh, revoke). The request log
    // then holds the /auth/v1/otp and /auth/v1/verify requests.
    AuthSession signedIn(const QString &email = demoEmail());
    // An access token the stand-in accepts, signed directly (no user or
    // session behind it); a negative lifetime makes an expired one.
    QString userToken(std::chrono::seconds lifetime = std::chrono::hours(1),
                      const QString &userId = QString::fromLatin1(kUserId)) const;

    // --- procedure answers ---
    // The procedure answers `value` to every call (replacing any answer).
    void answer(const QString &procedure, const QJsonValue &value);
    // The procedure fails with a PostgREST error of this code and message.
    void fail(const QString &procedure, const QString &code, const QString &message);
    // The arguments of each call the procedure received, oldest first.
    QList<QJsonObject> callsOf(const QString &procedure) const;
    // Matches calls of the procedure (POST /rest/v1/rpc/<procedure>).
    static localbackend::RequestMatch rpcMatch(const QString &procedure);

    // --- faults and held requests (LocalBackend's) ---
    quint64 addFault(localbackend::RequestMatch match, localbackend::Fault fault);
    void removeFault(quint64 id);
    void clearFaults();
    // Holds the next call of the procedure until releaseSuspended().
    quint64 suspendNext(const QString &procedure);
    QList<localbackend::HttpRequest> suspendedRequests() const;
    // Waits until at least `count` requests are held.
    bool waitForSuspended(qsizetype count = 1, std::chrono::milliseconds timeout = kStandInFinishes) const;
    void releaseSuspended();
    void releaseSuspended(quint64 requestId);
    // Waits until the stand-in has answered the request (a fault may still
    // have lost or delayed the answer): what a late answer could change is
    // then on its way, and a later answer over the same client comes after it.
    bool waitForAnswered(quint64 requestId, std::chrono::milliseconds timeout = kStandInFinishes) const;
    // Waits until every request taken (a WebSocket's upgrade aside) is
    // answered and none came for `calm`: a screen whose reads fill it in has
    // had its answers. A suspended request keeps it waiting.
    bool waitForReadsAnswered(std::chrono::milliseconds calm = std::chrono::milliseconds(300),
                              std::chrono::milliseconds timeout = kStandInFinishes) const;

    // --- the request log, oldest first (WebSocket handshakes included) ---
    QList<localbackend::HttpRequest> requests() const;
    // Requests to exactly this path.
    QList<localbackend::HttpRequest> requestsTo(const QString &path) const;
    // Requests to this path prefix (as RequestMatch::prefix reads it).
    QList<localbackend::HttpRequest> requestsUnder(const QString &prefix) const;
    // Calls of the procedure that reached the stand-in, refused ones included.
    QList<localbackend::HttpRequest> rpcRequests(const QString &procedure) const;
    void clearRequests();

private:
    void registerServed();

    std::unique_ptr<localbackend::LocalBackend> m_own;
    localbackend::LocalBackend *m_backend = nullptr;
    std::optional<QSslConfiguration> m_defaultBeforeTrust;
    std::shared_ptr<localbackend::DocumentsStandIn> m_demoLetters;
    std::shared_ptr<localbackend::DirectoryStandIn> m_demoDirectory;
};

} // namespace test
} // namespace orvo
