#include "directory/records/MemberRecords.h"

#include "directory/records/RecordCoding.h"
#include "platform/json/DayDate.h"
#include "platform/json/FastJsonReader.h"
#include "platform/json/IsoDateTime.h"

#include <QLocale>

namespace orvo {

using record_coding::putOptional;

namespace member_records_detail {

template <typename Reader>
DirectoryMember decodeDirectoryMember(const Reader &object)
{
    DirectoryMember member;
    member.connectionId = object.string(u"connection_id");
    member.memberId = object.string(u"member_id");
    member.displayName = object.string(u"display_name");
    member.primaryCity = object.optionalString(u"primary_city");
    member.avatarUrl = object.optionalString(u"avatar_url");
    member.isVip = object.boolean(u"is_vip");
    member.relationshipStatus = object.string(u"relationship_status");
    member.respondedAt = object.optionalString(u"responded_at");
    member.requestedAt = object.optionalString(u"requested_at");
    member.connectedSince = object.string(u"connected_since");
    member.tenantIsVip = object.boolean(u"tenant_is_vip");
    member.tenantInternalNote = object.optionalString(u"tenant_internal_note");
    member.pendingActiveUpgrade = object.boolean(u"pending_active_upgrade");
    member.presenceCity = object.optionalString(u"presence_city");
    member.roleTitle = object.optionalString(u"role_title");
    member.approvalStatus = object.optionalString(u"approval_status");
    return member;
}

} // namespace member_records_detail

DirectoryMember DirectoryMember::fromJson(const JsonReader &object)
{
    return member_records_detail::decodeDirectoryMember(object);
}

DirectoryMember DirectoryMember::fromJson(const FastJsonReader &object)
{
    return member_records_detail::decodeDirectoryMember(object);
}

QJsonObject DirectoryMember::toJson() const
{
    QJsonObject object{
        {QStringLiteral("connection_id"), connectionId},
        {QStringLiteral("member_id"), memberId},
        {QStringLiteral("display_name"), displayName},
        {QStringLiteral("is_vip"), isVip},
        {QStringLiteral("relationship_status"), relationshipStatus},
        {QStringLiteral("connected_since"), connectedSince},
        {QStringLiteral("tenant_is_vip"), tenantIsVip},
        {QStringLiteral("pending_active_upgrade"), pendingActiveUpgrade},
    };
    putOptional(object, QStringLiteral("primary_city"), primaryCity);
    putOptional(object, QStringLiteral("avatar_url"), avatarUrl);
    putOptional(object, QStringLiteral("responded_at"), respondedAt);
    putOptional(object, QStringLiteral("requested_at"), requestedAt);
    putOptional(object, QStringLiteral("tenant_internal_note"), tenantInternalNote);
    putOptional(object, QStringLiteral("presence_city"), presenceCity);
    putOptional(object, QStringLiteral("role_title"), roleTitle);
    putOptional(object, QStringLiteral("approval_status"), approvalStatus);
    return object;
}

void DirectoryMember::writeJson(JsonTextWriter &writer, bool withPresenceCity) const
{
    writer.beginObject();
    writer.key(u"connection_id");
    writer.value(connectionId);
    writer.key(u"member_id");
    writer.value(memberId);
    writer.key(u"display_name");
    writer.value(displayName);
    writer.key(u"is_vip");
    writer.value(isVip);
    writer.key(u"relationship_status");
    writer.value(relationshipStatus);
    writer.key(u"connected_since");
    writer.value(connectedSince);
    writer.key(u"tenant_is_vip");
    writer.value(tenantIsVip);
    writer.key(u"pending_active_upgrade");
    writer.value(pendingActiveUpgrade);
    putOptional(writer, u"primary_city", primaryCity);
    putOptional(writer, u"avatar_url", avatarUrl);
    putOptional(writer, u"responded_at", respondedAt);
    putOptional(writer, u"requested_at", requestedAt);
    putOptional(writer, u"tenant_internal_note", tenantInternalNote);
    if (withPresenceCity)
        putOptional(writer, u"presence_city", presenceCity);
    putOptional(writer, u"role_title", roleTitle);
    putOptional(writer, u"approval_status", approvalStatus);
    writer.endObject();
}

size_t qHash(const DirectoryMember &member, size_t seed)
{
    return record_coding::hashOfEncoding(member.toJson(), seed);
}

DiscoveryMember DiscoveryMember::fromJson(const JsonReader &object)
{
    DiscoveryMember member;
    member.memberId = object.string(u"member_id");
    member.displayName = object.string(u"display_name");
    member.primaryCity = object.optionalString(u"primary_city");
    member.avatarUrl = object.optionalString(u"avatar_url");
    member.isVip = object.boolean(u"is_vip");
    member.connectionStatus = object.optionalString(u"connection_status");
    member.cooldownUntil = object.optionalString(u"cooldown_until");
    member.tenantIsVip = object.boolean(u"tenant_is_vip");
    member.tenantInternalNote = object.optionalString(u"tenant_internal_note");
    member.talentSignals = object.optionalList(u"talent_signals", &record_coding::textItem);
    member.roleTitle = object.optionalString(u"role_title");
    member.instagramHandle = object.optionalString(u"instagram_handle");
    member.tiktokHandle = object.optionalString(u"tiktok_handle");
    member.youtubeHandle = object.optionalString(u"youtube_handle");
    member.artistName = object.optionalString(u"artist_name");
    member.openToRequests = object.optionalBoolean(u"open_to_requests");
    member.openToCollaborations = object.optionalBoolean(u"open_to_collaborations");
    member.memberSince = object.optionalString(u"member_since");
    return member;
}

QJsonObject DiscoveryMember::toJson() const
{
    QJsonObject object{
        {QStringLiteral("member_id"), memberId},
        {QStringLiteral("display_name"), displayName},
        {QStringLiteral("is_vip"), isVip},
        {QStringLiteral("tenant_is_vip"), tenantIsVip},
    };
    putOptional(object, QStringLiteral("primary_city"), primaryCity);
    putOptional(object, QStringLiteral("avatar_url"), avatarUrl);
    putOptional(object, QStringLiteral("connection_status"), connectionStatus);
    putOptional(object, QStringLiteral("cooldown_until"), cooldownUntil);
    putOptional(object, QStringLiteral("tenant_internal_note"), tenantInternalNote);
    if (talentSignals)
        object.insert(QStringLiteral("talent_signals"), record_coding::textArray(*talentSignals));
    putOptional(object, QStringLiteral("role_title"), roleTitle);
    putOptional(object, QStringLiteral("instagram_handle"), instagramHandle);
    putOptional(object, QStringLiteral("tiktok_handle"), tiktokHandle);
    putOptional(object, QStringLiteral("youtube_handle"), youtubeHandle);
    putOptional(object, QStringLiteral("artist_name"), artistName);
    putOptional(object, QStringLiteral("open_to_requests"), openToRequests);
    putOptional(object, QStringLiteral("open_to_collaborations"), openToCollaborations);
    putOptional(object, QStringLiteral("member_since"), memberSince);
    return object;
}

size_t qHash(const DiscoveryMember &member, size_t seed)
{
    return record_coding::hashOfEncoding(member.toJson(), seed);
}

std::optional<QString> DiscoveryMember::joinedLabel() const
{
    if (!memberSince)
        return std::nullopt;
    const std::optional<QDate> day = parseDayDate(*memberSince);
    if (!day)
        return std::nullopt;
    return QStringLiteral("JOINED ") + QLocale().toString(*day, QStringLiteral("MMM yyyy")).toUpper();
}

bool DiscoveryMember::isInCooldown(const QDateTime &now) const
{
    static const QStringList coolingStatuses{QStringLiteral("cooldown"), QStringLiteral("disconnected"),
                                             QStringLiteral("declined")};
    if (!connectionStatus || !coolingStatuses.contains(*connectionStatus))
        return false;
    return activeCooldownEnd(cooldownUntil, now).has_value();
}

std::optional<QDateTime> activeCooldownEnd(const std::optional<QString> &cooldownUntil, const QDateTime &now)
{
    if (!cooldownUntil || cooldownUntil->isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> end = parseIsoDateTime(*cooldownUntil);
    if (!end || *end <= now)
        return std::nullopt;
    return end;
}

MemberExternalLink MemberExternalLink::fromJson(const JsonReader &object)
{
    return {object.string(u"link_type"), object.string(u"url"), object.optionalString(u"display_handle")};
}

QJsonObject MemberExternalLink::toJson() const
{
    QJsonObject object{{QStringLiteral("link_type"), linkType}, {QStringLiteral("url"), url}};
    putOptional(object, QStringLiteral("display_handle"), displayHandle);
    return object;
}

QString MemberExternalLink::shownHandle() const
{
    if (displayHandle && !displayHandle->isEmpty())
        return *displayHandle;
    const QStringList pieces = url.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? url : pieces.last();
}

} // namespace orvo
