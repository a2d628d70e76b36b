// Activation and holding delivery, sending, notifying and cancelling.
#include "publishing/callsheets/CallSheetState.h"

#include "backend/BackendFailureText.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "backend/TovelRequestFacts.h"
#include "platform/backend/FailedWith.h"
#include "publishing/callsheets/CallSheetWriting.h"
#include "publishing/records/CallSheetErrorMessages.h"
#include "publishing/services/PublishingErrors.h"

#include <QCoro/QCoroFuture>
#include <QJsonDocument>
#include <QPromise>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

namespace orvo {

namespace {

// The crew of a sheet read back: the confirm of a write whose answer was lost.
QCoro::Task<CallSheetRead> readBack(PublishingService calls, QUuid id, QUuid tenantId)
{
    QCoro::Task<CallSheetRead> reading = calls.readCallSheet(id, tenantId);
    CallSheetRead sheet = co_await std::move(reading);
    co_return sheet;
}

QCoro::Task<void> sendOnce(PublishingService calls, CallSheetSendRequest request,
                           std::shared_ptr<CallSheetSendCounts> counts)
{
    QCoro::Task<CallSheetSendCounts> sending = calls.sendCallSheet(request);
    *counts = co_await std::move(sending);
}

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// Whether a send goes to a crew row as it stood before the send.
bool sendAddresses(const CallSheetSendRequest &request, const CallSheetRecipientRead &row)
{
    if (row.status && *row.status != QLatin1String("active"))
        return false;
    if (request.audience == QLatin1String("department"))
        return row.department.value_or(QStringLiteral("other")) == request.department.value_or(QString());
    if (request.audience == QLatin1String("affected"))
        return !row.deliveredAt || row.isBehind.value_or(false);
    return true;
}

// A lost send's check: the crew read again against the crew as it stood
// before the send. The send is found made when a row it goes to holds a
// newer delivery and is up to date; the counts are what those rows say.
// None when no row shows it: the retry then goes under the same key, which
// the mail function answers as it did first, so nobody is mailed twice.
std::optional<CallSheetSendCounts> sendFoundMade(const CallSheetSendRequest &request,
                                                 const QList<CallSheetRecipientRead> &before,
                                                 const QList<CallSheetRecipientRead> &now,
                                                 const QSet<QUuid> &deliveredSince)
{
    const bool mailsHolders = request.alsoEmailHolders || request.changeKind == QLatin1String("cancelled");
    CallSheetSendCounts counts;
    bool found = false;
    for (const CallSheetRecipientRead &row : now) {
        const auto was = std::find_if(before.cbegin(), before.cend(),
                                      [&](const CallSheetRecipientRead &earlier) { return earlier.id == row.id; });
        // A row the desk delivered itself since tells nothing of the send.
        if (was == before.cend() || !sendAddresses(request, *was) || deliveredSince.contains(row.id))
            continue;
        if (!row.deliveredAt || row.deliveredAt == was->deliveredAt || row.isBehind.value_or(false))
            continue;
        found = true;
        if (!row.memberId) {
            ++counts.sent;
            continue;
        }
        ++counts.pushed;
        if (mailsHolders && row.email && !row.email->trimmed().isEmpty())
            ++counts.sent;
    }
    return found ? std::optional<CallSheetSendCounts>(counts) : std::nullopt;
}

QCoro::Task<std::optional<QList<CallSheetRecipientRead>>> readCrewOf(PublishingService calls, QUuid sheetId)
{
    std::optional<QList<CallSheetRecipientRead>> rows;
    try {
        QCoro::Task<QList<CallSheetRecipientRead>> reading = calls.loadCallSheetRecipients(sheetId);
        rows = co_await std::move(reading);
    } catch (...) {
        rows.reset();
    }
    co_return rows;
}

} // namespace

QCoro::Task<void> CallSheetState::activate(QUuid tenantId)
{
    if (activating)
        co_return;
    const std::optional<CallSheetRead> selected = selectedSheet();
    if (!selected)
        co_return;
    const CallSheetRead sheet = *selected;
    const bool wasDraft = sheet.status == QLatin1String("draft");
    if (std::optional<QString> refused = authorRefusal()) {
        activateError = std::move(refused);
        sentNotice.reset();
        emit changed();
        co_return;
    }
    if (!sessionActive())
        co_return;
    activateError.reset();
    sentNotice.reset();
    activating = true;
    emit changed();
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    const auto stillThisSheet = [self, id = sheet.id] { return self && self->selectedCallSheetId == id; };

    if (wasDraft) {
        auto box = std::make_shared<std::exception_ptr>();
        Write<void> write;
        write.key = QStringLiteral("activate:") + idText(sheet.id);
        write.call = [calls, id = sheet.id, box](CancelToken) {
            return callsheet_writes::keeping(calls.activateCallSheet(id), box);
        };
        write.confirm = [calls, id = sheet.id, tenantId](CancelToken) -> QCoro::Task<bool> {
            QCoro::Task<CallSheetRead> reading = readBack(calls, id, tenantId);
            const CallSheetRead now = co_await std::move(reading);
            co_return now.status != QLatin1String("draft");
        };
        QCoro::Task<WriteResult<void>> running = runWrite(m_activateWrites, std::move(write));
        const WriteResult<void> result = co_await std::move(running);
        if (!self)
            co_return;
        if (!result.outcome.isApplied()) {
            if (stillThisSheet())
                activateError = callsheet_writes::failureText(*this, result.outcome, *box);
            activating = false;
            emit changed();
            co_return;
        }
    }

    m_activationRound = ActivationRound{sheet.id, {}};
    QCoro::Task<void> reloading = reload(tenantId);
    co_await std::move(reloading);
    if (!self)
        co_return;
    if (!stillThisSheet()) {
        m_activationRound.reset();
        activating = false;
        emit changed();
        co_return;
    }
    QCoro::Task<bool> crewRead = loadCrew(sheet.id);
    co_await std::move(crewRead);
    if (!self)
        co_return;

    qint64 delivered = 0;
    const QList<CallSheetRecipientRead> rows = stillThisSheet() ? crew : QList<CallSheetRecipientRead>();
    for (const CallSheetRecipientRead &row : rows) {
        if (row.status != QLatin1String("active") || !row.memberId)
            continue;
        // Sent already in this activation (a crew write its read settled
        // delivered the crew): counted, never sent twice.
        if (m_activationRound && m_activationRound->sent.contains(row.id)) {
            delivered += m_activationRound->sent.value(row.id) ? 1 : 0;
            continue;
        }
        QCoro::Task<HoldingDelivery> delivering = deliverHolding(sheet.id, row);
        const HoldingDelivery delivery = co_await std::move(delivering);
        if (!self)
            co_return;
        if (delivery.kind == HoldingDelivery::Kind::delivered)
            ++delivered;
        if (delivery.kind != HoldingDelivery::Kind::failed)
            continue;
        std::optional<QString> text = message(delivery.failure);
        if (!text) {
            m_activationRound.reset();
            activating = false;
            emit changed();
            co_return;
        }
        if (stillThisSheet())
            activateError = std::move(text);
    }
    m_activationRound.reset();
    if (!activateError && stillThisSheet()) {
        if (delivered == 0)
            sentNotice = wasDraft ? QStringLiteral("Sheet is active. Tokens are minted. No mail was sent.")
                                  : QStringLiteral("Holdings are up to date. No new Orvo ID deliveries.");
        else if (delivered == 1)
            sentNotice = QStringLiteral("Sheet is live. Delivered into 1 Orvo ID.");
        else
            sentNotice = QStringLiteral("Sheet is live. Delivered into %1 Orvo IDs.").arg(delivered);
    }
    emit changed();
    QCoro::Task<void> again = reload(tenantId);
    co_await std::move(again);
    if (!self)
        co_return;
    activating = false;
    emit changed();
}

QCoro::Task<CallSheetState::HoldingDelivery> CallSheetState::deliverHolding(QUuid sheetId, CallSheetRecipientRead row)
{
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    // Begun while a crew write of the sheet waits for its answer, a delivery
    // could not tell whether it carries the write, and the write's own would
    // tell the member the sheet again: it begins once that answer is back.
    while (m_crewAnswerOut && m_crewAnswerOut->sheet == sheetId && !m_crewAnswerOut->answered.isFinished()) {
        QFuture<void> answered = m_crewAnswerOut->answered;
        co_await std::move(answered);
        if (!self)
            co_return HoldingDelivery{};
    }
    noteOwnDelivery(row.id);
    noteHoldingSent(sheetId, row.id, false);
    const quint64 begun = ++m_holdingsBegun;
    QPromise<void> ending;
    ending.start();
    m_holdingsOut.insert(row.id, HoldingOut{begun, ending.future()});
    HoldingDelivery delivery;
    try {
        QCoro::Task<void> delivering = calls.activateCallSheetHolding(row.id);
        co_await std::move(delivering);
    } catch (...) {
        delivery.failure = std::current_exception();
    }
    if (self && self->m_holdingsOut.value(row.id).begun == begun)
        self->m_holdingsOut.remove(row.id);
    if (!delivery.failure) {
        if (self) {
            self->noteHoldingSent(sheetId, row.id, true);
            self->m_holdingDeliveredAt.insert(row.id, begun);
        }
        ending.finish();
        co_return delivery;
    }
    const bool notLinked =
        TovelRequestFacts::fromError(delivery.failure, true).code == QLatin1String("not_a_linked_member");
    delivery.kind = notLinked ? HoldingDelivery::Kind::notLinked : HoldingDelivery::Kind::failed;
    ending.finish();
    co_return delivery;
}

QCoro::Task<void> CallSheetState::notingAnswer(QCoro::Task<void> running, QPointer<CallSheetState> self,
                                              std::shared_ptr<quint64> at, std::shared_ptr<QPromise<void>> answered)
{
    try {
        co_await std::move(running);
    } catch (...) {
        if (self)
            *at = self->m_holdingsBegun;
        answered->finish();
        throw;
    }
    if (self)
        *at = self->m_holdingsBegun;
    answered->finish();
}

void CallSheetState::noteHoldingSent(QUuid sheetId, QUuid rowId, bool delivered)
{
    if (m_activationRound && m_activationRound->sheet == sheetId)
        m_activationRound->sent.insert(rowId, delivered);
}

void CallSheetState::noteOwnDelivery(QUuid rowId)
{
    for (PendingSend &pending : m_sendKeys) {
        if (pending.before && std::any_of(pending.before->cbegin(), pending.before->cend(),
                                          [&](const CallSheetRecipientRead &row) { return row.id == rowId; }))
            pending.deliveredSince->insert(rowId);
    }
}

void CallSheetState::beginSend(const CallSheetRead &sheet)
{
    if (sheet.isCancelled())
        sendChangeKind = CallSheetChangeKind::cancelled;
    else
        sendChangeKind = sheet.deliveredCount != 0 ? CallSheetChangeKind::updated : CallSheetChangeKind::live;
    if (sheet.isCancelled())
        sendAudience = CallSheetAudience::all;
    else
        sendAudience = sheet.behindCount <= 0 ? CallSheetAudience::all : CallSheetAudience::affected;
    sendDepartment = QStringLiteral("photo");
    alsoEmailHolders = false;
    sendError.reset();
    m_sendSheet = sheet;
    showSend = true;
    emit changed();
}

bool CallSheetState::effectiveAlsoEmailHolders() const
{
    return alsoEmailHolders
           && (sendChangeKind == CallSheetChangeKind::cancelled || sendAudience != CallSheetAudience::affected);
}

QCoro::Task<void> CallSheetState::send(QUuid tenantId)
{
    if (sending)
        co_return;
    // The sheet the send or notify sheet opened on, never a selection made since.
    std::optional<CallSheetRead> opened = m_sendSheet ? m_sendSheet : selectedSheet();
    if (!opened)
        co_return;
    const CallSheetRead sheet = *opened;
    if (std::optional<QString> refused = authorRefusal()) {
        sendError = std::move(refused);
        sentNotice.reset();
        emit changed();
        co_return;
    }
    if (!sessionActive())
        co_return;
    sendError.reset();
    sentNotice.reset();
    CallSheetSendRequest request;
    request.callSheetId = sheet.id;
    const CallSheetAudience audience = sheet.isCancelled() ? CallSheetAudience::all : sendAudience;
    request.audience = callSheetAudienceWire(audience);
    if (audience == CallSheetAudience::department)
        request.department = sendDepartment;
    request.changeKind = callSheetChangeKindWire(sendChangeKind);
    request.alsoEmailHolders = effectiveAlsoEmailHolders();
    // A press and its retries keep one key until the send settles: the mail
    // function answers a key it took with its first answer, so a send whose
    // answer was lost is sent again under its key, never mailed twice. Other
    // choices are a send of their own.
    const QString basis = QJsonDocument(request.body()).toJson(QJsonDocument::Compact);
    if (!m_sendKeys.contains(basis))
        m_sendKeys.insert(basis, PendingSend{QUuid::createUuid(), std::nullopt, false});
    request.sendKey = m_sendKeys.value(basis).key;
    sending = true;
    emit changed();

    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    const auto stillPending = [self, basis, key = request.sendKey] {
        return self && self->m_sendKeys.contains(basis) && self->m_sendKeys.value(basis).key == key;
    };
    const auto endUnclear = [this, basis, &stillPending] {
        if (stillPending())
            m_sendKeys[basis].lost = true;
        sendError = WriteOutcome::unclear().message();
        sending = false;
        emit changed();
    };
    // What the crew held before the key first went out: a lost answer is
    // checked against it.
    if (!m_sendKeys.value(basis).before) {
        QCoro::Task<std::optional<QList<CallSheetRecipientRead>>> reading = readCrewOf(calls, sheet.id);
        std::optional<QList<CallSheetRecipientRead>> before = co_await std::move(reading);
        if (!self)
            co_return;
        if (!before && selectedCallSheetId == sheet.id)
            before = crew;
        if (stillPending())
            m_sendKeys[basis].before = std::move(before);
    }
    const std::optional<QList<CallSheetRecipientRead>> before = m_sendKeys.value(basis).before;
    const std::shared_ptr<QSet<QUuid>> deliveredSince = m_sendKeys.value(basis).deliveredSince;
    auto found = std::make_shared<std::optional<CallSheetSendCounts>>();
    auto notFound = std::make_shared<bool>(false);
    const auto check = [calls, request, before, deliveredSince, found, notFound](CancelToken) -> QCoro::Task<bool> {
        *notFound = false;
        QCoro::Task<std::optional<QList<CallSheetRecipientRead>>> reading = readCrewOf(calls, request.callSheetId);
        const std::optional<QList<CallSheetRecipientRead>> now = co_await std::move(reading);
        if (!now)
            throw std::runtime_error("the crew could not be read");
        *found = before ? sendFoundMade(request, *before, *now, *deliveredSince) : std::nullopt;
        *notFound = !found->has_value();
        co_return found->has_value();
    };
    // A press after a lost answer asks the crew first: a send found made is
    // done; one the read cannot show goes again under its key.
    if (m_sendKeys.value(basis).lost) {
        bool made = false;
        bool read = true;
        try {
            QCoro::Task<bool> checking = check(CancelToken());
            made = co_await std::move(checking);
        } catch (...) {
            read = false;
        }
        if (!self)
            co_return;
        if (!read) {
            endUnclear();
            co_return;
        }
        if (made) {
            QCoro::Task<void> finishing = finishSend(sheet, basis, **found, tenantId);
            co_await std::move(finishing);
            co_return;
        }
    }

    *notFound = false;
    auto box = std::make_shared<std::exception_ptr>();
    auto counts = std::make_shared<CallSheetSendCounts>();
    Write<void> write;
    write.key = QStringLiteral("send:") + idText(request.sendKey);
    write.call = [calls, request, box, counts](CancelToken) {
        return callsheet_writes::keeping(sendOnce(calls, request, counts), box);
    };
    write.confirm = check;
    QCoro::Task<WriteResult<void>> running = runWrite(m_sendWrites, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return;
    if (result.outcome.isApplied()) {
        const CallSheetSendCounts made = result.answer ? *counts : found->value_or(CallSheetSendCounts{});
        QCoro::Task<void> finishing = finishSend(sheet, basis, made, tenantId);
        co_await std::move(finishing);
        co_return;
    }
    // The check found no delivery: the send may still be on its way, so it
    // stays unclear and its key stays for the next press.
    if (result.outcome.isUnsettled() || *notFound) {
        endUnclear();
        co_return;
    }
    {
        std::optional<QString> text;
        bool settled = result.outcome.kind() == WriteOutcome::Kind::refused;
        if (const auto refusal = failedWith<LetterSendRefusal>(*box)) {
            if (refusal->status() < 500 && refusal->status() != 408) {
                settled = true;
                const QHash<QString, QString> &known = callSheetErrorMessages();
                if (refusal->code() == QLatin1String("send_in_progress")) {
                    // The first send of this key is still running: it may yet mail.
                    settled = false;
                    text = QString::fromLatin1(kSendInProgressText);
                } else {
                    // A backend code the call sheets have no sentence of their own
                    // for says the console's sentence for it: the refusal's reason.
                    const std::optional<QString> general =
                        refusal->code() ? backend_failure_text::forCode(*refusal->code()) : std::nullopt;
                    text = refusal->code() && known.contains(*refusal->code()) ? known.value(*refusal->code())
                           : general                                          ? *general
                                                                               : QString::fromLatin1(kSendFailedText);
                }
            } else {
                settled = false;
            }
        }
        if (settled)
            m_sendKeys.remove(basis);
        sendError = text ? text : callsheet_writes::failureText(*this, result.outcome, *box);
        sending = false;
        emit changed();
        co_return;
    }
}

QCoro::Task<void> CallSheetState::finishSend(CallSheetRead sheet, QString basis, CallSheetSendCounts counts,
                                             QUuid tenantId)
{
    QPointer<CallSheetState> self(this);
    m_sendKeys.remove(basis);
    showSend = false;
    showNotify = false;
    m_sendSheet.reset();
    // The notice belongs to the sent sheet: shown only while it is the one selected.
    const bool selecting = !selectedCallSheetId || selectedCallSheetId == sheet.id;
    const QString notice = callSheetSendSummary(counts.sent, counts.pushed, counts.failed);
    if (selecting)
        sentNotice = notice;
    emit changed();
    QCoro::Task<void> reloading = reload(tenantId);
    co_await std::move(reloading);
    if (!self)
        co_return;
    if (selecting && (!selectedCallSheetId || selectedCallSheetId == sheet.id)) {
        select(sheet.id);
        sentNotice = notice;
    }
    sending = false;
    emit changed();
}

void CallSheetState::beginCancel(const CallSheetRead &sheet)
{
    m_cancelSheet = sheet;
    showCancel = true;
    emit changed();
}

QCoro::Task<void> CallSheetState::cancel(QUuid tenantId)
{
    if (cancelling)
        co_return;
    std::optional<CallSheetRead> opened = m_cancelSheet ? m_cancelSheet : selectedSheet();
    if (!opened)
        co_return;
    const CallSheetRead sheet = *opened;
    if (std::optional<QString> refused = authorRefusal()) {
        error = std::move(refused);
        emit changed();
        co_return;
    }
    if (!sessionActive())
        co_return;
    cancelling = true;
    emit changed();
    const quint64 selectionAtPress = m_selectionStamp;
    const QString reason = cancelReason.trimmed();
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    auto box = std::make_shared<std::exception_ptr>();
    Write<void> write;
    write.key = QStringLiteral("cancel:") + idText(sheet.id);
    write.call = [calls, id = sheet.id, reason, box](CancelToken) {
        return callsheet_writes::keeping(
            calls.cancelCallSheet(id, reason.isEmpty() ? std::nullopt : std::optional<QString>(reason)), box);
    };
    write.confirm = [calls, id = sheet.id, tenantId](CancelToken) -> QCoro::Task<bool> {
        QCoro::Task<CallSheetRead> reading = readBack(calls, id, tenantId);
        const CallSheetRead now = co_await std::move(reading);
        co_return now.isCancelled();
    };
    // A failure keeps the sheet, its reason and the cancel sheet.
    QCoro::Task<bool> writing =
        writeApplied(m_cancelWrites, std::move(write), box, &CallSheetState::error, &CallSheetState::cancelling);
    if (!co_await std::move(writing) || !self)
        co_return;
    showCancel = false;
    m_cancelSheet.reset();
    emit changed();
    QCoro::Task<void> reloading = reload(tenantId);
    co_await std::move(reloading);
    if (!self)
        co_return;
    if (selectionKeptSince(selectionAtPress))
        select(sheet.id);
    // The offer to tell the crew shares the send sheet's choices and sheet:
    // while that sheet is open or its send is out (an unclear one pressed
    // again goes under the key of those choices) it is not made over them.
    if (!showSend && !sending) {
        m_sendSheet = sheetWithId(sheet.id).value_or(sheet);
        sendChangeKind = CallSheetChangeKind::cancelled;
        sendAudience = CallSheetAudience::all;
        alsoEmailHolders = false;
        showSend = true;
    }
    cancelling = false;
    emit changed();
}

} // namespace orvo
