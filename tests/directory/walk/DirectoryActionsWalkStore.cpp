// The directory-actions walk: its moves, what it holds after each step and
// how it judges a press (see DirectoryActionsWalk.h).
#include "directory/walk/DirectoryActionsWalk.h"

namespace orvo::test::directory_actions_walk {

void DirectoryActionsWalkStore::open()
{
    // Two rows to a page against five contacts and three connections, so the rows written below do
    // not fit on one page.
    m_directory->pageSize = 2;
    const QString tenant = uuidText(m_directory->tenant());
    for (const char *name : {"Ada", "Bo", "Cy"}) {
        const QString id = uuidText(QUuid::createUuid());
        m_directory->legacy.append(QJsonObject{{"id", id},
                                               {"tenant_id", tenant},
                                               {"first_name", QString::fromLatin1(name)},
                                               {"last_name", "Walk"},
                                               {"display_name", QString::fromLatin1(name) + QStringLiteral(" Walk")},
                                               {"primary_email", QString::fromLatin1(name).toLower() + "@walk.test"},
                                               {"is_vip", false}});
        // The dereference relies on the id being text that uuidText() has just written;
        // parseUuidText() gives an optional.
        m_contacts.append(*parseUuidText(id));
    }
    // The spare contacts are kept in a list of their own, and archive-contact and delete-contact
    // are offered only while that list has entries. They have no primary_email. Their last name
    // holds an ampersand, which Qt reads as a mnemonic mark in button and menu text, so a name put
    // there unescaped would show differently.
    for (const char *name : {"Dee", "Eli"}) {
        const QString id = uuidText(QUuid::createUuid());
        m_directory->legacy.append(QJsonObject{{"id", id},
                                               {"tenant_id", tenant},
                                               {"first_name", QString::fromLatin1(name)},
                                               {"last_name", "Spare & Co"},
                                               {"display_name", QString::fromLatin1(name) + QStringLiteral(" Spare & Co")},
                                               {"is_vip", false}});
        m_spareContacts.append(*parseUuidText(id));
    }
    for (const char *member : {kFirstMember, kSecondMember, kDirectMember}) {
        // These comparisons are between pointers, not texts. They hold because the loop copies the
        // very constants it is compared with; a member id arriving from elsewhere as a QString or
        // a copied buffer would need a text comparison.
        const QString name = member == kFirstMember ? QStringLiteral("Mia Member")
            : member == kSecondMember                ? QStringLiteral("Noa Member")
                                                     : QStringLiteral("Dia Direct");
        const QString status = member == kDirectMember ? QStringLiteral("direct") : QStringLiteral("confirmed");
        m_directory->connections.append(QJsonObject{{"tenant_id", tenant},
                                                    {"connection_id", QStringLiteral("c-") + member},
                                                    {"member_id", member},
                                                    {"display_name", name},
                                                    {"is_vip", false},
                                                    {"relationship_status", status},
                                                    {"connected_since", "2026-01-02T03:04:05.000Z"},
                                                    {"tenant_is_vip", false},
                                                    {"pending_active_upgrade", false}});
        m_directory->memberDetails.insert(member, QJsonObject{{"member_id", member},
                                                              {"display_name", name},
                                                              {"preferred_email", name.split(u' ').first().toLower()
                                                                                      + QStringLiteral("@members.test")},
                                                              {"relationship_status", status},
                                                              {"pending_active_upgrade", false},
                                                              {"tenant_is_vip", false},
                                                              {"social_consent", false}});
    }
    // This member is put in the network only: open() gives it neither a connection nor a detail
    // record, so at the start it is someone the workspace has no relation with.
    m_directory->network.append(QJsonObject{{"member_id", kNetworkMember},
                                            {"display_name", "Ola Network"},
                                            {"is_vip", false},
                                            {"tenant_is_vip", false},
                                            {"member_since", "2026-01-01"}});
    // The member writes as the stand-in handles them (the colleague inside
    // a write has acted by the time it is received here).
    QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestReceived, &m_listener,
                     [this](const localbackend::HttpRequest &request) { memberWriteReceived(request); });
    // Both connections use m_listener as their context object, so Qt drops them when it is
    // destroyed and the lambdas are not called with a dangling this afterwards.
    QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestAnswered, &m_listener,
                     [this](const localbackend::HttpRequest &request, int) { memberWriteAnswered(request); });
    // One invite that is neither revoked nor near its expiry, so that resend, revoke and delete
    // have a row to work on as soon as the store has read it. It carries no revoked_at key, and
    // settled() goes by the presence of that key.
    m_directory->invites.append(QJsonObject{{"invite_id", uuidText(QUuid::createUuid())},
                                            {"tenant_id", tenant},
                                            {"email", "first@walk.test"},
                                            {"created_at", "2026-01-01T00:00:00Z"},
                                            {"expires_at", "2099-01-01T00:00:00Z"},
                                            {"delivery_status", "sent"},
                                            {"is_expired", false}});
    ++m_directory->version;
    // Keyed by the lower-case id, because held() looks rows up the same way. An id stored here in
    // another case would not be found, and its row would go unchecked.
    for (const QJsonObject &row : m_directory->legacy)
        m_start.insert(row.value("id").toString().toLower(), stateOf(row));
    // The two reads run one after the other, each with kStandInFinishes as its limit, so open()
    // returns only after both waits are over.
    await(m_store.refreshContacts(true), kStandInFinishes);
    await(m_store.loadInvites(), kStandInFinishes);
}

// Each entry holds a name, the move itself and the condition under which it can be chosen; an
// empty condition sets none. The names are also keys: colleagueActions() refers to issue-press,
// resend-invite and link-press by text, so renaming one here means renaming it there. The lambdas
// keep this, so the list must not outlive the store object.
std::vector<WalkAction> DirectoryActionsWalkStore::operatorActions()
{
    const auto hasInvites = [this] { return !m_store.invites().isEmpty(); };
    // One sheet serves both the single invite and the batch, and its mode tells them apart. Since
    // a sheet has one mode at a time, this condition and batchOpen never hold together.
    const auto issueOpen = [this] {
        IssueInviteSheet *sheet = issueSheet(false);
        return sheet && sheet->mode() == IssueInviteSheet::InviteMode::manual;
    };
    const auto batchOpen = [this] {
        IssueInviteSheet *sheet = issueSheet(false);
        return sheet && sheet->mode() == IssueInviteSheet::InviteMode::legacy;
    };
    // Holds for whatever sheet is up, not just the invite sheet.
    const auto sheetOpen = [this] { return m_screens.shownSheet() != nullptr; };
    return {
        {QStringLiteral("issue-invite"), [this](WalkRandom &r) { return issueOnSheet(r); }, {}},
        {QStringLiteral("issue-press"), [this](WalkRandom &r) { return pressIssue(r, false); }, issueOpen},
        {QStringLiteral("issue-twice"), [this](WalkRandom &r) { return pressIssue(r, true); }, issueOpen},
        // The sheet asks after a lost issue beside a matching invite: the operator keeps it.
        {QStringLiteral("keep-invite"), [this](WalkRandom &r) { return pressIssue(r, false, true); },
         [this] { return issueAsks(); }},
        {QStringLiteral("invite-contacts"), [this](WalkRandom &r) { return inviteOnSheet(r); }, {}},
        {QStringLiteral("batch-press"), [this](WalkRandom &r) { return pressBatch(r); }, batchOpen},
        {QStringLiteral("close-sheet"), [this](WalkRandom &r) { return closeIssueSheet(r); }, sheetOpen},
        {QStringLiteral("resend-invite"), [this](WalkRandom &r) { return answerOnPage(r, ActionPress::Kind::resend); },
         hasInvites},
        {QStringLiteral("revoke-invite"), [this](WalkRandom &r) { return answerOnPage(r, ActionPress::Kind::revoke); },
         hasInvites},
        {QStringLiteral("delete-invite"),
         [this](WalkRandom &r) { return answerOnPage(r, ActionPress::Kind::removeInvite); }, hasInvites},
        {QStringLiteral("link"), [this](WalkRandom &r) { return linkOnSheet(r); }, {}},
        {QStringLiteral("link-press"), [this](WalkRandom &r) { return pressLink(r); },
         [this] { return m_screens.shown<LinkContactSheet>() != nullptr; }},
        {QStringLiteral("unlink"), [this](WalkRandom &r) { return unlink(r); }, {}},
        {QStringLiteral("enrich"), [this](WalkRandom &r) { return enrichOnSheet(r); },
         [this] {
             // Enriching begins from a button on the member's page, so both the page and the
             // button have to be there; the page is tested first because it may be null.
             MemberDetailView *page = shownMemberPage();
             return page && page->createTenantRecordButton();
         }},
        {QStringLiteral("enrich-press"), [this](WalkRandom &r) { return pressEnrich(r); },
         [this] { return m_screens.shown<EnrichMemberSheet>() != nullptr; }},
        {QStringLiteral("upload-photo"), [this](WalkRandom &r) { return uploadPhoto(r, false); }, {}},
        {QStringLiteral("replace-photo"), [this](WalkRandom &r) { return uploadPhoto(r, true); }, {}},
        {QStringLiteral("remove-photo"), [this](WalkRandom &r) { return removePhoto(r); }, {}},
        {QStringLiteral("archive-contact"), [this](WalkRandom &r) { return archiveContact(r); },
         [this] { return !m_spareContacts.isEmpty(); }},
        {QStringLiteral("delete-contact"), [this](WalkRandom &r) { return deleteContact(r); },
         [this] { return !m_spareContacts.isEmpty(); }},
        {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
        {QStringLiteral("open-member"), [this](WalkRandom &r) { return openMember(r); }, {}},
        {QStringLiteral("connect"), [this](WalkRandom &) { return memberAction(ActionPress::Kind::connect, false, {}); },
         [this] { return offers(ActionPress::Kind::connect); }},
        {QStringLiteral("withdraw"), [this](WalkRandom &) { return memberAction(ActionPress::Kind::withdraw, false, {}); },
         [this] { return offers(ActionPress::Kind::withdraw); }},
        {QStringLiteral("upgrade"), [this](WalkRandom &) { return memberAction(ActionPress::Kind::upgrade, false, {}); },
         [this] { return offers(ActionPress::Kind::upgrade); }},
        {QStringLiteral("downgrade"), [this](WalkRandom &) { return memberAction(ActionPress::Kind::downgrade, false, {}); },
         [this] { return offers(ActionPress::Kind::downgrade); }},
        {QStringLiteral("disconnect"), [this](WalkRandom &) { return memberAction(ActionPress::Kind::disconnect, false, {}); },
         [this] { return offers(ActionPress::Kind::disconnect); }},
        // The same press twice: the page's button, or the confirmation's
        // "[ DISCONNECT ]", clicked twice.
        {QStringLiteral("member-twice"), [this](WalkRandom &r) { return memberTwice(r); },
         [this] { return !offeredNow().empty(); }},
        // The last member action that did not show done, pressed again on the page.
        {QStringLiteral("member-retry"), [this](WalkRandom &) { return memberRetry(); },
         [this] { return m_lastMemberPress && offers(m_lastMemberPress->first); }},
        {QStringLiteral("member-from-menu"), [this](WalkRandom &r) { return memberFromMenu(r); }, {}},
        {QStringLiteral("leave-and-back"), [this](WalkRandom &) -> QCoro::Task<void> {
             // This lambda and the resize one are coroutines themselves, unlike the others, which
             // hand on a task from a method. Neither awaits anything, and a QCoro task starts
             // running when it is called, so the body is finished before the call returns. Adding
             // a co_await here would make the captured this depend on the closure staying alive
             // until the task resumes.
             m_screens.leaveAndComeBack();
             co_return;
         }, {}},
        {QStringLiteral("resize"), [this](WalkRandom &r) -> QCoro::Task<void> {
             m_screens.resize(r);
             co_return;
         }, {}},
    };
}

std::vector<WalkAction> DirectoryActionsWalkStore::colleagueActions()
{
    return {
        // Inside an issue: an invite to its address under another name ...
        {QStringLiteral("issue-invite"), [this](WalkRandom &r) { return colleagueIssues(r, false); }, {}, false,
         WalkColleagueRole::changesChecked, QStringLiteral("issue-press"), QStringLiteral("issue")},
        // ... or under the name it sends.
        {QStringLiteral("issue-invite-equal"), [this](WalkRandom &r) { return colleagueIssues(r, true); }, {}, false,
         WalkColleagueRole::makesEqual, QStringLiteral("issue-press"), QStringLiteral("issue")},
        // ... or more than a page of newer invites its search by address lists too.
        {QStringLiteral("issue-invites-past-cap"), [this](WalkRandom &) { return colleagueFillsInvites(); }, {}, false,
         WalkColleagueRole::fillsPastCap, QStringLiteral("issue-press"), QStringLiteral("issue")},
        {QStringLiteral("delete-invite"), [this](WalkRandom &r) { return colleagueDeletesInvite(r); },
         [this] { return !m_directory->invites.isEmpty(); }, false, WalkColleagueRole::deletes,
         QStringLiteral("resend-invite"), QStringLiteral("resend")},
        {QStringLiteral("revoke-invite"), [this](WalkRandom &r) { return colleagueRevokes(r); },
         [this] { return !m_directory->invites.isEmpty(); }},
        {QStringLiteral("link"), [this](WalkRandom &r) { return colleagueLinks(r); }, {}},
        {QStringLiteral("set-photo"), [this](WalkRandom &r) { return colleagueSetsPhoto(r); }, {}},
        // A row arriving in the book a link's or an import's check reads.
        {QStringLiteral("add-contact"), [this](WalkRandom &r) { return colleagueAddsContact(r); }, {}, false,
         WalkColleagueRole::changesChecked, QStringLiteral("link-press"), QStringLiteral("link")},
        {QStringLiteral("expire-invite"), [this](WalkRandom &r) { return colleagueExpires(r); },
         [this] { return !m_directory->invites.isEmpty(); }},
        // The member answers a request of the workspace's (a connection, a direct one).
        {QStringLiteral("member-answers"), [this](WalkRandom &r) { return memberAnswers(r); }, {}},
        // Another operator ends a connection, or turns a direct one back.
        {QStringLiteral("end-connection"), [this](WalkRandom &r) { return colleagueEndsConnection(r); }, {}},
    };
}

// Names the requests of the walk and how to recognise each one. The flag is true for those that
// change something and false for the five plain reads at the end. The last field, where given, is
// an answer that says no in the shape of that request: an empty list for an issue, a row with
// success false, or a bare false.
std::vector<WalkRequest> DirectoryActionsWalkStore::requests()
{
    using L = LegacyContactsService;
    using D = DirectoryService;
    // Builds the match for a remote procedure from its name, so each entry uses the service's own
    // constant and follows it if the procedure is renamed.
    const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
    const QByteArray answerNo = R"([{"success":false,"message":"refused_for_the_walk"}])";
    const QByteArray memberNo = R"([{"success":false,"message":"Refused for the walk."}])";
    // In the photo entries the two factories take their arguments in opposite order: exact() has
    // the method first, prefix() the path first. All are strings, so a swap would compile and
    // match nothing. An upload is matched by prefix because the object's name follows the bucket
    // and slash, while the removal goes to the bucket's own path.
    return {
        {QStringLiteral("issue"), rpc(D::kIssueInviteProcedure), true, QByteArray("[]")},
        {QStringLiteral("resend"), rpc(D::kResendInviteProcedure), true, answerNo},
        {QStringLiteral("revoke"), rpc(D::kRevokeInviteProcedure), true, answerNo},
        {QStringLiteral("delete-invite"), rpc(D::kDeleteInviteProcedure), true, answerNo},
        {QStringLiteral("invite-mail"),
         localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                           QStringLiteral("/functions/v1/") + QString::fromLatin1(D::kInviteMailFunction)),
         true, QByteArray(R"({"success":false})")},
        {QStringLiteral("link"), rpc(L::kLinkProcedure), true, QByteArray("false")},
        {QStringLiteral("unlink"), rpc(L::kUnlinkProcedure), true, QByteArray("false")},
        {QStringLiteral("archive-contact"), rpc(L::kArchiveProcedure), true, QByteArray("false")},
        {QStringLiteral("delete-contact"), rpc(L::kDeleteProcedure), true, QByteArray("false")},
        {QStringLiteral("photo-object"),
         localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/") + QString::fromLatin1(L::kPhotoBucket)
                                                + u'/',
                                            QStringLiteral("POST")),
         true},
        {QStringLiteral("photo-delete"),
         localbackend::RequestMatch::exact(QStringLiteral("DELETE"),
                                           QStringLiteral("/storage/v1/object/") + QString::fromLatin1(L::kPhotoBucket)),
         true},
        {QStringLiteral("photo-set"), rpc(L::kSetAvatarProcedure), true, QByteArray("false")},
        {QStringLiteral("connect"), rpc(D::kRequestConnectionProcedure), true},
        {QStringLiteral("withdraw"), rpc(D::kWithdrawConnectionProcedure), true, QByteArray("false")},
        {QStringLiteral("upgrade"), rpc(D::kDirectUpgradeProcedure), true, memberNo},
        {QStringLiteral("downgrade"), rpc(D::kDowngradeProcedure), true, memberNo},
        {QStringLiteral("disconnect"), rpc(D::kDisconnectProcedure), true, memberNo},
        {QStringLiteral("member-read"), rpc(D::kMemberDetailProcedure), false},
        {QStringLiteral("enrich"), rpc(L::kEnrichMemberProcedure), true},
        {QStringLiteral("member-matches"), rpc(L::kFindMemberMatchesProcedure), false},
        {QStringLiteral("book-page"), rpc(D::kPageProcedure), false},
        {QStringLiteral("invites-read"), rpc(D::kListInvitesProcedure), false},
        {QStringLiteral("contact-read"), rpc(L::kGetProcedure), false},
    };
}

// Starts from the controls the screens report and adds the row menus of the invites, which exist
// only while the Invites page is on screen; with another page up, the first list is returned
// unchanged.
std::vector<WalkControl> DirectoryActionsWalkStore::controls()
{
    std::vector<WalkControl> out = m_screens.writeControls();
    // The invites' row menus: each item off with the page's refusal.
    if (InvitesView *page = m_screens.onScreen<InvitesView>()) {
        for (InviteRowView *row : page->rows()) {
            // Serves as the owner of the menu's actions and is captured by each control's lambda
            // below. It therefore lives until the last of those controls is dropped; held by this
            // loop alone, it would be gone before anyone asked whether an item is enabled.
            auto owner = std::make_shared<QObject>();
            for (QAction *action : page->rowMenuActions(row->invite(), owner.get())) {
                if (action->isSeparator())
                    continue;
                // The enabled state is read when the control is asked, not now. The QPointer turns
                // null if the action is deleted in between, and the control then counts as
                // disabled.
                QPointer<QAction> held(action);
                // A menu item says nothing of its own: the shell's banner names the mode.
                out.push_back({action->text() + QStringLiteral(" of ") + row->invite().email,
                               [held, owner] { return held && held->isEnabled(); }, {}, {}});
            }
            // The first row stands for all of them, so the menu is built once however many invites
            // are shown. A page without rows adds nothing.
            break;
        }
    }
    return out;
}

void DirectoryActionsWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    for (const std::shared_ptr<ActionPress> &press : m_presses) {
        // A press whose request is still held back has no outcome yet. It stays in m_presses and
        // is judged after the step in which it ends.
        if (!press->ended)
            continue;
        judge(*press, checks);
    }
    // Ended presses are dropped only after the whole loop, so each is judged exactly once and the
    // list is not altered while it is being walked.
    m_presses.erase(std::remove_if(m_presses.begin(), m_presses.end(),
                                   [](const std::shared_ptr<ActionPress> &p) { return p->ended; }),
                    m_presses.end());
    heldOnScreen(checks);
    // Once: no member has two connections.
    for (const QString &member : kWalkMembers) {
        // Member ids are compared without regard to case, so two rows that differ only in the case
        // of the id count as two connections of one member.
        int rows = 0;
        for (const QJsonObject &row : m_directory->connections)
            rows += textOf(row.value("member_id")).compare(member, Qt::CaseInsensitive) == 0 ? 1 : 0;
        checks.expect(WalkRule::once, rows <= 1, QStringLiteral("the member %1 has %2 connections").arg(member).arg(rows));
    }
    // Nothing lost: a contact no one meant to change keeps its link and photo.
    for (const QJsonObject &row : m_directory->legacy) {
        const QString id = row.value("id").toString().toLower();
        // A row without a starting state has nothing to be compared with, and one in m_touched was
        // meant to change. Whatever changes a contact on purpose has to enter its lower-case id
        // there, or this check will report the change as a loss.
        if (!m_start.contains(id) || m_touched.contains(id))
            continue;
        checks.expect(WalkRule::nothingLost, stateOf(row) == m_start.value(id),
                      QStringLiteral("%1's link or photo changed (%2, was %3), and no one changed it")
                          .arg(textOf(row.value("first_name")), stateOf(row), m_start.value(id)));
    }
}

QCoro::Task<void> DirectoryActionsWalkStore::settle()
{
    // Asked whether a matching invite is theirs, the operator keeps it;
    // then closes what is still open (a summary, a form).
    if (issueAsks()) {
        // Seeded from the step number, so the same walk makes the same choices when repeated. It
        // is a local of this coroutine and so lives on until the awaited press is over.
        WalkRandom random(std::uint64_t(step()), 1);
        QCoro::Task<void> keeping = pressIssue(random, false, true);
        co_await std::move(keeping);
    }
    // Each escape may uncover another sheet, hence the loop; the limit of three keeps a sheet that
    // will not close from holding the walk here forever.
    for (int i = 0; i < 3 && m_screens.shownSheet(); ++i)
        m_screens.escape();
    QCoro::Task<void> reading = reload(true);
    co_await std::move(reading);
    if (m_shownMember) {
        QCoro::Task<void> member = m_store.loadMemberDetail(*m_shownMember, false);
        co_await std::move(member);
    }
}

void DirectoryActionsWalkStore::settled(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    checks.expect(WalkRule::settles, !m_store.actionInProgress(), QStringLiteral("an action is still running"));
    checks.expect(WalkRule::settles, !m_store.importExecuting(), QStringLiteral("the import is still running"));
    // The error is an optional, so what counts is whether one is set: even an empty text fails the
    // check.
    checks.expect(WalkRule::settles, !m_store.connectionsError(),
                  QStringLiteral("the book says: ") + m_store.connectionsError().value_or(QString()));
    checks.expect(WalkRule::settles, !m_store.invitesError(),
                  QStringLiteral("the invites say: ") + m_store.invitesError().value_or(QString()));
    const QList<LegacyContact> &book = m_store.legacyContacts();
    for (const QJsonObject &row : m_directory->legacy) {
        const QUuid id = *parseUuidText(row.value("id").toString());
        const auto shown = std::find_if(book.cbegin(), book.cend(), [&](const LegacyContact &c) { return c.id == id; });
        if (shown == book.cend()) {
            // An archived contact leaves the book.
            if (row.contains("archived_at"))
                continue;
            checks.fail(WalkRule::settles, textOf(row.value("first_name")) + QStringLiteral(" is not in the book"));
            continue;
        }
        // A contact without a link becomes an empty text, which lets linked and unlinked contacts
        // go through one comparison. Both sides are lowered, so the case of the id makes no
        // difference.
        const QString member = shown->orvoMemberId ? uuidText(*shown->orvoMemberId).toLower() : QString();
        checks.expect(WalkRule::settles, member == textOf(row.value("orvo_member_id")).toLower(),
                      QStringLiteral("the book links %1 to \"%2\", the stand-in to \"%3\"")
                          .arg(shown->firstName, member, textOf(row.value("orvo_member_id"))));
        checks.expect(WalkRule::settles, shown->avatarUrl.value_or(QString()) == textOf(row.value("avatar_url")),
                      QStringLiteral("the book's photo of %1 is \"%2\", the stand-in's \"%3\"")
                          .arg(shown->firstName, shown->avatarUrl.value_or(QString()), textOf(row.value("avatar_url"))));
    }
    // The book's connections and the record on show are the stand-in's.
    QStringList shownConnections;
    // Each connection is folded into one text of id, status and pending upgrade, for example
    // "<id>|direct" or, with an upgrade asked for, "<id>|direct+upgrade". The other list is built
    // in the same form, so any change of format has to be made in both.
    for (const DirectoryMember &member : m_store.connections())
        shownConnections.append(member.memberId.toLower() + u'|' + member.relationshipStatus
                                + (member.pendingActiveUpgrade ? QStringLiteral("+upgrade") : QString()));
    QStringList keptConnections;
    for (const QJsonObject &row : m_directory->connections)
        keptConnections.append(textOf(row.value("member_id")).toLower() + u'|' + textOf(row.value("relationship_status"))
                               + (row.value("pending_active_upgrade").toBool() ? QStringLiteral("+upgrade") : QString()));
    // Sorting takes the order of the rows out of the comparison. Being lists and not sets, they
    // still differ when one side holds a connection twice.
    shownConnections.sort();
    keptConnections.sort();
    checks.expect(WalkRule::settles, shownConnections == keptConnections,
                  QStringLiteral("the book's connections (%1) are not the stand-in's (%2)")
                      .arg(shownConnections.join(u','), keptConnections.join(u',')));
    if (m_shownMember) {
        const std::optional<MemberDetail> &detail = m_store.memberDetail();
        // A missing record fails as well: detail is tested before it is read, and the message then
        // shows "(none)".
        checks.expect(WalkRule::settles, detail && relationShown(*detail) == relationOf(*m_shownMember),
                      QStringLiteral("the member's record shows \"%1\", the stand-in holds \"%2\"")
                          .arg(detail ? relationShown(*detail) : QStringLiteral("(none)"), relationOf(*m_shownMember)));
    }
    QStringList shownInvites;
    // Unlike the member ids above, invite ids are compared as they stand, case included. A revoked
    // invite still belongs to both lists, marked by a suffix, so one side knowing of the
    // revocation and the other not is a difference.
    for (const MemberInvite &invite : m_store.invites())
        shownInvites.append(invite.inviteId + (invite.revokedAt ? QStringLiteral(" revoked") : QString()));
    QStringList keptInvites;
    for (const QJsonObject &invite : m_directory->invites)
        keptInvites.append(textOf(invite.value("invite_id")) + (invite.contains("revoked_at") ? QStringLiteral(" revoked") : QString()));
    shownInvites.sort();
    keptInvites.sort();
    checks.expect(WalkRule::settles, shownInvites == keptInvites,
                  QStringLiteral("the invites shown (%1) are not the stand-in's (%2)")
                      .arg(shownInvites.join(u','), keptInvites.join(u',')));
}

// Opens the record of one press and notes where the ledger stood, so that the answers received
// during the press can be found later. Each begin() needs exactly one closePress(), end() or
// endShown(); without it m_openPresses stays above zero and all later presses count as overlapped.
std::shared_ptr<ActionPress> DirectoryActionsWalkStore::begin(ActionPress::Kind kind, QString what)
{
    auto press = std::make_shared<ActionPress>();
    press->kind = kind;
    press->what = std::move(what);
    press->step = step();
    press->ledgerFrom = ledger().answered.size();
    press->serial = ++m_pressSerial;
    // Read before the count goes up, or the press would count itself. This catches a press begun
    // while another is open; the other direction is caught at the end. If press 4 is open when 5
    // begins, 5 is marked here, and 4 is marked when it ends because m_pressSerial is no longer 4.
    press->overlapped = m_openPresses > 0;
    ++m_openPresses;
    m_presses.push_back(press);
    return press;
}

// Ties the press to the record it acts on and makes it that record's latest. judge() then passes
// over older presses on the same record, whose effect the newer one may have replaced.
void DirectoryActionsWalkStore::target(ActionPress &press, const QString &record)
{
    press.target = record;
    m_lastPress.insert(record, press.serial);
}

// Ends a press without touching its result, error or ledgerTo, so a caller that wants these judged
// has to fill them in itself. The press still reaches judge() through held().
void DirectoryActionsWalkStore::closePress(ActionPress &press)
{
    --m_openPresses;
    press.ended = true;
}

// Takes the outcome from the store at this moment, so it has to be called as soon as the action
// returns. The store has one actionError() for all actions; with overlapping presses the text may
// belong to another, which is what the overlapped mark is for.
void DirectoryActionsWalkStore::end(ActionPress &press, bool result)
{
    --m_openPresses;
    press.overlapped = press.overlapped || m_pressSerial != press.serial;
    press.result = result;
    press.error = m_store.actionError();
    press.ledgerTo = ledger().answered.size();
    press.ended = true;
}

QCoro::Task<void> DirectoryActionsWalkStore::pressed(std::shared_ptr<ActionPress> press, QCoro::Task<bool> action)
{
    // Copied before the await because this may be destroyed while the action is pending. The copy
    // sits in the coroutine's own frame, as does the shared press, so the flag can still be read
    // afterwards and no member is touched once it is false.
    const std::shared_ptr<bool> alive = m_alive;
    const bool result = co_await std::move(action);
    if (*alive)
        end(*press, result);
}

// The counterpart of end() for outcomes read off the screen by the caller. With presses
// overlapping, a message on screen may speak of another press; unless the caller says the outcome
// is definite, the press then ends claiming neither success nor an error. The overlap has to be
// worked out before that test.
void DirectoryActionsWalkStore::endShown(ActionPress &press, bool result, std::optional<QString> error, bool definite)
{
    --m_openPresses;
    press.overlapped = press.overlapped || m_pressSerial != press.serial;
    if (!definite && press.overlapped) {
        result = false;
        error.reset();
    }
    press.result = result;
    press.error = std::move(error);
    press.ledgerTo = ledger().answered.size();
    press.ended = true;
}

QCoro::Task<void> DirectoryActionsWalkStore::reload(bool settling)
{
    // The book: the Contacts page's retry where a failed read shows one; with
    // none up, the store's own read, since no screen rereads it on demand.
    const std::shared_ptr<bool> alive = m_alive;
    // Remembered because the wait below also ends when a request is held back. If the walk has
    // moved to another step by then, this reload must not go on pressing things in the middle of a
    // later move.
    const int readAt = step();
    // The order of the conditions matters: pressBookRetry() does the pressing, so it may be
    // reached only when no sheet covers the page and the Contacts page is there. If it pressed
    // nothing, the store is asked directly.
    if (!m_screens.shownSheet() && contactsPage() && m_screens.pressBookRetry()) {
        QCoro::Task<void> book = untilDoneOrHeld(
            DirectoryWalkScreens::until([alive, this] { return !*alive || !m_store.connectionsLoading(); }));
        co_await std::move(book);
    } else {
        QCoro::Task<void> book = m_store.refreshContacts(true);
        co_await std::move(book);
    }
    // A book read held back past the step: nothing more is pressed.
    if (!*alive || step() != readAt)
        co_return;
    // The invites: the Invites page's chosen status chip pressed again reads
    // them anew; under a sheet nothing of the page can be pressed. At the
    // settle the operator closes first what came up meanwhile (a member's
    // page that a late answer opened after the first close).
    if (settling) {
        for (int i = 0; i < 3 && m_screens.shownSheet(); ++i)
            m_screens.escape();
    }
    // Checked again even when settling, since three escapes may not have been enough.
    if (m_screens.shownSheet())
        co_return;
    m_screens.showPage(2);
    InvitesView *page = m_screens.onScreen<InvitesView>();
    DirectoryFilterChip *chosen = nullptr;
    // Without an Invites page the loop runs over an empty list and chosen stays null. The chip
    // already selected is the one pressed, so the filter the operator had chosen stays in force.
    for (DirectoryFilterChip *chip : page ? page->chips() : QList<DirectoryFilterChip *>()) {
        if (chip->isSelected())
            chosen = chip;
    }
    // When the press did not take, no read was started and there is nothing to wait for.
    if (!walkPress(chosen))
        co_return;
    QCoro::Task<void> invites =
        untilDoneOrHeld(DirectoryWalkScreens::until([alive, this] { return !*alive || !m_store.invitesLoading(); }));
    co_await std::move(invites);
}

QCoro::Task<void> DirectoryActionsWalkStore::untilDoneOrHeld(QCoro::Task<void> task)
{
    return orvo::test::untilDoneOrHeld(m_standIn, std::move(task));
}

// Says whether a colleague did this kind of thing to this record at step since or later. The bound
// is inclusive: with since 5, a change made in step 5 counts and one from step 4 does not.
bool DirectoryActionsWalkStore::colleagueChanged(const QString &kind, const QString &id, int since) const
{
    return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueChange &c) {
        return c.kind == kind && c.id.compare(id, Qt::CaseInsensitive) == 0 && c.step >= since;
    });
}

// Tells an error that leaves the outcome open from a plain refusal. No error is not unclear.
// Besides the kind read from the text, three phrases are looked for with their case, so rewording
// such a message in the program can turn an unclear outcome into a definite failure here.
bool DirectoryActionsWalkStore::unclearText(const std::optional<QString> &error)
{
    return error
        && (shownFromErrorText(error).kind == ShownOutcome::Kind::unclear || error->contains(QStringLiteral("may have"))
            || error->contains(QStringLiteral("could not be confirmed")) || error->contains(QStringLiteral("did not arrive")));
}

// Collects the answers with a 2xx status that this procedure gave during the press. It goes by
// path and status alone, so a caller that must recognise a refusal in the body has to look at that
// itself, and during an overlap the answers to another press are found too. The pointers lead into
// the ledger and should be used before it takes another answer.
std::vector<const WalkLedger::Answered *> DirectoryActionsWalkStore::appliedOf(const ActionPress &press, const char *procedure) const
{
    std::vector<const WalkLedger::Answered *> found;
    // The range is half open: from 7 to 9 looks at entries 7 and 8. The second bound guards
    // against reading past the ledger's end.
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        if (a.path == rpcPath(procedure) && a.status >= 200 && a.status < 300)
            found.push_back(&a);
    }
    return found;
}

// Sends an ended press to the check for its kind. What a batch hid is judged first, because that
// must be looked at even when a later press has taken over the record.
void DirectoryActionsWalkStore::judge(const ActionPress &press, WalkChecks &checks)
{
    const QString what = press.what + QStringLiteral(" of step %1").arg(press.step);
    if (press.batchHidden)
        judgeHidden(press, what, checks);
    // Only the latest press on a record is held to the record's state. If presses 3 and 5 both act
    // on one contact and 5 has begun before 3 is judged, 3 is passed over. A press without a
    // target is always judged.
    if (!press.target.isEmpty() && m_lastPress.value(press.target) != press.serial)
        return;
    // Such a batch has had its check above; its ordinary one is left out.
    if (press.kind == ActionPress::Kind::batch && press.batchHidden)
        return;
    // There is no default, so a compiler that warns about unhandled enum values can point out a
    // new Kind. Without a case of its own, a press of that kind would leave the switch unjudged.
    switch (press.kind) {
    case ActionPress::Kind::issue: return judgeIssue(press, what, checks);
    case ActionPress::Kind::batch: return judgeBatch(press, what, checks);
    case ActionPress::Kind::resend:
    case ActionPress::Kind::revoke:
    case ActionPress::Kind::removeInvite: return judgeInviteAnswer(press, what, checks);
    case ActionPress::Kind::link:
    case ActionPress::Kind::unlink: return judgeLink(press, what, checks);
    case ActionPress::Kind::upload:
    case ActionPress::Kind::removePhoto: return judgePhoto(press, what, checks);
    case ActionPress::Kind::archive:
    case ActionPress::Kind::removeContact: return judgeContact(press, what, checks);
    case ActionPress::Kind::enrich: return judgeEnrich(press, what, checks);
    case ActionPress::Kind::connect:
    case ActionPress::Kind::withdraw:
    case ActionPress::Kind::upgrade:
    case ActionPress::Kind::downgrade:
    case ActionPress::Kind::disconnect: return judgeMember(press, what, checks);
    }
}

} // namespace orvo::test::directory_actions_walk
