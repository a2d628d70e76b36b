#pragma once

#include "events/records/EventWire.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// The closed list of event types; records carry the raw text, not this type.
enum class EventType { dinner, reception, party, show, meeting, screening, presentation, other };

QList<EventType> allEventTypes();
QString eventTypeRawValue(EventType type);
// Exact, case-sensitive: "Dinner" is no type.
std::optional<EventType> eventTypeFromRaw(QStringView raw);
// "Dinner", "Reception", ...
QString eventTypeLabel(EventType type);

// The raw types whose events have a seating plan.
QStringList seatedEventTypes();
// Compared exactly as stored; an event without a type is not seated.
bool isSeatedEventType(const std::optional<QString> &eventType);

// The tabs of an event's detail page; the title is also the identity.
enum class EventDetailTab { overview, guests, invitations, seating };

QList<EventDetailTab> allEventDetailTabs();
QString eventDetailTabTitle(EventDetailTab tab);
std::optional<EventDetailTab> eventDetailTabFromTitle(QStringView title);
// All four for a seated event type, the first three otherwise.
QList<EventDetailTab> eventDetailTabs(const std::optional<QString> &eventType);

// One row of the events table. Timestamps stay the server's text; read them
// with parseEventTimestamp where an instant is needed.
struct EventRow
{
    QUuid id;
    QUuid tenantId;
    QString title;
    QString startsAt;
    std::optional<QString> endsAt;
    std::optional<QString> timezone;
    std::optional<QString> location;
    std::optional<QString> venueName;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> eventType;
    std::optional<QString> status; // "planning", "active", "completed", "cancelled"
    std::optional<QString> descriptionShort;
    std::optional<QString> aboutThisEvent;
    std::optional<bool> personalNoteEnabled;
    std::optional<bool> aboutThisEventEnabled;
    std::optional<QString> guestGround;
    std::optional<QString> presentedAs;
    std::optional<qint64> seatedCapacity;
    std::optional<bool> closeRsvpAtCapacity;
    std::optional<bool> collectDietaryRequirements;
    std::optional<bool> collectSeatingPreferences;
    std::optional<bool> enableVipAlerts;
    std::optional<QString> rsvpDeadline;
    std::optional<QString> invitationMediaKind;
    std::optional<QString> invitationMediaPath;
    std::optional<QString> invitationMediaPosterPath;
    std::optional<QString> invitationMediaUrl;
    std::optional<bool> companionsEnabled;
    std::optional<qint64> companionsMax;
    std::optional<QString> companionsMode;
    std::optional<qint64> companionsMaxVip;
    std::optional<QString> reminderMode;
    std::optional<QString> heroImagePath;
    std::optional<QString> stdHeroImagePath;
    std::optional<bool> hideHeroOverlay;
    std::optional<bool> walletPassEnabled; // the one field changed in place
    std::optional<QString> archivedAt;
    std::optional<QString> publishedAt;
    std::optional<QString> cancellationReason;
    std::optional<QString> reportNote;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    static EventRow fromJson(const JsonReader &reader);
    QJsonObject toJson() const;

    // Not cancelled (in any letter case) and started strictly before `now`.
    // A start that does not read as an instant counts as the distant past.
    bool isPast(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    // The end, read only in the form without a fraction of a second.
    std::optional<QDateTime> endDate() const;

    bool operator==(const EventRow &) const = default;
    friend size_t qHash(const EventRow &row, size_t seed = 0) { return event_wire::hashFields(row, seed); }

    template <typename R = EventRow>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"tenant_id", &R::tenantId),
            field(u"title", &R::title),
            field(u"starts_at", &R::startsAt),
            field(u"ends_at", &R::endsAt),
            field(u"timezone", &R::timezone),
            field(u"location", &R::location),
            field(u"venue_name", &R::venueName),
            field(u"address", &R::address),
            field(u"city", &R::city),
            field(u"event_type", &R::eventType),
            field(u"status", &R::status),
            field(u"description_short", &R::descriptionShort),
            field(u"about_this_event", &R::aboutThisEvent),
            field(u"personal_note_enabled", &R::personalNoteEnabled),
            field(u"about_this_event_enabled", &R::aboutThisEventEnabled),
            field(u"guest_ground", &R::guestGround),
            field(u"presented_as", &R::presentedAs),
            field(u"seated_capacity", &R::seatedCapacity),
            field(u"close_rsvp_at_capacity", &R::closeRsvpAtCapacity),
            field(u"collect_dietary_requirements", &R::collectDietaryRequirements),
            field(u"collect_seating_preferences", &R::collectSeatingPreferences),
            field(u"enable_vip_alerts", &R::enableVipAlerts),
            field(u"rsvp_deadline", &R::rsvpDeadline),
            field(u"invitation_media_kind", &R::invitationMediaKind),
            field(u"invitation_media_path", &R::invitationMediaPath),
            field(u"invitation_media_poster_path", &R::invitationMediaPosterPath),
            field(u"invitation_media_url", &R::invitationMediaUrl),
            field(u"companions_enabled", &R::companionsEnabled),
            field(u"companions_max", &R::companionsMax),
            field(u"companions_mode", &R::companionsMode),
            field(u"companions_max_vip", &R::companionsMaxVip),
            field(u"reminder_mode", &R::reminderMode),
            field(u"hero_image_path", &R::heroImagePath),
            field(u"std_hero_image_path", &R::stdHeroImagePath),
            field(u"hide_hero_overlay", &R::hideHeroOverlay),
            field(u"wallet_pass_enabled", &R::walletPassEnabled),
            field(u"archived_at", &R::archivedAt),
            field(u"published_at", &R::publishedAt),
            field(u"cancellation_reason", &R::cancellationReason),
            field(u"report_note", &R::reportNote),
            field(u"created_at", &R::createdAt),
            field(u"updated_at", &R::updatedAt),
        };
    }
};

// The door counters of one event.
struct CheckinSummary
{
    QUuid eventId;
    qint64 totalGuests = 0;
    qint64 checkedInCount = 0;
    std::optional<QString> lastCheckedInAt;

    static CheckinSummary fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const CheckinSummary &) const = default;

    template <typename R = CheckinSummary>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{
            field(u"event_id", &R::eventId),
            field(u"total_guests", &R::totalGuests),
            field(u"checked_in_count", &R::checkedInCount),
            field(u"last_checked_in_at", &R::lastCheckedInAt),
        };
    }
};

} // namespace orvo
