// The guest list saved as a group in the seeded walk: a name typed on the
// toolbar's sheet and saved, and, its answer lost, saved again from the same
// sheet under another name (the sheet makes one group at most).
#include "events/walk/GuestListScreenWalk.h"

#include "design/sheet/SheetHost.h"
#include "events/guestlist/GroupSheetModels.h"
#include "events/views/guests/GroupSheets.h"
#include "workspace/WriteOutcome.h"

#include <QLineEdit>
#include <QMenu>

#include <utility>

namespace orvo::test {

using namespace screen_walk;

QWidget *GuestListScreenWalkStore::saveGroupSheet() const
{
    SheetHost *host = m_t.shownSheet();
    QWidget *content = host ? host->content() : nullptr;
    return content && content->objectName() == QLatin1String("saveAsGroupSheet") && content->isVisible() ? content : nullptr;
}

bool GuestListScreenWalkStore::groupRetryOffered() const
{
    QWidget *sheet = saveGroupSheet();
    if (!m_groupUnclear || !sheet || sheet != m_groupUnclearSheet)
        return false;
    auto *groupSheet = qobject_cast<SaveAsGroupSheet *>(sheet);
    return groupSheet && !groupSheet->model()->isSaving() && shown(sheet, QStringLiteral("saveGroup"))
        && !m_t.store->rosterWrite(EventsState::RosterWrite::saveAsGroup).busy();
}

// A name drawn and typed into the sheet's name field (now and then padded,
// as a pasted name comes; the service trims it): what the field holds of it.
std::optional<QString> GuestListScreenWalkStore::typeGroupName(QWidget *sheet, WalkRandom &r)
{
    auto *name = sheet ? shown<QLineEdit>(sheet, QStringLiteral("groupName")) : nullptr;
    if (!name || !name->isEnabled())
        return std::nullopt;
    name->clear();
    // Within the 80 characters a group name may hold, with its step.
    QString drawn = walk_values::name(r, 60) + QStringLiteral(" %1").arg(step());
    if (r.chance(35))
        drawn = QStringLiteral("  ") + drawn + QStringLiteral("  ");
    walkTypeInto(name, drawn);
    // A line break does not go into the one-line field.
    return name->text();
}

// The toolbar's [ ⋯ ], "Save guest list as group…", a name typed, [ SAVE ].
QCoro::Task<void> GuestListScreenWalkStore::saveAsGroup(WalkRandom &r)
{
    if (!m_t.openEvent(m_eventId, EventDetailTab::guests))
        co_return;
    EventGuestsView *view = m_t.module()->detailView()->findChild<EventGuestsView *>();
    QAbstractButton *more = view ? shown(view, QStringLiteral("moreActions")) : nullptr;
    if (!press(more))
        co_return;
    auto *menu = view->findChild<QMenu *>(QStringLiteral("moreMenu"));
    QAction *save = nullptr;
    for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
        if (action->text().startsWith(QLatin1String("Save guest list as group")))
            save = action;
    }
    if (menu)
        menu->hide();
    if (!save || !save->isEnabled())
        co_return;
    save->trigger();
    QWidget *sheet = nullptr;
    waitUntil([&] { return (sheet = saveGroupSheet()) != nullptr || m_t.sheetCannotShowNow(); }, kScreenAppears);
    const std::optional<QString> typed = typeGroupName(sheet, r);
    if (!typed)
        co_return;
    m_groupUnclear.reset();
    QCoro::Task<void> pressing = pressSaveGroup(sheet, GroupSaves{{{*typed, groupsNamed(*typed)}}, step()});
    co_await std::move(pressing);
}

QCoro::Task<void> GuestListScreenWalkStore::saveAsGroupEdited(WalkRandom &r)
{
    if (!groupRetryOffered())
        co_return;
    QWidget *sheet = saveGroupSheet();
    GroupSaves saves = *std::exchange(m_groupUnclear, std::nullopt);
    const std::optional<QString> typed = typeGroupName(sheet, r);
    if (!typed)
        co_return;
    saves.names.emplace_back(*typed, groupsNamed(*typed));
    QCoro::Task<void> pressing = pressSaveGroup(sheet, std::move(saves));
    co_await std::move(pressing);
}

QCoro::Task<void> GuestListScreenWalkStore::pressSaveGroup(QPointer<QWidget> sheet, GroupSaves saves)
{
    const auto &[typed, heldBefore] = saves.names.back();
    auto *groupSheet = qobject_cast<SaveAsGroupSheet *>(sheet.data());
    const QPointer<SaveAsGroupModel> model = groupSheet ? groupSheet->model() : nullptr;
    const EventWriteSlots &slot = m_t.store->rosterWrite(EventsState::RosterWrite::saveAsGroup);
    const int pressedAt = step();
    // The save reads the groups held before it sends: the sheet's model is
    // busy from the press, the write's slot only once that read is back.
    if (!model || model->isSaving() || slot.busy() || !press(groupSheet->saveButton()) || !model || !model->isSaving())
        co_return;
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this, &slot, model] {
        return (!model || !model->isSaving()) && !slot.busy() && m_t.networkIdle();
    });
    co_await std::move(waiting);
    if (!model || model->isSaving() || slot.busy())
        co_return;
    if (model->successMessage()) {
        m_groupsSaved.emplace_back(typed, pressedAt);
        if (saves.names.size() > 1)
            m_groupSavesMade.push_back(std::move(saves));
        co_return;
    }
    const std::optional<WriteOutcome> &outcome = slot.outcome();
    if (outcome && outcome->kind() == WriteOutcome::Kind::refused) {
        // Refused after a retry: the earlier press was settled not made too.
        for (const auto &[name, before] : saves.names)
            m_groupsNotSaved.push_back({name, pressedAt, before});
    } else if (outcome && outcome->kind() == WriteOutcome::Kind::unclear && sheet) {
        // Its end unclear, the sheet stays with what was typed (held back
        // while the lost answer pauses the console): the operator may change
        // it and save again.
        m_groupUnclear = std::move(saves);
        m_groupUnclearSheet = sheet;
        co_return;
    }
    // The sheet stays open after a refusal: the operator leaves it.
    if (sheet && saveGroupSheet() == sheet)
        press(shown(sheet, QStringLiteral("cancel")));
}

void GuestListScreenWalkStore::judgeGroupSaves(WalkChecks &checks)
{
    // A sheet saved under one name after another (a lost answer between)
    // makes one group: the names it was pressed with hold one new group in all.
    for (const GroupSaves &saves : m_groupSavesMade) {
        int made = 0;
        QStringList names;
        for (const auto &[name, before] : saves.names) {
            made += std::max(0, groupsNamed(name) - before);
            names.append(QLatin1Char('"') + name + QLatin1Char('"'));
        }
        checks.expect(WalkRule::once, made <= 1,
                      QStringLiteral("the list saved from one sheet as %1 (first pressed at step %2) made %3 groups")
                          .arg(names.join(QStringLiteral(", then ")))
                          .arg(saves.step)
                          .arg(made));
    }
    m_groupSavesMade.clear();
}

} // namespace orvo::test
