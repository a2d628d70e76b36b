// State-changing writes against the stand-in executable as a load test sends
// them: the demo with a state folder in its own process, 100 keep-alive
// clients renaming one group (orvo_console_update_group) as fast as they are
// answered, each answer kept before it goes out. Prints the writes per
// second and the latency percentiles; then goes on to 100,000 writes in all,
// kills the stand-in (SIGKILL: nothing folded at the end) and times its next
// start on the same folder, and the one after a clean stop.
//
//   build-release/bin/tovel_stand_in_writes [--seconds 20] [--clients 100] [--writes 100000]
//
// Not a CTest test: a measurement, quoted from a Release build with the
// machine's load average. Goals: >= 2,000 writes/s with p99 < 100 ms, and a
// start after 100,000 journalled writes under 1 s.

#include "support/DriverKit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

namespace {

using orvo::bench::loadAverage;
using orvo::bench::readEnvFile;
using orvo::bench::runEventsFor;
using orvo::bench::say;

constexpr char kAnonKey[] = "stand-in-writes-bench";
constexpr char kEmail[] = "demo@orvo-tovel.test";

struct Target {
    quint16 port = 0;
    QSslConfiguration tls;
};

// One keep-alive HTTPS connection sending its next request once the last
// answer has arrived whole, timing each.
class Client
{
public:
    Client(const Target &target, QByteArray request) : m_target(target), m_request(std::move(request))
    {
        QObject::connect(&m_socket, &QSslSocket::encrypted, &m_socket, [this] { send(); });
        QObject::connect(&m_socket, &QSslSocket::readyRead, &m_socket, [this] { read(); });
    }
    void start()
    {
        m_socket.setSslConfiguration(m_target.tls);
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_target.port);
    }
    void stop()
    {
        m_stopped = true;
        m_socket.abort();
    }

    QString error() const { return m_socket.errorString(); }
    bool repeat = true;
    bool measuring = false;
    qint64 answered = 0;
    qint64 failed = 0;
    std::vector<qint64> latenciesUs;
    QByteArray lastAnswer;

private:
    void send()
    {
        if (m_stopped)
            return;
        m_clock.start();
        m_socket.write(m_request);
    }
    void read()
    {
        m_buffer += m_socket.readAll();
        for (;;) {
            const qsizetype whole = orvo::bench::wholeAnswerLength(m_buffer);
            if (whole < 0)
                return;
            const bool ok = m_buffer.startsWith("HTTP/1.1 2");
            lastAnswer = m_buffer.left(whole);
            m_buffer.remove(0, whole);
            (ok ? answered : failed) += 1;
            if (measuring)
                latenciesUs.push_back(m_clock.nsecsElapsed() / 1000);
            if (repeat)
                send();
        }
    }

    Target m_target;
    QByteArray m_request;
    QSslSocket m_socket;
    QByteArray m_buffer;
    QElapsedTimer m_clock;
    bool m_stopped = false;
};

QByteArray post(const QString &path, const QJsonObject &body, const QString &bearer)
{
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    QByteArray request = "POST " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        + "apikey: " + kAnonKey + "\r\n";
    if (!bearer.isEmpty())
        request += "Authorization: Bearer " + bearer.toUtf8() + "\r\n";
    return request + "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
}

// One request on a connection of its own; the answer's body.
std::optional<QByteArray> once(const Target &target, const QByteArray &request)
{
    Client client(target, request);
    client.repeat = false;
    client.start();
    for (int waited = 0; client.answered + client.failed == 0 && waited < 20000; waited += 10)
        runEventsFor(10);
    client.stop();
    if (client.answered == 0) {
        say(QStringLiteral("no answer to %1: %2 %3")
                .arg(QString::fromUtf8(request.left(request.indexOf('\r'))), client.error(),
                     QString::fromUtf8(client.lastAnswer.left(300))));
        return std::nullopt;
    }
    return client.lastAnswer.mid(client.lastAnswer.indexOf("\r\n\r\n") + 4);
}

// The stand-in executable with the demo on `stateDir`, its log kept.
class StandIn
{
public:
    StandIn(const QString &executable, const QString &stateDir, const QString &envFile)
    {
        QFile::remove(envFile);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                         [this] { log += process.readAllStandardOutput(); });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        process.start(executable, {QStringLiteral("--demo"), QStringLiteral("--state-dir"), stateDir,
                                   QStringLiteral("--anon-key"), QString::fromLatin1(kAnonKey),
                                   QStringLiteral("--env-file"), envFile});
        // Started once it has written its env file: it serves from then on.
        while (!QFile::exists(envFile) && clock.elapsed() < 60000 && process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        startedInMs = clock.elapsed();
        const QHash<QByteArray, QByteArray> env = readEnvFile(envFile);
        target.port = quint16(QUrl(QString::fromUtf8(env.value("SUPABASE_HOST"))).port());
        target.tls = QSslConfiguration::defaultConfiguration();
        target.tls.addCaCertificates(QSslCertificate::fromPath(QString::fromUtf8(env.value("ORVO_TRUSTED_CA_FILE"))));
    }
    ~StandIn() { stop(); }
    void kill()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(20000);
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(20000))
            process.kill();
    }
    QString signIn()
    {
        if (!once(target, post(QStringLiteral("/auth/v1/otp"), {{"email", kEmail}}, {})))
            return {};
        const QRegularExpression line(QStringLiteral("sign-in code for %1: (\\d+)").arg(QLatin1String(kEmail)));
        QString code;
        for (int waited = 0; code.isEmpty() && waited < 20000; waited += 10) {
            runEventsFor(10);
            code = line.match(QString::fromUtf8(log)).captured(1);
        }
        const std::optional<QByteArray> verified = once(
            target, post(QStringLiteral("/auth/v1/verify"), {{"type", "email"}, {"email", kEmail}, {"token", code}}, {}));
        return verified ? QJsonDocument::fromJson(*verified).object().value("access_token").toString() : QString();
    }

    QProcess process;
    QByteArray log;
    Target target;
    qint64 startedInMs = -1;
};

qint64 percentile(std::vector<qint64> &values, double p)
{
    if (values.empty())
        return -1;
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size())));
    std::nth_element(values.begin(), values.begin() + qsizetype(at), values.end());
    return values[at];
}

qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Length of the measured run."),
                                           QStringLiteral("S"), QStringLiteral("20"));
    const QCommandLineOption clientsOption(QStringLiteral("clients"), QStringLiteral("Concurrent clients."),
                                           QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption writesOption(QStringLiteral("writes"), QStringLiteral("Writes in all before the kill."),
                                          QStringLiteral("N"), QStringLiteral("100000"));
    parser.addOptions({secondsOption, clientsOption, writesOption});
    parser.addHelpOption();
    parser.process(app);
    const int seconds = std::max(parser.value(secondsOption).toInt(), 1);
    const int clientCount = std::max(parser.value(clientsOption).toInt(), 1);
    const qint64 writesInAll = parser.value(writesOption).toLongLong();

    QTemporaryDir folder;
    const QString stateDir = folder.filePath(QStringLiteral("state"));
    const QString envFile = folder.filePath(QStringLiteral("env"));
    const QString executable = QStringLiteral(TOVEL_LOCAL_BACKEND_EXE);
    say(QStringLiteral("stand-in %1; load average %2").arg(executable, loadAverage()));

    auto standIn = std::make_unique<StandIn>(executable, stateDir, envFile);
    say(QStringLiteral("first start (demo seeded): %1 ms").arg(standIn->startedInMs));
    const QString token = standIn->signIn();
    const std::optional<QByteArray> groups =
        token.isEmpty() ? std::nullopt
                        : once(standIn->target, post(QStringLiteral("/rest/v1/rpc/orvo_console_list_groups"), {}, token));
    const QString groupId =
        groups ? QJsonDocument::fromJson(*groups).array().at(0)[QStringLiteral("group_id")].toString() : QString();
    if (groupId.isEmpty()) {
        say(QStringLiteral("could not sign in and find a group (token %1; %2)")
                .arg(token.isEmpty() ? QStringLiteral("none") : QStringLiteral("given"),
                     QString::fromUtf8(groups.value_or("no answer"))));
        return 1;
    }

    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < clientCount; ++i) {
        clients.push_back(std::make_unique<Client>(
            standIn->target,
            post(QStringLiteral("/rest/v1/rpc/orvo_console_update_group"),
                 {{"p_group_id", groupId}, {"p_name", QStringLiteral("Renamed by client %1").arg(i)}}, token)));
        clients.back()->start();
    }
    const auto answered = [&clients] {
        qint64 n = 0;
        for (const auto &c : clients)
            n += c->answered;
        return n;
    };
    runEventsFor(2000);
    for (const auto &c : clients)
        c->measuring = true;
    const qint64 before = answered();
    QElapsedTimer timer;
    timer.start();
    runEventsFor(seconds * 1000);
    const qint64 elapsed = timer.elapsed();
    std::vector<qint64> latencies;
    qint64 failed = 0;
    for (const auto &c : clients) {
        c->measuring = false;
        latencies.insert(latencies.end(), c->latenciesUs.begin(), c->latenciesUs.end());
        failed += c->failed;
    }
    say(QStringLiteral("%1 clients renaming a group for %2 s: %3 writes/s, p50 %4 ms, p99 %5 ms, max %6 ms, %7 refused")
            .arg(clientCount)
            .arg(elapsed / 1000.0, 0, 'f', 1)
            .arg(double(answered() - before) * 1000.0 / double(elapsed), 0, 'f', 0)
            .arg(percentile(latencies, 0.50) / 1000.0, 0, 'f', 2)
            .arg(percentile(latencies, 0.99) / 1000.0, 0, 'f', 2)
            .arg(percentile(latencies, 1.0) / 1000.0, 0, 'f', 2)
            .arg(failed));

    while (answered() < writesInAll)
        runEventsFor(100);
    for (const auto &c : clients)
        c->stop();
    const QString journal = QDir(stateDir).filePath(QStringLiteral("rest/journal"));
    const QString snapshot = QDir(stateDir).filePath(QStringLiteral("rest/state.json"));
    say(QStringLiteral("%1 writes answered in all; killed with the REST journal at %2 KiB, its snapshot %3 KiB")
            .arg(answered())
            .arg(fileSize(journal) / 1024)
            .arg(fileSize(snapshot) / 1024));
    standIn->kill();
    standIn.reset();

    standIn = std::make_unique<StandIn>(executable, stateDir, envFile);
    say(QStringLiteral("start after the kill (snapshot + journal replayed): %1 ms").arg(standIn->startedInMs));
    standIn->stop();
    say(QStringLiteral("clean stop: REST journal %1 KiB, snapshot %2 KiB")
            .arg(fileSize(journal) / 1024)
            .arg(fileSize(snapshot) / 1024));
    standIn = std::make_unique<StandIn>(executable, stateDir, envFile);
    say(QStringLiteral("start after a clean stop: %1 ms").arg(standIn->startedInMs));
    return 0;
}
