#pragma once

#include "platform/keychain/KeychainStore.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace orvo {

// A keychain held in memory, for tests of the features that use one. Calls
// complete before they return, unless it is made slow. It can be switched to
// answer Unavailable, to refuse writes and removals while it still reads, or
// to fail the next few reads, writes or removals; what it holds can be
// inspected and seeded directly (an unreadable item is seeded bytes).
class InMemoryKeychainStore final : public KeychainStore
{
public:
    using Key = std::pair<QString, QString>; // (service, account)

    InMemoryKeychainStore() = default;
    ~InMemoryKeychainStore() override { *m_alive = false; }
    InMemoryKeychainStore(const InMemoryKeychainStore &) = delete;
    InMemoryKeychainStore &operator=(const InMemoryKeychainStore &) = delete;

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
    // The next `count` writes (removals) answer Unavailable and change
    // nothing; then they work again.
    void failNextWrites(int count) { m_failingWrites = count; }
    int failingWrites() const noexcept { return m_failingWrites; }
    void failNextRemovals(int count) { m_failingRemovals = count; }
    int failingRemovals() const noexcept { return m_failingRemovals; }
    // Every call waits this long on the event loop before it answers (a
    // Secret Service that is slow to unlock); zero answers at once. A store
    // destroyed meanwhile answers Unavailable and touches nothing.
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    std::chrono::milliseconds delay() const noexcept { return m_delay; }
    // Calls still waiting out a delay (a test waits for none before it ends).
    int callsWaiting() const noexcept { return m_waiting; }

    std::optional<QByteArray> item(const QString &service, const QString &account) const;
    void setItem(const QString &service, const QString &account, const QByteArray &secret);
    const std::map<Key, QByteArray> &items() const noexcept { return m_items; }

private:
    // Waits the delay; false when the store went meanwhile.
    QCoro::Task<bool> waitDelay();

    std::map<Key, QByteArray> m_items;
    std::optional<QString> m_unavailable;
    bool m_writesRefused = false;
    int m_failingReads = 0;
    int m_failingWrites = 0;
    int m_failingRemovals = 0;
    std::chrono::milliseconds m_delay{0};
    int m_waiting = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo
