#pragma once

#include <QString>

namespace orvo {

// Proof key for the sign-in link's code exchange (RFC 7636).

// 43 characters of base64url from 32 random bytes of the system generator.
QString makeCodeVerifier();

// base64url(SHA-256(verifier)) without padding: the "s256" challenge.
QString codeChallengeS256(const QString &verifier);

} // namespace orvo
