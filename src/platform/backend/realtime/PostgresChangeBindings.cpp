/*
 * Keeps a channel's bindings in one list whose order ties them to the server's numbering.
 * joinConfig sends them in that order, assignServerIds pairs the reply with them index by index,
 * and dispatch picks callbacks by the ids stored there. A binding without an id is passed over, so
 * a callback added after a join stays silent until the next one.
 */
#include "platform/backend/realtime/PostgresChangeBindings.h"

#include <QJsonValue>

#include <algorithm>

namespace orvo {

namespace {

bool sameText(const QJsonObject &server, QLatin1String key, const QString &ours)
{
    // An absent, null or empty table or filter all mean "none".
    return server.value(key).toString() == ours;
}

} // namespace

void PostgresChangeBindings::add(PostgresChangesFilter filter, PostgresChangeCallback callback)
{
    m_bindings.push_back(
        Binding{std::move(filter), std::make_shared<const PostgresChangeCallback>(std::move(callback)), std::nullopt});
}

QJsonArray PostgresChangeBindings::joinConfig() const
{
    QJsonArray config;
    for (const Binding &binding : m_bindings) {
        QJsonObject entry{
            {QLatin1String("event"), postgresChangeEventName(binding.filter.event)},
            {QLatin1String("schema"), binding.filter.schema},
        };
        // Leaving the key out means "none"; sameText accepts an echo that lacks it too.
        if (!binding.filter.table.isEmpty())
            entry.insert(QLatin1String("table"), binding.filter.table);
        if (!binding.filter.filter.isEmpty())
            entry.insert(QLatin1String("filter"), binding.filter.filter);
        config.append(entry);
    }
    return config;
}

bool PostgresChangeBindings::assignServerIds(const QJsonArray &serverBindings)
{
    // Old ids go first, so each early return below leaves no binding numbered by an earlier join.
    clearServerIds();
    // Two empty lists match: a channel without bindings passes even when the reply has no such
    // list.
    if (serverBindings.size() != static_cast<qsizetype>(m_bindings.size()))
        return false;
    // Gathered aside and stored only once every entry matched. If the third of three differs, the
    // first two do not keep ids.
    std::vector<qint64> ids;
    ids.reserve(m_bindings.size());
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const QJsonObject server = serverBindings.at(static_cast<qsizetype>(i)).toObject();
        const PostgresChangesFilter &ours = m_bindings[i].filter;
        const QJsonValue id = server.value(QLatin1String("id"));
        if (server.value(QLatin1String("event")).toString() != postgresChangeEventName(ours.event)
            || server.value(QLatin1String("schema")).toString() != ours.schema
            || !sameText(server, QLatin1String("table"), ours.table)
            || !sameText(server, QLatin1String("filter"), ours.filter) || !id.isDouble())
            return false;
        ids.push_back(id.toInteger());
    }
    for (size_t i = 0; i < m_bindings.size(); ++i)
        m_bindings[i].serverId = ids[i];
    return true;
}

void PostgresChangeBindings::clearServerIds()
{
    for (Binding &binding : m_bindings)
        binding.serverId.reset();
}

int PostgresChangeBindings::dispatch(const QJsonObject &payload) const
{
    const QJsonArray ids = payload.value(QLatin1String("ids")).toArray();
    if (ids.isEmpty())
        return 0;
    // Decoded only after ids proved non-empty, so a payload that names no binding costs no
    // parsing.
    const std::optional<PostgresChange> change = PostgresChange::fromJson(payload.value(QLatin1String("data")).toObject());
    if (!change)
        return 0;

    int called = 0;
    // By index and bounded by the size at the start: a callback may add
    // bindings, which moves the vector.
    const size_t count = m_bindings.size();
    for (size_t i = 0; i < count && i < m_bindings.size(); ++i) {
        const std::optional<qint64> serverId = m_bindings[i].serverId;
        if (!serverId)
            continue;
        const bool listed = std::any_of(ids.begin(), ids.end(), [id = *serverId](const QJsonValue &v) {
            return v.toInteger(-1) == id;
        });
        if (!listed)
            continue;
        // Held: the callback may add bindings while it runs.
        const std::shared_ptr<const PostgresChangeCallback> callback = m_bindings[i].callback;
        // Calling an empty std::function throws, so such a binding is skipped and not counted.
        if (*callback) {
            (*callback)(*change);
            ++called;
        }
    }
    return called;
}

} // namespace orvo
