#pragma once

#include "directory/records/LegacyContact.h"
#include "directory/records/MemberRecords.h"
#include "directory/records/SharedRecord.h"

#include <QString>
#include <QUuid>

#include <cstddef>
#include <memory>
#include <optional>

namespace orvo {

// The kind of a row of the Directory's contact list.
enum class ContactType { orvo, legacy, linked };
QString rawValue(ContactType type);
std::optional<ContactType> contactTypeFromRawValue(const QString &raw);

// The contact list's filter ("All", "Orvo", "Legacy", in this order).
enum class ContactFilter { all, orvo, legacy };
QString rawValue(ContactFilter filter);
std::optional<ContactFilter> contactFilterFromRawValue(const QString &raw);

// The add-members sheet's filter: the same cases, a type of its own.
enum class GroupCandidateFilter { all, orvo, legacy };
QString rawValue(GroupCandidateFilter filter);
std::optional<GroupCandidateFilter> groupCandidateFilterFromRawValue(const QString &raw);

// What the workspace can do to bring a legacy contact together with a member.
struct OpportunityState
{
    enum class Case { none, canLink, canConnect, pending };
    Case kind = Case::none;
    QUuid memberId; // null for none

    static OpportunityState none() { return {}; }
    static OpportunityState canLink(QUuid member) { return {Case::canLink, member}; }
    static OpportunityState canConnect(QUuid member) { return {Case::canConnect, member}; }
    static OpportunityState pending(QUuid member) { return {Case::pending, member}; }
    bool operator==(const OpportunityState &) const = default;
};
size_t qHash(const OpportunityState &state, size_t seed = 0);

// The record shown in the Directory's inspector. Identifiers are the
// backend's texts as sent.
struct DirectorySelection
{
    enum class Kind { member, legacyContact, linkedContact, group, invite };
    Kind kind = Kind::member;
    QString memberId;         // member and linked selections
    QString legacyContactId;  // legacy and linked selections, upper-case UUID text
    QString groupId;          // group selections
    QString inviteId;         // invite selections
    bool operator==(const DirectorySelection &) const = default;
};
size_t qHash(const DirectorySelection &selection, size_t seed = 0);

// One row of the Directory's contact list: a member connection, a legacy
// contact, or both when the contact is linked to that member. In memory only;
// the records are shared, so rows are cheap to copy.
struct UnifiedContact
{
    QString id;
    QString displayName;
    std::optional<QString> subtitle;
    std::optional<QString> avatarUrl;
    ContactType contactType = ContactType::orvo;
    bool isVip = false;
    std::optional<QString> relationshipStatus;
    OpportunityState opportunity;
    SharedRecord<DirectoryMember> orvoMember;
    SharedRecord<LegacyContact> legacyContact;

    static UnifiedContact fromMember(const DirectoryMember &member);
    static UnifiedContact fromLegacy(const LegacyContact &contact);
    static UnifiedContact fromLinked(const DirectoryMember &member, const LegacyContact &contact);
    // The same rows sharing records that are already held (never null).
    static UnifiedContact fromMember(std::shared_ptr<const DirectoryMember> member);
    static UnifiedContact fromLegacy(std::shared_ptr<const LegacyContact> contact);
    static UnifiedContact fromLinked(std::shared_ptr<const DirectoryMember> member,
                                     std::shared_ptr<const LegacyContact> contact);

    std::optional<DirectorySelection> selection() const;
    std::optional<QString> roleLine() const;
    bool isAwaitingApproval() const;
    bool operator==(const UnifiedContact &) const = default;
};
size_t qHash(const UnifiedContact &contact, size_t seed = 0);

} // namespace orvo
