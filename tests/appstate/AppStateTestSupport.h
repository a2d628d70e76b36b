#pragma once

#include "appstate/AppState.h"
#include "appstate/AppStateTestAccess.h"
#include "backend/AuthServiceTestSupport.h"
#include "cache/CacheContainerProvider.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/rest/RestService.h"
#include "platform/json/UuidText.h"
#include "support/ConsoleStates.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace orvo::test {

// The stand-in with the demo workspace, and application states over runs of
// the console against it (see ConsoleStates). Every app test builds on this
// one fixture; what views need beyond it comes from helpers, not from more
// fixture levels.
class AppStateTest : public AuthServiceTest
{
protected:
    static constexpr const char *kResolve = ConsoleStates::kResolve;
    static constexpr const char *kWelcome = ConsoleStates::kWelcome;
    static constexpr const char *kModules = ConsoleStates::kModules;

    void SetUp() override
    {
        AuthServiceTest::SetUp();
        resetProcessValues();
    }

    void TearDown() override
    {
        states.clear();
        resetProcessValues();
        AuthServiceTest::TearDown();
    }

    static void resetProcessValues()
    {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    }

    AppState &newState() { return states.newState(); }
    AppState &quietState() { return states.quietState(); }
    AppState &state() { return states.state(); }
    AuthService &auth() { return states.auth(); }
    localbackend::RestService &rest() { return standIn.rest(); }

    static QUuid tenantId() { return ConsoleStates::tenantId(); }
    static QUuid otherTenantId() { return ConsoleStates::otherTenantId(); }
    static QJsonObject accessRow(const QJsonObject &patch = {}) { return ConsoleStates::accessRow(patch); }
    void answerAccess(const QJsonObject &patch) { states.answerAccess(patch); }
    void answer(const char *procedure, const QJsonValue &value) { states.answer(procedure, value); }
    static QJsonObject modulesRow(const QStringList &operatorModules, bool eventsEffective = true,
                                  bool samplesEnabled = true, bool samplesCompletionRequired = false)
    {
        return ConsoleStates::modulesRow(operatorModules, eventsEffective, samplesEnabled, samplesCompletionRequired);
    }
    qsizetype callsOf(const char *procedure) { return states.callsOf(procedure); }
    static localbackend::RequestMatch rpcMatch(const char *procedure) { return ConsoleStates::rpcMatch(procedure); }
    void suspendNext(const char *procedure) { states.suspendNext(procedure); }
    bool waitForSuspended(qsizetype count = 1) { return states.waitForSuspended(count); }
    void signInAndOpen() { states.signInAndOpen(); }
    QUrl signInLink() { return states.signInLink(); }
    QUuid userId() { return states.userId(); }

    ConsoleStates states{standIn, console};
    QList<AppPhase::Kind> &phases = states.phases;
};

} // namespace orvo::test
