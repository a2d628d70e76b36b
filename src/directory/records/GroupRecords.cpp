/*
 * Gives the group, member, invite and action records their JSON coding through macros that take
 * only the type name, and hashes three of them from that encoding. Equal rows encode alike, so the
 * hashes agree with the records' equality.
 */
#include "directory/records/GroupRecords.h"

#include "platform/json/FastJsonReader.h"
#include "platform/json/WireRecord.h"

namespace orvo {

ORVO_WIRE_DEFINE_CODING(GroupRow)
ORVO_WIRE_DEFINE_FAST_DECODING(GroupRow)

size_t qHash(const GroupRow &row, size_t seed)
{
    return wire::hashOfEncoding(row, seed);
}

ORVO_WIRE_DEFINE_CODING(GroupMemberRow)
ORVO_WIRE_DEFINE_FAST_DECODING(GroupMemberRow)

QString GroupMemberRow::identity() const
{
    // The contact id comes first, so a row with both ids is known by that one. The test is for
    // presence: an empty id still wins over the member id.
    if (legacyContactId)
        return *legacyContactId;
    if (memberId)
        return *memberId;
    return uuidText(QUuid::createUuid());
}

size_t qHash(const GroupMemberRow &row, size_t seed)
{
    return wire::hashOfEncoding(row, seed);
}

ORVO_WIRE_DEFINE_CODING(MemberInvite)

size_t qHash(const MemberInvite &invite, size_t seed)
{
    return wire::hashOfEncoding(invite, seed);
}

ORVO_WIRE_DEFINE_CODING(ConnectionRequestResult)
ORVO_WIRE_DEFINE_CODING(RelationshipActionResult)
ORVO_WIRE_DEFINE_CODING(TenantMemberMeta)
ORVO_WIRE_DEFINE_CODING(GroupCreateResult)
ORVO_WIRE_DEFINE_CODING(InviteIssueResult)
ORVO_WIRE_DEFINE_CODING(InviteActionResult)
ORVO_WIRE_DEFINE_ENCODING(DirectoryListParams)
ORVO_WIRE_DEFINE_ENCODING(SearchMembersParams)
ORVO_WIRE_DEFINE_ENCODING(ListInvitesParams)

} // namespace orvo
