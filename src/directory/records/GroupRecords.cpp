#include "directory/records/GroupRecords.h"

#include "directory/records/RecordCoding.h"
#include "platform/json/FastJsonReader.h"

namespace orvo {

using record_coding::putOptional;

namespace group_records_detail {

template <typename Reader>
GroupRow decodeGroupRow(const Reader &object)
{
    GroupRow row;
    row.groupId = object.string(u"group_id");
    row.name = object.string(u"name");
    row.description = object.optionalString(u"description");
    row.memberCount = object.integer64(u"member_count");
    row.updatedAt = object.string(u"updated_at");
    row.createdAt = object.string(u"created_at");
    return row;
}

template <typename Reader>
GroupMemberRow decodeGroupMemberRow(const Reader &object)
{
    GroupMemberRow row;
    row.memberId = object.optionalString(u"member_id");
    row.legacyContactId = object.optionalString(u"legacy_contact_id");
    row.displayName = object.string(u"display_name");
    row.primaryCity = object.optionalString(u"primary_city");
    row.avatarUrl = object.optionalString(u"avatar_url");
    row.relationshipStatus = object.optionalString(u"relationship_status");
    row.memberType = object.optionalString(u"member_type");
    row.notes = object.optionalString(u"notes");
    row.addedAt = object.string(u"added_at");
    return row;
}

} // namespace group_records_detail

GroupRow GroupRow::fromJson(const JsonReader &object)
{
    return group_records_detail::decodeGroupRow(object);
}

GroupRow GroupRow::fromJson(const FastJsonReader &object)
{
    return group_records_detail::decodeGroupRow(object);
}

QJsonObject GroupRow::toJson() const
{
    QJsonObject object{{QStringLiteral("group_id"), groupId},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("member_count"), memberCount},
                       {QStringLiteral("updated_at"), updatedAt},
                       {QStringLiteral("created_at"), createdAt}};
    putOptional(object, QStringLiteral("description"), description);
    return object;
}

size_t qHash(const GroupRow &row, size_t seed)
{
    return record_coding::hashOfEncoding(row.toJson(), seed);
}

GroupMemberRow GroupMemberRow::fromJson(const JsonReader &object)
{
    return group_records_detail::decodeGroupMemberRow(object);
}

GroupMemberRow GroupMemberRow::fromJson(const FastJsonReader &object)
{
    return group_records_detail::decodeGroupMemberRow(object);
}

QJsonObject GroupMemberRow::toJson() const
{
    QJsonObject object{{QStringLiteral("display_name"), displayName}, {QStringLiteral("added_at"), addedAt}};
    putOptional(object, QStringLiteral("member_id"), memberId);
    putOptional(object, QStringLiteral("legacy_contact_id"), legacyContactId);
    putOptional(object, QStringLiteral("primary_city"), primaryCity);
    putOptional(object, QStringLiteral("avatar_url"), avatarUrl);
    putOptional(object, QStringLiteral("relationship_status"), relationshipStatus);
    putOptional(object, QStringLiteral("member_type"), memberType);
    putOptional(object, QStringLiteral("notes"), notes);
    return object;
}

QString GroupMemberRow::identity() const
{
    if (legacyContactId)
        return *legacyContactId;
    if (memberId)
        return *memberId;
    return uuidText(QUuid::createUuid());
}

size_t qHash(const GroupMemberRow &row, size_t seed)
{
    return record_coding::hashOfEncoding(row.toJson(), seed);
}

MemberInvite MemberInvite::fromJson(const JsonReader &object)
{
    MemberInvite invite;
    invite.inviteId = object.string(u"invite_id");
    invite.email = object.string(u"email");
    invite.fullName = object.optionalString(u"full_name");
    invite.createdAt = object.string(u"created_at");
    invite.expiresAt = object.string(u"expires_at");
    invite.deliveryStatus = object.string(u"delivery_status");
    invite.deliveredAt = object.optionalString(u"delivered_at");
    invite.claimedAt = object.optionalString(u"claimed_at");
    invite.revokedAt = object.optionalString(u"revoked_at");
    invite.resentAt = object.optionalString(u"resent_at");
    invite.isExpired = object.boolean(u"is_expired");
    invite.claimedMemberName = object.optionalString(u"claimed_member_name");
    return invite;
}

QJsonObject MemberInvite::toJson() const
{
    QJsonObject object{{QStringLiteral("invite_id"), inviteId},
                       {QStringLiteral("email"), email},
                       {QStringLiteral("created_at"), createdAt},
                       {QStringLiteral("expires_at"), expiresAt},
                       {QStringLiteral("delivery_status"), deliveryStatus},
                       {QStringLiteral("is_expired"), isExpired}};
    putOptional(object, QStringLiteral("full_name"), fullName);
    putOptional(object, QStringLiteral("delivered_at"), deliveredAt);
    putOptional(object, QStringLiteral("claimed_at"), claimedAt);
    putOptional(object, QStringLiteral("revoked_at"), revokedAt);
    putOptional(object, QStringLiteral("resent_at"), resentAt);
    putOptional(object, QStringLiteral("claimed_member_name"), claimedMemberName);
    return object;
}

size_t qHash(const MemberInvite &invite, size_t seed)
{
    return record_coding::hashOfEncoding(invite.toJson(), seed);
}

ConnectionRequestResult ConnectionRequestResult::fromJson(const JsonReader &object)
{
    return {object.string(u"connection_id"), object.string(u"connection_status"), object.string(u"requested_at"),
            object.string(u"message")};
}

QJsonObject ConnectionRequestResult::toJson() const
{
    return {{QStringLiteral("connection_id"), connectionId},
            {QStringLiteral("connection_status"), connectionStatus},
            {QStringLiteral("requested_at"), requestedAt},
            {QStringLiteral("message"), message}};
}

RelationshipActionResult RelationshipActionResult::fromJson(const JsonReader &object)
{
    RelationshipActionResult result;
    result.success = object.boolean(u"success");
    result.connectionId = object.optionalString(u"connection_id");
    result.newStatus = object.optionalString(u"new_status");
    result.cooldownUntil = object.optionalString(u"cooldown_until");
    result.message = object.optionalString(u"message");
    return result;
}

QJsonObject RelationshipActionResult::toJson() const
{
    QJsonObject object{{QStringLiteral("success"), success}};
    putOptional(object, QStringLiteral("connection_id"), connectionId);
    putOptional(object, QStringLiteral("new_status"), newStatus);
    putOptional(object, QStringLiteral("cooldown_until"), cooldownUntil);
    putOptional(object, QStringLiteral("message"), message);
    return object;
}

TenantMemberMeta TenantMemberMeta::fromJson(const JsonReader &object)
{
    return {object.string(u"out_tenant_id"), object.string(u"out_member_id"), object.boolean(u"out_is_vip"),
            object.string(u"out_updated_at")};
}

QJsonObject TenantMemberMeta::toJson() const
{
    return {{QStringLiteral("out_tenant_id"), outTenantId},
            {QStringLiteral("out_member_id"), outMemberId},
            {QStringLiteral("out_is_vip"), outIsVip},
            {QStringLiteral("out_updated_at"), outUpdatedAt}};
}

GroupCreateResult GroupCreateResult::fromJson(const JsonReader &object)
{
    GroupCreateResult result;
    result.id = object.string(u"id");
    result.tenantId = object.string(u"tenant_id");
    result.name = object.string(u"name");
    result.description = object.optionalString(u"description");
    result.createdAt = object.string(u"created_at");
    return result;
}

QJsonObject GroupCreateResult::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("tenant_id"), tenantId},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("created_at"), createdAt}};
    putOptional(object, QStringLiteral("description"), description);
    return object;
}

InviteIssueResult InviteIssueResult::fromJson(const JsonReader &object)
{
    InviteIssueResult result;
    result.inviteId = object.string(u"invite_id");
    result.inviteToken = object.string(u"invite_token");
    result.email = object.string(u"email");
    result.fullName = object.optionalString(u"full_name");
    result.tenantId = object.string(u"tenant_id");
    result.expiresAt = object.string(u"expires_at");
    result.createdAt = object.string(u"created_at");
    return result;
}

QJsonObject InviteIssueResult::toJson() const
{
    QJsonObject object{{QStringLiteral("invite_id"), inviteId},
                       {QStringLiteral("invite_token"), inviteToken},
                       {QStringLiteral("email"), email},
                       {QStringLiteral("tenant_id"), tenantId},
                       {QStringLiteral("expires_at"), expiresAt},
                       {QStringLiteral("created_at"), createdAt}};
    putOptional(object, QStringLiteral("full_name"), fullName);
    return object;
}

InviteActionResult InviteActionResult::fromJson(const JsonReader &object)
{
    InviteActionResult result;
    result.success = object.boolean(u"success");
    result.inviteId = object.optionalString(u"invite_id");
    result.inviteToken = object.optionalString(u"invite_token");
    result.message = object.optionalString(u"message");
    return result;
}

QJsonObject InviteActionResult::toJson() const
{
    QJsonObject object{{QStringLiteral("success"), success}};
    putOptional(object, QStringLiteral("invite_id"), inviteId);
    putOptional(object, QStringLiteral("invite_token"), inviteToken);
    putOptional(object, QStringLiteral("message"), message);
    return object;
}

QJsonObject DirectoryListParams::toJson() const
{
    QJsonObject object{{QStringLiteral("p_limit"), limit}};
    putOptional(object, QStringLiteral("p_query"), query);
    putOptional(object, QStringLiteral("p_city"), city);
    return object;
}

QJsonObject SearchMembersParams::toJson() const
{
    QJsonObject object{{QStringLiteral("p_limit"), limit}};
    putOptional(object, QStringLiteral("p_query"), query);
    putOptional(object, QStringLiteral("p_city"), city);
    putOptional(object, QStringLiteral("p_talent_signal"), talentSignal);
    return object;
}

QJsonObject ListInvitesParams::toJson() const
{
    QJsonObject object{{QStringLiteral("p_limit"), limit}, {QStringLiteral("p_offset"), offset}};
    putOptional(object, QStringLiteral("p_status"), status);
    putOptional(object, QStringLiteral("p_q"), q);
    return object;
}

} // namespace orvo
