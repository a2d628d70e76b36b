// The Settings walk's store: its actions, requests and controls.
#include "settings/SettingsWalkStore.h"

namespace orvo::test::settings_walk {

// The three reads run one after another, each given up to 30 seconds, and only then does the
// screen open, so the shell is built over a store whose reads have already been tried. Their
// results are not looked at here. The guards in operatorActions() ask the store again for what
// they need, such as a profile that has a value or a list of devices that is not empty.
void SettingsWalkStore::open()
{
    await(m_store.loadProfile(true), std::chrono::seconds(30));
    await(m_store.loadTeam(), std::chrono::seconds(30));
    await(m_store.loadVarrowDevices(), std::chrono::seconds(30));
    // The operator works on the pages, in the console's shell.
    m_screen->open();
}

// Each entry pairs a name with the coroutine that plays the step and a guard that says whether the
// step can be taken now. The closures capture this, so the vector must not outlive the store. The
// names are also keys: colleagueActions() refers to "screen-invite" and "rename-device" by text,
// so renaming one here means changing it there.
std::vector<WalkAction> SettingsWalkStore::operatorActions()
{
    // Most guards join two questions: whether the screen is up, and whether the same kind of write
    // is already running. Guards that ask m_screen->team() need no isOpen(), since team() answers
    // null while the screen is closed. They are also narrower: screen-invite is offered only while
    // the Team page itself shows, while screen-remove-member only needs an open screen. The steps
    // for removing and revoking a device share deviceQuestion(), told apart by its flag. An empty
    // guard, as for reload, sets no condition.
    return {
        // On the pages, each picked in the sidebar first. The brand cards'
        // wordmark removal and ink are the artwork page's (its open panel
        // gives the walk's file).
        {QStringLiteral("operator-name"), [this](WalkRandom &r) { return operatorName(r); },
         [this] { return m_screen->isOpen() && !m_store.operatorNameSaving(); }},
        {QStringLiteral("email-sender"), [this](WalkRandom &r) { return emailSender(r); },
         [this] { return m_screen->isOpen() && !m_store.emailSenderSaving() && m_store.profile().has_value(); }},
        {QStringLiteral("rename-device"), [this](WalkRandom &r) { return renameDevice(r); },
         [this] { return m_screen->isOpen() && !m_store.actionInProgress() && !m_store.varrowDevices().isEmpty(); }},
        {QStringLiteral("remove-device"), [this](WalkRandom &r) { return deviceQuestion(r, false); },
         [this] { return m_screen->isOpen() && !m_store.actionInProgress() && !m_store.varrowDevices().isEmpty(); }},
        {QStringLiteral("revoke-device"), [this](WalkRandom &r) { return deviceQuestion(r, true); },
         [this] { return m_screen->isOpen() && !m_store.actionInProgress() && !m_store.varrowDevices().isEmpty(); }},
        {QStringLiteral("portrait"), [this](WalkRandom &r) { return portrait(r); },
         [this] { return m_screen->isOpen() && !m_session.operatorPortraits().saveSlot().busy(); }},
        // The Documents page's letterhead and signature (the defaults are
        // the Publishing store's, as the page edits them).
        {QStringLiteral("letterhead"), [this](WalkRandom &r) { return letterhead(r); },
         [this] { return m_screen->isOpen() && !publishing().stationery().saving; }},
        {QStringLiteral("signature"), [this](WalkRandom &r) { return signature(r); },
         [this] { return m_screen->isOpen() && !publishing().stationery().saving; }},
        {QStringLiteral("remove-wordmark"), [this](WalkRandom &r) { return removeWordmark(r); },
         [this] { return !shownArtwork(false).isEmpty(); }},
        {QStringLiteral("set-ink"), [this](WalkRandom &r) { return setInk(r); },
         [this] { return !shownArtwork(true).isEmpty(); }},
        // The one read of all three lists the stale and steady moves hold: the
        // shell's refresh reads only the page it shows (SettingsModule), so no
        // page reloads them together.
        {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
        // On the pages.
        {QStringLiteral("screen-page"), [this](WalkRandom &r) { return screenPage(r); },
         [this] { return m_screen->module() != nullptr; }},
        {QStringLiteral("screen-invite"), [this](WalkRandom &r) { return screenInvite(r); },
         [this] { return m_screen->team() && !m_store.inviteInProgress(); }},
        {QStringLiteral("screen-invite-lost"), [this](WalkRandom &r) { return screenInviteLost(r); },
         [this] { return m_screen->team() && !m_store.inviteInProgress(); }},
        {QStringLiteral("screen-invite-again"), [this](WalkRandom &) { return screenInviteAgain(); },
         [this] { return unsentInviteForm() != nullptr; }},
        {QStringLiteral("screen-invite-row"), [this](WalkRandom &r) { return screenInviteRow(r); },
         [this] { return m_screen->isOpen() && !m_store.actionInProgress() && !m_store.teamInvites().isEmpty(); }},
        {QStringLiteral("screen-remove-member"), [this](WalkRandom &r) { return screenRemoveMember(r); },
         [this] { return m_screen->isOpen() && !m_store.actionInProgress() && !removableMembers().isEmpty(); }},
        {QStringLiteral("screen-domain-form"), [this](WalkRandom &r) { return screenDomainForm(r); },
         [this] { return m_screen->isOpen() && !m_store.sendingDomainSaving() && m_store.profile().has_value(); }},
        {QStringLiteral("screen-domain-step"), [this](WalkRandom &r) { return screenDomainStep(r); },
         [this] { return m_screen->isOpen() && !m_store.domainActionInProgress() && hasDomain(); }},
        {QStringLiteral("screen-artwork"), [this](WalkRandom &r) { return screenArtwork(r); }, {}},
        {QStringLiteral("screen-leave-and-return"), [this](WalkRandom &) { return screenLeaveAndReturn(); },
         [this] { return m_screen->isOpen(); }},
        {QStringLiteral("screen-resize"), [this](WalkRandom &r) { return screenResize(r); },
         [this] { return m_screen->isOpen(); }},
    };
}

std::vector<WalkAction> SettingsWalkStore::colleagueActions()
{
    // The longer entries end with a colleague role and, for three of them, two names: first the
    // operator action the step is aimed at, then the request it concerns. Those must match the
    // text in operatorActions() and requests(), as "screen-invite" goes with "invite". The guards
    // keep steps from running without material: reordering needs at least two members, and
    // fill-invites runs only until m_invitesFilled is set.
    return {
        {QStringLiteral("contact-email"), [this](WalkRandom &r) { return colleagueContact(r); }, {}},
        {QStringLiteral("rename-device"), [this](WalkRandom &r) { return colleagueDevice(r); },
         [this] { return !rows("orvo_varrow_devices").isEmpty(); }},
        {QStringLiteral("sending-domain"), [this](WalkRandom &r) { return colleagueDomain(r); }, {}},
        {QStringLiteral("letterhead"), [this](WalkRandom &r) { return colleagueLetterhead(r); }, {}},
        {QStringLiteral("display-name"), [this](WalkRandom &r) { return colleagueDisplayName(r); }, {}},
        {QStringLiteral("artwork"), [this](WalkRandom &r) { return colleagueArtwork(r); }, {}},
        {QStringLiteral("ink"), [this](WalkRandom &r) { return colleagueInk(r); }, {}},
        {QStringLiteral("member-role"), [this](WalkRandom &r) { return colleagueMemberRole(r); },
         [this] { return !colleagueMembers().isEmpty(); }},
        {QStringLiteral("member-joins"), [this](WalkRandom &r) { return colleagueMemberJoins(r); }, {}},
        {QStringLiteral("member-leaves"), [this](WalkRandom &r) { return colleagueMemberLeaves(r); },
         [this] { return !colleagueMembers().isEmpty(); }},
        // (An invitation of the address under other values, in the list an invite's check reads.)
        {QStringLiteral("invite-same-address"), [this](WalkRandom &r) { return colleagueInvitesSameAddress(r); },
         [this] { return addressBeingInvited().has_value(); }, false, WalkColleagueRole::changesChecked,
         QStringLiteral("screen-invite"), QStringLiteral("invite")},
        {QStringLiteral("invite-equal"), [this](WalkRandom &) { return colleagueInvitesEqual(); }, {}, false,
         WalkColleagueRole::makesEqual, QStringLiteral("screen-invite"), QStringLiteral("invite")},
        {QStringLiteral("remove-device"), [this](WalkRandom &r) { return colleagueRemovesDevice(r); },
         [this] { return !rows("orvo_varrow_devices").isEmpty(); }, false, WalkColleagueRole::deletes,
         QStringLiteral("rename-device"), QStringLiteral("rename-device")},
        {QStringLiteral("reorder-members"), [this](WalkRandom &r) { return colleagueReorder(r); },
         [this] { return rows("orvo_tenant_team_members").size() > 1; }},
        // More invitations ahead of the operator's than one answer carries,
        // once: a check that reads one answer no longer finds the invite.
        {QStringLiteral("fill-invites"), [this](WalkRandom &) { return colleagueFillsInvites(); },
         [this] { return !m_invitesFilled; }, false, WalkColleagueRole::fillsPastCap},
    };
}

// Names the requests the walk can single out, each with a matcher that recognises it on the wire.
// The names are referred to from colleagueActions(), so "invite" and "rename-device" must keep
// their spelling in both places.
std::vector<WalkRequest> SettingsWalkStore::requests()
{
    // Takes a plain C string so that both literals and the services' own constants fit. An entry
    // built from a constant follows a rename in the service, while one built from a literal has to
    // be changed by hand.
    const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
    // Matches one edge function by its exact path and POST, so a name that merely starts the same
    // does not match. For a function called "send" the path is "/functions/v1/send".
    const auto function = [](const char *name) {
        return localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                                 QStringLiteral("/functions/v1/") + QLatin1String(name));
    };
    // The third value is true for requests that change something and false for the five reads. It
    // has to be given by hand, because the matcher does not tell: the members and invites reads go
    // through rpc() just as the writes do. The last value, where present, is the body of an answer
    // that arrives but says no, and its shape follows the endpoint: a settings row, a bare false
    // or a function's reply. Entries without it have no such answer to give.
    return {
        {QStringLiteral("operator-name"), rpc("orvo_tovel_update_operator_name"), true, kSettingsRowSaysNo},
        {QStringLiteral("email-sender"), rpc("orvo_tovel_update_tenant_email_sender"), true, kSettingsRowSaysNo},
        {QStringLiteral("invite"), rpc("orvo_tovel_invite_team_member"), true, kSettingsRowSaysNo},
        {QStringLiteral("revoke-invite"), rpc("orvo_console_revoke_team_invite"), true, kSettingsRowSaysNo},
        {QStringLiteral("rename-device"), rpc(SettingsService::kRenameDevice), true, QByteArray("false")},
        {QStringLiteral("remove-device"), rpc(SettingsService::kRemoveDevice), true, QByteArray("false")},
        {QStringLiteral("revoke-device"), rpc(SettingsService::kRevokeDevice), true, QByteArray("false")},
        // Its answer carries no verdict: only a refusal counts.
        {QStringLiteral("portrait"), rpc(OperatorPortraitStore::kWriteProcedure), true},
        {QStringLiteral("sending-domain"), rpc(SettingsService::kUpdateSenderDomain), true, kSettingsRowSaysNo},
        {QStringLiteral("domain-function"), function(SettingsService::kDomainFunction), true, kFunctionSaysNo},
        {QStringLiteral("artwork-store"),
         localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/") + QLatin1String(kLogoBucket) + u'/',
                                            QStringLiteral("POST")),
         true},
        {QStringLiteral("mark-record"), rpc(OnboardingBrandService::kUpdateLogo), true, kSettingsRowSaysNo},
        {QStringLiteral("wordmark-record"), rpc(OnboardingBrandService::kUpdateWordmark), true, kSettingsRowSaysNo},
        {QStringLiteral("wordmark-dark-record"), rpc(OnboardingBrandService::kUpdateWordmarkDark), true,
         kSettingsRowSaysNo},
        {QStringLiteral("ink"), rpc(SettingsService::kSetLogoInk), true, kSettingsRowSaysNo},
        {QStringLiteral("prepare-artwork"), function(OnboardingBrandService::kIngestFunction), true, kFunctionSaysNo},
        {QStringLiteral("remove-member"), rpc(SettingsService::kRemoveTeamMember), true, kSettingsRowSaysNo},
        {QStringLiteral("delete-invite"), rpc(SettingsService::kDeleteTeamInvite), true, kSettingsRowSaysNo},
        {QStringLiteral("resend-invite"), function(SettingsService::kSendTeamInvite), true, kFunctionSaysNo},
        {QStringLiteral("letterhead"), rpc("orvo_verify_set_letterhead"), true},
        {QStringLiteral("letter-sender"), rpc("orvo_verify_set_lor_sender"), true, kSettingsRowSaysNo},
        {QStringLiteral("signature-store"),
         localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/orvo-verify-stationery/"),
                                            QStringLiteral("POST")),
         true},
        {QStringLiteral("signature-record"), rpc("orvo_verify_set_signature"), true},
        {QStringLiteral("document-services-read"), rpc("orvo_current_document_services"), false},
        {QStringLiteral("members-read"), rpc(SettingsService::kListTeamMembers), false},
        {QStringLiteral("invites-read"), rpc(SettingsService::kListTeamInvites), false},
        {QStringLiteral("tenant-read"), localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants"), QStringLiteral("GET")),
         false},
        {QStringLiteral("devices-read"),
         localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_varrow_devices"), QStringLiteral("GET")), false},
    };
}

// Lists what can be pressed, in two parts. The first calls the stores directly, whatever page
// shows. The second is a snapshot of the widgets on screen at this moment, so a button that
// appears later is in the list only after another call. Whether a control is on and why it is off
// are closures, evaluated when asked and not when the list is made.
std::vector<WalkControl> SettingsWalkStore::controls()
{
    // The reason is the same pageRefusal() that on() tests, so a control switched off by the
    // refusal gives the very text that switched it off.
    const auto why = [this] { return pageRefusal(); };
    // Joins the refusal that holds for the whole page with a control's own condition. With an
    // empty refusal and no save running the control is on; a refusal text turns it off without
    // asking the own condition at all. The condition is captured by value because the returned
    // closure lives on after this call has ended.
    const auto on = [this](std::function<bool()> own) {
        return [this, own] { return pageRefusal().isEmpty() && own(); };
    };
    // For controls with no busy flag of their own: pageRefusal() alone decides whether they are
    // on.
    const auto always = [] { return true; };
    // These presses go to the store and not through a button, so they reach the store's own
    // handling even when the page would not let the click through. Each reads its captures before
    // its first suspension, so nothing is fetched from the closure once the write is under way.
    std::vector<WalkControl> out{
        {QStringLiteral("account name save"), on([this] { return !m_store.operatorNameSaving(); }), why,
         [this]() -> QCoro::Task<void> {
             // A QCoro task starts running when the function is called, so the save begins on this
             // line and the co_await below only waits for its end. The local keeps the task alive
             // in this coroutine's frame meanwhile. The bool it answers is dropped, here and in
             // the other presses.
             QCoro::Task<bool> saving = m_store.saveOperatorName();
             co_await std::move(saving);
         }},
        {QStringLiteral("contact e-mail save"), on([this] { return !m_store.emailSenderSaving(); }), why,
         [this]() -> QCoro::Task<void> {
             QCoro::Task<bool> saving = m_store.saveEmailSender();
             co_await std::move(saving);
         }},
        {QStringLiteral("sending domain save"), on([this] { return !m_store.sendingDomainSaving(); }), why,
         [this]() -> QCoro::Task<void> {
             QCoro::Task<bool> saving = m_store.saveSendingDomain();
             co_await std::move(saving);
         }},
        {QStringLiteral("get DNS records"), on([this] { return !m_store.domainActionInProgress(); }), why,
         [this]() -> QCoro::Task<void> {
             QCoro::Task<void> acting = m_store.registerSendingDomain();
             co_await std::move(acting);
         }},
        {QStringLiteral("verify domain"),
         on([this] { return !m_store.domainActionInProgress() && !m_store.isVerifyPolling(); }), why,
         [this]() -> QCoro::Task<void> {
             // Verifying has two conditions where the other domain steps have one: it is also off
             // while isVerifyPolling() holds, even when no domain action is in progress.
             QCoro::Task<void> acting = m_store.verifySendingDomain();
             co_await std::move(acting);
         }},
        {QStringLiteral("check domain status"), on([this] { return !m_store.domainActionInProgress(); }), why,
         [this]() -> QCoro::Task<void> {
             QCoro::Task<void> acting = m_store.checkSendingDomainStatus();
             co_await std::move(acting);
         }},
        {QStringLiteral("remove domain"), on(always), why,
         [this]() -> QCoro::Task<void> {
             // Removal is listed with always, so a running domain action does not take it off;
             // only the page's refusal does.
             QCoro::Task<bool> removing = m_store.removeSendingDomain();
             co_await std::move(removing);
         }},
        {QStringLiteral("letterhead save"), on([this] { return !publishing().stationery().saving; }), why,
         [this]() -> QCoro::Task<void> {
             // This save belongs to the Publishing store, which is why its busy flag is
             // stationery().saving, the same one that guards the letterhead and signature steps.
             // The context is fetched at the press, so it is the session's current one and not
             // that of the listing.
             QCoro::Task<void> saving = publishing().saveDocumentDefaults(m_session.context());
             co_await std::move(saving);
         }},
        {QStringLiteral("invite"), on([this] { return m_store.appState() && m_store.appState()->moduleAvailability().has_value(); }),
         why, {}},
        {QStringLiteral("send invite"), on([this] { return !m_store.inviteInProgress(); }), why,
         [this]() -> QCoro::Task<void> {
             QCoro::Task<bool> inviting = m_store.inviteTeamMember();
             co_await std::move(inviting);
         }},
    };
    // Each slot gives an upload and an ink entry, and each slot except the mark also a removal.
    // The slot is captured by value, as the loop variable is gone by the time a press runs.
    for (BrandSlot slot : kSlots) {
        const QString slotName = brandSlotWireValue(slot);
        out.push_back({slotName + QStringLiteral(" upload"), on([this, slot] { return !m_store.isUploading(slot); }), why,
                       [this, slot]() -> QCoro::Task<void> {
                           // The picture comes from a generator of its own and not from the
                           // walk's, so a press here does not shift the random choices of the
                           // steps that follow. The serial is raised first and then used twice:
                           // from 4 it becomes 5, and both the generator and walkPicture() get 5,
                           // so each press draws from a different stream.
                           WalkRandom r(7, std::uint64_t(++m_serial));
                           // Filled in by walkPicture(), so it has to be passed on only after that
                           // call; picture and type then belong together.
                           QByteArray contentType;
                           const QByteArray picture = walkPicture(r, m_serial, contentType);
                           QCoro::Task<bool> uploading = m_store.uploadArtwork(slot, picture, contentType);
                           co_await std::move(uploading);
                       }});
        out.push_back({slotName + QStringLiteral(" ink"), on(always), why, [this, slot]() -> QCoro::Task<void> {
                           // The press asks for dark whatever the slot holds now.
                           QCoro::Task<bool> setting = m_store.setInkOverride(slot, InkPolarity::dark);
                           co_await std::move(setting);
                       }});
        // The mark has no removal, since the store's call removes wordmarks only. Anything added
        // to the loop below this point is skipped for the mark.
        if (slot == BrandSlot::mark)
            continue;
        // Removal waits on the upload flag of its own slot, so an upload to one wordmark leaves
        // the removal of the other on.
        out.push_back({slotName + QStringLiteral(" removal"), on([this, slot] { return !m_store.isUploading(slot); }), why,
                       [this, slot]() -> QCoro::Task<void> {
                           QCoro::Task<bool> removing = m_store.removeWordmark(slot);
                           co_await std::move(removing);
                       }});
    }
    // The team's and the devices' rows, pressed on the first one shown.
    const auto idle = [this] { return !m_store.actionInProgress(); };
    // Answers the chosen field of the first entry, or an empty string for an empty list, which the
    // presses below take as nothing to press. For members "a" and "b" with &TeamMember::userId it
    // gives "a". The string is returned as a copy, so it outlives a list that was only a
    // temporary.
    const auto firstId = [](const auto &list, auto field) { return list.isEmpty() ? QString() : list.first().*field; };
    // All seven row controls share idle, hence one flag: while any team or device action runs, the
    // whole group is off.
    out.push_back({QStringLiteral("member removal"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                       // The row is picked at the press and not when the list is built, so an
                       // entry removed in between is not asked for again.
                       const QString id = firstId(removableMembers(), &TeamMember::userId);
                       // With no row there is nothing to write, and the press ends without a
                       // request.
                       if (id.isEmpty())
                           co_return;
                       QCoro::Task<bool> removing = m_store.removeTeamMember(id);
                       co_await std::move(removing);
                   }});
    out.push_back({QStringLiteral("invitation resend"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                       // Each invitation press draws on its own list: resend on openInvites(),
                       // revoke on pendingInvites() and delete on every invitation in the store.
                       // The three can therefore hit different rows, and one may find nothing
                       // while another does.
                       const QString id = firstId(openInvites(), &TeamInvite::id);
                       if (id.isEmpty())
                           co_return;
                       QCoro::Task<bool> sending = m_store.resendTeamInvite(id);
                       co_await std::move(sending);
                   }});
    out.push_back({QStringLiteral("invitation revoke"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                       const QString id = firstId(pendingInvites(), &TeamInvite::id);
                       if (id.isEmpty())
                           co_return;
                       QCoro::Task<bool> revoking = m_store.revokeTeamInvite(id);
                       co_await std::move(revoking);
                   }});
    out.push_back({QStringLiteral("invitation delete"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                       const QString id = firstId(m_store.teamInvites(), &TeamInvite::id);
                       if (id.isEmpty())
                           co_return;
                       QCoro::Task<bool> deleting = m_store.deleteTeamInvite(id);
                       co_await std::move(deleting);
                   }});
    out.push_back({QStringLiteral("device rename"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                       const QString id = firstId(m_store.varrowDevices(), &VarrowDevice::deviceId);
                       if (id.isEmpty())
                           co_return;
                       // The name is fixed and telling: a device that bears it was renamed by this
                       // press and not by one of the walk's rename steps.
                       QCoro::Task<bool> renaming = m_store.renameVarrowDevice(id, QStringLiteral("Pressed while blocked"));
                       co_await std::move(renaming);
                   }});
    out.push_back({QStringLiteral("device revoke"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                       const QString id = firstId(m_store.varrowDevices(), &VarrowDevice::deviceId);
                       if (id.isEmpty())
                           co_return;
                       QCoro::Task<bool> revoking = m_store.revokeVarrowDevice(id);
                       co_await std::move(revoking);
                   }});
    out.push_back({QStringLiteral("device removal"), on(idle), why, [this, firstId]() -> QCoro::Task<void> {
                       const QString id = firstId(m_store.varrowDevices(), &VarrowDevice::deviceId);
                       if (id.isEmpty())
                           co_return;
                       QCoro::Task<bool> removing = m_store.removeVarrowDevice(id);
                       co_await std::move(removing);
                   }});
    // Wraps the store presses collected so far in pressWhileBlocked(). The loop has to stay ahead
    // of the page's widgets, which are appended below and press for real. The reference matters,
    // as a copy would leave the entries in out unwrapped.
    for (WalkControl &control : out) {
        // The capture copies the old press before the assignment replaces it, so the wrapper calls
        // the original and not itself. The kind is worked out from the control's name now, so
        // renaming a control can change its kind. The "invite" entry has no press and hands an
        // empty one on.
        control.press = [this, kind = kindOfControl(control.name), press = control.press] {
            return pressWhileBlocked(kind, press);
        };
    }
    // What the pages show: each write control on them, read off the widget.
    for (const QPointer<QAbstractButton> &button : m_screen->writeControls()) {
        // The button is held by QPointer because a page may rebuild its widgets between listing
        // and press; the pointer then turns null, the control reads as off and its reason as
        // "(gone)". The name is taken at once, while the button exists: object name memberRemove
        // with caption Remove gives: the page's memberRemove "Remove". The last value is looked up
        // by object name, so renaming a widget also takes it off the read-only list.
        out.push_back({QStringLiteral("the page's ") + SettingsWalkScreen::describe(*button),
                       [button] { return button && button->isEnabled(); },
                       [button] { return button ? shownToolTip(*button) : QStringLiteral("(gone)"); },
                       [this, button]() -> QCoro::Task<void> {
                           // Counts attempts, not clicks that landed: it rises even when the
                           // button is gone or walkPress() turns the press down.
                           ++m_screenPresses;
                           if (button)
                               walkPress(button);
                           // Nothing is awaited here, so this statement is what makes the lambda a
                           // coroutine. Without it the body would run off its end without
                           // returning the task it promises.
                           co_return;
                       },
                       readOnlyAllowsControls().contains(button->objectName())});
    }
    // The invitations' first row's actions, which the list paints.
    TeamInvitesList *invites = m_screen->team() ? invitesListIn(*m_screen->team()) : nullptr;
    // The row count is checked before inviteAt(0) is asked for, as an empty list has no first row.
    // These actions are not QAbstractButtons, so writeControls() cannot find them and they are
    // added separately.
    if (invites && invites->isVisible() && invites->model()->rowCount() > 0) {
        const QPointer<TeamInvitesList> list(invites);
        // The press finds its row by this id and not by position, so it still means the same
        // invitation if the rows have moved by then.
        const QString id = invites->invitesModel()->inviteAt(0).id;
        // Only the actions that the first invitation offers are listed, so which entries appear
        // depends on that row.
        for (const InviteRowAction action : inviteRowActions(invites->invitesModel()->inviteAt(0))) {
            out.push_back({QStringLiteral("the page's ") + inviteActionLabel(action) + QStringLiteral(" (invite row)"),
                           [list] { return list && list->actionsOn(); },
                           [list, action] { return list ? list->actionToolTip(action) : QStringLiteral("(gone)"); },
                           [this, id, action]() -> QCoro::Task<void> {
                               // Counted before the page is looked up, as with the buttons. The
                               // Team page is asked for afresh because it may have been left
                               // since, and walkPressInviteAction() still refuses a list that is
                               // hidden, off or behind a sheet.
                               ++m_screenPresses;
                               if (TeamView *page = m_screen->team())
                                   walkPressInviteAction(*page, id, action);
                               // Needed for the same reason as in the button presses: it makes
                               // this lambda a coroutine.
                               co_return;
                           }});
        }
    }
    // The entries' closures hold this, so the list is of use only while the store lives.
    return out;
}

} // namespace orvo::test::settings_walk
