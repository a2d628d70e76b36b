#pragma once

#include "communications/discussion/ContextRecords.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class EditorialJournal;
class KeychainStore;

// The protected copies of unsent discussion input: one keychain item per
// journal key (service "orvo-tovel.context.input", account the key), the
// JSON of its ContextSavedInput. Calls on one key run in call order. A
// scheduled write waits 0.18 s and is replaced by a later one of the same key
// (the replaced one never runs nor completes); a write at once drops the
// scheduled one; a read first performs the scheduled write of its key.
//
// Every key starts with the operator's and the workspace's ids, and an
// index item of that pair ("<ACTOR>:<TENANT>:context-index") lists the keys
// written, since the keychain cannot list its items: erasing the pair (on
// sign-out, or a definite loss of access) removes each of them and the index.
// Once an erase of a pair began, nothing more is written for it by a writer
// that opened before it (a view closing, a copy that was due): each writer
// says when it opened (`erasures()` then), and a write of a pair erased
// since is refused. Never the plain-text fallback: the keychain store given
// is the only store.
class ContextDraftQueue final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kScheduleDelay{180};
    // Times an erase asks for the operator's index, or for an item's
    // removal, before it gives up.
    static constexpr int kEraseReads = 3;
    static QString service();
    static QString indexKey(const QUuid &actor, const QUuid &tenant);

    // The keychain must outlive the queue, or be closed (`close()`) before it goes.
    explicit ContextDraftQueue(KeychainStore &keychain, QObject *parent = nullptr);
    ~ContextDraftQueue() override;

    // The input of the key; the empty input when there is none. Throws when
    // the item cannot be read or decoded (nothing is then written over it).
    QCoro::Task<ContextSavedInput> read(QString key);
    // Throws when the item could not be written, or when its operator and
    // workspace were erased after `openedAt` (none: a writer of no session).
    QCoro::Task<void> writeNow(ContextSavedInput input, QString key, std::optional<quint64> openedAt = std::nullopt);
    void schedule(ContextSavedInput input, QString key, std::function<void(bool written)> complete,
                  std::optional<quint64> openedAt = std::nullopt);
    // Removes the key's item (dropping a scheduled write); an absent item is
    // no failure. Throws when the item could not be removed.
    QCoro::Task<void> remove(QString key);
    // Removes every item of the operator in the workspace, and the index.
    QCoro::Task<void> erase(QUuid actor, QUuid tenant);

    // For the keychain's owner as it goes: performs every scheduled write at
    // once, then calls the keychain no more (every later call answers as a
    // closed keychain, and a later scheduled write completes unwritten).
    void close();

    // Whether a scheduled write of the key is waiting.
    bool hasScheduled(const QString &key) const { return m_scheduled.contains(key); }
    // How many erases began so far: a writer opened now is refused only by a later one.
    quint64 erasures() const noexcept { return m_erasures; }

private:
    struct Scheduled
    {
        quint64 id = 0;
        QByteArray body;
        std::function<void(bool)> complete;
        std::optional<quint64> openedAt;
    };
    // The key's operator and workspace were erased after its writer opened.
    bool erasedSince(const QString &key, const std::optional<quint64> &openedAt) const;
    static QCoro::Task<void> fire(QPointer<ContextDraftQueue> self, QString key, quint64 id);
    static QCoro::Task<bool> runScheduled(QPointer<ContextDraftQueue> self, QString key, Scheduled write);
    QCoro::Task<void> write(QByteArray body, QString key, std::optional<quint64> openedAt);
    // Removes the key's item, asking again while the keychain still holds
    // it; whether it is gone.
    QCoro::Task<bool> removeAskingAgain(QString key);

    // Shared with the journal's calls, which may end after this queue.
    std::shared_ptr<KeychainStore> m_serviceKeychain;
    std::unique_ptr<EditorialJournal> m_journal;
    QHash<QString, Scheduled> m_scheduled;
    quint64 m_lastId = 0;
    quint64 m_erasures = 0;
    // The erase of each "<ACTOR>:<TENANT>:" that began last, by its number.
    QHash<QString, quint64> m_erasedAt;
    // Every key this queue wrote or read: an erase takes them even when the
    // index cannot be read (damaged, or another shape).
    QSet<QString> m_seen;
};

} // namespace orvo
