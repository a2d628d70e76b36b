#pragma once

#include "localbackend/rest/KeptListCache.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvo::localbackend {

class EventsStandIn;
class LocalBackend;

// The event mails and the legacy invitation and save-the-date procedures as
// the stand-in keeps them, for one workspace.
//
// install() registers the five mail functions of invitations, the
// save-the-date, seat assignments, cancellations and new dates (the RSVP
// confirmation and the guest-list share mail are EventsStandIn's), the procedures of legacy
// invitations, member reminders and the save-the-date on
// the backend's services and publishes `legacyGuests` as the table
// orvo_legacy_event_guests, with the workspace policy (rows belong to the
// workspace unless they name a "tenant_id"; every signed-in caller is its
// operator unless the REST service already resolves workspaces). Every mail a function sends is recorded in
// `mails` (one entry per recipient); procedures refuse anonymous callers with
// 42501 and unknown arguments with PGRST202, functions answer 401 without a
// user token and 400 for a body key they do not know.
//
// failMailCall() makes a later mail call fail in one of the ways the hosted
// functions fail, for the tests of refusals and of sends cut off mid-way.
class EventMailStandIn
{
public:
    enum class MailFailure {
        // 200 {"success":false,"code":"sender_domain_unverified","error":...}; nothing sent.
        blockedSender,
        // 403 with a JSON body that also names the blocked sender; nothing sent.
        forbidden,
        // The relay fails before the function runs (x-relay-error: true, 502).
        relayError,
        // 500 before anything is sent.
        serverError,
        // The mails go out, then the answer is lost: 504 (an unclear outcome).
        lostReply,
        // 200 {"success":false,"error":"Mail provider unavailable"}; nothing sent.
        notDelivered,
    };

    static constexpr char kBlockedSenderText[] = "Verify your sending domain before sending.";

    explicit EventMailStandIn(QUuid tenant);

    // Registers the functions and procedures; the handlers keep `mail` alive.
    static void install(LocalBackend &backend, const std::shared_ptr<EventMailStandIn> &mail);

    const QUuid &tenant() const noexcept { return m_tenant; }
    // Another workspace's invitation mail, with no records yet.
    static std::shared_ptr<EventMailStandIn> blankFor(const EventMailStandIn &home, const QUuid &workspace);

    // The records below, and the mails sent, as a stand-in with a state
    // folder keeps them across restarts (install() restores what was kept),
    // and taking them back. A pending failure is not kept.
    static constexpr char kKeptAreaName[] = "event_mail";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    // --- the data (wire objects; ids in upper case) ---
    // Legacy guests: "id", "event_id", "legacy_contact_id", "seat_label",
    // "recipient_name", "recipient_email", and the guest-table columns a test
    // wants ("dietary_preferences", "companions"); published as the table
    // orvo_legacy_event_guests.
    QList<QJsonObject> legacyGuests;
    // LegacyEventInvitation rows with "event_id".
    QList<QJsonObject> legacyInvitations;
    // Member guests: "member_id", "event_id", "rsvp_status". The
    // save-the-date's member count adds the linked events area's guest list.
    QList<QJsonObject> memberGuests;
    // StdEventState rows by upper-case event id.
    QHash<QString, QJsonObject> stdStates;
    // StdGuestSignal rows with "event_id".
    QList<QJsonObject> stdGuestSignals;
    // Save-the-date mail state of legacy guests by upper-case guest id:
    // "std_email_status", "std_email_sent_at", "std_signal".
    QHash<QString, QJsonObject> stdMailState;

    // --- what was sent ---
    struct Mail
    {
        QString function;
        QString recipient; // the id the mail went to (invitation, guest, token holder, share)
        QString email;     // empty when the function mails no address of ours
    };
    QList<Mail> mails;
    // The mails one function sent to one recipient.
    qsizetype mailsTo(const QString &function, const QString &recipient) const;

    // The `atCall`-th mail-function call from now (1 = the next) fails as
    // `failure`; the calls before it are answered normally. One failure at a
    // time; it is used up when it happens.
    void failMailCall(MailFailure failure, int atCall = 1);

    // Publishes `legacyGuests` again after a test changed them.
    void publishTables(LocalBackend &backend) const;

    // The events area whose member invitations a members' reminder marks
    // ("reminder_sent_at", as the service stamps it and the console reads it
    // back); without one the reminder only counts `memberGuests`.
    void linkEvents(std::weak_ptr<EventsStandIn> events) { m_events = std::move(events); }
    std::shared_ptr<EventsStandIn> linkedEvents() const { return m_events.lock(); }

    // --- used by the handlers ---
    struct PendingFailure
    {
        MailFailure failure;
        int remainingCalls;
    };
    std::optional<MailFailure> takeFailureForNextCall();
    QJsonObject *legacyGuest(const QString &id);
    QJsonObject *invitation(const QString &id);

private:
    // The kept form of the record lists as the last save built it.
    mutable procedure_kit::KeptListCache m_keptLists;
    // Calls visit(name, records) for each record list the kept state holds.
    template <typename Self, typename Visit>
    static void keptRecords(Self &self, Visit &&visit);

    QUuid m_tenant;
    std::optional<PendingFailure> m_failure;
    std::weak_ptr<EventsStandIn> m_events;
};

} // namespace orvo::localbackend
