// The crew rows of a stored sheet and their Directory contact.
#include "publishing/callsheets/CallSheetState.h"

#include "publishing/callsheets/CallSheetWriting.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/records/KeepStoredFields.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

#include <algorithm>

namespace orvo {

namespace {

// A delivery whose answer was lost, checked on the crew read again: the
// member's row holds a newer delivery and is up to date.
QCoro::Task<bool> holdingLanded(PublishingService calls, QUuid sheetId, CallSheetRecipientRead before)
{
    QList<CallSheetRecipientRead> now;
    try {
        QCoro::Task<QList<CallSheetRecipientRead>> reading = calls.loadCallSheetRecipients(sheetId);
        now = co_await std::move(reading);
    } catch (...) {
        co_return false;
    }
    for (const CallSheetRecipientRead &row : now) {
        if (row.id == before.id)
            co_return row.deliveredAt && row.deliveredAt != before.deliveredAt && !row.isBehind.value_or(false);
    }
    co_return false;
}

// A coordinate as the slot stores it: the whole text must be a number.
std::optional<double> coordinate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || text->trimmed() != *text || text->isEmpty())
        return std::nullopt;
    return value;
}

QString textOr(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

QCoro::Task<void> addOrUpdate(PublishingService calls, std::optional<QUuid> editing, QUuid sheetId,
                              CallSheetCrewDraft crew);

CallSheetCrewDraft crewDraftOfRow(const CallSheetRecipientRead &row);
CallSheetCrewDraft crewEditOver(const CallSheetCrewDraft &typed, const CallSheetCrewDraft &opened,
                                const CallSheetCrewDraft &stored);

// An edit reads its row first and goes over it (crewEditOver); a row that
// cannot be read is not written (storedCrew). `written` gets what is sent,
// `base` the row as it was read for it.
QCoro::Task<void> editOverStored(PublishingService calls, std::optional<QUuid> editing, QUuid sheetId,
                                 CallSheetCrewDraft typed, std::optional<CallSheetCrewDraft> opened,
                                 std::shared_ptr<CallSheetCrewDraft> written,
                                 std::shared_ptr<std::optional<CallSheetCrewDraft>> base)
{
    *written = typed;
    if (editing && opened) {
        QCoro::Task<QList<CallSheetRecipientRead>> reading =
            callsheet_writes::storedCrew(calls, sheetId, QString::fromLatin1(CallSheetState::kCrewRowUnreadText));
        const QList<CallSheetRecipientRead> rows = co_await std::move(reading);
        for (const CallSheetRecipientRead &row : rows) {
            if (row.id == *editing) {
                *base = crewDraftOfRow(row);
                *written = crewEditOver(typed, *opened, **base);
            }
        }
    }
    QCoro::Task<void> writing = addOrUpdate(calls, editing, sheetId, *written);
    co_await std::move(writing);
}

QCoro::Task<void> addOrUpdate(PublishingService calls, std::optional<QUuid> editing, QUuid sheetId,
                              CallSheetCrewDraft crew)
{
    // Call times are the sheet's to set; a crew row's save never changes one.
    crew.callTime.reset();
    if (editing) {
        QCoro::Task<void> updating = calls.updateCallSheetRecipient(*editing, crew, false);
        co_await std::move(updating);
    } else {
        QCoro::Task<void> adding = calls.addCallSheetRecipient(sheetId, crew, false);
        co_await std::move(adding);
    }
}

// The fields an update writes, as a crew sheet drafts them from a stored row.
CallSheetCrewDraft crewDraftOfRow(const CallSheetRecipientRead &row)
{
    CallSheetCrewDraft draft = CallSheetState::blankCrewDraft();
    draft.roleKey = row.roleKey;
    draft.slotIndex = row.slotIndex;
    draft.contactId = row.contactId;
    draft.fullName = textOr(row.fullName);
    draft.email = textOr(row.email);
    draft.roleLabel = textOr(row.roleLabel);
    draft.customDepartment = row.department.value_or(QStringLiteral("other"));
    draft.onSet = row.onSet.value_or(true);
    draft.callTime = callSheetParseTime(row.callTime);
    draft.callLocationName = textOr(row.callLocationName);
    draft.callLocationAddress = textOr(row.callLocationAddress);
    draft.callLocationPlaceId = textOr(row.callLocationPlaceId);
    draft.callLocationLat = row.callLocationLat;
    draft.callLocationLng = row.callLocationLng;
    draft.phoneOverride = textOr(row.phoneOverride);
    draft.personalNote = textOr(row.personalNote);
    return draft;
}

// An update writes the whole row: each field the operator left as the sheet
// opened takes the row's stored value, so what another operator changed in it
// since stays; the fields the operator changed are theirs.
CallSheetCrewDraft crewEditOver(const CallSheetCrewDraft &typed, const CallSheetCrewDraft &opened,
                                const CallSheetCrewDraft &stored)
{
    CallSheetCrewDraft merged = typed;
    using D = CallSheetCrewDraft;
    const auto keep = [&](auto... fields) { keepStoredUnlessChanged(merged, typed, opened, stored, fields...); };
    keep(&D::fullName);
    keep(&D::roleLabel);
    keep(&D::onSet);
    keep(&D::phoneOverride);
    keep(&D::personalNote);
    keep(&D::callLocationName, &D::callLocationAddress, &D::callLocationPlaceId, &D::callLocationLat,
         &D::callLocationLng);
    return merged;
}

// The row an update went over, in the fields the update sent (a blank name
// or label is left out of it, so it is left out here too).
CallSheetCrewDraft crewAsSentOver(CallSheetCrewDraft base, const CallSheetCrewDraft &written)
{
    if (!callSheetNonEmptyText(written.fullName))
        base.fullName.clear();
    if (!callSheetNonEmptyText(written.roleLabel))
        base.roleLabel.clear();
    return base;
}

// A crew write's check that does not find it right after this run sent it
// proves nothing (a gateway's time-out can answer before the service applies
// it): that stays unclear under its key, and the next press checks again.
QCoro::Task<bool> foundOrCannotTell(QCoro::Task<bool> checking, std::shared_ptr<bool> sentHere)
{
    const bool found = co_await std::move(checking);
    if (!found && *sentHere)
        throw WriteCheckCannotTell();
    co_return found;
}

// Marks the write's call as sent by this run and holds its check to that.
void notFoundAfterSendingCannotTell(WorkspaceStore::Write<void> &write)
{
    auto sentHere = std::make_shared<bool>(false);
    write.call = [call = std::move(write.call), sentHere](CancelToken token) {
        *sentHere = true;
        return call(token);
    };
    write.confirm = [confirm = std::move(write.confirm), sentHere](CancelToken token) {
        return foundOrCannotTell(confirm(token), sentHere);
    };
}

} // namespace

CallSheetCrewDraft CallSheetState::blankCrewDraft()
{
    CallSheetCrewDraft draft;
    draft.slotIndex = 1;
    draft.customDepartment = QStringLiteral("other");
    draft.keepInDirectory = false;
    return draft;
}

QList<CallSheetEnabledRole> CallSheetState::openRoles(const CallSheetRead &sheet) const
{
    QList<CallSheetEnabledRole> open;
    // A crew not read (yet, or after a failed read) tells no slot open: every
    // slot would read as open, and an add would go to one somebody holds.
    if (m_crewOf != sheet.id)
        return open;
    const std::optional<QList<CallSheetEnabledRole>> roles = callSheetReadLists(sheet).enabledRoles;
    for (const CallSheetEnabledRole &role : roles.value_or(QList<CallSheetEnabledRole>())) {
        bool filled = false;
        for (const CallSheetRecipientRead &row : crew)
            filled = filled || (row.roleKey == role.key && row.slotIndex == role.slot);
        if (!filled)
            open.append(role);
    }
    return open;
}

void CallSheetState::beginCrewAdd(const CallSheetEnabledRole &role)
{
    // Only over the selected sheet's crew as read, on a slot nobody holds in
    // it: the slots show before the crew is read, and an add on a held slot
    // makes two rows of one slot.
    const bool held = std::any_of(crew.cbegin(), crew.cend(), [&](const CallSheetRecipientRead &row) {
        return row.roleKey == role.key && row.slotIndex == role.slot;
    });
    if (!selectedCallSheetId || m_crewOf != selectedCallSheetId || held)
        return;
    CallSheetCrewDraft draft = blankCrewDraft();
    draft.roleKey = role.key;
    draft.slotIndex = role.slot;
    if (role.contactId) {
        const QUuid id = QUuid::fromString(*role.contactId);
        if (!id.isNull())
            draft.contactId = id;
    }
    draft.fullName = textOr(role.name);
    draft.email = textOr(role.email);
    draft.roleLabel = textOr(role.label);
    draft.customDepartment = role.department.value_or(QStringLiteral("other"));
    draft.onSet = role.onSet.value_or(true);
    draft.callLocationName = textOr(role.callLocationName);
    draft.callLocationAddress = textOr(role.callLocationAddress);
    draft.callLocationPlaceId = textOr(role.callLocationPlaceId);
    draft.callLocationLat = coordinate(role.callLocationLat);
    draft.callLocationLng = coordinate(role.callLocationLng);
    draft.phoneOverride = textOr(role.phone);
    draft.personalNote = textOr(role.personalNote);
    crewDraft = draft;
    editingCrewId.reset();
    m_crewOpened.reset();
    m_crewSheetId = selectedCallSheetId;
    crewError.reset();
    resetCrewSearch();
    showCrewAdd = true;
    emit changed();
}

void CallSheetState::beginCrewEdit(const CallSheetRecipientRead &row)
{
    crewDraft = crewDraftOfRow(row);
    m_crewOpened = crewDraft;
    editingCrewId = row.id;
    m_crewSheetId = row.callSheetId.isNull() ? selectedCallSheetId : std::optional<QUuid>(row.callSheetId);
    crewError.reset();
    resetCrewSearch();
    showCrewEdit = true;
    emit changed();
}

QCoro::Task<void> CallSheetState::saveCrew(QUuid tenantId)
{
    // One crew change at a time: a second press while one runs does nothing.
    if (savingCrew)
        co_return;
    const std::optional<CallSheetRead> selected = m_crewSheetId ? sheetWithId(*m_crewSheetId) : selectedSheet();
    if (!selected)
        co_return;
    const CallSheetRead sheet = *selected;
    if (std::optional<QString> refused = authorRefusal()) {
        crewError = std::move(refused);
        emit changed();
        co_return;
    }
    if (!sessionActive() || crewAddWaitsOnChoice())
        co_return;
    if (crewDraft.fullName.trimmed().isEmpty() || crewDraft.roleKey.isEmpty()) {
        crewError = QStringLiteral("A name is required.");
        emit changed();
        co_return;
    }
    savingCrew = true;
    crewError.reset();
    m_unclearCrewWrite.reset();
    emit changed();
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    const CallSheetCrewDraft sent = crewDraft;
    const std::optional<QUuid> editing = editingCrewId;
    auto box = std::make_shared<std::exception_ptr>();
    Write<void> write;
    write.key = editing ? QStringLiteral("crew:") + editing->toString(QUuid::WithoutBraces)
                        : QStringLiteral("crew:%1:%2:%3")
                              .arg(sheet.id.toString(QUuid::WithoutBraces), sent.roleKey)
                              .arg(sent.slotIndex);
    // What is sent: an edit goes over the row as stored when it is sent.
    auto written = std::make_shared<CallSheetCrewDraft>(sent);
    auto base = std::make_shared<std::optional<CallSheetCrewDraft>>();
    const std::optional<CallSheetCrewDraft> opened = editing ? m_crewOpened : std::nullopt;
    auto answeredAt = std::make_shared<quint64>(m_holdingsBegun);
    auto matches = std::make_shared<QList<QUuid>>();
    write.call = [self, calls, editing, id = sheet.id, sent, opened, written, base, box, answeredAt](CancelToken) {
        auto answered = std::make_shared<QPromise<void>>();
        answered->start();
        if (self)
            self->m_crewAnswerOut = CrewAnswerOut{id, answered->future()};
        QCoro::Task<void> sending = editOverStored(calls, editing, id, sent, opened, written, base);
        return notingAnswer(callsheet_writes::keeping(std::move(sending), box), self, answeredAt, answered);
    };
    // A write whose answer was lost is found by its row holding every field
    // it sent; a colleague's change is no receipt, and an add's matching row
    // on its slot may be a colleague's equal one: the operator chooses. An
    // edited row that holds neither what the update sent nor, in those
    // fields, what it went over was changed since by someone else: whether
    // the update was made under that change cannot be told.
    write.confirm = [calls, editing, id = sheet.id, written, base, matches,
                     declined = m_declinedCrewRows](CancelToken) -> QCoro::Task<bool> {
        QCoro::Task<QList<CallSheetRecipientRead>> reading = calls.loadCallSheetRecipients(id);
        const QList<CallSheetRecipientRead> rows = co_await std::move(reading);
        if (!editing && !(*matches = crewRowsMatching(rows, *written, declined)).isEmpty())
            throw WriteCheckCannotTell();
        for (const CallSheetRecipientRead &row : rows) {
            if (!editing || row.id != *editing)
                continue;
            if (callSheetRecipientHolds(row, *written, false))
                co_return true;
            if (*base && !callSheetRecipientHolds(row, crewAsSentOver(**base, *written), false))
                throw WriteCheckCannotTell();
        }
        co_return false;
    };
    notFoundAfterSendingCannotTell(write);
    QCoro::Task<bool> writing =
        writeApplied(m_crewWrites, std::move(write), box, &CallSheetState::crewError, &CallSheetState::savingCrew);
    const bool saved = co_await std::move(writing);
    if (!self)
        co_return;
    if (!saved) {
        // Left unclear: the next read of the sheet's crew tells.
        if (m_crewWrites.outcome() && m_crewWrites.outcome()->isUnsettled())
            m_unclearCrewWrite = UnclearCrewWrite{sheet.id, editing, *written, crewError, sent, *answeredAt};
        if (m_unclearCrewWrite && !matches->isEmpty())
            offerMatchingCrew(sheet.id, *matches, sent, *answeredAt);
        emit changed();
        co_return;
    }
    showCrewAdd = false;
    showCrewEdit = false;
    resetCrewSearch();
    emit changed();
    QCoro::Task<void> reloading = reload(tenantId);
    co_await std::move(reloading);
    if (!self)
        co_return;
    if (!selectedCallSheetId || selectedCallSheetId == sheet.id) {
        select(sheet.id);
        QCoro::Task<bool> crewRead = loadCrew(sheet.id);
        co_await std::move(crewRead);
        if (!self)
            co_return;
        if (sheet.status != QLatin1String("draft") && selectedCallSheetId == sheet.id) {
            QCoro::Task<void> delivering = deliverCrewHoldings(sheet, *answeredAt);
            co_await std::move(delivering);
            if (!self)
                co_return;
        }
    }
    savingCrew = false;
    emit changed();
}

// Holdings follow the crew: each linked member of the crew as read gets the
// sheet into their Orvo ID. The crew is saved whatever a delivery answers; a
// refused one is said (the next activation catches it up); session trouble
// goes on to the session, stops the deliveries and leaves them unclear.
QCoro::Task<void> CallSheetState::deliverCrewHoldings(CallSheetRead sheet, quint64 writeAnsweredAt)
{
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    const QList<CallSheetRecipientRead> rows = crew;
    for (const CallSheetRecipientRead &row : rows) {
        if (!row.memberId)
            continue;
        // One begun since the write's answer and still out carries it: its end tells.
        if (const HoldingOut out = m_holdingsOut.value(row.id); out.begun > writeAnsweredAt) {
            QFuture<void> ended = out.ended;
            co_await std::move(ended);
            if (!self)
                co_return;
        }
        if (m_holdingDeliveredAt.value(row.id) > writeAnsweredAt)
            continue;
        QCoro::Task<HoldingDelivery> delivering = deliverHolding(sheet.id, row);
        const HoldingDelivery delivery = co_await std::move(delivering);
        if (!self)
            co_return;
        if (delivery.kind != HoldingDelivery::Kind::failed)
            continue;
        // Session trouble: the delivery may or may not have landed, and
        // the closed crew sheet must not read as all done.
        const std::optional<QString> text = message(delivery.failure);
        if (!text && WriteOutcome::ofFailure(delivery.failure).isUnsettled()) {
            QCoro::Task<bool> checking = holdingLanded(calls, sheet.id, row);
            const bool landed = co_await std::move(checking);
            if (!self)
                co_return;
            if (landed) {
                noteHoldingSent(sheet.id, row.id, true);
                continue;
            }
        }
        if (!text) {
            crewError = QString::fromLatin1(WriteOutcome::kUnclearText);
            break;
        }
        crewError = QString::fromLatin1(kCrewHoldingFailedText).arg(*text);
    }
}

QCoro::Task<void> CallSheetState::removeCrew(QUuid rowId, QUuid tenantId)
{
    if (savingCrew)
        co_return;
    const std::optional<CallSheetRead> selected = selectedSheet();
    if (!selected)
        co_return;
    const QUuid sheetId = selected->id;
    if (std::optional<QString> refused = authorRefusal()) {
        crewError = std::move(refused);
        emit changed();
        co_return;
    }
    savingCrew = true;
    crewError.reset();
    m_unclearCrewWrite.reset();
    emit changed();
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    auto box = std::make_shared<std::exception_ptr>();
    Write<void> write;
    write.key = QStringLiteral("crew-remove:") + rowId.toString(QUuid::WithoutBraces);
    write.call = [calls, rowId, box](CancelToken) {
        return callsheet_writes::keeping(calls.removeCallSheetRecipient(rowId), box);
    };
    write.confirm = [calls, rowId, sheetId](CancelToken) -> QCoro::Task<bool> {
        QCoro::Task<QList<CallSheetRecipientRead>> reading = calls.loadCallSheetRecipients(sheetId);
        const QList<CallSheetRecipientRead> rows = co_await std::move(reading);
        co_return std::none_of(rows.cbegin(), rows.cend(), [&](const auto &row) { return row.id == rowId; });
    };
    // The row still there right after its own lost answer proves nothing, as for an add.
    notFoundAfterSendingCannotTell(write);
    const auto here = [this, sheetId] { return selectedCallSheetId == sheetId; };
    const auto elsewhere = [this, sheetId](const QString &text) { m_crewRefusals.insert(sheetId, text); };
    QCoro::Task<bool> writing = writeApplied(m_crewWrites, std::move(write), box, &CallSheetState::crewError,
                                             &CallSheetState::savingCrew, here, elsewhere);
    const bool removed = co_await std::move(writing);
    if (!self)
        co_return;
    if (!removed) {
        // The row may be gone: a later read of the crew tells.
        if (here() && m_crewWrites.outcome() && m_crewWrites.outcome()->isUnsettled())
            m_unclearCrewWrite = UnclearCrewWrite{sheetId, rowId, std::nullopt, crewError, crewDraft};
        co_return;
    }
    QCoro::Task<void> reloading = reload(tenantId);
    co_await std::move(reloading);
    if (!self)
        co_return;
    if (!selectedCallSheetId || selectedCallSheetId == sheetId) {
        select(sheetId);
        QCoro::Task<bool> crewRead = loadCrew(sheetId);
        co_await std::move(crewRead);
        if (!self)
            co_return;
    }
    savingCrew = false;
    emit changed();
}

// A crew write left unclear, judged on the crew just read for its sheet: an
// edit or removal made when the read shows it (a colleague's change is no
// receipt), an add's matching row offered as a choice. Made, its notice goes
// (unless a later write said something since) and a crew sheet still showing
// what was pressed closes; otherwise the next press checks under the same key.
bool CallSheetState::settleUnclearCrewWrite()
{
    if (!m_unclearCrewWrite || m_unclearCrewWrite->sheet != m_crewOf || savingCrew)
        return false;
    const UnclearCrewWrite &write = *m_unclearCrewWrite;
    if (write.written && !write.row) {
        // Whose the matching row is cannot be told: the operator chooses.
        QList<QUuid> found = crewRowsMatching(crew, *write.written, m_declinedCrewRows);
        if (!found.isEmpty() && crewError == write.said)
            offerMatchingCrew(write.sheet, std::move(found), write.pressed, write.answeredAt);
        return false;
    }
    bool made = !write.written;
    for (const CallSheetRecipientRead &row : crew) {
        if (!write.written)
            made = made && row.id != *write.row;
        else
            made = made || (row.id == *write.row && callSheetRecipientHolds(row, *write.written, false));
    }
    if (!made)
        return false;
    const bool rowWritten = write.written.has_value();
    if (crewError == write.said)
        crewError.reset();
    const bool showsIt = write.written && m_crewSheetId == write.sheet && editingCrewId == write.row &&
                         crewDraft == write.pressed && (write.row ? showCrewEdit : showCrewAdd);
    if (showsIt) {
        showCrewAdd = false;
        showCrewEdit = false;
        resetCrewSearch();
    }
    m_unclearCrewWrite.reset();
    return rowWritten;
}

} // namespace orvo
