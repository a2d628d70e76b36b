#include "directory/views/legacy/LegacyContactPageModel.h"

#include "directory/DirectoryState.h"
#include "directory/LegacyContactsService.h"
#include "directory/views/DirectoryScreenState.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/json/UuidText.h"

namespace orvo {

namespace {

// The invitation's full name: first and last name, blanks and tabs trimmed; none when empty.
std::optional<QString> legacyInviteFullName(const LegacyContact &contact)
{
    QString name = contact.firstName + u' ' + contact.lastName;
    qsizetype start = 0;
    qsizetype end = name.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(name[start]))
        ++start;
    while (end > start && blank(name[end - 1]))
        --end;
    name = name.mid(start, end - start);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

LegacyContactPageModel::LegacyContactPageModel(DirectoryState &state, QUuid contactId, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_contactId(contactId)
{
    m_watchedAvatar = storeAvatarEntry();
    connect(&state, &WorkspaceStore::changed, this, &LegacyContactPageModel::storeChanged);
    QCoro::connect(loadPage(), this, [] {});
}

LegacyContactPageModel::~LegacyContactPageModel() = default;

DirectoryState *LegacyContactPageModel::store() const
{
    return m_state.data();
}

void LegacyContactPageModel::setContactId(QUuid contactId)
{
    if (contactId == m_contactId)
        return;
    m_contactId = contactId;
    m_watchedAvatar = storeAvatarEntry();
    QCoro::connect(loadPage(), this, [] {});
}

const LegacyContact *LegacyContactPageModel::contact() const
{
    if (!m_state)
        return nullptr;
    const std::optional<LegacyContact> &detail = m_state->legacyContactDetail();
    return detail && detail->id == m_contactId ? &*detail : nullptr;
}

LegacyContactPageModel::Content LegacyContactPageModel::content() const
{
    if (contact())
        return Content::record;
    if (m_state && m_state->legacyContactDetailLoading())
        return Content::loading;
    return Content::notFound;
}

std::optional<QString> LegacyContactPageModel::storeAvatarEntry() const
{
    if (!m_state)
        return std::nullopt;
    const auto found = m_state->legacyAvatarUrls().constFind(m_contactId);
    if (found == m_state->legacyAvatarUrls().constEnd())
        return std::nullopt;
    return *found;
}

void LegacyContactPageModel::storeChanged()
{
    // A new portrait address for the contact replaces the resolved one; a removed one keeps it.
    const std::optional<QString> entry = storeAvatarEntry();
    if (entry != m_watchedAvatar) {
        m_watchedAvatar = entry;
        if (entry)
            m_resolvedAvatarUrl = entry;
    }
    emit changed();
}

void LegacyContactPageModel::setConfirmSheet(std::optional<LegacyConfirmSheet> sheet)
{
    if (m_confirmSheet == sheet)
        return;
    m_confirmSheet = sheet;
    emit changed();
}

void LegacyContactPageModel::setConfirmingArchive(bool confirming)
{
    if (m_confirmingArchive == confirming)
        return;
    m_confirmingArchive = confirming;
    emit changed();
}

QCoro::Task<void> LegacyContactPageModel::loadPage()
{
    const qint64 load = ++m_load;
    auto guard = LifetimeGuard(this, &LegacyContactPageModel::m_load);
    m_loadFinished = false;
    m_invite.reset();
    m_inviteError.reset();
    emit changed();
    if (!m_state)
        co_return;
    QCoro::Task<void> reading = m_state->refreshLegacyContactDetail(m_contactId, false);
    co_await std::move(reading);
    if (!guard.current())
        co_return;
    // The portrait and the invitation at the same time.
    QCoro::Task<void> avatar = resolveAvatar(load);
    QCoro::Task<void> invite = refreshInvite(load);
    co_await std::move(avatar);
    co_await std::move(invite);
    if (!guard.current())
        co_return;
    m_loadFinished = true;
    emit changed();
}

QCoro::Task<void> LegacyContactPageModel::resolveAvatar(qint64 load)
{
    auto guard = LifetimeGuard(this, &LegacyContactPageModel::m_load);
    m_resolvedAvatarUrl = storeAvatarEntry();
    emit changed();
    if (m_resolvedAvatarUrl || !m_state)
        co_return;
    const std::optional<LegacyContact> &detail = m_state->legacyContactDetail();
    if (!detail || !detail->avatarUrl || detail->avatarUrl->isEmpty())
        co_return;
    std::optional<QString> resolved;
    try {
        const LegacyContactsService service = m_state->legacyContactsService();
        QCoro::Task<std::optional<QString>> asking = service.avatarURL(*detail->avatarUrl);
        resolved = co_await std::move(asking);
    } catch (...) {
        resolved.reset();
    }
    if (!guard.current() || m_load != load)
        co_return;
    m_resolvedAvatarUrl = resolved;
    emit changed();
}

QCoro::Task<void> LegacyContactPageModel::refreshInvite(std::optional<qint64> load)
{
    auto guard = LifetimeGuard(this, &LegacyContactPageModel::m_load);
    // Only this page's contact is looked up, never one the store holds for another page.
    const std::optional<LegacyContact> detail = contact() ? std::optional<LegacyContact>(*contact()) : std::nullopt;
    if (!detail || detail->orvoMemberId || detail->archivedAt || !detail->primaryEmail || detail->primaryEmail->isEmpty()) {
        m_invite.reset();
        emit changed();
        co_return;
    }
    m_inviteLoading = true;
    emit changed();
    QCoro::Task<std::optional<MemberInvite>> finding = m_state->findInvite(*detail->primaryEmail);
    const std::optional<MemberInvite> found = co_await std::move(finding);
    // A load's lookup is dropped once the page started another load; any
    // lookup is dropped once the store's contact is no longer this page's.
    if (!guard || (load && !guard.current()))
        co_return;
    if (!contact())
        co_return;
    m_invite = found;
    m_inviteLoading = false;
    emit changed();
}

void LegacyContactPageModel::setInviteFailure()
{
    m_inviteError = legacyInviteErrorMessage(m_state ? m_state->actionError() : std::nullopt,
                                             m_state ? m_state->actionErrorCode() : std::nullopt);
}

QCoro::Task<void> LegacyContactPageModel::issueInvite()
{
    auto guard = LifetimeGuard(this);
    const std::optional<LegacyContact> detail = contact() ? std::optional<LegacyContact>(*contact()) : std::nullopt;
    if (!detail || !detail->primaryEmail || detail->primaryEmail->isEmpty())
        co_return;
    m_inviteSending = true;
    m_inviteError.reset();
    emit changed();
    QCoro::Task<bool> issuing = m_state->issueInvite(*detail->primaryEmail, legacyInviteFullName(*detail));
    const bool issued = co_await std::move(issuing);
    if (!guard)
        co_return;
    if (!issued)
        setInviteFailure();
    else if (m_state && m_state->actionError())
        // Issued, but its e-mail did not go out: said so, never shown as sent.
        m_inviteError = *m_state->actionError();
    m_inviteSending = false;
    emit changed();
    QCoro::Task<void> refreshing = refreshInvite();
    co_await std::move(refreshing);
}

QCoro::Task<void> LegacyContactPageModel::revokeInvite()
{
    auto guard = LifetimeGuard(this);
    if (!m_invite || !m_state)
        co_return;
    m_inviteWorking = true;
    m_inviteError.reset();
    emit changed();
    QCoro::Task<bool> revoking = m_state->revokeInvite(m_invite->inviteId);
    const bool revoked = co_await std::move(revoking);
    if (!guard)
        co_return;
    if (!revoked)
        setInviteFailure();
    m_inviteWorking = false;
    emit changed();
    QCoro::Task<void> refreshing = refreshInvite();
    co_await std::move(refreshing);
}

QCoro::Task<void> LegacyContactPageModel::resendInvite()
{
    auto guard = LifetimeGuard(this);
    if (!m_invite || !m_state || m_inviteWorking)
        co_return;
    m_inviteWorking = true;
    m_inviteError.reset();
    emit changed();
    QCoro::Task<bool> resending = m_state->resendInvite(m_invite->inviteId);
    const bool resent = co_await std::move(resending);
    if (!guard)
        co_return;
    if (!resent)
        setInviteFailure();
    m_inviteWorking = false;
    emit changed();
    QCoro::Task<void> refreshing = refreshInvite();
    co_await std::move(refreshing);
}

QCoro::Task<void> LegacyContactPageModel::deleteContact()
{
    auto guard = LifetimeGuard(this);
    if (!m_state)
        co_return;
    m_actionFailure.reset();
    emit changed();
    QCoro::Task<bool> deleting = m_state->deleteLegacyContact(m_contactId);
    const bool deleted = co_await std::move(deleting);
    if (!guard || deleted)
        co_return;
    m_actionFailure = m_state && m_state->actionError() ? *m_state->actionError()
                                                        : QStringLiteral("The contact could not be deleted.");
    emit changed();
}

void LegacyContactPageModel::runConfirmedAction()
{
    const std::optional<LegacyConfirmSheet> sheet = m_confirmSheet;
    setConfirmSheet(std::nullopt);
    if (!sheet)
        return;
    // Each action runs on its own: closing or leaving the page does not stop it.
    switch (*sheet) {
    case LegacyConfirmSheet::issue:
        QCoro::connect(issueInvite(), this, [] {});
        break;
    case LegacyConfirmSheet::revoke:
        QCoro::connect(revokeInvite(), this, [] {});
        break;
    case LegacyConfirmSheet::deleteContact:
        QCoro::connect(deleteContact(), this, [] {});
        break;
    }
}

void LegacyContactPageModel::startResend()
{
    if (m_inviteWorking)
        return;
    QCoro::connect(resendInvite(), this, [] {});
}

void LegacyContactPageModel::editContact()
{
    if (const LegacyContact *shown = contact())
        DirectoryScreenState::of(*m_state).setEditingLegacyContact(*shown);
}

void LegacyContactPageModel::startRecordAction(QCoro::Task<bool> action, QString fallback)
{
    m_actionFailure.reset();
    emit changed();
    QPointer<LegacyContactPageModel> self(this);
    QCoro::connect(std::move(action), this, [self, fallback](bool done) {
        if (!self || done)
            return;
        self->m_actionFailure = self->m_state && self->m_state->actionError() ? *self->m_state->actionError() : fallback;
        emit self->changed();
    });
}

void LegacyContactPageModel::archive()
{
    if (!m_state || !contact())
        return;
    startRecordAction(m_state->setLegacyContactArchived(true, contact()->id),
                      QStringLiteral("The contact could not be archived."));
}

void LegacyContactPageModel::unarchive()
{
    if (!m_state || !contact())
        return;
    startRecordAction(m_state->setLegacyContactArchived(false, contact()->id),
                      QStringLiteral("The contact could not be restored."));
}

void LegacyContactPageModel::linkWithMember(const QUuid &memberId)
{
    if (!m_state || !contact())
        return;
    startRecordAction(m_state->linkLegacyContact(contact()->id, memberId),
                      QStringLiteral("The contact could not be linked."));
}

void LegacyContactPageModel::connectToMember(const QUuid &memberId)
{
    if (!m_state)
        return;
    startRecordAction(m_state->connectMember(uuidText(memberId)), QStringLiteral("The connection could not be requested."));
}

QCoro::Task<void> LegacyContactPageModel::toggleVip()
{
    if (!m_state || !contact())
        co_return;
    QPointer<DirectoryState> store = m_state;
    QCoro::Task<void> flipping = store->setLegacyContactVIP(contact()->id, contact()->isVip);
    co_await std::move(flipping);
}

} // namespace orvo
