#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/SingleFlight.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace orvo {

// A load kept in a store's field that later callers wait for: it runs once,
// on its own (destroying the handle does not stop it), with a token that
// cancel() cancels. Waiters get its result or its exception. GUI thread.
template <typename T>
class DirectoryRun
{
public:
    using Body = std::function<QCoro::Task<T>(CancelToken)>;

    static DirectoryRun start(Body body)
    {
        DirectoryRun run;
        run.m_state = std::make_shared<detail::FlightState<T>>();
        std::function<QCoro::Task<T>()> bound = [body = std::move(body), token = run.m_token]() { return body(token); };
        // Dropped on purpose: the frame frees itself when the run ends.
        detail::driveFlight<T>(std::move(bound), run.m_state);
        return run;
    }

    // Ends with the run: its value, or its exception rethrown.
    QCoro::Task<T> wait() const { return detail::joinFlight<T>(m_state); }
    void cancel() const { m_token.cancel(); }
    bool finished() const { return !m_state || m_state->done; }
    const CancelToken &token() const { return m_token; }
    bool sameRun(const DirectoryRun &other) const { return m_state == other.m_state; }

private:
    std::shared_ptr<detail::FlightState<T>> m_state;
    CancelToken m_token;
};

} // namespace orvo
