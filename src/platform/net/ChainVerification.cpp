/*
 * Decides whether a server chain that failed the TLS checks verifies once extra anchors are
 * trusted beside the system's roots. It first refuses unless the reported errors are all about an
 * unknown anchor, then rebuilds the chain as OpenSSL objects and runs a full verification. The
 * OpenSSL functions come from a table resolved at run time, which the owning pointers' deleters
 * use too, so no object may be made before usable() has passed. Each failure on the way answers
 * false.
 */
#include "platform/net/ChainVerification.h"

#include "platform/net/OpenSslLibrary.h"

#include <QByteArray>

#include <openssl/stack.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace orvo {

namespace {

// OpenSSL's library as the TLS backend already mapped it, resolved on the
// first check: the console links no OpenSSL. Without it nothing verifies.
struct Crypto
{
    decltype(&d2i_X509) readDer = nullptr;
    decltype(&X509_free) freeCertificate = nullptr;
    decltype(&X509_STORE_new) newStore = nullptr;
    decltype(&X509_STORE_free) freeStore = nullptr;
    decltype(&X509_STORE_add_cert) addToStore = nullptr;
    decltype(&X509_STORE_load_path) loadPath = nullptr;
    decltype(&X509_get_default_cert_dir) systemDirectory = nullptr;
    decltype(&X509_STORE_CTX_new) newContext = nullptr;
    decltype(&X509_STORE_CTX_free) freeContext = nullptr;
    decltype(&X509_STORE_CTX_init) initContext = nullptr;
    decltype(&X509_STORE_CTX_set_purpose) setPurpose = nullptr;
    decltype(&X509_verify_cert) verify = nullptr;
    decltype(&OPENSSL_sk_new_null) newStack = nullptr;
    decltype(&OPENSSL_sk_push) push = nullptr;
    decltype(&OPENSSL_sk_free) freeStack = nullptr;

    // One missing function makes the whole table unusable, so later code calls through it without
    // testing each pointer.
    bool usable() const
    {
        return readDer && freeCertificate && newStore && freeStore && addToStore && loadPath && systemDirectory
            && newContext && freeContext && initContext && setPurpose && verify && newStack && push && freeStack;
    }
};

// Filled once, on first use, and kept for the life of the process, whatever was or was not found.
// Initialisation of a function's static is thread-safe.
const Crypto &crypto()
{
    static const Crypto loaded = [] {
        Crypto f;
        using openssl::resolve;
        resolve("d2i_X509", f.readDer);
        resolve("X509_free", f.freeCertificate);
        resolve("X509_STORE_new", f.newStore);
        resolve("X509_STORE_free", f.freeStore);
        resolve("X509_STORE_add_cert", f.addToStore);
        resolve("X509_STORE_load_path", f.loadPath);
        resolve("X509_get_default_cert_dir", f.systemDirectory);
        resolve("X509_STORE_CTX_new", f.newContext);
        resolve("X509_STORE_CTX_free", f.freeContext);
        resolve("X509_STORE_CTX_init", f.initContext);
        resolve("X509_STORE_CTX_set_purpose", f.setPurpose);
        resolve("X509_verify_cert", f.verify);
        resolve("OPENSSL_sk_new_null", f.newStack);
        resolve("OPENSSL_sk_push", f.push);
        resolve("OPENSSL_sk_free", f.freeStack);
        return f;
    }();
    return loaded;
}

// unique_ptr skips its deleter for a null pointer, so these run only for objects the table itself
// created.
struct CertificateFree
{
    void operator()(X509 *certificate) const { crypto().freeCertificate(certificate); }
};
struct StoreFree
{
    void operator()(X509_STORE *store) const { crypto().freeStore(store); }
};
struct ContextFree
{
    void operator()(X509_STORE_CTX *context) const { crypto().freeContext(context); }
};
struct StackFree
{
    void operator()(OPENSSL_STACK *stack) const { crypto().freeStack(stack); }
};
using Certificate = std::unique_ptr<X509, CertificateFree>;

// Null when the bytes do not parse. d2i_X509 advances the pointer it is given, hence the separate
// variable rather than the array's own start.
Certificate fromDer(const QSslCertificate &certificate)
{
    const QByteArray der = certificate.toDer();
    const auto *data = reinterpret_cast<const unsigned char *>(der.constData());
    return Certificate(crypto().readDer(nullptr, &data, long(der.size())));
}

// The faults OpenSSL reports when a chain's anchor is not among the trusted
// CAs, and for nothing else.
bool saysOnlyTheAnchorIsUnknown(const QSslError &error)
{
    switch (error.error()) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
        return true;
    default:
        return false;
    }
}

} // namespace

bool chainVerifiesWithAnchors(const QList<QSslCertificate> &anchors, const QList<QSslCertificate> &peerChain,
                              const QList<QSslError> &errors)
{
    // An empty error list needs its own test, because all_of is true for an empty range.
    if (anchors.isEmpty() || peerChain.isEmpty() || errors.isEmpty())
        return false;
    // A single other error, such as an expired certificate or a host name mismatch, refuses the
    // chain even if its anchor is known. The host name is not looked at again below, so this test
    // is what keeps that error standing.
    if (!std::all_of(errors.begin(), errors.end(), saysOnlyTheAnchorIsUnknown))
        return false;
    const Crypto &openssl = crypto();
    if (!openssl.usable())
        return false;

    const std::unique_ptr<X509_STORE, StoreFree> store(openssl.newStore());
    if (!store)
        return false;
    // The system's roots are looked up by name when a chain needs one, as the
    // handshake itself does; never listed.
    openssl.loadPath(store.get(), openssl.systemDirectory());
    for (const QSslCertificate &anchor : anchors) {
        const Certificate x509 = fromDer(anchor);
        // The store takes its own reference, so this copy may be freed at the end of each round.
        if (!x509 || openssl.addToStore(store.get(), x509.get()) != 1)
            return false;
    }

    // Owns the certificates for the whole check. The stack and the context below only borrow them,
    // so it must be declared before both.
    std::vector<Certificate> chain;
    chain.reserve(size_t(peerChain.size()));
    for (const QSslCertificate &certificate : peerChain) {
        chain.push_back(fromDer(certificate));
        if (!chain.back())
            return false;
    }
    // Freeing the stack releases the list alone and not the certificates in it, which would
    // otherwise be freed twice.
    const std::unique_ptr<OPENSSL_STACK, StackFree> untrusted(openssl.newStack());
    if (!untrusted)
        return false;
    // Starts at 1 because the first certificate is the server's own, the one being verified. With
    // a server certificate and one intermediate, only the intermediate is pushed. These help to
    // build a path but are not trusted by being here.
    for (size_t i = 1; i < chain.size(); ++i) {
        // push returns the new number of entries, so zero or less means failure.
        if (openssl.push(untrusted.get(), chain[i].get()) <= 0)
            return false;
    }
    // Made last so it is freed first: it points into everything above.
    const std::unique_ptr<X509_STORE_CTX, ContextFree> context(openssl.newContext());
    if (!context
        || openssl.initContext(context.get(), store.get(), chain.front().get(),
                               reinterpret_cast<STACK_OF(X509) *>(untrusted.get()))
            != 1)
        return false;
    // Requires a chain fit for a TLS server, so a certificate limited to other uses fails even
    // under a known anchor.
    if (openssl.setPurpose(context.get(), X509_PURPOSE_SSL_SERVER) != 1)
        return false;
    // The result can be negative on an internal error, which a plain truth test would take for
    // success.
    return openssl.verify(context.get()) == 1;
}

} // namespace orvo
