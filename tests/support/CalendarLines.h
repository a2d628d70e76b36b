#pragma once

#include "appstate/TovelCalendarRoute.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvo::test {

// A work-calendar line of the kind named as the shell's tables name it
// ("event", "deadline", "production", "shoot", "brand", "talent").
inline WorkCalendarEntry calendarLine(const QString &kind, QUuid id = QUuid::createUuid(),
                                      std::optional<QString> productionDay = std::nullopt)
{
    using Role = WorkCalendarEntry::Role;
    const Role role = kind == QLatin1String("deadline")     ? Role::deadline
                    : kind == QLatin1String("production") ? Role::production
                    : kind == QLatin1String("shoot")      ? Role::shoot
                    : kind == QLatin1String("brand")      ? Role::brand
                    : kind == QLatin1String("talent")     ? Role::talent
                                                          : Role::event;
    WorkCalendarEntry line;
    line.row.id = id;
    line.row.productionDay = std::move(productionDay);
    line.role = role;
    return line;
}

} // namespace orvo::test
