#pragma once

#include "platform/json/WireField.h"

#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <optional>

namespace orvo {

class FastJsonReader;
class JsonReader;

// A contact group of the workspace; rows of the walk's "groups" scope.
struct GroupRow
{
    QString groupId;
    QString name;
    std::optional<QString> description;
    qint64 memberCount = 0;
    QString updatedAt;
    QString createdAt;

    static GroupRow fromJson(const JsonReader &object);
    static GroupRow fromJson(const FastJsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const GroupRow &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"group_id", &GroupRow::groupId),
            field(u"name", &GroupRow::name),
            field(u"description", &GroupRow::description),
            field(u"member_count", &GroupRow::memberCount),
            field(u"updated_at", &GroupRow::updatedAt),
            field(u"created_at", &GroupRow::createdAt),
        };
    }
};
size_t qHash(const GroupRow &row, size_t seed = 0);

// One entry of a group: a member, a legacy contact or both.
struct GroupMemberRow
{
    std::optional<QString> memberId;
    std::optional<QString> legacyContactId;
    QString displayName;
    std::optional<QString> primaryCity;
    std::optional<QString> avatarUrl;
    std::optional<QString> relationshipStatus;
    std::optional<QString> memberType; // "legacy" marks a legacy contact
    std::optional<QString> notes;
    QString addedAt;

    static GroupMemberRow fromJson(const JsonReader &object);
    static GroupMemberRow fromJson(const FastJsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const GroupMemberRow &) const = default;
    // The legacy contact id, else the member id, else a new random UUID text
    // each time (such a row has no stable identity).
    QString identity() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"member_id", &GroupMemberRow::memberId),
            field(u"legacy_contact_id", &GroupMemberRow::legacyContactId),
            field(u"display_name", &GroupMemberRow::displayName),
            field(u"primary_city", &GroupMemberRow::primaryCity),
            field(u"avatar_url", &GroupMemberRow::avatarUrl),
            field(u"relationship_status", &GroupMemberRow::relationshipStatus),
            field(u"member_type", &GroupMemberRow::memberType),
            field(u"notes", &GroupMemberRow::notes),
            field(u"added_at", &GroupMemberRow::addedAt),
        };
    }
};
size_t qHash(const GroupMemberRow &row, size_t seed = 0);

// An invitation to join the network sent by the workspace.
struct MemberInvite
{
    QString inviteId;
    QString email;
    std::optional<QString> fullName;
    QString createdAt;
    QString expiresAt;
    QString deliveryStatus;
    std::optional<QString> deliveredAt;
    std::optional<QString> claimedAt;
    std::optional<QString> revokedAt;
    std::optional<QString> resentAt;
    bool isExpired = false;
    std::optional<QString> claimedMemberName;

    static MemberInvite fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberInvite &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"invite_id", &MemberInvite::inviteId),
            field(u"email", &MemberInvite::email),
            field(u"full_name", &MemberInvite::fullName),
            field(u"created_at", &MemberInvite::createdAt),
            field(u"expires_at", &MemberInvite::expiresAt),
            field(u"delivery_status", &MemberInvite::deliveryStatus),
            field(u"delivered_at", &MemberInvite::deliveredAt),
            field(u"claimed_at", &MemberInvite::claimedAt),
            field(u"revoked_at", &MemberInvite::revokedAt),
            field(u"resent_at", &MemberInvite::resentAt),
            field(u"is_expired", &MemberInvite::isExpired),
            field(u"claimed_member_name", &MemberInvite::claimedMemberName),
        };
    }
};
size_t qHash(const MemberInvite &invite, size_t seed = 0);

struct ConnectionRequestResult
{
    QString connectionId;
    QString connectionStatus;
    QString requestedAt;
    QString message;
    static ConnectionRequestResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"connection_id", &ConnectionRequestResult::connectionId),
            field(u"connection_status", &ConnectionRequestResult::connectionStatus),
            field(u"requested_at", &ConnectionRequestResult::requestedAt),
            field(u"message", &ConnectionRequestResult::message),
        };
    }
};

struct RelationshipActionResult
{
    bool success = false;
    std::optional<QString> connectionId;
    std::optional<QString> newStatus;
    std::optional<QString> cooldownUntil;
    std::optional<QString> message;
    static RelationshipActionResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"success", &RelationshipActionResult::success),
            field(u"connection_id", &RelationshipActionResult::connectionId),
            field(u"new_status", &RelationshipActionResult::newStatus),
            field(u"cooldown_until", &RelationshipActionResult::cooldownUntil),
            field(u"message", &RelationshipActionResult::message),
        };
    }
};

struct TenantMemberMeta
{
    QString outTenantId;
    QString outMemberId;
    bool outIsVip = false;
    QString outUpdatedAt;
    static TenantMemberMeta fromJson(const JsonReader &object);
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"out_tenant_id", &TenantMemberMeta::outTenantId),
            field(u"out_member_id", &TenantMemberMeta::outMemberId),
            field(u"out_is_vip", &TenantMemberMeta::outIsVip),
            field(u"out_updated_at", &TenantMemberMeta::outUpdatedAt),
        };
    }
};

struct GroupCreateResult
{
    QString id;
    QString tenantId;
    QString name;
    std::optional<QString> description;
    QString createdAt;
    static GroupCreateResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &GroupCreateResult::id),
            field(u"tenant_id", &GroupCreateResult::tenantId),
            field(u"name", &GroupCreateResult::name),
            field(u"description", &GroupCreateResult::description),
            field(u"created_at", &GroupCreateResult::createdAt),
        };
    }
};

struct InviteIssueResult
{
    QString inviteId;
    QString inviteToken;
    QString email;
    std::optional<QString> fullName;
    QString tenantId;
    QString expiresAt;
    QString createdAt;
    static InviteIssueResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"invite_id", &InviteIssueResult::inviteId),
            field(u"invite_token", &InviteIssueResult::inviteToken),
            field(u"email", &InviteIssueResult::email),
            field(u"full_name", &InviteIssueResult::fullName),
            field(u"tenant_id", &InviteIssueResult::tenantId),
            field(u"expires_at", &InviteIssueResult::expiresAt),
            field(u"created_at", &InviteIssueResult::createdAt),
        };
    }
};

struct InviteActionResult
{
    bool success = false;
    std::optional<QString> inviteId;
    std::optional<QString> inviteToken;
    std::optional<QString> message;
    static InviteActionResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"success", &InviteActionResult::success),
            field(u"invite_id", &InviteActionResult::inviteId),
            field(u"invite_token", &InviteActionResult::inviteToken),
            field(u"message", &InviteActionResult::message),
        };
    }
};

// Parameters of orvo_console_directory_list.
struct DirectoryListParams
{
    std::optional<QString> query;
    std::optional<QString> city;
    qint64 limit = 0;
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_query", &DirectoryListParams::query),
            field(u"p_city", &DirectoryListParams::city),
            field(u"p_limit", &DirectoryListParams::limit),
        };
    }
};

// Parameters of orvo_console_search_members.
struct SearchMembersParams
{
    std::optional<QString> query;
    std::optional<QString> city;
    std::optional<QString> talentSignal;
    qint64 limit = 0;
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_query", &SearchMembersParams::query),
            field(u"p_city", &SearchMembersParams::city),
            field(u"p_talent_signal", &SearchMembersParams::talentSignal),
            field(u"p_limit", &SearchMembersParams::limit),
        };
    }
};

// Parameters of orvo_console_list_member_invites.
struct ListInvitesParams
{
    std::optional<QString> status;
    std::optional<QString> q;
    qint64 limit = 0;
    qint64 offset = 0;
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_status", &ListInvitesParams::status),
            field(u"p_q", &ListInvitesParams::q),
            field(u"p_limit", &ListInvitesParams::limit),
            field(u"p_offset", &ListInvitesParams::offset),
        };
    }
};

} // namespace orvo
