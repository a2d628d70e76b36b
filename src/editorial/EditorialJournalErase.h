#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

namespace orvo {

class EditorialJournal;

// The sign-out's erase of journal items that an index lists, for every store
// that erases them. `journal` answers the journal to call now, or none once
// its keychain has gone; it is asked again before every call.
using EditorialJournalAt = std::function<EditorialJournal *()>;

// `keys` with the keys the index lists that it lacks, then the index itself.
// A keychain that missed a read gets another, up to `attempts`; an index that
// never reads adds nothing, so it is kept for the next sign-out.
QCoro::Task<QStringList> editorialKeysListedIn(EditorialJournalAt journal, QString index, QStringList keys, int attempts);

// Discards each key, one keychain call at a time, while `journal` answers one.
QCoro::Task<void> discardEditorialKeys(EditorialJournalAt journal, QStringList keys);

} // namespace orvo
