// The person behind a group member row, and the changes to groups.
#include "directory/DirectoryState.h"
#include "workspace/WorkspaceStoreTasks.h"
#include "platform/async/LifetimeGuard.h"

#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace orvo {

namespace directory_group_changes_detail {

std::optional<QString> trimmedOrNone(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
}

bool emptyOrNone(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

EditorialIdentity directoryIdentity(const LegacyContact &contact, std::optional<QString> role)
{
    EditorialIdentity identity;
    identity.state = QStringLiteral("available");
    identity.kind = QStringLiteral("directory");
    identity.contactId = contact.id;
    identity.memberId = contact.orvoMemberId;
    identity.name = contact.displayName;
    identity.instagram = contact.instagramHandle;
    identity.city = contact.city;
    identity.role = std::move(role);
    identity.email = contact.primaryEmail;
    identity.phone = contact.phone;
    identity.country = contact.country;
    identity.legacyTalent = trimmedOrNone(contact.talentType);
    identity.inDirectory = true;
    return identity;
}

EditorialIdentity memberIdentity(const MemberDetail &detail)
{
    EditorialIdentity identity;
    identity.state = QStringLiteral("available");
    identity.kind = QStringLiteral("member");
    identity.memberId = parseUuidText(detail.memberId);
    identity.name = detail.displayName;
    identity.instagram = detail.instagramHandle;
    identity.city = detail.primaryCity;
    identity.role = detail.roleTitle;
    // A member shares an e-mail only with a direct connection.
    if (detail.relationshipStatus == QStringLiteral("direct"))
        identity.email = detail.preferredEmail;
    identity.relationship = detail.relationshipStatus;
    identity.inDirectory = true;
    return identity;
}

// The update as the backend takes it (the name always goes with it): a name
// the operator left as the sheet opened it is the one stored now, so
// another operator's rename since is kept.
QCoro::Task<void> groupUpdated(DirectoryService directory, QString groupId, QString name, std::optional<QString> description,
                               std::optional<QString> openedName, CancelToken token)
{
    if (openedName && name == *openedName) {
        QCoro::Task<QList<GroupRow>> reading = directory.fetchGroups(token);
        const QList<GroupRow> groups = co_await std::move(reading);
        for (const GroupRow &group : groups) {
            if (group.groupId == groupId)
                name = group.name;
        }
    }
    QCoro::Task<void> updating = directory.updateGroup(groupId, name, description, std::move(token));
    co_await std::move(updating);
}

QCoro::Task<bool> groupListed(DirectoryService directory, QString groupId, bool listed, CancelToken token)
{
    QCoro::Task<QList<GroupRow>> reading = directory.fetchGroups(std::move(token));
    const QList<GroupRow> groups = co_await std::move(reading);
    const bool found = std::any_of(groups.cbegin(), groups.cend(), [&](const GroupRow &row) { return row.groupId == groupId; });
    co_return found == listed;
}

// Settles a lost update by reading the groups back: the group holds the
// description sent and the name, unless the sheet left it as it opened
// (the update then sends the one stored, the operator's change is not in it).
QCoro::Task<bool> groupHoldsUpdate(DirectoryService directory, QString groupId, QString name,
                                   std::optional<QString> description, std::optional<QString> openedName,
                                   CancelToken token)
{
    QCoro::Task<QList<GroupRow>> reading = directory.fetchGroups(std::move(token));
    const QList<GroupRow> groups = co_await std::move(reading);
    for (const GroupRow &group : groups) {
        if (group.groupId != groupId)
            continue;
        const bool nameHeld = (openedName && name == *openedName) || group.name.trimmed() == name.trimmed();
        const bool descriptionHeld =
            !description || group.description.value_or(QString()).trimmed() == description->trimmed();
        co_return nameHeld && descriptionHeld;
    }
    co_return false;
}

// The person a member change is about, when the ids read as uuids.
std::optional<DirectoryPerson> groupPerson(const std::optional<QString> &contactId, const std::optional<QString> &memberId)
{
    DirectoryPerson person;
    if (contactId)
        person.contactId = parseUuidText(*contactId);
    if (memberId)
        person.memberId = parseUuidText(*memberId);
    if (!person.contactId && !person.memberId)
        return std::nullopt;
    return person;
}

QCoro::Task<bool> inGroup(DirectoryService directory, QString groupId, DirectoryPerson person, bool member,
                          CancelToken token)
{
    QCoro::Task<QSet<QString>> reading = directory.groupIdsContaining(person, std::move(token));
    const QSet<QString> groups = co_await std::move(reading);
    co_return groups.contains(groupId) == member;
}

} // namespace directory_group_changes_detail

using namespace directory_group_changes_detail;

QCoro::Task<GroupContactRead> DirectoryState::readGroupContact(GroupMemberRow row)
{
    auto guard = LifetimeGuard(this);
    const std::optional<QUuid> legacyId = row.legacyContactId ? parseUuidText(*row.legacyContactId) : std::nullopt;
    if (row.memberType == QStringLiteral("legacy") && legacyId) {
        std::optional<LegacyContact> contact;
        for (const LegacyContact &held : legacyContacts()) {
            if (held.id == *legacyId) {
                contact = held;
                break;
            }
        }
        if (!contact) {
            try {
                const LegacyContactsService contacts = legacyService(currentAccess());
                QCoro::Task<std::optional<LegacyContact>> reading = contacts.getLegacyContact(*legacyId);
                contact = co_await std::move(reading);
            } catch (...) {
                co_return GroupContactRead::failed();
            }
            if (!contact)
                co_return GroupContactRead::unavailable();
        }
        std::optional<QString> role = trimmedOrNone(contact->roleTitle);
        if (emptyOrNone(role) && emptyOrNone(trimmedOrNone(contact->talentType)) && contact->orvoMemberId) {
            try {
                const DirectoryService directory = service();
                QCoro::Task<std::optional<MemberDetail>> reading =
                    directory.getMemberDetail(uuidText(*contact->orvoMemberId).toLower());
                const std::optional<MemberDetail> detail = co_await std::move(reading);
                if (detail)
                    role = detail->roleTitle;
            } catch (...) {
                co_return GroupContactRead::failed();
            }
        }
        co_return GroupContactRead::of(directoryIdentity(*contact, std::move(role)));
    }
    if (row.memberId) {
        if (guard && m_memberDetail && m_memberDetail->memberId.compare(*row.memberId, Qt::CaseInsensitive) == 0)
            co_return GroupContactRead::of(memberIdentity(*m_memberDetail));
        std::optional<MemberDetail> detail;
        try {
            const DirectoryService directory = service();
            QCoro::Task<std::optional<MemberDetail>> reading = directory.getMemberDetail(*row.memberId);
            detail = co_await std::move(reading);
        } catch (...) {
            co_return GroupContactRead::failed();
        }
        if (!detail)
            co_return GroupContactRead::unavailable();
        co_return GroupContactRead::of(memberIdentity(*detail));
    }
    co_return GroupContactRead::unavailable();
}

// --- group changes ---

QString DirectoryState::groupCreateKey(const QString &name, const std::optional<GroupCreateAttempt> &earlier) const
{
    const QString key = QStringLiteral("create-group:") + name.trimmed();
    // The same sheet's last create, with other values and its end unclear:
    // this save runs under its key (the key that one ran under, when it too
    // was a save of an earlier one).
    if (earlier) {
        QString earlierKey = QStringLiteral("create-group:") + earlier->name.trimmed();
        earlierKey = m_groupCreates.ranUnder.value(earlierKey, earlierKey);
        if (earlierKey != key && m_groupCreates.before.contains(earlierKey))
            return earlierKey;
    }
    return key;
}

bool DirectoryState::groupCreateFoundUnowned(const QString &name, const std::optional<GroupCreateAttempt> &earlier) const
{
    return m_groupCreates.unowned.contains(groupCreateKey(name, earlier));
}

bool DirectoryState::groupCreateCannotTell(const QString &name, const std::optional<GroupCreateAttempt> &earlier) const
{
    return m_groupCreates.cannotTell.contains(groupCreateKey(name, earlier));
}

QCoro::Task<bool> DirectoryState::createGroup(QString name, std::optional<QString> description,
                                              std::optional<GroupCreateAttempt> earlier, FoundRecordChoice choice)
{
    using namespace directory_state_detail;
    const DirectoryService directory = service();
    const QString key = groupCreateKey(name, earlier);
    const QString ownKey = QStringLiteral("create-group:") + name.trimmed();
    // Every earlier save under this key is settled before anything goes
    // out, and a group one made takes this save's values (one sheet, one group).
    const GroupCreateAttempt attempt{name, description};
    const auto same = [](const GroupCreateAttempt &a, const GroupCreateAttempt &b) {
        return a.name == b.name && a.description == b.description;
    };
    QList<GroupCreateAttempt> sent = m_groupCreates.sends.value(key);
    if (earlier && key != ownKey && std::none_of(sent.cbegin(), sent.cend(), [&](const auto &a) { return same(a, *earlier); }))
        sent.append(*earlier);
    sent.removeIf([&](const GroupCreateAttempt &a) { return same(a, attempt); });
    sent.append(attempt);
    m_groupCreates.sends.insert(key, sent);
    if (key != ownKey)
        m_groupCreates.ranUnder.insert(ownKey, key);
    // No id of its own: a lost answer is settled by a group of that name and
    // description the list did not show before the first run of the key.
    if (!m_groupCreates.before.contains(key)) {
        QSet<QString> listed;
        for (const GroupRow &group : groups())
            listed.insert(group.groupId);
        m_groupCreates.before.insert(key, listed);
    }
    // A group another create of this store made is not this one's; one the
    // service answered to this key is.
    GroupCreateKnown known{m_groupCreates.before.value(key), {}};
    for (auto made = m_groupCreates.madeHere.cbegin(); made != m_groupCreates.madeHere.cend(); ++made) {
        if (made.value() != key)
            known.before.insert(made.key());
        else
            known.owned.insert(made.key());
    }
    // The operator's word on the equal groups the last check could not prove
    // were this create's: taken as made, or left beside a new one.
    // Making another also declines the groups the last check could not tell
    // from this one: no later check takes them.
    QSet<QString> foundBefore = m_groupCreates.unowned.value(key);
    if (choice == FoundRecordChoice::makeAnother)
        foundBefore.unite(m_groupCreates.cannotTell.value(key));
    if (choice == FoundRecordChoice::keepFound)
        known.owned.unite(foundBefore);
    else if (choice == FoundRecordChoice::makeAnother)
        known.before.unite(foundBefore);
    if (choice == FoundRecordChoice::makeAnother)
        m_groupCreates.before[key].unite(foundBefore);
    auto found = std::make_shared<std::optional<QString>>();
    auto matched = std::make_shared<int>(int(sent.size()) - 1);
    auto unowned = std::make_shared<QSet<QString>>();
    auto others = std::make_shared<QSet<QString>>();
    Write<GroupCreateResult> write;
    write.call = [directory, name, description, matched, last = int(sent.size()) - 1](CancelToken token) {
        *matched = last;
        return directory.createGroup(name, description, std::move(token));
    };
    write.confirm = groupCreatedAsAny(directory, sent, known, found, matched, unowned, others);
    write.key = key;
    write.after = followedBy<GroupCreateResult>(this, {[this] { return refreshGroups(true); }});
    QPointer<DirectoryState> self(this);
    QCoro::Task<WriteResult<GroupCreateResult>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<GroupCreateResult> result = co_await std::move(running);
    if (!self)
        co_return result.outcome.isApplied();
    std::optional<QString> madeId;
    if (result.outcome.isApplied()) {
        if (result.answer && !result.answer->id.isEmpty())
            madeId = result.answer->id;
        else if (*found)
            madeId = **found;
        if (madeId)
            m_groupCreates.madeHere.insert(*madeId, key);
    }
    // Unclear beside an equal group nobody can prove is this one: the sheet
    // says so and asks. Unclear beside other new groups only, it offers to
    // make another. What is asked is what the last check read: a check that
    // read none, or could not read, leaves no earlier question standing
    // (the group it named may be gone since). Any other end asks nothing.
    if (result.outcome.isUnsettled() && !unowned->isEmpty())
        m_groupCreates.unowned.insert(key, *unowned);
    else
        m_groupCreates.unowned.remove(key);
    if (result.outcome.isUnsettled() && unowned->isEmpty() && !others->isEmpty())
        m_groupCreates.cannotTell.insert(key, *others);
    else
        m_groupCreates.cannotTell.remove(key);
    if (result.outcome.isUnsettled() && result.landed && m_groupCreates.unowned.contains(key))
        setActionError(QString::fromUtf8(WriteOutcome::kUnclearFoundText));
    // Shown made, or not made: the next press of that name is a new group. An
    // unclear end (also a new group the check could not tell from this one)
    // keeps the list of the first run: the one read since holds the group it
    // may have made.
    if ((result.outcome.isApplied() && result.landed) || result.outcome.kind() == WriteOutcome::Kind::refused) {
        m_groupCreates.before.remove(key);
        m_groupCreates.sends.remove(key);
        m_groupCreates.ranUnder.removeIf([&](const auto &ran) { return ran.value() == key; });
    }
    // The earlier send was the one made: it takes what this save holds.
    if (result.outcome.isApplied() && result.landed && madeId && *matched < int(sent.size()) - 1) {
        const GroupCreateAttempt &made = sent.at(*matched);
        const std::optional<QString> described =
            description ? description : (made.description ? std::optional<QString>(QString()) : std::nullopt);
        QCoro::Task<bool> updating = updateGroup(*madeId, name, described);
        const bool updated = co_await std::move(updating);
        co_return updated;
    }
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::updateGroup(QString groupId, QString name, std::optional<QString> description,
                                              std::optional<QString> openedName)
{
    using namespace directory_state_detail;
    const DirectoryService directory = service();
    Write<void> write;
    write.call = [directory, groupId, name, description, openedName](CancelToken token) {
        return groupUpdated(directory, groupId, name, description, openedName, std::move(token));
    };
    // A lost answer is read back before the update goes again: a resend made
    // blind would put it over a colleague's rename made since.
    write.confirm = [directory, groupId, name, description, openedName](CancelToken token) {
        return groupHoldsUpdate(directory, groupId, name, description, openedName, std::move(token));
    };
    // Sent once while it is out.
    const QJsonArray sent{groupId, name, description ? QJsonValue(*description) : QJsonValue()};
    write.key = QStringLiteral("update-group:") + QString::fromUtf8(QJsonDocument(sent).toJson(QJsonDocument::Compact));
    write.after = followedBy<std::monostate>(this, {[this] { return refreshGroups(true); }});
    QCoro::Task<WriteResult<void>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::deleteGroup(QString groupId)
{
    using namespace directory_state_detail;
    const DirectoryService directory = service();
    Write<void> write;
    write.call = [directory, groupId](CancelToken token) { return directory.deleteGroup(groupId, std::move(token)); };
    write.confirm = [directory, groupId](CancelToken token) { return groupListed(directory, groupId, false, std::move(token)); };
    write.key = QStringLiteral("delete-group:") + groupId;
    write.after = followedBy<std::monostate>(this, {
        nowStep([this, groupId] {
            if (m_selection && m_selection->kind == DirectorySelection::Kind::group && m_selection->groupId == groupId)
                setSelection(std::nullopt);
        }),
        [this] { return refreshGroups(true); },
    });
    QCoro::Task<WriteResult<void>> running = runAction(m_actionWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> DirectoryState::addMemberToGroup(QString groupId, QString memberId)
{
    const DirectoryService directory = service();
    return changeGroupMembers(
        groupId,
        [directory, groupId, memberId](CancelToken token) {
            return directory.addGroupMember(groupId, memberId, std::nullopt, std::nullopt, std::move(token));
        },
        groupPerson(std::nullopt, memberId), true);
}

QCoro::Task<bool> DirectoryState::addLegacyContactToGroup(QString groupId, QString legacyContactId)
{
    const DirectoryService directory = service();
    return changeGroupMembers(
        groupId,
        [directory, groupId, legacyContactId](CancelToken token) {
            return directory.addGroupMember(groupId, std::nullopt, legacyContactId, std::nullopt, std::move(token));
        },
        groupPerson(legacyContactId, std::nullopt), true);
}

QCoro::Task<bool> DirectoryState::removeGroupMember(QString groupId, std::optional<QString> memberId,
                                                    std::optional<QString> legacyContactId)
{
    const DirectoryService directory = service();
    return changeGroupMembers(
        groupId,
        [directory, groupId, memberId, legacyContactId](CancelToken token) {
            return directory.removeGroupMember(groupId, memberId, legacyContactId, std::move(token));
        },
        groupPerson(legacyContactId, memberId), false);
}

QCoro::Task<bool> DirectoryState::changeGroupMembers(QString groupId, Call<void> change,
                                                     std::optional<DirectoryPerson> person, bool member)
{
    using namespace directory_state_detail;
    Write<void> write;
    write.call = std::move(change);
    // A lost answer is settled by the groups the person is in now.
    if (person) {
        write.confirm = [directory = service(), groupId, person = *person, member](CancelToken token) {
            return inGroup(directory, groupId, person, member, std::move(token));
        };
        write.key = (member ? QStringLiteral("group-add:") : QStringLiteral("group-remove:")) + groupId + u':'
            + uuidText(person->contactId.value_or(person->memberId.value_or(QUuid())));
    }
    write.after = followedBy<std::monostate>(this, {
        [this, groupId] { return loadGroupMembers(groupId); },
        [this] { return refreshGroups(true); },
    });
    QCoro::Task<WriteResult<void>> running = runAction(m_sideWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<WriteOutcome> DirectoryState::addContactToGroup(EditorialIdentity identity, QString groupId)
{
    using namespace directory_state_detail;
    std::optional<QString> memberId;
    std::optional<QString> legacyId;
    if (identity.contactId)
        legacyId = uuidText(*identity.contactId);
    else if (identity.memberId)
        memberId = uuidText(*identity.memberId);
    const DirectoryService directory = service();
    const DirectoryPerson person{identity.contactId, identity.memberId};
    Write<void> write;
    write.call = [directory, groupId, memberId, legacyId](CancelToken token) {
        return directory.addGroupMember(groupId, memberId, legacyId, std::nullopt, std::move(token));
    };
    // A lost answer is settled by the groups the person is in now.
    write.confirm = [directory, groupId, person](CancelToken token) {
        return inGroup(directory, groupId, person, true, std::move(token));
    };
    write.key = QStringLiteral("group-add:") + groupId + u':' + uuidText(identity.contactId.value_or(identity.memberId.value_or(QUuid())));
    write.after = followedBy<std::monostate>(this, {[this] { return refreshGroups(true); }});
    // The picker that asked shows the outcome itself.
    QCoro::Task<WriteResult<void>> running = runWrite(m_sideWrite, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome;
}

QCoro::Task<GroupPickerData> DirectoryState::loadGroupPicker(EditorialIdentity identity)
{
    const DirectoryService directory = service();
    const CancelToken membershipToken;
    // Both reads are on their way before either is awaited.
    QCoro::Task<QList<GroupRow>> groupsRead = directory.fetchGroups();
    QCoro::Task<QSet<QString>> membershipsRead =
        directory.groupIdsContaining(DirectoryPerson{identity.contactId, identity.memberId}, membershipToken);
    GroupPickerData data;
    std::exception_ptr failure;
    try {
        data.groups = co_await std::move(groupsRead);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        membershipToken.cancel();
        try {
            co_await std::move(membershipsRead);
        } catch (...) {
            // The groups read's error is the one reported.
        }
        std::rethrow_exception(failure);
    }
    data.memberOf = co_await std::move(membershipsRead);
    co_return data;
}

} // namespace orvo
