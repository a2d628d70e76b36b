// The directory-actions walk on a member's page: the connection actions, the
// member answering and a colleague ending a connection, and how they are judged.
#include "directory/walk/DirectoryActionsWalk.h"

namespace orvo::test::directory_actions_walk {

// Any kind without a case of its own falls to the disconnect procedure, so a new kind needs a case
// here. memberWriteReceived matches request paths against these names and judgeMember filters the
// recorded writes by them, so two kinds must not share one.
const char *DirectoryActionsWalkStore::procedureOf(ActionPress::Kind kind)
{
    using D = DirectoryService;
    switch (kind) {
    case ActionPress::Kind::connect: return D::kRequestConnectionProcedure;
    case ActionPress::Kind::withdraw: return D::kWithdrawConnectionProcedure;
    case ActionPress::Kind::upgrade: return D::kDirectUpgradeProcedure;
    case ActionPress::Kind::downgrade: return D::kDowngradeProcedure;
    default: return D::kDisconnectProcedure;
    }
}

// The words go into the label beginMember gives a press, as in "the withdrawal of 07 pressed
// twice".
const char *DirectoryActionsWalkStore::verbOf(ActionPress::Kind kind)
{
    switch (kind) {
    case ActionPress::Kind::connect: return "connection request";
    case ActionPress::Kind::withdraw: return "withdrawal";
    case ActionPress::Kind::upgrade: return "direct upgrade request";
    case ActionPress::Kind::downgrade: return "downgrade";
    default: return "disconnect";
    }
}

// Null when no member has been opened yet, or when that member's page is not visible in the shell.
// Ids compare without case, since the page and the walk may spell the same id differently.
MemberDetailView *DirectoryActionsWalkStore::shownMemberPage()
{
    if (!m_shownMember)
        return nullptr;
    // Comes before the search, so the pages are looked up after the screens had their turn.
    DirectoryWalkScreens::look();
    for (MemberDetailView *page : m_screens.shell().findChildren<MemberDetailView *>()) {
        if (page->isVisibleTo(&m_screens.shell()) && page->memberId().compare(*m_shownMember, Qt::CaseInsensitive) == 0)
            return page;
    }
    return nullptr;
}

// Gives null for a button that exists but is hidden on the page, so callers can treat "not there"
// and "not shown" alike. Whether it is enabled is left to the caller.
QAbstractButton *DirectoryActionsWalkStore::memberButton(MemberDetailView &page, ActionPress::Kind kind)
{
    QAbstractButton *button = nullptr;
    switch (kind) {
    case ActionPress::Kind::connect: button = page.requestButton(); break;
    case ActionPress::Kind::withdraw: button = page.withdrawButton(); break;
    case ActionPress::Kind::upgrade:
        // The page may hold several of these controls; a hidden one is passed over, and the last
        // visible one wins.
        for (auto *control : page.findChildren<RequestDirectUpgradeControl *>()) {
            if (control->isVisibleTo(&page))
                button = control->button();
        }
        break;
    case ActionPress::Kind::downgrade:
        for (auto *control : page.findChildren<DowngradeToConfirmedControl *>()) {
            if (control->isVisibleTo(&page))
                button = control->button();
        }
        break;
    default: button = page.disconnectButton(); break;
    }
    return button && button->isVisibleTo(&page) ? button : nullptr;
}

bool DirectoryActionsWalkStore::offers(ActionPress::Kind kind)
{
    MemberDetailView *page = shownMemberPage();
    QAbstractButton *button = page ? memberButton(*page, kind) : nullptr;
    return button && button->isEnabled();
}

// The kinds the shown page would accept right now, in a fixed order, so the same page state and
// the same random draw give the same pick. Empty when no member's page shows.
std::vector<ActionPress::Kind> DirectoryActionsWalkStore::offeredNow()
{
    std::vector<ActionPress::Kind> open;
    for (ActionPress::Kind kind : {ActionPress::Kind::connect, ActionPress::Kind::withdraw, ActionPress::Kind::upgrade,
                                   ActionPress::Kind::downgrade, ActionPress::Kind::disconnect}) {
        if (offers(kind))
            open.push_back(kind);
    }
    return open;
}

// Leaves m_shownMember as it was unless a click landed: a missing book, a member without a row or
// a failed click returns before it is set.
QCoro::Task<void> DirectoryActionsWalkStore::openMember(WalkRandom &random)
{
    const QString member = random.pick(kWalkMembers);
    // The network member has no row in the book, so the way to the page goes through Discovery.
    if (member == QLatin1String(kNetworkMember)) {
        QCoro::Task<void> opening = openFromDiscovery(member);
        co_await std::move(opening);
        co_return;
    }
    // A connection's row of the book clicked: its page opens in the
    // inspector and reads the member's record.
    ContactsView *contacts = contactsPage();
    if (!contacts || !contacts->table())
        co_return;
    std::optional<int> row;
    // The !row condition ends the loop at the first match. Rows without a member behind them are
    // skipped before their id is read.
    for (int at = 0; at < contacts->model()->rowCount() && !row; ++at) {
        const UnifiedContact &listed = contacts->model()->contact(at);
        if (listed.orvoMember && listed.orvoMember->memberId.compare(member, Qt::CaseInsensitive) == 0)
            row = at;
    }
    if (!row || !walkClickRow(*contacts->table()->listView(), *row))
        co_return;
    m_shownMember = member;
    const std::shared_ptr<bool> alive = m_alive;
    // The wait ends when the record is read or the store is gone. *alive is tested first, because
    // the rest of the predicate reaches through this, which may no longer exist; the shared flag
    // outlives it.
    QCoro::Task<void> reading = untilDoneOrHeld(DirectoryWalkScreens::until([alive, this] {
        return !*alive || !m_store.memberDetailLoading();
    }));
    co_await std::move(reading);
}

// Starts only with no sheet open, as a sheet would be in the way of the sidebar, and sets
// m_shownMember only once the card was clicked.
QCoro::Task<void> DirectoryActionsWalkStore::openFromDiscovery(const QString &member)
{
    // A member of the network the workspace has no connection or contact of
    // is in no Directory list: the operator finds them among Discovery's
    // newest members (the sidebar's DISCOVER) and clicks their card; the
    // member's page shows in that module's detail column.
    if (m_screens.shownSheet() || !m_screens.goTo(QStringLiteral("row:discovery")))
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    // Remembered before the wait, so that a later comparison with step() tells whether the walk
    // has moved on meanwhile.
    const int wentAt = step();
    // Polls for the card, since the newest members arrive after the page shows. The member is
    // captured by value and the lookup gives null until a visible card carries its id.
    QCoro::Task<NewestMemberCard *> finding = shownWithin<NewestMemberCard>(
        alive,
        [this, member]() -> NewestMemberCard * {
            for (NewestMemberCard *card : m_screens.shell().findChildren<NewestMemberCard *>()) {
                if (card->isVisibleTo(&m_screens.shell()) && card->member().memberId.compare(member, Qt::CaseInsensitive) == 0)
                    return card;
            }
            return nullptr;
        },
        3 * kShowsWithin);
    NewestMemberCard *card = co_await std::move(finding);
    // Cards that come after the step has ended are not clicked.
    if (!*alive || !card || step() != wentAt || !walkClick(card->portrait()))
        co_return;
    m_shownMember = member;
    QCoro::Task<void> reading = untilDoneOrHeld(DirectoryWalkScreens::until([alive, this] {
        return !*alive || !m_store.memberDetailLoading();
    }));
    co_await std::move(reading);
}

// Takes the state a press is judged against, so it has to run before the click. relationBefore and
// memberWritesFrom taken later could already include the press's own request.
std::shared_ptr<ActionPress> DirectoryActionsWalkStore::beginMember(ActionPress::Kind kind, const QString &member, const QString &how)
{
    // Only the last two characters of the id go into the label; the full id is kept in
    // press->member.
    auto press = begin(kind, QStringLiteral("the %1 of %2%3").arg(QLatin1String(verbOf(kind)), member.right(2), how));
    // Lower case, the form memberWriteReceived stores too, because judgeMember compares the two
    // exactly.
    press->member = member.toLower();
    press->relationBefore = relationOf(member);
    // Index of the first write that can belong to this press. With 4 writes recorded so far it is
    // 4, and endMember closes the range at the end.
    press->memberWritesFrom = m_memberWrites.size();
    // True when the last press of the same kind on the same member ended unclear; judgeMember then
    // also looks at whether a retry was wrongly shown as failed.
    press->afterUnclear = m_unclearMembers.contains(memberKey(kind, member));
    target(*press, QStringLiteral("member:") + member.toLower());
    return press;
}

// Presses the action on the shown page, once or twice, waits until neither the store nor the page
// is busy, and ends the press with what the page says. Page and buttons are held by QPointer,
// since a press may destroy them.
QCoro::Task<void> DirectoryActionsWalkStore::memberAction(ActionPress::Kind kind, bool twice, const QString &how)
{
    QPointer<MemberDetailView> page = shownMemberPage();
    QAbstractButton *button = page ? memberButton(*page, kind) : nullptr;
    if (!pressable(button))
        co_return;
    const QString member = page->memberId();
    auto press = beginMember(kind, member, how);
    m_lastMemberPress = std::make_pair(kind, member);
    const std::shared_ptr<bool> alive = m_alive;
    QPointer<QAbstractButton> held(button);
    walkPress(held);
    // A disconnect takes two steps: the page's button opens a sheet, and the sheet's button
    // confirms. "Twice" therefore doubles the confirming press, as the first button alone ends
    // nothing.
    if (kind == ActionPress::Kind::disconnect) {
        QPointer<QAbstractButton> confirming(confirmDisconnectButton());
        // Without a confirming button to press the action never went out, so the press is closed
        // rather than ended with a result.
        if (!walkPress(confirming)) {
            closePress(*press);
            co_return;
        }
        // The first confirmation may have closed the sheet and deleted its button; the QPointer is
        // null then and the second press is dropped.
        if (twice && confirming)
            walkPress(confirming);
    } else if (twice && held) {
        walkPress(held);
    }
    // Both the store and the page must be idle, as either may still be working when the other has
    // finished. A page that went away counts as idle.
    QCoro::Task<void> waiting = DirectoryWalkScreens::until([alive, page, this] {
        return !*alive
            || (!m_store.actionInProgress()
                && (!page
                    || !(page->isRequestingConnection() || page->isWithdrawingRequest() || page->isRequestingUpgrade()
                         || page->isDowngrading())));
    });
    co_await std::move(waiting);
    if (!*alive)
        co_return;
    // What the page says as the action ends: its error line, or nothing
    // (done). Read on this turn: a line still waiting for its show would
    // pass a failure for done.
    std::optional<QString> error = m_store.actionError();
    if (page && page->errorLine())
        error = page->errorLine()->isVisibleTo(page) ? std::optional<QString>(page->errorLine()->text()) : std::nullopt;
    endMember(*press, !error, error);
}

// Selects the member's row, draws one of the enabled actions in its menu and follows it to the end
// as memberAction does on the page. The answer is read from the book's notice instead of the
// member page.
QCoro::Task<void> DirectoryActionsWalkStore::memberFromMenu(WalkRandom &random)
{
    if (m_screens.shownSheet())
        co_return;
    const QString member = random.pick(kWalkMembers);
    ContactsView *contacts = contactsPage();
    if (!contacts || !contacts->table())
        co_return;
    std::optional<int> row;
    for (int at = 0; at < contacts->model()->rowCount() && !row; ++at) {
        const UnifiedContact &listed = contacts->model()->contact(at);
        if (listed.orvoMember && listed.orvoMember->memberId.compare(member, Qt::CaseInsensitive) == 0)
            row = at;
    }
    if (!row || !walkClickRow(*contacts->table()->listView(), *row))
        co_return;
    // The menu the row's right click opens, built as the list builds it.
    std::unique_ptr<QMenu> menu(contacts->contactMenu(*row, contacts));
    const std::pair<const char *, ActionPress::Kind> items[] = {{"Request Direct Upgrade", ActionPress::Kind::upgrade},
                                                                {"Downgrade to Confirmed", ActionPress::Kind::downgrade},
                                                                {"Disconnect", ActionPress::Kind::disconnect}};
    std::vector<std::pair<QAction *, ActionPress::Kind>> offered;
    // Items are matched by object name, not by shown text, and disabled ones are left out. Other
    // entries of the menu are ignored.
    for (QAction *action : menu->actions()) {
        for (const auto &[caption, kind] : items) {
            if (action->objectName() == QLatin1String(caption) && action->isEnabled())
                offered.emplace_back(action, kind);
        }
    }
    if (offered.empty())
        co_return;
    const auto [action, kind] = offered.at(std::size_t(random.below(int(offered.size()))));
    // Begun before the pick, so that a request sent at once falls inside the press's range of
    // writes.
    auto press = beginMember(kind, member, QStringLiteral(" from the book's row menu"));
    m_lastMemberPress = std::make_pair(kind, member);
    if (!walkPick(action, *contacts->table()->listView())) {
        closePress(*press);
        co_return;
    }
    DirectoryScreenState &screen = DirectoryScreenState::of(m_store);
    const std::shared_ptr<bool> alive = m_alive;
    // Two states are watched: the book's screen state, which carries the notice, and the store
    // itself. The *alive test comes first here too, before screen is touched.
    QCoro::Task<void> waiting = DirectoryWalkScreens::until(
        [alive, this, &screen] { return !*alive || (!screen.actionInProgress() && !m_store.actionInProgress()); });
    co_await std::move(waiting);
    if (!*alive)
        co_return;
    // The book's notice says what failed; none is done.
    const std::optional<QString> error = screen.actionError();
    endMember(*press, !error, error);
}

// Null when no sheet is shown, the sheet has no dialog, or the button in it is hidden. The button
// is found by its object name.
QAbstractButton *DirectoryActionsWalkStore::confirmDisconnectButton()
{
    SheetHost *sheet = m_screens.shownSheet();
    if (!sheet || !sheet->dialog())
        return nullptr;
    for (QAbstractButton *button : sheet->dialog()->findChildren<QAbstractButton *>(QStringLiteral("confirmDisconnect"))) {
        if (button->isVisibleTo(sheet->dialog()))
            return button;
    }
    return nullptr;
}

// Draws among the actions the page offers at this moment; with none offered the step does nothing.
QCoro::Task<void> DirectoryActionsWalkStore::memberTwice(WalkRandom &random)
{
    const std::vector<ActionPress::Kind> open = offeredNow();
    if (open.empty())
        co_return;
    QCoro::Task<void> pressing = memberAction(random.pick(open), true, QStringLiteral(" pressed twice"));
    co_await std::move(pressing);
}

// Does nothing unless a member press is still remembered; endMember forgets it once a press on
// that member succeeds, so a done action is not repeated.
QCoro::Task<void> DirectoryActionsWalkStore::memberRetry()
{
    if (!m_lastMemberPress)
        co_return;
    QCoro::Task<void> pressing = memberAction(m_lastMemberPress->first, false, QStringLiteral(" pressed again"));
    co_await std::move(pressing);
}

// The kind is part of the key, so an unclear connect does not mark a later withdrawal of the same
// member. Lower case makes differently spelled ids meet.
QString DirectoryActionsWalkStore::memberKey(ActionPress::Kind kind, const QString &member)
{
    return QString::number(int(kind)) + u':' + member.toLower();
}

// Closes the press: passes on what was shown, ends its range of writes, and updates what later
// presses need to know, namely unclear endings and the press to retry.
void DirectoryActionsWalkStore::endMember(ActionPress &press, bool result, std::optional<QString> error)
{
    endShown(press, result, std::move(error), false);
    press.memberWritesTo = m_memberWrites.size();
    // An unclear failure marks the kind and member; a success or a clear error removes the mark. A
    // failure without text that is not unclear leaves the mark as it was.
    if (!result && unclearText(press.error))
        m_unclearMembers.insert(memberKey(press.kind, press.member));
    else if (result || press.error)
        m_unclearMembers.remove(memberKey(press.kind, press.member));
    if (result && m_lastMemberPress && m_lastMemberPress->second.compare(press.member, Qt::CaseInsensitive) == 0)
        m_lastMemberPress.reset();
}

QString DirectoryActionsWalkStore::relationOf(const QString &member) const
{
    for (const QJsonObject &row : m_directory->connections) {
        if (textOf(row.value("member_id")).compare(member, Qt::CaseInsensitive) == 0)
            return textOf(row.value("relationship_status"))
                + (row.value("pending_active_upgrade").toBool() ? QStringLiteral("+upgrade") : QString());
    }
    for (auto it = m_directory->memberDetails.cbegin(); it != m_directory->memberDetails.cend(); ++it) {
        // The presence of the key is what counts, whatever its value, so ending a request means
        // removing the key, as memberAnswers does.
        if (it.key().compare(member, Qt::CaseInsensitive) == 0 && it.value().contains("pending_request_at"))
            return QStringLiteral("pending");
    }
    return QString();
}

// The same words as relationOf, taken from what the app has read, so the two can be compared. A
// status other than confirmed or direct, such as "disconnected", counts as no connection unless a
// request is pending.
QString DirectoryActionsWalkStore::relationShown(const MemberDetail &detail)
{
    const QString status = detail.relationshipStatus.value_or(QString());
    if (status == QLatin1String("confirmed") || status == QLatin1String("direct"))
        return status + (detail.pendingActiveUpgrade ? QStringLiteral("+upgrade") : QString());
    return detail.pendingRequestAt ? QStringLiteral("pending") : QString();
}

// Whether a relation is what an action asks for. It accepts more than one outcome where others
// fit: an upgrade holds as "confirmed+upgrade" while waiting and as "direct" once granted, and a
// withdrawal holds for anything but "pending".
bool DirectoryActionsWalkStore::relationHolds(ActionPress::Kind kind, const QString &relation)
{
    switch (kind) {
    case ActionPress::Kind::connect: return relation == QLatin1String("pending");
    case ActionPress::Kind::withdraw: return relation != QLatin1String("pending");
    case ActionPress::Kind::upgrade:
        return relation == QLatin1String("confirmed+upgrade") || relation == QLatin1String("direct");
    case ActionPress::Kind::downgrade:
        return relation == QLatin1String("confirmed") || relation == QLatin1String("confirmed+upgrade");
    default: return relation.isEmpty();
    }
}

void DirectoryActionsWalkStore::memberWriteReceived(const localbackend::HttpRequest &request)
{
    for (ActionPress::Kind kind : {ActionPress::Kind::connect, ActionPress::Kind::withdraw, ActionPress::Kind::upgrade,
                                   ActionPress::Kind::downgrade, ActionPress::Kind::disconnect}) {
        if (request.path != rpcPath(procedureOf(kind)))
            continue;
        const QString member = QJsonDocument::fromJson(request.body).object().value("p_member_id").toString().toLower();
        m_memberWrites.push_back({QString::fromLatin1(procedureOf(kind)), member, relationOf(member), QString(), false,
                                  request.id});
    }
}

// The counterpart, to be run once the request was applied, so the relation read now is the state
// after it. The request id pairs the two, and writes never answered stay out of the judgement.
void DirectoryActionsWalkStore::memberWriteAnswered(const localbackend::HttpRequest &request)
{
    for (MemberWrite &write : m_memberWrites) {
        if (write.request == request.id && !write.answered) {
            write.answered = true;
            write.after = relationOf(write.member);
        }
    }
}

// Judges in three parts: the press changed the connection at most once, what was shown done holds,
// and what was shown failed changed nothing. Unclear or overlapped failures skip the last part.
void DirectoryActionsWalkStore::judgeMember(const ActionPress &press, const QString &what, WalkChecks &checks)
{
    // Sends of this press that were answered, and those that changed the connection.
    int sent = 0;
    int changed = 0;
    // The range covers all member writes made during the press, so those of another member or
    // procedure are sorted out below.
    for (std::size_t i = press.memberWritesFrom; i < press.memberWritesTo && i < m_memberWrites.size(); ++i) {
        const MemberWrite &write = m_memberWrites.at(i);
        if (!write.answered || write.member != press.member || write.procedure != QLatin1String(procedureOf(press.kind)))
            continue;
        ++sent;
        // A connect pressed twice may be sent twice: the first goes from "" to "pending" and
        // counts, the second from "pending" to "pending" does not, so changed is 1 and the rule
        // holds.
        changed += write.before != write.after ? 1 : 0;
    }
    checks.expect(WalkRule::once, changed <= 1, what + QStringLiteral(" changed the connection %1 times").arg(changed));
    // After a colleague's change the relation no longer tells what this press did, so the
    // comparisons below are left out. The count above rests on the press's own writes and is
    // checked regardless.
    if (colleagueChanged(QStringLiteral("member"), press.member, press.step))
        return;
    const QString now = relationOf(press.member);
    if (press.result) {
        checks.expect(WalkRule::shownIsTrue, relationHolds(press.kind, now),
                      QStringLiteral("%1 shown done, and the stand-in holds the connection as \"%2\" (was \"%3\")")
                          .arg(what, now, press.relationBefore));
    } else if (press.error && !unclearText(press.error) && !press.overlapped) {
        checks.expect(WalkRule::shownIsTrue, changed == 0,
                      QStringLiteral("%1 changed the connection from \"%2\" to \"%3\", and was shown not done: %4")
                          .arg(what, press.relationBefore, now, *press.error));
        // Pressed again after its answer was lost: the change is made, and
        // the retry checks before it sends.
        if (press.afterUnclear && sent > 0 && relationHolds(press.kind, press.relationBefore) && relationHolds(press.kind, now)
            && !colleagueChanged(QStringLiteral("member"), press.member, 0))
            checks.fail(WalkRule::shownIsTrue,
                        QStringLiteral("%1 was shown not done (%2), and the connection is \"%3\" as it asked")
                            .arg(what, *press.error, now));
    }
}

QJsonObject *DirectoryActionsWalkStore::connectionRow(const QString &member)
{
    for (QJsonObject &row : m_directory->connections) {
        if (textOf(row.value("member_id")).compare(member, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

QJsonObject *DirectoryActionsWalkStore::memberRecord(const QString &member)
{
    for (auto it = m_directory->memberDetails.cbegin(); it != m_directory->memberDetails.cend(); ++it) {
        if (it.key().compare(member, Qt::CaseInsensitive) == 0) {
            // Copied before the lookup, because the non-const operator[] may detach the container
            // and leave the iterator's key behind.
            const QString key = it.key();
            return &m_directory->memberDetails[key];
        }
    }
    return nullptr;
}

// Called after each change made from the other side. The new version marks the directory as
// changed, and the step recorded lets a press be told apart from changes made before it.
void DirectoryActionsWalkStore::noteMemberChange(const QString &member)
{
    ++m_directory->version;
    m_colleague.push_back({QStringLiteral("member"), member.toLower(), step()});
}

QCoro::Task<void> DirectoryActionsWalkStore::memberAnswers(WalkRandom &random)
{
    std::vector<QString> waiting;
    for (const QString &member : kWalkMembers) {
        const QString relation = relationOf(member);
        if (relation == QLatin1String("pending") || relation == QLatin1String("confirmed+upgrade"))
            waiting.push_back(member);
    }
    if (waiting.empty())
        co_return;
    const QString member = random.pick(waiting);
    QJsonObject *row = connectionRow(member);
    QJsonObject *record = memberRecord(member);
    const bool declines = random.chance(25);
    // The row's status tells which question is being answered: "pending" is the connection
    // request, otherwise it is the upgrade of a confirmed connection.
    if (textOf(row->value("relationship_status")) == QLatin1String("pending")) {
        if (declines) {
            // Removes exactly this row by comparing addresses. The pointer must not be used
            // afterwards, and nothing below on this path does.
            m_directory->connections.removeIf([row](const QJsonObject &r) { return &r == row; });
            for (QJsonObject &network : m_directory->network) {
                if (textOf(network.value("member_id")).compare(member, Qt::CaseInsensitive) == 0) {
                    network.insert("connection_status", "declined");
                    // Far enough ahead that the cooldown does not run out during a walk.
                    network.insert("cooldown_until", "2099-01-01T00:00:00Z");
                }
            }
        } else {
            row->insert("relationship_status", "confirmed");
            row->insert("responded_at", "2026-03-01T00:00:00.000Z");
        }
        // Needed for a decline in particular: with the row gone, relationOf would find this key
        // and still say "pending".
        if (record)
            record->remove("pending_request_at");
    } else {
        // Either answer ends the wait, so "confirmed+upgrade" becomes "confirmed" when declined
        // and "direct" when accepted.
        row->insert("pending_active_upgrade", false);
        if (!declines)
            row->insert("relationship_status", "direct");
        if (record) {
            record->insert("pending_active_upgrade", false);
            // Copied from the row after it was updated, so record and row agree for both answers.
            record->insert("relationship_status", textOf(row->value("relationship_status")));
        }
    }
    noteMemberChange(member);
    co_return;
}

// Plays a colleague in the same workspace who downgrades or ends a live connection behind the
// app's back.
QCoro::Task<void> DirectoryActionsWalkStore::colleagueEndsConnection(WalkRandom &random)
{
    std::vector<QString> live;
    for (const QString &member : kWalkMembers) {
        const QString relation = relationOf(member);
        if (relation.startsWith(QLatin1String("confirmed")) || relation == QLatin1String("direct"))
            live.push_back(member);
    }
    if (live.empty())
        co_return;
    const QString member = random.pick(live);
    // Found for each member in live: relationOf gives these relations from a connection row only,
    // its fallback being just "pending".
    QJsonObject *row = connectionRow(member);
    QJsonObject *record = memberRecord(member);
    // A direct connection is either stepped down to confirmed, keeping its row, or ended; a
    // confirmed one can only be ended.
    if (textOf(row->value("relationship_status")) == QLatin1String("direct") && random.chance(50)) {
        row->insert("relationship_status", "confirmed");
        if (record)
            record->insert("relationship_status", "confirmed");
    } else {
        m_directory->connections.removeIf([row](const QJsonObject &r) { return &r == row; });
        if (record) {
            // The record stays while the row goes, so the member's page can still be read and
            // shows the ended connection with its cooldown. The network entries get the same state
            // for Discovery.
            record->insert("relationship_status", "disconnected");
            record->insert("pending_active_upgrade", false);
            record->insert("cooldown_until", "2099-01-01T00:00:00Z");
            record->insert("cooldown_prior_status", "disconnected");
        }
        for (QJsonObject &network : m_directory->network) {
            if (textOf(network.value("member_id")).compare(member, Qt::CaseInsensitive) == 0) {
                network.insert("connection_status", "disconnected");
                network.insert("cooldown_until", "2099-01-01T00:00:00Z");
            }
        }
    }
    noteMemberChange(member);
    co_return;
}

} // namespace orvo::test::directory_actions_walk
