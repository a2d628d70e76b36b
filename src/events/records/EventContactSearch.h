#pragma once

#include "events/records/LegacyEventGuest.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

// One hit of the combined search over members and workspace contacts.
struct EventContactResult
{
    QString kind; // "member"; anything else is a workspace contact
    std::optional<QUuid> memberId;
    std::optional<QUuid> contactId;
    std::optional<QString> displayName;
    std::optional<QString> email;
    std::optional<QString> primaryEmail;
    std::optional<QString> organization;
    std::optional<QString> avatarUrl;
    std::optional<bool> isVip;
    std::optional<QString> talentType;
    bool alreadyAdded = false;
    std::optional<bool> hasEmail;
    std::optional<QList<ContactEmailOption>> emails;

    // "m-<member id>" for a member hit (kind exactly "member"), else
    // "l-<contact id>"; the prefix alone when the id is absent.
    QString id() const;

    ORVO_EVENT_RECORD_CODING(EventContactResult)
    bool operator==(const EventContactResult &) const = default;
    friend size_t qHash(const EventContactResult &hit, size_t seed = 0) { return event_wire::hashFields(hit, seed); }

    template <typename R = EventContactResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{
            field(u"kind", &R::kind),
            field(u"member_id", &R::memberId),
            field(u"contact_id", &R::contactId),
            field(u"display_name", &R::displayName),
            field(u"email", &R::email),
            field(u"primary_email", &R::primaryEmail),
            field(u"organization", &R::organization),
            field(u"avatar_url", &R::avatarUrl),
            field(u"is_vip", &R::isVip),
            field(u"talent_type", &R::talentType),
            field(u"already_added", &R::alreadyAdded),
            field(u"has_email", &R::hasEmail),
            field(u"emails", &R::emails),
        };
    }
};

// One workspace contact found for an event. `alreadyAdded` is set in place
// once the contact has been added, so the list shows it without a new search.
struct LegacyContactSearchResult
{
    QUuid id;
    std::optional<QString> displayName;
    std::optional<QString> primaryEmail;
    std::optional<QString> organization;
    std::optional<QString> avatarUrl;
    std::optional<bool> isVip;
    std::optional<QString> talentType;
    bool alreadyAdded = false;
    std::optional<bool> hasEmail;
    std::optional<QList<ContactEmailOption>> emails;

    ORVO_EVENT_RECORD_CODING(LegacyContactSearchResult)
    bool operator==(const LegacyContactSearchResult &) const = default;
    friend size_t qHash(const LegacyContactSearchResult &hit, size_t seed = 0)
    {
        return event_wire::hashFields(hit, seed);
    }

    template <typename R = LegacyContactSearchResult>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"display_name", &R::displayName),
            field(u"primary_email", &R::primaryEmail),
            field(u"organization", &R::organization),
            field(u"avatar_url", &R::avatarUrl),
            field(u"is_vip", &R::isVip),
            field(u"talent_type", &R::talentType),
            field(u"already_added", &R::alreadyAdded),
            field(u"has_email", &R::hasEmail),
            field(u"emails", &R::emails),
        };
    }
};

// The RSVP counters of one event.
struct OverviewRsvpCounts
{
    QUuid eventId;
    qint64 confirmed = 0;
    qint64 unanswered = 0;

    // The first row, or zero counters for the event asked about.
    static OverviewRsvpCounts firstOrZero(const QList<OverviewRsvpCounts> &rows, const QUuid &eventId);

    ORVO_EVENT_RECORD_CODING(OverviewRsvpCounts)
    bool operator==(const OverviewRsvpCounts &) const = default;

    template <typename R = OverviewRsvpCounts>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"event_id", &R::eventId), field(u"confirmed", &R::confirmed),
                          field(u"unanswered", &R::unanswered)};
    }
};

struct SearchEventContactsParam
{
    QUuid pEventId;
    std::optional<QString> pQuery; // trimmed; absent when nothing remains
    std::optional<QString> pKind;  // "member" or "legacy"; absent for both
    qint64 pLimit = 0;
    qint64 pOffset = 0;

    ORVO_EVENT_PARAM_CODING(SearchEventContactsParam)

    template <typename R = SearchEventContactsParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_query", &R::pQuery),
                          field(u"p_kind", &R::pKind), field(u"p_limit", &R::pLimit),
                          field(u"p_offset", &R::pOffset)};
    }
};

struct AddLegacyGuestParam
{
    QUuid pEventId;
    QUuid pLegacyContactId;
    std::optional<QString> pInviteEmail;

    ORVO_EVENT_PARAM_CODING(AddLegacyGuestParam)

    template <typename R = AddLegacyGuestParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_event_id", &R::pEventId), field(u"p_legacy_contact_id", &R::pLegacyContactId),
                          field(u"p_invite_email", &R::pInviteEmail)};
    }
};

struct SetLegacyGuestInviteEmailParam
{
    QUuid pLegacyGuestId;
    std::optional<QString> pInviteEmail;

    ORVO_EVENT_PARAM_CODING(SetLegacyGuestInviteEmailParam)

    template <typename R = SetLegacyGuestInviteEmailParam>
    static auto wireFields()
    {
        using event_wire::field;
        return std::tuple{field(u"p_legacy_guest_id", &R::pLegacyGuestId),
                          field(u"p_invite_email", &R::pInviteEmail)};
    }
};

} // namespace orvo
