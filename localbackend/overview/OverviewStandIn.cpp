/*
 * Holds one workspace's Overview layouts in memory and answers the procedures that read, save and
 * reset them, along with the focus lists and a linked contact count. Calls about layouts and focus
 * lists first pass `withCaller`, which takes the user id from the token's claims; saves and resets
 * then pass `writer`, which checks that the area may be written. Layouts and write counts are
 * keyed by that lower-case id, so a read answers what the same user last saved or reset. Saving
 * the state keeps the layouts, the write counts and the contact count, but not the focus lists.
 */
#include "localbackend/overview/OverviewStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>
#include <QUuid>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

// The caller's user id (lower case), or empty.
QString callerUser(const RpcCall &call)
{
    // The lower case is part of the key: `writesOf` and `layoutOf` lower their argument in the
    // same way, so an id in another case still finds its entry.
    return call.claims ? call.claims->value(QStringLiteral("sub")).toString().toLower() : QString();
}

// Builds one widget with a new instance id on each call, so two starter layouts are never
// identical. The offset goes into the config as text, beside any entries the caller passed: the
// RSVP widget ends up with both `event_id` and `unit_offset` "1".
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
    // Accepts whole-number versions only. `toInteger` gives 0 for a fraction, so 2.5 is compared
    // with 0 and fails, while 2.0 equals 2 and passes. The widgets must be an array, but their
    // contents are not examined.
    return version.isDouble() && version.toDouble() == double(version.toInteger())
        && object.value(QLatin1String("widgets")).isArray();
}

// The caller's focus items of one source.
QJsonArray focusedItemsOf(const OverviewStandIn &area, const RpcCall &call, const QString &user, const QString &source)
{
    // A user with an entry of their own never falls through to the demo items, even when that
    // entry has nothing for this source; the answer is then an empty array.
    auto own = area.focused.find(user);
    if (own != area.focused.end())
        return own->value(source).toArray();
    const QString email = call.claims ? call.claims->value(QStringLiteral("email")).toString() : QString();
    // The demo items go only to the user with the demo email. Testing for an unset demo email
    // first keeps a token without an email from matching it.
    if (!area.demoFocusedEmail.isEmpty() && sameText(email, area.demoFocusedEmail))
        return area.demoFocused.value(source).toArray();
    return {};
}

// The actor and tenant the call names are the caller's own.
bool namesTheCaller(const OverviewStandIn &area, const RpcCall &call, const QString &user)
{
    // Both ids must match: the actor is compared with the token's user and the tenant with this
    // area's workspace. Naming another user or workspace therefore gets a refusal instead of that
    // user's items.
    return sameId(param(call, "p_actor"), user) && sameId(param(call, "p_tenant"), lowerUuid(area.workspace));
}

} // namespace

// The new area takes over only the write permission. Layouts, counts, focus items and starter
// cards are not copied from the home workspace.
std::shared_ptr<OverviewStandIn> OverviewStandIn::blankFor(const OverviewStandIn &home, const QUuid &workspace)
{
    auto blank = std::make_shared<OverviewStandIn>();
    blank->workspace = workspace;
    blank->canWrite = home.canWrite;
    return blank;
}

// With the desk the layout is version 2 and carries the cards and the preset; without it the
// version is 1 and `cards` goes unused. Order runs across the whole layout, 0 to 2, while the
// offset starts again in each region: the two trail widgets have orders 1 and 2 but offsets 0 and
// 1.
QJsonObject OverviewStandIn::starterLayout(bool withDesk, QJsonArray cards)
{
    const QJsonArray widgets{
        starterWidget("utility.worldClocks", "m", 0, "lead", 0),
        starterWidget("utility.seasonCalendar", "s", 1, "trail", 0),
        starterWidget("events.rsvp", "s", 2, "trail", 1, QJsonObject{{"event_id", "focus"}}),
    };
    QJsonObject layout{{"version", withDesk ? 2 : 1}, {"widgets", widgets}};
    if (withDesk)
        layout.insert(QStringLiteral("desk"),
                      QJsonObject{{"cards", std::move(cards)}, {"preset", "starter"}});
    return layout;
}

int OverviewStandIn::writesOf(const QString &user) const
{
    return writes.value(user.toLower());
}

QJsonObject OverviewStandIn::layoutOf(const QString &user) const
{
    return layouts.value(user.toLower());
}

// The write counts are copied into an object by user id, the shape that `restoreState` reads back.
QJsonObject OverviewStandIn::saveState() const
{
    QJsonObject counts;
    for (auto it = writes.begin(); it != writes.end(); ++it)
        counts.insert(it.key(), it.value());
    return QJsonObject{{"layouts", kept(layouts)}, {"writes", counts}, {"linked", linkedContacts}};
}

void OverviewStandIn::restoreState(const QJsonObject &state)
{
    takeBack(state.value(QLatin1String("layouts")), layouts);
    // Emptied first because the loop only adds or overwrites; counts of users absent from the
    // saved state would otherwise survive.
    writes.clear();
    const QJsonObject counts = state.value(QLatin1String("writes")).toObject();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        writes.insert(it.key(), it.value().toInt());
    linkedContacts = state.value(QLatin1String("linked")).toInt();
}

// Does nothing when the backend has no REST service. The wrappers below are built first because
// the registrations use them to turn a handler that expects a user into one that takes just the
// area and the call.
void OverviewStandIn::install(LocalBackend &backend, const std::shared_ptr<OverviewStandIn> &s)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    keepArea(*rest, s, QString::fromLatin1(kKeptAreaName));

    // The caller's own layout key; a token without a user is refused.
    const auto withCaller = [](auto body) {
        return [body](OverviewStandIn &area, const RpcCall &call) -> RpcResult {
            const QString user = callerUser(call);
            if (user.isEmpty())
                return refused(QStringLiteral("function ") + call.name);
            return body(area, call, user);
        };
    };
    // Goes inside `withCaller`, since it needs the user that wrapper supplies. A call without a
    // user is thus refused before the write permission is looked at, and a refused write changes
    // neither layout nor count.
    const auto writer = [](auto apply) {
        return [apply](OverviewStandIn &area, const RpcCall &call, const QString &user) -> RpcResult {
            if (!area.canWrite)
                return refused(QStringLiteral("function ") + call.name);
            return apply(area, call, user);
        };
    };

    setProcedure(*rest, s, QStringLiteral("orvo_tovel_get_overview_desk"), {}, {},
                 withCaller([](OverviewStandIn &area, const RpcCall &, const QString &user) {
                     // The starter is kept at its first read, so that reads agree until a save.
                     auto it = area.layouts.find(user);
                     // Each starter has new instance ids, so building one per read would give the
                     // widgets different ids each time. Storing it here does not count as a write.
                     if (it == area.layouts.end())
                         it = area.layouts.insert(user, starterLayout(true, area.starterCards));
                     return RpcResult::value(*it);
                 }));
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_set_overview_desk"), {QStringLiteral("p_layout")}, {},
                 withCaller(writer([](OverviewStandIn &area, const RpcCall &call, const QString &user) {
                     const QJsonValue layout = call.params.value(QLatin1String("p_layout"));
                     // Checked before storing, so a bad document leaves the user's earlier layout
                     // and write count alone.
                     if (!isLayoutDocument(layout))
                         return invalid(QStringLiteral("p_layout is not an Overview layout"));
                     area.layouts.insert(user, layout.toObject());
                     // A user's first write starts from 0, so the count becomes 1. Resets count in
                     // the same way.
                     ++area.writes[user];
                     return RpcResult::value(layout);
                 })));
    // Registers both resets from one body; `withDesk` is captured by value because the handlers
    // outlive the loop. Both replace the same stored layout, so after the layout reset a desk read
    // answers the version 1 document without a desk.
    for (const bool withDesk : {true, false}) {
        const QString name = withDesk ? QStringLiteral("orvo_tovel_reset_overview_desk")
                                      : QStringLiteral("orvo_tovel_reset_overview_layout");
        setProcedure(*rest, s, name, {}, {},
                     withCaller(writer([withDesk](OverviewStandIn &area, const RpcCall &, const QString &user) {
                         const QJsonObject layout = starterLayout(withDesk, area.starterCards);
                         area.layouts.insert(user, layout);
                         ++area.writes[user];
                         return RpcResult::value(layout);
                     })));
    }
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_list_focused_cards"),
                 {QStringLiteral("p_tenant"), QStringLiteral("p_actor"), QStringLiteral("p_source"), QStringLiteral("p_zone")},
                 {}, withCaller([](OverviewStandIn &area, const RpcCall &call, const QString &user) {
                     if (!namesTheCaller(area, call, user))
                         return refused(QStringLiteral("function ") + call.name);
                     const QString source = param(call, "p_source");
                     // "mentions" is turned down here although the focus data can hold it; the
                     // personal note procedure below reads that source.
                     if (source != u"actions" && source != u"calls" && source != u"deadlines")
                         return invalid(QStringLiteral("p_source is not a focus source"));
                     return RpcResult::value(focusedItemsOf(area, call, user, source));
                 }));
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_focused_personal_note"),
                 {QStringLiteral("p_tenant"), QStringLiteral("p_actor")}, {},
                 withCaller([](OverviewStandIn &area, const RpcCall &call, const QString &user) {
                     if (!namesTheCaller(area, call, user))
                         return refused(QStringLiteral("function ") + call.name);
                     return RpcResult::value(focusedItemsOf(area, call, user, QStringLiteral("mentions")));
                 }));
    // Registered without `withCaller`, so it also answers a token that has no user. The count
    // belongs to the whole area and comes back as an array of one row.
    setProcedure(*rest, s, QStringLiteral("orvo_tovel_linked_contacts_count"), {}, {},
                 [](OverviewStandIn &area, const RpcCall &) {
                     return RpcResult::value(QJsonArray{QJsonObject{{"count", area.linkedContacts}}});
                 });
}

} // namespace orvo::localbackend
