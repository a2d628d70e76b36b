#pragma once

#include "platform/json/WireField.h"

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
    QString connectionId;
    QString memberId;
    QString displayName;
    std::optional<QString> primaryCity;
    std::optional<QString> avatarUrl;
    bool isVip = false;
    QString relationshipStatus;
    std::optional<QString> respondedAt;
    std::optional<QString> requestedAt;
    QString connectedSince;
    bool tenantIsVip = false;
    std::optional<QString> tenantInternalNote;
    bool pendingActiveUpgrade = false;
    std::optional<QString> presenceCity;
    std::optional<QString> roleTitle;
    std::optional<QString> approvalStatus;

    static DirectoryMember fromJson(const JsonReader &object);
    static DirectoryMember fromJson(const FastJsonReader &object);
    QJsonObject toJson() const;
    // The object toJson() makes, written as text (for large lists); without
    // "presence_city" when `withPresenceCity` is false.
    void writeJson(JsonTextWriter &writer, bool withPresenceCity = true) const;
    bool operator==(const DirectoryMember &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"connection_id", &DirectoryMember::connectionId),
            field(u"member_id", &DirectoryMember::memberId),
            field(u"display_name", &DirectoryMember::displayName),
            field(u"is_vip", &DirectoryMember::isVip),
            field(u"relationship_status", &DirectoryMember::relationshipStatus),
            field(u"connected_since", &DirectoryMember::connectedSince),
            field(u"tenant_is_vip", &DirectoryMember::tenantIsVip),
            field(u"pending_active_upgrade", &DirectoryMember::pendingActiveUpgrade),
            field(u"primary_city", &DirectoryMember::primaryCity),
            field(u"avatar_url", &DirectoryMember::avatarUrl),
            field(u"responded_at", &DirectoryMember::respondedAt),
            field(u"requested_at", &DirectoryMember::requestedAt),
            field(u"tenant_internal_note", &DirectoryMember::tenantInternalNote),
            field(u"presence_city", &DirectoryMember::presenceCity),
            field(u"role_title", &DirectoryMember::roleTitle),
            field(u"approval_status", &DirectoryMember::approvalStatus),
        };
    }
};
size_t qHash(const DirectoryMember &member, size_t seed = 0);

// A member as the member search and the newest-members list return one.
struct DiscoveryMember
{
    QString memberId;
    QString displayName;
    std::optional<QString> primaryCity;
    std::optional<QString> avatarUrl;
    bool isVip = false;
    std::optional<QString> connectionStatus;
    std::optional<QString> cooldownUntil;
    bool tenantIsVip = false;
    std::optional<QString> tenantInternalNote;
    std::optional<QStringList> talentSignals; // absent differs from empty
    std::optional<QString> roleTitle;
    std::optional<QString> instagramHandle;
    std::optional<QString> tiktokHandle;
    std::optional<QString> youtubeHandle;
    std::optional<QString> artistName;
    std::optional<bool> openToRequests;
    std::optional<bool> openToCollaborations;
    std::optional<QString> memberSince; // a day date

    static DiscoveryMember fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const DiscoveryMember &) const = default;

    // "JOINED MAR 2024" in the current locale; absent without a parsable day.
    std::optional<QString> joinedLabel() const;
    // A cooling-down status with a cooldown end after `now`.
    bool isInCooldown(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"member_id", &DiscoveryMember::memberId),
            field(u"display_name", &DiscoveryMember::displayName),
            field(u"primary_city", &DiscoveryMember::primaryCity),
            field(u"avatar_url", &DiscoveryMember::avatarUrl),
            field(u"is_vip", &DiscoveryMember::isVip),
            field(u"connection_status", &DiscoveryMember::connectionStatus),
            field(u"cooldown_until", &DiscoveryMember::cooldownUntil),
            field(u"tenant_is_vip", &DiscoveryMember::tenantIsVip),
            field(u"tenant_internal_note", &DiscoveryMember::tenantInternalNote),
            field(u"talent_signals", &DiscoveryMember::talentSignals),
            field(u"role_title", &DiscoveryMember::roleTitle),
            field(u"instagram_handle", &DiscoveryMember::instagramHandle),
            field(u"tiktok_handle", &DiscoveryMember::tiktokHandle),
            field(u"youtube_handle", &DiscoveryMember::youtubeHandle),
            field(u"artist_name", &DiscoveryMember::artistName),
            field(u"open_to_requests", &DiscoveryMember::openToRequests),
            field(u"open_to_collaborations", &DiscoveryMember::openToCollaborations),
            field(u"member_since", &DiscoveryMember::memberSince),
        };
    }
};
size_t qHash(const DiscoveryMember &member, size_t seed = 0);

// One external link a member shares; identified by its type.
struct MemberExternalLink
{
    QString linkType;
    QString url;
    std::optional<QString> displayHandle;

    static MemberExternalLink fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberExternalLink &) const = default;
    const QString &identity() const noexcept { return linkType; }

    // The handle shown on the link's row: the display handle when it has a
    // character, else the last non-empty piece of the URL, else the URL.
    QString shownHandle() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"link_type", &MemberExternalLink::linkType),
            field(u"url", &MemberExternalLink::url),
            field(u"display_handle", &MemberExternalLink::displayHandle),
        };
    }
};

// The end of a cooldown when it is still running: the text parsed as an ISO
// 8601 time (with or without fractions) strictly after `now`.
std::optional<QDateTime> activeCooldownEnd(const std::optional<QString> &cooldownUntil, const QDateTime &now);

} // namespace orvo
