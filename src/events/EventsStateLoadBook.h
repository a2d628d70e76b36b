#pragma once

// The events store's order of answers: the selection an answer was asked
// under, the latest run of each ordered load and how many applied, which
// event each roster part holds, and the runs that raised the save-the-date's
// busy flags. Plain values: the store's tasks never outlive them.

#include <QHash>
#include <QUuid>
#include <QtGlobal>

#include <array>
#include <optional>

namespace orvo {

struct EventsStateLoadBook
{
    // The selection an answer was asked under.
    struct EventTicket
    {
        QUuid eventId;
        quint64 epoch = 0;
    };
    // The parts of the roster snapshot.
    enum RosterPart { guestsPart, legacyGuestsPart, invitationsPart, legacyInvitationsPart, saveTheDatePart,
                      rosterPartCount };
    // Loads whose answers are ordered: rows land only over older ones, and
    // only the latest run's failure or end of reading counts.
    enum LoadKind { guestsLoad, legacyGuestsLoad, invitationsLoad, legacyInvitationsLoad, saveTheDateLoad,
                    seatingLoad, sharesLoad, memberSearchLoad, legacySearchLoad, eventLoad, loadKindCount };
    // The save-the-date's busy flags belong to the selection they were raised
    // under: a new selection lowers them, and a run lowers only its own.
    enum StdBusy { stdEnabledBusy, stdBusyCount };

    quint64 startLoad(LoadKind kind) { return ++m_loadRuns[kind]; }
    bool latestLoad(LoadKind kind, quint64 run) const { return m_loadRuns[kind] == run; }
    // Rows read by a run that began after those shown: newer than what is on
    // screen even while a later run is still out.
    bool newerThanShown(LoadKind kind, quint64 run) const { return run > m_loadShownRun[kind]; }

    quint64 m_selectionEpoch = 0;
    std::array<std::optional<QUuid>, rosterPartCount> m_partOwner;
    std::array<quint64, loadKindCount> m_loadRuns{};
    // How many answers of each load were applied.
    std::array<quint64, loadKindCount> m_loadApplied{};
    // The run whose rows are shown, per load.
    std::array<quint64, loadKindCount> m_loadShownRun{};
    // Per event, the event-load run whose row is the kept copy (a save marks
    // the latest run begun): a row read earlier never goes over it, whatever
    // event is shown meanwhile.
    QHash<QUuid, quint64> m_eventRowKeptRun;
    quint64 m_listGeneration = 0;
    // The latest Overview counter load per event; only its answer applies.
    QHash<QUuid, quint64> m_overviewRsvpGeneration;
    std::array<quint64, stdBusyCount> m_stdBusyRun{};
    quint64 m_stdBusyRuns = 0;
};

} // namespace orvo
