// The Settings walk's presses on the pages in the shell: the team, the domain
// form and its steps, the brand cards.
#include "settings/SettingsWalkStore.h"

#include <QCoreApplication>

namespace orvo::test::settings_walk {

// Only buttons the operator could press right now are returned, held as QPointers so that one
// deleted before the press reads as null instead of dangling. With no team page the list is empty.
QList<QPointer<QAbstractButton>> SettingsWalkStore::screenRowButtons(const QString &rowPrefix) const
{
    QList<QPointer<QAbstractButton>> out;
    TeamView *page = m_screen->team();
    if (!page)
        return out;
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        QWidget *row = button->parentWidget();
        // The climb starts at the parent, so the button's own name does not count here. A button
        // outside a matching row climbs to the top, ends on null and is left out.
        while (row && !row->objectName().startsWith(rowPrefix))
            row = row->parentWidget();
        if (row)
            out.append(button);
    }
    return out;
}

// Walks up from the button itself to the nearest widget whose name carries the prefix and returns
// the rest: "member:42" with the prefix "member:" gives "42". No match gives an empty string.
QString SettingsWalkStore::rowIdOf(QAbstractButton *button, const QString &rowPrefix)
{
    for (QWidget *row = button; row; row = row->parentWidget()) {
        if (row->objectName().startsWith(rowPrefix))
            return row->objectName().mid(rowPrefix.size());
    }
    return {};
}

// Polls the predicate every 5 ms and suspends between looks, so the work it waits for can run on.
// There is no deadline here: a predicate that stays true keeps the step waiting. It is taken by
// value because the coroutine needs it alive across its suspensions.
QCoro::Task<void> SettingsWalkStore::whileBusy(std::function<bool()> busy)
{
    while (busy()) {
        QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
        co_await std::move(pause);
    }
    // The store can be done before the widgets have caught up. Handling one event may post
    // another, hence several passes before a caller reads the page.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The shared ending for a press with nothing special to judge: press, wait, then hand the outcome
// to land. The caller fills in the outcome first, heldBefore included, since after the press that
// state can no longer be read.
QCoro::Task<void> SettingsWalkStore::pressThenLand(QPointer<QAbstractButton> button, K kind, Outcome outcome,
                                                   std::function<bool()> busy)
{
    // Counted even if the press then fails, while the count per kind below goes up only for a
    // press that was made.
    ++m_screenPresses;
    // A press that could not be made sent nothing: no outcome to judge.
    if (!walkPress(button))
        co_return;
    // The number is kept from before the wait, because another press of the same kind may raise
    // the count while this one is suspended.
    const int press = ++m_presses[kind];
    QCoro::Task<void> waiting = whileBusy(std::move(busy));
    co_await std::move(waiting);
    // The operator's own press may move the page (an editor that closes
    // gives the focus back to it): where the operator is now.
    m_screen->noteScroll();
    // A slot without an outcome counts as not applied.
    const std::optional<WriteOutcome> &ended = m_store.slot(kind).outcome();
    land(std::move(outcome), kind, ended && ended->isApplied(), press);
}

QCoro::Task<void> SettingsWalkStore::screenPage(WalkRandom &r)
{
    static const SettingsSubarea pages[] = {SettingsSubarea::team, SettingsSubarea::organisation,
                                            SettingsSubarea::sendingAndDomains};
    // The bound has to match the length of the array above, as the draw is used as its index.
    m_screen->showPage(pages[r.below(3)]);
    // Nothing is awaited here. This statement is what makes the function a coroutine, so that it
    // yields a task like the other steps.
    co_return;
}

// Brings up the team page and the form if needed, then types into it without suspending. Null
// means there is nothing to press. The email comes back as the plain address, without the spaces
// that may be typed around it, and can be set even when the result is null.
QPointer<InviteForm> SettingsWalkStore::typedInviteForm(WalkRandom &r, QString &email)
{
    if (m_screen->left().page != SettingsSubarea::team)
        m_screen->showPage(SettingsSubarea::team);
    TeamView *page = m_screen->team();
    if (!page)
        return {};
    if (!m_screen->inviteForm()) {
        auto *open = page->findChild<QAbstractButton *>(QStringLiteral("teamInvite"));
        if (!open || !open->isEnabled())
            return {};
        if (!walkPress(open))
            return {};
        // The result of the wait is not looked at, because the form is fetched again below and a
        // null one ends the step.
        waitUntil([this] { return m_screen->shownInviteForm() != nullptr; }, kStandInFinishes);
    }
    QPointer<InviteForm> form = m_screen->shownInviteForm();
    if (!form)
        return {};
    // The serial goes up before use, so no two forms share an address: after 11 comes
    // walk.12@orvo-tovel.test. A form that turns out not to be sendable still uses up its number.
    email = QStringLiteral("walk.%1@orvo-tovel.test").arg(++m_serial);
    walkTypeInto(form->emailField(), r.chance(30) ? QStringLiteral("  ") + email + QStringLiteral(" ") : email);
    walkTypeInto(form->nameField(), walk_values::text(r, 80, true));
    // The role, and for an operator the modules offered, as the operator
    // picks them (drawn apart, so the step's later draws stay as they were).
    WalkRandom picks(std::uint64_t(m_serial), 0x7e11);
    if (picks.chance(50)) {
        if (OrvoSegmentButton *segment = form->rolePicker()->segment(picks.below(2)))
            walkPress(segment);
    }
    // The form may lack a toggle for a key or keep it hidden, so each is checked before it is
    // drawn for and pressed.
    for (const QString &key : grantableModuleKeys()) {
        QAbstractButton *toggle = form->moduleToggle(key);
        if (toggle && toggle->isVisible() && picks.chance(25))
            walkPress(toggle);
    }
    m_screen->noteTyping();
    // The typed text stays in the open form in this case, and the caller sends nothing.
    if (!form->sendButton()->isEnabled())
        return {};
    return form;
}

QCoro::Task<void> SettingsWalkStore::screenInvite(WalkRandom &r)
{
    QString email;
    QPointer<InviteForm> form = typedInviteForm(r, email);
    if (!form)
        co_return;
    // Some invites are pressed twice in a row. The result is dropped, as pressInviteForm has
    // already recorded what there is to judge.
    QCoro::Task<bool> sending = pressInviteForm(form, email, r.chance(30));
    co_await std::move(sending);
}

// Returns the open form only if it can be pressed again as it stands: an address is remembered,
// the button is on, no invite is running and the field still holds that address. The field is
// trimmed and lowered first, so "  walk.7@orvo-tovel.test " matches walk.7@orvo-tovel.test.
QPointer<InviteForm> SettingsWalkStore::unsentInviteForm() const
{
    QPointer<InviteForm> left = m_screen->inviteForm();
    if (!left || !m_unsentInvite || !left->sendButton()->isEnabled() || m_store.inviteInProgress()
        || SettingsState::trimmedInviteText(left->emailField()->text()).toLower() != *m_unsentInvite)
        return {};
    return left;
}

QCoro::Task<void> SettingsWalkStore::screenInviteAgain()
{
    if (QPointer<InviteForm> left = unsentInviteForm()) {
        // The address is passed by value, which matters here: pressInviteForm overwrites
        // m_unsentInvite at its end and still uses its own copy during the wait.
        QCoro::Task<bool> again = pressInviteForm(left, *m_unsentInvite, false);
        co_await std::move(again);
    }
}

// Sends an invite whose write is applied although its answer never says so. A form left over from
// an earlier invite goes first, and then no fault is set up.
QCoro::Task<void> SettingsWalkStore::screenInviteLost(WalkRandom &r)
{
    // The form still holds an address whose invite did not end sent (the
    // session paused after it, and is back): pressed again as it is.
    if (unsentInviteForm()) {
        QCoro::Task<void> again = screenInviteAgain();
        co_await std::move(again);
        co_return;
    }
    // Picks between two losses. In one the write is answered with a 504 and the reads of the
    // invites fail as well. In the other the connection is dropped after the write and the reads
    // still work.
    const bool checkFails = r.chance(70);
    QString email;
    QPointer<InviteForm> form = typedInviteForm(r, email);
    if (!form)
        co_return;
    using localbackend::Fault;
    // Collects the id of each fault, also the one added later by the handler, so that all of them
    // can be taken out at the end.
    std::vector<quint64> faults;
    const localbackend::RequestMatch write = StandIn::rpcMatch(QLatin1String(SettingsService::kInviteTeamMember));
    faults.push_back(m_standIn.addFault(
        write, checkFails ? Fault::applyThenRespond(walk_detail::postgrestError(504, "", "Gateway time-out."))
                          : Fault::applyThenDrop()));
    // From the write's arrival on, until the press ends, every read of the
    // invites fails: the check cannot read.
    QObject readsFail;
    // The local QObject is the context of the connection, so this handler can be disconnected
    // through it without touching other listeners of the backend.
    if (checkFails)
        QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestReceived, &readsFail,
                         [this, write, &faults, &readsFail](const localbackend::HttpRequest &request) {
                             // Reads that come before the write must still succeed, so other
                             // requests pass by untouched.
                             if (!write.matches(request))
                                 return;
                             faults.push_back(m_standIn.addFault(
                                 StandIn::rpcMatch(QLatin1String(SettingsService::kListTeamInvites)),
                                 Fault::respond(walk_detail::postgrestError(500, "XX000", "Failed for the walk.")).persistent()));
                             // One write is enough. Left connected, a second matching write would
                             // add another persistent fault.
                             QObject::disconnect(&m_standIn.backend(), nullptr, &readsFail, nullptr);
                         });
    QCoro::Task<bool> sending = pressInviteForm(form, email, false);
    co_await std::move(sending);
    // Needed when the write never arrived, for example because the press could not be made: the
    // handler is then still connected and refers to locals of this step. It goes before the loop,
    // so nothing can be appended to the list while it is walked.
    QObject::disconnect(&m_standIn.backend(), nullptr, &readsFail, nullptr);
    for (quint64 fault : faults)
        m_standIn.removeFault(fault);
    // Not shown sent, the form keeps the address: a later step presses it
    // again (judged apart, after this press's look).
}

// Presses the form, waits for the invite to end, checks what the form shows and lands the outcome.
// True only if the store ended with an applied write; a press that could not be made gives false
// and lands nothing.
QCoro::Task<bool> SettingsWalkStore::pressInviteForm(QPointer<InviteForm> form, QString email, bool twice)
{
    // The raw text, spaces included, is kept, because the later check asks whether the form still
    // shows exactly what was typed.
    const QString typed = form->emailField()->text();
    // Recorded before the press, so the list also holds addresses whose press was then not made.
    m_invited.append(email);
    Outcome outcome;
    outcome.what = QStringLiteral("the form's invite");
    // These marks are taken before the press, so that what answers, reads and requests came after
    // it can be told from what was there already.
    const std::size_t from = ledger().answered.size();
    const std::size_t readsFrom = ledger().reads.size();
    const quint64 sentAfter = lastRequestId();
    const int startedAt = step();
    outcome.held = [this, email, from] { return inviteHeld(email, from); };
    // A form that has been deleted counts as no longer holding the text.
    outcome.typed = [form, typed] { return form && form->emailField()->text() == typed; };
    // Two quick presses are treated as one as soon as at least one of them was made: one outcome
    // and one number.
    const bool pressed = twice ? walkPressTwice(form->sendButton()) > 0 : walkPress(form->sendButton());
    // A press that could not be made (a sheet over the form) sent nothing: no
    // outcome of its own to judge.
    if (!pressed)
        co_return false;
    // Both numbers are compared after the wait. If either has moved on, another press came in
    // between and the form's state can no longer be put down to this one.
    const int press = ++m_presses[K::invite];
    const int screenPress = ++m_screenPresses;
    QCoro::Task<void> waiting = whileBusy([this] { return m_store.inviteInProgress(); });
    co_await std::move(waiting);
    // The invite's absence can serve as proof only if the walk is still on the step it started on
    // and the evidence since the press allows the check.
    outcome.provable = startedAt == step() && inviteAbsentAndCheckable(email, from, readsFrom, sentAfter);
    const std::optional<WriteOutcome> &ended = m_store.slot(K::invite).outcome();
    const bool saved = ended && ended->isApplied();
    // What the form says: closed once sent, else its note or its line.
    if (screenPress == m_screenPresses && press == m_presses[K::invite]) {
        // Closed means the form was deleted or the screen now has another one or none. The rule
        // goes both ways: a sent invite must close the form, and an unsent one must leave it open.
        const bool closed = !form || m_screen->inviteForm() != form.data();
        m_screenFaults.expect(WalkRule::shownIsTrue, closed == saved,
                              QStringLiteral("the invite form %1 after an invite %2")
                                  .arg(closed ? QStringLiteral("closed") : QStringLiteral("stayed"),
                                       saved ? QStringLiteral("sent") : QStringLiteral("not sent")));
        // Checked only when the store has an outcome to tell of. An error line or a note will do,
        // but not silence.
        if (!closed && ended && !saved)
            m_screenFaults.expect(WalkRule::shownIsTrue, !form->errorText().isEmpty() || !form->noteText().isEmpty(),
                                  QStringLiteral("the invite form says nothing of \"") + ended->message() + u'"');
        if (closed)
            m_screen->left().inviteOpen = false;
    }
    // A failed invite leaves its address for a later step to press again; a sent one clears it, so
    // unsentInviteForm finds nothing.
    m_unsentInvite = saved ? std::nullopt : std::optional<QString>(email);
    land(std::move(outcome), K::invite, saved, press);
    co_return saved;
}

// The invite rows are painted by a list and are not widgets, so screenRowButtons does not serve
// here. A row and one of its actions are drawn from the model, and the press is made by invite id.
QCoro::Task<void> SettingsWalkStore::screenInviteRow(WalkRandom &r)
{
    if (!m_screen->onPage(SettingsSubarea::team))
        co_return;
    // A row in sight, one of its painted actions clicked: none while they are off.
    TeamInvitesList *list = invitesListIn(*m_screen->team());
    if (!list || !list->actionsOn())
        co_return;
    const QList<int> inSight = invitesRowsInSight(*list);
    if (inSight.isEmpty())
        co_return;
    const int row = inSight.at(r.below(int(inSight.size())));
    // The id is kept instead of the row number, because the list can change between the draw and
    // the moment the outcome is judged.
    const QString id = list->invitesModel()->inviteAt(row).id;
    const QList<InviteRowAction> offered = inviteRowActions(list->invitesModel()->inviteAt(row));
    const InviteRowAction action = offered.at(r.below(int(offered.size())));
    const QString label = inviteActionLabel(action);
    const auto stored = [this, id]() -> std::optional<QJsonObject> {
        for (const QJsonObject &row : rows("orvo_tenant_team_invites")) {
            if (row.value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                return row;
        }
        return std::nullopt;
    };
    Outcome outcome;
    outcome.what = QStringLiteral("the row's ") + label + QStringLiteral(" of invite ") + id;
    // A revoke holds if the row is gone or its status is anything but pending, so a delete that
    // follows does not make the revoke look undone.
    if (label.contains(QStringLiteral("REVOKE")))
        outcome.held = [stored] { return !stored() || stored()->value(QStringLiteral("status")).toString() != QLatin1String("pending"); };
    else if (label.contains(QStringLiteral("DELETE")))
        outcome.held = [stored] { return !stored().has_value(); };
    else // a mail sent again leaves nothing to read but the function's answer
        outcome.held = [this, id, from = ledger().answered.size()] {
            // Only answers from the marked position on count, and only successful ones for this
            // invite, so an earlier resend of the same invite does not pass for this one.
            for (std::size_t i = from; i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                if (a.path.endsWith(QLatin1String(SettingsService::kSendTeamInvite)) && a.status >= 200 && a.status < 300
                    && a.body.value(QStringLiteral("invite_id")).toString().compare(id, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        };
    // A resend is left out because its check looks only at answers from here on, so there is no
    // earlier state to find. For the others it tells whether the row was already as wanted before
    // the press.
    outcome.heldBefore = !label.contains(QStringLiteral("RESEND")) && outcome.held();
    // A press that could not be made (the invite sheet over the page) sent
    // nothing: no outcome of its own to judge.
    if (!walkPressInviteAction(*m_screen->team(), id, action))
        co_return;
    // The key is lowered so that one invite counts under one key, however its id is written.
    if (label.contains(QStringLiteral("DELETE")))
        ++m_inviteDeletes[id.toLower()];
    const int press = ++m_presses[K::teamAction];
    ++m_screenPresses;
    const std::size_t from = ledger().answered.size();
    QCoro::Task<void> waiting = whileBusy([this] { return m_store.actionInProgress(); });
    co_await std::move(waiting);
    // Once: the press sent one mail at most, however its answer went.
    if (label.contains(QStringLiteral("RESEND")))
        outcome.once = [this, from, to = ledger().answered.size(), id] {
            // Counts the mail requests answered for this invite whatever their status, so a failed
            // one followed by a second already makes two. The upper end is fixed after the wait,
            // which keeps later resends out.
            int mails = 0;
            for (std::size_t i = from; i < to; ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                mails += a.path.endsWith(QLatin1String(SettingsService::kSendTeamInvite))
                         && a.body.value(QStringLiteral("invite_id")).toString().compare(id, Qt::CaseInsensitive) == 0;
            }
            return mails <= 1;
        };
    const std::optional<WriteOutcome> &ended = m_store.slot(K::teamAction).outcome();
    land(std::move(outcome), K::teamAction, ended && ended->isApplied(), press);
}

// Takes two presses: a button in a member's row, then the button of the sheet that asks again.
// Only the second one is counted and judged.
QCoro::Task<void> SettingsWalkStore::screenRemoveMember(WalkRandom &r)
{
    if (!m_screen->onPage(SettingsSubarea::team))
        co_return;
    const QList<QPointer<QAbstractButton>> buttons = screenRowButtons(QStringLiteral("member:"));
    if (buttons.isEmpty())
        co_return;
    QPointer<QAbstractButton> button = buttons.at(r.below(int(buttons.size())));
    // Read before the press, because the row and its button may be gone afterwards.
    const QString userId = rowIdOf(button, QStringLiteral("member:"));
    if (!walkPress(button))
        co_return;
    TeamView *page = m_screen->team();
    waitUntil([page] { return page && page->removalSheet()->isShown(); }, kStandInFinishes);
    // Any enabled button in the row can have been drawn. One that brings up no removal sheet gives
    // null here, and the step ends without an outcome.
    auto *sheet = page && page->removalSheet()->isShown() && page->removalSheet()->dialog()
        ? page->removalSheet()->dialog()->findChild<OrvoRemovalSheet *>()
        : nullptr;
    if (!sheet)
        co_return;
    // Now and then the operator thinks again.
    if (r.chance(20)) {
        walkPress(sheet->backButton());
        co_return;
    }
    // Held in a local of the coroutine, so it is let go only after the awaited press below has
    // landed.
    const std::shared_ptr<void> out = pressOf(QStringLiteral("member:") + userId.toLower());
    Outcome outcome;
    outcome.what = QStringLiteral("the page's removal of ") + userId;
    outcome.held = [this, userId] { return !memberStored(userId); };
    outcome.heldBefore = outcome.held();
    outcome.colleagueSince = byRightOf(QStringLiteral("colleague-members"));
    QCoro::Task<void> pressing
        = pressThenLand(sheet->removeButton(), K::teamAction, std::move(outcome), [this] { return m_store.actionInProgress(); });
    co_await std::move(pressing);
}

// Opens the domain form if it is not in sight, types a domain with a sender and reply-to, and
// saves. The result is judged against the stored row, the typed text and the number of saves made.
QCoro::Task<void> SettingsWalkStore::screenDomainForm(WalkRandom &r)
{
    if (!m_screen->onPage(SettingsSubarea::sendingAndDomains))
        co_return;
    SendingDomainSection *section = m_screen->sending();
    if (!section)
        co_return;
    if (!section->form() || !section->form()->isVisible()) {
        QAbstractButton *open = section->findChild<QAbstractButton *>(QStringLiteral("sendingConfigure"));
        // Only one of the two openers needs to be in sight, so the edit button is tried when the
        // configure button is missing or hidden.
        if (!open || !open->isVisible())
            open = section->findChild<QAbstractButton *>(QStringLiteral("sendingEdit"));
        if (!open || !open->isVisible() || !open->isEnabled())
            co_return;
        if (!walkPress(open))
            co_return;
        waitUntil([this] { return m_screen->sending() && m_screen->sending()->form() && m_screen->sending()->form()->isVisible(); },
                  kStandInFinishes);
    }
    // Fetched again, since the section found before the form was opened may no longer be the one
    // on the page.
    section = m_screen->sending();
    QPointer<SendingDomainForm> form = section ? section->form() : nullptr;
    if (!form || !form->isVisible())
        co_return;
    static const QStringList stems{QStringLiteral("mail"), QStringLiteral("News"), QStringLiteral("send")};
    static const QStringList locals{QStringLiteral("events"), QStringLiteral("Press"), QStringLiteral("hello.desk")};
    // Serial 9 with the second stem gives News.walk9.orvo-tovel.test. The capital letter is
    // deliberate input: what is stored is later compared in normalised form.
    QString domain = stems.at(r.below(int(stems.size()))) + QStringLiteral(".walk%1.orvo-tovel.test").arg(++m_serial);
    // Now and then the saved one again, as typed differently.
    if (r.chance(20) && hasDomain())
        domain = *m_store.profile()->senderDomain;
    walkTypeInto(form->domainField(), r.chance(30) ? QStringLiteral("  ") + domain.toUpper() + QStringLiteral(" ") : domain);
    const QString sender = locals.at(r.below(int(locals.size()))) + u'@' + domain;
    walkTypeInto(form->senderField(), r.chance(30) ? QStringLiteral(" ") + sender.toUpper() : sender);
    walkTypeInto(form->replyToField(), walk_values::email(r));
    // The form opened and its fields' focus scroll the page to it: where the operator is now.
    m_screen->noteScroll();
    if (!form->saveButton()->isEnabled())
        co_return;
    // Read back from the fields after typing. The raw texts serve the check that the form still
    // holds them, the normalised ones the comparison with what was sent and stored.
    const QString typedDomain = form->domainField()->text(), typedSender = form->senderField()->text(),
                  typedReply = form->replyToField()->text();
    const QString d = normalised(typedDomain), se = normalised(typedSender), rt = normalised(typedReply);
    const std::shared_ptr<void> out = pressOf(QStringLiteral("domain"));
    Outcome outcome;
    outcome.what = QStringLiteral("the form's sending domain");
    outcome.held = [this, d, se, rt] { return domainHeld(d, se, rt); };
    // True when the same values were stored already, as can happen with the saved domain typed
    // again. Finding them afterwards then does not show that this press wrote them.
    outcome.heldBefore = domainHeld(d, se, rt);
    outcome.typed = [form, typedDomain, typedSender, typedReply] {
        return form && form->domainField()->text() == typedDomain && form->senderField()->text() == typedSender
               && form->replyToField()->text() == typedReply;
    };
    const std::function<bool()> moved = byRightOf(QStringLiteral("domain"));
    const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-domain"));
    outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
    // Both counts go up before the press here, so a press that cannot be made still uses a number.
    const int press = ++m_presses[K::sendingDomain];
    ++m_screenPresses;
    // A press that could not be made sent nothing: no outcome to judge.
    if (!walkPress(form->saveButton()))
        co_return;
    const std::size_t from = ledger().answered.size();
    // Both conditions are needed: the save is followed by a domain action of its own, and waiting
    // for the save alone would judge the page halfway.
    QCoro::Task<void> waiting = whileBusy([this] { return m_store.sendingDomainSaving() || m_store.domainActionInProgress(); });
    co_await std::move(waiting);
    m_screen->noteScroll();
    // Once: one save of these values reached the stand-in at most.
    const std::size_t to = ledger().answered.size();
    outcome.once = [this, from, to, d, se, rt] {
        // Only successful saves with all three values equal count, so a failed try followed by a
        // good one is still one. The range ends where the wait ended, so a later save of the same
        // values is not blamed on this press.
        int made = 0;
        for (std::size_t i = from; i < to; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            made += a.path.endsWith(QLatin1String(SettingsService::kUpdateSenderDomain)) && a.status >= 200
                    && a.status < 300 && a.body.value(QStringLiteral("p_sender_domain")).toString() == d
                    && a.body.value(QStringLiteral("p_sender_email")).toString() == se
                    && a.body.value(QStringLiteral("p_reply_to_email")).toString() == rt;
        }
        return made <= 1;
    };
    // The save registers the domain after it.
    const bool offered = registerOfferedOverARegisteredDomain();
    // Captured as a plain value: the judgement is about the page as it was when this press ended,
    // not as it is when the check runs.
    outcome.pageShowsDone = [offered] { return !offered; };
    const std::optional<WriteOutcome> &ended = m_store.slot(K::sendingDomain).outcome();
    land(std::move(outcome), K::sendingDomain, ended && ended->isApplied(), press);
}

bool SettingsWalkStore::registerOfferedOverARegisteredDomain()
{
    // A registration made (answered, or found by the check after a lost
    // answer) is read back: the page does not offer REGISTER over it.
    if (textOf(tenantRow().value(QStringLiteral("resend_domain_id"))).isEmpty())
        return false;
    // Lets the page take in pending updates first, else a button about to vanish would be reported
    // as still offered.
    QCoreApplication::processEvents();
    SendingDomainSection *now = m_screen->sending();
    if (!now)
        return false;
    for (QAbstractButton *again : now->findChildren<QAbstractButton *>(QStringLiteral("sendingRegister")))
        if (again->isVisible())
            return true;
    return false;
}

// Presses one of the steps the page offers right now. The removal has a second press and a longer
// ending, so it is handled apart and adds its outcome to m_landed itself.
QCoro::Task<void> SettingsWalkStore::screenDomainStep(WalkRandom &r)
{
    if (!m_screen->onPage(SettingsSubarea::sendingAndDomains))
        co_return;
    SendingDomainSection *section = m_screen->sending();
    if (!section)
        co_return;
    QList<QPointer<QAbstractButton>> steps;
    for (const char *name : {"sendingRegister", "sendingVerify", "sendingCheckStatus", "sendingRemove"}) {
        for (QAbstractButton *button : section->findChildren<QAbstractButton *>(QLatin1String(name))) {
            if (button->isVisible() && button->isEnabled())
                steps.append(button);
        }
    }
    if (steps.isEmpty())
        co_return;
    QPointer<QAbstractButton> button = steps.at(r.below(int(steps.size())));
    // Copied before the press, because the name is still needed after the button may have been
    // deleted.
    const QString name = button->objectName();
    const std::shared_ptr<void> out = pressOf(QStringLiteral("domain"));
    const std::function<bool()> moved = byRightOf(QStringLiteral("domain"));
    const std::function<bool()> colleague = byRightOf(QStringLiteral("colleague-domain"));
    Outcome outcome;
    outcome.colleagueSince = [moved, colleague] { return moved() || colleague(); };
    if (name == QLatin1String("sendingRemove")) {
        if (!walkPress(button))
            co_return;
        waitUntil([this] { return m_screen->sending() && m_screen->sending()->removalSheet()->isShown(); }, kStandInFinishes);
        SheetHost *host = m_screen->sending() ? m_screen->sending()->removalSheet() : nullptr;
        auto *sheet = host && host->dialog() ? host->dialog()->findChild<OrvoRemovalSheet *>() : nullptr;
        if (!sheet || !sheet->removeButton()->isEnabled())
            co_return;
        // Both fields must be empty: with only one of them cleared the removal is not complete.
        const auto gone = [this] {
            const QJsonObject row = tenantRow();
            return textOf(row.value(QStringLiteral("sender_domain"))).isEmpty()
                   && textOf(row.value(QStringLiteral("resend_domain_id"))).isEmpty();
        };
        outcome.what = QStringLiteral("the page's domain removal");
        outcome.held = gone;
        outcome.heldBefore = gone();
        ++m_screenPresses;
        // A press that could not be made sent nothing: no outcome to judge.
        if (!walkPress(sheet->removeButton()))
            co_return;
        // The removal ends with the configuration cleared after it (its own
        // write of the sender and reply-to), not with the service's answer.
        QCoro::Task<void> waiting = whileBusy([this] {
            return m_store.slot(K::domainRemove).busy() || m_store.slot(K::domainClear).busy()
                   || m_store.domainActionInProgress();
        });
        co_await std::move(waiting);
        const std::optional<QString> error = m_store.sendingDomainError();
        // With no error shown, success is claimed only if the row is really empty. No error over a
        // row that is not empty leaves the shown outcome at its default.
        outcome.shown = !error ? (gone() ? ShownOutcome::success() : ShownOutcome{}) : shownFromErrorText(error);
        // Once seen, the removal stays held. Otherwise a domain saved by a later step would make
        // this removal look as if it had never happened.
        if (outcome.held())
            outcome.held = [] { return true; };
        m_landed.push_back(std::move(outcome));
        co_return;
    }
    // True for the status check as well as for the verification: everything but the registration.
    const bool verify = name != QLatin1String("sendingRegister");
    const int press = ++m_presses[K::domainAction];
    outcome.what = QStringLiteral("the page's ") + name;
    // Only a registration leaves something to look for, a domain id in the tenant's row. The other
    // steps count as held without a look.
    outcome.held = [this, verify] { return verify || !textOf(tenantRow().value(QStringLiteral("resend_domain_id"))).isEmpty(); };
    outcome.heldBefore = true;
    ++m_screenPresses;
    // A press that could not be made sent nothing: no outcome to judge.
    if (!walkPress(button))
        co_return;
    QCoro::Task<void> waiting = whileBusy([this] { return m_store.domainActionInProgress(); });
    co_await std::move(waiting);
    // The check for an offered REGISTER makes sense only after a registration, so the other steps
    // leave pageShowsDone unset.
    if (!verify) {
        const bool offered = registerOfferedOverARegisteredDomain();
        outcome.pageShowsDone = [offered] { return !offered; };
    }
    const std::optional<WriteOutcome> &ended = m_store.slot(K::domainAction).outcome();
    land(std::move(outcome), K::domainAction, ended && ended->isApplied(), press);
}

// Uploads a freshly made picture into one of three brand slots. Its size and first pixel identify
// it later, both in the slot and among all stored objects.
QCoro::Task<void> SettingsWalkStore::screenArtwork(WalkRandom &r)
{
    OrganisationPage *page = m_screen->artworkPage();
    const BrandSlot slot = kSlots[r.below(3)];
    const QString key = brandSlotWireValue(slot);
    auto *upload = page->findChild<QAbstractButton *>(QStringLiteral("artworkUpload-") + key);
    if (!upload || !upload->isVisible() || !upload->isEnabled())
        co_return;
    // A picture of its own, lossless so that its mark survives the preparation.
    QImage image(QSize(64 + r.below(400), 32 + r.below(200)), QImage::Format_RGB32);
    image.fill(QColor::fromHsv(r.below(360), 120, 160));
    const int serial = ++m_serial;
    // The serial is written into the first pixel, low byte in red and next byte in green: serial
    // 300 gives red 44, green 1 and blue 9. The mark repeats only after 65536 serials.
    image.setPixel(0, 0, qRgb(serial & 0xFF, (serial >> 8) & 0xFF, 9));
    const QString path = m_pictureFolder.filePath(QStringLiteral("artwork-%1.png").arg(serial));
    image.save(path, "PNG");
    const QString group = QStringLiteral("artwork:") + key;
    const std::shared_ptr<void> out = pressOf(group);
    const QSize size = image.size();
    const QRgb mark = image.pixel(0, 0);
    Outcome outcome;
    outcome.what = QStringLiteral("the card's ") + key + QStringLiteral(" upload");
    outcome.held = [this, slot, size, mark] { return slotHoldsPicture(slot, size, mark); };
    // Looks at the whole bucket, so a second copy of the same picture is found even if no slot
    // points to it.
    outcome.once = [this, size, mark] { return storedLike(size, mark) <= 1; };
    const K kind = uploadKind(slot);
    const int press = ++m_presses[kind];
    ++m_screenPresses;
    m_screen->pick(path);
    // Taken before the press, so that the search below starts at the first request this upload can
    // have made.
    const qsizetype sentBefore = m_standIn.requests().size();
    // A press that could not be made sent nothing: no outcome to judge.
    if (!walkPress(upload))
        co_return;
    // The picture is prepared, then stored: the press ends with both.
    QCoro::Task<void> waiting = whileBusy([this, slot, kind] { return m_store.isUploading(slot) || m_store.slot(kind).busy(); });
    co_await std::move(waiting);
    noteStoredPictures();
    // Only the upload's own requests count: the shell reads on its own meanwhile.
    bool sent = false;
    const QString stored = QStringLiteral("/storage/v1/object/") + QLatin1String(kLogoBucket) + u'/';
    const QString prepared = QStringLiteral("/functions/v1/") + QLatin1String(OnboardingBrandService::kIngestFunction);
    for (qsizetype i = sentBefore; i < m_standIn.requests().size(); ++i) {
        const QString path = m_standIn.requests().at(i).path;
        // A stored object's path goes on with its own name, so the start is compared; the
        // function's path is compared whole.
        sent = sent || path.startsWith(stored) || path == prepared;
    }
    // Without a request there is no write to read from the slot, so the outcome rests on the
    // card's error text and does not go through land.
    if (!sent) {
        // Refused before anything went: the card says why.
        const std::optional<QString> said = m_store.brandActionError(slot);
        outcome.shown = said ? ShownOutcome::failure(*said) : ShownOutcome{};
        m_landed.push_back(std::move(outcome));
        co_return;
    }
    const std::optional<WriteOutcome> &ended = m_store.slot(kind).outcome();
    land(std::move(outcome), kind, ended && ended->isApplied(), press);
}

// Follows the slot's path from the tenant's row to the stored object and decodes it. An empty
// path, a missing object or unreadable data all end in a null image and give false.
bool SettingsWalkStore::slotHoldsPicture(BrandSlot slot, QSize size, QRgb mark) const
{
    const QString path = textOf(tenantRow().value(pathColumn(slot)));
    const std::optional<QByteArray> data = path.isEmpty() ? std::nullopt
                                                           : m_storage.objectData(QLatin1String(kLogoBucket), path);
    const QImage stored = data ? QImage::fromData(*data) : QImage();
    // The null test comes first because a null image has no pixel to read.
    return !stored.isNull() && stored.size() == size && stored.pixel(0, 0) == mark;
}

// Decodes each object in the bucket and counts those with this size and mark, whether or not a
// slot refers to them. Objects that cannot be decoded count as none.
int SettingsWalkStore::storedLike(QSize size, QRgb mark) const
{
    int count = 0;
    for (const QString &name : m_storage.objectNames(QLatin1String(kLogoBucket))) {
        const std::optional<QByteArray> data = m_storage.objectData(QLatin1String(kLogoBucket), name);
        const QImage stored = data ? QImage::fromData(*data) : QImage();
        count += !stored.isNull() && stored.size() == size && stored.pixel(0, 0) == mark;
    }
    return count;
}

} // namespace orvo::test::settings_walk
