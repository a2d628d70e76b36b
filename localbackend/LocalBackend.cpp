// The stand-in's life: its services, its start over a state folder and its
// reset, its addresses and env file, and the connections and WebSockets it
// accepts.
#include "localbackend/LocalBackend.h"

#include "localbackend/auth/AuthService.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"

#include "localbackend/HttpConnection.h"
#include "localbackend/Service.h"
#include "localbackend/TlsListener.h"
#include "localbackend/WebSocketGate.h"

#include <QDir>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

namespace orvo::localbackend {

namespace {

const QString kCaFileName = QStringLiteral("local-backend-ca.pem");

// Six 32-bit words are 24 bytes, which base64url turns into exactly 32 characters after the
// prefix.
QString randomAnonKey()
{
    // Shaped like the hosted service's publishable keys, which are not JWTs.
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char *>(words), sizeof words);
    return QStringLiteral("sb_publishable_")
        + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Single-quoted for POSIX shells: a quote inside becomes '\''.
QByteArray shellQuoted(const QString &value)
{
    // For example, it's becomes 'it'\''s': the quoted text is closed, an escaped quote follows,
    // and the quoting opens again.
    QByteArray quoted = value.toUtf8();
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

} // namespace

LocalBackend::LocalBackend(QObject *parent)
    : LocalBackend(Options(), parent)
{
}

// The later initialisers read m_options, not the moved-from parameter. Members are initialised in
// the order of their declaration, so m_options has to stay declared before m_anonKey and
// m_requests.
LocalBackend::LocalBackend(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_anonKey(m_options.anonKey.isEmpty() ? randomAnonKey() : m_options.anonKey)
    , m_requests(m_options.requestLog)
{
    // The services exist before start(), so setService() can still replace one of them by then.
    installDefaultServices();
}

LocalBackend::~LocalBackend()
{
    // The journals and the state are written first, while the services are still there. A
    // destructor cannot report failure, so an error only reaches the warning log.
    syncJournals();
    QString error;
    if (!saveState(&error))
        qWarning("local backend: %s", qUtf8Printable(error));
    // Accepted WebSockets use TLS sockets owned by the WebSocket server, so
    // they go first, then that server, then the HTTP connections and their
    // sockets, then the listening server.
    const QList<OpenWebSocket> open = std::exchange(m_webSocketsOpen, {});
    // abort() may emit disconnected and so run forgetWebSocket(), which edits m_webSocketsOpen.
    // This loop walks the list taken out of it, so it is not disturbed.
    for (const OpenWebSocket &o : open) {
        if (o.socket) {
            o.socket->abort();
            delete o.socket.data();
        }
    }
    // This also deletes the sockets that acceptUpgrade() made its children. Their destroyed signal
    // still edits m_pendingUpgrades, so it has to happen here, before the members themselves are
    // destroyed.
    delete m_webSocketServer;
    qDeleteAll(findChildren<WebSocketGate *>(Qt::FindDirectChildrenOnly));
    if (m_server)
        m_server->close();
    qDeleteAll(findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly));
    delete m_server;
    m_held.clear();
    m_services.clear();
}

// An absent header and any scheme other than "Bearer " both give the error "missing", which
// verify() itself does not use. The 7 below is the length of that prefix.
JwtSigner::Verified LocalBackend::bearerClaims(const HttpRequest &request) const
{
    const QByteArray authorization = request.header("authorization");
    if (!authorization.startsWith("Bearer ")) {
        JwtSigner::Verified missing;
        missing.error = QStringLiteral("missing");
        return missing;
    }
    return m_jwt.verify(QString::fromLatin1(authorization.mid(7).trimmed()));
}

void LocalBackend::installDefaultServices()
{
    setService(std::make_unique<AuthService>());
    setService(std::make_unique<RestService>());
    setService(std::make_unique<RealtimeService>());
    setService(std::make_unique<StorageService>());
    setService(std::make_unique<FunctionsService>());
}

// Prepares the folder, the certificate, the listener and the WebSocket server in that order.
// m_server is set only once listening has worked, so after a failure m_error holds the reason and
// start() may be called again; after a success a second call is refused.
bool LocalBackend::start()
{
    if (m_server) {
        m_error = QStringLiteral("already started");
        return false;
    }

    QString stateDir = m_options.stateDir;
    if (stateDir.isEmpty()) {
        // Held as a member, because QTemporaryDir removes its folder when it is destroyed and the
        // CA file has to outlive this call.
        m_temporaryStateDir = std::make_unique<QTemporaryDir>();
        if (!m_temporaryStateDir->isValid()) {
            m_error = QStringLiteral("cannot make a temporary folder: %1").arg(m_temporaryStateDir->errorString());
            return false;
        }
        stateDir = m_temporaryStateDir->path();
    } else if (!prepareStateFolder(stateDir)) {
        return false;
    }

    m_caFilePath = QDir(stateDir).filePath(kCaFileName);
    // Either branch has to leave m_identity set, since the lines after it use it unchecked.
    if (keepsState()) {
        if (!restoreKeptState(stateDir))
            return false;
    } else {
        // generate() reports failure by throwing; it is turned into m_error here, as callers of
        // start() look at the returned bool.
        try {
            m_identity = TlsIdentity::generate(m_options.certificateValidFrom);
        } catch (const std::exception &e) {
            m_error = QString::fromUtf8(e.what());
            return false;
        }
    }
    if (!m_identity->writeCertificatePem(m_caFilePath, &m_error))
        return false;

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_identity->certificate());
    configuration.setPrivateKey(m_identity->privateKey());
    configuration.setEllipticCurves(TlsIdentity::keyExchangeGroups());

    // A client silent in its handshake is idle as well, so the idle timeout caps the handshake
    // timeout. With 10 s for the handshake and 3 s for idleness the handshake gets 3 s; with no
    // handshake timeout it also gets 3 s.
    TlsListener::Limits handshakes{m_options.handshakeTimeout, m_options.maxHandshakes};
    if (m_options.idleTimeout.count() > 0
        && (handshakes.handshakeTimeout.count() <= 0 || m_options.idleTimeout < handshakes.handshakeTimeout))
        handshakes.handshakeTimeout = m_options.idleTimeout;
    auto *server = new TlsListener(configuration, handshakes, this);
    connect(server, &TlsListener::secured, this, &LocalBackend::adopt);
    // Bound to the loopback address, so only programs on this machine can connect. With port 0 the
    // system picks a free port, which port() then reports.
    if (!server->listen(QHostAddress::LocalHost, m_options.port)) {
        m_error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(m_options.port).arg(server->errorString());
        delete server;
        return false;
    }
    m_server = server;

    // Non-secure, because TLS has already been dealt with by the time acceptUpgrade() hands a
    // socket over.
    m_webSocketServer = new QWebSocketServer(QStringLiteral("Tovel local backend"), QWebSocketServer::NonSecureMode, this);
    connect(m_webSocketServer, &QWebSocketServer::newConnection, this, &LocalBackend::acceptWebSockets);
    return true;
}

// Brings the backend back to its fresh state without closing the listener: the port, certificate
// and anon key stay, so an env file written earlier remains valid. Connections, WebSockets,
// routes, faults, the request log and the services are all dropped.
void LocalBackend::reset()
{
    // Writes answered before the reset are on disk and their answers out.
    syncJournals();
    ++m_generation;
    m_routes.clear();
    m_faults.clear();
    m_held.clear();
    m_requests.clear();
    m_requests.setLimits(m_options.requestLog);
    m_handled.clear();

    // A WebSocket still in its handshake is cut too; should its handshake
    // finish anyway, acceptWebSockets() finds no pending upgrade and drops it.
    const QList<PendingUpgrade> upgrading = std::exchange(m_pendingUpgrades, {});
    // The pointers in the list are live, as the destroyed handler set up in acceptUpgrade()
    // removes an entry along with its socket. The list was taken out first so that aborting cannot
    // change it under the loop.
    for (const PendingUpgrade &p : upgrading) {
        if (auto *socket = qobject_cast<QAbstractSocket *>(const_cast<QObject *>(p.socket)))
            socket->abort();
    }
    dropWebSockets();
    if (m_server)
        m_server->dropHandshakes();
    qDeleteAll(findChildren<WebSocketGate *>(Qt::FindDirectChildrenOnly));
    // The connections own their sockets; deleting them closes the sockets.
    qDeleteAll(findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly));

    // Disconnects every receiver of these four signals, so listeners have to connect again after a
    // reset.
    disconnect(this, &LocalBackend::requestReceived, nullptr, nullptr);
    disconnect(this, &LocalBackend::requestSuspended, nullptr, nullptr);
    disconnect(this, &LocalBackend::webSocketOpened, nullptr, nullptr);
    disconnect(this, &LocalBackend::logMessage, nullptr, nullptr);

    // A service put in through setService() is lost here as well and has to be installed again.
    // Pointers obtained from service() are no longer valid.
    m_services.clear();
    installDefaultServices();
    // The new services begin with an empty state, which is saved at once, so the folder does not
    // keep the state from before the reset.
    if (keepsState() && m_server) {
        for (const auto &service : m_services)
            service->restoreState({}, serviceFolder(*service));
        QString error;
        if (!saveState(&error))
            log(error);
    }
    // Nothing numbered before is left, so numbering starts over as after a start.
    m_nextId = 0;
    m_nextRequestId = 0;
    m_nextConnectionId = 0;
}

quint16 LocalBackend::port() const
{
    // 0 until start() has succeeded, so the addresses built from it are of use only after that.
    return m_server ? m_server->serverPort() : 0;
}

QUrl LocalBackend::baseUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port()));
}

QUrl LocalBackend::url(const QString &pathAndQuery) const
{
    // The text is appended as it is, so it has to begin with a slash; without one it would run
    // into the port number.
    return QUrl(baseUrl().toString() + pathAndQuery);
}

QUrl LocalBackend::webSocketUrl(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("wss://127.0.0.1:%1").arg(port()) + pathAndQuery);
}

// Call it after start(), which settles the port and the CA file's path. The values are quoted for
// a shell, so the file can be sourced even when a path holds spaces or quotes.
bool LocalBackend::writeEnvFile(const QString &path, QString *error) const
{
    QByteArray text;
    text += "SUPABASE_HOST=" + shellQuoted(baseUrl().toString()) + '\n';
    text += "SUPABASE_ANON_KEY=" + shellQuoted(m_anonKey) + '\n';
    text += "ORVO_TRUSTED_CA_FILE=" + shellQuoted(m_caFilePath) + '\n';
    // The public RSVP site is not served here; the demo's collaborator links
    // point at a test domain so that they can be copied and mailed.
    text += "RSVP_WEB_BASE_URL=" + shellQuoted(QStringLiteral("https://rsvp.orvo-tovel.test")) + '\n';
    // The documents' renderer is served here too, under /api/verify/; the
    // letters' public verification page is not, but the code an issued
    // letter prints and the console's link name the same test domain.
    text += "ORVO_RENDERER_BASE_URL=" + shellQuoted(baseUrl().toString()) + '\n';
    text += "ORVO_VERIFY_BASE_URL=" + shellQuoted(QStringLiteral("https://verify.orvo-tovel.test")) + '\n';

    return writePrivateFile(path, text, QStringLiteral("the env file"), error);
}

// moveToThread() takes an object's children along, but the services are held by m_services, so
// each is moved separately. Qt requires the call to come from the thread the objects live in now,
// and the backend must have no parent.
void LocalBackend::moveWithServicesToThread(QThread *thread)
{
    moveToThread(thread);
    for (const auto &service : m_services)
        service->moveToThread(thread);
}

void LocalBackend::setService(std::unique_ptr<Service> service)
{
    // Keeps one service per prefix: the old one is destroyed before the new one is added, so
    // pointers to it become invalid.
    std::erase_if(m_services, [&service](const auto &s) { return s->prefix() == service->prefix(); });
    service->m_backend = this;
    m_services.push_back(std::move(service));
}

// Matches the whole prefix exactly and gives null when there is none. m_services keeps ownership.
Service *LocalBackend::service(const QString &prefix) const
{
    for (const auto &s : m_services) {
        if (s->prefix() == prefix)
            return s.get();
    }
    return nullptr;
}

QList<QWebSocket *> LocalBackend::webSockets() const
{
    QList<QWebSocket *> open;
    for (const OpenWebSocket &o : m_webSocketsOpen) {
        if (o.socket)
            open.append(o.socket);
    }
    return open;
}

int LocalBackend::handshakesUnderWay() const
{
    return m_server ? m_server->handshakesUnderWay() : 0;
}

// Drops the open WebSockets under a path, or all of them for an empty prefix, and returns how
// many. It walks a copy, since abort() and forgetWebSocket() can both change m_webSocketsOpen.
int LocalBackend::dropWebSockets(const QString &pathPrefix)
{
    int dropped = 0;
    const QList<OpenWebSocket> open = m_webSocketsOpen;
    for (const OpenWebSocket &o : open) {
        if (o.socket && (pathPrefix.isEmpty() || pathHasPrefix(o.path, pathPrefix))) {
            o.socket->abort();
            // An aborted socket does not always report its disconnection.
            forgetWebSocket(o.socket);
            ++dropped;
        }
    }
    return dropped;
}

void LocalBackend::log(const QString &line)
{
    emit logMessage(line);
}

void LocalBackend::adopt(QSslSocket *socket)
{
    // All connections share this one budget object, so a changed bound reaches those already open.
    // The other limits are copied into each connection and stay fixed for its life.
    m_bodyBudget->maxBytes = m_options.maxBodyBytesInFlight;
    const HttpLimits limits{m_options.maxHeadBytes, m_options.maxBodyBytes, m_options.requestTimeout,
                            m_options.idleTimeout, m_bodyBudget, m_options.maxPendingWriteBytes};
    auto *connection = new HttpConnection(socket, ++m_nextConnectionId, limits, this);
    connect(connection, &HttpConnection::requestReceived, this,
            [this, connection](const HttpRequest &request, quint64 exchange) { onRequest(connection, request, exchange); });
    connect(connection, &HttpConnection::requestRejected, this, [this](int status, const QByteArray &reason) {
        log(QStringLiteral("refused a request: %1 %2").arg(status).arg(QString::fromLatin1(reason)));
    });
    // Started only after both signals are connected, so that no request or refusal is emitted
    // unheard.
    connection->start();
}

// False means the socket was not taken and the connection still has it. True means it has left the
// connection, even if it was then dropped, so no HTTP answer can go out on that connection any
// more.
bool LocalBackend::acceptUpgrade(HttpConnection *connection, quint64 exchange, const HttpRequest &request,
                                 WebSocketHandler handler)
{
    if (!connection || !m_webSocketServer)
        return false;
    QSslSocket *client = connection->takeUpgradeSocket(exchange);
    if (!client)
        return false;
    // The frames pass a gate checking what Qt's server does not (masks, sizes).
    QTcpSocket *socket = WebSocketGate::open(client, m_options.maxWebSocketMessageBytes, this);
    if (!socket) {
        qWarning("local backend: no socket pair for a WebSocket; dropping it");
        // takeUpgradeSocket() gave the socket up without a parent, so it has to be deleted here.
        client->abort();
        client->deleteLater();
        return true;
    }
    // The WebSocket server reads the handshake itself; the socket stays its
    // child for the socket's whole life (QWebSocket does not take it over).
    socket->setParent(m_webSocketServer);
    // Recorded before handleConnection(), so that the entry is in place when acceptWebSockets()
    // looks for this peer port.
    m_pendingUpgrades.append(PendingUpgrade{socket, socket->peerPort(), request, std::move(handler)});
    // Without this, an entry whose handshake failed would stay and could match a later socket with
    // the same port. The captured pointer is only compared, never followed, as the socket is being
    // destroyed by then.
    connect(socket, &QObject::destroyed, this, [this, socket] {
        m_pendingUpgrades.removeIf([socket](const PendingUpgrade &p) { return p.socket == socket; });
    });
    m_webSocketServer->handleConnection(socket);
    return true;
}

void LocalBackend::acceptWebSockets()
{
    // One signal may stand for several finished handshakes, so the queue is emptied each time.
    while (m_webSocketServer->hasPendingConnections()) {
        QWebSocket *socket = m_webSocketServer->nextPendingConnection();
        // QWebSocket does not give access to the TCP socket beneath it, so the peer port links it
        // to the request and handler stored by acceptUpgrade().
        const auto it = std::find_if(m_pendingUpgrades.begin(), m_pendingUpgrades.end(),
                                     [socket](const PendingUpgrade &p) { return p.peerPort == socket->peerPort(); });
        if (it == m_pendingUpgrades.end()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Copied and erased before any listener or handler runs, because those may change
        // m_pendingUpgrades, for instance through reset(), and leave the iterator dangling.
        const PendingUpgrade upgrade = *it;
        m_pendingUpgrades.erase(it);

        socket->setParent(this);
        m_webSocketsOpen.append(OpenWebSocket{socket, upgrade.request.path});
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { forgetWebSocket(socket); });
        // Listeners hear of the socket before its handler can send or close anything on it.
        emit webSocketOpened(socket, upgrade.request);
        if (!upgrade.handler)
            continue;
        try {
            upgrade.handler(socket, upgrade.request);
        } catch (...) {
            // Must not unwind into Qt's event loop; the client sees the socket drop.
            qWarning("local backend: a WebSocket handler threw; dropping the socket");
            socket->abort();
            forgetWebSocket(socket);
        }
    }
}

// May run twice for one socket, from the disconnected signal and from the code that aborted it.
// The second call finds no entry, and repeated deleteLater() calls still delete the object once.
// Deletion is deferred because the socket may be emitting a signal right now.
void LocalBackend::forgetWebSocket(QWebSocket *socket)
{
    m_webSocketsOpen.removeIf([socket](const OpenWebSocket &o) { return o.socket == socket; });
    socket->deleteLater();
}

} // namespace orvo::localbackend
