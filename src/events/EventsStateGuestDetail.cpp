// Changes made from a guest's detail sheet that the store has no older
// operation for: the dietary answers of a legacy guest and its companions.
#include "events/EventsState.h"

namespace orvo {

QCoro::Task<std::optional<QString>> EventsState::saveLegacyGuestDietary(QUuid eventId, QUuid legacyGuestId,
                                                                        std::optional<QUuid> companionId,
                                                                        QJsonObject dietary)
{
    auto self = QPointer<EventsState>(this);
    legacyGuestActionError.reset();
    emit changed();
    QCoro::Task<void> call = service().setLegacyGuestDietaryObject(legacyGuestId, companionId, std::move(dietary));
    try {
        co_await std::move(call);
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        std::optional<QString> text = failureText(std::current_exception());
        if (!self)
            co_return text;
        // A cancellation is no failure to show, but nothing was confirmed either.
        if (!text)
            text = QStringLiteral("The dietary preferences could not be saved.");
        legacyGuestActionError = text;
        emit changed();
        co_return text;
    }
    if (!self)
        co_return std::nullopt;
    QCoro::Task<void> reload = loadLegacyGuests(eventId);
    co_await std::move(reload);
    co_return std::nullopt;
}

} // namespace orvo
