#pragma once

#include "platform/keychain/KeychainStore.h"

namespace orvo {

// The system keychain through QtKeychain (Secret Service on Linux). Never uses
// QtKeychain's plain-text fallback. Calls in flight do not touch the store, so
// it may be destroyed before they finish. Every job runs on one thread of the
// keychain's own (the Secret Service's answers are taken while the caller's
// thread is busy); a call's answer comes back on the caller's thread.
//
// There is no time-out: an unlock prompt may legitimately wait for the
// operator as long as it takes.
class QtKeychainStore final : public KeychainStore
{
public:
    QtKeychainStore() = default;

    QCoro::Task<KeychainResult> read(QString service, QString account) override;
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray secret) override;
    // Looks the item up first: the Secret Service reports removing a missing
    // item as success, and callers are promised NotFound.
    QCoro::Task<KeychainResult> remove(QString service, QString account) override;
};

} // namespace orvo
