#pragma once

// The write slots of the events store's sends and save-the-date changes
// (each kind its own), with the busy flags the views read: the legacy
// invitations, the wallet switch, reminders, the new-date and cancellation
// mails, the save-the-date's send, members and picture. Plain values
// beside the store's fields; the store runs the writes in them.

#include "events/EventsStateEventSlots.h"
#include "workspace/WriteOutcome.h"

#include <QUuid>

namespace orvo {

class EventsStateSendSlots
{
public:
    bool isSendingLegacyInvitations() const noexcept { return m_legacySend.busy(); }
    bool isUpdatingWalletEnabled() const noexcept { return m_walletWrite.busy(); }
    bool isSendingReminders() const noexcept { return m_reminderWrite.busy() || m_reminderPicking; }
    bool isSendingStd() const noexcept { return m_stdSendWrite.busy(); }
    bool isActivatingStdMembers() const noexcept { return m_stdMembersWrite.busy(); }
    bool isSavingStdHero() const noexcept { return m_stdHeroWrite.busy(); }
    const WriteSlot &reminderWrite() const noexcept { return m_reminderWrite; }
    const WriteSlot &newDateWrite() const noexcept { return m_newDateWrite; }
    // The cancellation notices: one slot per event, several events' notices out at once.
    const EventWriteSlots &cancellationWrite() const noexcept { return m_cancellationWrites; }
    bool isSendingCancellationOf(const QUuid &eventId) const { return m_cancellationWrites.of(eventId).busy(); }
    const WriteSlot &stdSendWrite() const noexcept { return m_stdSendWrite; }
    const WriteSlot &stdMembersWrite() const noexcept { return m_stdMembersWrite; }
    const WriteSlot &stdHeroWrite() const noexcept { return m_stdHeroWrite; }

protected:
    // The legacy invitations' create-and-send of the event shown.
    WriteSlot m_legacySend;
    WriteSlot m_walletWrite;
    WriteSlot m_reminderWrite;
    WriteSlot m_newDateWrite;
    EventWriteSlots m_cancellationWrites;
    WriteSlot m_stdSendWrite;
    WriteSlot m_stdMembersWrite;
    WriteSlot m_stdHeroWrite;
    // A reminder run reads whom to mail before its first send.
    bool m_reminderPicking = false;
};

} // namespace orvo
