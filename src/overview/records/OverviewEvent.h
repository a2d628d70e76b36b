#pragma once

#include "platform/json/OptionalText.h"
#include "platform/json/WireField.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;

// One event as the Overview shows it. The guest count comes from the
// check-in totals, never from the event row.
struct OverviewEvent
{
    QUuid id;
    std::optional<QString> title;
    std::optional<QString> startsAt;
    std::optional<QString> endsAt;
    std::optional<QString> timezone;
    std::optional<QString> venueName;
    std::optional<QString> city;
    std::optional<QString> status;
    std::optional<qint64> guestCount;

    // The start and end as instants: ISO 8601 with or without fractions and
    // with a zone; anything else is no instant.
    std::optional<QDateTime> startInstant() const;
    std::optional<QDateTime> endInstant() const;
    // Active and started, and not yet ended; an open-ended event until the
    // midnight that ends its start's day in its own zone.
    bool isLive(const QDateTime &now) const;
    // Active, not live, and starting later.
    bool isUpcomingActive(const QDateTime &now) const;

    bool operator==(const OverviewEvent &) const = default;

    template <typename R = OverviewEvent>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),         field(u"title", &R::title),       field(u"city", &R::city),
                          field(u"status", &R::status), field(u"timezone", &R::timezone), field(u"starts_at", &R::startsAt),
                          field(u"ends_at", &R::endsAt), field(u"venue_name", &R::venueName)};
    }
};

// The console's focused event: on now, or next; empty when neither.
struct OverviewNightDeck
{
    std::optional<OverviewEvent> focus;
    // Up to two further upcoming active events, earliest first.
    QList<OverviewEvent> siblings;

    static const OverviewNightDeck &empty();
    bool isEmpty() const { return !focus; }
    // From the live list and the next list (earliest first) at the load's instant.
    static OverviewNightDeck build(const QList<OverviewEvent> &live, const QList<OverviewEvent> &next,
                                   const QDateTime &now);
    // The events card's list: live first, then upcoming by start, then past
    // drafts; each event once, at most three.
    QList<OverviewEvent> cardEvents(const QList<OverviewEvent> &drafts, const QDateTime &now) const;

    bool operator==(const OverviewNightDeck &) const = default;
};

// The most recently started first; equal starts by id text.
bool liveEventOrder(const OverviewEvent &a, const OverviewEvent &b);

} // namespace orvo
