#pragma once

#include "platform/net/UpdateNetwork.h"

class QNetworkAccessManager;

namespace orvo {

// Over `network`, which must outlive nothing: once it is gone, gets end as cancelled.
std::shared_ptr<UpdateNetwork> qtUpdateNetwork(QNetworkAccessManager *network);

} // namespace orvo
