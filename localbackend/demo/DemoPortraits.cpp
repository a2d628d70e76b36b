/*
 * Keeps operators' photos in one table of the REST service and answers two procedures over it, one
 * that reads a photo and one that sets or removes it. Installing first seeds the table, unless the
 * service already has it, and then registers both procedures. A call has to pass the sign-in check
 * and the workspace check before rows are read. A write does not edit a row in place but builds
 * the full list of rows anew and hands it back. The table is the only state the two share.
 */
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The operators' profile photos: one row per workspace and operator with the
// image as base64 text. A caller reads the photos of their own workspace
// only, and sets or removes only their own ("p_expected_user_id" must be the
// caller). The desk's colleagues and Story owners have drawn photos.
namespace orvo::localbackend::demo {

namespace {

using namespace procedure_kit;

constexpr char kPortraits[] = "orvo_operator_portraits";

// The seeding and the write procedure both pass this spec, so the table keeps the same key columns
// and tenant column after a write.
RestService::TableSpec portraitSpec()
{
    return {{{QStringLiteral("tenant_id"), ColumnType::Uuid}, {QStringLiteral("user_id"), ColumnType::Uuid}},
            QStringLiteral("tenant_id")};
}

// The caller's workspace when it is the one the call names; none otherwise.
std::optional<QString> callersWorkspace(const RestService &rest, const RpcCall &call)
{
    // Gives none both when the claims lead to no workspace and when the call names a different
    // one, and the procedures refuse the two cases alike. The value returned comes from the
    // claims, not from the parameter.
    const std::optional<QString> workspace = rest.workspaceFor(call.claims);
    if (!workspace || !sameId(param(call, "p_tenant_id"), *workspace))
        return std::nullopt;
    return workspace;
}

void seedDemoPortraits(RestService &rest)
{
    // A restart on a kept state keeps what operators saved.
    if (rest.tableNames().contains(QLatin1String(kPortraits)))
        return;
    QJsonArray rows;
    // The seed rises by one per name, from 7001 to 7006, so inserting a name in the middle changes
    // the drawn photo of those after it. The ids are derived from the names, whose spelling must
    // therefore stay as it is.
    quint32 seed = 7001;
    for (const char *who : {"desk/owner/demo", "desk/owner/features", "desk/colleague/rhea", "desk/colleague/oskar",
                            "desk/colleague/mina", "desk/colleague/jules"}) {
        const QByteArray photo = demo_directory_detail::portrait(seed++);
        rows.append(QJsonObject{
            {QStringLiteral("tenant_id"), lowerUuid(tenantId())},
            {QStringLiteral("user_id"), lowerUuid(demo_directory_detail::stableId(QLatin1String(who)))},
            {QStringLiteral("image_base64"), QString::fromLatin1(photo.toBase64())},
            {QStringLiteral("updated_at"), now()},
        });
    }
    rest.setTable(QLatin1String(kPortraits), rows, portraitSpec());
}

} // namespace

void installOperatorPortraits(LocalBackend &backend)
{
    // The procedures below capture this plain pointer, so they may only run while the service
    // exists.
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    seedDemoPortraits(*rest);
    const QString read = QStringLiteral("orvo_tovel_get_operator_portrait");
    rest->setRpc(read,
                 [rest, read](const RpcCall &call) {
                     if (!signedIn(call))
                         return notSignedIn(read);
                     const std::optional<QString> workspace = callersWorkspace(*rest, call);
                     if (!workspace)
                         return refused(QStringLiteral("function ") + read);
                     const QString user = param(call, "p_user_id");
                     // An operator without a photo gets an empty array, not an error. The search
                     // stops at the first match, so the answer holds one row at most.
                     QJsonArray answer;
                     for (const QJsonValue &value : rest->tableRows(QLatin1String(kPortraits))) {
                         const QJsonObject row = value.toObject();
                         if (sameId(rowText(row, "tenant_id"), *workspace) && sameId(rowText(row, "user_id"), user)) {
                             answer.append(QJsonObject{{QStringLiteral("image_base64"), row.value("image_base64")}});
                             break;
                         }
                     }
                     return RpcResult::value(answer);
                 },
                 RestService::Parameters{{QStringLiteral("p_tenant_id"), QStringLiteral("p_user_id")}, {}});

    const QString write = QStringLiteral("orvo_tovel_set_operator_portrait");
    rest->setRpc(write,
                 [rest, write](const RpcCall &call) {
                     if (!signedIn(call))
                         return notSignedIn(write);
                     const std::optional<QString> workspace = callersWorkspace(*rest, call);
                     // The claims are dereferenced without a test here, so the sign-in check above
                     // has to stay first.
                     const QString caller = call.claims->value(QStringLiteral("sub")).toString();
                     const QString user = param(call, "p_expected_user_id");
                     if (!workspace)
                         return refused(QStringLiteral("function ") + write);
                     // Only one's own photo.
                     if (!sameId(user, caller))
                         return invalid(QStringLiteral("only the signed-in operator's own photo can be set"));
                     // Removing a photo takes an explicit null. An absent value is undefined,
                     // neither null nor text, and is turned down, as is an empty string.
                     const QJsonValue image = call.params.value(QStringLiteral("p_image_base64"));
                     if (!image.isNull() && !(image.isString() && !image.toString().isEmpty()))
                         return invalid(QStringLiteral("p_image_base64 must be base64 text or null"));
                     // Collects every row but the caller's own, including those of other
                     // workspaces, since the whole list is stored again below and a row left out
                     // here would be lost.
                     QJsonArray rows;
                     for (const QJsonValue &value : rest->tableRows(QLatin1String(kPortraits))) {
                         const QJsonObject row = value.toObject();
                         if (!(sameId(rowText(row, "tenant_id"), *workspace) && sameId(rowText(row, "user_id"), user)))
                             rows.append(row);
                     }
                     // With null nothing is added, so leaving out the old row is the removal; it
                     // also succeeds when there was no photo. With text the new row takes the old
                     // one's place, which keeps one row per workspace and operator.
                     if (image.isString()) {
                         rows.append(QJsonObject{{QStringLiteral("tenant_id"), *workspace},
                                                 {QStringLiteral("user_id"), user.toLower()},
                                                 {QStringLiteral("image_base64"), image},
                                                 {QStringLiteral("updated_at"), now()}});
                     }
                     rest->setTable(QLatin1String(kPortraits), rows, portraitSpec());
                     return RpcResult::nothing();
                 },
                 RestService::Parameters{
                     {QStringLiteral("p_tenant_id"), QStringLiteral("p_expected_user_id"), QStringLiteral("p_image_base64")},
                     {}});
}

} // namespace orvo::localbackend::demo
