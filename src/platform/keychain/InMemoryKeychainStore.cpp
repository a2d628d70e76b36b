/*
 * Keeps items in a map and answers keychain calls from it. The three coroutine calls follow one
 * path: wait out the delay, give up if the store was destroyed meanwhile, test the switches that
 * force a failure, and only then touch the map. Because the switches are read after the wait, a
 * change made while a call is waiting decides that call's answer. The direct accessors at the end
 * skip the delay and the switches.
 */
#include "platform/keychain/InMemoryKeychainStore.h"

#include "platform/async/SleepFor.h"

namespace orvo {

// A zero or negative delay finishes without suspending and leaves the waiting count alone.
QCoro::Task<bool> InMemoryKeychainStore::waitDelay()
{
    if (m_delay.count() <= 0)
        co_return true;
    // Only the shared flag is read once the sleep is over: the store may be gone.
    const std::shared_ptr<bool> alive = m_alive;
    ++m_waiting;
    QCoro::Task<void> sleeping = sleepFor(m_delay, CancelToken());
    co_await std::move(sleeping);
    // The flag has to be tested before the count is touched, since m_waiting belongs to the store.
    // Callers likewise return on false without reading a member.
    if (!*alive)
        co_return false;
    --m_waiting;
    co_return true;
}

QCoro::Task<KeychainResult> InMemoryKeychainStore::read(QString service, QString account)
{
    QCoro::Task<bool> waiting = waitDelay();
    const bool open = co_await std::move(waiting);
    if (!open)
        co_return KeychainResult::unavailable(QStringLiteral("keychain closed"));
    if (m_unavailable)
        co_return KeychainResult::unavailable(*m_unavailable);
    // Tested after m_unavailable, so a call refused there uses up none of the count: with 2
    // failures pending, reads made while unavailable leave it at 2.
    if (m_failingReads > 0) {
        --m_failingReads;
        co_return KeychainResult::unavailable(QStringLiteral("keychain read failed"));
    }
    const auto it = m_items.find({service, account});
    if (it == m_items.end())
        co_return KeychainResult::notFound();
    co_return KeychainResult::success(it->second);
}

QCoro::Task<KeychainResult> InMemoryKeychainStore::write(QString service, QString account, QByteArray secret)
{
    QCoro::Task<bool> waiting = waitDelay();
    const bool open = co_await std::move(waiting);
    if (!open)
        co_return KeychainResult::unavailable(QStringLiteral("keychain closed"));
    if (m_unavailable)
        co_return KeychainResult::unavailable(*m_unavailable);
    if (m_writesRefused)
        co_return KeychainResult::unavailable(QStringLiteral("keychain refused the write"));
    if (m_failingWrites > 0) {
        --m_failingWrites;
        co_return KeychainResult::unavailable(QStringLiteral("keychain write failed"));
    }
    // Replaces the secret if the key is already held.
    m_items[{service, account}] = secret;
    co_return KeychainResult::success();
}

QCoro::Task<KeychainResult> InMemoryKeychainStore::remove(QString service, QString account)
{
    QCoro::Task<bool> waiting = waitDelay();
    const bool open = co_await std::move(waiting);
    if (!open)
        co_return KeychainResult::unavailable(QStringLiteral("keychain closed"));
    if (m_unavailable)
        co_return KeychainResult::unavailable(*m_unavailable);
    if (m_writesRefused)
        co_return KeychainResult::unavailable(QStringLiteral("keychain refused the write"));
    if (m_failingRemovals > 0) {
        --m_failingRemovals;
        co_return KeychainResult::unavailable(QStringLiteral("keychain removal failed"));
    }
    // erase() returns how many entries went, 0 or 1 for a map.
    if (m_items.erase({service, account}) == 0)
        co_return KeychainResult::notFound();
    co_return KeychainResult::success();
}

void InMemoryKeychainStore::setUnavailable(QString errorText)
{
    m_unavailable = std::move(errorText);
}

void InMemoryKeychainStore::setAvailable()
{
    m_unavailable.reset();
}

std::optional<QByteArray> InMemoryKeychainStore::item(const QString &service, const QString &account) const
{
    const auto it = m_items.find({service, account});
    if (it == m_items.end())
        return std::nullopt;
    return it->second;
}

void InMemoryKeychainStore::setItem(const QString &service, const QString &account, const QByteArray &secret)
{
    m_items[{service, account}] = secret;
}

} // namespace orvo
