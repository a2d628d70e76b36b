#pragma once

// The definition of EventsState::runRosterWrite, for the store's files that
// run guest, door and seating writes.
#include "events/EventsState.h"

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
                                                                     Write<T> write, quint64 press)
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
    // Called only while the store lives.
    write.shown = [this, error, press, own = std::move(write.shown)](const WriteOutcome &outcome) {
        if (error && linePress(error) == press)
            this->*error = outcome.isApplied() ? std::nullopt : std::optional<QString>(outcome.message());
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
    if (error && ownsLine(error, press))
        this->*error = std::nullopt;
    QPointer<EventsState> self(this);
    if (!key.isEmpty())
        m_writeKeysOut.insert(key);
    QCoro::Task<WriteResult<T>> running = runWrite(m_rosterWrites[std::size_t(kind)], std::move(write));
    WriteResult<T> result = co_await std::move(running);
    if (self && !key.isEmpty())
        self->m_writeKeysOut.remove(key);
    co_return result;
}

} // namespace orvo
