#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"

#include "localbackend/HttpResponse.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/storage/StorageService.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>

// The workspace's settings: the organisation row's profile columns (brand
// marks, sender, sending domain, pairing token), the sending-domain
// function with a domain that verifies after a few status checks, the team
// with its invitations, the paired Varrow devices and the public release
// manifest. Every procedure acts on the caller's workspace as the table
// policies resolve it; team, invitation and device changes are for owners
// and admins only, and an owner or oneself cannot be removed.
namespace orvo::localbackend::demo {

namespace {

using namespace procedure_kit;

constexpr char kTenants[] = "orvo_tenants";
constexpr char kMembers[] = "orvo_tenant_team_members";
constexpr char kInvites[] = "orvo_tenant_team_invites";
constexpr char kDevices[] = "orvo_varrow_devices";
constexpr char kLogoBucket[] = "orvo-tenant-logos";
constexpr char kReleaseBucket[] = "orvo-tovel-releases";
// Status checks a registered domain stays pending for.
constexpr int kChecksBeforeVerified = 3;

QString t(const char *text)
{
    return QString::fromLatin1(text);
}

QString isoAgo(qint64 seconds)
{
    return QDateTime::currentDateTimeUtc().addSecs(-seconds).toString(Qt::ISODateWithMs);
}

// What the sending-domain function remembers per workspace.
struct DomainState {
    int statusChecks = 0;
};

struct SettingsData;
using Data = std::shared_ptr<SettingsData>;

struct SettingsData {
    RestService *rest = nullptr;
    StorageService *storage = nullptr;
    QHash<QString, DomainState> domains; // by workspace
    int inviteMails = 0;
};

// The row's columns as the tenant installer declares them.
RestService::TableSpec tenantSpec(const RestService &)
{
    return RestService::TableSpec{
        {{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("display_name")}, {QStringLiteral("logo_url")}},
        QStringLiteral("id")};
}

// The caller's workspace, as the table policies resolve it.
std::optional<QString> workspaceOf(const RestService &rest, const std::optional<QJsonObject> &claims)
{
    return rest.workspaceFor(claims);
}

// The caller's organisation row, changed in place by `change`.
bool changeTenantRow(RestService &rest, const QString &workspace, const std::function<void(QJsonObject &)> &change)
{
    QJsonArray rows = rest.tableRows(t(kTenants));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        if (!sameId(row.value(QStringLiteral("id")).toString(), workspace))
            continue;
        change(row);
        rows.replace(i, row);
        rest.setTable(t(kTenants), rows, tenantSpec(rest));
        return true;
    }
    return false;
}

QJsonObject tenantRow(const RestService &rest, const QString &workspace)
{
    for (const QJsonValue &row : rest.tableRows(t(kTenants))) {
        if (sameId(row.toObject().value(QStringLiteral("id")).toString(), workspace))
            return row.toObject();
    }
    return {};
}

QList<QJsonObject> rowsOf(const RestService &rest, const char *table, const QString &workspace)
{
    QList<QJsonObject> out;
    for (const QJsonValue &row : rest.tableRows(t(table))) {
        if (sameId(row.toObject().value(QStringLiteral("tenant_id")).toString(), workspace))
            out.append(row.toObject());
    }
    return out;
}

void replaceRows(RestService &rest, const char *table, const RestService::TableSpec &spec,
                 const std::function<bool(QJsonObject &)> &keep)
{
    QJsonArray rows;
    for (const QJsonValue &value : rest.tableRows(t(table))) {
        QJsonObject row = value.toObject();
        if (keep(row))
            rows.append(row);
    }
    rest.setTable(t(table), rows, spec);
}

RestService::TableSpec memberSpec()
{
    return {{{QStringLiteral("tenant_id"), ColumnType::Uuid}, {QStringLiteral("user_id"), ColumnType::Uuid}},
            QStringLiteral("tenant_id")};
}

RestService::TableSpec inviteSpec()
{
    return {{{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}},
            QStringLiteral("tenant_id")};
}

RestService::TableSpec deviceSpec()
{
    return {{{QStringLiteral("device_id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}},
            QStringLiteral("tenant_id")};
}

// The caller's role: their member row's, else the demo's signed-in owner.
QString callerRole(const RestService &rest, const QJsonObject &claims, const QString &workspace)
{
    const QString user = claims.value(QStringLiteral("sub")).toString();
    for (const QJsonObject &member : rowsOf(rest, kMembers, workspace)) {
        if (sameId(member.value(QStringLiteral("user_id")).toString(), user))
            return member.value(QStringLiteral("role")).toString();
    }
    return t(kOperatorRole);
}

// Runs `body` for a signed-in manager of a workspace; anyone else is refused.
RestService::RpcHandler managed(Data data, QString procedure,
                                std::function<RpcResult(const RpcCall &, const QString &workspace)> body,
                                bool managersOnly = true)
{
    return [data, procedure, body, managersOnly](const RpcCall &call) {
        if (!signedIn(call))
            return notSignedIn(procedure);
        const std::optional<QString> workspace = workspaceOf(*data->rest, call.claims);
        if (!workspace)
            return refused(QStringLiteral("function ") + procedure);
        if (managersOnly) {
            const QString role = callerRole(*data->rest, *call.claims, *workspace);
            if (role != QLatin1String("owner") && role != QLatin1String("admin"))
                return refused(QStringLiteral("function ") + procedure);
        }
        return body(call, *workspace);
    };
}

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonArray okRow(QJsonObject extra = {})
{
    extra.insert(QStringLiteral("success"), true);
    return QJsonArray{extra};
}

void seedTenantRow(RestService &rest)
{
    const QString workspace = lowerUuid(tenantId());
    const QString stem = QStringLiteral("tenants/") + workspace + QLatin1Char('/');
    changeTenantRow(rest, workspace, [&](QJsonObject &row) {
        const auto seed = [&row](const char *key, const QJsonValue &value) {
            const QJsonValue held = row.value(QLatin1String(key));
            if (held.isUndefined() || held.isNull())
                row.insert(QLatin1String(key), value);
        };
        seed("logo_url", stem + QStringLiteral("logo-demo.png"));
        // A prepared mark keeps its source; without one the console says it was never prepared.
        seed("logo_source_url", stem + QStringLiteral("logo-demo.png"));
        seed("logo_updated_at", isoAgo(86400 * 30));
        seed("logo_ink", QStringLiteral("dark"));
        seed("logo_ink_source", QStringLiteral("analysed"));
        seed("logo_wordmark_url", stem + QStringLiteral("wordmark-demo.png"));
        seed("logo_wordmark_ink", QStringLiteral("dark"));
        seed("logo_wordmark_dark_url", stem + QStringLiteral("wordmark-dark-demo.png"));
        seed("logo_wordmark_dark_ink", QStringLiteral("light"));
        seed("status", QStringLiteral("active"));
        seed("created_at", isoAgo(86400 * 400));
        seed("email_handle", QStringLiteral("studio"));
        seed("contact_email", QStringLiteral("desk@") + t(kDomain));
        // The letters' domain too (the documents' stationery names it).
        seed("sender_domain", QStringLiteral("studio.") + t(kDomain));
        seed("sender_email", QStringLiteral("events@studio.") + t(kDomain));
        seed("reply_to_email", QStringLiteral("desk@") + t(kDomain));
        seed("resend_domain_id", QStringLiteral("dom_demo_7f3a"));
        seed("domain_status", QStringLiteral("pending"));
        seed("landing_subdomain", QStringLiteral("demo-studio"));
        seed("landing_subdomain_active", true);
        seed("qr_token", QStringLiteral("pair-") + newId());
        // Every column of the profile read, null where the demo has no value.
        for (const char *column : {"logo_source_url", "logo_wordmark_ink_source", "logo_wordmark_dark_ink_source"}) {
            if (!row.contains(QLatin1String(column)))
                row.insert(QLatin1String(column), QJsonValue(QJsonValue::Null));
        }
    });
}

QJsonArray issuedRecords(const QString &domain, const QString &status)
{
    return QJsonArray{
        QJsonObject{{"record", "SPF"}, {"name", "send." + domain}, {"type", "MX"},
                    {"value", "feedback.mail-relay.example"}, {"ttl", "Auto"}, {"priority", 10}, {"status", status}},
        QJsonObject{{"record", "SPF"}, {"name", "send." + domain}, {"type", "TXT"},
                    {"value", "v=spf1 include:mail-relay.example ~all"}, {"ttl", "Auto"}, {"status", status}},
        QJsonObject{{"record", "DKIM"}, {"name", "relay._domainkey." + domain}, {"type", "TXT"},
                    {"value", "p=MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQDemoKey"}, {"ttl", "Auto"}, {"status", status}},
    };
}

HttpResponse domainFunction(const Data &data, const FunctionCall &call)
{
    if (!call.claims)
        return HttpResponse::json(401, QJsonObject{{QStringLiteral("error"), QStringLiteral("not signed in")}});
    const std::optional<QString> workspace = workspaceOf(*data->rest, call.claims);
    if (!workspace)
        return HttpResponse::json(403, QJsonObject{{QStringLiteral("error"), QStringLiteral("no workspace")}});
    const QString action = QJsonDocument::fromJson(call.request.body).object().value(QStringLiteral("action")).toString();
    const QJsonObject row = tenantRow(*data->rest, *workspace);
    const QString domain = row.value(QStringLiteral("sender_domain")).toString();
    const auto no = [](const QString &message) {
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}});
    };
    if (domain.isEmpty() && action != QLatin1String("remove"))
        return no(QStringLiteral("No sending domain is configured."));
    DomainState &state = data->domains[*workspace];
    const auto withStatus = [&](const QString &status) {
        changeTenantRow(*data->rest, *workspace, [&](QJsonObject &r) { r.insert(QStringLiteral("domain_status"), status); });
        const QString recordStatus = status == QLatin1String("verified") ? QStringLiteral("verified") : QStringLiteral("pending");
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("success"), true},
                                                   {QStringLiteral("domain_status"), status},
                                                   {QStringLiteral("records"), issuedRecords(domain, recordStatus)}});
    };
    if (action == QLatin1String("register")) {
        state.statusChecks = 0;
        changeTenantRow(*data->rest, *workspace, [](QJsonObject &r) {
            if (r.value(QStringLiteral("resend_domain_id")).toString().isEmpty())
                r.insert(QStringLiteral("resend_domain_id"), QStringLiteral("dom_") + newId().left(8));
            r.insert(QStringLiteral("domain_status"), QStringLiteral("pending"));
        });
        HttpResponse response = withStatus(QStringLiteral("pending"));
        QJsonObject body = QJsonDocument::fromJson(response.body).object();
        body.insert(QStringLiteral("dmarc"), QJsonObject{{"found", false}, {"aspf", "r"}, {"adkim", "r"},
                                                         {"advisory", "add_record"},
                                                         {"message", "No DMARC record was found for " + domain + "."}});
        return HttpResponse::json(200, body);
    }
    if (row.value(QStringLiteral("resend_domain_id")).toString().isEmpty() && action != QLatin1String("remove"))
        return no(QStringLiteral("The domain is not registered yet."));
    if (action == QLatin1String("status")) {
        const bool verified = row.value(QStringLiteral("domain_status")).toString() == QLatin1String("verified")
                              || ++state.statusChecks >= kChecksBeforeVerified;
        return withStatus(verified ? QStringLiteral("verified") : QStringLiteral("pending"));
    }
    if (action == QLatin1String("verify"))
        return withStatus(row.value(QStringLiteral("domain_status")).toString() == QLatin1String("verified")
                              ? QStringLiteral("verified")
                              : QStringLiteral("pending"));
    if (action == QLatin1String("dmarc_check")) {
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("success"), true},
                                                   {QStringLiteral("dmarc"),
                                                    QJsonObject{{"found", false}, {"aspf", "r"}, {"adkim", "r"},
                                                                {"advisory", "add_record"},
                                                                {"message", "No DMARC record was found for " + domain + "."}}}});
    }
    if (action == QLatin1String("remove")) {
        state.statusChecks = 0;
        changeTenantRow(*data->rest, *workspace, [](QJsonObject &r) {
            r.insert(QStringLiteral("resend_domain_id"), QJsonValue(QJsonValue::Null));
            r.insert(QStringLiteral("domain_status"), QJsonValue(QJsonValue::Null));
        });
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("success"), true}});
    }
    return HttpResponse::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("unknown action")}});
}

void installProfileCalls(const Data &data)
{
    RestService &rest = *data->rest;
    const QString sender = QStringLiteral("orvo_tovel_update_tenant_email_sender");
    rest.setRpc(sender,
                managed(data, sender,
                        [data](const RpcCall &call, const QString &workspace) {
                            const QString handle = param(call, "p_email_handle");
                            const QString contact = param(call, "p_contact_email");
                            changeTenantRow(*data->rest, workspace, [&](QJsonObject &row) {
                                row.insert(QStringLiteral("email_handle"), textOrNull(handle));
                                row.insert(QStringLiteral("contact_email"), textOrNull(contact));
                            });
                            return RpcResult::value(okRow({{"email_handle", handle}, {"contact_email", contact}}));
                        }),
                RestService::Parameters{{QStringLiteral("p_email_handle"), QStringLiteral("p_contact_email")}, {}});

    const QString domain = QStringLiteral("orvo_tovel_update_tenant_sender_domain");
    rest.setRpc(
        domain,
        managed(data, domain,
                [data](const RpcCall &call, const QString &workspace) {
                    const QString name = param(call, "p_sender_domain");
                    const QString from = param(call, "p_sender_email");
                    const QString replyTo = param(call, "p_reply_to_email");
                    if (!name.isEmpty() && !from.endsWith(QLatin1Char('@') + name)) {
                        return RpcResult::value(QJsonArray{QJsonObject{
                            {"success", false}, {"message", "The sender address must be on the sending domain."}}});
                    }
                    QString status;
                    changeTenantRow(*data->rest, workspace, [&](QJsonObject &row) {
                        // Another domain starts over at the mail service.
                        if (row.value(QStringLiteral("sender_domain")).toString() != name) {
                            row.insert(QStringLiteral("resend_domain_id"), QJsonValue(QJsonValue::Null));
                            row.insert(QStringLiteral("domain_status"), QJsonValue(QJsonValue::Null));
                        }
                        row.insert(QStringLiteral("sender_domain"), textOrNull(name));
                        row.insert(QStringLiteral("sender_email"), textOrNull(from));
                        row.insert(QStringLiteral("reply_to_email"), textOrNull(replyTo));
                        status = row.value(QStringLiteral("domain_status")).toString();
                    });
                    return RpcResult::value(okRow({{"sender_domain", name}, {"sender_email", from},
                                                   {"reply_to_email", replyTo}, {"domain_status", textOrNull(status)}}));
                }),
        RestService::Parameters{
            {QStringLiteral("p_sender_domain"), QStringLiteral("p_sender_email"), QStringLiteral("p_reply_to_email")}, {}});

    // The wordmarks' paths on the row (null clears one).
    for (const auto &[procedure, column] : {std::pair{"orvo_tovel_update_tenant_wordmark", "logo_wordmark_url"},
                                           std::pair{"orvo_tovel_update_tenant_wordmark_dark", "logo_wordmark_dark_url"}}) {
        const QString name = t(procedure);
        const QString key = t(column);
        rest.setRpc(name,
                    managed(
                        data, name,
                        [data, key](const RpcCall &call, const QString &workspace) {
                            const QJsonValue path = call.params.value(QStringLiteral("p_wordmark_url"));
                            changeTenantRow(*data->rest, workspace, [&](QJsonObject &row) {
                                row.insert(key, path.isString() ? path : QJsonValue(QJsonValue::Null));
                            });
                            return RpcResult::value(okRow());
                        },
                        false),
                    RestService::Parameters{{QStringLiteral("p_wordmark_url")}, {}});
    }

    const QString ink = QStringLiteral("orvo_tovel_set_logo_ink");
    rest.setRpc(ink,
                managed(data, ink,
                        [data](const RpcCall &call, const QString &workspace) {
                            const QString slot = param(call, "p_slot");
                            const QString prefix = slot == QLatin1String("mark") ? QStringLiteral("logo")
                                                   : slot == QLatin1String("wordmark")
                                                       ? QStringLiteral("logo_wordmark")
                                                       : QStringLiteral("logo_wordmark_dark");
                            const QJsonValue value = call.params.value(QStringLiteral("p_ink"));
                            changeTenantRow(*data->rest, workspace, [&](QJsonObject &row) {
                                row.insert(prefix + QStringLiteral("_ink"), value.isString() ? value : QJsonValue());
                                row.insert(prefix + QStringLiteral("_ink_source"),
                                           value.isString() ? QJsonValue(QStringLiteral("declared")) : QJsonValue());
                            });
                            return RpcResult::value(okRow());
                        }),
                RestService::Parameters{{QStringLiteral("p_slot"), QStringLiteral("p_ink")}, {}});
}

void seedTeam(RestService &rest)
{
    const QString workspace = lowerUuid(tenantId());
    const auto member = [&](const char *user, const char *email, const char *name, const char *role, qint64 joined,
                            qint64 seen) {
        return QJsonObject{{"tenant_id", workspace}, {"user_id", user},           {"email", email},
                           {"display_name", name},   {"role", role},              {"created_at", isoAgo(joined)},
                           {"last_sign_in_at", isoAgo(seen)}};
    };
    rest.setTable(t(kMembers),
                  QJsonArray{member("4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30", "demo@orvo-tovel.test", "Demo Owner",
                                    "owner", 86400 * 400, 3600),
                             member("a3c5e7f9-1b2d-4e6f-8a0c-2e4f6a8c0e21", "mira.holm@orvo-tovel.test", "Mira Holm",
                                    "admin", 86400 * 200, 86400),
                             member("b4d6f8a0-2c3e-4f7a-9b1d-3f5a7b9d1f32", "jonas.berg@orvo-tovel.test", "Jonas Berg",
                                    "operator", 86400 * 90, 86400 * 3),
                             member("c5e7a9b1-3d4f-4a8b-8c2e-4a6b8c0e2a43", "lea.sund@orvo-tovel.test", "Lea Sund",
                                    "operator", 86400 * 20, 86400 * 7)},
                  memberSpec());
    const auto invite = [&](const char *id, const char *email, const char *name, const char *status, qint64 sent,
                            bool expired) {
        return QJsonObject{{"id", id},
                           {"tenant_id", workspace},
                           {"email", email},
                           {"display_name", name},
                           {"role", "operator"},
                           {"status", status},
                           {"created_at", isoAgo(sent)},
                           {"expires_at", isoAgo(sent - 86400 * 7)},
                           {"is_expired", expired}};
    };
    rest.setTable(t(kInvites),
                  QJsonArray{invite("d6f8b0c2-4e5a-4b9c-9d3f-5b7c9d1f3b54", "noor.ek@orvo-tovel.test", "Noor Ek",
                                    "pending", 86400 * 2, false),
                             invite("e7a9c1d3-5f6b-4cad-8e4a-6c8d0e2a4c65", "ivo.lind@orvo-tovel.test", "Ivo Lind",
                                    "sent", 86400 * 10, true)},
                  inviteSpec());
}

// Open as the console reads it: pending or sent, and not expired.
bool openInvite(const QJsonObject &row)
{
    const QString status = row.value(QStringLiteral("status")).toString();
    return (status == QLatin1String("pending") || status == QLatin1String("sent"))
           && !row.value(QStringLiteral("is_expired")).toBool();
}

RpcResult teamRows(const RpcCall &call, const QList<QJsonObject> &rows, const QStringList &keys)
{
    QList<QJsonObject> shaped;
    for (const QJsonObject &row : rows) {
        QJsonObject out;
        for (const QString &key : keys)
            out.insert(key, row.value(key));
        shaped.append(out);
    }
    // Long lists come in pages of the answer cap.
    QJsonArray page;
    for (const QJsonObject &row : answerPage(call, shaped))
        page.append(row);
    return RpcResult::value(page);
}

void installTeam(const Data &data)
{
    RestService &rest = *data->rest;
    const QString listMembers = QStringLiteral("orvo_console_list_team_members");
    rest.setRpc(listMembers, managed(data, listMembers, [data](const RpcCall &call, const QString &workspace) {
                    return teamRows(call, rowsOf(*data->rest, kMembers, workspace),
                                    {"user_id", "email", "display_name", "role", "created_at", "last_sign_in_at"});
                }),
                RestService::Parameters{{}, {}});
    const QString listInvites = QStringLiteral("orvo_console_list_team_invites");
    rest.setRpc(listInvites, managed(data, listInvites, [data](const RpcCall &call, const QString &workspace) {
                    QList<QJsonObject> open;
                    for (const QJsonObject &row : rowsOf(*data->rest, kInvites, workspace)) {
                        if (row.value(QStringLiteral("status")).toString() != QLatin1String("revoked"))
                            open.append(row);
                    }
                    return teamRows(call, open, {"id", "email", "status", "created_at", "expires_at", "is_expired"});
                }),
                RestService::Parameters{{}, {}});

    const QString invite = QStringLiteral("orvo_tovel_invite_team_member");
    rest.setRpc(invite,
                managed(data, invite,
                        [data](const RpcCall &call, const QString &workspace) {
                            const QString email = param(call, "p_email").trimmed().toLower();
                            if (!email.contains(QLatin1Char('@')))
                                return invalid(QStringLiteral("A valid e-mail address is required."));
                            // The service's own words, raised plainly, are the codes the form's notes read.
                            for (const QJsonObject &member : rowsOf(*data->rest, kMembers, workspace)) {
                                if (sameText(member.value(QStringLiteral("email")).toString(), email))
                                    return conflict(QStringLiteral("P0001"), QStringLiteral("user_already_member"));
                            }
                            // An address holds one open invitation at a time.
                            for (const QJsonObject &held : rowsOf(*data->rest, kInvites, workspace)) {
                                if (sameText(held.value(QStringLiteral("email")).toString(), email) && openInvite(held))
                                    return conflict(QStringLiteral("P0001"), QStringLiteral("invite_already_sent"));
                            }
                            const QString id = newId();
                            QJsonArray rows = data->rest->tableRows(t(kInvites));
                            rows.append(QJsonObject{{"id", id},
                                                    {"tenant_id", workspace},
                                                    {"email", email},
                                                    {"display_name", param(call, "p_display_name")},
                                                    {"role", param(call, "p_role")},
                                                    {"modules", call.params.value(QStringLiteral("p_modules"))},
                                                    {"status", "pending"},
                                                    {"created_at", now()},
                                                    {"expires_at", QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODateWithMs)},
                                                    {"is_expired", false}});
                            data->rest->setTable(t(kInvites), rows, inviteSpec());
                            return RpcResult::value(id);
                        }),
                RestService::Parameters{{QStringLiteral("p_email"), QStringLiteral("p_display_name"),
                                         QStringLiteral("p_role"), QStringLiteral("p_modules")},
                                        {}});

    const auto inviteChange = [data](const QString &procedure, bool remove) {
        data->rest->setRpc(
            procedure,
            managed(data, procedure,
                    [data, remove](const RpcCall &call, const QString &workspace) {
                        const QString id = param(call, "p_invite_id");
                        bool found = false;
                        replaceRows(*data->rest, kInvites, inviteSpec(), [&](QJsonObject &row) {
                            if (!sameId(row.value(QStringLiteral("id")).toString(), id)
                                || !sameId(row.value(QStringLiteral("tenant_id")).toString(), workspace))
                                return true;
                            found = true;
                            if (remove)
                                return false;
                            row.insert(QStringLiteral("status"), QStringLiteral("revoked"));
                            return true;
                        });
                        if (!found)
                            return RpcResult::value(QJsonArray{QJsonObject{{"success", false}, {"message", "Invitation not found"}}});
                        return RpcResult::value(okRow());
                    }),
            RestService::Parameters{{QStringLiteral("p_invite_id")}, {}});
    };
    inviteChange(QStringLiteral("orvo_console_revoke_team_invite"), false);
    inviteChange(QStringLiteral("orvo_console_delete_team_invite"), true);

    const QString removeMember = QStringLiteral("orvo_console_remove_team_member");
    rest.setRpc(
        removeMember,
        managed(data, removeMember,
                [data, removeMember](const RpcCall &call, const QString &workspace) {
                    const QString user = param(call, "p_user_id");
                    if (sameId(user, call.claims->value(QStringLiteral("sub")).toString()))
                        return refused(QStringLiteral("removing yourself"));
                    std::optional<QString> role;
                    for (const QJsonObject &member : rowsOf(*data->rest, kMembers, workspace)) {
                        if (sameId(member.value(QStringLiteral("user_id")).toString(), user))
                            role = member.value(QStringLiteral("role")).toString();
                    }
                    if (!role)
                        return RpcResult::value(QJsonArray{QJsonObject{{"success", false}, {"message", "Member not found"}}});
                    if (*role == QLatin1String("owner"))
                        return refused(QStringLiteral("removing an owner"));
                    replaceRows(*data->rest, kMembers, memberSpec(), [&](QJsonObject &row) {
                        return !(sameId(row.value(QStringLiteral("user_id")).toString(), user)
                                 && sameId(row.value(QStringLiteral("tenant_id")).toString(), workspace));
                    });
                    return RpcResult::value(okRow());
                }),
        RestService::Parameters{{QStringLiteral("p_user_id")}, {}});
}

void seedDevices(RestService &rest)
{
    const QString workspace = lowerUuid(tenantId());
    const auto device = [&](const char *id, const char *install, const QJsonValue &name, const char *platform,
                            qint64 seen, bool revoked) {
        QJsonObject row{{"device_id", id},
                        {"tenant_id", workspace},
                        {"device_install_id", install},
                        {"display_name", name},
                        {"platform", platform},
                        {"app_version", "2.4.1"},
                        {"last_seen_at", isoAgo(seen)},
                        {"paired_at", isoAgo(86400 * 60)},
                        {"has_token", !revoked}};
        if (revoked)
            row.insert(QStringLiteral("revoked_at"), isoAgo(86400));
        return row;
    };
    rest.setTable(t(kDevices),
                  QJsonArray{device("f8b0d2e4-6a7c-4dbe-9f5b-7d9e1f3b5d76", "A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF",
                                    QStringLiteral("Front door"), "iOS", 30, false),
                             device("09c1e3f5-7b8d-4ecf-8a6c-8e0f2a4c6e87", "B2C3D4E5-F6A7-4822-99AA-BBCCDDEEFF00",
                                    QJsonValue(QJsonValue::Null), "iPadOS", 300, false),
                             device("1ad2f4a6-8c9e-4fd0-9b7d-9f1a3b5d7f98", "C3D4E5F6-A7B8-4933-AABB-CCDDEEFF0011",
                                    QStringLiteral("Cloakroom"), "Android", 86400 * 4, true)},
                  deviceSpec());
}

void installDevices(const Data &data)
{
    RestService &rest = *data->rest;
    static const QStringList keys{"device_id",    "device_install_id", "display_name", "platform", "app_version",
                                  "last_seen_at", "paired_at",         "revoked_at",   "has_token"};
    const QString list = QStringLiteral("orvo_console_list_varrow_devices");
    rest.setRpc(list, managed(data, list, [data](const RpcCall &call, const QString &workspace) {
                    const qint64 limit = std::clamp<qint64>(call.params.value(QStringLiteral("p_limit")).toInteger(25), 1, 100);
                    QJsonArray out;
                    for (const QJsonObject &row : rowsOf(*data->rest, kDevices, workspace)) {
                        if (out.size() >= limit)
                            break;
                        QJsonObject shaped;
                        for (const QString &key : keys) {
                            if (row.contains(key))
                                shaped.insert(key, row.value(key));
                        }
                        out.append(shaped);
                    }
                    return RpcResult::value(out);
                }),
                RestService::Parameters{{}, {QStringLiteral("p_limit")}});
    const QString count = QStringLiteral("orvo_console_varrow_device_count");
    rest.setRpc(count, managed(data, count, [data](const RpcCall &, const QString &workspace) {
                    qint64 total = 0;
                    qint64 online = 0;
                    const QDateTime now = QDateTime::currentDateTimeUtc();
                    for (const QJsonObject &row : rowsOf(*data->rest, kDevices, workspace)) {
                        ++total;
                        const QDateTime seen = QDateTime::fromString(row.value(QStringLiteral("last_seen_at")).toString(), Qt::ISODateWithMs);
                        if (!row.contains(QStringLiteral("revoked_at")) && seen.isValid() && seen.secsTo(now) <= 90)
                            ++online;
                    }
                    return RpcResult::value(QJsonArray{QJsonObject{{"total_devices", total}, {"online_devices", online}}});
                }),
                RestService::Parameters{{}, {}});

    const auto change = [data](const QString &procedure, const QStringList &extra,
                               std::function<bool(QJsonObject &, const RpcCall &)> apply) {
        QStringList required{QStringLiteral("p_device_id")};
        required.append(extra);
        data->rest->setRpc(procedure,
                           managed(data, procedure,
                                   [data, apply](const RpcCall &call, const QString &workspace) {
                                       const QString id = param(call, "p_device_id");
                                       bool found = false;
                                       replaceRows(*data->rest, kDevices, deviceSpec(), [&](QJsonObject &row) {
                                           if (!sameId(row.value(QStringLiteral("device_id")).toString(), id)
                                               || !sameId(row.value(QStringLiteral("tenant_id")).toString(), workspace))
                                               return true;
                                           found = true;
                                           return apply(row, call);
                                       });
                                       if (!found)
                                           return notFound(QStringLiteral("device"));
                                       return RpcResult::nothing();
                                   }),
                           RestService::Parameters{required, {}});
    };
    change(QStringLiteral("orvo_console_revoke_varrow_device"), {}, [](QJsonObject &row, const RpcCall &) {
        row.insert(QStringLiteral("revoked_at"), now());
        row.insert(QStringLiteral("has_token"), false);
        return true;
    });
    change(QStringLiteral("orvo_console_remove_varrow_device"), {}, [](QJsonObject &, const RpcCall &) { return false; });
    change(QStringLiteral("orvo_console_rename_varrow_device"), {QStringLiteral("p_display_name")},
           [](QJsonObject &row, const RpcCall &call) {
               row.insert(QStringLiteral("display_name"), param(call, "p_display_name"));
               return true;
           });
}

void installFunctions(const Data &data, FunctionsService *functions)
{
    functions->setFunction(QStringLiteral("orvo-resend-domain"),
                           [data](const FunctionCall &call) { return domainFunction(data, call); });
    functions->setFunction(QStringLiteral("orvo-send-team-invite"), [data](const FunctionCall &call) {
        if (!call.claims)
            return HttpResponse::json(401, QJsonObject{{QStringLiteral("error"), QStringLiteral("not signed in")}});
        const std::optional<QString> workspace = workspaceOf(*data->rest, call.claims);
        const QString id = QJsonDocument::fromJson(call.request.body).object().value(QStringLiteral("invite_id")).toString();
        for (const QJsonObject &row : workspace ? rowsOf(*data->rest, kInvites, *workspace) : QList<QJsonObject>()) {
            if (sameId(row.value(QStringLiteral("id")).toString(), id)) {
                ++data->inviteMails;
                return HttpResponse::json(200, QJsonObject{{QStringLiteral("success"), true}});
            }
        }
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("success"), false},
                                                   {QStringLiteral("error"), QStringLiteral("Invitation not found")}});
    });
    // The artwork the row names for the slot must be in the bucket to be prepared.
    functions->setFunction(QStringLiteral("orvo-ingest-tenant-logo"), [data](const FunctionCall &call) {
        if (!call.claims)
            return HttpResponse::json(401, QJsonObject{{QStringLiteral("error"), QStringLiteral("not signed in")}});
        const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
        const QString slot = body.value(QStringLiteral("slot")).toString();
        if (body.value(QStringLiteral("action")).toString() != QLatin1String("analyse") || slot.isEmpty())
            return HttpResponse::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("unknown action")}});
        const std::optional<QString> workspace = workspaceOf(*data->rest, call.claims);
        const QJsonObject row = workspace ? tenantRow(*data->rest, *workspace) : QJsonObject();
        const QString column = slot == QLatin1String("mark")       ? QStringLiteral("logo_url")
                               : slot == QLatin1String("wordmark") ? QStringLiteral("logo_wordmark_url")
                                                                   : QStringLiteral("logo_wordmark_dark_url");
        const QString path = row.value(column).toString();
        const bool stored = !path.isEmpty() && data->storage
                            && data->storage->objectNames(t(kLogoBucket)).contains(path);
        QJsonObject entry;
        if (stored && slot == QLatin1String("mark")) {
            // The prepared mark keeps the uploaded file as its source.
            changeTenantRow(*data->rest, *workspace,
                            [&path](QJsonObject &tenant) { tenant.insert(QStringLiteral("logo_source_url"), path); });
        }
        if (stored)
            entry.insert(QStringLiteral("normalised"), QStringLiteral("ok"));
        else
            entry = QJsonObject{{QStringLiteral("skipped"), true}, {QStringLiteral("skip_reason"), QStringLiteral("no_image")}};
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("results"), QJsonObject{{slot, entry}}}});
    });
}

void seedArtworkAndManifest(StorageService *storage)
{
    if (!storage)
        return;
    storage->createBucket(t(kLogoBucket));
    const QString stem = QStringLiteral("tenants/") + lowerUuid(tenantId()) + QLatin1Char('/');
    using demo_directory_detail::drawnOnce;
    using demo_directory_detail::pngImage;
    const auto draw = [](int width, int height, quint8 ink) {
        return [width, height, ink] {
            return pngImage(width, height, [width, height, ink](int x, int y, quint8 *rgb) {
                const bool mark = x > width / 8 && x < width * 7 / 8 && y > height / 4 && y < height * 3 / 4;
                rgb[0] = rgb[1] = rgb[2] = mark ? ink : quint8(255 - ink);
            });
        };
    };
    storage->putObject(t(kLogoBucket), stem + QStringLiteral("logo-demo.png"),
                       drawnOnce(QStringLiteral("settings-mark"), draw(64, 64, 20)), "image/png");
    storage->putObject(t(kLogoBucket), stem + QStringLiteral("wordmark-demo.png"),
                       drawnOnce(QStringLiteral("settings-wordmark"), draw(240, 60, 20)), "image/png");
    storage->putObject(t(kLogoBucket), stem + QStringLiteral("wordmark-dark-demo.png"),
                       drawnOnce(QStringLiteral("settings-wordmark-dark"), draw(240, 60, 235)), "image/png");
    // The update feed is the service's: public to read, no operator's to write.
    storage->createBucket(t(kReleaseBucket), true);
    storage->setServiceBucket(t(kReleaseBucket));
    const QJsonObject manifest{{"version", "3.2.0"},
                               {"build", "3200"},
                               {"url", "https://downloads.orvo-tovel.example/console/3.2.0"},
                               {"published_at", isoAgo(86400 * 5)}};
    storage->putObject(t(kReleaseBucket), QStringLiteral("latest.json"),
                       QJsonDocument(manifest).toJson(QJsonDocument::Compact), "application/json");
}

} // namespace

void installSettings(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    // The handlers share the data for as long as they are installed.
    auto data = std::make_shared<SettingsData>();
    data->rest = rest;
    data->storage = backend.service<StorageService>();
    seedTenantRow(*rest);
    seedTeam(*rest);
    seedDevices(*rest);
    installProfileCalls(data);
    installTeam(data);
    installDevices(data);
    seedArtworkAndManifest(data->storage);
    if (auto *functions = backend.service<FunctionsService>())
        installFunctions(data, functions);
}

} // namespace orvo::localbackend::demo
