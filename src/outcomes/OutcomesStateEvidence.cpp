// The evidence side of the Outcomes store: its writes, their checks and
// the stored files they name.
#include "outcomes/OutcomesState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "outcomes/OutcomeEvidenceFile.h"
#include "outcomes/OutcomesStateDetail.h"
#include "appstate/AppState.h"
#include "platform/backend/BackendError.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"
#include "workspace/WriteUnlessRefused.h"

#include <QCryptographicHash>

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace orvo {

using namespace outcomes_state_detail;

namespace {

// --- the writes' calls and checks, as free coroutines over a copy of the service ---

// A list at the answer cap may hold more: a record not in it may be made.
bool mayHoldMore(const QList<EvidenceItem> &items) { return items.size() >= OutcomesService::kAnswerRowCap; }

// The file goes to its path first (again to the same one on a retry of the
// same file), then the record naming it.
QCoro::Task<QJsonValue> sendEvidence(OutcomesService service, std::shared_ptr<CreateEvidenceParams> params,
                                     std::optional<OutcomesState::EvidenceFile> file, bool overwrite,
                                     CancelToken token)
{
    if (file && params->storagePath) {
        std::exception_ptr lost;
        try {
            QCoro::Task<OutcomesService::UploadedFile> uploading =
                service.uploadEvidenceFileAt(*params->storagePath, file->data, overwrite, token);
            const OutcomesService::UploadedFile uploaded = co_await std::move(uploading);
            params->mimeType = uploaded.mimeType;
        } catch (...) {
            // A definite refusal ends the add; a lost answer is checked below.
            if (!WriteOutcome::ofFailure(std::current_exception()).isUnsettled())
                throw;
            lost = std::current_exception();
        }
        if (lost) {
            // The file found at its path is the upload: the record follows it.
            bool stored = false;
            try {
                QCoro::Task<bool> checking = service.evidenceFileExists(*params->storagePath, token);
                stored = co_await std::move(checking);
            } catch (...) {
            }
            if (!stored)
                std::rethrow_exception(lost);
        }
    }
    QCoro::Task<QJsonValue> creating = service.createEvidence(*params, std::move(token));
    auto answered = co_await std::move(creating);
    co_return answered;
}

// A retry of a file whose earlier add stayed unclear: that add is settled
// first, by the record naming the file's path. One there is the earlier add,
// made: the retry's fields go onto it (one record over one file), its id the
// answer, and `named` says so. None there: nothing was made, and the add
// goes as a first one.
QCoro::Task<std::optional<QJsonValue>> amendEarlierAdd(OutcomesService service,
                                                       std::shared_ptr<CreateEvidenceParams> params,
                                                       std::shared_ptr<bool> named, CancelToken token)
{
    QCoro::Task<QList<EvidenceItem>> reading = service.listEvidence(params->eventId, token);
    const QList<EvidenceItem> items = co_await std::move(reading);
    const auto earlier = std::find_if(items.cbegin(), items.cend(),
                                      [&](const EvidenceItem &item) { return item.storagePath == params->storagePath; });
    if (earlier == items.cend() && mayHoldMore(items))
        throw WriteCheckCannotTell();
    if (earlier == items.cend())
        co_return std::nullopt;
    *named = true;
    if (earlier->evidenceType != params->evidenceType)
        throw BackendError(QStringLiteral("This file was added already as other evidence. Change or remove it there."));
    UpdateEvidenceParams update;
    update.evidenceId = earlier->id;
    update.title = params->title;
    update.clearTitle = !params->title && earlier->title;
    update.note = params->note;
    update.clearNote = !params->note && earlier->note;
    update.guestId = params->guestId;
    update.legacyGuestId = params->legacyGuestId;
    update.clearGuest = !params->guestId && !params->legacyGuestId && earlier->isGuestLinked();
    QCoro::Task<QJsonValue> updating = service.updateEvidence(update, std::move(token));
    const QJsonValue answer = co_await std::move(updating);
    // The update's own "no" stays its answer, for the add's judge to refuse.
    if (answer.isBool() && answer.toBool())
        co_return QJsonValue(uuidText(earlier->id));
    co_return answer;
}

// Whether a record other than the one removed still names a file: true
// when the list cannot be read (a file left behind is only storage).
QCoro::Task<bool> fileStillNamed(OutcomesService service, QUuid eventId, QString storagePath)
{
    try {
        QCoro::Task<QList<EvidenceItem>> reading = service.listEvidence(eventId);
        const QList<EvidenceItem> items = co_await std::move(reading);
        co_return mayHoldMore(items) || std::any_of(items.cbegin(), items.cend(), [&](const EvidenceItem &item) {
                   return item.storagePath == storagePath;
               });
    } catch (...) {
        co_return true;
    }
}

QCoro::Task<bool> evidenceAdded(OutcomesService service, std::shared_ptr<CreateEvidenceParams> params,
                                QSet<QUuid> before, std::optional<QUuid> author, bool amends, CancelToken token)
{
    QCoro::Task<QList<EvidenceItem>> reading = service.listEvidence(params->eventId, std::move(token));
    const QList<EvidenceItem> items = co_await std::move(reading);
    // Every field the add sent, as it sent them.
    const auto holdsSent = [&params](const EvidenceItem &item) {
        return item.evidenceType == params->evidenceType && item.title == params->title && item.note == params->note
            && item.sourceUrl == params->sourceUrl && item.storagePath == params->storagePath
            && item.mimeType == params->mimeType && item.guestId == params->guestId
            && item.legacyGuestId == params->legacyGuestId;
    };
    bool authorUnknown = false;
    for (const EvidenceItem &item : items) {
        // The path names this file choice alone, even if a list read since showed its record.
        if (params->storagePath) {
            if (item.storagePath != params->storagePath)
                continue;
            // Made with other values (an earlier attempt sent them): not this
            // add's receipt, and no second record may follow it. A retry
            // that amends the earlier record did not reach it: not made,
            // and the next press amends it again.
            if (!holdsSent(item)) {
                if (amends)
                    co_return false;
                throw std::runtime_error("the record at the file's path holds other values");
            }
            co_return true;
        }
        if (before.contains(item.id) || !holdsSent(item))
            continue;
        // The same item logged by another hand is theirs, no receipt of
        // this add; one whose author is unknown cannot tell.
        if (!author || !item.createdBy)
            authorUnknown = true;
        else if (*item.createdBy == *author)
            co_return true;
    }
    if (authorUnknown || mayHoldMore(items))
        throw WriteCheckCannotTell();
    co_return false;
}

QCoro::Task<bool> evidenceUpdated(OutcomesService service, UpdateEvidenceParams params, QUuid eventId,
                                  std::optional<QString> sentStamp, CancelToken token)
{
    QCoro::Task<QList<EvidenceItem>> reading = service.listEvidence(eventId, std::move(token));
    const QList<EvidenceItem> items = co_await std::move(reading);
    for (const EvidenceItem &item : items) {
        if (item.id != params.evidenceId)
            continue;
        const auto same = [](const auto &sent, const auto &stored) { return !sent || sent == stored; };
        bool guest = same(params.guestId, item.guestId) && same(params.legacyGuestId, item.legacyGuestId);
        if (params.clearGuest && !params.guestId && !params.legacyGuestId)
            guest = !item.isGuestLinked();
        const auto cleared = [](bool clear, const std::optional<QString> &stored) { return !clear || !stored; };
        const bool asSent = same(params.title, item.title) && same(params.note, item.note)
            && same(params.sourceUrl, item.sourceUrl) && guest && cleared(params.clearTitle, item.title)
            && cleared(params.clearNote, item.note) && cleared(params.clearSourceUrl, item.sourceUrl);
        co_return updateFound(asSent, item.updatedAt, sentStamp);
    }
    if (mayHoldMore(items))
        throw WriteCheckCannotTell();
    co_return false;
}

QCoro::Task<bool> evidenceGone(OutcomesService service, QUuid id, QUuid eventId, CancelToken token)
{
    QCoro::Task<QList<EvidenceItem>> reading = service.listEvidence(eventId, std::move(token));
    const QList<EvidenceItem> items = co_await std::move(reading);
    const bool listed = std::any_of(items.cbegin(), items.cend(), [&](const EvidenceItem &item) { return item.id == id; });
    if (!listed && mayHoldMore(items))
        throw WriteCheckCannotTell();
    co_return !listed;
}

QCoro::Task<void> ignoring(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // The record is gone; a file left behind is only storage.
    }
}

// The record is gone: its file next (a file left behind is only storage),
// then the list again.
QCoro::Task<void> afterDelete(QPointer<OutcomesState> self, OutcomesService service,
                              std::optional<QString> storagePath, QUuid eventId)
{
    if (storagePath && !storagePath->isEmpty()) {
        QCoro::Task<bool> naming = fileStillNamed(service, eventId, *storagePath);
        const bool named = co_await std::move(naming);
        if (!named) {
            QCoro::Task<void> removing = ignoring(service.removeEvidenceFile(*storagePath));
            co_await std::move(removing);
        }
    }
    if (!self)
        co_return;
    QCoro::Task<void> reloading = self->loadEvidence(eventId);
    co_await std::move(reloading);
}

} // namespace

QCoro::Task<bool> OutcomesState::addEvidence(CreateEvidenceParams params, std::optional<EvidenceFile> file)
{
    QString key = QStringLiteral("add-evidence:") + pressKeyOf(params.toJson());
    if (file)
        key += QLatin1Char(':') + file->name + QLatin1Char(':')
            + QString::fromLatin1(QCryptographicHash::hash(file->data, QCryptographicHash::Sha256).toHex());
    return joined(key, [this, params, file]() { return addEvidenceOnce(params, file); });
}

QCoro::Task<bool> OutcomesState::addEvidenceOnce(CreateEvidenceParams params, std::optional<EvidenceFile> file)
{
    QPointer<OutcomesState> self(this);
    const OutcomesService service = this->service();
    auto sent = std::make_shared<CreateEvidenceParams>(std::move(params));
    QSet<QUuid> before;
    if (m_evidenceEventId == sent->eventId) {
        for (const EvidenceItem &item : m_evidence)
            before.insert(item.id);
    }
    const QUuid eventId = sent->eventId;
    // The path is chosen before the first try, so the check of a lost answer
    // looks for the record naming it.
    bool overwrite = false;
    QByteArray digest;
    if (file) {
        digest = QCryptographicHash::hash(file->data, QCryptographicHash::Sha256);
        // Each file whose add stayed unclear keeps its path, whatever was added since.
        const auto kept = std::find_if(m_evidenceUploads.cbegin(), m_evidenceUploads.cend(), [&](const EvidenceUpload &upload) {
            return upload.eventId == eventId && upload.name == file->name && upload.digest == digest;
        });
        overwrite = kept != m_evidenceUploads.cend();
        if (overwrite) {
            sent->storagePath = kept->path;
        } else {
            sent->storagePath = OutcomesService::evidencePath(eventId, QUuid::createUuid(), file->name);
            m_evidenceUploads.append(EvidenceUpload{eventId, file->name, digest, *sent->storagePath});
        }
        sent->mimeType = evidenceMimeTypeOf(file->data);
    }
    Write<QJsonValue> write;
    // The console's own refusal: nothing is sent.
    const std::optional<QString> refusal = file ? evidenceFileRefusal(sent->evidenceType, file->data) : std::nullopt;
    // A record names the file's path (the earlier add was found made): the
    // file is that record's, whatever becomes of this press.
    auto named = std::make_shared<bool>(false);
    write.call = [service, sent, file, overwrite, refusal, named](CancelToken token) -> QCoro::Task<QJsonValue> {
        if (refusal)
            throw BackendError(*refusal);
        // The file's path is kept from an earlier add left unclear: that add
        // is settled before anything is sent again.
        if (overwrite) {
            QCoro::Task<std::optional<QJsonValue>> amending = amendEarlierAdd(service, sent, named, token);
            if (std::optional<QJsonValue> amended = co_await std::move(amending))
                co_return *amended;
        }
        QCoro::Task<QJsonValue> sending = sendEvidence(service, sent, file, overwrite, std::move(token));
        auto answered = co_await std::move(sending);
        co_return answered;
    };
    const QString key = QStringLiteral("add-evidence:") + uuidText(eventId) + QLatin1Char(':') + sent->evidenceType
        + QLatin1Char(':') + sent->title.value_or(QString()) + QLatin1Char(':') + sent->storagePath.value_or(QString());
    // A retry of an unclear add is judged against the records before its
    // first attempt: a list read since may show the very record it made.
    if (const auto kept = m_unsettledAdds.constFind(key); kept != m_unsettledAdds.cend())
        before = *kept;
    const std::optional<QUuid> author = appState() ? appState()->workspaceUserId() : std::nullopt;
    write.confirm = [service, sent, before, author, overwrite](CancelToken token) {
        return evidenceAdded(service, sent, before, author, overwrite, token);
    };
    write.judge = [](const QJsonValue &answer) -> std::optional<WriteOutcome> {
        if (const std::optional<WriteOutcome> said = refusalInAnswer(answer))
            return said;
        if (!answer.isString() || !parseUuidText(answer.toString()))
            return WriteOutcome::unclear();
        return std::nullopt;
    };
    write.after = [self, eventId](std::optional<QJsonValue>) -> QCoro::Task<void> {
        if (self)
            return self->loadEvidence(eventId);
        return []() -> QCoro::Task<void> { co_return; }();
    };
    write.ticket = selectionTicket();
    write.key = key;
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(slot(OutcomesWrite::evidenceAdd), std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    if (!self)
        co_return result.outcome.isApplied();
    if (!result.outcome.isApplied())
        logLine(QStringLiteral("Failed to add evidence: ") + result.outcome.message());
    if (result.outcome.isUnsettled())
        m_unsettledAdds.insert(key, before);
    else
        m_unsettledAdds.remove(key);
    // Settled: made, or certainly not made (its file goes then; a file left
    // behind is only storage, as it is while writes are refused, when the
    // removal could not go either). Unclear keeps the path for the retry.
    const qsizetype ours = sent->storagePath ? qsizetype(std::distance(m_evidenceUploads.cbegin(),
                                                                       std::find_if(m_evidenceUploads.cbegin(), m_evidenceUploads.cend(),
                                                                                    [&](const EvidenceUpload &upload) {
                                                                                        return upload.path == *sent->storagePath;
                                                                                    })))
                                             : m_evidenceUploads.size();
    // A file a record names stays, and keeps its path for the next press
    // (it amends that record); nothing sent leaves the choice as it was.
    if (ours < m_evidenceUploads.size() && !result.outcome.isUnsettled()) {
        const QString path = m_evidenceUploads.at(ours).path;
        if (result.outcome.isApplied() || refusal) {
            m_evidenceUploads.removeAt(ours);
        } else if (!*named && !workspaceWritesRefused(appState())) {
            m_evidenceUploads.removeAt(ours);
            QCoro::Task<void> removing = ignoring(service.removeEvidenceFile(path));
            co_await std::move(removing);
        }
    }
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> OutcomesState::updateEvidence(UpdateEvidenceParams params)
{
    const QString key = QStringLiteral("update-evidence:") + pressKeyOf(params.toJson());
    return joined(key, [this, params]() { return updateEvidenceOnce(params); });
}

QCoro::Task<bool> OutcomesState::updateEvidenceOnce(UpdateEvidenceParams params)
{
    QPointer<OutcomesState> self(this);
    const OutcomesService service = this->service();
    std::optional<QUuid> eventId = m_evidenceEventId;
    std::optional<QString> held;
    for (const EvidenceItem &item : m_evidence) {
        if (item.id == params.evidenceId) {
            eventId = item.eventId;
            if (!item.updatedAt.isEmpty())
                held = item.updatedAt;
        }
    }
    const QString key = QStringLiteral("update-evidence:") + uuidText(params.evidenceId);
    const std::optional<QString> stamp = stampToSend(key, held);
    Write<QJsonValue> write;
    write.call = [service, params](CancelToken token) { return service.updateEvidence(params, std::move(token)); };
    if (eventId) {
        write.confirm = [service, params, id = *eventId, stamp](CancelToken token) {
            return evidenceUpdated(service, params, id, stamp, std::move(token));
        };
        write.after = [self, id = *eventId](std::optional<QJsonValue>) -> QCoro::Task<void> {
            if (self)
                return self->loadEvidence(id);
            return []() -> QCoro::Task<void> { co_return; }();
        };
    }
    write.judge = [](const QJsonValue &answer) { return judgeBoolean(answer, QString()); };
    write.ticket = selectionTicket();
    write.key = key;
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(slot(OutcomesWrite::evidenceUpdate), std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    if (self)
        keepStamp(key, result.outcome, stamp);
    if (self && !result.outcome.isApplied())
        logLine(QStringLiteral("Failed to update evidence: ") + result.outcome.message());
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> OutcomesState::deleteEvidence(QUuid id, std::optional<QString> storagePath, QUuid eventId)
{
    const QString key = QStringLiteral("delete-evidence:") + uuidText(id);
    return joined(key, [this, id, storagePath, eventId]() { return deleteEvidenceOnce(id, storagePath, eventId); });
}

QCoro::Task<bool> OutcomesState::deleteEvidenceOnce(QUuid id, std::optional<QString> storagePath, QUuid eventId)
{
    QPointer<OutcomesState> self(this);
    const OutcomesService service = this->service();
    Write<QJsonValue> write;
    write.call = [service, id](CancelToken token) { return service.deleteEvidence(id, std::move(token)); };
    write.confirm = [service, id, eventId](CancelToken token) { return evidenceGone(service, id, eventId, token); };
    write.judge = [](const QJsonValue &answer) { return judgeBoolean(answer, QString()); };
    // The record first: a file is removed only once nothing names it.
    write.after = [self, service, storagePath, eventId](std::optional<QJsonValue>) {
        return afterDelete(self, service, storagePath, eventId);
    };
    write.ticket = selectionTicket();
    write.key = QStringLiteral("delete-evidence:") + uuidText(id);
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(slot(OutcomesWrite::evidenceDelete), std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    if (self && !result.outcome.isApplied())
        logLine(QStringLiteral("Failed to delete evidence: ") + result.outcome.message());
    co_return result.outcome.isApplied();
}

} // namespace orvo
