#pragma once

#include "platform/json/WireField.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace orvo {

class FastJsonReader;
class JsonReader;
class JsonTextWriter;

// A person the workspace keeps on its own, outside the member network. Times
// and the date of birth stay text exactly as received. Decoding is strict
// (six required keys; a wrong type anywhere fails with the key's path);
// encoding writes UUIDs in upper case and leaves absent fields out, so that
// decoding the encoding gives an equal record.
struct LegacyContact
{
    QUuid id;
    QUuid tenantId;
    QString firstName;
    QString lastName;
    QString displayName;
    std::optional<QString> primaryEmail;
    std::optional<QString> secondaryEmail;
    std::optional<QString> phone;
    std::optional<QString> organization;
    std::optional<QString> roleTitle;
    std::optional<QString> city;
    std::optional<QString> country;
    std::optional<QString> notes;
    std::optional<QString> source;
    bool isVip = false;
    std::optional<QString> avatarUrl;
    std::optional<QUuid> orvoMemberId;
    std::optional<QString> archivedAt;
    std::optional<QUuid> createdBy;
    std::optional<QString> createdByName;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> talentType;
    std::optional<QString> pronouns;
    std::optional<QString> artistName;
    std::optional<QString> preferredLanguage;
    std::optional<QString> dateOfBirth;
    std::optional<QString> shoeSize;
    std::optional<QString> clothingSize;
    std::optional<QString> instagramHandle;
    std::optional<QString> tiktokHandle;
    std::optional<QString> youtubeHandle;
    std::optional<QString> website;
    std::optional<QString> addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> postalCode;
    std::optional<QString> stateProvince;
    std::optional<QString> formattedAddress;
    std::optional<QString> agentName;
    std::optional<QString> agentEmail;
    std::optional<QString> agentPhone;
    std::optional<QString> managerName;
    std::optional<QString> managerEmail;
    std::optional<QString> managerPhone;
    std::optional<QString> publicistName;
    std::optional<QString> publicistEmail;
    std::optional<QString> publicistPhone;

    static LegacyContact fromJson(const JsonReader &object);
    static LegacyContact fromJson(const FastJsonReader &object);
    QJsonObject toJson() const;
    // The object toJson() makes, written as text (for large lists).
    void writeJson(JsonTextWriter &writer) const;
    bool operator==(const LegacyContact &) const = default;

    // Written in this order by writeJson (required keys first).

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &LegacyContact::id),
            field(u"tenant_id", &LegacyContact::tenantId),
            field(u"first_name", &LegacyContact::firstName),
            field(u"last_name", &LegacyContact::lastName),
            field(u"display_name", &LegacyContact::displayName),
            field(u"is_vip", &LegacyContact::isVip),
            field(u"primary_email", &LegacyContact::primaryEmail),
            field(u"secondary_email", &LegacyContact::secondaryEmail),
            field(u"phone", &LegacyContact::phone),
            field(u"organization", &LegacyContact::organization),
            field(u"role_title", &LegacyContact::roleTitle),
            field(u"city", &LegacyContact::city),
            field(u"country", &LegacyContact::country),
            field(u"notes", &LegacyContact::notes),
            field(u"source", &LegacyContact::source),
            field(u"avatar_url", &LegacyContact::avatarUrl),
            field(u"orvo_member_id", &LegacyContact::orvoMemberId),
            field(u"archived_at", &LegacyContact::archivedAt),
            field(u"created_by", &LegacyContact::createdBy),
            field(u"created_by_name", &LegacyContact::createdByName),
            field(u"created_at", &LegacyContact::createdAt),
            field(u"updated_at", &LegacyContact::updatedAt),
            field(u"talent_type", &LegacyContact::talentType),
            field(u"pronouns", &LegacyContact::pronouns),
            field(u"artist_name", &LegacyContact::artistName),
            field(u"preferred_language", &LegacyContact::preferredLanguage),
            field(u"date_of_birth", &LegacyContact::dateOfBirth),
            field(u"shoe_size", &LegacyContact::shoeSize),
            field(u"clothing_size", &LegacyContact::clothingSize),
            field(u"instagram_handle", &LegacyContact::instagramHandle),
            field(u"tiktok_handle", &LegacyContact::tiktokHandle),
            field(u"youtube_handle", &LegacyContact::youtubeHandle),
            field(u"website", &LegacyContact::website),
            field(u"address_line_1", &LegacyContact::addressLine1),
            field(u"address_line_2", &LegacyContact::addressLine2),
            field(u"postal_code", &LegacyContact::postalCode),
            field(u"state_province", &LegacyContact::stateProvince),
            field(u"formatted_address", &LegacyContact::formattedAddress),
            field(u"agent_name", &LegacyContact::agentName),
            field(u"agent_email", &LegacyContact::agentEmail),
            field(u"agent_phone", &LegacyContact::agentPhone),
            field(u"manager_name", &LegacyContact::managerName),
            field(u"manager_email", &LegacyContact::managerEmail),
            field(u"manager_phone", &LegacyContact::managerPhone),
            field(u"publicist_name", &LegacyContact::publicistName),
            field(u"publicist_email", &LegacyContact::publicistEmail),
            field(u"publicist_phone", &LegacyContact::publicistPhone),
        };
    }
};
size_t qHash(const LegacyContact &contact, size_t seed = 0);

// Parameters of orvo_tovel_list_legacy_contacts.
struct LegacyListParams
{
    std::optional<QString> query;
    bool archived = false;
    qint64 limit = 0;
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_query", &LegacyListParams::query),
            field(u"p_archived", &LegacyListParams::archived),
            field(u"p_limit", &LegacyListParams::limit),
        };
    }
};

// The editable columns of a legacy contact, shared by the create and update
// parameters (and, without the prefix, by a bulk import row).
struct LegacyContactFields
{
    std::optional<QString> primaryEmail;
    std::optional<QString> secondaryEmail;
    std::optional<QString> phone;
    std::optional<QString> organization;
    std::optional<QString> roleTitle;
    std::optional<QString> city;
    std::optional<QString> country;
    std::optional<QString> notes;
    std::optional<QString> talentType;
    std::optional<QString> pronouns;
    std::optional<QString> artistName;
    std::optional<QString> preferredLanguage;
    std::optional<QString> dateOfBirth;
    std::optional<QString> shoeSize;
    std::optional<QString> clothingSize;
    std::optional<QString> instagramHandle;
    std::optional<QString> tiktokHandle;
    std::optional<QString> youtubeHandle;
    std::optional<QString> website;
    std::optional<QString> addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> postalCode;
    std::optional<QString> stateProvince;
    std::optional<QString> formattedAddress;
    std::optional<QString> agentName;
    std::optional<QString> agentEmail;
    std::optional<QString> agentPhone;
    std::optional<QString> managerName;
    std::optional<QString> managerEmail;
    std::optional<QString> managerPhone;
    std::optional<QString> publicistName;
    std::optional<QString> publicistEmail;
    std::optional<QString> publicistPhone;
    bool operator==(const LegacyContactFields &) const = default;

    // By column name; the parameter records write them with a prefix.

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"primary_email", &LegacyContactFields::primaryEmail),
            field(u"secondary_email", &LegacyContactFields::secondaryEmail),
            field(u"phone", &LegacyContactFields::phone),
            field(u"organization", &LegacyContactFields::organization),
            field(u"role_title", &LegacyContactFields::roleTitle),
            field(u"city", &LegacyContactFields::city),
            field(u"country", &LegacyContactFields::country),
            field(u"notes", &LegacyContactFields::notes),
            field(u"talent_type", &LegacyContactFields::talentType),
            field(u"pronouns", &LegacyContactFields::pronouns),
            field(u"artist_name", &LegacyContactFields::artistName),
            field(u"preferred_language", &LegacyContactFields::preferredLanguage),
            field(u"date_of_birth", &LegacyContactFields::dateOfBirth),
            field(u"shoe_size", &LegacyContactFields::shoeSize),
            field(u"clothing_size", &LegacyContactFields::clothingSize),
            field(u"instagram_handle", &LegacyContactFields::instagramHandle),
            field(u"tiktok_handle", &LegacyContactFields::tiktokHandle),
            field(u"youtube_handle", &LegacyContactFields::youtubeHandle),
            field(u"website", &LegacyContactFields::website),
            field(u"address_line_1", &LegacyContactFields::addressLine1),
            field(u"address_line_2", &LegacyContactFields::addressLine2),
            field(u"postal_code", &LegacyContactFields::postalCode),
            field(u"state_province", &LegacyContactFields::stateProvince),
            field(u"formatted_address", &LegacyContactFields::formattedAddress),
            field(u"agent_name", &LegacyContactFields::agentName),
            field(u"agent_email", &LegacyContactFields::agentEmail),
            field(u"agent_phone", &LegacyContactFields::agentPhone),
            field(u"manager_name", &LegacyContactFields::managerName),
            field(u"manager_email", &LegacyContactFields::managerEmail),
            field(u"manager_phone", &LegacyContactFields::managerPhone),
            field(u"publicist_name", &LegacyContactFields::publicistName),
            field(u"publicist_email", &LegacyContactFields::publicistEmail),
            field(u"publicist_phone", &LegacyContactFields::publicistPhone),
        };
    }
};

// Parameters of orvo_tovel_create_legacy_contact: the names and the VIP flag
// are always written, everything else only when present; text goes out as
// held (an empty text is sent as "").
struct LegacyCreateParams
{
    QString firstName;
    QString lastName;
    std::optional<QString> source;
    bool isVip = false;
    LegacyContactFields fields;
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_first_name", &LegacyCreateParams::firstName),
            field(u"p_last_name", &LegacyCreateParams::lastName),
            field(u"p_source", &LegacyCreateParams::source),
            field(u"p_is_vip", &LegacyCreateParams::isVip),
            wire::prefixedFields(u"p_", &LegacyCreateParams::fields),
        };
    }
};

// Parameters of orvo_tovel_update_legacy_contact: the contact id always,
// every other key only when present; the source is set at creation only.
struct LegacyUpdateParams
{
    QString contactId;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<bool> isVip;
    LegacyContactFields fields;
    QJsonObject toJson() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_contact_id", &LegacyUpdateParams::contactId),
            field(u"p_first_name", &LegacyUpdateParams::firstName),
            field(u"p_last_name", &LegacyUpdateParams::lastName),
            field(u"p_is_vip", &LegacyUpdateParams::isVip),
            wire::prefixedFields(u"p_", &LegacyUpdateParams::fields),
        };
    }
};

// The answer row of orvo_tovel_create_legacy_contact and orvo_tovel_enrich_member.
struct LegacyContactCreateResult
{
    QUuid outId;
    QString outDisplayName;
    QString outCreatedAt;
    static LegacyContactCreateResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyContactCreateResult &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"out_id", &LegacyContactCreateResult::outId),
            field(u"out_display_name", &LegacyContactCreateResult::outDisplayName),
            field(u"out_created_at", &LegacyContactCreateResult::outCreatedAt),
        };
    }
};

// An existing contact with the same e-mail (orvo_tovel_check_legacy_contact_duplicate).
struct LegacyContactDuplicate
{
    QUuid id;
    QString displayName;
    std::optional<QString> primaryEmail;
    std::optional<QString> organization;
    std::optional<QString> directoryStatus; // "pending_review" awaits review
    static LegacyContactDuplicate fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyContactDuplicate &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &LegacyContactDuplicate::id),
            field(u"display_name", &LegacyContactDuplicate::displayName),
            field(u"primary_email", &LegacyContactDuplicate::primaryEmail),
            field(u"organization", &LegacyContactDuplicate::organization),
            field(u"directory_status", &LegacyContactDuplicate::directoryStatus),
        };
    }
};

// The answer of orvo_tovel_legacy_contacts_count.
struct LegacyContactCounts
{
    qint64 total = 0;
    qint64 active = 0;
    qint64 archived = 0;
    qint64 vip = 0;
    static LegacyContactCounts fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyContactCounts &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"total", &LegacyContactCounts::total),
            field(u"active", &LegacyContactCounts::active),
            field(u"archived", &LegacyContactCounts::archived),
            field(u"vip", &LegacyContactCounts::vip),
        };
    }
};

} // namespace orvo
