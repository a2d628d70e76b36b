#pragma once

// The definition of EventsState::runRosterWrite, for the store's files that
// run guest, door and seating writes.
#include "events/EventsState.h"

#include <QPointer>

namespace orvo {

template <typename T>
QCoro::Task<EventsState::WriteResult<T>> EventsState::runRosterWrite(RosterWrite kind, QUuid eventId,
                                                                     std::optional<QString> EventsState::*error,
                                                                     Write<T> write)
{
    // The same change pressed again while it is out sends nothing: the first
    // press's outcome shows.
    const QString key = write.key;
    if (!key.isEmpty() && m_writeKeysOut.contains(key))
        co_return WriteResult<T>{};
    const EventTicket asked = ticket(eventId);
    if (!write.ticket)
        write.ticket = [this, asked] { return applies(asked); };
    // Called only while the store lives.
    write.shown = [this, error, own = std::move(write.shown)](const WriteOutcome &outcome) {
        if (error)
            this->*error = outcome.isApplied() ? std::nullopt : std::optional<QString>(outcome.message());
        if (own)
            own(outcome);
    };
    if (error)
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
