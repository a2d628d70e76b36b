// Member invites: the list, one invite by address, issuing (one or a batch),
// re-sending, revoking and deleting. Every issued or re-sent invite is
// followed by its e-mail; an invite whose e-mail did not go out is reported
// as such, never as sent. Log lines name invites by id only.
#include "directory/DirectoryState.h"
#include "platform/async/LifetimeGuard.h"

#include "directory/state/DirectoryStateDetail.h"
#include "platform/backend/BackendError.h"
#include "platform/diagnostics/Diagnostics.h"

namespace orvo {

namespace directory_invites_detail {

constexpr qint64 kInvitePageSize = 50;
constexpr char kMailNotSentText[] = "The invite was created, but its e-mail could not be sent. Use Resend to try again.";
constexpr char kResendMailNotSentText[] = "The invite was marked as re-sent, but its e-mail could not be sent. Try again.";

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

// The backend's own refusal word, as its procedure raises it.
bool isRefusal(const std::exception_ptr &error, QStringView word)
{
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError &backend) {
        return backend.message() == word;
    } catch (...) {
        return false;
    }
}

// The refusal word a procedure raised (P0001), or none for any other failure.
std::optional<QString> refusalWord(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError &backend) {
        if (backend.code() == u"P0001")
            return backend.message();
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

QString kindOf(const std::exception_ptr &error)
{
    return directory_state_detail::failureKind(error);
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
    params.limit = kInvitePageSize;
    params.offset = 0;
    QList<MemberInvite> listed;
    try {
        const DirectoryService directory = service();
        QCoro::Task<QList<MemberInvite>> reading = directory.listMemberInvites(params);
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

QCoro::Task<bool> DirectoryState::issueInvite(QString email, std::optional<QString> fullName)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    const DirectoryService directory = service();
    InviteIssueResult issued;
    try {
        QCoro::Task<InviteIssueResult> issuing = directory.issueMemberInvite(email, fullName);
        issued = co_await std::move(issuing);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionFailure(directory_state_detail::errorText(std::current_exception()), refusalWord(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    bool mailed = false;
    try {
        QCoro::Task<void> mailing = directory.sendMemberInviteEmail(issued.inviteId);
        co_await std::move(mailing);
        mailed = true;
        diagnostic(u"Invites", QStringLiteral("Email sent for invite ") + issued.inviteId);
    } catch (...) {
        diagnostic(u"Invites", QStringLiteral("Invite ") + issued.inviteId + QStringLiteral(" created but email failed: ")
                                   + kindOf(std::current_exception()));
    }
    if (!guard)
        co_return true;
    // The invite exists either way: offering to create it again would only be refused.
    if (!mailed)
        setActionError(QString::fromLatin1(kMailNotSentText));
    QCoro::Task<void> reloading = loadInvites();
    co_await std::move(reloading);
    if (guard)
        setActionInProgress(false);
    co_return true;
}

QCoro::Task<BatchInviteResult> DirectoryState::issueBatchInvites(QList<LegacyContact> contacts)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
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
        InviteIssueResult issued;
        try {
            QCoro::Task<InviteIssueResult> issuing = directory.issueMemberInvite(*contact.primaryEmail, fullName);
            issued = co_await std::move(issuing);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (isRefusal(failure, u"active_invite_exists")) {
                ++result.skipped;
                result.errors.append(contact.displayName + QStringLiteral(": active invite exists"));
            } else if (isRefusal(failure, u"email_belongs_to_existing_member")) {
                ++result.skipped;
                result.errors.append(contact.displayName + QStringLiteral(": already a Orvo member"));
            } else {
                ++result.failed;
                result.errors.append(contact.displayName + QStringLiteral(": ")
                                     + directory_state_detail::errorText(failure));
            }
            continue;
        }
        try {
            QCoro::Task<void> mailing = directory.sendMemberInviteEmail(issued.inviteId);
            co_await std::move(mailing);
            ++result.sent;
        } catch (...) {
            ++result.failed;
            result.errors.append(contact.displayName + QStringLiteral(": invite created, but its e-mail could not be sent"));
            diagnostic(u"Invites", QStringLiteral("Invite ") + issued.inviteId
                                       + QStringLiteral(" created but email delivery failed: ")
                                       + kindOf(std::current_exception()));
        }
    }
    if (!guard)
        co_return result;
    QCoro::Task<void> reloading = loadInvites();
    co_await std::move(reloading);
    if (guard)
        setActionInProgress(false);
    co_return result;
}

QCoro::Task<bool> DirectoryState::resendInvite(QString inviteId)
{
    auto guard = LifetimeGuard(this);
    const DirectoryService directory = service();
    InviteActionResult answer;
    try {
        QCoro::Task<InviteActionResult> asking = directory.resendMemberInvite(inviteId);
        answer = co_await std::move(asking);
    } catch (...) {
        if (guard)
            setActionFailure(directory_state_detail::errorText(std::current_exception()),
                             refusalWord(std::current_exception()));
        co_return false;
    }
    if (!guard)
        co_return answer.success;
    if (!answer.success) {
        setActionFailure(answer.message.value_or(QStringLiteral("resend_failed")), answer.message);
        QCoro::Task<void> reloading = loadInvites();
        co_await std::move(reloading);
        co_return false;
    }
    bool mailed = false;
    try {
        QCoro::Task<void> mailing = directory.sendMemberInviteEmail(inviteId);
        co_await std::move(mailing);
        mailed = true;
        diagnostic(u"Invites", QStringLiteral("Resend email sent for invite ") + inviteId);
    } catch (...) {
        diagnostic(u"Invites", QStringLiteral("Resend of invite ") + inviteId + QStringLiteral(" marked but email failed: ")
                                   + kindOf(std::current_exception()));
    }
    if (!guard)
        co_return mailed;
    if (!mailed)
        setActionError(QString::fromLatin1(kResendMailNotSentText));
    QCoro::Task<void> reloading = loadInvites();
    co_await std::move(reloading);
    co_return mailed;
}

QCoro::Task<bool> DirectoryState::revokeInvite(QString inviteId)
{
    auto guard = LifetimeGuard(this);
    InviteActionResult answer;
    try {
        const DirectoryService directory = service();
        QCoro::Task<InviteActionResult> asking = directory.revokeMemberInvite(inviteId);
        answer = co_await std::move(asking);
    } catch (...) {
        if (guard)
            setActionFailure(directory_state_detail::errorText(std::current_exception()),
                             refusalWord(std::current_exception()));
        co_return false;
    }
    if (!guard)
        co_return answer.success;
    if (!answer.success)
        setActionFailure(answer.message.value_or(QStringLiteral("revoke_failed")), answer.message);
    QCoro::Task<void> reloading = loadInvites();
    co_await std::move(reloading);
    co_return answer.success;
}

QCoro::Task<bool> DirectoryState::deleteInvite(QString inviteId)
{
    auto guard = LifetimeGuard(this);
    InviteActionResult answer;
    try {
        const DirectoryService directory = service();
        QCoro::Task<InviteActionResult> asking = directory.deleteMemberInvite(inviteId);
        answer = co_await std::move(asking);
    } catch (...) {
        if (guard)
            setActionError(directory_state_detail::errorText(std::current_exception()));
        co_return false;
    }
    if (!guard)
        co_return answer.success;
    if (!answer.success) {
        // Not deleted: the invite stays selected and listed.
        setActionError(answer.message.value_or(QStringLiteral("delete_failed")));
        QCoro::Task<void> reloading = loadInvites();
        co_await std::move(reloading);
        co_return false;
    }
    if (m_selection && m_selection->kind == DirectorySelection::Kind::invite && m_selection->inviteId == inviteId)
        setSelection(std::nullopt);
    QCoro::Task<void> reloading = loadInvites();
    co_await std::move(reloading);
    co_return true;
}

} // namespace orvo
