#include "localbackend/overview/SeasonCalendarStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>

namespace orvo::localbackend {

using namespace procedure_kit;

void SeasonCalendarStandIn::install(LocalBackend &backend, const std::shared_ptr<SeasonCalendarStandIn> &s)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    setProcedure(*rest, s, QStringLiteral("orvo_get_season_calendar"), {}, {},
                 [rest](SeasonCalendarStandIn &calendar, const RpcCall &call) {
                     // The same calendar for every workspace, but only for a member of one.
                     if (rest->hasWorkspaceResolver() && !rest->workspaceFor(call.claims))
                         return refused(QStringLiteral("function ") + call.name);
                     QJsonArray answer;
                     for (const QJsonObject &event : std::as_const(calendar.events))
                         answer.append(event);
                     return RpcResult::value(answer);
                 });
}

} // namespace orvo::localbackend
