#include "platform/keychain/InMemoryKeychainStore.h"

namespace orvo {

QCoro::Task<KeychainResult> InMemoryKeychainStore::read(QString service, QString account)
{
    if (m_unavailable)
        co_return KeychainResult::unavailable(*m_unavailable);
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
    if (m_unavailable)
        co_return KeychainResult::unavailable(*m_unavailable);
    if (m_writesRefused)
        co_return KeychainResult::unavailable(QStringLiteral("keychain refused the write"));
    m_items[{service, account}] = secret;
    co_return KeychainResult::success();
}

QCoro::Task<KeychainResult> InMemoryKeychainStore::remove(QString service, QString account)
{
    if (m_unavailable)
        co_return KeychainResult::unavailable(*m_unavailable);
    if (m_writesRefused)
        co_return KeychainResult::unavailable(QStringLiteral("keychain refused the write"));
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
