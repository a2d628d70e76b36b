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
                                                                              QString includeStatus,
                                                                              std::optional<GroupSaveAttempt> earlier)
{
    const EventsService calls = service();
    auto self = QPointer<EventsState>(this);
    // The groups offered here read again, and the Directory asked to read its own.
    static constexpr auto reloadGroups = [](QPointer<EventsState> store) -> QCoro::Task<void> {
        QCoro::Task<void> groups = store->loadGroups();
        co_await std::move(groups);
        if (store && store->m_directoryGroupsRefresh) {
            QCoro::Task<void> directory = store->m_directoryGroupsRefresh();
            co_await std::move(directory);
        }
    };
    QString key = QStringLiteral("saveAsGroup:") + name.trimmed();
    // The same sheet's last save, with other values and its end unclear:
    // this save runs under its key, so it is settled before anything goes
    // out, and a group it made takes this save's values (one sheet, one group).
    QList<GroupSaveAttempt> sent{GroupSaveAttempt{name, description, includeStatus}};
    bool settlesEarlier = false;
    if (earlier) {
        const QString earlierKey = QStringLiteral("saveAsGroup:") + earlier->name.trimmed();
        if (earlierKey != key && m_groupsNamedBefore.contains(earlierKey)) {
            key = earlierKey;
            sent.prepend(*earlier);
            settlesEarlier = true;
        }
    }
    // Group names are the workspace's, and another desk may save one of the
    // same name: a group that held the name before the first try is never
    // this save's, so those are read first (the groups last listed when that
    // read fails). A retry keeps the first try's; a save settling an earlier
    // one adds the groups holding its own name now.
    if (!m_groupsNamedBefore.contains(key) || settlesEarlier) {
        QList<GroupSummary> before = availableGroups;
        QCoro::Task<QList<GroupSummary>> reading = calls.fetchGroups();
        try {
            before = co_await std::move(reading);
        } catch (...) {
        }
        if (!self)
            co_return GroupSaveOutcome{};
        m_groupsNamedBefore[key] += groupIdsNamed(before, name);
    }
    const QSet<QUuid> namedBefore = m_groupsNamedBefore.value(key);
    // A lost answer is settled by a group of a name sent, new since, holding
    // the description sent with it (trimmed, none when blank, as the service
    // keeps it); which send it holds goes into `matched`.
    auto found = std::make_shared<std::optional<GroupSummary>>();
    auto matched = std::make_shared<qsizetype>(sent.size() - 1);
    Write<CreateGroupFromEventResult> write;
    write.call = [calls, eventId, name, description, includeStatus, matched, last = sent.size() - 1](CancelToken token) {
        *matched = last;
        return calls.createGroupFromEvent(eventId, name, description, includeStatus, std::move(token));
    };
    write.confirm = groupsHold(calls, [found, matched, sent, namedBefore](const QList<GroupSummary> &groups) {
        for (const GroupSummary &group : groups) {
            if (namedBefore.contains(group.id))
                continue;
            for (qsizetype i = 0; i < sent.size(); ++i) {
                if (group.name == sent.at(i).name.trimmed()
                    && group.description.value_or(QString()).trimmed() == sent.at(i).description.value_or(QString()).trimmed()) {
                    *found = group;
                    *matched = i;
                    return true;
                }
            }
        }
        return false;
    });
    write.key = key;
    write.after = [self](std::optional<CreateGroupFromEventResult>) -> QCoro::Task<void> {
        return self ? reloadGroups(self) : guestListNothingToDo();
    };
    // The sheet shows the outcome; the guest list's fields stay as they are.
    QCoro::Task<WriteResult<CreateGroupFromEventResult>> running =
        runRosterWrite(RosterWrite::saveAsGroup, eventId, nullptr, std::move(write));
    const WriteResult<CreateGroupFromEventResult> result = co_await std::move(running);
    if (self && !result.outcome.isUnsettled())
        m_groupsNamedBefore.remove(key);
    GroupSaveOutcome outcome;
    if (!result.outcome.isApplied()) {
        outcome.errorText = groupSaveText(result.outcome);
        co_return outcome;
    }
    if (result.answer) {
        outcome.saved = result.answer;
    } else if (*found) {
        CreateGroupFromEventResult saved;
        saved.groupId = (*found)->id;
        saved.memberCount = (*found)->memberCount.value_or(0);
        outcome.saved = saved;
    }
    // The earlier save was the one made: its group takes what this save holds.
    if (!self || !result.landed || !outcome.saved || *matched == sent.size() - 1)
        co_return outcome;
    const QUuid groupId = outcome.saved->groupId;
    const QString retaken = name.trimmed();
    const std::optional<QString> described =
        description ? description : (sent.at(*matched).description ? std::optional<QString>(QString()) : std::nullopt);
    Write<void> retake;
    retake.call = [calls, groupId, retaken, described](CancelToken token) {
        return calls.updateGroup(groupId, retaken, described, std::move(token));
    };
    retake.confirm = groupsHold(calls, [groupId, retaken, described](const QList<GroupSummary> &groups) {
        for (const GroupSummary &group : groups) {
            if (group.id == groupId)
                return group.name == retaken
                    && (!described || group.description.value_or(QString()).trimmed() == described->trimmed());
        }
        return false;
    });
    retake.key = QStringLiteral("retakeGroup:") + groupId.toString(QUuid::WithoutBraces);
    retake.after = [self](std::optional<std::monostate>) -> QCoro::Task<void> {
        return self ? reloadGroups(self) : guestListNothingToDo();
    };
    QCoro::Task<WriteResult<void>> retaking = runRosterWrite(RosterWrite::saveAsGroup, eventId, nullptr, std::move(retake));
    const WriteResult<void> retook = co_await std::move(retaking);
    if (!retook.outcome.isApplied()) {
        outcome.saved.reset();
        outcome.errorText = groupSaveText(retook.outcome);
    }
    co_return outcome;
}

} // namespace orvo
