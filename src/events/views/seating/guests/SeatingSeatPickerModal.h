#pragma once

#include "events/seating/guests/SeatingGuestRecords.h"
#include "events/views/seating/guests/SeatingSearchPicker.h"

#include <QList>
#include <QString>

#include <functional>

namespace orvo {

// The card that picks an empty seat for one unassigned guest: the guest, a
// search over the empty seats and their list; a press on a seat (a click,
// or Return on it) hands it back, "[ CANCEL ]" closes. It talks to no store:
// the editor passes the seats in and acts on the choice.
class SeatingSeatPickerModal final : public SeatingSearchPicker
{
    Q_OBJECT

public:
    SeatingSeatPickerModal(QString guestName, QList<seating::EmptySeatChoice> seats,
                           std::function<void(QUuid seatId)> onPick, std::function<void()> onClose,
                           QWidget *parent = nullptr);

    void setSeats(QList<seating::EmptySeatChoice> seats);
    // The seats listed now, in order.
    const QList<seating::EmptySeatChoice> &filteredSeats() const { return m_filtered; }

private:
    void rebuildList() override;
    void pickFirstMatch() override;

    QList<seating::EmptySeatChoice> m_seats;
    QList<seating::EmptySeatChoice> m_filtered;
    std::function<void(QUuid)> m_onPick;
    bool m_built = false;
};

} // namespace orvo
