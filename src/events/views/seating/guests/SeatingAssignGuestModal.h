#pragma once

#include "events/records/SeatingRecords.h"
#include "events/views/seating/guests/SeatingSearchPicker.h"

#include <QList>
#include <QString>

#include <functional>

namespace orvo {

// The card that picks a guest for one empty seat: the seat, a search over
// the unassigned guests and their list; a click on a row hands the guest
// back, "[ CANCEL ]" closes. It talks to no store: the editor passes the
// current list in and acts on the choice. The search starts empty and
// stays while the list is replaced.
class SeatingAssignGuestModal final : public SeatingSearchPicker
{
    Q_OBJECT

public:
    SeatingAssignGuestModal(QString seatIdentifier, QList<UnassignedGuest> unassigned,
                            std::function<void(const UnassignedGuest &)> onAssign, std::function<void()> onClose,
                            QWidget *parent = nullptr);

    void setUnassigned(QList<UnassignedGuest> unassigned);
    // The guests listed now, in order.
    const QList<UnassignedGuest> &filteredGuests() const { return m_filtered; }

private:
    void rebuildList() override;
    void pickFirstMatch() override;

    QList<UnassignedGuest> m_unassigned;
    QList<UnassignedGuest> m_filtered;
    std::function<void(const UnassignedGuest &)> m_onAssign;
    bool m_built = false;
};

} // namespace orvo
