// The guest list's action lines shared by the writes of many guests: one
// guest's refusal stays told, naming that guest, whichever guest is pressed
// after it.
#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/HttpRequest.h"
#include "workspace/WriteOutcome.h"

namespace orvo::test {
namespace {

using EventsGuestLineTest = EventsStateTest;

QCoro::Task<void> endedBool(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

// Two guests of one write kind: X refused, Y made, either with X's answer
// held until Y's ended or with X ended before Y was pressed.
TEST_F(EventsGuestLineTest, OneGuestsRefusalStaysToldWhenAnotherGuestIsPressed)
{
    struct Guests
    {
        QUuid eventId;
        QUuid x;
        QUuid y;
    };
    struct Case
    {
        const char *name;
        const char *procedure;
        std::function<Guests()> prepare;
        std::function<QCoro::Task<void>(const Guests &, const QUuid &)> press;
        std::function<bool(const Guests &, const QUuid &)> made;
        std::optional<QString> EventsState::*line;
    };
    const Case cases[] = {
        {"add member guest", EventsService::kAddGuestProcedure,
         [this] {
             const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
             Guests g{eventId, QUuid::createUuid(), QUuid::createUuid()};
             for (const auto &[id, name] : {std::pair{g.x, "Ana Xavier"}, std::pair{g.y, "Bo Young"}})
                 events->addMember(QJsonObject{{"member_id", uuidText(id)},
                                               {"display_name", QString::fromLatin1(name)},
                                               {"tenant_is_vip", false}});
             openAndLoad(eventId);
             await(store->searchMembersForEvent(eventId, QString()), kStandInFinishes);
             return g;
         },
         [this](const Guests &g, const QUuid &member) { return endedBool(store->addGuest(g.eventId, member)); },
         [this](const Guests &g, const QUuid &member) {
             for (const QJsonObject &guest : events->guests[events->key(uuidText(g.eventId))]) {
                 if (QUuid(guest.value("out_member_id").toString()) == member)
                     return true;
             }
             return false;
         },
         &EventsState::guestActionError},
        {"take a collaborator's contact into the Directory", EventsService::kConfirmDirectoryContactProcedure,
         [this] {
             const QUuid eventId = addEvent(QStringLiteral("Autumn Launch"));
             const QJsonObject pending{{"directory_status", "pending_review"}};
             addLegacyGuest(eventId, QStringLiteral("Ana Xavier"), pending);
             addLegacyGuest(eventId, QStringLiteral("Bo Young"), pending);
             openAndLoad(eventId);
             Guests g{eventId, {}, {}};
             for (const LegacyEventGuest &guest : store->legacyGuests)
                 (guest.fullName().startsWith(QLatin1String("Ana")) ? g.x : g.y) = guest.legacyContactId;
             return g;
         },
         [this](const Guests &g, const QUuid &contact) {
             return endedBool(store->confirmDirectoryContact(contact, g.eventId));
         },
         [this](const Guests &, const QUuid &contact) {
             return events->contact(uuidText(contact))->value("directory_status").toString() == "active";
         },
         &EventsState::legacyGuestActionError},
    };
    const QByteArray refusal = R"({"code":"P0001","message":"Not allowed.","details":null,"hint":null})";
    for (const Case &c : cases) {
        // Held last: refusing X then refuses every later call of its kind.
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (held ? ", X's answer after Y's" : ", X ended before Y"));
            standIn.clearFaults();
            const Guests g = c.prepare();
            ASSERT_FALSE(g.x.isNull() || g.y.isNull());
            const QString procedure = QString::fromLatin1(c.procedure);
            localbackend::RequestMatch onlyX = StandIn::rpcMatch(procedure);
            onlyX.where = [x = uuidText(g.x).toUtf8()](const localbackend::HttpRequest &request) {
                return request.body.contains(x);
            };
            if (held) {
                standIn.addFault(onlyX, localbackend::Fault::suspend());
                RunningTask x(c.press(g, g.x));
                ASSERT_TRUE(standIn.waitForSuspended());
                RunningTask y(c.press(g, g.y));
                ASSERT_TRUE(y.finish());
                // The backend refuses X once its request goes on.
                standIn.fail(procedure, QStringLiteral("P0001"), QStringLiteral("Not allowed."));
                standIn.releaseSuspended();
                ASSERT_TRUE(x.finish());
            } else {
                standIn.addFault(onlyX, localbackend::Fault::status(400, refusal));
                RunningTask x(c.press(g, g.x));
                ASSERT_TRUE(x.finish());
                RunningTask y(c.press(g, g.y));
                ASSERT_TRUE(y.finish());
            }
            EXPECT_FALSE(c.made(g, g.x));
            EXPECT_TRUE(c.made(g, g.y));
            const QString said = (store->*c.line).value_or(QString());
            EXPECT_TRUE(said.contains(QStringLiteral("Ana Xavier"))) << "the guest refused is named: " << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("Bo Young"))) << said.toStdString();
        }
    }
}

} // namespace
} // namespace orvo::test
