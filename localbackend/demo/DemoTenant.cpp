#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/storage/StorageService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

// The workspace itself: access, modules and the welcome photo the console
// resolves at sign-in, invites, onboarding, the operator's name and the
// organisation's brand images.
namespace orvo::localbackend::demo {

namespace {

// What the demo procedures change (onboarding and the operator's name).
struct TenantState {
    QString displayName = QString::fromLatin1(kTenantName);
    QString operatorName = QString::fromLatin1(kOperatorName);
    QString logoUrl;
};

QJsonArray allModules()
{
    return {QStringLiteral("overview"), QStringLiteral("directory"),  QStringLiteral("discovery"),
            QStringLiteral("events"),   QStringLiteral("assets"),     QStringLiteral("communications"),
            QStringLiteral("outcomes"), QStringLiteral("publishing"), QStringLiteral("samples"),
            QStringLiteral("settings")};
}

void installAccess(RestService &rest, const std::shared_ptr<TenantState> &tenant)
{
    const QString resolve = QStringLiteral("orvo_tovel_resolve_access");
    rest.setRpc(
        resolve,
        [tenant, resolve](const RpcCall &call) {
            if (!signedIn(call))
                return notSignedIn(resolve);
            return RpcResult::value(QJsonArray{QJsonObject{
                // A uuid as the database prints it.
                {QStringLiteral("tenant_id"), tenantId().toString(QUuid::WithoutBraces)},
                {QStringLiteral("tenant_name"), tenant->displayName},
                {QStringLiteral("operator_name"), tenant->operatorName},
                {QStringLiteral("operator_role"), QString::fromLatin1(kOperatorRole)},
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

void publishTenantRow(RestService &rest, const TenantState &tenant)
{
    // A workspace reads only its own row.
    RestService::TableSpec columns{
        {{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("display_name")}, {QStringLiteral("logo_url")}},
        QStringLiteral("id")};
    // Other areas' columns of the row (the documents' stationery) stay.
    QJsonObject row;
    const QJsonArray existing = rest.tableRows(QStringLiteral("orvo_tenants"));
    if (!existing.isEmpty())
        row = existing.first().toObject();
    row.insert(QStringLiteral("id"), tenantId().toString(QUuid::WithoutBraces));
    row.insert(QStringLiteral("display_name"), tenant.displayName);
    row.insert(QStringLiteral("logo_url"),
               tenant.logoUrl.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(tenant.logoUrl));
    rest.setTable(QStringLiteral("orvo_tenants"), QJsonArray{row}, columns);
}

void installOperatorCalls(RestService &rest, const std::shared_ptr<TenantState> &tenant)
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
                        const std::shared_ptr<TenantState> &tenant)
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
        const QString prefix = QStringLiteral("tenants/") + tenantId().toString(QUuid::WithoutBraces).toLower()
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

} // namespace

void installTenant(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    auto tenant = std::make_shared<TenantState>();
    // A stand-in that keeps its state brings the workspace's row back: its
    // logo stays what it was.
    const QJsonArray kept = rest->tableRows(QStringLiteral("orvo_tenants"));
    if (!kept.isEmpty() && kept.first()[QStringLiteral("logo_url")].isString())
        tenant->logoUrl = kept.first()[QStringLiteral("logo_url")].toString();
    // Every signed-in caller is the demo workspace's owner.
    rest->setWorkspaceResolver([](const QJsonObject &) { return std::optional<QUuid>(tenantId()); });
    installAccess(*rest, tenant);
    installInvites(*rest);
    installOperatorCalls(*rest, tenant);
    installBrandImages(*rest, backend.service<StorageService>(), backend.service<FunctionsService>(), tenant);
}

} // namespace orvo::localbackend::demo
