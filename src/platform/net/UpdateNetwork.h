#pragma once

#include "platform/async/CancelToken.h"

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QIODevice;

namespace orvo {

// What one GET of the updater came to.
struct Fetched
{
    enum class Outcome { Answered, Failed, TimedOut, Cancelled };
    Outcome outcome = Outcome::Cancelled;
    int status = 0;
    QByteArray body; // unless it went to a sink
    QString detail;  // for the diagnostic line; no URL in it
};

using FetchProgress = std::function<void(qint64 received, qint64 total)>;

// The updater's network: plain GETs of the release feed and its packages,
// following only redirects that are no less safe.
class UpdateNetwork
{
public:
    virtual ~UpdateNetwork() = default;
    // With a sink the body is written there as it arrives; a failed write
    // ends the transfer as Failed. `timeout`: how long it may go without any
    // data. Cancelled when the token is, or the network went away.
    virtual QCoro::Task<Fetched> get(QUrl url, std::chrono::milliseconds timeout, CancelToken token,
                                     QIODevice *sink, FetchProgress progress) const = 0;
};

// Over a network manager of its own (trusting the extra CAs), made now.
std::shared_ptr<UpdateNetwork> makeUpdateNetwork();

} // namespace orvo
