/*
 * Ties the guest ids chosen in the store to two sheet hosts, one for member guests and one for
 * legacy guests. Each change of the store runs sync, which only decides whether a sheet is wanted;
 * the host's callback then looks the guest up and builds the content. Control also runs the other
 * way, through the callbacks that clear the choice and publish the store.
 */
#include "events/views/guestdetail/GuestDetailPresenter.h"

#include "design/sheet/SheetHost.h"
#include "events/EventsState.h"
#include "events/views/guestdetail/GuestDetailSheet.h"
#include "events/views/guestdetail/LegacyGuestDetailSheet.h"

#include <QDialog>

namespace orvo {

GuestDetailPresenter::GuestDetailPresenter(QWidget *host, EventsState &state, AppState *appState)
    : QObject(host)
    , m_state(&state)
{
    // Publishes only when there was a choice to clear, so a sheet that closes because the store
    // already dropped the id causes no second round of changes.
    auto clearMember = [this] {
        if (m_state && m_state->selectedGuestId) {
            m_state->selectedGuestId.reset();
            m_state->publish();
        }
    };
    auto clearLegacy = [this] {
        if (m_state && m_state->selectedLegacyGuestId) {
            m_state->selectedLegacyGuestId.reset();
            m_state->publish();
        }
    };
    m_member = new SheetHost(
        host, appState,
        [this](QDialog &dialog) -> QWidget * {
            // The host gets no content when the event, the choice or the guest's row is missing,
            // so the selected values are dereferenced only after this check.
            if (!m_state || !m_state->selectedEvent || !m_state->selectedGuestId)
                return nullptr;
            for (const EventGuest &guest : std::as_const(m_state->guests)) {
                if (guest.outId == *m_state->selectedGuestId) {
                    // The sheet shows the record as it was when it opened.
                    return new GuestDetailSheet(*m_state, guest, *m_state->selectedEvent,
                                                [dialog = QPointer<QDialog>(&dialog)] {
                                                    // The guarded pointer turns a close request that
                                                    // arrives after the dialog is destroyed into a
                                                    // no-op.
                                                    if (dialog)
                                                        dialog->reject();
                                                });
                }
            }
            return nullptr;
        },
        clearMember);
    m_legacy = new SheetHost(
        host, appState,
        [this](QDialog &dialog) -> QWidget * {
            if (!m_state || !m_state->selectedEvent || !m_state->selectedLegacyGuestId)
                return nullptr;
            for (const LegacyEventGuest &guest : std::as_const(m_state->legacyGuests)) {
                if (guest.id == *m_state->selectedLegacyGuestId) {
                    return new LegacyGuestDetailSheet(*m_state, guest, *m_state->selectedEvent,
                                                      [dialog = QPointer<QDialog>(&dialog)] {
                                                          if (dialog)
                                                              dialog->reject();
                                                      });
                }
            }
            return nullptr;
        },
        clearLegacy);
    // Both hosts must exist before this point, as sync uses them without a check. The direct call
    // picks up a choice made before the presenter was created.
    connect(&state, &EventsState::changed, this, &GuestDetailPresenter::sync);
    sync();
}

// The two lookups dereference the chosen id, so they may run only behind the test that it is set;
// the order of the conditions below ensures that.
void GuestDetailPresenter::sync()
{
    if (!m_state)
        return;
    auto memberKnown = [this] {
        for (const EventGuest &guest : std::as_const(m_state->guests)) {
            if (guest.outId == *m_state->selectedGuestId)
                return true;
        }
        return false;
    };
    auto legacyKnown = [this] {
        for (const LegacyEventGuest &guest : std::as_const(m_state->legacyGuests)) {
            if (guest.id == *m_state->selectedLegacyGuestId)
                return true;
        }
        return false;
    };
    // A shown sheet stays while its guest is chosen, even if a reload drops the row.
    const bool event = m_state->selectedEvent.has_value();
    // Opening needs the guest in the list, staying open does not. An id chosen before its list has
    // loaded waits here until a later change brings the row.
    m_member->setRequested(event && m_state->selectedGuestId && (m_member->isRequested() || memberKnown()));
    m_legacy->setRequested(event && m_state->selectedLegacyGuestId && (m_legacy->isRequested() || legacyKnown()));
}

} // namespace orvo
