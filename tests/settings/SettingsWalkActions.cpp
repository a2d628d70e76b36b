// The Settings walk's steps on the store: the name, the sender, the domain, the
// artwork, the team and the devices, each field drawn.
#include "settings/SettingsWalkStore.h"

namespace orvo::test::settings_walk {

// The steps here share one shape: draw an input, put it in the store, set up the checks as
// closures, count the press, start the write, await it, then record the outcome. The checks must
// be ready before the write starts, because what they compare against is taken from the state
// before it.
QCoro::Task<void> SettingsWalkStore::operatorName(WalkRandom &r)
{
    // The serial keeps two presses that draw the same name apart: one ends in " 7", a later one in
    // " 8". Without it an answer to one press could pass as the receipt of another.
    const QString name = walk_values::name(r, 80) + QStringLiteral(" %1").arg(++m_serial);
    m_store.setEditingOperatorName(true);
    m_store.setEditedOperatorName(name);
    // Marks where the ledger stood before the press, so that an older success is not taken for
    // this one.
    const std::size_t from = ledger().answered.size();
    Outcome outcome;
    outcome.what = QStringLiteral("operator name");
    // Held: a call the stand-in answered with success carried the name.
    outcome.held = [this, from, name] {
        // The end of the ledger is read at the time of the check, not captured, so an answer that
        // arrives after the save has returned still counts.
        for (std::size_t i = from; i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path.endsWith(u"orvo_tovel_update_operator_name") && a.status >= 200 && a.status < 300
                && holdsText(a.body.value(QStringLiteral("p_display_name")), name))
                return true;
        }
        return false;
    };
    // Compares with the text exactly as given to the field, so it turns false once the field is
    // changed or emptied.
    outcome.typed = [this, name] { return m_store.editedOperatorName() == name; };
    // Counted before the save starts. Another press of the same kind during the await raises the
    // counter further, while this step keeps its own number to hand to land.
    const int press = ++m_presses[K::operatorName];
    // A QCoro task starts running at the call, not at the co_await, so the fields, the ledger mark
    // and the press number above must all be in place by now.
    QCoro::Task<bool> saving = m_store.saveOperatorName();
    const bool saved = co_await std::move(saving);
    land(std::move(outcome), K::operatorName, saved, press);
}

// Judged by the contact address alone: the handle is drawn and saved, but no check looks at it.
// The proof is read from the tenant's row instead of the ledger, so a later change to the row can
// undo it, and colleagueSince is there to tell that case.
QCoro::Task<void> SettingsWalkStore::emailSender(WalkRandom &r)
{
    // The handle with spaces around it puts untrimmed input through the save.
    static const QStringList handles{QStringLiteral("press"), QStringLiteral("  news  "), QStringLiteral("hello")};
    const QString handle = handles.at(r.below(int(handles.size())));
    QString contact = walk_values::email(r);
    if (!contact.trimmed().isEmpty())
        contact.replace(u'@', QStringLiteral("+%1@").arg(++m_serial));
    m_store.setEditingEmailSender(true);
    m_store.setEditedEmailHandle(handle);
    m_store.setEditedContactEmail(contact);
    // A copy of the counter as it stands before the save. The closure below compares it with the
    // live member, so any change to the counter after this point is noticed.
    const int colleague = m_colleagueChanges;
    Outcome outcome;
    outcome.what = QStringLiteral("e-mail sender");
    outcome.held = [this, contact] { return holdsText(tenantRow().value(QStringLiteral("contact_email")), contact); };
    // Read before the save begins: afterwards the row could not tell an address that was there
    // already from one just written.
    outcome.heldBefore = holdsText(tenantRow().value(QStringLiteral("contact_email")), contact);
    outcome.typed = [this, contact] { return m_store.editedContactEmail() == contact; };
    outcome.colleagueSince = [this, colleague] { return m_colleagueChanges != colleague; };
    // Never read again, but it has to stay a named local: it lives across the await and until the
    // step has landed. As a temporary it would be released at once.
    const std::shared_ptr<void> out = pressOf(QStringLiteral("sender"));
    const int press = ++m_presses[K::emailSender];
    QCoro::Task<bool> saving = m_store.saveEmailSender();
    const bool saved = co_await std::move(saving);
    land(std::move(outcome), K::emailSender, saved, press);
}

// The stand-in made the invite of `email`: answered as made after the
// ledger's `from`th answer, or held among the workspace's invites.
bool SettingsWalkStore::inviteHeld(const QString &email, std::size_t from, bool colleagues)
{
    // The ledger is asked first because it keeps the receipt of an invite whose row has been
    // deleted or revoked since. The rows are the second source, for an invite that has no
    // successful answer in this range.
    for (std::size_t i = from; i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.path.endsWith(QLatin1String(SettingsService::kInviteTeamMember)) && a.status >= 200 && a.status < 300
            && a.body.value(QStringLiteral("p_email")).toString().compare(email, Qt::CaseInsensitive) == 0)
            return true;
    }
    // An invitation revoked or expired since holds nothing: a press after it
    // invites the address again.
    for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
        const QString status = row.value(QStringLiteral("status")).toString();
        // With colleagues false, a row bearing the colleague's invitee name is passed over, so a
        // colleague's invite to the same address is not credited to the operator. With true it
        // counts, which is what a proof that no invite exists at all needs.
        if (row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0
            && (status == QLatin1String("pending") || status == QLatin1String("sent"))
            && !row.value(QStringLiteral("is_expired")).toBool()
            && (colleagues || row.value(QStringLiteral("display_name")).toString() != QLatin1String(kColleaguesInvitee)))
            return true;
    }
    return false;
}

// True only when the absence of the invite is proven: none is held, a colleague's included, and
// the list of invites was read at least once from readsFrom on, with each such read succeeding.
// One read with 200 gives true; reads with 200 and 500 give false; no read gives false.
bool SettingsWalkStore::inviteAbsentAndCheckable(const QString &email, std::size_t from, std::size_t readsFrom)
{
    if (inviteHeld(email, from, true))
        return false;
    bool some = false;
    for (std::size_t i = readsFrom; i < ledger().reads.size(); ++i) {
        const WalkLedger::Read &read = ledger().reads.at(i);
        if (!read.path.endsWith(QLatin1String(SettingsService::kListTeamInvites)))
            continue;
        // A single failed or unanswered read is enough to give up the proof, even if others
        // succeeded.
        if (!read.answered || read.status < 200 || read.status >= 300)
            return false;
        some = true;
    }
    // Still false when no list was read: without a read there was nothing to check the absence
    // against.
    return some;
}

QCoro::Task<void> SettingsWalkStore::invite(WalkRandom &r)
{
    // After an invite that did not end sent, the operator often presses
    // the same invite again (the same address): a retry of that input.
    const QString email = m_inviteAgain && r.chance(70) ? *m_inviteAgain
                                                        : QStringLiteral("walk.%1@orvo-tovel.test").arg(++m_serial);
    // Now and then the address is padded with spaces and a tab. The held check still looks for the
    // clean address, so a padded one sent as typed would not match.
    const QString typed = r.chance(30) ? QStringLiteral("  ") + email + QStringLiteral("\t") : email;
    const QString name = walk_values::text(r, 80, true);
    static const QStringList roles{QStringLiteral("operator"), QStringLiteral("admin")};
    m_store.setShowInviteSheet(true);
    m_store.setInviteEmail(typed);
    m_store.setInviteName(name);
    m_store.setInviteRole(roles.at(r.below(int(roles.size()))));
    // The modules an operator may open (an admin's are sent as none).
    QSet<QString> modules;
    for (const QString &key : grantableModuleKeys()) {
        if (r.chance(40))
            modules.insert(key);
    }
    // The modules are drawn and set whichever role was drawn, so an admin's form can carry some
    // too.
    m_store.setInviteModules(modules);
    // A repeated press appends its address again, so the list can hold the same one twice.
    m_invited.append(email);
    Outcome outcome;
    outcome.what = QStringLiteral("invite");
    const std::size_t from = ledger().answered.size();
    // Held: the stand-in made it (the operator may delete it again before the press ends).
    outcome.held = [this, email, from] { return inviteHeld(email, from); };
    outcome.typed = [this, typed] { return m_store.inviteEmail() == typed; };
    // An invite form on screen shows what the operator gave the store now.
    QCoreApplication::processEvents();
    // Asked after the pending events have run, so that the screen has had the chance to take up
    // the sheet and fields set above.
    if (m_screen->isOpen() && m_screen->left().inviteOpen)
        m_screen->noteTyping();
    const int press = ++m_presses[K::invite];
    // Taken after the event run and right before the invite starts, so that list reads begun and
    // logged by those events do not serve as evidence for this press.
    const std::size_t readsFrom = ledger().reads.size();
    const int startedAt = step();
    QCoro::Task<bool> inviting = m_store.inviteTeamMember();
    const bool saved = co_await std::move(inviting);
    // If the step counter moved during the await, another step ran meanwhile and the absence could
    // be its doing, so nothing is claimed as provable.
    outcome.provable = startedAt == step() && inviteAbsentAndCheckable(email, from, readsFrom);
    // Success forgets the remembered address, even if this press used a new one; anything else
    // remembers this press's address for a later retry.
    m_inviteAgain = saved ? std::nullopt : std::optional<QString>(email);
    land(std::move(outcome), K::invite, saved, press);
}

// Needs at least one pending invite: the draw and the at() below have no meaning on an empty list.
QCoro::Task<void> SettingsWalkStore::revokeInvite(WalkRandom &r)
{
    const QList<TeamInvite> pending = pendingInvites();
    const QString id = pending.at(r.below(int(pending.size()))).id;
    Outcome outcome;
    outcome.what = QStringLiteral("invite revoke");
    outcome.held = [this, id] {
        for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
            // Ids are compared without regard to case, so a difference in the spelling of a UUID
            // does not hide the row.
            if (row.value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                return row.value(QStringLiteral("status")).toString() != QLatin1String("pending");
        }
        // A row that is gone counts as revoked: an invitation that no longer exists cannot be
        // pending.
        return true;
    };
    // An earlier press left unclear may have revoked it already.
    outcome.heldBefore = outcome.held();
    const int press = ++m_presses[K::teamAction];
    QCoro::Task<bool> revoking = m_store.revokeTeamInvite(id);
    const bool saved = co_await std::move(revoking);
    land(std::move(outcome), K::teamAction, saved, press);
}

// Needs at least one device in the store's list. The id is copied out before the await, so a list
// reloaded meanwhile does not change which device the checks look at.
QCoro::Task<void> SettingsWalkStore::renameDevice(WalkRandom &r)
{
    const QList<VarrowDevice> devices = m_store.varrowDevices();
    const QString id = devices.at(r.below(int(devices.size()))).deviceId;
    const QString name = walk_values::name(r, 60) + QStringLiteral(" %1").arg(++m_serial);
    const int colleague = m_colleagueChanges;
    Outcome outcome;
    outcome.what = QStringLiteral("device rename");
    outcome.held = [this, id, name] {
        for (const QJsonObject &row : rows("orvo_varrow_devices")) {
            if (row.value(QStringLiteral("device_id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                return holdsText(row.value(QStringLiteral("display_name")), name);
        }
        // A device whose row is gone cannot carry the new name, so the rename is not held then.
        return false;
    };
    // The stored name may be replaced by a colleague after the save; a moved counter marks that
    // case.
    outcome.colleagueSince = [this, colleague] { return m_colleagueChanges != colleague; };
    const int press = ++m_presses[K::deviceAction];
    QCoro::Task<bool> renaming = m_store.renameVarrowDevice(id, name);
    const bool saved = co_await std::move(renaming);
    land(std::move(outcome), K::deviceAction, saved, press);
}

// Needs at least one device in the store's list. The proof is the absence of the device's row, in
// contrast to a revocation, which looks for a mark on the row.
QCoro::Task<void> SettingsWalkStore::removeDevice(WalkRandom &r)
{
    const QList<VarrowDevice> devices = m_store.varrowDevices();
    const QString id = devices.at(r.below(int(devices.size()))).deviceId;
    Outcome outcome;
    outcome.what = QStringLiteral("device removal");
    const auto gone = [this, id] {
        for (const QJsonObject &row : rows("orvo_varrow_devices")) {
            if (row.value(QStringLiteral("device_id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                return false;
        }
        return true;
    };
    outcome.held = gone;
    // The same test is run once now and kept for later, so before and after are judged alike. The
    // store's list can lag behind the stored rows, and the device may be gone already.
    outcome.heldBefore = gone();
    const int press = ++m_presses[K::deviceAction];
    QCoro::Task<bool> removing = m_store.removeVarrowDevice(id);
    const bool saved = co_await std::move(removing);
    land(std::move(outcome), K::deviceAction, saved, press);
}

// Needs at least one device in the store's list. The revoked device must still have its row: a
// missing one answers false, since there is no mark left to read.
QCoro::Task<void> SettingsWalkStore::revokeDevice(WalkRandom &r)
{
    const QList<VarrowDevice> devices = m_store.varrowDevices();
    const QString id = devices.at(r.below(int(devices.size()))).deviceId;
    Outcome outcome;
    outcome.what = QStringLiteral("device revoke");
    const auto revoked = [this, id] {
        for (const QJsonObject &row : rows("orvo_varrow_devices")) {
            // The time itself does not matter, only that there is one: a JSON null or a missing
            // key is not a string and so reads as not revoked.
            if (row.value(QStringLiteral("device_id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                return row.value(QStringLiteral("revoked_at")).isString();
        }
        return false;
    };
    outcome.held = revoked;
    outcome.heldBefore = revoked();
    const int press = ++m_presses[K::deviceAction];
    QCoro::Task<bool> revoking = m_store.revokeVarrowDevice(id);
    const bool saved = co_await std::move(revoking);
    land(std::move(outcome), K::deviceAction, saved, press);
}

// Goes through the session's portrait store instead of the settings store, so there is no press
// number and no slot. The WriteOutcome it returns is translated directly and the outcome is
// appended here, without land.
QCoro::Task<void> SettingsWalkStore::portrait(WalkRandom &r)
{
    OperatorPortraitStore &portraits = m_session.operatorPortraits();
    std::optional<QByteArray> photo;
    // When no picture is drawn, photo stays empty, and saving an empty photo is the removal.
    if (!r.chance(25)) {
        QByteArray contentType;
        photo = walkPicture(r, ++m_serial, contentType);
    }
    // Without a tenant or an actor the step ends and records no outcome. This check must come
    // before the two are dereferenced below.
    if (!portraits.tenant() || !portraits.actor())
        co_return;
    // Copies, so that a change of workspace during the await does not turn the save or the checks
    // to someone else's portrait.
    const QUuid tenant = *portraits.tenant();
    const QUuid actor = *portraits.actor();
    // The stored portrait is compared as base64 text, so the bytes are encoded once here. An empty
    // value stands for the removal.
    const std::optional<QString> sent
        = photo ? std::optional<QString>(QString::fromLatin1(photo->toBase64())) : std::nullopt;
    Outcome outcome;
    outcome.what = photo ? QStringLiteral("portrait") : QStringLiteral("portrait removal");
    const auto stored = [this, actor, sent] {
        const std::optional<QString> now = storedOperatorPortrait(m_rest, actor);
        // After an upload the stored text must equal the sent one; after a removal nothing at all
        // may be stored.
        return sent ? now == sent : !now.has_value();
    };
    outcome.held = stored;
    outcome.heldBefore = stored();
    try {
        QCoro::Task<WriteOutcome> saving = portraits.save(photo, tenant, actor);
        const WriteOutcome ended = co_await std::move(saving);
        outcome.shown = shownFromOutcome(ended);
    } catch (const CancelledError &) {
        // The workspace changed under it: nothing is said of it.
        outcome.shown = {};
    }
    // Fixes a proof that is good now. The closure would otherwise look at the live portrait again
    // later, and a following portrait step would make this one seem lost.
    if (outcome.held())
        outcome.held = [] { return true; };
    m_landed.push_back(std::move(outcome));
}

// The three columns must match together, so a row with the new domain but the old reply address is
// not held. The comparison is exact, and the caller passes normalised values.
bool SettingsWalkStore::domainHeld(const QString &domain, const QString &sender, const QString &replyTo) const
{
    const QJsonObject row = tenantRow();
    return textOf(row.value(QStringLiteral("sender_domain"))) == domain
           && textOf(row.value(QStringLiteral("sender_email"))) == sender
           && textOf(row.value(QStringLiteral("reply_to_email"))) == replyTo;
}

// Keeps two forms of each of the three values: the typed ones, which the edit fields must still
// show, and the normalised ones, which the tenant's row and the request bodies must carry.
QCoro::Task<void> SettingsWalkStore::sendingDomain(WalkRandom &r)
{
    static const QStringList stems{QStringLiteral("mail"), QStringLiteral("News"), QStringLiteral("send")};
    static const QStringList locals{QStringLiteral("events"), QStringLiteral("Press"), QStringLiteral("hello.desk")};
    // With serial 12 and the second stem this gives News.walk12.orvo-tovel.test. The capital is
    // there on purpose, so that even an unpadded domain can differ from its normalised form.
    QString domain = stems.at(r.below(int(stems.size()))) + QStringLiteral(".walk%1.orvo-tovel.test").arg(++m_serial);
    // Now and then the saved one again, as typed differently.
    if (r.chance(20) && hasDomain())
        domain = *m_store.profile()->senderDomain;
    // The typed form of mail.walk12.orvo-tovel.test can become the same in capitals, with two
    // spaces before and a tab after.
    const QString typedDomain = r.chance(30) ? QStringLiteral("  ") + domain.toUpper() + QStringLiteral("\t") : domain;
    QString typedSender = locals.at(r.below(int(locals.size()))) + u'@' + domain;
    if (r.chance(30))
        typedSender = QStringLiteral(" ") + typedSender.toUpper();
    const QString typedReply = walk_values::email(r);
    m_store.setEditingSendingDomain(true);
    m_store.setEditedSenderDomain(typedDomain);
    m_store.setEditedSenderEmail(typedSender);
    m_store.setEditedReplyTo(typedReply);
    const QString d = normalised(typedDomain), s = normalised(typedSender), rt = normalised(typedReply);
    const std::shared_ptr<void> out = pressOf(QStringLiteral("domain"));
    const std::size_t from = ledger().answered.size();
    Outcome outcome;
    outcome.what = QStringLiteral("sending domain");
    outcome.held = [this, d, s, rt] { return domainHeld(d, s, rt); };
    // Can be true before the press, since the draw above may pick the domain that is saved
    // already.
    outcome.heldBefore = domainHeld(d, s, rt);
    outcome.typed = [this, typedDomain, typedSender, typedReply] {
        return m_store.editedSenderDomain() == typedDomain && m_store.editedSenderEmail() == typedSender
               && m_store.editedReplyTo() == typedReply;
    };
    // Two things can rightly replace the values: another press in the domain group, or a
    // colleague's change. Either one is enough.
    const std::function<bool()> moved = byRightOf(QStringLiteral("domain"));
    const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-domain"));
    outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
    const int press = ++m_presses[K::sendingDomain];
    QCoro::Task<bool> saving = m_store.saveSendingDomain();
    const bool saved = co_await std::move(saving);
    // Once: one save of these values reached the stand-in at most.
    const std::size_t to = ledger().answered.size();
    // Counts within a range closed when the save returned, so a later press with the same values
    // is not held against this one. A 500 followed by a 200 makes one and passes; two answers with
    // 200 make two and fail.
    outcome.once = [this, from, to, d, s, rt] {
        int made = 0;
        for (std::size_t i = from; i < to; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            made += a.path.endsWith(QLatin1String(SettingsService::kUpdateSenderDomain)) && a.status >= 200
                    && a.status < 300 && a.body.value(QStringLiteral("p_sender_domain")).toString() == d
                    && a.body.value(QStringLiteral("p_sender_email")).toString() == s
                    && a.body.value(QStringLiteral("p_reply_to_email")).toString() == rt;
        }
        return made <= 1;
    };
    land(std::move(outcome), K::sendingDomain, saved, press);
}

// Serves both registration and verification, which share one slot and one press counter, and join
// the group used by saving and removing the domain.
QCoro::Task<void> SettingsWalkStore::domainAction(bool verify)
{
    const std::shared_ptr<void> out = pressOf(QStringLiteral("domain"));
    const int press = ++m_presses[K::domainAction];
    Outcome outcome;
    outcome.what = verify ? QStringLiteral("domain verification") : QStringLiteral("domain registration");
    // A registration shown made leaves the domain registered at the mail service.
    outcome.held = [this, verify] {
        // For a verification this is true whatever is stored; only a registration is checked
        // against the row.
        return verify || !textOf(tenantRow().value(QStringLiteral("resend_domain_id"))).isEmpty();
    };
    outcome.heldBefore = true; // a domain registered before stays so: a failure is no news
    const std::function<bool()> moved = byRightOf(QStringLiteral("domain"));
    const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-domain"));
    outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
    QCoro::Task<void> acting = verify ? m_store.verifySendingDomain() : m_store.registerSendingDomain();
    co_await std::move(acting);
    // The two calls return no value, so the result is read from the slot. A slot without an
    // outcome counts as not applied.
    const std::optional<WriteOutcome> &ended = m_store.slot(K::domainAction).outcome();
    land(std::move(outcome), K::domainAction, ended && ended->isApplied(), press);
}

// Has no slot or press number of its own: the shown result is built from the returned value and
// the page's error text, and is appended without land. A false return with no error text leaves
// the shown outcome empty.
QCoro::Task<void> SettingsWalkStore::removeDomain()
{
    const std::shared_ptr<void> out = pressOf(QStringLiteral("domain"));
    // Both columns must be empty: a cleared sender domain with the mail service's id still stored
    // is a removal half done.
    const auto gone = [this] {
        const QJsonObject row = tenantRow();
        return textOf(row.value(QStringLiteral("sender_domain"))).isEmpty()
               && textOf(row.value(QStringLiteral("resend_domain_id"))).isEmpty();
    };
    Outcome outcome;
    outcome.what = QStringLiteral("domain removal");
    outcome.held = gone;
    outcome.heldBefore = gone();
    const std::function<bool()> moved = byRightOf(QStringLiteral("domain"));
    const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-domain"));
    outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
    QCoro::Task<bool> removing = m_store.removeSendingDomain();
    const bool removed = co_await std::move(removing);
    // Its two writes say how it ended in the page's one line.
    outcome.shown = removed ? ShownOutcome::success()
                    : m_store.sendingDomainError() ? shownFromErrorText(m_store.sendingDomainError())
                                                   : ShownOutcome{};
    // Fixed as soon as it holds, because a domain saved by a later step would fill the columns
    // again and make this removal look undone.
    if (outcome.held())
        outcome.held = [] { return true; };
    m_landed.push_back(std::move(outcome));
}

// Compares the bytes of the file that the slot's column names, so a path that points to another
// picture does not pass. An empty path is refused before the storage is asked.
bool SettingsWalkStore::pictureHeld(BrandSlot slot, const QByteArray &picture) const
{
    const QString path = textOf(tenantRow().value(pathColumn(slot)));
    return !path.isEmpty() && m_storage.objectData(QLatin1String(kLogoBucket), path) == picture;
}

// Draws one of the three slots and a picture with its own serial, so the bytes can serve as the
// identity of this upload in the checks.
QCoro::Task<void> SettingsWalkStore::uploadArtwork(WalkRandom &r)
{
    const BrandSlot slot = kSlots[r.below(3)];
    QByteArray contentType;
    // walkPicture also fills contentType, which the upload below needs, so this must come first.
    const QByteArray picture = walkPicture(r, ++m_serial, contentType);
    m_pictures.append(picture);
    // One group for each slot, so presses on different slots do not fall into the same group.
    const QString group = QStringLiteral("artwork:") + brandSlotWireValue(slot);
    const std::shared_ptr<void> out = pressOf(group);
    Outcome outcome;
    outcome.what = brandSlotWireValue(slot) + QStringLiteral(" upload");
    // Held: a record of the slot the stand-in took named a file holding this picture (a
    // colleague's picture since is theirs to put there, and no receipt of this one).
    const std::size_t from = ledger().answered.size();
    outcome.held = [this, slot, picture, from] {
        const QString procedure = slot == BrandSlot::mark       ? QLatin1String(OnboardingBrandService::kUpdateLogo)
                                  : slot == BrandSlot::wordmark ? QLatin1String(OnboardingBrandService::kUpdateWordmark)
                                                                : QLatin1String(OnboardingBrandService::kUpdateWordmarkDark);
        // Both wordmarks send their file under the same parameter and differ only in the
        // procedure; the mark has a parameter of its own.
        const QString parameter = slot == BrandSlot::mark ? QStringLiteral("p_logo_url") : QStringLiteral("p_wordmark_url");
        for (std::size_t i = from; i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            // The slash makes the whole last part of the path match, so a procedure whose name
            // merely ends the same way is not counted. The picture is found through the files seen
            // so far, as the file may have left the storage since.
            if (a.path.endsWith(u'/' + procedure) && a.status >= 200 && a.status < 300
                && m_seenObjects.value(a.body.value(parameter).toString()) == picture)
                return true;
        }
        // Without a matching receipt, the slot's present file can still prove the upload.
        return pictureHeld(slot, picture);
    };
    const K kind = uploadKind(slot);
    const int press = ++m_presses[kind];
    QCoro::Task<bool> uploading = m_store.uploadArtwork(slot, picture, contentType);
    co_await std::move(uploading);
    // A later replacement of the slot removes this file: what was stored is noted now.
    noteStoredPictures();
    // Stored is what the card says; a preparation that failed is said beside it.
    const std::optional<WriteOutcome> &ended = m_store.slot(kind).outcome();
    land(std::move(outcome), kind, ended && ended->isApplied(), press);
}

// Needs at least one shown wordmark. Whatever is not the plain wordmark is handled as the dark one
// below, so the list drawn from must not contain the mark.
QCoro::Task<void> SettingsWalkStore::removeWordmark(WalkRandom &r)
{
    const QList<BrandSlot> shown = shownArtwork(false);
    const BrandSlot slot = shown.at(r.below(int(shown.size())));
    const QString group = QStringLiteral("artwork:") + brandSlotWireValue(slot);
    const std::shared_ptr<void> out = pressOf(group);
    const auto gone = [this, slot] { return textOf(tenantRow().value(pathColumn(slot))).isEmpty(); };
    const QString procedure = slot == BrandSlot::wordmark ? QLatin1String(OnboardingBrandService::kUpdateWordmark)
                                                          : QLatin1String(OnboardingBrandService::kUpdateWordmarkDark);
    const std::size_t from = ledger().answered.size();
    Outcome outcome;
    outcome.what = brandSlotWireValue(slot) + QStringLiteral(" removal");
    // Held: the stand-in took a clearing of the slot (a picture uploaded since is a new one).
    outcome.held = [this, gone, procedure, from] {
        for (std::size_t i = from; i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            // An explicit JSON null is required: a body without the parameter gives an undefined
            // value, for which isNull() is false, and so does not pass as a clearing.
            if (a.path.endsWith(u'/' + procedure) && a.status >= 200 && a.status < 300
                && a.body.value(QStringLiteral("p_wordmark_url")).isNull())
                return true;
        }
        return gone();
    };
    // Asks only whether the column is empty now; the ledger part of held has nothing to say before
    // the press.
    outcome.heldBefore = gone();
    const K kind = slot == BrandSlot::wordmark ? K::wordmarkRemoval : K::wordmarkDarkRemoval;
    const int press = ++m_presses[kind];
    QCoro::Task<bool> removing = m_store.removeWordmark(slot);
    const bool removed = co_await std::move(removing);
    land(std::move(outcome), kind, removed, press);
}

// The source column decides between a chosen ink and an automatic one, and the ink column matters
// only for a chosen one.
bool SettingsWalkStore::inkHeld(BrandSlot slot, std::optional<InkPolarity> ink) const
{
    const QJsonObject row = tenantRow();
    const QString source = textOf(row.value(inkColumn(slot) + QStringLiteral("_source")));
    // Automatic means any source other than declared, an empty one included. The ink value is not
    // compared, since the operator did not choose it.
    if (!ink)
        return source != QLatin1String("declared");
    return source == QLatin1String("declared") && textOf(row.value(inkColumn(slot))) == inkPolarityRawValue(*ink);
}

// Needs at least one shown artwork; here the mark may be among them.
QCoro::Task<void> SettingsWalkStore::setInk(WalkRandom &r)
{
    const QList<BrandSlot> shown = shownArtwork(true);
    const BrandSlot slot = shown.at(r.below(int(shown.size())));
    // Draws 0 to 2 pick one of the three polarities, and 3 leaves the ink empty, which hands the
    // slot back to automatic.
    const int draw = r.below(4);
    const std::optional<InkPolarity> ink = draw < 3 ? std::optional(kInkPolarities[draw]) : std::nullopt;
    const QString group = QStringLiteral("ink:") + brandSlotWireValue(slot);
    const std::shared_ptr<void> out = pressOf(group);
    Outcome outcome;
    outcome.what = brandSlotWireValue(slot) + QStringLiteral(" ink ")
                   + (ink ? inkPolarityRawValue(*ink) : QStringLiteral("auto"));
    outcome.held = [this, slot, ink] { return inkHeld(slot, ink); };
    outcome.heldBefore = inkHeld(slot, ink);
    // The same group name is used for the press and, with a prefix, for the colleague's changes,
    // so only changes to this slot's ink excuse a difference.
    const std::function<bool()> moved = byRightOf(group);
    const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-") + group);
    outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
    const int press = ++m_presses[K::ink];
    QCoro::Task<bool> setting = m_store.setInkOverride(slot, ink);
    co_await std::move(setting);
    // The preparation after a mark's ink is said apart; the ink's own write says whether it was set.
    const std::optional<WriteOutcome> &ended = m_store.slot(K::ink).outcome();
    land(std::move(outcome), K::ink, ended && ended->isApplied(), press);
}

// Needs at least one removable member. The group is keyed by the lower-case id, so two spellings
// of one id share it.
QCoro::Task<void> SettingsWalkStore::removeMember(WalkRandom &r)
{
    const QList<TeamMember> members = removableMembers();
    const QString userId = members.at(r.below(int(members.size()))).userId;
    const std::shared_ptr<void> out = pressOf(QStringLiteral("member:") + userId.toLower());
    Outcome outcome;
    outcome.what = QStringLiteral("member removal");
    outcome.held = [this, userId] { return !memberStored(userId); };
    // The store's list may be older than the stored members, so the member can be gone before this
    // press.
    outcome.heldBefore = !memberStored(userId);
    outcome.colleagueSince = byRightOf(QStringLiteral("colleague-members"));
    const int press = ++m_presses[K::teamAction];
    QCoro::Task<bool> removing = m_store.removeTeamMember(userId);
    const bool removed = co_await std::move(removing);
    land(std::move(outcome), K::teamAction, removed, press);
}

// Draws from the store's whole list of invites, not just the pending ones, and needs it to have at
// least one.
QCoro::Task<void> SettingsWalkStore::deleteInvite(WalkRandom &r)
{
    const QList<TeamInvite> invites = m_store.teamInvites();
    const QString id = invites.at(r.below(int(invites.size()))).id;
    const auto gone = [this, id] {
        for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
            if (row.value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                return false;
        }
        return true;
    };
    Outcome outcome;
    outcome.what = QStringLiteral("invite deletion");
    outcome.held = gone;
    outcome.heldBefore = gone();
    // Raised before the deletion starts and whatever its result, so that a resend of this
    // invitation still under way sees it. The key is in lower case here and in resendInvite; the
    // two must stay alike.
    ++m_inviteDeletes[id.toLower()];
    const int press = ++m_presses[K::teamAction];
    QCoro::Task<bool> deleting = m_store.deleteTeamInvite(id);
    const bool deleted = co_await std::move(deleting);
    land(std::move(outcome), K::teamAction, deleted, press);
}

// Overlapping presses on one invitation are tied together through m_resendsOut, which holds the
// number of presses still out and the ledger position of the first.
QCoro::Task<void> SettingsWalkStore::resendInvite(WalkRandom &r)
{
    const QList<TeamInvite> open = openInvites();
    const QString id = open.at(r.below(int(open.size()))).id;
    // A press while one for the same invitation is still out shares its
    // mail: what that one sent counts for both.
    const auto out = m_resendsOut.find(id);
    // If the first press starts at ledger position 40 and a second at 43 while the first is out,
    // both use 40, so a mail answered at 40 or later counts for both.
    const std::size_t from = out != m_resendsOut.end() ? out->second.from : ledger().answered.size();
    // This creates the entry if it is missing, so the find above has to come first: afterwards a
    // first press could not be told from a later one.
    ResendOut &pressing = m_resendsOut[id];
    // The count is zero just for the first press, which alone sets the position; later ones raise
    // the count and leave it.
    if (pressing.presses++ == 0)
        pressing.from = from;
    // A shared_ptr runs its deleter even for a null pointer, so this acts at the end of the step,
    // also when the await throws. The last press to end erases the entry, and the next resend
    // starts from a fresh position.
    const std::shared_ptr<void> ends(nullptr, [this, id](void *) {
        if (--m_resendsOut[id].presses == 0)
            m_resendsOut.erase(id);
    });
    Outcome outcome;
    outcome.what = QStringLiteral("invitation sent again");
    // The operator's own deletion of the invitation since takes it away by right.
    outcome.colleagueSince = [this, id, deletes = m_inviteDeletes[id.toLower()]] {
        return m_inviteDeletes[id.toLower()] != deletes;
    };
    // Held: the mail function took it, for an invitation it has.
    outcome.held = [this, from, id] {
        const auto stored = [this, &id] {
            for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
                if (row.value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
        // A mail that was taken is not enough once the invitation's row is gone; colleagueSince
        // covers the case where the operator deleted it.
        if (!stored())
            return false;
        for (std::size_t i = from; i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path.endsWith(QLatin1String(SettingsService::kSendTeamInvite)) && a.status >= 200 && a.status < 300
                && a.body.value(QStringLiteral("invite_id")).toString() == id)
                return true;
        }
        return false;
    };
    const int press = ++m_presses[K::teamAction];
    QCoro::Task<bool> sending = m_store.resendTeamInvite(id);
    const bool sent = co_await std::move(sending);
    const std::size_t to = ledger().answered.size();
    // Counts answered mails whatever their status, unlike held, which asks for a success: a failed
    // attempt followed by a second one is two and fails. The range ends where the ledger stood
    // when this press returned, so later resends are left out.
    outcome.once = [this, from, to, id] {
        int mails = 0;
        for (std::size_t i = from; i < to; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            mails += a.path.endsWith(QLatin1String(SettingsService::kSendTeamInvite))
                     && a.body.value(QStringLiteral("invite_id")).toString() == id;
        }
        return mails <= 1;
    };
    land(std::move(outcome), K::teamAction, sent, press);
}

} // namespace orvo::test::settings_walk
