// The composer's save: a new sheet or a stored one (typed over the sheet as
// it is stored now), the draft's problems, and what a lost answer is checked
// against.
#include "publishing/callsheets/CallSheetState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "appstate/AppState.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "publishing/callsheets/CallSheetWriting.h"
#include "publishing/records/CallSheetDietary.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/services/PublishingErrors.h"
#include "workspace/WriteOutcome.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace orvo {

namespace {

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

// A refusal of the service's conflict status (409): the sheet or the
// operation moved on since what the save went over.
bool refusedAsConflict(const std::exception_ptr &failure)
{
    const auto error = failedWith<PostgrestError>(failure);
    return error && error->status() == 409;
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
                                   std::shared_ptr<std::exception_ptr> crewFailure,
                                   std::shared_ptr<std::optional<qint64>> readRevision, bool besideCrew)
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
    // What a lost answer's check wants moved on: the revision read here,
    // past any a colleague made before it.
    if (stored->revision && (!*readRevision || **readRevision < *stored->revision))
        *readRevision = stored->revision;
    const CallSheetDraft now = callSheetDraftFromRead(*stored, crew);
    *written = sheetEditOverStored(typed, opened, now);
    // A team stored unreadably since is not written over: the service refuses it.
    if (!now.canEdit())
        written->unreadableLists = now.unreadableLists;
    if (written->hasRepresentedTeam()) {
        // The represented save carries the crew itself: it goes over the crew
        // as stored now, as the team's sync does, and names the stored
        // version it read, so a change landing after the read is refused.
        QCoro::Task<QList<CallSheetRecipientRead>> reading =
            callsheet_writes::storedCrew(calls, sheetId, QString::fromLatin1(CallSheetState::kSheetUnreadText));
        const QList<CallSheetRecipientRead> storedCrew = co_await std::move(reading);
        written->team = callSheetTeamOverCrew(written->team, opened.team, storedCrew);
        written->representationBaseUpdatedAt = stored->updatedAt;
    }
    // The team's sync goes over the crew as stored when it writes; on a kept
    // sheet that may be a colleague's, beside it.
    QCoro::Task<CallSheetUpdateResult> updating = besideCrew ? calls.updateKeptCallSheet(sheetId, *written)
                                                             : calls.updateCallSheet(sheetId, *written, opened.team);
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

// --- saving ---

QCoro::Task<bool> CallSheetState::save(QUuid tenantId, SheetMode mode)
{
    if (saving)
        co_return false;
    if (m_matching) {
        // A lost new sheet waits on the operator's choice: nothing is sent.
        saveError = QString::fromLatin1(m_matching->changedSince ? kTitledSheetText : kMatchingSheetText);
        emit changed();
        co_return false;
    }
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
    const quint64 selectionAtPress = m_selectionStamp;
    const CallSheetDraft sent = draft;
    const PublishingService calls = service();
    auto box = std::make_shared<std::exception_ptr>();
    auto savedId = std::make_shared<std::optional<QUuid>>(mode.sheetId);
    auto updated = std::make_shared<std::optional<CallSheetUpdateResult>>();
    auto crewFailure = std::make_shared<std::exception_ptr>();
    auto matches = std::make_shared<SheetMatches>();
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
    const bool overStored = !submit && mode.mode == Mode::edit && mode.sheetId && m_openingDraft;
    auto written = std::make_shared<CallSheetDraft>(sent);
    auto readRevision = std::make_shared<std::optional<qint64>>();
    const CallSheetDraft opened = m_openingDraft.value_or(sent);
    const QList<CallSheetRecipientRead> openedCrew = crew;
    const bool besideCrew = overStored && m_keptBeside && m_keptBeside == mode.sheetId;
    write.call = [=](CancelToken) {
        if (overStored)
            return callsheet_writes::keeping(updateOverStored(calls, tenantId, *mode.sheetId, sent, opened,
                                                              openedCrew, written, updated, crewFailure, readRevision,
                                                              besideCrew),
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
        // A new sheet holding every field the create sent may be this one or a
        // colleague's equal sheet: sheets name no author and the create takes
        // no key, so none proves it is this one. One of the title holding
        // other values may be this one changed since. Either stays unclear,
        // never made twice, its ids kept for the operator to choose (the
        // equal ones first: only they are offered when there are any).
        write.confirm = [calls, tenantId, before = before + m_declinedMatches, sent,
                         matches](CancelToken) -> QCoro::Task<bool> {
            QCoro::Task<QList<CallSheetRead>> listing = calls.loadCallSheets(tenantId);
            const QList<CallSheetRead> now = co_await std::move(listing);
            matches->ids.clear();
            matches->changedSince = false;
            QList<QUuid> titled;
            for (const CallSheetRead &sheet : now) {
                if (before.contains(sheet.id) || sheet.productionTitle != sent.productionTitle.trimmed())
                    continue;
                if (sheetHolds(callSheetDraftFromRead(sheet, {}), sent))
                    matches->ids.append(sheet.id);
                else
                    titled.append(sheet.id);
            }
            if (matches->ids.isEmpty() && !titled.isEmpty()) {
                matches->ids = titled;
                matches->changedSince = true;
            }
            if (!matches->ids.isEmpty())
                throw WriteCheckCannotTell();
            co_return false;
        };
    } else if (!submit) {
        // An update whose answer was lost moved the sheet past the revision it
        // started from and holds what it sent; a colleague's change is no receipt.
        // The revision is the one the sheet had when the update first went out:
        // a retry after a refresh lists the sheet past it already.
        const std::optional<CallSheetRead> stored = mode.sheetId ? sheetWithId(*mode.sheetId) : std::nullopt;
        std::optional<std::optional<qint64>> before;
        if (const auto kept = m_revisionBeforeUpdates.constFind(write.key); kept != m_revisionBeforeUpdates.cend())
            before = *kept;
        else if (stored)
            before = stored->revision;
        if (before) {
            m_revisionBeforeUpdates.insert(write.key, *before);
            // An update that read the stored sheet first wants the revision
            // past the one it read: a colleague's save between the listing and
            // that read moved the revision too.
            write.confirm = [calls, tenantId, id = *mode.sheetId, from = *before, readRevision, written,
                             openedCrew](CancelToken) -> QCoro::Task<bool> {
                QCoro::Task<CallSheetRead> reading = calls.readCallSheet(id, tenantId);
                const CallSheetRead now = co_await std::move(reading);
                const std::optional<qint64> basis = *readRevision && (!from || *from < **readRevision) ? *readRevision : from;
                co_return now.revision > basis && sheetHolds(callSheetDraftFromRead(now, openedCrew), *written);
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
            if (earlier.matches && !earlier.matches->ids.isEmpty())
                offerMatching(earlier.key, earlier.mode, *earlier.matches, earlier.sent);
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
            if (*earlier.savedId && selectionKeptSince(selectionAtPress))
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
        unsettled = UnsettledSave{key, mode, write.confirm, savedId, sent, matches};
    QCoro::Task<WriteResult<void>> running = runWrite(m_saveWrites, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return false;
    if (result.outcome.isUnsettled() && *readRevision && m_revisionBeforeUpdates.contains(key)) {
        const std::optional<qint64> kept = m_revisionBeforeUpdates.value(key);
        if (!kept || *kept < **readRevision)
            m_revisionBeforeUpdates.insert(key, *readRevision);
    }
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
        if (!submit && mode.mode == Mode::edit && result.outcome.kind() == WriteOutcome::Kind::refused
            && refusedAsConflict(*box)) {
            // Refused over a newer version of the sheet: the list shows that
            // version, and the composer keeps what was typed.
            const std::optional<QString> refusal = saveError;
            emit changed();
            QCoro::Task<void> reloading = reload(tenantId);
            co_await std::move(reloading);
            if (!self)
                co_return false;
            saveError = refusal;
        }
        saving = false;
        if (result.outcome.isUnsettled() && !matches->ids.isEmpty())
            offerMatching(key, mode, *matches, sent);
        emit changed();
        co_return false;
    }
    if (!result.answer && !submit && !sent.hasRepresentedTeam() && *savedId) {
        // Found saved by the check of a lost answer: the team's sync that
        // follows the sheet's write never ran. It runs now, as the write would
        // have run it; it writes only what differs from the crew it reads.
        CallSheetDraft team = *written;
        team.adoptScheduleCallTimesIfNeeded();
        const bool anyone = std::any_of(team.team.cbegin(), team.team.cend(),
                                        [](const CallSheetTeamRow &row) { return row.isFilled(); });
        if (mode.mode == Mode::edit || anyone) {
            std::optional<QList<CallSheetTeamRow>> openedTeam;
            if (overStored)
                openedTeam = opened.team;
            try {
                QCoro::Task<void> syncing =
                    besideCrew ? calls.addCallSheetTeamBeside(**savedId, team.team, team.callTimesFollowSchedule)
                               : calls.syncCallSheetTeam(**savedId, team.team, team.callTimesFollowSchedule, openedTeam);
                co_await std::move(syncing);
            } catch (...) {
                *crewFailure = std::current_exception();
            }
            if (!self)
                co_return false;
        }
    }
    if (*crewFailure) {
        // The sheet is saved and its crew is not, or may not be (a crew write
        // whose answer was lost and could not be checked): the composer stays
        // on the saved sheet with the team typed, for the crew to be saved again.
        if (*savedId)
            sheetMode = SheetMode{Mode::edit, *savedId};
        // The sheet's own fields are stored as written: the next save goes
        // over them from there (a field typed back to what the composer first
        // held is a change), and the team goes again as typed.
        if (!submit && m_openingDraft) {
            const CallSheetDraft typed = draft;
            draft = sheetEditOverStored(typed, sent, *written);
            draft.team = typed.team;
            CallSheetDraft opening = *written;
            opening.team = m_openingDraft->team;
            m_openingDraft = opening;
        }
        const QString crewText = isCallSheetCrewAnswerLost(*crewFailure)
            ? QString::fromLatin1(WriteOutcome::kUnclearText)
            : callsheet_writes::crewNotSavedText(*this, *crewFailure);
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
        // save went out is a change of it, not a field left as opened. What
        // the operator left as it was sent shows what the save wrote (a
        // colleague's change it kept), else the next save would take that
        // change back as the operator's.
        const CallSheetDraft typed = draft;
        draft = sheetEditOverStored(typed, sent, *written);
        draft.team = callSheetTeamOver(typed.team, sent.team, written->team);
        m_openingDraft = *written;
        if (mode.mode == Mode::create && *savedId)
            sheetMode = SheetMode{Mode::edit, *savedId};
    }
    emit changed();
    QCoro::Task<void> reloading = reload(tenantId);
    co_await std::move(reloading);
    if (!self)
        co_return true;
    if (*savedId && selectionKeptSince(selectionAtPress)) {
        if (!submit) {
            if (const std::optional<CallSheetRead> listed = sheetWithId(**savedId))
                segment = listed->isPast() ? CallSheetsSegment::past : CallSheetsSegment::current;
        }
        select(**savedId);
    }
    // The offer to tell the crew shares the send sheet's choices and sheet:
    // while that sheet is open or its send is out (an unclear one pressed
    // again goes under the key of those choices) it is not made over them.
    if (!submit && mode.mode == Mode::edit && *updated && (*updated)->placeOrTimeChanged.value_or(false) && !showSend
        && !sending) {
        // The edited sheet's, whichever the operator shows now.
        const std::optional<CallSheetRead> shown = mode.sheetId ? sheetWithId(*mode.sheetId) : std::nullopt;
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
