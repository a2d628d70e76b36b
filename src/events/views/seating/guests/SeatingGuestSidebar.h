#pragma once

#include "events/records/SeatingRecords.h"
#include "events/seating/guests/SeatingGuestRecords.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace orvo {

class SeatingGuestModel;

// The guest column beside the canvas: a search over both lists, the counts,
// the unassigned guests (the name opens their seat picker, the rest of the
// row the guest) and the seated ones (the name opens the guest, the seat
// locates it on the canvas); each name and seat is a Tab stop. It follows the
// store and the editor's guest state by itself.
class SeatingGuestSidebar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 260;

    SeatingGuestSidebar(SeatingGuestModel &guests, QWidget *parent);

    QLineEdit *searchField() const { return m_search; }
    QAbstractButton *clearButton() const { return m_clear; }
    QAbstractButton *collapseButton() const { return m_collapse; }
    // Names of the rows shown, upper-cased as on screen, per list.
    QStringList unassignedNames() const;
    QStringList assignedNames() const;
    // Gives the keys to the guest's name in either list (the search when the
    // guest is not listed): where a sheet opened from it sends them back.
    // The guest is named by their row's identity (a companion's own id).
    void focusGuest(const QUuid &rowId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void rebuildList();
    // The listed text of this name for the guest, if built.
    QWidget *guestText(const QUuid &guestId, const QString &objectName) const;

    QPointer<SeatingGuestModel> m_guests;
    QLineEdit *m_search = nullptr;
    QAbstractButton *m_clear = nullptr;
    QAbstractButton *m_collapse = nullptr;
    QLabel *m_unassignedCount = nullptr;
    QLabel *m_assignedCount = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<UnassignedGuest> m_shownUnassigned;
    QList<seating::AssignedGuestInfo> m_shownAssigned;
    bool m_built = false;
};

} // namespace orvo
