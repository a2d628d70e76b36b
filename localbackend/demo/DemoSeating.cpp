/*
 * Fills out the demo's dinner layout and derives guest details for the media tables. One entry
 * point appends a stage, tables and theatre rows to an event's layout, then assigns up to five
 * unseated members to the new chairs. Ids come from names, so an assignment can point at a seat
 * without looking it up. The other entry point only reads the store, builds guest and member rows
 * from it and publishes them; whether an event has a layout decides if its guests get made-up
 * dietary answers.
 */
#include "localbackend/demo/DemoEvents.h"

#include "localbackend/demo/DemoConstants.h"
#include "localbackend/events/EventMediaStandIn.h"
#include "localbackend/events/EventsStandIn.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QSet>
#include <QUuid>

namespace orvo::localbackend::demo {

namespace {

const QUuid kDemoSeatingNamespace(QStringLiteral("5e7d9a3c-81f4-4b6e-a2d0-6c3f8b1e4a97"));

// Hashes the name into a version 5 UUID, so the same name gives the same id on each run. The
// prefixes keep things with one label apart: seat:Table 4-1 and assignment:Table 4-1 get different
// ids.
QString demoSeatingId(const QString &name)
{
    return uuidText(QUuid::createUuidV5(kDemoSeatingNamespace, name)).toLower();
}

// Builds one element together with its seats: Table 4 with 8 seats gives Table 4-1 to Table 4-8.
// Two elements with the same label would share their ids, since the label is all that goes into
// them.
QJsonObject demoSeatingElement(const QString &type, const QString &label, double x, double y, double rotation,
                               qint64 seats, qint64 tableNumber, const QJsonObject &metadata, qint64 order)
{
    QJsonArray seatList;
    for (qint64 i = 0; i < seats; ++i) {
        const QString name = QStringLiteral("%1-%2").arg(label).arg(i + 1);
        // The index counts from 0 while the display order and the name count from 1.
        seatList.append(QJsonObject{{QStringLiteral("id"), demoSeatingId(QStringLiteral("seat:") + name)},
                                    {QStringLiteral("seat_label"), name},
                                    {QStringLiteral("seat_identifier"), name},
                                    {QStringLiteral("position_index"), i},
                                    {QStringLiteral("seat_display_order"), i + 1},
                                    {QStringLiteral("is_vip"), false},
                                    {QStringLiteral("notes"), QJsonValue()}});
    }
    return {{QStringLiteral("id"), demoSeatingId(QStringLiteral("element:") + label)},
            {QStringLiteral("element_type"), type},
            {QStringLiteral("label"), label},
            {QStringLiteral("capacity"), seats},
            {QStringLiteral("position_x"), x},
            {QStringLiteral("position_y"), y},
            {QStringLiteral("rotation"), rotation},
            {QStringLiteral("width"), type == QLatin1String("stage") ? QJsonValue(360) : QJsonValue()},
            {QStringLiteral("height"), type == QLatin1String("stage") ? QJsonValue(70) : QJsonValue()},
            {QStringLiteral("table_number"), tableNumber > 0 ? QJsonValue(tableNumber) : QJsonValue()},
            {QStringLiteral("sort_order"), order},
            {QStringLiteral("seats"), seatList},
            {QStringLiteral("metadata"), metadata}};
}

} // namespace

// Call it once per layout: it appends without looking for elements it added before, and a second
// run would repeat their ids. An event without a layout is left as it is.
void extendDemoDinnerSeating(EventsStandIn &store, const QString &eventKey)
{
    if (!store.layouts.contains(eventKey))
        return;
    // The check above matters here, as operator[] would create an empty layout for an unknown key.
    // The arrays read from the layout are copies and take effect only when they are inserted
    // again.
    QJsonObject &layout = store.layouts[eventKey];
    QJsonArray elements = layout.value(QStringLiteral("elements")).toArray();
    // Numbering goes on after the elements already there. With 3 of them the stage gets 3, the
    // round tables 4 to 9, the long table 10 and the rows 11 to 13.
    qint64 order = elements.size();
    elements.append(demoSeatingElement(QStringLiteral("stage"), QStringLiteral("STAGE"), 660, 60, 0, 0, 0, {}, order++));
    // Round tables 4, 5 and 6 have 8 seats and stand at y 250; 7, 8 and 9 have 10 seats and stand
    // at y 480. The long table takes the next number, 10.
    qint64 number = 4;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QString label = QStringLiteral("Table %1").arg(number);
            elements.append(demoSeatingElement(QStringLiteral("round_table"), label, 640.0 + column * 230,
                                               250.0 + row * 230, 0, row == 0 ? 8 : 10, number, {}, order++));
            ++number;
        }
    }
    elements.append(demoSeatingElement(QStringLiteral("rect_table"), QStringLiteral("Long Table"), 660, 760, 0, 12, number,
                                       QJsonObject{{QStringLiteral("end_seats"), 2}}, order++));
    for (int i = 0; i < 3; ++i) {
        const QString label = QStringLiteral("Row %1").arg(i + 1);
        elements.append(demoSeatingElement(QStringLiteral("theater_row"), label, 1450, 270.0 + i * 44, 0, 8, 0,
                                           QJsonObject{{QStringLiteral("row_number"), i + 1},
                                                       {QStringLiteral("numbering_direction"), QStringLiteral("asc")}},
                                           order++));
    }
    layout.insert(QStringLiteral("elements"), elements);

    // A few guests of the roster already have seats at the new tables.
    QSet<QString> seated;
    QJsonArray assignments = layout.value(QStringLiteral("assignments")).toArray();
    for (const QJsonValue &a : assignments)
        seated.insert(EventsStandIn::key(a.toObject().value(QStringLiteral("guest_id")).toString()));
    int placed = 0;
    for (const QJsonObject &guest : store.guests.value(eventKey)) {
        const QString guestId = guest.value(QStringLiteral("out_id")).toString();
        const QJsonValue name = guest.value(QStringLiteral("out_display_name"));
        // Passes over guests who are already seated, have no name to show, are not members or have
        // declined. Only a placed guest raises the count, so skipped ones leave no gaps.
        if (placed >= 5 || seated.contains(EventsStandIn::key(guestId)) || !name.isString()
            || guest.value(QStringLiteral("out_guest_kind")).toString() != QLatin1String("member")
            || guest.value(QStringLiteral("out_rsvp_status")).toString() == QLatin1String("declined"))
            continue;
        // Uses every other chair, three guests to a table: placed 0 to 4 gives Table 4-1, 4-3,
        // 4-5, 5-1 and 5-3. The text must match the seat names built in demoSeatingElement, or
        // seat_id would point at no seat.
        const QString seatName = QStringLiteral("Table %1-%2").arg(4 + placed / 3).arg(placed % 3 * 2 + 1);
        assignments.append(QJsonObject{{QStringLiteral("id"), demoSeatingId(QStringLiteral("assignment:") + seatName)},
                                       {QStringLiteral("seat_id"), demoSeatingId(QStringLiteral("seat:") + seatName)},
                                       {QStringLiteral("guest_id"), guestId},
                                       {QStringLiteral("legacy_guest_id"), QJsonValue()},
                                       {QStringLiteral("legacy_companion_id"), QJsonValue()},
                                       {QStringLiteral("guest_name"), name},
                                       {QStringLiteral("guest_kind"), QStringLiteral("member")},
                                       {QStringLiteral("member_id"), guest.value(QStringLiteral("out_member_id"))},
                                       {QStringLiteral("is_vip"), guest.value(QStringLiteral("out_tenant_is_vip")).toBool()},
                                       {QStringLiteral("checked_in_at"), QJsonValue()}});
        // A second row with the same guest id then gets no other chair.
        seated.insert(EventsStandIn::key(guestId));
        ++placed;
    }
    layout.insert(QStringLiteral("assignments"), assignments);
}

void publishDemoGuestExtras(LocalBackend &backend, const EventsStandIn &store)
{
    // What seated events' guests told the RSVP form, where the roster keeps
    // no dietary answers of its own: taken in turn, some of them none.
    const QList<QStringList> answers{{QStringLiteral("vegetarian"), QStringLiteral("gluten_free")},
                                     {},
                                     {QStringLiteral("nut_allergy")},
                                     {QStringLiteral("vegan"), QStringLiteral("halal")},
                                     {QStringLiteral("pescatarian")},
                                     {QStringLiteral("shellfish"), QStringLiteral("dairy_free")}};
    EventMediaStandIn extras(tenantId());
    for (auto it = store.guests.cbegin(); it != store.guests.cend(); ++it) {
        const bool seated = store.layouts.contains(it.key());
        for (qsizetype i = 0; i < it.value().size(); ++i) {
            const QJsonObject &guest = it.value()[i];
            QJsonValue dietary = guest.value(QStringLiteral("out_dietary_preferences"));
            // Answers go by the guest's place in the event's list and start over after six: guests
            // 0 and 6 get the first entry, guests 1 and 7 an empty object. That is not the same as
            // null, which is left for guests without answers at events that have no layout.
            if (!dietary.isObject() && seated) {
                QJsonObject given;
                for (const QString &key : answers[i % answers.size()])
                    given.insert(key, true);
                dietary = given;
            }
            extras.eventGuests.append(
                QJsonObject{{QStringLiteral("id"), guest.value(QStringLiteral("out_id"))},
                            {QStringLiteral("event_id"), it.key().toLower()},
                            {QStringLiteral("member_id"), guest.value(QStringLiteral("out_member_id"))},
                            {QStringLiteral("dietary_snapshot"), dietary.isObject() ? dietary : QJsonValue()},
                            {QStringLiteral("dietary_preferences"), QJsonValue()}});
        }
    }
    for (const QJsonObject &member : store.allMembers())
        extras.members.append(QJsonObject{{QStringLiteral("id"), member.value(QStringLiteral("member_id"))},
                                          {QStringLiteral("avatar_url"), member.value(QStringLiteral("avatar_url"))}});
    // Only the two tables: the buckets and the other media tables stay as
    // the events' mail installer made them.
    extras.publishTables(backend);
}

} // namespace orvo::localbackend::demo
