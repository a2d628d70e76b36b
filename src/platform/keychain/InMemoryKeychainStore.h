#pragma once

#include "platform/keychain/KeychainStore.h"

#include <map>
#include <optional>
#include <utility>

namespace orvo {

// A keychain held in memory, for tests of the features that use one. Calls
// complete before they return. It can be switched to answer Unavailable, and
// what it holds can be inspected and seeded directly.
class InMemoryKeychainStore final : public KeychainStore
{
public:
    using Key = std::pair<QString, QString>; // (service, account)

    InMemoryKeychainStore() = default;

    QCoro::Task<KeychainResult> read(QString service, QString account) override;
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<KeychainResult> remove(QString service, QString account) override;

    // While set, every call answers Unavailable with this text and changes nothing.
    void setUnavailable(QString errorText = QStringLiteral("keychain unavailable"));
    void setAvailable();
    bool isUnavailable() const noexcept { return m_unavailable.has_value(); }

    std::optional<QByteArray> item(const QString &service, const QString &account) const;
    void setItem(const QString &service, const QString &account, const QByteArray &secret);
    const std::map<Key, QByteArray> &items() const noexcept { return m_items; }

private:
    std::map<Key, QByteArray> m_items;
    std::optional<QString> m_unavailable;
};

} // namespace orvo
