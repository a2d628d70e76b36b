// The guest list's add and save-as-group sheets with the world's text in
// every field they show: the hits' names, addresses and organisations, and
// the event's title the group takes its name from. Each keeps to its size,
// cuts with "…", starts right-to-left text at the leading edge, reads its
// fields from their texts' start and keeps its controls (ADD, SAVE) in view.
#include "events/guests/GuestListTestSupport.h"

#include "events/guestlist/AddGuestSheetModels.h"
#include "events/views/guests/AddGuestSheets.h"
#include "events/views/guests/GroupSheets.h"
#include "support/HostileTextTable.h"

#include <QJsonObject>

#include <chrono>
#include <functional>

namespace orvo::test {
namespace {

class GuestSheetsHostileTextTest : public GuestListTest
{
protected:
    // An event titled by the set, and a member and a workspace contact per
    // sample, their fields given the set's texts. Answers the event.
    QUuid addHostilePeople(const HostileTextSet &set)
    {
        const QUuid event = addEvent(hostileText(set, 0));
        for (int field = 0; field < int(set.samples.size()); ++field) {
            addMember(hostileText(set, field), field == 1);
            addContact(hostileText(set, field), hostileRecord(set, {"organization", "role_title", "city"}, {}, field + 1));
        }
        addLegacy(event, hostileText(set, 2), hostileRecord(set, {"organization"}, {}, 3));
        openAndLoad(event);
        return event;
    }

    // A search sheet in the window, searching every address ("@" is in each).
    template <typename Sheet>
    QWidget *searching(QWidget &window, Sheet *sheet, const std::function<bool()> &found)
    {
        hostileFill(window, sheet);
        window.show();
        sheet->model()->setSearchDelay(std::chrono::milliseconds(10));
        typeInto(sheet->searchField(), QStringLiteral("@"));
        sheet->searchField()->clearFocus();
        return waitUntil(found, kStandInFinishes) ? sheet : nullptr;
    }
};

TEST_F(GuestSheetsHostileTextTest, TheAddAndGroupSheetsHoldTheWorldsText)
{
    const HostileTextRow rows[] = {
        hostileRow("EventAddContactSheet", QSize(540, 560), QSize(540, 560),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       const QUuid event = addHostilePeople(set);
                       return searching(window, new AddContactSheet(*store, event, &window), [&] {
                           return !store->isLoadingEventContacts
                               && store->eventContactResults.size() >= qsizetype(set.samples.size());
                       });
                   }),
        hostileRow("EventAddMemberSheet", QSize(480, 500), QSize(480, 500),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       const QUuid event = addHostilePeople(set);
                       return searching(window, new AddGuestSheet(*store, event, &window), [&] {
                           return !store->isSearchingGuests
                               && store->addGuestSearchResults.size() >= qsizetype(set.samples.size());
                       });
                   }),
        hostileRow("EventAddLegacyGuestSheet", QSize(520, 500), QSize(520, 500),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       const QUuid event = addHostilePeople(set);
                       return searching(window, new AddLegacyGuestSheet(*store, event, &window), [&] {
                           return !store->isSearchingLegacyContacts
                               && store->addLegacySearchResults.size() >= qsizetype(set.samples.size());
                       });
                   }),
        hostileRow("EventSaveAsGroupSheet", QSize(460, 600), QSize(460, 800),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       addHostilePeople(set);
                       return hostileFill(window, new SaveAsGroupSheet(*store, *store->selectedEvent, &window));
                   }),
    };
    for (const HostileTextRow &row : rows) {
        SCOPED_TRACE(row.name);
        runHostileTextRow(row, hostileScreenshotDir());
    }
}

} // namespace
} // namespace orvo::test
