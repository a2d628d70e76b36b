#pragma once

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
    QString groupId;                     // "group_id"
    QString name;                        // "name"
    std::optional<QString> description;  // "description"
    qint64 memberCount = 0;              // "member_count"
    QString updatedAt;                   // "updated_at"
    QString createdAt;                   // "created_at"

    static GroupRow fromJson(const JsonReader &object);
    static GroupRow fromJson(const FastJsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const GroupRow &) const = default;
};
size_t qHash(const GroupRow &row, size_t seed = 0);

// One entry of a group: a member, a legacy contact or both.
struct GroupMemberRow
{
    std::optional<QString> memberId;            // "member_id"
    std::optional<QString> legacyContactId;     // "legacy_contact_id"
    QString displayName;                        // "display_name"
    std::optional<QString> primaryCity;         // "primary_city"
    std::optional<QString> avatarUrl;           // "avatar_url"
    std::optional<QString> relationshipStatus;  // "relationship_status"
    std::optional<QString> memberType;          // "member_type"; "legacy" marks a legacy contact
    std::optional<QString> notes;               // "notes"
    QString addedAt;                            // "added_at"

    static GroupMemberRow fromJson(const JsonReader &object);
    static GroupMemberRow fromJson(const FastJsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const GroupMemberRow &) const = default;
    // The legacy contact id, else the member id, else a new random UUID text
    // each time (such a row has no stable identity).
    QString identity() const;
};
size_t qHash(const GroupMemberRow &row, size_t seed = 0);

// An invitation to join the network sent by the workspace.
struct MemberInvite
{
    QString inviteId;                          // "invite_id"
    QString email;                             // "email"
    std::optional<QString> fullName;           // "full_name"
    QString createdAt;                         // "created_at"
    QString expiresAt;                         // "expires_at"
    QString deliveryStatus;                    // "delivery_status"
    std::optional<QString> deliveredAt;        // "delivered_at"
    std::optional<QString> claimedAt;          // "claimed_at"
    std::optional<QString> revokedAt;          // "revoked_at"
    std::optional<QString> resentAt;           // "resent_at"
    bool isExpired = false;                    // "is_expired"
    std::optional<QString> claimedMemberName;  // "claimed_member_name"

    static MemberInvite fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberInvite &) const = default;
};
size_t qHash(const MemberInvite &invite, size_t seed = 0);

struct ConnectionRequestResult
{
    QString connectionId;      // "connection_id"
    QString connectionStatus;  // "connection_status"
    QString requestedAt;       // "requested_at"
    QString message;           // "message"
    static ConnectionRequestResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
};

struct RelationshipActionResult
{
    bool success = false;                  // "success"
    std::optional<QString> connectionId;   // "connection_id"
    std::optional<QString> newStatus;      // "new_status"
    std::optional<QString> cooldownUntil;  // "cooldown_until"
    std::optional<QString> message;        // "message"
    static RelationshipActionResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
};

struct TenantMemberMeta
{
    QString outTenantId;   // "out_tenant_id"
    QString outMemberId;   // "out_member_id"
    bool outIsVip = false; // "out_is_vip"
    QString outUpdatedAt;  // "out_updated_at"
    static TenantMemberMeta fromJson(const JsonReader &object);
    QJsonObject toJson() const;
};

struct GroupCreateResult
{
    QString id;                          // "id"
    QString tenantId;                    // "tenant_id"
    QString name;                        // "name"
    std::optional<QString> description;  // "description"
    QString createdAt;                   // "created_at"
    static GroupCreateResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
};

struct InviteIssueResult
{
    QString inviteId;                 // "invite_id"
    QString inviteToken;              // "invite_token"
    QString email;                    // "email"
    std::optional<QString> fullName;  // "full_name"
    QString tenantId;                 // "tenant_id"
    QString expiresAt;                // "expires_at"
    QString createdAt;                // "created_at"
    static InviteIssueResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
};

struct InviteActionResult
{
    bool success = false;                // "success"
    std::optional<QString> inviteId;     // "invite_id"
    std::optional<QString> inviteToken;  // "invite_token"
    std::optional<QString> message;      // "message"
    static InviteActionResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
};

// Parameters of orvo_console_directory_list.
struct DirectoryListParams
{
    std::optional<QString> query;  // "p_query"
    std::optional<QString> city;   // "p_city"
    qint64 limit = 0;              // "p_limit"
    QJsonObject toJson() const;
};

// Parameters of orvo_console_search_members.
struct SearchMembersParams
{
    std::optional<QString> query;         // "p_query"
    std::optional<QString> city;          // "p_city"
    std::optional<QString> talentSignal;  // "p_talent_signal"
    qint64 limit = 0;                     // "p_limit"
    QJsonObject toJson() const;
};

// Parameters of orvo_console_list_member_invites.
struct ListInvitesParams
{
    std::optional<QString> status;  // "p_status"
    std::optional<QString> q;       // "p_q"
    qint64 limit = 0;               // "p_limit"
    qint64 offset = 0;              // "p_offset"
    QJsonObject toJson() const;
};

} // namespace orvo
