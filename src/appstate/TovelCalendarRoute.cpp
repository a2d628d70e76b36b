#include "appstate/TovelCalendarRoute.h"

#include "platform/json/UuidText.h"

#include <QJsonValue>

namespace orvo {

QJsonObject TovelCalendarRoute::toJson() const
{
    return {{QStringLiteral("tenant"), uuidText(tenant)}, {QStringLiteral("actor"), uuidText(actor)}};
}

std::optional<TovelCalendarRoute> TovelCalendarRoute::fromJson(const QJsonObject &object)
{
    const std::optional<QUuid> tenant = parseUuidText(object.value(QStringLiteral("tenant")).toString());
    const std::optional<QUuid> actor = parseUuidText(object.value(QStringLiteral("actor")).toString());
    if (!tenant || !actor)
        return std::nullopt;
    return TovelCalendarRoute{*tenant, *actor};
}

} // namespace orvo
