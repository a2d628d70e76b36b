#pragma once

#include "events/records/EventRow.h"
#include "events/records/SaveTheDate.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace orvo {

// What the save-the-date section derives from the store, as plain values
// recomputed on every redraw.
namespace std_section {

// The inputs read from the events store.
struct Inputs
{
    std::optional<StdEventState> state;
    qint64 memberGuestCount = 0;
    qint64 legacyGuestCount = 0;
    qint64 legacyGuestsWithEmail = 0;
    std::optional<QString> eventStatus;
};

bool isEnabled(const Inputs &in);
bool isLegacySent(const Inputs &in);
bool isMemberDateHoldLive(const Inputs &in);
// The larger of the state's member total and the member guests on the list.
qint64 memberCount(const Inputs &in);
// Legacy guests with an address not yet issued, never below 0.
qint64 pendingRecipientCount(const Inputs &in);
bool hasLegacyRecipients(const Inputs &in);
// The event's status ("planning" when absent) is "cancelled".
bool isCancelled(const Inputs &in);

// "Legacy: 12 issued · 3 saved  ·  In-app: live (8)".
QString summaryText(const Inputs &in);
QString legacyStatusText(const Inputs &in);
QString memberStatusText(const Inputs &in);
// "Sent Mar 1, 2026 · 6:30 PM" in the computer's zone; none when the time
// is absent or unreadable.
std::optional<QString> sentTimeText(const Inputs &in, const QLocale &locale = QLocale());

// The confirmations' texts.
QString sendTitle(const Inputs &in);
QString sendButtonText(const Inputs &in);
QString sendBody(const Inputs &in);
QString activateBody(const Inputs &in);
QString deactivateBody();

} // namespace std_section
} // namespace orvo
