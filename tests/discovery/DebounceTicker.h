#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

namespace orvo::test {

// The debounce's wait under the test's control: every wait ends on the next
// advance(); a cancelled wait then ends without searching.
class DebounceTicker : public QObject
{
    Q_OBJECT

public:
    void advance() { emit tick(); }

signals:
    void tick();
};

inline QCoro::Task<void> waitForTick(QPointer<DebounceTicker> ticker, CancelToken token)
{
    if (ticker && !token.isCancelled())
        co_await qCoro(ticker.data(), &DebounceTicker::tick);
}

} // namespace orvo::test
