// The directory-actions walk on the Invites page and the invite sheet: the
// typed invite, the batch, the row menu's resend and revoke, the colleague's
// invites, and how they are judged.
#include "directory/walk/DirectoryActionsWalk.h"
#include "localbackend/functions/FunctionsService.h"

#include <QElapsedTimer>

namespace orvo::test::directory_actions_walk {

// Finds the control by object name and presses the segment at `index`, counted from 0. Without an
// owner, a control of that name or enough segments it does nothing, so callers check the sheet's
// mode afterwards if they depend on it.
void DirectoryActionsWalkStore::clickSegment(QWidget *owner, const char *name, int index)
{
    auto *control = owner ? owner->findChild<OrvoSegmentedControl *>(QString::fromLatin1(name)) : nullptr;
    if (control && index < control->count())
        walkPress(control->segment(index));
}

// With `open` false this just looks and changes nothing on screen. With `open` true it presses the
// page's button, unless another sheet is up. A sheet that is already open is returned as it
// stands, with its mode, texts and any result of an earlier send.
IssueInviteSheet *DirectoryActionsWalkStore::issueSheet(bool open)
{
    if (auto *sheet = m_screens.shown<IssueInviteSheet>())
        return sheet;
    if (!open || m_screens.shownSheet())
        return nullptr;
    m_screens.showPage(2);
    DirectoryModule *frame = m_screens.module();
    if (!frame || !walkPress(frame->issueInviteButton()))
        return nullptr;
    // The sheet is looked for again after the press, so a press that opened nothing gives null.
    return m_screens.shown<IssueInviteSheet>();
}

// Types an invite and sends it about half the time. Otherwise the typed sheet is left open for
// later moves, such as closeIssueSheet or colleagueFillsInvites, which reads the address typed in
// it.
QCoro::Task<void> DirectoryActionsWalkStore::issueOnSheet(WalkRandom &random)
{
    IssueInviteSheet *sheet = issueSheet(true);
    // A sheet that is sending or shows a batch's result is left alone: typing into it would mix
    // this invite with the earlier one.
    if (!sheet || sheet->isSending() || sheet->batchResult())
        co_return;
    if (sheet->mode() != IssueInviteSheet::InviteMode::manual)
        clickSegment(sheet, "inviteMode", 0);
    const QString email =
        random.chance(50) ? QStringLiteral("guest%1@example.test").arg(++m_serial) : walk_values::email(random);
    // In 15 of 100 cases the name is left empty, so an invite without a name is tried too.
    const QString name = random.chance(15) ? QString() : walk_values::text(random);
    m_screens.type(sheet->emailField(), email, QStringLiteral("invite's e-mail"), step());
    m_screens.type(sheet->nameField(), name, QStringLiteral("invite's name"), step());
    if (random.chance(50)) {
        QCoro::Task<void> pressing = pressIssue(random, random.chance(20));
        co_await std::move(pressing);
    }
}

// True while the sheet waits for an answer about an invite it found, which shows in its keep
// button being pressable. It does not open a sheet.
bool DirectoryActionsWalkStore::issueAsks()
{
    IssueInviteSheet *sheet = issueSheet(false);
    return sheet && sheet->mode() == IssueInviteSheet::InviteMode::manual && !sheet->isSending()
        && pressable(sheet->keepFoundButton());
}

// True when the last send ended without a clear answer and can be sent again: manual mode, nothing
// under way, a send button that can be pressed, and a visible line that unclearText accepts.
bool DirectoryActionsWalkStore::issueUnclearOnSheet()
{
    IssueInviteSheet *sheet = issueSheet(false);
    if (!sheet || sheet->mode() != IssueInviteSheet::InviteMode::manual || sheet->isSending()
        || !pressable(sheet->sendButton()))
        return false;
    QLabel *line = sheet->errorLine();
    return line && line->isVisibleTo(sheet) && unclearText(line->text());
}

// Sends again after an unclear answer with a new name and the same address. The new press has the
// same "issue:" key as the first, so it becomes the latest press for that address.
QCoro::Task<void> DirectoryActionsWalkStore::pressRenamedIssue(WalkRandom &random)
{
    IssueInviteSheet *sheet = issueSheet(false);
    if (!issueUnclearOnSheet() || !sheet)
        co_return;
    m_screens.type(sheet->nameField(), QStringLiteral("Renamed %1").arg(random.below(10000)), QStringLiteral("invite's name"),
                   step());
    QCoro::Task<void> pressing = pressIssue(random, false);
    co_await std::move(pressing);
}

// Presses send, or the keep button when `keep` is set, and waits for the sheet's word. The sheet
// is held by QPointer because it closes itself when the invite is made and mailed, and its absence
// is then the outcome.
QCoro::Task<void> DirectoryActionsWalkStore::pressIssue(WalkRandom &random, bool twice, bool keep)
{
    QPointer<IssueInviteSheet> sheet = issueSheet(false);
    if (!sheet || sheet->mode() != IssueInviteSheet::InviteMode::manual || sheet->isSending()
        || !pressable(keep ? sheet->keepFoundButton() : sheet->sendButton()))
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    // The fields are read before the button is pressed, since the sheet may be gone afterwards.
    const QString email = sheet->emailField()->text();
    auto press = begin(ActionPress::Kind::issue, QStringLiteral("the invite to \"%1\"").arg(email));
    press->email = email.trimmed();
    press->fullName = sheet->nameField()->text().trimmed();
    press->keptFound = keep;
    target(*press, QStringLiteral("issue:") + email.trimmed().toLower());
    walkPress(keep ? sheet->keepFoundButton() : sheet->sendButton());
    // The first press may already have closed the sheet, so it is tested again before the second.
    if (twice && sheet)
        walkPress(keep ? sheet->keepFoundButton() : sheet->sendButton());
    // The chance is drawn first, so the number of draws here does not depend on how fast the send
    // ends. Escape is tried just while the sheet is sending, and closedUnder later separates that
    // from a sheet that closed by itself.
    if (random.chance(20) && sheet && sheet->isSending())
        press->closedUnder = m_screens.escape();
    // While the sheet exists its own sending state is followed. Once it is gone the store's action
    // is the one thing left that tells when the send is over.
    QCoro::Task<void> waiting = DirectoryWalkScreens::until(
        [alive, sheet, this] { return !*alive || (sheet ? !sheet->isSending() : !m_store.actionInProgress()); });
    co_await std::move(waiting);
    if (!*alive)
        co_return;
    // Closed on its own: made and mailed. Still open: its line says what came of it.
    if (!sheet && !press->closedUnder) {
        endShown(*press, true, std::nullopt);
    } else if (sheet) {
        QLabel *line = sheet->errorLine();
        const bool says = line && line->isVisibleTo(sheet) && !line->text().isEmpty();
        // "The invite was created, but…": made, its e-mail is what failed.
        const bool made = says && line->text().startsWith(QStringLiteral("The invite was created"));
        // A made invite can carry an error as well. For "The invite was created, but…" the result
        // is true and the line is kept, and judgeIssue then leaves out its check that the e-mail
        // went out.
        endShown(*press, made, says ? std::optional<QString>(line->text()) : std::nullopt);
    } else {
        // The sheet was closed while it sent, so the outcome comes from the store. It is also
        // noted as hidden, because no sheet was there to tell the operator.
        endShown(*press, !m_store.actionError(), m_store.actionError(), false);
        noteHiddenOutcome(*press);
    }
}

// Picks about half of the offered contacts and sends the batch in 75 of 100 cases; otherwise the
// sheet stays open with its selection.
QCoro::Task<void> DirectoryActionsWalkStore::inviteOnSheet(WalkRandom &random)
{
    IssueInviteSheet *sheet = issueSheet(true);
    if (!sheet || sheet->isSending() || sheet->batchResult())
        co_return;
    if (sheet->mode() != IssueInviteSheet::InviteMode::legacy)
        clickSegment(sheet, "inviteMode", 1);
    // The names are gathered before any row is pressed, and the rows are asked for again for each
    // name. No row pointer from before a press is used after it, even if the sheet rebuilds its
    // rows.
    QStringList names;
    for (QAbstractButton *row : sheet->candidateRows()) {
        if (random.chance(50))
            names.append(row->accessibleName());
    }
    for (const QString &name : std::as_const(names)) {
        for (QAbstractButton *row : sheet->candidateRows()) {
            if (row->accessibleName() == name) {
                walkPress(row);
                break;
            }
        }
    }
    if (random.chance(75)) {
        QCoro::Task<void> pressing = pressBatch(random);
        co_await std::move(pressing);
    }
}

QCoro::Task<void> DirectoryActionsWalkStore::pressBatch(WalkRandom &random)
{
    QPointer<IssueInviteSheet> sheet = issueSheet(false);
    if (!sheet || sheet->mode() != IssueInviteSheet::InviteMode::legacy || sheet->isSending()
        || !pressable(sheet->batchSendButton()))
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    // The selection is read before the send, while the sheet is there to ask. It is kept as
    // contacts, so names and addresses are at hand for judging once the sheet is gone.
    QList<LegacyContact> chosen;
    for (const LegacyContact &contact : m_store.legacyContacts()) {
        if (sheet->selectedContactIds().contains(contact.id))
            chosen.append(contact);
    }
    auto press = begin(ActionPress::Kind::batch, QStringLiteral("the invites to %1 contacts").arg(chosen.size()));
    for (const LegacyContact &contact : std::as_const(chosen)) {
        const QString email = contact.primaryEmail.value_or(QString());
        press->invited.append({contact.displayName, email});
        // Each address of the batch gets this press as its latest, under the key a typed invite
        // uses. If guest7 is invited by batch 12 and then typed in press 15, judgeBatch skips
        // guest7 and still judges the others.
        m_lastPress.insert(QStringLiteral("issue:") + email.trimmed().toLower(), press->serial);
    }
    walkPress(sheet->batchSendButton());
    if (random.chance(30) && sheet && sheet->isSending())
        press->closedUnder = m_screens.escape();
    QCoro::Task<void> waiting = DirectoryWalkScreens::until(
        [alive, sheet, this] { return !*alive || (sheet ? !sheet->isSending() : !m_store.actionInProgress()); });
    co_await std::move(waiting);
    if (!*alive)
        co_return;
    if (sheet && sheet->batchResult()) {
        // The result is copied, since the sheet that holds it may close before the press is
        // judged.
        press->batch = *sheet->batchResult();
    } else if (!sheet && !press->closedUnder) {
        // Closed on its own: every one sent.
        press->batch.sent = chosen.size();
    } else {
        // Reached when the sheet was closed under the send, and also when it is still open without
        // a result. In both cases the screen gave no count to judge by.
        press->batchHidden = true;
    }
    // Marks how far the ledger had come when the batch ended: with 12 requests answered so far
    // this is 12, and later answers lie beyond it. It is set before the press is closed.
    press->ledgerTo = ledger().answered.size();
    closePress(*press);
}

// Closes with Escape or with the sheet's own button. With no invite sheet up Escape is used
// without a draw, so another open sheet may get it. After a batch the button is "done", before it
// "cancel".
QCoro::Task<void> DirectoryActionsWalkStore::closeIssueSheet(WalkRandom &random)
{
    IssueInviteSheet *sheet = issueSheet(false);
    if (!sheet || random.chance(50)) {
        m_screens.escape();
    } else {
        const QString name = sheet->batchResult() ? QStringLiteral("done") : QStringLiteral("cancel");
        for (QAbstractButton *button : sheet->findChildren<QAbstractButton *>(name)) {
            if (button->isVisibleTo(sheet)) {
                walkPress(button);
                break;
            }
        }
    }
    DirectoryWalkScreens::look();
    // Nothing is awaited here; the co_return is what makes this method a coroutine, as its return
    // type needs.
    co_return;
}

// One method for the resend, the revoke and the delete of a random listed invite. They differ in
// the menu item, in the delete's extra confirmation, and in what judgeInviteAnswer later compares.
QCoro::Task<void> DirectoryActionsWalkStore::answerOnPage(WalkRandom &random, ActionPress::Kind kind)
{
    if (m_screens.shownSheet())
        co_return;
    m_screens.showPage(2);
    InvitesView *page = m_screens.onScreen<InvitesView>();
    if (!page || page->rows().isEmpty())
        co_return;
    const QList<InviteRowView *> rows = page->rows();
    InviteRowView *row = rows.at(random.below(int(rows.size())));
    // Copied before the row is pressed, so the id and address used below do not hang on the row
    // widget.
    const MemberInvite invite = row->invite();
    if (!walkPress(row))
        co_return;
    const bool revoke = kind == ActionPress::Kind::revoke;
    const bool remove = kind == ActionPress::Kind::removeInvite;
    const QString item = remove ? QStringLiteral("Delete Invite")
                         : revoke ? QStringLiteral("Revoke Invite")
                                  : QStringLiteral("Resend Invite");
    QObject owner;
    QAction *action = nullptr;
    // The item is found by its text. An invite whose menu lacks it, or has it disabled, ends the
    // move before a press has begun.
    for (QAction *entry : page->rowMenuActions(invite, &owner)) {
        if (entry->text() == item)
            action = entry;
    }
    // The menu opens on the row just pressed: an item the operator cannot
    // reach there is not picked.
    if (!action || !action->isEnabled() || !walk_screen_detail::shownAndOn(*row)
        || walk_screen_detail::behindASheet(*row))
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    auto press = begin(kind, QStringLiteral("the %1 of invite %2")
                                 .arg(remove ? "delete" : revoke ? "revoke" : "resend", invite.email));
    press->inviteId = invite.inviteId;
    target(*press, QStringLiteral("invite:") + invite.inviteId);
    // The state before the change must be read before the item is picked. judgeInviteAnswer needs
    // it to tell this press's revoke or resend from one that was already there.
    if (const QJsonObject *stored = inviteRow(invite.inviteId)) {
        press->revokedBefore = stored->contains("revoked_at");
        press->resentBefore = textOf(stored->value("resent_at"));
    }
    m_touchedInvites.insert(invite.inviteId);
    walkPick(action, *row);
    if (remove) {
        // The menu's item asks first: its confirmation's delete sends it
        // (a sheet the session keeps down never shows).
        press->goneBefore = !inviteRow(invite.inviteId);
        const int askedAt = step();
        QElapsedTimer asked;
        asked.start();
        // Waits for the delete's button, but little more than 1000 ms, as the confirmation may not
        // come at all. The timer is captured by value, and the copy keeps the start time of the
        // original.
        QCoro::Task<void> asking = DirectoryWalkScreens::until(
            [alive, this, asked] { return !*alive || deleteInviteButton() || asked.elapsed() > 1000; });
        co_await std::move(asking);
        if (!*alive)
            co_return;
        // A confirmation that came after its step: nothing is pressed.
        if (step() != askedAt || !walkPress(deleteInviteButton())) {
            closePress(*press);
            co_return;
        }
    }
    QPointer<InvitesView> held(page);
    const QString id = invite.inviteId;
    // Follows the action of this one invite by its id, so a change running on another row does not
    // hold up the press.
    QCoro::Task<void> waiting =
        DirectoryWalkScreens::until([alive, held, id] { return !*alive || !held || !held->actionRunning(id); });
    co_await std::move(waiting);
    if (!*alive)
        co_return;
    // The page left before the change ended (its wait held past its step):
    // it said nothing of it, neither made nor failed.
    if (!held) {
        endShown(*press, false, std::nullopt, false);
        co_return;
    }
    // The page's own line says a failure of its menu's change, on the turn
    // the change ends.
    std::optional<QString> error;
    if (held && held->actionFailureLine() && held->actionFailureLine()->isVisibleTo(held))
        error = held->actionFailureLine()->text();
    // This page has no line for success: with no failure line visible when the action has ended,
    // the press counts as made.
    endShown(*press, !error, error, false);
}

QCoro::Task<void> DirectoryActionsWalkStore::colleagueIssues(WalkRandom &random, bool sameName)
{
    // Inside the operator's issue: an invite of their own to the same
    // address, under another name or the very name the issue sends.
    QString email = random.chance(50) ? QStringLiteral("colleague%1@example.test").arg(++m_serial)
                                      : walk_values::email(random).trimmed();
    QJsonValue name = QStringLiteral("Colleague's guest");
    if (insideOf() && insideOf()->path == rpcPath(DirectoryService::kIssueInviteProcedure)) {
        const QJsonObject sent = QJsonDocument::fromJson(insideOf()->body).object();
        email = sent.value("p_email").toString().trimmed();
        if (sameName)
            name = sent.value("p_full_name");
    }
    if (email.isEmpty())
        co_return;
    const QString id = uuidText(QUuid::createUuid());
    m_directory->invites.append(QJsonObject{{"invite_id", id},
                                            {"tenant_id", uuidText(m_directory->tenant()).toLower()},
                                            {"email", email},
                                            {"full_name", name},
                                            {"created_at", "2026-02-01T00:00:00Z"},
                                            {"expires_at", "2099-01-01T00:00:00Z"},
                                            {"delivery_status", "sent"},
                                            {"is_expired", false}});
    // Recorded twice for different questions: m_colleague keeps the step of the change, and
    // m_colleagueInvites lets the judges tell the colleague's invites from the operator's by id.
    m_colleague.push_back({QStringLiteral("invite"), id, step()});
    m_colleagueInvites.insert(id);
    co_return;
}

// The colleague invites a page and one more of addresses that hold the one
// the operator issues (sent, or typed in the open sheet): a search by it
// lists them all, each newer than the operator's.
QCoro::Task<void> DirectoryActionsWalkStore::colleagueFillsInvites()
{
    QString email;
    if (insideOf() && insideOf()->path == rpcPath(DirectoryService::kIssueInviteProcedure))
        email = QJsonDocument::fromJson(insideOf()->body).object().value("p_email").toString().trimmed();
    else if (IssueInviteSheet *sheet = issueSheet(false))
        email = sheet->emailField()->text().trimmed();
    // Without an "@" there is no address to hide among others, as with a field still empty, and
    // nothing is added.
    if (!email.contains(u'@'))
        co_return;
    // The check's page and one more.
    constexpr int kPastCap = 51;
    for (int i = 0; i < kPastCap; ++i) {
        const QString id = uuidText(QUuid::createUuid());
        m_directory->invites.append(QJsonObject{{"invite_id", id},
                                                {"tenant_id", uuidText(m_directory->tenant()).toLower()},
                                                {"email", QStringLiteral("c%1.%2").arg(i).arg(email)},
                                                {"full_name", QStringLiteral("Colleague's guest")},
                                                {"created_at", QStringLiteral("2098-01-01T00:00:%1Z").arg(i, 2, 10, QLatin1Char('0'))},
                                                {"expires_at", "2099-01-01T00:00:00Z"},
                                                {"delivery_status", "sent"},
                                                {"is_expired", false}});
        // Every id is marked as the colleague's, while the change is noted once for the whole lot,
        // under "invites" and with no id.
        m_colleagueInvites.insert(id);
    }
    m_colleague.push_back({QStringLiteral("invites"), QString(), step()});
    co_return;
}

QCoro::Task<void> DirectoryActionsWalkStore::colleagueRevokes(WalkRandom &random)
{
    if (m_directory->invites.isEmpty())
        co_return;
    // Any held invite may be hit: the operator's, the colleague's own, or one already revoked,
    // which then just gets the fixed time again. The reference points into the list, so nothing
    // may be added or removed while it is in use.
    QJsonObject &invite = m_directory->invites[random.below(int(m_directory->invites.size()))];
    invite.insert("revoked_at", "2026-03-01T00:00:00.000Z");
    invite.insert("delivery_status", "revoked");
    m_colleague.push_back({QStringLiteral("invite"), textOf(invite.value("invite_id")), step()});
    co_return;
}

QCoro::Task<void> DirectoryActionsWalkStore::colleagueDeletesInvite(WalkRandom &random)
{
    if (m_directory->invites.isEmpty())
        co_return;
    // A random invite is the fallback. It stands when no request is being answered, and also when
    // the request names no invite or one that is not held.
    qsizetype at = random.below(int(m_directory->invites.size()));
    // Inside a write that names an invite: that invite.
    if (insideOf()) {
        const QString named = QJsonDocument::fromJson(insideOf()->body).object().value("p_invite_id").toString();
        for (qsizetype i = 0; i < m_directory->invites.size(); ++i) {
            // An empty name is ruled out first, as it would equal the id of a row that has none.
            // Case is ignored in the comparison, so the two sides may write the id differently.
            if (!named.isEmpty() && textOf(m_directory->invites.at(i).value("invite_id")).compare(named, Qt::CaseInsensitive) == 0)
                at = i;
        }
    }
    // The id must be noted before the row is removed, because afterwards `at` points to the next
    // row or past the end.
    m_colleague.push_back({QStringLiteral("invite"), textOf(m_directory->invites.at(at).value("invite_id")), step()});
    m_directory->invites.removeAt(at);
    // Remembered so that a missing invite is not blamed on the operator: the judges let it pass
    // when this step is the press's own or later.
    m_inviteDeletedAt = step();
    co_return;
}

QCoro::Task<void> DirectoryActionsWalkStore::colleagueExpires(WalkRandom &random)
{
    if (m_directory->invites.isEmpty())
        co_return;
    QJsonObject &invite = m_directory->invites[random.below(int(m_directory->invites.size()))];
    // Puts the expiry a day before the current time. The row's "is_expired" and "delivery_status"
    // keep their values, so the change shows in the time alone.
    invite.insert("expires_at", QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate));
    m_colleague.push_back({QStringLiteral("invite"), textOf(invite.value("invite_id")), step()});
    co_return;
}

// Checks what the Invites page shows at rest: the badge of expired invites and the order of the
// rows. While the store is loading invites the rows may lag behind, so these two checks are left
// out.
void DirectoryActionsWalkStore::heldOnScreen(WalkChecks &checks)
{
    m_screens.checkSteady(checks);
    if (InvitesView *page = m_screens.onScreen<InvitesView>(); page && !m_store.invitesLoading()) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QString newer;
        for (InviteRowView *row : page->rows()) {
            const MemberInvite &invite = row->invite();
            const std::optional<QDateTime> expires = parseIsoDateTime(invite.expiresAt);
            auto *badge = row->findChild<InviteStatusBadge *>();
            // A claimed or revoked invite is exempt, whatever its expiry. So is one whose expiry
            // cannot be parsed, and a row without a badge.
            if (badge && !invite.claimedAt && !invite.revokedAt && expires && *expires < now)
                checks.expect(WalkRule::shownIsTrue, badge->text() == QLatin1String("Expired"),
                              QStringLiteral("the invite to %1 expired on %2 and reads \"%3\"")
                                  .arg(invite.email, invite.expiresAt, badge->text()));
            // Newest first, as the service lists them.
            const QString created = textOf(inviteRow(invite.inviteId) ? inviteRow(invite.inviteId)->value("created_at")
                                                                      : QJsonValue());
            // The times are compared as text, which follows their order as long as they share one
            // layout: "2026-02-01T00:00:00Z" sorts before "2098-01-01T00:00:07Z". Equal times may
            // come in either order.
            if (!newer.isEmpty() && !created.isEmpty())
                checks.expect(WalkRule::shownIsTrue, created <= newer,
                              QStringLiteral("the invite to %1 made %2 is listed below one made %3")
                                  .arg(invite.email, created, newer));
            if (!created.isEmpty())
                newer = created;
        }
    }
}

// Gathers the visible label texts under all of the screens' roots, so judgeHidden finds a message
// wherever it is shown.
QStringList DirectoryActionsWalkStore::shownTexts()
{
    DirectoryWalkScreens::look();
    QStringList texts;
    for (QWidget *root : m_screens.roots()) {
        for (QLabel *label : root->findChildren<QLabel *>()) {
            if (label->isVisibleTo(root->window()) && !label->text().isEmpty())
                texts.append(label->text());
        }
    }
    return texts;
}

void DirectoryActionsWalkStore::judgeHidden(const ActionPress &press, const QString &what, WalkChecks &checks)
{
    QStringList failed;
    if (press.kind == ActionPress::Kind::batch) {
        for (const auto &[name, email] : press.invited) {
            bool sent = false;
            for (const QJsonObject &row : m_directory->invites) {
                // Sent means that an invite to exactly this address has "delivered_at" and is not
                // the colleague's. A colleague's mailed invite to the same address therefore does
                // not hide the batch's failure.
                if (textOf(row.value("email")) == email && row.contains("delivered_at")
                    && !m_colleagueInvites.contains(textOf(row.value("invite_id"))))
                    sent = true;
            }
            if (!sent)
                failed.append(name);
        }
    } else if (press.error) {
        failed.append(*press.error);
    }
    // After a deletion since the batch began, a missing row no longer proves that nothing was
    // sent, so the batch is not judged.
    if (failed.isEmpty() || (press.kind == ActionPress::Kind::batch && m_inviteDeletedAt >= press.step))
        return;
    const QStringList texts = shownTexts();
    // One text is enough: a general word such as "failed", "unconfirmed" or "skipped", or the name
    // or error of any one failure. It need not name them all.
    const bool said = std::any_of(texts.cbegin(), texts.cend(), [&](const QString &text) {
        return text.contains(QStringLiteral("failed")) || text.contains(QStringLiteral("unconfirmed"))
            || text.contains(QStringLiteral("skipped"))
            || std::any_of(failed.cbegin(), failed.cend(), [&](const QString &f) { return text.contains(f); });
    });
    checks.expect(WalkRule::shownIsTrue, said,
                  QStringLiteral("%1 was closed while it sent; %2 did not go out (%3), and nothing on screen says so")
                      .arg(what)
                      .arg(failed.size())
                      .arg(failed.join(QStringLiteral(", "))));
}

// Compares what the sheet said of one typed invite with the requests that were applied and the
// invites now held. The order of the cases matters: shown made first, then the question about a
// found invite, then a plain refusal. Other unclear answers are held just to the rule of one
// issue.
void DirectoryActionsWalkStore::judgeIssue(const ActionPress &press, const QString &what, WalkChecks &checks)
{
    const std::vector<const WalkLedger::Answered *> issued = appliedOf(press, DirectoryService::kIssueInviteProcedure);
    std::vector<const WalkLedger::Answered *> own;
    // The applied issues are narrowed to this address, because other requests may have been
    // answered during the press.
    for (const WalkLedger::Answered *a : issued) {
        if (a->body.value("p_email").toString().trimmed().toLower() == press.email.trimmed().toLower())
            own.push_back(a);
    }
    checks.expect(WalkRule::once, own.size() <= 1, what + QStringLiteral(" was issued %1 times").arg(own.size()));
    if (press.result) {
        // Shown made: an invite holds every field as the issue sent it.
        const WalkLedger::Answered *sent = own.empty() ? nullptr : own.front();
        const QJsonObject *invite = nullptr;
        for (const QJsonObject &row : m_directory->invites) {
            // With an applied request the address must match exactly as sent. Without one there is
            // just the typed text to go by, so blanks at the ends and case are ignored.
            const QString email = textOf(row.value("email"));
            const bool same = sent ? email == sent->body.value("p_email").toString()
                                   : email.trimmed().toLower() == press.email.trimmed().toLower();
            // The newest of the operator's own that is not revoked.
            const auto rank = [this](const QJsonObject &r) {
                // Ranks from 3 to 0: the operator's own live invite 2 + 1 = 3, the operator's
                // revoked one 2, the colleague's live one 1, the colleague's revoked one 0. Since
                // equal ranks replace, the later row wins, which is the newer one where rows are
                // appended.
                return (m_colleagueInvites.contains(textOf(r.value("invite_id"))) ? 0 : 2) + (r.contains("revoked_at") ? 0 : 1);
            };
            if (same && (!invite || rank(row) >= rank(*invite)))
                invite = &row;
        }
        // If an invite was deleted in this step or later, its absence proves nothing about the
        // press.
        if (!invite && m_inviteDeletedAt >= press.step)
            return;
        if (!invite) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the stand-in holds no such invite"));
            return;
        }
        // Kept as the operator's when asked: the colleague's invite may be
        // the one kept, mailed once.
        if (!sent && press.keptFound) {
            // Counts the mail requests that carry this invite's id. Keeping a found invite issues
            // nothing new, so the mail is the one effect to check, and it must have gone exactly
            // once.
            const QString id = textOf(invite->value("invite_id"));
            int mails = 0;
            for (const auto &call : m_standIn.functions().calls(QString::fromLatin1(DirectoryService::kInviteMailFunction))) {
                if (call.request.jsonBody().toObject().value(QStringLiteral("invite_id")).toString() == id)
                    ++mails;
            }
            if (!press.error && !press.overlapped)
                checks.expect(WalkRule::once, mails == 1,
                              what + QStringLiteral(" kept as the matching invite, and its e-mail went %1 times").arg(mails));
            return;
        }
        // Settled by a check: the colleague's invite to the address is no receipt.
        if (!sent && m_colleagueInvites.contains(textOf(invite->value("invite_id")))) {
            // Both branches fail; they differ in the message. The same name means the check took
            // the colleague's invite for a match, another name means it did so although the names
            // differ. A press without a name is compared as an empty one.
            if (invite->value("full_name").toString() == press.fullName.value_or(QString()))
                checks.fail(WalkRule::shownIsTrue,
                            what + QStringLiteral(" shown made, and the only invite to it is the colleague's of the same name"));
            else
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the only invite to it is the colleague's"));
            return;
        }
        // The name is compared with the value in the request, not with the typed text. It is left
        // out if the colleague changed this invite since the press.
        if (sent && !colleagueChanged(QStringLiteral("invite"), textOf(invite->value("invite_id")), press.step)) {
            checks.expect(WalkRule::shownIsTrue, invite->value("full_name") == sent->body.value("p_full_name"),
                          QStringLiteral("%1 shown made, and its name is \"%2\", not \"%3\" as sent")
                              .arg(what, textOf(invite->value("full_name")), textOf(sent->body.value("p_full_name"))));
        }
        // The mail: shown gone out only when it did.
        if (!press.error && !press.overlapped) {
            checks.expect(WalkRule::shownIsTrue, invite->contains("delivered_at"),
                          what + QStringLiteral(" shown sent, and its e-mail never went out"));
        }
    } else if (press.error && *press.error == QString::fromUtf8(WriteOutcome::kUnclearFoundText) && !press.overlapped) {
        // Asked whether an invite as sent is the operator's: none of the
        // colleague's went out meanwhile as the operator's.
        for (const QJsonObject &row : m_directory->invites) {
            // Looks at the colleague's invites to this address. While the question stands
            // unanswered, none of them may have "delivered_at".
            if (m_colleagueInvites.contains(textOf(row.value("invite_id")))
                && textOf(row.value("email")).trimmed().toLower() == press.email.trimmed().toLower())
                checks.expect(WalkRule::shownIsTrue, !row.contains("delivered_at"),
                              what + QStringLiteral(" asked whether a matching invite is the operator's, and mailed the colleague's"));
        }
    } else if (press.error && !unclearText(press.error) && !press.overlapped) {
        // A clear refusal must mean that no issue to this address was applied. Unclear texts do
        // not get here, as they claim nothing.
        checks.expect(WalkRule::shownIsTrue, own.empty(),
                      what + QStringLiteral(" was made, and shown not made: ") + *press.error);
    }
}

// Judges each contact of a batch by itself, from its own error line and its own address. No line
// for a contact means that the sheet counted it as sent.
void DirectoryActionsWalkStore::judgeBatch(const ActionPress &press, const QString &what, WalkChecks &checks)
{
    for (const auto &[name, email] : press.invited) {
        if (m_lastPress.value(QStringLiteral("issue:") + email.trimmed().toLower()) != press.serial)
            continue;
        QString line;
        for (const QString &error : press.batch.errors) {
            // The lines read "name: reason". The name and the two characters after it are cut off,
            // so "First Guest: no email" leaves "no email".
            if (error.startsWith(name + QStringLiteral(": ")))
                line = error.mid(name.size() + 2);
        }
        int issued = 0;
        for (const WalkLedger::Answered *a : appliedOf(press, DirectoryService::kIssueInviteProcedure))
            issued += a->body.value("p_email").toString() == email ? 1 : 0;
        const QString who = what + QStringLiteral(": ") + email;
        checks.expect(WalkRule::once, issued <= 1, who + QStringLiteral(" was issued %1 times").arg(issued));
        // The newest of the operator's own, revoked since or not (a revoke is a press of its own).
        const QJsonObject *invite = nullptr;
        // A live invite replaces what was found before, and a revoked one is taken just when
        // nothing has been found yet. A revoked row followed by a live one gives the live one; the
        // other way round the live one stays.
        for (const QJsonObject &row : m_directory->invites) {
            if (textOf(row.value("email")) == email && !m_colleagueInvites.contains(textOf(row.value("invite_id")))
                && (!invite || !row.contains("revoked_at")))
                invite = &row;
        }
        // "could not be sent" speaks of the e-mail, so an invite must exist in that case as well
        // as for an empty line. Just the empty line also claims that the mail went out.
        if (line.isEmpty() || line.contains(QStringLiteral("could not be sent"))) {
            // Gone since the press: the colleague's deletion, not the batch's doing.
            if (!invite && m_inviteDeletedAt >= press.step)
                continue;
            if (!invite) {
                checks.fail(WalkRule::shownIsTrue, who + QStringLiteral(" shown invited, and no invite of it is held"));
                continue;
            }
            if (line.isEmpty())
                checks.expect(WalkRule::shownIsTrue, invite->contains("delivered_at"),
                              who + QStringLiteral(" shown sent, and its e-mail never went out"));
        } else if (!line.contains(QStringLiteral("did not arrive")) && !line.contains(QStringLiteral("could not be confirmed"))
                   && !line.startsWith(QStringLiteral("active invite exists")) && !line.startsWith(QStringLiteral("already"))
                   && !line.startsWith(QStringLiteral("no email"))) {
            // What is left is a definite failure, so no issue may have been applied. The reasons
            // ruled out above are either unclear answers or contacts that were passed over, and
            // they are not judged here.
            checks.expect(WalkRule::shownIsTrue, issued == 0, who + QStringLiteral(" was invited, and shown failed: ") + line);
        }
    }
}

// Gives null until the shown sheet has a dialog with a visible delete button, so answerOnPage can
// poll it and then press what it returns.
QAbstractButton *DirectoryActionsWalkStore::deleteInviteButton()
{
    SheetHost *sheet = m_screens.shownSheet();
    if (!sheet || !sheet->dialog())
        return nullptr;
    for (QAbstractButton *button : sheet->dialog()->findChildren<QAbstractButton *>(QStringLiteral("confirmDelete"))) {
        if (button->isVisibleTo(sheet->dialog()))
            return button;
    }
    return nullptr;
}

void DirectoryActionsWalkStore::judgeInviteAnswer(const ActionPress &press, const QString &what, WalkChecks &checks)
{
    const QJsonObject *invite = inviteRow(press.inviteId);
    // The delete is judged first because a missing row is its expected outcome. For the revoke and
    // the resend a missing row leaves nothing to compare.
    if (press.kind == ActionPress::Kind::removeInvite) {
        // Gone is the delete's own doing unless the colleague deleted it meanwhile.
        if (press.result)
            checks.expect(WalkRule::shownIsTrue, !invite, what + QStringLiteral(" shown made, and the stand-in still holds it"));
        else if (press.error && !unclearText(press.error) && !press.overlapped && !press.goneBefore
                 && !colleagueChanged(QStringLiteral("invite"), press.inviteId, press.step))
            checks.expect(WalkRule::shownIsTrue, invite != nullptr,
                          what + QStringLiteral(" was made, and shown not made: ") + *press.error);
        return;
    }
    // A change by the colleague since the press makes the row's state no evidence of the
    // operator's doing.
    if (!invite || colleagueChanged(QStringLiteral("invite"), press.inviteId, press.step))
        return;
    const bool revoke = press.kind == ActionPress::Kind::revoke;
    // A revoke is held when the mark is there. A resend is held when the time differs from the one
    // noted before the press: empty before and a time now means it was made, the same time in both
    // means it was not.
    const bool held = revoke ? invite->contains("revoked_at") : textOf(invite->value("resent_at")) != press.resentBefore;
    if (press.result) {
        // When the press failed, a revoke of an invite that was revoked already is not judged,
        // since the mark would be there either way.
        checks.expect(WalkRule::shownIsTrue, held, what + QStringLiteral(" shown made, and the stand-in does not hold it"));
    } else if (press.error && !unclearText(press.error) && !(revoke && press.revokedBefore) && !press.overlapped) {
        // A re-send whose e-mail did not go out is still marked re-sent.
        const bool mailOnly = !revoke && press.error->startsWith(QStringLiteral("The invite was marked as re-sent"));
        if (!mailOnly)
            checks.expect(WalkRule::shownIsTrue, !held, what + QStringLiteral(" was made, and shown not made: ") + *press.error);
    }
}

const QJsonObject *DirectoryActionsWalkStore::inviteRow(const QString &id) const
{
    for (const QJsonObject &row : m_directory->invites) {
        if (textOf(row.value("invite_id")) == id)
            return &row;
    }
    return nullptr;
}

} // namespace orvo::test::directory_actions_walk
