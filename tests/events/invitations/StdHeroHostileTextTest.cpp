// The save-the-date's hero sheet with the world's text in the field it
// shows, the event's title: the sheet keeps to its size, cuts the title with
// "…" and keeps its controls (choose, remove, save) in view.
#include "InvitationsTestSupport.h"

#include "events/views/invitations/EditStdHeroSheet.h"
#include "support/HostileTextTable.h"

namespace orvo::test {
namespace {

class StdHeroHostileTextTest : public InvitationsTest
{
};

TEST_F(StdHeroHostileTextTest, TheHeroSheetHoldsTheWorldsText)
{
    const HostileTextRow row = hostileRow(
        "EventStdHeroSheet", QSize(460, 380), QSize(460, 380), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            openAndLoad(addPlanningEvent(hostileText(set, 0)));
            return hostileFill(window, new EditStdHeroSheet(*store, *store->selectedEvent, nullptr, &window));
        });
    runHostileTextRow(row, hostileScreenshotDir());
}

} // namespace
} // namespace orvo::test
