#pragma once

#include "events/records/EventWire.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// One seat of an element; assignments point to it by id.
struct SeatingSeat
{
    QUuid id;
    std::optional<QString> seatLabel;
    std::optional<QString> seatIdentifier;
    std::optional<qint64> positionIndex;
    std::optional<qint64> seatDisplayOrder;
    std::optional<bool> isVip;
    std::optional<QString> notes;

    ORVO_EVENT_RECORD_CODING(SeatingSeat)
    bool operator==(const SeatingSeat &) const = default;
    friend size_t qHash(const SeatingSeat &seat, size_t seed = 0) { return qHash(seat.id, seed); }

    template <typename R = SeatingSeat>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"id", &R::id),
                          field(u"seat_label", &R::seatLabel),
                          field(u"seat_identifier", &R::seatIdentifier),
                          field(u"position_index", &R::positionIndex),
                          field(u"seat_display_order", &R::seatDisplayOrder),
                          field(u"is_vip", &R::isVip),
                          field(u"notes", &R::notes)};
    }
};

// One element of the canvas: a table, a row or the stage. The position and
// rotation are changed in place by the editor between reloads.
struct SeatingElement
{
    QUuid id;
    std::optional<QString> elementType; // "round_table", "rect_table", "stage", "runway_row", "theater_row", "row"
    std::optional<QString> label;
    std::optional<qint64> capacity;
    std::optional<double> positionX;
    std::optional<double> positionY;
    std::optional<double> rotation;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<qint64> tableNumber;
    std::optional<qint64> sortOrder;
    std::optional<QList<SeatingSeat>> seats;
    std::optional<QMap<QString, OrvoAnyCodable>> metadata;

    // Seats at the short ends of a "rect_table": metadata "end_seats" read as
    // an integer and clamped to 0...2; 0 for any other element or reading.
    qint64 endSeats() const;

    ORVO_EVENT_RECORD_CODING(SeatingElement)
    // Compares what the canvas draws: id, label, capacity, position, rotation
    // and type. Size, numbering, seats and metadata take no part.
    friend bool operator==(const SeatingElement &a, const SeatingElement &b)
    {
        return a.id == b.id && a.label == b.label && a.capacity == b.capacity && a.positionX == b.positionX
               && a.positionY == b.positionY && a.rotation == b.rotation && a.elementType == b.elementType;
    }

    template <typename R = SeatingElement>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"id", &R::id),
                          field(u"element_type", &R::elementType),
                          field(u"label", &R::label),
                          field(u"capacity", &R::capacity),
                          field(u"position_x", &R::positionX),
                          field(u"position_y", &R::positionY),
                          field(u"rotation", &R::rotation),
                          field(u"width", &R::width),
                          field(u"height", &R::height),
                          field(u"table_number", &R::tableNumber),
                          field(u"sort_order", &R::sortOrder),
                          field(u"seats", &R::seats),
                          field(u"metadata", &R::metadata)};
    }
};

// A guest placed on a seat: a member guest, a legacy guest or a companion.
struct SeatingAssignment
{
    QUuid id;
    QUuid seatId;
    QUuid guestId;
    std::optional<QUuid> legacyGuestId;
    std::optional<QUuid> legacyCompanionId;
    std::optional<QString> assignedBy;
    std::optional<QString> assignedAt;
    std::optional<QString> guestName;
    std::optional<QString> guestKind; // "member", "companion", "legacy", "legacy_companion"
    std::optional<QUuid> memberId;
    std::optional<bool> isVip;
    std::optional<QString> checkedInAt;

    ORVO_EVENT_RECORD_CODING(SeatingAssignment)
    bool operator==(const SeatingAssignment &) const = default;

    template <typename R = SeatingAssignment>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"id", &R::id),
                          field(u"seat_id", &R::seatId),
                          field(u"guest_id", &R::guestId),
                          field(u"legacy_guest_id", &R::legacyGuestId),
                          field(u"legacy_companion_id", &R::legacyCompanionId),
                          field(u"assigned_by", &R::assignedBy),
                          field(u"assigned_at", &R::assignedAt),
                          field(u"guest_name", &R::guestName),
                          field(u"guest_kind", &R::guestKind),
                          field(u"member_id", &R::memberId),
                          field(u"is_vip", &R::isVip),
                          field(u"checked_in_at", &R::checkedInAt)};
    }
};

// The seating plan of one event. The two versions, the lock and the element
// list are changed in place between reloads.
struct SeatingLayout
{
    std::optional<QUuid> layoutId;
    std::optional<QString> layoutType; // "dinner", "runway", "theater"
    std::optional<qint64> layoutVersion;
    std::optional<qint64> transformVersion;
    std::optional<bool> isLocked;
    std::optional<QString> publishedAt;
    std::optional<OrvoAnyCodable> canvasState;
    std::optional<QList<SeatingElement>> elements;
    std::optional<QList<SeatingAssignment>> assignments;

    ORVO_EVENT_RECORD_CODING(SeatingLayout)
    bool operator==(const SeatingLayout &) const = default;

    template <typename R = SeatingLayout>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"layout_id", &R::layoutId),
                          field(u"layout_type", &R::layoutType),
                          field(u"layout_version", &R::layoutVersion),
                          field(u"transform_version", &R::transformVersion),
                          field(u"is_locked", &R::isLocked),
                          field(u"published_at", &R::publishedAt),
                          field(u"canvas_state", &R::canvasState),
                          field(u"elements", &R::elements),
                          field(u"assignments", &R::assignments)};
    }
};

// The layout procedure's answer: the texts "null" and "[]" (exactly) and an
// empty body mean the event has no layout yet; anything else must decode as
// a layout, or the load fails with the decoding error.
std::optional<SeatingLayout> decodeSeatingLayoutAnswer(QByteArrayView body);

// A guest or companion of the event without a seat. An entry for a legacy
// companion is identified by the companion.
struct UnassignedGuest
{
    QUuid guestId;
    std::optional<QUuid> memberId;
    std::optional<QString> displayName;
    std::optional<QString> guestKind;
    std::optional<bool> isVip;
    std::optional<QUuid> legacyGuestId;
    std::optional<QUuid> legacyCompanionId;

    QUuid id() const { return legacyCompanionId.value_or(guestId); }

    ORVO_EVENT_RECORD_CODING(UnassignedGuest)
    bool operator==(const UnassignedGuest &) const = default;
    friend size_t qHash(const UnassignedGuest &guest, size_t seed = 0) { return event_wire::hashFields(guest, seed); }

    template <typename R = UnassignedGuest>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"guest_id", &R::guestId),
                          field(u"member_id", &R::memberId),
                          field(u"display_name", &R::displayName),
                          field(u"guest_kind", &R::guestKind),
                          field(u"is_vip", &R::isVip),
                          field(u"legacy_guest_id", &R::legacyGuestId),
                          field(u"legacy_companion_id", &R::legacyCompanionId)};
    }
};

} // namespace orvo
