#include "communications/discussion/ContextDraftQueue.h"

#include "editorial/EditorialJournal.h"
#include "platform/json/JsonParse.h"
#include "platform/json/UuidText.h"
#include "platform/keychain/KeychainStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

namespace orvo {

namespace {

// The journal's per-key order over this queue's own service. Once closed it
// answers as a closed keychain and calls the keychain no more: the journal's
// calls may end after the keychain's owner went.
class ServiceKeychain final : public KeychainStore
{
public:
    explicit ServiceKeychain(KeychainStore &inner)
        : m_inner(inner)
    {
    }
    void close() noexcept { m_closed = true; }
    bool isClosed() const noexcept { return m_closed; }
    QCoro::Task<KeychainResult> read(QString, QString account) override
    {
        if (m_closed)
            co_return closed();
        KeychainResult result = co_await m_inner.read(ContextDraftQueue::service(), std::move(account));
        co_return result;
    }
    QCoro::Task<KeychainResult> write(QString, QString account, QByteArray secret) override
    {
        if (m_closed)
            co_return closed();
        KeychainResult result = co_await m_inner.write(ContextDraftQueue::service(), std::move(account), std::move(secret));
        co_return result;
    }
    QCoro::Task<KeychainResult> remove(QString, QString account) override
    {
        if (m_closed)
            co_return closed();
        KeychainResult result = co_await m_inner.remove(ContextDraftQueue::service(), std::move(account));
        co_return result;
    }

private:
    static KeychainResult closed() { return KeychainResult::unavailable(QStringLiteral("keychain closed")); }

    KeychainStore &m_inner;
    bool m_closed = false;
};

// The "<ACTOR>:<TENANT>:" a journal key starts with (empty for none).
QString ownerOf(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return {};
    return parts.at(0) + QLatin1Char(':') + parts.at(1) + QLatin1Char(':');
}

// The operator-and-workspace part of a journal key.
QString indexOf(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return {};
    return parts.at(0) + QLatin1Char(':') + parts.at(1) + QStringLiteral(":context-index");
}

QStringList keysIn(const std::optional<QByteArray> &index)
{
    QStringList keys;
    if (!index)
        return keys;
    for (const QJsonValue &key : QJsonDocument::fromJson(*index).array())
        keys.append(key.toString());
    return keys;
}

} // namespace

QString ContextDraftQueue::service()
{
    return QStringLiteral("orvo-tovel.context.input");
}

QString ContextDraftQueue::indexKey(const QUuid &actor, const QUuid &tenant)
{
    return uuidText(actor) + QLatin1Char(':') + uuidText(tenant) + QStringLiteral(":context-index");
}

ContextDraftQueue::ContextDraftQueue(KeychainStore &keychain, QObject *parent)
    : QObject(parent)
    , m_serviceKeychain(std::make_shared<ServiceKeychain>(keychain))
    , m_journal(std::make_unique<EditorialJournal>(m_serviceKeychain))
{
}

ContextDraftQueue::~ContextDraftQueue() = default;

void ContextDraftQueue::close()
{
    auto *keychain = static_cast<ServiceKeychain *>(m_serviceKeychain.get());
    if (keychain->isClosed())
        return;
    // Each input still owed its write is written now, while the keychain is
    // there: a write that has to wait for it ends refused once it is closed.
    QPointer<ContextDraftQueue> self(this);
    const QStringList owed = m_scheduled.keys();
    for (const QString &key : owed) {
        const auto it = m_scheduled.find(key);
        if (it == m_scheduled.end())
            continue;
        Scheduled write = std::move(it.value());
        m_scheduled.erase(it);
        runScheduled(self, key, std::move(write));
    }
    keychain->close();
}

bool ContextDraftQueue::erasedSince(const QString &key, const std::optional<quint64> &openedAt) const
{
    if (!openedAt)
        return false;
    return m_erasedAt.value(ownerOf(key), 0) > *openedAt;
}

QCoro::Task<void> ContextDraftQueue::write(QByteArray body, QString key, std::optional<quint64> openedAt)
{
    // The operator signed out (or lost access) after this writer opened:
    // their input is gone with the session, and stays gone.
    if (erasedSince(key, openedAt))
        throw std::runtime_error("protected input of an erased session");
    // The index first: an item the index does not name could outlive a
    // sign-out. Both within the key's turn, taken as the write is asked, so a
    // read asked after it never finds the older copy.
    m_seen.insert(key);
    const QString index = indexOf(key);
    if (index.isEmpty())
        co_await m_journal->write(std::move(body), key);
    else
        co_await m_journal->writeListed(index, std::move(body), key);
}

QCoro::Task<ContextSavedInput> ContextDraftQueue::read(QString key)
{
    QPointer<ContextDraftQueue> self(this);
    if (const auto it = m_scheduled.find(key); it != m_scheduled.end()) {
        Scheduled waiting = std::move(it.value());
        m_scheduled.erase(it);
        const bool written = co_await runScheduled(self, key, std::move(waiting));
        if (!written)
            throw std::runtime_error("protected input could not be written");
    }
    if (!self)
        throw std::runtime_error("protected input queue gone");
    m_seen.insert(key);
    const std::optional<QByteArray> body = co_await m_journal->read(key);
    if (!body)
        co_return ContextSavedInput{};
    co_return ContextSavedInput::fromBody(*body);
}

QCoro::Task<void> ContextDraftQueue::writeNow(ContextSavedInput input, QString key, std::optional<quint64> openedAt)
{
    m_scheduled.remove(key);
    co_await write(input.toBody(), key, openedAt);
}

QCoro::Task<void> ContextDraftQueue::remove(QString key)
{
    m_scheduled.remove(key);
    co_await m_journal->save({}, key);
}

void ContextDraftQueue::schedule(ContextSavedInput input, QString key, std::function<void(bool)> complete,
                                 std::optional<quint64> openedAt)
{
    const quint64 id = ++m_lastId;
    m_scheduled.insert(key, Scheduled{id, input.toBody(), std::move(complete), openedAt});
    QPointer<ContextDraftQueue> self(this);
    QTimer::singleShot(kScheduleDelay, this, [self, key, id] { fire(self, key, id); });
}

QCoro::Task<void> ContextDraftQueue::fire(QPointer<ContextDraftQueue> self, QString key, quint64 id)
{
    if (!self)
        co_return;
    const auto it = self->m_scheduled.find(key);
    if (it == self->m_scheduled.end() || it->id != id)
        co_return;
    Scheduled write = std::move(it.value());
    self->m_scheduled.erase(it);
    co_await runScheduled(self, key, std::move(write));
}

QCoro::Task<bool> ContextDraftQueue::runScheduled(QPointer<ContextDraftQueue> self, QString key, Scheduled write)
{
    bool written = false;
    try {
        if (self) {
            co_await self->write(std::move(write.body), key, write.openedAt);
            written = true;
        }
    } catch (const std::exception &) {
        written = false;
    }
    if (write.complete)
        write.complete(written);
    co_return written;
}

QCoro::Task<void> ContextDraftQueue::erase(QUuid actor, QUuid tenant)
{
    const QString index = indexKey(actor, tenant);
    const QString prefix = index.left(index.size() - int(qstrlen("context-index")));
    // From now on, writers opened before this erase write nothing for the pair.
    m_erasedAt.insert(prefix, ++m_erasures);
    for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
        if (it.key().startsWith(prefix))
            it = m_scheduled.erase(it);
        else
            ++it;
    }
    // A keychain that misses a read once (a locked item, a slow Secret
    // Service) is asked again before the erase gives up.
    std::optional<QByteArray> stored;
    for (int attempt = 1;; ++attempt) {
        bool answered = false;
        try {
            stored = co_await m_journal->read(index);
            answered = true;
        } catch (const std::exception &) {
            if (attempt == kEraseReads)
                throw;
        }
        if (answered)
            break;
    }
    QStringList keys = keysIn(stored);
    for (const QString &key : std::as_const(m_seen)) {
        if (key.startsWith(prefix) && key != index && !keys.contains(key))
            keys.append(key);
    }
    // The index goes only once every item it names has: an item left behind
    // is still found by the next erase.
    bool allGone = true;
    for (const QString &key : std::as_const(keys)) {
        QCoro::Task<bool> removing = removeAskingAgain(key);
        if (!co_await std::move(removing))
            allGone = false;
    }
    if (allGone) {
        QCoro::Task<bool> removing = removeAskingAgain(index);
        co_await std::move(removing);
    }
}

QCoro::Task<bool> ContextDraftQueue::removeAskingAgain(QString key)
{
    // A removal the keychain missed once (a locked item, a slow Secret
    // Service) is asked again, as the index's read is: a sign-out may be
    // the operator's last, with no later erase to take what it left.
    for (int attempt = 1; attempt <= kEraseReads; ++attempt) {
        co_await m_journal->discard(key);
        try {
            if (!co_await m_journal->read(key))
                co_return true;
        } catch (const std::exception &) {
        }
    }
    co_return false;
}

} // namespace orvo
