// The composer's session: opening on a new or stored sheet, closing, the
// preview and the team's contact search and dietary lookups; the sheet's PDFs.
#include "publishing/callsheets/CallSheetState.h"

#include "appstate/AppState.h"
#include "platform/backend/BackendError.h"
#include "publishing/callsheets/CallSheetWriting.h"
#include "publishing/records/CallSheetDietary.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/services/PublishingErrors.h"
#include "workspace/WriteOutcome.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>

#include <stdexcept>
#include <utility>

namespace orvo {

namespace {

// Records who a row stood for when a lookup began. loadSheetDietary takes one per row before it
// waits and hands them to the merge with the answer, so that a row changed meanwhile can be told
// apart.
CallSheetPersonIdentity identityOf(const CallSheetTeamRow &row)
{
    CallSheetPersonIdentity identity;
    identity.membership = row.sheetRecipientId;
    identity.epoch = row.personEpoch;
    identity.name = row.name;
    identity.email = row.email;
    identity.contactId = row.contactId;
    return identity;
}

// The save's one write: the embedding host's, the represented save, a

} // namespace

void CallSheetState::beginCreate()
{
    CallSheetDraft fresh;
    fresh.representationOperation = QUuid::createUuid();
    fresh.productionDate = QDate::currentDate();
    fresh.team = defaultCallSheetTeam();
    // Opening through openComposer makes the default team and today's date the baseline, so a new
    // sheet closed untouched asks nothing.
    openComposer(std::move(fresh), SheetMode{Mode::create, std::nullopt});
}

void CallSheetState::openComposer(CallSheetDraft opened, SheetMode mode)
{
    // A stored sheet's opening still reading lands on nothing now.
    ++m_editGeneration;
    draft = std::move(opened);
    saveError.reset();
    m_matching.reset();
    showDiscardConfirm = false;
    // Copied from the draft, not from `opened`, which has been moved from by now.
    m_openingDraft = draft;
    m_keptBeside.reset();
    sheetMode = mode;
    m_unsettledSave.reset();
    emit changed();
}

// Selects the sheet, reads its crew, builds the draft, merges the dietary records and only then
// sets the mode. The generation is checked after each wait: if this opening took 5 and another has
// since taken 6, it returns without touching the newer one's draft.
QCoro::Task<void> CallSheetState::beginEdit(CallSheetRead sheet)
{
    if (sheet.isCancelled())
        co_return;
    // The latest opening wins: an earlier one whose reads end later changes nothing.
    const quint64 generation = ++m_editGeneration;
    // The state can be destroyed during a wait, so `self` is tested before any member is read
    // again.
    QPointer<CallSheetState> self(this);
    select(sheet.id);
    QCoro::Task<bool> crewRead = loadCrew(sheet.id);
    const bool crewRead_ = co_await std::move(crewRead);
    if (!self || m_editGeneration != generation)
        co_return;
    if (!crewRead_ || selectedCallSheetId != sheet.id) {
        // Never a draft of this sheet built from no crew, or another sheet's.
        saveError = QString::fromLatin1(kCrewUnreadText);
        emit changed();
        co_return;
    }
    // The draft has to be in place before the dietary read, which takes its identities from the
    // draft's team and merges into it.
    draft = callSheetDraftFromRead(sheet, crew);
    emit changed();
    QCoro::Task<void> dietary = loadSheetDietary(sheet.id);
    co_await std::move(dietary);
    if (!self || m_editGeneration != generation)
        co_return;
    saveError.reset();
    showDiscardConfirm = false;
    // The baseline is taken after the dietary merge. Taken earlier, the merged records would count
    // as the operator's changes and closing would ask about discarding them.
    m_openingDraft = draft;
    m_keptBeside.reset();
    sheetMode = SheetMode{Mode::edit, sheet.id};
    m_unsettledSave.reset();
    emit changed();
}

void CallSheetState::requestClose()
{
    // These cases come first because the draft comparison cannot see them: restored input asks
    // even when the draft equals its baseline, and so does a date confirmation changed under a
    // contextual submit.
    if (contextualRestoredInput
        || (contextualSubmit && contextualDateConfirmed != contextualOpeningDateConfirmed)) {
        showDiscardConfirm = true;
    } else if (!m_openingDraft || draft == *m_openingDraft) {
        // closeComposer emits for itself, hence the return before the signal below.
        closeComposer();
        return;
    } else {
        showDiscardConfirm = true;
    }
    emit changed();
}

void CallSheetState::closeComposer()
{
    // The host can refuse the closing, and then nothing is reset. With no callback set, closing
    // goes ahead.
    if (contextualCanClose && !contextualCanClose())
        return;
    sheetMode.reset();
    saveError.reset();
    m_matching.reset();
    showDiscardConfirm = false;
    m_openingDraft.reset();
    emit changed();
}

// Works on the draft passed in, which hides the member of the same name, and touches no state
// after the wait, so it needs no check that the state still exists. Every failure gives an empty
// result without a reason.
QCoro::Task<std::optional<QByteArray>> CallSheetState::previewDraft(CallSheetDraft draft, QString publicState,
                                                                     qint64 revision)
{
    const PublishingService calls = service();
    try {
        QCoro::Task<QByteArray> rendering = calls.previewCallSheet(std::move(draft), std::move(publicState), revision,
                                                                   std::nullopt);
        QByteArray bytes = co_await std::move(rendering);
        // An answer that does not begin with the PDF signature is no document and counts as a
        // failure.
        if (!bytes.startsWith("%PDF-"))
            co_return std::nullopt;
        co_return bytes;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<QList<LegacyContact>> CallSheetState::searchTeamContacts(QString query)
{
    const QString trimmed = query.trimmed();
    // Counted after trimming, so " a " has one character and sends no request. The caller gets an
    // empty list here, on a failed search and on a search without hits alike.
    if (trimmed.size() < 2)
        co_return {};
    const PublishingService calls = service();
    try {
        QCoro::Task<QList<LegacyContact>> searching = calls.listLegacyContacts(trimmed, 8);
        QList<LegacyContact> found = co_await std::move(searching);
        co_return found;
    } catch (...) {
        co_return {};
    }
}

// --- dietary lookups ---

QCoro::Task<void> CallSheetState::loadSheetDietary(QUuid sheetId)
{
    // The merge gets this number and the newest one at the time of the answer: if lookup 3 ends
    // after 4 has begun, it is given 3 and 4 and can tell it was overtaken.
    const qint64 lookup = ++m_sheetLookupRequest;
    QHash<QUuid, CallSheetPersonIdentity> identities;
    for (const CallSheetTeamRow &row : draft.team)
        identities.insert(row.id, identityOf(row));
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    // Stays unset when the read throws, which keeps a failed read apart from an empty list.
    std::optional<QList<CallSheetDietaryRecord>> records;
    try {
        QCoro::Task<QList<CallSheetDietaryRecord>> reading = calls.listCallSheetDietary(sheetId);
        records = co_await std::move(reading);
    } catch (...) {
    }
    if (!self)
        co_return;
    // A failed read merges as an unusable list: it marks the rows still as they were.
    if (records) {
        draft.team = mergeSheetDietaryList(draft.team, *records, lookup, m_sheetLookupRequest, identities);
    } else {
        CallSheetDietaryRecord unusable;
        draft.team = mergeSheetDietaryList(draft.team, {unusable}, lookup, m_sheetLookupRequest, identities);
    }
    emit changed();
}

QCoro::Task<void> CallSheetState::refreshSheetDietary()
{
    // Does nothing for a new sheet, which has no stored id to read by.
    if (!sheetMode || sheetMode->mode != Mode::edit || !sheetMode->sheetId)
        co_return;
    QCoro::Task<void> loading = loadSheetDietary(*sheetMode->sheetId);
    co_await std::move(loading);
}

// A failure tagged "contact" is retried for that row alone; any other failure reads the whole
// sheet's list again.
QCoro::Task<void> CallSheetState::retryRowDietary(QUuid rowId)
{
    const auto rowIndex = [this](const QUuid &id) -> qsizetype {
        for (qsizetype i = 0; i < draft.team.size(); ++i) {
            if (draft.team.at(i).id == id)
                return i;
        }
        return -1;
    };
    const qsizetype index = rowIndex(rowId);
    if (index < 0)
        co_return;
    const CallSheetTeamRow row = draft.team.at(index);
    if (row.dietaryFailure != QLatin1String("contact") || !row.dietaryFailedContactId) {
        QCoro::Task<void> refreshing = refreshSheetDietary();
        co_await std::move(refreshing);
        co_return;
    }
    // The row has been given another contact since the failure, so the failed one is not asked
    // again.
    if (row.contactId != row.dietaryFailedContactId)
        co_return;
    const QUuid contactId = *row.dietaryFailedContactId;
    const qint64 lookup = ++m_contactLookupRequest;
    // The index is still valid because nothing is awaited between finding the row and these
    // writes.
    draft.team[index].dietaryLookup = lookup;
    draft.team[index].dietaryLoaded = false;
    draft.team[index].dietaryLoadFailed = false;
    emit changed();
    QCoro::Task<void> reading = readRowContactDietary(rowId, contactId, lookup);
    co_await std::move(reading);
}

QCoro::Task<void> CallSheetState::chooseTeamContact(QUuid rowId, LegacyContact contact)
{
    CallSheetTeamRow *row = nullptr;
    for (CallSheetTeamRow &candidate : draft.team) {
        if (candidate.id == rowId) {
            row = &candidate;
            break;
        }
    }
    if (!row)
        co_return;
    // What the row already holds stays; only blanks are filled.
    const QString email = contact.primaryEmail.value_or(QString()).trimmed();
    // Text of spaces alone counts as blank and is filled; anything else in the row wins over the
    // contact's value.
    if (row->email.trimmed().isEmpty() && !email.isEmpty())
        row->email = email;
    const QString phone = contact.phone.value_or(QString()).trimmed();
    if (row->phone.trimmed().isEmpty() && !phone.isEmpty())
        row->phone = phone;
    // Dietary details and agent choices belonged to the row's previous contact, so they are
    // cleared before the new one is set.
    row->resetDietary();
    row->dietaryLoaded = false;
    row->agentMemberId.reset();
    row->rememberAgents.reset();
    row->name = contact.displayName;
    row->contactId = contact.id;
    const qint64 lookup = ++m_contactLookupRequest;
    row->dietaryLookup = lookup;
    emit changed();
    // From here the row is known by its id only: the team list can change during the wait, which
    // would leave `row` dangling.
    QCoro::Task<void> reading = readRowContactDietary(rowId, contact.id, lookup);
    co_await std::move(reading);
}

QCoro::Task<void> CallSheetState::readRowContactDietary(QUuid rowId, QUuid contactId, qint64 lookup)
{
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    std::optional<CallSheetDietaryRecord> record;
    try {
        QCoro::Task<CallSheetDietaryRecord> reading = calls.readContactDietary(contactId);
        record = co_await std::move(reading);
    } catch (...) {
    }
    if (!self)
        co_return;
    CallSheetTeamRow *target = nullptr;
    for (CallSheetTeamRow &candidate : draft.team) {
        if (candidate.id == rowId) {
            target = &candidate;
            break;
        }
    }
    // The answer counts only while the row still carries this lookup and contact. Choosing the
    // same contact twice gives lookups 7 and 8, and the answer to 7 is dropped. Each row compares
    // its own number, so reads for different rows do not cancel each other.
    if (!target || target->dietaryLookup != lookup || target->contactId != contactId)
        co_return;
    if (record) {
        applyDietaryRecord(*target, *record, false);
    } else {
        target->dietaryLoaded = false;
        target->dietaryLoadFailed = true;
        // This tag and the contact id are what retryRowDietary goes by to ask for this row alone.
        target->dietaryFailure = QStringLiteral("contact");
        target->dietaryFailedContactId = contactId;
        target->dietaryAdoptedFromContact = false;
    }
    emit changed();
}

void CallSheetState::holdContextualSave(std::optional<QString> reason)
{
    // An unchanged reason sends no signal; an empty one lifts the hold.
    if (reason == m_contextualSaveHeld)
        return;
    m_contextualSaveHeld = std::move(reason);
    emit changed();
}

// --- PDFs ---

QCoro::Task<std::optional<QByteArray>> CallSheetState::downloadPDF(QUuid sheetId)
{
    return downloadDocument(sheetId, false);
}

QCoro::Task<std::optional<QByteArray>> CallSheetState::downloadCateringPDF(QUuid sheetId)
{
    return downloadDocument(sheetId, true);
}

QCoro::Task<std::optional<QByteArray>> CallSheetState::downloadDocument(QUuid sheetId, bool catering)
{
    // Each kind of PDF has its own flag, so a sheet and a catering download can run side by side,
    // but a second of the same kind is turned away. They share `pdfError`: starting either clears
    // it.
    bool &busy = catering ? downloadingCateringPDF : downloadingPDF;
    if (busy || !sessionActive())
        co_return std::nullopt;
    busy = true;
    pdfError.reset();
    emit changed();
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    std::exception_ptr failure;
    QByteArray bytes;
    try {
        QCoro::Task<QByteArray> rendering = catering ? calls.cateringPDF(sheetId) : calls.renderCallSheet(sheetId);
        bytes = co_await std::move(rendering);
    } catch (...) {
        // Kept for after the check on `self`, as reporting it writes to members.
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    bool &flag = catering ? downloadingCateringPDF : downloadingPDF;
    // Cleared before the outcome is looked at; otherwise a failed download would block later ones
    // of its kind.
    flag = false;
    if (failure) {
        // The message can be empty, as for session trouble, so a download may return nothing with
        // no error text set.
        pdfError = message(failure);
        emit changed();
        co_return std::nullopt;
    }
    emit changed();
    co_return bytes;
}

} // namespace orvo
