/*
 * Seeds one organisation's row, artwork and release manifest, then registers handlers that read
 * and change them. installSettings is the way in: it puts the service pointers into one shared
 * data object, runs the seeds and hands that object to the handlers. The procedures set up here
 * pass through managed(), which settles workspace and role first, while the functions check
 * sign-in and workspace themselves. Both kinds rewrite the organisation row through
 * changeTenantRow; the counts of status checks and invitation mails are kept in the shared data.
 */
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoSettingsKit.h"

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

namespace settings_kit {
namespace {

// Fills in the demo organisation's row without touching what it already holds. If no row has the
// workspace's id, changeTenantRow does nothing and nothing is seeded.
void seedTenantRow(RestService &rest)
{
    const QString workspace = lowerUuid(tenantId());
    // seedArtworkAndManifest builds the same folder. The paths on the row must name objects in the
    // bucket, or preparing the artwork answers no_image.
    const QString stem = QStringLiteral("tenants/") + workspace + QLatin1Char('/');
    changeTenantRow(rest, workspace, [&](QJsonObject &row) {
        // A missing column and a null one are both filled, while an empty string counts as held
        // and stays.
        const auto seed = [&row](const char *key, const QJsonValue &value) {
            const QJsonValue held = row.value(QLatin1String(key));
            if (held.isUndefined() || held.isNull())
                row.insert(QLatin1String(key), value);
        };
        seed("logo_url", stem + QStringLiteral("logo-demo.png"));
        // A prepared mark keeps its source; without one the console says it was never prepared.
        seed("logo_source_url", stem + QStringLiteral("logo-demo.png"));
        seed("logo_updated_at", isoAgo(86400 * 30));
        // The inks agree with the drawn artwork: grey 20 for the mark and the plain wordmark, grey
        // 235 for the dark variant.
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
        // An id together with a pending status means registered but not yet verified, so status
        // checks can start without a register call.
        seed("resend_domain_id", QStringLiteral("dom_demo_7f3a"));
        seed("domain_status", QStringLiteral("pending"));
        seed("landing_subdomain", QStringLiteral("demo-studio"));
        seed("landing_subdomain_active", true);
        // A new token is made only for a row that has none; one already there is kept.
        seed("qr_token", QStringLiteral("pair-") + newId());
        // Every column of the profile read, null where the demo has no value.
        for (const char *column : {"logo_source_url", "logo_wordmark_ink_source", "logo_wordmark_dark_ink_source"}) {
            if (!row.contains(QLatin1String(column)))
                row.insert(QLatin1String(column), QJsonValue(QJsonValue::Null));
        }
    });
}

// Builds the three DNS records for the domain, with one status shared by them all. For
// mail.example the first two are named send.mail.example and the third
// relay._domainkey.mail.example. Only the MX record carries a priority.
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

// Answers one action on the caller's sending domain. A missing sign-in or workspace gives an error
// status, 401 or 403; a domain that is not configured or not registered gives status 200 with
// success false and a message. The row is read once at the start, so the branches decide on the
// values from before their own changes.
HttpResponse domainFunction(const Data &data, const FunctionCall &call)
{
    if (!call.claims)
        return HttpResponse::json(401, QJsonObject{{QStringLiteral("error"), QStringLiteral("not signed in")}});
    const std::optional<QString> workspace = workspaceOf(*data->rest, call.claims);
    if (!workspace)
        return HttpResponse::json(403, QJsonObject{{QStringLiteral("error"), QStringLiteral("no workspace")}});
    // A body that is not JSON yields an empty action, which no branch below matches.
    const QString action = QJsonDocument::fromJson(call.request.body).object().value(QStringLiteral("action")).toString();
    const QJsonObject row = tenantRow(*data->rest, *workspace);
    const QString domain = row.value(QStringLiteral("sender_domain")).toString();
    const auto no = [](const QString &message) {
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}});
    };
    // Removal is let through here and at the registration check, so it also succeeds when there is
    // nothing to remove.
    if (domain.isEmpty() && action != QLatin1String("remove"))
        return no(QStringLiteral("No sending domain is configured."));
    // operator[] starts a workspace at zero checks on its first use. The reference stays valid
    // because nothing else is added to the hash during the call.
    DomainState &state = data->domains[*workspace];
    // Stores the status on the row and answers with the same one, so row and reply agree. The
    // records know just two states: a status other than verified shows as pending.
    const auto withStatus = [&](const QString &status) {
        changeTenantRow(*data->rest, *workspace, [&](QJsonObject &r) { r.insert(QStringLiteral("domain_status"), status); });
        const QString recordStatus = status == QLatin1String("verified") ? QStringLiteral("verified") : QStringLiteral("pending");
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("success"), true},
                                                   {QStringLiteral("domain_status"), status},
                                                   {QStringLiteral("records"), issuedRecords(domain, recordStatus)}});
    };
    // Registering starts the count again and puts even a verified domain back to pending. An id
    // already on the row is kept; otherwise one is made of dom_ and the first 8 characters of a
    // new id.
    if (action == QLatin1String("register")) {
        state.statusChecks = 0;
        changeTenantRow(*data->rest, *workspace, [](QJsonObject &r) {
            if (r.value(QStringLiteral("resend_domain_id")).toString().isEmpty())
                r.insert(QStringLiteral("resend_domain_id"), QStringLiteral("dom_") + newId().left(8));
            r.insert(QStringLiteral("domain_status"), QStringLiteral("pending"));
        });
        // The reply is unpacked again so that the DMARC advice can be added next to the records.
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
        // A verified domain stays verified and is not counted further. Otherwise the count goes up
        // before it is compared with the limit of 3: the first and second checks answer pending,
        // the third verified.
        const bool verified = row.value(QStringLiteral("domain_status")).toString() == QLatin1String("verified")
                              || ++state.statusChecks >= kChecksBeforeVerified;
        return withStatus(verified ? QStringLiteral("verified") : QStringLiteral("pending"));
    }
    // Repeats the stored status without raising the count, so a pending domain gets verified
    // through status checks and not here.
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
    // Drops the registration but keeps the domain name and the addresses on the row. Until
    // register is called again, status, verify and dmarc_check answer that the domain is not
    // registered.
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

// Registers the procedures that write the organisation's profile columns. Each handler captures
// the shared data by value, which keeps it alive after this function has returned.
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
                                // Empty text is stored as null, while the reply repeats the text
                                // as it came in.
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
                    // Set inside the change below and read after it, which works because
                    // changeTenantRow runs the change before it returns. Without a matching row it
                    // stays empty and the reply says null.
                    QString status;
                    changeTenantRow(*data->rest, workspace, [&](QJsonObject &row) {
                        // Another domain starts over at the mail service.
                        if (row.value(QStringLiteral("sender_domain")).toString() != name) {
                            // With the id gone, domainFunction asks for a new register call, and
                            // that call resets the count of status checks.
                            row.insert(QStringLiteral("resend_domain_id"), QJsonValue(QJsonValue::Null));
                            row.insert(QStringLiteral("domain_status"), QJsonValue(QJsonValue::Null));
                        }
                        // The new name goes in only after the comparison above, which needs the
                        // old one.
                        row.insert(QStringLiteral("sender_domain"), textOrNull(name));
                        row.insert(QStringLiteral("sender_email"), textOrNull(from));
                        row.insert(QStringLiteral("reply_to_email"), textOrNull(replyTo));
                        // Read after the reset above, so a changed domain answers null and an
                        // unchanged one its present status.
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
        // The handler captures this copy by value, since it runs after this pass of the loop has
        // ended.
        const QString key = t(column);
        rest.setRpc(name,
                    managed(
                        data, name,
                        [data, key](const RpcCall &call, const QString &workspace) {
                            // Both procedures take the path under the same parameter and differ
                            // only in the column they write. The false handed to managed() leaves
                            // out the role check, so the owner or admin role is not required here.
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
                            // Turns the slot into the start of the column names: mark gives
                            // logo_ink and logo_ink_source, wordmark gives logo_wordmark_ink and
                            // logo_wordmark_ink_source. Another slot falls to the dark wordmark.
                            const QString prefix = slot == QLatin1String("mark") ? QStringLiteral("logo")
                                                   : slot == QLatin1String("wordmark")
                                                       ? QStringLiteral("logo_wordmark")
                                                       : QStringLiteral("logo_wordmark_dark");
                            const QJsonValue value = call.params.value(QStringLiteral("p_ink"));
                            changeTenantRow(*data->rest, workspace, [&](QJsonObject &row) {
                                // Ink and source change together: a text is stored with the source
                                // declared, and a value of another type sets both to null, so no
                                // source remains without an ink.
                                row.insert(prefix + QStringLiteral("_ink"), value.isString() ? value : QJsonValue());
                                row.insert(prefix + QStringLiteral("_ink_source"),
                                           value.isString() ? QJsonValue(QStringLiteral("declared")) : QJsonValue());
                            });
                            return RpcResult::value(okRow());
                        }),
                RestService::Parameters{{QStringLiteral("p_slot"), QStringLiteral("p_ink")}, {}});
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
        // Searches only the caller's workspace, so another workspace's invitation is answered like
        // an unknown id. Without a workspace the list is empty and the answer is the same.
        for (const QJsonObject &row : workspace ? rowsOf(*data->rest, kInvites, *workspace) : QList<QJsonObject>()) {
            if (sameId(row.value(QStringLiteral("id")).toString(), id)) {
                // No mail goes out from here; the count is what records the send.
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
        // Slots map to columns as in orvo_tovel_set_logo_ink: a slot other than mark or wordmark
        // means the dark wordmark.
        const QString column = slot == QLatin1String("mark")       ? QStringLiteral("logo_url")
                               : slot == QLatin1String("wordmark") ? QStringLiteral("logo_wordmark_url")
                                                                   : QStringLiteral("logo_wordmark_dark_url");
        const QString path = row.value(column).toString();
        // The path must equal the name of an object in the logo bucket. Without a storage service,
        // a row or a path, the artwork counts as not stored and the slot is skipped with no_image.
        const bool stored = !path.isEmpty() && data->storage
                            && data->storage->objectNames(t(kLogoBucket)).contains(path);
        QJsonObject entry;
        // A stored path can only have come from a row, so the workspace is known to be set where
        // it is dereferenced below.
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
    // Returns a function that draws later, so sizes and ink are captured by value. The picture is
    // a rectangle in the ink's grey on the opposite grey: at 64 by 64 with ink 20, pixels with x
    // from 9 to 55 and y from 17 to 47 get 20 and the rest 235.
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
    // The publishing time is counted back from now, so the release is five days old at the moment
    // the demo is installed.
    const QJsonObject manifest{{"version", "3.2.0"},
                               {"build", "3200"},
                               {"url", "https://downloads.orvo-tovel.example/console/3.2.0"},
                               {"published_at", isoAgo(86400 * 5)}};
    storage->putObject(t(kReleaseBucket), QStringLiteral("latest.json"),
                       QJsonDocument(manifest).toJson(QJsonDocument::Compact), "application/json");
}

} // namespace
} // namespace settings_kit

// Does nothing without a rest service, since the handlers use that pointer without checking it.
// Storage and functions may be missing: the artwork is then not seeded, or the functions are not
// registered.
void installSettings(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    // The handlers share the data for as long as they are installed.
    using namespace settings_kit;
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
