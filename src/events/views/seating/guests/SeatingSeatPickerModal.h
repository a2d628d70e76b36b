#pragma once

#include "events/seating/guests/SeatingGuestRecords.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QScrollArea;

namespace orvo {

// The card that picks an empty seat for one unassigned guest: the guest, a
// search over the empty seats and their list; a press on a seat (a click,
// or Return on it) hands it back, "[ CANCEL ]" closes. It talks to no store:
// the editor passes the seats in and acts on the choice.
class SeatingSeatPickerModal final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 340;
    static constexpr int kListHeight = 240;

    SeatingSeatPickerModal(QString guestName, QList<seating::EmptySeatChoice> seats,
                           std::function<void(QUuid seatId)> onPick, std::function<void()> onClose,
                           QWidget *parent = nullptr);

    void setSeats(QList<seating::EmptySeatChoice> seats);
    // Picking a seat seats the guest: the seats refuse with the reason while
    // the workspace refuses changes (the search still reads).
    void setWriteRefusal(std::optional<QString> refusal);
    QLineEdit *searchField() const { return m_search; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    // The seats listed now, in order.
    const QList<seating::EmptySeatChoice> &filteredSeats() const { return m_filtered; }

private:
    void rebuildList();

    QString m_guestName;
    QList<seating::EmptySeatChoice> m_seats;
    QList<seating::EmptySeatChoice> m_filtered;
    std::function<void(QUuid)> m_onPick;
    std::function<void()> m_onClose;
    QString m_query;
    std::optional<QString> m_refusal;
    QLineEdit *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    QAbstractButton *m_cancel = nullptr;
    bool m_built = false;
};

} // namespace orvo
