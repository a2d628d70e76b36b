#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// The signed-in workspace a work-calendar window belongs to; one window per route.
struct TovelCalendarRoute
{
    QUuid tenant;
    QUuid actor;

    QJsonObject toJson() const;
    // None for anything but an object with two UUID texts.
    static std::optional<TovelCalendarRoute> fromJson(const QJsonObject &object);

    bool operator==(const TovelCalendarRoute &) const = default;
};

inline size_t qHash(const TovelCalendarRoute &route, size_t seed = 0) noexcept
{
    return qHashMulti(seed, route.tenant, route.actor);
}

// One agenda line of the work calendar, as the main window is asked to open it.
struct WorkCalendarEntry
{
    QString id;
    QString kind;  // event, deadline, production, shoot, brand or talent
    QString title;
    std::optional<QString> productionDay; // the row's "production_day" ("yyyy-MM-dd")

    bool operator==(const WorkCalendarEntry &) const = default;
};

// A signed-in personal workspace the Overview's focused card tracks.
struct FocusedWorkspace
{
    TovelCalendarRoute route;
    bool shared = false;
    qint64 generation = 0;

    bool operator==(const FocusedWorkspace &) const = default;
};

inline size_t qHash(const FocusedWorkspace &workspace, size_t seed = 0) noexcept
{
    return qHashMulti(seed, workspace.route, workspace.shared, workspace.generation);
}

} // namespace orvo
