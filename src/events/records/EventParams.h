#pragma once

#include "events/records/EventWire.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <optional>
#include <string>
#include <tuple>

namespace orvo {

// Ids of parameter records are held as QUuid and always written as upper-case
// hyphenated text.

// The body of the create-event procedure, which answers the new id.
struct CreateEventParams
{
    CreateEventParams() = default;
    CreateEventParams(QString title, QString startsAt)
        : pTitle(std::move(title))
        , pStartsAt(std::move(startsAt))
    {
    }

    QString pTitle;
    QString pStartsAt; // internet date-time in UTC, e.g. 2025-06-12T18:00:00Z
    std::optional<QString> pLocation;
    std::optional<QString> pHeroImagePath;
    std::optional<QString> pVenueName;
    std::optional<QString> pAddress;
    std::optional<QString> pCity;
    std::optional<QString> pEndsAt;
    QString pTimezone;
    QString pEventType;
    QString pStatus;
    std::optional<QString> pDescriptionShort;
    std::optional<QString> pAboutThisEvent;
    bool pPersonalNoteEnabled = false;
    bool pAboutThisEventEnabled = false;
    QString pGuestGround;
    QString pPresentedAs;
    qint64 pSeatedCapacity = 0;
    bool pCloseRsvpAtCapacity = false;
    bool pCollectDietaryRequirements = false;
    bool pCollectSeatingPreferences = false;
    bool pEnableVipAlerts = false;
    std::optional<QString> pRsvpDeadline;
    QString pInvitationMediaKind;
    std::optional<QString> pInvitationMediaPath;
    std::optional<QString> pInvitationMediaUrl;
    bool pCompanionsEnabled = false;
    qint64 pCompanionsMax = 0;
    QString pCompanionsMode;
    qint64 pCompanionsMaxVip = 0;
    QString pReminderMode;
    bool pHideHeroOverlay = false;

    ORVO_EVENT_PARAM_CODING(CreateEventParams)

    template <typename R = CreateEventParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{
            field(u"p_title", &R::pTitle),
            field(u"p_starts_at", &R::pStartsAt),
            field(u"p_location", &R::pLocation),
            field(u"p_hero_image_path", &R::pHeroImagePath),
            field(u"p_venue_name", &R::pVenueName),
            field(u"p_address", &R::pAddress),
            field(u"p_city", &R::pCity),
            field(u"p_ends_at", &R::pEndsAt),
            field(u"p_timezone", &R::pTimezone),
            field(u"p_event_type", &R::pEventType),
            field(u"p_status", &R::pStatus),
            field(u"p_description_short", &R::pDescriptionShort),
            field(u"p_about_this_event", &R::pAboutThisEvent),
            field(u"p_personal_note_enabled", &R::pPersonalNoteEnabled),
            field(u"p_about_this_event_enabled", &R::pAboutThisEventEnabled),
            field(u"p_guest_ground", &R::pGuestGround),
            field(u"p_presented_as", &R::pPresentedAs),
            field(u"p_seated_capacity", &R::pSeatedCapacity),
            field(u"p_close_rsvp_at_capacity", &R::pCloseRsvpAtCapacity),
            field(u"p_collect_dietary_requirements", &R::pCollectDietaryRequirements),
            field(u"p_collect_seating_preferences", &R::pCollectSeatingPreferences),
            field(u"p_enable_vip_alerts", &R::pEnableVipAlerts),
            field(u"p_rsvp_deadline", &R::pRsvpDeadline),
            field(u"p_invitation_media_kind", &R::pInvitationMediaKind),
            field(u"p_invitation_media_path", &R::pInvitationMediaPath),
            field(u"p_invitation_media_url", &R::pInvitationMediaUrl),
            field(u"p_companions_enabled", &R::pCompanionsEnabled),
            field(u"p_companions_max", &R::pCompanionsMax),
            field(u"p_companions_mode", &R::pCompanionsMode),
            field(u"p_companions_max_vip", &R::pCompanionsMaxVip),
            field(u"p_reminder_mode", &R::pReminderMode),
            field(u"p_hide_hero_overlay", &R::pHideHeroOverlay),
        };
    }
};

// A partial update: every member but the event id is written only when set,
// and the procedure leaves the columns of the missing keys unchanged.
struct UpdateEventParams
{
    UpdateEventParams() = default;
    explicit UpdateEventParams(QUuid eventId)
        : pEventId(eventId)
    {
    }

    QUuid pEventId;
    std::optional<QString> pTitle;
    std::optional<QString> pStartsAt;
    std::optional<QString> pEndsAt;
    std::optional<QString> pTimezone;
    std::optional<QString> pLocation;
    std::optional<QString> pVenueName;
    std::optional<QString> pAddress;
    std::optional<QString> pCity;
    std::optional<QString> pEventType;
    std::optional<QString> pDescriptionShort;
    std::optional<QString> pAboutThisEvent;
    std::optional<bool> pPersonalNoteEnabled;
    std::optional<bool> pAboutThisEventEnabled;
    std::optional<QString> pGuestGround;
    std::optional<QString> pPresentedAs;
    std::optional<qint64> pSeatedCapacity;
    std::optional<bool> pCloseRsvpAtCapacity;
    std::optional<QString> pRsvpDeadline;
    std::optional<bool> pCollectDietaryRequirements;
    std::optional<bool> pCollectSeatingPreferences;
    std::optional<bool> pEnableVipAlerts;
    std::optional<bool> pCompanionsEnabled;
    std::optional<qint64> pCompanionsMax;
    std::optional<QString> pCompanionsMode;
    std::optional<qint64> pCompanionsMaxVip;
    std::optional<QString> pReminderMode;
    std::optional<bool> pHideHeroOverlay;
    std::optional<QString> pHeroImagePath;
    std::optional<QString> pInvitationMediaKind;
    std::optional<QString> pInvitationMediaPath;
    std::optional<QString> pInvitationMediaUrl;
    std::optional<QString> pInvitationMediaPosterPath;
    // Wire keys sent as JSON null: columns the operator emptied, which the
    // procedure clears (a missing key keeps its column). A key set above as
    // well is sent with its value.
    QStringList clearedKeys;

    QJsonObject toJson() const;

    // Whether an event's row (as its record encodes it) holds the value an
    // update sends under `key`, as it sends it: times as instants, numbers
    // by value, texts exactly, a null as an empty column.
    static bool rowHolds(const QJsonObject &row, const QString &key, const QJsonValue &value);
    // Whether the row holds every value this update sends.
    bool heldBy(const QJsonObject &row) const;
    // This update without the keys whose value the row already holds, so a
    // save sends only what the operator changed.
    UpdateEventParams withoutHeld(const QJsonObject &row) const;

    template <typename R = UpdateEventParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{
            field(u"p_event_id", &R::pEventId),
            field(u"p_title", &R::pTitle),
            field(u"p_starts_at", &R::pStartsAt),
            field(u"p_ends_at", &R::pEndsAt),
            field(u"p_timezone", &R::pTimezone),
            field(u"p_location", &R::pLocation),
            field(u"p_venue_name", &R::pVenueName),
            field(u"p_address", &R::pAddress),
            field(u"p_city", &R::pCity),
            field(u"p_event_type", &R::pEventType),
            field(u"p_description_short", &R::pDescriptionShort),
            field(u"p_about_this_event", &R::pAboutThisEvent),
            field(u"p_personal_note_enabled", &R::pPersonalNoteEnabled),
            field(u"p_about_this_event_enabled", &R::pAboutThisEventEnabled),
            field(u"p_guest_ground", &R::pGuestGround),
            field(u"p_presented_as", &R::pPresentedAs),
            field(u"p_seated_capacity", &R::pSeatedCapacity),
            field(u"p_close_rsvp_at_capacity", &R::pCloseRsvpAtCapacity),
            field(u"p_rsvp_deadline", &R::pRsvpDeadline),
            field(u"p_collect_dietary_requirements", &R::pCollectDietaryRequirements),
            field(u"p_collect_seating_preferences", &R::pCollectSeatingPreferences),
            field(u"p_enable_vip_alerts", &R::pEnableVipAlerts),
            field(u"p_companions_enabled", &R::pCompanionsEnabled),
            field(u"p_companions_max", &R::pCompanionsMax),
            field(u"p_companions_mode", &R::pCompanionsMode),
            field(u"p_companions_max_vip", &R::pCompanionsMaxVip),
            field(u"p_reminder_mode", &R::pReminderMode),
            field(u"p_hide_hero_overlay", &R::pHideHeroOverlay),
            field(u"p_hero_image_path", &R::pHeroImagePath),
            field(u"p_invitation_media_kind", &R::pInvitationMediaKind),
            field(u"p_invitation_media_path", &R::pInvitationMediaPath),
            field(u"p_invitation_media_url", &R::pInvitationMediaUrl),
            field(u"p_invitation_media_poster_path", &R::pInvitationMediaPosterPath),
        };
    }
};

struct SetEventStatusParams
{
    QUuid pEventId;
    QString pStatus;
    std::optional<QString> pCancellationReason; // only when cancelling

    ORVO_EVENT_PARAM_CODING(SetEventStatusParams)

    template <typename R = SetEventStatusParams>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{
            field(u"p_event_id", &R::pEventId),
            field(u"p_status", &R::pStatus),
            field(u"p_cancellation_reason", &R::pCancellationReason),
        };
    }
};

// One row of the status procedure's answer.
struct SetEventStatusResult
{
    bool success = false;
    std::optional<QString> message; // a server code or text on failure

    ORVO_EVENT_RECORD_CODING(SetEventStatusResult)

    template <typename R = SetEventStatusResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"success", &R::success), field(u"message", &R::message)};
    }
};

// The failure of a status change; its message is what the operator sees.
class EventStatusError : public std::exception
{
public:
    explicit EventStatusError(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

    // The text shown for a failed row's code: the known codes have their own
    // wording (exact, case-sensitive match); any other text is shown as is.
    static QString messageForCode(const std::optional<QString> &code);

private:
    QString m_message;
    std::string m_what;
};

// Reads the status procedure's answer: an empty answer or a first row
// without success throws EventStatusError; rows after the first are ignored.
void requireEventStatusChanged(const QList<SetEventStatusResult> &rows);

// The one-key record that names an event to the many procedures that need
// nothing else.
struct EventIdParam
{
    QUuid pEventId;

    ORVO_EVENT_PARAM_CODING(EventIdParam)

    template <typename R = EventIdParam>
    static auto wireFields() { return std::tuple{event_wire::field(u"p_event_id", &R::pEventId)}; }
};

} // namespace orvo
