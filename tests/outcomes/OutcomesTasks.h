/*
 * `started` hands a task to `detail::drive` with a shared state and returns that state; `finishes`
 * later polls its `done` flag.
 */
#pragma once

// Tasks an Outcomes test lets run while it does other things.

#include "support/Await.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orvo::test {

inline std::shared_ptr<detail::AwaitState<bool>> started(QCoro::Task<bool> task)
{
    auto state = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(std::move(task), state);
    return state;
}

inline std::shared_ptr<detail::AwaitState<void>> started(QCoro::Task<void> task)
{
    auto state = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(std::move(task), state);
    return state;
}

template <typename State>
bool finishes(const State &state)
{
    // Capturing by value keeps a shared pointer's state alive for as long as the wait polls it.
    return waitUntil([state] { return state->done; }, kStandInFinishes);
}

} // namespace orvo::test
