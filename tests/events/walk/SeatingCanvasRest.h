#pragma once

// The seating canvas at rest, for the seating walks: a first open puts its
// viewport in place (the remembered one, or a fit scrolled to, animated) a
// moment after the canvas came on screen, whatever is still out on the
// network; a step judged while that runs would take the move for its own.
// And a table clicked on it where the operator sees one.

#include "events/walk/EventsScreenWalk.h"

#include "events/seating/SeatingGeometry.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingEditorView.h"
#include "support/Await.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace orvo::test {

// Until the canvas of `editor()` stands still (no animation, the same scroll
// for longer than the fit's pause before it scrolls), or is at `at`.
inline void untilSeatingCanvasAt(const std::function<SeatingEditorView *()> &editor, std::optional<QPoint> at)
{
    const auto scroll = [&]() -> std::optional<QPoint> {
        SeatingEditorView *view = editor();
        if (!view)
            return std::nullopt;
        return QPoint(view->canvas()->horizontalScrollBar()->value(), view->canvas()->verticalScrollBar()->value());
    };
    QElapsedTimer still;
    std::optional<QPoint> last;
    waitUntil(
        [&] {
            SeatingEditorView *view = editor();
            if (!view)
                return true;
            const QList<QVariantAnimation *> moving = view->canvas()->findChildren<QVariantAnimation *>();
            const bool animating = std::any_of(moving.cbegin(), moving.cend(), [](const QVariantAnimation *animation) {
                return animation->state() == QAbstractAnimation::Running;
            });
            if (animating || scroll() != last) {
                last = scroll();
                still.invalidate();
                return false;
            }
            if (at)
                return scroll() == at;
            if (!still.isValid())
                still.start();
            return still.elapsed() >= 120;
        },
        std::chrono::milliseconds(1500));
}

// Until the editor's first viewport is in place and its canvas at rest.
inline void untilSeatingFirstViewport(const std::function<SeatingEditorView *()> &editor)
{
    waitUntil(
        [&] {
            SeatingEditorView *view = editor();
            return !view || view->mainArea() != QLatin1String("canvas")
                || (view->model().hasRestoredCanvasState() && !view->model().isRestoringCanvas());
        },
        std::chrono::milliseconds(1500));
    untilSeatingCanvasAt(editor, std::nullopt);
}

// What a click on a table drawn at random met.
enum class SeatingTableClick {
    noTable,    // the plan has none
    notReached, // the drawn one is off the canvas's visible part, or the click met something over it
    clicked,
};

// A table of the editor's plan drawn at random and clicked at its centre,
// only where the operator sees it: not past the canvas's edge nor cut off by
// what holds it.
inline SeatingTableClick clickSeatingTable(SeatingEditorView &view, WalkRandom &random)
{
    QList<SeatingElement> tables;
    for (const SeatingElement &element : view.model().elements()) {
        if (element.elementType.value_or(QString()).endsWith(QLatin1String("_table")))
            tables.append(element);
    }
    if (tables.isEmpty())
        return SeatingTableClick::noTable;
    const SeatingElement table = tables.at(random.below(int(tables.size())));
    const QPoint at = view.canvas()->mapFromScene(seating::elementCentre(table));
    if (!view.canvas()->viewport()->visibleRegion().contains(at) || !screen_walk::click(view.canvas()->viewport(), at))
        return SeatingTableClick::notReached;
    QCoreApplication::processEvents();
    return SeatingTableClick::clicked;
}

} // namespace orvo::test
