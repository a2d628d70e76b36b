#pragma once

#include "platform/net/HttpTransport.h"

class QNetworkAccessManager;

namespace orvo {

// A transport over `network` (a GuardedNetworkAccessManager's guard is its
// guard); once the manager is gone, its sends end as cancelled.
std::shared_ptr<HttpTransport> qtHttpTransport(QNetworkAccessManager *network);

} // namespace orvo
