#pragma once

#include "platform/net/HttpTransport.h"
#include "platform/net/PlainNetwork.h"
#include "platform/net/RealtimeSocket.h"
#include "platform/net/UpdateNetwork.h"

#include <optional>

class QObject;

namespace orvo {

// The code that calls Qt Network and Qt WebSockets (the transports, the
// realtime socket, the extra trust, the early connection). The console loads
// it as plugins/orvo-network.so after its first paint, when the first request
// or the saved session's trust needs it, so that a start maps neither Qt
// Network nor Kerberos before the sign-in form is drawn; the tests link it in.
// The makers in the other net headers reach it through this table.
struct NetworkEntryPoints
{
    std::shared_ptr<HttpTransport> (*makeGuardedTransport)(std::shared_ptr<const RequestGuard> guard,
                                                           QObject *parent,
                                                           GuardedNetworkAccessManager **network) = nullptr;
    std::shared_ptr<UpdateNetwork> (*makeUpdateNetwork)() = nullptr;
    RealtimeSocket *(*makeRealtimeSocket)(const std::optional<TlsConfiguration> &tls,
                                          RealtimeSocket::Handlers handlers, QObject *parent) = nullptr;
    std::shared_ptr<PlainNetwork> (*makePlainNetwork)(PlainNetwork::Cookies cookies) = nullptr;
    // Parses the extra CA file checked at start (ExtraTrust.h), if any is pending.
    void (*startPendingTrust)() = nullptr;
    void (*loadTlsBackend)() = nullptr;
};

// The network code, loaded on the first call from any thread (a caller on
// another thread meanwhile waits for that load); null when it cannot be had,
// said in the log once and to the handler below.
const NetworkEntryPoints *networkEntryPoints();
// Whether it has been asked for already (nothing is loaded by asking).
bool networkEntryPointsAsked();
// Called on the GUI thread, once, when the network code cannot be had: the
// console then shows that its installation is incomplete. Requests made
// meanwhile fail as below the network.
void onNetworkCodeMissing(std::function<void()> handler);

// Where the network code comes from: defined once per program, by the
// console's loader (the library in its plugin folder) or by the network code
// linked in (orvo_platform_network).
const NetworkEntryPoints *provideNetworkEntryPoints();

} // namespace orvo
