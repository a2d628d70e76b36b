#pragma once

#include <QObject>
#include <QPointer>

namespace orvo {

class AppState;
class SheetHost;
class EventsState;

// Opens the guest detail sheets over the Events screen: the member sheet
// while the store names a member guest of the open event, the legacy sheet
// while it names a legacy guest. Closing a sheet clears the store's choice;
// clearing the choice (another event, another module) closes the sheet.
class GuestDetailPresenter final : public QObject
{
    Q_OBJECT

public:
    GuestDetailPresenter(QWidget *host, EventsState &state, AppState *appState);

    SheetHost *memberSheet() const { return m_member; }
    SheetHost *legacySheet() const { return m_legacy; }

private:
    void sync();

    QPointer<EventsState> m_state;
    SheetHost *m_member = nullptr;
    SheetHost *m_legacy = nullptr;
};

} // namespace orvo
