// The composer's session: opening on a new or stored sheet, closing, the
// team's dietary lookups and saving.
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

namespace orvo {

namespace {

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
// create or an update. Parameters, not captures: the frame outlives its caller.
QCoro::Task<void> writeSheet(PublishingService calls, std::function<QCoro::Task<QUuid>(CallSheetDraft)> submit,
                             CallSheetDraft sent, bool create, std::optional<QUuid> sheetId,
                             std::shared_ptr<std::optional<QUuid>> savedId,
                             std::shared_ptr<std::optional<CallSheetUpdateResult>> updated,
                             std::shared_ptr<std::exception_ptr> crewFailure)
{
    if (submit) {
        QCoro::Task<QUuid> submitting = submit(sent);
        *savedId = co_await std::move(submitting);
    } else if (sent.hasRepresentedTeam()) {
        QCoro::Task<RepresentationSheetReceipt> saving = calls.saveRepresentedCallSheet(sent, sheetId);
        const RepresentationSheetReceipt receipt = co_await std::move(saving);
        *savedId = receipt.documentId;
        *updated = CallSheetUpdateResult{receipt.placeTime, receipt.behindCount, {}};
    } else if (create) {
        QCoro::Task<CallSheetCreated> creating = calls.createCallSheet(sent);
        const CallSheetCreated created = co_await std::move(creating);
        *savedId = created.id;
        *crewFailure = created.teamFailure;
    } else {
        QCoro::Task<CallSheetUpdateResult> updating = calls.updateCallSheet(*sheetId, sent);
        *updated = co_await std::move(updating);
        *crewFailure = (*updated)->teamFailure;
    }
}

// Each of the sheet's own fields (its lists and team aside) that the
// operator left as the composer opened takes the value stored now, so
// another operator's change of it since stays; a field both changed is the
// operator's.
template <typename F>
void forEachSheetField(F &&each)
{
    each(&CallSheetDraft::productionTitle);
    each(&CallSheetDraft::unitLabel);
    each(&CallSheetDraft::clientName);
    each(&CallSheetDraft::productionDate);
    each(&CallSheetDraft::timezone);
    each(&CallSheetDraft::generalCall);
    each(&CallSheetDraft::estimatedWrap);
    each(&CallSheetDraft::locationNotes);
    each(&CallSheetDraft::hospitalName);
    each(&CallSheetDraft::hospitalAddress);
    each(&CallSheetDraft::hospitalPhone);
    each(&CallSheetDraft::weatherNote);
    each(&CallSheetDraft::generalNotes);
}

CallSheetDraft sheetEditOverStored(const CallSheetDraft &typed, const CallSheetDraft &opened, const CallSheetDraft &stored)
{
    CallSheetDraft merged = typed;
    forEachSheetField([&](auto CallSheetDraft::*field) {
        if (typed.*field == opened.*field)
            merged.*field = stored.*field;
    });
    // The location is one choice.
    if (typed.locationName == opened.locationName && typed.locationAddress == opened.locationAddress
        && typed.locationPlaceId == opened.locationPlaceId && typed.locationLat == opened.locationLat
        && typed.locationLng == opened.locationLng) {
        merged.locationName = stored.locationName;
        merged.locationAddress = stored.locationAddress;
        merged.locationPlaceId = stored.locationPlaceId;
        merged.locationLat = stored.locationLat;
        merged.locationLng = stored.locationLng;
    }
    return merged;
}

// Whether the stored sheet holds the sheet's own fields as the update sent them.
bool sheetHolds(const CallSheetDraft &stored, const CallSheetDraft &typed)
{
    // As the wire sent it: the write names "Europe/Milan" "Europe/Rome".
    CallSheetDraft sent = typed;
    if (sent.timezone == QLatin1String("Europe/Milan"))
        sent.timezone = QStringLiteral("Europe/Rome");
    bool holds = stored.locationName.trimmed() == sent.locationName.trimmed()
        && stored.locationAddress.trimmed() == sent.locationAddress.trimmed();
    forEachSheetField([&](auto CallSheetDraft::*field) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(sent.*field)>, QString>)
            holds = holds && (stored.*field).trimmed() == (sent.*field).trimmed();
        else
            holds = holds && stored.*field == sent.*field;
    });
    return holds;
}

// An update reads the sheet first and goes over it (sheetEditOver); a sheet
// that cannot be read is not written. `written` gets what is sent.
QCoro::Task<void> updateOverStored(PublishingService calls, QUuid tenantId, QUuid sheetId, CallSheetDraft typed,
                                   CallSheetDraft opened,
                                   QList<CallSheetRecipientRead> crew,
                                   std::shared_ptr<CallSheetDraft> written,
                                   std::shared_ptr<std::optional<CallSheetUpdateResult>> updated,
                                   std::shared_ptr<std::exception_ptr> crewFailure)
{
    *written = typed;
    std::optional<CallSheetRead> stored;
    try {
        QCoro::Task<CallSheetRead> reading = calls.readCallSheet(sheetId, tenantId);
        CallSheetRead read = co_await std::move(reading);
        stored.emplace(std::move(read));
    } catch (...) {
    }
    // Unread, the sheet is not written: the update carries every field and
    // names no revision, so it would put back what it never read.
    if (!stored)
        throw BackendError(QString::fromLatin1(CallSheetState::kSheetUnreadText));
    const CallSheetDraft now = callSheetDraftFromRead(*stored, crew);
    *written = sheetEditOverStored(typed, opened, now);
    // A team stored unreadably since is not written over: the service refuses it.
    if (!now.canEdit())
        written->unreadableLists = now.unreadableLists;
    // The team's sync goes over the crew as stored when it writes.
    QCoro::Task<CallSheetUpdateResult> updating = calls.updateCallSheet(sheetId, *written, opened.team);
    *updated = co_await std::move(updating);
    *crewFailure = (*updated)->teamFailure;
}

} // namespace

CallSheetDraft callSheetEditOver(const CallSheetDraft &typed, const CallSheetDraft &opened, const CallSheetDraft &stored)
{
    return sheetEditOverStored(typed, opened, stored);
}

std::optional<QString> callSheetDraftProblem(const CallSheetDraft &draft)
{
    // A stored list that could not be read would be written back empty (an
    // unreadable team removes the whole crew): such a sheet is not saved.
    if (!draft.canEdit()) {
        QStringList named;
        for (const QString &list : draft.unreadableLists) {
            if (list == QLatin1String("enabled_roles"))
                named.append(QStringLiteral("team"));
            else if (list == QLatin1String("contacts"))
                named.append(QStringLiteral("day contacts"));
            else
                named.append(list);
        }
        const QString last = named.takeLast();
        const QString lists = named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
        return QStringLiteral("This sheet cannot be saved: its stored %1 could not be read. Nothing was changed.").arg(lists);
    }
    if (draft.productionTitle.trimmed().isEmpty())
        return QStringLiteral("A production title is required.");
    if (draft.timezone.trimmed().isEmpty())
        return QStringLiteral("Choose a timezone from the list.");
    return std::nullopt;
}

void CallSheetState::beginCreate()
{
    CallSheetDraft fresh;
    fresh.representationOperation = QUuid::createUuid();
    fresh.productionDate = QDate::currentDate();
    fresh.team = defaultCallSheetTeam();
    openComposer(std::move(fresh), SheetMode{Mode::create, std::nullopt});
}

void CallSheetState::openComposer(CallSheetDraft opened, SheetMode mode)
{
    draft = std::move(opened);
    saveError.reset();
    showDiscardConfirm = false;
    m_openingDraft = draft;
    sheetMode = mode;
    m_unsettledSave.reset();
    emit changed();
}

QCoro::Task<void> CallSheetState::beginEdit(CallSheetRead sheet)
{
    if (sheet.isCancelled())
        co_return;
    // The latest opening wins: an earlier one whose reads end later changes nothing.
    const quint64 generation = ++m_editGeneration;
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
    draft = callSheetDraftFromRead(sheet, crew);
    emit changed();
    QCoro::Task<void> dietary = loadSheetDietary(sheet.id);
    co_await std::move(dietary);
    if (!self || m_editGeneration != generation)
        co_return;
    saveError.reset();
    showDiscardConfirm = false;
    m_openingDraft = draft;
    sheetMode = SheetMode{Mode::edit, sheet.id};
    m_unsettledSave.reset();
    emit changed();
}

void CallSheetState::requestClose()
{
    if (contextualRestoredInput
        || (contextualSubmit && contextualDateConfirmed != contextualOpeningDateConfirmed)) {
        showDiscardConfirm = true;
    } else if (!m_openingDraft || draft == *m_openingDraft) {
        closeComposer();
        return;
    } else {
        showDiscardConfirm = true;
    }
    emit changed();
}

void CallSheetState::closeComposer()
{
    if (contextualCanClose && !contextualCanClose())
        return;
    sheetMode.reset();
    saveError.reset();
    showDiscardConfirm = false;
    m_openingDraft.reset();
    emit changed();
}

QCoro::Task<std::optional<QByteArray>> CallSheetState::previewDraft(CallSheetDraft draft, QString publicState,
                                                                     qint64 revision)
{
    const PublishingService calls = service();
    try {
        QCoro::Task<QByteArray> rendering = calls.previewCallSheet(std::move(draft), std::move(publicState), revision,
                                                                   std::nullopt);
        QByteArray bytes = co_await std::move(rendering);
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
    const qint64 lookup = ++m_sheetLookupRequest;
    QHash<QUuid, CallSheetPersonIdentity> identities;
    for (const CallSheetTeamRow &row : draft.team)
        identities.insert(row.id, identityOf(row));
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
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
    if (!sheetMode || sheetMode->mode != Mode::edit || !sheetMode->sheetId)
        co_return;
    QCoro::Task<void> loading = loadSheetDietary(*sheetMode->sheetId);
    co_await std::move(loading);
}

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
    if (row.contactId != row.dietaryFailedContactId)
        co_return;
    const QUuid contactId = *row.dietaryFailedContactId;
    const qint64 lookup = ++m_contactLookupRequest;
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
    if (row->email.trimmed().isEmpty() && !email.isEmpty())
        row->email = email;
    const QString phone = contact.phone.value_or(QString()).trimmed();
    if (row->phone.trimmed().isEmpty() && !phone.isEmpty())
        row->phone = phone;
    row->resetDietary();
    row->dietaryLoaded = false;
    row->agentMemberId.reset();
    row->rememberAgents.reset();
    row->name = contact.displayName;
    row->contactId = contact.id;
    const qint64 lookup = ++m_contactLookupRequest;
    row->dietaryLookup = lookup;
    emit changed();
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
    if (!target || target->dietaryLookup != lookup || target->contactId != contactId)
        co_return;
    if (record) {
        applyDietaryRecord(*target, *record, false);
    } else {
        target->dietaryLoaded = false;
        target->dietaryLoadFailed = true;
        target->dietaryFailure = QStringLiteral("contact");
        target->dietaryFailedContactId = contactId;
        target->dietaryAdoptedFromContact = false;
    }
    emit changed();
}

// --- saving ---

QCoro::Task<bool> CallSheetState::save(QUuid tenantId, SheetMode mode)
{
    if (saving)
        co_return false;
    if (!sessionActive() && !(appState() && appState()->hasSignedInSession())) {
        // Nothing is sent without a session; what was typed stays.
        saveError = QString::fromLatin1(kSignInToSaveText);
        emit changed();
        co_return false;
    }
    if (std::optional<QString> refused = writeRefusal(); refused && !contextualSubmit) {
        saveError = std::move(refused);
        emit changed();
        co_return false;
    }
    if (!contextualDateConfirmed) {
        saveError = QString::fromLatin1(kDateUnconfirmedText);
        emit changed();
        co_return false;
    }
    if (std::optional<QString> problem = callSheetDraftProblem(draft)) {
        saveError = std::move(problem);
        emit changed();
        co_return false;
    }
    if (!contextualSubmit) {
        if (!mayAuthor()) {
            saveError = QStringLiteral("You don't have access to this.");
            emit changed();
            co_return false;
        }
        if (draft.hasRepresentedTeam())
            prepareRepresentationOperation(draft, mode.sheetId);
    }
    saving = true;
    saveError.reset();
    emit changed();

    QPointer<CallSheetState> self(this);
    const CallSheetDraft sent = draft;
    const PublishingService calls = service();
    auto box = std::make_shared<std::exception_ptr>();
    auto savedId = std::make_shared<std::optional<QUuid>>(mode.sheetId);
    auto updated = std::make_shared<std::optional<CallSheetUpdateResult>>();
    auto crewFailure = std::make_shared<std::exception_ptr>();
    const auto submit = contextualSubmit;

    Write<void> write;
    // The key names the sheet and what is sent: an edited retry is a save of its own.
    const QByteArray digest =
        QCryptographicHash::hash(QJsonDocument(sent.toJson()).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    write.key = (mode.sheetId ? QStringLiteral("save:") + mode.sheetId->toString(QUuid::WithoutBraces)
                              : QStringLiteral("save:new"))
                + u':' + QString::fromLatin1(digest);
    // An update of a stored sheet goes over the sheet as stored when it is sent.
    const bool overStored = !submit && mode.mode == Mode::edit && mode.sheetId && !sent.hasRepresentedTeam()
        && m_openingDraft;
    auto written = std::make_shared<CallSheetDraft>(sent);
    const CallSheetDraft opened = m_openingDraft.value_or(sent);
    const QList<CallSheetRecipientRead> openedCrew = crew;
    write.call = [=](CancelToken) {
        if (overStored)
            return callsheet_writes::keeping(updateOverStored(calls, tenantId, *mode.sheetId, sent, opened,
                                                              openedCrew, written, updated, crewFailure),
                                             box);
        return callsheet_writes::keeping(writeSheet(calls, submit, sent, mode.mode == Mode::create, mode.sheetId,
                                                    savedId, updated, crewFailure),
                                         box);
    };
    if (!submit && mode.mode == Mode::create) {
        // A create whose answer was lost is a sheet that was not listed when it
        // first went out.
        QSet<QUuid> before;
        if (const auto kept = m_listedBeforeCreates.constFind(write.key); kept != m_listedBeforeCreates.cend()) {
            before = *kept;
        } else {
            for (const CallSheetRead &listed : sheets)
                before.insert(listed.id);
        }
        m_listedBeforeCreates.insert(write.key, before);
        // It holds every field the create sent, so another operator's new sheet
        // of the same title is no receipt; one of that title holding other
        // values may be this one changed since, which cannot be told: that
        // stays unclear rather than made twice.
        write.confirm = [calls, tenantId, before, sent, savedId](CancelToken) -> QCoro::Task<bool> {
            QCoro::Task<QList<CallSheetRead>> listing = calls.loadCallSheets(tenantId);
            const QList<CallSheetRead> now = co_await std::move(listing);
            bool changedSince = false;
            for (const CallSheetRead &sheet : now) {
                if (before.contains(sheet.id) || sheet.productionTitle != sent.productionTitle.trimmed())
                    continue;
                if (sheetHolds(callSheetDraftFromRead(sheet, {}), sent)) {
                    *savedId = sheet.id;
                    co_return true;
                }
                changedSince = true;
            }
            if (changedSince)
                throw std::runtime_error("a new sheet of this title holds other values");
            co_return false;
        };
    } else if (!submit) {
        // An update whose answer was lost moved the sheet past the revision it
        // started from and holds what it sent; a colleague's change is no receipt.
        // The revision is the one the sheet had when the update first went out:
        // a retry after a refresh lists the sheet past it already.
        const std::optional<CallSheetRead> stored = sheetWithId(*mode.sheetId);
        std::optional<std::optional<qint64>> before;
        if (const auto kept = m_revisionBeforeUpdates.constFind(write.key); kept != m_revisionBeforeUpdates.cend())
            before = *kept;
        else if (stored)
            before = stored->revision;
        if (before) {
            m_revisionBeforeUpdates.insert(write.key, *before);
            write.confirm = [calls, tenantId, id = *mode.sheetId, from = *before, written,
                             openedCrew](CancelToken) -> QCoro::Task<bool> {
                QCoro::Task<CallSheetRead> reading = calls.readCallSheet(id, tenantId);
                const CallSheetRead now = co_await std::move(reading);
                co_return now.revision > from && sheetHolds(callSheetDraftFromRead(now, openedCrew), *written);
            };
        }
    }
    const QString key = write.key;
    // The save before this one was lost unchecked and more was typed since:
    // it is checked first, and a sheet it saved is where this press stops.
    if (m_unsettledSave && m_unsettledSave->key != key && m_unsettledSave->mode == mode) {
        const UnsettledSave earlier = *m_unsettledSave;
        saveError = QString::fromUtf8(WriteOutcome::kCheckingText);
        emit changed();
        std::optional<bool> found;
        try {
            QCoro::Task<bool> checking = earlier.confirm(CancelToken());
            const bool held = co_await std::move(checking);
            found = held;
        } catch (...) {
        }
        if (!self)
            co_return false;
        if (!found) {
            saveError = QString::fromUtf8(WriteOutcome::kUnclearText);
            saving = false;
            emit changed();
            co_return false;
        }
        m_unsettledSave.reset();
        m_listedBeforeCreates.remove(earlier.key);
        if (*found) {
            // Saved after all: the composer stays on that sheet with what was
            // typed since, for the next press to save it over what is stored.
            if (*earlier.savedId && sheetMode && sheetMode == mode)
                sheetMode = SheetMode{Mode::edit, *earlier.savedId};
            m_openingDraft = earlier.sent;
            saveError.reset();
            emit changed();
            QCoro::Task<void> reloading = reload(tenantId);
            co_await std::move(reloading);
            if (!self)
                co_return true;
            if (*earlier.savedId)
                select(**earlier.savedId);
            saving = false;
            emit changed();
            co_return true;
        }
        // Not made: this press sends what is typed now.
        saveError.reset();
        emit changed();
    }
    std::optional<UnsettledSave> unsettled;
    if (write.confirm)
        unsettled = UnsettledSave{key, mode, write.confirm, savedId, sent};
    QCoro::Task<WriteResult<void>> running = runWrite(m_saveWrites, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return false;
    if (result.outcome.isUnsettled())
        m_unsettledSave = unsettled;
    else if (m_unsettledSave && m_unsettledSave->key == key)
        m_unsettledSave.reset();
    if (!result.outcome.isUnsettled()) {
        m_listedBeforeCreates.remove(key);
        m_revisionBeforeUpdates.remove(key);
    }
    if (!result.outcome.isApplied()) {
        // A create whose team failed made the sheet: its next save is an update of it.
        if (mode.mode == Mode::create && *savedId && sheetMode && sheetMode->mode == Mode::create)
            sheetMode = SheetMode{Mode::edit, *savedId};
        saveError = callsheet_writes::failureText(*this, result.outcome, *box);
        saving = false;
        emit changed();
        co_return false;
    }
    if (*crewFailure) {
        // The sheet is saved and its crew is not, or may not be (a crew write
        // whose answer was lost and could not be checked): the composer stays
        // on the saved sheet with the team typed, for the crew to be saved again.
        if (*savedId)
            sheetMode = SheetMode{Mode::edit, *savedId};
        const QString crewText = isCallSheetCrewAnswerLost(*crewFailure)
            ? QString::fromLatin1(WriteOutcome::kUnclearText)
            : QString::fromLatin1(kCrewNotSavedText);
        saveError = crewText;
        emit changed();
        QCoro::Task<void> reloading = reload(tenantId);
        co_await std::move(reloading);
        if (!self)
            co_return false;
        if (*savedId && (!selectedCallSheetId || selectedCallSheetId == mode.sheetId))
            select(**savedId);
        saveError = crewText;
        saving = false;
        emit changed();
        co_return false;
    }
    // Edits typed while the save ran keep the composer open with them.
    if (draft == sent) {
        sheetMode.reset();
        showDiscardConfirm = false;
        m_openingDraft.reset();
    } else {
        // The composer stays on what is stored now: a field cleared after the
        // save went out is a change of it, not a field left as opened.
        m_openingDraft = *written;
        if (mode.mode == Mode::create && *savedId)
            sheetMode = SheetMode{Mode::edit, *savedId};
    }
    emit changed();
    QCoro::Task<void> reloading = reload(tenantId);
    co_await std::move(reloading);
    if (!self)
        co_return true;
    if (*savedId) {
        if (!submit) {
            if (const std::optional<CallSheetRead> listed = sheetWithId(**savedId))
                segment = listed->isPast() ? CallSheetsSegment::past : CallSheetsSegment::current;
        }
        select(**savedId);
    }
    if (!submit && mode.mode == Mode::edit && *updated && (*updated)->placeOrTimeChanged.value_or(false)) {
        const std::optional<CallSheetRead> shown = selectedSheet();
        if (shown && shown->status != QLatin1String("draft") && !shown->isCancelled()) {
            notifyBehindCount = (*updated)->behindCount;
            sendAudience = notifyBehindCount < 1 ? CallSheetAudience::all : CallSheetAudience::affected;
            sendChangeKind = CallSheetChangeKind::updated;
            alsoEmailHolders = false;
            m_sendSheet = shown;
            showNotify = true;
        }
    }
    saving = false;
    emit changed();
    co_return true;
}

} // namespace orvo
