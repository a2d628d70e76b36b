#pragma once

#include "events/records/OrvoAnyCodable.h"
#include "events/records/SeatingRecords.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>

#include <optional>
#include <variant>

// Rows of runway and theatre layouts: their sections, letters and numbers,
// the row a "+" adds after another, the add-row sheet's rules and where a
// new row goes. Pure functions of the layout's elements.
namespace orvo::seating {

using RowMetadata = QMap<QString, OrvoAnyCodable>;

// The section of a row: metadata "section_letter" when it is text, else the
// label's part before its first "-", else none.
std::optional<QString> sectionLetter(const SeatingElement &element);
// The letter after the text's first letter (upper-cased); "Z" and anything
// past it give "A", and so does an empty text.
QString nextLetter(const QString &text);

// A new element to create: what the create procedure is sent, and the
// rotation it gets afterwards.
struct NewElement
{
    QString elementType;
    QString label;
    qint64 capacity = 0;
    std::optional<QPointF> position;
    std::optional<RowMetadata> metadata;
    double rotation = 0;
};

// A row added after `source` (the "+" of a row), or the message that says
// why none can be: every letter of the section is taken, or the numbers have
// run out.
using NextRow = std::variant<NewElement, QString>;
NextRow nextRowAfter(const SeatingElement &source, const QList<SeatingElement> &elements);

inline constexpr char kAllLettersTakenText[] = "All row letters in this section are taken.";
inline constexpr char kNoNextRowNumberText[] = "This row has the largest number a row can have.";
inline constexpr char kDuplicateRowText[] = "A row with this name already exists.";

// The add-row sheet's form. The runway form names rows "A-B" from the section
// and row letters; the theatre form "Row 4" from the number.
struct AddRowForm
{
    bool runway = false;
    QString sectionLetter = QStringLiteral("A");
    QString rowLetter = QStringLiteral("A");
    QString numberingDirection = QStringLiteral("asc");
    qint64 rowNumber = 1;
    qint64 seatCount = 10;

    // A new form for the layout: runway when its type is "runway"; the row
    // number one past the theatre rows already there.
    static AddRowForm start(const std::optional<QString> &layoutType, const QList<SeatingElement> &elements);

    qint64 effectiveRowNumber() const { return rowNumber < 1 ? 1 : rowNumber; }
    QString rowName() const;
    bool seatCountAllowed() const { return seatCount >= 1 && seatCount <= 50; }
    // A row of the same kind already has this name.
    bool isDuplicate(const QList<SeatingElement> &elements) const;
    bool canSubmit(const QList<SeatingElement> &elements) const
    {
        return seatCountAllowed() && !isDuplicate(elements);
    }
    // The new row's type, label, seat count and metadata (no position yet).
    NewElement submission() const;
};

// Where a row from the sheet goes: after the last row of its section, or
// below the lowest row of the layout, or at (150, 200) for the first row.
NewElement placeSheetRow(NewElement row, const QList<SeatingElement> &elements);

// The new stage and tables the toolkit adds.
NewElement newStage();
// "Table " and the element count plus one.
NewElement newTable(const QString &elementType, const QList<SeatingElement> &elements);

} // namespace orvo::seating
