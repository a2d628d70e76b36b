// The operator's actions on member connections and legacy contacts. Each one
// is one write through the store base's runWrite: its outcome goes to
// actionError, and an applied write is followed by the reloads of what it
// changed. An answer that says the change was not made (false, or success
// false) is a refusal: the services raise DirectoryWriteRefusedError for a
// false answer. A lost answer is settled by reading the record back where
// one tells.
#include "directory/DirectoryState.h"
#include "platform/async/LifetimeGuard.h"

#include "backend/TovelSessionPausedError.h"
#include "directory/DirectoryErrors.h"
#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/backend/BackendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QPointer>

#include <stdexcept>

namespace orvo {

namespace directory_actions_detail {

constexpr char kCooldownText[] =
    "A cooldown period is active for this member. A new connection request can be sent once it ends.";
constexpr char kDuplicateRequestText[] = "A connection request already exists for this member.";
constexpr char kDisconnectFailedText[] = "Could not disconnect this member.";
constexpr char kUpgradeFailedText[] = "Could not request a direct connection with this member.";
constexpr char kDowngradeFailedText[] = "Could not change this connection to confirmed.";
constexpr char kNoLongerAvailableText[] = "This Directory contact is no longer available.";

// The archive call, answering false when the backend says it did not apply it.
QCoro::Task<bool> archivedOrRefused(LegacyContactsService contacts, QUuid contactId, bool archived, CancelToken token)
{
    try {
        QCoro::Task<void> archiving = contacts.archiveLegacyContact(contactId, archived, std::move(token));
        co_await std::move(archiving);
    } catch (const DirectoryWriteRefusedError &) {
        co_return false;
    }
    co_return true;
}

std::optional<WriteOutcome> refusedInCooldown(const ConnectionRequestResult &answer)
{
    // A cooldown answer means no request was made: it is not a success.
    if (answer.connectionStatus == QLatin1String("cooldown"))
        return WriteOutcome::refused(QString::fromLatin1(kCooldownText));
    return std::nullopt;
}

QString actionKey(const char *action, const QString &record)
{
    return QString::fromLatin1(action) + u':' + record;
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

QCoro::Task<bool> memberRecordMade(LegacyContactsService contacts, QUuid memberId, QSet<QUuid> before,
                                   std::shared_ptr<std::optional<QUuid>> found, CancelToken token)
{
    QCoro::Task<std::optional<LegacyForMember>> reading = contacts.getLegacyForMember(memberId, std::move(token));
    const std::optional<LegacyForMember> record = co_await std::move(reading);
    if (!record || before.contains(record->id))
        co_return false;
    *found = record->id;
    co_return true;
}

// A connection request leaves its mark on the member's record, or makes the
// member a pending connection.
std::function<QCoro::Task<bool>(CancelToken)> connectionRequested(DirectoryService directory, QString memberId)
{
    return directory_state_detail::memberDetailShows(directory, memberId, [](const std::optional<MemberDetail> &detail) {
        if (!detail)
            throw std::runtime_error("the member's record is not readable");
        return detail->pendingRequestAt.has_value() || detail->relationshipStatus == QLatin1String("pending");
    });
}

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

void DirectoryState::showActionOutcome(const WriteOutcome &outcome, bool refusalWord)
{
    m_actionErrorCode.reset();
    if (outcome.isApplied()) {
        m_actionError.reset();
    } else {
        m_actionError = outcome.message();
        // The refusal word: the code of an answer that said no, or the word
        // a procedure raised as a plain exception (the outcome's code).
        if (refusalWord && outcome.kind() == WriteOutcome::Kind::refused)
            m_actionErrorCode = outcome.code();
    }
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
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    Write<void> write;
    write.call = [contacts, contactId, memberId](CancelToken token) {
        return contacts.linkLegacyToMember(contactId, memberId, std::move(token));
    };
    write.confirm = legacyContactShows(contacts, contactId, [memberId](const std::optional<LegacyContact> &contact) {
        return contact && contact->orvoMemberId == memberId;
    });
    write.key = actionKey("link", uuidText(contactId));
    write.after = followedBy<std::monostate>(this, {
        [this] { return refreshContacts(true); },
        nowStep([this, memberId] {
            const DirectorySelection selection = memberSelection(uuidText(memberId));
            setSelection(selection);
            revealMember(selection);
        }),
    });
    QCoro::Task<WriteResult<void>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::unlinkLegacyContact(QUuid contactId)
{
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    Write<void> write;
    write.call = [contacts, contactId](CancelToken token) { return contacts.unlinkLegacyFromMember(contactId, std::move(token)); };
    write.confirm = legacyContactShows(contacts, contactId, [](const std::optional<LegacyContact> &contact) {
        return contact && !contact->orvoMemberId;
    });
    write.key = actionKey("unlink", uuidText(contactId));
    write.after = followedBy<std::monostate>(this, {
        [this] { return refreshContacts(true); },
        nowStep([this, contactId] {
            DirectorySelection selection;
            selection.kind = DirectorySelection::Kind::legacyContact;
            selection.legacyContactId = uuidText(contactId);
            setSelection(selection);
        }),
    });
    QCoro::Task<WriteResult<void>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::connectMember(QString memberId)
{
    using namespace directory_state_detail;
    const DirectoryService directory = service();
    Write<ConnectionRequestResult> write;
    write.call = [directory, memberId](CancelToken token) {
        return directory.requestConnection(memberId, std::nullopt, std::move(token));
    };
    write.judge = refusedInCooldown;
    write.confirm = connectionRequested(directory, memberId);
    write.key = actionKey("request-connection", memberId);
    write.after = followedBy<ConnectionRequestResult>(this, {[this] { return refreshContacts(true); }});
    QCoro::Task<WriteResult<ConnectionRequestResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<ConnectionRequestResult> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::requestConnection(QString memberId)
{
    using namespace directory_state_detail;
    auto guard = LifetimeGuard(this);
    const DirectoryService directory = service();
    Write<ConnectionRequestResult> write;
    write.call = [directory, memberId](CancelToken token) {
        return directory.requestConnection(memberId, std::nullopt, std::move(token));
    };
    write.judge = refusedInCooldown;
    write.confirm = connectionRequested(directory, memberId);
    write.key = actionKey("request-connection", memberId);
    write.after = followedBy<ConnectionRequestResult>(this, {[this, memberId] { return loadMemberDetail(memberId, true); }});
    QCoro::Task<WriteResult<ConnectionRequestResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<ConnectionRequestResult> result = co_await std::move(running);
    // The unique index of connections refuses a second request: the record
    // on show is read again to show the one there is.
    if (guard && result.landed && result.outcome.code() == QLatin1String("23505")) {
        setActionError(QString::fromLatin1(kDuplicateRequestText));
        QCoro::Task<void> reading = loadMemberDetail(memberId, true);
        co_await std::move(reading);
    }
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::withdrawConnectionRequest(QString memberId)
{
    using namespace directory_state_detail;
    const DirectoryService directory = service();
    Write<void> write;
    write.call = [directory, memberId](CancelToken token) {
        return directory.withdrawConnectionRequest(memberId, std::move(token));
    };
    write.confirm = memberDetailShows(directory, memberId, [](const std::optional<MemberDetail> &detail) {
        return detail && !detail->pendingRequestAt && detail->relationshipStatus != QLatin1String("pending");
    });
    write.key = actionKey("withdraw", memberId);
    write.after = followedBy<std::monostate>(this, {[this, memberId] { return loadMemberDetail(memberId, true); }});
    QCoro::Task<WriteResult<void>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::memberStatusAction(QString memberId, int kind)
{
    using namespace directory_state_detail;
    const auto change = static_cast<StatusChange>(kind);
    const DirectoryService directory = service();
    Write<RelationshipActionResult> write;
    write.call = [directory, memberId, change](CancelToken token) {
        return change == StatusChange::upgrade ? directory.requestDirectUpgrade(memberId, std::move(token))
                                               : directory.downgradeToConfirmed(memberId, std::move(token));
    };
    write.refusedText =
        QString::fromLatin1(change == StatusChange::upgrade ? kUpgradeFailedText : kDowngradeFailedText);
    // A downgrade shows on the member's record; an upgrade waits for the
    // member, its request marked on the record until they answer (a direct
    // connection is their yes).
    write.key = actionKey("upgrade", memberId);
    write.confirm = memberDetailShows(directory, memberId, [](const std::optional<MemberDetail> &detail) {
        if (!detail)
            throw std::runtime_error("the member's record is not readable");
        return detail->pendingActiveUpgrade || detail->relationshipStatus == QLatin1String("direct");
    });
    if (change == StatusChange::downgrade) {
        write.confirm = memberDetailShows(directory, memberId, [](const std::optional<MemberDetail> &detail) {
            return detail && detail->relationshipStatus == QLatin1String("confirmed");
        });
        write.key = actionKey("downgrade", memberId);
    }
    write.after = followedBy<RelationshipActionResult>(this, {
        [this] { return refreshContacts(true); },
        [this, memberId] {
            return m_memberDetail && m_memberDetail->memberId == memberId ? loadMemberDetail(memberId, false)
                                                                          : noWriteStep();
        },
    });
    QCoro::Task<WriteResult<RelationshipActionResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<RelationshipActionResult> result = co_await std::move(running);
    co_return result.outcome.isApplied();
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
    using namespace directory_state_detail;
    const DirectoryService directory = service();
    Write<RelationshipActionResult> write;
    write.call = [directory, memberId](CancelToken token) { return directory.disconnectMember(memberId, std::move(token)); };
    write.refusedText = QString::fromLatin1(kDisconnectFailedText);
    write.confirm = memberDetailShows(directory, memberId, [](const std::optional<MemberDetail> &detail) {
        if (!detail)
            throw std::runtime_error("the member's record is not readable");
        return !detail->relationshipStatus || detail->relationshipStatus == QLatin1String("disconnected");
    });
    write.key = actionKey("disconnect", memberId);
    write.after = followedBy<RelationshipActionResult>(this, {
        nowStep([this, memberId] {
            if (m_selection && m_selection->kind == DirectorySelection::Kind::member && m_selection->memberId == memberId)
                setSelection(std::nullopt);
        }),
        [this] { return refreshContacts(true); },
    });
    QCoro::Task<WriteResult<RelationshipActionResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<RelationshipActionResult> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<void> DirectoryState::setMemberVIP(QString memberId, bool currentMark)
{
    using namespace directory_state_detail;
    auto guard = LifetimeGuard(this);
    const bool mark = !currentMark;
    // Pressed again while the mark is out: the first press decides.
    if (m_actionKeysOut.contains(actionKey("member-vip", memberId)))
        co_return;
    markMemberVip(memberId, mark);
    const DirectoryService directory = service();
    Write<std::optional<TenantMemberMeta>> write;
    write.call = [directory, memberId, mark](CancelToken token) {
        return directory.upsertMemberMeta(memberId, mark, std::move(token));
    };
    // No row: the member is no connection of this workspace, nothing was stored.
    write.judge = [](const std::optional<TenantMemberMeta> &meta) {
        return meta ? std::nullopt : std::optional<WriteOutcome>(WriteOutcome::refused({}));
    };
    write.confirm = memberDetailShows(directory, memberId, [mark](const std::optional<MemberDetail> &detail) {
        return detail && detail->tenantIsVip == mark;
    });
    write.key = actionKey("member-vip", memberId);
    write.after = followedBy<std::optional<TenantMemberMeta>>(this, {[this] { return refreshContacts(true); }});
    QCoro::Task<WriteResult<std::optional<TenantMemberMeta>>> running = runAction(m_sideWrite, std::move(write));
    const WriteResult<std::optional<TenantMemberMeta>> result = co_await std::move(running);
    // A read of the record that landed while the mark was out shows the old
    // mark: the outcome decides what stays.
    if (guard)
        markMemberVip(memberId, result.outcome.isApplied() ? mark : currentMark);
}

QCoro::Task<void> DirectoryState::setLegacyContactVIP(QUuid contactId, bool currentMark)
{
    using namespace directory_state_detail;
    auto guard = LifetimeGuard(this);
    const bool mark = !currentMark;
    if (m_actionKeysOut.contains(actionKey("legacy-vip", uuidText(contactId))))
        co_return;
    markLegacyVip(contactId, mark);
    LegacyUpdateParams params;
    params.contactId = uuidText(contactId);
    params.isVip = mark;
    const LegacyContactsService contacts = legacyContactsService();
    Write<void> write;
    write.call = [contacts, params](CancelToken token) { return contacts.updateLegacyContact(params, std::move(token)); };
    write.confirm = legacyContactShows(contacts, contactId, [mark](const std::optional<LegacyContact> &contact) {
        return contact && contact->isVip == mark;
    });
    write.key = actionKey("legacy-vip", uuidText(contactId));
    write.after = followedBy<std::monostate>(this, {[this] { return refreshContacts(true); }});
    QCoro::Task<WriteResult<void>> running = runAction(m_sideWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (guard)
        markLegacyVip(contactId, result.outcome.isApplied() ? mark : currentMark);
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
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    // The create carries no id of its own: a lost answer is settled by a
    // contact of these names that the book did not hold before the first
    // run of the key (the book read since holds the one it may have made).
    const QString key = actionKey("create-contact", params.firstName.trimmed() + u'\x1f' + params.lastName.trimmed());
    if (!m_legacyCreateBefore.contains(key)) {
        QSet<QUuid> before;
        for (const LegacyContact &contact : legacyContacts())
            before.insert(contact.id);
        m_legacyCreateBefore.insert(key, before);
    }
    auto found = std::make_shared<std::optional<QUuid>>();
    Write<LegacyContactCreateResult> write;
    write.call = [contacts, params](CancelToken token) { return contacts.createLegacyContact(params, std::move(token)); };
    write.confirm = legacyContactCreated(contacts, params, m_legacyCreateBefore.value(key), found);
    write.key = key;
    QPointer<DirectoryState> self(this);
    QCoro::Task<WriteResult<LegacyContactCreateResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<LegacyContactCreateResult> result = co_await std::move(running);
    if (self && ((result.outcome.isApplied() && result.landed) || result.outcome.kind() == WriteOutcome::Kind::refused))
        self->m_legacyCreateBefore.remove(key);
    if (result.answer)
        co_return result.answer->outId;
    co_return result.outcome.isApplied() ? *found : std::nullopt;
}

QCoro::Task<bool> DirectoryState::updateLegacyContact(LegacyUpdateParams params)
{
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    const std::optional<QUuid> id = parseUuidText(params.contactId);
    Write<void> write;
    write.call = [contacts, params](CancelToken token) { return contacts.updateLegacyContact(params, std::move(token)); };
    // A lost answer is read back before the fields go again: a resend made
    // blind would put them over a colleague's change made since.
    write.confirm = legacyContactUpdated(contacts, params);
    // Sent once while they are out.
    write.key = actionKey("update-legacy", QString::fromUtf8(QJsonDocument(params.toJson()).toJson(QJsonDocument::Compact)));
    write.after = followedBy<std::monostate>(this, {
        [this] { return refreshContacts(true); },
        [this, id] { return id && isLegacyOnShow(*id) ? refreshLegacyContactDetail(*id, true) : noWriteStep(); },
    });
    QCoro::Task<WriteResult<void>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::uploadLegacyAvatar(QUuid contactId, QByteArray bytes)
{
    using namespace directory_state_detail;
    // The photo's folder is the workspace the store is bound to, never one a caller names.
    const Access access = currentAccess();
    const LegacyContactsService contacts = legacyService(access);
    const bool bound = access && access->tenant;
    // The photo the contact shows now: the new one never overwrites it before
    // the contact names the new one.
    std::optional<QString> current;
    if (isLegacyOnShow(contactId))
        current = m_legacyContactDetail->avatarUrl;
    for (const LegacyContact &contact : legacyContacts()) {
        if (contact.id == contactId)
            current = contact.avatarUrl;
    }
    Write<QString> write;
    write.call = [contacts, contactId, bytes, bound, current](CancelToken token) {
        return bound ? contacts.replaceAvatar(contactId, bytes, current, std::move(token)) : uploadWithoutWorkspace();
    };
    // A lost answer is settled by the contact naming the path this one took,
    // which holds this picture.
    if (const std::optional<QString> path = contacts.replacementAvatarPath(contactId, bytes, current); bound && path) {
        write.confirm = photoStored(contacts, contactId, *path, bytes);
    }
    // The same picture stored again changes nothing; sent once while it is out.
    write.key = actionKey("photo", uuidText(contactId) + u':'
                                       + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    write.after = followedBy<QString>(this, {
        [this] { return refreshContacts(true); },
        [this, contactId] { return isLegacySelected(contactId) ? refreshLegacyContactDetail(contactId, false) : noWriteStep(); },
    });
    QCoro::Task<WriteResult<QString>> running = runAction(m_sideWrite, std::move(write));
    const WriteResult<QString> result = co_await std::move(running);
    if (result.answer)
        diagnostic(u"LegacyContacts", QStringLiteral("Avatar uploaded successfully, path: ") + *result.answer);
    else if (!result.outcome.isApplied())
        diagnostic(u"LegacyContacts", QStringLiteral("Avatar upload FAILED: ") + outcomeKind(result.outcome));
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::removeLegacyAvatar(QUuid contactId, std::optional<QString> currentReference)
{
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    Write<void> write;
    write.call = [contacts, contactId, currentReference](CancelToken token) {
        return contacts.removeAvatar(contactId, currentReference, std::move(token));
    };
    write.confirm = legacyContactShows(contacts, contactId, [](const std::optional<LegacyContact> &contact) {
        return contact && !contact->avatarUrl;
    });
    write.key = actionKey("remove-photo", uuidText(contactId));
    write.after = followedBy<std::monostate>(this, {
        [this] { return refreshContacts(true); },
        [this, contactId] { return isLegacySelected(contactId) ? refreshLegacyContactDetail(contactId, false) : noWriteStep(); },
    });
    QCoro::Task<WriteResult<void>> running = runAction(m_sideWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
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
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    Write<bool> write;
    write.call = [contacts, contactId, archived](CancelToken token) {
        return archivedOrRefused(contacts, contactId, archived, std::move(token));
    };
    write.refusedText = QString::fromLatin1(kNoLongerAvailableText);
    write.confirm = legacyContactShows(contacts, contactId, [archived](const std::optional<LegacyContact> &contact) {
        return contact && contact->archivedAt.has_value() == archived;
    });
    write.key = actionKey(archived ? "archive" : "restore", uuidText(contactId));
    write.after = followedBy<bool>(this, {
        nowStep([this, archived, contactId] {
            if (archived && isLegacySelected(contactId))
                setSelection(std::nullopt);
        }),
        [this, contactId] { return isLegacyOnShow(contactId) ? refreshLegacyContactDetail(contactId, true) : noWriteStep(); },
        [this] { return refreshContacts(true); },
    });
    QCoro::Task<WriteResult<bool>> running = runAction(m_sideWrite, std::move(write));
    const WriteResult<bool> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::deleteLegacyContact(QUuid contactId)
{
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    Write<void> write;
    write.call = [contacts, contactId](CancelToken token) { return contacts.deleteLegacyContact(contactId, std::move(token)); };
    write.confirm = legacyContactShows(contacts, contactId,
                                       [](const std::optional<LegacyContact> &contact) { return !contact; });
    write.key = actionKey("delete", uuidText(contactId));
    write.after = followedBy<std::monostate>(this, {
        nowStep([this, contactId] {
            if (isLegacySelected(contactId))
                setSelection(std::nullopt);
        }),
        [this] { return refreshContacts(true); },
    });
    QCoro::Task<WriteResult<void>> running = runAction(m_sideWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QList<MemberMatch> DirectoryState::matchResults(const QUuid &contactId) const
{
    return contactId == m_matchContact ? m_matchResults : QList<MemberMatch>();
}

bool DirectoryState::matchLoading(const QUuid &contactId) const
{
    return contactId == m_matchContact && m_matchLoading;
}

bool DirectoryState::matchFailed(const QUuid &contactId) const
{
    return contactId == m_matchContact && m_matchFailed;
}

QCoro::Task<void> DirectoryState::findMemberMatches(QUuid contactId, QString email)
{
    auto guard = LifetimeGuard(this);
    // Each search replaces the one before: a late answer never overwrites a newer one.
    const qint64 request = ++m_matchRequest;
    if (contactId != m_matchContact)
        m_matchResults.clear();
    m_matchContact = contactId;
    m_matchFailed = false;
    if (trimmedSpaces(email).isEmpty()) {
        m_matchResults.clear();
        m_matchLoading = false; // a search still on its way no longer counts
        emit changed();
        co_return;
    }
    m_matchLoading = true;
    emit changed();
    std::optional<QList<MemberMatch>> found;
    try {
        const LegacyContactsService contacts = legacyService(currentAccess());
        QCoro::Task<QList<MemberMatch>> searching = contacts.findMemberMatches(email);
        found = co_await std::move(searching);
    } catch (...) {
        // A failed search is not "no members": it says so.
    }
    if (!guard || request != m_matchRequest)
        co_return;
    m_matchFailed = !found;
    m_matchResults = std::move(found).value_or(QList<MemberMatch>());
    m_matchLoading = false;
    emit changed();
}

QCoro::Task<std::optional<QUuid>> DirectoryState::enrichMember(EnrichMemberParams params)
{
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    // A lost answer is settled by the member's own contact record, if it
    // appeared where the book held none before.
    QSet<QUuid> before;
    for (const LegacyContact &contact : legacyContacts())
        before.insert(contact.id);
    auto found = std::make_shared<std::optional<QUuid>>();
    Write<LegacyContactCreateResult> write;
    write.call = [contacts, params](CancelToken token) { return contacts.enrichMember(params, std::move(token)); };
    if (const std::optional<QUuid> member = parseUuidText(params.memberId)) {
        write.confirm = [contacts, member = *member, before, found](CancelToken token) {
            return memberRecordMade(contacts, member, before, found, std::move(token));
        };
        write.key = actionKey("enrich", params.memberId);
    }
    write.after = followedBy<LegacyContactCreateResult>(this, {[this] { return refreshContacts(true); }});
    QCoro::Task<WriteResult<LegacyContactCreateResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<LegacyContactCreateResult> result = co_await std::move(running);
    if (result.answer)
        co_return result.answer->outId;
    co_return result.outcome.isApplied() ? *found : std::nullopt;
}

} // namespace orvo
