// Member access to collections, one collection at a time, and one more unit
// of the shown piece.

#include "samples/SamplesState.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesDeskCall.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/transport/SamplesTransport.h"

#include <QPointer>

namespace orvo {

namespace {

const QString kNotConfirmed = QStringLiteral("A change has not been confirmed. Retry the same changes before closing.");

} // namespace

// Given a plan, it starts that plan; given none, it resumes the one that is waiting. Each review
// leaves the plan only after its write succeeded. If the second of three is not confirmed, the
// second and third remain, and a resumed run begins with the second.
QCoro::Task<void> SamplesState::applyAccessPlan(std::optional<QList<SamplesExposureReview>> plan)
{
    if (m_busy)
        co_return;
    if (plan) {
        // Only a new plan needs an editable stock list. A resumed one skips this test, since it
        // settles changes already begun.
        if (!canEditStock())
            co_return;
        if (m_accessPlan) {
            // The waiting plan goes first; the new one would overtake it.
            m_accessIssue = kNotConfirmed;
            emit changed();
            co_return;
        }
        m_accessPlan = std::move(plan);
    }
    if (!m_accessPlan)
        co_return;
    QPointer<SamplesState> self(this);
    // Set before the first co_await, so that a second call made during the writes returns at the
    // busy test.
    setBusy(true);
    m_accessIssue.reset();
    std::optional<SamplesFailure> failure;
    while (m_accessPlan && !m_accessPlan->isEmpty()) {
        // A copy, because the write suspends and the entry is removed from the plan afterwards.
        const SamplesExposureReview review = m_accessPlan->first();
        const QJsonObject parameters{{QStringLiteral("p_collection"), lowerUuidText(review.collectionId)},
                                     {QStringLiteral("p_exposed"), review.makeExposed},
                                     {QStringLiteral("p_expected"), review.expected}};
        QCoro::Task<DeskWriteEnd> sending
            = sendWrite(&m_exposureSlot, samplesOperationKey(samples_key::exposure, review.collectionId),
                           QStringLiteral("orvo_sample_set_exposure"), parameters, exposureCheck());
        const DeskWriteEnd end = co_await std::move(sending);
        if (!self)
            co_return;
        if (end.failure) {
            failure = end.failure;
            break;
        }
        m_accessPlan->removeFirst();
        emit changed();
    }
    if (failure) {
        std::optional<SamplesRetry> retry;
        // An operation that is kept may still have been recorded, so the plan waits for a retry.
        // Otherwise the rest of the plan is dropped, though reviews before the failed one are
        // already saved.
        if (failure->keepsOperation()) {
            m_accessIssue = kNotConfirmed;
            retry = SamplesRetry::exposure;
        } else {
            m_accessPlan.reset();
            m_accessIssue = QStringLiteral("Some earlier changes may have saved. ")
                + samplesFailureText(failure->code()).detail
                + QStringLiteral(" Reload this review before making another decision.");
        }
        emit changed();
        co_await loadStock(true, false);
        if (!self)
            co_return;
        applyFailure(*failure, retry);
        // Comes last, so the desk stays closed to edits until the stock has reloaded and the
        // failure is shown.
        setBusy(false);
        co_return;
    }
    // The list is empty by now, but an empty plan that is still set would count as unsaved work
    // and turn away the next plan.
    m_accessPlan.reset();
    emit changed();
    co_await loadStock(true, true);
    if (!self)
        co_return;
    co_await reloadSelectedDetail();
    if (!self)
        co_return;
    // The changes are recorded in both cases; this only tells whether the list shown afterwards
    // can be relied on.
    if (m_stock.isCurrent())
        m_notice = SamplesNotice{QStringLiteral("Member access saved"),
                                 QStringLiteral("The server recorded it and the desk reloaded."),
                                 QStringLiteral("recorded"), std::nullopt};
    else
        m_accessIssue = QStringLiteral(
            "The changes were recorded, but the collection list could not refresh. Reload before relying on it.");
    setBusy(false);
}

void SamplesState::clearAccessIssue()
{
    if (!m_accessIssue)
        return;
    m_accessIssue.reset();
    emit changed();
}

void SamplesState::startExtraUnit()
{
    // One draft at a time, and only with a detail on display, because addExtraUnit takes the piece
    // from it.
    if (m_extraUnit || !m_detail.value())
        return;
    m_extraUnit = SamplesExtraUnit{};
    emit changed();
}

bool SamplesState::setExtraUnitTexts(const QString &size, const QString &reference, const QString &label)
{
    // While the draft's write is unconfirmed its texts are frozen, so that a retry stands for what
    // was first sent. The caller learns from false that nothing was taken over.
    if (!m_extraUnit || isOperationPending(samplesOperationKey(samples_key::addUnit, m_extraUnit->id)))
        return false;
    m_extraUnit->size = size;
    m_extraUnit->reference = reference;
    m_extraUnit->label = label;
    emit changed();
    return true;
}

QCoro::Task<void> SamplesState::addExtraUnit()
{
    if (m_busy || !m_detail.value() || !m_extraUnit)
        co_return;
    // Both are copied because the shown unit and the draft can change while the write is out.
    const SamplesUnitDetail shown = *m_detail.value();
    const SamplesExtraUnit draft = *m_extraUnit;
    const QString key = samplesOperationKey(samples_key::addUnit, draft.id);
    // A write already pending may be retried even when the stock list is not editable; only a
    // first attempt needs that.
    if (!isOperationPending(key) && !canEditStock())
        co_return;
    // The new unit takes the place of the one on display; another inventory
    // write still open there could not be reached again.
    if (!isOperationPending(key) && inventoryPending())
        co_return;
    QPointer<SamplesState> self(this);
    setBusy(true);
    const QJsonObject parameters{{QStringLiteral("p_id"), lowerUuidText(draft.id)},
                                 {QStringLiteral("p_tenant"), lowerUuidText(m_transport->tenantId())},
                                 {QStringLiteral("p_piece"), lowerUuidText(shown.pieceId)},
                                 {QStringLiteral("p_size"), samplesTextOrNull(draft.size)},
                                 {QStringLiteral("p_reference"), samplesTextOrNull(draft.reference)},
                                 {QStringLiteral("p_label"), samplesTextOrNull(draft.label)},
                                 {QStringLiteral("p_expected"), QJsonValue(QJsonValue::Null)}};
    QCoro::Task<DeskWriteEnd> sending
        = sendWrite(&m_extraUnitSlot, key, QStringLiteral("orvo_sample_upsert_unit"), parameters, createdUnitCheck());
    const DeskWriteEnd end = co_await std::move(sending);
    if (!self)
        co_return;
    if (!end.failure) {
        // Cleared before the reload, so the recorded unit no longer counts as unsaved work.
        m_extraUnit.reset();
        emit changed();
        QCoro::Task<void> reloading = reloadAfterWrite(QStringLiteral("Unit recorded"), draft.id);
        co_await std::move(reloading);
    } else {
        // The draft stays, with its id, for the retry or a new attempt.
        co_await reloadAfterRefusal(*end.failure, SamplesRetry::extraUnit, shown.unitId);
    }
    if (self)
        setBusy(false);
}

} // namespace orvo
