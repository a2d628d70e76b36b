#pragma once

#include "platform/json/WireField.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class JsonReader;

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

// One dated record as the calendar's procedures answer it (an event, a call
// sheet, a shoot day or a lead follow-up). Day texts are kept as received:
// they place a row only when they equal a day key exactly.
struct WorkCalendarRow
{
    QUuid id;
    QString title;
    std::optional<QString> status;
    std::optional<QString> zone; // the record's own zone, shown only
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;
    std::optional<QDateTime> deadline;
    std::optional<QString> productionDay;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> dueDate;
    std::optional<QString> subject;
    std::optional<QString> nextAction;
    std::optional<QList<QString>> issueNames;
    std::optional<QUuid> callSheetId;

    static WorkCalendarRow fromJson(const JsonReader &reader);
    bool operator==(const WorkCalendarRow &) const = default;

    template <typename R = WorkCalendarRow>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"title", &R::title),
            field(u"status", &R::status),
            field(u"zone", &R::zone),
            field(u"starts_at", &R::startsAt),
            field(u"ends_at", &R::endsAt),
            field(u"deadline", &R::deadline),
            field(u"production_day", &R::productionDay),
            field(u"updated_at", &R::updatedAt),
            field(u"due_date", &R::dueDate),
            field(u"subject", &R::subject),
            field(u"next_action", &R::nextAction),
            field(u"issue_names", &R::issueNames),
            field(u"call_sheet_id", &R::callSheetId),
        };
    }
};

// One agenda line: a row placed on one day (0 = Monday) of one week, as the
// main window is asked to open it.
struct WorkCalendarEntry
{
    // In this order; the label orders lines of equal time and title.
    enum class Role { event, deadline, production, shoot, brand, talent };

    // One record can give several lines in a week, each its own identity.
    struct ID
    {
        QUuid record;
        Role role = Role::event;
        int day = 0;

        bool operator==(const ID &) const = default;
    };

    WorkCalendarRow row;
    Role role = Role::event;
    int day = 0;
    std::optional<QDateTime> instant; // the start (event) or the deadline; none for a day

    ID id() const { return {row.id, role, day}; }
    // "Event", "RSVP deadline", "Call Sheet", "Shoot day", "Brand follow-up", "Talent follow-up".
    static QString roleLabel(Role role);

    bool operator==(const WorkCalendarEntry &) const = default;
};

inline size_t qHash(const WorkCalendarEntry::ID &id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, id.record, WorkCalendarEntry::roleLabel(id.role), id.day);
}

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
