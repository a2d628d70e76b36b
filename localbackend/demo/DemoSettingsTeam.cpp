// The workspace's team with its invitations and its paired Varrow devices:
// lists in pages of the answer cap, changes for owners and admins only, and
// an owner or oneself never removed.
#include "localbackend/demo/DemoSettingsKit.h"

#include "localbackend/demo/DemoConstants.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace orvo::localbackend::demo::settings_kit {

// Both tables get fixed rows under a single lower-cased workspace id, the tenant_id that the
// changing procedures match against later. Times are written as ages, so the rows keep their
// distance from the present whenever the demo is seeded.
void seedTeam(RestService &rest)
{
    const QString workspace = lowerUuid(tenantId());
    // Both times are ages in seconds: 86400 * 400 is a join 400 days ago, 3600 a sign-in an hour
    // ago.
    const auto member = [&](const char *user, const char *email, const char *name, const char *role, qint64 joined,
                            qint64 seen) {
        return QJsonObject{{"tenant_id", workspace}, {"user_id", user},           {"email", email},
                           {"display_name", name},   {"role", role},              {"created_at", isoAgo(joined)},
                           {"last_sign_in_at", isoAgo(seen)}};
    };
    rest.setTable(t(kMembers),
                  QJsonArray{member("4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30", "demo@orvo-tovel.test", "Dena Okoro",
                                    "owner", 86400 * 400, 3600),
                             member("a3c5e7f9-1b2d-4e6f-8a0c-2e4f6a8c0e21", "mira.holm@orvo-tovel.test", "Mira Holm",
                                    "admin", 86400 * 200, 86400),
                             member("b4d6f8a0-2c3e-4f7a-9b1d-3f5a7b9d1f32", "jonas.berg@orvo-tovel.test", "Jonas Berg",
                                    "operator", 86400 * 90, 86400 * 3),
                             member("c5e7a9b1-3d4f-4a8b-8c2e-4a6b8c0e2a43", "lea.sund@orvo-tovel.test", "Lea Sund",
                                    "operator", 86400 * 20, 86400 * 7)},
                  memberSpec());
    // The expired flag is stored beside expires_at and not computed from it, so an invitation
    // whose age changes here needs its flag checked too.
    const auto invite = [&](const char *id, const char *email, const char *name, const char *status, qint64 sent,
                            bool expired) {
        // Invitations run seven days from sending. Sent 2 days ago, the expiry's age is 2 - 7 = -5
        // days, so it lies five days ahead; sent 10 days ago, it is 3 days past, which is why that
        // row carries the expired flag.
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
    // One invitation is open and one has lapsed: inviting the first address again is refused,
    // while the second address can be invited anew.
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
    // A missing status reads as empty text and so is not open; a missing is_expired reads as false
    // and does not close the invitation. The decision rests on the stored flag, not on expires_at.
    const QString status = row.value(QStringLiteral("status")).toString();
    return (status == QLatin1String("pending") || status == QLatin1String("sent"))
           && !row.value(QStringLiteral("is_expired")).toBool();
}

// Cuts each row down to the named keys before paging, so stored fields the answer does not name,
// such as an invitation's modules, stay in the table.
RpcResult teamRows(const RpcCall &call, const QList<QJsonObject> &rows, const QStringList &keys)
{
    QList<QJsonObject> shaped;
    for (const QJsonObject &row : rows) {
        QJsonObject out;
        // Inserting an undefined value into a QJsonObject removes the key, so a field the row
        // lacks is left out of the answer and does not appear as null.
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

// Each procedure is wrapped by managed, which hands its handler the workspace to work in; the
// handlers hold no role check of their own. They capture data by value because they run after this
// function has returned.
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
                    // Revoked invitations are dropped before paging, so they take no places in a
                    // page. Expired ones stay listed, with is_expired telling them apart.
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
                                // Membership is tested before invitations, so an address that is
                                // both a member's and invited is answered with
                                // user_already_member.
                                if (sameText(member.value(QStringLiteral("email")).toString(), email))
                                    return conflict(QStringLiteral("P0001"), QStringLiteral("user_already_member"));
                            }
                            // An address holds one open invitation at a time.
                            for (const QJsonObject &held : rowsOf(*data->rest, kInvites, workspace)) {
                                // Only an open invitation blocks. After a revoked or expired one
                                // the address gets a further row with its own id, and the earlier
                                // row stays in the table.
                                if (sameText(held.value(QStringLiteral("email")).toString(), email) && openInvite(held))
                                    return conflict(QStringLiteral("P0001"), QStringLiteral("invite_already_sent"));
                            }
                            const QString id = newId();
                            // The whole table is read, extended and set again. Starting from
                            // rowsOf here would leave out the rows of other workspaces, and they
                            // would be lost when the table is set.
                            QJsonArray rows = data->rest->tableRows(t(kInvites));
                            // A new invitation starts as pending and unexpired with the same seven
                            // days as the seeded ones, so a second request for this address is
                            // refused from now on.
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
                            // Success answers with the bare id of the new invitation, unlike the
                            // revoke, delete and remove procedures, which answer with a result
                            // row.
                            return RpcResult::value(id);
                        }),
                RestService::Parameters{{QStringLiteral("p_email"), QStringLiteral("p_display_name"),
                                         QStringLiteral("p_role"), QStringLiteral("p_modules")},
                                        {}});

    // Revoking and deleting share the lookup and the answers and differ only in the remove flag.
    // The flag is captured by value, since the handler outlives this call.
    const auto inviteChange = [data](const QString &procedure, bool remove) {
        data->rest->setRpc(
            procedure,
            managed(data, procedure,
                    [data, remove](const RpcCall &call, const QString &workspace) {
                        const QString id = param(call, "p_invite_id");
                        bool found = false;
                        // The callback's result decides a row's fate: true keeps it, false drops
                        // it. It sees rows of other workspaces too, so both the id and the tenant
                        // must match, and each row that does not match has to return true or it
                        // would be deleted.
                        replaceRows(*data->rest, kInvites, inviteSpec(), [&](QJsonObject &row) {
                            if (!sameId(row.value(QStringLiteral("id")).toString(), id)
                                || !sameId(row.value(QStringLiteral("tenant_id")).toString(), workspace))
                                return true;
                            // This is set before the branch on remove, so that a deleted row also
                            // counts as found.
                            found = true;
                            if (remove)
                                return false;
                            // The row stays in the table, but the list skips it and openInvite no
                            // longer counts it, which frees the address for a new invitation.
                            // Revoking twice succeeds both times, as the old status is not looked
                            // at.
                            row.insert(QStringLiteral("status"), QStringLiteral("revoked"));
                            return true;
                        });
                        // An unknown id is an ordinary answer with success false, not an error. An
                        // invitation of another workspace gets the same answer, so the two cannot
                        // be told apart.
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
                    // The caller's own id, taken from the sub claim, is compared before the member
                    // is looked up, so an admin or an owner naming themselves is refused with this
                    // reason and not with a later one.
                    const QString user = param(call, "p_user_id");
                    if (sameId(user, call.claims->value(QStringLiteral("sub")).toString()))
                        return refused(QStringLiteral("removing yourself"));
                    // The optional separates "no such member" from a member whose role is empty:
                    // only the first leaves it unset.
                    std::optional<QString> role;
                    for (const QJsonObject &member : rowsOf(*data->rest, kMembers, workspace)) {
                        if (sameId(member.value(QStringLiteral("user_id")).toString(), user))
                            role = member.value(QStringLiteral("role")).toString();
                    }
                    if (!role)
                        return RpcResult::value(QJsonArray{QJsonObject{{"success", false}, {"message", "Member not found"}}});
                    // The role comes from the stored member row, not from the request, and is
                    // tested before the table is touched, so a refusal changes nothing.
                    if (*role == QLatin1String("owner"))
                        return refused(QStringLiteral("removing an owner"));
                    // The negation keeps everything except the row matching both user and
                    // workspace. Without the tenant test, the same user's membership in another
                    // workspace would go as well.
                    replaceRows(*data->rest, kMembers, memberSpec(), [&](QJsonObject &row) {
                        return !(sameId(row.value(QStringLiteral("user_id")).toString(), user)
                                 && sameId(row.value(QStringLiteral("tenant_id")).toString(), workspace));
                    });
                    return RpcResult::value(okRow());
                }),
        RestService::Parameters{{QStringLiteral("p_user_id")}, {}});
}

// Devices carry revoked_at only once they are revoked; the device count tests for the key's
// presence, not its value.
void seedDevices(RestService &rest)
{
    const QString workspace = lowerUuid(tenantId());
    // The name is a QJsonValue and not plain text so that a device can be seeded with a null name,
    // as the second one is.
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
        // The key must be absent from an active device. A null here would still satisfy contains,
        // and the device would never count as online.
        if (revoked)
            row.insert(QStringLiteral("revoked_at"), isoAgo(86400));
        return row;
    };
    // The ages sit on both sides of the 90-second online window: 30 seconds is online, 300 is not,
    // and the third device is revoked. Counted right after seeding, that gives three devices in
    // total and one online.
    rest.setTable(t(kDevices),
                  QJsonArray{device("f8b0d2e4-6a7c-4dbe-9f5b-7d9e1f3b5d76", "A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF",
                                    QStringLiteral("Front door"), "iOS", 30, false),
                             device("09c1e3f5-7b8d-4ecf-8a6c-8e0f2a4c6e87", "B2C3D4E5-F6A7-4822-99AA-BBCCDDEEFF00",
                                    QJsonValue(QJsonValue::Null), "iPadOS", 300, false),
                             device("1ad2f4a6-8c9e-4fd0-9b7d-9f1a3b5d7f98", "C3D4E5F6-A7B8-4933-AABB-CCDDEEFF0011",
                                    QStringLiteral("Cloakroom"), "Android", 86400 * 4, true)},
                  deviceSpec());
}

// The list and the count only read the table, while revoke, remove and rename share one lookup
// through change and pass in just what happens to the matching row.
void installDevices(const Data &data)
{
    RestService &rest = *data->rest;
    // Being static, the keys can be used inside the handler without a capture and still exist when
    // it runs.
    static const QStringList keys{"device_id",    "device_install_id", "display_name", "platform", "app_version",
                                  "last_seen_at", "paired_at",         "revoked_at",   "has_token"};
    const QString list = QStringLiteral("orvo_console_list_varrow_devices");
    rest.setRpc(list, managed(data, list, [data](const RpcCall &call, const QString &workspace) {
                    // A missing or non-integer limit becomes 25; others are forced into 1 to 100,
                    // so 0 gives 1 and 500 gives 100.
                    const qint64 limit = std::clamp<qint64>(call.params.value(QStringLiteral("p_limit")).toInteger(25), 1, 100);
                    QJsonArray out;
                    for (const QJsonObject &row : rowsOf(*data->rest, kDevices, workspace)) {
                        if (out.size() >= limit)
                            break;
                        QJsonObject shaped;
                        for (const QString &key : keys) {
                            // An active device is therefore listed without revoked_at, while a
                            // null display_name is present in the row and is passed on as null.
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
                    // One instant is taken for the whole loop, so every device is measured against
                    // the same time.
                    const QDateTime now = QDateTime::currentDateTimeUtc();
                    for (const QJsonObject &row : rowsOf(*data->rest, kDevices, workspace)) {
                        ++total;
                        const QDateTime seen = QDateTime::fromString(row.value(QStringLiteral("last_seen_at")).toString(), Qt::ISODateWithMs);
                        // Exactly 90 seconds still counts as online, 91 does not. An unreadable
                        // time leaves the device in the total but not online.
                        if (!row.contains(QStringLiteral("revoked_at")) && seen.isValid() && seen.secsTo(now) <= 90)
                            ++online;
                    }
                    return RpcResult::value(QJsonArray{QJsonObject{{"total_devices", total}, {"online_devices", online}}});
                }),
                RestService::Parameters{{}, {}});

    // The apply callback edits the matching row in place and returns true to keep it or false to
    // drop it. It is held by value, because the registered handler calls it long after this
    // function ends.
    const auto change = [data](const QString &procedure, const QStringList &extra,
                               std::function<bool(QJsonObject &, const RpcCall &)> apply) {
        // The device id is required by each of these procedures; rename ends up with p_device_id
        // and p_display_name.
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
                                       // An unknown device is answered through notFound and
                                       // success carries no body, unlike the invitation procedures
                                       // with their success rows.
                                       if (!found)
                                           return notFound(QStringLiteral("device"));
                                       return RpcResult::nothing();
                                   }),
                           RestService::Parameters{required, {}});
    };
    // The device stays in the list and in the total, but the revoked_at key takes it out of the
    // online count. Revoking again replaces the time with the newer one.
    change(QStringLiteral("orvo_console_revoke_varrow_device"), {}, [](QJsonObject &row, const RpcCall &) {
        row.insert(QStringLiteral("revoked_at"), now());
        row.insert(QStringLiteral("has_token"), false);
        return true;
    });
    // Returning false drops the row, so the device leaves the total too.
    change(QStringLiteral("orvo_console_remove_varrow_device"), {}, [](QJsonObject &, const RpcCall &) { return false; });
    change(QStringLiteral("orvo_console_rename_varrow_device"), {QStringLiteral("p_display_name")},
           [](QJsonObject &row, const RpcCall &call) {
               row.insert(QStringLiteral("display_name"), param(call, "p_display_name"));
               return true;
           });
}

} // namespace orvo::localbackend::demo::settings_kit
