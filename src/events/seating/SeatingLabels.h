#pragma once

#include "events/records/SeatingRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// What the canvas writes on elements and seats, and how a seat chip looks
// in each state, as plain values.
namespace orvo::seating {

// One em dash: a seat without a label.
inline constexpr char16_t kNoSeatLabel[] = u"\u2014";

// Up to two upper-case letters: the first letters of the first and last
// words, or the first two characters of a one-word name.
QString initials(const QString &name);
// The label when it has more than blanks, else "Table " and the table
// number, else "Table".
QString tableDisplayName(const SeatingElement &element);
// "8 seats": the capacity, else the number of seats in the list.
QString tableSeatsText(const SeatingElement &element);

// A seat's name wherever it is written out (the pickers, the sidebar, the
// guest panel, the chip's hover text): its identifier when it has more than
// blanks, else its label, else "—".
QString seatName(const SeatingSeat &seat);

// Every assignment by its seat; a later one for the same seat wins.
QHash<QUuid, SeatingAssignment> assignmentsBySeatId(const std::optional<SeatingLayout> &layout);
// Every seat's name by its id.
QHash<QUuid, QString> seatIdentifiersBySeatId(const std::optional<SeatingLayout> &layout);

// The colours a seat chip takes, by role; the view maps roles to the palette.
enum class ChipColor { clear, green, seatFill, amber, primary, muted, ground, chipOutline };
struct SeatChipLook
{
    ChipColor fill = ChipColor::clear;
    ChipColor outline = ChipColor::chipOutline;
    double outlineWidth = 1.5; // times the zoom
    bool dashed = true;
    ChipColor text = ChipColor::muted;
    bool operator==(const SeatChipLook &) const = default;
};
struct SeatChipState
{
    bool taken = false;
    bool checkedIn = false;
    bool moveActive = false; // a guest is being moved
    bool moveSource = false; // this seat's guest is the one
    bool pulsing = false;
};
SeatChipLook seatChipLook(const SeatChipState &state);
// The seat number of a free seat, or the guest's initials ("?" without a name).
QString seatChipText(const SeatingSeat &seat, const std::optional<SeatingAssignment> &assignment);
// The hover text: the seat label, or the guest's name, " — " and the label.
QString seatChipTooltip(const SeatingSeat &seat, const std::optional<SeatingAssignment> &assignment);

} // namespace orvo::seating
