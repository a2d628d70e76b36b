/*
 * Answers the calls about the workspace from one shared table of workspace states, held by the
 * procedures' handlers through a shared pointer. A handler first turns the caller's claims into a
 * workspace and its state, then reads or changes that state. Changes that other readers must see
 * are also written to the rest service's tables, which is why names and logos live in two places
 * and have to be updated in both. At install the kept rows are read into the states before
 * anything is published, because publishing replaces the whole workspace table.
 */
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/storage/StorageService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QJsonObject>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

// The workspace itself: access, modules and the welcome photo the console
// resolves at sign-in, invites, onboarding, the operator's name and the
// organisation's brand images.
namespace orvo::localbackend::demo {

namespace {

// What the demo procedures change (onboarding and the operator's name) of
// one workspace: the demo's, or another one whose operator signed in, which
// starts not yet onboarded, without an operator's name and with the name
// the workspace was made with (locked: setup only confirms it).
struct TenantState {
    // The defaults describe the demo's own workspace. A state made for another one has to give
    // every member, or it would take on the demo's name and operator.
    QString displayName = QString::fromLatin1(kTenantName);
    QString operatorName = QString::fromLatin1(kOperatorName);
    // None until a procedure of this state sets it: the row's logo (seeded by
    // the settings demo, or kept across a restart) stays as it is.
    std::optional<QString> logoUrl;
    // Reported at sign-in as onboarding_completed; while it is false the welcome photo is not
    // asked for.
    bool onboarded = true;
};

// Every workspace's state by its lower-case id; the caller's is the one
// their token resolves to, as the hosted procedures find it.
struct Tenants {
    // Starts with the demo's workspace. Keys are lower case without braces, and a lookup has to
    // use that form too, since the hash compares them exactly.
    QHash<QString, TenantState> byId{{tenantId().toString(QUuid::WithoutBraces), TenantState()}};

    // The caller's workspace id and state; none for a caller of no workspace.
    std::optional<QPair<QString, TenantState *>> of(const RestService &rest, const RpcCall &call)
    {
        const std::optional<QString> workspace = rest.workspaceFor(call.claims);
        if (!workspace)
            return std::nullopt;
        auto it = byId.find(workspace->toLower());
        // A workspace met for the first time gets its state here, so even a call that only reads
        // can add an entry.
        if (it == byId.end()) {
            const bool second = procedure_kit::sameId(*workspace, secondTenantId().toString(QUuid::WithoutBraces));
            // Not onboarded and without an operator's name. The logo is an empty text rather than
            // none, so publishing writes null for it.
            it = byId.insert(workspace->toLower(),
                             TenantState{second ? QString::fromLatin1(kSecondTenantName) : QString(), QString(),
                                         QString(), false});
        }
        // The pointer leads into the hash and holds only until another entry is added. Use it
        // within the call that asked for it and do not store it.
        return qMakePair(it.key(), &it.value());
    }
};

// Table of memberships, written by setOperatorReadOnly and read by callerReadOnly; both must use
// the same name.
constexpr char kOperatorAccess[] = "orvo_tovel_operator_access";

// The team lists an operator under the name their account has: a rename
// reaches their member row in the workspace (theirs by id, or by address for
// the demo's seeded owner, whose id is not the signed-in account's).
void renameTeamMember(RestService &rest, const QString &workspace, const QJsonObject &claims, const QString &name)
{
    const QString table = QStringLiteral("orvo_tenant_team_members");
    const QString user = claims.value(QStringLiteral("sub")).toString();
    const QString email = claims.value(QStringLiteral("email")).toString();
    // A copy: nothing changes in the service until setTable is called with it.
    QJsonArray rows = rest.tableRows(table);
    bool renamed = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        if (!procedure_kit::sameId(row.value(QStringLiteral("tenant_id")).toString(), workspace))
            continue;
        // The address counts only when the claims have one. Without that check, a caller with no
        // address would match every row that has none.
        const bool theirs = procedure_kit::sameId(row.value(QStringLiteral("user_id")).toString(), user)
            || (!email.isEmpty() && row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0);
        // A row that already has the name is left alone, so renaming to the present name does not
        // write the table at all.
        if (!theirs || row.value(QStringLiteral("display_name")).toString() == name)
            continue;
        row.insert(QStringLiteral("display_name"), name);
        // The row is a copy as well and has to be put back into the array.
        rows.replace(i, row);
        renamed = true;
    }
    // Writes back the full list, other workspaces' rows included, because setTable is given the
    // table's whole content.
    if (renamed)
        rest.setTable(table, rows,
                      RestService::TableSpec{{{QStringLiteral("tenant_id"), ColumnType::Uuid},
                                              {QStringLiteral("user_id"), ColumnType::Uuid}},
                                             QStringLiteral("tenant_id")});
}

// Whether the caller's membership of `workspace` allows only reading: a row of
// theirs says so; without one (every operator of the demo) it is writable.
bool callerReadOnly(const RestService &rest, const RpcCall &call, const QString &workspace)
{
    // Reads the claims without a check, so call it only for a caller already known to be signed
    // in.
    const QString user = call.claims->value(QStringLiteral("sub")).toString();
    for (const QJsonValue &row : rest.tableRows(QLatin1String(kOperatorAccess))) {
        // Both ids must match, as one account may have rows in several workspaces. The first match
        // decides.
        if (procedure_kit::sameId(row[QStringLiteral("tenant_id")].toString(), workspace)
            && procedure_kit::sameId(row[QStringLiteral("user_id")].toString(), user))
            return row[QStringLiteral("is_read_only")].toBool();
    }
    return false;
}

// One list serves as both the workspace's and the operator's modules, so in the demo neither
// narrows the other.
QJsonArray allModules()
{
    return {QStringLiteral("overview"), QStringLiteral("directory"),  QStringLiteral("discovery"),
            QStringLiteral("events"),   QStringLiteral("assets"),     QStringLiteral("communications"),
            QStringLiteral("outcomes"), QStringLiteral("publishing"), QStringLiteral("samples"),
            QStringLiteral("settings")};
}

// Installs the three procedures the console reads at sign-in. None of them uses the parameters it
// declares: the workspace comes from the caller's claims, whatever p_tenant_id says, and the
// client's build and version are not looked at.
void installAccess(RestService &rest, const std::shared_ptr<Tenants> &tenants)
{
    const QString resolve = QStringLiteral("orvo_tovel_resolve_access");
    // A plain pointer for the handlers, which are stored in the very service it points to; a
    // shared owner captured there would keep the service alive through itself.
    RestService *service = &rest;
    rest.setRpc(
        resolve,
        [tenants, resolve, service](const RpcCall &call) {
            // The state is looked up only for a signed-in caller, so an anonymous call cannot add
            // a workspace. Both failures, no sign-in and no workspace, end in the same notSignedIn
            // answer.
            const auto tenant = signedIn(call) ? tenants->of(*service, call) : std::nullopt;
            if (!tenant)
                return notSignedIn(resolve);
            return RpcResult::value(QJsonArray{QJsonObject{
                // A uuid as the database prints it.
                {QStringLiteral("tenant_id"), tenant->first},
                {QStringLiteral("tenant_name"), tenant->second->displayName},
                {QStringLiteral("operator_name"), tenant->second->operatorName},
                {QStringLiteral("operator_role"), QString::fromLatin1(kOperatorRole)},
                {QStringLiteral("tovel_tenant_enabled"), true},
                {QStringLiteral("tovel_operator_access"), true},
                {QStringLiteral("tovel_access_granted"), true},
                {QStringLiteral("onboarding_completed"), tenant->second->onboarded},
                {QStringLiteral("tenant_status"), QStringLiteral("active")},
                {QStringLiteral("is_read_only"), callerReadOnly(*service, call, tenant->first)},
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
        [tenants, welcome, service](const RpcCall &call) {
            const auto tenant = signedIn(call) ? tenants->of(*service, call) : std::nullopt;
            if (!tenant)
                return notSignedIn(welcome);
            // The demo's own address is known; another one signing in to an
            // onboarded workspace without a photo chooses one first.
            const QString email = call.claims->value(QStringLiteral("email")).toString();
            // Three cases need no photo: no address in the claims, the demo's own address in any
            // letter case, and a workspace still in onboarding.
            if (email.isEmpty() || email.compare(QLatin1String(kEmail), Qt::CaseInsensitive) == 0
                || !tenant->second->onboarded)
                return RpcResult::value(false);
            const QString user = call.claims->value(QStringLiteral("sub")).toString();
            for (const QJsonValue &row : service->tableRows(QStringLiteral("orvo_operator_portraits"))) {
                const QJsonObject portrait = row.toObject();
                // A portrait counts only with the right workspace, the right account and image
                // data. A row with an empty image_base64 does not, so such a caller is still
                // asked.
                if (procedure_kit::sameId(portrait.value(QStringLiteral("tenant_id")).toString(), tenant->first)
                    && procedure_kit::sameId(portrait.value(QStringLiteral("user_id")).toString(), user)
                    && !portrait.value(QStringLiteral("image_base64")).toString().isEmpty())
                    return RpcResult::value(false);
            }
            return RpcResult::value(true);
        },
        RestService::Parameters{{QStringLiteral("p_tenant_id")}, {}});

    const QString modules = QStringLiteral("orvo_tovel_get_workspace_modules");
    rest.setRpc(
        modules,
        [tenants, modules, service](const RpcCall &call) {
            // Only the check for a workspace matters here; the answer is the same for each caller
            // who passes it.
            if (!signedIn(call) || !tenants->of(*service, call))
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

// These handlers look at neither the token nor the caller, so the answers hold without a sign-in
// too. The refusals differ in shape: validating answers with "valid" and "reason", claiming with
// "success" and "message".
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

// Rebuilds the workspace table from the states, merging each into the row already there. A row
// whose workspace has no state is dropped, so states must be loaded from kept rows before the
// first call.
void publishTenantRows(RestService &rest, const Tenants &tenants)
{
    // A workspace reads only its own row.
    RestService::TableSpec columns{
        {{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("display_name")}, {QStringLiteral("logo_url")}},
        QStringLiteral("id")};
    // Other areas' columns of a row (the documents' stationery) stay.
    QHash<QString, QJsonObject> existing;
    // Keyed in lower case to match the states' keys; a row with an upper-case id would otherwise
    // lose its other columns.
    for (const QJsonValue &row : rest.tableRows(QStringLiteral("orvo_tenants")))
        existing.insert(row[QStringLiteral("id")].toString().toLower(), row.toObject());
    QStringList ids = tenants.byId.keys();
    // A hash has no fixed order; sorting gives the rows the same order at each publishing.
    ids.sort();
    QJsonArray rows;
    for (const QString &id : std::as_const(ids)) {
        const TenantState &tenant = tenants.byId[id];
        // An unknown id gives an empty object, so a new workspace simply starts with the columns
        // set below.
        QJsonObject row = existing.value(id);
        row.insert(QStringLiteral("id"), id);
        row.insert(QStringLiteral("display_name"), tenant.displayName);
        // Three cases. A path is written as it is, and an empty text becomes null, which clears
        // the logo. With no value the row's present logo stays, and null is added only if the
        // column is missing.
        if (tenant.logoUrl)
            row.insert(QStringLiteral("logo_url"),
                       tenant.logoUrl->isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(*tenant.logoUrl));
        else if (!row.contains(QStringLiteral("logo_url")))
            row.insert(QStringLiteral("logo_url"), QJsonValue(QJsonValue::Null));
        rows.append(row);
    }
    rest.setTable(QStringLiteral("orvo_tenants"), rows, columns);
}

// Installs onboarding and the operator's rename, then publishes the workspace rows once, so the
// table is there before the first call.
void installOperatorCalls(RestService &rest, const std::shared_ptr<Tenants> &tenants)
{
    const QString onboarding = QStringLiteral("orvo_console_complete_onboarding");
    RestService *service = &rest;
    rest.setRpc(
        onboarding,
        [tenants, onboarding, service](const RpcCall &call) {
            const auto caller = signedIn(call) ? tenants->of(*service, call) : std::nullopt;
            if (!caller)
                return notSignedIn(onboarding);
            TenantState *tenant = caller->second;
            // Set without a condition, so repeating the call leaves the workspace onboarded and
            // only replaces its name and whatever else was sent.
            tenant->onboarded = true;
            tenant->displayName = call.params.value(QStringLiteral("p_display_name")).toString();
            // The two optional values change only when they are sent. Without the check, a missing
            // key would read as an empty text and wipe the operator's name or the logo.
            if (call.params.contains(QStringLiteral("p_operator_name")))
                tenant->operatorName = call.params.value(QStringLiteral("p_operator_name")).toString();
            // A null sent here reads as an empty text and so clears the logo, while leaving the
            // key out keeps it.
            if (call.params.contains(QStringLiteral("p_logo_url")))
                tenant->logoUrl = call.params.value(QStringLiteral("p_logo_url")).toString();
            // Comes after all changes to the state, since the rows are made from it.
            publishTenantRows(*service, *tenants);
            return RpcResult::nothing();
        },
        RestService::Parameters{{QStringLiteral("p_display_name")},
                                {QStringLiteral("p_operator_name"), QStringLiteral("p_logo_url")}});

    const QString rename = QStringLiteral("orvo_tovel_update_operator_name");
    rest.setRpc(
        rename,
        [tenants, rename, service](const RpcCall &call) {
            const auto caller = signedIn(call) ? tenants->of(*service, call) : std::nullopt;
            if (!caller)
                return notSignedIn(rename);
            // Trimmed before the check, so a name of spaces alone is refused and "  Ana " is kept
            // as "Ana".
            const QString name = call.params.value(QStringLiteral("p_display_name")).toString().trimmed();
            if (name.isEmpty()) {
                // The refusal is an ordinary result with success false, not an error; callers have
                // to read the flag.
                return RpcResult::value(QJsonArray{QJsonObject{
                    {QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("Name is required")}}});
            }
            // The name lives in two places: the state answers the next sign-in and the member row
            // feeds the team list. Both are set here so that they agree.
            caller->second->operatorName = name;
            renameTeamMember(*service, caller->first, *call.claims, name);
            return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("success"), true}}});
        },
        RestService::Parameters{{QStringLiteral("p_display_name")}, {}});

    // Needs the states to be complete already, as the table is replaced with just these
    // workspaces.
    publishTenantRows(rest, *tenants);
}

// The organisation's brand images: stored in the logo bucket, their paths
// recorded by the update procedures, "prepared" by the ingest function when
// the slot's image is there.
void installBrandImages(RestService &rest, StorageService *storage, FunctionsService *functions,
                        const std::shared_ptr<Tenants> &tenants)
{
    const QString bucket = QStringLiteral("orvo-tenant-logos");
    if (storage)
        storage->createBucket(bucket);

    RestService *service = &rest;
    // Captures by reference, which is fine because it runs only inside this function. The handler
    // it registers outlives the function and therefore copies what it needs.
    const auto installUpdate = [&](const QString &procedure, const QString &parameter, bool isLogo) {
        rest.setRpc(
            procedure,
            [tenants, procedure, parameter, isLogo, service](const RpcCall &call) {
                const auto caller = signedIn(call) ? tenants->of(*service, call) : std::nullopt;
                if (!caller)
                    return notSignedIn(procedure);
                const QString path = call.params.value(parameter).toString();
                if (isLogo) {
                    // The state is updated along with the row; otherwise the next publishing, at
                    // onboarding for instance, would put the former logo back.
                    caller->second->logoUrl = path;
                    // Only the logo: the row's other columns are as others last wrote them.
                    QJsonArray rows = service->tableRows(QStringLiteral("orvo_tenants"));
                    bool found = false;
                    for (qsizetype i = 0; i < rows.size(); ++i) {
                        QJsonObject row = rows.at(i).toObject();
                        // The caller's id is already lower case, so only the row's side is
                        // converted.
                        if (row.value(QStringLiteral("id")).toString().toLower() != caller->first)
                            continue;
                        // An empty path is stored as null, the same rule publishTenantRows
                        // follows.
                        row.insert(QStringLiteral("logo_url"), path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(path));
                        rows.replace(i, row);
                        found = true;
                    }
                    // A workspace first met after the last publishing has no row yet. Publishing
                    // all states creates it, with the logo just set.
                    if (found)
                        service->setTable(QStringLiteral("orvo_tenants"), rows,
                                          RestService::TableSpec{{{QStringLiteral("id"), ColumnType::Uuid},
                                                                  {QStringLiteral("display_name")},
                                                                  {QStringLiteral("logo_url")}},
                                                                 QStringLiteral("id")});
                    else
                        publishTenantRows(*service, *tenants);
                }
                return RpcResult::value(QJsonArray{QJsonObject{{QStringLiteral("success"), true}}});
            },
            RestService::Parameters{{parameter}, {}});
    };
    installUpdate(QStringLiteral("orvo_tovel_update_tenant_logo"), QStringLiteral("p_logo_url"), true);
    installUpdate(QStringLiteral("orvo_tovel_update_tenant_wordmark"), QStringLiteral("p_wordmark_url"), false);

    // Without the functions service the update procedures above still work; only the ingest
    // function is left out.
    if (!functions)
        return;
    // The handler holds plain pointers to the storage and rest services, so both must live as long
    // as it can be called. The storage may be null, in which case no image is ever found.
    functions->setFunction(QStringLiteral("orvo-ingest-tenant-logo"), [storage, bucket, service](const FunctionCall &call) {
        if (!call.claims)
            return HttpResponse::json(401, QJsonObject{{QStringLiteral("error"), QStringLiteral("not signed in")}});
        // The order of the checks sets the status: 401 without claims, 403 for claims without a
        // workspace, and only then 400 for the request itself.
        const std::optional<QString> workspace = service->workspaceFor(call.claims);
        if (!workspace)
            return HttpResponse::json(403, QJsonObject{{QStringLiteral("error"), QStringLiteral("forbidden")}});
        // A body that is not valid JSON becomes an empty object, so it ends in the 400 below like
        // a missing action or slot.
        const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
        const QString slot = body.value(QStringLiteral("slot")).toString();
        if (body.value(QStringLiteral("action")).toString() != QLatin1String("analyse") || slot.isEmpty())
            return HttpResponse::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("unknown action")}});
        // The slot "mark" is stored under the name "logo"; any other slot is its own file name, so
        // "wordmark" looks for "wordmark".
        const QString stem = slot == QLatin1String("mark") ? QStringLiteral("logo") : slot;
        // The closing dot ends the file name and leaves the extension open: "tenants/<id>/logo."
        // finds "logo.png" and "logo.svg" but not "logo-dark.png".
        const QString prefix = QStringLiteral("tenants/") + workspace->toLower()
                               + QLatin1Char('/') + stem + QLatin1Char('.');
        bool stored = false;
        for (const QString &name : storage ? storage->objectNames(bucket) : QStringList()) {
            if (name.startsWith(prefix))
                stored = true;
        }
        // A missing image is not an error: the answer is still 200, with the slot marked as
        // skipped.
        QJsonObject entry;
        if (stored)
            entry.insert(QStringLiteral("normalised"), QStringLiteral("ok"));
        else
            entry = QJsonObject{{QStringLiteral("skipped"), true}, {QStringLiteral("skip_reason"), QStringLiteral("no_image")}};
        // The result is keyed by the slot as it was sent, so a request for "mark" finds its entry
        // under "mark", not "logo".
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("results"), QJsonObject{{slot, entry}}}});
    });
}

} // namespace

// Sets one account's right in one workspace. It keeps all other rows, drops the old row of this
// pair and appends the new one, so calling it twice leaves a single row with the last value, which
// callerReadOnly then finds.
void setOperatorReadOnly(RestService &rest, const QUuid &workspace, const QUuid &user, bool readOnly)
{
    const QString tenant = procedure_kit::lowerUuid(workspace);
    const QString member = procedure_kit::lowerUuid(user);
    QJsonArray rows;
    for (const QJsonValue &row : rest.tableRows(QLatin1String(kOperatorAccess))) {
        if (!(procedure_kit::sameId(row[QStringLiteral("tenant_id")].toString(), tenant)
              && procedure_kit::sameId(row[QStringLiteral("user_id")].toString(), member)))
            rows.append(row);
    }
    // Writes a row for false as well; for callerReadOnly that gives the same answer as having no
    // row.
    rows.append(QJsonObject{{QStringLiteral("tenant_id"), tenant},
                            {QStringLiteral("user_id"), member},
                            {QStringLiteral("is_read_only"), readOnly}});
    rest.setTable(QLatin1String(kOperatorAccess), rows,
                  RestService::TableSpec{{{QStringLiteral("tenant_id"), ColumnType::Uuid},
                                          {QStringLiteral("user_id"), ColumnType::Uuid},
                                          {QStringLiteral("is_read_only")}},
                                         QStringLiteral("tenant_id")});
}

// Installs nothing without a rest service. The storage and functions services may be missing,
// which installBrandImages allows for.
void installTenant(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    // One table of states, shared by the handlers below, so a name changed through one procedure
    // shows in the answers of the others.
    auto tenants = std::make_shared<Tenants>();
    // A stand-in that keeps its state brings the workspaces' rows back: the
    // demo's logo stays what it was, another workspace's name and logo too.
    for (const QJsonValue &row : rest->tableRows(QStringLiteral("orvo_tenants"))) {
        const QString id = row[QStringLiteral("id")].toString().toLower();
        auto it = tenants->byId.find(id);
        // Only a workspace without a state takes its name from the row; the demo's entry exists
        // from the start and keeps its default name, taking just the logo.
        if (it == tenants->byId.end()) {
            const QString name = row[QStringLiteral("display_name")].toString();
            // The row does not hold the onboarding flag, so a name stands in for it: a named
            // workspace counts as onboarded, a nameless one does not. The operator's name is not
            // in the row either and starts empty.
            it = tenants->byId.insert(id, TenantState{name, QString(), std::nullopt, !name.isEmpty()});
        }
        // A null or missing logo leaves the state without a value, so the first publishing does
        // not touch the column.
        if (row[QStringLiteral("logo_url")].isString())
            it->logoUrl = row[QStringLiteral("logo_url")].toString();
    }
    // Every signed-in caller is the demo workspace's owner.
    rest->setWorkspaceResolver([](const QJsonObject &) { return std::optional<QUuid>(tenantId()); });
    installAccess(*rest, tenants);
    installInvites(*rest);
    // Publishes the rows, so it has to stay below the loop that loads the kept ones.
    installOperatorCalls(*rest, tenants);
    installBrandImages(*rest, backend.service<StorageService>(), backend.service<FunctionsService>(), tenants);
}

} // namespace orvo::localbackend::demo
