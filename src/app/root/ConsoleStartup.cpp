#include "app/root/ConsoleStartup.h"

#include "app/root/MainWindow.h"
#include "app/root/RootView.h"
#include "app/root/StartupTrace.h"
#include "app/root/WorkspaceScreens.h"
#include "app/root/ZazaZidorApp.h"
#include "app/updater/CheckForUpdatesButton.h"
#include "app/updater/TovelSparkle.h"
#include "backend/ConfigurationError.h"
#include "backend/SupabaseManager.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/diagnostics/Redaction.h"
#include "platform/net/TrustedCertificates.h"
#include "platform/net/TrustingNetworkAccessManager.h"
#include "platform/settings/BuildSettings.h"

#include <QNetworkAccessManager>
#include <QTimer>

#include <cstdio>

namespace orvo {

ConsoleRun::ConsoleRun() = default;
ConsoleRun::~ConsoleRun() = default;

struct ConsoleStarter
{
    static std::unique_ptr<ConsoleRun> build()
    {
        auto run = std::make_unique<ConsoleRun>();
        // The updater talks to the release feed, not the backend: its own network manager.
        run->m_updaterNetwork = std::make_unique<TrustingNetworkAccessManager>();
        run->m_sparkle = std::make_unique<TovelSparkle>(run->m_updaterNetwork.get());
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

    startup_trace::mark("configured");
    std::unique_ptr<ConsoleRun> run = ConsoleStarter::build();
    startup_trace::mark("objects-built");
    run->app().showMainWindow();
    // A console that was signed in when it last ran sets up its extra trust
    // (the TLS backend) while the keychain is read; a fresh one leaves it
    // until a request needs it, so its sign-in screen carries none. After the
    // first paint's own mark.
    startup_trace::afterFirstPaint(&run->app().mainWindow(), [] {
        QTimer::singleShot(0, [] {
            if (RootView::sessionWasKept())
                TrustedCertificates::startPendingTrust();
        });
    });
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
