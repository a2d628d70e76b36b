/*
 * Checks the geometry behind a seating plan: how large each element is drawn, where its seats,
 * centre and bounding box fall, and how the view fits, zooms, scrolls and draws its grid. The
 * elements come from the helpers in SeatingTestElements.h and are altered in place where a case
 * needs a size, position or rotation. The tests share no state, so their order doesn't matter.
 * Several of them rest on the same drawing lengths, so changing one of those moves expected
 * numbers in more than one test.
 */
#include "events/seating/SeatingGeometry.h"
#include "events/seating/SeatingTestElements.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvo::test {
namespace {

using namespace seating;

TEST(SeatingGeometry, ElementKindsAndRows)
{
    struct Case
    {
        std::optional<QString> type;
        ElementKind kind;
        bool row;
    };
    // A missing type counts as a round table, while a type that matches nothing falls back to the
    // row kind. isRowElement is stricter and case-sensitive: "Row" has the row kind, yet it isn't
    // a row element.
    const Case cases[] = {
        {QStringLiteral("round_table"), ElementKind::roundTable, false},
        {std::nullopt, ElementKind::roundTable, false},
        {QStringLiteral("rect_table"), ElementKind::rectTable, false},
        {QStringLiteral("stage"), ElementKind::stage, false},
        {QStringLiteral("runway_row"), ElementKind::row, true},
        {QStringLiteral("theater_row"), ElementKind::row, true},
        {QStringLiteral("row"), ElementKind::row, true},
        {QStringLiteral("Row"), ElementKind::row, false},
        {QStringLiteral("theater_row_x"), ElementKind::row, false},
        {QStringLiteral("Round_Table"), ElementKind::row, false},
    };
    for (const Case &c : cases) {
        const SeatingElement element = seatingElement(c.type);
        EXPECT_EQ(elementKind(element), c.kind) << c.type.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(isRowElement(element), c.row) << c.type.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(SeatingGeometry, TableSizes)
{
    // Seats are split over two sides, rounded up. The lengths fit 38 a seat plus 20, with 100 as
    // the least: three a side give 3 * 38 + 20 = 134, while one a side gives 58 and is raised to
    // 100.
    const struct
    {
        qint64 seats;
        qint64 perSide;
        double length;
    } rects[] = {{0, 0, 100}, {1, 1, 100}, {2, 1, 100}, {5, 3, 134}, {6, 3, 134}, {8, 4, 172}, {11, 6, 248}};
    for (const auto &c : rects) {
        EXPECT_EQ(rectTableDimensions(c.seats).seatsPerSide, c.perSide) << c.seats;
        EXPECT_DOUBLE_EQ(rectTableDimensions(c.seats).length, c.length) << c.seats;
    }
    // The radii fit 34 units of circumference a seat plus 4, with 36 as the least: five seats come
    // to 31.06 and stay at 36, six come to 32.47 + 4 = 36.47.
    EXPECT_DOUBLE_EQ(roundTableRadius(0), 36);
    EXPECT_DOUBLE_EQ(roundTableRadius(1), 36);
    EXPECT_DOUBLE_EQ(roundTableRadius(5), 36);
    EXPECT_NEAR(roundTableRadius(6), 36.47, 0.01);
    EXPECT_NEAR(roundTableRadius(8), 47.29, 0.01);
}

// What an element covers, seats and labels included, is what the canvas
// draws: the outer edges of the seat chips, the label pill and the "+".
TEST(SeatingGeometry, ExtentsFollowTheDrawing)
{
    struct Case
    {
        const char *what;
        SeatingElement element;
        Extents extents;
    };
    SeatingElement stage = seatingElement(QStringLiteral("stage"), 4);
    SeatingElement wideStage = seatingElement(QStringLiteral("stage"));
    wideStage.width = 360;
    wideStage.height = 70;
    const double r8 = roundTableRadius(8);
    // A round table keeps its margin of 36 even without seats, but a rectangular one gets 34 only
    // where a seat sits: a single side seat goes on top, so minY is -34 and maxY stays 80. End
    // seats leave the count before the length is worked out, so six seats with two ends have four
    // at the sides and a body of 100. A row's x counts from its first seat's centre, which puts
    // the label pill at negative x.
    const Case cases[] = {
        {"round, no seats", seatingElement(QStringLiteral("round_table"), 0), {-36, 108, -36, 108}},
        {"round, five seats", seatingElement(QStringLiteral("round_table"), 5), {-36, 108, -36, 108}},
        {"round, eight seats", seatingElement(QStringLiteral("round_table"), 8), {-36, 2 * r8 + 36, -36, 2 * r8 + 36}},
        {"round, no type", seatingElement(std::nullopt, 8), {-36, 2 * r8 + 36, -36, 2 * r8 + 36}},
        {"rect, four seats", seatingRect(4, 0), {0, 100, -34, 114}},
        {"rect, ten side seats", seatingRect(10, 0), {0, 210, -34, 114}},
        {"rect, two ends of six", seatingRect(6, 2), {-34, 134, -34, 114}},
        {"rect, one end of five", seatingRect(5, 1), {0, 134, -34, 114}},
        {"rect, two ends of one", seatingRect(1, 2), {0, 134, 0, 80}},
        {"rect, an end without seats", seatingRect(0, 1), {0, 100, 0, 80}},
        {"rect, one side seat", seatingRect(1, 0), {0, 100, -34, 80}},
        {"stage without size", stage, {0, 200, 0, 60}},
        {"stage with size", wideStage, {0, 360, 0, 70}},
        {"row, five letters, ten seats", seatingElement(QStringLiteral("theater_row"), 10, QStringLiteral("Row 5")),
         {-85, 368, -14, 14}},
        {"row, nothing", seatingElement(QStringLiteral("row"), 0), {-66, 16, -14, 14}},
        {"unknown type as a row", seatingElement(QStringLiteral("Round_Table"), 1), {-66, 44, -14, 14}},
    };
    for (const Case &c : cases) {
        const Extents e = elementExtents(c.element);
        EXPECT_NEAR(e.minX, c.extents.minX, 1e-9) << c.what;
        EXPECT_NEAR(e.maxX, c.extents.maxX, 1e-9) << c.what;
        EXPECT_NEAR(e.minY, c.extents.minY, 1e-9) << c.what;
        EXPECT_NEAR(e.maxY, c.extents.maxY, 1e-9) << c.what;
    }
}

TEST(SeatingGeometry, CentresAndSeatPlaces)
{
    // A labelled row of ten: the pill is 45 wide and the drawing's centre 148.5
    // right of the origin, the first seat's centre.
    const SeatingElement row = seatingElement(QStringLiteral("runway_row"), 10, QStringLiteral("A-A"));
    // The pill fits 7 a letter plus 24. The drawing runs from -71 to 368, which gives the width
    // 439 and the centre (368 - 71) / 2 = 148.5.
    EXPECT_DOUBLE_EQ(rowLayout(row, false).pillWidth, 45);
    EXPECT_DOUBLE_EQ(rowLayout(row, false).width, 439);
    EXPECT_DOUBLE_EQ(rowCentreOffset(row), 148.5);
    EXPECT_DOUBLE_EQ(rowCentreOffset(seatingElement(QStringLiteral("row"), 0)), -25);
    EXPECT_DOUBLE_EQ(rowCentreOffset(seatingElement(QStringLiteral("stage"), 0)), 0);
    EXPECT_DOUBLE_EQ(rowLayout(row, false).seatX.first(), 0);
    // Locked: no "+", 30 narrower about the same centre.
    EXPECT_DOUBLE_EQ(rowLayout(row, true).width, 409);
    // Losing 30 on the right about a fixed centre shifts the rest by half of that, so the first
    // seat moves from 0 to 15.
    EXPECT_DOUBLE_EQ(rowLayout(row, true).seatX.first(), 15);
    EXPECT_FALSE(rowLayout(row, true).addButtonX);

    // Round tables: seat 0 straight above the centre, seat 2 of 8 to the right.
    const QList<QPointF> round = seatCentres(seatingElement(QStringLiteral("round_table"), 8), false);
    const double ring = roundTableRadius(8) + 22;
    EXPECT_NEAR(round[0].x(), 0, 1e-9);
    EXPECT_NEAR(round[0].y(), -ring, 1e-9);
    EXPECT_NEAR(round[2].x(), ring, 1e-9);
    EXPECT_NEAR(round[2].y(), 0, 1e-9);

    // A rectangular table of six: three on top, three below, at the insets.
    const QList<QPointF> six = seatCentres(seatingRect(6, 0), false);
    ASSERT_EQ(six.size(), 6);
    // Places are relative to the table's centre: a length of 134 has a half of 67, and an inset of
    // 14 leaves 53.
    EXPECT_DOUBLE_EQ(six[0].x(), -53);
    EXPECT_DOUBLE_EQ(six[2].x(), 53);
    EXPECT_DOUBLE_EQ(six[0].y(), -60);
    EXPECT_DOUBLE_EQ(six[3].y(), 60);
    // With two end seats the fifth sits at the right end, the sixth at the left.
    const SeatingElement ends = seatingRect(6, 2);
    // The ends take the last seats of the list, right before left. The four that remain give a
    // body of 100, so the end seats lie 50 + 20 = 70 from the centre.
    const RectTableSeats split = splitRectTableSeats(ends);
    EXPECT_EQ(split.sideCount(), 4);
    EXPECT_EQ(split.rightEnd->id, (*ends.seats)[4].id);
    EXPECT_EQ(split.leftEnd->id, (*ends.seats)[5].id);
    const QList<QPointF> endPlaces = seatCentres(ends, false);
    EXPECT_EQ(endPlaces[4], QPointF(70, 0));
    EXPECT_EQ(endPlaces[5], QPointF(-70, 0));
    // One seat on a side sits at the left inset.
    const QList<QPointF> single = seatCentres(seatingRect(1, 0), false);
    EXPECT_DOUBLE_EQ(single[0].x(), 14 - 50);

    // Tables turn about their origin, clockwise for positive angles.
    SeatingElement turned = seatingElement(QStringLiteral("round_table"), 3);
    turned.positionX = 100;
    turned.positionY = 200;
    EXPECT_EQ(elementCentre(turned), QPointF(136, 236));
    turned.rotation = 90;
    // The centre is (36, 36) from the origin. With y downwards a quarter turn makes that (-36,
    // 36), hence 100 - 36 and 200 + 36.
    EXPECT_NEAR(elementCentre(turned).x(), 64, 1e-9);
    EXPECT_NEAR(elementCentre(turned).y(), 236, 1e-9);
    // A table's body is centred on its side seats, the same count its extents use.
    EXPECT_EQ(elementLocalCentre(seatingRect(6, 2)), QPointF(50, 40));
    // Missing positions are drawn at (400, 400); a row's centre ignores its turn.
    SeatingElement lost = seatingElement(QStringLiteral("row"), 0);
    lost.rotation = 90;
    EXPECT_EQ(elementCentre(lost), QPointF(375, 400));
}

TEST(SeatingGeometry, LayoutBounds)
{
    EXPECT_FALSE(layoutBounds({}));
    SeatingElement stage = seatingElement(QStringLiteral("stage"));
    EXPECT_EQ(*layoutBounds({stage}), QRectF(QPointF(400, 400), QPointF(600, 460)));
    stage.rotation = 90;
    const QRectF turned = *layoutBounds({stage});
    EXPECT_NEAR(turned.left(), 340, 1e-9);
    EXPECT_NEAR(turned.top(), 400, 1e-9);
    EXPECT_NEAR(turned.right(), 400, 1e-9);
    EXPECT_NEAR(turned.bottom(), 600, 1e-9);
    // Rows turn about the centre of their drawing.
    SeatingElement row = seatingElement(QStringLiteral("row"), 0);
    row.positionX = 1000;
    row.positionY = 1000;
    row.rotation = 90;
    const QRectF rowBox = *layoutBounds({row});
    // Turning about the drawing's centre leaves that centre in place and swaps the 82 by 28 sides.
    // The stage above swings about its origin instead, so the two need different handling.
    EXPECT_NEAR(rowBox.center().x(), 1000 - 25, 1e-9);
    EXPECT_NEAR(rowBox.width(), 28, 1e-9);
    EXPECT_NEAR(rowBox.height(), 82, 1e-9);
}

TEST(SeatingGeometry, FitZoomAndScroll)
{
    struct Case
    {
        const char *what;
        QRectF bounds;
        QSizeF canvas;
        double zoom;
    };
    // The expected zooms pad the content by 80 on each side, count a canvas below 800 by 500 as
    // that size and keep a tenth free. Content of no size thus becomes 160 by 160, and min(800 /
    // 160, 500 / 160) * 0.9 = 2.8125.
    const Case cases[] = {
        {"content wider than a small canvas", QRectF(0, 0, 1000, 500), QSizeF(600, 400),
         std::min(800.0 / 1160, 500.0 / 660) * 0.9},
        {"content of no size", QRectF(300, 300, 0, 0), QSizeF(100, 100), 2.8125},
        {"huge content is floored", QRectF(0, 0, 40000, 40000), QSizeF(1200, 800), 0.25},
        {"a big canvas", QRectF(0, 0, 400, 300), QSizeF(2000, 1200), std::min(2000.0 / 560, 1200.0 / 460) * 0.9},
    };
    for (const Case &c : cases) {
        const std::optional<FitResult> fit = fitBounds(c.bounds, c.canvas);
        ASSERT_TRUE(fit) << c.what;
        EXPECT_NEAR(fit->zoom, c.zoom, 1e-9) << c.what;
    }
    EXPECT_FALSE(fitBounds(std::nullopt, QSizeF(800, 500)));
    const FitResult centred = *fitBounds(QRectF(1000, 1000, 200, 200), QSizeF(1000, 700));
    EXPECT_NEAR(centred.origin.x(), 1100 * centred.zoom - 500, 1e-9);
    EXPECT_NEAR(centred.origin.y(), 1100 * centred.zoom - 350, 1e-9);

    // The origin runs from 0 to document minus viewport, here 3900 - 700 = 3200. For a document
    // smaller than the viewport that limit is negative, and 0 has to win.
    EXPECT_EQ(clampScrollOrigin(QPointF(-50, 10000), QSizeF(5200, 3900), QSizeF(1000, 700)), QPointF(0, 3200));
    EXPECT_EQ(clampScrollOrigin(QPointF(50, 50), QSizeF(500, 400), QSizeF(1000, 700)), QPointF(0, 0));
    // Zooming keeps the canvas point under the viewport's centre there.
    const QPointF before(1000, 800);
    // The middle shows (1400, 1100) at zoom 1. At zoom 2 that point lies at (2800, 2200), so the
    // origin becomes (2400, 1900).
    const QPointF after = anchoredOrigin(before, QSizeF(800, 600), 1.0, 2.0);
    EXPECT_EQ((after + QPointF(400, 300)) / 2.0, before + QPointF(400, 300));
}

TEST(SeatingGeometry, ZoomSteps)
{
    QStringList out;
    double zoom = 1.0;
    for (int i = 0; i < 9; ++i) {
        zoom = zoomedOut(zoom);
        out.append(zoomPercentText(zoom));
    }
    EXPECT_EQ(out, (QStringList{"90%", "80%", "70%", "60%", "50%", "40%", "30%", "25%", "25%"}));
    zoom = 1.0;
    for (int i = 0; i < 20; ++i)
        zoom = zoomedIn(zoom);
    // Twenty steps of a tenth only just reach 300%, and the text cuts fractions off instead of
    // rounding, so a little floating-point drift would read 299% here.
    EXPECT_EQ(zoomPercentText(zoom), QStringLiteral("300%"));
    EXPECT_EQ(zoomPercentText(0.379), QStringLiteral("37%"));
    EXPECT_DOUBLE_EQ(pinchZoom(2.9, 0.5), 3.0);
    EXPECT_DOUBLE_EQ(pinchZoom(0.3, -0.5), 0.25);
    EXPECT_DOUBLE_EQ(clampZoom(5), 3.0);
    EXPECT_DOUBLE_EQ(clampZoom(0.1), 0.25);
    // NaN compares false with both limits, so a plain clamp would let it through.
    EXPECT_DOUBLE_EQ(clampZoom(std::nan("")), 1.0);
}

TEST(SeatingGeometry, GridLines)
{
    // Zoom scales the spacing but not the number of lines. At 40 apart, a width of 5200 has 130 +
    // 1 lines, the last on the edge; a height of 3900 has 97 + 1, the last at 3880.
    for (double zoom : {0.25, 0.5, 1.0, 2.0, 3.0}) {
        const QSizeF document = documentSize(zoom);
        EXPECT_EQ(gridLines(document.width(), zoom).size(), 131) << zoom;
        EXPECT_EQ(gridLines(document.height(), zoom).size(), 98) << zoom;
    }
    EXPECT_EQ(documentSize(0.25), QSizeF(1300, 975));
    EXPECT_DOUBLE_EQ(gridLines(975, 0.25)[1], 10);
    EXPECT_DOUBLE_EQ(gridLines(3900, 1).last(), 3880);
}

TEST(SeatingGeometry, QuarterTurns)
{
    // Halfway goes up to the next quarter, so 45 gives 90, and 315 gives a full turn, returned as
    // 0. Angles outside one turn are wrapped: -90 becomes 270.
    const struct
    {
        std::optional<double> rotation;
        double snapped;
    } cases[] = {{std::nullopt, 0}, {0, 0},     {44.9, 0},  {45, 90},   {100, 90},  {134.9, 90}, {135, 180},
                 {224, 180},        {225, 270}, {314, 270}, {315, 0},   {-90, 270}, {450, 90},   {-1, 0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(snappedQuarterTurn(c.rotation), c.snapped) << c.rotation.value_or(-999);
}

} // namespace
} // namespace orvo::test
