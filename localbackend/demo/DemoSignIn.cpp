#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1String>

namespace orvo::localbackend::demo {

namespace {

// The demo invites every address at its domain, and the second workspace's operator.
bool isInvited(const QString &email)
{
    return email.endsWith(QLatin1Char('@') + QLatin1String(kDomain)) || email == QLatin1String(kSecondEmail);
}

} // namespace

// What the sign-in screen asks before it sends a code.
void installSignIn(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    // Anyone may ask, signed in or not: the check runs before the sign-in.
    rest->setRpc(
        QStringLiteral("orvo_check_email_eligible_for_login"),
        [](const RpcCall &call) {
            const QString email = call.params.value(QStringLiteral("p_email")).toString().trimmed().toLower();
            const bool eligible = isInvited(email);
            return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("eligible"), eligible}}});
        },
        RestService::Parameters{{QStringLiteral("p_email")}, {}});
}

void installWorkspaceMembership(LocalBackend &backend)
{
    // Sign-up is closed but to invited addresses, as on the hosted service.
    if (auto *auth = backend.service<AuthService>())
        auth->setSignUpPolicy(&isInvited);
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    // A caller's workspace is the one whose member they are: the second
    // workspace's operator is in that one; a token without an address (a
    // test's, signed directly) is the demo's operator.
    rest->setWorkspaceResolver([](const QJsonObject &claims) -> std::optional<QUuid> {
        const QString email = claims.value(QStringLiteral("email")).toString().toLower();
        if (email == QLatin1String(kSecondEmail))
            return secondTenantId();
        if (email.isEmpty() || isInvited(email))
            return tenantId();
        return std::nullopt;
    });
}

} // namespace orvo::localbackend::demo
