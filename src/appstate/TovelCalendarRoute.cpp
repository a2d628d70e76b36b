/*
 * Converts a calendar route to and from JSON, defines the decoding of calendar rows and names the
 * roles of agenda lines. A route is written as two UUID texts and read back only when both parse.
 */
#include "appstate/TovelCalendarRoute.h"

#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"

#include <QJsonValue>

namespace orvo {

QJsonObject TovelCalendarRoute::toJson() const
{
    return {{QStringLiteral("tenant"), uuidText(tenant)}, {QStringLiteral("actor"), uuidText(actor)}};
}

std::optional<TovelCalendarRoute> TovelCalendarRoute::fromJson(const QJsonObject &object)
{
    // A missing or non-text value reads as an empty string, so it meets the same parse check as a
    // malformed id.
    const std::optional<QUuid> tenant = parseUuidText(object.value(QStringLiteral("tenant")).toString());
    const std::optional<QUuid> actor = parseUuidText(object.value(QStringLiteral("actor")).toString());
    if (!tenant || !actor)
        return std::nullopt;
    return TovelCalendarRoute{*tenant, *actor};
}

ORVO_WIRE_DEFINE_DECODING(WorkCalendarRow)

QString WorkCalendarEntry::roleLabel(Role role)
{
    // The labels also feed qHash for an entry's ID, so changing one changes hashes too.
    switch (role) {
    case Role::event:
        return QStringLiteral("Event");
    case Role::deadline:
        return QStringLiteral("RSVP deadline");
    case Role::production:
        return QStringLiteral("Call Sheet");
    case Role::shoot:
        return QStringLiteral("Shoot day");
    case Role::brand:
        return QStringLiteral("Brand follow-up");
    case Role::talent:
        return QStringLiteral("Talent follow-up");
    }
    return QString();
}

} // namespace orvo
