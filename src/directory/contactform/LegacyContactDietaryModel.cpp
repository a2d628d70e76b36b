/*
 * Holds one contact's dietary record together with the operator's unsaved edits, and turns the
 * difference between them into a save the parent form can run. A read fills the record and the
 * editable fields; an edit changes the fields, emits changed() and rebuilds the commit from what
 * is pending. The commit needs a contact id only when it runs, so a draft can be edited before its
 * contact exists. A conflict freezes this: nothing is pending until a successful read or a new
 * save result lifts it.
 */
#include "directory/contactform/LegacyContactDietaryModel.h"

#include "directory/contactform/LegacyContactFormTypes.h"
#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "platform/json/UuidText.h"

#include <QSet>

namespace orvo {

namespace {

const QString &dietaryRecordedWord()
{
    static const QString word = QStringLiteral("recorded");
    return word;
}

} // namespace

// Tells whether a record already shows what this save would have written. For "none" and "clear"
// the state alone decides; otherwise the selections are compared sorted, so sent [b, a] matches
// stored [a, b], and a missing note equals an empty one.
bool LegacyContactDietaryDraftSave::heldBy(const LegacyContactDietary &record) const
{
    if (mode == QLatin1String("none"))
        return record.out_contact_state == QLatin1String("none");
    if (mode == QLatin1String("clear"))
        return record.out_contact_state == QLatin1String("unset");
    QStringList stored = record.out_contact_selections;
    QStringList sent = selections;
    stored.sort();
    sent.sort();
    return record.out_contact_state == dietaryRecordedWord() && stored == sent
        && record.out_contact_note.value_or(QString()) == note.value_or(QString());
}

bool isDietaryConflict(std::exception_ptr error)
{
    // The server names the refusal by its code word; the stand-in also
    // answers it with the serialization-failure code.
    const auto failure = failedWith<PostgrestError>(error);
    return failure
           && (failure->code() == QLatin1String("40001")
               || failure->message() == QLatin1String("contact_dietary_conflict"));
}

LegacyContactDietaryModel::LegacyContactDietaryModel(LegacyContactsService service, std::optional<QUuid> contactId,
                                                     bool displayOnly, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_contactId(std::move(contactId))
    , m_displayOnly(displayOnly)
{
}

LegacyContactDietaryModel::~LegacyContactDietaryModel() = default;

// The form's own contact wins; the retry id counts only while there is none. load() calls this
// again after its wait to see whether the target has changed.
std::optional<QUuid> LegacyContactDietaryModel::loadContact() const
{
    return m_contactId ? m_contactId : m_retryContactId;
}

// Names a read by contact and revision, so start() can tell a new one from a repeat: without a
// contact at revision 2 the key is "draft-2". The retry id is not part of it.
QString LegacyContactDietaryModel::loadKey() const
{
    return (m_contactId ? uuidText(*m_contactId) : QStringLiteral("draft")) + QLatin1Char('-')
        + QString::number(m_revision);
}

void LegacyContactDietaryModel::setContactId(std::optional<QUuid> contactId)
{
    if (contactId == m_contactId)
        return;
    m_contactId = std::move(contactId);
    m_record.reset();
    m_selections.clear();
    m_note.clear();
    m_confirmedNone = false;
    // The pending commit was built from the previous contact's edits, and it would write them to
    // whatever id it is given, so it goes with them.
    if (m_commit) {
        m_commit.reset();
        emit commitChanged();
    }
    m_phase = Phase::loading;
    emit changed();
    // Comes after the new id is stored, because the key and the read both take the contact from
    // it.
    start();
}

// Starts no read and leaves the key as it is; the id is used by the next load(), through a new
// revision, retry() or reload().
void LegacyContactDietaryModel::setRetryContactId(std::optional<QUuid> contactId)
{
    m_retryContactId = std::move(contactId);
}

// Passing no error also ends a conflict, since the flag is derived from the error each time.
void LegacyContactDietaryModel::setSaveError(std::optional<LegacyContactDietarySaveError> error)
{
    m_saveError = error;
    m_conflict = error == LegacyContactDietarySaveError::conflict;
    emit changed();
}

void LegacyContactDietaryModel::setRevision(qint64 revision)
{
    if (revision == m_revision)
        return;
    m_revision = revision;
    start();
}

// Reads once per key, so repeated calls for the same contact and revision do nothing. retry() and
// reload() call load() directly because their key has not changed.
void LegacyContactDietaryModel::start()
{
    const QString key = loadKey();
    if (m_startedKey == key)
        return;
    m_startedKey = key;
    m_keyed.start([this](CancelToken token) { return load(std::move(token)); });
}

void LegacyContactDietaryModel::retry()
{
    load(CancelToken());
}

void LegacyContactDietaryModel::reload()
{
    load(CancelToken());
}

void LegacyContactDietaryModel::setPhase(Phase phase)
{
    m_phase = phase;
}

QCoro::Task<void> LegacyContactDietaryModel::load(CancelToken token)
{
    auto guard = LifetimeGuard(this);
    const std::optional<QUuid> contact = loadContact();
    // A draft with no contact has nothing to read: it becomes editable at once, and the fields are
    // left as they are.
    if (!contact) {
        m_record = LegacyContactDietary::notProvided();
        m_phase = Phase::ready;
        emit changed();
        co_return;
    }
    // Loading shows only when no record is held; a reload over an existing record leaves the phase
    // alone until the answer arrives.
    if (!m_record) {
        m_phase = Phase::loading;
        emit changed();
    }
    std::optional<LegacyContactDietary> answer;
    bool failed = false;
    try {
        QCoro::Task<LegacyContactDietary> reading = m_service.readLegacyContactDietary(*contact, token);
        answer = co_await std::move(reading);
    } catch (const CancelledError &) {
        co_return;
    } catch (...) {
        failed = true;
    }
    // The guard is tested first because the model may be gone after the wait, and loadContact()
    // reads its members. An answer for a contact that is no longer the target is dropped.
    if (!guard || token.isCancelled() || loadContact() != contact)
        co_return;
    if (failed) {
        m_record.reset();
        m_phase = Phase::failed;
        emit changed();
        co_return;
    }
    m_record = answer;
    // An answer can arrive and still report a failed read. The record is kept, but the editable
    // fields and the expected timestamp stay untouched.
    if (answer->out_source == QLatin1String("failed")) {
        m_phase = Phase::failed;
        emit changed();
        co_return;
    }
    const bool recorded = answer->out_contact_state == dietaryRecordedWord();
    m_selections = recorded ? answer->out_contact_selections : QStringList();
    m_note = recorded ? answer->out_contact_note.value_or(QString()) : QString();
    m_confirmedNone = answer->out_contact_state == QLatin1String("none");
    // Goes out with the next save as the version the edits were based on.
    m_expectedAt = answer->out_contact_updated_at;
    m_pendingClear = false;
    m_phase = Phase::ready;
    // Must be lowered before refreshParentCommit() below, which returns at once during a conflict
    // and would leave the old commit standing.
    m_conflict = false;
    m_saveError.reset();
    emit changed();
    emit conflictCleared();
    refreshParentCommit();
}

bool LegacyContactDietaryModel::isMemberManaged() const
{
    return m_record && m_record->out_source == QLatin1String("member");
}

// Walks the option list rather than the stored codes, so labels follow the options' order and a
// stored code that is not an option is left out.
QStringList LegacyContactDietaryModel::recordedLabels() const
{
    if (!m_record || m_record->out_contact_state != dietaryRecordedWord())
        return {};
    const QSet<QString> codes(m_record->out_contact_selections.begin(), m_record->out_contact_selections.end());
    QStringList labels;
    for (const auto &[code, label] : dietaryOptions()) {
        Q_UNUSED(label);
        if (codes.contains(code))
            labels.append(dietarySummaryLabel(code).value_or(code));
    }
    return labels;
}

// Gives none when no labels result, which includes a confirmed "none" and a record holding only a
// note.
std::optional<QString> LegacyContactDietaryModel::summaryText() const
{
    if (m_phase == Phase::loading)
        return QStringLiteral("Loading…");
    if (m_phase == Phase::failed)
        return std::nullopt;
    if (m_record && m_record->out_source == QLatin1String("failed"))
        return std::nullopt;
    const QStringList labels = recordedLabels();
    if (labels.isEmpty())
        return std::nullopt;
    return labels.join(QStringLiteral(" · "));
}

bool LegacyContactDietaryModel::showsReadFailure() const
{
    return m_phase == Phase::failed
        || (m_phase == Phase::ready && m_record && m_record->out_source == QLatin1String("failed"));
}

bool LegacyContactDietaryModel::showsEditor() const
{
    return m_phase == Phase::ready && m_record && m_record->out_source != QLatin1String("failed");
}

bool LegacyContactDietaryModel::showsClear() const
{
    return !m_displayOnly && m_phase == Phase::ready && m_record.has_value();
}

// Off during a conflict, and when the stored state is "unset" with no edits, as there is nothing
// to clear.
bool LegacyContactDietaryModel::clearEnabled() const
{
    if (m_conflict)
        return false;
    return !(m_record && m_record->out_contact_state == QLatin1String("unset") && !pendingMode());
}

std::optional<QString> LegacyContactDietaryModel::saveErrorText() const
{
    if (!m_saveError)
        return std::nullopt;
    const char *text = kUnavailableText;
    if (*m_saveError == LegacyContactDietarySaveError::conflict)
        text = kConflictText;
    else if (*m_saveError == LegacyContactDietarySaveError::unclear)
        text = kUnclearText;
    return QString::fromUtf8(kContactSavedPrefix) + QString::fromUtf8(text);
}

// Chooses the write that would bring the stored record to the edited fields, or none when they
// agree. With one stored code, unticking it and leaving a blank note gives "clear"; ticking
// another gives "record".
std::optional<QString> LegacyContactDietaryModel::pendingMode() const
{
    if (m_phase != Phase::ready || m_conflict)
        return std::nullopt;
    const bool unset = m_record && m_record->out_contact_state == QLatin1String("unset");
    // An explicit clear is decided before the fields are compared, and over an "unset" record it
    // needs no write.
    if (m_pendingClear)
        return unset ? std::nullopt : std::optional<QString>(QStringLiteral("clear"));
    const bool recorded = m_record && m_record->out_contact_state == dietaryRecordedWord();
    const QStringList storedCodes = recorded ? m_record->out_contact_selections : QStringList();
    const QString storedNote = recorded ? m_record->out_contact_note.value_or(QString()) : QString();
    const bool storedNone = m_record && m_record->out_contact_state == QLatin1String("none");
    if (m_confirmedNone == storedNone && m_selections == storedCodes && m_note == storedNote)
        return std::nullopt;
    if (m_confirmedNone)
        return QStringLiteral("none");
    if (m_selections.isEmpty() && m_note.trimmed().isEmpty())
        return QStringLiteral("clear");
    return QStringLiteral("record");
}

std::optional<LegacyContactDietaryDraftSave> LegacyContactDietaryModel::pendingSave() const
{
    if (m_displayOnly || m_conflict)
        return std::nullopt;
    const std::optional<QString> mode = pendingMode();
    if (!mode)
        return std::nullopt;
    // A "none" or "clear" save carries neither selections nor a note.
    const bool empty = m_confirmedNone || m_pendingClear;
    LegacyContactDietaryDraftSave save;
    save.mode = *mode;
    save.selections = empty ? QStringList() : m_selections;
    save.note = empty ? std::nullopt : legacy_form::nonEmptyTrimmed(m_note);
    save.expectedAt = m_expectedAt;
    return save;
}

void LegacyContactDietaryModel::refreshParentCommit()
{
    if (m_displayOnly || m_conflict)
        return;
    const std::optional<LegacyContactDietaryDraftSave> save = pendingSave();
    if (!save) {
        // Signals only when a commit was really withdrawn, so edits that leave nothing pending
        // stay quiet.
        if (m_commit) {
            m_commit.reset();
            emit commitChanged();
        }
        return;
    }
    const LegacyContactsService service = m_service;
    // Captures copies and not the model, so the commit keeps the values of this moment and can run
    // after the model is gone.
    m_commit = LegacyContactDietaryCommit{[service, save = *save](QUuid contactId) {
        return performSave(service, contactId, save.mode, save.selections, save.note, save.expectedAt);
    }};
    emit commitChanged();
}

// Touching any option withdraws both a confirmed "none" and a requested clear. A code is held at
// most once, in the order ticked.
void LegacyContactDietaryModel::setOption(const QString &code, bool on)
{
    m_pendingClear = false;
    m_confirmedNone = false;
    if (on) {
        if (!m_selections.contains(code))
            m_selections.append(code);
    } else {
        m_selections.removeAll(code);
    }
    emit changed();
    refreshParentCommit();
}

// Turning it on empties the options and the note; turning it off does not bring them back.
void LegacyContactDietaryModel::setConfirmedNone(bool on)
{
    m_confirmedNone = on;
    if (on) {
        m_selections.clear();
        m_note.clear();
    }
    emit changed();
    refreshParentCommit();
}

void LegacyContactDietaryModel::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    emit changed();
    refreshParentCommit();
}

// The flag keeps the request apart from fields that merely happen to be empty; setOption() or a
// successful read drops it.
void LegacyContactDietaryModel::clearForParent()
{
    m_pendingClear = true;
    m_selections.clear();
    m_note.clear();
    m_confirmedNone = false;
    emit changed();
    refreshParentCommit();
}

// Reports failure as a value instead of throwing: none means saved, and any error other than a
// conflict, cancellation included, becomes unavailable. Arguments are taken by value because they
// must last across the wait.
QCoro::Task<std::optional<LegacyContactDietarySaveError>> LegacyContactDietaryModel::performSave(
    LegacyContactsService service, QUuid contactId, QString mode, QStringList selections, std::optional<QString> note,
    std::optional<QString> expectedAt)
{
    try {
        QCoro::Task<QList<LegacyContactDietaryStamp>> saving =
            service.saveLegacyContactDietary(contactId, mode, selections, note, expectedAt);
        co_await std::move(saving);
    } catch (...) {
        co_return isDietaryConflict(std::current_exception()) ? LegacyContactDietarySaveError::conflict
                                                              : LegacyContactDietarySaveError::unavailable;
    }
    co_return std::nullopt;
}

} // namespace orvo
