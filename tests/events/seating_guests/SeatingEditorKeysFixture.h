#pragma once

// The seating editor shown over the demo dinner, its window active, for the
// tests that drive its guest sidebar and covering cards from the keys.

#include "events/seating_guests/SeatingGuestFixture.h"
#include "events/seating/SeatingDemoDinner.h"

#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/guests/SeatingGuestKit.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"

#include <QTest>

#include <memory>

namespace orvo::test {

class SeatingEditorKeysTest : public SeatingGuestTest
{
protected:
    // The dinner seated, on a shared (live) layout or not, and its editor shown.
    void openEditor(bool shared)
    {
        seatDinner(shared);
        view = std::make_unique<SeatingEditorView>(*store, *store->selectedEvent);
        guests = &view->guests();
        ASSERT_TRUE(showSeatingEditor(*view));
        view->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
        ASSERT_TRUE(view->guestSidebar());
    }

    // The sidebar's name of a guest, by its accessible name.
    QWidget *sidebarName(const QString &accessibleName) const
    {
        for (auto *text : view->guestSidebar()->findChildren<SeatingGuestText *>(QStringLiteral("seatingGuestName"))) {
            if (text->accessibleName() == accessibleName && text->isVisible())
                return text;
        }
        return nullptr;
    }

    std::unique_ptr<SeatingEditorView> view;
};

} // namespace orvo::test
