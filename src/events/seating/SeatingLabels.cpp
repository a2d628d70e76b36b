/*
 * Turns seating records into the short texts drawn on tables and seats, and a seat's state into
 * the look of its chip. Everything is computed from the arguments, with no state kept between
 * calls. seatName is the shared base: the hover text and the map from seat id to name both take
 * their names from it, so a change there shows in both.
 */
#include "events/seating/SeatingLabels.h"

#include "events/seating/SeatingGeometry.h"

#include <QStringList>

namespace orvo::seating {

namespace {

bool seatingIsHorizontalBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The first `count` characters as the operator sees them (code points).
QString seatingFirstCharacters(const QString &text, int count)
{
    // Going through UCS-4 keeps a surrogate pair together, so a name that starts with an emoji
    // gives the whole emoji and not half of it. A shorter text comes back whole.
    const QList<uint> points = text.toUcs4();
    QString out;
    for (qsizetype i = 0; i < points.size() && i < count; ++i)
        out.append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&points[i]), 1));
    return out;
}

} // namespace

QString initials(const QString &name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && seatingIsHorizontalBlank(name.at(start)))
        ++start;
    while (end > start && seatingIsHorizontalBlank(name.at(end - 1)))
        --end;
    const QStringList words = name.mid(start, end - start).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Words between the first and the last are skipped: "ada van berg" gives "AB".
    if (words.size() >= 2)
        return (seatingFirstCharacters(words.first(), 1) + seatingFirstCharacters(words.last(), 1)).toUpper();
    return seatingFirstCharacters(name, 2).toUpper();
}

QString tableDisplayName(const SeatingElement &element)
{
    if (element.label) {
        // One character that is no blank is enough to use the label, and it is returned untrimmed.
        // A label of two spaces falls through to the table number.
        for (QChar c : *element.label) {
            if (!(c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r')))
                return *element.label;
        }
    }
    if (element.tableNumber)
        return QStringLiteral("Table ") + QString::number(*element.tableNumber);
    return QStringLiteral("Table");
}

QString tableSeatsText(const SeatingElement &element)
{
    // A capacity of 0 still counts as set. The seat list is looked at only when the capacity is
    // missing.
    const qint64 count = element.capacity ? *element.capacity : element.seats ? element.seats->size() : 0;
    return QString::number(count) + QStringLiteral(" seats");
}

QString seatName(const SeatingSeat &seat)
{
    const QString identifier = seat.seatIdentifier.value_or(QString()).trimmed();
    if (!identifier.isEmpty())
        return identifier;
    const QString label = seat.seatLabel.value_or(QString()).trimmed();
    return label.isEmpty() ? QString::fromUtf16(kNoSeatLabel) : label;
}

QHash<QUuid, SeatingAssignment> assignmentsBySeatId(const std::optional<SeatingLayout> &layout)
{
    QHash<QUuid, SeatingAssignment> out;
    if (!layout || !layout->assignments)
        return out;
    for (const SeatingAssignment &assignment : *layout->assignments)
        out.insert(assignment.seatId, assignment);
    return out;
}

QHash<QUuid, QString> seatIdentifiersBySeatId(const std::optional<SeatingLayout> &layout)
{
    QHash<QUuid, QString> out;
    if (!layout || !layout->elements)
        return out;
    for (const SeatingElement &element : *layout->elements) {
        for (const SeatingSeat &seat : element.seats.value_or(QList<SeatingSeat>()))
            out.insert(seat.id, seatName(seat));
    }
    return out;
}

SeatChipLook seatChipLook(const SeatChipState &s)
{
    SeatChipLook look;
    // The order of the branches is the priority: a taken seat keeps its solid outline during a
    // move, and the dashed looks are reached only by a seat that is neither taken nor the source
    // of the move.
    if (s.taken && s.checkedIn)
        look = s.moveSource ? SeatChipLook{ChipColor::green, ChipColor::amber, 2.5, false, ChipColor::ground}
                            : SeatChipLook{ChipColor::green, ChipColor::green, 1.5, false, ChipColor::ground};
    else if (s.taken)
        look = s.moveSource ? SeatChipLook{ChipColor::seatFill, ChipColor::amber, 2.5, false, ChipColor::primary}
                            : SeatChipLook{ChipColor::seatFill, ChipColor::primary, 1.5, false, ChipColor::primary};
    else if (s.moveSource)
        look = {ChipColor::clear, ChipColor::amber, 2.5, false, ChipColor::muted};
    else if (s.moveActive)
        look = {ChipColor::clear, ChipColor::green, 2, true, ChipColor::muted};
    else
        look = {ChipColor::clear, ChipColor::chipOutline, 1.5, true, ChipColor::muted};
    // Applied last, so it replaces the outline of whichever branch ran but keeps its fill, text
    // and dashes: a pulsing free seat has a dashed primary outline of width 3.
    if (s.pulsing) {
        look.outline = ChipColor::primary;
        look.outlineWidth = 3;
    }
    return look;
}

QString seatChipText(const SeatingSeat &seat, const std::optional<SeatingAssignment> &assignment)
{
    if (!assignment)
        return QString::number(seatNumber(seat));
    return initials(assignment->guestName.value_or(QStringLiteral("?")));
}

QString seatChipTooltip(const SeatingSeat &seat, const std::optional<SeatingAssignment> &assignment)
{
    const QString label = seatName(seat);
    if (!assignment)
        return label;
    return assignment->guestName.value_or(QStringLiteral("Guest")) + QStringLiteral(" \u2014 ") + label;
}

} // namespace orvo::seating
