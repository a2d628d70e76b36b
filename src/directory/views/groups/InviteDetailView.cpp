/*
 * Shows one invite with its facts and lets the operator resend, revoke or delete it. The invite
 * comes from the DirectoryState by id, and the progress and outcome of its actions come from the
 * DirectoryRecordFeedback note kept under the invite's key. A change of either leads to rebuild(),
 * which makes the widgets once and then updates them in place. Actions run through
 * startInviteAction(), which writes to the feedback and not to the page, so an answer can arrive
 * after the page has moved to another invite or closed.
 */
#include "directory/views/groups/InviteDetailView.h"

#include "directory/views/groups/ListPageParts.h"

#include "design/kit/WriteControl.h"
#include "directory/views/DirectoryRecordFeedback.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "workspace/WorkspaceWrites.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/groups/InviteRules.h"
#include "directory/views/groups/InvitesView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The invite's actions in its note.
const QString kResendAction = QStringLiteral("resend");
// These names go into the feedback through startInviteAction() and are compared again in
// syncActions(), so both sides must use the constants.
const QString kRevokeAction = QStringLiteral("revoke");
const QString kDeleteAction = QStringLiteral("delete");

// Both colours are the same, so this red does not change with the theme.
DynamicColor inviteDetailRed()
{
    return dynamicColor(QColor(0xFF, 0x33, 0x33), QColor(0xFF, 0x33, 0x33));
}

// A caption that takes the place of an action's button while that action runs; syncActions() swaps
// the two.
QLabel *inviteProgressRow(const QString &caption, QWidget *parent)
{
    QLabel *label = themedLabel(caption, withTracking(monoFont(11, FontWeight::Bold), 0.3), kc::textSecondary(),
                                parent);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 8, 0, 8);
    return label;
}

} // namespace

// An email gets its own text widget inside the row; other values become a plain text row.
QWidget *detailRow(const QString &label, const QString &value, bool isEmail, QWidget *parent)
{
    if (isEmail)
        return new DirectoryRecordRow(label, new DirectoryEmailText(value, interFont(13)), parent);
    return DirectoryRecordRow::text(label, value, parent);
}

InviteDetailView::InviteDetailView(DirectoryState &state, QString inviteId, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_inviteId(std::move(inviteId))
{
    setObjectName(QStringLiteral("inviteDetail"));
    repaintOnThemeChange(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // The not-found page and the scroll area share one layout, and rebuild() shows exactly one of
    // them.
    m_notFound = recordNotFoundPage(QStringLiteral("inviteNotFound"), QStringLiteral("envelope.badge.slash"), QStringLiteral("Invite not found"), this);
    outer->addWidget(m_notFound);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    setThemedBackground(scroll->viewport(), kc::ground());
    m_page = scroll;
    auto *holder = new QWidget(scroll);
    setThemedBackground(holder, kc::ground());
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(holder);
    outer->addWidget(scroll);

    // One shot of two seconds for a confirmation. It passes the ticket it was started for, so the
    // feedback can tell that confirmation from a newer one.
    m_feedbackTimer.setSingleShot(true);
    m_feedbackTimer.setInterval(std::chrono::seconds(2));
    connect(&m_feedbackTimer, &QTimer::timeout, this, [this] {
        if (m_state)
            DirectoryRecordFeedback::of(*m_state).dropConfirmation(DirectoryRecordFeedback::inviteKey(m_inviteId),
                                                                   m_timedConfirmation);
    });
    m_deleteSheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            // The invite can be gone from the store by the time the sheet is built; there is then
            // nothing to ask about.
            if (!m_invite)
                return nullptr;
            QWidget *card = inviteDeleteConfirmation(*m_invite, dialog);
            connect(&dialog, &QDialog::accepted, this, &InviteDetailView::confirmDelete);
            // The callback gets its own guarded pointer, so it doesn't depend on this page and
            // notices when the store has gone.
            QPointer<DirectoryState> state = m_state;
            confirmFollowsWrites(*card, QStringLiteral("confirmDelete"), m_state->appState(), [state] {
                return state ? workspaceWriteRefusalSentence(state->appState()) : std::nullopt;
            });
            return card;
        },
        {});

    connect(&state, &DirectoryState::changed, this, &InviteDetailView::sync);
    // The feedback covers more than this invite, so the page is rebuilt only if the note under its
    // own key differs from the one on show.
    connect(&DirectoryRecordFeedback::of(state), &DirectoryRecordFeedback::changed, this, [this] {
        if (note() != m_shownNote)
            rebuild();
    });
    // Calls rebuild() and not sync(): a change in whether writes are allowed leaves the invite
    // equal, and sync() would return early with the buttons in their old state.
    followWorkspaceWrites(state.appState(), this, [this] { rebuild(); });
    sync();
}

InviteDetailView::~InviteDetailView() = default;

// Returns a copy, so sync() can compare the store's present invite with the one shown before.
// Empty when the store is gone or no longer lists the id.
std::optional<MemberInvite> InviteDetailView::findInvite() const
{
    if (!m_state)
        return std::nullopt;
    for (const MemberInvite &invite : m_state->invites()) {
        if (invite.inviteId == m_inviteId)
            return invite;
    }
    return std::nullopt;
}

void InviteDetailView::setInviteId(QString inviteId)
{
    if (inviteId == m_inviteId)
        return;
    // From here on the key of the note changes too, so the timer of the previous invite's
    // confirmation has to stop: it would otherwise drop with the new key.
    m_inviteId = std::move(inviteId);
    // Tasks of the previous invite still finish, on that invite.
    m_feedbackTimer.stop();
    m_timedConfirmation = 0;
    // Forces the rebuild. Without it, going from one missing invite to another would compare empty
    // with empty and keep the previous invite's note.
    m_built = false;
    sync();
}

// Runs on each change of the store, most of which may concern other records, so an equal invite
// ends it. m_built covers the first call: an invite that isn't found equals the empty m_invite,
// and neither page would be hidden.
void InviteDetailView::sync()
{
    const std::optional<MemberInvite> invite = findInvite();
    if (m_built && invite == m_invite)
        return;
    m_invite = invite;
    m_built = true;
    rebuild();
}

// Reads the labels from the rows on the page, so it gives what is shown; the list is empty until
// an invite has been found once.
QStringList InviteDetailView::factLabels() const
{
    QStringList labels;
    if (!m_content)
        return labels;
    for (DirectoryRecordRow *row : m_content->findChildren<DirectoryRecordRow *>())
        labels.append(row->labelView()->text());
    return labels;
}

void InviteDetailView::rebuild()
{
    m_notFound->setVisible(!m_invite);
    m_page->setVisible(m_invite.has_value());
    // Taken before the early return, so the feedback handler compares with the current note even
    // while no invite is shown. syncActions() reads this copy, so it must be set before that runs.
    m_shownNote = note();
    // The built content is left as it was behind the hidden page, and is brought up to date if the
    // invite returns.
    if (!m_invite)
        return;
    // Built once; its parts follow the invite and its note in place, so the
    // operator's focus and scroll stay through a read or a resend.
    if (!m_content)
        buildContent();
    syncHeader();
    syncFacts();
    syncActions();
}

// Makes the widgets without the invite's data: the header and facts boxes stay empty and the texts
// blank until the sync methods that follow in rebuild(). Both the button and the progress row of
// resend and revoke are made here, so switching between them needs no new widgets.
void InviteDetailView::buildContent()
{
    m_content = new QWidget(m_page);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    m_headerBox = new QWidget(m_content);
    column->addWidget(m_headerBox);
    column->addWidget(themedDivider(m_content));
    m_factsBox = new QWidget(m_content);
    column->addWidget(m_factsBox);
    column->addWidget(themedDivider(m_content));

    auto *actions = new QVBoxLayout;
    actions->setSpacing(8);
    m_feedbackRow = new QWidget(m_content);
    auto *row = new QHBoxLayout(m_feedbackRow);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(4);
    row->addStretch(1);
    m_feedbackMark = new QLabel(m_feedbackRow);
    row->addWidget(m_feedbackMark);
    m_feedbackText = themedLabel(QString(), withTracking(monoFont(11, FontWeight::Bold), 0.2), kc::green(), m_feedbackRow,
                                 QStringLiteral("resendFeedback"));
    row->addWidget(m_feedbackText);
    row->addStretch(1);
    actions->addWidget(m_feedbackRow);

    m_resendProgressRow = inviteProgressRow(QStringLiteral("RESENDING INVITATION..."), m_content);
    actions->addWidget(m_resendProgressRow);
    auto *resend = new OrvoSecondaryButton(QStringLiteral("Resend Invitation"), m_content);
    resend->setObjectName(QStringLiteral("resend"));
    resend->setIcon(tintedSymbolIcon(QStringLiteral("arrow.clockwise"), kc::textPrimary()));
    connect(resend, &QAbstractButton::clicked, this, &InviteDetailView::resend);
    m_resendButton = resend;
    actions->addWidget(resend);
    m_revokeProgressRow = inviteProgressRow(QStringLiteral("REVOKING..."), m_content);
    actions->addWidget(m_revokeProgressRow);
    auto *revoke = new OrvoSecondaryButton(QStringLiteral("Revoke Invite"), m_content);
    revoke->setObjectName(QStringLiteral("revoke"));
    revoke->setIcon(tintedSymbolIcon(QStringLiteral("xmark.circle"), kc::textPrimary()));
    connect(revoke, &QAbstractButton::clicked, this, &InviteDetailView::revoke);
    m_revokeButton = revoke;
    actions->addWidget(revoke);
    // A revoke or delete that failed says so here, where it was asked for.
    m_failureText = themedLabel(QString(), withTracking(monoFont(11), 0.2), inviteDetailRed(), m_content,
                                QStringLiteral("actionFailure"));
    m_failureText->setWordWrap(true);
    actions->addWidget(m_failureText);
    auto *remove = new OrvoSecondaryButton(QStringLiteral("Delete Invite"), m_content);
    remove->setObjectName(QStringLiteral("deleteInvite"));
    remove->setIcon(tintedSymbolIcon(QStringLiteral("trash"), inviteDetailRed()));
    // Opens the question and deletes nothing; the delete starts in confirmDelete() when the dialog
    // is accepted.
    connect(remove, &QAbstractButton::clicked, this, [this] { m_deleteSheet->setRequested(true); });
    m_delete = remove;
    actions->addWidget(remove);
    column->addLayout(actions);
    column->addStretch(1);
    m_column->addWidget(m_content);
}

void InviteDetailView::syncHeader()
{
    const MemberInvite &invite = *m_invite;
    // One string stands for all the header shows. The last part tells a missing name from an empty
    // one: both start with an empty line, but the first ends in 0 and the second in 1, and only
    // the second gets a name label.
    const QString shown = invite.fullName.value_or(QString()) + u'\n' + invite.email + u'\n' + inviteDisplayStatus(invite)
        + u'\n' + QString::number(int(invite.fullName.has_value()));
    if (shown == m_headerShown)
        return;
    m_headerShown = shown;
    // The header's few widgets are made again; the rest of the page stays.
    qDeleteAll(m_headerBox->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    // Qt won't put a second layout on a widget, so the old one has to go first. On the first run
    // there is none, and deleting null does nothing.
    delete m_headerBox->layout();
    auto *header = new QVBoxLayout(m_headerBox);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    if (invite.fullName)
        header->addWidget(themedLabel(invite.fullName->toUpper(), withTracking(interFont(18, FontWeight::Bold), -0.5),
                                      kc::textPrimary(), m_headerBox, QStringLiteral("inviteName")));
    header->addWidget(new DirectoryEmailText(invite.email, monoFont(12), m_headerBox), 0, Qt::AlignLeft);
    header->addWidget(new InviteStatusBadge(inviteDisplayStatus(invite), m_headerBox), 0, Qt::AlignLeft);
    showMadeNowIn(*m_headerBox);
}

// Lists the dates and names the invite has and makes the rows again only when that list changed.
// Issued and Expires are always there; an invite that was delivered but not claimed, resent or
// revoked gets three rows, Delivered being the last.
void InviteDetailView::syncFacts()
{
    const MemberInvite &invite = *m_invite;
    QList<std::pair<QString, QString>> facts{{QStringLiteral("Issued"), formattedInviteDate(invite.createdAt)},
                                             {QStringLiteral("Expires"), formattedInviteDate(invite.expiresAt)}};
    // Adds a row only for a value that is there. The date flag is off for the claimant's name,
    // which must not go through the date format.
    const auto optionalFact = [&](const QString &label, const std::optional<QString> &value, bool date = true) {
        if (value)
            facts.append({label, date ? formattedInviteDate(*value) : *value});
    };
    optionalFact(QStringLiteral("Delivered"), invite.deliveredAt);
    optionalFact(QStringLiteral("Claimed"), invite.claimedAt);
    optionalFact(QStringLiteral("Claimed by"), invite.claimedMemberName, false);
    optionalFact(QStringLiteral("Last resent"), invite.resentAt);
    optionalFact(QStringLiteral("Revoked"), invite.revokedAt);
    // Compares the formatted texts, so a read that brings the same facts keeps the rows. The
    // layout check makes sure the box has been filled before.
    if (m_factsBox->layout() && facts == m_factsShown)
        return;
    m_factsShown = facts;
    // Direct children only: deeper widgets are deleted along with their parents, and having them
    // in the list as well would delete them twice.
    qDeleteAll(m_factsBox->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    delete m_factsBox->layout();
    auto *column = new QVBoxLayout(m_factsBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const auto &[label, value] : facts)
        column->addWidget(detailRow(label, value, false, m_factsBox));
    showMadeNowIn(*m_factsBox);
}

// Sets the buttons, progress rows and messages from the invite, the note copied in rebuild() and
// the workspace's write state. It starts no action, so it can run again at any time.
void InviteDetailView::syncActions()
{
    const MemberInvite &invite = *m_invite;
    const bool resending = m_shownNote.running.contains(kResendAction);
    const bool revoking = m_shownNote.running.contains(kRevokeAction);
    const bool deleting = m_shownNote.running.contains(kDeleteAction);
    // A resend says how it went beside its button; a revoke or delete under the actions.
    const bool fromResend = m_shownNote.from == kResendAction;
    // Shows the confirmation if there is one and otherwise the failure. A failed resend gives its
    // text here and leaves the line below empty; a failed revoke does the reverse.
    const std::optional<QString> resendFeedback = !fromResend ? std::nullopt
        : m_shownNote.confirmation                          ? m_shownNote.confirmation
                                                            : m_shownNote.failure;
    const std::optional<QString> failure = fromResend ? std::nullopt : m_shownNote.failure;
    if (m_shownNote.confirmation && m_state) {
        // A confirmation stays for a while, on whichever page shows it first.
        const quint64 ticket = DirectoryRecordFeedback::of(*m_state).latest(DirectoryRecordFeedback::inviteKey(m_inviteId));
        // Starts the time once for each ticket. If a store read runs this again after one second,
        // ticket and timer still match and the confirmation ends at two seconds, not three. A new
        // ticket, or a timer stopped by setInviteId() or resend(), starts a full two seconds.
        if (ticket != m_timedConfirmation || !m_feedbackTimer.isActive()) {
            m_timedConfirmation = ticket;
            m_feedbackTimer.start();
        }
    }
    // A read-only workspace offers no change; each control says why.
    const bool readOnly = directoryWorkspaceReadOnly(*m_state);
    // The same refusal goes to all three buttons, so they give one reason.
    const std::optional<QString> refusal = writeRefusalIf(readOnly, m_state->appState());

    m_feedbackRow->setVisible(resendFeedback.has_value());
    // This pointer, and the similar ones below, are null while their widget is not on offer, so
    // they tell what the page shows now.
    m_feedback = resendFeedback ? m_feedbackText : nullptr;
    if (resendFeedback) {
        // Follows the choice made for resendFeedback: without a confirmation, the text there is a
        // failure, so it gets the red mark.
        const bool failed = !m_shownNote.confirmation;
        const DynamicColor color = failed ? inviteDetailRed() : kc::green();
        m_feedbackMark->setPixmap(
            tintedSymbolIcon(failed ? QStringLiteral("xmark.circle.fill") : QStringLiteral("checkmark.circle.fill"), color)
                .pixmap(11, 11));
        m_feedbackText->setText(*resendFeedback);
        setThemedLabelColor(m_feedbackText, color);
    }
    // Decides for revoke as well as resend: an invite that can't be resent shows neither button
    // nor progress row.
    const bool canResend = inviteCanResend(invite);
    m_resendProgressRow->setVisible(canResend && resending);
    m_resendButton->setVisible(canResend && !resending);
    setWriteControlState(*m_resendButton, true, refusal);
    m_revokeProgressRow->setVisible(canResend && revoking);
    m_revokeButton->setVisible(canResend && !revoking);
    // Stays visible but off during a resend; revoke() refuses in the same case.
    setWriteControlState(*m_revokeButton, !resending, refusal);
    // isHidden() tells what was set on the button itself. isVisible() would also be false while
    // the page or a parent isn't on screen.
    m_resend = m_resendButton->isHidden() ? nullptr : m_resendButton;
    m_revoke = m_revokeButton->isHidden() ? nullptr : m_revokeButton;
    m_resendProgress = m_resendProgressRow->isHidden() ? nullptr : m_resendProgressRow;
    m_revokeProgress = m_revokeProgressRow->isHidden() ? nullptr : m_revokeProgressRow;
    m_failureText->setText(failure.value_or(QString()));
    m_failureText->setVisible(failure.has_value());
    m_failureLine = failure ? m_failureText : nullptr;
    // Off while any of the three actions runs, so a delete can't be asked for in the middle of
    // another change.
    setWriteControlState(*m_delete, !resending && !revoking && !deleting, refusal);
}

// Looked up by the current invite id each time, so it follows setInviteId(). An empty note stands
// in when the store is gone.
DirectoryRecordNote InviteDetailView::note() const
{
    if (!m_state)
        return {};
    return DirectoryRecordFeedback::of(*m_state).note(DirectoryRecordFeedback::inviteKey(m_inviteId));
}

// Marks the action as running, then writes its outcome when the task ends. The store must exist,
// since it is used unchecked; the three callers test m_state first.
void InviteDetailView::startInviteAction(QString action, QCoro::Task<bool> task)
{
    QPointer<DirectoryState> store = m_state;
    QPointer<DirectoryRecordFeedback> feedback(&DirectoryRecordFeedback::of(*store));
    // Worked out now and held by the answer's callback, because m_inviteId may name another invite
    // by then.
    const QString key = DirectoryRecordFeedback::inviteKey(m_inviteId);
    // The ticket goes back with end(), which ties the answer to this attempt and not to a later
    // one of the same action.
    const quint64 ticket = feedback->begin(key, action);
    // The store holds the task: its answer lands on the invite whatever became of this page.
    QCoro::connect(std::move(task), store.data(), [store, feedback, key, action, ticket](bool ok) {
        if (!store || !feedback)
            return;
        // A resend changes little the operator could notice, so it confirms in words. The other
        // actions report text only when they fail.
        if (action == kResendAction) {
            if (ok)
                feedback->end(key, action, ticket, std::nullopt, QStringLiteral("Invitation resent"));
            else
                feedback->end(key, action, ticket, QStringLiteral("Failed to resend"));
            return;
        }
        // Prefers the store's own message and falls back to a general sentence, so a failure never
        // ends without a text.
        std::optional<QString> failure;
        if (!ok)
            failure = store->actionError() ? *store->actionError() : QStringLiteral("The invite could not be changed.");
        feedback->end(key, action, ticket, std::move(failure));
    });
}

void InviteDetailView::resend()
{
    if (!m_state || !m_invite || running(kResendAction))
        return;
    // An earlier confirmation's time ends here, so the one from this resend gets its full two
    // seconds in syncActions().
    m_feedbackTimer.stop();
    startInviteAction(kResendAction, m_state->resendInvite(m_inviteId));
}

void InviteDetailView::revoke()
{
    // The buttons already follow these conditions, but they are checked again where the request is
    // made, so a call from elsewhere can't start a second revoke or one during a resend.
    if (!m_state || !m_invite || running(kRevokeAction) || running(kResendAction))
        return;
    startInviteAction(kRevokeAction, m_state->revokeInvite(m_inviteId));
}

void InviteDetailView::confirmDelete()
{
    // Works from the id and not from m_invite, so it needs just the store; a second acceptance
    // while the delete is out does nothing.
    if (!m_state || running(kDeleteAction))
        return;
    startInviteAction(kDeleteAction, m_state->deleteInvite(m_inviteId));
}

void InviteDetailView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kc::ground().current());
}

} // namespace orvo
