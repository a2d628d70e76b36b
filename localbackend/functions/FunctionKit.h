#pragma once

#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

// What the area stand-ins' edge functions share with their procedures.
namespace orvo::localbackend::function_kit {

// Registers an edge function of a workspace area: like a procedure
// (procedure_kit::setProcedure) it answers from the caller's workspace's
// records, so the handler is given that workspace's copy of `home`, or none
// for a call without a user or from a member of no workspace (the handler
// answers those as the function does). The handler keeps `home` alive.
template <procedure_kit::WorkspaceArea Area>
void setWorkspaceFunction(FunctionsService &functions, RestService *rest, const std::shared_ptr<Area> &home,
                          const QString &name,
                          std::type_identity_t<std::function<HttpResponse(Area *own, const FunctionCall &call)>> handler)
{
    functions.setFunction(name, [rest = QPointer<RestService>(rest), home, handler = std::move(handler)](
                                    const FunctionCall &call) {
        Area *own = !call.claims ? nullptr : rest ? procedure_kit::areaOfCaller(*rest, home, call.claims) : home.get();
        return handler(own, call);
    });
}

} // namespace orvo::localbackend::function_kit
