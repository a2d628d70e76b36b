// Saving an event's guest list as a reusable contact group.
#include "events/EventsState.h"

#include "platform/backend/BackendError.h"

namespace orvo {

namespace events_state_guest_list {

// The text the save-as-group sheet shows for a refusal, chosen by the
// server's code: a taken name, a name outside the allowed length, or the
// failure's own description.
std::optional<QString> groupSaveRefusal(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PostgrestError &error) {
        if (error.code() == QStringLiteral("23505"))
            return QStringLiteral("A group with that name already exists.");
        if (error.code() == QStringLiteral("22023") || error.code() == QStringLiteral("23514")
            || error.code() == QStringLiteral("22001"))
            return QStringLiteral("Group name must be between 2 and 80 characters.");
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace events_state_guest_list

using namespace events_state_guest_list;

QCoro::Task<EventsState::GroupSaveOutcome> EventsState::saveGuestListAsGroup(QUuid eventId, QString name,
                                                                              std::optional<QString> description,
                                                                              QString includeStatus)
{
    auto self = QPointer<EventsState>(this);
    QCoro::Task<CreateGroupFromEventResult> call =
        service().createGroupFromEvent(eventId, std::move(name), std::move(description), std::move(includeStatus));
    GroupSaveOutcome outcome;
    try {
        outcome.saved = co_await std::move(call);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self)
            co_return outcome;
        const std::optional<QString> known = groupSaveRefusal(failure);
        std::optional<QString> text = failureText(failure);
        if (!text)
            co_return outcome; // cancelled
        outcome.errorText = known ? known : text;
        co_return outcome;
    }
    if (!self)
        co_return outcome;
    QCoro::Task<void> groups = loadGroups();
    co_await std::move(groups);
    if (!self)
        co_return outcome;
    if (m_directoryGroupsRefresh) {
        QCoro::Task<void> directory = m_directoryGroupsRefresh();
        co_await std::move(directory);
    }
    co_return outcome;
}

} // namespace orvo
