#pragma once

#include "platform/async/CancelToken.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace orvo {

// A store's periodic refresh: sleeps `interval` with the store's own sleep
// (tests shorten it), then runs `tick` on the store and waits for it, until
// the token is cancelled or the store is gone. A cut-short sleep ends like a
// finished one.
template <typename Store>
QCoro::Task<void> liveTick(QPointer<Store> self, CancelToken token, std::chrono::milliseconds interval,
                           QCoro::Task<void> (Store::*tick)())
{
    while (self && !token.isCancelled()) {
        const auto sleep = self->sleep();
        try {
            co_await sleep(interval, token);
        } catch (...) {
        }
        if (!self || token.isCancelled())
            co_return;
        co_await (self.data()->*tick)();
    }
}

} // namespace orvo
