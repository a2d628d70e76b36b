#pragma once

#include "appstate/TenantContext.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Palette.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;

namespace orvo {

class DirectoryState;

// The parts the Groups and Invites pages (and their record panes) build alike.

// The page shown while the first load runs: a busy bar in the middle. The
// column is the page's layout.
QWidget *listLoadingPage(QWidget *parent, QVBoxLayout **column = nullptr);

// The scrolling list of a page, filling `stack`: its rows go into `rows`,
// before the closing stretch. The page's focus ring shows around it.
using ListScroll = SheetRowList;
ListScroll listScroll(QWidget &page, QStackedWidget &stack, const QString &objectName);

// The row views a list layout holds, in order.
template <typename RowView>
QList<RowView *> listRowViews(const QVBoxLayout &rows)
{
    QList<RowView *> out;
    for (int i = 0; i < rows.count(); ++i) {
        if (auto *row = qobject_cast<RowView *>(rows.itemAt(i)->widget()))
            out.append(row);
    }
    return out;
}

// The page's failed load, kept as one error block while the text stays the
// same: a new text makes it again. Shows it in `stack`.
void showListError(QStackedWidget &stack, QWidget *&errorView, std::optional<QString> &shown, const QString &error,
                   std::function<void()> retry);

// A row's context menu offers what `actions` gives for it, made for the menu.
void offerRowMenu(QWidget &row, QObject *context, std::function<QList<QAction *>(QMenu &)> actions);

// Up or Down without modifiers (the keypad's too): the step it asks for.
std::optional<int> listStepKey(const QKeyEvent &event);

// The line where a failed change of a row shows, under the toolbar.
QLabel *failureLineBelowToolbar(DynamicColor color, QWidget &page);
void showActionFailure(QLabel &line, const std::optional<QString> &failure);

// A delete confirmation's button follows the workspace's writes while it is
// up, for the page's context (and says nothing once the page is gone).
void deleteFollowsWrites(QWidget &card, QObject &page, const QPointer<DirectoryState> &state,
                         const TenantContext &context);

// Runs a change of a listed record. While `page` lives, `ended` hears how it
// ended: no failure, or the store's reason (`fallback` when it gave none).
void whenRecordChangeEnds(QCoro::Task<bool> change, DirectoryState &state, QObject &page, const QString &fallback,
                          std::function<void(const std::optional<QString> &failure)> ended);

// The pane shown when the chosen record is not there: its symbol and `text`.
QWidget *recordNotFoundPage(const QString &objectName, const QString &symbol, const QString &text, QWidget *parent);

} // namespace orvo
