/*
 * Gathers the Qt makers, the start of pending trust and the loading of the TLS backend in one
 * table, built on the first call and returned by reference.
 */
#include "platform/net/QtNetworkEntries.h"

#include "platform/net/NetworkLibrary.h"
#include "platform/net/TrustedCertificates.h"

namespace orvo {

const NetworkEntryPoints &qtNetworkEntryPoints()
{
    static const NetworkEntryPoints table{
        .makeGuardedTransport = qtGuardedTransport,
        .makeUpdateNetwork = qtOwnUpdateNetwork,
        .makeRealtimeSocket = qtRealtimeSocket,
        .makePlainNetwork = qtPlainNetwork,
        .startPendingTrust = [] { TrustedCertificates::startPendingTrust(); },
        .loadTlsBackend = loadQtTlsBackend,
    };
    return table;
}

} // namespace orvo
