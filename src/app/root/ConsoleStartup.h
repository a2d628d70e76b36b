#pragma once

#include <QString>

#include <memory>
#include <variant>

namespace orvo {

class BuildSettings;
class CheckForUpdatesButton;
class TovelSparkle;
class ZazaZidorApp;

// A started console: the updater (with its own network), the update
// command and the application object with its shown main window. Members go
// in reverse order of construction.
class ConsoleRun final
{
public:
    ConsoleRun();
    ~ConsoleRun();
    ConsoleRun(const ConsoleRun &) = delete;
    ConsoleRun &operator=(const ConsoleRun &) = delete;

    ZazaZidorApp &app() const noexcept { return *m_app; }
    TovelSparkle &sparkle() const noexcept { return *m_sparkle; }

private:
    friend struct ConsoleStarter;

    std::unique_ptr<TovelSparkle> m_sparkle;
    std::unique_ptr<CheckForUpdatesButton> m_checkForUpdates;
    std::unique_ptr<ZazaZidorApp> m_app;
};

// Why the console did not start; nothing was shown and no call was made.
struct ConsoleStartFailure
{
    QString message;
    // Printed as a tagged diagnostic line rather than the bare message.
    bool asDiagnostic = false;
};

using ConsoleStart = std::variant<std::unique_ptr<ConsoleRun>, ConsoleStartFailure>;

// The console's start-up after the single-instance claim: registers the
// anonymous key as a secret, trusts the extra certificate authorities of
// ORVO_TRUSTED_CA_FILE, builds the process's backend client from the settings
// (SupabaseManager::shared()), then the updater and the application object,
// and shows the main window. Needs a QApplication.
ConsoleStart startConsole(const BuildSettings &settings);

// A console whose last run ended signed in begins loading its extra trust
// (ORVO_TRUSTED_CA_FILE) on a worker, for the connection startConsole opens
// early; nothing for a fresh one. Call it as soon as the application and its
// names are set: startConsole does it otherwise. An unusable file is left to
// startConsole to report.
void beginKeptSessionTrust(const BuildSettings &settings);

// Writes the failure to stderr the way the console reports it.
void reportStartFailure(const ConsoleStartFailure &failure);

} // namespace orvo
