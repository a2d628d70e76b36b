#pragma once

#include <QObject>
#include <QPointer>

#include <array>

class QWidget;

namespace orvo {

class SheetHost;
class EventsState;

// Presents the guest list's add and save sheets over the event detail while
// the store asks for them (showAddContactSheet, showAddGuestSheet,
// showAddLegacyGuestSheet, showAddGroupSheet, showSaveAsGroupSheet), for the
// event shown; closing a sheet lowers its flag.
class GuestSheetsPresenter final : public QObject
{
    Q_OBJECT

public:
    enum Sheet { addContact, addMember, addLegacy, addGroup, saveAsGroup, sheetCount };

    GuestSheetsPresenter(EventsState &state, QWidget *host);
    ~GuestSheetsPresenter() override;

    SheetHost *sheet(Sheet which) const { return m_sheets[which]; }

private:
    void sync();

    QPointer<EventsState> m_state;
    std::array<SheetHost *, sheetCount> m_sheets{};
};

} // namespace orvo
