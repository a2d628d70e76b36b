// Peers that hold TLS handshakes open and open a new one the moment one is
// dropped: a real client among them is still served, and soon.
#include "LocalBackendTestSupport.h"

#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvo::localbackend::test {
namespace {

// Far more than a handshake takes here, far less than the handshake
// time-out: a client served within it did not wait for the flood to go.
constexpr auto kAmongPeersServedWithin = 3s;
constexpr int kRequestsAmongPeers = 10;

enum class Attack { Silent, HelloThenNothing, ByteASecond };

// The peers, on a thread of their own with plain sockets: each connects,
// sends what its attack sends, reads and drops whatever comes, and
// connects again as soon as it is dropped.
class Flood
{
public:
    Flood(Attack attack, int peers, quint16 port, QByteArray hello)
        : m_attack(attack)
        , m_port(port)
        , m_hello(std::move(hello))
        , m_thread([this, peers] { run(peers); })
    {
    }
    ~Flood()
    {
        m_stop = true;
        m_thread.join();
    }
    Flood(const Flood &) = delete;
    Flood &operator=(const Flood &) = delete;

    int connections() const { return m_connections; }
    int drops() const { return m_drops; }

private:
    using Clock = std::chrono::steady_clock;
    struct Peer {
        int fd = -1;
        bool connected = false;
        qsizetype sent = 0;
        Clock::time_point nextByte;
    };

    void open(Peer &peer) const
    {
        peer = Peer();
        peer.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(peer.fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
            ::close(peer.fd);
            peer.fd = -1;
        }
    }

    void sendBytes(Peer &peer, qsizetype count)
    {
        const ssize_t n = ::send(peer.fd, m_hello.constData() + peer.sent, size_t(count), MSG_NOSIGNAL);
        if (n > 0)
            peer.sent += n;
    }

    void run(int count)
    {
        std::vector<Peer> peers(static_cast<size_t>(count));
        std::vector<pollfd> polled;
        char scratch[4096];
        while (!m_stop) {
            polled.clear();
            for (Peer &peer : peers) {
                if (peer.fd < 0)
                    open(peer);
                polled.push_back(pollfd{peer.fd, short(peer.connected ? POLLIN : POLLOUT), 0});
            }
            ::poll(polled.data(), nfds_t(polled.size()), 50);
            const Clock::time_point now = Clock::now();
            for (size_t i = 0; i < peers.size(); ++i) {
                Peer &peer = peers[i];
                if (peer.fd < 0)
                    continue;
                const short events = polled[i].revents;
                bool gone = (events & (POLLERR | POLLHUP)) != 0;
                if (!gone && !peer.connected && (events & POLLOUT)) {
                    int error = 0;
                    socklen_t length = sizeof error;
                    ::getsockopt(peer.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                    gone = error != 0;
                    if (!gone) {
                        peer.connected = true;
                        ++m_connections;
                        if (m_attack == Attack::HelloThenNothing)
                            sendBytes(peer, m_hello.size());
                    }
                }
                if (!gone && (events & POLLIN)) {
                    const ssize_t n = ::recv(peer.fd, scratch, sizeof scratch, 0);
                    gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
                }
                if (!gone && peer.connected && m_attack == Attack::ByteASecond && peer.sent < m_hello.size()
                    && now >= peer.nextByte) {
                    sendBytes(peer, 1);
                    peer.nextByte = now + 1s;
                }
                if (gone) {
                    ::close(peer.fd);
                    peer.fd = -1;
                    ++m_drops;
                }
            }
        }
        for (Peer &peer : peers) {
            if (peer.fd >= 0)
                ::close(peer.fd);
        }
    }

    const Attack m_attack;
    const quint16 m_port;
    const QByteArray m_hello;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_drops{0};
    std::thread m_thread;
};

// The first TLS record a real client sends: its hello.
QByteArray clientHello(const QSslConfiguration &configuration)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return {};
    QSslSocket client;
    client.setSslConfiguration(configuration);
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.serverPort());
    QByteArray hello;
    QTcpSocket *accepted = nullptr;
    orvo::test::waitUntil([&] {
        if (!accepted)
            accepted = server.nextPendingConnection();
        if (accepted)
            hello += accepted->readAll();
        return hello.size() >= 5 && hello.size() >= 5 + ((uchar(hello[3]) << 8) | uchar(hello[4]));
    }, kFinishes);
    client.abort();
    return hello.size() >= 5 ? hello.left(5 + ((uchar(hello[3]) << 8) | uchar(hello[4]))) : QByteArray();
}

struct FloodCase {
    const char *name;
    Attack attack;
    int peers;
};

class HandshakeFloodTest : public ::testing::TestWithParam<FloodCase>
{
protected:
    void SetUp() override
    {
        m_backend = std::make_unique<LocalBackend>();
        ASSERT_TRUE(m_backend->start()) << m_backend->errorString().toStdString();
        m_backend->answer(RequestMatch::exact("GET", "/rest/v1/ping"), HttpResponse::text(200, "pong"));
        m_trusted = TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(m_backend->caFilePath()));
        // The stand-in answers beside this thread, as the hosted service does.
        m_thread.start();
        m_backend->moveWithServicesToThread(&m_thread);
    }

    void TearDown() override
    {
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(
            m_backend.get(), [this, home] { m_backend->moveWithServicesToThread(home); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        m_backend.reset();
    }

    // A request on a connection of its own, as a client opens one; whether
    // it was answered in time.
    bool served() const
    {
        QSslSocket socket;
        socket.setSslConfiguration(m_trusted);
        QByteArray received;
        QObject::connect(&socket, &QSslSocket::readyRead, &socket, [&] { received += socket.readAll(); });
        QObject::connect(&socket, &QSslSocket::encrypted, &socket, [&] {
            socket.write("GET /rest/v1/ping HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + m_backend->anonKey().toUtf8()
                         + "\r\n\r\n");
        });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_backend->port());
        const bool answered = orvo::test::waitUntil([&] { return received.endsWith("pong"); }, kAmongPeersServedWithin);
        socket.abort();
        return answered;
    }

    std::unique_ptr<LocalBackend> m_backend;
    QSslConfiguration m_trusted;
    QThread m_thread;
};

TEST_P(HandshakeFloodTest, ARealClientAmongThePeersIsServed)
{
    const QByteArray hello = clientHello(m_trusted);
    ASSERT_GT(hello.size(), 5);
    Flood flood(GetParam().attack, GetParam().peers, m_backend->port(), hello);
    // Every peer in, and more than the handshakes the stand-in holds.
    ASSERT_TRUE(orvo::test::waitUntil([&] { return flood.connections() >= GetParam().peers; }, kFinishes));
    int answered = 0;
    for (int round = 0; round < kRequestsAmongPeers; ++round)
        answered += served() ? 1 : 0;
    EXPECT_EQ(answered, kRequestsAmongPeers) << "connections " << flood.connections() << ", dropped " << flood.drops();
}

INSTANTIATE_TEST_SUITE_P(
    Floods, HandshakeFloodTest,
    ::testing::Values(FloodCase{"SilentAndReconnecting", Attack::Silent, 520},
                      FloodCase{"HelloThenNothing", Attack::HelloThenNothing, 2000},
                      FloodCase{"OneByteASecond", Attack::ByteASecond, 2000}),
    [](const ::testing::TestParamInfo<FloodCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::localbackend::test
