#pragma once

#include "events/records/SeatingRecords.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/guests/SeatingGuestRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class EventsState;

// A seat change waiting for the operator's answer on a shared layout.
struct LiveGuardAction
{
    seating::LiveGuardTexts texts;
    std::function<QCoro::Task<void>()> onProceed;
};

// The guest side of one event's seating editor: the sidebar's search, the
// open guest panel with its extras, the assign modal, move mode, the
// live-layout question and the located seat's pulse; and the seat changes
// they lead to. Every change goes through the live-layout question, keeps
// the canvas where it was across the reload that follows, and on a shared
// layout mails the affected legacy guest. The layout stays in the store.
class SeatingGuestModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPulseMilliseconds = 1500;

    explicit SeatingGuestModel(SeatingEditorModel &editor);

    SeatingEditorModel &editor() const { return *m_editor; }
    EventsState *state() const;

    // --- view state ---
    const QString &searchQuery() const { return m_search; }
    void setSearchQuery(const QString &query);
    const std::optional<QUuid> &guestDetailId() const { return m_detailId; }
    // Every change clears the extras and, for a guest, loads them anew.
    void setGuestDetailId(std::optional<QUuid> guestId);
    const std::optional<seating::GuestExtraState> &guestExtra() const { return m_extra; }
    const std::optional<QUuid> &pulsingSeatId() const { return m_pulsing; }
    const std::optional<seating::MoveMode> &moveMode() const { return m_move; }
    const std::optional<QUuid> &assignModalSeatId() const { return m_assignSeatId; }
    const QString &assignModalSeatIdentifier() const { return m_assignSeatIdentifier; }
    // The unassigned guest whose seat picker is open.
    const std::optional<UnassignedGuest> &seatPickerGuest() const { return m_pickerGuest; }
    const std::optional<LiveGuardAction> &pendingLiveAction() const { return m_pending; }

    // --- what the store holds, as the guest side reads it ---
    QList<seating::AssignedGuestInfo> assignedGuestInfos() const;
    QList<seating::AssignedGuestInfo> filteredAssignedGuests() const;
    QList<UnassignedGuest> unassignedGuests() const;
    QList<UnassignedGuest> filteredUnassignedGuests() const;
    std::optional<seating::GuestDetailData> guestDetail() const;
    // The seats of the current layout nobody sits on.
    QList<seating::EmptySeatChoice> emptySeats() const;
    bool isPanelCollapsed() const;

    // --- actions ---
    // A click on a seat with its assignment in the current layout, if any.
    void handleSeatTap(const SeatingSeat &seat, const std::optional<SeatingAssignment> &assignment);
    void closeGuestDetail() { setGuestDetailId(std::nullopt); }
    void closeAssignModal();
    // The seat picker of an unassigned guest (a press on their name): its
    // choice seats them as the assign modal's does.
    void openSeatPicker(const UnassignedGuest &guest);
    void closeSeatPicker();
    void pickSeat(QUuid seatId);
    // The modal's choice for the seat it was opened for: the modal closes
    // first, then the change asks the live-layout question.
    void assignGuest(const UnassignedGuest &guest, QUuid seatId);
    void beginMove(QUuid seatId, const seating::GuestDetailData &detail);
    void cancelMove();
    void unassignSeat(QUuid seatId);
    // The panel's actions: the panel closes before they act.
    void locateFromPanel(QUuid seatId);
    void unassignFromPanel(QUuid seatId);
    // Selects the seat's element, centres it and pulses the seat.
    void locateSeat(QUuid seatId);
    void collapsePanel();
    void expandPanel();

    // Runs the change at once on an unshared layout, else asks first.
    void guardLiveChange(seating::SeatChange change, const QString &guestKind, bool isLegacy, bool mailsLegacyGuest,
                         std::function<QCoro::Task<void>()> onProceed);
    void cancelLiveAction();
    void proceedLiveAction();

    // Escape closes the panel, else the modal, else ends move mode, else
    // leaves full window; answers whether the key was used.
    bool handleEscape();

signals:
    void changed();

private:
    const std::optional<SeatingLayout> &layout() const;
    std::optional<QUuid> layoutId() const;
    bool isPublished() const;
    void run(const std::function<QCoro::Task<void>()> &change);
    // The mail runs on its own; the editor may be gone by then.
    static void mailDetached(EventsState &store, QCoro::Task<void> task);
    // A seat change's call through the store, and the mail that follows it
    // on a shared layout (none: nobody is mailed).
    using SeatCall = std::function<QCoro::Task<bool>(EventsState &, QUuid eventId)>;
    using SeatMail = std::function<QCoro::Task<void>(EventsState &, QUuid eventId)>;
    QCoro::Task<void> performSeatChange(SeatCall change, SeatMail mail);
    QCoro::Task<void> performAssign(UnassignedGuest guest, QUuid layoutId, QUuid seatId);
    QCoro::Task<void> performMove(QUuid layoutId, seating::MoveMode move, QUuid seatId);
    QCoro::Task<void> performUnassign(QUuid layoutId, QUuid seatId, std::optional<QUuid> shownGuest);
    QCoro::Task<void> loadExtras(seating::GuestExtraRequest request);

    QPointer<SeatingEditorModel> m_editor;
    QString m_search;
    std::optional<QUuid> m_detailId;
    std::optional<seating::GuestExtraState> m_extra;
    std::optional<QUuid> m_pulsing;
    std::optional<seating::MoveMode> m_move;
    std::optional<QUuid> m_assignSeatId;
    std::optional<UnassignedGuest> m_pickerGuest;
    QString m_assignSeatIdentifier;
    std::optional<LiveGuardAction> m_pending;
};

} // namespace orvo
