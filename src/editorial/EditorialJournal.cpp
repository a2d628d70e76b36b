#include "editorial/EditorialJournal.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "platform/keychain/KeychainStore.h"
#include "editorial/EditorialFailure.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QMetaObject>

#include <coroutine>
#include <deque>

namespace orvo {

namespace editorial_journal_detail {

// The calls on one key: the one running and those waiting, in call order.
struct KeyQueue
{
    bool busy = false;
    std::deque<std::coroutine_handle<>> waiting;
};

} // namespace editorial_journal_detail

struct EditorialJournal::Queues
{
    QHash<QString, std::shared_ptr<editorial_journal_detail::KeyQueue>> byKey;
    // Keys whose last read had no answer (a locked item, a timed-out Secret
    // Service): what they hold is unknown, so nothing is written over them
    // until a read answers or the item is discarded.
    QSet<QString> unopened;
    // The store, where the journal was given one to keep: every call holds
    // the queues, and so the store, until it ends.
    std::shared_ptr<KeychainStore> kept;
};

namespace editorial_journal_detail {

using Queues = std::shared_ptr<EditorialJournal::Queues>;

// Calls begun and not ended, on every journal (GUI thread only).
int g_callsInFlight = 0;

struct CallInFlight
{
    CallInFlight() { ++g_callsInFlight; }
    ~CallInFlight() { --g_callsInFlight; }
    CallInFlight(const CallInFlight &) = delete;
    CallInFlight &operator=(const CallInFlight &) = delete;
};

// Awaited to take the key's turn: at once when the key is idle, else after
// the calls before it have finished.
struct TurnAwaiter
{
    std::shared_ptr<KeyQueue> queue;

    bool await_ready() const
    {
        if (queue->busy)
            return false;
        queue->busy = true;
        return true;
    }
    void await_suspend(std::coroutine_handle<> waiter) const { queue->waiting.push_back(waiter); }
    void await_resume() const noexcept {}
};

// Hands the key's turn to the next call when the current one ends (also by an
// exception). The next call resumes from the event loop, never inside this one.
class TurnRelease
{
public:
    TurnRelease(Queues queues, QString key, std::shared_ptr<KeyQueue> queue)
        : m_queues(std::move(queues))
        , m_key(std::move(key))
        , m_queue(std::move(queue))
    {
    }
    ~TurnRelease()
    {
        if (m_queue->waiting.empty()) {
            m_queue->busy = false;
            const auto it = m_queues->byKey.constFind(m_key);
            if (it != m_queues->byKey.cend() && it.value() == m_queue)
                m_queues->byKey.erase(it);
            return;
        }
        const std::coroutine_handle<> next = m_queue->waiting.front();
        m_queue->waiting.pop_front();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
    }
    TurnRelease(const TurnRelease &) = delete;
    TurnRelease &operator=(const TurnRelease &) = delete;

private:
    Queues m_queues;
    QString m_key;
    std::shared_ptr<KeyQueue> m_queue;
};

// The queues of every journal on one keychain: two Story sheets' journals
// then take turns on a shared item (the shoot index), so neither's
// read-change-write drops the other's key. GUI thread only.
Queues sharedQueues(const KeychainStore &keychain)
{
    static QHash<const KeychainStore *, std::weak_ptr<EditorialJournal::Queues>> byKeychain;
    for (auto it = byKeychain.begin(); it != byKeychain.end();)
        it = it.value().expired() ? byKeychain.erase(it) : std::next(it);
    std::weak_ptr<EditorialJournal::Queues> &held = byKeychain[&keychain];
    Queues queues = held.lock();
    if (!queues) {
        queues = std::make_shared<EditorialJournal::Queues>();
        held = queues;
    }
    return queues;
}

std::shared_ptr<KeyQueue> queueOf(const Queues &queues, const QString &key)
{
    std::shared_ptr<KeyQueue> &queue = queues->byKey[key];
    if (!queue)
        queue = std::make_shared<KeyQueue>();
    return queue;
}

const QString kJournalCode = QStringLiteral("journal");

[[noreturn]] void failOpen()
{
    throw EditorialFailure(kJournalCode, QStringLiteral("Saved input could not be opened. Please try again."));
}

[[noreturn]] void failProtect()
{
    throw EditorialFailure(kJournalCode, QStringLiteral("Your input could not be protected. Please try again."));
}

[[noreturn]] void failClear()
{
    throw EditorialFailure(kJournalCode, QStringLiteral("The completed change could not be cleared."));
}

[[noreturn]] void failUnopened()
{
    throw EditorialFailure(kJournalCode,
                           QStringLiteral("Earlier saved input could not be opened, so this input was not protected. "
                                          "Try again."));
}

QCoro::Task<std::optional<QByteArray>> readItem(KeychainStore &keychain, QString key)
{
    QCoro::Task<KeychainResult> call = keychain.read(EditorialJournal::service(), key);
    const KeychainResult result = co_await std::move(call);
    if (result.isNotFound())
        co_return std::nullopt;
    if (!result.isSuccess())
        failOpen();
    co_return result.data;
}

QCoro::Task<void> writeItem(KeychainStore &keychain, QString key, QByteArray data)
{
    QCoro::Task<KeychainResult> call = keychain.write(EditorialJournal::service(), key, std::move(data));
    const KeychainResult result = co_await std::move(call);
    if (!result.isSuccess())
        failProtect();
}

// `attempts`: calls made while the keychain fails the removal.
QCoro::Task<bool> removeItem(KeychainStore &keychain, QString key, int attempts = 1)
{
    QCoro::Task<KeychainResult> call = removeKeychainItem(keychain, EditorialJournal::service(), key, attempts);
    const KeychainResult result = co_await std::move(call);
    co_return result.isSuccess() || result.isNotFound();
}

QList<EditorialMutation> decodePending(const QByteArray &bytes)
{
    // A list first; failing that, one envelope (whose error is the one reported).
    try {
        const JsonNode node(parseJson(bytes), QString());
        return node.toList([](const JsonNode &item) { return EditorialMutation::fromJson(item.value(), item.path()); });
    } catch (const JsonError &) {
    }
    return {EditorialMutation::fromJson(parseJson(bytes))};
}

// Reads the item and records whether the keychain answered.
QCoro::Task<std::optional<QByteArray>> readNoting(KeychainStore &keychain, Queues queues, QString key)
{
    QCoro::Task<KeychainResult> call = keychain.read(EditorialJournal::service(), key);
    const KeychainResult result = co_await std::move(call);
    if (!result.isSuccess() && !result.isNotFound()) {
        queues->unopened.insert(key);
        failOpen();
    }
    queues->unopened.remove(key);
    if (result.isNotFound())
        co_return std::nullopt;
    co_return result.data;
}

QCoro::Task<std::optional<QByteArray>> runRead(KeychainStore &keychain, Queues queues, QString key)
{
    const CallInFlight inFlight;
    const std::shared_ptr<KeyQueue> queue = queueOf(queues, key);
    // A local: GCC 12 may destroy a co_await operand's temporary twice.
    TurnAwaiter turn{queue};
    co_await turn;
    const TurnRelease release(queues, key, queue);
    QCoro::Task<std::optional<QByteArray>> read = readNoting(keychain, queues, key);
    auto awaited = co_await std::move(read);
    co_return awaited;
}

QCoro::Task<void> runWrite(KeychainStore &keychain, Queues queues, QString key, QByteArray data)
{
    const CallInFlight inFlight;
    const std::shared_ptr<KeyQueue> queue = queueOf(queues, key);
    // A local: GCC 12 may destroy a co_await operand's temporary twice.
    TurnAwaiter turn{queue};
    co_await turn;
    const TurnRelease release(queues, key, queue);
    if (queues->unopened.contains(key))
        failUnopened();
    QCoro::Task<void> write = writeItem(keychain, key, std::move(data));
    co_await std::move(write);
}

// `clearing`: the removal of settled input, which leaves an item nobody
// could read; a discard removes it whatever it holds.
QCoro::Task<bool> runRemove(KeychainStore &keychain, Queues queues, QString key, bool clearing = false,
                            int attempts = 1)
{
    const CallInFlight inFlight;
    const std::shared_ptr<KeyQueue> queue = queueOf(queues, key);
    // A local: GCC 12 may destroy a co_await operand's temporary twice.
    TurnAwaiter turn{queue};
    co_await turn;
    const TurnRelease release(queues, key, queue);
    if (clearing && queues->unopened.contains(key))
        co_return false;
    QCoro::Task<bool> remove = removeItem(keychain, key, attempts);
    auto awaited = co_await std::move(remove);
    if (awaited)
        queues->unopened.remove(key);
    co_return awaited;
}

QCoro::Task<QList<EditorialMutation>> runPending(QCoro::Task<std::optional<QByteArray>> read)
{
    const std::optional<QByteArray> bytes = co_await std::move(read);
    if (!bytes)
        co_return QList<EditorialMutation>();
    co_return decodePending(*bytes);
}

QCoro::Task<void> runSaveEmpty(QCoro::Task<bool> remove)
{
    const bool removed = co_await std::move(remove);
    if (!removed)
        failClear();
}

QCoro::Task<void> runDiscard(QCoro::Task<bool> remove)
{
    co_await std::move(remove);
}

QStringList decodeIndex(const std::optional<QByteArray> &bytes)
{
    QStringList keys;
    if (!bytes)
        return keys;
    for (const QJsonValue &value : QJsonDocument::fromJson(*bytes).array())
        if (value.isString() && !keys.contains(value.toString()))
            keys.append(value.toString());
    return keys;
}

QByteArray encodeIndex(const QStringList &keys)
{
    return QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact);
}

// Reads, changes and stores the index within one turn on it.
QCoro::Task<void> runIndex(KeychainStore &keychain, Queues queues, QString index, QString key, bool adding)
{
    const CallInFlight inFlight;
    const std::shared_ptr<KeyQueue> queue = queueOf(queues, index);
    // A local: GCC 12 may destroy a co_await operand's temporary twice.
    TurnAwaiter turn{queue};
    co_await turn;
    const TurnRelease release(queues, index, queue);
    QCoro::Task<std::optional<QByteArray>> read = readItem(keychain, index);
    auto readAnswer = co_await std::move(read);
    QStringList keys = decodeIndex(readAnswer);
    if (adding == keys.contains(key))
        co_return;
    if (adding)
        keys.append(key);
    else
        keys.removeAll(key);
    if (keys.isEmpty()) {
        QCoro::Task<bool> remove = removeItem(keychain, index);
        co_await std::move(remove);
        co_return;
    }
    QCoro::Task<void> write = writeItem(keychain, index, encodeIndex(keys));
    co_await std::move(write);
}

QCoro::Task<void> runEnlist(QCoro::Task<void> change)
{
    try {
        co_await std::move(change);
    } catch (const EditorialFailure &) {
        failProtect();
    }
}

QCoro::Task<void> runDelist(QCoro::Task<void> change)
{
    try {
        co_await std::move(change);
    } catch (...) {
    }
}

// Takes the key's turn as it is called, then lists the key and writes its
// item within that turn: a call on the key made meanwhile waits for both.
QCoro::Task<void> runWriteListed(KeychainStore &keychain, Queues queues, QString index, QString key, QByteArray data)
{
    const CallInFlight inFlight;
    const std::shared_ptr<KeyQueue> queue = queueOf(queues, key);
    // A local: GCC 12 may destroy a co_await operand's temporary twice.
    TurnAwaiter turn{queue};
    co_await turn;
    const TurnRelease release(queues, key, queue);
    if (queues->unopened.contains(key))
        failUnopened();
    QCoro::Task<void> listed = runEnlist(runIndex(keychain, queues, index, key, true));
    co_await std::move(listed);
    QCoro::Task<void> write = writeItem(keychain, key, std::move(data));
    co_await std::move(write);
}

QCoro::Task<void> runDiscardListed(KeychainStore &keychain, Queues queues, QString index)
{
    const CallInFlight inFlight;
    const std::shared_ptr<KeyQueue> queue = queueOf(queues, index);
    // A local: GCC 12 may destroy a co_await operand's temporary twice.
    TurnAwaiter turn{queue};
    co_await turn;
    const TurnRelease release(queues, index, queue);
    std::optional<QByteArray> bytes;
    try {
        QCoro::Task<std::optional<QByteArray>> read = readItem(keychain, index);
        bytes = co_await std::move(read);
    } catch (...) {
    }
    // An item the keychain kept through its attempts stays listed, for the
    // next sign-out to find.
    bool left = false;
    for (const QString &key : decodeIndex(bytes)) {
        QCoro::Task<bool> remove = runRemove(keychain, queues, key, false, kKeychainEraseAttempts);
        const bool removed = co_await std::move(remove);
        left = left || !removed;
    }
    if (left)
        co_return;
    QCoro::Task<bool> remove = removeItem(keychain, index, kKeychainEraseAttempts);
    co_await std::move(remove);
}

// The item removed as the sign-out's erase does, then taken out of the
// index only once it is gone: one the keychain kept stays listed, so the
// sign-out's erase still finds it.
QCoro::Task<void> runDiscardDelisted(KeychainStore &keychain, Queues queues, QString index, QString key)
{
    QCoro::Task<bool> remove = runRemove(keychain, queues, key, false, kKeychainEraseAttempts);
    const bool removed = co_await std::move(remove);
    if (!removed)
        co_return;
    QCoro::Task<void> delisting = runDelist(runIndex(keychain, queues, std::move(index), std::move(key), false));
    co_await std::move(delisting);
}

QString journalKeyPrefix(const QUuid &tenantId, const QUuid &actorId)
{
    return uuidText(tenantId) + QLatin1Char(':') + uuidText(actorId);
}

} // namespace editorial_journal_detail

namespace ejd = editorial_journal_detail;

QString EditorialJournal::service()
{
    // The application's fixed identifier, as its desktop entry is named.
    return QStringLiteral("orvo-tovel.editorial.pending");
}

QString EditorialJournal::key(const QUuid &tenantId, const QUuid &actorId)
{
    return ejd::journalKeyPrefix(tenantId, actorId);
}

QString EditorialJournal::picksKey(const QUuid &tenantId, const QUuid &actorId)
{
    return ejd::journalKeyPrefix(tenantId, actorId) + QStringLiteral(":picks");
}

QString EditorialJournal::bookingReviewKey(const QUuid &tenantId, const QUuid &actorId)
{
    return ejd::journalKeyPrefix(tenantId, actorId) + QStringLiteral(":booking-review");
}

QString EditorialJournal::relationshipsKey(const QUuid &tenantId, const QUuid &actorId)
{
    return ejd::journalKeyPrefix(tenantId, actorId) + QStringLiteral(":relationships");
}

QString EditorialJournal::shootsKey(const QUuid &tenantId, const QUuid &actorId, const std::optional<QUuid> &storyId)
{
    return ejd::journalKeyPrefix(tenantId, actorId) + QStringLiteral(":shoots:")
           + (storyId ? uuidText(*storyId) : QStringLiteral("standalone"));
}

QString EditorialJournal::shootsIndexKey(const QUuid &tenantId, const QUuid &actorId)
{
    return ejd::journalKeyPrefix(tenantId, actorId) + QStringLiteral(":shoots:index");
}

QString EditorialJournal::documentsKey(const QUuid &tenantId, const QUuid &actorId, const QUuid &storyId)
{
    return ejd::journalKeyPrefix(tenantId, actorId) + QStringLiteral(":documents:") + uuidText(storyId);
}

QString EditorialJournal::documentsIndexKey(const QUuid &tenantId, const QUuid &actorId)
{
    return ejd::journalKeyPrefix(tenantId, actorId) + QStringLiteral(":documents:index");
}

QString EditorialJournal::assetsKey(const QUuid &tenantId, const QUuid &actorId, const QUuid &storyId)
{
    return ejd::journalKeyPrefix(tenantId, actorId) + QStringLiteral(":assets:") + uuidText(storyId);
}

QString EditorialJournal::assetsIndexKey(const QUuid &tenantId, const QUuid &actorId)
{
    return ejd::journalKeyPrefix(tenantId, actorId) + QStringLiteral(":assets:index");
}

EditorialJournal::EditorialJournal(KeychainStore &keychain)
    : m_keychain(keychain)
    , m_queues(ejd::sharedQueues(keychain))
{
}

EditorialJournal::EditorialJournal(std::shared_ptr<KeychainStore> keychain)
    : m_keychain(*keychain)
    , m_queues(ejd::sharedQueues(*keychain))
{
    m_queues->kept = std::move(keychain);
}

EditorialJournal::~EditorialJournal() = default;

int EditorialJournal::callsInFlight()
{
    return ejd::g_callsInFlight;
}

QCoro::Task<std::optional<QByteArray>> EditorialJournal::read(QString key)
{
    return ejd::runRead(m_keychain, m_queues, std::move(key));
}

QCoro::Task<QList<EditorialMutation>> EditorialJournal::pending(QString key)
{
    return ejd::runPending(ejd::runRead(m_keychain, m_queues, std::move(key)));
}

QCoro::Task<void> EditorialJournal::write(QByteArray data, QString key)
{
    return ejd::runWrite(m_keychain, m_queues, std::move(key), std::move(data));
}

QCoro::Task<void> EditorialJournal::write(EditorialMutation mutation, QString key)
{
    // Encoded before the turn is taken: a payload JSON cannot hold fails here.
    return ejd::runWrite(m_keychain, m_queues, std::move(key), EditorialMutation::encode(mutation));
}

QCoro::Task<void> EditorialJournal::save(QList<EditorialMutation> mutations, QString key)
{
    if (mutations.isEmpty())
        return ejd::runSaveEmpty(ejd::runRemove(m_keychain, m_queues, std::move(key), true));
    return ejd::runWrite(m_keychain, m_queues, std::move(key), EditorialMutation::encodeList(mutations));
}

QCoro::Task<void> EditorialJournal::discard(QString key)
{
    return ejd::runDiscard(ejd::runRemove(m_keychain, m_queues, std::move(key)));
}

QCoro::Task<bool> EditorialJournal::erase(QString key)
{
    return ejd::runRemove(m_keychain, m_queues, std::move(key), false, kKeychainEraseAttempts);
}

QCoro::Task<void> EditorialJournal::enlist(QString index, QString key)
{
    return ejd::runEnlist(ejd::runIndex(m_keychain, m_queues, std::move(index), std::move(key), true));
}

QCoro::Task<void> EditorialJournal::writeListed(QString index, QByteArray data, QString key)
{
    return ejd::runWriteListed(m_keychain, m_queues, std::move(index), std::move(key), std::move(data));
}

QCoro::Task<void> EditorialJournal::delist(QString index, QString key)
{
    return ejd::runDelist(ejd::runIndex(m_keychain, m_queues, std::move(index), std::move(key), false));
}

QCoro::Task<void> EditorialJournal::discardDelisted(QString index, QString key)
{
    return ejd::runDiscardDelisted(m_keychain, m_queues, std::move(index), std::move(key));
}

QCoro::Task<void> EditorialJournal::discardListed(QString index)
{
    return ejd::runDiscardListed(m_keychain, m_queues, std::move(index));
}

} // namespace orvo
