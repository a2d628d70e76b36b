#pragma once

#include "events/views/EventsViewsTestSupport.h"

#include "events/views/door/DoorModeModel.h"

#include <QJsonArray>

namespace orvo::test {

// The events store over an events area of the test's own, with helpers
// that put guests of each kind on an event.
class DoorTest : public EventsStateTest
{
protected:
    // A legacy guest made from a new contact; answers its id.
    QUuid addLegacyGuest(const QUuid &eventId, const QString &name, const QJsonObject &extra = {})
    {
        QJsonObject contact{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                            {QStringLiteral("tenant_id"), uuidText(events->tenant())},
                            {QStringLiteral("display_name"), name},
                            {QStringLiteral("primary_email"), QStringLiteral("contact@example.test")},
                            {QStringLiteral("is_vip"), false},
                            {QStringLiteral("directory_status"), QStringLiteral("active")}};
        for (const char *key : {"directory_status", "is_vip"}) {
            if (extra.contains(QLatin1String(key)))
                contact.insert(QLatin1String(key), extra.value(QLatin1String(key)));
        }
        events->contacts.append(contact);
        const QJsonObject guest = localbackend::events_standin_detail::addLegacyContactGuest(
            *events, uuidText(eventId), contact, std::nullopt);
        const QUuid id(guest.value(QStringLiteral("id")).toString());
        if (!extra.isEmpty()) {
            localbackend::EventsStandIn::LegacyGuestAt at = events->legacyGuest(uuidText(id));
            for (auto it = extra.begin(); it != extra.end(); ++it)
                at.row->insert(it.key(), it.value());
        }
        return id;
    }

    // An event whose guests may bring one companion (two for VIPs).
    QUuid addCompanionEvent(const QString &title, const QJsonObject &extra = {})
    {
        QJsonObject settings{{QStringLiteral("companions_enabled"), true},
                             {QStringLiteral("companions_max"), 2},
                             {QStringLiteral("companions_max_vip"), 3},
                             {QStringLiteral("collect_dietary_requirements"), true}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            settings.insert(it.key(), it.value());
        return addEvent(title, QStringLiteral("party"), settings);
    }

    std::optional<DoorAttendee> attendeeNamed(const QString &name) const
    {
        for (const DoorAttendee &row : store->doorAttendees()) {
            if (row.displayName == name)
                return row;
        }
        return std::nullopt;
    }
};

} // namespace orvo::test
