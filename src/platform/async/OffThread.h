#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace orvo {

// Which queued work the pool starts first: work someone is waiting to see
// (reading an image to show it) goes before housekeeping (existence checks,
// writes, deletions).
enum class OffThreadPriority { utility = 0, userInitiated = 1 };

// Starts fn on the global thread pool, as runOffThread below does, and
// answers its future: for work begun now and awaited later, or dropped unawaited.
template <typename Fn>
QFuture<std::invoke_result_t<Fn>> startOffThread(Fn fn, OffThreadPriority priority = OffThreadPriority::utility)
{
    using Result = std::invoke_result_t<Fn>;
    // Shared because the pool takes a copyable function and QPromise is move-only.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start(
        [promise, work = std::move(fn)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    work();
                else
                    promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        static_cast<int>(priority));
    return future;
}

// Runs fn on the global thread pool and resumes the caller on its own thread
// (the GUI thread's event loop) with fn's result, or fn's exception rethrown.
// fn must be copyable and must not touch anything owned by the GUI thread:
// give it copies (Qt's implicitly shared values are fine). Once started, fn
// always runs to its end; the caller checks its own lifetime after the await.
//
// GCC 12 may destroy a temporary of a co_await expression twice, and the
// lambda's captures are such temporaries: make the task in a local first.
//
//     QCoro::Task<QByteArray> read = runOffThread([path] { return readAll(path); });
//     const QByteArray bytes = co_await std::move(read);
template <typename Fn>
QCoro::Task<std::invoke_result_t<Fn>> runOffThread(Fn fn, OffThreadPriority priority = OffThreadPriority::utility)
{
    using Result = std::invoke_result_t<Fn>;
    QFuture<Result> future = startOffThread(std::move(fn), priority);
    if constexpr (std::is_void_v<Result>) {
        co_await future;
    } else {
        Result result = co_await future;
        co_return result;
    }
}

} // namespace orvo
