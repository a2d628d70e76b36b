// The guest list's sharing sheet with the world's text in every field it
// shows: the event's title and each link's collaborator name and address.
// It keeps to its size, cuts with "…", starts right-to-left text at the
// leading edge and keeps each link's actions (copy, mail, revoke) in view.
#include "SharingTestSupport.h"

#include "events/views/sharing/GuestListCollabSheet.h"
#include "support/HostileTextTable.h"

#include <QJsonObject>
#include <QUrl>

namespace orvo::test {
namespace {

class CollabSheetHostileTextTest : public SharingViewTest
{
};

TEST_F(CollabSheetHostileTextTest, TheSharingSheetHoldsTheWorldsText)
{
    const HostileTextRow row = hostileRow(
        "EventCollabSheet", QSize(580, 660), QSize(580, 660), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            const QUuid eventId = addEvent(hostileText(set, 0), QStringLiteral("dinner"),
                                           {{QStringLiteral("starts_at"), eventsDaysFromNow(12)}});
            for (int field = 0; field < int(set.samples.size()); ++field)
                events->shares[localbackend::EventsStandIn::key(uuidText(eventId))].append(QJsonObject{
                    {"id", uuidText(QUuid::createUuid()).toLower()},
                    {"share_token", QStringLiteral("gls_%1").arg(field)},
                    {"collaborator_name", hostileText(set, field)},
                    {"collaborator_email", hostileText(set, field + 1).left(60) + QStringLiteral("@studio.test")},
                    {"has_password", field == 1},
                    {"status", "active"},
                    {"expires_at", QJsonValue()},
                    {"last_accessed_at", QJsonValue()},
                    {"guest_count", field},
                    {"created_at", "2031-04-01T10:00:00Z"},
                    {"can_add_guests", true},
                    {"require_email_on_add", false},
                    {"show_existing_emails", false},
                    {"show_seating", false},
                    {"show_companions", true}});
            openAndLoad(eventId);
            await(store->loadGuestListShares(eventId), kStandInFinishes);
            if (store->guestListShares.size() != qsizetype(set.samples.size()))
                return nullptr;
            return hostileFill(window, new GuestListCollabSheet(*store, *store->selectedEvent,
                                                                QUrl(QString::fromLatin1(kLinkBase)), [] {}, {}, &window));
        });
    runHostileTextRow(row, hostileScreenshotDir());
}

} // namespace
} // namespace orvo::test
