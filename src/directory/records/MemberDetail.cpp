#include "directory/records/MemberDetail.h"

#include "directory/records/RecordCoding.h"

#include <array>
#include <utility>

namespace orvo {

using record_coding::putOptional;

namespace member_detail_coding {

using DetailText = std::optional<QString> MemberDetail::*;
using AddressText = std::optional<QString> PreferredPostalAddress::*;
using DietFlag = std::optional<bool> DietaryPreferences::*;

constexpr std::array<std::pair<const char16_t *, DetailText>, 32> kDetailTexts{{
    {u"primary_city", &MemberDetail::primaryCity},
    {u"avatar_url", &MemberDetail::avatarUrl},
    {u"connection_id", &MemberDetail::connectionId},
    {u"relationship_status", &MemberDetail::relationshipStatus},
    {u"connected_since", &MemberDetail::connectedSince},
    {u"tenant_internal_note", &MemberDetail::tenantInternalNote},
    {u"presence_city", &MemberDetail::presenceCity},
    {u"presence_country_code", &MemberDetail::presenceCountryCode},
    {u"presence_starts_at", &MemberDetail::presenceStartsAt},
    {u"presence_ends_at", &MemberDetail::presenceEndsAt},
    {u"presence_updated_at", &MemberDetail::presenceUpdatedAt},
    {u"presence_upcoming_city", &MemberDetail::presenceUpcomingCity},
    {u"presence_upcoming_country_code", &MemberDetail::presenceUpcomingCountryCode},
    {u"presence_upcoming_starts_at", &MemberDetail::presenceUpcomingStartsAt},
    {u"presence_upcoming_ends_at", &MemberDetail::presenceUpcomingEndsAt},
    {u"presence_source", &MemberDetail::presenceSource},
    {u"presence_planned_city", &MemberDetail::presencePlannedCity},
    {u"presence_planned_country_code", &MemberDetail::presencePlannedCountryCode},
    {u"presence_planned_starts_at", &MemberDetail::presencePlannedStartsAt},
    {u"presence_planned_ends_at", &MemberDetail::presencePlannedEndsAt},
    {u"preferred_email", &MemberDetail::preferredEmail},
    {u"seating_preference", &MemberDetail::seatingPreference},
    {u"instagram_handle", &MemberDetail::instagramHandle},
    {u"tiktok_handle", &MemberDetail::tiktokHandle},
    {u"youtube_handle", &MemberDetail::youtubeHandle},
    {u"artist_name", &MemberDetail::artistName},
    {u"pronouns", &MemberDetail::pronouns},
    {u"role_title", &MemberDetail::roleTitle},
    {u"cooldown_until", &MemberDetail::cooldownUntil},
    {u"cooldown_prior_status", &MemberDetail::cooldownPriorStatus},
    {u"pending_request_at", &MemberDetail::pendingRequestAt},
    {u"approval_status", &MemberDetail::approvalStatus},
}};

constexpr std::array<std::pair<const char16_t *, AddressText>, 8> kAddressTexts{{
    {u"label", &PreferredPostalAddress::label},
    {u"line1", &PreferredPostalAddress::line1},
    {u"line2", &PreferredPostalAddress::line2},
    {u"city", &PreferredPostalAddress::city},
    {u"postal_code", &PreferredPostalAddress::postalCode},
    {u"state_province", &PreferredPostalAddress::stateProvince},
    {u"country", &PreferredPostalAddress::country},
    {u"formatted", &PreferredPostalAddress::formatted},
}};

struct DietFlagEntry
{
    const char16_t *key;
    DietFlag member;
    const char *label;
};

constexpr std::array<DietFlagEntry, 12> kDietFlags{{
    {u"nut_allergy", &DietaryPreferences::nutAllergy, "Nut Allergy"},
    {u"shellfish", &DietaryPreferences::shellfish, "Shellfish Allergy"},
    {u"vegetarian", &DietaryPreferences::vegetarian, "Vegetarian"},
    {u"vegan", &DietaryPreferences::vegan, "Vegan"},
    {u"pescatarian", &DietaryPreferences::pescatarian, "Pescatarian"},
    {u"no_red_meat", &DietaryPreferences::noRedMeat, "No Red Meat"},
    {u"no_pork", &DietaryPreferences::noPork, "No Pork"},
    {u"gluten_free", &DietaryPreferences::glutenFree, "Gluten-Free"},
    {u"dairy_free", &DietaryPreferences::dairyFree, "Dairy-Free"},
    {u"egg_free", &DietaryPreferences::eggFree, "Egg-Free"},
    {u"halal", &DietaryPreferences::halal, "Halal"},
    {u"kosher", &DietaryPreferences::kosher, "Kosher"},
}};

bool hasCharacter(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

std::optional<MemberPresenceLines::Line> presenceLine(const std::optional<QString> &city,
                                                      const std::optional<QString> &countryCode,
                                                      const std::optional<QString> &startsAt,
                                                      const std::optional<QString> &endsAt)
{
    if (!hasCharacter(city))
        return std::nullopt;
    return MemberPresenceLines::Line{*city, countryCode, startsAt, endsAt};
}

} // namespace member_detail_coding

PreferredPostalAddress PreferredPostalAddress::fromJson(const JsonReader &object)
{
    PreferredPostalAddress address;
    for (const auto &[key, member] : member_detail_coding::kAddressTexts)
        address.*member = object.optionalString(QStringView(key));
    return address;
}

QJsonObject PreferredPostalAddress::toJson() const
{
    QJsonObject object;
    for (const auto &[key, member] : member_detail_coding::kAddressTexts)
        putOptional(object, QString::fromUtf16(key), this->*member);
    return object;
}

QString PreferredPostalAddress::displayText() const
{
    using member_detail_coding::hasCharacter;
    if (hasCharacter(formatted))
        return *formatted;
    QStringList lines;
    if (hasCharacter(line1))
        lines.append(*line1);
    if (hasCharacter(line2))
        lines.append(*line2);
    QString locality;
    if (hasCharacter(stateProvince))
        locality = hasCharacter(city) ? *city + QStringLiteral(", ") + *stateProvince : *stateProvince;
    else if (hasCharacter(city))
        locality = *city;
    if (hasCharacter(postalCode))
        locality = locality.isEmpty() ? *postalCode : locality + QLatin1Char(' ') + *postalCode;
    if (!locality.isEmpty())
        lines.append(locality);
    if (hasCharacter(country))
        lines.append(*country);
    return lines.join(QLatin1Char('\n'));
}

bool PreferredPostalAddress::hasDisplayText() const
{
    return !displayText().trimmed().isEmpty();
}

DietaryPreferences DietaryPreferences::fromJson(const JsonReader &object)
{
    DietaryPreferences preferences;
    for (const auto &flag : member_detail_coding::kDietFlags)
        preferences.*(flag.member) = object.optionalBoolean(QStringView(flag.key));
    preferences.notes = object.optionalString(u"notes");
    return preferences;
}

QJsonObject DietaryPreferences::toJson() const
{
    QJsonObject object;
    for (const auto &flag : member_detail_coding::kDietFlags)
        putOptional(object, QString::fromUtf16(flag.key), this->*(flag.member));
    putOptional(object, QStringLiteral("notes"), notes);
    return object;
}

QStringList DietaryPreferences::labels() const
{
    QStringList labels;
    for (const auto &flag : member_detail_coding::kDietFlags) {
        if ((this->*(flag.member)).value_or(false))
            labels.append(QString::fromLatin1(flag.label));
    }
    return labels;
}

MemberDetail MemberDetail::fromJson(const JsonReader &object)
{
    MemberDetail detail;
    detail.memberId = object.string(u"member_id");
    detail.displayName = object.string(u"display_name");
    detail.pendingActiveUpgrade = object.boolean(u"pending_active_upgrade");
    detail.tenantIsVip = object.boolean(u"tenant_is_vip");
    detail.socialConsent = object.boolean(u"social_consent");
    for (const auto &[key, member] : member_detail_coding::kDetailTexts)
        detail.*member = object.optionalString(QStringView(key));
    detail.preferredAddress = object.optionalNested(u"preferred_address", &PreferredPostalAddress::fromJson);
    detail.dietaryPreferences = object.optionalNested(u"dietary_preferences", &DietaryPreferences::fromJson);
    detail.externalLinks = object.optionalList(u"external_links", &MemberExternalLink::fromJson);
    return detail;
}

QJsonObject MemberDetail::toJson() const
{
    QJsonObject object{
        {QStringLiteral("member_id"), memberId},
        {QStringLiteral("display_name"), displayName},
        {QStringLiteral("pending_active_upgrade"), pendingActiveUpgrade},
        {QStringLiteral("tenant_is_vip"), tenantIsVip},
        {QStringLiteral("social_consent"), socialConsent},
    };
    for (const auto &[key, member] : member_detail_coding::kDetailTexts)
        putOptional(object, QString::fromUtf16(key), this->*member);
    if (preferredAddress)
        object.insert(QStringLiteral("preferred_address"), preferredAddress->toJson());
    if (dietaryPreferences)
        object.insert(QStringLiteral("dietary_preferences"), dietaryPreferences->toJson());
    if (externalLinks) {
        QJsonArray links;
        for (const MemberExternalLink &link : *externalLinks)
            links.append(link.toJson());
        object.insert(QStringLiteral("external_links"), links);
    }
    return object;
}

MemberPresenceLines MemberDetail::presenceLines() const
{
    using member_detail_coding::presenceLine;
    return {presenceLine(presenceCity, presenceCountryCode, presenceStartsAt, presenceEndsAt),
            presenceLine(presencePlannedCity, presencePlannedCountryCode, presencePlannedStartsAt,
                         presencePlannedEndsAt),
            presenceLine(presenceUpcomingCity, presenceUpcomingCountryCode, presenceUpcomingStartsAt,
                         presenceUpcomingEndsAt)};
}

bool MemberDetail::hasSharedContact() const
{
    if (member_detail_coding::hasCharacter(preferredEmail))
        return true;
    return preferredAddress && preferredAddress->hasDisplayText();
}

std::optional<QDateTime> MemberDetail::activeCooldownEnd(const QDateTime &now) const
{
    return orvo::activeCooldownEnd(cooldownUntil, now);
}

MemberEventHistory MemberEventHistory::fromJson(const JsonReader &object)
{
    MemberEventHistory row;
    row.eventId = object.string(u"event_id");
    row.eventTitle = object.string(u"event_title");
    row.eventStartsAt = object.string(u"event_starts_at");
    row.eventStatus = object.string(u"event_status");
    row.invitationId = object.optionalString(u"invitation_id");
    row.rsvpStatus = object.optionalString(u"rsvp_status");
    row.checkedInAt = object.optionalString(u"checked_in_at");
    row.outcome = object.string(u"outcome");
    return row;
}

QJsonObject MemberEventHistory::toJson() const
{
    QJsonObject object{
        {QStringLiteral("event_id"), eventId},
        {QStringLiteral("event_title"), eventTitle},
        {QStringLiteral("event_starts_at"), eventStartsAt},
        {QStringLiteral("event_status"), eventStatus},
        {QStringLiteral("outcome"), outcome},
    };
    putOptional(object, QStringLiteral("invitation_id"), invitationId);
    putOptional(object, QStringLiteral("rsvp_status"), rsvpStatus);
    putOptional(object, QStringLiteral("checked_in_at"), checkedInAt);
    return object;
}

size_t qHash(const MemberEventHistory &row, size_t seed)
{
    return record_coding::hashOfEncoding(row.toJson(), seed);
}

MemberRequestHistory MemberRequestHistory::fromJson(const JsonReader &object)
{
    MemberRequestHistory row;
    row.requestId = object.string(u"request_id");
    row.requestType = object.string(u"request_type");
    row.requestStatus = object.string(u"request_status");
    row.title = object.optionalString(u"title");
    row.requiresPostal = object.boolean(u"requires_postal");
    row.createdAt = object.string(u"created_at");
    row.expiresAt = object.optionalString(u"expires_at");
    row.responseStatus = object.optionalString(u"response_status");
    row.respondedAt = object.optionalString(u"responded_at");
    row.postalShared = object.boolean(u"postal_shared");
    return row;
}

QJsonObject MemberRequestHistory::toJson() const
{
    QJsonObject object{
        {QStringLiteral("request_id"), requestId},
        {QStringLiteral("request_type"), requestType},
        {QStringLiteral("request_status"), requestStatus},
        {QStringLiteral("requires_postal"), requiresPostal},
        {QStringLiteral("created_at"), createdAt},
        {QStringLiteral("postal_shared"), postalShared},
    };
    putOptional(object, QStringLiteral("title"), title);
    putOptional(object, QStringLiteral("expires_at"), expiresAt);
    putOptional(object, QStringLiteral("response_status"), responseStatus);
    putOptional(object, QStringLiteral("responded_at"), respondedAt);
    return object;
}

size_t qHash(const MemberRequestHistory &row, size_t seed)
{
    return record_coding::hashOfEncoding(row.toJson(), seed);
}

} // namespace orvo
