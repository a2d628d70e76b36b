#pragma once

#include "appstate/AppState.h"
#include "backend/TovelModuleAvailability.h"
#include "localbackend/RequestMatch.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace orvo {
class AuthService;
class WorkspaceSession;
} // namespace orvo

namespace orvo::test {

class ConsoleRuns;
class StandIn;

// Application states over runs of the console against the stand-in's demo
// workspace, and the answers of its access decision, reshaped per test.
// Held by composition, after the StandIn and ConsoleRuns it uses.
class ConsoleStates
{
public:
    static constexpr char kResolve[] = "orvo_tovel_resolve_access";
    static constexpr char kWelcome[] = "orvo_tovel_needs_welcome_photo";
    static constexpr char kModules[] = "orvo_tovel_get_workspace_modules";

    ConsoleStates(StandIn &standIn, ConsoleRuns &runs);
    ~ConsoleStates();

    ConsoleStates(const ConsoleStates &) = delete;
    ConsoleStates &operator=(const ConsoleStates &) = delete;

    // A new run of the console and its application state; phases records
    // every phase it passes through.
    AppState &newState();
    // One whose start-up counts as already started, so showing a window
    // does not move the phase the test sets.
    AppState &quietState();
    // A quiet state set straight to ready with these modules.
    AppState &readyState(const TenantContext &context, std::optional<TovelModuleAvailability> availability);
    AppState &state() { return *m_states.back(); }
    AuthService &auth();

    static QUuid tenantId();
    static QUuid otherTenantId();
    // The demo access row with some keys replaced (a null value removes the key).
    static QJsonObject accessRow(const QJsonObject &patch = {});
    void answerAccess(const QJsonObject &patch);
    void answer(const char *procedure, const QJsonValue &value);
    static QJsonObject modulesRow(const QStringList &operatorModules, bool eventsEffective = true,
                                  bool samplesEnabled = true, bool samplesCompletionRequired = false);
    qsizetype callsOf(const char *procedure) const;
    static localbackend::RequestMatch rpcMatch(const char *procedure);
    // Holds the next call of the procedure until the stand-in releases it.
    void suspendNext(const char *procedure);
    bool waitForSuspended(qsizetype count = 1) const;

    // Signs in with the e-mailed code and resolves access, as the sign-in
    // screen does.
    void signInAndOpen();
    // Requests a code and opens the e-mailed link as a browser would: the
    // sign-in link the desktop then hands to the console.
    QUrl signInLink();
    QUuid userId();

    // States end before the runs they use.
    void clear();

    QList<AppPhase::Kind> phases;

private:
    StandIn &m_standIn;
    ConsoleRuns &m_runs;
    std::vector<std::unique_ptr<AppState>> m_states;
};

// A ready workspace without any widget: the demo workspace signed in and
// opened through the real access decision, and its session on screen.
class ReadyWorkspace
{
public:
    explicit ReadyWorkspace(ConsoleStates &states);
    ~ReadyWorkspace();

    WorkspaceSession &open();
    void clear();

private:
    ConsoleStates &m_states;
    std::vector<std::unique_ptr<WorkspaceSession>> m_sessions;
};

} // namespace orvo::test
