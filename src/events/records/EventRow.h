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

    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{
            field(u"id", &EventRow::id),
            field(u"tenant_id", &EventRow::tenantId),
            field(u"title", &EventRow::title),
            field(u"starts_at", &EventRow::startsAt),
            field(u"ends_at", &EventRow::endsAt),
            field(u"timezone", &EventRow::timezone),
            field(u"location", &EventRow::location),
            field(u"venue_name", &EventRow::venueName),
            field(u"address", &EventRow::address),
            field(u"city", &EventRow::city),
            field(u"event_type", &EventRow::eventType),
            field(u"status", &EventRow::status),
            field(u"description_short", &EventRow::descriptionShort),
            field(u"about_this_event", &EventRow::aboutThisEvent),
            field(u"personal_note_enabled", &EventRow::personalNoteEnabled),
            field(u"about_this_event_enabled", &EventRow::aboutThisEventEnabled),
            field(u"guest_ground", &EventRow::guestGround),
            field(u"presented_as", &EventRow::presentedAs),
            field(u"seated_capacity", &EventRow::seatedCapacity),
            field(u"close_rsvp_at_capacity", &EventRow::closeRsvpAtCapacity),
            field(u"collect_dietary_requirements", &EventRow::collectDietaryRequirements),
            field(u"collect_seating_preferences", &EventRow::collectSeatingPreferences),
            field(u"enable_vip_alerts", &EventRow::enableVipAlerts),
            field(u"rsvp_deadline", &EventRow::rsvpDeadline),
            field(u"invitation_media_kind", &EventRow::invitationMediaKind),
            field(u"invitation_media_path", &EventRow::invitationMediaPath),
            field(u"invitation_media_poster_path", &EventRow::invitationMediaPosterPath),
            field(u"invitation_media_url", &EventRow::invitationMediaUrl),
            field(u"companions_enabled", &EventRow::companionsEnabled),
            field(u"companions_max", &EventRow::companionsMax),
            field(u"companions_mode", &EventRow::companionsMode),
            field(u"companions_max_vip", &EventRow::companionsMaxVip),
            field(u"reminder_mode", &EventRow::reminderMode),
            field(u"hero_image_path", &EventRow::heroImagePath),
            field(u"std_hero_image_path", &EventRow::stdHeroImagePath),
            field(u"hide_hero_overlay", &EventRow::hideHeroOverlay),
            field(u"wallet_pass_enabled", &EventRow::walletPassEnabled),
            field(u"archived_at", &EventRow::archivedAt),
            field(u"published_at", &EventRow::publishedAt),
            field(u"cancellation_reason", &EventRow::cancellationReason),
            field(u"report_note", &EventRow::reportNote),
            field(u"created_at", &EventRow::createdAt),
            field(u"updated_at", &EventRow::updatedAt),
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

    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{
            field(u"event_id", &CheckinSummary::eventId),
            field(u"total_guests", &CheckinSummary::totalGuests),
            field(u"checked_in_count", &CheckinSummary::checkedInCount),
            field(u"last_checked_in_at", &CheckinSummary::lastCheckedInAt),
        };
    }
};

} // namespace orvo
