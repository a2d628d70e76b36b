#pragma once

// The definition of EventsState::runRosterWrite, for the store's files that
// run guest, door and seating writes.
#include "events/EventsState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include <QPointer>

#include <optional>

namespace orvo {

// A guest write's own reload, then the seating's when it is read for the
// event: who waits for a seat and who is in follow the roster.
QCoro::Task<void> rosterReloadThenSeating(QPointer<EventsState> store, QUuid eventId,
                                          std::optional<QCoro::Task<void>> own);

template <typename T>
QCoro::Task<EventsState::WriteResult<T>> EventsState::runRosterWrite(RosterWrite kind, QUuid eventId,
                                                                     std::optional<QString> EventsState::*error,
                                                                     Write<T> write, quint64 press, QUuid record)
{
    // The same change pressed again while it is out sends nothing: the first
    // press's outcome shows.
    const QString key = write.key;
    if (!key.isEmpty() && m_writeKeysOut.contains(key))
        co_return WriteResult<T>{};
    const EventTicket asked = ticket(eventId);
    if (!write.ticket)
        write.ticket = [this, asked] { return applies(asked); };
    if (error && !press)
        press = beginLinePress(error);
    // A guest line keeps each guest's word; the others, the latest press's.
    const bool guestLine = error && isGuestLine(error);
    if (guestLine)
        beginGuestLinePress(error, record, press);
    EventWriteSlots &kindSlots = m_rosterWrites[std::size_t(kind)];
    // Called only while the store lives.
    write.shown = [this, error, press, record, guestLine, &kindSlots,
                   own = std::move(write.shown)](const WriteOutcome &outcome) {
        kindSlots.shown(outcome);
        const std::optional<QString> said = outcome.isApplied() ? std::nullopt : std::optional<QString>(outcome.message());
        if (guestLine)
            sayOnGuestLine(error, record, press, said);
        else if (error && linePress(error) == press)
            this->*error = said;
        if (own)
            own(outcome);
    };
    // Writes that change who is on the event, their answers, marks or
    // check-ins; a mail sent or a group saved changes nothing the seating shows.
    const bool guestWrite = kind < RosterWrite::createLayout && kind != RosterWrite::seatMail
                            && kind != RosterWrite::saveAsGroup && kind != RosterWrite::rsvpConfirmation
                            && kind != RosterWrite::inviteEmail;
    if (guestWrite) {
        write.after = [this, eventId, own = std::move(write.after)](std::optional<WriteAnswer<T>> answer) {
            std::optional<QCoro::Task<void>> first;
            if (own)
                first.emplace(own(std::move(answer)));
            return rosterReloadThenSeating(QPointer<EventsState>(this), eventId, std::move(first));
        };
    }
    if (error && !guestLine && ownsLine(error, press))
        this->*error = std::nullopt;
    QPointer<EventsState> self(this);
    if (!key.isEmpty())
        m_writeKeysOut.insert(key);
    kindSlots.started();
    QCoro::Task<WriteResult<T>> running = runWrite(kindSlots.of(record.isNull() ? eventId : record), std::move(write));
    WriteResult<T> result = co_await std::move(running);
    if (self && !key.isEmpty())
        self->m_writeKeysOut.remove(key);
    co_return result;
}

} // namespace orvo
