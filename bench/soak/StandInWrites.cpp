// State-changing writes against the stand-in executable as a load test sends
// them: the demo with a state folder in its own process, 100 keep-alive
// clients sending one kind of write as fast as they are answered, each answer
// kept before it goes out. At each list size (the demo's Directory with that
// many people, and as many contact groups) it measures, one after the other,
// renaming one group, the VIP mark of one member, an edit of one legacy
// contact, creating groups and the four mixed (a quarter of the clients
// each), and prints the writes per second and the latency percentiles of
// each. Then, at the first size, it goes on to 100,000 writes
// in all, kills the stand-in (SIGKILL: nothing folded at the end) and times
// its next start on the same folder, and the one after a clean stop.
//
//   build-release/bin/tovel_stand_in_writes [--seconds 10] [--clients 100]
//       [--records 300,5000,20000,60000] [--writes 100000] [--only "creating groups"]
//       [--stand-in another/build/of/tovel-local-backend]
//
// Not a CTest test: a measurement, quoted from a Release build with the
// machine's load average. Goals: every write >= 2,000 writes/s with p99 <
// 100 ms at every size, and a start after 100,000 journalled writes under 1 s.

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
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using orvo::bench::loadAverage;
using orvo::bench::readEnvFile;
using orvo::bench::runEventsFor;
using orvo::bench::say;

constexpr char kAnonKey[] = "stand-in-writes-bench";
constexpr char kEmail[] = "demo@orvo-tovel.test";

// Copied into each Client, so a client does not depend on the StandIn it came from.
struct Target {
    quint16 port = 0;
    QSslConfiguration tls;
};

// One keep-alive HTTPS connection sending its next request once the last
// answer has arrived whole, timing each.
class Client
{
public:
    // The request is fixed for the client's lifetime and sent again byte for byte. The lambdas
    // capture this, so a Client must stay at its address: the lists hold it by unique_ptr. The
    // socket is their context object, which ends the connections with it.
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
    // Cleared by once() before start(), which makes the client send a single request; otherwise
    // each whole answer sets off the next one.
    bool repeat = true;
    // Latencies are recorded only while this is set, which keeps the handshake and the warm-up out
    // of the percentiles. answered and failed count all the time.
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
        // The clock starts just before the write, so a latency runs from handing over the request
        // to having the last byte of its answer, encryption and this process's own event loop
        // included.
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
            // Copied before the buffer is cut, since once() reads the body from it after the
            // connection has gone.
            lastAnswer = m_buffer.left(whole);
            m_buffer.remove(0, whole);
            (ok ? answered : failed) += 1;
            // Has to come before send(), which restarts the clock. Whole microseconds are kept:
            // 1,234,567 ns becomes 1234, printed later as 1.23 ms.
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
    // Serialised first because Content-Length needs the size in bytes, not in characters. The
    // sign-in body {"email":"demo@orvo-tovel.test"}, for example, gives 32.
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    QByteArray request = "POST " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        + "apikey: " + kAnonKey + "\r\n";
    // The two sign-in calls pass an empty bearer, as there is no token yet; the header is then
    // left out altogether.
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
    // Runs the event loop in steps of 10 ms, for about 20 s at most, because the socket works only
    // while events are handled. An answer with an error status ends the wait too. The same loop
    // lets a StandIn collect its log meanwhile.
    for (int waited = 0; client.answered + client.failed == 0 && waited < 20000; waited += 10)
        runEventsFor(10);
    client.stop();
    // Both a timeout and a refused request come here. The message names the request by its first
    // line and shows the socket's error and the start of any answer, so the two can be told apart.
    if (client.answered == 0) {
        say(QStringLiteral("no answer to %1: %2 %3")
                .arg(QString::fromUtf8(request.left(request.indexOf('\r'))), client.error(),
                     QString::fromUtf8(client.lastAnswer.left(300))));
        return std::nullopt;
    }
    // The body begins after the blank line that ends the headers, four bytes past where "\r\n\r\n"
    // is found.
    return client.lastAnswer.mid(client.lastAnswer.indexOf("\r\n\r\n") + 4);
}

// The stand-in executable with the demo on `stateDir`, its log kept.
class StandIn
{
public:
    // Blocks until the executable is up or has ended, or 60 s have passed. The same stateDir may
    // be given again to start on what an earlier process left there, as the restart measurement
    // does.
    StandIn(const QString &executable, const QString &stateDir, const QString &envFile, int people)
    {
        // The file's appearance is the sign that the process is ready. One left by an earlier
        // start on the same path would end the wait at once and give a start time near zero.
        QFile::remove(envFile);
        // Connected before the start so that no output is missed. signIn() needs the log, and
        // reading it also keeps the process from blocking on a full pipe.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                         [this] { log += process.readAllStandardOutput(); });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        process.start(executable, {QStringLiteral("--demo"), QStringLiteral("--state-dir"), stateDir,
                                   QStringLiteral("--anon-key"), QString::fromLatin1(kAnonKey),
                                   QStringLiteral("--env-file"), envFile, QStringLiteral("--demo-contacts"),
                                   QString::number(people)});
        // Started once it has written its env file: it serves from then on.
        while (!QFile::exists(envFile) && clock.elapsed() < 60000 && process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Counted from just before process.start(), so launching the process and loading the state
        // are both in it. The loop handles events for at most about 1 ms between looks at the
        // file, which sets the resolution.
        startedInMs = clock.elapsed();
        const QHash<QByteArray, QByteArray> env = readEnvFile(envFile);
        target.port = quint16(QUrl(QString::fromUtf8(env.value("SUPABASE_HOST"))).port());
        target.tls = QSslConfiguration::defaultConfiguration();
        target.tls.addCaCertificates(QSslCertificate::fromPath(QString::fromUtf8(env.value("ORVO_TRUSTED_CA_FILE"))));
    }
    ~StandIn() { stop(); }
    // Ends the process with no chance to tidy up, then waits until it is gone. After that stop()
    // finds it not running and returns at once, so the destructor is harmless here.
    void kill()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(20000);
    }
    // Can be called more than once: main calls it to time a clean stop, and the destructor calls
    // it again.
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
        // The code may reach the log after the answer to the request has arrived, so the whole log
        // is searched again every 10 ms.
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

// Reorders values, since nth_element puts only the wanted element in its place and is cheaper than
// a full sort. Answers -1 when there are none.
qint64 percentile(std::vector<qint64> &values, double p)
{
    if (values.empty())
        return -1;
    // For 1,000 values, 0.50 gives index 500 and 0.99 index 990. With 1.0 the product is 1,000,
    // one past the end, and the min brings it back to 999, the largest value; measure() gets its
    // maximum that way.
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size())));
    std::nth_element(values.begin(), values.begin() + qsizetype(at), values.end());
    return values[at];
}

qint64 fileSize(const QString &path)
{
    // Qt gives 0 for a file that does not exist, so a missing journal prints as 0 KiB.
    return QFileInfo(path).size();
}

// Runs the clients' writes for `ms` milliseconds after a 2 s warm-up and
// prints their rate and latencies; answers how many were answered in all.
qint64 measure(std::vector<std::unique_ptr<Client>> &clients, const QString &what, int ms)
{
    const auto answered = [&clients] {
        qint64 n = 0;
        for (const auto &c : clients)
            n += c->answered;
        return n;
    };
    // The clients are already sending by now; these two seconds let the handshakes finish and the
    // rate settle before anything is counted.
    runEventsFor(2000);
    for (const auto &c : clients)
        c->measuring = true;
    const qint64 before = answered();
    QElapsedTimer timer;
    timer.start();
    runEventsFor(ms);
    // No events run between here and the count in the report, so the answers counted belong to
    // this time span: 30,000 in 10,000 ms print as 3,000 writes/s.
    const qint64 elapsed = timer.elapsed();
    std::vector<qint64> latencies;
    qint64 failed = 0;
    for (const auto &c : clients) {
        c->measuring = false;
        latencies.insert(latencies.end(), c->latenciesUs.begin(), c->latenciesUs.end());
        // Emptied so that a further call with the same clients would not mix in this run's values.
        c->latenciesUs.clear();
        // Unlike the rate, this covers each client's whole life, warm-up included.
        failed += c->failed;
    }
    say(QStringLiteral("  %1: %2 writes/s, p50 %3 ms, p99 %4 ms, max %5 ms, %6 refused")
            .arg(what)
            .arg(double(answered() - before) * 1000.0 / double(elapsed), 0, 'f', 0)
            .arg(percentile(latencies, 0.50) / 1000.0, 0, 'f', 2)
            .arg(percentile(latencies, 0.99) / 1000.0, 0, 'f', 2)
            .arg(percentile(latencies, 1.0) / 1000.0, 0, 'f', 2)
            .arg(failed));
    return answered();
}

// One kind of write: the request client `i` sends, again and again.
using WriteOf = std::function<QByteArray(int client)>;

// Calls write(i) once per client, so whatever differs between writes differs between clients and
// not between one client's requests. The returned clients are connecting and make progress only
// when the caller runs events.
std::vector<std::unique_ptr<Client>> startClients(const Target &target, int count, const WriteOf &write)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<Client>(target, write(i)));
        clients.back()->start();
    }
    return clients;
}

// Aborts all connections before destroying any client, then runs events for 200 ms so that the
// next run does not start on top of the closing ones. A request still under way may be carried
// out, but its answer is not counted.
void stopClients(std::vector<std::unique_ptr<Client>> &clients)
{
    for (const auto &c : clients)
        c->stop();
    clients.clear();
    runEventsFor(200);
}

// The first record's `key` of a procedure's answer; empty when there is none.
QString firstId(const Target &target, const QString &procedure, const QJsonObject &params, const QString &token,
                const char *key)
{
    // A failed call, an answer that is no array, an empty array and a record without the key all
    // end as an empty string, since Qt's JSON accessors give an undefined value rather than an
    // error. The value has to be a JSON string; a number would come out empty too.
    const std::optional<QByteArray> rows = once(target, post(QStringLiteral("/rest/v1/rpc/") + procedure, params, token));
    return rows ? QJsonDocument::fromJson(*rows).array().at(0)[QLatin1String(key)].toString() : QString();
}

qsizetype groupCount(const Target &target, const QString &token)
{
    const std::optional<QByteArray> rows =
        once(target, post(QStringLiteral("/rest/v1/rpc/orvo_console_list_groups"), {}, token));
    // -1 stands for a call that failed, apart from 0 for an empty list.
    return rows ? QJsonDocument::fromJson(*rows).array().size() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Length of each measured run."),
                                           QStringLiteral("S"), QStringLiteral("10"));
    const QCommandLineOption clientsOption(QStringLiteral("clients"), QStringLiteral("Concurrent clients."),
                                           QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption recordsOption(QStringLiteral("records"),
                                           QStringLiteral("List sizes to measure at, comma-separated."),
                                           QStringLiteral("N,N"), QStringLiteral("300,5000,20000,60000"));
    const QCommandLineOption writesOption(QStringLiteral("writes"),
                                          QStringLiteral("Writes in all before the kill (0: no restart measured)."),
                                          QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption standInOption(QStringLiteral("stand-in"),
                                           QStringLiteral("The stand-in executable (another build, to compare)."),
                                           QStringLiteral("PATH"), QStringLiteral(TOVEL_LOCAL_BACKEND_EXE));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("Measure only the writes whose description holds this text."),
                                        QStringLiteral("TEXT"));
    parser.addOptions({secondsOption, clientsOption, recordsOption, writesOption, standInOption, onlyOption});
    parser.addHelpOption();
    parser.process(app);
    const int seconds = std::max(parser.value(secondsOption).toInt(), 1);
    const int clientCount = std::max(parser.value(clientsOption).toInt(), 1);
    const qint64 writesInAll = parser.value(writesOption).toLongLong();
    QList<int> sizes;
    // Skips empty parts and raises each size to at least 1: "300,,5000" gives 300 and 5000, and a
    // part that is no number gives 1.
    for (const QString &size : parser.value(recordsOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes.append(std::max(size.toInt(), 1));

    const QString executable = parser.value(standInOption);
    const QString only = parser.value(onlyOption);
    say(QStringLiteral("stand-in %1; load average %2").arg(executable, loadAverage()));

    for (qsizetype run = 0; run < sizes.size(); ++run) {
        const int records = sizes.at(run);
        // A new folder for each size, so no run starts from the records of the one before. It is
        // declared ahead of standIn and therefore removed only after the process has stopped.
        QTemporaryDir folder;
        const QString stateDir = folder.filePath(QStringLiteral("state"));
        const QString envFile = folder.filePath(QStringLiteral("env"));
        auto standIn = std::make_unique<StandIn>(executable, stateDir, envFile, records);
        // Refers into the StandIn object and is valid only until standIn is reset for the restart
        // measurement; nothing after that point may use it.
        const Target &target = standIn->target;
        const QString token = standIn->signIn();
        const QString memberId = token.isEmpty() ? QString()
                                                 : firstId(target, QStringLiteral("orvo_console_directory_list"),
                                                           {{"p_limit", 1}}, token, "member_id");
        const QString contactId = token.isEmpty() ? QString()
                                                  : firstId(target, QStringLiteral("orvo_tovel_list_legacy_contacts"),
                                                            {{"p_archived", false}, {"p_limit", 1}}, token, "id");
        // Every write below needs one of these ids or the token, so there is no point in going on
        // without them. Returning destroys standIn, which stops the process.
        if (memberId.isEmpty() || contactId.isEmpty()) {
            say(QStringLiteral("could not sign in and find a member and a contact (token %1)")
                    .arg(token.isEmpty() ? QStringLiteral("none") : QStringLiteral("given")));
            return 1;
        }
        say(QStringLiteral("%1 people in the Directory, %2 groups (first start, demo seeded: %3 ms)")
                .arg(records)
                .arg(records)
                .arg(standIn->startedInMs));

        // As many groups as people, made as the console makes them.
        const auto createGroup = [&token](int client) {
            return post(QStringLiteral("/rest/v1/rpc/orvo_console_create_group"),
                        {{"p_name", QStringLiteral("Soak group of client %1").arg(client)}, {"p_description", ""}}, token);
        };
        const qsizetype existing = groupCount(target, token);
        // The demo may bring groups of its own and only the difference is made: with 300 asked for
        // and 10 there, the loop waits for 290 answers.
        if (existing < records) {
            QElapsedTimer seeding;
            seeding.start();
            auto seeders = startClients(target, clientCount, createGroup);
            qint64 made = 0;
            while (made < records - existing) {
                runEventsFor(50);
                // Added up anew on every pass, because the clients' counters are running totals.
                // The clients keep sending between two looks 50 ms apart, so somewhat more groups
                // than asked for can be made; the line printed gives the actual number.
                made = 0;
                for (const auto &c : seeders)
                    made += c->answered;
            }
            stopClients(seeders);
            say(QStringLiteral("  seeded %1 groups in %2 s").arg(made).arg(seeding.elapsed() / 1000.0, 0, 'f', 1));
        }
        // Looked up after the seeding, so that there is a group to rename even if the demo had
        // none.
        const QString groupId = firstId(target, QStringLiteral("orvo_console_list_groups"), {}, token, "group_id");

        // The order matters: the first entry is also the write used before the kill, and the one
        // that adds records comes last of the single kinds. The lambdas refer to this pass's ids
        // and token and must not outlive it.
        QList<std::pair<QString, WriteOf>> writes{
            {QStringLiteral("renaming one group"),
             [&](int client) {
                 return post(QStringLiteral("/rest/v1/rpc/orvo_console_update_group"),
                             {{"p_group_id", groupId}, {"p_name", QStringLiteral("Renamed by client %1").arg(client)}}, token);
             }},
            {QStringLiteral("VIP mark of one member"),
             [&](int client) {
                 // Even clients set the mark and odd ones clear it, so in this run the value keeps
                 // changing instead of being written over with itself.
                 return post(QStringLiteral("/rest/v1/rpc/orvo_console_upsert_member_meta"),
                             {{"p_member_id", memberId}, {"p_is_vip", client % 2 == 0}}, token);
             }},
            {QStringLiteral("editing one legacy contact"),
             [&](int client) {
                 return post(QStringLiteral("/rest/v1/rpc/orvo_tovel_update_legacy_contact"),
                             {{"p_contact_id", contactId}, {"p_first_name", QStringLiteral("Client %1").arg(client)}},
                             token);
             }},
            // Last: they grow the list past the size measured at.
            {QStringLiteral("creating groups"), createGroup},
        };
        // The four at once, a quarter of the clients each: the writes of one
        // turn change records far apart and add some.
        const QList<std::pair<QString, WriteOf>> kinds = writes;
        writes.append({QStringLiteral("mixing the four writes"),
                       [kinds](int client) { return kinds.at(client % kinds.size()).second(client); }});
        for (const auto &[what, write] : writes) {
            // Without --only the text is empty and every description contains it, so all the
            // writes are measured.
            if (!what.contains(only))
                continue;
            auto clients = startClients(target, clientCount, write);
            measure(clients, QStringLiteral("%1 clients %2 for %3 s").arg(clientCount).arg(what).arg(seconds),
                    seconds * 1000);
            stopClients(clients);
        }
        // Leaving the pass here destroys standIn, which stops the process before its folder is
        // removed.
        if (run != 0 || writesInAll <= 0)
            continue;

        // The restart after many journalled writes, at the first size.
        auto clients = startClients(target, clientCount, writes.at(0).second);
        qint64 answered = 0;
        while (answered < writesInAll) {
            runEventsFor(100);
            answered = 0;
            for (const auto &c : clients)
                answered += c->answered;
        }
        stopClients(clients);
        const QString journal = QDir(stateDir).filePath(QStringLiteral("rest/journal"));
        const QString snapshot = QDir(stateDir).filePath(QStringLiteral("rest/state.json"));
        say(QStringLiteral("  %1 renames more; killed with the REST journal at %2 KiB, its snapshot %3 KiB")
                .arg(answered)
                .arg(fileSize(journal) / 1024)
                .arg(fileSize(snapshot) / 1024));
        standIn->kill();
        // The old object is destroyed before the new one is built. A plain assignment would
        // construct the second StandIn first, while the first still existed.
        standIn.reset();
        standIn = std::make_unique<StandIn>(executable, stateDir, envFile, records);
        say(QStringLiteral("  start after the kill (snapshot + journal replayed): %1 ms").arg(standIn->startedInMs));
        // A clean stop this time, so that the sizes printed next and the start after them can be
        // compared with those around the kill.
        standIn->stop();
        say(QStringLiteral("  clean stop: REST journal %1 KiB, snapshot %2 KiB")
                .arg(fileSize(journal) / 1024)
                .arg(fileSize(snapshot) / 1024));
        // The same folder and arguments again. The process before has already ended in stop(), so
        // the two never share the state folder, although its object is released only once the new
        // one is ready.
        standIn = std::make_unique<StandIn>(executable, stateDir, envFile, records);
        say(QStringLiteral("  start after a clean stop: %1 ms").arg(standIn->startedInMs));
    }
    return 0;
}
