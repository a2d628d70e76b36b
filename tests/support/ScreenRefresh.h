#pragma once

#include "design/table/PaintedTable.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTextDocument>
#include <QTextEdit>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QWidget>

#include "support/ServedRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

namespace orvo::test {

// What the operator is in the middle of on a screen: the widget they type in
// (its caret mid-text and a selection), the menu they opened, the scroll area
// they moved, whatever holds the keyboard focus, a drag in progress and a
// list of choices they are picking from (a field's mention list). A row
// leaves out what its screen does not have.
struct ScreenWork
{
    QPointer<QWidget> edit; // a QLineEdit or a QPlainTextEdit
    QPointer<QMenu> menu;
    QPointer<QAbstractScrollArea> scroll;
    std::function<bool()> dragging;
    // The list is open on the same choice, the text and caret under it as
    // they were (a list open over a selection cannot be, so `edit` stays
    // empty for such a row).
    std::function<bool()> choosing = {};
    // What else the operator set on the screen and expects to find again (a
    // week turned to, a source switched off, a line selected, a page, a
    // pause), read back as text; empty for none.
    std::function<QString()> kept = {}; // a default, so rows that leave it out need not name it
};

// One screen as the refresh table runs it: how it is put to work, then the
// three things it receives: (a) a read that changes nothing, (b) a change to
// another record, (c) the operator's own write coming back. Each step runs
// to its end (answers awaited); `changed` reads what (b) and (c) changed on
// screen, so the row checks that it updated.
struct ScreenRefreshRow
{
    const char *name;
    // The screen's root widget, shown.
    std::function<QWidget *()> show;
    std::function<ScreenWork(QWidget &screen)> work;
    std::function<void()> unchanged;
    std::function<void()> otherRecord;
    std::function<void()> ownWrite;
    // What the other record's change and the own write show, once shown.
    std::function<bool(QWidget &screen)> showsOtherRecord;
    std::function<bool(QWidget &screen)> showsOwnWrite;
    // Whether (a)'s answer reached the screen's store (its answer taken, its
    // stamp moved); empty when the stand-in's serving the read is all a row
    // can see.
    std::function<bool()> unchangedReached = {};
    // The screen builds most of itself again for (b) or (c), for a fault of
    // its owner's code: said, not failed, until the owner fixes it and
    // removes the text.
    const char *rebuildsOnChange = nullptr;
    // The screen moves a view left near its end for a reason of its own (not
    // a piece shown late): says why; the table then leaves the scroll where
    // the row's work put it and lays nothing out ahead of the queued shows.
    const char *movesNearItsEnd = nullptr;
};

namespace screen_refresh_detail {

// Where a widget sits under the screen: class, name and place among its
// parent's children, up to the screen.
inline QString widgetPath(const QWidget &widget, const QWidget &screen)
{
    QStringList parts;
    for (const QWidget *at = &widget; at && at != &screen; at = at->parentWidget()) {
        const QWidget *parent = at->parentWidget();
        const qsizetype index = parent ? parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).indexOf(at) : 0;
        parts.prepend(QStringLiteral("%1 %2#%3").arg(QString::fromLatin1(at->metaObject()->className()), at->objectName())
                          .arg(index));
    }
    return parts.join(QLatin1Char('/'));
}

// What the operator set on the screen's own controls, found there whatever a
// row names: each list's current item and selection, each picker's choice
// and whether its popup is open, and whether each text field can still undo.
inline QStringList controlState(const QWidget &screen)
{
    QStringList state;
    for (QWidget *widget : screen.findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        QString value;
        if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            // A painted table's rows are its records by id: one that a
            // colleague's new row moved down is still the same item.
            const bool byId = qobject_cast<PaintedRowList *>(view) != nullptr;
            const auto item = [byId](const QModelIndex &index) {
                return byId ? index.data(kTableRowIdRole).toString()
                            : QStringLiteral("%1:%2").arg(index.row()).arg(index.column());
            };
            const QModelIndex current = view->currentIndex();
            QStringList selected;
            if (view->selectionModel()) {
                for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
                    selected.append(item(index));
            }
            selected.sort();
            if (!current.isValid() && selected.isEmpty())
                continue;
            value = QStringLiteral("current %1, selected %2")
                        .arg(current.isValid() ? item(current) : QStringLiteral("-1:-1"))
                        .arg(selected.join(QLatin1Char(' ')));
        } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
            value = QStringLiteral("choice %1%2").arg(box->currentIndex()).arg(box->view() && box->view()->isVisible() ? ", open" : "");
        } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            if (!line->isUndoAvailable())
                continue;
            value = QStringLiteral("can undo");
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
            if (!plain->document()->isUndoAvailable())
                continue;
            value = QStringLiteral("can undo");
        } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
            if (!rich->document()->isUndoAvailable())
                continue;
            value = QStringLiteral("can undo");
        } else {
            continue;
        }
        state.append(widgetPath(*widget, screen) + QStringLiteral(" = ") + value);
    }
    return state;
}

} // namespace screen_refresh_detail

// Everything the operator's work consists of, read back.
struct ScreenWorkShot
{
    QString text;
    int caret = -1;
    int selectionStart = -1;
    int selectionLength = 0;
    // Whether a widget held the focus is kept apart from the pointer, which
    // clears itself when the focused widget is deleted.
    QPointer<QWidget> focus;
    bool hadFocus = false;
    bool menuOpen = false;
    // The item the operator moved to in the open menu; whether there was one
    // is kept apart, as the pointer clears itself when the item is deleted.
    QPointer<QAction> menuItem;
    bool onMenuItem = false;
    int scrollX = 0;
    int scrollY = 0;
    bool dragging = false;
    bool choosing = false;
    QString kept;
    QStringList controls;

    static ScreenWorkShot of(const ScreenWork &work, const QWidget *screen = nullptr)
    {
        ScreenWorkShot shot;
        if (screen)
            shot.controls = screen_refresh_detail::controlState(*screen);
        if (auto *line = qobject_cast<QLineEdit *>(work.edit.data())) {
            shot.text = line->text();
            shot.caret = line->cursorPosition();
            shot.selectionStart = line->selectionStart();
            shot.selectionLength = int(line->selectedText().size());
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(work.edit.data())) {
            const QTextCursor cursor = plain->textCursor();
            shot.text = plain->toPlainText();
            shot.caret = cursor.position();
            shot.selectionStart = cursor.selectionStart();
            shot.selectionLength = cursor.selectionEnd() - cursor.selectionStart();
        }
        shot.focus = QApplication::focusWidget();
        shot.hadFocus = shot.focus != nullptr;
        shot.menuOpen = work.menu && work.menu->isVisible();
        if (work.menu)
            shot.menuItem = work.menu->activeAction();
        shot.onMenuItem = shot.menuItem != nullptr;
        if (work.scroll) {
            shot.scrollX = work.scroll->horizontalScrollBar()->value();
            shot.scrollY = work.scroll->verticalScrollBar()->value();
        }
        shot.dragging = work.dragging && work.dragging();
        shot.choosing = work.choosing && work.choosing();
        if (work.kept)
            shot.kept = work.kept();
        return shot;
    }
};

// A screen built again deletes its old widgets later (deleteLater); until
// those deletions run, a hidden old copy still answers for the work, so the
// table runs them before every look.
inline void flushDeferredDeletions()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A piece a view makes anew and adds to a shown layout is shown by Qt later
// (a queued call); a layout pass before that counts it hidden and lays the
// column out short. Which comes first is timing, so while a step runs the
// table lays every pending layout out right before such a show.
class LayoutBeforeQueuedShow : public QObject
{
public:
    explicit LayoutBeforeQueuedShow(const QWidget &screen) : m_window(screen.window())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~LayoutBeforeQueuedShow() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Each pass lays out one level more, up to the scroll area.
    static void layOutNow()
    {
        for (int level = 0; level < 16; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MetaCall || m_busy || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // Still waiting for its queued show: hidden without anyone hiding it,
        // its parent shown, in the screen's window.
        if (widget->isWindow() || widget->isVisible() || widget->testAttribute(Qt::WA_WState_ExplicitShowHide)
            || !widget->parentWidget() || !widget->parentWidget()->isVisible() || widget->window() != m_window)
            return false;
        m_busy = true;
        layOutNow();
        m_busy = false;
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_busy = false;
};

inline void expectWorkKept(const ScreenWork &work, const ScreenWorkShot &before, const char *step,
                           const QWidget *screen = nullptr)
{
    SCOPED_TRACE(step);
    const ScreenWorkShot now = ScreenWorkShot::of(work, screen);
    if (screen) {
        EXPECT_EQ(now.controls.join(QLatin1Char('\n')).toStdString(), before.controls.join(QLatin1Char('\n')).toStdString())
            << "the lists' current items and selections, the pickers' choices and open popups and the fields' undo stay";
    }
    if (before.scrollX != 0 || before.scrollY != 0) {
        ASSERT_NE(work.scroll, nullptr) << "the scroll area was rebuilt";
    }
    if (before.caret >= 0) {
        ASSERT_NE(work.edit, nullptr) << "the edit was rebuilt";
        EXPECT_EQ(now.text, before.text);
        EXPECT_EQ(now.caret, before.caret) << "the caret stays";
        EXPECT_EQ(now.selectionStart, before.selectionStart) << "the selection stays";
        EXPECT_EQ(now.selectionLength, before.selectionLength) << "the selection stays";
    }
    if (before.hadFocus) {
        EXPECT_NE(before.focus, nullptr) << "the focused widget was deleted";
        EXPECT_NE(now.focus, nullptr) << "the focused widget was rebuilt";
        EXPECT_EQ(now.focus, before.focus)
            << "the focus stays, not on " << (now.focus ? now.focus->metaObject()->className() : "nothing") << ' '
            << (now.focus ? now.focus->objectName().toStdString() : std::string());
    }
    if (before.menuOpen) {
        ASSERT_NE(work.menu, nullptr) << "the open menu was deleted";
        EXPECT_TRUE(now.menuOpen) << "the menu stays open";
        if (before.onMenuItem) {
            EXPECT_NE(now.menuItem, nullptr) << "the menu's items were rebuilt";
            EXPECT_EQ(now.menuItem, before.menuItem) << "the item the operator is on stays";
        }
    }
    EXPECT_EQ(now.scrollX, before.scrollX) << "the view stays where it was put";
    EXPECT_EQ(now.scrollY, before.scrollY) << "the view stays where it was put";
    EXPECT_EQ(now.dragging, before.dragging) << "the drag goes on";
    EXPECT_EQ(now.choosing, before.choosing) << "the list of choices stays open on its choice";
    EXPECT_EQ(now.kept.toStdString(), before.kept.toStdString()) << "what the operator set stays";
}

// Puts the row's screen to work; a read that changes nothing rebuilds no
// widget (every widget under the screen is still there and none was added)
// and moves nothing; a change to another record and the operator's own write
// show in place, the work kept.
inline void runScreenRefreshRow(const ScreenRefreshRow &row)
{
    SCOPED_TRACE(row.name);
    QPointer<QWidget> screen = row.show();
    ASSERT_NE(screen, nullptr);
    flushDeferredDeletions();
    const ScreenWork work = row.work(*screen);
    flushDeferredDeletions();
    // Near the end, not at it: any moment the screen is shorter moves it.
    if (work.scroll && !row.movesNearItsEnd) {
        LayoutBeforeQueuedShow::layOutNow();
        QScrollBar *bar = work.scroll->verticalScrollBar();
        if (bar->maximum() > 5)
            bar->setValue(bar->maximum() - 5);
    }
    const ScreenWorkShot before = ScreenWorkShot::of(work, screen);
    if (work.edit) {
        ASSERT_GT(before.selectionLength, 0) << "the row puts a selection in its edit";
    }
    if (work.menu) {
        ASSERT_TRUE(before.menuOpen) << "the row opens its menu";
    }
    if (work.choosing) {
        ASSERT_TRUE(before.choosing) << "the row opens its list of choices";
    }
    if (work.scroll && work.scroll->verticalScrollBar()->maximum() > 0) {
        ASSERT_GT(before.scrollY, 0) << "the row scrolls its view";
    }
    if (work.scroll && work.scroll->horizontalScrollBar()->maximum() > 0) {
        ASSERT_GT(before.scrollX, 0) << "the row scrolls its view sideways";
    }

    QList<QPointer<QWidget>> widgets;
    QStringList names; // what each one was, to name the rebuilt ones
    for (QWidget *widget : screen->findChildren<QWidget *>()) {
        widgets.append(widget);
        names.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName());
    }
    const quint64 servedBefore = servedRequests();
    std::optional<LayoutBeforeQueuedShow> layingOut;
    if (!row.movesNearItsEnd)
        layingOut.emplace(*screen);
    row.unchanged();
    flushDeferredDeletions();
    ASSERT_NE(screen, nullptr);
    EXPECT_GT(servedRequests(), servedBefore) << "the read that changes nothing reached the backend";
    if (row.unchangedReached) {
        EXPECT_TRUE(row.unchangedReached()) << "the read that changes nothing reached the screen's store";
    }
    QStringList gone;
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (widgets.at(i).isNull())
            gone.append(names.at(i));
    }
    EXPECT_TRUE(gone.isEmpty()) << "a read that changed nothing rebuilt widgets: " << gone.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(screen->findChildren<QWidget *>().size(), widgets.size()) << "a read that changed nothing added widgets";
    expectWorkKept(work, before, "a read that changes nothing", screen);

    const auto receive = [&](const std::function<void()> &step, const std::function<bool(QWidget &)> &shows,
                             const char *what) {
        if (!step)
            return;
        SCOPED_TRACE(what);
        QList<QPointer<QWidget>> there;
        for (QWidget *widget : screen->findChildren<QWidget *>())
            there.append(widget);
        step();
        flushDeferredDeletions();
        ASSERT_NE(screen, nullptr);
        // The step's own read may be overtaken by one the screen starts
        // itself: whichever answers last shows the change.
        EXPECT_TRUE(waitUntil([&] { return screen && shows(*screen); }, kStandInFinishes)) << "the change shows";
        ASSERT_NE(screen, nullptr);
        // The change shows in place: what it does not touch stays (a screen
        // built again loses nearly all its widgets).
        const auto rebuilt = std::count_if(there.cbegin(), there.cend(), [](const QPointer<QWidget> &w) { return w.isNull(); });
        if (rebuilt * 2 >= qsizetype(there.size()) && row.rebuildsOnChange) {
            std::cout << "[ KNOWN    ] " << row.name << ", " << what << ": " << rebuilt << " of " << there.size()
                      << " widgets built again: " << row.rebuildsOnChange << '\n';
        } else {
            EXPECT_LT(rebuilt * 2, qsizetype(there.size())) << rebuilt << " of " << there.size() << " widgets were built again";
        }
        expectWorkKept(work, before, what, screen);
    };
    receive(row.otherRecord, row.showsOtherRecord, "a change to another record");
    receive(row.ownWrite, row.showsOwnWrite, "the operator's own write coming back");
    if (work.menu)
        work.menu->close();
}

// Puts the caret mid-text in a line edit with a selection of `length`
// characters from `start`, the edit focused.
inline void selectInLineEdit(QLineEdit &edit, int start, int length)
{
    edit.setFocus(Qt::OtherFocusReason);
    edit.setSelection(start, length);
}

// Opens the menu at the widget and moves onto the item of `row` (in order,
// separators counted), as the operator does with the arrow keys.
inline QMenu *openMenuOnItem(QMenu &menu, QWidget &at, int row)
{
    menu.popup(at.mapToGlobal(QPoint(0, at.height())));
    const QList<QAction *> items = menu.actions();
    if (row >= 0 && row < items.size())
        menu.setActiveAction(items.at(row));
    return &menu;
}

} // namespace orvo::test
