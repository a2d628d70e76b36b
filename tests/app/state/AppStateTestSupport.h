#pragma once

#include "app/state/AppState.h"
#include "app/state/AppStateTestAccess.h"
#include "backend/AuthServiceTestSupport.h"
#include "cache/CacheContainerProvider.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/rest/RestService.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace orvo::test {

// The stand-in with the demo workspace, and an AppState over a run of the
// console against it. The access answer can be reshaped per test.
class AppStateTest : public AuthServiceTest
{
protected:
    static constexpr char kResolve[] = "orvo_tovel_resolve_access";
    static constexpr char kWelcome[] = "orvo_tovel_needs_welcome_photo";
    static constexpr char kModules[] = "orvo_tovel_get_workspace_modules";

    void SetUp() override
    {
        AuthServiceTest::SetUp();
        resetProcessValues();
    }

    void TearDown() override
    {
        // An AppState is built on the AuthService of the fixture's run, so the states have to go
        // before the base class tears that run down. The reset comes after them, so that whatever
        // they write while closing does not reach the next test.
        states.clear();
        resetProcessValues();
        AuthServiceTest::TearDown();
    }

    static void resetProcessValues()
    {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    }

    // A new run of the console and its application state.
    AppState &newState()
    {
        AuthService &auth = start();
        // Holding the states by unique_ptr keeps their addresses fixed when the vector grows.
        // References from earlier newState() calls, and the one captured below, depend on that.
        states.push_back(std::make_unique<AppState>(auth, TenantService(manager().client().http()),
                                                    QStringLiteral("1.0.0"), 100));
        AppState &state = *states.back();
        // The state is also the context object, so the connection ends with it. The list is not
        // cleared here: after a second newState() the kinds of the new run follow those of the
        // first.
        QObject::connect(&state, &AppState::phaseChanged, &state,
                         [this, &state] { phases.append(state.phase().kind); });
        return state;
    }
    AppState &state() { return *states.back(); }
    AuthService &auth() { return state().auth(); }

    localbackend::RestService &rest() { return *backend->service<localbackend::RestService>(); }

    static QUuid tenantId() { return QUuid(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61")); }
    static QUuid otherTenantId() { return QUuid(QStringLiteral("0b6f5a3c-11d2-4e6f-8a90-3c2d1e0f9a87")); }

    // The demo access row with some keys replaced (a null value removes the key).
    static QJsonObject accessRow(const QJsonObject &patch = {})
    {
        QJsonObject row{
            {QStringLiteral("tenant_id"), uuidText(tenantId())},
            {QStringLiteral("tenant_name"), QStringLiteral("Orvo Demo Studio")},
            {QStringLiteral("operator_name"), QStringLiteral("Demo Owner")},
            {QStringLiteral("operator_role"), QStringLiteral("owner")},
            {QStringLiteral("tovel_tenant_enabled"), true},
            {QStringLiteral("tovel_operator_access"), true},
            {QStringLiteral("tovel_access_granted"), true},
            {QStringLiteral("onboarding_completed"), true},
            {QStringLiteral("tenant_status"), QStringLiteral("active")},
            {QStringLiteral("is_read_only"), false},
            {QStringLiteral("min_supported_build"), 0},
            {QStringLiteral("min_supported_version"), QStringLiteral("0.0.0")},
            {QStringLiteral("upgrade_required"), false},
        };
        // A key that the demo row lacks is added. With {"is_read_only": true, "tenant_name": null}
        // the 13 keys become 12, and is_read_only turns true.
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            if (it.value().isNull())
                row.remove(it.key());
            else
                row.insert(it.key(), it.value());
        }
        return row;
    }

    void answerAccess(const QJsonObject &patch)
    {
        // The row is built once and captured by value, so later calls get the same answer. It goes
        // out as an array with one row, whereas answer() returns its value unwrapped.
        const QJsonObject row = accessRow(patch);
        rest().setRpc(QString::fromLatin1(kResolve),
                      [row](const localbackend::RpcCall &) { return localbackend::RpcResult::value(QJsonArray{row}); });
    }
    void answer(const char *procedure, const QJsonValue &value)
    {
        rest().setRpc(QString::fromLatin1(procedure),
                      [value](const localbackend::RpcCall &) { return localbackend::RpcResult::value(value); });
    }
    static QJsonObject modulesRow(const QStringList &operatorModules, bool eventsEffective = true,
                                  bool samplesEnabled = true, bool samplesCompletionRequired = false)
    {
        // One list fills both module keys, so a test that needs the tenant and the operator to
        // differ has to build its own row.
        return {
            {QStringLiteral("events_effective"), eventsEffective},
            {QStringLiteral("samples_enabled"), samplesEnabled},
            {QStringLiteral("samples_completion_required"), samplesCompletionRequired},
            {QStringLiteral("publishing_standing"), true},
            {QStringLiteral("tenant_modules"), QJsonArray::fromStringList(operatorModules)},
            {QStringLiteral("operator_modules"), QJsonArray::fromStringList(operatorModules)},
        };
    }
    qsizetype callsOf(const char *procedure) { return rest().rpcCalls(QString::fromLatin1(procedure)).size(); }

    static localbackend::RequestMatch rpcMatch(const char *procedure)
    {
        return localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                                 QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure));
    }
    // Holds the next call of the procedure until releaseSuspended().
    void suspendNext(const char *procedure) { backend->addFault(rpcMatch(procedure), localbackend::Fault::suspend()); }
    bool waitForSuspended(qsizetype count = 1)
    {
        // Counts the requests held at this moment, not new ones: with one call already suspended,
        // waiting for a second takes a count of 2.
        return waitUntil([&] { return backend->suspendedRequests().size() >= count; }, kAuthFinishes);
    }

    // Signs in with the e-mailed code and resolves access, as the sign-in screen does.
    void signInAndOpen()
    {
        signIn(auth());
        await(state().completeSignIn(), kAuthFinishes);
    }

    // Requests a code and opens the e-mailed link as a browser would: the
    // sign-in link the desktop then hands to the console.
    QUrl signInLink()
    {
        await(auth().sendSignInCode(email()), kAuthFinishes);
        const std::optional<QUrl> mailed = standInAuth->lastLink(email());
        if (!mailed)
            return {};
        QNetworkAccessManager browser;
        QNetworkRequest request(*mailed);
        // Without the manual policy Qt could follow the redirect itself, and the Location header
        // read below would be gone from the final reply.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setSslConfiguration(
            TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(backend->caFilePath())));
        QNetworkReply *reply = browser.get(request);
        waitUntil([reply] { return reply->isFinished(); }, kAuthFinishes);
        // A reply without a Location header gives an empty URL, the same result as when no mail
        // was found. The reply is deleted before the access manager, which is local to this
        // method.
        const QUrl callback = QUrl::fromEncoded(reply->rawHeader("Location"));
        delete reply;
        return callback;
    }

    // Without a session this is the null id, so a test comparing ids should first make sure that
    // somebody is signed in.
    QUuid userId() { return auth().currentSession() ? auth().currentSession()->user.id : QUuid(); }

    std::vector<std::unique_ptr<AppState>> states;
    QList<AppPhase::Kind> phases;
};

} // namespace orvo::test
