#include "localbackend/demo/DemoAreas.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvo::localbackend::demo {

// What the workspace shell reads once it is open: the call-sheet check the
// work-calendar opener reads (the demo workspace has no call sheets). The
// operator's editorial desk access is the desk's own (DemoEditorialDesk.cpp).
void installShell(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    rest->setTable(QStringLiteral("orvo_verify_call_sheet_read"), QJsonArray{},
                   RestService::TableSpec{{{QStringLiteral("id"), ColumnType::Uuid},
                                           {QStringLiteral("tenant_id"), ColumnType::Uuid},
                                           {QStringLiteral("status")},
                                           {QStringLiteral("public_state")}},
                                          QStringLiteral("tenant_id")});
}

} // namespace orvo::localbackend::demo
