/*
 * Works out what a new row, stage or table is called, how many seats it has and where it goes,
 * from the elements already in the layout. There are two ways to a new row: nextRowAfter derives
 * one from an existing row, while AddRowForm is filled in, checked with canSubmit, turned into an
 * element by submission and then positioned by placeSheetRow. Nothing here changes the layout;
 * each result is a NewElement for the caller to create. A row's name is kept both in its label and
 * in its metadata, and the two have to agree.
 */
#include "events/seating/SeatingRows.h"

#include "events/seating/SeatingGeometry.h"

#include <QRegularExpression>
#include <QSet>

#include <limits>

namespace orvo::seating {

namespace {

constexpr qint64 kLargestRowNumber = std::numeric_limits<qint64>::max();

// A missing key and a value that isn't text both give an empty text, so placeSheetRow treats
// either as the section without a name.
QString seatingRowText(const RowMetadata &metadata, const QString &key)
{
    const auto found = metadata.constFind(key);
    if (found == metadata.constEnd())
        return {};
    return found->textValue().value_or(QString());
}

QSet<QString> seatingTakenRowLabels(const QList<SeatingElement> &elements)
{
    // Only rows count, so a table labelled "Row 5" does not block that name for a row.
    QSet<QString> taken;
    for (const SeatingElement &element : elements) {
        if (isRowElement(element) && element.label)
            taken.insert(*element.label);
    }
    return taken;
}

bool seatingIsLetter(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// A decimal integer with an optional sign and nothing else.
std::optional<qint64> seatingStrictInteger(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Digits that pass the pattern may still not fit in 64 bits; ok is then false and the result
    // is none.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The number after `value`, or none past the largest one.
std::optional<qint64> seatingSuccessor(qint64 value)
{
    // Tested before the sum, because adding 1 to the largest qint64 is signed overflow, which is
    // undefined.
    if (value == kLargestRowNumber)
        return std::nullopt;
    return value + 1;
}

QString seatingRowLabel(qint64 number)
{
    return QStringLiteral("Row ") + QString::number(number);
}

} // namespace

std::optional<QString> sectionLetter(const SeatingElement &element)
{
    // Text in the metadata wins even when it is empty. From a label "B-C" the result is "B"; a
    // label with no "-" gives none, not the whole label.
    if (element.metadata) {
        const auto found = element.metadata->constFind(QStringLiteral("section_letter"));
        if (found != element.metadata->constEnd()) {
            if (std::optional<QString> text = found->textValue())
                return text;
        }
    }
    if (element.label && element.label->contains(QLatin1Char('-')))
        return element.label->section(QLatin1Char('-'), 0, 0);
    return std::nullopt;
}

QString nextLetter(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("A");
    const QString first = text.left(1).toUpper();
    const QChar c = first.at(0);
    // These cases are caught before the sum: Z wraps round, half a surrogate pair is no character
    // by itself, and 0xFFFF plus 1 would not fit in 16 bits. A plain letter just steps on, so "c"
    // gives "D".
    if (c == QLatin1Char('Z') || c.isSurrogate() || c.unicode() == 0xFFFF)
        return QStringLiteral("A");
    const QChar next(char16_t(c.unicode() + 1));
    if (next.isSurrogate() || next.isNonCharacter())
        return QStringLiteral("A");
    return QString(next);
}

NextRow nextRowAfter(const SeatingElement &source, const QList<SeatingElement> &elements)
{
    const QSet<QString> taken = seatingTakenRowLabels(elements);
    // Starts as a copy, so the source's other keys, such as its numbering direction, carry over to
    // the new row.
    RowMetadata metadata = source.metadata.value_or(RowMetadata());
    QString label;
    if (source.elementType == QStringLiteral("runway_row")) {
        const QString section = sectionLetter(source).value_or(QString());
        // Without a stored letter that is text, the search starts after A and tries B first.
        QString start = QStringLiteral("A");
        const auto stored = metadata.constFind(QStringLiteral("row_letter"));
        if (stored != metadata.constEnd()) {
            if (const std::optional<QString> text = stored->textValue()) {
                const QString upper = text->left(1).toUpper();
                // Not a letter A to Z: the search runs A to Z.
                start = !upper.isEmpty() && seatingIsLetter(upper.at(0)) ? upper : QStringLiteral("Z");
            }
        }
        std::optional<QString> found;
        QString letter = start;
        // From a start between A and Z, 26 steps visit each letter once and end with the start
        // letter itself: from Y the order is Z, A, B and so on up to Y. Fewer steps could miss a
        // free letter.
        for (int tries = 0; tries < 26 && !found; ++tries) {
            letter = nextLetter(letter);
            if (!taken.contains(section + QLatin1Char('-') + letter))
                found = letter;
        }
        if (!found)
            return QString::fromLatin1(kAllLettersTakenText);
        // The section is written back even when it came from the label, so the new row's section
        // no longer depends on its label.
        metadata.insert(QStringLiteral("section_letter"), OrvoAnyCodable(section));
        metadata.insert(QStringLiteral("row_letter"), OrvoAnyCodable(*found));
        label = section + QLatin1Char('-') + *found;
    } else {
        std::optional<qint64> candidate;
        const auto stored = metadata.constFind(QStringLiteral("row_number"));
        const std::optional<qint64> storedNumber =
            stored != metadata.constEnd() ? stored->intValue() : std::optional<qint64>();
        if (storedNumber) {
            candidate = seatingSuccessor(*storedNumber);
            if (!candidate)
                return QString::fromLatin1(kNoNextRowNumberText);
        } else {
            // A label "Row 7" leaves "7" and gives 8. A label that leaves no plain integer makes
            // the search start at 2.
            QString rest = source.label.value_or(QString());
            rest.remove(QStringLiteral("Row "));
            const std::optional<qint64> number = seatingStrictInteger(rest);
            if (number) {
                candidate = seatingSuccessor(*number);
                if (!candidate)
                    return QString::fromLatin1(kNoNextRowNumberText);
            } else {
                candidate = 2;
            }
        }
        // The candidate grows by one each round, so this ends at the first free number or at the
        // largest one. With a row number of 4 and "Row 5" and "Row 6" taken, the new row is "Row
        // 7".
        while (taken.contains(seatingRowLabel(*candidate))) {
            candidate = seatingSuccessor(*candidate);
            if (!candidate)
                return QString::fromLatin1(kNoNextRowNumberText);
        }
        metadata.insert(QStringLiteral("row_number"), OrvoAnyCodable(*candidate));
        label = seatingRowLabel(*candidate);
    }
    if (!metadata.contains(QStringLiteral("numbering_direction")))
        metadata.insert(QStringLiteral("numbering_direction"), OrvoAnyCodable(QStringLiteral("asc")));

    NewElement row;
    row.elementType = source.elementType.value_or(QStringLiteral("theater_row"));
    row.label = label;
    row.capacity = source.capacity ? *source.capacity : source.seats ? source.seats->size() : 15;
    row.metadata = metadata;
    row.rotation = snappedQuarterTurn(source.rotation);
    // Rows that lie flat stack downwards, turned rows stack to the right: after a row at (150,
    // 200) turned by 90 the new one goes to (194, 200).
    if (row.rotation == 0 || row.rotation == 180)
        row.position = QPointF(source.positionX.value_or(kDefaultOrigin), source.positionY.value_or(kDefaultOrigin) + 44);
    else
        row.position = QPointF(source.positionX.value_or(kDefaultOrigin) + 44, source.positionY.value_or(kDefaultOrigin));
    return row;
}

AddRowForm AddRowForm::start(const std::optional<QString> &layoutType, const QList<SeatingElement> &elements)
{
    AddRowForm form;
    form.runway = layoutType.value_or(QStringLiteral("theater")) == QLatin1String("runway");
    qint64 theatreRows = 0;
    for (const SeatingElement &element : elements) {
        if (element.elementType == QStringLiteral("theater_row"))
            ++theatreRows;
    }
    // This is a count, not the largest number in use: rows 1, 2 and 4 make 3 rows and propose 4, a
    // name that isDuplicate then reports as taken.
    form.rowNumber = theatreRows + 1;
    return form;
}

QString AddRowForm::rowName() const
{
    if (runway)
        return sectionLetter + QLatin1Char('-') + rowLetter;
    return seatingRowLabel(effectiveRowNumber());
}

bool AddRowForm::isDuplicate(const QList<SeatingElement> &elements) const
{
    const QString type = runway ? QStringLiteral("runway_row") : QStringLiteral("theater_row");
    const QString name = rowName();
    for (const SeatingElement &element : elements) {
        // The comparison is exact, and a row without a label matches no name. Rows of the other
        // kind don't count.
        if (element.elementType == type && element.label == name)
            return true;
    }
    return false;
}

NewElement AddRowForm::submission() const
{
    NewElement row;
    row.label = rowName();
    row.capacity = seatCount;
    RowMetadata metadata;
    if (runway) {
        row.elementType = QStringLiteral("runway_row");
        metadata.insert(QStringLiteral("section_letter"), OrvoAnyCodable(sectionLetter));
        metadata.insert(QStringLiteral("row_letter"), OrvoAnyCodable(rowLetter));
        metadata.insert(QStringLiteral("numbering_direction"), OrvoAnyCodable(numberingDirection));
    } else {
        row.elementType = QStringLiteral("theater_row");
        // The same clamped number that rowName uses, so label and metadata agree: a row number of
        // 0 gives "Row 1" and 1.
        metadata.insert(QStringLiteral("row_number"), OrvoAnyCodable(effectiveRowNumber()));
        metadata.insert(QStringLiteral("numbering_direction"), OrvoAnyCodable(QStringLiteral("asc")));
    }
    row.metadata = metadata;
    return row;
}

NewElement placeSheetRow(NewElement row, const QList<SeatingElement> &elements)
{
    // A theatre row from the sheet has no section letter, so its section is the empty text. It
    // then matches the rows for which sectionLetter finds nothing.
    const QString section = row.metadata ? seatingRowText(*row.metadata, QStringLiteral("section_letter")) : QString();
    QList<SeatingElement> rows;
    QList<SeatingElement> sameSection;
    for (const SeatingElement &element : elements) {
        if (!isRowElement(element))
            continue;
        rows.append(element);
        if (sectionLetter(element).value_or(QString()) == section)
            sameSection.append(element);
    }
    // The first of the greatest, a missing value counting as 0.
    const auto greatest = [](const QList<SeatingElement> &list, bool byX) {
        // Needs a list with at least one element, which both branches below check before they call
        // it. Only a strictly greater value replaces the best, so a tie keeps the earlier element.
        const SeatingElement *best = &list.first();
        for (const SeatingElement &element : list) {
            const double value = (byX ? element.positionX : element.positionY).value_or(0);
            if (value > (byX ? best->positionX : best->positionY).value_or(0))
                best = &element;
        }
        return *best;
    };
    if (!sameSection.isEmpty()) {
        // The section's first row decides the direction for the whole section: flat rows continue
        // 44 below the lowest one, turned rows 44 to the right of the rightmost one.
        const double angle = snappedQuarterTurn(sameSection.first().rotation);
        if (angle == 0 || angle == 180) {
            const SeatingElement last = greatest(sameSection, false);
            row.position = QPointF(last.positionX.value_or(150), last.positionY.value_or(200) + 44);
        } else {
            const SeatingElement last = greatest(sameSection, true);
            row.position = QPointF(last.positionX.value_or(150) + 44, last.positionY.value_or(200));
        }
        row.rotation = angle;
    } else if (!rows.isEmpty()) {
        const SeatingElement lowest = greatest(rows, false);
        // A new section starts at twice the usual step of 44, which sets it apart: below a lowest
        // row at y 288 it begins at 376.
        row.position = QPointF(lowest.positionX.value_or(150), lowest.positionY.value_or(200) + 88);
        row.rotation = snappedQuarterTurn(lowest.rotation);
    } else {
        row.position = QPointF(150, 200);
        row.rotation = 0;
    }
    return row;
}

NewElement newStage()
{
    NewElement stage;
    stage.elementType = QStringLiteral("stage");
    stage.label = QStringLiteral("STAGE");
    stage.capacity = 0;
    stage.position = QPointF(300, 50);
    return stage;
}

NewElement newTable(const QString &elementType, const QList<SeatingElement> &elements)
{
    NewElement table;
    table.elementType = elementType;
    // The count covers every element, not only tables: a stage and two tables give "Table 4".
    table.label = QStringLiteral("Table ") + QString::number(elements.size() + 1);
    table.capacity = 8;
    return table;
}

} // namespace orvo::seating
