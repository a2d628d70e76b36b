// A soak of the stand-in as a demo or a test binary runs it for hours: the
// executable in its own process with the demo workspace and a state folder,
// then, from this process, many REST clients, many WebSocket clients and one
// sender flooding a channel with large broadcasts. Prints the stand-in's
// resident memory after the warm-up, at the end (and its peak) and after the
// clients left, and the rate of procedure calls it answers and keeps (POST,
// so each one goes through the save before its answer).
//
//   build/bin/tovel_stand_in_soak [--seconds 60] [--rest 200] [--websockets 200]
//
// Not a CTest test: a measurement, quoted with the machine's load average.

#include "support/DriverKit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using orvo::bench::loadAverage;
using orvo::bench::residentKiB;
using orvo::bench::runEventsFor;
using orvo::bench::say;

// Where the clients connect and with what key. Each client keeps its own copy, so port, anonKey
// and tls have to be filled in before the first client is constructed; a later change to main's
// target would not reach it.
struct SoakTarget {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    QByteArray anonKey;
    QSslConfiguration tls;
};

// The rate phase runs Writes and then Reads on separate sets of connections so that each gets its
// own figure; the long soak uses Mixed.
enum class SoakTraffic { Mixed, Writes, Reads };

// One keep-alive HTTP/1.1 connection sending its next request when the last
// answer has arrived whole: procedure calls (POST), table reads (GET) or, in
// turn, both.
class SoakHttpClient : public QObject
{
public:
    SoakHttpClient(const SoakTarget &target, SoakTraffic traffic, QObject *parent)
        : QObject(parent), m_target(target), m_traffic(traffic)
    {
        // Waits for encrypted and not for connected, because the TLS handshake has still to run
        // once the TCP connection is up. After a reconnect the same signal starts the request
        // cycle again.
        connect(&m_socket, &QSslSocket::encrypted, this, &SoakHttpClient::sendNext);
        connect(&m_socket, &QSslSocket::readyRead, this, &SoakHttpClient::read);
        // A connection closed by the other side is opened again after 100 ms, which keeps a
        // refusing server from being hit in a tight loop. m_stopped tells that case from the
        // client's own stop().
        connect(&m_socket, &QSslSocket::disconnected, this, [this] {
            if (!m_stopped)
                QTimer::singleShot(100, this, &SoakHttpClient::start);
        });
    }

    void start()
    {
        // Drops what is left of an answer cut off by a disconnect. Kept, those bytes would stand
        // in front of the first answer on the new connection and spoil both its length and its
        // status check.
        m_buffer.clear();
        m_socket.setSslConfiguration(m_target.tls);
        m_socket.connectToHostEncrypted(m_target.host, m_target.port);
    }
    void stop()
    {
        // Set before abort(), since abort() can emit disconnected at once and the handler would
        // then schedule a reconnect.
        m_stopped = true;
        m_socket.abort();
    }
    // Answers with a 2xx status count here and those with another status in failed. A request
    // whose connection drops before its answer is whole counts in neither.
    qint64 answered = 0;
    qint64 failed = 0;

private:
    void sendNext()
    {
        if (m_stopped || !m_socket.isEncrypted())
            return;
        // m_sent moves on only under Mixed, because the conditions before it decide the other two
        // kinds. It is tested before it is raised: request 0 is a POST, request 1 a GET, request 2
        // a POST. The count survives a reconnect, so the turns go on where they were.
        const bool write = m_traffic == SoakTraffic::Writes || (m_traffic == SoakTraffic::Mixed && m_sent++ % 2 == 0);
        QByteArray request;
        if (write) {
            const QByteArray body = R"({"p_email":"soak@orvo-demo.test"})";
            // The length is taken from the body's bytes, 33 for this one. It has to match exactly,
            // or the receiver would wait for more or read the rest as the start of another request
            // on the same keep-alive connection.
            request = "POST /rest/v1/rpc/orvo_check_email_eligible_for_login HTTP/1.1\r\nContent-Type: application/json\r\n"
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            request += "Host: 127.0.0.1\r\napikey: " + m_target.anonKey + "\r\n\r\n" + body;
        } else {
            request = "GET /rest/v1/orvo_tenants?select=id HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + m_target.anonKey
                + "\r\n\r\n";
        }
        m_socket.write(request);
    }

    void read()
    {
        // readyRead says only that some bytes came. An answer may arrive in several pieces, so
        // they are gathered until wholeAnswerLength finds a complete one; a negative result leaves
        // the buffer as it is for the next signal.
        m_buffer += m_socket.readAll();
        for (;;) {
            const qsizetype whole = orvo::bench::wholeAnswerLength(m_buffer);
            if (whole < 0)
                return;
            // The status has to be read before the answer is removed from the buffer. The prefix
            // matches 200 or 204, for example, but not 404.
            const bool ok = m_buffer.startsWith("HTTP/1.1 2");
            m_buffer.remove(0, whole);
            (ok ? answered : failed) += 1;
            sendNext();
        }
    }

    SoakTarget m_target;
    SoakTraffic m_traffic;
    QSslSocket m_socket;
    QByteArray m_buffer;
    qint64 m_sent = 0;
    bool m_stopped = false;
};

// A realtime client on one channel: joins, sends a small broadcast every few
// seconds (the others on the channel get it) and heartbeats.
class SoakWebSocketClient : public QObject
{
public:
    // The payload is broadcastBytes times the letter x, one byte each in UTF-8, so the argument is
    // the size of the text alone. The JSON around it comes on top in every frame.
    SoakWebSocketClient(const SoakTarget &target, QString topic, int broadcastBytes, QObject *parent)
        : QObject(parent), m_target(target), m_topic(std::move(topic)), m_payload(broadcastBytes, u'x')
    {
        // The channel is joined as soon as the socket is open. "self": false asks that a sender's
        // own broadcasts not be sent back to it, so what it receives comes from the others or is a
        // reply.
        connect(&m_socket, &QWebSocket::connected, this, [this] {
            send(QStringLiteral("phx_join"),
                 QJsonObject{{"config", QJsonObject{{"broadcast", QJsonObject{{"self", false}}}}}}, m_topic);
        });
        // Counts frames without parsing them, so replies to joins and heartbeats are in the figure
        // along with broadcasts.
        connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &) { ++received; });
        connect(&m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &) { ++received; });
        connect(&m_heartbeat, &QTimer::timeout, this,
                [this] { send(QStringLiteral("heartbeat"), {}, QStringLiteral("phoenix")); });
    }

    void start()
    {
        m_socket.setSslConfiguration(m_target.tls);
        m_socket.open(QUrl(QStringLiteral("wss://%1:%2/realtime/v1/websocket?apikey=%3&vsn=1.0.0")
                               .arg(m_target.host)
                               .arg(m_target.port)
                               .arg(QString::fromLatin1(m_target.anonKey))));
        m_heartbeat.start(25000);
    }
    void stop()
    {
        m_heartbeat.stop();
        m_socket.abort();
    }
    // Sends one broadcast unless the socket still holds more than `backlog` bytes.
    bool broadcast(qint64 backlog)
    {
        // The backlog is compared before the frame is queued, so the queue can pass the limit by
        // one frame. Without this check a sender faster than its peer would pile up frames in this
        // process's own memory. Returning false also before the connection is up lets callers loop
        // on the result.
        if (m_socket.state() != QAbstractSocket::ConnectedState || m_socket.bytesToWrite() > backlog)
            return false;
        send(QStringLiteral("broadcast"), QJsonObject{{"type", "broadcast"}, {"event", "soak"},
                                                      {"payload", QJsonObject{{"text", m_payload}}}},
             m_topic);
        ++sent;
        return true;
    }

    qint64 received = 0;
    qint64 sent = 0;

private:
    void send(const QString &event, const QJsonObject &payload, const QString &topic)
    {
        // Each frame gets a fresh ref, counted up per client from 1, shared by joins, broadcasts
        // and heartbeats.
        const QJsonObject frame{{"topic", topic}, {"event", event}, {"payload", payload},
                                {"ref", QString::number(++m_ref)}};
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }

    SoakTarget m_target;
    QString m_topic;
    QString m_payload;
    QWebSocket m_socket;
    QTimer m_heartbeat;
    qint64 m_ref = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Length of the soak."),
                                           QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption restOption(QStringLiteral("rest"), QStringLiteral("REST clients."), QStringLiteral("N"),
                                        QStringLiteral("200"));
    const QCommandLineOption webSocketsOption(QStringLiteral("websockets"), QStringLiteral("WebSocket clients."),
                                              QStringLiteral("N"), QStringLiteral("200"));
    parser.addOptions({secondsOption, restOption, webSocketsOption});
    parser.addHelpOption();
    parser.process(app);
    // At least 15 seconds, so that the loop below passes the warm-up mark at 10 and has a warm
    // value to compare with. Text that is no number gives 0 and so 15 as well.
    const int seconds = std::max(parser.value(secondsOption).toInt(), 15);
    const int restClients = parser.value(restOption).toInt();
    const int webSocketClients = parser.value(webSocketsOption).toInt();

    QTemporaryDir folder;
    QProcess standIn;
    standIn.setStandardOutputFile(QProcess::nullDevice());
    standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QHash<QByteArray, QByteArray> env =
        orvo::bench::startDemoStandIn(standIn, QStringLiteral(TOVEL_LOCAL_BACKEND_EXE), folder.path());
    SoakTarget target;
    target.port = quint16(QUrl(QString::fromUtf8(env.value("SUPABASE_HOST"))).port());
    target.anonKey = env.value("SUPABASE_ANON_KEY");
    target.tls = QSslConfiguration::defaultConfiguration();
    // The CA named in the env file is added to the system's own, so that a certificate it signed
    // passes verification. If the handshake failed, encrypted would not fire and no request would
    // go out.
    target.tls.addCaCertificates(QSslCertificate::fromPath(QString::fromUtf8(env.value("ORVO_TRUSTED_CA_FILE"))));
    if (target.port == 0 || target.anonKey.isEmpty()) {
        say(QStringLiteral("no env file from the stand-in"));
        return 1;
    }
    const qint64 pid = standIn.processId();
    say(QStringLiteral("stand-in pid %1 on port %2; load average %3").arg(pid).arg(target.port).arg(loadAverage()));
    say(QStringLiteral("RSS after start: %1 MiB").arg(residentKiB(pid) / 1024.0, 0, 'f', 1));

    // Procedure calls kept before they are answered, from a few connections,
    // then table reads the same way for comparison.
    for (const SoakTraffic traffic : {SoakTraffic::Writes, SoakTraffic::Reads}) {
        std::vector<std::unique_ptr<SoakHttpClient>> writers;
        for (int i = 0; i < 8; ++i) {
            writers.push_back(std::make_unique<SoakHttpClient>(target, traffic, nullptr));
            writers.back()->start();
        }
        // Two seconds for the handshakes and the first answers. What was answered by then is taken
        // off below, so that connecting does not lower the rate: 4,000 before and 24,000 after 10
        // s give 2,000/s. The refused count is not reduced in this way and covers the warm-up too.
        runEventsFor(2000);
        qint64 before = 0;
        for (const auto &w : writers)
            before += w->answered;
        QElapsedTimer timer;
        timer.start();
        runEventsFor(10000);
        qint64 after = 0;
        qint64 failed = 0;
        for (const auto &w : writers) {
            after += w->answered;
            failed += w->failed;
            w->stop();
        }
        say(QStringLiteral("%1: %2/s over %3 s, %4 refused")
                .arg(traffic == SoakTraffic::Writes ? QStringLiteral("rpc writes (POST, state folder)")
                                                    : QStringLiteral("table reads (GET)"))
                .arg(double(after - before) * 1000.0 / double(timer.elapsed()), 0, 'f', 0)
                .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                .arg(failed));
    }

    std::vector<std::unique_ptr<SoakHttpClient>> rest;
    for (int i = 0; i < restClients; ++i) {
        rest.push_back(std::make_unique<SoakHttpClient>(target, SoakTraffic::Mixed, nullptr));
        rest.back()->start();
    }
    std::vector<std::unique_ptr<SoakWebSocketClient>> sockets;
    for (int i = 0; i < webSocketClients; ++i) {
        sockets.push_back(std::make_unique<SoakWebSocketClient>(target, QStringLiteral("realtime:soak"), 200, nullptr));
        sockets.back()->start();
    }
    SoakWebSocketClient flooder(target, QStringLiteral("realtime:flood"), 100 * 1024, nullptr);
    flooder.start();
    QTimer flood;
    QObject::connect(&flood, &QTimer::timeout, &flooder, [&flooder] {
        // Refills the queue every 5 ms until it holds more than 1 MiB. With frames a little over
        // 100 KiB and nothing drained meanwhile, that is eleven: ten come to just under the limit,
        // so one more is let in.
        while (flooder.broadcast(1024 * 1024)) {
        }
    });
    flood.start(5);
    // Each WebSocket client broadcasts to the others every five seconds.
    int turn = 0;
    QTimer chatter;
    QObject::connect(&chatter, &QTimer::timeout, &app, [&sockets, &turn] {
        // Spreads the senders over 50 ticks of 100 ms. With 200 clients, tick 0 sends from 0, 50,
        // 100 and 150, tick 1 from 1, 51, 101 and 151, and tick 50 starts again at 0, so each has
        // its turn every 5 s.
        for (std::size_t i = turn % 50; i < sockets.size(); i += 50)
            sockets[i]->broadcast(64 * 1024);
        ++turn;
    });
    chatter.start(100);

    const int warmUp = 10;
    qint64 peak = 0;
    qint64 warm = 0;
    for (int s = 1; s <= seconds; ++s) {
        runEventsFor(1000);
        const qint64 rss = residentKiB(pid);
        // The peak is the highest of the samples taken once a second, so a shorter spike between
        // two of them does not show.
        peak = std::max(peak, rss);
        if (s == warmUp)
            warm = rss;
        if (s % 10 == 0)
            say(QStringLiteral("  %1 s: RSS %2 MiB").arg(s).arg(rss / 1024.0, 0, 'f', 1));
    }
    // Memory, load and counters are read while the clients are still connected, since stopping
    // them first would change the first two.
    const qint64 end = residentKiB(pid);
    const QString loadAtEnd = loadAverage();
    qint64 answered = 0;
    qint64 failed = 0;
    for (const auto &c : rest) {
        answered += c->answered;
        failed += c->failed;
    }
    qint64 socketFrames = 0;
    for (const auto &c : sockets)
        socketFrames += c->received;

    flood.stop();
    chatter.stop();
    flooder.stop();
    for (const auto &c : rest)
        c->stop();
    for (const auto &c : sockets)
        c->stop();
    runEventsFor(5000);
    const qint64 afterLeaving = residentKiB(pid);

    say(QStringLiteral("soak: %1 REST clients, %2 WebSocket clients, 1 flooding sender for %3 s")
            .arg(restClients)
            .arg(webSocketClients)
            .arg(seconds));
    say(QStringLiteral("  REST answers %1 (%2/s), refused %3; WebSocket frames received %4; flood broadcasts sent %5")
            .arg(answered)
            .arg(double(answered) / seconds, 0, 'f', 0)
            .arg(failed)
            .arg(socketFrames)
            .arg(flooder.sent));
    say(QStringLiteral("  RSS after warm-up (%1 s) %2 MiB, at the end %3 MiB (end - warm-up %4 MiB), peak %5 MiB, "
                       "5 s after the clients left %6 MiB")
            .arg(warmUp)
            .arg(warm / 1024.0, 0, 'f', 1)
            .arg(end / 1024.0, 0, 'f', 1)
            .arg((end - warm) / 1024.0, 0, 'f', 1)
            .arg(peak / 1024.0, 0, 'f', 1)
            .arg(afterLeaving / 1024.0, 0, 'f', 1));
    say(QStringLiteral("  load average at the end: %1").arg(loadAtEnd));

    // Asks the process to end and forces it only after 10 s.
    standIn.terminate();
    if (!standIn.waitForFinished(10000))
        standIn.kill();
    return 0;
}
