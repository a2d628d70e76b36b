// The guest list in the seeded walk: the presses on the guest table's
// painted lines (a VIP star, a remove cross and its sheet) and the toolbar's
// group sheet (a group added).
#include "events/walk/GuestListScreenWalk.h"

#include "design/confirm/OrvoRemovalSheet.h"
#include "design/sheet/SheetHost.h"
#include "events/views/guests/GroupSheets.h"
#include "workspace/WriteOutcome.h"


#include <algorithm>
#include "design/table/PaintedTable.h"

namespace orvo::test {

using namespace screen_walk;

std::optional<bool> GuestListScreenWalkStore::vipHeld(const UnifiedGuestRow &row) const
{
    const QString key = localbackend::EventsStandIn::key(uuidText(m_eventId));
    if (row.channel == GuestChannel::legacy) {
        for (const QJsonObject &g : m_t.events->legacyGuests.value(key)) {
            if (QUuid(g.value(QStringLiteral("id")).toString()) == row.id)
                return g.value(QStringLiteral("is_vip")).toBool();
        }
        return std::nullopt;
    }
    // Member guests sit in a separate list whose fields carry the "out_" prefix, so the channel
    // decides both the list and the names to read.
    for (const QJsonObject &g : m_t.events->guests.value(key)) {
        if (QUuid(g.value(QStringLiteral("out_id")).toString()) == row.id)
            return g.value(QStringLiteral("out_tenant_is_vip")).toBool();
    }
    return std::nullopt;
}

// Trimming and ignoring case makes " rose " and "Rose" count as one name. held() compares this
// count with the one kept from before a save, so a group that already bore the name does not fail
// the check.
int GuestListScreenWalkStore::groupsNamed(const QString &name) const
{
    const QList<QJsonObject> groups = m_t.events->allGroups();
    return int(std::count_if(groups.cbegin(), groups.cend(), [&](const QJsonObject &group) {
        return group.value(QStringLiteral("name")).toString().trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    }));
}

// Looks the mark up on the contact or member instead of the guest line, so it still answers once
// that line has been removed. An unknown holder gives an empty optional, which equals neither true
// nor false, so held() fails a click shown made on nobody.
std::optional<bool> GuestListScreenWalkStore::markHeld(GuestChannel channel, const QUuid &holder) const
{
    if (channel == GuestChannel::legacy) {
        const QJsonObject *contact = m_t.events->contact(uuidText(holder));
        return contact ? std::optional<bool>(contact->value(QStringLiteral("is_vip")).toBool()) : std::nullopt;
    }
    const std::optional<QJsonObject> member = m_t.events->member(uuidText(holder));
    return member ? std::optional<bool>(member->value(QStringLiteral("tenant_is_vip")).toBool()) : std::nullopt;
}

GuestTableView *GuestListScreenWalkStore::guestTable()
{
    if (!m_t.openEvent(m_eventId, EventDetailTab::guests))
        return nullptr;
    EventGuestsView *view = nullptr;
    m_t.untilShownOrClosed(
        [&] { return (view = m_t.module()->detailView()->findChild<EventGuestsView *>()) && view->isVisible(); });
    // The wait can also end without the view showing, so visibility is asked again. Callers get
    // null then, which drawnLine() accepts.
    return view && view->isVisible() ? view->table() : nullptr;
}

std::optional<int> GuestListScreenWalkStore::drawnLine(GuestTableView *table, WalkRandom &r) const
{
    QList<int> lines;
    for (int i = 0; table && i < table->model()->rowCount(); ++i) {
        const GuestTableLine *line = table->model()->line(i);
        if (line && !line->isCompanion() && !line->row.isErased && line->row.displayName != QLatin1String("Ada Guest"))
            lines.append(i);
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.at(r.below(int(lines.size())));
}

QWidget *GuestListScreenWalkStore::groupSheet() const
{
    SheetHost *shown = m_t.shownSheet();
    QWidget *content = shown ? shown->content() : nullptr;
    return content && content->objectName() == QLatin1String("addGroupSheet") && content->isVisible() ? content : nullptr;
}

// The toolbar's [ ADD GROUP ], the group's row, then [ ADD n GUESTS ].
QCoro::Task<void> GuestListScreenWalkStore::addGroup()
{
    if (!m_t.openEvent(m_eventId, EventDetailTab::guests))
        co_return;
    QAbstractButton *button = nullptr;
    m_t.untilShownOrQuiet([&] { return (button = shown(m_t.module()->detailView(), QStringLiteral("addGroup"))) != nullptr; });
    if (!press(button) || !waitUntil([&] { return groupSheet() != nullptr || m_t.sheetCannotShowNow(); }, kScreenAppears)
        || !groupSheet())
        co_return;
    auto *sheet = qobject_cast<AddGroupSheet *>(groupSheet());
    // The comparison comes first on purpose: the sheet may be replaced or closed during the wait,
    // and its rows are read only while it is still the one shown.
    if (!sheet || !waitUntil([&] { return groupSheet() == sheet && !sheet->groupRows().isEmpty(); }, kScreenAppears))
        co_return;
    QAbstractButton *row = sheet->groupRows().first();
    if (!click(row))
        co_return;
    QCoreApplication::processEvents();
    // Who the group adds is pressed for by this press.
    for (const QString &name : m_t.groupNames)
        m_pressed.insert(name);
    const EventWriteSlots &slot = m_t.store->rosterWrite(EventsState::RosterWrite::addGroup);
    // Noted before the press: a slot that was already busy would otherwise pass for a write this
    // press started.
    const bool busyBefore = slot.busy();
    if (!press(sheet->addButton()) || !slot.busy() || busyBefore)
        co_return;
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this, &slot] { return !slot.busy() && m_t.networkIdle(); });
    co_await std::move(waiting);
}

// A guest line's remove cross clicked, then the sheet's [ Remove guest ].
QCoro::Task<void> GuestListScreenWalkStore::removeGuest(WalkRandom &r)
{
    GuestTableView *table = guestTable();
    const std::optional<int> index = drawnLine(table, r);
    if (!index)
        co_return;
    // A copy, because the table's lines may change during the wait below and the row is still
    // needed afterwards. The table is not null here, since an index was drawn from it.
    const UnifiedGuestRow row = table->model()->line(*index)->row;
    table->scrollToGuest(row.id);
    // The scroll has to take effect before the cell is measured, or the click would aim at the old
    // position.
    QCoreApplication::processEvents();
    QWidget *viewport = table->table()->listView()->viewport();
    const QPoint at = table->cellRect(*index, GuestColumns::remove).center().toPoint();
    if (!viewport->rect().contains(at))
        co_return;
    if (!click(viewport, at))
        co_return;
    QCoreApplication::processEvents();
    OrvoRemovalSheet *sheet = nullptr;
    waitUntil([&] {
        return (m_t.shownSheet() && (sheet = qobject_cast<OrvoRemovalSheet *>(m_t.shownSheet()->content())))
            || m_t.sheetCannotShowNow();
    }, kScreenAppears);
    const int pressedAt = step();
    // Each channel's removal has its own slot. Watching the other one would find it idle and end
    // the step as if nothing had been sent.
    const EventWriteSlots &slot = m_t.store->rosterWrite(row.channel == GuestChannel::legacy ? EventsState::RosterWrite::removeLegacyGuest
                                                                                        : EventsState::RosterWrite::removeGuest);
    const bool busyBefore = slot.busy();
    if (!sheet || !press(sheet->removeButton()) || !slot.busy() || busyBefore)
        co_return;
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this, &slot] { return !slot.busy() && m_t.networkIdle(); });
    co_await std::move(waiting);
    if (!slot.busy() && m_t.networkIdle() && slot.outcome() && slot.outcome()->isApplied())
        m_removed.push_back({row, pressedAt});
}

// A guest line's VIP star clicked where the table paints it.
QCoro::Task<void> GuestListScreenWalkStore::vip(WalkRandom &r)
{
    GuestTableView *table = guestTable();
    const std::optional<int> drawn = drawnLine(table, r);
    if (!drawn)
        co_return;
    const int index = *drawn;
    VipPress press;
    press.row = table->model()->line(index)->row;
    table->scrollToGuest(press.row.id);
    QCoreApplication::processEvents();
    QWidget *viewport = table->table()->listView()->viewport();
    const QPoint at = table->cellRect(index, GuestColumns::vip).center().toPoint();
    if (!viewport->rect().contains(at))
        co_return;
    // The star toggles: a guest shown as VIP is asked to become unmarked, and the reverse.
    press.vip = !press.row.isVip;
    // Whom the click marks, as the console finds them in the list it shows.
    if (press.row.channel == GuestChannel::legacy) {
        for (const LegacyEventGuest &guest : std::as_const(m_t.store->legacyGuests)) {
            if (guest.id == press.row.id)
                press.holder = guest.legacyContactId;
        }
    } else {
        for (const EventGuest &guest : std::as_const(m_t.store->guests)) {
            if (guest.outId == press.row.id)
                press.holder = guest.outMemberId.value_or(QUuid());
        }
    }
    // The full request path, in the form held() compares with the paths in the ledger.
    press.procedure = QStringLiteral("/rest/v1/rpc/")
        + QString::fromLatin1(press.row.channel == GuestChannel::legacy ? EventsService::kSetLegacyContactVipProcedure
                                                                        : EventsService::kSetMemberVipProcedure);
    press.step = step();
    // Together with ledgerTo this bounds the answers that came during the click, end excluded:
    // with 7 answers before and 9 after, held() looks at entries 7 and 8.
    press.ledgerFrom = ledger().answered.size();
    const EventWriteSlots &slot = m_t.store->rosterWrite(EventsState::RosterWrite::vip);
    const bool busyBefore = slot.busy();
    if (!click(viewport, at))
        co_return;
    QCoreApplication::processEvents();
    if (!slot.busy() || busyBefore)
        co_return; // nothing was sent (refused on screen, or another ran)
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this, &slot] { return !slot.busy() && m_t.networkIdle(); });
    co_await std::move(waiting);
    // Still held: there is no final outcome to compare, so the click is left unrecorded.
    if (slot.busy() || !m_t.networkIdle())
        co_return;
    press.ledgerTo = ledger().answered.size();
    press.shown = shownFromOutcome(slot.outcome());
    m_vipPresses.push_back(press);
}

} // namespace orvo::test
