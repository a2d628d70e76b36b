#pragma once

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
    std::optional<QString> label;          // "label"
    std::optional<QString> line1;          // "line1"
    std::optional<QString> line2;          // "line2"
    std::optional<QString> city;           // "city"
    std::optional<QString> postalCode;     // "postal_code"
    std::optional<QString> stateProvince;  // "state_province"
    std::optional<QString> country;        // "country"
    std::optional<QString> formatted;      // "formatted"

    static PreferredPostalAddress fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const PreferredPostalAddress &) const = default;

    // The formatted text when it has a character, else the lines built from
    // the parts (the label never shows); "\n" between lines.
    QString displayText() const;
    bool hasDisplayText() const;
};

// A member's dietary preferences: twelve three-valued flags and a note.
struct DietaryPreferences
{
    std::optional<bool> nutAllergy;   // "nut_allergy"
    std::optional<bool> shellfish;    // "shellfish"
    std::optional<bool> vegetarian;   // "vegetarian"
    std::optional<bool> vegan;        // "vegan"
    std::optional<bool> pescatarian;  // "pescatarian"
    std::optional<bool> noRedMeat;    // "no_red_meat"
    std::optional<bool> noPork;       // "no_pork"
    std::optional<bool> glutenFree;   // "gluten_free"
    std::optional<bool> dairyFree;    // "dairy_free"
    std::optional<bool> eggFree;      // "egg_free"
    std::optional<bool> halal;        // "halal"
    std::optional<bool> kosher;       // "kosher"
    std::optional<QString> notes;     // "notes"

    static DietaryPreferences fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const DietaryPreferences &) const = default;

    // The labels of the flags that are true, nut allergy first, kosher last.
    QStringList labels() const;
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
    QString memberId;                                         // "member_id"
    QString displayName;                                      // "display_name"
    std::optional<QString> primaryCity;                       // "primary_city"
    std::optional<QString> avatarUrl;                         // "avatar_url"
    std::optional<QString> connectionId;                      // "connection_id"
    std::optional<QString> relationshipStatus;                // "relationship_status"
    std::optional<QString> connectedSince;                    // "connected_since"
    bool pendingActiveUpgrade = false;                        // "pending_active_upgrade"
    bool tenantIsVip = false;                                 // "tenant_is_vip"
    std::optional<QString> tenantInternalNote;                // "tenant_internal_note"
    std::optional<QString> presenceCity;                      // "presence_city"
    std::optional<QString> presenceCountryCode;               // "presence_country_code"
    std::optional<QString> presenceStartsAt;                  // "presence_starts_at"
    std::optional<QString> presenceEndsAt;                    // "presence_ends_at"
    std::optional<QString> presenceUpdatedAt;                 // "presence_updated_at"
    std::optional<QString> presenceUpcomingCity;              // "presence_upcoming_city"
    std::optional<QString> presenceUpcomingCountryCode;       // "presence_upcoming_country_code"
    std::optional<QString> presenceUpcomingStartsAt;          // "presence_upcoming_starts_at"
    std::optional<QString> presenceUpcomingEndsAt;            // "presence_upcoming_ends_at"
    std::optional<QString> presenceSource;                    // "presence_source"
    std::optional<QString> presencePlannedCity;               // "presence_planned_city"
    std::optional<QString> presencePlannedCountryCode;        // "presence_planned_country_code"
    std::optional<QString> presencePlannedStartsAt;           // "presence_planned_starts_at"
    std::optional<QString> presencePlannedEndsAt;             // "presence_planned_ends_at"
    std::optional<QString> preferredEmail;                    // "preferred_email"
    std::optional<PreferredPostalAddress> preferredAddress;   // "preferred_address"
    std::optional<DietaryPreferences> dietaryPreferences;     // "dietary_preferences"
    std::optional<QString> seatingPreference;                 // "seating_preference"
    std::optional<QString> instagramHandle;                   // "instagram_handle"
    std::optional<QString> tiktokHandle;                      // "tiktok_handle"
    std::optional<QString> youtubeHandle;                     // "youtube_handle"
    bool socialConsent = false;                               // "social_consent"
    std::optional<QString> artistName;                        // "artist_name"
    std::optional<QString> pronouns;                          // "pronouns"
    std::optional<QString> roleTitle;                         // "role_title"
    std::optional<QString> cooldownUntil;                     // "cooldown_until"
    std::optional<QString> cooldownPriorStatus;               // "cooldown_prior_status"
    std::optional<QString> pendingRequestAt;                  // "pending_request_at"
    std::optional<QList<MemberExternalLink>> externalLinks;   // "external_links"; absent differs from empty
    std::optional<QString> approvalStatus;                    // "approval_status"

    static MemberDetail fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberDetail &) const = default;

    MemberPresenceLines presenceLines() const;
    // A shared e-mail with a character, or an address with display text.
    bool hasSharedContact() const;
    std::optional<QDateTime> activeCooldownEnd(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
};

// One event of the workspace in a member's history.
struct MemberEventHistory
{
    QString eventId;                      // "event_id"
    QString eventTitle;                   // "event_title"
    QString eventStartsAt;                // "event_starts_at"
    QString eventStatus;                  // "event_status"
    std::optional<QString> invitationId;  // "invitation_id"
    std::optional<QString> rsvpStatus;    // "rsvp_status"
    std::optional<QString> checkedInAt;   // "checked_in_at"
    QString outcome;                      // "outcome"

    static MemberEventHistory fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberEventHistory &) const = default;
};
size_t qHash(const MemberEventHistory &row, size_t seed = 0);

// One request addressed to a member and its response.
struct MemberRequestHistory
{
    QString requestId;                      // "request_id"
    QString requestType;                    // "request_type"
    QString requestStatus;                  // "request_status"
    std::optional<QString> title;           // "title"
    bool requiresPostal = false;            // "requires_postal"
    QString createdAt;                      // "created_at"
    std::optional<QString> expiresAt;       // "expires_at"
    std::optional<QString> responseStatus;  // "response_status"
    std::optional<QString> respondedAt;     // "responded_at"
    bool postalShared = false;              // "postal_shared"

    static MemberRequestHistory fromJson(const JsonReader &object);
    QJsonObject toJson() const;
    bool operator==(const MemberRequestHistory &) const = default;
};
size_t qHash(const MemberRequestHistory &row, size_t seed = 0);

} // namespace orvo
