// The seating canvas with a room of 60 round tables of 10 seats (half the
// seats taken), shown offscreen at 1280 by 800 with the whole room in view:
// - full repaint: every table, caption and seat chip painted again;
// - zoom step: one step of the zoom buttons (alternately in and out), the
//   view re-scaled about its centre and painted.
// The budget for both is one frame, 16 ms.

#include "events/seating/SeatingGeometry.h"
#include "events/seating/SeatingLabels.h"
#include "events/views/seating/SeatingCanvas.h"

#include <QApplication>
#include <QPixmap>

#include "ScrollBench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

// Builds a fixed room, loads it into a shown canvas fitted to the window, then times how long that
// canvas takes to paint itself into a pixmap. Each benchmark constructs its own canvas before its
// loop, so setup stays out of the frame figures. The empty variant swaps the content for nothing
// and gives a floor to hold the full repaint against. Frames pass through FrameTimes, which
// reports only after the loop because it sorts what it collected.
SeatingCanvasContent seatingBenchRoom()
{
    SeatingCanvasContent content;
    for (int t = 0; t < 60; ++t) {
        SeatingElement table;
        table.id = QUuid::createUuid();
        table.elementType = QStringLiteral("round_table");
        table.label = QStringLiteral("Table %1").arg(t + 1);
        table.capacity = 10;
        // Ten tables to a row, six rows, 240 apart: table 0 sits at (100, 100) and table 59 at
        // (2260, 1300).
        table.positionX = 100 + (t % 10) * 240;
        table.positionY = 100 + (t / 10) * 240;
        QList<SeatingSeat> seats;
        for (int s = 0; s < 10; ++s) {
            SeatingSeat seat;
            seat.id = QUuid::createUuid();
            seat.positionIndex = s;
            seat.seatIdentifier = QStringLiteral("T%1S%2").arg(t + 1).arg(s + 1);
            seats.append(seat);
            // Even seats are taken, 0 to 8, so each table has five guests and the room 300.
            if (s % 2 == 0) {
                SeatingAssignment assignment;
                assignment.seatId = seat.id;
                assignment.guestId = QUuid::createUuid();
                assignment.guestName = QStringLiteral("Guest %1 Name%2").arg(t).arg(s);
                content.assignmentsBySeat.insert(seat.id, assignment);
            }
        }
        table.seats = seats;
        content.elements.append(table);
    }
    return content;
}

struct SeatingBenchCanvas
{
    SeatingCanvas canvas;
    double fitZoom = 1;

    SeatingBenchCanvas()
    {
        canvas.resize(1280, 800);
        canvas.setContent(seatingBenchRoom());
        canvas.show();
        // The fit is worked out for the same 1280 by 800 the canvas was resized to; change both
        // together. The zoom is set before the scroll because the origin belongs to that zoom.
        const std::optional<seating::FitResult> fit =
            seating::fitBounds(seating::layoutBounds(canvas.content().elements), QSizeF(1280, 800));
        fitZoom = fit->zoom;
        canvas.setZoom(fitZoom);
        canvas.scrollToOrigin(fit->origin, false);
        // Lets the events queued by show() run now rather than inside the first timed frame.
        QApplication::processEvents();
    }
};

void BM_SeatingEmptyRepaint(benchmark::State &state)
{
    SeatingBenchCanvas bench;
    bench.canvas.setContent({});
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        // grab() paints synchronously, so the whole paint falls between start() and stop(). The
        // pixmap is freed at the end of the iteration, after stop().
        QPixmap frame = bench.canvas.viewport()->grab();
        benchmark::DoNotOptimize(frame);
        frames.stop();
    }
    frames.report(state);
}
BENCHMARK(BM_SeatingEmptyRepaint)->Unit(benchmark::kMillisecond);

void BM_SeatingFullRepaint(benchmark::State &state)
{
    SeatingBenchCanvas bench;
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        QPixmap frame = bench.canvas.viewport()->grab();
        benchmark::DoNotOptimize(frame);
        frames.stop();
    }
    frames.report(state);
    state.counters["zoom"] = bench.fitZoom;
}
BENCHMARK(BM_SeatingFullRepaint)->Unit(benchmark::kMillisecond);

void BM_SeatingZoomStep(benchmark::State &state)
{
    SeatingBenchCanvas bench;
    bool in = true;
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        // The zoom is read back each time, so a step starts from where the last one left the
        // canvas. Turning in and out by turns keeps it from running off to one end of the zoom
        // range.
        const double zoom = bench.canvas.zoom();
        bench.canvas.setZoom(in ? seating::zoomedIn(zoom) : seating::zoomedOut(zoom));
        in = !in;
        QPixmap frame = bench.canvas.viewport()->grab();
        benchmark::DoNotOptimize(frame);
        frames.stop();
    }
    frames.report(state);
}
BENCHMARK(BM_SeatingZoomStep)->Unit(benchmark::kMillisecond);

} // namespace
