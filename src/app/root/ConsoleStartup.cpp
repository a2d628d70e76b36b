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
#include "backend/TovelModule.h"
#include "design/icons/OrvoSymbols.h"
#include "design/theme/Fonts.h"
#include "platform/backend/BackendClient.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/diagnostics/Redaction.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/ExtraTrust.h"
#include "platform/net/UpdateNetwork.h"
#include "platform/settings/BuildSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

namespace orvo {

ConsoleRun::ConsoleRun() = default;
ConsoleRun::~ConsoleRun() = default;

namespace {

// Opens the TLS connection to the backend before a request needs it, so that
// the first of them takes it over (once its transport is made, waited for if
// it is still being made). Only for an https backend. Traced on the start's
// timeline until its handshake ends.
QCoro::Task<void> openBackendConnectionEarly(BackendHttp http)
{
    const QUrl base = http.baseUrl();
    if (base.scheme() != QLatin1String("https") || base.host().isEmpty())
        co_return;
    QCoro::Task<HttpTransport *> making = http.transport();
    HttpTransport *transport = nullptr;
    try {
        transport = co_await std::move(making);
    } catch (...) {
        co_return; // the first request says why there is none
    }
    if (!transport)
        co_return;
    std::function<void()> traced;
    if (startup_trace::enabled())
        traced = [opened = startup_trace::now()] { startup_trace::step("network", "backend-handshake", opened); };
    transport->openConnectionEarly(base, http.sslConfiguration(), std::move(traced));
}

// The faces and sizes the shell's first frame sets text in. A font engine's
// first use asks fontconfig for its match and settings (some 2.4 M
// instructions each), which the shell's build and paint paid after the access
// check had answered; a face or size the shell no longer uses costs only its
// own load here.
struct ShellFont
{
    FontFace face;
    int pixelSize;
};
constexpr ShellFont kShellFonts[] = {
    {FontFace::JetBrainsMonoBold, 8},    {FontFace::JetBrainsMonoBold, 9},  {FontFace::JetBrainsMonoBold, 10},
    {FontFace::JetBrainsMonoBold, 11},   {FontFace::JetBrainsMonoRegular, 9}, {FontFace::InterBold, 10},
    {FontFace::InterBlack, 16},
};

// The symbols the shell's top bar draws in its first frame, beside the
// sidebar's, at the sizes it draws them: each new size of a symbol parses its
// SVG file again, which the shell's first paint paid.
struct ShellSymbol
{
    const char *symbol;
    int side;
};
constexpr ShellSymbol kShellSymbols[] = {
    {"bell", 15},
    {"bubble.left.and.bubble.right", 15},
};

// Loads the shell's font engines from `index` on, one an event-loop turn, so
// that the backend's answers are taken between them.
void warmShellFonts(size_t index, double started)
{
    if (index >= std::size(kShellFonts)) {
        startup_trace::step("gui", "font-warm", started);
        return;
    }
    const ShellFont &font = kShellFonts[index];
    QFontMetricsF(fontForFace(font.face, font.pixelSize).resolve(QApplication::font())).height();
    QTimer::singleShot(0, qApp, [index, started] { warmShellFonts(index + 1, started); });
}

// The early connection waits for the extra trust and for the state it
// reports to; GUI thread only. Once it is opened and the window drawn, the
// icon theme the shell's symbols need is read (its index files take some
// 10 ms) and the sidebar's symbols drawn once (the SVG icon engine's first
// load, out of the shell's first paint): the keychain's answers come on a
// thread of their own later, and the GUI thread would only wait for them.
// Read beside the access check's requests, the theme held their answers;
// read before the connection was opened, it held the opening.
struct EarlyConnection
{
    QPointer<AppState> state;
    // Set by the trust's worker: the window's build does not let the GUI
    // thread take the worker's queued word until the window is shown.
    std::atomic<bool> trusted = false;
    bool opened = false;
    bool drawn = false;
    bool themeRead = false;
    bool sessionFound = false;
    bool fontsWarmed = false;
    QMetaObject::Connection phaseWatch;

    void openIfReady()
    {
        if (!opened && trusted && state) {
            opened = true;
            // Dropped on purpose: its frame frees itself when it ends.
            openBackendConnectionEarly(SupabaseManager::shared().client().http());
        }
        if (opened && drawn && !themeRead) {
            themeRead = true;
            QTimer::singleShot(0, qApp, [] {
                const double started = startup_trace::now();
                ensureSymbolTheme();
                startup_trace::step("gui", "symbol-theme", started);
                const double warmed = startup_trace::now();
                for (const TovelModule module : sidebarModules())
                    symbolIcon(systemImage(module)).pixmap(QSize(15, 15));
                for (const ShellSymbol &chrome : kShellSymbols)
                    symbolIcon(QString::fromLatin1(chrome.symbol)).pixmap(QSize(chrome.side, chrome.side));
                startup_trace::step("gui", "symbol-warm", warmed);
            });
        }
        // Once the session is found, while the access check is out: begun
        // before, each font held the keychain's answers a little.
        if (themeRead && sessionFound && !fontsWarmed) {
            fontsWarmed = true;
            QObject::disconnect(phaseWatch);
            QTimer::singleShot(0, qApp, [] { warmShellFonts(0, startup_trace::now()); });
        }
    }

    static void watchForSession(const std::shared_ptr<EarlyConnection> &early)
    {
        early->phaseWatch = QObject::connect(early->state, &AppState::phaseChanged, qApp, [early] {
            const AppPhase::Kind kind = early->state ? early->state->phase().kind : AppPhase::Kind::launching;
            if (kind == AppPhase::Kind::authenticating || kind == AppPhase::Kind::resolvingTenant) {
                early->sessionFound = true;
                early->openIfReady();
            }
        });
    }
};

} // namespace

struct ConsoleStarter
{
    static std::unique_ptr<ConsoleRun> build()
    {
        auto run = std::make_unique<ConsoleRun>();
        // The updater talks to the release feed, not the backend: its own
        // network, made at its first check (none before the window).
        run->m_sparkle = std::make_unique<TovelSparkle>([] { return makeUpdateNetwork(); });
        run->m_checkForUpdates = std::make_unique<CheckForUpdatesButton>(&run->m_sparkle->updater());
        startup_trace::mark("updater-built");
        // The workspaces' About pages drive it, once the workspace is loaded.
        setWorkspaceUpdater(run->m_sparkle.get());
        run->m_app = std::make_unique<ZazaZidorApp>(run->m_checkForUpdates->action());
        return run;
    }
};

namespace {

// The kept session's early connection, once its trust has begun.
std::shared_ptr<EarlyConnection> &keptSessionConnection()
{
    static std::shared_ptr<EarlyConnection> early;
    return early;
}

std::optional<QString> extraCaFile(const BuildSettings &settings)
{
    std::optional<QString> caFile = settings.value(QStringLiteral("ORVO_TRUSTED_CA_FILE"));
    if (caFile && caFile->isEmpty())
        return std::nullopt;
    return caFile;
}

} // namespace

void beginKeptSessionTrust(const BuildSettings &settings)
{
    // A console that was signed in when it last ran sets up its extra trust
    // and opens its connection to the backend before the keychain answers, so
    // the saved session's first request finds the handshake done; a fresh one
    // leaves both until a request needs them, so its sign-in screen carries
    // none. The trust (the TLS backend and OpenSSL's libraries, 10-20 ms)
    // loads on a worker from just after the application is made, so it is in
    // by the time the window is built and the connection opens then; begun
    // after the backend's configuration, the handshake waited for the
    // window's paint and ended after the keychain had answered.
    if (keptSessionConnection() || !RootView::sessionWasKept())
        return;
    if (const std::optional<QString> caFile = extraCaFile(settings)) {
        try {
            trustCaFileWhenNeeded(*caFile);
        } catch (const CaFileError &) {
            return; // said by startConsole, which stops there
        }
    }
    const auto early = std::make_shared<EarlyConnection>();
    keptSessionConnection() = early;
    // The application outlives the pool's tasks; the state may not.
    QThreadPool::globalInstance()->start([early] {
        const double started = startup_trace::now();
        startPendingTrust();
        // The TLS backend and OpenSSL's libraries load here too when there is
        // no extra CA file to parse (the hosted service's start), not on the
        // GUI thread when the connection opens.
        loadTlsBackend();
        startup_trace::step("loader", "extra-trust", started);
        early->trusted = true;
        QMetaObject::invokeMethod(
            qApp, [early] { early->openIfReady(); }, Qt::QueuedConnection);
    });
}

ConsoleStart startConsole(const BuildSettings &settings)
{
    if (const auto key = settings.value(QStringLiteral("SUPABASE_ANON_KEY")))
        registerSecret(*key);

    // Extra certificate authorities (the local stand-in backend's); an unusable
    // file stops the console here rather than failing every call later. A kept
    // session's trust has checked it already.
    std::shared_ptr<EarlyConnection> early = std::exchange(keptSessionConnection(), nullptr);
    if (const std::optional<QString> caFile = extraCaFile(settings); caFile && !early) {
        try {
            // Parsed when a request first needs it: the sign-in screen makes none.
            trustCaFileWhenNeeded(*caFile);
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

    if (!early) {
        beginKeptSessionTrust(settings);
        early = std::exchange(keptSessionConnection(), nullptr);
    }
    startup_trace::mark("configured");
    std::unique_ptr<ConsoleRun> run = ConsoleStarter::build();
    startup_trace::mark("objects-built");
    if (early) {
        early->state = &run->app().state();
        EarlyConnection::watchForSession(early);
        early->openIfReady();
        startup_trace::afterFirstPaint(&run->app().mainWindow(), [early] {
            early->drawn = true;
            early->openIfReady();
        });
    }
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
