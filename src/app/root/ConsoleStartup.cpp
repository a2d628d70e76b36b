#include "app/root/ConsoleStartup.h"

#include "app/root/MainWindow.h"
#include "app/root/RootView.h"
#include "app/root/StartupTrace.h"
#include "app/root/WorkspaceScreens.h"
#include "app/root/ZazaZidorApp.h"
#include "app/updater/CheckForUpdatesButton.h"
#include "app/updater/TovelSparkle.h"
#include "appstate/AppState.h"
#include "backend/ConfigurationError.h"
#include "backend/SupabaseManager.h"
#include "design/icons/OrvoSymbols.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/diagnostics/Redaction.h"
#include "platform/net/EarlyConnection.h"
#include "platform/net/TrustedCertificates.h"
#include "platform/net/TrustingNetworkAccessManager.h"
#include "platform/settings/BuildSettings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace orvo {

ConsoleRun::ConsoleRun() = default;
ConsoleRun::~ConsoleRun() = default;

namespace {

// Reads the icon theme the shell's symbols need (its index files take some
// 10 ms to read) on the GUI thread once both the keychain has found the saved
// session and the early connection's handshake is done: the access check's
// requests are then out and the GUI thread would only wait for their answers.
// Earlier it would hold up the keychain's answers, or the handshake, which
// waits on the GUI thread for its check of the chain. A session not found, or
// a handshake that does not finish, leaves it to the shell.
class SymbolThemeWhenIdle : public QObject
{
public:
    SymbolThemeWhenIdle(AppState &state, QNetworkAccessManager *network)
        : QObject(&state)
        , m_state(state)
    {
        connect(&state, &AppState::phaseChanged, this, [this] {
            if (m_state.phase().kind == AppPhase::Kind::resolvingTenant) {
                m_sessionFound = true;
                readIfBoth();
            } else if (m_state.phase().kind == AppPhase::Kind::unauthenticated) {
                deleteLater();
            }
        });
        connect(network, &QNetworkAccessManager::encrypted, this, [this, opened = startup_trace::now()] {
            if (m_handshakeDone)
                return;
            startup_trace::step("network", "backend-handshake", opened);
            m_handshakeDone = true;
            readIfBoth();
        });
    }

private:
    void readIfBoth()
    {
        if (!m_sessionFound || !m_handshakeDone || m_queued)
            return;
        m_queued = true;
        QTimer::singleShot(0, this, [this] {
            const double started = startup_trace::now();
            ensureSymbolTheme();
            startup_trace::step("gui", "symbol-theme", started);
            deleteLater();
        });
    }

    AppState &m_state;
    bool m_sessionFound = false;
    bool m_handshakeDone = false;
    bool m_queued = false;
};

// Opens the TLS connection to the backend before a request needs it, so that
// the first of them takes it over. Only for an https backend.
void openBackendConnectionEarly(AppState &state, BackendClient &client)
{
    const QUrl &base = client.baseUrl();
    if (base.scheme() != QLatin1String("https") || base.host().isEmpty())
        return;
    new SymbolThemeWhenIdle(state, client.network());
    openConnectionEarly(*client.network(), base, client.http().sslConfiguration());
}

// The early connection waits for the extra trust and for the state it
// reports to; GUI thread only.
struct EarlyConnection
{
    QPointer<AppState> state;
    bool trusted = false;
    bool opened = false;

    void openIfReady()
    {
        if (opened || !trusted || !state)
            return;
        opened = true;
        openBackendConnectionEarly(*state, SupabaseManager::shared().client());
    }
};

} // namespace

struct ConsoleStarter
{
    static std::unique_ptr<ConsoleRun> build()
    {
        auto run = std::make_unique<ConsoleRun>();
        // The updater talks to the release feed, not the backend: its own
        // network manager, made at its first check (none before the window).
        run->m_sparkle = std::make_unique<TovelSparkle>([network = &run->m_updaterNetwork]() -> QNetworkAccessManager * {
            if (!*network)
                *network = std::make_unique<TrustingNetworkAccessManager>();
            return network->get();
        });
        run->m_checkForUpdates = std::make_unique<CheckForUpdatesButton>(&run->m_sparkle->updater());
        startup_trace::mark("updater-built");
        // The workspaces' About pages drive it, once the workspace is loaded.
        setWorkspaceUpdater(run->m_sparkle.get());
        run->m_app = std::make_unique<ZazaZidorApp>(run->m_checkForUpdates->action());
        return run;
    }
};

ConsoleStart startConsole(const BuildSettings &settings)
{
    if (const auto key = settings.value(QStringLiteral("SUPABASE_ANON_KEY")))
        registerSecret(*key);

    // Extra certificate authorities (the local stand-in backend's); an unusable
    // file stops the console here rather than failing every call later.
    if (const auto caFile = settings.value(QStringLiteral("ORVO_TRUSTED_CA_FILE")); caFile && !caFile->isEmpty()) {
        try {
            // Parsed when a request first needs it: the sign-in screen makes none.
            TrustedCertificates::trustPemFileWhenNeeded(*caFile);
        } catch (const CaFileError &error) {
            return ConsoleStartFailure{error.message(), true};
        }
    }

    // A missing or unusable backend configuration is a deployment fault: say
    // so and stop before any window opens or any call is made.
    try {
        SupabaseManager::shared();
    } catch (const ConfigurationError &error) {
        return ConsoleStartFailure{error.message(), false};
    }

    // A console that was signed in when it last ran sets up its extra trust
    // and opens its connection to the backend before the keychain answers, so
    // the saved session's first request finds the handshake done; a fresh one
    // leaves both until a request needs them, so its sign-in screen carries
    // none. The trust (the TLS backend and OpenSSL's libraries, some 10 ms)
    // loads on a worker while the window is built (begun after the first
    // paint, the handshake ended after the keychain had answered, and the
    // first request waited for it); the connection opens from the GUI thread
    // once the trust is in and the window is built.
    const auto early = std::make_shared<EarlyConnection>();
    if (RootView::sessionWasKept()) {
        // The application outlives the pool's tasks; the state may not.
        QThreadPool::globalInstance()->start([early] {
            const double started = startup_trace::now();
            TrustedCertificates::startPendingTrust();
            startup_trace::step("loader", "extra-trust", started);
            QMetaObject::invokeMethod(
                qApp,
                [early] {
                    early->trusted = true;
                    early->openIfReady();
                },
                Qt::QueuedConnection);
        });
    }
    startup_trace::mark("configured");
    std::unique_ptr<ConsoleRun> run = ConsoleStarter::build();
    startup_trace::mark("objects-built");
    early->state = &run->app().state();
    early->openIfReady();
    run->app().showMainWindow();
    return run;
}

void reportStartFailure(const ConsoleStartFailure &failure)
{
    if (failure.asDiagnostic)
        diagnostic(u"Tovel", failure.message);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(failure.message));
}

} // namespace orvo
