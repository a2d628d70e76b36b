#pragma once

// Who may write each action line of the events store: the latest press on a
// line (several kinds of write share one), and what each guest's latest
// press said on a guest line. Plain values beside the store's fields; the
// store composes the lines from them.

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace orvo {

class EventsState;

struct EventsStateLinePresses
{
    using Line = std::optional<QString> EventsState::*;

    // What each guest's latest write said on a guest line (guestActionError,
    // legacyGuestActionError), in the order pressed: a press of another
    // guest never hides one's refusal, which is told naming that guest. A
    // word without a record (a note, a confirmation e-mail) goes with the
    // next press on its line.
    struct GuestLineWord
    {
        Line line = nullptr;
        QUuid record;
        QString name;
        quint64 press = 0;
        std::optional<QString> text;
    };
    std::vector<GuestLineWord> m_guestLineWords;

    // The latest press on each action line: an older write's outcome that
    // lands after a newer press began would read as that press's, so only
    // the latest press writes the line.
    std::vector<std::pair<Line, quint64>> m_linePresses;
    quint64 m_lastLinePress = 0;
    // The press of the list's own failure on errorMessage.
    quint64 m_listErrorPress = 0;
    quint64 &linePress(Line line)
    {
        for (auto &[held, press] : m_linePresses) {
            if (held == line)
                return press;
        }
        return m_linePresses.emplace_back(line, 0).second;
    }
    // A press begins on a line: it owns the line until a later one begins.
    quint64 beginLinePress(Line line) { return linePress(line) = ++m_lastLinePress; }
    bool ownsLine(Line line, quint64 press) { return linePress(line) == press; }
};

} // namespace orvo
