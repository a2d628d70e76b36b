// The person behind a group member row, and the changes to groups.
#include "directory/DirectoryState.h"
#include "platform/async/LifetimeGuard.h"

#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/json/UuidText.h"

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

QString groupErrorText(const std::exception_ptr &error)
{
    return directory_state_detail::errorText(error);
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

QCoro::Task<bool> DirectoryState::createGroup(QString name, std::optional<QString> description)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    try {
        const DirectoryService directory = service();
        QCoro::Task<GroupCreateResult> creating = directory.createGroup(name, description);
        co_await std::move(creating);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionError(groupErrorText(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    if (!guard)
        co_return true;
    QCoro::Task<void> refreshing = refreshGroups(true);
    co_await std::move(refreshing);
    if (guard)
        setActionInProgress(false);
    co_return true;
}

QCoro::Task<bool> DirectoryState::updateGroup(QString groupId, QString name, std::optional<QString> description)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    setActionError(std::nullopt);
    try {
        const DirectoryService directory = service();
        QCoro::Task<void> saving = directory.updateGroup(groupId, name, description);
        co_await std::move(saving);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionError(groupErrorText(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    if (!guard)
        co_return true;
    QCoro::Task<void> refreshing = refreshGroups(true);
    co_await std::move(refreshing);
    if (guard)
        setActionInProgress(false);
    co_return true;
}

QCoro::Task<bool> DirectoryState::deleteGroup(QString groupId)
{
    auto guard = LifetimeGuard(this);
    setActionInProgress(true);
    try {
        const DirectoryService directory = service();
        QCoro::Task<void> deleting = directory.deleteGroup(groupId);
        co_await std::move(deleting);
    } catch (...) {
        if (!guard)
            co_return false;
        setActionError(groupErrorText(std::current_exception()));
        setActionInProgress(false);
        co_return false;
    }
    if (!guard)
        co_return true;
    if (m_selection && m_selection->kind == DirectorySelection::Kind::group && m_selection->groupId == groupId)
        setSelection(std::nullopt);
    QCoro::Task<void> refreshing = refreshGroups(true);
    co_await std::move(refreshing);
    if (guard)
        setActionInProgress(false);
    co_return true;
}

namespace directory_group_changes_detail {

QCoro::Task<bool> changeMembers(QPointer<DirectoryState> self, QCoro::Task<void> change, QString groupId)
{
    try {
        co_await std::move(change);
    } catch (...) {
        if (self)
            self->reportActionFailure(std::current_exception());
        co_return false;
    }
    if (!self)
        co_return true;
    QCoro::Task<void> members = self->loadGroupMembers(groupId);
    co_await std::move(members);
    if (!self)
        co_return true;
    QCoro::Task<void> groupsRead = self->refreshGroups(true);
    co_await std::move(groupsRead);
    co_return true;
}

} // namespace directory_group_changes_detail

void DirectoryState::reportActionFailure(std::exception_ptr error)
{
    setActionError(groupErrorText(error));
}

QCoro::Task<bool> DirectoryState::addMemberToGroup(QString groupId, QString memberId)
{
    QCoro::Task<void> adding = service().addGroupMember(groupId, memberId, std::nullopt, std::nullopt);
    return changeMembers(QPointer<DirectoryState>(this), std::move(adding), std::move(groupId));
}

QCoro::Task<bool> DirectoryState::addLegacyContactToGroup(QString groupId, QString legacyContactId)
{
    QCoro::Task<void> adding = service().addGroupMember(groupId, std::nullopt, legacyContactId, std::nullopt);
    return changeMembers(QPointer<DirectoryState>(this), std::move(adding), std::move(groupId));
}

QCoro::Task<bool> DirectoryState::removeGroupMember(QString groupId, std::optional<QString> memberId,
                                                    std::optional<QString> legacyContactId)
{
    QCoro::Task<void> removing = service().removeGroupMember(groupId, memberId, legacyContactId);
    return changeMembers(QPointer<DirectoryState>(this), std::move(removing), std::move(groupId));
}

QCoro::Task<void> DirectoryState::addContactToGroup(EditorialIdentity identity, QString groupId)
{
    auto guard = LifetimeGuard(this);
    std::optional<QString> memberId;
    std::optional<QString> legacyId;
    if (identity.contactId)
        legacyId = uuidText(*identity.contactId);
    else if (identity.memberId)
        memberId = uuidText(*identity.memberId);
    const DirectoryService directory = service();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> adding = directory.addGroupMember(groupId, memberId, legacyId, std::nullopt);
        co_await std::move(adding);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The add may have been applied with its answer lost: the backend says.
        bool member = false;
        try {
            QCoro::Task<QSet<QString>> reading =
                directory.groupIdsContaining(DirectoryPerson{identity.contactId, identity.memberId});
            const QSet<QString> groups = co_await std::move(reading);
            member = groups.contains(groupId);
        } catch (...) {
            std::rethrow_exception(failure);
        }
        if (!member)
            std::rethrow_exception(failure);
    }
    if (!guard)
        co_return;
    QCoro::Task<void> refreshing = refreshGroups(true);
    co_await std::move(refreshing);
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
