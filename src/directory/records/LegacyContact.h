/*
 * Describes a legacy contact and the requests and answers that list, create, update, check and
 * count such contacts. LegacyContact is the full stored record, kept compact because many are held
 * at once. LegacyContactFields is its editable part, which the create and update parameters embed
 * and write with a "p_" prefix. Every record names its JSON keys in wireFields(), so a column that
 * can be edited appears in two lists: the contact's and the editable fields'. Parameter records
 * only encode; the contact and the answers also decode.
 */
#pragma once

#include "platform/json/OptionalText.h"
#include "platform/json/WireField.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace orvo {

// The three JSON classes appear below only as reference parameters, so their headers are left to
// the source files.
class FastJsonReader;
class JsonReader;
class JsonTextWriter;

// A person the workspace keeps on its own, outside the member network. Times
// and the date of birth stay text exactly as received. Decoding is strict
// (six required keys; a wrong type anywhere fails with the key's path);
// encoding writes UUIDs in upper case and leaves absent fields out, so that
// decoding the encoding gives an equal record. The optional texts are
// compact (a book holds tens of thousands of contacts, most of their
// optional texts absent).
struct LegacyContact
{
    // A UUID value, so the letter case of the received text is not kept; encoding writes it in
    // upper case whatever came in.
    QUuid id;
    QUuid tenantId;
    QString firstName;
    QString lastName;
    QString displayName;
    // New optional texts should use this type too. The struct has 39 of them, and
    // LegacyContact.cpp refuses to compile it above 512 bytes: as std::optional<QString>, at 32
    // bytes each on a 64-bit Qt 6 build, they alone would take 39 * 32 = 1248.
    OptionalText primaryEmail;
    OptionalText secondaryEmail;
    OptionalText phone;
    OptionalText organization;
    OptionalText roleTitle;
    OptionalText city;
    OptionalText country;
    OptionalText notes;
    OptionalText source;
    // One of the six required keys, so an answer without "is_vip" fails to decode and does not
    // fall back to this false.
    bool isVip = false;
    OptionalText avatarUrl;
    // Absent when the contact carries no member id. This is distinct from a null UUID, so test for
    // presence and not for isNull().
    std::optional<QUuid> orvoMemberId;
    // The record has no archived flag beside it; this time is its only field about archiving.
    OptionalText archivedAt;
    std::optional<QUuid> createdBy;
    // Kept apart from createdBy: either can be present without the other.
    OptionalText createdByName;
    OptionalText createdAt;
    OptionalText updatedAt;
    OptionalText talentType;
    OptionalText pronouns;
    OptionalText artistName;
    OptionalText preferredLanguage;
    OptionalText dateOfBirth;
    OptionalText shoeSize;
    OptionalText clothingSize;
    OptionalText instagramHandle;
    OptionalText tiktokHandle;
    OptionalText youtubeHandle;
    OptionalText website;
    OptionalText addressLine1;
    OptionalText addressLine2;
    OptionalText postalCode;
    OptionalText stateProvince;
    // A column of its own, not built from the address parts here, so changing city or postalCode
    // leaves it as it was.
    OptionalText formattedAddress;
    OptionalText agentName;
    OptionalText agentEmail;
    OptionalText agentPhone;
    OptionalText managerName;
    OptionalText managerEmail;
    OptionalText managerPhone;
    OptionalText publicistName;
    OptionalText publicistEmail;
    OptionalText publicistPhone;

    // Two overloads for two readers. Both are defined by macros that are given only the type name,
    // so there is no second list of keys to keep in step.
    static LegacyContact fromJson(const JsonReader &object);
    static LegacyContact fromJson(const FastJsonReader &object);
    QJsonObject toJson() const;
    // The object toJson() makes, written as text (for large lists).
    void writeJson(JsonTextWriter &writer) const;
    // Compares all 47 members, times and notes included. Two copies of one contact fetched before
    // and after an edit are unequal; compare id to ask whether it is the same contact.
    bool operator==(const LegacyContact &) const = default;

    // Written in this order by writeJson (required keys first).

    template <typename R = LegacyContact>
    static auto wireFields()
    {
        using wire::field;
        // Lists all 47 members. One left out would still count in operator== but be lost from the
        // JSON and the hash, and decoding an encoding would no longer give an equal record. The
        // order differs from the declarations: isVip moves up to join the required keys.
        return std::tuple{
            field(u"id", &R::id),
            field(u"tenant_id", &R::tenantId),
            field(u"first_name", &R::firstName),
            field(u"last_name", &R::lastName),
            field(u"display_name", &R::displayName),
            field(u"is_vip", &R::isVip),
            field(u"primary_email", &R::primaryEmail),
            field(u"secondary_email", &R::secondaryEmail),
            field(u"phone", &R::phone),
            field(u"organization", &R::organization),
            field(u"role_title", &R::roleTitle),
            field(u"city", &R::city),
            field(u"country", &R::country),
            field(u"notes", &R::notes),
            field(u"source", &R::source),
            field(u"avatar_url", &R::avatarUrl),
            field(u"orvo_member_id", &R::orvoMemberId),
            field(u"archived_at", &R::archivedAt),
            field(u"created_by", &R::createdBy),
            field(u"created_by_name", &R::createdByName),
            field(u"created_at", &R::createdAt),
            field(u"updated_at", &R::updatedAt),
            field(u"talent_type", &R::talentType),
            field(u"pronouns", &R::pronouns),
            field(u"artist_name", &R::artistName),
            field(u"preferred_language", &R::preferredLanguage),
            field(u"date_of_birth", &R::dateOfBirth),
            field(u"shoe_size", &R::shoeSize),
            field(u"clothing_size", &R::clothingSize),
            field(u"instagram_handle", &R::instagramHandle),
            field(u"tiktok_handle", &R::tiktokHandle),
            field(u"youtube_handle", &R::youtubeHandle),
            field(u"website", &R::website),
            field(u"address_line_1", &R::addressLine1),
            field(u"address_line_2", &R::addressLine2),
            field(u"postal_code", &R::postalCode),
            field(u"state_province", &R::stateProvince),
            field(u"formatted_address", &R::formattedAddress),
            field(u"agent_name", &R::agentName),
            field(u"agent_email", &R::agentEmail),
            field(u"agent_phone", &R::agentPhone),
            field(u"manager_name", &R::managerName),
            field(u"manager_email", &R::managerEmail),
            field(u"manager_phone", &R::managerPhone),
            field(u"publicist_name", &R::publicistName),
            field(u"publicist_email", &R::publicistEmail),
            field(u"publicist_phone", &R::publicistPhone),
        };
    }
};
// Hashes the encoding, so equal contacts get equal hashes, as QHash and QSet require. It covers
// the whole record, which makes it dearer than hashing the id, and a contact changed after use as
// a key would no longer be found.
size_t qHash(const LegacyContact &contact, size_t seed = 0);

// Parameters of orvo_tovel_list_legacy_contacts.
struct LegacyListParams
{
    // Absent and empty are different: without a value the key is left out, while an empty text is
    // still a value.
    std::optional<QString> query;
    // A two-way choice with no third state for "both".
    bool archived = false;
    // Starts at 0 and has no unset state, so callers should set the number of rows they want.
    qint64 limit = 0;
    QJsonObject toJson() const;

    template <typename R = LegacyListParams>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_query", &R::query),
            field(u"p_archived", &R::archived),
            field(u"p_limit", &R::limit),
        };
    }
};

// The editable columns of a legacy contact, shared by the create and update
// parameters (and, without the prefix, by a bulk import row).
struct LegacyContactFields
{
    // These are std::optional and not OptionalText, so values moved between a LegacyContact and
    // this struct need converting. The size limit on the contact does not apply here.
    std::optional<QString> primaryEmail;
    std::optional<QString> secondaryEmail;
    std::optional<QString> phone;
    std::optional<QString> organization;
    std::optional<QString> roleTitle;
    std::optional<QString> city;
    std::optional<QString> country;
    // Present but empty differs from absent throughout this struct. In an update, notes = "" sends
    // "p_notes" with an empty text, while nullopt sends no such key.
    std::optional<QString> notes;
    std::optional<QString> talentType;
    std::optional<QString> pronouns;
    std::optional<QString> artistName;
    std::optional<QString> preferredLanguage;
    // Text like the contact's own date of birth; nothing here parses it or checks its form.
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
    // Sent as held and not rebuilt from the parts above, so an edit of the street or city has to
    // set this as well if the two are to agree.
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
    // Compares all 33 columns and keeps absent apart from empty: a form that turns nullopt into ""
    // makes the fields count as changed.
    bool operator==(const LegacyContactFields &) const = default;

    // By column name; the parameter records write them with a prefix.

    template <typename R = LegacyContactFields>
    static auto wireFields()
    {
        using wire::field;
        // One list serves three requests: create and update add "p_", the bulk row adds nothing. A
        // column added here reaches all three at once, so each of them must accept it. Keys are
        // written here without a prefix; one included here would appear twice, as in "p_p_phone".
        return std::tuple{
            field(u"primary_email", &R::primaryEmail),
            field(u"secondary_email", &R::secondaryEmail),
            field(u"phone", &R::phone),
            field(u"organization", &R::organization),
            field(u"role_title", &R::roleTitle),
            field(u"city", &R::city),
            field(u"country", &R::country),
            field(u"notes", &R::notes),
            field(u"talent_type", &R::talentType),
            field(u"pronouns", &R::pronouns),
            field(u"artist_name", &R::artistName),
            field(u"preferred_language", &R::preferredLanguage),
            field(u"date_of_birth", &R::dateOfBirth),
            field(u"shoe_size", &R::shoeSize),
            field(u"clothing_size", &R::clothingSize),
            field(u"instagram_handle", &R::instagramHandle),
            field(u"tiktok_handle", &R::tiktokHandle),
            field(u"youtube_handle", &R::youtubeHandle),
            field(u"website", &R::website),
            field(u"address_line_1", &R::addressLine1),
            field(u"address_line_2", &R::addressLine2),
            field(u"postal_code", &R::postalCode),
            field(u"state_province", &R::stateProvince),
            field(u"formatted_address", &R::formattedAddress),
            field(u"agent_name", &R::agentName),
            field(u"agent_email", &R::agentEmail),
            field(u"agent_phone", &R::agentPhone),
            field(u"manager_name", &R::managerName),
            field(u"manager_email", &R::managerEmail),
            field(u"manager_phone", &R::managerPhone),
            field(u"publicist_name", &R::publicistName),
            field(u"publicist_email", &R::publicistEmail),
            field(u"publicist_phone", &R::publicistPhone),
        };
    }
};

// Parameters of orvo_tovel_create_legacy_contact: the names and the VIP flag
// are always written, everything else only when present; text goes out as
// held (an empty text is sent as "").
struct LegacyCreateParams
{
    // A plain text, so an unset name is still sent, as "".
    QString firstName;
    QString lastName;
    // Sits outside the shared fields because the update has no such key; the bulk row has its own,
    // filled with "csv_import".
    std::optional<QString> source;
    bool isVip = false;
    LegacyContactFields fields;
    QJsonObject toJson() const;

    template <typename R = LegacyCreateParams>
    static auto wireFields()
    {
        using wire::field;
        // The shared columns are flattened into the same object and not nested under a key:
        // fields.phone goes out as "p_phone" beside "p_first_name".
        return std::tuple{
            field(u"p_first_name", &R::firstName),
            field(u"p_last_name", &R::lastName),
            field(u"p_source", &R::source),
            field(u"p_is_vip", &R::isVip),
            wire::prefixedFields(u"p_", &R::fields),
        };
    }
};

// Parameters of orvo_tovel_update_legacy_contact: the contact id always,
// every other key only when present; the source is set at creation only.
struct LegacyUpdateParams
{
    // Text, while LegacyContact::id is a QUuid, so the caller converts it. Being a plain text, it
    // is empty until set.
    QString contactId;
    // Optional here but plain in the create: an edit that leaves the name alone sends no name key,
    // while an empty text would be sent as a new value.
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    // Has three states: nullopt leaves the key out, while true and false are both sent. With a
    // plain bool, an edit of the phone alone would also send a VIP value.
    std::optional<bool> isVip;
    LegacyContactFields fields;
    QJsonObject toJson() const;

    template <typename R = LegacyUpdateParams>
    static auto wireFields()
    {
        using wire::field;
        // Uses the same prefixed columns as the create, so the two requests differ only in the
        // keys listed before them and in "p_source".
        return std::tuple{
            field(u"p_contact_id", &R::contactId),
            field(u"p_first_name", &R::firstName),
            field(u"p_last_name", &R::lastName),
            field(u"p_is_vip", &R::isVip),
            wire::prefixedFields(u"p_", &R::fields),
        };
    }
};

// The answer row of orvo_tovel_create_legacy_contact and orvo_tovel_enrich_member.
struct LegacyContactCreateResult
{
    // The "out" prefix is part of the received keys, so these names do not match those of
    // LegacyContact; the id of the new contact is here and not under "id".
    QUuid outId;
    QString outDisplayName;
    // A plain text here, though the contact's own createdAt is optional.
    QString outCreatedAt;
    static LegacyContactCreateResult fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyContactCreateResult &) const = default;

    template <typename R = LegacyContactCreateResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"out_id", &R::outId),
            field(u"out_display_name", &R::outDisplayName),
            field(u"out_created_at", &R::outCreatedAt),
        };
    }
};

// An existing contact with the same e-mail (orvo_tovel_check_legacy_contact_duplicate).
struct LegacyContactDuplicate
{
    // Identifies the contact already there, not the one being entered.
    QUuid id;
    QString displayName;
    std::optional<QString> primaryEmail;
    std::optional<QString> organization;
    // Kept as text and not as an enum, so a status this code does not know can still be held.
    std::optional<QString> directoryStatus; // "pending_review" awaits review
    static LegacyContactDuplicate fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const LegacyContactDuplicate &) const = default;

    template <typename R = LegacyContactDuplicate>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"display_name", &R::displayName),
            field(u"primary_email", &R::primaryEmail),
            field(u"organization", &R::organization),
            field(u"directory_status", &R::directoryStatus),
        };
    }
};

// The answer of orvo_tovel_legacy_contacts_count.
struct LegacyContactCounts
{
    // Received as its own number, not summed from the counts below, so changing one of them
    // locally leaves this one as it was.
    qint64 total = 0;
    qint64 active = 0;
    qint64 archived = 0;
    qint64 vip = 0;
    static LegacyContactCounts fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    // Compares the four numbers, so a newly received answer can be checked against the one held.
    bool operator==(const LegacyContactCounts &) const = default;

    template <typename R = LegacyContactCounts>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"total", &R::total),
            field(u"active", &R::active),
            field(u"archived", &R::archived),
            field(u"vip", &R::vip),
        };
    }
};

} // namespace orvo
