// The operator's actions on legacy contacts, and what every action file
// shares. Each action is one write through the store base's runWrite: its
// outcome goes to actionError, and an applied write is followed by the
// reloads of what it changed. An answer that says the change was not made
// (false, or success false) is a refusal: the services raise
// DirectoryWriteRefusedError for a false answer. A lost answer is settled by
// reading the record back where one tells. Member connections are in
// DirectoryStateConnections.cpp, the member search and a member's record in
// DirectoryStateMatches.cpp.
#include "directory/DirectoryState.h"

#include "directory/DirectoryErrors.h"
#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryActionsDetail.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QPointer>

namespace orvo {

namespace directory_actions_detail {

// The archive call, answering false when the backend says it did not apply it.
QCoro::Task<bool> archivedOrRefused(LegacyContactsService contacts, QUuid contactId, bool archived, CancelToken token)
{
    try {
        QCoro::Task<void> archiving = contacts.archiveLegacyContact(contactId, archived, std::move(token));
        co_await std::move(archiving);
    } catch (const DirectoryWriteRefusedError &refused) {
        // A no that names its code says why itself.
        if (!refused.code().isEmpty())
            throw;
        co_return false;
    }
    co_return true;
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

namespace {

QString legacyCreateKeyText(const LegacyCreateParams &params)
{
    return params.firstName.trimmed() + u'\x1f' + params.lastName.trimmed();
}

} // namespace

bool DirectoryState::legacyCreateFoundUnowned(const LegacyCreateParams &params) const
{
    return m_legacyCreateUnowned.contains(actionKey("create-contact", legacyCreateKeyText(params)));
}

QCoro::Task<std::optional<QUuid>> DirectoryState::createLegacyContact(LegacyCreateParams params, FoundRecordChoice choice)
{
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyContactsService();
    // The create carries no id of its own: a lost answer is settled by a
    // contact of these names that the book did not hold before the first
    // run of the key (the book read since holds the one it may have made).
    const QString key = actionKey("create-contact", legacyCreateKeyText(params));
    if (!m_legacyCreateBefore.contains(key)) {
        QSet<QUuid> before;
        for (const LegacyContact &contact : legacyContacts())
            before.insert(contact.id);
        m_legacyCreateBefore.insert(key, before);
    }
    // The operator's word on the equal contacts the last check could not
    // prove were this create's: taken as made, or left beside a new one.
    const QSet<QUuid> foundBefore = m_legacyCreateUnowned.value(key);
    if (choice == FoundRecordChoice::makeAnother)
        m_legacyCreateBefore[key].unite(foundBefore);
    LegacyCreateKnown known{m_legacyCreateBefore.value(key), {}};
    if (choice == FoundRecordChoice::keepFound)
        known.owned = foundBefore;
    auto found = std::make_shared<std::optional<QUuid>>();
    auto unowned = std::make_shared<QSet<QUuid>>();
    Write<LegacyContactCreateResult> write;
    write.call = [contacts, params](CancelToken token) { return contacts.createLegacyContact(params, std::move(token)); };
    write.confirm = legacyContactCreated(contacts, params, known, found, unowned);
    write.key = key;
    QPointer<DirectoryState> self(this);
    QCoro::Task<WriteResult<LegacyContactCreateResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<LegacyContactCreateResult> result = co_await std::move(running);
    if (self) {
        // Unclear beside an equal contact nobody can prove is this one: the
        // operator is asked. Any other end leaves nothing to ask.
        if (result.outcome.isUnsettled() && !unowned->isEmpty())
            self->m_legacyCreateUnowned.insert(key, *unowned);
        else if (!result.outcome.isUnsettled() || choice != FoundRecordChoice::ask)
            self->m_legacyCreateUnowned.remove(key);
        if (result.outcome.isUnsettled() && result.landed && self->m_legacyCreateUnowned.contains(key))
            self->setActionError(QString::fromUtf8(WriteOutcome::kUnclearFoundText));
        if ((result.outcome.isApplied() && result.landed) || result.outcome.kind() == WriteOutcome::Kind::refused)
            self->m_legacyCreateBefore.remove(key);
    }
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

} // namespace orvo
