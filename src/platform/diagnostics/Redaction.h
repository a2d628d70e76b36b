#pragma once

#include <QString>

namespace orvo {

// Replaces tokens, keys and passwords in a line of diagnostic text with
// "[redacted]" before it is written anywhere:
//  - JWTs (three base64url segments, the first starting "eyJ");
//  - "Bearer <token>";
//  - values of sensitive names (authorization, apikey/api_key/api-key,
//    code_verifier, cookie, and any name ending in token, password, passwd or
//    secret) in query strings and forms (name=value), headers (Name: value, to
//    the end of the line), JSON and escaped JSON ("name": "value") and
//    Qt debug pairs ("name", "value");
//  - every secret registered with registerSecret().
// A line with nothing to redact is returned as is, after one cheap scan.
QString redactSecrets(const QString &text);

// Adds a secret known only at run time (e.g. the anonymous key) to the list
// redactSecrets() removes verbatim. Thread-safe; empty text is ignored.
void registerSecret(const QString &secret);

} // namespace orvo
