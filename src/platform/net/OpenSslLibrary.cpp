/*
 * Loads libcrypto once, by the headers' major version; a failure is remembered and not retried.
 */
#include "platform/net/OpenSslLibrary.h"

#include <openssl/opensslv.h>

namespace orvo::openssl {

QLibrary *cryptoLibrary()
{
    static QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
    static const bool loaded = library.load();
    return loaded ? &library : nullptr;
}

} // namespace orvo::openssl
