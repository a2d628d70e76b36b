// Door mode and a guest's detail sheet with the world's text in every field
// they show: the event's title, the guests' names, organisations, roles,
// seats, notes, dietary notes and companions. Each keeps to its window,
// cuts with "…", starts right-to-left text at the leading edge and keeps its
// controls (search, filters, VIP, exit; the sheet's actions) in view.
#include "events/door/DoorTestSupport.h"

#include "events/views/door/EventDoorModeView.h"
#include "events/views/guestdetail/LegacyGuestDetailSheet.h"
#include "support/HostileTextTable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvo::test {
namespace {

class DoorHostileTextTest : public DoorTest
{
protected:
    // An event titled by the set with one legacy guest per sample, each with
    // the set's texts in its fields, the first checked in with a companion.
    // Answers the event and its first guest.
    std::pair<QUuid, QUuid> addHostileEvent(const HostileTextSet &set)
    {
        const QUuid eventId = addCompanionEvent(hostileText(set, 0),
                                                QJsonObject{{QStringLiteral("timezone"), QStringLiteral("Europe/Paris")}});
        QUuid first;
        for (int field = 0; field < int(set.samples.size()); ++field) {
            QJsonObject extra = hostileRecord(set, {"organization", "role_title", "seat_label", "notes",
                                                    "added_by_collaborator_name"},
                                              {}, field + 1);
            extra.insert(QStringLiteral("is_vip"), field == 1);
            if (field == 0) {
                extra.insert(QStringLiteral("is_checked_in"), true);
                extra.insert(QStringLiteral("checked_in_at"), QStringLiteral("2031-05-01T18:41:00Z"));
                extra.insert(QStringLiteral("companions"),
                             QJsonArray{QJsonObject{{"id", uuidText(QUuid::createUuid())}, {"name", hostileText(set, 1)}}});
                extra.insert(QStringLiteral("dietary_preferences"),
                             QJsonObject{{"vegan", true}, {"notes", hostileText(set, 2)}});
            }
            const QUuid guest = addLegacyGuest(eventId, hostileText(set, field), extra);
            if (field == 0)
                first = guest;
        }
        openAndLoad(eventId);
        return {eventId, first};
    }

    const LegacyEventGuest *legacyGuest(const QUuid &id) const
    {
        for (const LegacyEventGuest &guest : store->legacyGuests) {
            if (guest.id == id)
                return &guest;
        }
        return nullptr;
    }
};

TEST_F(DoorHostileTextTest, DoorModeAndTheGuestSheetHoldTheWorldsText)
{
    const HostileTextRow rows[] = {
        hostileRow("EventDoorMode", QSize(960, 600), QSize(1280, 800),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       addHostileEvent(set);
                       store->isDoorModeFullscreen = true;
                       store->publish();
                       auto *view = new EventDoorModeView(*store, *store->selectedEvent, &window);
                       hostileFill(window, view);
                       window.show();
                       if (!waitUntil([&] { return !view->model().isRosterUpdating()
                                                   && view->model().roster().size() >= qsizetype(set.samples.size()); },
                                      kStandInFinishes))
                           return nullptr;
                       return view;
                   }),
        hostileRow("EventLegacyGuestSheet", QSize(640, 480), QSize(640, 480),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       const QUuid guest = addHostileEvent(set).second;
                       const LegacyEventGuest *row = legacyGuest(guest);
                       if (!row)
                           return nullptr;
                       return hostileFill(window, new LegacyGuestDetailSheet(*store, *row, *store->selectedEvent, [] {},
                                                                            &window));
                   }),
    };
    for (const HostileTextRow &row : rows) {
        SCOPED_TRACE(row.name);
        runHostileTextRow(row, hostileScreenshotDir());
    }
}

} // namespace
} // namespace orvo::test
