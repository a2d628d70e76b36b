#pragma once

#include "events/records/EventRow.h"
#include "events/records/GuestRows.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace orvo {

class EventsState;

// The hand-set RSVP statuses, in menu order.
const QStringList &manualRsvpStatuses();

// What the guest list tab does for its rows: the RSVP override with the
// confirmation e-mail prompt or the "RSVP Updated" note, the confirmed
// removal, VIP, reminders, opening a guest's detail and the roster retry.
// It keeps the one confirmation on screen and the note; every change goes
// through the events store, whose reloads redraw the rows.
class GuestListActions final : public QObject
{
    Q_OBJECT

public:
    struct EmailPrompt
    {
        QString name;
        QString token;
        bool operator==(const EmailPrompt &) const = default;
    };

    GuestListActions(EventsState &state, EventRow event, QObject *parent = nullptr);

    const EventRow &event() const noexcept { return m_event; }
    const std::optional<UnifiedGuestRow> &pendingRemoval() const noexcept { return m_removal; }
    const std::optional<EmailPrompt> &pendingEmail() const noexcept { return m_email; }
    const std::optional<QString> &rsvpInfoMessage() const noexcept { return m_info; }
    // The identity of the confirmation on screen: "remove-<ID>" or "rsvp-email".
    std::optional<QString> confirmationIdentity() const;

    void setRsvp(const UnifiedGuestRow &row, const QString &status);
    void askRemoval(const UnifiedGuestRow &row);
    void confirmRemoval();
    void sendConfirmationEmail();
    void cancelConfirmation();
    void dismissInfo();
    void toggleVip(const UnifiedGuestRow &row);
    void sendReminder(const UnifiedGuestRow &row);
    // Selects the row's guest for its detail sheet; nothing when the guest
    // is no longer in the store's lists.
    void openDetail(const UnifiedGuestRow &row);
    void reloadRoster();

    // The removal question and what removal does, as the sheet shows them.
    QString removalQuestion(const UnifiedGuestRow &row) const;
    static QString removalConsequence(const UnifiedGuestRow &row);

    // Called when a legacy RSVP change returned.
    void legacyRsvpAnswered(const UnifiedGuestRow &row, const QString &status, bool acceptedTransition,
                            const std::optional<QString> &token);
    void confirmationFailed(const QString &name, const QString &reason);

signals:
    void changed();

private:
    QPointer<EventsState> m_state;
    EventRow m_event;
    std::optional<UnifiedGuestRow> m_removal;
    std::optional<EmailPrompt> m_email;
    std::optional<QString> m_info;
};

} // namespace orvo
