// Member invites: the list, one invite by address, issuing (one or a batch),
// re-sending, revoking and deleting. Every issued or re-sent invite is
// followed by its e-mail; an invite whose e-mail did not go out is reported
// as such, never as sent. The single writes run through runWrite; a refusal
// keeps the backend's refusal word in actionErrorCode. Log lines name
// invites by id only.
#include "directory/DirectoryState.h"
#include "workspace/WorkspaceStoreTasks.h"
#include "platform/async/LifetimeGuard.h"

#include "directory/state/DirectoryStateDetail.h"
#include "platform/backend/BackendError.h"
#include "platform/diagnostics/Diagnostics.h"

namespace orvo {

namespace directory_invites_detail {

constexpr qint64 kInvitePageSize = 50;
constexpr char kMailNotSentText[] = "The invite was created, but its e-mail could not be sent. Use Resend to try again.";
constexpr char kResendMailNotSentText[] = "The invite was marked as re-sent, but its e-mail could not be sent. Try again.";
constexpr char kMailUnclearText[] =
    "The invite was created, but whether its e-mail went out could not be confirmed. Check its delivery before resending.";
constexpr char kResendMailUnclearText[] =
    "The invite was marked as re-sent, but whether its e-mail went out could not be confirmed. Check its delivery before "
    "trying again.";

bool isInviteSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isInviteSpaceOrTab(text[start]))
        ++start;
    while (end > start && isInviteSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The mail step as a write's follow-up: whether it went out is published by the step itself.
QCoro::Task<void> mailedInvite(QCoro::Task<bool> mailing)
{
    co_await std::move(mailing);
}

// An answer that says no: its message is the refusal word.
std::optional<WriteOutcome> refusedInviteAnswer(const InviteActionResult &answer, const char *fallback)
{
    if (answer.success)
        return std::nullopt;
    return WriteOutcome::refused(answer.message.value_or(QString::fromLatin1(fallback)), answer.message);
}

QCoro::Task<bool> inviteShows(DirectoryService directory, QString email, QString inviteId,
                              std::function<bool(const std::optional<MemberInvite> &)> settled, CancelToken token)
{
    // Every page: newer invites to the address may fill the first one, and
    // an invite missing from it would read as deleted.
    ListInvitesParams params;
    params.q = email;
    QCoro::Task<QList<MemberInvite>> reading = directory.listAllMemberInvites(params, kInvitePageSize, std::move(token));
    const QList<MemberInvite> listed = co_await std::move(reading);
    std::optional<MemberInvite> found;
    for (const MemberInvite &invite : listed) {
        if (invite.inviteId == inviteId)
            found = invite;
    }
    co_return settled(found);
}

} // namespace directory_invites_detail

using namespace directory_invites_detail;

void DirectoryState::setInvitesSearch(QString search)
{
    m_invitesSearch = std::move(search);
    emit changed();
}

void DirectoryState::setInvitesStatusFilter(std::optional<QString> status)
{
    m_invitesStatusFilter = std::move(status);
    emit changed();
}

QCoro::Task<void> DirectoryState::loadInvites()
{
    auto guard = LifetimeGuard(this);
    // Only the latest load publishes: an earlier one that answers late is dropped.
    const qint64 request = ++m_invitesRequest;
    m_invitesLoading = true;
    m_invitesError.reset();
    emit changed();
    ListInvitesParams params;
    params.status = m_invitesStatusFilter;
    if (!m_invitesSearch.isEmpty())
        params.q = m_invitesSearch;
    // Every page: a workspace with more invites than one page lists them all.
    QList<MemberInvite> listed;
    try {
        const DirectoryService directory = service();
        QCoro::Task<QList<MemberInvite>> reading = directory.listAllMemberInvites(params, kInvitePageSize);
        listed = co_await std::move(reading);
    } catch (...) {
        if (!guard || request != m_invitesRequest)
            co_return;
        m_invitesError = directory_state_detail::errorText(std::current_exception());
        m_invitesLoading = false;
        emit changed();
        co_return;
    }
    if (!guard || request != m_invitesRequest)
        co_return;
    setInvites(std::move(listed));
    m_hasLoadedInvites = true;
    m_invitesLoading = false;
    emit changed();
}

QCoro::Task<std::optional<MemberInvite>> DirectoryState::findInvite(QString email)
{
    const QString address = trimmedSpacesAndTabs(email).toLower();
    if (address.isEmpty())
        co_return std::nullopt;
    ListInvitesParams params;
    params.q = address;
    params.limit = kInvitePageSize;
    params.offset = 0;
    try {
        const DirectoryService directory = service();
        QCoro::Task<QList<MemberInvite>> reading = directory.listMemberInvites(params);
        const QList<MemberInvite> listed = co_await std::move(reading);
        for (const MemberInvite &invite : listed) {
            if (invite.email.toLower() == address)
                co_return invite;
        }
    } catch (...) {
        co_return std::nullopt;
    }
    co_return std::nullopt;
}

QString DirectoryState::inviteIssueKey(const QString &email)
{
    return QStringLiteral("issue-invite:") + email.trimmed().toLower();
}

bool DirectoryState::inviteIssueFoundUnowned(const QString &email) const
{
    return m_inviteIssues.unowned.contains(inviteIssueKey(email));
}

WorkspaceStore::Write<InviteIssueResult> DirectoryState::issueWrite(QString email, std::optional<QString> fullName,
                                                                   InviteIssueFinds finds, FoundRecordChoice choice)
{
    const DirectoryService directory = service();
    const QString key = inviteIssueKey(email);
    // A lost answer is settled by an invite to the address the list did not
    // hold before the first run of the key (the list read since holds the
    // one it may have made).
    if (!m_inviteIssues.before.contains(key)) {
        QSet<QString> before;
        for (const MemberInvite &invite : std::as_const(m_invites))
            before.insert(invite.inviteId);
        m_inviteIssues.before.insert(key, before);
    }
    if (choice == FoundRecordChoice::makeAnother)
        m_inviteIssues.before[key].unite(m_inviteIssues.unowned.value(key));
    Write<InviteIssueResult> write;
    write.call = [directory, email, fullName](CancelToken token) {
        return directory.issueMemberInvite(email, fullName, std::move(token));
    };
    // Known when the check runs (a run of the key it waited for may have made
    // the invite meanwhile): the invites the service answered to this issue
    // are its own, and the operator's word settles the ones the last check
    // could not prove.
    *finds.before = m_inviteIssues.before.value(key);
    const auto known = [self = QPointer<DirectoryState>(this), key, before = *finds.before, choice] {
        directory_state_detail::InviteIssueKnown known{before, {}};
        if (self) {
            for (auto issued = self->m_inviteIssues.issuedHere.cbegin(); issued != self->m_inviteIssues.issuedHere.cend(); ++issued) {
                if (issued.value() == key)
                    known.owned.insert(issued.key());
            }
            if (choice == FoundRecordChoice::keepFound)
                known.owned.unite(self->m_inviteIssues.unowned.value(key));
        }
        return known;
    };
    write.confirm = directory_state_detail::inviteIssued(directory, email, fullName, known, finds.found, finds.unowned);
    write.key = key;
    return write;
}

void DirectoryState::settleIssue(const QString &key, const WriteResult<InviteIssueResult> &result,
                                 const InviteIssueFinds &finds)
{
    const WriteOutcome &outcome = result.outcome;
    if ((outcome.isApplied() && result.landed) || outcome.kind() == WriteOutcome::Kind::refused)
        m_inviteIssues.before.remove(key);
    // Unclear after another run of the key settled it (a retry pressed
    // twice): the list this run compared with stays, or a list read since,
    // holding the invite it may have made, would be taken for the one before.
    else if (outcome.isUnsettled() && !m_inviteIssues.before.contains(key))
        m_inviteIssues.before.insert(key, *finds.before);
    if (outcome.isApplied()) {
        if (result.answer && !result.answer->inviteId.isEmpty())
            m_inviteIssues.issuedHere.insert(result.answer->inviteId, key);
        else if (*finds.found)
            m_inviteIssues.issuedHere.insert(**finds.found, key);
    }
    // What is asked is what the last check read: an invite an earlier read
    // named may be revoked or gone since.
    if (outcome.isUnsettled() && !finds.unowned->isEmpty())
        m_inviteIssues.unowned.insert(key, *finds.unowned);
    else
        m_inviteIssues.unowned.remove(key);
}

QCoro::Task<bool> DirectoryState::issueInvite(QString email, std::optional<QString> fullName, FoundRecordChoice choice)
{
    InviteIssueFinds finds;
    Write<InviteIssueResult> write = issueWrite(email, fullName, finds, choice);
    const QString key = write.key;
    write.after = [this, found = finds.found, email](std::optional<InviteIssueResult> issued) {
        // The invite exists either way: offering to create it again would only be refused.
        return mailedInvite(mailInviteAndReload(issued ? issued->inviteId : found->value_or(QString()), email, false));
    };
    QPointer<DirectoryState> self(this);
    QCoro::Task<WriteResult<InviteIssueResult>> running = runAction(m_actionWrite, std::move(write), true);
    const WriteResult<InviteIssueResult> result = co_await std::move(running);
    if (self) {
        self->settleIssue(key, result, finds);
        // Beside an invite as sent that may be a colleague's, nothing is
        // mailed: the sheet says so and asks.
        if (result.outcome.isUnsettled() && result.landed && self->m_inviteIssues.unowned.contains(key))
            self->setActionError(QString::fromUtf8(WriteOutcome::kUnclearFoundText));
    }
    // Made while the session moved, it landed nowhere and its e-mail was
    // never asked for: not shown as sent. The next press finds the invite
    // and sends the e-mail.
    co_return result.outcome.isApplied() && result.landed;
}

QCoro::Task<BatchInviteResult> DirectoryState::issueBatchInvites(QList<LegacyContact> contacts, FoundRecordChoice choice)
{
    auto guard = LifetimeGuard(this);
    m_batchInviting = true;
    setActionError(std::nullopt);
    const DirectoryService directory = service();
    BatchInviteResult result;
    for (const LegacyContact &contact : std::as_const(contacts)) {
        if (!contact.primaryEmail || contact.primaryEmail->isEmpty()) {
            ++result.skipped;
            result.errors.append(contact.displayName + QStringLiteral(": no email"));
            continue;
        }
        if (contact.orvoMemberId) {
            ++result.skipped;
            result.errors.append(contact.displayName + QStringLiteral(": already linked"));
            continue;
        }
        const QString fullName = trimmedSpacesAndTabs(contact.firstName + u' ' + contact.lastName);
        // Each issue is one write, settled as a single one is; a run again
        // after an unclear one checks before it issues.
        InviteIssueFinds finds;
        QCoro::Task<WriteResult<InviteIssueResult>> issuing =
            runWrite(m_batchInviteWrite, issueWrite(*contact.primaryEmail, fullName, finds, choice));
        WriteResult<InviteIssueResult> issued = co_await std::move(issuing);
        if (!guard)
            co_return result;
        // The batch sends the e-mail of every invite made, landed or not.
        issued.landed = true;
        settleIssue(inviteIssueKey(*contact.primaryEmail), issued, finds);
        const WriteOutcome &outcome = issued.outcome;
        if (outcome.isUnsettled()) {
            ++result.unclear;
            if (!finds.unowned->isEmpty())
                result.foundUnowned.append(contact.id);
            // One as sent may be a colleague's: never mailed as this one.
            result.errors.append(contact.displayName
                                 + (finds.unowned->isEmpty()
                                        ? QStringLiteral(": the answer did not arrive; check the invites before sending again")
                                        : QStringLiteral(": the answer did not arrive, and an invite to this address now "
                                                         "exists that may be a colleague's; check the invites before "
                                                         "sending again")));
            continue;
        }
        if (!outcome.isApplied()) {
            if (outcome.code() == QLatin1String("active_invite_exists")) {
                ++result.skipped;
                result.errors.append(contact.displayName + QStringLiteral(": active invite exists"));
            } else if (outcome.code() == QLatin1String("email_belongs_to_existing_member")) {
                ++result.skipped;
                result.errors.append(contact.displayName + QStringLiteral(": already a Orvo member"));
            } else {
                ++result.failed;
                result.errors.append(contact.displayName + QStringLiteral(": ") + outcome.message());
            }
            continue;
        }
        const QString inviteId = issued.answer ? issued.answer->inviteId : finds.found->value_or(QString());
        QCoro::Task<WriteOutcome> mailing = mailInvite(inviteId, *contact.primaryEmail);
        const WriteOutcome mailed = co_await std::move(mailing);
        if (!guard)
            co_return result;
        if (mailed.isApplied()) {
            ++result.sent;
        } else if (mailed.isUnsettled()) {
            ++result.unclear;
            result.errors.append(contact.displayName + QStringLiteral(": invite created; whether its e-mail went out "
                                                                      "could not be confirmed"));
        } else {
            ++result.failed;
            result.errors.append(contact.displayName + QStringLiteral(": invite created, but its e-mail could not be sent"));
            diagnostic(u"Invites", QStringLiteral("Invite ") + inviteId + QStringLiteral(" created but email delivery failed: ")
                                       + directory_state_detail::outcomeKind(mailed));
        }
    }
    if (!guard)
        co_return result;
    QCoro::Task<void> reloading = loadInvites();
    co_await std::move(reloading);
    if (guard) {
        m_batchInviting = false;
        emit changed();
    }
    co_return result;
}

QCoro::Task<bool> DirectoryState::resendInvite(QString inviteId)
{
    auto guard = LifetimeGuard(this);
    const DirectoryService directory = service();
    std::optional<QString> resentBefore;
    std::optional<QString> inviteEmail;
    for (const MemberInvite &invite : std::as_const(m_invites)) {
        if (invite.inviteId == inviteId) {
            resentBefore = invite.resentAt;
            inviteEmail = invite.email;
        }
    }
    QCoro::Task<WriteResult<InviteActionResult>> running = answerInvite(
        [directory, inviteId](CancelToken token) { return directory.resendMemberInvite(inviteId, std::move(token)); },
        "resend_failed", true, inviteId, [resentBefore](const std::optional<MemberInvite> &invite) {
            return invite && invite->resentAt && invite->resentAt != resentBefore;
        });
    const WriteResult<InviteActionResult> result = co_await std::move(running);
    if (!guard || !result.landed)
        co_return false;
    if (!result.outcome.isApplied()) {
        QCoro::Task<void> reloading = loadInvites();
        co_await std::move(reloading);
        co_return false;
    }
    QCoro::Task<bool> mailing = mailInviteAndReload(inviteId, inviteEmail.value_or(QString()), true);
    auto awaited = co_await std::move(mailing);
    co_return awaited;
}

QCoro::Task<bool> DirectoryState::revokeInvite(QString inviteId)
{
    auto guard = LifetimeGuard(this);
    const DirectoryService directory = service();
    QCoro::Task<WriteResult<InviteActionResult>> running = answerInvite(
        [directory, inviteId](CancelToken token) { return directory.revokeMemberInvite(inviteId, std::move(token)); },
        "revoke_failed", true, inviteId,
        [](const std::optional<MemberInvite> &invite) { return invite && invite->revokedAt.has_value(); });
    const WriteResult<InviteActionResult> result = co_await std::move(running);
    if (guard && result.landed) {
        QCoro::Task<void> reloading = loadInvites();
        co_await std::move(reloading);
    }
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::deleteInvite(QString inviteId)
{
    auto guard = LifetimeGuard(this);
    const DirectoryService directory = service();
    QCoro::Task<WriteResult<InviteActionResult>> running = answerInvite(
        [directory, inviteId](CancelToken token) { return directory.deleteMemberInvite(inviteId, std::move(token)); },
        "delete_failed", false, inviteId, [](const std::optional<MemberInvite> &invite) { return !invite; });
    const WriteResult<InviteActionResult> result = co_await std::move(running);
    if (!guard || !result.landed)
        co_return result.outcome.isApplied();
    // Not deleted: the invite stays selected and listed.
    if (result.outcome.isApplied() && m_selection && m_selection->kind == DirectorySelection::Kind::invite
        && m_selection->inviteId == inviteId)
        setSelection(std::nullopt);
    QCoro::Task<void> reloading = loadInvites();
    co_await std::move(reloading);
    co_return result.outcome.isApplied();
}

QCoro::Task<WorkspaceStore::WriteResult<InviteActionResult>>
DirectoryState::answerInvite(Call<InviteActionResult> call, const char *fallback, bool refusalWord, QString inviteId,
                             std::function<bool(const std::optional<MemberInvite> &)> settled)
{
    Write<InviteActionResult> write;
    write.call = std::move(call);
    write.judge = [fallback](const InviteActionResult &answer) { return refusedInviteAnswer(answer, fallback); };
    // A lost answer is settled by the invite as the list reads it now.
    std::optional<QString> email;
    for (const MemberInvite &invite : std::as_const(m_invites)) {
        if (invite.inviteId == inviteId)
            email = invite.email;
    }
    if (email) {
        write.confirm = [directory = service(), address = *email, inviteId, settled](CancelToken token) {
            return inviteShows(directory, address, inviteId, settled, std::move(token));
        };
        write.key = QString::fromLatin1(fallback) + u':' + inviteId;
    }
    return runAction(m_sideWrite, std::move(write), refusalWord);
}

QCoro::Task<bool> DirectoryState::mailInviteAndReload(QString inviteId, QString email, bool resent)
{
    auto guard = LifetimeGuard(this);
    QCoro::Task<WriteOutcome> mailing = mailInvite(inviteId, email);
    const WriteOutcome outcome = co_await std::move(mailing);
    const bool mailed = outcome.isApplied();
    if (mailed)
        diagnostic(u"Invites", (resent ? QStringLiteral("Resend email sent for invite ") : QStringLiteral("Email sent for invite "))
                                   + inviteId);
    else
        diagnostic(u"Invites", QStringLiteral("Invite ") + inviteId
                                   + (resent ? QStringLiteral(" marked as re-sent but email failed: ")
                                             : QStringLiteral(" created but email failed: "))
                                   + directory_state_detail::outcomeKind(outcome));
    if (!guard)
        co_return mailed;
    if (outcome.isUnsettled())
        setActionError(QString::fromLatin1(resent ? kResendMailUnclearText : kMailUnclearText));
    else if (!mailed)
        setActionError(QString::fromLatin1(resent ? kResendMailNotSentText : kMailNotSentText));
    QCoro::Task<void> reloading = loadInvites();
    co_await std::move(reloading);
    co_return mailed;
}

QCoro::Task<WriteOutcome> DirectoryState::mailInvite(QString inviteId, QString email)
{
    const DirectoryService directory = service();
    // A lost answer is settled by the invite's delivery as the list reads it:
    // a new delivery time means the mail went out.
    std::optional<QString> deliveredBefore;
    for (const MemberInvite &invite : std::as_const(m_invites)) {
        if (invite.inviteId == inviteId)
            deliveredBefore = invite.deliveredAt;
    }
    // The mail's body is read first: when that fails no mail was requested,
    // which is certain, and says so rather than that it may have gone out.
    auto guard = LifetimeGuard(this);
    QJsonObject payload;
    try {
        QCoro::Task<QJsonObject> preparing = directory.inviteMailPayload(inviteId);
        payload = co_await std::move(preparing);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (guard)
            reportFailure(failure);
        co_return WriteOutcome::refused(QString::fromLatin1(kMailNotSentText));
    }
    if (!guard)
        co_return WriteOutcome::refused(QString::fromLatin1(kMailNotSentText));
    // The function's answer may say no (false, success false, an error): not sent.
    Write<QJsonValue> write;
    write.call = [directory, payload](CancelToken token) { return directory.sendInviteMailPayload(payload, std::move(token)); };
    write.confirm = [directory, address = email.trimmed(), inviteId, deliveredBefore](CancelToken token) {
        return inviteShows(directory, address, inviteId,
                           [deliveredBefore](const std::optional<MemberInvite> &invite) {
                               return invite && invite->deliveredAt && invite->deliveredAt != deliveredBefore;
                           },
                           std::move(token));
    };
    write.key = QStringLiteral("invite-mail:") + inviteId;
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(m_inviteMailWrite, std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    co_return result.outcome;
}

} // namespace orvo
