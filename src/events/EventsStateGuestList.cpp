// Saving an event's guest list as a reusable contact group.
#include "events/EventsState.h"
#include "events/EventsStateRosterWrite.h"

#include "events/roster/RosterReadBack.h"

#include <QSet>

#include <memory>

namespace orvo {

namespace events_state_guest_list {

// The text the save-as-group sheet shows for a refusal, chosen by the
// server's code: a taken name, a name outside the allowed length, or the
// outcome's own text.
QString groupSaveText(const WriteOutcome &outcome)
{
    const QString code = outcome.code().value_or(QString());
    if (code == QStringLiteral("23505"))
        return QStringLiteral("A group with that name already exists.");
    if (code == QStringLiteral("22023") || code == QStringLiteral("23514") || code == QStringLiteral("22001"))
        return QStringLiteral("Group name must be between 2 and 80 characters.");
    return outcome.message();
}

QCoro::Task<void> guestListNothingToDo()
{
    co_return;
}

// The groups holding `name`, compared as the service compares names: trimmed,
// without regard to case.
QSet<QUuid> groupIdsNamed(const QList<GroupSummary> &groups, const QString &name)
{
    QSet<QUuid> ids;
    for (const GroupSummary &group : groups) {
        if (group.name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            ids.insert(group.id);
    }
    return ids;
}

} // namespace events_state_guest_list

using namespace events_state_guest_list;

QCoro::Task<EventsState::GroupSaveOutcome> EventsState::saveGuestListAsGroup(QUuid eventId, QString name,
                                                                              std::optional<QString> description,
                                                                              QString includeStatus)
{
    const EventsService calls = service();
    auto self = QPointer<EventsState>(this);
    const QString key = QStringLiteral("saveAsGroup:") + name.trimmed();
    // Group names are the workspace's, and another desk may save one of the
    // same name: a group that held the name before the first try is never
    // this save's, so those are read first (the groups last listed when that
    // read fails). A retry keeps the first try's.
    if (!m_groupsNamedBefore.contains(key)) {
        QList<GroupSummary> before = availableGroups;
        QCoro::Task<QList<GroupSummary>> reading = calls.fetchGroups();
        try {
            before = co_await std::move(reading);
        } catch (...) {
        }
        if (!self)
            co_return GroupSaveOutcome{};
        m_groupsNamedBefore.insert(key, groupIdsNamed(before, name));
    }
    const QSet<QUuid> namedBefore = m_groupsNamedBefore.value(key);
    // A lost answer is settled by a group of that name, new since, holding
    // the description sent (trimmed, none when blank, as the service keeps it).
    const QString sentDescription = description.value_or(QString()).trimmed();
    auto found = std::make_shared<std::optional<GroupSummary>>();
    Write<CreateGroupFromEventResult> write;
    write.call = [calls, eventId, name, description, includeStatus](CancelToken token) {
        return calls.createGroupFromEvent(eventId, name, description, includeStatus, std::move(token));
    };
    write.confirm = groupsHold(calls, [found, name, namedBefore, sentDescription](const QList<GroupSummary> &groups) {
        for (const GroupSummary &group : groups) {
            if (group.name == name.trimmed() && !namedBefore.contains(group.id)
                && group.description.value_or(QString()).trimmed() == sentDescription) {
                *found = group;
                return true;
            }
        }
        return false;
    });
    write.key = key;
    write.after = [self](std::optional<CreateGroupFromEventResult>) -> QCoro::Task<void> {
        if (!self)
            return guestListNothingToDo();
        return [](QPointer<EventsState> store) -> QCoro::Task<void> {
            QCoro::Task<void> groups = store->loadGroups();
            co_await std::move(groups);
            if (store && store->m_directoryGroupsRefresh) {
                QCoro::Task<void> directory = store->m_directoryGroupsRefresh();
                co_await std::move(directory);
            }
        }(self);
    };
    // The sheet shows the outcome; the guest list's fields stay as they are.
    QCoro::Task<WriteResult<CreateGroupFromEventResult>> running =
        runRosterWrite(RosterWrite::saveAsGroup, eventId, nullptr, std::move(write));
    const WriteResult<CreateGroupFromEventResult> result = co_await std::move(running);
    if (self && !result.outcome.isUnsettled())
        m_groupsNamedBefore.remove(key);
    GroupSaveOutcome outcome;
    if (result.outcome.isApplied()) {
        if (result.answer) {
            outcome.saved = result.answer;
        } else if (*found) {
            CreateGroupFromEventResult saved;
            saved.groupId = (*found)->id;
            saved.memberCount = (*found)->memberCount.value_or(0);
            outcome.saved = saved;
        }
    } else {
        outcome.errorText = groupSaveText(result.outcome);
    }
    co_return outcome;
}

} // namespace orvo
