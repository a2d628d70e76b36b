// tovel-local-backend: runs the stand-in backend until SIGINT or SIGTERM (at
// most a few seconds after one, whatever it is doing).
#include "localbackend/DemoWorkspace.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/StateJournal.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

using orvo::localbackend::DemoWorkspace;
using orvo::localbackend::HttpRequest;
using orvo::localbackend::LocalBackend;

namespace {

int g_signalPipe[] = {-1, -1};
volatile std::sig_atomic_t g_stopping = 0;
// How long the event loop has to stop cleanly after a signal.
constexpr unsigned kStopGraceSeconds = 3;

void stopNow(int signal)
{
    ::_exit(128 + signal);
}

void onSignal(int signal)
{
    // A second signal, or an event loop busy past the grace time, ends the
    // process at once: every answered write is already kept.
    if (g_stopping)
        stopNow(signal);
    g_stopping = 1;
    ::alarm(kStopGraceSeconds);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// Signals arrive through a socket pair so the event loop can stop cleanly.
bool installSignalHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction late = {};
    late.sa_handler = stopNow;
    sigemptyset(&late.sa_mask);
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0
        && ::sigaction(SIGALRM, &late, nullptr) == 0;
}

// A full disk for tests, where no small file system can be mounted: while
// the file exists, the kept state's files get no room.
class DiskFullWhileFileExists : public orvo::localbackend::state_journal::DiskFaults
{
public:
    explicit DiskFullWhileFileExists(QString flag)
        : m_flag(std::move(flag))
    {
    }
    qint64 room(const QString &, qint64 bytes) override { return QFileInfo::exists(m_flag) ? 0 : bytes; }
    bool syncFails(const QString &) override { return QFileInfo::exists(m_flag); }

private:
    QString m_flag;
};

void print(const QString &line)
{
    std::fputs(("[local backend] " + line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void printError(const QString &line)
{
    std::fputs(("tovel-local-backend: " + line + '\n').toUtf8().constData(), stderr);
}

} // namespace

int main(int argc, char **argv)
{
    // A GUI application without a screen: the document renderer draws its
    // PDFs with fonts, which need one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovel-local-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the hosted backend: HTTPS and WSS on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Load the demo workspace."));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption anonKeyOption(QStringLiteral("anon-key"),
                                           QStringLiteral("Anonymous key clients must send (default: a random key)."),
                                           QStringLiteral("K"));
    const QCommandLineOption envFileOption(
        QStringLiteral("env-file"),
        QStringLiteral("Write SUPABASE_HOST, SUPABASE_ANON_KEY, ORVO_TRUSTED_CA_FILE, RSVP_WEB_BASE_URL, "
                       "ORVO_RENDERER_BASE_URL and ORVO_VERIFY_BASE_URL to this file (mode 0600)."),
        QStringLiteral("PATH"));
    const QCommandLineOption stateDirOption(
        QStringLiteral("state-dir"),
        QStringLiteral("Folder the stand-in keeps its state in (CA and key, token secret, users, sessions, tables, "
                       "storage), so a restart is the same backend. Default with --demo: \"demo\" in the user's data "
                       "folder; otherwise a temporary folder removed at exit, and nothing is kept."),
        QStringLiteral("DIR"));
    const QCommandLineOption demoContactsOption(
        QStringLiteral("demo-contacts"), QStringLiteral("People in the demo Directory (default 300)."), QStringLiteral("N"),
        QStringLiteral("300"));
    const QCommandLineOption fullDiskOption(
        QStringLiteral("test-disk-full-while"),
        QStringLiteral("For tests: while this file exists, the kept state's files are written as on a full disk."),
        QStringLiteral("PATH"));
    parser.addOptions(
        {demoOption, portOption, anonKeyOption, envFileOption, stateDirOption, demoContactsOption, fullDiskOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        printError(QStringLiteral("--port needs a number from 0 to 65535"));
        return 2;
    }
    bool contactsOk = false;
    const int demoContacts = parser.value(demoContactsOption).toInt(&contactsOk);
    if (!contactsOk || demoContacts < 1 || demoContacts > 1000000) {
        printError(QStringLiteral("--demo-contacts needs a number from 1 to 1000000"));
        return 2;
    }
    if (!installSignalHandlers()) {
        printError(QStringLiteral("cannot install the signal handlers"));
        return 1;
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&signalNotifier] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
        signalNotifier.setEnabled(false);
        QCoreApplication::quit();
    });

    if (parser.isSet(fullDiskOption))
        orvo::localbackend::state_journal::setDiskFaults(
            std::make_shared<DiskFullWhileFileExists>(parser.value(fullDiskOption)));

    LocalBackend::Options options;
    options.port = static_cast<quint16>(port);
    options.anonKey = parser.value(anonKeyOption);
    options.stateDir = parser.value(stateDirOption);
    if (options.stateDir.isEmpty() && parser.isSet(demoOption)) {
        // The data folder holds the kept keys, so it is private too.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (data.isEmpty() || !QDir().mkpath(data)
            || !QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            printError(QStringLiteral("cannot make the data folder %1").arg(data));
            return 1;
        }
        options.stateDir = QDir(data).filePath(QStringLiteral("demo"));
    }
    // A folder that kept nothing yet gets the demo's seed.
    const bool seeded = !options.stateDir.isEmpty()
        && !QFileInfo::exists(QDir(options.stateDir).filePath(QStringLiteral("local-backend.json")));
    LocalBackend backend(options);
    // Paths only: query strings and headers can carry keys and tokens.
    QObject::connect(&backend, &LocalBackend::requestReceived, &backend, [](const HttpRequest &request) {
        print(request.method + u' ' + request.path + (request.webSocketUpgrade ? QStringLiteral(" (WebSocket)") : QString()));
    });
    QObject::connect(&backend, &LocalBackend::logMessage, &backend, &print);

    if (!backend.start()) {
        printError(backend.errorString());
        return 1;
    }
    if (parser.isSet(demoOption)) {
        DemoWorkspace demo;
        demo.directoryContacts = demoContacts;
        demo.install(backend);
        // A seed is kept at once: a write put back on a full disk goes back
        // to it, not to an empty state. One that cannot be kept would be put
        // back to nothing by the first refused write, so the start fails.
        QString error;
        if (seeded && !backend.saveState(&error)) {
            printError(error);
            return 1;
        }
    }

    print(QStringLiteral("base URL: ") + backend.baseUrl().toString());
    print(QStringLiteral("CA file: ") + backend.caFilePath());
    if (backend.keepsState())
        print(QStringLiteral("state kept in: ") + options.stateDir);
    // The env file comes last: scripts wait for it as the sign that the stand-in is ready.
    if (parser.isSet(envFileOption)) {
        QString error;
        if (!backend.writeEnvFile(parser.value(envFileOption), &error)) {
            printError(error);
            return 1;
        }
        print(QStringLiteral("env file: ") + parser.value(envFileOption));
    }

    // glibc keeps freed memory in its heap; a demo or a test run lasts hours
    // with bursts of traffic, so what the bursts freed goes back now and then.
    QTimer trim;
    QObject::connect(&trim, &QTimer::timeout, &app, [] { ::malloc_trim(0); });
    trim.start(10000);

    const int status = QCoreApplication::exec();
    print(QStringLiteral("stopped"));
    return status;
}
