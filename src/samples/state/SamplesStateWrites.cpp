// The catalogue writes: each saves its request under its key before it is
// sent, runs by the write rules (a lost answer is checked by re-reading the
// record), and ends with a reload and one notice.

#include "samples/SamplesState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesDeskCall.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/transport/SamplesTransport.h"

#include <QJsonDocument>
#include <QPointer>

namespace orvo {

namespace {

// A write's answer as the write rules read it: a refusal the server settled
// says no with its code; an outcome still open is thrown.
struct SamplesSent
{
    bool success = true;
    QString message;
    QString code;
    std::optional<SamplesWriteResult> result;
    QByteArray answer;
};

// A settled refusal says no with its code; an outcome still open is thrown
// for the write rules to check.
SamplesSent settled(const std::optional<SamplesFailure> &failed, SamplesSent sent)
{
    if (!failed)
        return sent;
    if (failed->keepsOperation())
        throw *failed;
    sent.success = false;
    sent.code = failed->code();
    sent.message = samplesFailureText(sent.code).title;
    return sent;
}

QCoro::Task<SamplesSent> sendSaved(std::shared_ptr<SamplesTransport> transport, QString procedure, QByteArray body,
                                   std::shared_ptr<std::optional<SamplesFailure>> failed)
{
    SamplesSent sent;
    try {
        const QByteArray answer = co_await transport->rpc(procedure, body);
        // A 200 that names an error is a refusal, never a receipt.
        if (std::optional<SamplesFailure> refused = samplesAnswerRefusal(answer))
            throw *refused;
        sent.result = decodeSamplesWriteResult(answer);
        sent.answer = answer;
    } catch (...) {
        *failed = samplesFailureOf(std::current_exception(), true);
    }
    co_return settled(*failed, std::move(sent));
}

QCoro::Task<SamplesSent> uploadSaved(std::shared_ptr<SamplesTransport> transport, QUuid fileId, QByteArray bytes,
                                     QString contentType, std::shared_ptr<std::optional<SamplesFailure>> failed)
{
    SamplesSent sent;
    try {
        QCoro::Task<QByteArray> uploading = transport->uploadFile(fileId, bytes, contentType);
        const QByteArray answer = co_await std::move(uploading);
        // An answer that says no is a refusal, never a stored file.
        if (std::optional<SamplesFailure> refused = samplesAnswerRefusal(answer))
            throw *refused;
    } catch (...) {
        *failed = samplesFailureOf(std::current_exception(), true);
    }
    co_return settled(*failed, std::move(sent));
}

// Whether the piece's catalogue image is now the uploaded file.
QCoro::Task<bool> imageIsFile(std::shared_ptr<SamplesTransport> transport, QUuid pieceId, QUuid fileId)
{
    const QByteArray body = samplesRequestBody({{QStringLiteral("p_piece"), lowerUuidText(pieceId)}});
    try {
        QCoro::Task<QByteArray> read = transport->rpc(QStringLiteral("orvo_sample_read_catalogue_image"), body);
        const QByteArray answer = co_await std::move(read);
        co_return decodeSamplesFileHead(answer).fileId == fileId;
    } catch (const SamplesFailure &failure) {
        if (failure.code() == u"catalogue_image_missing")
            co_return false;
        throw;
    }
}

qint64 expectedIn(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().value(QStringLiteral("p_expected")).toInteger();
}

// Whether the group's record is still at the revision the saved body
// expected (the change is absent) or moved on: by this desk or by another.
QCoro::Task<SamplesFound> revisionMoved(std::shared_ptr<SamplesTransport> transport, QUuid unitId,
                                                SamplesEditGroup group, qint64 expected)
{
    const QByteArray body = samplesRequestBody({{QStringLiteral("p_unit"), lowerUuidText(unitId)}});
    QCoro::Task<QByteArray> read = transport->rpc(QStringLiteral("orvo_sample_read_unit"), body);
    const QByteArray answer = co_await std::move(read);
    const SamplesUnitDetail detail = decodeSamplesUnitDetail(answer);
    qint64 now = detail.collectionRevision;
    switch (group) {
    case SamplesEditGroup::piece:
        now = detail.pieceRevision;
        break;
    case SamplesEditGroup::unit:
        now = detail.unitRevision;
        break;
    case SamplesEditGroup::brand:
        now = detail.brandRevision;
        break;
    case SamplesEditGroup::collection:
        break;
    }
    co_return now == expected ? SamplesFound::absent : SamplesFound::unproven;
}

// The check as the write rules ask it: true only for the desk's own change;
// an unproven one is marked for the same request to decide.
QCoro::Task<bool> judged(std::function<QCoro::Task<SamplesFound>(QByteArray)> confirm, QByteArray body, std::shared_ptr<bool> unproven)
{
    QCoro::Task<SamplesFound> checking = confirm(body);
    const SamplesFound found = co_await std::move(checking);
    *unproven = found == SamplesFound::unproven;
    co_return found == SamplesFound::made;
}

} // namespace

QCoro::Task<SamplesState::DeskWriteEnd> SamplesState::sendWrite(WriteSlot *slot, QString key, QString procedure,
                                                                   QJsonObject parameters, Confirm confirm)
{
    QPointer<SamplesState> self(this);
    // A saved body is the resend of an attempt whose outcome is open.
    bool resend = isOperationPending(key);
    const QByteArray body = operationBody(key, std::move(parameters));
    auto failed = std::make_shared<std::optional<SamplesFailure>>();
    auto unproven = std::make_shared<bool>(false);
    Write<SamplesSent> write;
    write.key = key;
    write.call = [transport = m_transport, procedure, body, failed, unproven](CancelToken) {
        // A check before this send (a retry of an unsettled key) found the
        // record moved: this send is the one the server decides by.
        *unproven = false;
        return sendSaved(transport, procedure, body, failed);
    };
    if (confirm)
        write.confirm = [confirm, body, unproven](CancelToken) { return judged(confirm, body, unproven); };
    Write<SamplesSent> again = write;
    WriteResult<SamplesSent> result = co_await runWrite(*slot, std::move(write));
    if (self && !result.outcome.isApplied() && *unproven) {
        // Another hand may have moved the record: only the server knows
        // whether this operation is among the changes. The same body, under
        // the same operation id, gets its receipt or its refusal.
        *unproven = false;
        failed->reset();
        resend = true;
        result = co_await runWrite(*slot, std::move(again));
    }
    DeskWriteEnd end;
    if (!self)
        co_return end;
    if (result.outcome.isApplied()) {
        m_operations.remove(key);
        if (result.answer && result.answer->result) {
            end.revision = result.answer->result->revision;
            end.fileId = result.answer->result->fileId;
        }
        if (result.answer)
            end.answer = result.answer->answer;
    } else if (*failed && !(*failed)->keepsOperation() && resend && !(*failed)->consoleText().isEmpty()) {
        // The console's guard kept the resend back: nothing was sent, and
        // the earlier attempt is as open as before. Its body stays for the
        // retry; a new one would carry a new operation id.
        end.failure = SamplesFailure((*failed)->code(), true).withConsoleText((*failed)->consoleText());
    } else if (*failed && !(*failed)->keepsOperation()) {
        m_operations.remove(key);
        end.failure = **failed;
    } else {
        // Still open: the saved request waits for the retry.
        end.failure = failed->value_or(SamplesFailure(QStringLiteral("unreachable"), true));
    }
    emit changed();
    co_return end;
}

QCoro::Task<SamplesState::DeskWriteEnd> SamplesState::runUpload(QUuid pieceId, SamplesImageFreeze freeze)
{
    QPointer<SamplesState> self(this);
    auto failed = std::make_shared<std::optional<SamplesFailure>>();
    Write<SamplesSent> write;
    // The file id names the upload: a lost answer is checked by reading the
    // piece's image, and a retry uploads under the same id.
    write.key = QStringLiteral("upload:") + uuidText(*freeze.fileId);
    write.call = [transport = m_transport, freeze, failed](CancelToken) {
        return uploadSaved(transport, *freeze.fileId, freeze.bytes, freeze.contentType, failed);
    };
    write.confirm = [transport = m_transport, pieceId, fileId = *freeze.fileId](CancelToken) {
        return imageIsFile(transport, pieceId, fileId);
    };
    WriteResult<SamplesSent> result = co_await runWrite(m_imageSlot, std::move(write));
    DeskWriteEnd end;
    if (!self || result.outcome.isApplied())
        co_return end;
    end.failure = failed->value_or(SamplesFailure(QStringLiteral("unreachable"), true));
    co_return end;
}

SamplesState::Confirm SamplesState::revisionCheck(QUuid unitId, SamplesEditGroup group) const
{
    return [transport = m_transport, unitId, group](QByteArray body) {
        return revisionMoved(transport, unitId, group, expectedIn(body));
    };
}

namespace {

QJsonValue nullable(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

qint64 &SamplesState::expectedOf(SamplesEditGroup group)
{
    switch (group) {
    case SamplesEditGroup::piece:
        return m_fields.pieceExpected;
    case SamplesEditGroup::unit:
        return m_fields.unitExpected;
    case SamplesEditGroup::brand:
        return m_fields.brandExpected;
    case SamplesEditGroup::collection:
        break;
    }
    return m_fields.collectionExpected;
}

bool &SamplesState::dirtyOf(SamplesEditGroup group)
{
    switch (group) {
    case SamplesEditGroup::piece:
        return m_pieceDirty;
    case SamplesEditGroup::unit:
        return m_unitDirty;
    case SamplesEditGroup::brand:
        return m_brandDirty;
    case SamplesEditGroup::collection:
        break;
    }
    return m_collectionDirty;
}

QCoro::Task<void> SamplesState::saveGroups(QList<GroupWrite> writes, QString title, SamplesRetry retry, QUuid unitId)
{
    QPointer<SamplesState> self(this);
    setBusy(true);
    std::optional<SamplesFailure> failure;
    for (const GroupWrite &write : writes) {
        // After a refusal only a saved request still goes: its outcome is
        // open, and nothing else could settle it while the refused group
        // keeps what was typed.
        if (failure && (failure->keepsOperation() || !isOperationPending(write.key)))
            break;
        QCoro::Task<DeskWriteEnd> sending = sendWrite(&m_saveSlot, write.key, write.procedure, write.parameters,
                                                         revisionCheck(unitId, write.group));
        const DeskWriteEnd end = co_await std::move(sending);
        if (!self)
            co_return;
        if (end.failure) {
            if (!failure || end.failure->keepsOperation())
                failure = end.failure;
            if (!end.failure->keepsOperation() && end.failure->code() == u"revision_conflict")
                m_movedOnGroups.append(write.group);
            continue;
        }
        qint64 &expected = expectedOf(write.group);
        expected = end.revision.value_or(expected + 1);
        dirtyOf(write.group) = false;
    }
    emit changed();
    if (failure)
        co_await reloadAfterRefusal(*failure, retry, unitId);
    else
        co_await reloadAfterWrite(title, unitId);
    if (!self)
        co_return;
    m_movedOnGroups.clear();
    setBusy(false);
}

QCoro::Task<void> SamplesState::saveCatalogueChanges()
{
    if (!m_detail.value())
        co_return;
    const SamplesUnitDetail shown = *m_detail.value();
    const QString pieceKey = samplesOperationKey(samples_key::piece, shown.pieceId);
    const QString unitKey = samplesOperationKey(samples_key::unit, shown.unitId);
    const bool piecePending = isOperationPending(pieceKey);
    const bool unitPending = isOperationPending(unitKey);
    if (!piecePending && !unitPending && !(canEditStock() && (m_pieceDirty || m_unitDirty)))
        co_return;
    if (m_busy)
        co_return;
    const QString tenant = lowerUuidText(m_transport->tenantId());
    QList<GroupWrite> writes;
    if (m_pieceDirty || piecePending)
        writes.append({SamplesEditGroup::piece, pieceKey, QStringLiteral("orvo_sample_upsert_piece"),
                       QJsonObject{{QStringLiteral("p_id"), lowerUuidText(shown.pieceId)},
                                   {QStringLiteral("p_tenant"), tenant},
                                   {QStringLiteral("p_collection"), lowerUuidText(shown.collectionId)},
                                   {QStringLiteral("p_name"), m_fields.pieceName.trimmed()},
                                   {QStringLiteral("p_description"), samplesTextOrNull(m_fields.pieceDescription)},
                                   {QStringLiteral("p_image"), nullable(m_fields.roundTripImage)},
                                   {QStringLiteral("p_private"), nullable(m_fields.roundTripPrivate)},
                                   {QStringLiteral("p_notes"), samplesTextOrNull(m_fields.pieceNotes)},
                                   {QStringLiteral("p_expected"), m_fields.pieceExpected}}});
    if (m_unitDirty || unitPending)
        writes.append({SamplesEditGroup::unit, unitKey, QStringLiteral("orvo_sample_update_unit_metadata"),
                       QJsonObject{{QStringLiteral("p_id"), lowerUuidText(shown.unitId)},
                                   {QStringLiteral("p_tenant"), tenant},
                                   {QStringLiteral("p_piece"), lowerUuidText(shown.pieceId)},
                                   {QStringLiteral("p_size"), samplesTextOrNull(m_fields.unitSize)},
                                   {QStringLiteral("p_condition"), m_fields.unitCondition},
                                   {QStringLiteral("p_reference"), samplesTextOrNull(m_fields.unitReference)},
                                   {QStringLiteral("p_label"), samplesTextOrNull(m_fields.unitLabel)},
                                   {QStringLiteral("p_expected"), m_fields.unitExpected}}});
    QCoro::Task<void> saving
        = saveGroups(std::move(writes), QStringLiteral("Catalogue changes recorded"), SamplesRetry::save, shown.unitId);
    co_await std::move(saving);
}

bool SamplesState::groupSaveRuns(SamplesEditGroup group) const
{
    // A saved request is resent whatever the gates say; a new one needs an
    // edit and a current list.
    const QString key = samplesGroupKey(group, *m_detail.value());
    return !m_busy && (isOperationPending(key) || (canEditStock() && isDirty(group)));
}

QCoro::Task<void> SamplesState::saveBrand()
{
    if (!m_detail.value() || !groupSaveRuns(SamplesEditGroup::brand))
        co_return;
    const SamplesUnitDetail shown = *m_detail.value();
    const QString key = samplesGroupKey(SamplesEditGroup::brand, shown);
    GroupWrite write{SamplesEditGroup::brand, key, QStringLiteral("orvo_sample_upsert_brand"),
                     QJsonObject{{QStringLiteral("p_id"), lowerUuidText(shown.brandId)},
                                 {QStringLiteral("p_tenant"), lowerUuidText(m_transport->tenantId())},
                                 {QStringLiteral("p_name"), m_fields.brandName.trimmed()},
                                 {QStringLiteral("p_expected"), m_fields.brandExpected}}};
    QCoro::Task<void> saving = saveGroups({write}, QStringLiteral("Brand recorded"), SamplesRetry::brand, shown.unitId);
    co_await std::move(saving);
}

QCoro::Task<void> SamplesState::saveCollection()
{
    if (!m_detail.value() || !groupSaveRuns(SamplesEditGroup::collection))
        co_return;
    const SamplesUnitDetail shown = *m_detail.value();
    const QString key = samplesGroupKey(SamplesEditGroup::collection, shown);
    // The exposure goes back as read: its switch is a write of its own.
    GroupWrite write{SamplesEditGroup::collection, key, QStringLiteral("orvo_sample_upsert_collection"),
                     QJsonObject{{QStringLiteral("p_id"), lowerUuidText(shown.collectionId)},
                                 {QStringLiteral("p_tenant"), lowerUuidText(m_transport->tenantId())},
                                 {QStringLiteral("p_brand"), lowerUuidText(shown.brandId)},
                                 {QStringLiteral("p_name"), m_fields.collectionName.trimmed()},
                                 {QStringLiteral("p_exposed"), shown.exposed},
                                 {QStringLiteral("p_lor_required"), m_fields.lorRequired},
                                 {QStringLiteral("p_expected"), m_fields.collectionExpected}}};
    QCoro::Task<void> saving
        = saveGroups({write}, QStringLiteral("Collection recorded"), SamplesRetry::collection, shown.unitId);
    co_await std::move(saving);
}

QCoro::Task<bool> SamplesState::reloadUnit(QUuid unitId)
{
    // The shown unit is merged, so what the operator typed stays.
    const std::optional<SamplesUnitDetail> &shown = m_detail.value();
    if (m_selectedUnit == unitId && shown && shown->unitId == unitId) {
        auto awaited = co_await reloadSelectedDetail();
        co_return awaited;
    }
    auto awaited = co_await loadDetail(unitId, false);
    co_return awaited;
}

namespace {

QString readFailureCode(const SamplesState &state, const QString &otherwise)
{
    const auto carried = [](const auto &load) {
        const auto kind = load.kind();
        return kind == std::decay_t<decltype(load)>::Case::failed || kind == std::decay_t<decltype(load)>::Case::stale;
    };
    if (carried(state.stock()))
        return state.stock().failureCode();
    if (carried(state.detail()))
        return state.detail().failureCode();
    return otherwise;
}

} // namespace

QCoro::Task<void> SamplesState::reloadAfterWrite(QString title, QUuid unitId, bool imageCheck)
{
    QPointer<SamplesState> self(this);
    const bool current = co_await reloadUnit(unitId);
    if (!self)
        co_return;
    if (imageCheck && m_detail.value()) {
        co_await readDetailImage(m_detail.value()->pieceId, m_detailEpoch);
        if (!self)
            co_return;
    }
    co_await loadStock(true, true);
    if (!self)
        co_return;
    // The receipt stands whatever the reload did: only the read is retried.
    if (current && m_stock.isCurrent() && imageCheck && m_detailImage.kind == SamplesImageState::Case::failed)
        m_notice = SamplesNotice{QStringLiteral("Recorded, then the image did not load"),
                                 QStringLiteral("The change is on the server. The preview is not current."),
                                 m_detailImage.code, SamplesRetry::detail};
    else if (current && m_stock.isCurrent())
        m_notice = SamplesNotice{title, QStringLiteral("The server recorded it and the desk reloaded."),
                                 QStringLiteral("recorded"), std::nullopt};
    else
        m_notice = SamplesNotice{QStringLiteral("Recorded, then the reload failed"),
                                 QStringLiteral("The desk does not show a current read. Reload before relying on it."),
                                 readFailureCode(*this, QStringLiteral("unreachable")),
                                 current ? SamplesRetry::stock : SamplesRetry::detail};
    emit changed();
}

QCoro::Task<void> SamplesState::reloadAfterRefusal(SamplesFailure failure, SamplesRetry retry, QUuid unitId)
{
    if (failure.keepsOperation()) {
        applyFailure(failure, retry);
        co_return;
    }
    QPointer<SamplesState> self(this);
    const bool current = co_await reloadUnit(unitId);
    if (!self)
        co_return;
    co_await loadStock(true, true);
    if (!self)
        co_return;
    const SamplesNotice refused = samplesFailureNotice(failure, std::nullopt);
    const SamplesFailureText text{refused.title, refused.detail};
    if (current && m_stock.isCurrent())
        m_notice = refused;
    else
        m_notice = SamplesNotice{text.title,
                                 failure.consoleText().isEmpty() ? QStringLiteral("The desk did not reload. It is not current.")
                                                                 : failure.consoleText(),
                                 readFailureCode(*this, failure.code()),
                                 current ? SamplesRetry::stock : SamplesRetry::detail};
    emit changed();
}

} // namespace orvo
