#pragma once

// What a screen cuts at a window's size, read off its widgets: a one-line
// caption or a button whose text is wider than the room it has, a scroll
// area that scrolls sideways, controls that lie over one another, and
// pieces drawn on this turn where the layouts still queued would not leave them.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace orvo::test {

// The one-line captions and buttons inside `root` cut short, each with its
// text and the room it needs and has (word-wrapped and elided-by-design
// labels aside: a label whose object name ends in "Elided" says so).
inline QStringList cutTexts(const QWidget &root)
{
    QStringList cut;
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText
            || !label->pixmap().isNull() || label->objectName().endsWith(QLatin1String("Elided")))
            continue;
        int widest = 0;
        for (const QString &line : label->text().split(QLatin1Char('\n')))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        const int needs = widest + label->contentsMargins().left() + label->contentsMargins().right();
        if (needs > label->width() + 1)
            cut.append(QStringLiteral("\"%1\" needs %2 of %3").arg(label->text()).arg(needs).arg(label->width()));
    }
    for (const QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        if (button->sizeHint().width() > button->width() + 1)
            cut.append(QStringLiteral("[%1] needs %2 of %3").arg(button->text()).arg(button->sizeHint().width()).arg(button->width()));
    }
    return cut;
}

// The scroll areas inside `root` (and `root` itself) that scroll sideways.
inline QStringList sidewaysScrolls(const QWidget &root)
{
    QStringList found;
    QList<const QScrollArea *> areas;
    for (const QScrollArea *area : root.findChildren<QScrollArea *>())
        areas.append(area);
    if (const auto *self = qobject_cast<const QScrollArea *>(&root))
        areas.append(self);
    for (const QScrollArea *area : areas) {
        if (area->isVisible() && area->horizontalScrollBar()->isVisible())
            found.append(area->objectName().isEmpty() ? QString::fromLatin1(area->metaObject()->className()) : area->objectName());
    }
    return found;
}

// Visible buttons inside `root` that lie over one another (or over a caption
// that is not their own), each pair named.
inline QStringList overlappingControls(const QWidget &root)
{
    QStringList found;
    // What of each shows: clipped by the parts it sits in (a scrolled list's
    // rows out of its view show nothing).
    QList<const QWidget *> shown;
    QList<QRect> rects;
    for (const QWidget *w : root.findChildren<QWidget *>()) {
        if (!w->isVisible() || !(qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w)))
            continue;
        const QRect seen = w->visibleRegion().boundingRect();
        if (seen.isEmpty())
            continue;
        shown.append(w);
        rects.append(QRect(w->mapTo(&root, seen.topLeft()), seen.size()));
    }
    const auto name = [](const QWidget *w) {
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            return QStringLiteral("[%1]").arg(b->text().isEmpty() ? b->objectName() : b->text());
        return QStringLiteral("\"%1\"").arg(static_cast<const QLabel *>(w)->text());
    };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget *a = shown.at(i);
        if (!qobject_cast<const QAbstractButton *>(a))
            continue;
        const QRect ra = rects.at(i);
        for (qsizetype j = 0; j < shown.size(); ++j) {
            const QWidget *b = shown.at(j);
            if (a == b || a->isAncestorOf(b) || b->isAncestorOf(a) || (qobject_cast<const QAbstractButton *>(b) && j < i))
                continue;
            const QRect rb = rects.at(j);
            if (ra.intersected(rb).width() > 1 && ra.intersected(rb).height() > 1)
                found.append(name(a) + QStringLiteral(" over ") + name(b));
        }
    }
    return found;
}

// The pieces shown inside `root` that the layout requests still queued would
// move or resize, each with its place on this turn and where it settles. It
// runs those requests (every widget's: a piece shown asks its box), so the
// frame drawn now is compared with the settled one.
inline QStringList placedLate(const QWidget &root)
{
    // A window shown on this turn and not yet exposed draws its first frame
    // after what is queued now: its pieces are judged once it has drawn.
    const auto drawn = [](const QWidget *w) {
        const QWindow *handle = w->window()->windowHandle();
        return handle && handle->isExposed();
    };
    const auto places = [&root, &drawn] {
        QHash<const QWidget *, QRect> found;
        for (const QWidget *w : root.findChildren<QWidget *>()) {
            if (w->isVisible() && drawn(w))
                found.insert(w, QRect(w->mapTo(&root, QPoint()), w->size()));
        }
        return found;
    };
    const QHash<const QWidget *, QRect> now = places();
    // A box laid out anew can ask the one around it in turn.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto text = [](const std::optional<QRect> &r) {
        return r ? QStringLiteral("%1,%2 %3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height())
                 : QStringLiteral("hidden");
    };
    QStringList late;
    for (const auto &[w, settled] : places().asKeyValueRange()) {
        const std::optional<QRect> drawn = now.contains(w) ? std::optional(now.value(w)) : std::nullopt;
        if (drawn != settled) {
            QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
            // An unnamed piece (or one of Qt's own) is found by the nearest
            // box around it with a name of ours.
            const auto ours = [](const QWidget *b) {
                return !b->objectName().isEmpty() && !b->objectName().startsWith(QLatin1String("qt_"));
            };
            const QWidget *box = w->parentWidget();
            while (!ours(w) && box && box != &root && !ours(box))
                box = box->parentWidget();
            if (!ours(w) && box && box != &root)
                name += QStringLiteral(" in ") + box->objectName();
            late.append(QStringLiteral("%1: %2, then %3").arg(name, text(drawn), text(settled)));
        }
    }
    late.sort();
    return late;
}

// The box of what a widget draws: the pixels of its picture that stand out
// from the ground its top-left corner shows (empty when it draws nothing,
// as a mark or icon that failed to show).
inline QRect inkedBox(QWidget &widget)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    const QColor ground = image.pixelColor(0, 0);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            const int distance = std::abs(seen.red() - ground.red()) + std::abs(seen.green() - ground.green())
                + std::abs(seen.blue() - ground.blue());
            if (distance > 60)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace orvo::test
