#pragma once

#include "platform/async/CancelToken.h"
#include "platform/net/NetworkError.h"
#include "platform/net/RawHeaders.h"

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace orvo {

struct PlainGet
{
    QUrl url;
    RawHeaders headers;
    // How long it may go without any data.
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    // A body longer than this is aborted as soon as that shows.
    std::optional<qint64> maxBytes;
    // From the network, and kept in no cache.
    bool uncached = false;
};

struct PlainAnswer
{
    // The transfer went with its network before it ended: nothing else is set.
    bool gone = true;
    // The status, once an answer's head arrived.
    std::optional<int> status;
    NetworkError error = NetworkError::NoError;
    QString errorText;
    bool tooLarge = false;
    QByteArray body; // empty when too large
};

// GETs that carry nothing of the backend's (no key, no token, no guard), over
// a network manager of their own that trusts the extra CAs and follows only
// redirects that are no less safe.
class PlainNetwork
{
public:
    enum class Cookies { Kept, None };
    virtual ~PlainNetwork() = default;
    // Aborted when the token is cancelled.
    virtual QCoro::Task<PlainAnswer> get(PlainGet request, CancelToken token) const = 0;
};

// Its manager is made now and goes with it.
std::shared_ptr<PlainNetwork> makePlainNetwork(PlainNetwork::Cookies cookies);

} // namespace orvo
