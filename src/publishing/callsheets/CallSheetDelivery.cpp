// Activation and holding delivery, sending, notifying and cancelling.
#include "publishing/callsheets/CallSheetState.h"

#include "backend/TovelRequestFacts.h"
#include "publishing/callsheets/CallSheetWriting.h"
#include "publishing/records/CallSheetErrorMessages.h"
#include "publishing/services/PublishingErrors.h"

#include <QJsonDocument>
#include <QPointer>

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

    QCoro::Task<void> reloading = reload(tenantId);
    co_await std::move(reloading);
    if (!self)
        co_return;
    if (!stillThisSheet()) {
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
        std::exception_ptr failure;
        try {
            QCoro::Task<void> delivering = calls.activateCallSheetHolding(row.id);
            co_await std::move(delivering);
            ++delivered;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (!failure)
            continue;
        const TovelRequestFacts facts = TovelRequestFacts::fromError(failure, true);
        if (facts.code == QLatin1String("not_a_linked_member"))
            continue;
        std::optional<QString> text = message(failure);
        if (!text) {
            activating = false;
            emit changed();
            co_return;
        }
        if (stillThisSheet())
            activateError = std::move(text);
    }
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
        m_sendKeys.insert(basis, QUuid::createUuid());
    request.sendKey = m_sendKeys.value(basis);
    sending = true;
    emit changed();

    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    auto box = std::make_shared<std::exception_ptr>();
    auto counts = std::make_shared<CallSheetSendCounts>();
    Write<void> write;
    write.key = QStringLiteral("send:") + idText(request.sendKey);
    write.call = [calls, request, box, counts](CancelToken) {
        return callsheet_writes::keeping(sendOnce(calls, request, counts), box);
    };
    // No read tells whether a mail went: a lost answer stays unclear, and the
    // next press asks the mail function again under the same key.
    QCoro::Task<WriteResult<void>> running = runWrite(m_sendWrites, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return;
    if (!result.outcome.isApplied()) {
        std::optional<QString> text;
        bool settled = result.outcome.kind() == WriteOutcome::Kind::refused;
        try {
            if (*box)
                std::rethrow_exception(*box);
        } catch (const LetterSendRefusal &refusal) {
            if (refusal.status() < 500 && refusal.status() != 408) {
                settled = true;
                const QHash<QString, QString> &known = callSheetErrorMessages();
                if (refusal.code() == QLatin1String("send_in_progress")) {
                    // The first send of this key is still running: it may yet mail.
                    settled = false;
                    text = QString::fromLatin1(kSendInProgressText);
                } else {
                    text = refusal.code() && known.contains(*refusal.code()) ? known.value(*refusal.code())
                                                                             : QString::fromLatin1(kSendFailedText);
                }
            } else {
                settled = false;
            }
        } catch (...) {
        }
        if (settled)
            m_sendKeys.remove(basis);
        sendError = text ? text : callsheet_writes::failureText(*this, result.outcome, *box);
        sending = false;
        emit changed();
        co_return;
    }
    m_sendKeys.remove(basis);
    showSend = false;
    showNotify = false;
    m_sendSheet.reset();
    // The notice belongs to the sent sheet: shown only while it is the one selected.
    const bool selecting = !selectedCallSheetId || selectedCallSheetId == sheet.id;
    const QString notice = callSheetSendSummary(counts->sent, counts->pushed, counts->failed);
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
    select(sheet.id);
    m_sendSheet = sheetWithId(sheet.id).value_or(sheet);
    sendChangeKind = CallSheetChangeKind::cancelled;
    sendAudience = CallSheetAudience::all;
    alsoEmailHolders = false;
    showSend = true;
    cancelling = false;
    emit changed();
}

} // namespace orvo
