/*
 * Checks how new rows, tables and stages are named, numbered, sized and placed, and how tables,
 * guests and seat chips are labelled. A new row starts either from an existing one, through
 * nextRowAfter, or from the choices held in an AddRowForm; placeSheetRow works out a position and
 * rotation from the rows already in the plan. nextRowAfter returns either a NewElement or a
 * message that says why there is none, so its result has to be checked before use. The elements
 * already in the plan decide which labels are taken.
 */
#include "events/seating/SeatingLabels.h"
#include "events/seating/SeatingRows.h"
#include "events/seating/SeatingTestElements.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvo::test {
namespace {

using namespace seating;

QMap<QString, OrvoAnyCodable> seatingMeta(std::initializer_list<std::pair<QString, OrvoAnyCodable>> entries)
{
    QMap<QString, OrvoAnyCodable> out;
    for (const auto &[key, value] : entries)
        out.insert(key, value);
    return out;
}

OrvoAnyCodable seatingText(const char *text)
{
    return OrvoAnyCodable(QString::fromUtf8(text));
}

TEST(SeatingRows, SectionsAndLetters)
{
    // Metadata counts only when it holds text: the number 4 is passed over, and the label "D-1"
    // gives D. A leading hyphen gives an empty section, which differs from the nullopt of a label
    // without a hyphen.
    const struct
    {
        const char *what;
        SeatingElement element;
        std::optional<QString> section;
    } sections[] = {
        {"metadata wins over the label",
         seatingRow("runway_row", "A-4", 0, 0, {}, seatingMeta({{"section_letter", seatingText("C")}})), "C"},
        {"the label's part before the hyphen", seatingRow("runway_row", "B-2", 0, 0), "B"},
        {"a label starting with a hyphen", seatingRow("runway_row", "-C", 0, 0), ""},
        {"a numbered label", seatingRow("theater_row", "Row 3", 0, 0), std::nullopt},
        {"a section that is not text",
         seatingRow("runway_row", "D-1", 0, 0, {}, seatingMeta({{"section_letter", OrvoAnyCodable(qint64(4))}})), "D"},
    };
    for (const auto &c : sections)
        EXPECT_EQ(sectionLetter(c.element), c.section) << c.what;

    // Only the first character counts, and it is upper-cased: "CD" goes from C to D. Both Z and
    // empty text lead to A.
    const struct
    {
        QString in;
        QString out;
    } letters[] = {{"a", "B"}, {"Q", "R"}, {"Z", "A"}, {"", "A"}, {"CD", "D"}};
    for (const auto &c : letters)
        EXPECT_EQ(nextLetter(c.in), c.out) << c.in.toStdString();
}

TEST(SeatingRows, NextRowLabelsAndNumbers)
{
    // Adding 1 to this value would overflow, so the search for a free number has to stop at it,
    // whether it starts there or gets there by skipping taken rows.
    const qint64 largest = std::numeric_limits<qint64>::max();
    QList<SeatingElement> allOfSectionQ;
    for (char c = 'A'; c <= 'Z'; ++c)
        allOfSectionQ.append(seatingRow("runway_row", QStringLiteral("Q-") + QChar(c), 0, 0));
    struct Case
    {
        const char *what;
        SeatingElement source;
        QList<SeatingElement> others;
        QString label; // or the message
        std::optional<qint64> rowNumber;
        std::optional<QString> rowLetter;
    };
    // The letter search starts from row_letter in the metadata, not from the label: "L-C" without
    // metadata counts as A and gives L-B. A row_letter that is no letter makes A itself the first
    // candidate. Numbers do fall back to the label, and a row with no number at all counts as 1,
    // so "Balcony" is followed by Row 2.
    const QList<Case> cases{
        {"the next letter of the section",
         seatingRow("runway_row", "L-A", 0, 0, {},
                    seatingMeta({{"section_letter", seatingText("L")}, {"row_letter", seatingText("A")}})),
         {}, "L-B", std::nullopt, QStringLiteral("B")},
        {"Z wraps to A",
         seatingRow("runway_row", "L-Z", 0, 0, {},
                    seatingMeta({{"section_letter", seatingText("L")}, {"row_letter", seatingText("Z")}})),
         {}, "L-A", std::nullopt, QStringLiteral("A")},
        {"no metadata: the search starts after A", seatingRow("runway_row", "L-C", 0, 0), {}, "L-B", std::nullopt,
         QStringLiteral("B")},
        {"a letter that is no letter: A first",
         seatingRow("runway_row", "L-?", 0, 0, {}, seatingMeta({{"row_letter", seatingText("7")}})), {}, "L-A",
         std::nullopt, QStringLiteral("A")},
        {"every letter taken", allOfSectionQ.first(), allOfSectionQ, QString::fromLatin1(kAllLettersTakenText),
         std::nullopt, std::nullopt},
        {"a numbered label", seatingRow("theater_row", "Row 5", 0, 0), {}, "Row 6", 6, std::nullopt},
        {"the next number is taken", seatingRow("theater_row", "Row 5", 0, 0),
         {seatingRow("theater_row", "Row 6", 0, 0)}, "Row 7", 7, std::nullopt},
        {"metadata wins over the label",
         seatingRow("theater_row", "Front", 0, 0, {}, seatingMeta({{"row_number", OrvoAnyCodable(qint64(3))}})), {},
         "Row 4", 4, std::nullopt},
        {"a number as text", seatingRow("theater_row", "x", 0, 0, {}, seatingMeta({{"row_number", seatingText("+8")}})),
         {}, "Row 9", 9, std::nullopt},
        {"no number anywhere", seatingRow("row", "Balcony", 0, 0), {}, "Row 2", 2, std::nullopt},
        {"a negative number", seatingRow("theater_row", "Row -3", 0, 0), {}, "Row -2", -2, std::nullopt},
        {"the largest number has no successor",
         seatingRow("theater_row", "Row 1", 0, 0, {}, seatingMeta({{"row_number", OrvoAnyCodable(largest)}})), {},
         QString::fromLatin1(kNoNextRowNumberText), std::nullopt, std::nullopt},
        {"nor in a label", seatingRow("theater_row", QStringLiteral("Row %1").arg(largest), 0, 0), {},
         QString::fromLatin1(kNoNextRowNumberText), std::nullopt, std::nullopt},
        {"taken up to the largest",
         seatingRow("theater_row", QStringLiteral("Row %1").arg(largest - 1), 0, 0),
         {seatingRow("theater_row", QStringLiteral("Row %1").arg(largest), 0, 0)},
         QString::fromLatin1(kNoNextRowNumberText), std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        QList<SeatingElement> elements = c.others;
        // The case with every letter taken already lists its source among the others; adding it
        // again would put the same row in the plan twice.
        if (!elements.contains(c.source))
            elements.prepend(c.source);
        const NextRow next = nextRowAfter(c.source, elements);
        // For a refusal the label field holds the expected message, and there is no row to
        // inspect.
        if (const QString *message = std::get_if<QString>(&next)) {
            EXPECT_EQ(*message, c.label) << c.what;
            continue;
        }
        const NewElement &row = std::get<NewElement>(next);
        EXPECT_EQ(row.label, c.label) << c.what;
        ASSERT_TRUE(row.metadata) << c.what;
        // In these cases a row carries a number or a letter, not both, so looking up the other key
        // has to give nullopt.
        EXPECT_EQ(row.metadata->value(QStringLiteral("row_number")).intValue(), c.rowNumber) << c.what;
        EXPECT_EQ(row.metadata->value(QStringLiteral("row_letter")).textValue(), c.rowLetter) << c.what;
        EXPECT_EQ(row.metadata->value(QStringLiteral("numbering_direction")).textValue(), QStringLiteral("asc"))
            << c.what;
    }
}

TEST(SeatingRows, NextRowPlaceKindAndCapacity)
{
    // The new row lies 44 further on, along the axis the snapped turn picks: y for 0 and 180, x
    // for 90 and 270. The step is positive either way, so a source at -90, returned as 270, still
    // moves right from 100 to 144, and one upside down still moves down. A source without a
    // position counts as standing at (400, 400).
    const struct
    {
        const char *what;
        SeatingElement source;
        QPointF position;
        double rotation;
    } cases[] = {
        {"straight", seatingRow("theater_row", "Row 1", 100, 200, 0), {100, 244}, 0},
        {"turned 100 degrees", seatingRow("theater_row", "Row 1", 100, 200, 100), {144, 200}, 90},
        {"turned back a quarter", seatingRow("theater_row", "Row 1", 100, 200, -90), {144, 200}, 270},
        {"upside down", seatingRow("theater_row", "Row 1", 100, 200, 181), {100, 244}, 180},
        {"nowhere", seatingRow("theater_row", "Row 1", std::nullopt, std::nullopt), {400, 444}, 0},
    };
    for (const auto &c : cases) {
        // std::get throws if the call answered with a message, so a refusal fails the test here.
        const NewElement row = std::get<NewElement>(nextRowAfter(c.source, {c.source}));
        EXPECT_EQ(row.position, c.position) << c.what;
        EXPECT_DOUBLE_EQ(row.rotation, c.rotation) << c.what;
    }
    SeatingElement seated = seatingElement(QStringLiteral("runway_row"), 12, QStringLiteral("A-A"));
    SeatingElement untyped = seatingElement(std::nullopt, -1, QStringLiteral("Row 1"));
    SeatingElement sized = seatingElement(QStringLiteral("row"), 3, QStringLiteral("Row 1"));
    // The capacity set here wins over the three seats, so the next row gets 20. The row with
    // twelve seats passes on 12, and the one made with -1 falls back to 15.
    sized.capacity = 20;
    sized.metadata = seatingMeta({{"numbering_direction", seatingText("desc")}, {"colour", seatingText("red")}});
    EXPECT_EQ(std::get<NewElement>(nextRowAfter(seated, {seated})).capacity, 12);
    EXPECT_EQ(std::get<NewElement>(nextRowAfter(untyped, {untyped})).capacity, 15);
    EXPECT_EQ(std::get<NewElement>(nextRowAfter(untyped, {untyped})).elementType, QStringLiteral("theater_row"));
    const NewElement kept = std::get<NewElement>(nextRowAfter(sized, {sized}));
    EXPECT_EQ(kept.capacity, 20);
    // The source's metadata is carried over, so desc isn't reset to asc and a key like colour
    // survives.
    EXPECT_EQ(kept.metadata->value(QStringLiteral("numbering_direction")).textValue(), QStringLiteral("desc"));
    EXPECT_EQ(kept.metadata->value(QStringLiteral("colour")).textValue(), QStringLiteral("red"));
}

TEST(SeatingRows, AddRowSheetForm)
{
    const QList<SeatingElement> elements{seatingRow("theater_row", "Row 1", 0, 0), seatingRow("theater_row", "Row 2", 0, 0),
                                         seatingRow("theater_row", "Row 3", 0, 0), seatingRow("runway_row", "A-B", 0, 0),
                                         seatingRow("runway_row", "B-A", 0, 0)};
    AddRowForm theatre = AddRowForm::start(std::nullopt, elements);
    EXPECT_FALSE(theatre.runway);
    // Only the three theatre rows count towards the next number; the two runway rows don't push it
    // to 6.
    EXPECT_EQ(theatre.rowNumber, 4);
    EXPECT_EQ(theatre.seatCount, 10);
    EXPECT_EQ(theatre.sectionLetter, QStringLiteral("A"));
    EXPECT_TRUE(theatre.canSubmit(elements));
    theatre.rowNumber = -3;
    // A number below 1 is named as 1. The duplicate check goes by that name, so -3 clashes with
    // the existing Row 1.
    EXPECT_EQ(theatre.rowName(), QStringLiteral("Row 1"));
    EXPECT_TRUE(theatre.isDuplicate(elements));
    // Row 9 is free, so canSubmit now depends on the seat count alone, with 1 and 50 both allowed.
    theatre.rowNumber = 9;
    const std::pair<qint64, bool> seatCounts[] = {{0, false}, {1, true}, {50, true}, {51, false}};
    for (const auto &[seats, allowed] : seatCounts) {
        theatre.seatCount = seats;
        EXPECT_EQ(theatre.canSubmit(elements), allowed) << seats;
    }
    theatre.seatCount = 12;
    const NewElement theatreRow = theatre.submission();
    EXPECT_EQ(theatreRow.elementType, QStringLiteral("theater_row"));
    EXPECT_EQ(theatreRow.label, QStringLiteral("Row 9"));
    EXPECT_EQ(theatreRow.capacity, 12);
    EXPECT_EQ(theatreRow.metadata->value(QStringLiteral("row_number")).intValue(), 9);
    EXPECT_EQ(theatreRow.metadata->value(QStringLiteral("numbering_direction")).textValue(), QStringLiteral("asc"));

    AddRowForm runway = AddRowForm::start(QStringLiteral("runway"), elements);
    EXPECT_TRUE(runway.runway);
    runway.rowLetter = QStringLiteral("B");
    EXPECT_TRUE(runway.isDuplicate(elements)) << "a runway row A-B exists";
    runway.sectionLetter = QStringLiteral("C");
    EXPECT_FALSE(runway.isDuplicate({seatingRow("theater_row", "C-B", 0, 0)})) << "only rows of the same kind count";
    runway.numberingDirection = QStringLiteral("desc");
    const NewElement runwayRow = runway.submission();
    EXPECT_EQ(runwayRow.label, QStringLiteral("C-B"));
    EXPECT_EQ(runwayRow.elementType, QStringLiteral("runway_row"));
    EXPECT_EQ(runwayRow.metadata->value(QStringLiteral("section_letter")).textValue(), QStringLiteral("C"));
    EXPECT_EQ(runwayRow.metadata->value(QStringLiteral("numbering_direction")).textValue(), QStringLiteral("desc"));
}

TEST(SeatingRows, SheetRowPlacement)
{
    const auto placed = [](NewElement row, const QList<SeatingElement> &elements) {
        return placeSheetRow(std::move(row), elements);
    };
    NewElement theatre;
    theatre.metadata = seatingMeta({{"row_number", OrvoAnyCodable(qint64(2))}});
    NewElement sectionB;
    sectionB.metadata = seatingMeta({{"section_letter", seatingText("B")}});
    NewElement sectionC;
    sectionC.metadata = seatingMeta({{"section_letter", seatingText("C")}});
    // The B rows snap from 100 to 90 and therefore continue along x. The furthest, at (460, 70),
    // is neither last in the list nor lowest in the plan, which shows that position decides: 460 +
    // 44 = 504, with y kept at 70. A new section goes below the lowest row with a double step, 600
    // + 2 * 44 = 688.
    const QList<SeatingElement> sideways{
        seatingRow("runway_row", "B-A", 400, 90, 100), seatingRow("runway_row", "B-B", 460, 70, 100),
        seatingRow("runway_row", "B-C", 430, 50, 100), seatingRow("runway_row", "A-A", 100, 600, 0)};
    // With no row to follow, the first one goes to (150, 200); a stage doesn't count. A row
    // without a position is taken to stand there too, which gives (150, 244), whereas nextRowAfter
    // starts from (400, 400).
    const struct
    {
        const char *what;
        NewElement row;
        QList<SeatingElement> elements;
        QPointF position;
        double rotation;
    } cases[] = {
        {"after the only theatre row", theatre, {seatingRow("theater_row", "Row 1", 300, 500, 0)}, {300, 544}, 0},
        {"beside the section's turned rows", sectionB, sideways, {504, 70}, 90},
        {"a new section below the lowest row", sectionC, sideways, {100, 688}, 0},
        {"the first row", theatre, {seatingElement(QStringLiteral("stage"))}, {150, 200}, 0},
        {"after a row without a place", theatre, {seatingRow("theater_row", "Row 1", std::nullopt, std::nullopt)},
         {150, 244}, 0},
    };
    for (const auto &c : cases) {
        const NewElement row = placed(c.row, c.elements);
        EXPECT_EQ(row.position, c.position) << c.what;
        EXPECT_DOUBLE_EQ(row.rotation, c.rotation) << c.what;
    }
    EXPECT_EQ(newStage().position, QPointF(300, 50));
    EXPECT_EQ(newStage().capacity, 0);
    EXPECT_FALSE(newStage().metadata);
    // The number counts every element, not just tables: sideways holds four rows and no table, yet
    // the name is Table 5. Unlike the stage, the table comes without a position.
    const NewElement table = newTable(QStringLiteral("rect_table"), sideways);
    EXPECT_EQ(table.label, QStringLiteral("Table 5"));
    EXPECT_EQ(table.capacity, 8);
    EXPECT_FALSE(table.position);
}

TEST(SeatingLabels, InitialsNamesAndChips)
{
    // Several words give the initials of the first and the last, whatever the spacing. A single
    // word gives its first two characters untrimmed, so " noor" keeps its space and becomes " N".
    const struct
    {
        QString name;
        QString initials;
    } names[] = {{"  ada   de  lovelace ", "AL"}, {"noor", "NO"}, {" noor", " N"}, {"x", "X"}, {"", ""}, {"?", "?"}};
    for (const auto &c : names)
        EXPECT_EQ(initials(c.name), c.initials) << c.name.toStdString();

    // A label of blanks counts as missing, and the name falls back to the table number, then to
    // plain "Table". A label with text is returned as it stands, spaces included.
    SeatingElement table = seatingElement(QStringLiteral("round_table"), 6, QStringLiteral("  "));
    EXPECT_EQ(tableDisplayName(table), QStringLiteral("Table"));
    table.tableNumber = 7;
    EXPECT_EQ(tableDisplayName(table), QStringLiteral("Table 7"));
    table.label = QStringLiteral(" Garden ");
    EXPECT_EQ(tableDisplayName(table), QStringLiteral(" Garden "));
    EXPECT_EQ(tableSeatsText(table), QStringLiteral("6 seats"));
    table.capacity = 8;
    EXPECT_EQ(tableSeatsText(table), QStringLiteral("8 seats"));

    SeatingSeat seat;
    // The chip shows the display order as it is, else the zero-based position index plus one, so 4
    // shows as 5, and with neither it shows 1.
    seat.seatDisplayOrder = 7;
    EXPECT_EQ(seatChipText(seat, std::nullopt), QStringLiteral("7"));
    seat.seatDisplayOrder.reset();
    seat.positionIndex = 4;
    EXPECT_EQ(seatChipText(seat, std::nullopt), QStringLiteral("5"));
    seat.positionIndex.reset();
    EXPECT_EQ(seatChipText(seat, std::nullopt), QStringLiteral("1"));
    EXPECT_EQ(seatChipTooltip(seat, std::nullopt), QStringLiteral("\u2014"));
    SeatingAssignment nameless;
    // An assignment without a name is not the same as no assignment: the chip shows "?" instead of
    // a number, and the tooltip says Guest.
    EXPECT_EQ(seatChipText(seat, nameless), QStringLiteral("?"));
    seat.seatIdentifier = QStringLiteral("T1S2");
    EXPECT_EQ(seatChipTooltip(seat, nameless), QStringLiteral("Guest \u2014 T1S2"));
    nameless.guestName = QStringLiteral("Noor <b>Haddad</b>");
    EXPECT_EQ(seatChipTooltip(seat, nameless), QStringLiteral("Noor <b>Haddad</b> \u2014 T1S2"));

    using C = ChipColor;
    // Flags and results are matched by position. The second flag makes the first colour green,
    // ahead of the seatFill that the first flag gives alone; with neither it is clear. The fourth
    // flag gives amber at 2.5 in all three rows that set it, whatever the first two are. Alone,
    // the third flag gives green at 2 and the fifth primary at 3, so a change in the order of
    // these checks shows up here as a wrong colour or width.
    const struct
    {
        SeatChipState state;
        SeatChipLook look;
    } looks[] = {
        {{true, true, true, true, false}, {C::green, C::amber, 2.5, false, C::ground}},
        {{true, true, false, false, false}, {C::green, C::green, 1.5, false, C::ground}},
        {{true, false, true, true, false}, {C::seatFill, C::amber, 2.5, false, C::primary}},
        {{true, false, true, false, false}, {C::seatFill, C::primary, 1.5, false, C::primary}},
        {{false, false, true, true, false}, {C::clear, C::amber, 2.5, false, C::muted}},
        {{false, false, true, false, false}, {C::clear, C::green, 2, true, C::muted}},
        {{false, false, false, false, false}, {C::clear, C::chipOutline, 1.5, true, C::muted}},
        {{false, false, false, false, true}, {C::clear, C::primary, 3, true, C::muted}},
    };
    for (const auto &c : looks)
        EXPECT_EQ(seatChipLook(c.state), c.look);
}

} // namespace
} // namespace orvo::test
