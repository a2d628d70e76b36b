#pragma once

// The Events store's guest, door and seating writes in the fault matrix
// (support/WriteFaultMatrix.h): the fixture the rows are built over.
#include "events/state/EventsStateTestSupport.h"

#include "support/WriteFaultMatrix.h"
#include "events/service/EventsService.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QJsonArray>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvo::test {

class EventsRosterWriteFaultTest : public EventsStateTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    using Entry = WriteFaultRowEntry<EventsRosterWriteFaultTest>;
    static const std::vector<Entry> &guestRows();
    static const std::vector<Entry> &seatingRows();
    using EventsStateTest::store;
    using EventsStateTest::addEvent;
    using EventsStateTest::addGuest;
    using EventsStateTest::openAndLoad;

    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    static localbackend::RequestMatch rpc(const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); }
    QString key(const QUuid &eventId) const { return localbackend::EventsStandIn::key(uuidText(eventId)); }

    // A store operation as the matrix starts it.
    template <typename T>
    static QCoro::Task<void> ended(QCoro::Task<T> task)
    {
        co_await std::move(task);
    }

    QUuid companionEvent()
    {
        return addEvent(QStringLiteral("Gala"), QStringLiteral("party"),
                        QJsonObject{{QStringLiteral("companions_enabled"), true},
                                    {QStringLiteral("companions_max"), 3},
                                    {QStringLiteral("companions_max_vip"), 3}});
    }
    // Prepares an event with one legacy guest, "Lea Contact", opened and loaded.
    std::function<void()> eventWithLegacyGuest(std::shared_ptr<QUuid> eventId, std::shared_ptr<QUuid> guestId,
                                               bool companions = false, QJsonObject contactExtra = {})
    {
        return [this, eventId, guestId, companions, contactExtra] {
            *eventId = companions ? companionEvent() : addEvent(QStringLiteral("Preview"));
            *guestId = addLegacyGuest(*eventId, QStringLiteral("Lea Contact"), contactExtra);
            openAndLoad(*eventId);
        };
    }
    // Prepares an event with one member guest, "Ada Member"; `id` gets the
    // guest row's field of that name.
    std::function<void()> eventWithMemberGuest(std::shared_ptr<QUuid> eventId, std::shared_ptr<QUuid> id,
                                               const char *field = "out_id")
    {
        return [this, eventId, id, field] {
            *eventId = addEvent(QStringLiteral("Preview"));
            *id = idOf(addGuest(*eventId, QStringLiteral("Ada Member")), field);
            openAndLoad(*eventId);
        };
    }
    QJsonObject *legacyRow(const QUuid &legacyGuestId) { return events->legacyGuest(uuidText(legacyGuestId)).row; }
    QJsonObject *memberRow(const QUuid &eventId, const QUuid &guestId)
    {
        for (QJsonObject &row : events->guests[key(eventId)]) {
            if (QUuid(row.value(QStringLiteral("out_id")).toString()) == guestId)
                return &row;
        }
        return nullptr;
    }
    // The member guest row of the event for this member.
    QJsonObject *memberRowOf(const QUuid &eventId, const QUuid &memberId)
    {
        for (QJsonObject &row : events->guests[key(eventId)]) {
            if (QUuid(row.value(QStringLiteral("out_member_id")).toString()) == memberId)
                return &row;
        }
        return nullptr;
    }

    // Other operators' changes, made straight on the stand-in as the write's
    // request arrives. A field the write does not send, set on the row `find`
    // answers (a legacy guest's row moves its stamp as the service's would);
    // held while that row holds it, or is gone by the operator's own write.
    void colleagueSets(const char *what, std::function<QJsonObject *()> find, const QString &field, const QJsonValue &value)
    {
        if (QJsonObject *row = find()) {
            row->insert(field, value);
            if (row->contains(QStringLiteral("updated_at")))
                row->insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        }
        colleagueKept(what, [find, field, value] {
            const QJsonObject *row = find();
            return !row || row->value(field) == value;
        });
    }
    // A legacy guest's dietary needs, noted at another desk.
    void colleagueNotesDietary(std::shared_ptr<QUuid> guestId)
    {
        colleagueSets("the colleague's dietary note on the guest", [this, guestId] { return legacyRow(*guestId); },
                      QStringLiteral("dietary_preferences"), QJsonObject{{"vegetarian", true}});
    }
    // A legacy guest's answer, taken on the phone at another desk.
    void colleagueTakesLegacyRsvp(std::shared_ptr<QUuid> guestId)
    {
        colleagueSets("the colleague's RSVP of the guest", [this, guestId] { return legacyRow(*guestId); },
                      QStringLiteral("rsvp_status"), QStringLiteral("accepted"));
    }
    // A member guest checked in at the door by another desk.
    void colleagueChecksInMember(std::function<QJsonObject *()> find)
    {
        colleagueSets("the colleague's check-in of the guest", std::move(find), QStringLiteral("out_checked_in_at"),
                      QStringLiteral("2031-05-01T18:05:00Z"));
    }
    // Another guest added to the same event's list at another desk.
    void colleagueAddsGuest(std::shared_ptr<QUuid> eventId)
    {
        const QUuid guest = idOf(addGuest(*eventId, QStringLiteral("Colleague Guest")), "out_id");
        colleagueKept("the colleague's guest on the list", [this, eventId, guest] { return memberRow(*eventId, guest) != nullptr; });
    }
    void colleagueAddsLegacyGuest(std::shared_ptr<QUuid> eventId)
    {
        const QUuid guest = addLegacyGuest(*eventId, QStringLiteral("Colleague Contact"));
        colleagueKept("the colleague's legacy guest on the list", [this, guest] { return legacyRow(guest) != nullptr; });
    }

    // What each colleague's change left on the stand-in is still there after
    // the operator's write and its retry settled.
    void colleagueKept(const char *what, std::function<bool()> kept) { m_colleagueKept.emplace_back(what, std::move(kept)); }
    void expectColleaguesKept() const
    {
        for (const auto &[what, kept] : m_colleagueKept)
            EXPECT_TRUE(kept()) << what << " is written over";
    }
    std::vector<std::pair<const char *, std::function<bool()>>> m_colleagueKept;

    static QUuid idOf(const QJsonObject &row, const char *field)
    {
        return QUuid(row.value(QString::fromLatin1(field)).toString());
    }
    std::optional<DoorAttendee> attendeeNamed(const QString &name) const
    {
        for (const DoorAttendee &row : store->doorAttendees()) {
            if (row.displayName == name)
                return row;
        }
        return std::nullopt;
    }

    // A dinner with one table of four seats; `seated` (a member guest row)
    // sits in the first when given. Answers the event.
    struct Dinner
    {
        QUuid eventId;
        QUuid layoutId;
        QUuid tableId;
        QList<QUuid> seats;
    };
    Dinner seatedDinner(bool published, const std::optional<QJsonObject> &seated = std::nullopt,
                        std::optional<QUuid> eventId = std::nullopt)
    {
        Dinner dinner;
        dinner.eventId = eventId ? *eventId : addEvent(QStringLiteral("Supper"), QStringLiteral("dinner"));
        dinner.layoutId = QUuid::createUuid();
        dinner.tableId = QUuid::createUuid();
        QJsonArray seats;
        for (int i = 0; i < 4; ++i) {
            dinner.seats.append(QUuid::createUuid());
            seats.append(QJsonObject{{"id", uuidText(dinner.seats.last()).toLower()},
                                     {"seat_label", QStringLiteral("T1-%1").arg(i + 1)},
                                     {"seat_identifier", QStringLiteral("T1-%1").arg(i + 1)},
                                     {"position_index", i}});
        }
        const QJsonObject table{{"id", uuidText(dinner.tableId)}, {"element_type", "round_table"}, {"label", "Table 1"},
                                {"capacity", 4},                   {"position_x", 600.0},           {"position_y", 400.0},
                                {"rotation", 0.0},                 {"table_number", 1},             {"seats", seats}};
        QJsonArray assignments;
        if (seated)
            assignments.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                           {"seat_id", uuidText(dinner.seats.first())},
                                           {"guest_id", seated->value("out_id")},
                                           {"guest_name", seated->value("out_display_name")},
                                           {"guest_kind", "member"},
                                           {"member_id", seated->value("out_member_id")}});
        events->layouts.insert(key(dinner.eventId),
                               QJsonObject{{"layout_id", uuidText(dinner.layoutId)},
                                           {"layout_type", "dinner"},
                                           {"layout_version", 1},
                                           {"transform_version", 1},
                                           {"is_locked", false},
                                           {"published_at", published ? QJsonValue("2031-04-01T12:00:00Z") : QJsonValue()},
                                           {"elements", QJsonArray{table}},
                                           {"assignments", assignments}});
        return dinner;
    }
    QJsonObject &layoutRow(const QUuid &eventId) { return events->layouts[key(eventId)]; }
    // The guest seated on the seat, by guest id; none when it is free.
    std::optional<QString> seatedOn(const QUuid &eventId, const QUuid &seatId)
    {
        for (const QJsonValue &a : layoutRow(eventId).value(QStringLiteral("assignments")).toArray()) {
            if (QUuid(a.toObject().value(QStringLiteral("seat_id")).toString()) == seatId)
                return a.toObject().value(QStringLiteral("guest_id")).toString().toUpper();
        }
        return std::nullopt;
    }

    // The row's answer may come while the operator has another event open:
    // that event shows nothing of it, and the operator turns back.
    void elsewhere(WriteFaultRow &row, std::shared_ptr<QUuid> eventId, std::optional<QString> EventsState::*field)
    {
        auto other = std::make_shared<QUuid>();
        row.lookElsewhere = [this, other] {
            if (other->isNull())
                *other = addEvent(QStringLiteral("Elsewhere"));
            store->openEvent(*other, EventDetailTab::overview);
        };
        row.shownElsewhere = [this, field] {
            return (store->*field) ? ShownOutcome::failure(*(store->*field)) : ShownOutcome();
        };
        row.lookBack = [this, eventId] { openAndLoad(*eventId); };
    }
};

} // namespace orvo::test
