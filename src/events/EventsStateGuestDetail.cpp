// Changes made from a guest's detail sheet that the store has no older
// operation for (the dietary answers of a legacy guest and its companions),
// and whether the sheet's guest is still on the list.
#include "events/EventsState.h"
#include "events/EventsStateRosterWrite.h"

#include "events/roster/RosterReadBack.h"
#include "platform/json/UuidText.h"

#include <algorithm>

namespace orvo {

namespace events_state_guest_detail {

// The dietary answers the guest (or its companion) holds, as JSON.
std::optional<QJsonObject> heldDietary(const LegacyEventGuest *guest, const std::optional<QUuid> &companionId)
{
    if (!guest)
        return std::nullopt;
    if (!companionId) {
        if (!guest->dietaryPreferences)
            return std::nullopt;
        return guest->dietaryPreferences->toJson().toObject();
    }
    for (const LegacyCompanion &companion : guest->decodedCompanions()) {
        if (companion.id != *companionId)
            continue;
        QJsonObject held;
        const QMap<QString, OrvoAnyCodable> answers = companion.dietaryPreferences.value_or(QMap<QString, OrvoAnyCodable>());
        for (auto it = answers.cbegin(); it != answers.cend(); ++it)
            held.insert(it.key(), it.value().toJson());
        return held;
    }
    return std::nullopt;
}

QCoro::Task<void> guestDetailNothingToDo()
{
    co_return;
}

constexpr char kDietaryChangedText[] = "These answers were changed by someone else. Reload them before saving again.";

// The save of the answers, sent only while the backend still holds what the
// operator's editor showed (or already holds the save): false, and nothing
// sent, when someone else changed them meanwhile. The procedure takes no
// revision nor the answers read, so an answer given between this read and
// the set's arrival is still replaced; the console cannot close that window.
QCoro::Task<bool> dietaryUnchangedThenSet(EventsService calls, QUuid eventId, QUuid legacyGuestId,
                                          std::optional<QUuid> companionId, QJsonObject dietary,
                                          std::optional<QJsonObject> shown, CancelToken token)
{
    QCoro::Task<QList<LegacyEventGuest>> reading = calls.fetchLegacyGuests(eventId, token);
    const QList<LegacyEventGuest> rows = co_await std::move(reading);
    const std::optional<QJsonObject> held = heldDietary(legacyGuestIn(rows, legacyGuestId), companionId);
    if (held.value_or(QJsonObject()) != shown.value_or(QJsonObject()) && held != dietary)
        co_return false;
    QCoro::Task<void> setting = calls.setLegacyGuestDietaryObject(legacyGuestId, companionId, dietary, std::move(token));
    co_await std::move(setting);
    co_return true;
}

} // namespace events_state_guest_detail

using namespace events_state_guest_detail;

QCoro::Task<std::optional<QString>> EventsState::saveLegacyGuestDietary(QUuid eventId, QUuid legacyGuestId,
                                                                        std::optional<QUuid> companionId,
                                                                        QJsonObject dietary,
                                                                        std::optional<QJsonObject> openedOn)
{
    const EventsService calls = service();
    // The answers the editor opened on (an editor kept open through a
    // refusal keeps its own, whatever the roster read since): a colleague's
    // answers given since are never replaced unread.
    const std::optional<QJsonObject> shown =
        openedOn ? openedOn : heldDietary(legacyGuestIn(legacyGuests, legacyGuestId), companionId);
    Write<bool> write;
    write.call = [calls, eventId, legacyGuestId, companionId, dietary, shown](CancelToken token) {
        return dietaryUnchangedThenSet(calls, eventId, legacyGuestId, companionId, dietary, shown, std::move(token));
    };
    write.judge = [](const bool &sent) -> std::optional<WriteOutcome> {
        if (sent)
            return std::nullopt;
        return WriteOutcome::refused(QString::fromLatin1(kDietaryChangedText));
    };
    write.confirm = legacyGuestsHold(calls, eventId,
                                     [legacyGuestId, companionId, dietary](const QList<LegacyEventGuest> &rows) {
                                         return heldDietary(legacyGuestIn(rows, legacyGuestId), companionId) == dietary;
                                     });
    write.key = QStringLiteral("dietary:") + uuidText(legacyGuestId) + u':'
        + (companionId ? uuidText(*companionId) : QString());
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<bool>) {
        return self ? self->loadLegacyGuests(eventId) : guestDetailNothingToDo();
    };
    QCoro::Task<WriteResult<bool>> running =
        runRosterWrite(RosterWrite::dietary, eventId, &EventsState::legacyGuestActionError, std::move(write), 0,
                       legacyGuestId);
    const WriteResult<bool> result = co_await std::move(running);
    // Once the backend took it, nothing is to be said, even when the reload fails.
    if (result.outcome.isApplied())
        co_return std::nullopt;
    co_return result.outcome.message();
}

bool EventsState::guestLeftList(QUuid eventId, QUuid guestId, bool legacy) const
{
    if (shownEventId() != eventId || m_partOwner[legacy ? legacyGuestsPart : guestsPart] != eventId)
        return false;
    if (legacy)
        return legacyGuestIn(legacyGuests, guestId) == nullptr;
    return std::none_of(guests.cbegin(), guests.cend(), [&](const EventGuest &row) { return row.outId == guestId; });
}

} // namespace orvo
