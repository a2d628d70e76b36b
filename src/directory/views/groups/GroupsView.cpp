/*
 * Draws the page that lists the groups, and lets the operator search, open, create and delete
 * them. Clicks, keys and edits change the DirectoryState; its changed signal runs sync(), which
 * picks the page of the stack to show and hands the filtered groups to rebuildRows(). The page
 * itself holds the group being asked about, the ids whose delete is running and the last delete
 * failure. A delete goes from a row's menu through askToDelete() and the sheet to confirmDelete(),
 * which calls sync() itself because those fields are not in the store.
 */
#include "directory/views/groups/GroupsView.h"

#include "design/access/ConsoleKeys.h"
#include "design/kit/AccessibleControl.h"
#include "design/surfaces/FocusRing.h"
#include "design/kit/WriteControl.h"
#include "directory/views/groups/ListPageParts.h"
#include "directory/views/groups/ListRowsInPlace.h"

#include "workspace/WorkspaceWrites.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/groups/DirectoryErrorView.h"
#include "directory/views/groups/GroupFormSheet.h"
#include "directory/views/groups/GroupListRules.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace orvo {

namespace kc = kit_colors;

// --- GroupRowView ---

GroupRowView::GroupRowView(GroupRow group, QWidget *parent)
    : QAbstractButton(parent)
    , m_group(std::move(group))
{
    setObjectName(QStringLiteral("groupRow"));
    // Rows refuse focus so that the keys stay with the list page, which steps through the rows
    // itself; the click handler in rebuildRows() gives the page the focus instead.
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(44);
    setAccessibleName(m_group.name);
    repaintOnThemeChange(this);
}

// Gives a row that stays in the list newer data. The new group must have the same groupId, because
// the click handler in rebuildRows() keeps the id the row was made with. The accessible name is
// set again here since it is a copy of the group's name.
void GroupRowView::setGroup(GroupRow group)
{
    m_group = std::move(group);
    setAccessibleName(m_group.name);
    update();
}

void GroupRowView::setSelected(bool selected)
{
    // rebuildRows() calls this for the rows on each sync, so an unchanged mark must not cost a
    // repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize GroupRowView::sizeHint() const
{
    return {240, 44};
}

void GroupRowView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Selection wins over hover: a selected row under the mouse keeps its green wash.
    if (m_selected)
        p.fillRect(rect(), kc::greenWashStrong().current());
    else if (underMouse())
        p.fillRect(rect(), kc::textPrimaryWash().current());
    const int x = 8;
    // Centres the 32 px tile in the row: at the fixed height of 44 its top is (44 - 32) / 2 = 6.
    const QRectF tile(x, (height() - 32) / 2.0, 32, 32);
    QPainterPath path;
    path.addRoundedRect(tile, 6, 6);
    p.fillPath(path, kc::surfaceRaised().current());
    // The inset of 9 on each side leaves 32 - 18 = 14 px for the symbol.
    const QIcon icon = tintedSymbolIcon(QStringLiteral("person.3.fill"), kc::textSecondary());
    icon.paint(&p, tile.adjusted(9, 9, -9, -9).toRect());

    const int textX = x + 32 + 8;
    // Text starts at 8 + 32 + 8 = 48, so a row 240 wide leaves 240 - 48 - 8 = 184 for it. The
    // floor of 0 keeps a very narrow row from asking for a negative width.
    const int textWidth = std::max(0, width() - textX - 8);
    const QFont nameFont = interFont(13, FontWeight::Medium);
    const QFont countFont = withTracking(monoFont(10), 0.2);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics countMetrics(countFont);
    // The name, a 2 px gap and the count are centred as one block, measured from the fonts so that
    // other font metrics still end up in the middle.
    const int block = nameMetrics.height() + 2 + countMetrics.height();
    int y = (height() - block) / 2;
    p.setFont(nameFont);
    p.setPen(kc::textPrimary().current());
    p.drawText(QRect(textX, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(m_group.name, Qt::ElideRight, textWidth));
    y += nameMetrics.height() + 2;
    p.setFont(countFont);
    p.setPen(kc::textSecondary().current());
    p.drawText(QRect(textX, y, textWidth, countMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               groupContactCount(m_group.memberCount));
}

// --- GroupsView ---

GroupsView::GroupsView(DirectoryState &state, TenantContext context, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("groupsView"));
    // One stop for the whole list: Up and Down step through its rows. A
    // click on its toolbar's buttons leaves the keys in the search.
    takeFocusFromGroundAsTabStop(*this);
    setAccessibleName(QStringLiteral("Groups"));
    setAccessibleControl(this, QAccessible::List);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbar = new DirectorySearchToolbar(QStringLiteral("Search groups..."), nullptr, this);
    // Filled before the connection below is made, so restoring the stored search cannot be taken
    // for an edit and written back to the store.
    m_toolbar->setQuery(state.groupsSearch());
    connect(m_toolbar, &DirectorySearchToolbar::queryEdited, this, [this](const QString &query) {
        if (m_state)
            m_state->setGroupsSearch(query);
    });
    column->addWidget(m_toolbar);

    // For a refresh that failed while older groups are still listed. With no groups to list,
    // sync() hides this row and the error takes the whole content area.
    m_refreshFailureRow = new QWidget(this);
    auto *failureRow = new QHBoxLayout(m_refreshFailureRow);
    failureRow->setContentsMargins(16, 6, 16, 6);
    m_refreshFailure = themedLabel(QString(), interFont(11), kc::textSecondary(), m_refreshFailureRow,
                                   QStringLiteral("refreshFailure"));
    m_refreshFailure->setWordWrap(true);
    auto *retryRefresh = new QPushButton(QStringLiteral("Retry refresh"), m_refreshFailureRow);
    retryRefresh->setObjectName(QStringLiteral("retryRefresh"));
    // As the console's buttons: no keys from a click. It hides once the
    // refresh starts, and Qt would pass keys it held on to the list.
    takeKeysFromTabOnly(*retryRefresh);
    connect(retryRefresh, &QPushButton::clicked, this, &GroupsView::retry);
    failureRow->addWidget(m_refreshFailure, 1);
    failureRow->addWidget(retryRefresh);
    column->addWidget(m_refreshFailureRow);

    m_refreshing = themedLabel(QStringLiteral("Refreshing groups\u2026"), interFont(11), kc::textSecondary(), this,
                               QStringLiteral("refreshing"));
    m_refreshing->setContentsMargins(16, 4, 16, 4);
    column->addWidget(m_refreshing);

    // A failed delete shows here, where the operator chose it.
    m_actionFailure = failureLineBelowToolbar(palette::entry(palette::Name::danger), *this);
    column->addWidget(m_actionFailure);

    // The pages made here are alternatives, and sync() picks one. The error page is not among
    // them: it goes through showListError() when an error has to be shown.
    m_stack = new QStackedWidget(this);
    QVBoxLayout *loading = nullptr;
    m_loading = listLoadingPage(m_stack, &loading);
    m_loading->setObjectName(QStringLiteral("groupsLoading"));
    loading->setContentsMargins(16, 16, 16, 16);
    loading->setSpacing(8);
    m_stack->addWidget(m_loading);

    m_list = listScroll(*this, *m_stack, QStringLiteral("groupList"));

    m_noMatches = themedLabel(QStringLiteral("No matching groups"), monoFont(11), kc::textSecondary(), m_stack,
                              QStringLiteral("noMatches"));
    m_noMatches->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_noMatches);

    m_empty = makeEmptyState();
    m_stack->addWidget(m_empty);

    m_notDownloaded = themedLabel(QStringLiteral("Groups haven\u2019t been downloaded yet."), interFont(13),
                                  kc::textSecondary(), m_stack, QStringLiteral("notDownloaded"));
    m_notDownloaded->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_notDownloaded);
    column->addWidget(m_stack, 1);

    AppState *app = state.appState();
    // The sheet's content is made by a callback from the store as it is then, with no group passed
    // in; without a store there is no content.
    m_createSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            return m_state ? groupFormSheetContent(*m_state, std::nullopt, dialog) : nullptr;
        },
        {});
    // The card is built from m_deleting, so that must be set before the sheet is requested.
    // Accepting the dialog is what leads to confirmDelete().
    m_deleteSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            if (!m_deleting)
                return nullptr;
            QWidget *card = groupDeleteConfirmation(m_deleting->name, dialog);
            connect(&dialog, &QDialog::accepted, this, &GroupsView::confirmDelete);
            deleteFollowsWrites(*card, *this, m_state, m_context);
            return card;
        },
        [this] {
            // Backing out must forget the group, but not while the sheet is requested again:
            // m_deleting then already holds the next group to ask about.
            if (!m_deleteSheet->isRequested() && m_deleting && !m_deletesRunning.contains(m_deleting->groupId))
                m_deleting.reset();
        });

    connect(&state, &DirectoryState::changed, this, &GroupsView::sync);
    // Writes pause while the session does; the controls follow.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    // Runs last because it touches the toolbar, the lines, the stack and the create button without
    // checking that they exist.
    sync();
}

GroupsView::~GroupsView() = default;

// Must run after m_stack is made, since the page is its child. It also makes m_create, which
// sync() uses whether or not this page is showing.
QWidget *GroupsView::makeEmptyState()
{
    auto *page = new QWidget(m_stack);
    page->setObjectName(QStringLiteral("groupsEmpty"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addStretch(1);
    auto *symbol = new QLabel(page);
    symbol->setPixmap(tintedSymbolIcon(QStringLiteral("person.3"), kc::halfTone()).pixmap(32, 32));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *title = themedLabel(QStringLiteral("No groups yet"), interFont(14, FontWeight::Medium),
                                kc::textSecondary(), page, QStringLiteral("emptyTitle"));
    title->setAlignment(Qt::AlignHCenter);
    QLabel *note = themedLabel(QStringLiteral("Group Orvo members and legacy contacts for one-click event invitations."),
                               interFont(12), kc::halfTone(), page, QStringLiteral("emptyNote"));
    note->setAlignment(Qt::AlignHCenter);
    note->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(note);
    column->addLayout(texts);
    m_create = new OrvoSecondaryButton(QStringLiteral("[ CREATE GROUP ]"), page);
    m_create->setObjectName(QStringLiteral("createGroup"));
    setWriteControlState(*m_create, true, workspaceWriteRefusalSentence(m_state->appState(), m_context));
    // The sheet host is made later in the constructor; the lambda reads the member at the click,
    // by which time it is set.
    connect(m_create, &QAbstractButton::clicked, this, [this] { m_createSheet->setRequested(true); });
    column->addWidget(m_create, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QList<GroupRowView *> GroupsView::rows() const
{
    return listRowViews<GroupRowView>(*m_list.rows);
}

QWidget *GroupsView::contentWidget() const
{
    return m_stack->currentWidget();
}

// Qt sends a show event each time the page comes back, so m_appeared limits this first load to
// one. The answer is not read here: the list follows the store's changed signal.
void GroupsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared || !m_state)
        return;
    m_appeared = true;
    // The store decides whether a load is needed.
    QCoro::connect(m_state->refreshGroups(false), this, [] {});
}

// Passes true where showEvent() passes false and leaves the decision to the store. The task is
// tied to the store, not to this page.
void GroupsView::retry()
{
    if (m_state)
        QCoro::connect(m_state->refreshGroups(true), m_state.data(), [] {});
}

// Brings the widgets in line with the store and the page's delete fields. It works from the whole
// state rather than from what changed, so it can be called after any change.
void GroupsView::sync()
{
    if (!m_state)
        return;
    setWriteControlState(*m_create, true, workspaceWriteRefusalSentence(m_state->appState(), m_context));
    const QList<GroupRow> &groups = m_state->groups();
    const std::optional<QString> &error = m_state->groupsError();
    const CacheScopePhase phase = m_state->groupsPhase();
    const QString &search = m_state->groupsSearch();
    // Written only when it differs. The operator's own typing can come back here through the
    // store, and setting the same text again could move their cursor.
    if (m_toolbar->field()->text() != search)
        m_toolbar->setQuery(search);

    // The lines above the list speak only while there are groups to show below them; with none,
    // the content area carries the loading or error state.
    m_refreshFailureRow->setVisible(error.has_value() && !groups.isEmpty());
    m_refreshFailure->setText(error.value_or(QString()));
    m_refreshing->setVisible(phase == CacheScopePhase::incomplete && !groups.isEmpty());
    showActionFailure(*m_actionFailure, m_deleteFailure);

    const QList<GroupRow> listed = filteredGroups(groups, search);
    // The order decides. With no groups, loading beats an error, and an error beats the rest. Five
    // groups and a search that matches none give noMatches, even if the last refresh failed; no
    // groups after a download and no search give empty; no groups and neverDownloaded, with no
    // load or error, leave notDownloaded.
    Content content = Content::notDownloaded;
    if (m_state->groupsLoading() && groups.isEmpty())
        content = Content::loading;
    else if (error && groups.isEmpty())
        content = Content::error;
    else if (phase != CacheScopePhase::neverDownloaded || !groups.isEmpty())
        content = !listed.isEmpty() ? Content::list : !search.isEmpty() ? Content::noMatches : Content::empty;
    m_content = content;

    switch (content) {
    case Content::loading:
        m_stack->setCurrentWidget(m_loading);
        break;
    case Content::error:
        // Reading *error is sound here because the error page is chosen only when the store has
        // one.
        showListError(*m_stack, m_errorView, m_errorShown, *error, [this] { retry(); });
        break;
    case Content::list:
        m_stack->setCurrentWidget(m_list.scroll);
        break;
    case Content::noMatches:
        m_stack->setCurrentWidget(m_noMatches);
        break;
    case Content::empty:
        m_stack->setCurrentWidget(m_empty);
        break;
    case Content::notDownloaded:
        m_stack->setCurrentWidget(m_notDownloaded);
        break;
    }
    rebuildRows(listed);
}

// Hands keepListRows() the new list, the last one, the key to match rows by and the way to update
// or make a row, then marks the selection. Existing rows are worth keeping: a row under the mouse
// or an open menu would otherwise vanish on a refresh.
void GroupsView::rebuildRows(const QList<GroupRow> &listed)
{
    const QList<GroupRowView *> existing = keepListRows(
        rows(), listed, m_listed, &GroupRow::groupId, &GroupRowView::group, &GroupRowView::setGroup,
        [this](const GroupRow &group) {
            auto *row = new GroupRowView(group, m_list.host);
            // The id is copied because the group reference ends with this callback, while the
            // click handler lives as long as the row.
            const QString id = group.groupId;
            connect(row, &QAbstractButton::clicked, this, [this, id] {
                selectGroup(id);
                setFocus(Qt::MouseFocusReason);
            });
            // The menu reads row->group() when it is built, so a group updated through setGroup()
            // is the one it offers to delete.
            offerRowMenu(*row, this, [this, row](QMenu &menu) { return rowMenuActions(row->group(), &menu); });
            return row;
        },
        *m_list.rows, *m_list.scroll);
    // With no group selected this is empty, which equals no id, so the marks are all cleared.
    const std::optional<QString> selected = selectedGroupId(m_state->selection());
    for (GroupRowView *row : existing)
        row->setSelected(selected == row->group().groupId);
}

QList<QAction *> GroupsView::rowMenuActions(const GroupRow &group, QObject *owner)
{
    auto *remove = new QAction(tintedSymbolIcon(QStringLiteral("trash"), kc::textSecondary()),
                               QStringLiteral("Delete Group"), owner);
    remove->setObjectName(QStringLiteral("deleteGroup"));
    // This is the state when the menu is built. It can change while the menu is open, so
    // askToDelete() checks the same two conditions again.
    remove->setEnabled(!workspaceWritesRefused(m_state->appState(), m_context) && !m_deletesRunning.contains(group.groupId));
    // Holds its own copy of the group, as the row may be changed or gone by the time the action is
    // chosen.
    connect(remove, &QAction::triggered, this, [this, group] { askToDelete(group); });
    return {remove};
}

// Starts from a fresh selection so nothing of the previous one is carried over. The row's mark is
// not set here: rebuildRows() takes it from the store.
void GroupsView::selectGroup(const QString &groupId)
{
    if (!m_state)
        return;
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::group;
    selection.groupId = groupId;
    m_state->setSelection(selection);
    m_state->setInspectorPresented(true);
}

void GroupsView::step(int delta)
{
    if (!m_state)
        return;
    // The same filter and search as in sync(), so the keys walk the groups the operator sees and
    // not the hidden ones.
    const QList<GroupRow> listed = filteredGroups(m_state->groups(), m_state->groupsSearch());
    const std::optional<QString> target = groupStepTarget(listed, selectedGroupId(m_state->selection()), delta);
    if (!target)
        return;
    selectGroup(*target);
    // The rows are read after the selection changed, since that may have run sync() and altered
    // them. The zero margins scroll just far enough to show the row.
    for (GroupRowView *row : rows()) {
        if (row->group().groupId == *target)
            m_list.scroll->ensureWidgetVisible(row, 0, 0);
    }
}

void GroupsView::keyPressEvent(QKeyEvent *event)
{
    if (const std::optional<int> delta = listStepKey(*event)) {
        step(*delta);
        event->accept();
        return;
    }
    // Other keys go to QWidget, which ignores them so that the parent gets its turn.
    QWidget::keyPressEvent(event);
}

void GroupsView::askToDelete(const GroupRow &group)
{
    if (workspaceWritesRefused(m_state->appState(), m_context) || m_deletesRunning.contains(group.groupId))
        return;
    // Set before the request, because the sheet's callback gives no content while m_deleting is
    // empty.
    m_deleting = group;
    m_deleteSheet->setRequested(true);
}

void GroupsView::confirmDelete()
{
    if (!m_state || !m_deleting || m_deletesRunning.contains(m_deleting->groupId))
        return;
    // The id is copied out before the reset destroys the group it belongs to.
    const QString groupId = m_deleting->groupId;
    m_deleting.reset();
    // Entered before the delete starts, so an answer that comes at once still finds the id to
    // remove. While it is there, this group can't be deleted a second time, but others can.
    m_deletesRunning.insert(groupId);
    m_deleteFailure.reset();
    whenRecordChangeEnds(m_state->deleteGroup(groupId), *m_state, *this, QStringLiteral("The group could not be deleted."),
                         [this, groupId](const std::optional<QString> &failure) {
                             // Removed on success and failure alike, so a group whose delete
                             // failed can be tried again.
                             m_deletesRunning.remove(groupId);
                             // A success leaves the failure line alone. If deletes of A and B run
                             // together, A fails and B then succeeds, A's message stays until the
                             // next confirmed delete clears it.
                             if (failure)
                                 m_deleteFailure = failure;
                             sync();
                         });
    // Takes the previous failure off the page now, without waiting for the answer.
    sync();
}

void GroupsView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kc::ground().current());
}

// --- the delete confirmation ---

QWidget *groupDeleteConfirmation(const QString &groupName, QDialog &dialog)
{
    // The name goes in as it is, between curly quotes: a group named Press is asked about as
    // Delete “Press”?
    return deleteConfirmationCard(
        QStringLiteral("Delete group"),
        {QStringLiteral("groupDeleteConfirmation"), QStringLiteral("DELETE GROUP"),
         {QStringLiteral("Delete \u201c") + groupName + QStringLiteral("\u201d?"),
          QStringLiteral("Every contact in this group stays in your Directory, with their notes and details intact. "
                         "Only the grouping is removed, and it cannot be restored \u2014 you would rebuild it by adding "
                         "the contacts again.")},
         QStringLiteral("[ DELETE GROUP ]"), {}},
        dialog);
}

} // namespace orvo
