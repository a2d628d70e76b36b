#include "localbackend/demo/DemoAreas.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvo::localbackend::demo {

// What the workspace shell reads once it is open: the operator's editorial
// desk access (the demo owner may read the desk). The call sheets it opens
// are the documents' (DemoDocuments.cpp).
void installShell(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    const QString deskAccess = QStringLiteral("orvo_tovel_get_editorial_desk_access");
    rest->setRpc(
        deskAccess,
        [deskAccess](const RpcCall &call) {
            if (!signedIn(call))
                return notSignedIn(deskAccess);
            return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("tenant_id"), QString::fromLatin1(kTenantIdText)},
                                                           {QStringLiteral("actor_name"), QString::fromLatin1(kOperatorName)},
                                                           {QStringLiteral("level"), QStringLiteral("manage")},
                                                           {QStringLiteral("can_read"), true},
                                                           {QStringLiteral("can_write"), true},
                                                           {QStringLiteral("can_manage"), true},
                                                           {QStringLiteral("access_revision"), QStringLiteral("1")},
                                                           {QStringLiteral("directory_can_write"), true},
                                                           {QStringLiteral("directory_can_fill_discipline"), true}}});
        },
        RestService::Parameters{{}, {}});
}

} // namespace orvo::localbackend::demo
