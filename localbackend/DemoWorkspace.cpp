#include "localbackend/DemoWorkspace.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/storage/StorageService.h"
#include "localbackend/rest/RestService.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace orvo::localbackend {

namespace {

const QUuid kDemoTenantId(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"));

// What the demo procedures change (onboarding and the operator's name).
struct DemoTenant {
    QString displayName = QStringLiteral("Orvo Demo Studio");
    QString operatorName = QStringLiteral("Demo Owner");
    QString logoUrl;
};

QJsonArray allModules()
{
    return {QStringLiteral("overview"), QStringLiteral("directory"),  QStringLiteral("discovery"),
            QStringLiteral("events"),   QStringLiteral("assets"),     QStringLiteral("communications"),
            QStringLiteral("outcomes"), QStringLiteral("publishing"), QStringLiteral("samples"),
            QStringLiteral("settings")};
}

// A signed-in caller is the demo workspace's owner; anyone else is refused as
// the hosted service refuses the anonymous role.
bool signedIn(const RpcCall &call)
{
    return call.claims.has_value();
}

RpcResult notSignedIn(const QString &procedure)
{
    return RpcResult::failure(
        RestFailure::withCode(QStringLiteral("42501"), QStringLiteral("permission denied for function ") + procedure));
}

void installAccess(RestService &rest, const std::shared_ptr<DemoTenant> &tenant)
{
    const QString resolve = QStringLiteral("orvo_tovel_resolve_access");
    rest.setRpc(
        resolve,
        [tenant, resolve](const RpcCall &call) {
            if (!signedIn(call))
                return notSignedIn(resolve);
            return RpcResult::value(QJsonArray{QJsonObject{
                {QStringLiteral("tenant_id"), uuidText(kDemoTenantId)},
                {QStringLiteral("tenant_name"), tenant->displayName},
                {QStringLiteral("operator_name"), tenant->operatorName},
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
                {QStringLiteral("upgrade_warning"), false},
            }});
        },
        RestService::Parameters{{QStringLiteral("p_client_build"), QStringLiteral("p_client_version")}, {}});

    const QString welcome = QStringLiteral("orvo_tovel_needs_welcome_photo");
    rest.setRpc(
        welcome,
        [welcome](const RpcCall &call) {
            if (!signedIn(call))
                return notSignedIn(welcome);
            return RpcResult::value(false);
        },
        RestService::Parameters{{QStringLiteral("p_tenant_id")}, {}});

    const QString modules = QStringLiteral("orvo_tovel_get_workspace_modules");
    rest.setRpc(
        modules,
        [modules](const RpcCall &call) {
            if (!signedIn(call))
                return notSignedIn(modules);
            return RpcResult::value(QJsonArray{QJsonObject{
                {QStringLiteral("events_effective"), true},
                {QStringLiteral("samples_enabled"), true},
                {QStringLiteral("samples_completion_required"), false},
                {QStringLiteral("publishing_standing"), true},
                {QStringLiteral("tenant_modules"), allModules()},
                {QStringLiteral("operator_modules"), allModules()},
            }});
        },
        RestService::Parameters{{}, {}});
}

void installEligibility(RestService &rest)
{
    // Anyone may ask, signed in or not: the check runs before the sign-in.
    rest.setRpc(
        QStringLiteral("orvo_check_email_eligible_for_login"),
        [](const RpcCall &call) {
            const QString email = call.params.value(QStringLiteral("p_email")).toString().trimmed().toLower();
            const bool eligible = email.endsWith(QLatin1Char('@') + QLatin1String(DemoWorkspace::kDemoDomain));
            return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("eligible"), eligible}}});
        },
        RestService::Parameters{{QStringLiteral("p_email")}, {}});
}

void installInvites(RestService &rest)
{
    // The demo owner already belongs to the demo workspace, so every invite
    // is refused the way the hosted procedures refuse it.
    rest.setRpc(
        QStringLiteral("orvo_claim_tenant_invite"),
        [](const RpcCall &) {
            return RpcResult::value(QJsonArray{QJsonObject{
                {QStringLiteral("success"), false},
                {QStringLiteral("message"), QStringLiteral("User already has an active tenant")}}});
        },
        RestService::Parameters{{QStringLiteral("p_invite_token")}, {}});
    rest.setRpc(
        QStringLiteral("orvo_validate_team_invite"),
        [](const RpcCall &) {
            return RpcResult::value(QJsonArray{QJsonObject{
                {QStringLiteral("valid"), false}, {QStringLiteral("reason"), QStringLiteral("already_member_of_this_tenant")}}});
        },
        RestService::Parameters{{QStringLiteral("p_token"), QStringLiteral("p_email")}, {}});
    rest.setRpc(
        QStringLiteral("orvo_claim_team_invite"),
        [](const RpcCall &) {
            return RpcResult::value(QJsonArray{QJsonObject{
                {QStringLiteral("success"), false},
                {QStringLiteral("message"), QStringLiteral("already_member_of_this_tenant")}}});
        },
        RestService::Parameters{{QStringLiteral("p_token")}, {}});
}

void publishTenantRow(RestService &rest, const DemoTenant &tenant)
{
    // The stand-in compares ids as text, so the row keeps the client's form.
    rest.setTable(QStringLiteral("orvo_tenants"),
                  QJsonArray{QJsonObject{
                      {QStringLiteral("id"), uuidText(kDemoTenantId)},
                      {QStringLiteral("logo_url"),
                       tenant.logoUrl.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(tenant.logoUrl)}}});
}

void installOperatorCalls(RestService &rest, const std::shared_ptr<DemoTenant> &tenant)
{
    const QString onboarding = QStringLiteral("orvo_console_complete_onboarding");
    RestService *service = &rest;
    rest.setRpc(
        onboarding,
        [tenant, onboarding, service](const RpcCall &call) {
            if (!signedIn(call))
                return notSignedIn(onboarding);
            tenant->displayName = call.params.value(QStringLiteral("p_display_name")).toString();
            if (call.params.contains(QStringLiteral("p_operator_name")))
                tenant->operatorName = call.params.value(QStringLiteral("p_operator_name")).toString();
            if (call.params.contains(QStringLiteral("p_logo_url")))
                tenant->logoUrl = call.params.value(QStringLiteral("p_logo_url")).toString();
            publishTenantRow(*service, *tenant);
            return RpcResult::nothing();
        },
        RestService::Parameters{{QStringLiteral("p_display_name")},
                                {QStringLiteral("p_operator_name"), QStringLiteral("p_logo_url")}});

    const QString rename = QStringLiteral("orvo_tovel_update_operator_name");
    rest.setRpc(
        rename,
        [tenant, rename](const RpcCall &call) {
            if (!signedIn(call))
                return notSignedIn(rename);
            const QString name = call.params.value(QStringLiteral("p_display_name")).toString().trimmed();
            if (name.isEmpty()) {
                return RpcResult::value(QJsonArray{QJsonObject{
                    {QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("Name is required")}}});
            }
            tenant->operatorName = name;
            return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("success"), true}}});
        },
        RestService::Parameters{{QStringLiteral("p_display_name")}, {}});

    publishTenantRow(rest, *tenant);
}

// The organisation's brand images: stored in the logo bucket, their paths
// recorded by the update procedures, "prepared" by the ingest function when
// the slot's image is there.
void installBrandImages(RestService &rest, StorageService *storage, FunctionsService *functions,
                        const std::shared_ptr<DemoTenant> &tenant)
{
    const QString bucket = QStringLiteral("orvo-tenant-logos");
    if (storage)
        storage->createBucket(bucket);

    RestService *service = &rest;
    const auto installUpdate = [&](const QString &procedure, const QString &parameter, bool isLogo) {
        rest.setRpc(
            procedure,
            [tenant, procedure, parameter, isLogo, service](const RpcCall &call) {
                if (!signedIn(call))
                    return notSignedIn(procedure);
                const QString path = call.params.value(parameter).toString();
                if (isLogo) {
                    tenant->logoUrl = path;
                    publishTenantRow(*service, *tenant);
                }
                return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("success"), true}}});
            },
            RestService::Parameters{{parameter}, {}});
    };
    installUpdate(QStringLiteral("orvo_tovel_update_tenant_logo"), QStringLiteral("p_logo_url"), true);
    installUpdate(QStringLiteral("orvo_tovel_update_tenant_wordmark"), QStringLiteral("p_wordmark_url"), false);

    if (!functions)
        return;
    functions->setFunction(QStringLiteral("orvo-ingest-tenant-logo"), [storage, bucket](const FunctionCall &call) {
        if (!call.claims)
            return HttpResponse::json(401, QJsonObject{{QStringLiteral("error"), QStringLiteral("not signed in")}});
        const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
        const QString slot = body.value(QStringLiteral("slot")).toString();
        if (body.value(QStringLiteral("action")).toString() != QLatin1String("analyse") || slot.isEmpty())
            return HttpResponse::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("unknown action")}});
        const QString stem = slot == QLatin1String("mark") ? QStringLiteral("logo") : slot;
        const QString prefix = QStringLiteral("tenants/") + kDemoTenantId.toString(QUuid::WithoutBraces).toLower()
                               + QLatin1Char('/') + stem + QLatin1Char('.');
        bool stored = false;
        for (const QString &name : storage ? storage->objectNames(bucket) : QStringList()) {
            if (name.startsWith(prefix))
                stored = true;
        }
        QJsonObject entry;
        if (stored)
            entry.insert(QStringLiteral("normalised"), QStringLiteral("ok"));
        else
            entry = QJsonObject{{QStringLiteral("skipped"), true}, {QStringLiteral("skip_reason"), QStringLiteral("no_image")}};
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("results"), QJsonObject{{slot, entry}}}});
    });
}

// What the workspace shell reads once it is open: the operator's editorial
// desk access (the demo owner may read the desk) and the call-sheet check
// the work-calendar opener reads (the demo workspace has no call sheets).
void installShellCalls(RestService &rest)
{
    const QString deskAccess = QStringLiteral("orvo_tovel_get_editorial_desk_access");
    rest.setRpc(
        deskAccess,
        [deskAccess](const RpcCall &call) {
            if (!signedIn(call))
                return notSignedIn(deskAccess);
            return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("can_read"), true}}});
        },
        RestService::Parameters{{}, {}});
    rest.setTable(QStringLiteral("orvo_verify_call_sheet_read"), QJsonArray{},
                  {QStringLiteral("id"), QStringLiteral("tenant_id"), QStringLiteral("status"),
                   QStringLiteral("public_state")});
}

} // namespace

void DemoWorkspace::install(LocalBackend &backend)
{
    if (auto *rest = backend.service<RestService>()) {
        auto tenant = std::make_shared<DemoTenant>();
        installAccess(*rest, tenant);
        installEligibility(*rest);
        installInvites(*rest);
        installOperatorCalls(*rest, tenant);
        installBrandImages(*rest, backend.service<StorageService>(), backend.service<FunctionsService>(), tenant);
        installShellCalls(*rest);
    }
    backend.log(QStringLiteral("demo workspace loaded"));
}

} // namespace orvo::localbackend
