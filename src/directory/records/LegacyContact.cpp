#include "directory/records/LegacyContact.h"

#include "directory/records/RecordCoding.h"
#include "platform/json/FastJsonReader.h"

#include <array>
#include <utility>

namespace orvo {

using record_coding::putOptional;

namespace legacy_contact_detail {

using ContactText = std::optional<QString> LegacyContact::*;
using FieldText = std::optional<QString> LegacyContactFields::*;

// The nine optional texts between the names and the VIP flag, in wire order.
constexpr std::array<std::pair<const char16_t *, ContactText>, 9> kLeadingTexts{{
    {u"primary_email", &LegacyContact::primaryEmail},
    {u"secondary_email", &LegacyContact::secondaryEmail},
    {u"phone", &LegacyContact::phone},
    {u"organization", &LegacyContact::organization},
    {u"role_title", &LegacyContact::roleTitle},
    {u"city", &LegacyContact::city},
    {u"country", &LegacyContact::country},
    {u"notes", &LegacyContact::notes},
    {u"source", &LegacyContact::source},
}};

// The 28 optional texts after "created_by", in wire order.
constexpr std::array<std::pair<const char16_t *, ContactText>, 28> kTrailingTexts{{
    {u"created_by_name", &LegacyContact::createdByName},
    {u"created_at", &LegacyContact::createdAt},
    {u"updated_at", &LegacyContact::updatedAt},
    {u"talent_type", &LegacyContact::talentType},
    {u"pronouns", &LegacyContact::pronouns},
    {u"artist_name", &LegacyContact::artistName},
    {u"preferred_language", &LegacyContact::preferredLanguage},
    {u"date_of_birth", &LegacyContact::dateOfBirth},
    {u"shoe_size", &LegacyContact::shoeSize},
    {u"clothing_size", &LegacyContact::clothingSize},
    {u"instagram_handle", &LegacyContact::instagramHandle},
    {u"tiktok_handle", &LegacyContact::tiktokHandle},
    {u"youtube_handle", &LegacyContact::youtubeHandle},
    {u"website", &LegacyContact::website},
    {u"address_line_1", &LegacyContact::addressLine1},
    {u"address_line_2", &LegacyContact::addressLine2},
    {u"postal_code", &LegacyContact::postalCode},
    {u"state_province", &LegacyContact::stateProvince},
    {u"formatted_address", &LegacyContact::formattedAddress},
    {u"agent_name", &LegacyContact::agentName},
    {u"agent_email", &LegacyContact::agentEmail},
    {u"agent_phone", &LegacyContact::agentPhone},
    {u"manager_name", &LegacyContact::managerName},
    {u"manager_email", &LegacyContact::managerEmail},
    {u"manager_phone", &LegacyContact::managerPhone},
    {u"publicist_name", &LegacyContact::publicistName},
    {u"publicist_email", &LegacyContact::publicistEmail},
    {u"publicist_phone", &LegacyContact::publicistPhone},
}};

// The editable columns, by column name; notes come before the talent type.
constexpr std::array<std::pair<const char *, FieldText>, 33> kEditableColumns{{
    {"primary_email", &LegacyContactFields::primaryEmail},
    {"secondary_email", &LegacyContactFields::secondaryEmail},
    {"phone", &LegacyContactFields::phone},
    {"organization", &LegacyContactFields::organization},
    {"role_title", &LegacyContactFields::roleTitle},
    {"city", &LegacyContactFields::city},
    {"country", &LegacyContactFields::country},
    {"notes", &LegacyContactFields::notes},
    {"talent_type", &LegacyContactFields::talentType},
    {"pronouns", &LegacyContactFields::pronouns},
    {"artist_name", &LegacyContactFields::artistName},
    {"preferred_language", &LegacyContactFields::preferredLanguage},
    {"date_of_birth", &LegacyContactFields::dateOfBirth},
    {"shoe_size", &LegacyContactFields::shoeSize},
    {"clothing_size", &LegacyContactFields::clothingSize},
    {"instagram_handle", &LegacyContactFields::instagramHandle},
    {"tiktok_handle", &LegacyContactFields::tiktokHandle},
    {"youtube_handle", &LegacyContactFields::youtubeHandle},
    {"website", &LegacyContactFields::website},
    {"address_line_1", &LegacyContactFields::addressLine1},
    {"address_line_2", &LegacyContactFields::addressLine2},
    {"postal_code", &LegacyContactFields::postalCode},
    {"state_province", &LegacyContactFields::stateProvince},
    {"formatted_address", &LegacyContactFields::formattedAddress},
    {"agent_name", &LegacyContactFields::agentName},
    {"agent_email", &LegacyContactFields::agentEmail},
    {"agent_phone", &LegacyContactFields::agentPhone},
    {"manager_name", &LegacyContactFields::managerName},
    {"manager_email", &LegacyContactFields::managerEmail},
    {"manager_phone", &LegacyContactFields::managerPhone},
    {"publicist_name", &LegacyContactFields::publicistName},
    {"publicist_email", &LegacyContactFields::publicistEmail},
    {"publicist_phone", &LegacyContactFields::publicistPhone},
}};

template <typename Reader, typename Table>
void readTexts(const Reader &object, LegacyContact &contact, const Table &table)
{
    for (const auto &[key, member] : table)
        contact.*member = object.optionalString(QStringView(key));
}

template <typename Table>
void writeTexts(QJsonObject &object, const LegacyContact &contact, const Table &table)
{
    for (const auto &[key, member] : table)
        putOptional(object, QString::fromUtf16(key), contact.*member);
}

template <typename Table>
void writeTexts(JsonTextWriter &writer, const LegacyContact &contact, const Table &table)
{
    for (const auto &[key, member] : table)
        putOptional(writer, QStringView(key), contact.*member);
}

template <typename Reader>
LegacyContact decode(const Reader &object)
{
    LegacyContact contact;
    contact.id = object.uuid(u"id");
    contact.tenantId = object.uuid(u"tenant_id");
    contact.firstName = object.string(u"first_name");
    contact.lastName = object.string(u"last_name");
    contact.displayName = object.string(u"display_name");
    readTexts(object, contact, kLeadingTexts);
    contact.isVip = object.boolean(u"is_vip");
    contact.avatarUrl = object.optionalString(u"avatar_url");
    contact.orvoMemberId = object.optionalUuid(u"orvo_member_id");
    contact.archivedAt = object.optionalString(u"archived_at");
    contact.createdBy = object.optionalUuid(u"created_by");
    readTexts(object, contact, kTrailingTexts);
    return contact;
}

} // namespace legacy_contact_detail

LegacyContact LegacyContact::fromJson(const JsonReader &object)
{
    return legacy_contact_detail::decode(object);
}

LegacyContact LegacyContact::fromJson(const FastJsonReader &object)
{
    return legacy_contact_detail::decode(object);
}

QJsonObject LegacyContact::toJson() const
{
    using namespace legacy_contact_detail;
    QJsonObject object{
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("tenant_id"), uuidText(tenantId)},
        {QStringLiteral("first_name"), firstName},
        {QStringLiteral("last_name"), lastName},
        {QStringLiteral("display_name"), displayName},
        {QStringLiteral("is_vip"), isVip},
    };
    writeTexts(object, *this, kLeadingTexts);
    putOptional(object, QStringLiteral("avatar_url"), avatarUrl);
    putOptional(object, QStringLiteral("orvo_member_id"), orvoMemberId);
    putOptional(object, QStringLiteral("archived_at"), archivedAt);
    putOptional(object, QStringLiteral("created_by"), createdBy);
    writeTexts(object, *this, kTrailingTexts);
    return object;
}

void LegacyContact::writeJson(JsonTextWriter &writer) const
{
    using namespace legacy_contact_detail;
    writer.beginObject();
    writer.key(u"id");
    writer.value(id);
    writer.key(u"tenant_id");
    writer.value(tenantId);
    writer.key(u"first_name");
    writer.value(firstName);
    writer.key(u"last_name");
    writer.value(lastName);
    writer.key(u"display_name");
    writer.value(displayName);
    writer.key(u"is_vip");
    writer.value(isVip);
    writeTexts(writer, *this, kLeadingTexts);
    putOptional(writer, u"avatar_url", avatarUrl);
    putOptional(writer, u"orvo_member_id", orvoMemberId);
    putOptional(writer, u"archived_at", archivedAt);
    putOptional(writer, u"created_by", createdBy);
    writeTexts(writer, *this, kTrailingTexts);
    writer.endObject();
}

size_t qHash(const LegacyContact &contact, size_t seed)
{
    return record_coding::hashOfEncoding(contact.toJson(), seed);
}

QJsonObject LegacyListParams::toJson() const
{
    QJsonObject object{{QStringLiteral("p_archived"), archived}, {QStringLiteral("p_limit"), limit}};
    putOptional(object, QStringLiteral("p_query"), query);
    return object;
}

void LegacyContactFields::writeTo(QJsonObject &object, const QString &prefix) const
{
    for (const auto &[column, member] : legacy_contact_detail::kEditableColumns)
        putOptional(object, prefix + QLatin1String(column), this->*member);
}

QJsonObject LegacyCreateParams::toJson() const
{
    QJsonObject object{
        {QStringLiteral("p_first_name"), firstName},
        {QStringLiteral("p_last_name"), lastName},
        {QStringLiteral("p_is_vip"), isVip},
    };
    putOptional(object, QStringLiteral("p_source"), source);
    fields.writeTo(object, QStringLiteral("p_"));
    return object;
}

QJsonObject LegacyUpdateParams::toJson() const
{
    QJsonObject object{{QStringLiteral("p_contact_id"), contactId}};
    putOptional(object, QStringLiteral("p_first_name"), firstName);
    putOptional(object, QStringLiteral("p_last_name"), lastName);
    putOptional(object, QStringLiteral("p_is_vip"), isVip);
    fields.writeTo(object, QStringLiteral("p_"));
    return object;
}

LegacyContactCreateResult LegacyContactCreateResult::fromJson(const JsonReader &object)
{
    return {object.uuid(u"out_id"), object.string(u"out_display_name"), object.string(u"out_created_at")};
}

QJsonObject LegacyContactCreateResult::toJson() const
{
    return {{QStringLiteral("out_id"), uuidText(outId)},
            {QStringLiteral("out_display_name"), outDisplayName},
            {QStringLiteral("out_created_at"), outCreatedAt}};
}

LegacyContactDuplicate LegacyContactDuplicate::fromJson(const JsonReader &object)
{
    LegacyContactDuplicate duplicate;
    duplicate.id = object.uuid(u"id");
    duplicate.displayName = object.string(u"display_name");
    duplicate.primaryEmail = object.optionalString(u"primary_email");
    duplicate.organization = object.optionalString(u"organization");
    duplicate.directoryStatus = object.optionalString(u"directory_status");
    return duplicate;
}

QJsonObject LegacyContactDuplicate::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), uuidText(id)}, {QStringLiteral("display_name"), displayName}};
    putOptional(object, QStringLiteral("primary_email"), primaryEmail);
    putOptional(object, QStringLiteral("organization"), organization);
    putOptional(object, QStringLiteral("directory_status"), directoryStatus);
    return object;
}

LegacyContactCounts LegacyContactCounts::fromJson(const JsonReader &object)
{
    return {object.integer64(u"total"), object.integer64(u"active"), object.integer64(u"archived"),
            object.integer64(u"vip")};
}

QJsonObject LegacyContactCounts::toJson() const
{
    return {{QStringLiteral("total"), total},
            {QStringLiteral("active"), active},
            {QStringLiteral("archived"), archived},
            {QStringLiteral("vip"), vip}};
}

} // namespace orvo
