#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"

#include "localbackend/LocalBackend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1String>

namespace orvo::localbackend::demo {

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
            const bool eligible = email.endsWith(QLatin1Char('@') + QLatin1String(kDomain));
            return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("eligible"), eligible}}});
        },
        RestService::Parameters{{QStringLiteral("p_email")}, {}});
}

} // namespace orvo::localbackend::demo
