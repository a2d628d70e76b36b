#pragma once

#include "events/state/EventsStateTestSupport.h"

#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/views/seating/guests/SeatingGuestKit.h"
#include "localbackend/events/EventMediaStandIn.h"
#include "platform/backend/BackendError.h"

#include <QJsonArray>

namespace orvo::test {

// A dinner of the workspace on the stand-in with one table of six seats
// (T1-1 … T1-6) and its guests: members Ada (VIP) and Ben unseated, Dan in
// T1-1; legacy guest Cleo with her companion Cleo's Guest, both unseated,
// and a companion stored without a legacy guest id in T1-2. The editor's
// model and its guest side over the store.
class SeatingGuestTest : public EventsStateTest
{
protected:
    void seatDinner(bool shared)
    {
        eventId = addEvent(QStringLiteral("Collectors' Supper"), QStringLiteral("dinner"));
        const QString key = localbackend::EventsStandIn::key(uuidText(eventId));
        QJsonArray seats;
        for (int i = 0; i < 6; ++i) {
            // Ids are appended, never replaced. After a second call without clearing, the list
            // holds 12 ids and seatIds[2] is still a seat of the first dinner.
            seatIds.append(QUuid::createUuid());
            seats.append(QJsonObject{{"id", uuidText(seatIds.last()).toLower()},
                                     {"seat_label", QStringLiteral("T1-%1").arg(i + 1)},
                                     {"seat_identifier", QStringLiteral("T1-%1").arg(i + 1)},
                                     {"position_index", i}});
        }
        tableId = QUuid::createUuid();
        const QJsonObject table{{"id", uuidText(tableId)},       {"element_type", "round_table"},
                                {"label", "Table 1"},            {"capacity", 6},
                                {"position_x", 1200.0},          {"position_y", 900.0},
                                {"rotation", 0.0},               {"table_number", 1},
                                {"seats", seats}};
        ada = addGuest(eventId, QStringLiteral("Ada Lovelace"));
        events->guests[key].last().insert(QStringLiteral("out_tenant_is_vip"), true);
        ben = addGuest(eventId, QStringLiteral("Ben Okri"));
        dan = addGuest(eventId, QStringLiteral("Dan Brown"));
        cleoId = QUuid::createUuid();
        cleoCompanionId = QUuid::createUuid();
        events->legacyGuests[key].append(QJsonObject{
            {"id", uuidText(cleoId)},
            {"event_id", uuidText(eventId)},
            {"display_name", "Cleo Laine"},
            {"is_vip", false},
            {"rsvp_status", "accepted"},
            {"companions", QJsonArray{QJsonObject{{"id", uuidText(cleoCompanionId)}, {"name", "Cleo's Guest"}}}}});
        // Cleo is entered a second time, under the same id, because her address is kept with the
        // mail data. The tables are published after this row is added so that it is among them.
        mail->legacyGuests.append(QJsonObject{{"id", uuidText(cleoId)},
                                              {"event_id", uuidText(eventId)},
                                              {"recipient_name", "Cleo Laine"},
                                              {"recipient_email", "cleo@example.test"}});
        mail->publishTables(standIn.backend());
        // The companion's id stands as both guest id and companion id, and the assignment has no
        // legacy_guest_id at all, unlike the one seatCleoAsAsked writes.
        orphanId = QUuid::createUuid();
        // Takes seats 0 and 1 only, so indexes 2 to 5 are free for a test to use.
        const QJsonArray assignments{
            QJsonObject{{"id", uuidText(QUuid::createUuid())},
                        {"seat_id", uuidText(seatIds[0])},
                        {"guest_id", dan.value("out_id")},
                        {"guest_name", "Dan Brown"},
                        {"guest_kind", "member"},
                        {"member_id", dan.value("out_member_id")}},
            QJsonObject{{"id", uuidText(QUuid::createUuid())},
                        {"seat_id", uuidText(seatIds[1])},
                        {"guest_id", uuidText(orphanId)},
                        {"legacy_companion_id", uuidText(orphanId)},
                        {"guest_name", "Orphan Plus-One"},
                        {"guest_kind", "legacy_companion"}}};
        events->layouts.insert(key, QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                                                {"layout_type", "dinner"},
                                                {"layout_version", 1},
                                                {"transform_version", 1},
                                                {"is_locked", false},
                                                {"published_at", shared ? QJsonValue("2031-04-01T12:00:00Z") : QJsonValue()},
                                                {"elements", QJsonArray{table}},
                                                {"assignments", assignments}});
        openAndLoad(eventId);
        editor = std::make_unique<SeatingEditorModel>(*store, *store->selectedEvent);
        guests = new SeatingGuestModel(*editor);
    }

    // The same key seatDinner files the layout under, so tests can change the stored layout
    // directly.
    QString layoutKey() const { return localbackend::EventsStandIn::key(uuidText(eventId)); }
    QUuid guestId(const QJsonObject &row) const { return QUuid(row.value(QStringLiteral("out_id")).toString()); }

    // The store's unassigned entry of that name.
    UnassignedGuest unassignedNamed(const QString &name) const
    {
        // The first match wins. A missing name is reported with ADD_FAILURE, because ASSERT cannot
        // be used in a function that returns a value; the test goes on with an empty guest.
        for (const UnassignedGuest &guest : store->unassignedGuests) {
            if (guest.displayName == name)
                return guest;
        }
        ADD_FAILURE() << "no unassigned guest " << name.toStdString();
        return {};
    }

    // Who sits on a seat now, by name.
    std::optional<QString> seatedOn(const QUuid &seatId) const
    {
        // No value means an empty seat or no layout loaded. A taken seat whose assignment lacks a
        // name gives "?", so it is not mistaken for a free one.
        if (!store->seatingLayout)
            return std::nullopt;
        for (const SeatingAssignment &a : store->seatingLayout->assignments.value_or(QList<SeatingAssignment>())) {
            if (a.seatId == seatId)
                return a.guestName.value_or(QStringLiteral("?"));
        }
        return std::nullopt;
    }

    SeatingSeat seat(int index) const
    {
        // Searches the editor's elements by id, not the store's layout. The index counts from 0,
        // so seat(2) is T1-3.
        for (const SeatingElement &element : editor->elements()) {
            for (const SeatingSeat &s : element.seats.value_or(QList<SeatingSeat>())) {
                if (s.id == seatIds[index])
                    return s;
            }
        }
        ADD_FAILURE() << "no seat " << index;
        return {};
    }

    // The bodies of the seat e-mail requests, oldest first.
    QList<QJsonObject> seatMails() const
    {
        QList<QJsonObject> out;
        for (const localbackend::HttpRequest &request :
             standIn.requestsTo(QStringLiteral("/functions/v1/orvo-send-seat-assignment")))
            out.append(request.jsonBody().toObject());
        return out;
    }
    bool waitForSeatMails(qsizetype count) const
    {
        // More mails than asked for also satisfy this, so a test that must rule out an extra mail
        // has to compare the size of seatMails itself.
        return waitUntil([&] { return seatMails().size() >= count; }, kStandInFinishes);
    }
    // Seats Cleo on the stand-in's layout where the assign call asks, as the
    // procedure's statement does.
    void seatCleoAsAsked(const localbackend::HttpRequest &request)
    {
        const QJsonObject params = request.jsonBody().toObject();
        QJsonObject &layout = events->layouts[layoutKey()];
        QJsonArray assignments = layout.value(QStringLiteral("assignments")).toArray();
        assignments.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                       {"seat_id", params.value("p_seat_id")},
                                       {"guest_id", params.value("p_legacy_guest_id")},
                                       {"legacy_guest_id", params.value("p_legacy_guest_id")},
                                       {"guest_name", "Cleo Laine"},
                                       {"guest_kind", "legacy"}});
        // toArray gave a copy, so the longer list has to be put back or the new assignment would
        // be lost.
        layout.insert(QStringLiteral("assignments"), assignments);
    }
    // The PostgREST code a call was refused with; none when it succeeded.
    std::optional<QString> refusalCode(QCoro::Task<void> call) const
    {
        // Only a PostgrestError becomes a code; another kind of exception passes through to the
        // test.
        try {
            await(std::move(call), kStandInFinishes);
        } catch (const PostgrestError &refused) {
            return refused.code();
        }
        return std::nullopt;
    }

    // The store settles: no seat change or reload in flight.
    bool waitForChange(const std::function<bool()> &done) const { return waitUntil(done, kStandInFinishes); }

    QUuid eventId;
    QUuid tableId;
    // In table order: seatIds[0] is T1-1 and seatIds[5] is T1-6.
    QList<QUuid> seatIds;
    QJsonObject ada, ben, dan;
    QUuid cleoId, cleoCompanionId, orphanId;
    std::unique_ptr<SeatingEditorModel> editor;
    // Null until seatDinner has run. A derived fixture may point it elsewhere, as openEditor does
    // with the view's own model.
    SeatingGuestModel *guests = nullptr;
};

// The visible text widget of that name inside `root` showing `text`.
inline SeatingGuestText *seatingGuestTextIn(QWidget &root, const QString &name, const QString &text)
{
    // Visibility is judged relative to `root`, so a label still counts when `root` itself is not
    // on screen, but not when it or a parent below `root` is hidden.
    for (SeatingGuestText *label : root.findChildren<SeatingGuestText *>(name)) {
        if (label->text() == text && label->isVisibleTo(&root))
            return label;
    }
    return nullptr;
}

} // namespace orvo::test
