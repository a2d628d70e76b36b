#pragma once

#include "events/records/SeatingRecords.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QScrollArea;

namespace orvo {

// The card that picks a guest for one empty seat: the seat, a search over
// the unassigned guests and their list; a click on a row hands the guest
// back, "[ CANCEL ]" closes. It talks to no store: the editor passes the
// current list in and acts on the choice. The search starts empty and
// stays while the list is replaced.
class SeatingAssignGuestModal final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 340;
    static constexpr int kListHeight = 240;

    SeatingAssignGuestModal(QString seatIdentifier, QList<UnassignedGuest> unassigned,
                            std::function<void(const UnassignedGuest &)> onAssign, std::function<void()> onClose,
                            QWidget *parent = nullptr);

    void setUnassigned(QList<UnassignedGuest> unassigned);
    // Picking a guest seats them: the rows refuse with the reason while the
    // workspace refuses changes (the search still reads).
    void setWriteRefusal(std::optional<QString> refusal);
    const QString &searchQuery() const { return m_query; }
    QLineEdit *searchField() const { return m_search; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    // The guests listed now, in order.
    const QList<UnassignedGuest> &filteredGuests() const { return m_filtered; }

private:
    void rebuildList();

    QString m_seatIdentifier;
    QList<UnassignedGuest> m_unassigned;
    QList<UnassignedGuest> m_filtered;
    std::function<void(const UnassignedGuest &)> m_onAssign;
    std::function<void()> m_onClose;
    QString m_query;
    std::optional<QString> m_refusal;
    QLineEdit *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    QAbstractButton *m_cancel = nullptr;
    bool m_built = false;
};

} // namespace orvo
