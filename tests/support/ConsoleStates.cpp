#include "support/ConsoleStates.h"

#include "app/session/WorkspaceSession.h"
#include "appstate/AppStateTestAccess.h"
#include "backend/TenantService.h"
#include "localbackend/Fault.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/rest/RestService.h"
#include "platform/backend/BackendClient.h"
#include "platform/json/UuidText.h"
#include "platform/net/TrustedCertificates.h"
#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/StandIn.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace orvo::test {

ConsoleStates::ConsoleStates(StandIn &standIn, ConsoleRuns &runs)
    : m_standIn(standIn)
    , m_runs(runs)
{
}

ConsoleStates::~ConsoleStates()
{
    clear();
}

void ConsoleStates::clear()
{
    m_states.clear();
}

AppState &ConsoleStates::newState()
{
    AuthService &auth = m_runs.start();
    // manager() means the newest run, so start() has to come before it: the authentication service
    // and the tenant service then belong to the same run.
    m_states.push_back(std::make_unique<AppState>(auth, TenantService(m_runs.manager().client().http()),
                                                  QStringLiteral("1.0.0"), 100));
    AppState &state = *m_states.back();
    // Connected after construction, so a phase set inside the constructor is not recorded. The
    // list is shared by the states made here and clear() leaves it as it is, so a second state's
    // phases follow the first's.
    QObject::connect(&state, &AppState::phaseChanged, &state, [this, &state] { phases.append(state.phase().kind); });
    return state;
}

AppState &ConsoleStates::quietState()
{
    AppState &s = newState();
    s.startedBootstrap = true;
    return s;
}

AppState &ConsoleStates::readyState(const TenantContext &context,
                                    std::optional<TovelModuleAvailability> availability)
{
    AppState &s = quietState();
    // Puts the context in place directly, without going through signInAndOpen().
    AppStateTestAccess::setPhase(s, AppPhase::ready(context));
    AppStateTestAccess::setModuleAvailability(s, std::move(availability));
    return s;
}

AuthService &ConsoleStates::auth()
{
    return state().auth();
}

QUuid ConsoleStates::tenantId()
{
    return QUuid(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"));
}

QUuid ConsoleStates::otherTenantId()
{
    return QUuid(QStringLiteral("0b6f5a3c-11d2-4e6f-8a90-3c2d1e0f9a87"));
}

QJsonObject ConsoleStates::accessRow(const QJsonObject &patch)
{
    QJsonObject row{
        {QStringLiteral("tenant_id"), uuidText(tenantId())},
        {QStringLiteral("tenant_name"), QStringLiteral("Orvo Demo Studio")},
        {QStringLiteral("operator_name"), QStringLiteral("Dena Okoro")},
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
    // A patch of {"operator_name": null, "is_read_only": true} leaves 12 of the 13 keys, with
    // is_read_only now true. Keys the row lacks are added. Since null means removal, a patch
    // cannot put a top-level JSON null into the answer.
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        if (it.value().isNull())
            row.remove(it.key());
        else
            row.insert(it.key(), it.value());
    }
    return row;
}

void ConsoleStates::answerAccess(const QJsonObject &patch)
{
    const QJsonObject row = accessRow(patch);
    // The handler keeps its own copy of the row because it runs after this function has returned.
    // The row starts from the defaults at each call, so patches of earlier calls do not add up.
    // The reply is an array holding that one row.
    m_standIn.rest().setRpc(QString::fromLatin1(kResolve), [row](const localbackend::RpcCall &) {
        return localbackend::RpcResult::value(QJsonArray{row});
    });
}

void ConsoleStates::answer(const char *procedure, const QJsonValue &value)
{
    m_standIn.answer(QString::fromLatin1(procedure), value);
}

QJsonObject ConsoleStates::modulesRow(const QStringList &operatorModules, bool eventsEffective, bool samplesEnabled,
                                      bool samplesCompletionRequired)
{
    // The same list fills tenant_modules and operator_modules, so this row cannot describe a
    // module that the tenant has and the operator lacks.
    return {
        {QStringLiteral("events_effective"), eventsEffective},
        {QStringLiteral("samples_enabled"), samplesEnabled},
        {QStringLiteral("samples_completion_required"), samplesCompletionRequired},
        {QStringLiteral("publishing_standing"), true},
        {QStringLiteral("tenant_modules"), QJsonArray::fromStringList(operatorModules)},
        {QStringLiteral("operator_modules"), QJsonArray::fromStringList(operatorModules)},
    };
}

qsizetype ConsoleStates::callsOf(const char *procedure) const
{
    return m_standIn.rest().rpcCalls(QString::fromLatin1(procedure)).size();
}

localbackend::RequestMatch ConsoleStates::rpcMatch(const char *procedure)
{
    return StandIn::rpcMatch(QString::fromLatin1(procedure));
}

void ConsoleStates::suspendNext(const char *procedure)
{
    m_standIn.suspendNext(QString::fromLatin1(procedure));
}

bool ConsoleStates::waitForSuspended(qsizetype count) const
{
    return m_standIn.waitForSuspended(count);
}

void ConsoleStates::signInAndOpen()
{
    // The code sign-in comes first, giving the service its session before completeSignIn() goes
    // on. A failure or a timeout in either step is thrown to the test.
    m_runs.signIn(auth());
    await(state().completeSignIn(), kStandInFinishes);
}

QUrl ConsoleStates::signInLink()
{
    const QString email = ConsoleRuns::email();
    await(auth().sendSignInCode(email), kStandInFinishes);
    const std::optional<QUrl> mailed = m_standIn.auth().lastLink(email);
    if (!mailed)
        return {};
    QNetworkAccessManager browser;
    QNetworkRequest request(*mailed);
    // The redirect target is the result here, so it must be read from the reply and not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setSslConfiguration(m_standIn.trustingConfiguration());
    QNetworkReply *reply = browser.get(request);
    waitUntil([reply] { return reply->isFinished(); }, kStandInFinishes);
    // Without a Location header this is an empty URL, the same result as when no link was mailed.
    const QUrl callback = QUrl::fromEncoded(reply->rawHeader("Location"));
    delete reply;
    return callback;
}

QUuid ConsoleStates::userId()
{
    // A null id means that nobody is signed in.
    return auth().currentSession() ? auth().currentSession()->user.id : QUuid();
}

ReadyWorkspace::ReadyWorkspace(ConsoleStates &states)
    : m_states(states)
{
}

ReadyWorkspace::~ReadyWorkspace()
{
    clear();
}

void ReadyWorkspace::clear()
{
    m_sessions.clear();
}

WorkspaceSession &ReadyWorkspace::open()
{
    // Has to precede signInAndOpen(), which works on the newest state; that makes s the state
    // being signed in.
    AppState &s = m_states.quietState();
    m_states.signInAndOpen();
    // Sign-in can finish in a phase other than ready, depending on the access answer. Stopping
    // here keeps readyContext() below from being dereferenced without a ready phase.
    if (!s.phase().isReady())
        throw std::runtime_error("the demo workspace did not open");
    m_sessions.push_back(std::make_unique<WorkspaceSession>(s, *s.phase().readyContext()));
    WorkspaceSession &session = *m_sessions.back();
    session.appear();
    return session;
}

} // namespace orvo::test
