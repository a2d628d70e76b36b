#include "directory/state/DirectoryStateDetail.h"

#include "backend/TovelSessionPausedError.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"
#include "platform/sqlite/SqliteError.h"
#include "workspace/WriteOutcome.h"

#include <sqlite3.h>

#include <algorithm>


namespace orvo::directory_state_detail {

bool isBackendCode(const std::exception_ptr &error, QStringView code)
{
    const auto backend = failedWith<PostgrestError>(error);
    return backend && backend->code() == code;
}

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &backend) {
        return backend.description();
    } catch (const JsonError &json) {
        return json.message();
    } catch (const SqliteError &) {
        return QString::fromLatin1(DirectoryState::kLocalCopyNotSavedText);
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("The operation could not be completed.");
    }
}

std::optional<CachedDirectoryScope> readableScope(CacheStore &store, const QString &key)
{
    try {
        return store.directoryScope(key);
    } catch (...) {
        dropScope(store, key);
        return std::nullopt;
    }
}

void dropScope(CacheStore &store, const QString &key)
{
    try {
        store.removeDirectoryScope(key);
    } catch (...) {
        // The next write of the scope replaces it.
    }
}

bool isDamagedCache(const std::exception_ptr &error)
{
    const auto sqlite = failedWith<SqliteError>(error);
    return sqlite && (sqlite->code() == SQLITE_CORRUPT || sqlite->code() == SQLITE_NOTADB);
}

QString failureKind(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError &backend) {
        return QStringLiteral("backend code ") + backend.code();
    } catch (const HttpError &) {
        return QStringLiteral("HTTP failure");
    } catch (const TransportError &) {
        return QStringLiteral("no answer");
    } catch (const JsonError &) {
        return QStringLiteral("unexpected answer");
    } catch (...) {
        return QStringLiteral("request failed");
    }
}

QCoro::Task<qint64> checkpointVersion(DirectoryService service, CancelToken token)
{
    const DirectoryScopeRequest request =
        service.fetchScopePage(QStringLiteral("checkpoint"), std::nullopt, std::nullopt, token);
    QCoro::Task<DirectoryPageHeader> reading = directory_walk::checkpoint(request.fetch);
    const DirectoryPageHeader header = co_await std::move(reading);
    co_return header.version;
}

QCoro::Task<std::optional<QString>> signedAddressOrNone(LegacyContactsService service, QString reference)
{
    try {
        QCoro::Task<std::optional<QString>> signing = service.avatarURL(std::move(reference));
        std::optional<QString> address = co_await std::move(signing);
        co_return address;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> runWriteSteps(QPointer<DirectoryState> self, QList<WriteStep> steps)
{
    for (const WriteStep &step : std::as_const(steps)) {
        if (!self)
            co_return;
        QCoro::Task<void> running = step();
        co_await std::move(running);
    }
}

QCoro::Task<void> noWriteStep()
{
    co_return;
}

QCoro::Task<QString> uploadWithoutWorkspace()
{
    throw TovelSessionPausedError();
    co_return QString();
}

QString outcomeKind(const WriteOutcome &outcome)
{
    if (outcome.isUnsettled())
        return QStringLiteral("outcome unclear");
    return outcome.code() ? QStringLiteral("refused, code ") + *outcome.code() : QStringLiteral("refused");
}

namespace {

QCoro::Task<bool> legacyContactCheck(LegacyContactsService service, QUuid contactId, LegacyContactTest holds,
                                     CancelToken token)
{
    QCoro::Task<std::optional<LegacyContact>> reading = service.getLegacyContact(contactId, std::move(token));
    const std::optional<LegacyContact> contact = co_await std::move(reading);
    co_return holds(contact);
}

QCoro::Task<bool> memberDetailCheck(DirectoryService service, QString memberId, MemberDetailTest holds,
                                    CancelToken token)
{
    QCoro::Task<std::optional<MemberDetail>> reading = service.getMemberDetail(std::move(memberId), std::move(token));
    const std::optional<MemberDetail> detail = co_await std::move(reading);
    co_return holds(detail);
}

} // namespace

WriteStep nowStep(std::function<void()> change)
{
    return [change = std::move(change)] {
        change();
        return noWriteStep();
    };
}

std::function<QCoro::Task<bool>(CancelToken)> legacyContactShows(LegacyContactsService service, QUuid contactId,
                                                                 LegacyContactTest holds)
{
    return [service = std::move(service), contactId, holds = std::move(holds)](CancelToken token) {
        return legacyContactCheck(service, contactId, holds, std::move(token));
    };
}

std::function<QCoro::Task<bool>(CancelToken)> memberDetailShows(DirectoryService service, QString memberId,
                                                                MemberDetailTest holds)
{
    return [service = std::move(service), memberId = std::move(memberId), holds = std::move(holds)](CancelToken token) {
        return memberDetailCheck(service, memberId, holds, std::move(token));
    };
}

namespace {

QString createdFoldedName(const QString &text)
{
    return text.trimmed().toCaseFolded();
}

// Every field the create sent but the names (the caller matched them as the
// backend may keep them), as it sent it, is what the contact holds.
bool holdsCreated(const LegacyContact &contact, const LegacyCreateParams &sent)
{
    const QJsonObject held = contact.toJson();
    const QJsonObject wrote = sent.toJson();
    for (auto it = wrote.begin(); it != wrote.end(); ++it) {
        const QString column = it.key().mid(2);
        if (column == QLatin1String("first_name") || column == QLatin1String("last_name"))
            continue;
        if (held.value(column) != it.value())
            return false;
    }
    return true;
}

QCoro::Task<bool> legacyCreateCheck(LegacyContactsService service, LegacyCreateParams sent, LegacyCreateKnown known,
                                    std::shared_ptr<std::optional<QUuid>> found, std::shared_ptr<QSet<QUuid>> unowned,
                                    CancelToken token)
{
    // The procedure takes no offset: the one read asks the service's most. An
    // answer at that cap proves nothing absent (older namesakes may fill it).
    constexpr qint64 kMostListed = 500;
    const QString query = (sent.firstName + u' ' + sent.lastName).trimmed();
    QCoro::Task<QList<LegacyContact>> reading = service.listLegacyContacts(query, false, kMostListed, std::move(token));
    const QList<LegacyContact> listed = co_await std::move(reading);
    bool another = false;
    unowned->clear();
    for (const LegacyContact &contact : listed) {
        if (known.before.contains(contact.id) || createdFoldedName(contact.firstName) != createdFoldedName(sent.firstName)
            || createdFoldedName(contact.lastName) != createdFoldedName(sent.lastName))
            continue;
        if (!holdsCreated(contact, sent)) {
            another = true;
            continue;
        }
        // An equal contact a colleague made meanwhile reads the same as this
        // create's: only the operator can say which it is.
        if (!known.owned.contains(contact.id)) {
            unowned->insert(contact.id);
            continue;
        }
        *found = contact.id;
        co_return true;
    }
    // A new contact of these names holding something else may be this one
    // changed since, or a colleague's: that cannot be told.
    if (another || !unowned->isEmpty() || listed.size() >= kMostListed)
        throw WriteCheckCannotTell();
    co_return false;
}

QCoro::Task<bool> photoStoredCheck(LegacyContactsService contacts, QUuid contactId, QString path, QByteArray bytes,
                                   CancelToken token)
{
    QCoro::Task<std::optional<LegacyContact>> reading = contacts.getLegacyContact(contactId, token);
    const std::optional<LegacyContact> contact = co_await std::move(reading);
    if (!contact || contact->avatarUrl != path)
        co_return false;
    QCoro::Task<QByteArray> downloading = contacts.downloadAvatar(path, std::move(token));
    const QByteArray stored = co_await std::move(downloading);
    if (stored != bytes)
        throw WriteCheckCannotTell();
    co_return true;
}

// The text as the backend may keep it: trimmed; none is empty.
QString keptText(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

QCoro::Task<bool> groupCreateCheck(DirectoryService service, QList<GroupCreateAttempt> sent, GroupCreateKnown known,
                                   std::shared_ptr<std::optional<QString>> found, std::shared_ptr<int> matched,
                                   std::shared_ptr<QSet<QString>> unowned, CancelToken token)
{
    QCoro::Task<QList<GroupRow>> reading = service.fetchGroups(std::move(token));
    const QList<GroupRow> groups = co_await std::move(reading);
    bool another = false;
    unowned->clear();
    for (const GroupRow &group : groups) {
        if (known.before.contains(group.groupId))
            continue;
        bool equal = false;
        for (qsizetype i = 0; i < sent.size(); ++i) {
            if (createdFoldedName(group.name) == createdFoldedName(sent.at(i).name)
                && keptText(group.description) == keptText(sent.at(i).description)) {
                equal = true;
                if (known.owned.contains(group.groupId)) {
                    *found = group.groupId;
                    *matched = int(i);
                    co_return true;
                }
                break;
            }
        }
        // An equal group a colleague made meanwhile reads the same as this
        // create's: only the operator can say which it is.
        if (equal)
            unowned->insert(group.groupId);
        else
            another = true;
    }
    // A group has no creator: a new one renamed or re-described since may be
    // the one this create made.
    if (another || !unowned->isEmpty())
        throw WriteCheckCannotTell();
    co_return false;
}

// The address as the backend may keep it: trimmed, in any letter case.
bool sameInviteAddress(const QString &kept, const QString &sent)
{
    return kept.trimmed().compare(sent.trimmed(), Qt::CaseInsensitive) == 0;
}

QCoro::Task<bool> inviteIssueCheck(DirectoryService service, QString email, std::optional<QString> fullName,
                                   std::function<InviteIssueKnown()> knowing, std::shared_ptr<std::optional<QString>> found,
                                   std::shared_ptr<QSet<QString>> unowned, CancelToken token)
{
    // The search by address lists every invite whose address or name holds
    // it, newest first: past a page, the one this issue made may be on the next.
    ListInvitesParams params;
    params.q = email.trimmed();
    QCoro::Task<QList<MemberInvite>> reading = service.listAllMemberInvites(params, 50, std::move(token));
    const QList<MemberInvite> invites = co_await std::move(reading);
    // What is known once the list is read: a run of the key this one waited
    // for may have settled meanwhile.
    const InviteIssueKnown known = knowing();
    bool another = false;
    unowned->clear();
    for (const MemberInvite &invite : invites) {
        if (known.before.contains(invite.inviteId) || !sameInviteAddress(invite.email, email))
            continue;
        // Another operator's invite to the address is no receipt; a revoked
        // one as sent may be this one, revoked since.
        if (invite.fullName != fullName || invite.revokedAt) {
            another = true;
            continue;
        }
        // Invites carry no inviter: one as sent is this issue's only when
        // the service answered it to this issue, or the operator kept it.
        if (!known.owned.contains(invite.inviteId)) {
            unowned->insert(invite.inviteId);
            continue;
        }
        *found = invite.inviteId;
        co_return true;
    }
    // A new invite to the address under another name may be another
    // operator's, or this one changed since (or revoked); one as sent may be
    // a colleague's: that cannot be told.
    if (another || !unowned->isEmpty())
        throw WriteCheckCannotTell();
    co_return false;
}

} // namespace

std::function<QCoro::Task<bool>(CancelToken)> legacyContactCreated(LegacyContactsService service, LegacyCreateParams sent,
                                                                   LegacyCreateKnown known,
                                                                   std::shared_ptr<std::optional<QUuid>> found,
                                                                   std::shared_ptr<QSet<QUuid>> unowned)
{
    return [service = std::move(service), sent, known = std::move(known), found, unowned](CancelToken token) {
        return legacyCreateCheck(service, sent, known, found, unowned, std::move(token));
    };
}

bool legacyContactHoldsUpdate(const std::optional<LegacyContact> &contact, const LegacyUpdateParams &sent)
{
    if (!contact)
        return false;
    const QJsonObject held = contact->toJson();
    const QJsonObject wrote = sent.toJson();
    const auto none = [](const QJsonValue &value) {
        return value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty());
    };
    for (auto it = wrote.begin(); it != wrote.end(); ++it) {
        if (it.key() == QLatin1String("p_contact_id") || it.value().isNull() || it.value().isUndefined())
            continue;
        const QJsonValue kept = held.value(it.key().mid(2));
        if (kept != it.value() && !(none(kept) && none(it.value())))
            return false;
    }
    return true;
}

std::function<QCoro::Task<bool>(CancelToken)> legacyContactUpdated(LegacyContactsService service, LegacyUpdateParams sent)
{
    const std::optional<QUuid> id = parseUuidText(sent.contactId);
    if (!id)
        return {};
    return legacyContactShows(std::move(service), *id, [sent](const std::optional<LegacyContact> &contact) {
        return legacyContactHoldsUpdate(contact, sent);
    });
}

std::function<QCoro::Task<bool>(CancelToken)> photoStored(LegacyContactsService contacts, QUuid contactId, QString path,
                                                          QByteArray bytes)
{
    return [contacts = std::move(contacts), contactId, path, bytes](CancelToken token) {
        return photoStoredCheck(contacts, contactId, path, bytes, std::move(token));
    };
}

std::function<QCoro::Task<bool>(CancelToken)> groupCreatedAsAny(DirectoryService service, QList<GroupCreateAttempt> sent,
                                                                GroupCreateKnown known,
                                                                std::shared_ptr<std::optional<QString>> found,
                                                                std::shared_ptr<int> matched,
                                                                std::shared_ptr<QSet<QString>> unowned)
{
    return [service = std::move(service), sent = std::move(sent), known = std::move(known), found, matched,
            unowned](CancelToken token) {
        return groupCreateCheck(service, sent, known, found, matched, unowned, std::move(token));
    };
}

std::function<QCoro::Task<bool>(CancelToken)> inviteIssued(DirectoryService service, QString email,
                                                           std::optional<QString> fullName,
                                                           std::function<InviteIssueKnown()> known,
                                                           std::shared_ptr<std::optional<QString>> found,
                                                           std::shared_ptr<QSet<QString>> unowned)
{
    return [service = std::move(service), email, fullName, known = std::move(known), found, unowned](CancelToken token) {
        return inviteIssueCheck(service, email, fullName, known, found, unowned, std::move(token));
    };
}

} // namespace orvo::directory_state_detail
