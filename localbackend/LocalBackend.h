#pragma once

#include "localbackend/Fault.h"
#include "localbackend/HttpConnection.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/RequestLog.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/Responder.h"
#include "localbackend/TlsIdentity.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "localbackend/Jwt.h"
#include <QUrl>
#include <QWebSocket>

#include <QCoro/QCoroTask>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QSslSocket;
class QTemporaryDir;
class QThread;
class QWebSocketServer;

namespace orvo::localbackend {

class HttpConnection;
class Service;
class TlsListener;
namespace state_journal {
class JournalFile;
}

// The stand-in for the hosted backend: HTTPS and WSS on one loopback port
// (127.0.0.1) with a certificate made at start. Every request passes, in
// order: the request log and requestReceived(); the first matching fault; the
// gateway (404 for unknown paths, 401 without the anonymous key); then the
// newest matching test route (exact paths before prefixes, longer prefixes
// first) or else the service owning the path prefix.
class LocalBackend : public QObject
{
    Q_OBJECT

public:
    struct Options {
        quint16 port = 0;              // 0: any free port
        QString anonKey;               // empty: a random key
        // Where the CA file goes; empty: a private temporary folder. When set,
        // the stand-in keeps its state there (0700 folder, 0600 files) and a
        // restart on the same folder is the same backend: the CA and its
        // key, the anonymous key (unless one is given), the token secret and
        // what the services keep (users, sessions, tables, storage).
        QString stateDir;
        qint64 maxHeadBytes = 64 * 1024;
        qint64 maxBodyBytes = 64 * 1024 * 1024;
        // Request bodies of all connections together; a body past it gets 503.
        qint64 maxBodyBytesInFlight = 192 * 1024 * 1024;
        // A connection with more answers than this unsent is not read from.
        qint64 maxPendingWriteBytes = 4 * 1024 * 1024;
        // A request not read whole this long after its first byte gets 408;
        // a connection (or TLS handshake) idle this long is closed.
        std::chrono::milliseconds requestTimeout{30000};
        std::chrono::milliseconds idleTimeout{60000};
        // A TLS handshake not finished this long after the connection came
        // (or the idle time-out, when shorter) is dropped. Past
        // maxHandshakes connections waiting for their hello, the oldest
        // goes; past maxHandshakes in their handshake, the one waiting
        // longest since it last moved (TlsListener.h). They are not counted
        // as waiting connections, so they hold up no one else.
        std::chrono::milliseconds handshakeTimeout{5000};
        int maxHandshakes = 512;
        RequestLogLimits requestLog;
        // A client WebSocket frame or reassembled message past this closes the socket with 1009.
        qint64 maxWebSocketMessageBytes = 8 * 1024 * 1024;
        // A service's journal is folded into its snapshot once it holds more
        // than this or than the snapshot.
        qint64 journalFoldBytes = 8 * 1024 * 1024;
        // When a certificate made at start becomes valid, from now; set
        // ahead, it plays a client whose clock is behind.
        std::chrono::seconds certificateValidFrom = std::chrono::hours(-1);
    };

    using Handler = std::function<void(const HttpRequest &request, Responder responder)>;
    using AsyncHandler = std::function<QCoro::Task<HttpResponse>(HttpRequest request)>;

    explicit LocalBackend(QObject *parent = nullptr);
    explicit LocalBackend(Options options, QObject *parent = nullptr);
    ~LocalBackend() override;

    // Makes the certificate, writes the CA file and listens. False with
    // errorString() when any of it fails.
    bool start();
    QString errorString() const { return m_error; }

    // Back to the state of a fresh start while keeping the port, the
    // certificate, the anonymous key and the token signer, so one started
    // stand-in can serve many tests: routes, faults, held requests and the
    // request log are cleared, open connections and WebSockets are cut, every
    // receiver of this object's signals is disconnected, delayed faults still
    // waiting are dropped, and the protocol services are replaced by fresh
    // ones (no users, procedures, tables, buckets or functions; a service set
    // with setService() goes too). Request, connection, route and fault
    // numbers start over.
    void reset();

    // Moves this stand-in and its protocol services to `thread`; called on
    // the thread it lives on now, between requests. A benchmark's stand-in
    // then answers beside the console, as a hosted service does.
    void moveWithServicesToThread(QThread *thread);

    bool keepsState() const { return !m_options.stateDir.isEmpty(); }
    // Writes the kept state now, each service's journal folded into its
    // snapshot (a started stand-in with a state folder; it also does so when
    // it is destroyed, and journals what moved after answering any request
    // but a read). False with *error when the files cannot be written.
    bool saveState(QString *error = nullptr) const;

    quint16 port() const;
    QUrl baseUrl() const;                                 // https://127.0.0.1:PORT
    QUrl url(const QString &pathAndQuery) const;          // baseUrl + "/rest/v1/..."
    QUrl webSocketUrl(const QString &pathAndQuery) const; // wss://127.0.0.1:PORT/...
    QString anonKey() const { return m_anonKey; }
    // Signs and checks the access tokens every service accepts.
    const JwtSigner &jwt() const { return m_jwt; }
    // The request's "Authorization: Bearer <token>" checked with jwt(); the
    // error is "missing" when no bearer token was sent.
    JwtSigner::Verified bearerClaims(const HttpRequest &request) const;
    QString caFilePath() const { return m_caFilePath; }
    QSslCertificate caCertificate() const { return m_identity ? m_identity->certificate() : QSslCertificate(); }

    // Writes SUPABASE_HOST, SUPABASE_ANON_KEY, ORVO_TRUSTED_CA_FILE, RSVP_WEB_BASE_URL,
    // ORVO_RENDERER_BASE_URL (this backend, which serves the renderer) and
    // ORVO_VERIFY_BASE_URL (the test domain issued letters' codes lead to) as
    // shell-sourceable lines, readable by the owner only (0600).
    bool writeEnvFile(const QString &path, QString *error) const;

    // Test routes. Each returns an id for removeRoute().
    quint64 route(RequestMatch match, Handler handler);
    quint64 answer(RequestMatch match, HttpResponse response);
    quint64 answerAsync(RequestMatch match, AsyncHandler handler);
    // Accepts WebSocket upgrades on the exact path and passes the open sockets on.
    quint64 onWebSocket(const QString &path, WebSocketHandler handler);
    void removeRoute(quint64 id);
    void clearRoutes();

    // Protocol services by path prefix; the new one replaces any with the same prefix.
    void setService(std::unique_ptr<Service> service);
    Service *service(const QString &prefix) const;
    template <typename T>
    T *service() const
    {
        for (const auto &s : m_services) {
            if (auto *typed = dynamic_cast<T *>(s.get()))
                return typed;
        }
        return nullptr;
    }

    // The request log (WebSocket handshakes included), oldest first, bounded
    // by Options::requestLog: bodies are cut to a prefix (bodySize tells the
    // full size) and the oldest entries go past the limit. A test that reads
    // larger bodies raises the limits; reset() brings back the options' own.
    QList<HttpRequest> requests() const { return m_requests.entries(); }
    QList<HttpRequest> requests(const QString &path) const;
    void clearRequests()
    {
        m_requests.clear();
        m_handled.clear();
    }
    // What the handlers answered, oldest first, as they answered it (before a
    // fault lost or replaced the answer), bounded as the request log is: a
    // request appears here once it reached its route or service and was
    // answered, so a test counts what reached the backend's state by it.
    struct HandledAnswer {
        quint64 requestId = 0;
        int status = 0;
        QByteArray body; // cut as logged request bodies are
    };
    QList<HandledAnswer> handledAnswers() const { return QList<HandledAnswer>(m_handled.cbegin(), m_handled.cend()); }
    void setRequestLogLimits(RequestLogLimits limits) { m_requests.setLimits(limits); }
    // Services keep their logs of calls within the same limits.
    RequestLogLimits requestLogLimits() const { return m_requests.limits(); }

    // Fault injection. Each returns an id for removeFault().
    quint64 addFault(RequestMatch match, Fault fault);
    void removeFault(quint64 id);
    void clearFaults();
    QList<HttpRequest> suspendedRequests() const;
    // Lets held requests go on to normal handling (in arrival order); an
    // answer held by a HoldAnswer fault goes out as it was given.
    void releaseSuspended();
    void releaseSuspended(quint64 requestId);

    // Open WebSockets; dropWebSockets() cuts those whose handshake path has the
    // prefix (all when empty) without a close frame, like a lost network, and
    // returns how many.
    QList<QWebSocket *> webSockets() const;
    // Connections still in their TLS handshake.
    int handshakesUnderWay() const;
    int dropWebSockets(const QString &pathPrefix = {});

    // Runs `kept` once what this moment's writes changed is kept, or
    // `putBack` when it could not be kept and was put back (the disk is
    // full): what a write does outside the kept state (a file removed, a
    // change pushed to subscribers) waits for the change to be kept. At once
    // without a state folder.
    void whenKept(std::function<void()> kept, std::function<void()> putBack = {});

    // A line for the operator's log (printed by the demo executable).
    void log(const QString &line);

signals:
    void requestReceived(const orvo::localbackend::HttpRequest &request);
    void requestSuspended(const orvo::localbackend::HttpRequest &request);
    // The handler answered the request with this status: what it changed is
    // in the state now (and kept, with a state folder: a change that could
    // not be kept is put back and told here as its 507), whatever a fault
    // then does with the answer (drops it, delays it, answers a gateway's
    // error instead). A test's ledger of what reached the state reads these.
    void requestAnswered(const orvo::localbackend::HttpRequest &request, int status);
    void webSocketOpened(QWebSocket *socket, const orvo::localbackend::HttpRequest &handshake);
    void logMessage(const QString &line);

private:
    friend class Responder;

    struct Route {
        quint64 id;
        RequestMatch match;
        Handler handler;
    };
    struct FaultEntry {
        quint64 id;
        RequestMatch match;
        Fault fault;
    };
    struct Held {
        HttpRequest request;
        Responder responder;
        // Set for a HoldAnswer fault: the answer given as it arrived.
        std::optional<HttpResponse> answer;
    };
    struct PendingUpgrade {
        const QObject *socket;
        quint16 peerPort;
        HttpRequest request;
        WebSocketHandler handler;
    };
    struct OpenWebSocket {
        QPointer<QWebSocket> socket;
        QString path;
    };

    void installDefaultServices();
    // The kept state (BackendState.cpp): the folder made private, the TLS
    // identity, keys and service data read back or made; m_error on failure.
    bool prepareStateFolder(const QString &dir);
    bool restoreKeptState(const QString &dir);
    QString serviceFolder(const Service &service) const;
    // Writes the file whole, readable by the owner only (0600); `what` names
    // it in the error ("the env file").
    static bool writePrivateFile(const QString &path, const QByteArray &text, const QString &what, QString *error);
    // A write's change is kept once the event loop's turn is over, with
    // every other write answered in that turn (one comparison of the kept
    // state and one journal record for all of them), and its answer waits
    // for it.
    void saveAfterWrite(const HttpRequest &request);
    // Answers given while a change is still to be kept wait for
    // syncJournals(), which runs once the event loop's turn is over: it
    // keeps what the turn's writes changed, one sync a journal serves every
    // write answered in that turn, and the answers go out in the order they
    // were given. When the change cannot be kept (the disk is full) it is
    // put back and what the answers said was done becomes an error.
    bool answersWaitForSync() const { return m_keepPending || !m_answersAwaitingSync.isEmpty(); }
    void answerAfterSync(const Responder &responder, HttpResponse response);
    void syncJournals();
    void syncAtTurnEnd();
    // Keeps what the turn moved: every service's change appended to its
    // journal and synced (a change too large for one written as its
    // snapshot), or, should any of it fail, none of it, each service put
    // back as last kept.
    bool keepTurn(QString *error);
    // Folds every journal into its snapshot.
    bool foldAll(QString *error) const;
    bool keepKeys(QString *error) const;
    bool foldState(const Service &service, const QJsonObject &kept, QString *error) const;
    QString snapshotPath(const Service &service) const;
    static QByteArray snapshotText(const QJsonObject &kept, qint64 seq);
    // The service's journal, opened (its folder made) at first need.
    std::shared_ptr<state_journal::JournalFile> journalOf(const Service &service, QString *error) const;
    // A journal past its fold size is folded off the event loop: the
    // snapshot is written by a thread of its own while writes go on being
    // journalled, then the journal keeps only the records after it.
    struct BackgroundFold
    {
        QString prefix;
        qint64 seq = 0;          // the last record the snapshot holds
        qint64 journalBytes = 0; // the journal's length when it was taken
        qint64 snapshotBytes = 0;
        QJsonObject kept;
        bool ok = false;
        QString error;
        std::thread thread;
    };
    void startBackgroundFold(const Service &service, const QJsonObject &kept) const;
    // Waits for a background fold and takes its outcome (before anything
    // else writes a snapshot).
    void settleBackgroundFold() const;
    void adopt(QSslSocket *socket);
    void onRequest(HttpConnection *connection, HttpRequest request, quint64 exchange);
    void applyFault(const HttpRequest &request, const Responder &responder, const Fault &fault);
    // A held request goes on, or its held answer goes out.
    void release(const Held &held);
    // Called by a responder whose answer a HoldAnswer fault keeps back.
    void holdAnswer(const Responder &responder, const HttpResponse &answer);
    void dispatch(const HttpRequest &request, const Responder &responder);
    std::optional<Fault> takeFault(const HttpRequest &request);
    const Route *findRoute(const HttpRequest &request) const;
    Service *findService(const QString &path) const;
    std::optional<HttpResponse> checkApiKey(const HttpRequest &request) const;
    bool acceptUpgrade(HttpConnection *connection, quint64 exchange, const HttpRequest &request,
                       WebSocketHandler handler);
    void acceptWebSockets();
    void forgetWebSocket(QWebSocket *socket);

    Options m_options;
    // What was last written of the kept state, so an unchanged part is not rewritten.
    mutable QJsonObject m_savedKeys;
    mutable QHash<QString, QJsonObject> m_savedServices; // by service prefix
    mutable QHash<QString, std::shared_ptr<state_journal::JournalFile>> m_journals;
    mutable QHash<QString, qint64> m_snapshotBytes;
    // Services whose snapshot holds all they keep (their journal is empty).
    mutable QSet<QString> m_currentSnapshots;
    mutable std::unique_ptr<BackgroundFold> m_backgroundFold; // at most one at a time
    struct AwaitingAnswer {
        Responder responder;
        HttpResponse response;
    };
    QList<AwaitingAnswer> m_answersAwaitingSync;
    struct AwaitingKeep {
        std::function<void()> kept;
        std::function<void()> putBack;
    };
    QList<AwaitingKeep> m_awaitingKeep;
    bool m_keepPending = false;   // a write's change is still to be kept
    bool m_syncScheduled = false; // syncJournals() runs at the end of this turn
    QString m_anonKey;
    JwtSigner m_jwt = JwtSigner::random();
    QString m_error;
    QString m_caFilePath;
    std::unique_ptr<QTemporaryDir> m_temporaryStateDir;
    std::optional<TlsIdentity> m_identity;
    TlsListener *m_server = nullptr;
    QWebSocketServer *m_webSocketServer = nullptr;

    std::shared_ptr<BodyBudget> m_bodyBudget = std::make_shared<BodyBudget>();
    std::vector<std::unique_ptr<Service>> m_services;
    std::vector<Route> m_routes;
    std::vector<FaultEntry> m_faults;
    QList<Held> m_held;
    RequestLog m_requests;
    std::deque<HandledAnswer> m_handled;
    void noteHandled(const HttpRequest &request, const HttpResponse &response);
    QList<PendingUpgrade> m_pendingUpgrades;
    QList<OpenWebSocket> m_webSocketsOpen;
    quint64 m_nextId = 0;
    quint64 m_nextRequestId = 0;
    quint64 m_nextConnectionId = 0;
    quint64 m_generation = 0; // counts reset(); work started before one is dropped
};

} // namespace orvo::localbackend
