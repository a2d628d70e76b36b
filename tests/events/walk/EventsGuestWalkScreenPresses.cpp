// The guests walk's presses on the screens (EventsGuestWalk.h): a guest
// line's RSVP cell and the status picked from its menu, and its VIP star; a
// contact guest's sheet opened from her name, where a companion is added
// (once or with a quick second click) or removed, a dietary answer turned
// and saved, and the invitation's address picked; a guest's CHECK IN in
// door mode.
#include "events/walk/EventsGuestWalk.h"

#include "design/table/PaintedTable.h"
#include "events/guestlist/GuestListActions.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include <array>

namespace orvo::test {

using namespace screen_walk;

namespace {

// The guest's own line in the table (not a companion's), by its index.
std::optional<int> lineOfGuest(const GuestTableView &table, const QUuid &guest)
{
    for (int i = 0; i < table.model()->rowCount(); ++i) {
        const GuestTableLine *line = table.model()->line(i);
        if (line && !line->isCompanion() && line->row.id == guest)
            return i;
    }
    return std::nullopt;
}

// The point of a line's cell in the table's viewport, the line scrolled to
// as the operator scrolls; none when it does not show there.
std::optional<QPoint> cellPoint(GuestTableView &table, int line, GuestColumns::Column column)
{
    table.scrollToGuest(table.model()->line(line)->row.id);
    QCoreApplication::processEvents();
    const QPoint at = table.cellRect(line, column).center().toPoint();
    if (!table.table()->listView()->viewport()->rect().contains(at))
        return std::nullopt;
    return at;
}

} // namespace

GuestTableView *EventsGuestWalkStore::guestTable()
{
    if (!m_t.leaveDoorMode() || !m_t.openEvent(m_roster.eventId, EventDetailTab::guests))
        return nullptr;
    EventGuestsView *view = nullptr;
    waitUntil([&] { return (view = m_t.module()->detailView()->findChild<EventGuestsView *>()) && view->isVisible(); },
              kScreenAppears);
    return view && view->isVisible() ? view->table() : nullptr;
}

LegacyGuestDetailSheet *EventsGuestWalkStore::guestSheet() const
{
    SheetHost *host = m_t.shownSheet();
    auto *sheet = host ? qobject_cast<LegacyGuestDetailSheet *>(host->content()) : nullptr;
    return sheet && sheet->isVisible() ? sheet : nullptr;
}

bool EventsGuestWalkStore::leaveSheets()
{
    for (int attempt = 0; attempt < 4 && !m_t.noSheetShown(); ++attempt) {
        SheetHost *host = m_t.shownSheet();
        QWidget *content = host ? host->content() : nullptr;
        if (!content)
            return false;
        if (auto *sheet = qobject_cast<LegacyGuestDetailSheet *>(content)) {
            // A companion's name half typed is let go first, as the operator
            // cancels it before leaving.
            press(shown(sheet, QStringLiteral("guestCompanionCancel")));
            QCoreApplication::processEvents();
            if (!press(shown(sheet, QStringLiteral("guestSheetClose"))))
                walkEscape(*host);
        } else if (!press(shown(content, QStringLiteral("noteOk"))) && !press(walkButton(*content, QStringLiteral("NOT NOW")))) {
            walkEscape(*host);
        }
        waitUntil([&] { return m_t.noSheetShown() || m_t.shownSheet() != host; }, kScreenAppears);
    }
    return m_t.noSheetShown();
}

LegacyGuestDetailSheet *EventsGuestWalkStore::openGuestSheet(const QUuid &guest)
{
    if (LegacyGuestDetailSheet *sheet = guestSheet(); sheet && sheet->model().guest().id == guest)
        return sheet;
    if (!leaveSheets())
        return nullptr;
    GuestTableView *table = guestTable();
    const std::optional<int> line = table ? lineOfGuest(*table, guest) : std::nullopt;
    const std::optional<QPoint> at = line ? cellPoint(*table, *line, GuestColumns::name) : std::nullopt;
    if (!at || !click(table->table()->listView()->viewport(), *at))
        return nullptr;
    QCoreApplication::processEvents();
    waitUntil([this] { return guestSheet() != nullptr || m_t.sheetCannotShowNow(); }, kScreenAppears);
    LegacyGuestDetailSheet *sheet = guestSheet();
    return sheet && sheet->model().guest().id == guest ? sheet : nullptr;
}

QCoro::Task<void> EventsGuestWalkStore::pressing(GuestOutcome outcome, EventsState::RosterWrite kind, std::function<bool()> press,
                                                 std::function<std::optional<std::optional<QString>>()> shown)
{
    const EventWriteSlots &slot = m_store.rosterWrite(kind);
    // A guest's sheet has one error line for all its writes: another of them
    // still out as this one begins may end first and leave its word there.
    using W = EventsState::RosterWrite;
    const auto sheetLine = std::to_array<W>({W::confirmContact, W::inviteEmail, W::addCompanion, W::removeCompanion, W::dietary});
    const bool onSheetLine = std::find(sheetLine.cbegin(), sheetLine.cend(), kind) != sheetLine.cend();
    const bool anotherOnTheLine = onSheetLine && std::any_of(sheetLine.cbegin(), sheetLine.cend(), [this](W other) {
                                      return m_store.rosterWrite(other).busy();
                                  });
    const bool busyBefore = slot.busy();
    outcome.ledgerFrom = ledger().answered.size();
    outcome.step = step();
    // Its line is the writes' line: what another write showed there meanwhile is not this press's.
    const int generation = ++m_writeGeneration;
    const int sessionEnds = m_sessionEnds;
    if (!press() || busyBefore || !slot.busy())
        co_return;
    QCoro::Task<void> waiting = untilOrHeld(m_standIn, [&slot] { return !slot.busy(); });
    co_await std::move(waiting);
    if (slot.busy())
        co_return;
    // A sheet is built again a turn of the event loop after its change.
    QCoreApplication::processEvents();
    outcome.ledgerTo = ledger().answered.size();
    // The session's end erased the screen that would say it; another write
    // on the sheet's line may have spoken last.
    if (generation != m_writeGeneration || sessionEnds != m_sessionEnds || anotherOnTheLine)
        co_return;
    const std::optional<std::optional<QString>> said = shown();
    if (!said)
        co_return;
    outcome.shown = shownFromErrorText(*said);
    if (!outcome.unclearText.isEmpty() && *said == outcome.unclearText)
        outcome.shown = ShownOutcome::unclear(outcome.unclearText);
    // Equal records nothing proves are the operator's: the question is no end.
    for (qsizetype equal = 1; *said && equal <= 4; ++equal) {
        if (**said == EventsState::equalFoundText(equal))
            outcome.shown = ShownOutcome::unclear(**said);
    }
    m_ended.push_back(outcome);
}

// What the guest list's banner says of the latest press; none (unknown)
// while the tab is not shown or the banner tells of a failed read instead.
std::optional<std::optional<QString>> EventsGuestWalkStore::bannerWord() const
{
    EventsModuleView *module = m_t.module();
    EventGuestsView *view = module && module->detailView() ? module->detailView()->findChild<EventGuestsView *>() : nullptr;
    if (!view || !view->isVisible())
        return std::nullopt;
    if (!shown<QWidget>(view, QStringLiteral("rosterBanner")))
        return std::optional<QString>();
    QAbstractButton *button = shown(view, QStringLiteral("bannerButton"));
    if (button && button->text().contains(QLatin1String("RETRY")))
        return std::nullopt;
    return latestPressWord(labelText(view, QStringLiteral("bannerText")));
}

// What door mode's banner says of the latest check-in; none (unknown) while
// door mode is not shown or the banner tells of the roster's failed read.
std::optional<std::optional<QString>> EventsGuestWalkStore::doorWord() const
{
    QWidget *door = m_t.doorMode();
    if (!door)
        return std::nullopt;
    if (!shown<QWidget>(door, QStringLiteral("doorBanner")))
        return std::optional<QString>();
    const QString text = labelText(door, QStringLiteral("doorBannerText"));
    if (text.startsWith(QLatin1String("The guest list could not be refreshed")))
        return std::nullopt;
    return latestPressWord(text);
}

// What the guest's sheet says in its error line; none (unknown) once the
// sheet has gone.
std::optional<std::optional<QString>> EventsGuestWalkStore::sheetWord(const QPointer<LegacyGuestDetailSheet> &sheet) const
{
    if (!sheet || guestSheet() != sheet)
        return std::nullopt;
    const QString error = labelText(sheet.data(), QStringLiteral("guestSheetError"));
    return error.isEmpty() ? std::optional<QString>() : std::optional<QString>(error);
}

namespace {

// The RSVP menu a click on a line's cell opened, when it is up.
QMenu *shownRsvpMenu(EventsModuleView *module)
{
    QMenu *menu = nullptr;
    for (QMenu *shownMenu : module->detailView()->findChildren<QMenu *>(QStringLiteral("rsvpMenu"))) {
        if (shownMenu->isVisible())
            menu = shownMenu;
    }
    return menu;
}

} // namespace

QMenu *EventsGuestWalkStore::openRsvpMenu()
{
    EventsModuleView *module = m_t.module();
    EventGuestsView *view = module && module->area() == EventsModuleView::Area::detail && module->detailView()
        ? module->detailView()->findChild<EventGuestsView *>()
        : nullptr;
    if (!view || !view->isVisible() || !m_t.noSheetShown() || m_t.doorMode())
        return nullptr;
    GuestTableView *table = view->table();
    const std::optional<int> line = lineOfGuest(*table, m_roster.legacyGuests.value(0));
    const std::optional<QPoint> at = line ? cellPoint(*table, *line, GuestColumns::rsvp) : std::nullopt;
    if (!at || !click(table->table()->listView()->viewport(), *at))
        return nullptr;
    return shownRsvpMenu(module);
}

WalkControl EventsGuestWalkStore::rsvpMenuControl()
{
    // Each reading opens the menu and closes it again, as the operator
    // looks at it.
    const auto reading = [this](const std::function<QString(QMenu &)> &read) {
        QPointer<QMenu> menu = openRsvpMenu();
        const QString read_ = menu ? read(*menu) : QStringLiteral("(gone)");
        if (menu)
            menu->close();
        runDeferredDeletions();
        return read_;
    };
    WalkControl control;
    control.name = QStringLiteral("the RSVP menu's statuses");
    control.enabled = [reading] {
        return reading([](QMenu &menu) {
                   for (QAction *action : menu.actions()) {
                       if (action->isEnabled() && action->text() == QLatin1String("ACCEPTED"))
                           return QStringLiteral("on");
                   }
                   return QString();
               })
            == QLatin1String("on");
    };
    // A menu says why on its first entry, off itself.
    control.reason = [reading] {
        return reading([](QMenu &menu) {
            QAction *first = menu.actions().value(0);
            return first && !first->isEnabled() && !manualRsvpStatuses().contains(first->text().toLower()) ? first->text()
                                                                                                          : QString();
        });
    };
    control.press = [this]() -> QCoro::Task<void> {
        QPointer<QMenu> menu = openRsvpMenu();
        if (!menu)
            co_return;
        for (QAction *action : menu->actions()) {
            if (action->text() == QLatin1String("ACCEPTED"))
                walkPick(action, *m_t.module()->detailView());
        }
        if (menu)
            menu->close();
    };
    return control;
}

// The line's RSVP cell clicked, and the status picked from the menu it opens.
QCoro::Task<void> EventsGuestWalkStore::rsvpFromMenu(GuestTableView *table, int line, QString status, GuestOutcome outcome,
                                                    EventsState::RosterWrite kind)
{
    const std::optional<QPoint> at = cellPoint(*table, line, GuestColumns::rsvp);
    QWidget *viewport = table->table()->listView()->viewport();
    if (!at || !click(viewport, *at))
        co_return;
    QMenu *menu = shownRsvpMenu(m_t.module());
    // A line without a menu opened the guest instead.
    if (!menu)
        co_return;
    QAction *item = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == status.toUpper())
            item = action;
    }
    QPointer<QMenu> open = menu;
    const auto pick = [item, viewport, open] {
        const bool picked = walkPick(item, *viewport);
        if (open)
            open->close();
        return picked;
    };
    QCoro::Task<void> running = pressing(std::move(outcome), kind, pick, [this] { return bannerWord(); });
    co_await std::move(running);
    if (open)
        open->close();
}

QCoro::Task<void> EventsGuestWalkStore::rsvp(WalkRandom &random)
{
    const QUuid guest = drawnGuest(random);
    const QString status = manualRsvpStatuses().at(random.below(int(manualRsvpStatuses().size())));
    GuestOutcome outcome = guestOutcome(QStringLiteral("RSVP ") + status, guestWalkRpcPath(EventsService::kSetLegacyGuestRsvpProcedure),
                                        QStringLiteral("p_legacy_guest_id"), uuidText(guest), QStringLiteral("rsvp_status"), status);
    GuestTableView *table = leaveSheets() ? guestTable() : nullptr;
    const std::optional<int> line = table ? lineOfGuest(*table, guest) : std::nullopt;
    if (!line)
        co_return;
    QCoro::Task<void> running = rsvpFromMenu(table, *line, status, std::move(outcome), EventsState::RosterWrite::legacyRsvp);
    co_await std::move(running);
}

QCoro::Task<void> EventsGuestWalkStore::memberRsvp(WalkRandom &random)
{
    const QString status = manualRsvpStatuses().at(random.below(int(manualRsvpStatuses().size())));
    // Judged at the settle (the member's invitation holds it).
    GuestOutcome outcome = guestOutcome(QStringLiteral("member RSVP ") + status, guestWalkRpcPath(EventsService::kSetMemberRsvpProcedure),
                                        QStringLiteral("p_member_id"), uuidText(m_roster.memberId), QString(), status);
    GuestTableView *table = leaveSheets() ? guestTable() : nullptr;
    const std::optional<int> line = table ? lineOfGuest(*table, m_roster.memberGuest) : std::nullopt;
    if (!line)
        co_return;
    QCoro::Task<void> running = rsvpFromMenu(table, *line, status, std::move(outcome), EventsState::RosterWrite::memberRsvp);
    co_await std::move(running);
}

// A guest line's VIP star clicked where the table paints it; the guest
// list's banner tells the outcome.
QCoro::Task<void> EventsGuestWalkStore::vip(WalkRandom &random)
{
    const QUuid guest = drawnGuest(random);
    GuestTableView *table = leaveSheets() ? guestTable() : nullptr;
    const std::optional<int> line = table ? lineOfGuest(*table, guest) : std::nullopt;
    if (!line)
        co_return;
    const bool shownVip = table->model()->line(*line)->row.isVip;
    GuestOutcome outcome = guestOutcome(QStringLiteral("VIP"), guestWalkRpcPath(EventsService::kSetLegacyContactVipProcedure),
                                        QString(), uuidText(guest), QString(), !shownVip);
    const std::optional<QPoint> at = cellPoint(*table, *line, GuestColumns::vip);
    if (!at)
        co_return;
    QPointer<QWidget> viewport = table->table()->listView()->viewport();
    const auto star = [viewport, at] {
        if (!viewport || !click(viewport.data(), *at))
            return false;
        QCoreApplication::processEvents();
        return true;
    };
    QCoro::Task<void> running = pressing(std::move(outcome), EventsState::RosterWrite::vip, star, [this] { return bannerWord(); });
    co_await std::move(running);
}

// The sheet's address choice: one of the contact's own addresses picked
// from its menu (the first listed clears the choice); the sheet's line tells
// the outcome.
QCoro::Task<void> EventsGuestWalkStore::inviteEmail(WalkRandom &random)
{
    const QUuid guest = drawnGuest(random);
    QPointer<LegacyGuestDetailSheet> sheet = openGuestSheet(guest);
    QAbstractButton *choice = sheet ? shown(sheet.data(), QStringLiteral("guestEmailChoice")) : nullptr;
    QMenu *menu = choice ? choice->findChild<QMenu *>() : nullptr;
    if (!menu || menu->actions().isEmpty())
        co_return;
    // The menu lists the contact's addresses in their order.
    const QList<ContactEmailOption> options = sheet->model().currentGuest().emails.value_or(QList<ContactEmailOption>());
    const int picked = random.below(int(menu->actions().size()));
    if (picked >= options.size())
        co_return;
    const QString address = options.at(picked).email;
    GuestOutcome outcome = guestOutcome(QStringLiteral("invite address \"") + address + u'"',
                                        guestWalkRpcPath(EventsService::kSetLegacyGuestInviteEmailProcedure), QStringLiteral("p_legacy_guest_id"),
                                        uuidText(guest), QStringLiteral("invite_email"),
                                        picked == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(address));
    QAction *item = menu->actions().at(picked);
    QPointer<QAbstractButton> from = choice;
    const auto pick = [item, from] { return from && walkPick(item, *from); };
    QCoro::Task<void> running =
        pressing(std::move(outcome), EventsState::RosterWrite::inviteEmail, pick, [this, sheet] { return sheetWord(sheet); });
    co_await std::move(running);
}

QLineEdit *EventsGuestWalkStore::typeCompanion(QPointer<LegacyGuestDetailSheet> sheet, const QString &name)
{
    if (!sheet)
        return nullptr;
    if (!shown<QLineEdit>(sheet.data(), QStringLiteral("guestCompanionName"))) {
        if (!press(shown(sheet.data(), QStringLiteral("guestAddCompanion"))))
            return nullptr;
        waitUntil([&] { return !sheet || shown<QLineEdit>(sheet.data(), QStringLiteral("guestCompanionName")); }, kScreenAppears);
    }
    QLineEdit *field = sheet ? shown<QLineEdit>(sheet.data(), QStringLiteral("guestCompanionName")) : nullptr;
    if (field)
        walkTypeInto(field, name);
    return field;
}

// [ ADD +1 ], a name typed, and left there: the operator turns to something else.
QCoro::Task<void> EventsGuestWalkStore::typeCompanionOnly(WalkRandom &random)
{
    const QUuid guest = drawnGuest(random);
    typeCompanion(openGuestSheet(guest), walk_values::name(random, 60));
    co_return;
}

// [ ADD +1 ], a name typed, [ SAVE ] pressed once or twice at once.
QCoro::Task<void> EventsGuestWalkStore::addCompanion(WalkRandom &random, bool twice)
{
    const QUuid guest = drawnGuest(random);
    // A name of its own, so each add is told apart.
    const QString drawn = QStringLiteral("P%1 ").arg(m_companionNames.size() + 1) + walk_values::name(random, 60);
    QPointer<LegacyGuestDetailSheet> sheet = openGuestSheet(guest);
    QLineEdit *field = typeCompanion(sheet, drawn);
    if (!field)
        co_return;
    // What the one-line field holds of it, sent without the blanks around it.
    const QString name = field->text().trimmed();
    m_companionNames.append(name);
    m_companionAdds.push_back({guest, sheet, {name}});
    GuestOutcome outcome = guestOutcome(QStringLiteral("companion \"") + name + u'"', guestWalkRpcPath(EventsService::kAddLegacyCompanionProcedure),
                                        QStringLiteral("p_legacy_guest_id"), uuidText(guest), QString(), name);
    outcome.holds = [this, guest, name] { return operatorsCompanionsNamed(guest, name) > 0; };
    QAbstractButton *save = shown(sheet.data(), QStringLiteral("guestCompanionSave"));
    const auto pressSave = [save, twice] { return twice ? walkPressTwice(save) > 0 : press(save); };
    QCoro::Task<void> running = pressing(std::move(outcome), EventsState::RosterWrite::addCompanion, pressSave,
                                         [this, sheet] { return sheetWord(sheet); });
    co_await std::move(running);
}

// A companion's cross, shown as the pointer is over her row, then [ REMOVE ].
QCoro::Task<void> EventsGuestWalkStore::removeCompanion(WalkRandom &random)
{
    std::vector<std::pair<QUuid, QUuid>> listed;
    for (const LegacyEventGuest &guest : m_store.legacyGuests) {
        for (const LegacyCompanion &companion : guest.decodedCompanions())
            listed.emplace_back(guest.id, companion.id);
    }
    if (listed.empty())
        co_return;
    const std::pair<QUuid, QUuid> drawn = listed.at(std::size_t(random.below(int(listed.size()))));
    const QUuid guest = drawn.first;
    const QUuid companion = drawn.second;
    GuestOutcome outcome = guestOutcome(QStringLiteral("companion removed"), guestWalkRpcPath(EventsService::kRemoveLegacyCompanionProcedure),
                                        QStringLiteral("p_legacy_guest_id"), uuidText(guest), QString(), uuidText(companion));
    QPointer<LegacyGuestDetailSheet> sheet = openGuestSheet(guest);
    if (!sheet)
        co_return;
    QWidget *row = nullptr;
    for (QWidget *shownRow : sheet->findChildren<QWidget *>(QStringLiteral("guestCompanionRow"))) {
        if (shownRow->isVisible() && shownRow->property("companionId").toUuid() == companion)
            row = shownRow;
    }
    if (!row)
        co_return;
    if (auto *scroll = sheet->findChild<QScrollArea *>())
        scroll->ensureWidgetVisible(row);
    QEnterEvent enter(QPointF(4, 4), row->mapTo(row->window(), QPointF(4, 4)), row->mapToGlobal(QPointF(4, 4)));
    QCoreApplication::sendEvent(row, &enter);
    if (!press(shown(row, QStringLiteral("companionRemove"))))
        co_return;
    waitUntil([&] { return !sheet || shown(sheet.data(), QStringLiteral("companionConfirmRemove")); }, kScreenAppears);
    QAbstractButton *confirm = sheet ? shown(sheet.data(), QStringLiteral("companionConfirmRemove")) : nullptr;
    if (!confirm)
        co_return;
    // A stale roster may offer a companion already gone: then nothing
    // this press does is held.
    bool heldBefore = false;
    for (const QJsonValue &c : standInRow(guest).value("companions").toArray())
        heldBefore = heldBefore || QUuid(c.toObject().value("id").toString()) == companion;
    outcome.holds = [this, guest, id = companion, heldBefore] {
        if (!heldBefore)
            return false;
        for (const QJsonValue &c : standInRow(guest).value("companions").toArray()) {
            if (QUuid(c.toObject().value("id").toString()) == id)
                return false;
        }
        return true;
    };
    QCoro::Task<void> running = pressing(std::move(outcome), EventsState::RosterWrite::removeCompanion,
                                         [confirm] { return press(confirm); }, [this, sheet] { return sheetWord(sheet); });
    co_await std::move(running);
}

// The dietary [ EDIT ], one answer turned, [ SAVE ].
QCoro::Task<void> EventsGuestWalkStore::dietary(WalkRandom &random)
{
    const QUuid guest = drawnGuest(random);
    const QString key = kDietaryKeys.at(random.below(kDietaryKeys.size()));
    QPointer<LegacyGuestDetailSheet> sheet = openGuestSheet(guest);
    if (!sheet)
        co_return;
    if (m_dietarySheet != sheet || !sheet->model().editingPrimaryDietary())
        m_dietaryTurned.clear();
    if (!shown<QWidget>(sheet.data(), QStringLiteral("dietaryEditor"))) {
        if (!press(shown(sheet.data(), QStringLiteral("guestDietaryEdit"))))
            co_return;
        waitUntil([&] { return !sheet || shown<QWidget>(sheet.data(), QStringLiteral("dietaryEditor")); }, kScreenAppears);
    }
    QWidget *editor = sheet ? shown<QWidget>(sheet.data(), QStringLiteral("dietaryEditor")) : nullptr;
    if (!editor || !press(shown(editor, QStringLiteral("dietaryOption-") + key)))
        co_return;
    m_dietarySheet = sheet;
    if (!m_dietaryTurned.contains(key))
        m_dietaryTurned.append(key);
    // The editor sends the answers it shows: this one turned, and those
    // turned before in the same editor (kept open through a refusal).
    QJsonObject sent;
    for (const QString &turned : std::as_const(m_dietaryTurned))
        sent.insert(turned, sheet->model().primarySelection().contains(turned));
    GuestOutcome outcome = guestOutcome(QStringLiteral("dietary ") + key, guestWalkRpcPath(EventsService::kSetLegacyGuestDietaryProcedure),
                                        QStringLiteral("p_legacy_guest_id"), uuidText(guest), QStringLiteral("dietary_preferences"),
                                        sent);
    outcome.dietaryBefore = standInRow(guest).value("dietary_preferences").toObject();
    outcome.dietaryTouched = m_dietaryTurned;
    QAbstractButton *save = shown(editor, QStringLiteral("dietarySave"));
    QCoro::Task<void> running = pressing(std::move(outcome), EventsState::RosterWrite::dietary, [save] { return press(save); },
                                         [this, sheet] { return sheetWord(sheet); });
    co_await std::move(running);
}

// Door mode opened over the guest list from its [ DOOR MODE ] (it stays up
// for the steps after until one needs the guest list), a contact guest's
// CHECK IN clicked on her row, or clicked twice at once; the door's banner
// tells the outcome.
QCoro::Task<void> EventsGuestWalkStore::checkIn(WalkRandom &random, bool twice)
{
    if (!m_t.doorMode() && !(leaveSheets() && m_t.openDoorMode(m_roster.eventId)))
        co_return;
    QPointer<DoorRosterList> roster = m_t.doorRoster();
    if (!roster)
        co_return;
    std::vector<int> primary;
    for (int i = 0; i < roster->rows().size(); ++i) {
        if (roster->rows().at(i).kind == DoorAttendee::Kind::legacyPrimary)
            primary.push_back(i);
    }
    if (primary.empty())
        co_return;
    const int index = primary.at(std::size_t(random.below(int(primary.size()))));
    // The row scrolled to as the operator scrolls, when its button is below the fold.
    std::optional<QRect> button = roster->buttonRect(index);
    if (button && !roster->viewport()->rect().contains(*button)) {
        roster->verticalScrollBar()->setValue(roster->verticalScrollBar()->value() + button->bottom()
                                              - roster->viewport()->height() + DoorRosterList::kRowSpacing);
        button = roster->buttonRect(index);
    }
    if (!button || !roster->viewport()->rect().contains(button->center()))
        co_return;
    const DoorAttendee attendee = roster->rows().at(index);
    const bool in = !attendee.checkedInAt.has_value();
    GuestOutcome outcome = guestOutcome(in ? QStringLiteral("check-in") : QStringLiteral("check-out"),
                                        guestWalkRpcPath(EventsService::kLegacyGuestCheckInProcedure), QStringLiteral("p_legacy_guest_id"),
                                        uuidText(attendee.legacyGuestId.value_or(QUuid())), QStringLiteral("is_checked_in"), in);
    outcome.unclearText = doorCheckInUnclearText(attendee.displayName);
    const QPoint at = button->center();
    const auto check = [roster, at, twice] {
        return roster && (twice ? doubleClick(roster->viewport(), at) : click(roster->viewport(), at));
    };
    QCoro::Task<void> running = pressing(std::move(outcome), EventsState::RosterWrite::checkIn, check, [this] { return doorWord(); });
    co_await std::move(running);
}

// The roster read again by what the screen shows for it: door mode's
// [ REFRESH ] under its banner, the guest list's [ RETRY ] once its read
// failed; the store's reload of the open event where neither shows.
QCoro::Task<void> EventsGuestWalkStore::reload()
{
    QAbstractButton *again = nullptr;
    if (QWidget *door = m_t.doorMode()) {
        again = shown(door, QStringLiteral("doorRefresh"));
    } else if (m_t.detailShows(m_roster.eventId)) {
        auto *view = m_t.module()->detailView()->findChild<EventGuestsView *>();
        QAbstractButton *banner = view && view->isVisible() ? shown(view, QStringLiteral("bannerButton")) : nullptr;
        if (banner && banner->text() == QLatin1String("[ RETRY ]"))
            again = banner;
    }
    if (!again) {
        QCoro::Task<void> reading = untilDoneOrHeld(m_store.loadEventDetail(m_roster.eventId, true));
        co_await std::move(reading);
        co_return;
    }
    const QString read = QString::fromLatin1(EventsService::kEventGuestsProcedure);
    const qsizetype reads = m_standIn.callsOf(read).size();
    if (!press(again))
        co_return;
    // Until its read of the guests reached the stand-in and every answer
    // landed (none goes out while the backend session is not active).
    QCoro::Task<void> reading = m_t.untilAnswered(read, reads);
    co_await std::move(reading);
}

} // namespace orvo::test
