// The Settings walk's colleague: changes of the organisation row, artwork,
// members and devices, and an invitation of the operator's address, straight
// into the stand-in.
#include "settings/SettingsWalkStore.h"

namespace orvo::test::settings_walk {

// Later entries overwrite earlier ones, so the last successful write with a name in it wins. After
// "Ada", then "Bo" answered with 500, then " Cy ", the result is "Cy"; with no such write it is
// nullopt.
std::optional<QString> SettingsWalkStore::lastSavedOperatorName() const
{
    std::optional<QString> name;
    for (const WalkLedger::Answered &a : ledger().answered) {
        if (a.path.endsWith(u"orvo_tovel_update_operator_name") && a.status >= 200 && a.status < 300
            && !a.body.value(QStringLiteral("p_display_name")).toString().trimmed().isEmpty())
            name = a.body.value(QStringLiteral("p_display_name")).toString().trimmed();
    }
    return name;
}

// Profile, team and devices are read in turn, each read ending before the next begins, so on
// return none of the three is still on its way.
QCoro::Task<void> SettingsWalkStore::reload()
{
    QCoro::Task<void> profile = m_store.loadProfile(true);
    co_await std::move(profile);
    QCoro::Task<void> team = m_store.loadTeam();
    co_await std::move(team);
    QCoro::Task<void> devices = m_store.loadVarrowDevices();
    co_await std::move(devices);
}

// Nothing here waits, so the row changes in one step and no other work of the walk falls between
// reading the table and writing it back. Without a row, nothing is changed and nothing is kept.
QCoro::Task<void> SettingsWalkStore::colleagueContact(WalkRandom &r)
{
    QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenants"));
    if (!all.isEmpty()) {
        QJsonObject row = all.first().toObject();
        row.insert(QStringLiteral("contact_email"), QStringLiteral("colleague+%1@orvo-tovel.test").arg(r.below(1000)));
        all.replace(0, row);
        // The whole table is written back, so the other columns and rows go in just as they were
        // read.
        m_rest.setTable(QStringLiteral("orvo_tenants"), all,
                        localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                             QStringLiteral("id")});
        ++m_colleagueChanges;
        const QString contact = row.value(QStringLiteral("contact_email")).toString();
        // The function compares the live row each time it is asked. Any press of the "sender"
        // group that is out now or starts later may replace the address.
        keep({QStringLiteral("contact"), QStringLiteral("contact e-mail ") + contact,
              [this, contact] { return textOf(tenantRow().value(QStringLiteral("contact_email"))) == contact; },
              byRightOf(QStringLiteral("sender"))});
    }
    co_return;
}

// The new name is counted as a change but not handed to keep(), so held() does not ask for it
// later. The serial number keeps it different from the other names the colleague gives.
QCoro::Task<void> SettingsWalkStore::colleagueDevice(WalkRandom &r)
{
    QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_varrow_devices"));
    if (all.isEmpty())
        co_return;
    const qsizetype at = r.below(int(all.size()));
    QJsonObject row = all.at(at).toObject();
    row.insert(QStringLiteral("display_name"), QStringLiteral("A colleague's device %1").arg(++m_serial));
    all.replace(at, row);
    using localbackend::ColumnType;
    // Written directly because setRows() would describe the key as id, and these rows are keyed by
    // device_id.
    m_rest.setTable(QStringLiteral("orvo_varrow_devices"), all,
                    localbackend::RestService::TableSpec{{{QStringLiteral("device_id"), ColumnType::Uuid},
                                                          {QStringLiteral("tenant_id"), ColumnType::Uuid}},
                                                         QStringLiteral("tenant_id")});
    ++m_colleagueChanges;
    co_return;
}

QCoro::Task<void> SettingsWalkStore::colleagueRemovesDevice(WalkRandom &r)
{
    QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_varrow_devices"));
    if (all.isEmpty())
        co_return;
    // Drawn even when a named device replaces it below, so the number of draws, and with it the
    // rest of the walk, does not depend on that.
    qsizetype at = r.below(int(all.size()));
    // Inside a write that names a device: that device.
    const QString named =
        insideOf() ? insideOf()->jsonBody().toObject().value(QStringLiteral("p_device_id")).toString() : QString();
    // Hits the very device the running write is about, so the write finds it gone. If no row has
    // the named id, the one drawn above goes instead.
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!named.isEmpty()
            && all.at(i).toObject().value(QStringLiteral("device_id")).toString().compare(named, Qt::CaseInsensitive) == 0)
            at = i;
    }
    all.removeAt(at);
    using localbackend::ColumnType;
    m_rest.setTable(QStringLiteral("orvo_varrow_devices"), all,
                    localbackend::RestService::TableSpec{{{QStringLiteral("device_id"), ColumnType::Uuid},
                                                          {QStringLiteral("tenant_id"), ColumnType::Uuid}},
                                                         QStringLiteral("tenant_id")});
    ++m_colleagueChanges;
    co_return;
}

QCoro::Task<void> SettingsWalkStore::colleagueDomain(WalkRandom &r)
{
    const QString domain = QStringLiteral("colleague%1.orvo-tovel.test").arg(++m_serial);
    // A reply-to address alone makes sense only where a domain is already set; without one, the
    // sender columns are always written as well. The chance is drawn first, so it is used up in
    // either case.
    const bool replyOnly = r.chance(50) && hasDomain();
    QJsonObject patch{{QStringLiteral("reply_to_email"), QStringLiteral("desk@") + domain}};
    if (!replyOnly) {
        patch.insert(QStringLiteral("sender_domain"), domain);
        patch.insert(QStringLiteral("sender_email"), QStringLiteral("events@") + domain);
        // Another domain starts over at the mail service.
        patch.insert(QStringLiteral("resend_domain_id"), QJsonValue(QJsonValue::Null));
        patch.insert(QStringLiteral("domain_status"), QJsonValue(QJsonValue::Null));
    }
    patchTenant(patch);
    // Counted under a name of its own. Under "domain" it would look like a press of the operator's
    // and excuse the loss of the change.
    ++m_groups[QStringLiteral("colleague-domain")].started;
    const QString reply = QStringLiteral("desk@") + domain;
    keep({QStringLiteral("domain"), QStringLiteral("reply-to ") + reply,
          [this, reply] { return textOf(tenantRow().value(QStringLiteral("reply_to_email"))) == reply; },
          byRightOf(QStringLiteral("domain"))});
    co_return;
}

QCoro::Task<void> SettingsWalkStore::colleagueDisplayName(WalkRandom &r)
{
    const QString name = walk_values::name(r, 80) + QStringLiteral(" %1").arg(++m_serial);
    patchTenant({{QStringLiteral("display_name"), name}});
    // No press excuses losing this name, whatever the operator saves meanwhile. Only a newer
    // display name from the colleague, kept under the same key, takes its place.
    keep({QStringLiteral("display-name"), QStringLiteral("display name ") + name,
          [this, name] { return textOf(tenantRow().value(QStringLiteral("display_name"))) == name; }, [] { return false; }});
    co_return;
}

QCoro::Task<void> SettingsWalkStore::colleagueArtwork(WalkRandom &r)
{
    const BrandSlot slot = kSlots[r.below(3)];
    const QString group = QStringLiteral("artwork:") + brandSlotWireValue(slot);
    QJsonObject patch;
    QString path;
    // The mark is only ever replaced here, never removed; either wordmark is removed at a chance
    // of 30 in 100.
    if (slot != BrandSlot::mark && r.chance(30)) {
        patch.insert(pathColumn(slot), QJsonValue(QJsonValue::Null));
    } else {
        QByteArray contentType;
        // The serial goes up once, here, and the path below uses the same number, so no picture of
        // the colleague's overwrites another.
        const QByteArray picture = walkPicture(r, ++m_serial, contentType);
        const QString workspace = textOf(tenantRow().value(QStringLiteral("id"))).toLower();
        path = QStringLiteral("tenants/") + workspace + QStringLiteral("/colleague-%1.png").arg(m_serial);
        // Stored before the row names it, so the row never points to a file that is not there.
        m_storage.putObject(QLatin1String(kLogoBucket), path, picture, contentType);
        patch.insert(pathColumn(slot), path);
        // Prepared on the colleague's console.
        if (slot == BrandSlot::mark)
            patch.insert(QStringLiteral("logo_source_url"), path);
    }
    patchTenant(patch);
    ++m_groups[QStringLiteral("colleague-") + group].started;
    // For a removal the path is still empty, so the same comparison asks for an empty column.
    // Artwork is kept slot by slot: a press on one slot gives no right to undo a change on
    // another.
    keep({group, brandSlotWireValue(slot) + QStringLiteral(" artwork ") + (path.isEmpty() ? QStringLiteral("removal") : path),
          [this, slot, path] { return textOf(tenantRow().value(pathColumn(slot))) == path; }, byRightOf(group)});
    co_return;
}

QCoro::Task<void> SettingsWalkStore::colleagueInk(WalkRandom &r)
{
    const BrandSlot slot = kSlots[r.below(3)];
    const QString ink = inkPolarityRawValue(kInkPolarities[r.below(3)]);
    const QString group = QStringLiteral("ink:") + brandSlotWireValue(slot);
    // Ink and source go in together, because inkHeld() accepts an ink as chosen only when its
    // source says "declared".
    patchTenant({{inkColumn(slot), ink}, {inkColumn(slot) + QStringLiteral("_source"), QStringLiteral("declared")}});
    ++m_groups[QStringLiteral("colleague-") + group].started;
    // Only the ink is compared later, not its source. Its key and group start with "ink:", so a
    // press on the same slot's artwork does not excuse a changed ink.
    keep({group, brandSlotWireValue(slot) + QStringLiteral(" ink ") + ink,
          [this, slot, ink] { return textOf(tenantRow().value(inkColumn(slot))) == ink; }, byRightOf(group)});
    co_return;
}

QCoro::Task<void> SettingsWalkStore::colleagueMemberRole(WalkRandom &r)
{
    // Owners are not among these, so no owner changes role. With owners alone in the table nothing
    // happens.
    const QList<QJsonObject> members = colleagueMembers();
    if (members.isEmpty())
        co_return;
    const QString userId = members.at(r.below(int(members.size()))).value(QStringLiteral("user_id")).toString();
    QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenant_team_members"));
    QString role;
    for (qsizetype i = 0; i < all.size(); ++i) {
        QJsonObject row = all.at(i).toObject();
        if (row.value(QStringLiteral("user_id")).toString() != userId)
            continue;
        // An admin becomes an operator and anyone else an admin, so the role always differs from
        // the one before and the write is a real change.
        role = row.value(QStringLiteral("role")).toString() == QLatin1String("admin") ? QStringLiteral("operator")
                                                                                       : QStringLiteral("admin");
        row.insert(QStringLiteral("role"), role);
        all.replace(i, row);
    }
    setRows("orvo_tenant_team_members", all);
    ++m_groups[QStringLiteral("colleague-members")].started;
    // The key names the member, so a second change for the same person supersedes the first, while
    // changes for others stay checked. No press excuses losing a role.
    keep({QStringLiteral("role:") + userId.toLower(), QStringLiteral("role ") + role + QStringLiteral(" of ") + userId,
          [this, userId, role] {
              for (const QJsonObject &row : rows("orvo_tenant_team_members")) {
                  if (row.value(QStringLiteral("user_id")).toString() == userId)
                      return row.value(QStringLiteral("role")).toString() == role;
              }
              return true; // removed since: no role to keep
          },
          [] { return false; }});
    co_return;
}

QCoro::Task<void> SettingsWalkStore::colleagueMemberJoins(WalkRandom &r)
{
    // A version 5 id is worked out from its name, so the same serial gives the same member id in a
    // repeated walk.
    const QString userId = QUuid::createUuidV5(QUuid(), QStringLiteral("walk-member-%1").arg(++m_serial))
                               .toString(QUuid::WithoutBraces);
    const QString workspace = textOf(tenantRow().value(QStringLiteral("id"))).toLower();
    QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenant_team_members"));
    const QJsonObject row{{"tenant_id", workspace},
                          {"user_id", userId},
                          {"email", QStringLiteral("joined.%1@orvo-tovel.test").arg(m_serial)},
                          {"display_name", walk_values::name(r, 60)},
                          {"role", r.chance(30) ? QStringLiteral("admin") : QStringLiteral("operator")},
                          {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                          {"last_sign_in_at", QJsonValue(QJsonValue::Null)}};
    // The upper bound is one past the last row, so the member can also land at the end. Places in
    // the middle matter because settled() compares the team in order.
    all.insert(r.below(int(all.size()) + 1), row);
    setRows("orvo_tenant_team_members", all);
    ++m_groups[QStringLiteral("colleague-members")].started;
    // The removal of a member uses the same key, so if the colleague later takes this member out
    // again, the joining is superseded and no longer asked for.
    keep({QStringLiteral("member:") + userId, QStringLiteral("new member ") + userId,
          [this, userId] { return memberStored(userId); }, byRightOf(QStringLiteral("member:") + userId)});
    co_return;
}

// What stands in the field comes first; after that, the address invited last. The result is in
// lower case, and nullopt if there is neither.
std::optional<QString> SettingsWalkStore::addressBeingInvited() const
{
    const QString typed = m_store.inviteEmail().trimmed().toLower();
    if (!typed.isEmpty())
        return typed;
    if (!m_invited.isEmpty())
        return m_invited.last().toLower();
    return std::nullopt;
}

// Puts in an invitation that differs from the operator's by its display name, which is how
// inviteHeld() tells them apart. It is not kept, so the operator may revoke or delete it freely.
QCoro::Task<void> SettingsWalkStore::colleagueInvitesSameAddress(WalkRandom &r)
{
    const std::optional<QString> email = addressBeingInvited();
    if (!email)
        co_return;
    // The service keeps one open invitation per address.
    for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
        // An expired row does not stand in the way even if its status is still pending; only one
        // that is still good stops the colleague here.
        if (row.value(QStringLiteral("email")).toString().compare(*email, Qt::CaseInsensitive) == 0
            && row.value(QStringLiteral("status")).toString() == QLatin1String("pending")
            && !row.value(QStringLiteral("is_expired")).toBool())
            co_return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenant_team_invites"));
    all.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"tenant_id", textOf(tenantRow().value(QStringLiteral("id"))).toLower()},
                           {"email", *email},
                           {"display_name", QLatin1String(kColleaguesInvitee)},
                           {"role", r.chance(50) ? QStringLiteral("admin") : QStringLiteral("operator")},
                           {"modules", QJsonArray()},
                           {"status", QStringLiteral("pending")},
                           {"created_at", now.toString(Qt::ISODateWithMs)},
                           {"expires_at", now.addDays(7).toString(Qt::ISODateWithMs)},
                           {"is_expired", false}});
    setRows("orvo_tenant_team_invites", all);
    co_return;
}

// Acts only while an invite write is being answered, and takes address, name, role and modules
// from that write. The row then looks just like the one the operator asked for.
QCoro::Task<void> SettingsWalkStore::colleagueInvitesEqual()
{
    const localbackend::HttpRequest *inside = insideOf();
    if (!inside || !inside->path.endsWith(QLatin1String(SettingsService::kInviteTeamMember)))
        co_return;
    const QJsonObject sent = inside->jsonBody().toObject();
    const QString email = sent.value(QStringLiteral("p_email")).toString().trimmed().toLower();
    // The service keeps one open invitation per address.
    for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
        if (row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0
            && row.value(QStringLiteral("status")).toString() == QLatin1String("pending")
            && !row.value(QStringLiteral("is_expired")).toBool())
            co_return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The id is the only thing that tells this row from the operator's own, so it is noted before
    // the row goes in. Without it inviteHeld() would take the row for the operator's.
    m_colleaguesInvites.insert(id);
    QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenant_team_invites"));
    all.append(QJsonObject{{"id", id},
                           {"tenant_id", textOf(tenantRow().value(QStringLiteral("id"))).toLower()},
                           {"email", email},
                           {"display_name", sent.value(QStringLiteral("p_display_name"))},
                           {"role", sent.value(QStringLiteral("p_role"))},
                           {"modules", sent.value(QStringLiteral("p_modules"))},
                           {"status", QStringLiteral("pending")},
                           {"created_at", now.toString(Qt::ISODateWithMs)},
                           {"expires_at", now.addDays(7).toString(Qt::ISODateWithMs)},
                           {"is_expired", false}});
    setRows("orvo_tenant_team_invites", all);
    co_return;
}

// Pushes the invitations already there out of reach of a single answer, so a list read may come
// back without them.
QCoro::Task<void> SettingsWalkStore::colleagueFillsInvites()
{
    m_invitesFilled = true;
    // One more than the service answers at once, listed before every other.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString workspace = textOf(tenantRow().value(QStringLiteral("id"))).toLower();
    QJsonArray all;
    // The bound is included, which gives one row more than the cap: a cap of 3 would make 4. The
    // addresses are numbered, so no two of these rows share one.
    for (qsizetype i = 0; i <= localbackend::kRpcAnswerRowCap; ++i) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_colleaguesInvites.insert(id);
        all.append(QJsonObject{{"id", id},
                               {"tenant_id", workspace},
                               {"email", QStringLiteral("colleague-fill-%1@orvo-tovel.test").arg(i)},
                               {"display_name", QLatin1String(kColleaguesInvitee)},
                               {"role", QStringLiteral("operator")},
                               {"modules", QJsonArray()},
                               {"status", QStringLiteral("pending")},
                               {"created_at", now.toString(Qt::ISODateWithMs)},
                               {"expires_at", now.addDays(7).toString(Qt::ISODateWithMs)},
                               {"is_expired", false}});
    }
    // The earlier rows follow in their old order; put first, they would still be within the first
    // answer.
    for (const QJsonValue &row : m_rest.tableRows(QStringLiteral("orvo_tenant_team_invites")))
        all.append(row);
    setRows("orvo_tenant_team_invites", all);
    co_return;
}

QCoro::Task<void> SettingsWalkStore::colleagueMemberLeaves(WalkRandom &r)
{
    const QList<QJsonObject> members = colleagueMembers();
    if (members.isEmpty())
        co_return;
    const QString userId = members.at(r.below(int(members.size()))).value(QStringLiteral("user_id")).toString();
    // Builds the table again without the member, which keeps the others in their order.
    QJsonArray kept;
    for (const QJsonValue &row : m_rest.tableRows(QStringLiteral("orvo_tenant_team_members"))) {
        if (row.toObject().value(QStringLiteral("user_id")).toString() != userId)
            kept.append(row);
    }
    setRows("orvo_tenant_team_members", kept);
    ++m_groups[QStringLiteral("colleague-members")].started;
    // Superseded only by a later change under the same member's key. No press excuses the member
    // being back, as a removal by the operator would have the same result.
    keep({QStringLiteral("member:") + userId.toLower(), QStringLiteral("removal of ") + userId,
          [this, userId] { return !memberStored(userId); }, [] { return false; }});
    co_return;
}

// Moves one row and changes no value, so there is nothing to keep. It takes two members at least
// for the order to mean anything.
QCoro::Task<void> SettingsWalkStore::colleagueReorder(WalkRandom &r)
{
    QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenant_team_members"));
    if (all.size() < 2)
        co_return;
    const int from = r.below(int(all.size()));
    const QJsonValue moved = all.at(from);
    all.removeAt(from);
    // The size is taken after the removal, so every place is possible, the old one included: from
    // a, b, c, taking out a and putting it in at 2 gives b, c, a.
    all.insert(r.below(int(all.size()) + 1), moved);
    setRows("orvo_tenant_team_members", all);
    ++m_groups[QStringLiteral("colleague-members")].started;
    co_return;
}

} // namespace orvo::test::settings_walk
