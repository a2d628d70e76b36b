// The guest list, its sends and the event list in the seeded walk, pressed
// on screen in the console's shell: [ ADD GUEST ] opens the contact search, a
// name is typed and a hit's [ ADD ] pressed (a workspace contact or a
// member), once or as a quick double click at the same point; [ SEND
// INVITATIONS ] is pressed through its confirmation; the event list's ACTION
// word is pressed; a guest line's VIP star is clicked, its remove cross too
// and [ Remove guest ] confirmed; [ ADD GROUP ] adds the workspace's group,
// the list is saved as a group under a typed name;
// while a colleague adds the same contacts and members, every network fault
// and the session's moves.
#include "events/walk/GuestListScreenWalk.h"
#include "support/NamedWalkTrace.h"
#include "design/confirm/OrvoRemovalSheet.h"

#include <QLineEdit>

namespace orvo::test {

using namespace screen_walk;

void GuestListScreenWalkStore::open()
{
    m_eventId = m_t.scene(m_others);
    m_reviewContact = m_t.reviewContact;
    m_t.showShell();
}

QWidget *GuestListScreenWalkStore::addSheet() const
{
    SheetHost *shown = m_t.shownSheet();
    QWidget *content = shown ? shown->content() : nullptr;
    return content && content->objectName() == QLatin1String("addContactSheet") && content->isVisible() ? content : nullptr;
}

QStringList GuestListScreenWalkStore::guestContactIds() const
{
    QStringList ids;
    for (const QJsonObject &g : m_t.events->legacyGuests.value(localbackend::EventsStandIn::key(uuidText(m_eventId))))
        ids.append(g.value(QStringLiteral("legacy_contact_id")).toString().toLower());
    return ids;
}

QStringList GuestListScreenWalkStore::guestMemberIds() const
{
    QStringList ids;
    for (const QJsonObject &g : m_t.events->guests.value(localbackend::EventsStandIn::key(uuidText(m_eventId))))
        ids.append(g.value(QStringLiteral("out_member_id")).toString().toLower());
    return ids;
}

QCoro::Task<void> GuestListScreenWalkStore::reload()
{
    // Both started before either is awaited: nothing of the walk is touched
    // once a read is held.
    QCoro::Task<void> guests = m_t.store->loadGuests(m_eventId);
    QCoro::Task<void> legacy = m_t.store->loadLegacyGuests(m_eventId);
    co_await std::move(guests);
    co_await std::move(legacy);
}

std::vector<WalkAction> GuestListScreenWalkStore::operatorActions()
{
    const auto sheetOpen = [this] { return addSheet() != nullptr; };
    const auto noSheet = [this] { return m_t.noSheetShown(); };
    return {
        {QStringLiteral("open-add"), [this](WalkRandom &r) { return openAdd(r); }, noSheet},
        {QStringLiteral("add"), [this](WalkRandom &r) { return add(r, false); }, sheetOpen},
        {QStringLiteral("add-double-click"), [this](WalkRandom &r) { return add(r, true); }, sheetOpen},
        {QStringLiteral("close"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             press(shown(addSheet(), QStringLiteral("closeSheet")));
             co_return;
         },
         sheetOpen},
        {QStringLiteral("action-word"), [this](WalkRandom &r) { return pressActionWord(r); }, noSheet},
        {QStringLiteral("send-invitations"), [this](WalkRandom &) { return sendInvitations(); }, noSheet},
        {QStringLiteral("vip"), [this](WalkRandom &r) { return vip(r); }, noSheet},
        {QStringLiteral("remove-guest"), [this](WalkRandom &r) { return removeGuest(r); }, noSheet},
        {QStringLiteral("add-group"), [this](WalkRandom &) { return addGroup(); }, noSheet},
        {QStringLiteral("reload"), [this](WalkRandom &) { return untilDoneOrHeld(m_t.standIn, reload()); }, noSheet},
        {QStringLiteral("save-as-group"), [this](WalkRandom &r) { return saveAsGroup(r); }, noSheet},
        {QStringLiteral("cancel-group"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             press(shown(groupSheet(), QStringLiteral("cancel")));
             co_return;
         },
         [this] { return groupSheet() != nullptr; }},
        // A removal's question left up (the session paused under it):
        // answered BACK, as the operator leaves it.
        {QStringLiteral("removal-back"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             if (auto *question = m_t.shownSheet() ? qobject_cast<OrvoRemovalSheet *>(m_t.shownSheet()->content()) : nullptr)
                 press(question->backButton());
             co_return;
         },
         [this] { return m_t.shownSheet() && qobject_cast<OrvoRemovalSheet *>(m_t.shownSheet()->content()); }},
        {QStringLiteral("open-review-guest"), [this](WalkRandom &) { return openReviewGuest(); }, noSheet},
        {QStringLiteral("add-to-directory"), [this](WalkRandom &) { return addToDirectory(); },
         [this] { return reviewSheet() && shown(reviewSheet(), QStringLiteral("guestAddToDirectory")); }},
        {QStringLiteral("close-guest"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             if (LegacyGuestDetailSheet *sheet = reviewSheet())
                 QTest::keyClick(sheet, Qt::Key_Escape);
             co_return;
         },
         [this] { return reviewSheet() != nullptr; }},
    };
}

QCoro::Task<void> GuestListScreenWalkStore::openAdd(WalkRandom &r)
{
    if (!m_t.openEvent(m_eventId, EventDetailTab::guests))
        co_return;
    QAbstractButton *button = nullptr;
    m_t.untilShownOrClosed([&] { return (button = shown(m_t.module()->detailView(), QStringLiteral("addGuest"))) != nullptr; });
    if (!press(button) || !waitUntil([&] { return addSheet() != nullptr || m_t.sheetCannotShowNow(); }, kScreenAppears)
        || !addSheet())
        co_return;
    QLineEdit *search = shown<QLineEdit>(addSheet(), QStringLiteral("sheetSearch"));
    if (!search)
        co_return;
    static const QStringList queries{QStringLiteral("an"), QStringLiteral("An"), QStringLiteral("a")};
    walkTypeInto(search, queries.at(r.below(int(queries.size()))));
    // The search answers after its pause.
    waitUntil([&] { return addSheet() && shown(addSheet(), QStringLiteral("addHit")) != nullptr; }, kScreenAppears);
}

QCoro::Task<void> GuestListScreenWalkStore::add(WalkRandom &r, bool doubleClick)
{
    QWidget *sheet = addSheet();
    if (!sheet)
        co_return;
    QList<QAbstractButton *> adds;
    for (QAbstractButton *button : sheet->findChildren<QAbstractButton *>(QStringLiteral("addHit"))) {
        if (button->isVisible() && button->isEnabled())
            adds.append(button);
    }
    if (adds.isEmpty())
        co_return;
    QAbstractButton *button = adds.at(r.below(int(adds.size())));
    // The sheet as the operator sees it: a layout the last answer asked for
    // (left pending on a loaded machine) runs before the pointer is placed,
    // or its move would be taken for the add's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *row = button->parentWidget();
    const QString shownName = row ? row->findChild<QLabel *>(QStringLiteral("hitName"))->text() : QString();
    // Where the pointer is, in the sheet's coordinates.
    const QPoint at = button->mapTo(sheet, button->rect().center());
    const int rowTop = row->mapTo(sheet, QPoint(0, 0)).y();
    // The row and the sheet may go while the add runs (a reload rebuilds the
    // hits, a close ends the sheet): held weakly across the wait.
    const QPointer<QWidget> kept = row;
    const QPointer<QWidget> keptSheet = sheet;
    // A press the sheet cannot take now (a sheet over it) adds nothing: the
    // step ends with no outcome of its own.
    if (!press(button))
        co_return;
    m_pressed.insert(shownName);
    QCoreApplication::processEvents();
    if (doubleClick && keptSheet) {
        // The second click of a quick double click lands where the pointer
        // is, on the sheet as it is laid out by then.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QWidget *under = keptSheet ? keptSheet->childAt(at) : nullptr; under && click(under, under->mapFrom(keptSheet.data(), at)))
            QCoreApplication::processEvents();
    }
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this] { return !busy(); });
    co_await std::move(waiting);
    // What the sheet said meanwhile leaves the row where it was.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (kept && keptSheet && addSheet() == keptSheet.data()) {
        const int by = kept->mapTo(keptSheet.data(), QPoint(0, 0)).y() - rowTop;
        if (by != 0)
            m_moved = Moved{step(), by};
    }
}

// The list's ACTION word of a row ("ARCHIVE", "RESTORE") pressed.
QCoro::Task<void> GuestListScreenWalkStore::pressActionWord(WalkRandom &r)
{
    EventsModuleView *module = m_t.module();
    if (!module)
        co_return;
    if (module->area() == EventsModuleView::Area::detail)
        press(module->backButton());
    m_t.untilShownOrQuiet([&] { return m_t.module() && m_t.module()->area() == EventsModuleView::Area::list; });
    // The other events' rows: the walk's own event stays on the list.
    QList<EventRowButton *> rows;
    for (EventRowButton *row : m_t.module()->listView()->rows()) {
        if (row->isVisible() && m_others.contains(row->event().id))
            rows.append(row);
    }
    if (rows.isEmpty())
        co_return;
    EventRowButton *row = rows.at(r.below(int(rows.size())));
    if (!click(row, QPoint(row->width() - 40, row->height() / 2)))
        co_return;
    QCoreApplication::processEvents();
    if (m_t.module() && m_t.module()->area() != EventsModuleView::Area::list)
        m_actionOpened = step();
    co_return;
}

QAbstractButton *GuestListScreenWalkStore::sendButton()
{
    EventsModuleView *module = m_t.module();
    if (!module || module->area() != EventsModuleView::Area::detail || !module->detailView())
        return nullptr;
    return shown(module->detailView(), QStringLiteral("sendInvitations"));
}

// The status panel's [ SEND INVITATIONS ], through its confirmation.
QCoro::Task<void> GuestListScreenWalkStore::sendInvitations()
{
    if (!m_t.openEvent(m_eventId, EventDetailTab::guests))
        co_return;
    EventDetailView *detail = m_t.module()->detailView();
    if (!detail->statusPanelExpanded() && (!detail->statusPanel() || !press(detail->statusPanel()->header())))
        co_return;
    QAbstractButton *send = nullptr;
    // The panel is built at once as it expands; a button just added shows
    // once the event loop turns. None built: nobody is left to invite (or
    // the panel stayed folded), and none comes while the detail is not read.
    waitUntil([&] {
        if ((send = sendButton()) != nullptr)
            return true;
        return detail->statusPanel() && !m_t.store->isLoadingDetail
            && !detail->findChild<QAbstractButton *>(QStringLiteral("sendInvitations"));
    }, kScreenAppears);
    if (!press(send))
        co_return;
    QAbstractButton *confirm = nullptr;
    waitUntil([&] {
        return (m_t.shownSheet() && (confirm = shown(m_t.shownSheet()->content(), QStringLiteral("confirmAction"))))
            || m_t.sheetCannotShowNow();
    }, kScreenAppears);
    if (!press(confirm))
        co_return;
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this] { return !m_t.store->isSendingLegacyInvitations() && m_t.networkIdle(); });
    co_await std::move(waiting);
}

std::vector<WalkControl> GuestListScreenWalkStore::controls()
{
    std::vector<WalkControl> out;
    const auto add = [&out](const QString &name, std::function<QWidget *()> find) {
        if (QWidget *widget = find(); widget && widget->isVisible())
            out.push_back(control(name, std::move(find)));
    };
    add(QStringLiteral("[ ADD GUEST ]"), [this]() -> QWidget * {
        EventsModuleView *module = m_t.module();
        return module && module->area() == EventsModuleView::Area::detail && m_t.noSheetShown()
            ? shown(module->detailView(), QStringLiteral("addGuest"))
            : nullptr;
    });
    add(QStringLiteral("a hit's [ ADD ]"), [this]() -> QWidget * { return shown(addSheet(), QStringLiteral("addHit")); });
    add(QStringLiteral("[ SEND INVITATIONS ]"), [this]() -> QWidget * { return m_t.shownSheet() ? nullptr : sendButton(); });
    add(QStringLiteral("[ ADD TO DIRECTORY ]"),
        [this]() -> QWidget * { return shown(reviewSheet(), QStringLiteral("guestAddToDirectory")); });
    return out;
}

void GuestListScreenWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    if (m_moved) {
        checks.fail(WalkRule::steady, QStringLiteral("the add of step %1 moved the row under the pointer by %2 px")
                                          .arg(m_moved->step)
                                          .arg(m_moved->by));
        m_moved.reset();
    }
    // A VIP click shown saved holds its mark on whom it marked (their guest
    // line may have gone since); one shown failed was not made.
    for (const VipPress &press : m_vipPresses) {
        const QString what = QStringLiteral("the VIP star of %1 clicked at step %2").arg(press.row.displayName).arg(press.step);
        bool answered = false;
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            answered = answered || (a.path == press.procedure && a.status >= 200 && a.status < 300);
        }
        if (press.shown.kind == ShownOutcome::Kind::success)
            checks.expect(WalkRule::shownIsTrue, markHeld(press.row.channel, press.holder) == press.vip,
                          what + QStringLiteral(" shown made, and the stand-in's mark is not what it asked"));
        else if (press.shown.kind == ShownOutcome::Kind::failure && press.procedure.endsWith(QLatin1String("member_vip")))
            checks.expect(WalkRule::shownIsTrue, !answered, what + QStringLiteral(" was made, and shown: ") + press.shown.text);
    }
    m_vipPresses.clear();
    judgeReviews(checks);
    // A removal shown done left the guest off the list (a colleague may add
    // the contact again, as a new guest).
    for (const Removal &removal : m_removed) {
        const UnifiedGuestRow &row = removal.row;
        checks.expect(WalkRule::shownIsTrue, !vipHeld(row).has_value(),
                      QStringLiteral("%1 shown removed at step %2, and still on the stand-in's list")
                          .arg(row.displayName)
                          .arg(removal.step));
    }
    m_removed.clear();
    // A save of the list as a group shown done left a group of that name.
    for (const auto &[typed, at] : m_groupsSaved) {
        bool found = false;
        for (const QJsonObject &group : m_t.events->allGroups())
            found = found || walkHoldsText(group.value(QStringLiteral("name")), typed);
        checks.expect(WalkRule::shownIsTrue, found,
                      QStringLiteral("the list saved as the group \"%1\" at step %2, and the stand-in holds no such group")
                          .arg(typed)
                          .arg(at));
    }
    m_groupsSaved.clear();
    // ... and one shown not saved left none (no colleague names groups here).
    for (const GroupNotSaved &save : m_groupsNotSaved) {
        checks.expect(WalkRule::shownIsTrue, groupsNamed(save.typed) <= save.before,
                      QStringLiteral("the list's save as the group \"%1\" at step %2 shown not saved, and the stand-in holds it")
                          .arg(save.typed)
                          .arg(save.step));
    }
    m_groupsNotSaved.clear();
    judgeGroupSaves(checks);
    if (m_actionOpened) {
        checks.fail(WalkRule::steady, QStringLiteral("pressing a row's ACTION word at step %1 opened the event").arg(*m_actionOpened));
        m_actionOpened.reset();
    }
    // Once, and nothing the operator did not press: every guest added (the
    // scene's own aside) is one whose [ ADD ] was pressed, or the colleague's.
    const QString key = localbackend::EventsStandIn::key(uuidText(m_eventId));
    QHash<QString, int> times;
    for (const QJsonObject &g : m_t.events->legacyGuests.value(key)) {
        const QString name = g.value(QStringLiteral("display_name")).toString();
        ++times[name];
        if (name != QLatin1String("Ada Guest") && name != QLatin1String(kReviewGuest))
            checks.expect(WalkRule::once, m_pressed.contains(name) || m_colleagueAdded.contains(name),
                          QStringLiteral("%1 was added, and the operator never pressed her [ ADD ]").arg(name));
    }
    // The same for the members added.
    for (const QJsonObject &g : m_t.events->guests.value(key)) {
        const QString name = g.value(QStringLiteral("out_display_name")).toString();
        ++times[name];
        checks.expect(WalkRule::once, m_pressed.contains(name) || m_colleagueAdded.contains(name),
                      QStringLiteral("%1 was added, and the operator never pressed her [ ADD ]").arg(name));
    }
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("%1 is on the list %2 times").arg(it.key()).arg(it.value()));
    // Once: nobody is invited by e-mail twice.
    QHash<QString, int> mailed;
    for (const localbackend::EventMailStandIn::Mail &sent : m_t.mail->mails)
        mailed[sent.email] += sent.function == QLatin1String(EventsService::kSendEventInviteFunction) ? 1 : 0;
    for (auto it = mailed.cbegin(); it != mailed.cend(); ++it)
        checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("%1 got %2 invitations").arg(it.key()).arg(it.value()));
    expectOffSaysWhy(controls(), view, checks);
}

bool GuestListScreenWalkStore::busy() const
{
    return m_t.store->rosterWrite(EventsState::RosterWrite::addLegacyGuest).busy()
        || m_t.store->rosterWrite(EventsState::RosterWrite::addGuest).busy()
        || m_t.store->rosterWrite(EventsState::RosterWrite::addGroup).busy()
        || m_t.store->rosterWrite(EventsState::RosterWrite::saveAsGroup).busy()
        || m_t.store->rosterWrite(EventsState::RosterWrite::removeGuest).busy()
        || m_t.store->rosterWrite(EventsState::RosterWrite::removeLegacyGuest).busy() || m_t.store->isSendingLegacyInvitations()
        || m_t.store->rosterWrite(EventsState::RosterWrite::confirmContact).busy()
        || !m_t.networkIdle();
}

QCoro::Task<void> GuestListScreenWalkStore::settle()
{
    QCoro::Task<void> idle = untilOrHeld(m_t.standIn, [this] { return !busy(); });
    co_await std::move(idle);
    // A sheet held behind a closed session shows on the way back, maybe
    // while the tab is being opened: the operator leaves whatever sheet is
    // up (its cancel, else Escape) and opens the tab again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        press(shown(addSheet(), QStringLiteral("closeSheet")));
        press(shown(groupSheet(), QStringLiteral("cancel")));
        for (SheetHost *host : m_t.stage->shell().findChildren<SheetHost *>()) {
            if (!host->isShown())
                continue;
            if (!press(shown(host->content(), QStringLiteral("cancel"))) && host->dialog())
                QTest::keyClick(host->dialog(), Qt::Key_Escape);
        }
        waitUntil([this] { return m_t.noSheetShown(); }, kScreenAppears);
        opened = m_t.openEvent(m_eventId, EventDetailTab::guests);
    }
    if (opened) {
        QCoro::Task<void> reading = m_t.store->loadEventDetail(m_eventId, true);
        co_await std::move(reading);
    }
}

void GuestListScreenWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    QStringList shownNames;
    for (const LegacyEventGuest &guest : m_t.store->legacyGuests)
        shownNames.append(guest.displayName.value_or(QString()));
    QStringList heldNames;
    for (const QJsonObject &g : m_t.events->legacyGuests.value(localbackend::EventsStandIn::key(uuidText(m_eventId))))
        heldNames.append(g.value(QStringLiteral("display_name")).toString());
    shownNames.sort();
    heldNames.sort();
    checks.expect(WalkRule::settles, shownNames == heldNames,
                  QStringLiteral("the guest list shows %1 where the stand-in holds %2")
                      .arg(shownNames.join(QStringLiteral(", ")), heldNames.join(QStringLiteral(", "))));
    QStringList shownMembers;
    for (const EventGuest &guest : m_t.store->guests)
        shownMembers.append(guest.outDisplayName.value_or(QString()));
    QStringList heldMembers;
    for (const QJsonObject &g : m_t.events->guests.value(localbackend::EventsStandIn::key(uuidText(m_eventId))))
        heldMembers.append(g.value(QStringLiteral("out_display_name")).toString());
    shownMembers.sort();
    heldMembers.sort();
    checks.expect(WalkRule::settles, shownMembers == heldMembers,
                  QStringLiteral("the members shown are %1 where the stand-in holds %2")
                      .arg(shownMembers.join(QStringLiteral(", ")), heldMembers.join(QStringLiteral(", "))));
}

TEST_P(GuestListScreenWalkTest, HoldsTheSevenRules)
{
    GuestListScreenWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(GuestListScreen, GuestListScreenWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
const NamedWalkTrace kGuestListScreenTraces[] = {
    // The list's save as a group left unclear, saved again from the same
    // sheet under another name: the earlier save had made its group, and
    // the second went out as a new one (one sheet, two groups).
    {"ALostGroupSaveSavedAgainUnderAnotherNameMakesOneGroup",
     "seed 7428217110: op:open-add; op:close; unclear:save-as-group@AppliedThenCheckFails@save-as-group; session:back; "
     "changed:save-as-group-edited"},
    // The workspace turned read-only with a collaborator's guest open: her
    // [ ADD TO DIRECTORY ] stayed on, saying nothing.
    {"AddToDirectoryFollowsTheWorkspaceTurningReadOnly",
     "seed 47: colleague:add-member; op:save-as-group; net:AppliedThen504@create-legacy-invitations; "
     "keychain:failsAfterReceipt/read; session:readOnly; op:action-word; op:save-as-group; colleague:add-contact; "
     "op:send-invitations; op:open-review-guest; keychain:failsAfterReceipt/remove; op:add-to-directory; "
     "net:AppliedThenReadFails@add-group; op:close-guest; op:close-guest; net:LostThenCheckFails@invite-mail; "
     "session:back; session:readOnly"},
    // "Guest added." pushed the hits down under the pointer: a quick second
    // click landed on the next contact's [ ADD ].
    {"AnAddLeavesTheRowsWhereTheyAre", "seed 12: op:open-add; op:add"},
    // The event row's ACTION word ("ARCHIVE") opened the event.
    {"TheActionWordDoesNotOpenTheEvent", "seed 2: op:action-word"},
    // The workspace turned read-only under the open search: the hits' [ ADD ] stayed on.
    {"AHitsAddFollowsTheWorkspace", "seed 2: op:open-add; session:readOnly"},
    // A double click on a hit's [ ADD ] as a search answer brought a
    // colleague's contact above it: the second click added the contact the
    // hits moved under the pointer.
    // The list saved as the group "Rose & Thorn 20", then [ ADD GROUP ]:
    // the group's row made a shortcut of its "&".
    {"AGroupRowShowsItsNameAsTyped",
     "seed 65: net:AppliedThenDropped@invite-mail; net:ServerErrorNotApplied@invite-mail; op:add-group; "
     "net:AppliedThenDropped@remove-legacy-guest; op:cancel-group; colleague:add-contact; "
     "op:save-as-group; session:readOnly; op:vip; op:vip; op:action-word; colleague:add-member; "
     "colleague:add-contact; session:back; op:open-add; op:add-double-click; op:add; op:add; op:close; "
     "colleague:add-member; op:save-as-group; held:add-contact@legacy-guests; net:release; "
     "colleague:add-member; session:ended; net:release; colleague:add-contact; "
     "net:AppliedThenTimedOut@add-group; net:Late@legacy-guests; op:open-add; op:send-invitations; "
     "keychain:ok; session:back; op:vip; op:vip; op:add-group"},
    {"ADoubleClickAddsTheHitUnderItsFirstClick",
     "seed 10: session:recovering; colleague:add-contact; op:action-word; op:send-invitations; keychain:slow; "
     "op:send-invitations; op:send-invitations; op:send-invitations; op:send-invitations; op:open-add; "
     "op:open-add; op:action-word; op:send-invitations; op:send-invitations; colleague:add-contact; "
     "net:release; op:open-add; net:ServerErrorNotApplied@invite-mail; op:open-add; net:release; "
     "op:action-word; colleague:add-contact; keychain:failsAfterReceipt/read; colleague:add-contact; "
     "colleague:add-contact; colleague:add-contact; session:back; colleague:add-contact; "
     "net:ServerErrorNotApplied@add-legacy-guest; op:open-add; op:add; "
     "inside:add-contact@add-legacy-guest; session:blip; op:add; keychain:slow; "
     "net:ReadFails@legacy-guests; op:close; op:send-invitations; op:send-invitations; op:action-word; "
     "op:open-add; held:add-contact@add-legacy-guest; colleague:add-contact; op:add-double-click"},
    // The save-as-group sheet held behind a recovery came back while the
    // settle opened the guests' tab: the tab's press landed on it, the list
    // was never read again and the colleague's member never showed.
    {"ASheetBackFromARecoveryIsLeftBeforeTheListIsRead",
     "seed 8: op:send-invitations; op:save-as-group; colleague:add-member; session:recovering; op:action-word"},
    // A guest removed (made, its reread failed) still showed; the star
    // clicked on its line marked the contact, shown made, and the walk read
    // the mark off the guest line that had gone.
    {"AStarOnARemovedGuestMarksItsContact",
     "seed 1010: op:action-word; op:vip; op:send-invitations; op:add-group; op:cancel-group; op:action-word; "
     "net:AppliedThenReadFails@remove-legacy-guest; op:remove-guest; op:vip"},
    // A collaborator's guest removed (made, its check failed) was opened on
    // her line still shown: [ ADD TO DIRECTORY ] took her contact in, and
    // her sheet, reading the copy it opened with, still asked for it.
    {"ASheetWhoseGuestLeftStopsAskingOnceTakenIn",
     "seed 1745: net:AppliedThenCheckFails@remove-legacy-guest; op:add-group; op:cancel-group; op:remove-guest; "
     "op:open-review-guest; session:back; op:add-to-directory"},
    // The workspace's groups read in one answer: past the service's cap a
    // lost save as a group was checked against the first thousand, missed
    // the group it made and was shown not saved.
    {"ALostGroupSavePastTheServicesCapIsFound",
     "seed 1301161994: stale:reload@colleague:fill-groups@reload; op:open-add; op:close; "
     "unclear:save-as-group@AppliedThen504@save-as-group"},
};

class GuestListScreenWalkTraceTest : public GuestListScreenWalkTest
{
};

TEST_P(GuestListScreenWalkTraceTest, Holds)
{
    GuestListScreenWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kGuestListScreenTraces[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(GuestListScreen, GuestListScreenWalkTraceTest,
                         namedWalkTraceIndices(kGuestListScreenTraces), namedWalkTraceIndexName(kGuestListScreenTraces));

} // namespace orvo::test
