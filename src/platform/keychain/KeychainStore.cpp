/*
 * Builds keychain results that fill only the fields their status uses, and repeats a removal while
 * it answers Unavailable.
 */
#include "platform/keychain/KeychainStore.h"

#include <utility>

namespace orvo {

KeychainResult KeychainResult::success(QByteArray data)
{
    return {Status::Success, std::move(data), {}};
}

KeychainResult KeychainResult::notFound()
{
    return {Status::NotFound, {}, {}};
}

KeychainResult KeychainResult::unavailable(QString errorText)
{
    return {Status::Unavailable, {}, std::move(errorText)};
}

QCoro::Task<KeychainResult> removeKeychainItem(KeychainStore &keychain, QString service, QString account, int attempts)
{
    // Returned as it is when attempts is zero or negative, with no call made.
    KeychainResult result = KeychainResult::unavailable(QString());
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // A local: GCC 12 may destroy a co_await operand's temporary twice.
        QCoro::Task<KeychainResult> call = keychain.remove(service, account);
        result = co_await std::move(call);
        // NotFound stops the loop too: Unavailable then NotFound makes two calls of three.
        if (!result.isUnavailable())
            break;
    }
    co_return result;
}

} // namespace orvo
