#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslError>

namespace orvo {

// True when the only faults a TLS handshake found are that its chain ends in
// no CA the system trusts (the chain's anchor missing: a self-signed leaf or
// root, an issuer not found), and the same chain, leaf first as the peer sent
// it, verifies for a TLS server when `anchors` are trusted beside the
// system's roots. Any other fault (a name mismatch, an expired, revoked or
// wrongly signed certificate) answers false, whatever the anchors.
bool chainVerifiesWithAnchors(const QList<QSslCertificate> &anchors, const QList<QSslCertificate> &peerChain,
                              const QList<QSslError> &errors);

} // namespace orvo
