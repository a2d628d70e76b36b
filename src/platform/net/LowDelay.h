#pragma once

#include <QtGlobal>

class QNetworkAccessManager;

namespace orvo {

// Qt's HTTP connections keep Nagle's coalescing on and give no way to reach
// their sockets. A request whose last piece leaves in a write of its own (a
// body handed over after the head was flushed, the tail of a long body) then
// waits for the peer's acknowledgement of the piece before, which the peer
// delays by 40 ms or more. Every new TLS connection `network` makes has the
// coalescing turned off, at its handshake's end, before a request goes on it.
void sendWithoutDelay(QNetworkAccessManager &network);

// Turns the coalescing off on each of this process's TCP connections whose
// peer listens on `port`; returns how many it found.
int sendWithoutDelayTo(quint16 port);

} // namespace orvo
