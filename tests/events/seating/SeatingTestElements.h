/*
 * Builds small seating elements in memory, with fresh random ids, so two built alike still differ
 * by id. The rect and row builders both start from seatingElement, which takes its seats from
 * seatingSeats, and then set only the fields of their own kind.
 */
#pragma once

#include "events/records/SeatingRecords.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo::test {

// Small seating elements for table tests.
inline QList<SeatingSeat> seatingSeats(int count)
{
    QList<SeatingSeat> seats;
    for (int i = 0; i < count; ++i) {
        SeatingSeat seat;
        seat.id = QUuid::createUuid();
        // The index counts from 0 and the identifier from 1: the third seat has positionIndex 2
        // and reads S3.
        seat.positionIndex = i;
        seat.seatIdentifier = QStringLiteral("S%1").arg(i + 1);
        seats.append(seat);
    }
    return seats;
}

inline SeatingElement seatingElement(std::optional<QString> type, int seats = 0, std::optional<QString> label = {})
{
    SeatingElement element;
    element.id = QUuid::createUuid();
    element.elementType = std::move(type);
    element.label = std::move(label);
    // A count of 0 gives an empty seat list; a negative count leaves seats as a new element has
    // it.
    if (seats >= 0)
        element.seats = seatingSeats(seats);
    return element;
}

inline SeatingElement seatingRect(int seats, qint64 endSeats)
{
    SeatingElement element = seatingElement(QStringLiteral("rect_table"), seats);
    element.metadata = QMap<QString, OrvoAnyCodable>{{QStringLiteral("end_seats"), OrvoAnyCodable(endSeats)}};
    return element;
}

inline SeatingElement seatingRow(const QString &type, const QString &label, std::optional<double> x,
                                 std::optional<double> y, std::optional<double> rotation = {},
                                 QMap<QString, OrvoAnyCodable> metadata = {})
{
    SeatingElement row = seatingElement(type, 0, label);
    row.positionX = x;
    row.positionY = y;
    row.rotation = rotation;
    if (!metadata.isEmpty())
        row.metadata = std::move(metadata);
    return row;
}

} // namespace orvo::test
