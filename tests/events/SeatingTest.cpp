/*
 * Decodes seating JSON and checks which keys may be absent, where a bad value is reported, how
 * records compare and hash, and what they write back. A second group builds request parameters
 * from ids and plain values and compares their JSON bodies. Several tests are tables of cases run
 * in a loop, with SCOPED_TRACE naming the row that failed. The tests share a few constant ids and
 * no changing state, so they can run in any order.
 */
#include "events/records/SeatingParams.h"
#include "events/records/SeatingRecords.h"

#include "EventTestJson.h"

#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

namespace orvo {

using namespace event_test;

namespace seating_test {

// The ids are spelled in lower case on purpose: the bodies below are expected in upper case, so an
// id passed through as typed would fail. QUuid turns malformed text into a null id without an
// error, so a typo here shows up as a failed comparison later.
const QUuid kLayout(QStringLiteral("d1e2f3a4-b5c6-4d7e-8f90-a1b2c3d4e5f6"));
const QUuid kSeat(QStringLiteral("a1b2c3d4-e5f6-4718-9a0b-1c2d3e4f5a6b"));
const QUuid kGuest(QStringLiteral("9b2e4c1a-7f3d-4e21-8c5b-1a2b3c4d5e6f"));
// Must differ from kGuest, because the identity test tells a companion from its guest by this
// value.
const QUuid kCompanion(QStringLiteral("5f6e7d8c-9b0a-4132-8475-a6b7c8d9e0f1"));

// The text must contain an id, since an element without one fails to decode.
SeatingElement element(const char *text)
{
    return decodeOne<SeatingElement>(text);
}

} // namespace seating_test

using namespace seating_test;

// A list has two distinct states to keep apart: absent, which covers both a missing key and null,
// and present but empty. An empty list must survive decoding, comparison and encoding without
// collapsing into absence.
TEST(SeatingLayout, AbsentNullAndEmptyLists)
{
    // No key of a layout is required, so an empty object decodes to the same value as a
    // default-constructed layout and writes nothing back.
    const SeatingLayout empty = decodeOne<SeatingLayout>("{}");
    EXPECT_EQ(empty, SeatingLayout{});
    EXPECT_TRUE(empty.toJson().isEmpty());

    const SeatingLayout nullElements = decodeOne<SeatingLayout>(R"({"elements": null})");
    EXPECT_FALSE(nullElements.elements);
    const SeatingLayout noElements = decodeOne<SeatingLayout>(R"({"elements": []})");
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(noElements.elements);
    EXPECT_TRUE(noElements.elements->isEmpty());
    EXPECT_NE(noElements, nullElements);
    EXPECT_EQ(compact(noElements.toJson()), "{\"elements\":[]}");
}

// Decoding is all or nothing: one bad value deep inside a list fails the whole layout, and the
// failure names the full path to it.
TEST(SeatingLayout, OneBadElementFailsTheLayout)
{
    struct Case
    {
        const char *layout;
        // Path to the bad value: object keys joined by dots, list positions in brackets counted
        // from zero.
        const char *failure;
    };
    // In the first row element 0 is valid and element 1 has no id, hence "elements[1].id". Numbers
    // are strict in both directions: 8.5 is refused as a capacity, and the texts "12" and "7" are
    // not converted to numbers.
    const Case cases[] = {
        {R"({"elements": [{"id": "b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e"}, {"label": "T2"}]})", "elements[1].id"},
        {R"({"elements": [{"id": "b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e", "seats": [{"seat_label": "1"}]}]})",
         "elements[0].seats[0].id"},
        {R"({"assignments": [{"id": "c1d2e3f4-a5b6-4c7d-8e9f-0a1b2c3d4e5f",
                              "seat_id": "a1b2c3d4-e5f6-4718-9a0b-1c2d3e4f5a6b"}]})", "assignments[0].guest_id"},
        {R"({"elements": [{"id": "b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e", "capacity": 8.5}]})", "elements[0].capacity"},
        {R"({"elements": [{"id": "b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e", "position_x": "12"}]})",
         "elements[0].position_x"},
        {R"({"layout_version": "7"})", "layout_version"},
        {R"({"layout_id": "layout-1"})", "layout_id"},
        {R"({"elements": [{"id": "b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e", "metadata": [1]}]})", "elements[0].metadata"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(decodeFailure<SeatingLayout>(c.layout), QString::fromUtf8(c.failure));
    }
    // The same rule holds for a bare list of rows: the first guest is valid, yet the second one,
    // without a guest_id, makes the call throw instead of returning a shorter list.
    EXPECT_THROW(event_wire::decodeRows<UnassignedGuest>(json(R"([{"guest_id": "9b2e4c1a-7f3d-4e21-8c5b-1a2b3c4d5e6f"},
                                                                  {"display_name": "No id"}])")),
                 JsonError);
}

// The result is expected to stay within 0 to 2 and to be 0 for anything but a rect_table. Unusable
// metadata gives 0 as well, not a decoding failure.
TEST(SeatingElement, EndSeats)
{
    struct Case
    {
        const char *element;
        qint64 endSeats;
    };
    // Out-of-range numbers are clamped (5 gives 2, -3 gives 0) and a fraction is cut, so 1.9 gives
    // 1. Text counts when it is a plain whole number: "2" gives 2, but " 2" and "2.5" give 0. The
    // boolean true gives 0, not 1, and the type name must match in case, so "Rect_table" gives 0.
    const Case cases[] = {
        {R"({"element_type": "rect_table", "metadata": {"end_seats": 1}})", 1},
        {R"({"element_type": "rect_table", "metadata": {"end_seats": 5}})", 2},
        {R"({"element_type": "rect_table", "metadata": {"end_seats": -3}})", 0},
        {R"({"element_type": "rect_table", "metadata": {"end_seats": "2"}})", 2},
        {R"({"element_type": "rect_table", "metadata": {"end_seats": " 2"}})", 0},
        {R"({"element_type": "rect_table", "metadata": {"end_seats": "2.5"}})", 0},
        {R"({"element_type": "rect_table", "metadata": {"end_seats": 1.9}})", 1},
        {R"({"element_type": "rect_table", "metadata": {"end_seats": true}})", 0},
        {R"({"element_type": "rect_table", "metadata": {"end_seats": null}})", 0},
        {R"({"element_type": "rect_table", "metadata": {}})", 0},
        {R"({"element_type": "rect_table", "metadata": null})", 0},
        {R"({"element_type": "rect_table"})", 0},
        {R"({"element_type": "round_table", "metadata": {"end_seats": 2}})", 0},
        {R"({"element_type": "Rect_table", "metadata": {"end_seats": 2}})", 0},
        {R"({"metadata": {"end_seats": 2}})", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element);
        QJsonObject source = object(c.element);
        // The rows leave out the id to stay short, but an element cannot be decoded without one.
        source.insert(QStringLiteral("id"), QStringLiteral("b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e"));
        EXPECT_EQ(decodeOne<SeatingElement>(source).endSeats(), c.endSeats);
    }
}

// Two elements can be equal while their seats, metadata, size, table number or sort order differ.
// Code that must notice a change in those has to compare the fields themselves.
TEST(SeatingElement, EqualityComparesWhatTheCanvasDraws)
{
    const char *base = R"({"id": "b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e", "element_type": "round_table", "label": "T1",
                           "capacity": 8, "position_x": 100, "position_y": 200, "rotation": 0, "width": 120,
                           "height": 120, "table_number": 1, "sort_order": 0, "seats": [], "metadata": {}})";
    const SeatingElement original = element(base);
    struct Case
    {
        const char *key;
        // A QJsonValue, so that a row can replace a key with a list, an object, a number or null.
        QJsonValue value;
        bool equal;
    };
    // The null rows show the split: a height of 120 against none is still equal, while a capacity
    // of 8 against none is not. Positions are compared without a tolerance, so 100 and 100.000001
    // differ.
    const Case cases[] = {
        {"seats", QJsonArray{QJsonObject{{"id", "a1b2c3d4-e5f6-4718-9a0b-1c2d3e4f5a6b"}}}, true},
        {"metadata", QJsonObject{{"end_seats", 2}}, true},
        {"width", 10, true},
        {"height", QJsonValue(QJsonValue::Null), true},
        {"table_number", 9, true},
        {"sort_order", 4, true},
        {"position_x", 100.000001, false},
        {"position_y", 201, false},
        {"rotation", 90, false},
        {"label", "T2", false},
        {"capacity", QJsonValue(QJsonValue::Null), false},
        {"element_type", "rect_table", false},
        {"id", "11111111-2222-4333-8444-555555555555", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // One key is replaced at a time, so the result can be put down to that key alone.
        const SeatingElement changed = decodeOne<SeatingElement>(with(object(base), QString::fromUtf8(c.key), c.value));
        EXPECT_EQ(changed == original, c.equal);
        // Inside a layout the same rule applies.
        SeatingLayout left;
        left.elements = QList<SeatingElement>{original};
        SeatingLayout right;
        right.elements = QList<SeatingElement>{changed};
        EXPECT_EQ(left == right, c.equal);
    }
    // The canvas state does count in layout equality, and its values compare by JSON type too: the
    // number 1 and the boolean true are different.
    SeatingLayout withCanvas;
    withCanvas.canvasState = OrvoAnyCodable(1);
    SeatingLayout otherCanvas;
    otherCanvas.canvasState = OrvoAnyCodable(true);
    EXPECT_NE(withCanvas, otherCanvas);
}

// Equality looks at a seat's content, while its hash stays the same when the label changes. That
// is allowed, since equal values still hash alike; a set would hold both seats in one bucket and
// tell them apart by comparison.
TEST(SeatingRecords, SeatAndUnassignedIdentity)
{
    const auto seat = decodeOne<SeatingSeat>(R"({"id": "a1b2c3d4-e5f6-4718-9a0b-1c2d3e4f5a6b", "seat_label": "1"})");
    auto relabelled = seat;
    relabelled.seatLabel = QStringLiteral("2");
    EXPECT_NE(seat, relabelled);
    EXPECT_EQ(qHash(seat), qHash(relabelled));

    // The last two positions are the legacy guest id and the legacy companion id. Both entries
    // carry kGuest, so the companion id is the one thing that separates them.
    const UnassignedGuest companion{kGuest, std::nullopt, std::nullopt, std::nullopt, std::nullopt, kGuest, kCompanion};
    const UnassignedGuest guest{kGuest, std::nullopt, std::nullopt, std::nullopt, std::nullopt, kGuest, std::nullopt};
    // id() prefers the companion id when there is one. If it returned the guest id here, a
    // companion and its guest would share one identity.
    EXPECT_EQ(companion.id(), kCompanion);
    EXPECT_EQ(guest.id(), kGuest);
    // Three entries go in and the repeated companion collapses, which leaves 2.
    EXPECT_EQ((QSet<UnassignedGuest>{companion, guest, companion}).size(), 2);
}

// Sends a layout through decode, encode and decode again. The first encoding may differ from the
// input, since ids change case and null keys vanish, but the second decoding must give the same
// layout.
TEST(SeatingRecords, RoundTripWritesUpperCaseIdsAndDropsAbsentKeys)
{
    const char *answer = R"({"layout_id": "d1e2f3a4-b5c6-4d7e-8f90-a1b2c3d4e5f6", "layout_type": "theater",
        "layout_version": 3, "transform_version": 5, "is_locked": null, "published_at": null,
        "elements": [{"id": "b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e", "element_type": "theater_row", "label": "Row 1",
                      "metadata": {"row_number": 1, "numbering_direction": "asc"},
                      "seats": [{"id": "a1b2c3d4-e5f6-4718-9a0b-1c2d3e4f5a6b", "seat_label": "1", "notes": null}]}],
        "assignments": []})";
    const SeatingLayout layout = decodeOne<SeatingLayout>(answer);
    const QJsonObject written = layout.toJson();
    EXPECT_EQ(written.value(QStringLiteral("layout_id")).toString(), QStringLiteral("D1E2F3A4-B5C6-4D7E-8F90-A1B2C3D4E5F6"));
    EXPECT_FALSE(written.contains(QStringLiteral("is_locked")));
    EXPECT_FALSE(written.contains(QStringLiteral("canvas_state")));
    // Indexing a QJsonValue past what it holds gives undefined, and toObject() then gives an empty
    // object, so a lost seat fails the key check below instead of crashing.
    const QJsonObject seat = written.value(QStringLiteral("elements"))[0][QStringLiteral("seats")][0].toObject();
    // The null notes key is dropped inside nested records too, not just at the top level.
    EXPECT_EQ(sortedKeys(seat), (QStringList{"id", "seat_label"}));
    EXPECT_EQ(seat.value(QStringLiteral("id")).toString(), QStringLiteral("A1B2C3D4-E5F6-4718-9A0B-1C2D3E4F5A6B"));
    const SeatingLayout again = decodeOne<SeatingLayout>(written);
    EXPECT_EQ(again, layout);
    // Element equality skips seats and metadata, so the layout comparison above would pass even if
    // they were lost. They are therefore compared on their own.
    EXPECT_EQ(again.elements->first().seats, layout.elements->first().seats);
    EXPECT_EQ(again.elements->first().metadata, layout.elements->first().metadata);
    EXPECT_EQ(again.elements->first().metadata->value(QStringLiteral("row_number")).intValue(), 1);
}

// Three exact texts mean that there is no layout: nothing at all, null and an empty list. An empty
// object is different: it is a layout with every field absent.
TEST(SeatingRecords, LayoutAnswer)
{
    EXPECT_FALSE(decodeSeatingLayoutAnswer(""));
    EXPECT_FALSE(decodeSeatingLayoutAnswer("null"));
    EXPECT_FALSE(decodeSeatingLayoutAnswer("[]"));
    const auto empty = decodeSeatingLayoutAnswer("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, SeatingLayout{});
    // Only the exact texts mean "no layout"; anything else goes to the decoder.
    EXPECT_THROW(decodeSeatingLayoutAnswer(" []"), JsonError);
    // A trailing newline is enough to stop null from being taken as "no layout", whereas the same
    // newline after an object, further down, is accepted.
    EXPECT_THROW(decodeSeatingLayoutAnswer("null\n"), JsonError);
    EXPECT_THROW(decodeSeatingLayoutAnswer("[{}]"), JsonError);
    EXPECT_THROW(decodeSeatingLayoutAnswer("{\"layout_version\": 1.5}"), JsonError);
    const auto layout = decodeSeatingLayoutAnswer("{\"layout_version\": 4}\n");
    ASSERT_TRUE(layout);
    // Compares an optional with a number, so an absent version would fail here as well.
    EXPECT_EQ(layout->layoutVersion, 4);
}

// The ids an entry carries decide which keys are sent. A legacy entry must not send its guest id
// as p_guest_id, although that field is filled in every row.
TEST(SeatingParams, AssignSeatSendsOnlyTheEntrysIds)
{
    struct Case
    {
        const char *name;
        UnassignedGuest entry;
        // Keys expected besides p_layout_id and p_seat_id, which each body contains.
        QStringList keys;
    };
    // The member row has a random member id that must not reach the body. The two companion rows
    // have no guest kind, so there the legacy ids alone have to select the keys.
    const Case cases[] = {
        {"member", {kGuest, QUuid::createUuid(), {}, QStringLiteral("member"), {}, {}, {}}, {"p_guest_id"}},
        {"legacy guest", {kGuest, {}, {}, QStringLiteral("legacy"), {}, kGuest, {}}, {"p_legacy_guest_id"}},
        {"legacy companion", {kGuest, {}, {}, {}, {}, kGuest, kCompanion},
         {"p_legacy_companion_id", "p_legacy_guest_id"}},
        {"companion without its guest", {kGuest, {}, {}, {}, {}, {}, kCompanion}, {"p_legacy_companion_id"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject body = AssignSeatParam::forUnassigned(kLayout, kSeat, c.entry).toJson();
        // Compares the whole key set, so an extra key fails as much as a lost one. The upper-case
        // loop below leans on this: a lost key would read as empty text and pass there.
        EXPECT_EQ(sortedKeys(body), sortedList(QStringList{"p_layout_id", "p_seat_id"} + c.keys));
        EXPECT_EQ(body.value(QStringLiteral("p_layout_id")).toString(), QStringLiteral("D1E2F3A4-B5C6-4D7E-8F90-A1B2C3D4E5F6"));
        for (const QString &key : c.keys)
            EXPECT_EQ(body.value(key).toString(), body.value(key).toString().toUpper());
    }
    // Refers to the legacy companion row by position, so a row inserted above it would shift this
    // index.
    const QJsonObject companion = AssignSeatParam::forUnassigned(kLayout, kSeat, cases[2].entry).toJson();
    EXPECT_EQ(companion.value(QStringLiteral("p_legacy_companion_id")).toString(),
              QStringLiteral("5F6E7D8C-9B0A-4132-8475-A6B7C8D9E0F1"));
}

TEST(SeatingParams, ElementParameters)
{
    const QUuid event(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    // A capacity of 0 is a value and has to be sent, while the absent metadata must leave no key
    // behind.
    CreateElementParam stage{event, 7, QStringLiteral("stage"), QStringLiteral("STAGE"), 0,
                             QMap<QString, double>{{QStringLiteral("x"), 300}, {QStringLiteral("y"), 50}}, std::nullopt};
    // QJsonObject keeps its keys sorted, so the order of keys in the expected text does not
    // matter.
    EXPECT_EQ(compact(stage.toJson()),
              compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "p_layout_version": 7,
                                 "p_element_type": "stage", "p_label": "STAGE", "p_capacity": 0,
                                 "p_position": {"x": 300, "y": 50}})")));
    // The reverse of the stage: metadata is given and the position is absent.
    CreateElementParam row{event, 7, QStringLiteral("theater_row"), QStringLiteral("Row 3"), 12, std::nullopt,
                           QMap<QString, OrvoAnyCodable>{{QStringLiteral("row_number"), OrvoAnyCodable(3)},
                                                         {QStringLiteral("numbering_direction"),
                                                          OrvoAnyCodable(QStringLiteral("asc"))}}};
    const QJsonObject rowBody = row.toJson();
    EXPECT_FALSE(rowBody.contains(QStringLiteral("p_position")));
    EXPECT_EQ(compact(rowBody.value(QStringLiteral("p_metadata"))), "{\"numbering_direction\":\"asc\",\"row_number\":3}");

    const QUuid elementId(QStringLiteral("b1c2d3e4-f5a6-4b7c-8d9e-0f1a2b3c4d5e"));
    // Moving an element sends the transform version, while the delete, capacity and end-seat
    // bodies below send the layout version. A rotation of 0 is still written.
    EXPECT_EQ(compact(UpdateElementTransformParam{elementId, 19, 120.5, 80, 0}.toJson()),
              compact(object(R"({"p_element_id": "B1C2D3E4-F5A6-4B7C-8D9E-0F1A2B3C4D5E", "p_transform_version": 19,
                                 "p_position_x": 120.5, "p_position_y": 80, "p_rotation": 0})")));
    EXPECT_EQ(sortedKeys(DeleteElementParam{elementId, 7}.toJson()), (QStringList{"p_element_id", "p_layout_version"}));
    EXPECT_EQ(compact(UpdateElementCapacityParam{elementId, 7, 10}.toJson()),
              compact(object(R"({"p_element_id": "B1C2D3E4-F5A6-4B7C-8D9E-0F1A2B3C4D5E", "p_layout_version": 7,
                                 "p_new_capacity": 10})")));
    const UpdateElementEndSeatsParam endSeats{elementId, 7, 2};
    EXPECT_EQ(endSeats.toJson().value(QStringLiteral("p_end_seats")), QJsonValue(2));
    EXPECT_EQ(sortedKeys(UnassignSeatParam{kLayout, kSeat}.toJson()), (QStringList{"p_layout_id", "p_seat_id"}));
    // All three arguments are ids of one type, so swapping two would still compile; comparing the
    // full body catches it.
    EXPECT_EQ(compact(MoveSeatParam{kLayout, kGuest, kSeat}.toJson()),
              compact(object(R"({"p_layout_id": "D1E2F3A4-B5C6-4D7E-8F90-A1B2C3D4E5F6",
                                 "p_guest_id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F",
                                 "p_new_seat_id": "A1B2C3D4-E5F6-4718-9A0B-1C2D3E4F5A6B"})")));
    EXPECT_EQ(compact(CreateSeatingLayoutParam{event, QStringLiteral("runway")}.toJson()),
              compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "p_layout_type": "runway"})")));
}

// No field of these results is required, but a field that is present must have the right type: the
// text "8" fails as a version.
TEST(SeatingParams, CreateResultsReadEveryFieldIfPresent)
{
    EXPECT_EQ(decodeOne<CreateSeatingLayoutResult>("{}"), CreateSeatingLayoutResult{});
    EXPECT_EQ(decodeOne<CreateElementResult>(R"({"element_id": null, "layout_version": 8})").layoutVersion, 8);
    EXPECT_EQ(decodeFailure<CreateElementResult>(R"({"layout_version": "8"})"), QStringLiteral("layout_version"));
}

} // namespace orvo
