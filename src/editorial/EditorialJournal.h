#pragma once

#include "editorial/EditorialMutation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orvo {

class KeychainStore;

// The pending-input journal: operations the operator has entered and the
// server has not settled yet, kept in keychain items so that nothing typed is
// lost when the console stops or an answer never arrives. One item per key;
// its data is the JSON of one EditorialMutation or of an array of them.
//
// No item is cached: every call goes to the keychain. Calls on one key run one
// after the other in the order they were made (the keychain answers
// asynchronously), so two writes to one key never interleave. A key whose
// last read had no answer is not written over nor cleared (the call fails as
// a refused write does) until a read of it answers or it is discarded: what
// it holds may be input nobody has seen yet. Failures are EditorialFailure
// with code "journal". GUI thread.
class EditorialJournal
{
public:
    // The keychain item's service.
    static QString service();

    // Keys: T:A for the desk's operation in flight, and the suffixed keys of
    // the other users; ids in upper-case UUID text.
    static QString key(const QUuid &tenantId, const QUuid &actorId);
    static QString picksKey(const QUuid &tenantId, const QUuid &actorId);
    static QString bookingReviewKey(const QUuid &tenantId, const QUuid &actorId);
    static QString relationshipsKey(const QUuid &tenantId, const QUuid &actorId);
    // A shoot of a story, or a shoot outside any story ("standalone").
    static QString shootsKey(const QUuid &tenantId, const QUuid &actorId, const std::optional<QUuid> &storyId);
    // The list of the shoot keys holding an item, so that a sign-out finds
    // the changes of Stories not open.
    static QString shootsIndexKey(const QUuid &tenantId, const QUuid &actorId);
    static QString documentsKey(const QUuid &tenantId, const QUuid &actorId, const QUuid &storyId);
    // The list of the document keys holding an item, for the sign-out likewise.
    static QString documentsIndexKey(const QUuid &tenantId, const QUuid &actorId);
    // The unfinished change of a Story's creative references.
    static QString assetsKey(const QUuid &tenantId, const QUuid &actorId, const QUuid &storyId);
    // The list of the assets keys holding an item, for the sign-out likewise.
    static QString assetsIndexKey(const QUuid &tenantId, const QUuid &actorId);

    // The store must outlive the journal and every call in flight. Every
    // journal on one store takes turns on a key with the others.
    explicit EditorialJournal(KeychainStore &keychain);
    // A store of the journal's own: it lives while the journal or any call of
    // it is in flight, so a call that ends after its owner has gone (a view
    // closed mid-write) still finds it.
    explicit EditorialJournal(std::shared_ptr<KeychainStore> keychain);
    ~EditorialJournal();
    EditorialJournal(const EditorialJournal &) = delete;
    EditorialJournal &operator=(const EditorialJournal &) = delete;

    // The item's bytes; nothing when there is no item.
    QCoro::Task<std::optional<QByteArray>> read(QString key);
    // The operations the item holds, one envelope or a list; empty when
    // there is no item. Bytes that are neither throw JsonError.
    QCoro::Task<QList<EditorialMutation>> pending(QString key);
    // Stores the bytes, creating the item when needed. A failed write leaves
    // what the item held; so does a write to a key not read since its read failed.
    QCoro::Task<void> write(QByteArray data, QString key);
    // Stores one envelope (JsonError, with nothing written, for a payload
    // JSON cannot hold).
    QCoro::Task<void> write(EditorialMutation mutation, QString key);
    // Stores the list, or removes the item when the list is empty (an absent
    // item is no failure).
    QCoro::Task<void> save(QList<EditorialMutation> mutations, QString key);
    // Removes the item whatever happens (also one not read since its read
    // failed); for settled and abandoned input.
    QCoro::Task<void> discard(QString key);
    // The sign-out's removal: as discard, but the keychain is asked again
    // when it fails (a busy Secret Service), so nothing typed outlives the
    // sign-out; true once the item is gone.
    QCoro::Task<bool> erase(QString key);

    // An index item: the keys of a family of items (a JSON list of them).
    // Adds the key, before its item is written, so that no item is saved
    // unlisted; fails as a write does ("could not be protected"). An index
    // that does not read starts again from this key.
    QCoro::Task<void> enlist(QString index, QString key);
    // Writes the item listed in the index, holding the key's turn from the
    // call on: a read of the key made before the write ends waits for it.
    // Fails as a write does. Never within a turn on the index itself.
    QCoro::Task<void> writeListed(QString index, QByteArray data, QString key);
    // Takes the key out of the index whatever happens (a stale entry only
    // costs removing an absent item later).
    QCoro::Task<void> delist(QString index, QString key);
    // Removes the item as erase does, and takes it out of the index only once
    // it is gone: an item the keychain kept stays listed for the sign-out.
    QCoro::Task<void> discardDelisted(QString index, QString key);
    // Removes every item the index lists, then the index, each as erase
    // does; an item still held keeps the index, for the next sign-out.
    QCoro::Task<void> discardListed(QString index);

    // The keychain its calls go to (another journal on it shares its turns).
    KeychainStore &keychain() const noexcept { return m_keychain; }

    // Calls begun and not ended on every journal: a test lets them end
    // before the keychain under them goes.
    static int callsInFlight();

    struct Queues; // the calls waiting per key (opaque)

private:
    KeychainStore &m_keychain;
    std::shared_ptr<Queues> m_queues;
};

} // namespace orvo
