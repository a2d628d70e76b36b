/*
 * Shows a workspace's members and invitations and starts the actions on them, with the settings
 * store as the source of what is seen. Changes in the store and the app state lead to sync, which
 * compares text keys of the shown data with the last ones and rebuilds the page, replaces one part
 * or adjusts widgets in place. Actions run detached on the store and their outcome returns through
 * the same sync. Showing the page loads the team once the session is usable. While invitations are
 * pending, a cancellable follow-up reloads the team after set waits, and hiding the page ends it.
 */
#include "settings/views/TeamView.h"

#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/async/CancelledError.h"
#include "platform/async/SleepFor.h"
#include "settings/SettingsState.h"
#include "settings/views/SettingsLayout.h"
#include "settings/views/TeamInvites.h"
#include "settings/views/TeamInvitesList.h"
#include "workspace/WorkspaceWrites.h"

#include <QDebug>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {


QLabel *headerCell(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                       palette::entry(palette::Name::textSecondary), parent);
}



// Only a missing text becomes a dash; an empty one stays empty.
QString orDash(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("\u2014"));
}

} // namespace

TeamView::TeamView(TeamInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_state(m_inputs.state)
{
    setObjectName(QStringLiteral("teamView"));
    // Inputs left unset fall back to the real timer and the real session state, so the calls
    // further down need no null checks.
    if (!m_inputs.sleep)
        m_inputs.sleep = sleepFor;
    if (!m_inputs.sessionActive)
        m_inputs.sessionActive = [] { return ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active; };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_column = new SettingsColumn(false, this);
    layout->addWidget(m_column);

    // Whether the form is open is kept in the store. The first callback makes a new form for the
    // dialog, the second clears the store's flag, and only if it is still set, so that a close
    // begun by the store is not written back to it.
    m_inviteSheet = new SheetHost(
        this, m_inputs.appState,
        [this](QDialog &dialog) -> QWidget * { return new InviteForm(*m_state, m_inputs.appState, m_inputs.context, &dialog); },
        [this] {
            if (m_state && m_state->showInviteSheet())
                m_state->setShowInviteSheet(false);
        });
    m_removalSheet = new SheetHost(
        this, m_inputs.appState,
        [this](QDialog &dialog) -> QWidget * {
            // The sheet's texts and its remove handler come from this copy, so they stay with the
            // member who was asked about even after m_memberToRemove is reset.
            const TeamMember member = m_memberToRemove.value_or(TeamMember{});
            // The display name comes first, then the address, then a neutral phrase. With neither
            // a name nor a known workspace the question reads "Remove this member from this
            // workspace?".
            const QString who = member.displayName ? *member.displayName
                                                   : member.email.value_or(QStringLiteral("this member"));
            const std::optional<QString> tenant = m_inputs.context ? m_inputs.context().tenantName : std::nullopt;
            OrvoRemovalSheet::Texts texts;
            texts.title = QStringLiteral("REMOVE TEAM MEMBER");
            texts.question = QStringLiteral("Remove ") + who + QStringLiteral(" from ")
                           + tenant.value_or(QStringLiteral("this workspace")) + QStringLiteral("?");
            texts.consequence = QStringLiteral(
                "Their Orvo account is not affected, and neither is their own membership if they have one. They "
                "lose access to this workspace immediately and can be invited again at any time.");
            texts.confirmLabel = QStringLiteral("REMOVE");
            auto *sheet = new OrvoRemovalSheet(texts, &dialog);
            sheet->setObjectName(QStringLiteral("teamRemovalSheet"));
            setThemedLabelColor(sheet->titleLabel(), settingsAmber());
            connect(sheet, &OrvoRemovalSheet::back, this, [this] {
                m_memberToRemove.reset();
                m_removalSheet->setRequested(false);
            });
            // The id is captured by value, because the stored member is reset before the removal
            // is started.
            connect(sheet, &OrvoRemovalSheet::remove, this, [this, id = member.userId] {
                // The dialog closes at once; the store reports the outcome.
                m_memberToRemove.reset();
                m_removalSheet->setRequested(false);
                if (m_state && m_inputs.appState)
                    m_inputs.appState->runDetached(settingsAction(m_state->removeTeamMember(id)));
            });
            return sheet;
        },
        [this] { m_memberToRemove.reset(); });

    if (m_state)
        connect(m_state, &SettingsState::changed, this, &TeamView::sync);
    if (m_inputs.appState) {
        // A gate that changes while the page is hidden starts no load; showEvent does that when
        // the page is next shown. The sync runs either way, since the gate can change what is
        // allowed.
        connect(m_inputs.appState, &AppState::sessionGateChanged, this, [this] {
            if (isVisible())
                loadOnOpening();
            sync();
        });
        connect(m_inputs.appState, &AppState::moduleAvailabilityChanged, this, &TeamView::sync);
        connect(m_inputs.appState, &AppState::phaseChanged, this, &TeamView::sync);
    }
    // The first sync builds the page. Without a store it returns at once and the column stays
    // empty.
    sync();
}

TeamView::~TeamView()
{
    // The follow-up runs detached and would go on after the view is gone if it were not cancelled
    // here.
    if (m_followUp)
        m_followUp->cancel();
}

// Takes both tests: the stored status must be exactly "pending" and the invite must still be open.
// The ids keep the store's order, so followPending also sees a reordering as a change.
QStringList TeamView::pendingInviteIds(const QList<TeamInvite> &invites)
{
    QStringList ids;
    for (const TeamInvite &invite : invites) {
        if (invite.status == QStringLiteral("pending") && invite.isOpen())
            ids.append(invite.id);
    }
    return ids;
}

QString TeamView::memberCountLabel(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 member") : QString::number(count) + QStringLiteral(" members");
}

// The gate and the backend session must both be ready; without an app state the answer is no.
bool TeamView::sessionUsable() const
{
    return m_inputs.appState && m_inputs.appState->sessionGate() == TovelSessionGate::open
        && m_inputs.sessionActive();
}

// An empty text means that changes are allowed. The role is asked first, so someone who may not
// manage settings reads that reason and not a passing one from the write check.
QString TeamView::changeRefusal() const
{
    if (!m_state || !m_state->canManageSettings())
        return QStringLiteral("Only owners and admins can change the team and its devices.");
    return settingsWriteRefusal(m_inputs.appState, m_inputs.context ? m_inputs.context() : TenantContext{});
}

void TeamView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Forgetting the keys makes each showing load again and follow pending invitations anew; with
    // the old key and an unchanged session, loadOnOpening would return early.
    m_loadKey.reset();
    m_pendingKey.reset();
    loadOnOpening();
    sync();
}

void TeamView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the page ends its follow-ups; showing it again starts anew.
    if (m_followUp)
        m_followUp->cancel();
    m_followUp.reset();
    m_pendingKey.reset();
}

// m_loadKey has three states: unset since the page was shown, false for a session that was not
// usable, true once a load was due. Shown with the gate closed, it becomes false and nothing
// loads; when the gate opens it becomes true and the team loads once; further signals with the
// same answer do nothing.
void TeamView::loadOnOpening()
{
    const bool key = sessionUsable();
    if (m_loadKey == key)
        return;
    m_loadKey = key;
    if (!key || !m_state || !m_inputs.appState)
        return;
    // The store takes on the page's workspace before the load is created, so the two are not left
    // in the wrong order.
    if (m_inputs.context)
        m_state->adoptContext(m_inputs.context());
    m_inputs.appState->runDetached(m_state->loadTeam());
}

// Runs after each sync, including those caused by the follow-up's own reloads, so it restarts only
// when the pending ids change. If a reload still gives A and B, the running round goes on; if only
// A is left, that round is cancelled and a new one starts with the first wait.
void TeamView::followPending()
{
    if (!m_state || !isVisible())
        return;
    const QStringList pending = pendingInviteIds(m_state->teamInvites());
    if (m_pendingKey == pending)
        return;
    // Stored before the check for an empty list, so that "nothing pending" is remembered too and
    // the next sync returns early.
    m_pendingKey = pending;
    if (m_followUp)
        m_followUp->cancel();
    m_followUp.reset();
    if (pending.isEmpty() || !m_inputs.appState)
        return;
    m_followUp = CancelToken();
    m_inputs.appState->runDetached(followUp(pending, *m_followUp));
}

// Waits and reloads once for each entry of kFollowUpWaits, then ends by itself. The view may be
// destroyed during a wait, so after the first one only the local copies and the token are used, no
// member.
QCoro::Task<void> TeamView::followUp(QStringList, CancelToken token)
{
    QPointer<SettingsState> state = m_state;
    auto sleep = m_inputs.sleep;
    for (const std::chrono::milliseconds wait : kFollowUpWaits) {
        try {
            QCoro::Task<void> waiting = sleep(wait, token);
            co_await std::move(waiting);
        } catch (const CancelledError &) {
            co_return;
        }
        // Checked after the wait as well, as a cancel or the end of the store can come just when
        // the wait is over.
        if (token.isCancelled() || !state)
            co_return;
        QCoro::Task<void> reloading = state->loadTeam();
        co_await std::move(reloading);
        // The reload itself can change the pending ids and make followPending start a new round;
        // this one must then stop, or two would reload side by side.
        if (token.isCancelled())
            co_return;
    }
}

void TeamView::openInviteForm()
{
    if (!m_state)
        return;
    // With the modules still unknown there is no availability and the form starts with none
    // chosen.
    const std::optional<TovelModuleAvailability> availability =
        m_inputs.appState ? m_inputs.appState->moduleAvailability() : std::nullopt;
    m_state->setInviteRole(QStringLiteral("operator"));
    QSet<QString> modules;
    if (availability && availability->tenantModules.contains(QStringLiteral("overview")))
        modules.insert(QStringLiteral("overview"));
    m_state->setInviteModules(modules);
    // A failed action's text belongs to that action, not to the new form.
    m_state->clearActionError();
    // The flag goes last so that the form is built from the values set above. The sheet is not
    // opened here: sync sees the flag in the store and passes it to the sheet host.
    m_state->setShowInviteSheet(true);
}

void TeamView::askToRemove(const TeamMember &member)
{
    // Has to be stored before the sheet is requested, because the sheet's builder reads it.
    m_memberToRemove = member;
    m_removalSheet->setRequested(true);
}

void TeamView::sync()
{
    if (!m_state)
        return;
    // The store's flag leads and the sheet host follows; comparing first avoids asking again for a
    // state it already has.
    if (m_inviteSheet->isRequested() != m_state->showInviteSheet())
        m_inviteSheet->setRequested(m_state->showInviteSheet());
    // Only what the page shows changes it, and each part on its own: the
    // outline (loading, failed, which groups there are) builds the page, the
    // members or the invitations replace their table, the rest is set in
    // place. Typing in the form changes the store too.
    const SettingsState &state = *m_state;
    const SettingsState::TeamLoadState &load = state.teamLoadState();
    const bool failed = load.kind == SettingsState::TeamLoadState::Kind::failed;
    QString outline;
    // QDebug puts strings in quotes and spaces between values, so neighbouring fields cannot run
    // together and make two different pages look alike.
    QDebug outlineStream(&outline);
    outlineStream << int(load.kind);
    if (failed) {
        // The failed page is built whole: its notice, the last members and the action's failure.
        outlineStream << load.message << state.actionInProgress()
                      << settingsActionFailure(state, SettingsState::WriteKind::teamAction).value_or(QString())
                      << state.showInviteSheet();
        // The "\x01" stands for a missing value and keeps it apart from an empty one, which the
        // page shows differently: a dash against nothing.
        for (const TeamMember &member : state.teamMembers())
            outlineStream << member.userId << member.displayName.value_or(QStringLiteral("\x01"))
                          << member.email.value_or(QStringLiteral("\x01")) << member.role.value_or(QStringLiteral("\x01"));
    }
    // A rebuild fills the parts itself, so they are synced one by one only when the outline stays
    // the same. A failed page has no such parts, and everything it shows is in its outline.
    if (outline != m_shownKey) {
        m_shownKey = outline;
        rebuild();
    } else if (!failed) {
        syncMembers();
        syncInvites();
    }
    syncInPlace();
    followPending();
}

// Covers what the table is built from. The refusal and the user's own id are in it because they
// decide which remove buttons are on. A running action is left out: syncInPlace switches the
// buttons for that without building the table again.
QString TeamView::membersKey() const
{
    QString key;
    QDebug stream(&key);
    stream << changeRefusal() << (m_inputs.appState ? m_inputs.appState->workspaceUserId().value_or(QUuid()) : QUuid());
    for (const TeamMember &member : m_state->teamMembers())
        stream << member.userId << member.displayName.value_or(QStringLiteral("\x01"))
               << member.email.value_or(QStringLiteral("\x01")) << member.role.value_or(QStringLiteral("\x01"));
    return key;
}

// Holds the running action too, unlike membersKey, because syncInvites hands it to the list, which
// takes it without losing its rows. A missing expiry counts as not expired, as it does in
// inviteStatusWord.
QString TeamView::invitesKey() const
{
    QString key;
    QDebug stream(&key);
    stream << m_state->actionInProgress() << changeRefusal();
    for (const TeamInvite &invite : m_state->teamInvites())
        stream << invite.id << invite.email.value_or(QStringLiteral("\x01"))
               << invite.status.value_or(QStringLiteral("\x01")) << invite.isExpired.value_or(false);
    return key;
}

namespace {

// The host's layout with its widgets taken out (hidden at once, deleted once
// their events ran), ready for the part built again.
QVBoxLayout *emptiedHost(QWidget &host)
{
    // The cast is unchecked: a host given here must have been set up with a QVBoxLayout, as
    // rebuild does.
    auto *layout = static_cast<QVBoxLayout *>(host.layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Cut from the host at once, not only when deleted: syncInPlace searches the host for
            // remove buttons by name and would otherwise still find the old ones.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller; deleting it frees the item only, not the
        // widget it held.
        delete item;
    }
    return layout;
}

} // namespace

void TeamView::syncMembers()
{
    // There is no host while the page is loading or has failed.
    if (!m_membersHost)
        return;
    const QString key = membersKey();
    if (key == m_membersKey)
        return;
    m_membersKey = key;
    QVBoxLayout *layout = emptiedHost(*m_membersHost);
    QWidget *table = nullptr;
    if (m_state->teamMembers().isEmpty()) {
        auto *empty = themedLabel(QStringLiteral("No team members found."), withTracking(monoFont(11), 0.2),
                                  palette::entry(palette::Name::textMuted), m_membersHost,
                                  QStringLiteral("teamNoMembers"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(80);
        table = empty;
    } else {
        table = membersTable(m_state->teamMembers(), true, m_membersHost);
    }
    layout->addWidget(table);
    // A child made under a parent already on screen is not shown at once. During a rebuild the
    // host is not visible yet, and the table appears together with it.
    if (m_membersHost->isVisible())
        table->show();
}

void TeamView::syncInvites()
{
    if (!m_invitesList)
        return;
    const QString key = invitesKey();
    if (key == m_invitesKey)
        return;
    m_invitesKey = key;
    const SettingsState &state = *m_state;
    // The group shows while there are invitations; the list keeps its rows
    // (and the keys their row) through a reload.
    m_invitesGroup->setVisible(!state.teamInvites().isEmpty());
    m_invitesList->setInvites(state.teamInvites());
    m_invitesList->setActionsOff(state.actionInProgress(), changeRefusal());
}

// The rebuild leaves the pointer of a part that the page does not have at null, so each block
// checks its own and the function can run on a loading or failed page.
void TeamView::syncInPlace()
{
    const SettingsState &state = *m_state;
    if (m_memberCount) {
        const QString count = memberCountLabel(state.teamMembers().size());
        // Setting the same text again on each store change would cause needless layout work.
        if (m_memberCount->text() != count)
            m_memberCount->setText(count);
    }
    if (m_invite) {
        const TenantContext context = m_inputs.context ? m_inputs.context() : TenantContext{};
        // The availability has to be known before the form opens, since openInviteForm takes the
        // preselected module from it.
        const bool availabilityKnown = m_inputs.appState && m_inputs.appState->moduleAvailability().has_value();
        const QString refusal = settingsWriteRefusal(m_inputs.appState, context);
        m_invite->setEnabled(refusal.isEmpty() && availabilityKnown);
        const QString tip = plainToolTip(refusal);
        if (m_invite->toolTip() != tip)
            m_invite->setToolTip(tip);
    }
    // A failed resend, revoke, delete or removal says so here; the open form shows its own.
    if (m_actionError) {
        const std::optional<QString> failure = settingsActionFailure(state, SettingsState::WriteKind::teamAction);
        const bool shown = failure && !state.showInviteSheet();
        if (m_actionError->text() != failure.value_or(QString()))
            m_actionError->setText(failure.value_or(QString()));
        m_actionError->setVisible(shown);
    }
    // A removal under way holds the others' buttons.
    if (m_membersHost) {
        const bool busy = state.actionInProgress();
        // "removable" keeps the lasting answer from when the row was built. Without it, the end of
        // an action would switch on the owners' buttons as well: for an owner the property is
        // false, so the button stays off when busy ends.
        for (QToolButton *remove : m_membersHost->findChildren<QToolButton *>(QStringLiteral("memberRemove")))
            remove->setEnabled(remove->property("removable").toBool() && !busy);
    }
}

QWidget *TeamView::failureNotice(const QString &message, QWidget *parent)
{
    // The callback loads directly and not through loadOnOpening, whose key already says true after
    // the first attempt and would make it return early.
    return settingsFailureBlock(message, QStringLiteral("teamFailure"), [this] {
        if (m_state && m_inputs.appState)
            m_inputs.appState->runDetached(m_state->loadTeam());
    }, parent);
}

// With `interactive` off the table only shows: no remove buttons, and another object name. The
// failed page uses that for the members last loaded.
QWidget *TeamView::membersTable(const QList<TeamMember> &members, bool interactive, QWidget *parent)
{
    auto *table = new QWidget(parent);
    table->setObjectName(interactive ? QStringLiteral("teamMembersTable") : QStringLiteral("teamLastMembersTable"));
    auto *column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto row = [table](int padding) {
        auto *line = new QWidget(table);
        auto *cells = new QHBoxLayout(line);
        cells->setContentsMargins(0, padding, 0, padding);
        cells->setSpacing(16);
        return std::pair{line, cells};
    };
    {
        auto [line, cells] = row(4);
        cells->addWidget(headerCell(QStringLiteral("NAME"), line), 1);
        cells->addWidget(headerCell(QStringLiteral("EMAIL"), line), 1);
        QLabel *role = headerCell(QStringLiteral("ROLE"), line);
        role->setFixedWidth(120);
        cells->addWidget(role);
        // As wide as the cell for the remove button in the rows below, so that the role caption
        // stays over its column.
        auto *gap = new QWidget(line);
        gap->setFixedWidth(28);
        cells->addWidget(gap);
        column->addWidget(line);
        column->addWidget(settingsTableRule(table));
    }
    const QString refusal = changeRefusal();
    // Unset when the user is not known; no row is then treated as the user's own.
    const std::optional<QUuid> self = m_inputs.appState ? m_inputs.appState->workspaceUserId() : std::nullopt;
    const bool busy = m_state && m_state->actionInProgress();
    for (qsizetype i = 0; i < members.size(); ++i) {
        const TeamMember &member = members.at(i);
        auto [line, cells] = row(8);
        line->setObjectName(QStringLiteral("member:") + member.userId);
        // Name and address are cut with "…" so the role and remove stay in view.
        QLabel *name = new ElidedLabel(orDash(member.displayName), interFont(13),
                                       palette::entry(palette::Name::textPrimary), Qt::ElideRight, line,
                                       QStringLiteral("memberName"));
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cells->addWidget(name, 1);
        QLabel *email = new ElidedLabel(orDash(member.email), interFont(13), palette::entry(palette::Name::textPrimary),
                                        Qt::ElideRight, line, QStringLiteral("memberEmail"));
        email->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cells->addWidget(email, 1);
        QLabel *role = themedLabel(member.role ? member.role->toUpper() : QStringLiteral("\u2014"),
                                   withTracking(monoFont(11), 0.2), palette::entry(palette::Name::textSecondary),
                                   line, QStringLiteral("memberRole"));
        role->setFixedWidth(120);
        cells->addWidget(role);
        // Added to every row, with or without a button, so that the columns line up.
        auto *cell = new QWidget(line);
        cell->setFixedWidth(28);
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->addStretch(1);
        // Without a role it cannot be told whether the member is an owner, so no removal is
        // offered.
        if (interactive && member.role) {
            auto *remove = new QToolButton(cell);
            remove->setObjectName(QStringLiteral("memberRemove"));
            remove->setAutoRaise(true);
            remove->setCursor(Qt::PointingHandCursor);
            DynamicColor red = settingsAlertRed();
            red.dark.setAlphaF(0.7);
            red.light.setAlphaF(0.7);
            remove->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), red));
            remove->setIconSize(QSize(10, 10));
            // Say why a removal cannot be made here rather than let it be refused.
            QString reason = refusal;
            // The first reason found is kept: the general refusal, then the owner rule, then one's
            // own row. An owner looking at their own row reads the owner text.
            if (reason.isEmpty() && *member.role == QLatin1String("owner"))
                reason = QStringLiteral("Owners cannot be removed.");
            // Compared as parsed ids, so letter case or braces in the text do not matter.
            if (reason.isEmpty() && self && QUuid::fromString(member.userId) == *self)
                reason = QStringLiteral("You cannot remove yourself.");
            // Read again in syncInPlace, where only the busy state is still known to change.
            remove->setProperty("removable", reason.isEmpty());
            remove->setEnabled(reason.isEmpty() && !busy);
            remove->setToolTip(plainToolTip(reason.isEmpty() ? QStringLiteral("Remove member") : reason));
            // Every row has one: each says whom it removes.
            remove->setAccessibleName(QStringLiteral("Remove ")
                                      + member.displayName.value_or(member.email.value_or(QStringLiteral("member"))));
            // The member is captured by value, because the store may have replaced its list by the
            // time of the click.
            connect(remove, &QToolButton::clicked, this, [this, member] { askToRemove(member); });
            cellLayout->addWidget(remove);
        }
        cells->addWidget(cell);
        column->addWidget(line);
        if (i + 1 < members.size())
            column->addWidget(settingsTableRule(table));
    }
    return table;
}

void TeamView::rebuild()
{
    // The old content is about to be replaced, so the pointers into it are dropped first. The keys
    // are cleared too, or unchanged data would look already shown and the new hosts would stay
    // empty.
    m_membersHost = m_invitesGroup = nullptr;
    m_invitesList = nullptr;
    m_memberCount = m_actionError = nullptr;
    m_invite = nullptr;
    m_membersKey.clear();
    m_invitesKey.clear();
    QVBoxLayout *items = settingsFreshContent(m_column, m_content);
    const SettingsState &state = *m_state;
    const SettingsState::TeamLoadState &load = state.teamLoadState();
    if (load.kind == SettingsState::TeamLoadState::Kind::loading) {
        // Only the loading block is shown; the parts' pointers stay null and the sync functions
        // skip them until the next rebuild.
        items->addWidget(settingsLoadingBlock(QStringLiteral("teamLoading"), m_content));
        return;
    }
    // Called last on both kinds of page, which puts the line at the bottom. It starts hidden and
    // empty; syncInPlace, which sync runs right after a rebuild, fills and shows it.
    const auto actionError = [&] {
        m_actionError = themedLabel({}, monoFont(10), settingsAlertRed(), m_content, QStringLiteral("teamActionError"));
        m_actionError->setWordWrap(true);
        m_actionError->hide();
        items->addWidget(m_actionError);
    };
    if (load.kind == SettingsState::TeamLoadState::Kind::failed) {
        items->addWidget(failureNotice(load.message, m_content));
        // Members from an earlier load stay readable beside the failure, but cannot be removed
        // from here.
        if (!state.teamMembers().isEmpty()) {
            auto *last = new SettingsGroup(QStringLiteral("LAST LOADED MEMBERS"), m_content);
            last->body()->addWidget(membersTable(state.teamMembers(), false, last));
            items->addWidget(last);
        }
        actionError();
        return;
    }

    auto *members = new SettingsGroup(QStringLiteral("MEMBERS"), m_content);
    members->setObjectName(QStringLiteral("teamMembersGroup"));
    members->body()->setSpacing(16);
    auto *header = new QWidget(members);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(16);
    m_memberCount = themedLabel(memberCountLabel(state.teamMembers().size()), interFont(12),
                                palette::entry(palette::Name::textSecondary), header, QStringLiteral("teamMemberCount"));
    headerRow->addWidget(m_memberCount);
    headerRow->addStretch(1);
    m_invite = new OrvoPrimaryButton(QStringLiteral("[ INVITE ]"), header);
    m_invite->setObjectName(QStringLiteral("teamInvite"));
    connect(m_invite, &QAbstractButton::clicked, this, &TeamView::openInviteForm);
    headerRow->addWidget(m_invite);
    members->body()->addWidget(header);
    {
        m_membersHost = new QWidget(members);
        // Must be a QVBoxLayout, as emptiedHost casts to it.
        auto *hostLayout = new QVBoxLayout(m_membersHost);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        members->body()->addWidget(m_membersHost);
        // Filled here because sync does not call syncMembers in a pass that rebuilds; syncInvites
        // is called below for the same reason.
        syncMembers();
    }
    items->addWidget(members);

    {
        auto *invitations = new SettingsGroup(QStringLiteral("INVITATIONS"), m_content);
        invitations->setObjectName(QStringLiteral("teamInvitesGroup"));
        // The group is built even without invitations, and syncInvites hides it. A first
        // invitation then only has to show it, with no rebuild.
        m_invitesGroup = invitations;
        invitations->body()->setSpacing(0);
        invitations->body()->addWidget(teamInvitesHeader(invitations));
        invitations->body()->addWidget(settingsTableRule(invitations));
        m_invitesList = new TeamInvitesList(invitations);
        connect(m_invitesList, &TeamInvitesList::actionRequested, this, [this](InviteRowAction action, const QString &id) {
            if (!m_state || !m_inputs.appState)
                return;
            // The store's operations have the same signature, so the action only picks which one
            // to call; what is neither resend nor revoke goes to the delete.
            QCoro::Task<bool> (SettingsState::*operation)(QString) = action == InviteRowAction::resend
                ? &SettingsState::resendTeamInvite
                : action == InviteRowAction::revoke ? &SettingsState::revokeTeamInvite : &SettingsState::deleteTeamInvite;
            m_inputs.appState->runDetached(settingsAction((m_state.data()->*operation)(id)));
        });
        // The list is as tall as its rows and does not scroll, so the column around it has to
        // follow the keys.
        connect(m_invitesList, &TeamInvitesList::keyedRow, this, [this](const QRect &rect) {
            if (!m_invitesList || !m_column->widget())
                return;
            const QPoint at = m_invitesList->viewport()->mapTo(m_column->widget(), rect.center());
            // The margin is one row height around the row's middle: with a row of 42, that keeps
            // the row and 21 more above and below in view.
            m_column->ensureVisible(at.x(), at.y(), 0, rect.height());
        });
        invitations->body()->addWidget(m_invitesList);
        items->addWidget(invitations);
        syncInvites();
    }
    actionError();
}

} // namespace orvo
