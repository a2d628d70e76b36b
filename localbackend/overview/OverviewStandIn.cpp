#include "localbackend/overview/OverviewStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>
#include <QUuid>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

struct LayoutCaller
{
    QString tenant;
    QString user;
};

std::optional<LayoutCaller> layoutCallerOf(RestService *rest, const RpcCall &call)
{
    if (!rest || !call.claims)
        return std::nullopt;
    const std::optional<QString> tenant = rest->workspaceFor(call.claims);
    const QString user = call.claims->value(QStringLiteral("sub")).toString();
    if (!tenant || user.isEmpty())
        return std::nullopt;
    return LayoutCaller{tenant->toLower(), user.toLower()};
}

QJsonObject starterWidget(const char *type, const char *size, int order, const char *region, qint64 offset,
                   QJsonObject config = {})
{
    config.insert(QStringLiteral("unit_offset"), QString::number(offset));
    return QJsonObject{{"instance", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                       {"type", QString::fromLatin1(type)},
                       {"size", QString::fromLatin1(size)},
                       {"order", order},
                       {"region", QString::fromLatin1(region)},
                       {"config", config}};
}

bool isLayoutDocument(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    const QJsonValue version = object.value(QLatin1String("version"));
    return version.isDouble() && version.toDouble() == double(version.toInteger())
        && object.value(QLatin1String("widgets")).isArray();
}

} // namespace

QString OverviewStandIn::layoutKey(const QString &tenant, const QString &user)
{
    return tenant.toLower() + QLatin1Char(':') + user.toLower();
}

QJsonObject OverviewStandIn::starterLayout(bool withDesk)
{
    const QJsonArray widgets{
        starterWidget("utility.worldClocks", "m", 0, "lead", 0),
        starterWidget("utility.seasonCalendar", "s", 1, "trail", 0),
        starterWidget("events.rsvp", "s", 2, "trail", 1, QJsonObject{{"event_id", "focus"}}),
    };
    QJsonObject layout{{"version", withDesk ? 2 : 1}, {"widgets", widgets}};
    if (withDesk)
        layout.insert(QStringLiteral("desk"),
                      QJsonObject{{"cards", QJsonArray{"events", "work_calendar"}}, {"preset", "starter"}});
    return layout;
}

int OverviewStandIn::writesOf(const QString &tenant, const QString &user) const
{
    return writes.value(layoutKey(tenant, user));
}

QJsonObject OverviewStandIn::layoutOf(const QString &tenant, const QString &user) const
{
    return layouts.value(layoutKey(tenant, user));
}

QJsonObject OverviewStandIn::saveState() const
{
    QJsonObject counts;
    for (auto it = writes.begin(); it != writes.end(); ++it)
        counts.insert(it.key(), it.value());
    QJsonObject linked;
    for (auto it = linkedContacts.begin(); it != linkedContacts.end(); ++it)
        linked.insert(it.key(), it.value());
    return QJsonObject{{"layouts", kept(layouts)}, {"writes", counts}, {"linked", linked}};
}

void OverviewStandIn::restoreState(const QJsonObject &state)
{
    takeBack(state.value(QLatin1String("layouts")), layouts);
    writes.clear();
    const QJsonObject counts = state.value(QLatin1String("writes")).toObject();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        writes.insert(it.key(), it.value().toInt());
    linkedContacts.clear();
    const QJsonObject linked = state.value(QLatin1String("linked")).toObject();
    for (auto it = linked.begin(); it != linked.end(); ++it)
        linkedContacts.insert(it.key(), it.value().toInt());
}

void OverviewStandIn::install(LocalBackend &backend, const std::shared_ptr<OverviewStandIn> &s)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    s->m_rest = rest;
    keepArea(*rest, s, QString::fromLatin1(kKeptAreaName));

    const auto withCaller = [rest](const QString &name, auto body) {
        return [rest, name, body](OverviewStandIn &area, const RpcCall &call) -> RpcResult {
            const std::optional<LayoutCaller> caller = layoutCallerOf(rest, call);
            if (!caller)
                return refused(QStringLiteral("function ") + name);
            return body(area, call, layoutKey(caller->tenant, caller->user));
        };
    };
    const auto writer = [](auto apply) {
        return [apply](OverviewStandIn &area, const RpcCall &call, const QString &key) -> RpcResult {
            if (!area.canWrite)
                return refused(QStringLiteral("function ") + call.name);
            return apply(area, call, key);
        };
    };

    const QString get = QStringLiteral("orvo_tovel_get_overview_desk");
    setProcedure(*rest, s, get, {}, {}, withCaller(get, [](OverviewStandIn &area, const RpcCall &, const QString &key) {
                     // The starter is kept at its first read, so that reads agree until a save.
                     auto it = area.layouts.find(key);
                     if (it == area.layouts.end())
                         it = area.layouts.insert(key, starterLayout());
                     return RpcResult::value(*it);
                 }));
    const QString set = QStringLiteral("orvo_tovel_set_overview_desk");
    setProcedure(*rest, s, set, {QStringLiteral("p_layout")}, {},
                 withCaller(set, writer([](OverviewStandIn &area, const RpcCall &call, const QString &key) {
                     const QJsonValue layout = call.params.value(QLatin1String("p_layout"));
                     if (!isLayoutDocument(layout))
                         return invalid(QStringLiteral("p_layout is not an Overview layout"));
                     area.layouts.insert(key, layout.toObject());
                     ++area.writes[key];
                     return RpcResult::value(layout);
                 })));
    for (const bool withDesk : {true, false}) {
        const QString name = withDesk ? QStringLiteral("orvo_tovel_reset_overview_desk")
                                      : QStringLiteral("orvo_tovel_reset_overview_layout");
        setProcedure(*rest, s, name, {}, {},
                     withCaller(name, writer([withDesk](OverviewStandIn &area, const RpcCall &, const QString &key) {
                         const QJsonObject layout = starterLayout(withDesk);
                         area.layouts.insert(key, layout);
                         ++area.writes[key];
                         return RpcResult::value(layout);
                     })));
    }
    const QString linked = QStringLiteral("orvo_tovel_linked_contacts_count");
    setProcedure(*rest, s, linked, {}, {}, [rest, linked](OverviewStandIn &area, const RpcCall &call) {
        const std::optional<LayoutCaller> caller = layoutCallerOf(rest, call);
        if (!caller)
            return refused(QStringLiteral("function ") + linked);
        return RpcResult::value(QJsonArray{QJsonObject{{"count", area.linkedContacts.value(caller->tenant)}}});
    });
}

} // namespace orvo::localbackend
