#pragma once

#include "platform/json/WireField.h"
#include "workspace/FoundRecordChoice.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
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

    template <typename R = GroupRow>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"group_id", &R::groupId),
            field(u"name", &R::name),
            field(u"description", &R::description),
            field(u"member_count", &R::memberCount),
            field(u"updated_at", &R::updatedAt),
            field(u"created_at", &R::createdAt),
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

    template <typename R = GroupMemberRow>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"member_id", &R::memberId),
            field(u"legacy_contact_id", &R::legacyContactId),
            field(u"display_name", &R::displayName),
            field(u"primary_city", &R::primaryCity),
            field(u"avatar_url", &R::avatarUrl),
            field(u"relationship_status", &R::relationshipStatus),
            field(u"member_type", &R::memberType),
            field(u"notes", &R::notes),
            field(u"added_at", &R::addedAt),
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

    template <typename R = MemberInvite>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"invite_id", &R::inviteId),
            field(u"email", &R::email),
            field(u"full_name", &R::fullName),
            field(u"created_at", &R::createdAt),
            field(u"expires_at", &R::expiresAt),
            field(u"delivery_status", &R::deliveryStatus),
            field(u"delivered_at", &R::deliveredAt),
            field(u"claimed_at", &R::claimedAt),
            field(u"revoked_at", &R::revokedAt),
            field(u"resent_at", &R::resentAt),
            field(u"is_expired", &R::isExpired),
            field(u"claimed_member_name", &R::claimedMemberName),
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

    template <typename R = ConnectionRequestResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"connection_id", &R::connectionId),
            field(u"connection_status", &R::connectionStatus),
            field(u"requested_at", &R::requestedAt),
            field(u"message", &R::message),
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

    template <typename R = RelationshipActionResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"success", &R::success),
            field(u"connection_id", &R::connectionId),
            field(u"new_status", &R::newStatus),
            field(u"cooldown_until", &R::cooldownUntil),
            field(u"message", &R::message),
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

    template <typename R = TenantMemberMeta>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"out_tenant_id", &R::outTenantId),
            field(u"out_member_id", &R::outMemberId),
            field(u"out_is_vip", &R::outIsVip),
            field(u"out_updated_at", &R::outUpdatedAt),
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

    template <typename R = GroupCreateResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"tenant_id", &R::tenantId),
            field(u"name", &R::name),
            field(u"description", &R::description),
            field(u"created_at", &R::createdAt),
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

    template <typename R = InviteIssueResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"invite_id", &R::inviteId),
            field(u"invite_token", &R::inviteToken),
            field(u"email", &R::email),
            field(u"full_name", &R::fullName),
            field(u"tenant_id", &R::tenantId),
            field(u"expires_at", &R::expiresAt),
            field(u"created_at", &R::createdAt),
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

    template <typename R = InviteActionResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"success", &R::success),
            field(u"invite_id", &R::inviteId),
            field(u"invite_token", &R::inviteToken),
            field(u"message", &R::message),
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

    template <typename R = DirectoryListParams>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_query", &R::query),
            field(u"p_city", &R::city),
            field(u"p_limit", &R::limit),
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

    template <typename R = SearchMembersParams>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_query", &R::query),
            field(u"p_city", &R::city),
            field(u"p_talent_signal", &R::talentSignal),
            field(u"p_limit", &R::limit),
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

    template <typename R = ListInvitesParams>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_status", &R::status),
            field(u"p_q", &R::q),
            field(u"p_limit", &R::limit),
            field(u"p_offset", &R::offset),
        };
    }
};

// A group's create as one sheet last sent it: a later save from that sheet
// with other values settles it first.
struct GroupCreateAttempt
{
    QString name;
    std::optional<QString> description;
};

// What a store keeps of its group creates, each by its key ("create-group:"
// and the name), while their outcome is not shown.
struct GroupCreatesKept
{
    // The groups listed when the key's first run started: its check, asked
    // again by the next press, must not count the group the first run made
    // as there before.
    QHash<QString, QSet<QString>> before;
    // The groups the creates made (a receipt or a check), group id to key:
    // never what another create's lost answer may have become.
    QHash<QString, QString> madeHere;
    // The equal new groups a key's last check found and could not prove
    // were its own (a colleague's may read the same).
    QHash<QString, QSet<QString>> unowned;
    // The saves that ran under a key (a sheet's saves of other values while
    // it stayed unclear), each its check settles; and the key each such
    // save's own name ran under.
    QHash<QString, QList<GroupCreateAttempt>> sends;
    QHash<QString, QString> ranUnder;
};

} // namespace orvo
