// The Settings walk's looks: what the stand-in holds against what the store and
// the pages show, and the record of the operator's outcomes.
#include "settings/SettingsWalkStore.h"

namespace orvo::test::settings_walk {

// Each look goes over every kept change again, since a later write can still undo it, but judges
// an outcome once, at the first look after it landed. The rows are read as they stand now, so a
// look has to run before anything further changes them.
void SettingsWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    // The pictures in storage are noted before anything is judged, so a file that is gone by a
    // later look is still known by its bytes.
    screenHeld(view, checks);
    noteStoredPictures();
    // Nothing lost: the colleague's change stands unless the operator changed it since.
    for (const Kept &kept : m_kept) {
        // Three things excuse a change that no longer stands: a newer change by the colleague
        // under the same key, a press of the operator's that was out or started since, or the row
        // still holding it. holds() is asked last and reads the live row.
        if (!kept.superseded && !kept.byRight() && !kept.holds())
            checks.fail(WalkRule::nothingLost, QStringLiteral("the colleague's ") + kept.what
                                                   + QStringLiteral(" was undone by a write that did not change it"));
    }
    // Once: one pending invite per address the operator invited.
    for (const QString &email : std::as_const(m_invited)) {
        int pending = 0;
        for (const QJsonObject &row : rows("orvo_tenant_team_invites"))
            pending += row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0
                && row.value(QStringLiteral("status")).toString() == QLatin1String("pending");
        // None at all passes too, as an invitation may have been refused, revoked or accepted by
        // now.
        checks.expect(WalkRule::once, pending <= 1, QStringLiteral("%1 pending invites for %2").arg(pending).arg(email));
    }
    // Taken by reference, because the checked mark has to stay in m_landed. On a copy, the next
    // look would judge the same outcome again, against rows that have moved on.
    for (Outcome &outcome : m_landed) {
        if (outcome.checked)
            continue;
        // Marked before any of the checks, so the early way out for an outcome that showed nothing
        // also leaves it done.
        outcome.checked = true;
        // once is optional and an empty function counts as false. This runs before the kind is
        // looked at, so a write sent twice is caught even where nothing was shown.
        if (outcome.once)
            checks.expect(WalkRule::once, outcome.once(), outcome.what + QStringLiteral(" reached the stand-in twice"));
        if (outcome.shown.kind == ShownOutcome::Kind::nothing)
            continue;
        // held has to be set on any outcome that showed something, for it is called here without a
        // test. land() may have replaced it with one that answers true, when the value was there
        // as the press ended.
        const bool holds = outcome.held();
        const QString shown =
            QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
        // Its check read what shows it: never "cannot tell".
        if (outcome.shown.kind == ShownOutcome::Kind::unclear)
            checks.expect(WalkRule::shownIsTrue, !outcome.provable || outcome.colleagueSince(),
                          outcome.what + QStringLiteral(" ended unclear (") + shown
                              + QStringLiteral("), though the stand-in answered its check's reads, which show it"));
        if (outcome.shown.kind == ShownOutcome::Kind::success) {
            checks.expect(WalkRule::shownIsTrue, holds || outcome.colleagueSince(),
                          outcome.what + QStringLiteral(" shown saved, and the stand-in does not hold it"));
            // The page is asked only when the value is held and no colleague came between, because
            // only then must the page have stopped offering the action.
            if (holds && outcome.pageShowsDone && !outcome.colleagueSince())
                checks.expect(WalkRule::shownIsTrue, outcome.pageShowsDone(),
                              outcome.what + QStringLiteral(" done and held, and the page still offers it"));
        } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
            // A failure is untrue if the value is there after all. heldBefore excuses a press that
            // asked for what was already stored: saving "Ada" over "Ada" and failing still leaves
            // "Ada" held.
            checks.expect(WalkRule::shownIsTrue, !holds || outcome.heldBefore || outcome.colleagueSince(),
                          outcome.what + QStringLiteral(" shown not saved (") + shown + QStringLiteral("), and the stand-in holds it"));
        }
        // Covers both a failure and an unclear end. As long as the value is not held, what was
        // typed is the operator's only copy of it and must still be in the field.
        if (outcome.shown.kind != ShownOutcome::Kind::success && outcome.typed && !holds) {
            checks.expect(WalkRule::inputKept, outcome.typed(),
                          outcome.what + QStringLiteral(" not saved (") + shown + QStringLiteral("), and what was typed is gone"));
        }
    }
}

QCoro::Task<void> SettingsWalkStore::settle()
{
    QCoro::Task<void> reading = reload();
    co_await std::move(reading);
    // The sending page reads the domain's records when it is shown.
    QCoro::Task<void> records = m_store.loadDnsRecords();
    co_await std::move(records);
    // The Documents page reads the defaults when it is shown.
    QCoro::Task<void> defaults = publishing().loadStationery(m_session.context());
    co_await std::move(defaults);
}

void SettingsWalkStore::settled(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    screenSettled(checks);
    // Goes through the kinds by number, so they need consecutive values with operatorName first
    // and deviceAction last. A kind placed outside that range would not be looked at.
    for (int kind = int(K::operatorName); kind <= int(K::deviceAction); ++kind)
        checks.expect(WalkRule::settles, !m_store.slot(K(kind)).busy(),
                      QStringLiteral("write %1 is busy after the settle").arg(kind));
    checks.expect(WalkRule::settles, !publishing().stationery().saving,
                  QStringLiteral("the document defaults are still saving after the settle"));
    // The defaults read are the stand-in's, field by field.
    if (const PublishingStationery &s = publishing().stationery(); s.defaultsCurrent && !s.readFailed) {
        const QJsonObject held = heldStationery();
        // An unset value is compared as empty text, so a field that was never filled in and an
        // empty one count as the same.
        const auto same = [&](const char *column, const std::optional<QString> &value) {
            checks.expect(WalkRule::settles, textOf(held.value(QLatin1String(column))) == value.value_or(QString()),
                          QStringLiteral("the defaults read %1 \"%2\", the stand-in holds \"%3\"")
                              .arg(QLatin1String(column), value.value_or(QString()), textOf(held.value(QLatin1String(column)))));
        };
        same("verify_letterhead_footer", s.stationery.letterheadFooter);
        same("verify_signatory_name", s.stationery.signatoryName);
        same("verify_signatory_title", s.stationery.signatoryTitle);
        same("verify_signature_path", s.stationery.signaturePath);
        same("verify_lor_sender_email", s.stationery.lorSenderEmail);
    }
    // Polling is asked about separately from the action itself: either of them could still change
    // the domain's state after the comparison below.
    checks.expect(WalkRule::settles, !m_store.domainActionInProgress() && !m_store.isVerifyPolling(),
                  QStringLiteral("a domain action is still running after the settle"));
    for (BrandSlot slot : kSlots)
        checks.expect(WalkRule::settles, !m_store.isUploading(slot),
                      brandSlotWireValue(slot) + QStringLiteral(" still uploading after the settle"));
    // The profile shown is the stand-in's row, field by field.
    if (m_store.profile() && !m_store.profileRefreshFailed()) {
        // A reference into the store's own profile, good only as long as nothing reloads it.
        // Nothing in this block awaits or writes.
        const TenantProfile &shown = *m_store.profile();
        const QJsonObject row = tenantRow();
        const auto same = [&](const char *column, const std::optional<QString> &value) {
            checks.expect(WalkRule::settles, textOf(row.value(QLatin1String(column))) == value.value_or(QString()),
                          QStringLiteral("the profile shows %1 \"%2\", the stand-in holds \"%3\"")
                              .arg(QLatin1String(column), value.value_or(QString()), textOf(row.value(QLatin1String(column)))));
        };
        same("display_name", shown.displayName);
        same("sender_domain", shown.senderDomain);
        same("sender_email", shown.senderEmail);
        same("reply_to_email", shown.replyToEmail);
        same("resend_domain_id", shown.resendDomainId);
        same("logo_url", shown.logoUrl);
        same("logo_wordmark_url", shown.logoWordmarkUrl);
        same("logo_wordmark_dark_url", shown.logoWordmarkDarkUrl);
        same("logo_ink", shown.logoInk);
        same("logo_wordmark_ink", shown.logoWordmarkInk);
        same("logo_wordmark_dark_ink", shown.logoWordmarkDarkInk);
    }
    // Each slot's preview is of the file the row names, and there is none without one.
    if (m_store.profile() && !m_store.profileRefreshFailed()) {
        for (BrandSlot slot : kSlots) {
            const QString path = textOf(tenantRow().value(pathColumn(slot)));
            const std::optional<QString> &url = slot == BrandSlot::mark       ? m_store.logoSignedUrl()
                                                : slot == BrandSlot::wordmark ? m_store.wordmarkSignedUrl()
                                                                              : m_store.wordmarkDarkSignedUrl();
            // A signed address carries more than the path, so it is searched for the path and not
            // compared whole. With no path in the row there must be no preview; with a path, a
            // missing preview fails as well.
            checks.expect(WalkRule::settles, path.isEmpty() ? !url : url && url->contains(path),
                          brandSlotWireValue(slot) + QStringLiteral(" previews \"%1\", the row names \"%2\"")
                                                         .arg(url.value_or(QStringLiteral("nothing")), path));
        }
    }
    // The DNS records shown (and written into the instructions) are the saved domain's.
    if (m_store.profile()) {
        // The leading dot in the test below keeps look-alikes out: for "a.test", "send.a.test"
        // passes and "senda.test" does not. With no saved domain, any record at all fails.
        const QString domain = m_store.profile()->senderDomain.value_or(QString()).toLower();
        for (const SendingDomainRecord &record : m_store.dnsRecords())
            checks.expect(WalkRule::settles, !domain.isEmpty() && record.name.toLower().endsWith(u'.' + domain),
                          QStringLiteral("a DNS record for %1 is shown for the domain \"%2\"").arg(record.name, domain));
    }
    // The team listed is the stand-in's, in its order, each with its role.
    if (m_store.teamLoadState().kind == SettingsState::TeamLoadState::Kind::loaded) {
        // Lists and not sets, so order and duplicates count: the same members in another order
        // fail. The role is part of each entry, which makes a stale role show up as a difference
        // too.
        QStringList listed, stored;
        for (const TeamMember &member : m_store.teamMembers())
            listed.append(member.userId.toLower() + u' ' + member.role.value_or(QString()));
        for (const QJsonObject &row : rows("orvo_tenant_team_members"))
            stored.append(row.value(QStringLiteral("user_id")).toString().toLower() + u' '
                          + row.value(QStringLiteral("role")).toString());
        checks.expect(WalkRule::settles, listed == stored,
                      QStringLiteral("the members listed (%1) differ from the stand-in's (%2) after the settle")
                          .arg(listed.join(u','), stored.join(u',')));
        // The expected list leaves out revoked rows alone; one with any other status still has to
        // be listed, at its place in the table's order.
        QStringList invites, open;
        for (const TeamInvite &invite : m_store.teamInvites())
            invites.append(invite.id.toLower());
        for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
            if (row.value(QStringLiteral("status")).toString() != QLatin1String("revoked"))
                open.append(row.value(QStringLiteral("id")).toString().toLower());
        }
        checks.expect(WalkRule::settles, invites == open,
                      QStringLiteral("the invitations listed differ from the stand-in's after the settle"));
    }
    // The devices listed are the stand-in's, by name.
    QSet<QString> listed, stored;
    // Sets here, unlike the team above, so the order of the devices does not matter. The name is
    // part of the entry: a device still listed under its old name counts as a difference.
    for (const VarrowDevice &device : m_store.varrowDevices())
        listed.insert(device.deviceId.toLower() + u' ' + device.displayName.value_or(QString()));
    for (const QJsonObject &row : rows("orvo_varrow_devices"))
        stored.insert(row.value(QStringLiteral("device_id")).toString().toLower() + u' '
                      + row.value(QStringLiteral("display_name")).toString());
    // A device error shown by the store excuses any difference, since the list may then date from
    // before the failed read.
    checks.expect(WalkRule::settles, m_store.varrowError().has_value() || listed == stored,
                  QStringLiteral("the devices listed differ from the stand-in's after the settle"));
}

// Remembers one change by the colleague for held() to look after. Of the changes under one key
// only the newest is still checked: after contact addresses 1 and then 2, a row holding 2 is right
// and 1 is no longer asked for.
void SettingsWalkStore::keep(Kept kept)
{
    // The earlier ones are marked before the new one is added, or it would mark itself as
    // superseded.
    for (Kept &earlier : m_kept) {
        if (earlier.key == kept.key)
            earlier.superseded = true;
    }
    m_kept.push_back(std::move(kept));
}

// Must be called at the moment of the colleague's change, because it copies the group's counts as
// they are then. The function it returns captures this and must not outlive the store.
std::function<bool()> SettingsWalkStore::byRightOf(const QString &group)
{
    const Presses at = m_groups[group];
    // The operator may overwrite the change if a press was already out when it was made, or has
    // started since. With started 3 and out 0 at the change, a fourth press makes 4 and excuses
    // it; with out 1, it is excused from the start.
    return [this, group, at] { return at.out > 0 || m_groups[group].started != at.started; };
}

// The caller keeps the returned handle for as long as the press runs. started only grows, so
// byRightOf() still sees a press that has come and gone, while out falls again when the last copy
// of the handle goes.
std::shared_ptr<void> SettingsWalkStore::pressOf(const QString &group)
{
    ++m_groups[group].started;
    ++m_groups[group].out;
    // A shared_ptr runs its deleter even for a null pointer, so the handle owns nothing but the
    // count. It tests as false all the while, so its truth value says nothing about the press.
    return std::shared_ptr<void>(nullptr, [this, group](void *) { --m_groups[group].out; });
}

// The colleague's own counts are kept under names starting with "colleague-", which neither prefix
// matches, so they never make a press of the operator's appear to be out.
bool SettingsWalkStore::brandPressOut() const
{
    for (const auto &[group, presses] : m_groups) {
        if ((group.startsWith(QLatin1String("artwork:")) || group.startsWith(QLatin1String("ink:"))) && presses.out > 0)
            return true;
    }
    return false;
}

void SettingsWalkStore::noteStoredPictures()
{
    // The bytes first read under a name are kept and not replaced later. An object whose data
    // cannot be read is not noted, so the next call tries it again.
    for (const QString &name : m_storage.objectNames(QLatin1String(kLogoBucket))) {
        if (!m_seenObjects.contains(name)) {
            if (const std::optional<QByteArray> data = m_storage.objectData(QLatin1String(kLogoBucket), name))
                m_seenObjects.insert(name, *data);
        }
    }
}

// Several controls share one kind, and with it one slot and one press count: a resend and a revoke
// both answer through teamAction. An unknown name gives nullopt, which pressWhileBlocked() takes
// as a press without a count.
std::optional<K> SettingsWalkStore::kindOfControl(const QString &name)
{
    static const std::map<QString, K> kinds{
        {QStringLiteral("account name save"), K::operatorName},
        {QStringLiteral("contact e-mail save"), K::emailSender},
        {QStringLiteral("sending domain save"), K::sendingDomain},
        {QStringLiteral("get DNS records"), K::domainAction},
        {QStringLiteral("verify domain"), K::domainAction},
        {QStringLiteral("check domain status"), K::domainAction},
        {QStringLiteral("remove domain"), K::domainRemove},
        {QStringLiteral("send invite"), K::invite},
        {QStringLiteral("member removal"), K::teamAction},
        {QStringLiteral("invitation resend"), K::teamAction},
        {QStringLiteral("invitation revoke"), K::teamAction},
        {QStringLiteral("invitation delete"), K::teamAction},
        {QStringLiteral("device rename"), K::deviceAction},
        {QStringLiteral("device revoke"), K::deviceAction},
        {QStringLiteral("device removal"), K::deviceAction},
    };
    if (const auto found = kinds.find(name); found != kinds.end())
        return found->second;
    // The artwork controls are named after their slot's wire value, so their names are put
    // together here instead of standing in the table.
    for (BrandSlot slot : kSlots) {
        const QString slotName = brandSlotWireValue(slot);
        if (name == slotName + QStringLiteral(" upload"))
            return uploadKind(slot);
        if (name == slotName + QStringLiteral(" ink"))
            return K::ink;
        if (name == slotName + QStringLiteral(" removal"))
            return slot == BrandSlot::wordmark ? K::wordmarkRemoval : K::wordmarkDarkRemoval;
    }
    return std::nullopt;
}

QString SettingsWalkStore::pageRefusal() const
{
    // With no context in the store an empty one is passed on, so the refusal can be asked for at
    // any time.
    return settingsWriteRefusal(m_store.appState(), m_store.context().value_or(TenantContext{}));
}

// The count goes up before the press starts. land() compares its own press number with it, so an
// earlier press that ends later finds the numbers unequal and leaves the slot's outcome alone.
QCoro::Task<void> SettingsWalkStore::pressWhileBlocked(std::optional<K> kind, std::function<QCoro::Task<void>()> press)
{
    if (!press)
        co_return;
    // A later press of its kind: an earlier one ending after it does not
    // read the outcome this one leaves in the slot.
    if (kind)
        ++m_presses[*kind];
    // The press is the operator's own, as a page's is: the refusal it shows
    // (the page's error line going as it starts, back as it ends) moves a page
    // standing at its end, and where it leaves the page is where they are. A
    // page moved before the press stays the console's to answer for.
    QScrollBar *bar = m_screen->isOpen() ? m_screen->scrollBar() : nullptr;
    // The noted place is capped at what the bar can reach now: noted at 400 on a page that has
    // shrunk to 300, a bar at 300 still counts as unmoved.
    const bool steadyBefore = bar && bar->value() == std::min(m_screen->left().scroll, bar->maximum());
    QCoro::Task<void> pressing = press();
    co_await std::move(pressing);
    // The screen is asked again because it may have closed while the press ran. The bar found
    // earlier is not touched after the wait, for it may be gone with the screen.
    if (steadyBefore && m_screen->isOpen())
        m_screen->noteScroll();
}

bool SettingsWalkStore::hasDomain() const
{
    return m_store.profile() && !m_store.profile()->senderDomain.value_or(QString()).isEmpty();
}

// The slots whose picture the operator can act on: one with a file in the shown profile and no
// upload running. withMark set to false leaves out the mark.
QList<BrandSlot> SettingsWalkStore::shownArtwork(bool withMark) const
{
    QList<BrandSlot> out;
    for (BrandSlot slot : kSlots) {
        if ((withMark || slot != BrandSlot::mark) && !m_store.isUploading(slot)
            && !slotPathOf(m_store.profile(), slot).isEmpty())
            out.append(slot);
    }
    return out;
}

QString SettingsWalkStore::slotPathOf(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    if (!profile)
        return {};
    // All three branches are members of the same type, so this refers to the profile's own field
    // without a copy.
    const std::optional<QString> &path = slot == BrandSlot::mark       ? profile->logoUrl
                                         : slot == BrandSlot::wordmark ? profile->logoWordmarkUrl
                                                                       : profile->logoWordmarkDarkUrl;
    return path.value_or(QString());
}

// A member listed without a role is left out here, while colleagueMembers() counts a row without
// one as not an owner. The two work on different sources as well, the shown list and the stored
// rows.
QList<TeamMember> SettingsWalkStore::removableMembers() const
{
    QList<TeamMember> out;
    for (const TeamMember &member : m_store.teamMembers()) {
        if (member.role && *member.role != QLatin1String("owner"))
            out.append(member);
    }
    return out;
}

QList<TeamInvite> SettingsWalkStore::openInvites() const
{
    QList<TeamInvite> out;
    for (const TeamInvite &invite : m_store.teamInvites()) {
        if (invite.isOpen())
            out.append(invite);
    }
    return out;
}

QList<QJsonObject> SettingsWalkStore::colleagueMembers() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &row : rows("orvo_tenant_team_members")) {
        if (row.value(QStringLiteral("role")).toString() != QLatin1String("owner"))
            out.append(row);
    }
    return out;
}

// Ids are compared without regard to case, as the key of a kept change holds them in lower case
// and a row need not.
bool SettingsWalkStore::memberStored(const QString &userId) const
{
    for (const QJsonObject &row : rows("orvo_tenant_team_members")) {
        if (row.value(QStringLiteral("user_id")).toString().compare(userId, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Replaces the whole table and describes its columns anew. It suits tables keyed by id, and the
// members, keyed by user_id; the devices are keyed by device_id, so their changes call setTable
// themselves.
void SettingsWalkStore::setRows(const char *table, const QJsonArray &all)
{
    using localbackend::ColumnType;
    const QString key = QLatin1String(table) == QLatin1String("orvo_tenant_team_members") ? QStringLiteral("user_id")
                                                                                          : QStringLiteral("id");
    m_rest.setTable(QLatin1String(table), all,
                    localbackend::RestService::TableSpec{{{QStringLiteral("tenant_id"), ColumnType::Uuid},
                                                          {key, ColumnType::Uuid}},
                                                         QStringLiteral("tenant_id")});
}

// Lays the patch over the first row: columns it does not name keep their value, and a null in it
// is stored as null. Other rows stay as they are, and an empty table stays empty.
void SettingsWalkStore::patchTenant(const QJsonObject &patch)
{
    QJsonArray all = m_rest.tableRows(QStringLiteral("orvo_tenants"));
    if (all.isEmpty())
        return;
    QJsonObject row = all.first().toObject();
    for (auto it = patch.begin(); it != patch.end(); ++it)
        row.insert(it.key(), it.value());
    all.replace(0, row);
    m_rest.setTable(QStringLiteral("orvo_tenants"), all,
                    localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                         QStringLiteral("id")});
}

// The list is built anew on each call, so a caller can rewrite the table while going through it,
// but sees later changes only by asking again.
QList<QJsonObject> SettingsWalkStore::rows(const char *table) const
{
    QList<QJsonObject> out;
    for (const QJsonValue &row : m_rest.tableRows(QLatin1String(table)))
        out.append(row.toObject());
    return out;
}

QJsonObject SettingsWalkStore::tenantRow() const
{
    // Without a row the empty object stands in, and a column read from it is undefined instead of
    // an error.
    const QList<QJsonObject> all = rows("orvo_tenants");
    return all.isEmpty() ? QJsonObject() : all.first();
}

QList<TeamInvite> SettingsWalkStore::pendingInvites() const
{
    QList<TeamInvite> out;
    for (const TeamInvite &invite : m_store.teamInvites()) {
        if (invite.status.value_or(QString()) == QLatin1String("pending"))
            out.append(invite);
    }
    return out;
}

// Blank input matches a stored blank or anything that is not a string. Otherwise the stored text
// must be what was typed, with or without its outer spaces: " Ada " matches "Ada", but not "ada".
bool SettingsWalkStore::holdsText(const QJsonValue &stored, const QString &typed)
{
    const QString text = stored.isString() ? stored.toString() : QString();
    if (typed.trimmed().isEmpty())
        return text.trimmed().isEmpty();
    return text == typed || text == typed.trimmed();
}

// press is the number the press had when it started. held and shown must both be settled before
// the outcome is moved into m_landed, where held() judges it later.
void SettingsWalkStore::land(Outcome outcome, K kind, bool saved, int press)
{
    // Held as it ended counts too: a later press may change the record before the look.
    if (outcome.held && outcome.held()) {
        outcome.held = [] { return true; };
    }
    // The slot is read only if no later press of the kind has started. If press 4 ends when the
    // count is already 5, the slot may hold the outcome of 5, so 4 is recorded as having shown
    // nothing.
    outcome.shown = saved ? ShownOutcome::success()
        : press == m_presses[kind] ? shownFromOutcome(m_store.slot(kind).outcome())
                                   : ShownOutcome{};
    // A success in the slot contradicts a press that was not saved, so it is not credited to this
    // one.
    if (!saved && outcome.shown.kind == ShownOutcome::Kind::success)
        outcome.shown = {};
    m_landed.push_back(std::move(outcome));
}

// Held in either of two ways: an invite write for the address answered with success, from ledger
// entry from on, or an open row for it. colleagues says whether a row made by the colleague counts
// as well.
bool SettingsWalkStore::inviteHeld(const QString &email, std::size_t from, bool colleagues)
{
    for (std::size_t i = from; i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.path.endsWith(QLatin1String(SettingsService::kInviteTeamMember)) && a.status >= 200 && a.status < 300
            && a.body.value(QStringLiteral("p_email")).toString().compare(email, Qt::CaseInsensitive) == 0)
            return true;
    }
    // An invitation revoked or expired since holds nothing: a press after it
    // invites the address again.
    for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
        // A colleague's row is known by its display name or by its remembered id. The id is needed
        // for rows that copy the operator's own name, as colleagueInvitesEqual() makes them.
        const QString status = row.value(QStringLiteral("status")).toString();
        if (row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0
            && (status == QLatin1String("pending") || status == QLatin1String("sent"))
            && !row.value(QStringLiteral("is_expired")).toBool()
            && (colleagues
                || (row.value(QStringLiteral("display_name")).toString() != QLatin1String(kColleaguesInvitee)
                    && !m_colleaguesInvites.contains(row.value(QStringLiteral("id")).toString()))))
            return true;
    }
    return false;
}

quint64 SettingsWalkStore::lastRequestId() const
{
    const QList<localbackend::HttpRequest> log = m_standIn.requests();
    return log.isEmpty() ? 0 : log.constLast().id;
}

bool SettingsWalkStore::inviteAbsentAndCheckable(const QString &email, std::size_t from, std::size_t readsFrom,
                                                 quint64 sentAfter)
{
    if (inviteHeld(email, from, true))
        return false;
    std::optional<quint64> sent;
    const QString write = QStringLiteral("/rest/v1/rpc/") + QLatin1String(SettingsService::kInviteTeamMember);
    for (const localbackend::HttpRequest &request : m_standIn.requestsTo(write)) {
        // The first invite write after sentAfter is the one meant; earlier ones belong to earlier
        // presses.
        if (request.id > sentAfter) {
            sent = request.id;
            break;
        }
    }
    if (!sent)
        return false;
    bool some = false;
    for (std::size_t i = readsFrom; i < ledger().reads.size(); ++i) {
        const WalkLedger::Read &read = ledger().reads.at(i);
        // Reads up to the write's own id are skipped, since they could not show its effect. With
        // the write at 12, a read at 10 is passed over and one at 14 counts.
        if (read.id <= *sent || !read.path.endsWith(QLatin1String(SettingsService::kListTeamInvites)))
            continue;
        // One read without a good answer is enough to say no, even beside others that succeeded:
        // the check may have rested on that one.
        if (!read.answered || read.status < 200 || read.status >= 300)
            return false;
        some = true;
    }
    return some;
}

bool SettingsWalkStore::domainHeld(const QString &domain, const QString &sender, const QString &replyTo) const
{
    // All three columns must match exactly, with no trimming and no folding of case, so the caller
    // has to pass the values in the form they are stored in.
    const QJsonObject row = tenantRow();
    return textOf(row.value(QStringLiteral("sender_domain"))) == domain
           && textOf(row.value(QStringLiteral("sender_email"))) == sender
           && textOf(row.value(QStringLiteral("reply_to_email"))) == replyTo;
}

// The source column decides whether an ink was chosen by hand. Without an ink, any source but
// "declared" will do, even none; with one, the source must be "declared" and the ink itself must
// match.
bool SettingsWalkStore::inkHeld(BrandSlot slot, std::optional<InkPolarity> ink) const
{
    const QJsonObject row = tenantRow();
    const QString source = textOf(row.value(inkColumn(slot) + QStringLiteral("_source")));
    if (!ink)
        return source != QLatin1String("declared");
    return source == QLatin1String("declared") && textOf(row.value(inkColumn(slot))) == inkPolarityRawValue(*ink);
}

} // namespace orvo::test::settings_walk
