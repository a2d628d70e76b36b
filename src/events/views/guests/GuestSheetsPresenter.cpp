/*
 * Ties one SheetHost per sheet kind to a boolean flag in the shared EventsState. When the store
 * signals a change, the presenter pushes each flag into its host. Each host also holds two
 * callbacks: one builds the sheet's widget for the selected event, the other lowers the flag and
 * publishes the store.
 */
#include "events/views/guests/GuestSheetsPresenter.h"

#include "design/sheet/SheetHost.h"
#include "events/EventsState.h"
#include "events/views/guests/AddGuestSheets.h"
#include "events/views/guests/GroupSheets.h"

#include <QDialog>

namespace orvo {

namespace guest_sheets_presenter_detail {

// Used both to read a flag in sync and to lower it on closing. saveAsGroup and the sheetCount
// sentinel share the final return, so a new kind without its own case would drive that flag.
bool EventsState::*guestSheetFlag(GuestSheetsPresenter::Sheet sheet)
{
    switch (sheet) {
    case GuestSheetsPresenter::addContact:
        return &EventsState::showAddContactSheet;
    case GuestSheetsPresenter::addMember:
        return &EventsState::showAddGuestSheet;
    case GuestSheetsPresenter::addLegacy:
        return &EventsState::showAddLegacyGuestSheet;
    case GuestSheetsPresenter::addGroup:
        return &EventsState::showAddGroupSheet;
    case GuestSheetsPresenter::saveAsGroup:
    case GuestSheetsPresenter::sheetCount:
        break;
    }
    return &EventsState::showSaveAsGroupSheet;
}

// Closing from inside the sheet ends the dialog like the window's own close.
template <typename SheetWidget>
SheetWidget *closingWith(SheetWidget *widget, QDialog &dialog)
{
    QObject::connect(widget, &SheetWidget::closeRequested, &dialog, &QDialog::reject);
    return widget;
}

} // namespace guest_sheets_presenter_detail

using namespace guest_sheets_presenter_detail;

GuestSheetsPresenter::GuestSheetsPresenter(EventsState &state, QWidget *host)
    : QObject(host)
    , m_state(&state)
{
    for (int i = 0; i < sheetCount; ++i) {
        const Sheet which = Sheet(i);
        m_sheets[i] = new SheetHost(
            host, state.appState(),
            [this, which](QDialog &dialog) -> QWidget * {
                if (!m_state || !m_state->selectedEvent)
                    return nullptr;
                EventsState &store = *m_state;
                // A copy, so the row stays intact while the sheet is built even if the selection
                // changes.
                const EventRow event = *store.selectedEvent;
                switch (which) {
                case addContact:
                    return closingWith(new AddContactSheet(store, event.id, &dialog), dialog);
                case addMember:
                    return closingWith(new AddGuestSheet(store, event.id, &dialog), dialog);
                case addLegacy:
                    return closingWith(new AddLegacyGuestSheet(store, event.id, &dialog), dialog);
                case addGroup:
                    return closingWith(new AddGroupSheet(store, event.id, &dialog), dialog);
                case saveAsGroup:
                case sheetCount:
                    break;
                }
                return closingWith(new SaveAsGroupSheet(store, event, &dialog), dialog);
            },
            [this, which] {
                if (!m_state)
                    return;
                // Lowered before publishing, so listeners that re-read the store find the flag
                // already down.
                m_state.data()->*guestSheetFlag(which) = false;
                m_state->publish();
            });
    }
    connect(&state, &WorkspaceStore::changed, this, &GuestSheetsPresenter::sync);
    // Picks up flags raised before the connection existed.
    sync();
}

GuestSheetsPresenter::~GuestSheetsPresenter()
{
    // The pointer is null once the store is gone. Otherwise the link is cut before the members go,
    // so no change reaches sync on a half-destroyed object.
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
}

void GuestSheetsPresenter::sync()
{
    if (!m_state)
        return;
    // Without a selected event no sheet is requested, while the flags themselves keep their
    // values.
    const bool shown = m_state->selectedEvent.has_value();
    for (int i = 0; i < sheetCount; ++i)
        m_sheets[i]->setRequested(shown && m_state.data()->*guestSheetFlag(Sheet(i)));
}

} // namespace orvo
