#pragma once

#include "platform/keychain/KeychainStore.h"

#include <map>
#include <optional>
#include <utility>

namespace orvo {

// A keychain held in memory, for tests of the features that use one. Calls
// complete before they return. It can be switched to answer Unavailable, or
// to refuse writes and removals while it still reads, and what it holds can
// be inspected and seeded directly (an unreadable item is seeded bytes).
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
    // While set, writes and removals answer Unavailable and change nothing;
    // reads still answer what is held (a locked item, a full keychain).
    void setWritesRefused(bool refused) { m_writesRefused = refused; }
    bool writesRefused() const noexcept { return m_writesRefused; }
    // The next `count` reads answer Unavailable (a locked item, a Secret
    // Service that timed out), whatever is held; then reads answer again.
    void failNextReads(int count) { m_failingReads = count; }
    int failingReads() const noexcept { return m_failingReads; }

    std::optional<QByteArray> item(const QString &service, const QString &account) const;
    void setItem(const QString &service, const QString &account, const QByteArray &secret);
    const std::map<Key, QByteArray> &items() const noexcept { return m_items; }

private:
    std::map<Key, QByteArray> m_items;
    std::optional<QString> m_unavailable;
    bool m_writesRefused = false;
    int m_failingReads = 0;
};

} // namespace orvo
