/*
 * Defines the request bodies for editing a seating layout and the answers of the two create calls.
 * Structural edits send a layout version and transforms send a transform version;
 * CreateSeatingLayoutResult can bring both, so a caller keeps the two side by side and sends the
 * one that fits the edit. Seat requests name a layout and a seat, and AssignSeatParam can be built
 * straight from an unassigned entry. Keys and members are paired in each struct's wireFields().
 */
#pragma once

#include "events/records/SeatingRecords.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// Structural edits carry the layout version they were made on; moves and
// rotations the transform version.

struct CreateElementParam
{
    QUuid pEventId; // the event, not the layout
    // The default 0 is only a starting value; fill in the version of the layout the edit was made
    // on.
    qint64 pLayoutVersion = 0;
    QString pElementType;
    QString pLabel;
    qint64 pCapacity = 0;
    // One optional map, so both coordinates can be left out together; when it is set, nothing here
    // checks that both keys are in it.
    std::optional<QMap<QString, double>> pPosition; // "x" and "y"
    // Values may be of mixed kinds, hence the wrapper: OrvoAnyCodable(2) stays an integer beside a
    // text or a list.
    std::optional<QMap<QString, OrvoAnyCodable>> pMetadata;

    ORVO_EVENT_PARAM_CODING(CreateElementParam)

    template <typename R = CreateElementParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId),     field(u"p_layout_version", &R::pLayoutVersion),
                          field(u"p_element_type", &R::pElementType), field(u"p_label", &R::pLabel),
                          field(u"p_capacity", &R::pCapacity),     field(u"p_position", &R::pPosition),
                          field(u"p_metadata", &R::pMetadata)};
    }
};

struct DeleteElementParam
{
    QUuid pElementId;
    qint64 pLayoutVersion = 0;

    ORVO_EVENT_PARAM_CODING(DeleteElementParam)

    template <typename R = DeleteElementParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_element_id", &R::pElementId), field(u"p_layout_version", &R::pLayoutVersion)};
    }
};

struct UpdateElementCapacityParam
{
    QUuid pElementId;
    qint64 pLayoutVersion = 0;
    qint64 pNewCapacity = 0;

    ORVO_EVENT_PARAM_CODING(UpdateElementCapacityParam)

    template <typename R = UpdateElementCapacityParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_element_id", &R::pElementId), field(u"p_layout_version", &R::pLayoutVersion),
                          field(u"p_new_capacity", &R::pNewCapacity)};
    }
};

struct UpdateElementEndSeatsParam
{
    QUuid pElementId;
    qint64 pLayoutVersion = 0;
    // The type does not enforce the range and would hold 3 as readily as 2, so check the number
    // before filling it in.
    qint64 pEndSeats = 0; // 0 to 2

    ORVO_EVENT_PARAM_CODING(UpdateElementEndSeatsParam)

    template <typename R = UpdateElementEndSeatsParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_element_id", &R::pElementId), field(u"p_layout_version", &R::pLayoutVersion),
                          field(u"p_end_seats", &R::pEndSeats)};
    }
};

struct UpdateElementTransformParam
{
    QUuid pElementId;
    // Not the layout version: both are qint64, so passing the wrong one would still compile.
    qint64 pTransformVersion = 0;
    // Position and rotation travel together and start at 0, so a pure rotation must still fill in
    // the current x and y, or the request would hold the point 0, 0.
    double pPositionX = 0;
    double pPositionY = 0;
    double pRotation = 0;

    ORVO_EVENT_PARAM_CODING(UpdateElementTransformParam)

    template <typename R = UpdateElementTransformParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_element_id", &R::pElementId),
                          field(u"p_transform_version", &R::pTransformVersion),
                          field(u"p_position_x", &R::pPositionX), field(u"p_position_y", &R::pPositionY),
                          field(u"p_rotation", &R::pRotation)};
    }
};

struct AssignSeatParam
{
    // Member order matters: forUnassigned() fills this struct by position, and since layout and
    // seat id are both QUuid, swapping the two members would compile and mix them up.
    QUuid pLayoutId;
    QUuid pSeatId;
    // The three optional ids describe one occupant. For a companion whose guest is known,
    // forUnassigned() sets the two legacy ids and leaves this one empty; for an entry without
    // legacy ids it sets this one alone.
    std::optional<QUuid> pGuestId;
    std::optional<QUuid> pLegacyGuestId;
    std::optional<QUuid> pLegacyCompanionId;

    // Seats an entry of the unassigned list by its ids: a legacy companion by
    // its companion id (and its guest's id when known), a legacy guest by its
    // legacy guest id alone, anyone else by the guest id alone.
    static AssignSeatParam forUnassigned(const QUuid &layoutId, const QUuid &seatId, const UnassignedGuest &entry);

    ORVO_EVENT_PARAM_CODING(AssignSeatParam)

    template <typename R = AssignSeatParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_layout_id", &R::pLayoutId), field(u"p_seat_id", &R::pSeatId),
                          field(u"p_guest_id", &R::pGuestId), field(u"p_legacy_guest_id", &R::pLegacyGuestId),
                          field(u"p_legacy_companion_id", &R::pLegacyCompanionId)};
    }
};

struct UnassignSeatParam
{
    QUuid pLayoutId;
    // The seat is named and not its occupant, so clearing it takes no guest id.
    QUuid pSeatId;

    ORVO_EVENT_PARAM_CODING(UnassignSeatParam)

    template <typename R = UnassignSeatParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_layout_id", &R::pLayoutId), field(u"p_seat_id", &R::pSeatId)};
    }
};

struct MoveSeatParam
{
    QUuid pLayoutId;
    // The only occupant id here: unlike AssignSeatParam, this request has no place for a legacy
    // guest or companion id, nor for the seat being left.
    QUuid pGuestId;
    QUuid pNewSeatId;

    ORVO_EVENT_PARAM_CODING(MoveSeatParam)

    template <typename R = MoveSeatParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_layout_id", &R::pLayoutId), field(u"p_guest_id", &R::pGuestId),
                          field(u"p_new_seat_id", &R::pNewSeatId)};
    }
};

struct CreateSeatingLayoutParam
{
    QUuid pEventId;
    QString pLayoutType; // "dinner", "runway", "theater"

    ORVO_EVENT_PARAM_CODING(CreateSeatingLayoutParam)

    template <typename R = CreateSeatingLayoutParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_layout_type", &R::pLayoutType)};
    }
};

// The create procedures answer one object (not a one-row array); every field
// is read only when present.
struct CreateSeatingLayoutResult
{
    // Any of the three may be missing, so test each one before use, even when an answer has
    // arrived.
    std::optional<QUuid> layoutId;
    std::optional<qint64> layoutVersion;
    std::optional<qint64> transformVersion;

    ORVO_EVENT_RECORD_CODING(CreateSeatingLayoutResult)
    bool operator==(const CreateSeatingLayoutResult &) const = default;

    template <typename R = CreateSeatingLayoutResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"layout_id", &R::layoutId), field(u"layout_version", &R::layoutVersion),
                          field(u"transform_version", &R::transformVersion)};
    }
};

struct CreateElementResult
{
    std::optional<QUuid> elementId;
    // When present, this is the version to carry into the next structural edit.
    std::optional<qint64> layoutVersion;

    ORVO_EVENT_RECORD_CODING(CreateElementResult)
    bool operator==(const CreateElementResult &) const = default;

    template <typename R = CreateElementResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"element_id", &R::elementId), field(u"layout_version", &R::layoutVersion)};
    }
};

} // namespace orvo
