#pragma once

#include "platform/net/HttpTransport.h"
#include "platform/net/PlainNetwork.h"
#include "platform/net/RealtimeSocket.h"
#include "platform/net/UpdateNetwork.h"

namespace orvo {

struct NetworkEntryPoints;

// The network library's makers behind its table (NetworkLibrary.h): what
// makeGuardedTransport(), makeUpdateNetwork(), makeRealtimeSocket() and
// makePlainNetwork() reach once the library is loaded.
std::shared_ptr<HttpTransport> qtGuardedTransport(std::shared_ptr<const RequestGuard> guard, QObject *parent,
                                                  GuardedNetworkAccessManager **network);
std::shared_ptr<UpdateNetwork> qtOwnUpdateNetwork();
RealtimeSocket *qtRealtimeSocket(const std::optional<TlsConfiguration> &tls, RealtimeSocket::Handlers handlers,
                                 QObject *parent);
std::shared_ptr<PlainNetwork> qtPlainNetwork(PlainNetwork::Cookies cookies);
void loadQtTlsBackend();

// Every maker above, as the table the console's makers call.
const NetworkEntryPoints &qtNetworkEntryPoints();

} // namespace orvo
