// The demo's Overview: the starter layout for every operator (served by the
// stand-in until they save their own), whose desk shows the demo's recent
// call sheets and letters, and the count of the Directory's
// contacts linked to a member. The Overview's other reads (events, check-in
// totals, the directory list, the contact counts, call sheets and letters)
// are the other areas' demo answers.
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/overview/OverviewStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

namespace orvo::localbackend::demo {

namespace {

std::weak_ptr<OverviewStandIn> &installedOverview()
{
    static std::weak_ptr<OverviewStandIn> installed;
    return installed;
}

} // namespace

std::shared_ptr<OverviewStandIn> demoOverviewStandIn()
{
    return installedOverview().lock();
}

void installOverview(LocalBackend &backend, const std::shared_ptr<DirectoryStandIn> &directory)
{
    auto overview = std::make_shared<OverviewStandIn>();
    overview->workspace = tenantId();
    overview->starterCards = {QStringLiteral("recent_call_sheets"), QStringLiteral("recent_lors")};
    installedOverview() = overview;
    const bool kept = procedure_kit::hasKeptArea(*backend.service<RestService>(), QString::fromLatin1(OverviewStandIn::kKeptAreaName));
    OverviewStandIn::install(backend, overview);
    if (kept || !directory)
        return;
    int linked = 0;
    for (const QJsonObject &contact : directory->legacy) {
        if (contact.value(QStringLiteral("orvo_member_id")).isString())
            ++linked;
    }
    overview->linkedContacts = linked;
}

} // namespace orvo::localbackend::demo
