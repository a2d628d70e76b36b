#pragma once

#include "platform/json/WireField.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;

// The settings records, each listing its fields once (wireFields()) under
// the backend's snake_case keys. A required member that is missing, null or
// of another JSON type fails the record (and a list holding it); optional
// members may be missing or null and are left out when written. Timestamps
// stay text as received.

// The ink of a piece of brand artwork; created from its raw value exactly.
enum class InkPolarity { dark, light, mixed };
std::optional<InkPolarity> inkPolarityFromRawValue(const QString &text);
QString inkPolarityRawValue(InkPolarity ink);
inline constexpr InkPolarity kInkPolarities[] = {InkPolarity::dark, InkPolarity::light, InkPolarity::mixed};

// Which slice of the profile a profile page shows.
enum class SettingsProfileSlice { account, organisation, sending };

// The three pieces of brand artwork; the wire value keys requests and the
// store's per-slot processing messages.
enum class BrandSlot { mark, wordmark, wordmarkDark };
QString brandSlotWireValue(BrandSlot slot);

// The organisation row of the workspace (table orvo_tenants).
struct TenantProfile
{
    QUuid id;
    std::optional<QString> displayName;
    std::optional<QString> logoUrl;
    std::optional<QString> logoSourceUrl;
    std::optional<QString> logoUpdatedAt;
    std::optional<QString> logoWordmarkUrl;
    std::optional<QString> logoWordmarkDarkUrl;
    std::optional<QString> logoWordmarkInk;
    std::optional<QString> logoWordmarkDarkInk;
    std::optional<QString> logoInk;
    std::optional<QString> logoInkSource;
    std::optional<QString> logoWordmarkInkSource;
    std::optional<QString> logoWordmarkDarkInkSource;
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> emailHandle;
    std::optional<QString> contactEmail;
    std::optional<QString> senderDomain;
    std::optional<QString> senderEmail;
    std::optional<QString> replyToEmail;
    std::optional<QString> resendDomainId;
    std::optional<QString> domainStatus;
    std::optional<QString> landingSubdomain;
    std::optional<bool> landingSubdomainActive;

    static auto wireFields()
    {
        using wire::field;
        using R = TenantProfile;
        return std::tuple{
            field(u"id", &R::id),
            field(u"display_name", &R::displayName),
            field(u"logo_url", &R::logoUrl),
            field(u"logo_source_url", &R::logoSourceUrl),
            field(u"logo_updated_at", &R::logoUpdatedAt),
            field(u"logo_wordmark_url", &R::logoWordmarkUrl),
            field(u"logo_wordmark_dark_url", &R::logoWordmarkDarkUrl),
            field(u"logo_wordmark_ink", &R::logoWordmarkInk),
            field(u"logo_wordmark_dark_ink", &R::logoWordmarkDarkInk),
            field(u"logo_ink", &R::logoInk),
            field(u"logo_ink_source", &R::logoInkSource),
            field(u"logo_wordmark_ink_source", &R::logoWordmarkInkSource),
            field(u"logo_wordmark_dark_ink_source", &R::logoWordmarkDarkInkSource),
            field(u"status", &R::status),
            field(u"created_at", &R::createdAt),
            field(u"email_handle", &R::emailHandle),
            field(u"contact_email", &R::contactEmail),
            field(u"sender_domain", &R::senderDomain),
            field(u"sender_email", &R::senderEmail),
            field(u"reply_to_email", &R::replyToEmail),
            field(u"resend_domain_id", &R::resendDomainId),
            field(u"domain_status", &R::domainStatus),
            field(u"landing_subdomain", &R::landingSubdomain),
            field(u"landing_subdomain_active", &R::landingSubdomainActive),
        };
    }
    // The 24 keys in field order, joined by ", ": what the row read selects.
    static const QString &columnList();
    static TenantProfile fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    // "verified", compared lower-cased.
    bool isDomainVerified() const;
    friend bool operator==(const TenantProfile &, const TenantProfile &) = default;
};

// The answer row of an action procedure.
struct SettingsRpcResult
{
    bool success = false;
    std::optional<QString> message;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"success", &SettingsRpcResult::success),
                          field(u"message", &SettingsRpcResult::message)};
    }
};

struct EmailSenderResult
{
    bool success = false;
    std::optional<QString> message;
    std::optional<QString> emailHandle;
    std::optional<QString> contactEmail;

    static auto wireFields()
    {
        using wire::field;
        using R = EmailSenderResult;
        return std::tuple{field(u"success", &R::success), field(u"message", &R::message),
                          field(u"email_handle", &R::emailHandle), field(u"contact_email", &R::contactEmail)};
    }
};

struct SenderDomainUpdateResult
{
    bool success = false;
    std::optional<QString> message;
    std::optional<QString> senderDomain;
    std::optional<QString> senderEmail;
    std::optional<QString> replyToEmail;
    std::optional<QString> domainStatus;

    static auto wireFields()
    {
        using wire::field;
        using R = SenderDomainUpdateResult;
        return std::tuple{field(u"success", &R::success),           field(u"message", &R::message),
                          field(u"sender_domain", &R::senderDomain), field(u"sender_email", &R::senderEmail),
                          field(u"reply_to_email", &R::replyToEmail), field(u"domain_status", &R::domainStatus)};
    }
};

// One DNS record the domain owner must publish.
struct SendingDomainRecord
{
    QString record;
    QString name;
    QString type;
    QString value;
    std::optional<QString> ttl;
    std::optional<qint64> priority;
    std::optional<QString> status;

    static auto wireFields()
    {
        using wire::field;
        using R = SendingDomainRecord;
        return std::tuple{field(u"record", &R::record), field(u"name", &R::name),     field(u"type", &R::type),
                          field(u"value", &R::value),   field(u"ttl", &R::ttl),       field(u"priority", &R::priority),
                          field(u"status", &R::status)};
    }
    // record + "-" + type + "-" + name.
    QString id() const;
    // The status lower-cased is "failed" or "failure".
    bool isFailed() const;
    friend bool operator==(const SendingDomainRecord &, const SendingDomainRecord &) = default;
};

struct DmarcCheck
{
    bool found = false;
    std::optional<QString> record;
    std::optional<QString> policy;
    QString aspf;
    QString adkim;
    QString advisory;
    QString message;

    static auto wireFields()
    {
        using wire::field;
        using R = DmarcCheck;
        return std::tuple{field(u"found", &R::found),       field(u"record", &R::record), field(u"policy", &R::policy),
                          field(u"aspf", &R::aspf),         field(u"adkim", &R::adkim),   field(u"advisory", &R::advisory),
                          field(u"message", &R::message)};
    }
    friend bool operator==(const DmarcCheck &, const DmarcCheck &) = default;
};

// The sending-domain function's answer, for every action.
struct SendingDomainResponse
{
    bool success = false;
    std::optional<QString> message;
    std::optional<QString> domainStatus;
    std::optional<QList<SendingDomainRecord>> records;
    std::optional<DmarcCheck> dmarc;

    static auto wireFields()
    {
        using wire::field;
        using R = SendingDomainResponse;
        return std::tuple{field(u"success", &R::success), field(u"message", &R::message),
                          field(u"domain_status", &R::domainStatus), field(u"records", &R::records),
                          field(u"dmarc", &R::dmarc)};
    }
};

struct TeamMember
{
    QString userId;
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<QString> role;
    std::optional<QString> createdAt;
    std::optional<QString> lastSignInAt;

    static auto wireFields()
    {
        using wire::field;
        using R = TeamMember;
        return std::tuple{field(u"user_id", &R::userId),        field(u"email", &R::email),
                          field(u"display_name", &R::displayName), field(u"role", &R::role),
                          field(u"created_at", &R::createdAt),   field(u"last_sign_in_at", &R::lastSignInAt)};
    }
    const QString &id() const { return userId; }
    friend bool operator==(const TeamMember &, const TeamMember &) = default;
};

struct TeamInvite
{
    QString id;
    std::optional<QString> email;
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> expiresAt;
    std::optional<bool> isExpired;

    static auto wireFields()
    {
        using wire::field;
        using R = TeamInvite;
        return std::tuple{field(u"id", &R::id),           field(u"email", &R::email),
                          field(u"status", &R::status),   field(u"created_at", &R::createdAt),
                          field(u"expires_at", &R::expiresAt), field(u"is_expired", &R::isExpired)};
    }
    // "pending" or "sent" (exactly) and not expired.
    bool isOpen() const;
    friend bool operator==(const TeamInvite &, const TeamInvite &) = default;
};

enum class VarrowDeviceStatus { online, idle, offline, revoked };

struct VarrowDevice
{
    QString deviceId;
    QString deviceInstallId;
    std::optional<QString> displayName;
    QString platform;
    std::optional<QString> appVersion;
    std::optional<QString> lastSeenAt;
    QString pairedAt;
    std::optional<QString> revokedAt;
    std::optional<bool> hasToken;

    static auto wireFields()
    {
        using wire::field;
        using R = VarrowDevice;
        return std::tuple{field(u"device_id", &R::deviceId),     field(u"device_install_id", &R::deviceInstallId),
                          field(u"display_name", &R::displayName), field(u"platform", &R::platform),
                          field(u"app_version", &R::appVersion), field(u"last_seen_at", &R::lastSeenAt),
                          field(u"paired_at", &R::pairedAt),     field(u"revoked_at", &R::revokedAt),
                          field(u"has_token", &R::hasToken)};
    }
    const QString &id() const { return deviceId; }
    // Revoked, else by the time since last seen: up to 90 s online, up to
    // 600 s idle, offline after that or when it cannot be read.
    VarrowDeviceStatus status(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    // The trimmed name, else the install id (its first 20 characters and "..." when longer).
    QString displayLabel() const;
    bool hasCustomName() const;
    friend bool operator==(const VarrowDevice &, const VarrowDevice &) = default;
};

struct VarrowDeviceCounts
{
    qint64 totalDevices = 0;
    qint64 onlineDevices = 0;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"total_devices", &VarrowDeviceCounts::totalDevices),
                          field(u"online_devices", &VarrowDeviceCounts::onlineDevices)};
    }
    friend bool operator==(const VarrowDeviceCounts &, const VarrowDeviceCounts &) = default;
};

// The public release manifest.
struct TovelRelease
{
    QString version;
    QString build;
    QString url;
    std::optional<QString> publishedAt;

    static auto wireFields()
    {
        using wire::field;
        using R = TovelRelease;
        return std::tuple{field(u"version", &R::version), field(u"build", &R::build), field(u"url", &R::url),
                          field(u"published_at", &R::publishedAt)};
    }
    // `build` as a decimal integer (optional sign), 0 when it is not one.
    qint64 buildNumber() const;
    friend bool operator==(const TovelRelease &, const TovelRelease &) = default;
};

// Strict readers: the record or the whole list fails with JsonError.
template <typename R>
R readSettingsRecord(const QJsonValue &value);
template <typename R>
QList<R> readSettingsList(const QJsonValue &value);

} // namespace orvo
