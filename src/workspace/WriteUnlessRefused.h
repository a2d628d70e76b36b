#pragma once

#include "appstate/AppState.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendError.h"
#include "platform/net/RequestGuard.h"
#include "workspace/WorkspaceWrites.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvo {

namespace write_unless_refused_detail {

template <typename T>
QCoro::Task<T> callUnlessRefused(QPointer<AppState> state, std::function<QCoro::Task<T>(CancelToken)> call,
                                 CancelToken token)
{
    if (const std::optional<GuardRefusal> refused = workspaceWriteGuardRefusal(state.data()))
        throw GuardRefusalError(refused->domain, refused->code, refused->description);
    QCoro::Task<T> running = call(std::move(token));
    if constexpr (std::is_void_v<T>) {
        co_await std::move(running);
    } else {
        T answer = co_await std::move(running);
        co_return answer;
    }
}

} // namespace write_unless_refused_detail

// A write's call that, while the workspace's writes are refused, ends as the
// request guard would refuse it, without sending: the guard reads only the
// backend session, so a press while the gate is still closed (a sign-in
// completing, a recovery) would otherwise reach the backend.
template <typename T>
std::function<QCoro::Task<T>(CancelToken)> callUnlessWritesRefused(AppState *state,
                                                                  std::function<QCoro::Task<T>(CancelToken)> call)
{
    return [state = QPointer<AppState>(state), call = std::move(call)](CancelToken token) {
        return write_unless_refused_detail::callUnlessRefused<T>(state, call, std::move(token));
    };
}

} // namespace orvo
