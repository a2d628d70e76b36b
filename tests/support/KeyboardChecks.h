#pragma once

// What the keyboard table (KeyboardTable.h) looks at on one screen: which
// widgets are controls Tab must reach, the roles of what a stop does, the
// ring a stop shows (3:1 against the picture without the focus), Return on a
// push button, the accessible tree, the rounds of Tab, and the pictures.
#include "support/Await.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orvo::test {

namespace keyboard_detail {

// Parts of a stock control that its host stands for: the editor of a spin
// or combo box, a tab bar's scroll arrows, a scroll area's own bars.
inline bool isInnerPart(const QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    if (qobject_cast<const QScrollBar *>(&widget))
        return true;
    if (parent && (qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent)
                   || qobject_cast<const QTabBar *>(parent)))
        return true;
    return widget.objectName().startsWith(QLatin1String("qt_"));
}

// A widget an operator acts on or types into.
inline bool actsOrTakesInput(const QWidget &widget)
{
    if (qobject_cast<const QAbstractButton *>(&widget) || qobject_cast<const QAbstractSpinBox *>(&widget)
        || qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QAbstractItemView *>(&widget)
        || qobject_cast<const QTabBar *>(&widget))
        return true;
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
        return !edit->isReadOnly();
    if (const auto *area = qobject_cast<const QPlainTextEdit *>(&widget))
        return !area->isReadOnly();
    if (const auto *area = qobject_cast<const QTextEdit *>(&widget))
        return !area->isReadOnly();
    return qobject_cast<const QAbstractSlider *>(&widget) != nullptr;
}

// A widget that a shown sibling above it (or above one of its ancestors)
// covers whole: out of sight and out of the mouse's reach, so out of Tab's.
// What lets the mouse through (a ring's or a sheen's layer) covers nothing.
inline bool isCoveredWhole(const QWidget &widget, const QWidget &window)
{
    // What of the widget its ancestors leave in view, in the level's parent.
    QRect mine = widget.rect();
    for (const QWidget *level = &widget; level && level != &window; level = level->parentWidget()) {
        const QWidget *parent = level->parentWidget();
        if (!parent || level->isWindow())
            return false;
        mine = mine.translated(level->pos()) & parent->rect();
        if (mine.isEmpty())
            return false;
        bool above = false;
        for (const QObject *child : parent->children()) {
            if (child == level) {
                above = true;
                continue;
            }
            const auto *sibling = qobject_cast<const QWidget *>(child);
            if (above && sibling && !sibling->isWindow() && sibling->isVisible()
                && !sibling->testAttribute(Qt::WA_TransparentForMouseEvents) && sibling->geometry().contains(mine))
                return true;
        }
    }
    return false;
}

// A widget Tab must reach: shown, enabled, and either asking for Tab
// focus or a control (whose focus policy may wrongly refuse it).
inline bool expectsStop(const QWidget &widget, const QWidget &window)
{
    if (!widget.isVisibleTo(&window) || !widget.isEnabled() || isInnerPart(widget) || widget.focusProxy()
        || isCoveredWhole(widget, window))
        return false;
    return (widget.focusPolicy() & Qt::TabFocus) || actsOrTakesInput(widget);
}

// One segment of a group moved by the arrow keys (a segmented control, an
// exclusive set of radio buttons): Tab stops at the group once.
inline bool isGroupedChoice(const QWidget &widget, const QWidget &window)
{
    const auto *button = qobject_cast<const QAbstractButton *>(&widget);
    if (!button || !button->isCheckable() || (button->focusPolicy() & Qt::TabFocus))
        return false;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(&widget));
    if (!iface || iface->role() != QAccessible::RadioButton || !widget.parentWidget())
        return false;
    const QList<QAbstractButton *> siblings =
        widget.parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    return std::any_of(siblings.cbegin(), siblings.cend(), [&](const QAbstractButton *other) {
        return other != button && other->isVisibleTo(&window) && (other->focusPolicy() & Qt::TabFocus);
    });
}

inline QString accessibleName(QWidget &widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&widget);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

inline QString describe(QWidget &widget)
{
    QString text = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(widget.objectName());
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget); button && !button->text().isEmpty())
        text += QStringLiteral(" caption \"%1\"").arg(button->text());
    const QString name = accessibleName(widget);
    if (!name.isEmpty())
        text += QStringLiteral(" named \"%1\"").arg(name);
    if (!widget.toolTip().isEmpty())
        text += QStringLiteral(" tooltip \"%1\"").arg(widget.toolTip());
    const QWidget *owner = widget.parentWidget();
    for (int hops = 0; owner && hops < 3 && owner->objectName().isEmpty(); ++hops)
        owner = owner->parentWidget();
    if (owner && !owner->objectName().isEmpty())
        text += QStringLiteral(" in \"%1\"").arg(owner->objectName());
    return text;
}

// The roles of what a focus stop does: pressing, choosing, typing, moving
// through items. A panel, a group, a label or a picture that takes the
// focus reads as nothing one can act on.
inline bool isActingRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Table:
    case QAccessible::Cell:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::MenuItem:
    case QAccessible::HotkeyField:
        return true;
    default:
        return false;
    }
}

inline QString roleName(QAccessible::Role role)
{
    static const QHash<int, QString> names = {
        {QAccessible::Button, QStringLiteral("button")},
        {QAccessible::CheckBox, QStringLiteral("check box")},
        {QAccessible::RadioButton, QStringLiteral("radio button")},
        {QAccessible::ComboBox, QStringLiteral("combo box")},
        {QAccessible::ButtonMenu, QStringLiteral("menu button")},
        {QAccessible::ButtonDropDown, QStringLiteral("drop-down button")},
        {QAccessible::SpinBox, QStringLiteral("spin box")},
        {QAccessible::EditableText, QStringLiteral("text field")},
        {QAccessible::List, QStringLiteral("list")},
        {QAccessible::ListItem, QStringLiteral("list item")},
        {QAccessible::Table, QStringLiteral("table")},
        {QAccessible::PageTab, QStringLiteral("tab")},
        {QAccessible::Link, QStringLiteral("link")},
        {QAccessible::Client, QStringLiteral("panel")},
        {QAccessible::Pane, QStringLiteral("pane")},
        {QAccessible::Grouping, QStringLiteral("group")},
        {QAccessible::StaticText, QStringLiteral("label")},
        {QAccessible::Graphic, QStringLiteral("picture")},
    };
    return names.value(int(role), QString::number(int(role), 16).prepend(QStringLiteral("role 0x")));
}

// WCAG's relative luminance and contrast ratio of two opaque colours.
inline double luminance(QRgb rgb)
{
    // The ring checks read every pixel around every control: the 256 linear
    // values are worked out once, not a pow() per channel per pixel.
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> values{};
        for (int value = 0; value < 256; ++value) {
            const double c = value / 255.0;
            values[std::size_t(value)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return 0.2126 * linear[std::size_t(qRed(rgb))] + 0.7152 * linear[std::size_t(qGreen(rgb))]
        + 0.0722 * linear[std::size_t(qBlue(rgb))];
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How far past a control its ring may be drawn, and how far inside it (a
// capsule's round ends lie a few points in from its box).
inline constexpr int kRingOutside = 10;
inline constexpr int kRingInside = 6;

// Whether the focus shows around the control: between the picture without
// the focus and the one with it, pixels that differ by at least 3:1 run
// along each of its four sides (near the edge, inside or out), or, for a
// list or a text area, mark a band across it. `area` is the control's box
// in both pictures' coordinates.
inline QString ringFault(const QImage &focused, const QImage &unfocused, const QRect &area, bool itemView)
{
    const QRect bounds = focused.rect();
    auto changed = [&](int x, int y) {
        if (!bounds.contains(x, y))
            return false;
        return contrast(focused.pixel(x, y), unfocused.pixel(x, y)) >= 3.0;
    };
    int strong = 0;
    for (int y = 0; y < bounds.height(); ++y)
        for (int x = 0; x < bounds.width(); ++x)
            strong += changed(x, y) ? 1 : 0;
    if (strong == 0)
        return QStringLiteral("no focus ring: nothing changes by 3:1 when it takes the focus");
    // Along one side: the share of its middle positions that have a changed
    // pixel across the edge.
    auto sideCover = [&](bool horizontal, int edge, int inward) {
        const int from = horizontal ? area.left() : area.top();
        const int to = horizontal ? area.right() : area.bottom();
        const int margin = (to - from) / 10;
        int positions = 0;
        int covered = 0;
        for (int along = from + margin; along <= to - margin; along += 2) {
            ++positions;
            for (int across = -kRingOutside; across <= kRingInside; ++across) {
                const int at = edge + across * inward;
                if (horizontal ? changed(along, at) : changed(at, along)) {
                    ++covered;
                    break;
                }
            }
        }
        return positions ? double(covered) / positions : 1.0;
    };
    const double top = sideCover(true, area.top(), 1);
    const double bottom = sideCover(true, area.bottom(), -1);
    const double left = sideCover(false, area.left(), 1);
    const double right = sideCover(false, area.right(), -1);
    if (itemView) {
        if (std::max({top, bottom, left, right}) >= 0.6)
            return {};
        return QStringLiteral("no focus shown across it");
    }
    if (std::min({top, bottom, left, right}) >= 0.6)
        return {};
    return QStringLiteral("the focus does not ring it (sides covered at 3:1: top %1%, bottom %2%, left %3%, right %4%)")
        .arg(qRound(top * 100))
        .arg(qRound(bottom * 100))
        .arg(qRound(left * 100))
        .arg(qRound(right * 100));
}

// What shows a stop's focus: the stop, or the field around it that hands
// it its focus (a plate with an edit inside).
inline QWidget &ringOwner(QWidget &stop)
{
    QWidget *owner = &stop;
    while (owner->parentWidget() && !owner->isWindow() && owner->parentWidget()->focusProxy() == owner)
        owner = owner->parentWidget();
    // A choice of a group moved by the arrows: the ring runs round the group.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(owner);
    QAccessibleInterface *group = owner->parentWidget() ? QAccessible::queryAccessibleInterface(owner->parentWidget()) : nullptr;
    if (iface && group && iface->role() == QAccessible::RadioButton && group->role() == QAccessible::Grouping)
        owner = owner->parentWidget();
    return *owner;
}

// The part of the control the window shows: its box cut by each of its
// ancestors (a scroll area's viewport, a collapsed column).
inline QRect shownBox(QWidget &control, QWidget &window)
{
    QRect box(control.mapTo(&window, QPoint(0, 0)), control.size());
    for (QWidget *up = control.parentWidget(); up && up != &window; up = up->parentWidget())
        box &= QRect(up->mapTo(&window, QPoint(0, 0)), up->size());
    return box & window.rect();
}

// The item a widget that paints its items (a board of cards) says has the
// keyboard's focus, when it is one of its own: what a screen reader meets.
inline QAccessibleInterface *focusedItem(QWidget &widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&widget);
    if (!iface)
        return nullptr;
    QAccessibleInterface *item = iface->focusChild();
    if (!item || item == iface || item->object() || !item->isValid())
        return nullptr;
    // A painted item has no widget of its own and stands inside its painter.
    const QRect shown = item->rect();
    const QRect own(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    return shown.isValid() && own.intersects(shown) ? item : nullptr;
}

// The box a stop shows its focus round: a painted item's own, else the
// control's shown box.
inline QRect focusBox(QWidget &stop, QWidget &window)
{
    if (QAccessibleInterface *item = focusedItem(stop)) {
        const QRect global = item->rect();
        return QRect(window.mapFromGlobal(global.topLeft()), global.size()) & shownBox(stop, window);
    }
    return shownBox(stop, window);
}

// The part of the window a stop's ring is looked for in: the box it shows
// its focus round grown by the ring's reach.
inline QRect ringWindowArea(QWidget &stop, QWidget &window)
{
    const QRect box = focusBox(stop, window);
    if (box.isEmpty())
        return {};
    return box.adjusted(-kRingOutside - 2, -kRingOutside - 2, kRingOutside + 2, kRingOutside + 2)
        .intersected(window.rect());
}

// Lets the layouts a focus change asked for run to their end: a list that
// closes as its field loses the focus moves what lies below it, and each
// nested layout asks its parent on a later turn of the event loop.
inline void settleLayouts()
{
    for (int turn = 0; turn < 8; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

inline QImage grabArea(QWidget &window, const QRect &area)
{
    settleLayouts();
    return window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the focus looks like on one stop, in the theme shown now: a fault
// text, or empty; `picture` gets the focused crop.
inline QString stopRingFault(QWidget &focusedWidget, QWidget &window, QImage &picture)
{
    QPointer<QWidget> focused(&focusedWidget);
    QPointer<QWidget> stop(&ringOwner(focusedWidget));
    // Where the control stands once the focus change has moved the form.
    settleLayouts();
    if (!focused || !stop)
        return QStringLiteral("built again while the focus came and went: the focus is lost");
    // A stop brought into view (a board scrolling to its focused card) may
    // still move while the first picture is taken: taken again where it
    // came to rest.
    QRect area;
    for (int tries = 0; tries < 3 && focused && stop; ++tries) {
        area = ringWindowArea(*stop, window);
        if (area.isEmpty())
            return QStringLiteral("not on screen");
        picture = grabArea(window, area);
        if (!stop || ringWindowArea(*stop, window) == area)
            break;
    }
    // The box of what is focused now: a widget that paints its items (a
    // board of cards, not an item view, which keeps its current row) gets
    // the focus back on the same item, as a window coming back gives it
    // (Tab into it would start at its first).
    const QRect box = focusBox(*stop, window);
    const bool paintsItems = focusedItem(*stop) != nullptr && !qobject_cast<QAbstractItemView *>(focused.data());
    const char *rebuilt = "built again while the focus came and went: the focus is lost";
    if (!focused || !stop)
        return QString::fromLatin1(rebuilt);
    focused->clearFocus();
    const QImage unfocused = grabArea(window, area);
    if (!focused || !stop)
        return QString::fromLatin1(rebuilt);
    focused->setFocus(paintsItems ? Qt::ActiveWindowFocusReason : Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (!focused || !stop)
        return QString::fromLatin1(rebuilt);
    const QRect control(box.topLeft() - area.topLeft(), box.size());
    const bool itemView = qobject_cast<QAbstractItemView *>(focused.data())
                          || qobject_cast<QPlainTextEdit *>(focused.data()) || qobject_cast<QTextEdit *>(focused.data())
                          || box.height() > 120;
    const QString fault = ringFault(picture, unfocused, control, itemView);
    if (!fault.isEmpty()) {
        // Without the focus, then with it, for a look at what is missing.
        QImage pair(picture.width() * 2 + 4, picture.height(), QImage::Format_RGB32);
        pair.fill(Qt::magenta);
        QPainter painter(&pair);
        painter.drawImage(0, 0, unfocused);
        painter.drawImage(picture.width() + 4, 0, picture);
        painter.end();
        picture = pair;
    }
    return fault;
}

// A focused push button takes Return as it takes Space: the key is its own,
// not handed on to the screen around it. Nothing is pressed: its signals
// are blocked and the press let go before the key comes up.
inline bool takesReturn(QAbstractButton &button)
{
    class Catch : public QObject
    {
    public:
        bool handedOn = false;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The press decides; a release the button let go unpressed goes on.
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
                handedOn = handedOn || event->type() == QEvent::KeyPress;
                return true;
            }
            return false;
        }
    } catcher;
    QList<QWidget *> parents;
    for (QWidget *at = button.parentWidget(); at; at = at->isWindow() ? nullptr : at->parentWidget()) {
        at->installEventFilter(&catcher);
        parents.append(at);
    }
    {
        const QSignalBlocker quiet(&button);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(&button, &press);
        button.setDown(false);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(&button, &release);
    }
    for (QWidget *at : parents)
        at->removeEventFilter(&catcher);
    return !catcher.handedOn;
}

inline bool pushesLikeAButton(const QAbstractButton &button)
{
    return !button.isCheckable() && !qobject_cast<const QCheckBox *>(&button)
           && !qobject_cast<const QRadioButton *>(&button);
}

// Every element of the window's accessible tree.
inline void collectTree(QAccessibleInterface *iface, std::vector<QAccessibleInterface *> &into, int depth = 0)
{
    if (!iface || depth > 60 || into.size() > 40000)
        return;
    into.push_back(iface);
    const int count = iface->childCount();
    for (int i = 0; i < count; ++i)
        collectTree(iface->child(i), into, depth + 1);
}

// Presses Tab (or Shift+Tab) until the focus comes back to where it
// started; answers the stops in order, the first included. A press that
// leaves the focus where it was ends the round as a trap.
inline QList<QPointer<QWidget>> tabRound(QWidget &window, bool forward, int limit, QString &trap)
{
    QList<QPointer<QWidget>> stops;
    QPointer<QWidget> start = QApplication::focusWidget();
    if (!start)
        return stops;
    stops.append(start);
    int inner = 0;
    for (int press = 0; press < limit; ++press) {
        QPointer<QWidget> before = QApplication::focusWidget();
        const QString from = before ? describe(*before) : QStringLiteral("nothing");
        if (forward)
            QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
        else
            QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QWidget *after = QApplication::focusWidget();
        if (!after) {
            trap = QStringLiteral("the focus went nowhere from ") + from
                   + (before ? QString() : QStringLiteral(" (which was deleted)"));
            break;
        }
        if (after->window() != &window) {
            trap = QStringLiteral("the focus left the window for ") + describe(*after);
            break;
        }
        if (after == start)
            return stops;
        if (after == before) {
            // Between the painted items of one widget: the same stop, on.
            if (focusedItem(*after) && ++inner < 400) {
                --press;
                continue;
            }
            trap = QStringLiteral("Tab does not leave ") + describe(*after);
            break;
        }
        inner = 0;
        stops.append(after);
    }
    if (trap.isEmpty())
        trap = QStringLiteral("the focus never came back to where it started");
    return stops;
}

// Focuses a stop as Tab brought it there: its scroll areas show it.
inline void focusAsTabDoes(QWidget &stop)
{
    stop.setFocus(Qt::TabFocusReason);
    for (QWidget *up = stop.parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            area->ensureWidgetVisible(&stop);
    }
    QCoreApplication::processEvents();
}

// The stops in Tab's order, each with its reading, and how many controls
// the window holds, under screenshots/keyboard/<row>.txt.
inline void saveStopList(const QString &name, const QList<QPointer<QWidget>> &stops, qsizetype controls)
{
    QStringList lines{QStringLiteral("%1 stops for %2 controls").arg(stops.size()).arg(controls)};
    for (const QPointer<QWidget> &stop : stops) {
        if (!stop)
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(stop);
        lines.append(QStringLiteral("%1\t%2\t%3")
                         .arg(iface ? iface->text(QAccessible::Name) : QString(),
                              iface ? roleName(iface->role()) : QString(),
                              QString::fromLatin1(stop->metaObject()->className())));
    }
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/keyboard"));
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(name + QStringLiteral(".txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

inline void saveStopSheet(const QString &name, const QList<QImage> &pictures)
{
    if (pictures.isEmpty())
        return;
    const int cell = 220;
    const int columns = 6;
    const int rows = int((pictures.size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * (cell / 2), QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QImage shown = pictures.at(i).scaled(cell - 4, cell / 2 - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(int(i % columns) * cell + 2, int(i / columns) * (cell / 2) + 2, shown);
    }
    painter.end();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/keyboard"));
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (screenshotMayBeSaved(file)) {
        EXPECT_TRUE(writeScreenshot(sheet, file)) << file.toStdString();
    }
}

} // namespace keyboard_detail

} // namespace orvo::test
