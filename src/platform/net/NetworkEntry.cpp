// The makers the rest of the console calls, over the network code's table
// (NetworkLibrary.h), and the extra CA file's check, which needs none of it.

#include "platform/net/ExtraTrust.h"
#include "platform/net/NetworkLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

#include <mutex>
#include <utility>

namespace orvo {

namespace {

// Without the network code nothing leaves: every request fails below HTTP,
// as with no network, and the console says its installation is incomplete.
QString missingText()
{
    return QStringLiteral("the network code is not installed");
}

// Keeps the guard it was given although it sends nothing, so guard() answers the same as with a
// working transport.
class MissingTransport final : public HttpTransport
{
public:
    explicit MissingTransport(std::shared_ptr<const RequestGuard> guard)
        : m_guard(std::move(guard))
    {
    }
    QCoro::Task<TransportOutcome> send(TransportRequest, CancelToken) const override
    {
        // Kind and code already default to Network and UnknownNetworkError, so only the text is
        // filled in.
        TransportFailure failure;
        failure.description = missingText();
        co_return failure;
    }
    std::shared_ptr<const RequestGuard> guard() const override { return m_guard; }
    // No connection is opened, so the `encrypted` callback is dropped without being called.
    void openConnectionEarly(const QUrl &, const std::optional<TlsConfiguration> &,
                             std::function<void()>) const override
    {
    }

private:
    std::shared_ptr<const RequestGuard> m_guard;
};

class MissingUpdateNetwork final : public UpdateNetwork
{
public:
    QCoro::Task<Fetched> get(QUrl, std::chrono::milliseconds, CancelToken, QIODevice *, FetchProgress) const override
    {
        co_return Fetched{Fetched::Outcome::Failed, 0, {}, missingText()};
    }
};

class MissingPlainNetwork final : public PlainNetwork
{
public:
    QCoro::Task<PlainAnswer> get(PlainGet, CancelToken) const override
    {
        PlainAnswer answer;
        // Marks this as a real failure with an error to read, unlike the default answer that
        // fetch() in PlainNetwork.cpp returns when its manager or reply has gone.
        answer.gone = false;
        answer.error = NetworkError::UnknownNetworkError;
        answer.errorText = missingText();
        co_return answer;
    }
};

// Fails its opening on the next turn, as a socket that cannot connect.
class MissingRealtimeSocket final : public RealtimeSocket
{
public:
    MissingRealtimeSocket(Handlers handlers, QObject *parent)
        : RealtimeSocket(parent)
        , m_handlers(std::move(handlers))
    {
    }
    void open(const QUrl &, const QList<QPair<QByteArray, QByteArray>> &) override
    {
        // The delay lets the caller finish its setup before it hears of the failure. With `this`
        // as context, the timer does nothing once the socket is destroyed.
        QTimer::singleShot(0, this, [this] {
            // Called through a copy, because the handler may call release(), which clears
            // m_handlers and would destroy the function while it runs.
            if (const auto gone = m_handlers.gone)
                gone(Ending::Failed, NetworkError::UnknownNetworkError, missingText());
        });
    }
    void sendText(const QString &) override {}
    void release(bool) override
    {
        // Cleared before the deferred deletion, so an opening still waiting on its timer finds no
        // handler and stays silent.
        m_handlers = {};
        deleteLater();
    }

private:
    Handlers m_handlers;
};

// State of the one load per process. `table` is written inside the call_once and read after it,
// which orders the two without the mutex; the other fields are also used by threads that never
// pass through the call_once.
struct Provided
{
    std::once_flag once;
    const NetworkEntryPoints *table = nullptr;
    QMutex mutex; // the fields below
    bool asked = false;
    bool missing = false;
    std::function<void()> missingHandler;
};

Provided &provided()
{
    static Provided state;
    return state;
}

// Posts the handler to the application object's thread, whichever thread found the code missing.
// Without a handler or an application object the notice is dropped.
void tellMissing(std::function<void()> handler)
{
    if (!handler || !QCoreApplication::instance())
        return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(handler), Qt::QueuedConnection);
}

} // namespace

const NetworkEntryPoints *networkEntryPoints()
{
    Provided &state = provided();
    // Threads that arrive during the load wait here. A null result is kept like a table, so a
    // failed load is not tried again.
    std::call_once(state.once, [&state] {
        {
            // `asked` is set before the load, so it already reads true while the load runs. The
            // lock ends first, so networkEntryPointsAsked() and onNetworkCodeMissing() do not wait
            // for the load.
            const QMutexLocker lock(&state.mutex);
            state.asked = true;
        }
        state.table = provideNetworkEntryPoints();
        if (state.table)
            return;
        std::function<void()> handler;
        {
            // Setting `missing` and reading the handler under one lock pairs with
            // onNetworkCodeMissing(), which stores and reads under the same lock. A handler stored
            // before this point is told from here; one stored after it sees `missing` and is told
            // there, so none is missed or told twice.
            const QMutexLocker lock(&state.mutex);
            state.missing = true;
            handler = state.missingHandler;
        }
        tellMissing(std::move(handler));
    });
    return state.table;
}

bool networkEntryPointsAsked()
{
    Provided &state = provided();
    const QMutexLocker lock(&state.mutex);
    return state.asked;
}

void onNetworkCodeMissing(std::function<void()> handler)
{
    Provided &state = provided();
    bool missing = false;
    {
        const QMutexLocker lock(&state.mutex);
        state.missingHandler = handler;
        missing = state.missing;
    }
    if (missing)
        tellMissing(std::move(handler));
}

std::shared_ptr<HttpTransport> makeGuardedTransport(std::shared_ptr<const RequestGuard> guard, QObject *parent,
                                                    GuardedNetworkAccessManager **network)
{
    if (const NetworkEntryPoints *table = networkEntryPoints())
        return table->makeGuardedTransport(std::move(guard), parent, network);
    // `parent` and `network` go unused here: the caller's manager pointer is not written, so it
    // must be initialised before the call if it is read afterwards.
    return std::make_shared<MissingTransport>(std::move(guard));
}

std::shared_ptr<UpdateNetwork> makeUpdateNetwork()
{
    if (const NetworkEntryPoints *table = networkEntryPoints())
        return table->makeUpdateNetwork();
    return std::make_shared<MissingUpdateNetwork>();
}

RealtimeSocket *makeRealtimeSocket(const std::optional<TlsConfiguration> &tls, RealtimeSocket::Handlers handlers,
                                   QObject *parent)
{
    // The handlers are moved only in the branch taken, so the fallback still receives them whole.
    if (const NetworkEntryPoints *table = networkEntryPoints())
        return table->makeRealtimeSocket(tls, std::move(handlers), parent);
    return new MissingRealtimeSocket(std::move(handlers), parent);
}

std::shared_ptr<PlainNetwork> makePlainNetwork(PlainNetwork::Cookies cookies)
{
    if (const NetworkEntryPoints *table = networkEntryPoints())
        return table->makePlainNetwork(cookies);
    return std::make_shared<MissingPlainNetwork>();
}

CaFileError::CaFileError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

// Defined out of line as the class's first non-inline virtual, which gives its vtable one home in
// this unit.
CaFileError::~CaFileError() = default;

namespace {

// The extra CA file checked at start, until the network code parses it.
struct PendingCaFile
{
    QMutex mutex;
    std::optional<QString> path;
};

PendingCaFile &pendingCaFile()
{
    static PendingCaFile pending;
    return pending;
}

} // namespace

void trustCaFileWhenNeeded(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CaFileError(QStringLiteral("Cannot read the CA file %1: %2").arg(path, file.errorString()));
    // Only the marker is looked for: a file with the marker and a broken certificate passes here
    // and is left to the parse. An empty file throws.
    if (!file.readAll().contains("-----BEGIN CERTIFICATE-----"))
        throw CaFileError(QStringLiteral("The CA file %1 holds no PEM certificate").arg(path));
    PendingCaFile &pending = pendingCaFile();
    const QMutexLocker lock(&pending.mutex);
    // One path is held at a time; a second call before the parse replaces the first.
    pending.path = path;
}

std::optional<QString> takePendingCaFile()
{
    PendingCaFile &pending = pendingCaFile();
    const QMutexLocker lock(&pending.mutex);
    // Reads and clears in one locked step, so of two threads asking together only one gets the
    // path.
    return std::exchange(pending.path, std::nullopt);
}

bool caFilePending()
{
    PendingCaFile &pending = pendingCaFile();
    const QMutexLocker lock(&pending.mutex);
    return pending.path.has_value();
}

void startPendingTrust()
{
    // Nothing to parse: the network code is not loaded for it.
    if (!caFilePending())
        return;
    // caFilePending() only looks, so the path stays pending if the table is null.
    if (const NetworkEntryPoints *table = networkEntryPoints())
        table->startPendingTrust();
}

void loadTlsBackend()
{
    // Unlike startPendingTrust(), this loads the network code unconditionally.
    if (const NetworkEntryPoints *table = networkEntryPoints())
        table->loadTlsBackend();
}

} // namespace orvo
