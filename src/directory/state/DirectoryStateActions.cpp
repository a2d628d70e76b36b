// The operator's actions on member connections and legacy contacts. Each one
// calls one procedure, publishes a failure in actionError and then reloads
// what it changed. An answer that says the change was not made (false, or
// success false) is a failure like a thrown error: the services raise
// DirectoryWriteRefusedError for a false answer.
#include "directory/DirectoryState.h"
#include "platform/async/LifetimeGuard.h"

#include "backend/TovelSessionPausedError.h"
#include "directory/DirectoryErrors.h"
#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/backend/BackendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

namespace orvo {

namespace directory_actions_detail {

constexpr char kCooldownText[] =
    "A cooldown period is active for this member. A new connection request can be sent once it ends.";
constexpr char kDuplicateRequestText[] = "A connection request already exists for this member.";
constexpr char kDisconnectFailedText[] = "Could not disconnect this member.";
constexpr char kUpgradeFailedText[] = "Could not request a direct connection with this member.";
constexpr char kDowngradeFailedText[] = "Could not change this connection to confirmed.";
constexpr char kNoLongerAvailableText[] = "This Directory contact is no longer available.";

QString textOf(const std::exception_ptr &error)
{
    return directory_state_detail::errorText(error);
}

bool isWriteRefused(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DirectoryWriteRefusedError &) {
        return true;
    } catch (...) {
        return false;
    }
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The text with spaces and tabs (not line breaks) removed from both ends.
QString trimmedSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start]))
        ++start;
    while (end > start && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

enum class StatusChange { upgrade, downgrade };

} // namespace directory_actions_detail

using namespace directory_actions_detail;

void DirectoryState::setActionError(std::optional<QString> error)
{
    m_actionError = std::move(error);
    m_actionErrorCode.reset();
    emit changed();
}

void DirectoryState::setActionFailure(QString error, std::optional<QString> code)
{
    m_actionError = std::move(error);
    m_actionErrorCode = std::move(code);
    emit changed();
}

void DirectoryState::noteLegacyDietaryChanged()
{
    ++m_legacyDietaryRevision;
    emit changed();
}

LegacyContactsService DirectoryState::legacyContactsService() const
{
    return legacyService(currentAccess());
}

void DirectoryState::setActionInProgress(bool busy)
{
    m_actionInProgress = busy;
    emit changed();
}

bool DirectoryState::isLegacySelected(const QUuid &contactId) const
{
    return m_selection && m_selection->kind == DirectorySelection::Kind::legacyContact
        && m_selection->legacyContactId == uuidText(contactId);
}

bool DirectoryState::isLegacyOnShow(const QUuid &contactId) const
{
    return m_legacyContactDetail && m_legacyContactDetail->id == contactId;
}

bool DirectoryState::isDuplicateConnectionError(const std::exception_ptr &error)
{
    // The unique index of connections refuses a second request: 23505.
    return directory_state_detail::isBackendCode(error, u"23505");
}

void DirectoryState::markMemberVip(const QString &memberId, bool mark)
{
    if (m_memberDetail && m_memberDetail->memberId == memberId) {
        m_memberDetail->tenantIsVip = mark;
        emit changed();
    }
}

void DirectoryState::markLegacyVip(const QUuid &contactId, bool mark)
{
    if (isLegacyOnShow(contactId)) {
        m_legacyContactDetail->isVip = mark;
        emit changed();
    }
}

// --- member connections ---

QCoro::Task<bool> DirectoryState::linkLegacyContact(QUuid contactId, QUuid memberId)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<void> linking = contacts.linkLegacyToMember(contactId, memberId);
        co_await std::move(linking);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionError(textOf(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    if (!guard)
        co_return true;
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    if (!guard)
        co_return true;
    const DirectorySelection selection = memberSelection(uuidText(memberId));
    setSelection(selection);
    revealMember(selection);
    setActionInProgress(false);
    co_return true;
}

QCoro::Task<bool> DirectoryState::unlinkLegacyContact(QUuid contactId)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<void> unlinking = contacts.unlinkLegacyFromMember(contactId);
        co_await std::move(unlinking);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionError(textOf(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    if (!guard)
        co_return true;
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    if (!guard)
        co_return true;
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::legacyContact;
    selection.legacyContactId = uuidText(contactId);
    setSelection(selection);
    setActionInProgress(false);
    co_return true;
}

QCoro::Task<bool> DirectoryState::connectMember(QString memberId)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    ConnectionRequestResult answer;
    try {
        const DirectoryService directory = service();
        QCoro::Task<ConnectionRequestResult> asking = directory.requestConnection(memberId, std::nullopt);
        answer = co_await std::move(asking);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionError(textOf(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    if (!guard)
        co_return true;
    // A cooldown answer means no request was made: it is not a success.
    if (answer.connectionStatus == QLatin1String("cooldown")) {
        setActionError(QString::fromLatin1(kCooldownText));
        setActionInProgress(false);
        co_return false;
    }
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    if (guard)
        setActionInProgress(false);
    co_return true;
}

QCoro::Task<bool> DirectoryState::requestConnection(QString memberId)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    ConnectionRequestResult answer;
    std::exception_ptr failure;
    try {
        const DirectoryService directory = service();
        QCoro::Task<ConnectionRequestResult> asking = directory.requestConnection(memberId, std::nullopt);
        answer = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return false;
    if (failure) {
        if (!isDuplicateConnectionError(failure)) {
            setActionError(textOf(failure));
            setActionInProgress(false);
            co_return false;
        }
        setActionError(QString::fromLatin1(kDuplicateRequestText));
        QCoro::Task<void> reading = loadMemberDetail(memberId, true);
        co_await std::move(reading);
        if (guard)
            setActionInProgress(false);
        co_return false;
    }
    if (answer.connectionStatus == QLatin1String("cooldown")) {
        setActionError(QString::fromLatin1(kCooldownText));
        setActionInProgress(false);
        co_return false;
    }
    QCoro::Task<void> reading = loadMemberDetail(memberId, true);
    co_await std::move(reading);
    if (guard)
        setActionInProgress(false);
    co_return true;
}

QCoro::Task<bool> DirectoryState::withdrawConnectionRequest(QString memberId)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    try {
        const DirectoryService directory = service();
        QCoro::Task<void> withdrawing = directory.withdrawConnectionRequest(memberId);
        co_await std::move(withdrawing);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionError(textOf(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    if (!guard)
        co_return true;
    QCoro::Task<void> reading = loadMemberDetail(memberId, true);
    co_await std::move(reading);
    if (guard)
        setActionInProgress(false);
    co_return true;
}

QCoro::Task<bool> DirectoryState::memberStatusAction(QString memberId, int kind)
{
    auto guard = LifetimeGuard(this);
    const auto change = static_cast<StatusChange>(kind);
    setActionInProgress(true);
    RelationshipActionResult answer;
    try {
        const DirectoryService directory = service();
        QCoro::Task<RelationshipActionResult> asking = change == StatusChange::upgrade
            ? directory.requestDirectUpgrade(memberId)
            : directory.downgradeToConfirmed(memberId);
        answer = co_await std::move(asking);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionError(textOf(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    if (!guard)
        co_return false;
    if (!answer.success) {
        // The server did not change the connection: nothing to reload.
        setActionError(answer.message.value_or(QString::fromLatin1(
            change == StatusChange::upgrade ? kUpgradeFailedText : kDowngradeFailedText)));
        setActionInProgress(false);
        co_return false;
    }
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    if (!guard)
        co_return true;
    if (m_memberDetail && m_memberDetail->memberId == memberId) {
        QCoro::Task<void> reading = loadMemberDetail(memberId, false);
        co_await std::move(reading);
        if (!guard)
            co_return true;
    }
    setActionInProgress(false);
    co_return true;
}

QCoro::Task<bool> DirectoryState::requestDirectUpgrade(QString memberId)
{
    return memberStatusAction(std::move(memberId), int(StatusChange::upgrade));
}

QCoro::Task<bool> DirectoryState::downgradeToConfirmed(QString memberId)
{
    return memberStatusAction(std::move(memberId), int(StatusChange::downgrade));
}

QCoro::Task<bool> DirectoryState::disconnectMember(QString memberId)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    RelationshipActionResult answer;
    try {
        const DirectoryService directory = service();
        QCoro::Task<RelationshipActionResult> asking = directory.disconnectMember(memberId);
        answer = co_await std::move(asking);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionError(textOf(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    if (!guard)
        co_return false;
    if (!answer.success) {
        setActionError(answer.message.value_or(QString::fromLatin1(kDisconnectFailedText)));
        setActionInProgress(false);
        co_return false;
    }
    if (m_selection && m_selection->kind == DirectorySelection::Kind::member && m_selection->memberId == memberId)
        setSelection(std::nullopt);
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    if (guard)
        setActionInProgress(false);
    co_return true;
}

QCoro::Task<void> DirectoryState::setMemberVIP(QString memberId, bool currentMark)
{
    auto guard = LifetimeGuard(this);
    markMemberVip(memberId, !currentMark);
    bool stored = false;
    try {
        const DirectoryService directory = service();
        QCoro::Task<std::optional<TenantMemberMeta>> saving = directory.upsertMemberMeta(memberId, !currentMark);
        const std::optional<TenantMemberMeta> meta = co_await std::move(saving);
        stored = meta.has_value();
    } catch (...) {
        stored = false;
    }
    if (!guard)
        co_return;
    if (!stored) {
        markMemberVip(memberId, currentMark);
        co_return;
    }
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
}

QCoro::Task<void> DirectoryState::setLegacyContactVIP(QUuid contactId, bool currentMark)
{
    auto guard = LifetimeGuard(this);
    markLegacyVip(contactId, !currentMark);
    LegacyUpdateParams params;
    params.contactId = uuidText(contactId);
    params.isVip = !currentMark;
    bool stored = false;
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<void> saving = contacts.updateLegacyContact(params);
        co_await std::move(saving);
        stored = true;
    } catch (...) {
        stored = false;
    }
    if (!guard)
        co_return;
    if (!stored) {
        markLegacyVip(contactId, currentMark);
        co_return;
    }
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
}

// --- legacy contacts ---

QCoro::Task<std::optional<SovereignEmailCheck>> DirectoryState::checkSovereignEmail(QString email)
{
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<SovereignEmailCheck> checking = contacts.checkSovereignEmail(email);
        SovereignEmailCheck answer = co_await std::move(checking);
        co_return answer;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QUuid>> DirectoryState::createLegacyContact(LegacyCreateParams params)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<LegacyContactCreateResult> creating = contacts.createLegacyContact(params);
        const LegacyContactCreateResult created = co_await std::move(creating);
        if (guard)
            setActionInProgress(false);
        co_return created.outId;
    } catch (...) {
        if (!guard)
            co_return std::nullopt;
        setActionError(textOf(std::current_exception()));
        setActionInProgress(false);
        co_return std::nullopt;
    }
}

QCoro::Task<bool> DirectoryState::updateLegacyContact(LegacyUpdateParams params)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<void> saving = contacts.updateLegacyContact(params);
        co_await std::move(saving);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionError(textOf(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    if (!guard)
        co_return true;
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    if (!guard)
        co_return true;
    if (const std::optional<QUuid> id = parseUuidText(params.contactId); id && isLegacyOnShow(*id)) {
        QCoro::Task<void> reading = refreshLegacyContactDetail(*id, true);
        co_await std::move(reading);
        if (!guard)
            co_return true;
    }
    setActionInProgress(false);
    co_return true;
}

QCoro::Task<bool> DirectoryState::uploadLegacyAvatar(QUuid contactId, QByteArray bytes)
{
    auto guard = LifetimeGuard(this);
    QString path;
    try {
        // The photo's folder is the workspace the store is bound to, never one a caller names.
        const Access access = currentAccess();
        if (!access || !access->tenant)
            throw TovelSessionPausedError();
        const LegacyContactsService contacts = legacyService(access);
        QCoro::Task<QString> uploading = contacts.uploadAvatar(contactId, bytes);
        path = co_await std::move(uploading);
    } catch (...) {
        if (!guard)
            co_return false;
        diagnostic(u"LegacyContacts",
                   QStringLiteral("Avatar upload FAILED: ") + directory_state_detail::failureKind(std::current_exception()));
        setActionError(textOf(std::current_exception()));
        co_return false;
    }
    if (!guard)
        co_return true;
    diagnostic(u"LegacyContacts", QStringLiteral("Avatar uploaded successfully, path: ") + path);
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    if (guard && isLegacySelected(contactId)) {
        QCoro::Task<void> reading = refreshLegacyContactDetail(contactId, false);
        co_await std::move(reading);
    }
    co_return true;
}

QCoro::Task<bool> DirectoryState::removeLegacyAvatar(QUuid contactId, std::optional<QString> currentReference)
{
    auto guard = LifetimeGuard(this);
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<void> removing = contacts.removeAvatar(contactId, currentReference);
        co_await std::move(removing);
    } catch (...) {
        if (guard)
            setActionError(textOf(std::current_exception()));
        co_return false;
    }
    if (!guard)
        co_return true;
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    if (guard && isLegacySelected(contactId)) {
        QCoro::Task<void> reading = refreshLegacyContactDetail(contactId, false);
        co_await std::move(reading);
    }
    co_return true;
}

void DirectoryState::showLegacyContact(QUuid contactId)
{
    setSubarea(DirectorySubarea::contacts);
    setContactFilter(ContactFilter::all);
    setConnectionsSearch(QString());
    setConnectionsCityFilter(QString());
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::legacyContact;
    selection.legacyContactId = uuidText(contactId);
    setSelection(selection);
    // Not awaited: the contact is selected now, the book follows.
    refreshContacts(true);
}

QCoro::Task<bool> DirectoryState::setLegacyContactArchived(bool archived, QUuid contactId)
{
    auto guard = LifetimeGuard(this);
    setActionError(std::nullopt);
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<void> archiving = contacts.archiveLegacyContact(contactId, archived);
        co_await std::move(archiving);
    } catch (...) {
        if (!guard)
            co_return false;
        const std::exception_ptr failure = std::current_exception();
        setActionError(isWriteRefused(failure) ? QString::fromLatin1(kNoLongerAvailableText) : textOf(failure));
        co_return false;
    }
    if (!guard)
        co_return true;
    if (archived && isLegacySelected(contactId))
        setSelection(std::nullopt);
    if (isLegacyOnShow(contactId)) {
        QCoro::Task<void> reading = refreshLegacyContactDetail(contactId, true);
        co_await std::move(reading);
        if (!guard)
            co_return true;
    }
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    co_return true;
}

QCoro::Task<bool> DirectoryState::deleteLegacyContact(QUuid contactId)
{
    auto guard = LifetimeGuard(this);
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<void> deleting = contacts.deleteLegacyContact(contactId);
        co_await std::move(deleting);
    } catch (...) {
        if (guard)
            setActionError(textOf(std::current_exception()));
        co_return false;
    }
    if (!guard)
        co_return true;
    if (isLegacySelected(contactId))
        setSelection(std::nullopt);
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    co_return true;
}

QCoro::Task<void> DirectoryState::findMemberMatches(QString email)
{
    auto guard = LifetimeGuard(this);
    // Each search replaces the one before: a late answer never overwrites a newer one.
    const qint64 request = ++m_matchRequest;
    if (trimmedSpaces(email).isEmpty()) {
        m_matchResults.clear();
        m_matchLoading = false; // a search still on its way no longer counts
        emit changed();
        co_return;
    }
    m_matchLoading = true;
    emit changed();
    QList<MemberMatch> found;
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<QList<MemberMatch>> searching = contacts.findMemberMatches(email);
        found = co_await std::move(searching);
    } catch (...) {
        found.clear();
    }
    if (!guard || request != m_matchRequest)
        co_return;
    m_matchResults = std::move(found);
    m_matchLoading = false;
    emit changed();
}

QCoro::Task<std::optional<QUuid>> DirectoryState::enrichMember(EnrichMemberParams params)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    LegacyContactCreateResult created;
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<LegacyContactCreateResult> creating = contacts.enrichMember(params);
        created = co_await std::move(creating);
    } catch (...) {
        if (!guard)
            co_return std::nullopt;
        setActionError(textOf(std::current_exception()));
        setActionInProgress(false);
        co_return std::nullopt;
    }
    if (!guard)
        co_return created.outId;
    QCoro::Task<void> refreshing = refreshContacts(true);
    co_await std::move(refreshing);
    if (guard)
        setActionInProgress(false);
    co_return created.outId;
}

} // namespace orvo
