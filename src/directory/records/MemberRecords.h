#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace orvo {

class FastJsonReader;
class JsonReader;
class JsonTextWriter;

// A member the workspace is connected with: one row of the Directory's
// connections. Only `presenceCity` may be replaced after decoding.
struct DirectoryMember
{
    QString connectionId;                       // "connection_id"
    QString memberId;                           // "member_id"
    QString displayName;                        // "display_name"
    std::optional<QString> primaryCity;         // "primary_city"
    std::optional<QString> avatarUrl;           // "avatar_url"
    bool isVip = false;                         // "is_vip"
    QString relationshipStatus;                 // "relationship_status"
    std::optional<QString> respondedAt;         // "responded_at"
    std::optional<QString> requestedAt;         // "requested_at"
    QString connectedSince;                     // "connected_since"
    bool tenantIsVip = false;                   // "tenant_is_vip"
    std::optional<QString> tenantInternalNote;  // "tenant_internal_note"
    bool pendingActiveUpgrade = false;          // "pending_active_upgrade"
    std::optional<QString> presenceCity;        // "presence_city"
    std::optional<QString> roleTitle;           // "role_title"
    std::optional<QString> approvalStatus;      // "approval_status"

    static DirectoryMember fromJson(const JsonReader &object);
    static DirectoryMember fromJson(const FastJsonReader &object);
    QJsonObject toJson() const;
    // The object toJson() makes, written as text (for large lists); without
    // "presence_city" when `withPresenceCity` is false.
    void writeJson(JsonTextWriter &writer, bool withPresenceCity = true) const;
    bool operator==(const DirectoryMember &) const = default;
};
size_t qHash(const DirectoryMember &member, size_t seed = 0);

// A member as the member search and the newest-members list return one.
struct DiscoveryMember
{
    QString memberId;                              // "member_id"
    QString displayName;                           // "display_name"
    std::optional<QString> primaryCity;            // "primary_city"
    std::optional<QString> avatarUrl;              // "avatar_url"
    bool isVip = false;                            // "is_vip"
    std::optional<QString> connectionStatus;       // "connection_status"
    std::optional<QString> cooldownUntil;          // "cooldown_until"
    bool tenantIsVip = false;                      // "tenant_is_vip"
    std::optional<QString> tenantInternalNote;     // "tenant_internal_note"
    std::optional<QStringList> talentSignals;      // "talent_signals"; absent differs from empty
    std::optional<QString> roleTitle;              // "role_title"
    std::optional<QString> instagramHandle;        // "instagram_handle"
    std::optional<QString> tiktokHandle;           // "tiktok_handle"
    std::optional<QString> youtubeHandle;          // "youtube_handle"
    std::optional<QString> artistName;             // "artist_name"
    std::optional<bool> openToRequests;            // "open_to_requests"
    std::optional<bool> openToCollaborations;      // "open_to_collaborations"
    std::optional<QString> memberSince;            // "member_since", a day date

    static DiscoveryMember fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const DiscoveryMember &) const = default;

    // "JOINED MAR 2024" in the current locale; absent without a parsable day.
    std::optional<QString> joinedLabel() const;
    // A cooling-down status with a cooldown end after `now`.
    bool isInCooldown(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
};
size_t qHash(const DiscoveryMember &member, size_t seed = 0);

// One external link a member shares; identified by its type.
struct MemberExternalLink
{
    QString linkType;                      // "link_type"
    QString url;                           // "url"
    std::optional<QString> displayHandle;  // "display_handle"

    static MemberExternalLink fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberExternalLink &) const = default;
    const QString &identity() const noexcept { return linkType; }

    // The handle shown on the link's row: the display handle when it has a
    // character, else the last non-empty piece of the URL, else the URL.
    QString shownHandle() const;
};

// The end of a cooldown when it is still running: the text parsed as an ISO
// 8601 time (with or without fractions) strictly after `now`.
std::optional<QDateTime> activeCooldownEnd(const std::optional<QString> &cooldownUntil, const QDateTime &now);

} // namespace orvo
