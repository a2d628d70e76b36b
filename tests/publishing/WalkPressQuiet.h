// The end of a press's work for the walks over screens that start a store's
// change and hand back nothing to wait on (a menu's item, a sheet's button).
#pragma once

#include "platform/async/SleepFor.h"
#include "platform/keychain/InMemoryKeychainStore.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <chrono>
#include <functional>

namespace orvo::test {

// Ends once the store is not busy, no answer is out on `network` and no
// keychain call waits, for a moment (a change journals, reads and sends one
// after another). An answer held at the stand-in keeps it waiting while the
// walk goes on.
inline QCoro::Task<void> untilPressQuiet(std::function<bool()> busy, QNetworkAccessManager *network,
                                         const InMemoryKeychainStore *keychain)
{
    static constexpr std::chrono::milliseconds kQuietEnough{40};
    QElapsedTimer quiet;
    for (;;) {
        const QList<QNetworkReply *> replies = network->findChildren<QNetworkReply *>();
        const bool out = std::any_of(replies.cbegin(), replies.cend(), [](QNetworkReply *reply) { return reply->isRunning(); });
        if (busy() || out || keychain->callsWaiting() > 0) {
            quiet.invalidate();
        } else if (!quiet.isValid()) {
            quiet.start();
        } else if (quiet.elapsed() >= kQuietEnough.count()) {
            co_return;
        }
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(5), CancelToken());
        co_await std::move(turn);
    }
}

} // namespace orvo::test
