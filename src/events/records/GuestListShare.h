/*
 * Describes a guest list link and the requests that create, list, revoke and mail one. An event id
 * creates and lists links; afterwards a link is revoked or mailed by its own id, not by its token.
 * The permission and display flags appear in both the create request and the record, under keys
 * that differ by the "p_" prefix. wireFields is where each struct pairs its members with those
 * keys.
 */
#pragma once

#include "events/records/EventWire.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// A personal link through which an outside collaborator works on an event's
// legacy guest list. The record never carries the password itself.
struct GuestListShare
{
    QUuid id;
    QString shareToken;
    std::optional<QString> collaboratorName;
    std::optional<QString> collaboratorEmail;
    // Tells only that a password is set; the text itself appears in CreateGuestListShareParam
    // alone.
    bool hasPassword = false;
    // The permission and display flags start as false, so a default-built record grants and shows
    // nothing.
    bool canAddGuests = false;
    bool requireEmailOnAdd = false;
    bool showExistingEmails = false;
    bool showSeating = false;
    bool showCompanions = false;
    QString status; // "active" while usable
    // Times stay as the text received. Equality therefore compares spelling: the same instant
    // written with "Z" and with "+00:00" makes two records unequal.
    std::optional<QString> expiresAt;
    std::optional<QString> lastAccessedAt;
    qint64 guestCount = 0;
    std::optional<QString> createdAt;

    // The collaborator's name trimmed of blanks, else the e-mail address as
    // stored, else "Untitled link".
    QString displayTitle() const;

    ORVO_EVENT_RECORD_CODING(GuestListShare)
    bool operator==(const GuestListShare &) const = default;
    // Hashing the id alone is enough, since equal records have equal ids. Two states of one link,
    // say with guestCount 3 and 4, share a hash and are told apart by operator==.
    friend size_t qHash(const GuestListShare &share, size_t seed = 0) { return qHash(share.id, seed); }

    template <typename R = GuestListShare>
    static auto wireFields()
    {
        using event_wire::field;
        // A new member needs its own entry here to get a wire key; the defaulted operator== takes
        // it in without one.
        return std::tuple{field(u"id", &R::id),
                          field(u"share_token", &R::shareToken),
                          field(u"collaborator_name", &R::collaboratorName),
                          field(u"collaborator_email", &R::collaboratorEmail),
                          field(u"has_password", &R::hasPassword),
                          field(u"can_add_guests", &R::canAddGuests),
                          field(u"require_email_on_add", &R::requireEmailOnAdd),
                          field(u"show_existing_emails", &R::showExistingEmails),
                          field(u"show_seating", &R::showSeating),
                          field(u"show_companions", &R::showCompanions),
                          field(u"status", &R::status),
                          field(u"expires_at", &R::expiresAt),
                          field(u"last_accessed_at", &R::lastAccessedAt),
                          field(u"guest_count", &R::guestCount),
                          field(u"created_at", &R::createdAt)};
    }
};

// The settings of a new link. The event and the name are plain values, while the e-mail address
// and the password may be absent. A flag left untouched stays off.
struct CreateGuestListShareParam
{
    QUuid pEventId;
    // Not optional, so a missing name can only be expressed as an empty text, which displayTitle
    // later passes over.
    QString pCollaboratorName;
    std::optional<QString> pCollaboratorEmail;
    std::optional<QString> pPassword; // travels only in this request
    bool pCanAddGuests = false;
    bool pRequireEmailOnAdd = false;
    bool pShowExistingEmails = false;
    bool pShowSeating = false;
    bool pShowCompanions = false;

    ORVO_EVENT_PARAM_CODING(CreateGuestListShareParam)

    template <typename R = CreateGuestListShareParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId),
                          field(u"p_collaborator_name", &R::pCollaboratorName),
                          field(u"p_collaborator_email", &R::pCollaboratorEmail),
                          field(u"p_password", &R::pPassword),
                          field(u"p_can_add_guests", &R::pCanAddGuests),
                          field(u"p_require_email_on_add", &R::pRequireEmailOnAdd),
                          field(u"p_show_existing_emails", &R::pShowExistingEmails),
                          field(u"p_show_seating", &R::pShowSeating),
                          field(u"p_show_companions", &R::pShowCompanions)};
    }
};

// Asks by event, so one request covers the links of one event.
struct ListGuestListSharesParam
{
    QUuid pEventId;

    ORVO_EVENT_PARAM_CODING(ListGuestListSharesParam)

    template <typename R = ListGuestListSharesParam>
    static auto wireFields()
    {
        // A tuple even for a single field, so that this struct has the same shape as those with
        // several.
        return std::tuple{event_wire::field(u"p_event_id", &R::pEventId)};
    }
};

// Takes the id of a GuestListShare record; neither the event nor the token is part of the request.
struct RevokeGuestListShareParam
{
    QUuid pShareId;

    ORVO_EVENT_PARAM_CODING(RevokeGuestListShareParam)

    template <typename R = RevokeGuestListShareParam>
    static auto wireFields()
    {
        return std::tuple{event_wire::field(u"p_share_id", &R::pShareId)};
    }
};

// The body of the function that mails the link; its key has no "p_" prefix.
struct SendGuestListShareParam
{
    // The same id that RevokeGuestListShareParam sends, under "share_id" instead of "p_share_id";
    // the two keys are not interchangeable.
    QUuid shareId;

    ORVO_EVENT_PARAM_CODING(SendGuestListShareParam)

    template <typename R = SendGuestListShareParam>
    static auto wireFields() { return std::tuple{event_wire::field(u"share_id", &R::shareId)}; }
};

} // namespace orvo
