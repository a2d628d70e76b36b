/*
 * Builds the pieces that list pages and record panes put together: loading, error and not-found
 * views, the scrolling list, row menus, step keys and the lines that report a failed change. The
 * functions hold no state of their own; what must outlast a call, such as the error view and its
 * text, lives in the caller's variables passed by reference. Callbacks that run later hold the
 * page and the store through QPointer and check them first, since either may be gone by then.
 */
#include "directory/views/groups/ListPageParts.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "directory/views/groups/DirectoryErrorView.h"
#include "workspace/WorkspaceWrites.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>

namespace orvo {

QWidget *listLoadingPage(QWidget *parent, QVBoxLayout **column)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    // The equal stretches above and below keep the bar centred; a caller that adds to the column
    // adds after the second one.
    layout->addStretch(1);
    QProgressBar *spinner = busyBar(page);
    spinner->setMaximumWidth(120);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    if (column)
        *column = layout;
    return page;
}

ListScroll listScroll(QWidget &page, QStackedWidget &stack, const QString &objectName)
{
    const ListScroll list = sheetRowList(&stack);
    list.scroll->setObjectName(objectName);
    // The scroll area takes no focus itself: the page holds it, and the ring drawn round the list
    // shows the page's focus.
    list.scroll->setFocusPolicy(Qt::NoFocus);
    attachFocusRing(&page, {4, -2}, list.scroll);
    stack.addWidget(list.scroll);
    return list;
}

void showListError(QStackedWidget &stack, QWidget *&errorView, std::optional<QString> &shown, const QString &error,
                   std::function<void()> retry)
{
    // A repeated call with the same text keeps the view, and with it the retry it was first given;
    // the new retry is then dropped.
    if (!errorView || shown != error) {
        // The old view goes through deleteLater because the call may come from its own retry
        // button.
        if (errorView)
            errorView->deleteLater();
        errorView = new DirectoryErrorView(error, std::move(retry), &stack);
        stack.addWidget(errorView);
        shown = error;
    }
    stack.setCurrentWidget(errorView);
}

void offerRowMenu(QWidget &row, QObject *context, std::function<QList<QAction *>(QMenu &)> actions)
{
    row.setContextMenuPolicy(Qt::CustomContextMenu);
    // The connection ends with either the row or the context, so the captured row pointer is valid
    // whenever the signal arrives.
    QObject::connect(&row, &QWidget::customContextMenuRequested, context,
                     [target = &row, actions = std::move(actions)](const QPoint &at) {
                         QMenu menu(target);
                         // addActions does not take ownership, so actions parented to the menu are
                         // freed with it once exec returns.
                         menu.addActions(actions(menu));
                         menu.exec(target->mapToGlobal(at));
                     });
}

std::optional<int> listStepKey(const QKeyEvent &event)
{
    // Some platforms mark arrow keys with the keypad modifier, so it is masked out; Shift+Down
    // still gives nullopt.
    const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event.key() == Qt::Key_Up || event.key() == Qt::Key_Down))
        return event.key() == Qt::Key_Up ? -1 : 1;
    return std::nullopt;
}

QLabel *failureLineBelowToolbar(DynamicColor color, QWidget &page)
{
    QLabel *line = themedLabel(QString(), withTracking(monoFont(11), 0.2), std::move(color), &page,
                               QStringLiteral("actionFailure"));
    line->setContentsMargins(16, 6, 16, 6);
    line->setWordWrap(true);
    return line;
}

void showActionFailure(QLabel &line, const std::optional<QString> &failure)
{
    line.setText(failure.value_or(QString()));
    // Visibility follows whether there is a failure, not its text: nullopt clears and hides the
    // line.
    line.setVisible(failure.has_value());
}

void deleteFollowsWrites(QWidget &card, QObject &page, const QPointer<DirectoryState> &state,
                         const TenantContext &context)
{
    // The state is dereferenced at once, so it must be alive at the call; the check inside covers
    // later calls.
    confirmFollowsWrites(card, QStringLiteral("confirmDelete"), state->appState(),
                         [view = QPointer<QObject>(&page), state, context] {
                             return view && state ? workspaceWriteRefusalSentence(state->appState(), context)
                                                  : std::nullopt;
                         });
}

void whenRecordChangeEnds(QCoro::Task<bool> change, DirectoryState &state, QObject &page, const QString &fallback,
                          std::function<void(const std::optional<QString> &failure)> ended)
{
    QCoro::connect(std::move(change), &state,
                   [view = QPointer<QObject>(&page), store = QPointer<DirectoryState>(&state), fallback,
                    ended = std::move(ended)](bool ok) {
                       if (!view)
                           return;
                       std::optional<QString> failure;
                       // The store's error is read when the change ends, and a success passes
                       // nullopt without looking at it.
                       if (!ok)
                           failure = store && store->actionError() ? *store->actionError() : fallback;
                       ended(failure);
                   });
}

QWidget *recordNotFoundPage(const QString &objectName, const QString &symbol, const QString &text, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(objectName);
    auto *missing = new QVBoxLayout(page);
    missing->addStretch(1);
    auto *symbolLabel = new QLabel(page);
    symbolLabel->setPixmap(tintedSymbolIcon(symbol, kit_colors::textSecondary()).pixmap(32, 32));
    missing->addWidget(symbolLabel, 0, Qt::AlignHCenter);
    missing->addWidget(themedLabel(text, interFont(15, FontWeight::Bold), kit_colors::textPrimary(), page), 0,
                       Qt::AlignHCenter);
    missing->addStretch(1);
    return page;
}

} // namespace orvo
