#pragma once

// A kind of write of many events (the whole-event changes, the cancellation
// notices): one write slot per event, so a write is judged by its own
// event's latest run, and a write of another event started meanwhile never
// hides its refusal or unclear end, nor lowers its busy flag. The shared
// line shows what the latest write to end said, of whichever event, except
// that a write pressed earlier never takes a later one's failure off it.

#include "workspace/WriteOutcome.h"

#include <QUuid>

#include <map>
#include <memory>
#include <optional>

namespace orvo {

class EventWriteSlots
{
public:
    // The event's slot, made at its first write and kept for the store's
    // life: a run still out holds on to it.
    WriteSlot &of(const QUuid &eventId)
    {
        std::unique_ptr<WriteSlot> &slot = m_slots[eventId];
        if (!slot)
            slot = std::make_unique<WriteSlot>();
        return *slot;
    }
    // An idle slot for an event never written here.
    const WriteSlot &of(const QUuid &eventId) const
    {
        static const WriteSlot idle;
        const auto it = m_slots.find(eventId);
        return it == m_slots.end() ? idle : *it->second;
    }
    // Any event's write is out.
    bool busy() const
    {
        for (const auto &[id, slot] : m_slots) {
            if (slot->busy())
                return true;
        }
        return false;
    }
    // The shared line: none from the start of each write, then what the
    // latest write to end (or to be checked) published.
    const std::optional<WriteOutcome> &outcome() const noexcept { return m_line; }

    // A write's press order, taken when it is pressed (started() also
    // clears the line) and handed back with each outcome it publishes.
    quint64 pressed() noexcept { return ++m_presses; }
    quint64 started()
    {
        m_line.reset();
        return pressed();
    }
    // The latest to end, whichever was pressed first.
    void shown(const WriteOutcome &outcome) { m_line = outcome; }
    // An earlier press's answer coming late never replaces the refusal or
    // unclear end of one pressed after it: that is what the operator did
    // last. Its own refusal over a later success still shows.
    void shown(const WriteOutcome &outcome, quint64 press)
    {
        if (m_line && !m_line->isApplied() && press < m_linePress)
            return;
        m_line = outcome;
        m_linePress = press;
    }

private:
    std::map<QUuid, std::unique_ptr<WriteSlot>> m_slots;
    std::optional<WriteOutcome> m_line;
    quint64 m_presses = 0;
    quint64 m_linePress = 0;
};

} // namespace orvo
