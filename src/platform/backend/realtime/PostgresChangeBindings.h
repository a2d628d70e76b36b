#pragma once

#include "platform/backend/realtime/PostgresChange.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <optional>
#include <vector>

namespace orvo {

// The postgres_changes bindings of one channel. The server numbers the
// bindings in its join reply and tags every change with the numbers of the
// bindings it matched; this maps those numbers back onto the callbacks.
class PostgresChangeBindings
{
public:
    void add(PostgresChangesFilter filter, PostgresChangeCallback callback);
    bool isEmpty() const noexcept { return m_bindings.empty(); }
    int size() const noexcept { return static_cast<int>(m_bindings.size()); }

    // The "postgres_changes" list of the join payload, in binding order.
    QJsonArray joinConfig() const;

    // Takes the ids from the join reply's "postgres_changes" list, which
    // echoes ours in order. False, with every id cleared, when the lists
    // do not match.
    bool assignServerIds(const QJsonArray &serverBindings);
    void clearServerIds();

    // Decodes a postgres_changes payload {"ids":[…],"data":{…}} once and calls
    // every binding whose id is listed, in binding order. Answers how many
    // callbacks ran; a payload that is no change runs none. Callbacks may add
    // bindings meanwhile (they take effect at the next join).
    int dispatch(const QJsonObject &payload) const;

private:
    struct Binding
    {
        PostgresChangesFilter filter;
        // Shared so a dispatch can hold it cheaply while it runs.
        std::shared_ptr<const PostgresChangeCallback> callback;
        std::optional<qint64> serverId;
    };
    std::vector<Binding> m_bindings;
};

} // namespace orvo
