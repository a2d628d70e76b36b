// Changes of whole events (status, wallet, archive, delete), guest-list
// shares, guests, groups and companions, and door check-in. Each change
// calls the backend once, then reloads the parts it touched; nothing is
// edited locally but the search hit's "already added" mark and the
// switches that show a new value while their call runs.
#include "events/EventsState.h"

#include "cache/CacheStore.h"
#include "events/records/EventCache.h"
#include "events/records/EventText.h"
#include "events/roster/DoorCheckIn.h"
#include "events/service/EventsServiceErrors.h"
#include "events/service/PartialSendError.h"
#include "platform/diagnostics/Diagnostics.h"

namespace orvo {

namespace events_state_changes {

bool containsLowered(const std::optional<QString> &field, const QString &needle)
{
    return field && field->toLower().contains(needle);
}

} // namespace events_state_changes

using namespace events_state_changes;

// --- the list and tabs ---

QList<EventRow> EventsState::filteredEvents() const
{
    QList<EventRow> inSegment;
    for (const EventRow &event : events) {
        if (event.archivedAt.has_value() == (segment == EventsSegment::archived))
            inSegment.append(event);
    }
    if (trimmedBlanks(searchQuery).isEmpty())
        return inSegment;
    const QString needle = searchQuery.toLower();
    QList<EventRow> matching;
    for (const EventRow &event : std::as_const(inSegment)) {
        if (event.title.toLower().contains(needle) || containsLowered(event.location, needle)
            || containsLowered(event.venueName, needle) || containsLowered(event.city, needle))
            matching.append(event);
    }
    return matching;
}

QList<EventDetailTab> EventsState::detailTabs() const
{
    QList<EventDetailTab> tabs{EventDetailTab::overview, EventDetailTab::guests, EventDetailTab::invitations};
    if (selectedEventSupportsSeating())
        tabs.append(EventDetailTab::seating);
    return tabs;
}

// --- status, wallet, archive, delete ---

QCoro::Task<void> EventsState::setEventStatus(QUuid eventId, QString status, std::optional<QString> cancellationReason)
{
    auto self = QPointer<EventsState>(this);
    QCoro::Task<void> call = service().setEventStatus(eventId, status, cancellationReason);
    try {
        co_await std::move(call);
    } catch (...) {
        if (!self)
            co_return;
        if (const std::optional<QString> text = failureText(std::current_exception()); text && self) {
            errorMessage = text;
            emit changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    QCoro::Task<void> list = loadEvents(true);
    co_await std::move(list);
    if (!self)
        co_return;
    if (selectedEventId == eventId) {
        QCoro::Task<void> refresh = refreshEvent(eventId, false);
        co_await std::move(refresh);
        if (!self)
            co_return;
        QCoro::Task<void> detail = loadEventDetail(eventId, false);
        co_await std::move(detail);
        if (!self)
            co_return;
    }
    if (status == QLatin1String("cancelled")) {
        QCoro::Task<void> mails = sendCancellationEmails(eventId, cancellationReason);
        co_await std::move(mails);
    }
}

QCoro::Task<void> EventsState::setWalletEnabled(QUuid eventId, bool enabled)
{
    auto self = QPointer<EventsState>(this);
    if (isUpdatingWalletEnabled)
        co_return;
    isUpdatingWalletEnabled = true;
    errorMessage.reset();
    // The switch shows the new value while the call runs and goes back to
    // the value it had when the call fails.
    std::optional<bool> before;
    if (selectedEvent && selectedEvent->id == eventId) {
        before = selectedEvent->walletPassEnabled;
        selectedEvent->walletPassEnabled = enabled;
    }
    emit changed();
    QCoro::Task<void> call = service().setWalletEnabled(eventId, enabled);
    std::exception_ptr failure;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (selectedEvent && selectedEvent->id == eventId)
            selectedEvent->walletPassEnabled = before;
        const std::optional<QString> text = failureText(failure);
        if (!self)
            co_return;
        if (text)
            errorMessage = text;
    }
    isUpdatingWalletEnabled = false;
    emit changed();
}

QCoro::Task<void> EventsState::archiveEvent(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    QCoro::Task<bool> call =
        changeApplied(service().archiveEvent(eventId), &EventsState::errorMessage, KeepOnCancel::yes);
    if (!co_await std::move(call))
        co_return;
    if (!self)
        co_return;
    if (selectedEventId == eventId) {
        selectEvent(std::nullopt);
        selectedEvent.reset();
        clearEventDetail();
    }
    QCoro::Task<void> list = loadEvents(true);
    co_await std::move(list);
}

QCoro::Task<void> EventsState::unarchiveEvent(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    QCoro::Task<bool> call =
        changeApplied(service().unarchiveEvent(eventId), &EventsState::errorMessage, KeepOnCancel::yes);
    if (!co_await std::move(call))
        co_return;
    if (!self)
        co_return;
    QCoro::Task<void> list = loadEvents(true);
    co_await std::move(list);
}

QCoro::Task<void> EventsState::deleteEvent(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    QCoro::Task<bool> call =
        changeApplied(service().deleteEvent(eventId), &EventsState::errorMessage, KeepOnCancel::yes);
    if (!co_await std::move(call))
        co_return;
    if (!self)
        co_return;
    if (CacheStore *store = cacheStore())
        store->removeEvent(cachedEventKey(eventId));
    if (selectedEventId == eventId) {
        selectEvent(std::nullopt);
        selectedEvent.reset();
        clearEventDetail();
    }
    QCoro::Task<void> list = loadEvents(true);
    co_await std::move(list);
}

// --- guest-list shares ---

QCoro::Task<std::optional<GuestListShare>> EventsState::createGuestListShare(CreateGuestListShareParam params,
                                                                             QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    shareError.reset();
    emit changed();
    QCoro::Task<GuestListShare> call = service().createGuestListShare(std::move(params));
    std::optional<GuestListShare> created;
    try {
        created = co_await std::move(call);
    } catch (...) {
        if (self) {
            shareError = failureText(std::current_exception());
            if (self)
                emit changed();
        }
        co_return std::nullopt;
    }
    if (!self)
        co_return created;
    QCoro::Task<void> reload = loadGuestListShares(eventId);
    co_await std::move(reload);
    co_return created;
}

QCoro::Task<void> EventsState::revokeGuestListShare(QUuid shareId, QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    shareError.reset();
    emit changed();
    QCoro::Task<bool> call = changeApplied(service().revokeGuestListShare(shareId), &EventsState::shareError);
    if (!co_await std::move(call))
        co_return;
    if (!self)
        co_return;
    QCoro::Task<void> reload = loadGuestListShares(eventId);
    co_await std::move(reload);
}

QCoro::Task<bool> EventsState::sendGuestListShareEmail(QUuid shareId)
{
    auto self = QPointer<EventsState>(this);
    shareError.reset();
    emit changed();
    QCoro::Task<bool> call = changeApplied(service().sendGuestListShare(shareId), &EventsState::shareError);
    const bool sent = co_await std::move(call);
    co_return sent;
}

// --- guests, groups, companions ---

QCoro::Task<bool> EventsState::addGuest(QUuid eventId, QUuid memberId)
{
    auto self = QPointer<EventsState>(this);
    guestActionError.reset();
    QCoro::Task<QUuid> call = service().addGuest(eventId, memberId);
    try {
        co_await std::move(call);
    } catch (...) {
        if (self) {
            guestActionError = failureText(std::current_exception());
            if (self)
                emit changed();
        }
        co_return false;
    }
    if (!self)
        co_return true;
    QCoro::Task<void> reload = reloadStale(eventId, {.guests = true, .saveTheDate = true, .eventList = true});
    co_await std::move(reload);
    co_return true;
}

QCoro::Task<void> EventsState::removeGuest(QUuid eventId, QUuid guestId)
{
    auto self = QPointer<EventsState>(this);
    guestActionError.reset();
    QCoro::Task<bool> call = changeApplied(service().removeGuest(eventId, guestId), &EventsState::guestActionError);
    if (!co_await std::move(call))
        co_return;
    if (!self)
        co_return;
    QCoro::Task<void> reload = reloadStale(eventId, {.guests = true, .saveTheDate = true, .eventList = true});
    co_await std::move(reload);
}

QCoro::Task<void> EventsState::loadGroups()
{
    auto self = QPointer<EventsState>(this);
    isLoadingGroups = true;
    emit changed();
    QCoro::Task<QList<GroupSummary>> call = service().fetchGroups();
    QList<GroupSummary> groups;
    try {
        groups = co_await std::move(call);
    } catch (...) {
        if (!self)
            co_return;
        failureText(std::current_exception());
        if (!self)
            co_return;
    }
    if (!self)
        co_return;
    availableGroups = std::move(groups);
    isLoadingGroups = false;
    emit changed();
}

QCoro::Task<std::optional<std::pair<qint64, qint64>>> EventsState::addGroupToEvent(QUuid eventId, QUuid groupId)
{
    auto self = QPointer<EventsState>(this);
    guestActionError.reset();
    QCoro::Task<AddGroupResult> call = service().addGroupToEvent(eventId, groupId);
    std::optional<AddGroupResult> result;
    bool failed = false;
    bool failedUnclear = false;
    try {
        result = co_await std::move(call);
    } catch (...) {
        bool unclear = false;
        try {
            throw;
        } catch (const EventsMissingAnswerError &) {
            unclear = true;
        } catch (...) {
        }
        if (self) {
            diagnostic(u"Groups", QStringLiteral("addGroupToEvent error: ")
                                      + PartialSendError::describe(std::current_exception()));
            guestActionError = failureText(std::current_exception());
            // No row: the guests may have been added. Say so, and show the
            // roster as it is before the operator tries again.
            if (self && unclear && guestActionError)
                guestActionError = QStringLiteral("The server did not confirm the group. The guest list was "
                                                  "reloaded: check it before adding the group again.");
            if (self)
                emit changed();
        }
        failedUnclear = unclear;
        failed = true;
    }
    if (failed) {
        if (self && failedUnclear) {
            QCoro::Task<void> reload = reloadStale(eventId, {.guests = true, .legacyGuests = true});
            co_await std::move(reload);
        }
        co_return std::nullopt;
    }
    const std::pair<qint64, qint64> counts{result->addedCount, result->skippedCount};
    if (!self)
        co_return counts;
    QCoro::Task<void> reload =
        reloadStale(eventId, {.guests = true, .legacyGuests = true, .saveTheDate = true, .eventList = true});
    co_await std::move(reload);
    co_return counts;
}

QCoro::Task<void> EventsState::toggleVip(UnifiedGuestRow row, QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    guestActionError.reset();
    const bool mark = !row.isVip;
    const bool ownRoster = shownEventId() == eventId;
    const EventsService calls = service();
    if (row.channel == GuestChannel::legacy) {
        std::optional<QUuid> contactId;
        if (ownRoster) {
            for (const LegacyEventGuest &guest : std::as_const(legacyGuests)) {
                if (guest.id == row.id) {
                    contactId = guest.legacyContactId;
                    break;
                }
            }
        }
        if (!contactId)
            co_return;
        QCoro::Task<bool> call = changeApplied(calls.setLegacyContactVip(*contactId, mark), &EventsState::guestActionError);
        if (!co_await std::move(call))
            co_return;
        if (!self)
            co_return;
        QCoro::Task<void> reload = loadLegacyGuests(eventId);
        co_await std::move(reload);
        co_return;
    }
    std::optional<QUuid> memberId;
    if (ownRoster) {
        for (const EventGuest &guest : std::as_const(guests)) {
            if (guest.outId == row.id) {
                memberId = guest.outMemberId;
                break;
            }
        }
    }
    if (!memberId)
        co_return;
    QCoro::Task<bool> call = changeApplied(calls.setMemberVip(*memberId, mark), &EventsState::guestActionError);
    if (!co_await std::move(call))
        co_return;
    if (!self)
        co_return;
    QCoro::Task<void> reload = reloadStale(eventId, {.guests = true, .invitations = true});
    co_await std::move(reload);
}

QCoro::Task<bool> EventsState::addLegacyGuest(QUuid eventId, QUuid legacyContactId, std::optional<QString> inviteEmail)
{
    auto self = QPointer<EventsState>(this);
    guestActionError.reset();
    QCoro::Task<QList<LegacyEventGuest>> call = service().addLegacyGuest(eventId, legacyContactId, std::move(inviteEmail));
    try {
        co_await std::move(call);
    } catch (...) {
        if (self) {
            guestActionError = failureText(std::current_exception());
            if (self)
                emit changed();
        }
        co_return false;
    }
    if (!self)
        co_return true;
    if (shownEventId() == eventId) {
        for (LegacyContactSearchResult &hit : addLegacySearchResults) {
            if (hit.id == legacyContactId) {
                hit.alreadyAdded = true;
                emit changed();
                break;
            }
        }
    }
    QCoro::Task<void> reload = reloadStale(eventId, {.legacyGuests = true, .saveTheDate = true});
    co_await std::move(reload);
    co_return true;
}

QCoro::Task<void> EventsState::removeLegacyGuest(QUuid eventId, QUuid legacyGuestId)
{
    auto self = QPointer<EventsState>(this);
    guestActionError.reset();
    QCoro::Task<bool> call = changeApplied(service().removeLegacyGuest(eventId, legacyGuestId), &EventsState::guestActionError);
    if (!co_await std::move(call))
        co_return;
    if (!self)
        co_return;
    QCoro::Task<void> reload = reloadStale(eventId, {.legacyGuests = true, .saveTheDate = true});
    co_await std::move(reload);
}

QCoro::Task<bool> EventsState::confirmDirectoryContact(QUuid legacyContactId, QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    legacyGuestActionError.reset();
    emit changed();
    QCoro::Task<bool> call = service().confirmDirectoryContact(legacyContactId);
    bool confirmed = false;
    try {
        confirmed = co_await std::move(call);
    } catch (...) {
        if (self) {
            legacyGuestActionError = failureText(std::current_exception());
            if (self)
                emit changed();
        }
        co_return false;
    }
    if (!self)
        co_return confirmed;
    if (!confirmed) {
        // A false answer took nothing in: the operator is told.
        legacyGuestActionError = QStringLiteral("The contact could not be added to your Directory.");
        emit changed();
        co_return false;
    }
    QCoro::Task<void> reload = loadLegacyGuests(eventId);
    co_await std::move(reload);
    co_return true;
}

QCoro::Task<void> EventsState::setLegacyGuestInviteEmail(QUuid legacyGuestId, QUuid eventId, std::optional<QString> email)
{
    auto self = QPointer<EventsState>(this);
    legacyGuestActionError.reset();
    emit changed();
    QCoro::Task<bool> call = changeApplied(service().setLegacyGuestInviteEmail(legacyGuestId, std::move(email)),
                                           &EventsState::legacyGuestActionError);
    if (!co_await std::move(call))
        co_return;
    if (!self)
        co_return;
    QCoro::Task<void> reload = loadLegacyGuests(eventId);
    co_await std::move(reload);
}

QCoro::Task<std::pair<bool, std::optional<QString>>> EventsState::setLegacyGuestRsvp(QUuid legacyGuestId, QUuid eventId,
                                                                                    QString status)
{
    auto self = QPointer<EventsState>(this);
    guestActionError.reset();
    QCoro::Task<SetLegacyGuestRsvpResult> call = service().setLegacyGuestRsvp(legacyGuestId, std::move(status));
    std::optional<SetLegacyGuestRsvpResult> result;
    try {
        result = co_await std::move(call);
    } catch (...) {
        if (self) {
            guestActionError = failureText(std::current_exception());
            if (self)
                emit changed();
        }
        co_return std::pair<bool, std::optional<QString>>{false, std::nullopt};
    }
    const std::pair<bool, std::optional<QString>> answer{result->acceptedTransition.value_or(false), result->inviteToken};
    if (!self)
        co_return answer;
    QCoro::Task<void> reload = loadLegacyGuests(eventId);
    co_await std::move(reload);
    co_return answer;
}

QCoro::Task<void> EventsState::setMemberRsvp(QUuid eventId, QUuid memberId, QString status)
{
    auto self = QPointer<EventsState>(this);
    guestActionError.reset();
    QCoro::Task<SetMemberRsvpResult> call = service().setMemberRsvp(eventId, memberId, std::move(status));
    try {
        co_await std::move(call);
    } catch (...) {
        if (self) {
            guestActionError = failureText(std::current_exception());
            if (self)
                emit changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    QCoro::Task<void> reload = reloadStale(eventId, {.guests = true, .invitations = true});
    co_await std::move(reload);
}

QCoro::Task<bool> EventsState::sendRsvpConfirmation(QString inviteToken)
{
    auto self = QPointer<EventsState>(this);
    guestActionError.reset();
    QCoro::Task<bool> call = changeApplied(service().sendRsvpConfirmation(std::move(inviteToken)), &EventsState::guestActionError);
    if (!co_await std::move(call))
        co_return false;
    co_return true;
}

QCoro::Task<bool> EventsState::addCompanion(QUuid eventId, QUuid legacyGuestId, QString name)
{
    auto self = QPointer<EventsState>(this);
    legacyGuestActionError.reset();
    emit changed();
    QCoro::Task<TovelCompanionMutationResult> call = service().addLegacyCompanion(legacyGuestId, std::move(name));
    std::optional<TovelCompanionMutationResult> result;
    try {
        result = co_await std::move(call);
    } catch (...) {
        if (self) {
            legacyGuestActionError = failureText(std::current_exception());
            if (self)
                emit changed();
        }
        co_return false;
    }
    if (!self)
        co_return result->outSuccess;
    if (!result->outSuccess) {
        legacyGuestActionError = result->outMessage.value_or(QStringLiteral("Could not add companion."));
        emit changed();
        co_return false;
    }
    QCoro::Task<void> reload = loadLegacyGuests(eventId);
    co_await std::move(reload);
    co_return true;
}

QCoro::Task<bool> EventsState::removeCompanion(QUuid eventId, QUuid legacyGuestId, QUuid companionId)
{
    auto self = QPointer<EventsState>(this);
    legacyGuestActionError.reset();
    emit changed();
    QCoro::Task<TovelCompanionMutationResult> call = service().removeLegacyCompanion(legacyGuestId, companionId);
    std::optional<TovelCompanionMutationResult> result;
    try {
        result = co_await std::move(call);
    } catch (...) {
        if (self) {
            legacyGuestActionError = failureText(std::current_exception());
            if (self)
                emit changed();
        }
        co_return false;
    }
    if (!self)
        co_return result->outSuccess;
    if (!result->outSuccess) {
        legacyGuestActionError = result->outMessage.value_or(QStringLiteral("Could not remove companion."));
        emit changed();
        co_return false;
    }
    QCoro::Task<void> reload = loadLegacyGuests(eventId);
    co_await std::move(reload);
    co_return true;
}

// --- door check-in ---

QList<DoorAttendee> EventsState::doorAttendees() const
{
    return orvo::doorAttendees(guests, invitations, legacyGuests);
}

QCoro::Task<void> EventsState::setCheckedIn(DoorAttendee attendee, bool checkedIn, QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    doorCheckInError.reset();
    emit changed();
    // The attendee must be a row of this event's roster as shown now: a row
    // kept from another event is never checked in under this one.
    bool belongs = shownEventId() == eventId && m_partOwner[guestsPart] == eventId
        && m_partOwner[legacyGuestsPart] == eventId;
    if (belongs) {
        belongs = false;
        for (const DoorAttendee &row : doorAttendees()) {
            if (row.id == attendee.id) {
                belongs = true;
                break;
            }
        }
    }
    if (!belongs) {
        doorCheckInError = doorCheckInFailureText(attendee.displayName);
        emit changed();
        co_return;
    }
    QCoro::Task<DoorCheckInOutcome> call = recordDoorCheckIn(service(), eventId, attendee, checkedIn);
    DoorCheckInOutcome outcome;
    try {
        outcome = co_await std::move(call);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    switch (outcome.result) {
    case DoorCheckInOutcome::Result::skipped:
        co_return;
    case DoorCheckInOutcome::Result::failed:
        doorCheckInError = outcome.errorText;
        emit changed();
        co_return;
    case DoorCheckInOutcome::Result::recorded:
        break;
    }
    if (outcome.reload == DoorRosterPart::memberGuests) {
        QCoro::Task<void> reload = loadGuests(outcome.eventId);
        co_await std::move(reload);
    } else {
        QCoro::Task<void> reload = loadLegacyGuests(outcome.eventId);
        co_await std::move(reload);
    }
    if (!self)
        co_return;
    // The backend may take the call and still not record it: the reloaded
    // row tells. A row whose state is not the one asked for is a refusal.
    if (shownEventId() == eventId) {
        bool recorded = false;
        for (const DoorAttendee &row : doorAttendees()) {
            if (row.id == attendee.id) {
                recorded = row.checkedInAt.has_value() == checkedIn;
                break;
            }
        }
        if (!recorded) {
            doorCheckInError = doorCheckInFailureText(attendee.displayName);
            emit changed();
            co_return;
        }
    }
    if (outcome.checkedInName) {
        doorLastCheckedInName = outcome.checkedInName;
        emit changed();
    }
}

} // namespace orvo
