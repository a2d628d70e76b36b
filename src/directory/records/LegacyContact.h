#pragma once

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
    QUuid id;                                       // "id"
    QUuid tenantId;                                 // "tenant_id"
    QString firstName;                              // "first_name"
    QString lastName;                               // "last_name"
    QString displayName;                            // "display_name"
    std::optional<QString> primaryEmail;            // "primary_email"
    std::optional<QString> secondaryEmail;          // "secondary_email"
    std::optional<QString> phone;                   // "phone"
    std::optional<QString> organization;            // "organization"
    std::optional<QString> roleTitle;               // "role_title"
    std::optional<QString> city;                    // "city"
    std::optional<QString> country;                 // "country"
    std::optional<QString> notes;                   // "notes"
    std::optional<QString> source;                  // "source"
    bool isVip = false;                             // "is_vip"
    std::optional<QString> avatarUrl;               // "avatar_url"
    std::optional<QUuid> orvoMemberId;              // "orvo_member_id"
    std::optional<QString> archivedAt;              // "archived_at"
    std::optional<QUuid> createdBy;                 // "created_by"
    std::optional<QString> createdByName;           // "created_by_name"
    std::optional<QString> createdAt;               // "created_at"
    std::optional<QString> updatedAt;               // "updated_at"
    std::optional<QString> talentType;              // "talent_type"
    std::optional<QString> pronouns;                // "pronouns"
    std::optional<QString> artistName;              // "artist_name"
    std::optional<QString> preferredLanguage;       // "preferred_language"
    std::optional<QString> dateOfBirth;             // "date_of_birth"
    std::optional<QString> shoeSize;                // "shoe_size"
    std::optional<QString> clothingSize;            // "clothing_size"
    std::optional<QString> instagramHandle;         // "instagram_handle"
    std::optional<QString> tiktokHandle;            // "tiktok_handle"
    std::optional<QString> youtubeHandle;           // "youtube_handle"
    std::optional<QString> website;                 // "website"
    std::optional<QString> addressLine1;            // "address_line_1"
    std::optional<QString> addressLine2;            // "address_line_2"
    std::optional<QString> postalCode;              // "postal_code"
    std::optional<QString> stateProvince;           // "state_province"
    std::optional<QString> formattedAddress;        // "formatted_address"
    std::optional<QString> agentName;               // "agent_name"
    std::optional<QString> agentEmail;              // "agent_email"
    std::optional<QString> agentPhone;              // "agent_phone"
    std::optional<QString> managerName;             // "manager_name"
    std::optional<QString> managerEmail;            // "manager_email"
    std::optional<QString> managerPhone;            // "manager_phone"
    std::optional<QString> publicistName;           // "publicist_name"
    std::optional<QString> publicistEmail;          // "publicist_email"
    std::optional<QString> publicistPhone;          // "publicist_phone"

    static LegacyContact fromJson(const JsonReader &object);
    static LegacyContact fromJson(const FastJsonReader &object);
    QJsonObject toJson() const;
    // The object toJson() makes, written as text (for large lists).
    void writeJson(JsonTextWriter &writer) const;
    bool operator==(const LegacyContact &) const = default;
};
size_t qHash(const LegacyContact &contact, size_t seed = 0);

// Parameters of orvo_tovel_list_legacy_contacts.
struct LegacyListParams
{
    std::optional<QString> query; // "p_query"
    bool archived = false;        // "p_archived"
    qint64 limit = 0;             // "p_limit"
    QJsonObject toJson() const;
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

    // Writes each present field under `prefix` + its column name.
    void writeTo(QJsonObject &object, const QString &prefix) const;
};

// Parameters of orvo_tovel_create_legacy_contact: the names and the VIP flag
// are always written, everything else only when present; text goes out as
// held (an empty text is sent as "").
struct LegacyCreateParams
{
    QString firstName;              // "p_first_name"
    QString lastName;               // "p_last_name"
    std::optional<QString> source;  // "p_source"
    bool isVip = false;             // "p_is_vip"
    LegacyContactFields fields;
    QJsonObject toJson() const;
};

// Parameters of orvo_tovel_update_legacy_contact: the contact id always,
// every other key only when present; the source is set at creation only.
struct LegacyUpdateParams
{
    QString contactId;                 // "p_contact_id"
    std::optional<QString> firstName;  // "p_first_name"
    std::optional<QString> lastName;   // "p_last_name"
    std::optional<bool> isVip;         // "p_is_vip"
    LegacyContactFields fields;
    QJsonObject toJson() const;
};

// The answer row of orvo_tovel_create_legacy_contact and orvo_tovel_enrich_member.
struct LegacyContactCreateResult
{
    QUuid outId;             // "out_id"
    QString outDisplayName;  // "out_display_name"
    QString outCreatedAt;    // "out_created_at"
    static LegacyContactCreateResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyContactCreateResult &) const = default;
};

// An existing contact with the same e-mail (orvo_tovel_check_legacy_contact_duplicate).
struct LegacyContactDuplicate
{
    QUuid id;                                // "id"
    QString displayName;                     // "display_name"
    std::optional<QString> primaryEmail;     // "primary_email"
    std::optional<QString> organization;     // "organization"
    std::optional<QString> directoryStatus;  // "directory_status"; "pending_review" awaits review
    static LegacyContactDuplicate fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyContactDuplicate &) const = default;
};

// The answer of orvo_tovel_legacy_contacts_count.
struct LegacyContactCounts
{
    qint64 total = 0;     // "total"
    qint64 active = 0;    // "active"
    qint64 archived = 0;  // "archived"
    qint64 vip = 0;       // "vip"
    static LegacyContactCounts fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyContactCounts &) const = default;
};

} // namespace orvo
