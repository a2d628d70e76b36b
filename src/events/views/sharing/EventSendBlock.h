#pragma once

#include "events/EventSendFeedback.h"
#include "events/records/EventRow.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace orvo {

class SheetHost;
class EventsState;

// What the invitation and reminder sends of the open event work out from the
// store, again on every redraw.
namespace event_sends {

struct SendCounts
{
    qint64 reminderLegacy = 0;   // legacy invitations a reminder would mail
    qint64 reminderMembers = 0;  // members a reminder would push
    qint64 postponed = 0;        // members who chose to decide later
    qint64 emailable = 0;        // legacy guests with an e-mail address
    qint64 alreadyEmailed = 0;   // legacy invitations "sent" or "delivered"
    bool firstSend = false;      // no legacy invitation at all yet
    bool busy = false;           // an invitation or reminder send runs

    bool operator==(const SendCounts &) const = default;
    qint64 reminderAudience() const { return reminderLegacy + reminderMembers; }
    // Not clamped: below zero when more went out than there are addresses now.
    qint64 notYetEmailed() const { return emailable - alreadyEmailed; }
};
SendCounts sendCounts(const EventsState &state);

// Everything the detail's send block shows, from the store: the block is
// drawn from it alone, so the detail redraws the block only when it differs.
struct SendBlockShown
{
    QString status;
    bool hasLegacyGuests = false;
    SendCounts counts;
    std::optional<QString> blocked; // the workspace's block
    std::optional<EventSendFeedback> feedback;
    std::optional<QString> error;
    bool operator==(const SendBlockShown &) const = default;
};
SendBlockShown sendBlockShown(const EventsState &state, const EventRow &event);

// Whether the event's status shows the send block at all.
bool showsSendBlock(const QString &status, bool hasLegacyGuests, const SendCounts &counts);

QString invitationsQuestion(bool firstSend, qint64 count);
QString invitationsExplanation(bool firstSend);
// "2 legacy guests will receive a reminder email, and 1 Orvo member will
// receive a push notification." or the line for nobody left.
QString reminderSummary(qint64 legacy, qint64 members);
QString postponedLine(qint64 postponed);
// 500 points with members who chose to decide later, 420 otherwise.
int reminderSheetWidth(qint64 postponed);

} // namespace event_sends

// The three sheets of the sends on the event detail: the SEND INVITATIONS
// and SEND REMINDER confirmations, and the reminder result, shown while the
// store holds a reminder outcome. A confirmation closes before its send
// starts; the send's progress and outcome show in the detail's action column.
class EventSendSheets final : public QObject
{
    Q_OBJECT

public:
    using ShownEvent = std::function<std::optional<EventRow>()>;

    EventSendSheets(EventsState &state, QWidget *host, ShownEvent shownEvent);

    void askSendInvitations();
    void askReminder();

    SheetHost *invitationsSheet() const { return m_invitations; }
    SheetHost *reminderSheet() const { return m_reminder; }
    SheetHost *resultSheet() const { return m_result; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncResult();
    QWidget *invitationsConfirmation(QDialog &dialog);
    QWidget *reminderConfirmation(QDialog &dialog);
    QWidget *reminderResult(QDialog &dialog);

    QPointer<EventsState> m_state;
    QPointer<QWidget> m_host;
    ShownEvent m_shownEvent;
    SheetHost *m_invitations = nullptr;
    SheetHost *m_reminder = nullptr;
    SheetHost *m_result = nullptr;
};

// The send block of the detail's action column: the progress or outcome of
// the invitation send (or its failure), the invitation send button, the
// reminder button and, while the event is not live, the hint. None when the
// event shows no send block.
QWidget *eventSendBlock(const event_sends::SendBlockShown &shown, EventSendSheets &sheets, QWidget *parent);

} // namespace orvo
