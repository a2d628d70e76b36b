#pragma once

// Rule 7 of the seeded walk, steady: what the operator is in on a screen
// (the current and selected rows of its lists, their scroll, the widget with
// the keyboard focus and its caret, the fields of an open sheet, and marks a
// store adds), taken before a step that must not move it (a refresh, a
// recovery, a colleague's change, a late answer) and compared after it
// (SeededWalk.h is the one include).
//
// The comparison leaves what the step may change by right: a row that is
// gone, a list whose length changed, a widget that went, a sheet that
// closed (its own write's answer may close it). What is still there is as
// it was.

#include "support/SeededWalkRules.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <optional>

namespace orvo::test {

namespace walk_steady_detail {

// The kinds and names of a widget's parents under `root` and its own; each
// parent's read once per look (`paths`), as a window holds thousands.
inline const QString &widgetPath(const QWidget &widget, const QWidget &root, QHash<const QWidget *, QString> &paths)
{
    const auto found = paths.constFind(&widget);
    if (found != paths.cend())
        return *found;
    QString path = QString::fromLatin1(widget.metaObject()->className()) + u' ' + widget.objectName();
    const QWidget *parent = widget.parentWidget();
    if (parent && parent != &root && &widget != &root)
        path.prepend(widgetPath(*parent, root, paths) + u'/');
    return *paths.insert(&widget, path);
}

// Where a widget sits under `root`: the kinds and names of its parents and
// its own, and its place among widgets that read alike; the same for a copy
// built again in the same place.
inline QString widgetKey(const QWidget &widget, const QWidget &root, QHash<QString, int> &places,
                         QHash<const QWidget *, QString> &paths)
{
    const QString &path = widgetPath(widget, root, paths);
    return path + u'#' + QString::number(++places[path]);
}

inline QString displayText(const QModelIndex &index)
{
    return index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
}

// Every row's text of the column the view's current index is in.
inline QStringList rowTexts(const QAbstractItemView &view)
{
    QStringList texts;
    const QAbstractItemModel *model = view.model();
    if (!model)
        return texts;
    const int column = view.currentIndex().isValid() ? view.currentIndex().column() : 0;
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row)
        texts.append(displayText(model->index(row, column, view.rootIndex())));
    return texts;
}

inline QString editorText(const QWidget &widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(&widget))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&widget))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(&widget))
        return rich->toPlainText();
    return {};
}

inline std::optional<int> editorCaret(const QWidget &widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(&widget))
        return line->cursorPosition();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&widget))
        return plain->textCursor().position();
    if (const auto *rich = qobject_cast<const QTextEdit *>(&widget))
        return rich->textCursor().position();
    return std::nullopt;
}

inline bool editorReadOnly(const QWidget &widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(&widget))
        return line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&widget))
        return plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(&widget))
        return rich->isReadOnly();
    return false;
}

inline bool isEditor(const QWidget &widget)
{
    return qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QPlainTextEdit *>(&widget)
        || qobject_cast<const QTextEdit *>(&widget);
}

} // namespace walk_steady_detail

// What the operator is in on one screen (its window, the sheets over it
// included).
struct WalkSteadySnapshot
{
    struct List
    {
        QString current;
        QStringList selected;
        QStringList rows;
        int scroll = 0;
        int end = 0; // the scroll's end
    };
    struct Editor
    {
        QString text;
        int caret = 0;
        bool focused = false;
        // In a sheet over the window: what was typed there, focused or not.
        bool inSheet = false;
        // Nothing can be typed in it (a composer held while its note is out).
        bool readOnly = false;
    };

    bool taken = false;
    std::map<QString, List> lists;
    std::map<QString, int> scrolls; // scroll areas that are no list
    // Those of them scrolled to their end (a feed following its latest keeps
    // to the end as content comes: the same place).
    std::set<QString> atEnd;
    // ... and those at their end or following it from short of it (the store's followsItsEnd).
    std::set<QString> followingEnd;
    // Their scroll's end: a view whose content got shorter than the place
    // shown stands at its new end, the nearest place left.
    std::map<QString, int> ends;
    // Where the operator left each of those scroll areas (`WalkScrollPlaces`):
    // a bar clamped at the end of a column laid out shorter for a while (a
    // piece rebuilt while a read is out) stands at no place of the operator's.
    std::map<QString, int> left;
    std::map<QString, Editor> editors;
    QString focus;
    bool focusInSheet = false; // the focus is in a sheet over the screen's window
    bool activeInSheet = false; // the active window is a modal sheet over the screen's window
    QStringList marks;

    // What the window's own parts queued for their next turn runs first
    // (a feed placed at its end a turn after the layout it follows): a look
    // is of the screen as that turn leaves it, so a move the step queued is
    // the step's, not the next one's. Only the window's objects: a reply's
    // answer still waits its turn.
    static void settleQueuedTurn(QWidget &root)
    {
        QList<QPointer<QObject>> objects{&root};
        for (QObject *child : root.findChildren<QObject *>())
            objects.append(child);
        // A layout may ask for a placement and a placement for a layout.
        for (int pass = 0; pass < 2; ++pass) {
            for (const QPointer<QObject> &object : std::as_const(objects)) {
                if (object)
                    QCoreApplication::sendPostedEvents(object, QEvent::LayoutRequest);
                if (object)
                    QCoreApplication::sendPostedEvents(object, QEvent::MetaCall);
            }
        }
    }

    // The screen's window as it is now; deferred deletions run first, so a
    // part built again shows as the new copy, not the old one.
    // `scrollsOnly`: the scroll areas' places alone, as the screen stands
    // (nothing queued run first); their keys are the full look's, as a key
    // counts only widgets of its own kind. `followsEnd`: whether the store
    // says an area follows its end from short of it.
    static WalkSteadySnapshot of(QWidget *screen, const QStringList &marks, bool scrollsOnly = false,
                                 const std::function<bool(const QAbstractScrollArea &)> &followsEnd = {})
    {
        using namespace walk_steady_detail;
        WalkSteadySnapshot shot;
        shot.marks = marks;
        if (!screen)
            return shot;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget &root = *screen->window();
        if (!scrollsOnly)
            settleQueuedTurn(root);
        shot.taken = true;
        QHash<QString, int> places;
        QHash<const QWidget *, QString> paths;
        // With no window active (a sheet's window closed, and no window
        // manager offscreen to hand the activation back) the keys are where
        // the window keeps them, as they are once it is active again.
        const QWidget *focused = QApplication::focusWidget();
        const QWidget *active = QApplication::activeWindow();
        shot.activeInSheet = active && active != &root && active->isVisible() && active->windowModality() != Qt::NonModal;
        if (!focused && !active)
            focused = root.focusWidget();
        QList<QWidget *> widgets{&root};
        widgets.append(root.findChildren<QWidget *>());
        for (QWidget *widget : std::as_const(widgets)) {
            if (!widget->isVisible())
                continue;
            if (scrollsOnly && (!qobject_cast<QAbstractScrollArea *>(widget) || qobject_cast<QAbstractItemView *>(widget)
                                || isEditor(*widget)))
                continue;
            const QString key = widgetKey(*widget, root, places, paths);
            if (widget == focused) {
                shot.focus = key;
                shot.focusInSheet = widget->window() != &root;
            }
            if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
                List list;
                list.current = displayText(view->currentIndex());
                if (QItemSelectionModel *selection = view->selectionModel()) {
                    for (const QModelIndex &index : selection->selectedRows(view->currentIndex().column() < 0 ? 0 : view->currentIndex().column()))
                        list.selected.append(displayText(index));
                }
                list.rows = rowTexts(*view);
                list.scroll = view->verticalScrollBar() ? view->verticalScrollBar()->value() : 0;
                list.end = view->verticalScrollBar() ? view->verticalScrollBar()->maximum() : 0;
                shot.lists.emplace(key, std::move(list));
            } else if (auto *area = qobject_cast<QAbstractScrollArea *>(widget); area && !isEditor(*widget)) {
                const QScrollBar *bar = area->verticalScrollBar();
                shot.scrolls.emplace(key, bar ? bar->value() : 0);
                shot.ends.emplace(key, bar ? bar->maximum() : 0);
                if (bar && bar->maximum() > 0 && bar->value() == bar->maximum())
                    shot.atEnd.insert(key);
                if (bar && bar->maximum() > 0 && (bar->value() == bar->maximum() || (followsEnd && followsEnd(*area))))
                    shot.followingEnd.insert(key);
            }
            if (isEditor(*widget) && widget->isEnabled())
                shot.editors.emplace(key, Editor{editorText(*widget), editorCaret(*widget).value_or(0), widget == focused,
                                                 widget->window() != &root, editorReadOnly(*widget)});
        }
        return shot;
    }

    // What moved between this snapshot and `after`, as rule 7 failures
    // (`when` names the step). `ownAnswers`: the step may land the answer of
    // a write of the operator's own (a held answer let go, a recovery that
    // sends what waited), which may close or clear its sheet by right;
    // `selectedByOwnAnswer`: one of them selected what it made, which a list
    // scrolls to by right; `made`: the texts the stand-in's writes took in.
    void compare(const WalkSteadySnapshot &after, const QString &when, WalkChecks &checks, bool ownAnswers = false,
                 bool selectedByOwnAnswer = false, const QStringList &made = {}) const
    {
        if (marks != after.marks)
            checks.fail(WalkRule::steady, QStringLiteral("%1 moved what the operator is in: \"%2\" became \"%3\"")
                                              .arg(when, marks.join(QStringLiteral("; ")), after.marks.join(QStringLiteral("; "))));
        if (!taken || !after.taken)
            return;
        for (const auto &[key, list] : lists) {
            const auto now = after.lists.find(key);
            if (now == after.lists.end())
                continue;
            const List &then = now->second;
            // The row the operator was on is still listed: it is still the one,
            // unless the operator's own answer chose another (the keys go with it).
            if (!list.current.isEmpty() && then.rows.contains(list.current) && then.current != list.current
                && !selectedByOwnAnswer)
                checks.fail(WalkRule::steady, QStringLiteral("%1 moved the list %2 from \"%3\" to \"%4\"")
                                                  .arg(when, key, list.current, then.current));
            for (const QString &selected : list.selected) {
                if (then.rows.contains(selected) && !then.selected.contains(selected))
                    checks.fail(WalkRule::steady,
                                QStringLiteral("%1 dropped \"%2\" from the selection of %3").arg(when, selected, key));
            }
            // The same rows: the same place in them. A row's height is no
            // text of it: a list whose rows got shorter than the place shown
            // stands at its new end, the nearest place left.
            const bool shortened = then.scroll == then.end && then.end < list.scroll;
            if (list.rows == then.rows && list.scroll != then.scroll && !selectedByOwnAnswer && !shortened)
                checks.fail(WalkRule::steady, QStringLiteral("%1 scrolled the list %2 from %3 to %4")
                                                  .arg(when, key)
                                                  .arg(list.scroll)
                                                  .arg(then.scroll));
        }
        for (const auto &[key, scroll] : scrolls) {
            const auto now = after.scrolls.find(key);
            const auto end = after.ends.find(key);
            const bool shortened = end != after.ends.end() && now != after.scrolls.end() && now->second == end->second
                                   && end->second < scroll;
            // Shown clamped at a shorter end than where the operator left it:
            // going back towards that place (or to the end of a column still
            // shorter than it) keeps the operator's place.
            const auto place = left.find(key);
            const auto endThen = ends.find(key);
            const bool backToPlace = place != left.end() && endThen != ends.end() && scroll == endThen->second
                                     && scroll < place->second && now != after.scrolls.end()
                                     && end != after.ends.end() && now->second == std::min(place->second, end->second);
            if (now != after.scrolls.end() && now->second != scroll && scroll != 0
                && !(followingEnd.count(key) && after.atEnd.count(key)) && !shortened && !backToPlace)
                checks.fail(WalkRule::steady, QStringLiteral("%1 scrolled %2 from %3 to %4 (its end %5 -> %6)")
                                                  .arg(when, key)
                                                  .arg(scroll)
                                                  .arg(now->second)
                                                  .arg(ends.count(key) ? ends.at(key) : -1)
                                                  .arg(end != after.ends.end() ? end->second : -1));
        }
        for (const auto &[key, editor] : editors) {
            const auto now = after.editors.find(key);
            if (now == after.editors.end())
                continue;
            // What the operator has in the field they type in stays, and the
            // caret in it. A field held empty while the operator's own write
            // is out holds nothing typed: that write's answer may put its
            // text back (a note that did not go returns to the composer).
            // The caret comes back with the text.
            if (ownAnswers && editor.readOnly && editor.text.isEmpty())
                continue;
            // One held read-only with what a write the stand-in made sent (a
            // kept note) holds that write, nothing typed: its answer landing
            // empties it of what went.
            if (ownAnswers && editor.readOnly && now->second.text.isEmpty() && made.contains(editor.text))
                continue;
            if ((editor.focused || (editor.inSheet && !ownAnswers)) && now->second.text != editor.text)
                checks.fail(WalkRule::steady, QStringLiteral("%1 replaced what was being typed in %2: \"%3\" became \"%4\"")
                                                  .arg(when, key, editor.text, now->second.text));
            else if (editor.focused && now->second.focused && now->second.caret != editor.caret)
                checks.fail(WalkRule::steady, QStringLiteral("%1 moved the caret in %2 from %3 to %4")
                                                  .arg(when, key)
                                                  .arg(editor.caret)
                                                  .arg(now->second.caret));
        }
        if (focusTakenIn(after, ownAnswers))
            checks.fail(WalkRule::steady,
                        QStringLiteral("%1 took the keyboard focus from %2 to %3").arg(when, focus, after.focus));
    }

    // Whether `after` has the keyboard focus away from where this snapshot
    // had it. It stays where it was while that widget is still shown,
    // unless the operator's own answer opened a sheet over it (the record
    // it made, opened), which takes the keys, or the way back showed again
    // the sheet the closed gate hid over it (the one the operator was in):
    // the window under it is out of reach then, and where the keys land in
    // the sheet is the sheet's (its field may have gone with an answer that
    // landed meanwhile).
    bool focusTakenIn(const WalkSteadySnapshot &after, bool ownAnswers) const
    {
        if (!taken || !after.taken)
            return false;
        const bool sheetOpenedByOwnAnswer = ownAnswers && after.focusInSheet && !focusInSheet;
        const bool sheetBackOverIt = ownAnswers && after.activeInSheet && !activeInSheet && !focusInSheet;
        return !focus.isEmpty() && after.focus != focus && after.editors.count(focus) + after.lists.count(focus) > 0
            && !sheetOpenedByOwnAnswer && !sheetBackOverIt;
    }
};

// Where the operator left each scroll area of a screen over a walk: the
// place each look found, unless the bar stood clamped at the end of a column
// laid out shorter than that place (a layout's clamp, no move of the
// operator's). A scroll area no longer shown is forgotten.
struct WalkScrollPlaces
{
    std::map<QString, int> places;

    void note(const WalkSteadySnapshot &shot)
    {
        if (!shot.taken)
            return;
        std::map<QString, int> noted;
        for (const auto &[key, scroll] : shot.scrolls) {
            const auto kept = places.find(key);
            const auto end = shot.ends.find(key);
            const bool clamped = kept != places.end() && end != shot.ends.end() && scroll == end->second
                                 && end->second < kept->second;
            noted.emplace(key, clamped ? kept->second : scroll);
        }
        places = std::move(noted);
    }
};

} // namespace orvo::test
