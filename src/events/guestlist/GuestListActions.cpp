/*
 * Carries out what the operator does to guest rows: RSVP changes, removal, VIP, reminders,
 * selecting a guest for the detail sheet and reloading the lists. Public methods check that the
 * store still exists and start small coroutines that await its calls. Legacy RSVP answers and
 * failed confirmation emails come back to this object as a prompt or a note; the other calls
 * return nothing to it. Removal and the confirmation email take two steps, a stored question and
 * then a confirming call, and at most one of the two questions is pending at a time.
 */
#include "events/guestlist/GuestListActions.h"

#include "events/EventsState.h"
#include "platform/json/UuidText.h"

#include <QCoro/QCoroTask>

namespace orvo {

namespace guest_list_actions_detail {

// The row is copied into the coroutine because the caller's reference need not outlive the await.
// Its name is needed afterwards for the prompt or the note.
QCoro::Task<void> guestListLegacyRsvp(QPointer<EventsState> state, QPointer<GuestListActions> actions,
                                      UnifiedGuestRow row, QUuid eventId, QString status)
{
    if (!state)
        co_return;
    QCoro::Task<std::pair<bool, std::optional<QString>>> call = state->setLegacyGuestRsvp(row.id, eventId, status);
    const std::pair<bool, std::optional<QString>> answer = co_await std::move(call);
    if (actions)
        actions->legacyRsvpAnswered(row, status, answer.first, answer.second);
}

QCoro::Task<void> guestListMemberRsvp(QPointer<EventsState> state, QUuid eventId, QUuid memberId, QString status)
{
    if (!state)
        co_return;
    QCoro::Task<void> call = state->setMemberRsvp(eventId, memberId, status);
    co_await std::move(call);
}

QCoro::Task<void> guestListRemoval(QPointer<EventsState> state, UnifiedGuestRow row, QUuid eventId)
{
    if (!state)
        co_return;
    // The channel picks the call, as legacy and other guests are removed through different store
    // methods. Both take the row's own id.
    QCoro::Task<void> call = row.channel == GuestChannel::legacy ? state->removeLegacyGuest(eventId, row.id)
                                                                 : state->removeGuest(eventId, row.id);
    co_await std::move(call);
}

// The answer is a failure reason, so an empty optional means nothing has to be told. The name
// travels along because the prompt it came from is already cleared by then.
QCoro::Task<void> guestListConfirmation(QPointer<EventsState> state, QPointer<GuestListActions> actions,
                                        QString name, QString token)
{
    if (!state)
        co_return;
    QCoro::Task<std::optional<QString>> call = state->sendRsvpConfirmation(token);
    const std::optional<QString> failure = co_await std::move(call);
    if (failure && actions)
        actions->confirmationFailed(name, *failure);
}

QCoro::Task<void> guestListVip(QPointer<EventsState> state, UnifiedGuestRow row, QUuid eventId)
{
    if (!state)
        co_return;
    QCoro::Task<void> call = state->toggleVip(row, eventId);
    co_await std::move(call);
}

QCoro::Task<void> guestListReminder(QPointer<EventsState> state, UnifiedGuestRow row, QUuid eventId)
{
    if (!state)
        co_return;
    QCoro::Task<void> call = state->sendGuestReminder(row, eventId);
    co_await std::move(call);
}

QCoro::Task<void> guestListReload(QPointer<EventsState> state, QUuid eventId)
{
    if (!state)
        co_return;
    // The three loads run at once; each sets and clears its own flags.
    QCoro::Task<void> guests = state->loadGuests(eventId);
    // QCoro tasks start when they are created, so all three are under way before the first await.
    // Awaiting each call as it is made would run them one after another.
    QCoro::Task<void> legacy = state->loadLegacyGuests(eventId);
    QCoro::Task<void> invitations = state->loadInvitations(eventId);
    co_await std::move(guests);
    co_await std::move(legacy);
    co_await std::move(invitations);
}

} // namespace guest_list_actions_detail

using namespace guest_list_actions_detail;

// These are the exact strings handed to the store as the status; legacyRsvpAnswered() compares
// against "accepted", so a changed spelling here must be matched there.
const QStringList &manualRsvpStatuses()
{
    static const QStringList statuses{QStringLiteral("pending"), QStringLiteral("accepted"), QStringLiteral("declined"),
                                      QStringLiteral("unavailable")};
    return statuses;
}

GuestListActions::GuestListActions(EventsState &state, EventRow event, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_event(std::move(event))
{
}

// The order of the two tests is not a priority: askRemoval() and legacyRsvpAnswered() each clear
// the other question before setting their own. The removal identity contains the guest's id, so
// asking about another guest gives a different identity.
std::optional<QString> GuestListActions::confirmationIdentity() const
{
    if (m_removal)
        return QStringLiteral("remove-") + uuidText(m_removal->id);
    if (m_email)
        return QStringLiteral("rsvp-email");
    return std::nullopt;
}

// A legacy row is addressed by its own id. For other channels the row id is first looked up in the
// store's guests, because the member call needs the member id; a guest that is not found, or has
// no member id, is left unchanged.
void GuestListActions::setRsvp(const UnifiedGuestRow &row, const QString &status)
{
    if (!m_state)
        return;
    if (row.channel == GuestChannel::legacy) {
        QCoro::connect(guestListLegacyRsvp(m_state, this, row, m_event.id, status), this, [] {});
        return;
    }
    for (const EventGuest &guest : std::as_const(m_state->guests)) {
        if (guest.outId != row.id)
            continue;
        if (guest.outMemberId)
            QCoro::connect(guestListMemberRsvp(m_state, m_event.id, *guest.outMemberId, status), m_state.data(), [] {});
        return;
    }
}

// Reacts just to a change that really moved the guest to "accepted"; other statuses, or an answer
// without that transition, show nothing. With a token the operator is asked about the confirmation
// email, and a pending removal question gives way to it. Without one, a note explains why no email
// went out.
void GuestListActions::legacyRsvpAnswered(const UnifiedGuestRow &row, const QString &status, bool acceptedTransition,
                                          const std::optional<QString> &token)
{
    if (status != QStringLiteral("accepted") || !acceptedTransition)
        return;
    if (token) {
        m_removal.reset();
        m_email = EmailPrompt{row.displayName, *token};
    } else {
        m_info = row.displayName
            + QStringLiteral(" was marked as accepted. No confirmation email was sent because no invitation has been "
                             "issued for this guest yet.");
    }
    emit changed();
}

// Nothing is removed yet; the row is kept until confirmRemoval() or cancelConfirmation(). Asking
// again replaces the earlier row.
void GuestListActions::askRemoval(const UnifiedGuestRow &row)
{
    m_email.reset();
    m_removal = row;
    emit changed();
}

void GuestListActions::confirmRemoval()
{
    if (!m_removal)
        return;
    // Copied first, since the reset destroys the stored row. Clearing it before the call starts
    // means a second press finds no question and cannot send the removal twice.
    const UnifiedGuestRow row = *m_removal;
    m_removal.reset();
    emit changed();
    if (m_state)
        QCoro::connect(guestListRemoval(m_state, row, m_event.id), m_state.data(), [] {});
}

void GuestListActions::sendConfirmationEmail()
{
    if (!m_email)
        return;
    // Same order as in confirmRemoval(): copy, clear, then send, so one prompt sends at most one
    // email. After a failure the prompt does not return; confirmationFailed() leaves a note
    // instead.
    const EmailPrompt prompt = *m_email;
    m_email.reset();
    emit changed();
    if (m_state)
        QCoro::connect(guestListConfirmation(m_state, this, prompt.name, prompt.token), m_state.data(), [] {});
}

void GuestListActions::confirmationFailed(const QString &name, const QString &reason)
{
    // An empty reason is replaced by "Please try again." so that the note does not end after the
    // name.
    m_info = QStringLiteral("Couldn't send the confirmation email to ") + name + QStringLiteral(". ")
        + (reason.isEmpty() ? QStringLiteral("Please try again.") : reason);
    emit changed();
}

void GuestListActions::cancelConfirmation()
{
    // With no question pending, changed() is not emitted, so a repeated cancel causes no redraw.
    if (!m_removal && !m_email)
        return;
    m_removal.reset();
    m_email.reset();
    emit changed();
}

void GuestListActions::dismissInfo()
{
    if (!m_info)
        return;
    m_info.reset();
    emit changed();
}

void GuestListActions::toggleVip(const UnifiedGuestRow &row)
{
    if (m_state)
        QCoro::connect(guestListVip(m_state, row, m_event.id), m_state.data(), [] {});
}

void GuestListActions::sendReminder(const UnifiedGuestRow &row)
{
    // A press is dropped, not queued, while the store reports that reminders are being sent.
    if (m_state && !m_state->isSendingReminders())
        QCoro::connect(guestListReminder(m_state, row, m_event.id), m_state.data(), [] {});
}

void GuestListActions::openDetail(const UnifiedGuestRow &row)
{
    if (!m_state)
        return;
    // The row may be older than the store's lists, so the guest is looked up again in the list of
    // its own channel. Without a match the current selection stays as it was.
    bool found = false;
    if (row.channel == GuestChannel::legacy) {
        for (const LegacyEventGuest &guest : std::as_const(m_state->legacyGuests))
            found = found || guest.id == row.id;
    } else {
        for (const EventGuest &guest : std::as_const(m_state->guests))
            found = found || guest.outId == row.id;
    }
    if (!found)
        return;
    // The detail sheet of the guest's own kind is presented for it.
    if (row.channel == GuestChannel::legacy) {
        // The other channel's selection is cleared so that two detail sheets are not selected at
        // once. Both ids are settled before publish() is called.
        m_state->selectedGuestId.reset();
        m_state->selectedLegacyGuestId = row.id;
    } else {
        m_state->selectedLegacyGuestId.reset();
        m_state->selectedGuestId = row.id;
    }
    m_state->publish();
}

void GuestListActions::reloadRoster()
{
    if (m_state)
        QCoro::connect(guestListReload(m_state, m_event.id), m_state.data(), [] {});
}

QString GuestListActions::removalQuestion(const UnifiedGuestRow &row) const
{
    return QStringLiteral("Remove ") + row.displayName + QStringLiteral(" from \u201C") + m_event.title
        + QStringLiteral("\u201D?");
}

// The two texts differ in one point: the legacy one does not mention the Orvo app. Both promise
// that the guest is not notified and that the seat is freed, so they must change along with what
// removal does.
QString GuestListActions::removalConsequence(const UnifiedGuestRow &row)
{
    if (row.channel == GuestChannel::legacy)
        return QStringLiteral("They come off the guest list and any seat they hold is freed. They are not notified.");
    return QStringLiteral("They come off the guest list and the event disappears from their Orvo app. Any seat they "
                          "hold is freed. They are not notified.");
}

} // namespace orvo
