#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

namespace orvo {

class EditorialJournal;
class KeychainStore;

// The sign-out's erase of journal items that an index lists, for every store
// that erases them. `journal` answers the journal to call now, or none once
// its keychain has gone; it is asked again before every call.
using EditorialJournalAt = std::function<EditorialJournal *()>;

// A journal on `keychain` while `keeper` (what keeps the keychain, the
// application state) is there. A store's erase asks this one rather than its
// own: a write of the session still out holds its key's turn, the erase waits
// behind it, and the store may be gone by then; the erase must still run.
EditorialJournalAt editorialJournalWhile(QPointer<const QObject> keeper, KeychainStore &keychain);

// `keys` with the keys the index lists that it lacks, then the index itself.
// A keychain that missed a read gets another, up to `attempts`; an index that
// never reads adds nothing, so it is kept for the next sign-out.
QCoro::Task<QStringList> editorialKeysListedIn(EditorialJournalAt journal, QString index, QStringList keys, int attempts);

// Erases each key (EditorialJournal::erase), one keychain call at a time,
// while `journal` answers one.
QCoro::Task<void> discardEditorialKeys(EditorialJournalAt journal, QStringList keys);

} // namespace orvo
