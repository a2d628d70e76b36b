#pragma once

#include "platform/json/WireField.h"

#include "directory/records/MemberRecords.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace orvo {

class JsonReader;

// The postal address a member shares; every field optional.
struct PreferredPostalAddress
{
    std::optional<QString> label;
    std::optional<QString> line1;
    std::optional<QString> line2;
    std::optional<QString> city;
    std::optional<QString> postalCode;
    std::optional<QString> stateProvince;
    std::optional<QString> country;
    std::optional<QString> formatted;

    static PreferredPostalAddress fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const PreferredPostalAddress &) const = default;

    // The formatted text when it has a character, else the lines built from
    // the parts (the label never shows); "\n" between lines.
    QString displayText() const;
    bool hasDisplayText() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"label", &PreferredPostalAddress::label),
            field(u"line1", &PreferredPostalAddress::line1),
            field(u"line2", &PreferredPostalAddress::line2),
            field(u"city", &PreferredPostalAddress::city),
            field(u"postal_code", &PreferredPostalAddress::postalCode),
            field(u"state_province", &PreferredPostalAddress::stateProvince),
            field(u"country", &PreferredPostalAddress::country),
            field(u"formatted", &PreferredPostalAddress::formatted),
        };
    }
};

// A member's dietary preferences: twelve three-valued flags and a note.
struct DietaryPreferences
{
    std::optional<bool> nutAllergy;
    std::optional<bool> shellfish;
    std::optional<bool> vegetarian;
    std::optional<bool> vegan;
    std::optional<bool> pescatarian;
    std::optional<bool> noRedMeat;
    std::optional<bool> noPork;
    std::optional<bool> glutenFree;
    std::optional<bool> dairyFree;
    std::optional<bool> eggFree;
    std::optional<bool> halal;
    std::optional<bool> kosher;
    std::optional<QString> notes;

    static DietaryPreferences fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const DietaryPreferences &) const = default;

    // The labels of the flags that are true, nut allergy first, kosher last.
    QStringList labels() const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"nut_allergy", &DietaryPreferences::nutAllergy),
            field(u"shellfish", &DietaryPreferences::shellfish),
            field(u"vegetarian", &DietaryPreferences::vegetarian),
            field(u"vegan", &DietaryPreferences::vegan),
            field(u"pescatarian", &DietaryPreferences::pescatarian),
            field(u"no_red_meat", &DietaryPreferences::noRedMeat),
            field(u"no_pork", &DietaryPreferences::noPork),
            field(u"gluten_free", &DietaryPreferences::glutenFree),
            field(u"dairy_free", &DietaryPreferences::dairyFree),
            field(u"egg_free", &DietaryPreferences::eggFree),
            field(u"halal", &DietaryPreferences::halal),
            field(u"kosher", &DietaryPreferences::kosher),
            field(u"notes", &DietaryPreferences::notes),
        };
    }
};

// A member's current, planned and upcoming stays, for display only.
struct MemberPresenceLines
{
    struct Line
    {
        QString city;
        std::optional<QString> countryCode;
        std::optional<QString> startsAt;
        std::optional<QString> endsAt;
        bool operator==(const Line &) const = default;
    };
    std::optional<Line> currentlyIn;
    std::optional<Line> plannedStay;
    std::optional<Line> upcoming;
    bool operator==(const MemberPresenceLines &) const = default;
};

// What the workspace may see of one member. Only `tenantIsVip` may be
// replaced after decoding.
struct MemberDetail
{
    QString memberId;
    QString displayName;
    std::optional<QString> primaryCity;
    std::optional<QString> avatarUrl;
    std::optional<QString> connectionId;
    std::optional<QString> relationshipStatus;
    std::optional<QString> connectedSince;
    bool pendingActiveUpgrade = false;
    bool tenantIsVip = false;
    std::optional<QString> tenantInternalNote;
    std::optional<QString> presenceCity;
    std::optional<QString> presenceCountryCode;
    std::optional<QString> presenceStartsAt;
    std::optional<QString> presenceEndsAt;
    std::optional<QString> presenceUpdatedAt;
    std::optional<QString> presenceUpcomingCity;
    std::optional<QString> presenceUpcomingCountryCode;
    std::optional<QString> presenceUpcomingStartsAt;
    std::optional<QString> presenceUpcomingEndsAt;
    std::optional<QString> presenceSource;
    std::optional<QString> presencePlannedCity;
    std::optional<QString> presencePlannedCountryCode;
    std::optional<QString> presencePlannedStartsAt;
    std::optional<QString> presencePlannedEndsAt;
    std::optional<QString> preferredEmail;
    std::optional<PreferredPostalAddress> preferredAddress;
    std::optional<DietaryPreferences> dietaryPreferences;
    std::optional<QString> seatingPreference;
    std::optional<QString> instagramHandle;
    std::optional<QString> tiktokHandle;
    std::optional<QString> youtubeHandle;
    bool socialConsent = false;
    std::optional<QString> artistName;
    std::optional<QString> pronouns;
    std::optional<QString> roleTitle;
    std::optional<QString> cooldownUntil;
    std::optional<QString> cooldownPriorStatus;
    std::optional<QString> pendingRequestAt;
    std::optional<QList<MemberExternalLink>> externalLinks; // absent differs from empty
    std::optional<QString> approvalStatus;

    static MemberDetail fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberDetail &) const = default;

    MemberPresenceLines presenceLines() const;
    // A shared e-mail with a character, or an address with display text.
    bool hasSharedContact() const;
    std::optional<QDateTime> activeCooldownEnd(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"member_id", &MemberDetail::memberId),
            field(u"display_name", &MemberDetail::displayName),
            field(u"primary_city", &MemberDetail::primaryCity),
            field(u"avatar_url", &MemberDetail::avatarUrl),
            field(u"connection_id", &MemberDetail::connectionId),
            field(u"relationship_status", &MemberDetail::relationshipStatus),
            field(u"connected_since", &MemberDetail::connectedSince),
            field(u"pending_active_upgrade", &MemberDetail::pendingActiveUpgrade),
            field(u"tenant_is_vip", &MemberDetail::tenantIsVip),
            field(u"tenant_internal_note", &MemberDetail::tenantInternalNote),
            field(u"presence_city", &MemberDetail::presenceCity),
            field(u"presence_country_code", &MemberDetail::presenceCountryCode),
            field(u"presence_starts_at", &MemberDetail::presenceStartsAt),
            field(u"presence_ends_at", &MemberDetail::presenceEndsAt),
            field(u"presence_updated_at", &MemberDetail::presenceUpdatedAt),
            field(u"presence_upcoming_city", &MemberDetail::presenceUpcomingCity),
            field(u"presence_upcoming_country_code", &MemberDetail::presenceUpcomingCountryCode),
            field(u"presence_upcoming_starts_at", &MemberDetail::presenceUpcomingStartsAt),
            field(u"presence_upcoming_ends_at", &MemberDetail::presenceUpcomingEndsAt),
            field(u"presence_source", &MemberDetail::presenceSource),
            field(u"presence_planned_city", &MemberDetail::presencePlannedCity),
            field(u"presence_planned_country_code", &MemberDetail::presencePlannedCountryCode),
            field(u"presence_planned_starts_at", &MemberDetail::presencePlannedStartsAt),
            field(u"presence_planned_ends_at", &MemberDetail::presencePlannedEndsAt),
            field(u"preferred_email", &MemberDetail::preferredEmail),
            field(u"preferred_address", &MemberDetail::preferredAddress),
            field(u"dietary_preferences", &MemberDetail::dietaryPreferences),
            field(u"seating_preference", &MemberDetail::seatingPreference),
            field(u"instagram_handle", &MemberDetail::instagramHandle),
            field(u"tiktok_handle", &MemberDetail::tiktokHandle),
            field(u"youtube_handle", &MemberDetail::youtubeHandle),
            field(u"social_consent", &MemberDetail::socialConsent),
            field(u"artist_name", &MemberDetail::artistName),
            field(u"pronouns", &MemberDetail::pronouns),
            field(u"role_title", &MemberDetail::roleTitle),
            field(u"cooldown_until", &MemberDetail::cooldownUntil),
            field(u"cooldown_prior_status", &MemberDetail::cooldownPriorStatus),
            field(u"pending_request_at", &MemberDetail::pendingRequestAt),
            field(u"external_links", &MemberDetail::externalLinks),
            field(u"approval_status", &MemberDetail::approvalStatus),
        };
    }
};

// One event of the workspace in a member's history.
struct MemberEventHistory
{
    QString eventId;
    QString eventTitle;
    QString eventStartsAt;
    QString eventStatus;
    std::optional<QString> invitationId;
    std::optional<QString> rsvpStatus;
    std::optional<QString> checkedInAt;
    QString outcome;

    static MemberEventHistory fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberEventHistory &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"event_id", &MemberEventHistory::eventId),
            field(u"event_title", &MemberEventHistory::eventTitle),
            field(u"event_starts_at", &MemberEventHistory::eventStartsAt),
            field(u"event_status", &MemberEventHistory::eventStatus),
            field(u"invitation_id", &MemberEventHistory::invitationId),
            field(u"rsvp_status", &MemberEventHistory::rsvpStatus),
            field(u"checked_in_at", &MemberEventHistory::checkedInAt),
            field(u"outcome", &MemberEventHistory::outcome),
        };
    }
};
size_t qHash(const MemberEventHistory &row, size_t seed = 0);

// One request addressed to a member and its response.
struct MemberRequestHistory
{
    QString requestId;
    QString requestType;
    QString requestStatus;
    std::optional<QString> title;
    bool requiresPostal = false;
    QString createdAt;
    std::optional<QString> expiresAt;
    std::optional<QString> responseStatus;
    std::optional<QString> respondedAt;
    bool postalShared = false;

    static MemberRequestHistory fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberRequestHistory &) const = default;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"request_id", &MemberRequestHistory::requestId),
            field(u"request_type", &MemberRequestHistory::requestType),
            field(u"request_status", &MemberRequestHistory::requestStatus),
            field(u"title", &MemberRequestHistory::title),
            field(u"requires_postal", &MemberRequestHistory::requiresPostal),
            field(u"created_at", &MemberRequestHistory::createdAt),
            field(u"expires_at", &MemberRequestHistory::expiresAt),
            field(u"response_status", &MemberRequestHistory::responseStatus),
            field(u"responded_at", &MemberRequestHistory::respondedAt),
            field(u"postal_shared", &MemberRequestHistory::postalShared),
        };
    }
};
size_t qHash(const MemberRequestHistory &row, size_t seed = 0);

} // namespace orvo
