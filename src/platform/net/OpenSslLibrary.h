#pragma once

#include <QLibrary>

namespace orvo::openssl {

// OpenSSL's libcrypto, loaded on the first call and kept: the console links no
// OpenSSL, so a start does not map it. Found the way the dynamic loader finds a
// linked library (the one the TLS backend maps); null when it cannot be had.
QLibrary *cryptoLibrary();

// A libcrypto function by name, or null without the library or the symbol.
template <typename Function>
void resolve(const char *name, Function &into)
{
    QLibrary *library = cryptoLibrary();
    into = library ? reinterpret_cast<Function>(library->resolve(name)) : nullptr;
}

} // namespace orvo::openssl
