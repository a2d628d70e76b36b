/*
 * Shows the invites held by DirectoryState as a searchable, filterable table and lets the operator
 * resend, revoke or delete one. Input goes into the store, and sync() reads chips, failure line,
 * page and rows back when the store signals a change. A search edit makes that round trip and then
 * starts a delay timer that ends in load(), while a chip loads at once. Row actions pass through
 * runAction(), which keeps at most one change per invite in flight; deleting first parks the
 * invite in m_deleting for the confirmation sheet.
 */
#include "directory/views/groups/InvitesView.h"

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
#include "design/table/RowStep.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/groups/DirectoryErrorView.h"
#include "directory/views/groups/InviteRules.h"
#include "directory/views/groups/InviteTable.h"
#include "directory/views/groups/IssueInviteSheet.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

DynamicColor inviteFixedRed()
{
    return dynamicColor(QColor(0xFF, 0x33, 0x33), QColor(0xFF, 0x33, 0x33));
}

} // namespace

// --- InvitesView ---

InvitesView::InvitesView(DirectoryState &state, TenantContext context, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("invitesView"));
    // One stop for the whole list: Up and Down step through its rows. A
    // click on its toolbar's buttons leaves the keys in the search.
    takeFocusFromGroundAsTabStop(*this);
    setAccessibleName(QStringLiteral("Invites"));
    setAccessibleControl(this, QAccessible::List);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(4);
    // The chips are appended in the order of inviteStatusFilters(). sync() pairs m_chips[i] with
    // filter i by that order alone, so a filter skipped here would mark the wrong chip as
    // selected.
    for (const InviteStatusFilter &filter : inviteStatusFilters()) {
        auto *chip = new DirectoryFilterChip(filter.label, false, chips);
        chip->setObjectName(QStringLiteral("chip") + filter.label);
        const std::optional<QString> value = filter.value;
        connect(chip, &QAbstractButton::clicked, this, [this, value] {
            if (!m_state)
                return;
            m_state->setInvitesStatusFilter(value);
            load();
        });
        chipRow->addWidget(chip);
        m_chips.append(chip);
    }
    m_toolbar = new DirectorySearchToolbar(QStringLiteral("Search invites..."), chips, this);
    m_toolbar->setQuery(state.invitesSearch());
    // Typing only writes the query to the store. The reload follows when sync() finds the stored
    // query different from m_searchSeen, so a search set from elsewhere takes the same path.
    connect(m_toolbar, &DirectorySearchToolbar::queryEdited, this, [this](const QString &query) {
        if (m_state)
            m_state->setInvitesSearch(query);
    });
    column->addWidget(m_toolbar);

    m_actionFailure = failureLineBelowToolbar(inviteFixedRed(), *this);
    column->addWidget(m_actionFailure);

    m_stack = new QStackedWidget(this);
    m_loading = listLoadingPage(m_stack);
    m_stack->addWidget(m_loading);

    m_list = listScroll(*this, *m_stack, QStringLiteral("inviteTable"));
    m_list.host->setMinimumWidth(kInviteTableMinimum);
    // The header is item 0 of the rows' own layout, so it scrolls sideways with the columns it
    // labels.
    m_list.rows->insertWidget(0, new InviteTableHeader(m_list.host));

    m_empty = new QWidget(m_stack);
    m_empty->setObjectName(QStringLiteral("invitesEmpty"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setSpacing(16);
    emptyColumn->addStretch(1);
    auto *symbol = new QLabel(m_empty);
    symbol->setPixmap(tintedSymbolIcon(QStringLiteral("envelope.badge.person.crop"), kc::halfTone()).pixmap(28, 28));
    emptyColumn->addWidget(symbol, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(themedLabel(QStringLiteral("No invites found"), withTracking(monoFont(11), 0.2),
                                       kc::textSecondary(), m_empty, QStringLiteral("emptyTitle")),
                           0, Qt::AlignHCenter);
    m_issue = new OrvoSecondaryButton(QStringLiteral("[ ISSUE INVITE ]"), m_empty);
    m_issue->setObjectName(QStringLiteral("issueInvite"));
    setWriteControlState(*m_issue, true, workspaceWriteRefusalSentence(m_state->appState(), m_context));
    emptyColumn->addWidget(m_issue, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_stack->addWidget(m_empty);
    column->addWidget(m_stack, 1);

    AppState *app = state.appState();
    m_issueSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * { return m_state ? issueInviteSheetContent(*m_state, dialog) : nullptr; },
        {});
    connect(m_issue, &QAbstractButton::clicked, this, [this] { m_issueSheet->setRequested(true); });
    m_deleteSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            if (!m_deleting)
                return nullptr;
            QWidget *card = inviteDeleteConfirmation(*m_deleting, dialog);
            // confirmDelete() does nothing once m_deleting is empty, so accepted has to reach it
            // before the host's last callback below clears the invite.
            connect(&dialog, &QDialog::accepted, this, &InvitesView::confirmDelete);
            deleteFollowsWrites(*card, *this, m_state, m_context);
            return card;
        },
        [this] { m_deleting.reset(); });

    // The search reloads once, a moment after the last keystroke; the store
    // keeps only the latest load's answer.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(300);
    connect(&m_searchTimer, &QTimer::timeout, this, &InvitesView::load);
    // Set before the first sync(), or a query kept in the store from earlier would count as an
    // edit and start the timer while the page is being built.
    m_searchSeen = state.invitesSearch();

    connect(&state, &DirectoryState::changed, this, &InvitesView::sync);
    // Writes pause while the session does; the controls follow.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
}

InvitesView::~InvitesView() = default;

void InvitesView::setSearchDelay(int milliseconds)
{
    m_searchTimer.setInterval(milliseconds);
}

QList<InviteRowView *> InvitesView::rows() const
{
    return listRowViews<InviteRowView>(*m_list.rows);
}

QWidget *InvitesView::contentWidget() const
{
    return m_stack->currentWidget();
}

// The first show loads, so building the page sends no request. Invites the store already has are
// shown as they are and read again when the timer ends; later shows change nothing here.
void InvitesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared || !m_state)
        return;
    m_appeared = true;
    if (!m_state->hasLoadedInvites())
        load();
    m_searchTimer.start();
}

// The continuation is empty because nothing is handed back here: sync() reads the rows, the
// loading flag and the error from the store.
void InvitesView::load()
{
    if (m_state)
        QCoro::connect(m_state->loadInvites(), m_state.data(), [] {});
}

// Makes the page match the store. A repeated call without a change has to give the same page,
// since store changes, write pauses and both ends of runAction() lead here.
void InvitesView::sync()
{
    if (!m_state)
        return;
    setWriteControlState(*m_issue, true, workspaceWriteRefusalSentence(m_state->appState(), m_context));
    // sync() also runs for other reasons, so only a query that differs from the last one seen
    // restarts the delay. At 300 ms, typing "a" and 100 ms later "ab" starts the timer twice and
    // loads once, about 400 ms after the first key.
    if (m_state->invitesSearch() != m_searchSeen) {
        m_searchSeen = m_state->invitesSearch();
        // A query that came from the field is already in it; writing it back could move the cursor
        // while the operator types.
        if (m_toolbar->field()->text() != m_searchSeen)
            m_toolbar->setQuery(m_searchSeen);
        m_searchTimer.start();
    }
    const std::optional<QString> &filter = m_state->invitesStatusFilter();
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(inviteStatusFilters()[i].value == filter);
    showActionFailure(*m_actionFailure, m_failure);

    // Rows in hand win over loading and error: with 12 invites listed, a reload or its failure
    // keeps the table up. Loading is tested before the error, so a retry on an empty list shows
    // the loading page even if the old error is still stored.
    const QList<MemberInvite> &invites = m_state->invites();
    const std::optional<QString> &error = m_state->invitesError();
    if (m_state->invitesLoading() && invites.isEmpty()) {
        m_content = Content::loading;
        m_stack->setCurrentWidget(m_loading);
    } else if (error && invites.isEmpty()) {
        m_content = Content::error;
        showListError(*m_stack, m_errorView, m_errorShown, *error, [this] { load(); });
    } else if (!invites.isEmpty()) {
        m_content = Content::list;
        m_stack->setCurrentWidget(m_list.scroll);
    } else {
        m_content = Content::empty;
        m_stack->setCurrentWidget(m_empty);
    }
    // Called for the other pages too, so that the rows follow the store while they are out of
    // view. It reads m_state unchecked and relies on the test at the top.
    rebuildRows();
}

// Rows are matched to invites by inviteId: an invite that has a row is handed to it through
// setInvite(), and the callback makes the row for a new one. The selection is applied afterwards,
// to the rows that come back.
void InvitesView::rebuildRows()
{
    const QList<InviteRowView *> existing = keepListRows(
        rows(), m_state->invites(), m_listed, &MemberInvite::inviteId, &InviteRowView::invite, &InviteRowView::setInvite,
        [this](const MemberInvite &invite) {
            auto *row = new InviteRowView(invite, m_list.host);
            const QString id = invite.inviteId;
            connect(row, &QAbstractButton::clicked, this, [this, id] {
                // The page, not the row, takes the keys, so Up and Down after a click arrive in
                // keyPressEvent().
                setFocus(Qt::MouseFocusReason);
                selectInvite(id);
            });
            // The actions are made from row->invite() when the menu is filled, so they go by the
            // record the row holds then and not by the one it was built with.
            offerRowMenu(*row, this, [this, row](QMenu &menu) { return rowMenuActions(row->invite(), &menu); });
            return row;
        },
        *m_list.rows, *m_list.scroll);
    const std::optional<DirectorySelection> &selection = m_state->selection();
    const std::optional<QString> selected = selection && selection->kind == DirectorySelection::Kind::invite
                                                ? std::optional<QString>(selection->inviteId)
                                                : std::nullopt;
    const bool newSelection = selected != m_selectedShown;
    // Set again only if the selected invite has a row. If a filter hides invite B when it is
    // chosen, this stays empty, so B still counts as new and is scrolled into view once a later
    // load lists it.
    m_selectedShown.reset();
    for (InviteRowView *row : existing) {
        row->setSelected(selected == row->invite().inviteId);
        if (!row->isSelected())
            continue;
        m_selectedShown = selected;
        if (newSelection) {
            // Only up and down: the sideways scroll stays where the operator left it.
            const int left = m_list.scroll->horizontalScrollBar()->value();
            m_list.scroll->ensureWidgetVisible(row, 0, 30);
            m_list.scroll->horizontalScrollBar()->setValue(left);
        }
    }
}

void InvitesView::selectInvite(const QString &inviteId)
{
    if (!m_state)
        return;
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::invite;
    selection.inviteId = inviteId;
    m_state->setSelection(selection);
}

void InvitesView::step(int delta)
{
    if (!m_state)
        return;
    const QList<MemberInvite> &invites = m_state->invites();
    const std::optional<DirectorySelection> &selection = m_state->selection();
    // Stays empty when nothing, another kind of record or an unlisted invite is selected;
    // neighbourRow() then has no starting row to count from.
    std::optional<int> current;
    if (selection && selection->kind == DirectorySelection::Kind::invite) {
        for (int i = 0; i < invites.size(); ++i) {
            if (invites[i].inviteId == selection->inviteId) {
                current = i;
                break;
            }
        }
    }
    if (const std::optional<int> target = neighbourRow(int(invites.size()), current, delta))
        selectInvite(invites[*target].inviteId);
}

void InvitesView::keyPressEvent(QKeyEvent *event)
{
    if (const std::optional<int> delta = listStepKey(*event)) {
        step(*delta);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The enabled state is fixed when the actions are made. While a change to this invite runs, or
// workspace writes are refused, they are listed but disabled.
QList<QAction *> InvitesView::rowMenuActions(const MemberInvite &invite, QObject *owner)
{
    QList<QAction *> actions;
    const bool busy = m_running.contains(invite.inviteId);
    const bool enabled = !workspaceWritesRefused(m_state->appState(), m_context) && !busy;
    const QString id = invite.inviteId;
    if (inviteCanResend(invite)) {
        auto *resend = new QAction(tintedSymbolIcon(QStringLiteral("arrow.clockwise"), kc::textSecondary()),
                                   QStringLiteral("Resend Invite"), owner);
        resend->setEnabled(enabled);
        connect(resend, &QAction::triggered, this, [this, id] { runAction(id, &DirectoryState::resendInvite); });
        auto *revoke = new QAction(tintedSymbolIcon(QStringLiteral("xmark.circle"), kc::textSecondary()),
                                   QStringLiteral("Revoke Invite"), owner);
        revoke->setEnabled(enabled);
        connect(revoke, &QAction::triggered, this, [this, id] { runAction(id, &DirectoryState::revokeInvite); });
        actions << resend << revoke;
    }
    auto *separator = new QAction(owner);
    separator->setSeparator(true);
    actions << separator;
    auto *remove = new QAction(tintedSymbolIcon(QStringLiteral("trash"), kc::textSecondary()),
                               QStringLiteral("Delete Invite"), owner);
    remove->setEnabled(enabled);
    // The whole record is copied, since the confirmation needs it after the menu is gone. It has
    // to be in place before the request, because the sheet builds its card from m_deleting.
    connect(remove, &QAction::triggered, this, [this, invite] {
        m_deleting = invite;
        m_deleteSheet->setRequested(true);
    });
    actions << remove;
    return actions;
}

// Resend, revoke and delete share this path and differ in the member function passed in. A second
// request for the same invite is dropped while the first is out; other invites may run side by
// side. m_failure is shared, so a new action clears the message of an earlier one.
void InvitesView::runAction(const QString &inviteId, QCoro::Task<bool> (DirectoryState::*operation)(QString))
{
    if (!m_state || m_running.contains(inviteId))
        return;
    // Entered before the operation starts, so that an ending that comes at once finds the id to
    // remove.
    m_running.insert(inviteId);
    m_failure.reset();
    whenRecordChangeEnds((m_state.data()->*operation)(inviteId), *m_state, *this,
                         QStringLiteral("The invite could not be changed."),
                         [this, inviteId](const std::optional<QString> &failure) {
                             // Removed on success and failure alike; an id left in the set would
                             // keep that invite's actions disabled.
                             m_running.remove(inviteId);
                             if (failure)
                                 m_failure = failure;
                             sync();
                         });
    sync();
}

void InvitesView::confirmDelete()
{
    if (!m_deleting)
        return;
    // Copied out first, because reset() destroys the record the id lives in. The reset also makes
    // a second call do nothing.
    const QString id = m_deleting->inviteId;
    m_deleting.reset();
    runAction(id, &DirectoryState::deleteInvite);
}

void InvitesView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kc::ground().current());
}

// --- the delete confirmation ---

QWidget *inviteDeleteConfirmation(const MemberInvite &invite, QDialog &dialog)
{
    // claimedAt alone picks the text: with it set the membership outlives the record, without it
    // the deletion also ends the link.
    const QString explanation =
        invite.claimedAt
            ? QStringLiteral("They have already joined and stay a member with full access. What goes is your record of "
                             "this invitation \u2014 the link between them and how they were invited. Nothing about "
                             "their membership changes.")
            : QStringLiteral("The invitation link stops working, so they can no longer join with it. Issue a new invite "
                             "if you want to invite them again. To keep the record and only stop the link, revoke it "
                             "instead.");
    return deleteConfirmationCard(QStringLiteral("Delete invite"),
                                  {QStringLiteral("inviteDeleteConfirmation"), QStringLiteral("DELETE INVITE"),
                                   {QStringLiteral("Delete the invite for ") + inviteConfirmName(invite)
                                        + QStringLiteral("?"),
                                    explanation},
                                   QStringLiteral("[ DELETE INVITE ]"), {}},
                                  dialog);
}

} // namespace orvo
