// A new catalogue item: brand, collection, piece and unit written one after
// the other under ids made once, so a failed run resumes where it stopped.

#include "samples/SamplesState.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesDeskCall.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/transport/SamplesTransport.h"

#include <QPointer>

namespace orvo {

namespace {

// Keeps the draft of a new item and writes it to the server as up to four records, each under an
// id held in the draft. The choose methods fix the brand and collection ids and mark an existing
// record as done, so that createCatalogueItem skips its step. Each step has an operation key built
// from its record's id, and those keys tell the other methods whether a write is still open. A
// confirmed step sets its done flag in the draft, which is dropped only by a cancel or once every
// step has passed.
const QString kBrandStep = QStringLiteral("create-brand:");
const QString kCollectionStep = QStringLiteral("create-collection:");
const QString kPieceStep = QStringLiteral("create-piece:");
const QString kUnitStep = QStringLiteral("create-unit:");

QString stepKey(const QString &prefix, const QUuid &id) { return prefix + uuidText(id); }

} // namespace

// The order brand, collection, piece, unit is relied on by createCatalogueItem, which takes the
// keys by position. The list is empty without a draft, so check for one before indexing.
QStringList SamplesState::creatorKeys() const
{
    if (!m_creator)
        return {};
    return {stepKey(kBrandStep, m_creator->brandId), stepKey(kCollectionStep, m_creator->collectionId),
            stepKey(kPieceStep, m_creator->pieceId), stepKey(kUnitStep, m_creator->unitId)};
}

// Without a draft there are no keys, so the answer is false.
bool SamplesState::creatorPending() const
{
    const QStringList keys = creatorKeys();
    return std::any_of(keys.cbegin(), keys.cend(), [this](const QString &key) { return isOperationPending(key); });
}

void SamplesState::openCreator()
{
    // A draft already held is not replaced: its ids may name records already written.
    if (m_busy || inventoryPending() || m_creator || !canEditStock())
        return;
    // A detail read still out compares this epoch when its answer lands and drops it, so it cannot
    // put the old unit back on display.
    ++m_detailEpoch;
    m_selectedUnit.reset();
    m_detail = DetailLoad::idle();
    m_detailImage = SamplesImageState::idle();
    m_creator = SamplesCreateDraft{};
    m_revealUnit.reset();
    emit changed();
}

void SamplesState::chooseCreatorBrand(std::optional<QUuid> brandId)
{
    // The brand is fixed once a run has started, and also once an existing collection is chosen,
    // because that collection brought its own brand.
    if (!m_creator || m_busy || inventoryPending() || m_creator->started || m_creator->collectionDone)
        return;
    const QList<SamplesStockUnit> known = brands();
    // No id matches no row, so it takes the same path as an unknown id: a new brand.
    const auto found = std::find_if(known.cbegin(), known.cend(),
                                    [&](const SamplesStockUnit &row) { return brandId && row.brandId == *brandId; });
    if (found != known.cend()) {
        m_creator->brandId = found->brandId;
        m_creator->brand = found->brandName;
        m_creator->brandDone = true;
    } else {
        // A fresh id is needed because the draft may still hold that of an existing brand chosen
        // before; the brand step would then write the typed name to that record.
        m_creator->brandId = QUuid::createUuid();
        m_creator->brand.clear();
        m_creator->brandDone = false;
    }
    emit changed();
}

void SamplesState::chooseCreatorCollection(std::optional<QUuid> collectionId)
{
    if (!m_creator || m_busy || inventoryPending() || m_creator->started)
        return;
    const QList<SamplesStockUnit> known = collections();
    const auto found = std::find_if(known.cbegin(), known.cend(), [&](const SamplesStockUnit &row) {
        return collectionId && row.collectionId == *collectionId;
    });
    if (found != known.cend()) {
        // The brand comes along with its collection, and with both flags set the run begins at the
        // piece.
        m_creator->brandId = found->brandId;
        m_creator->brand = found->brandName;
        m_creator->collectionId = found->collectionId;
        m_creator->collection = found->collectionName;
        m_creator->brandDone = m_creator->collectionDone = true;
    } else {
        // Both ids are replaced, so neither step can write to the brand or collection chosen
        // before.
        m_creator->brandId = QUuid::createUuid();
        m_creator->collectionId = QUuid::createUuid();
        m_creator->brand.clear();
        m_creator->collection.clear();
        m_creator->brandDone = m_creator->collectionDone = false;
    }
    emit changed();
}

void SamplesState::cancelCreator()
{
    if (m_busy || inventoryPending())
        return;
    // Only the local draft goes; records that earlier steps wrote stay on the server.
    m_creator.reset();
    emit changed();
}

bool SamplesState::adoptCreatorDraft(const SamplesCreateDraft &draft)
{
    // The unit id identifies a draft: one for another unit is refused while a draft is held.
    if (m_busy || (m_creator && m_creator->unitId != draft.unitId))
        return false;
    if (m_creator) {
        // What was typed into the held draft stays; only confirmed steps join.
        m_creator->brandDone = m_creator->brandDone || draft.brandDone;
        // Joined with "or", so a step already confirmed here is not reopened by a draft that lacks
        // it.
        m_creator->collectionDone = m_creator->collectionDone || draft.collectionDone;
    } else {
        m_creator = draft;
    }
    emit changed();
    return true;
}

bool SamplesState::setCreatorTexts(const SamplesCreateDraft &texts)
{
    if (!m_creator)
        return false;
    // One open step holds back all the texts, including those of steps not yet sent.
    for (const QString &key : creatorKeys()) {
        if (isOperationPending(key))
            return false;
    }
    // Only the texts are taken over; the ids and done flags of the argument are ignored.
    m_creator->brand = texts.brand;
    m_creator->collection = texts.collection;
    m_creator->piece = texts.piece;
    m_creator->size = texts.size;
    m_creator->description = texts.description;
    m_creator->reference = texts.reference;
    m_creator->label = texts.label;
    emit changed();
    return true;
}

QCoro::Task<void> SamplesState::createCatalogueItem(bool reveal)
{
    if (!m_creator || m_busy)
        co_return;
    const QStringList keys = creatorKeys();
    const bool pending = std::any_of(keys.cbegin(), keys.cend(), [&](const QString &key) { return isOperationPending(key); });
    // These conditions apply to a new run only. With a step still pending, the run may go on
    // without them to settle it.
    if (!pending && !(m_session.isReady() && !m_refusedByServer && !m_workspaceReadOnly && m_stock.isCurrent()))
        co_return;
    // Another inventory write still open belongs to the unit on display; the
    // new item would take its place, and that write could not be reached again.
    if (!pending && inventoryPending())
        co_return;
    QPointer<SamplesState> self(this);
    // Stays set after a failure, so the brand and collection cannot be switched under records that
    // may already exist.
    m_creator->started = true;
    setBusy(true);
    // The steps work from this copy, since the held draft may change or go during an await.
    const SamplesCreateDraft draft = *m_creator;
    const QString tenant = lowerUuidText(m_transport->tenantId());
    const QJsonValue none(QJsonValue::Null);
    struct Step
    {
        // A member pointer lets the loop read the flag in the copy and set the same flag in the
        // held draft.
        bool SamplesCreateDraft::*done;
        QString key;
        QString procedure;
        QJsonObject parameters;
    };
    // The order matters: each record after the brand names the id of the one before it as its
    // parent.
    const QList<Step> steps{
        {&SamplesCreateDraft::brandDone, keys.at(0), QStringLiteral("orvo_sample_upsert_brand"),
         QJsonObject{{QStringLiteral("p_id"), lowerUuidText(draft.brandId)},
                     {QStringLiteral("p_tenant"), tenant},
                     {QStringLiteral("p_name"), draft.brand.trimmed()},
                     {QStringLiteral("p_expected"), none}}},
        // A new collection is private and lends against a letter.
        {&SamplesCreateDraft::collectionDone, keys.at(1), QStringLiteral("orvo_sample_upsert_collection"),
         QJsonObject{{QStringLiteral("p_id"), lowerUuidText(draft.collectionId)},
                     {QStringLiteral("p_tenant"), tenant},
                     {QStringLiteral("p_brand"), lowerUuidText(draft.brandId)},
                     {QStringLiteral("p_name"), draft.collection.trimmed()},
                     {QStringLiteral("p_exposed"), false},
                     {QStringLiteral("p_lor_required"), true},
                     {QStringLiteral("p_expected"), none}}},
        {&SamplesCreateDraft::pieceDone, keys.at(2), QStringLiteral("orvo_sample_upsert_piece"),
         QJsonObject{{QStringLiteral("p_id"), lowerUuidText(draft.pieceId)},
                     {QStringLiteral("p_tenant"), tenant},
                     {QStringLiteral("p_collection"), lowerUuidText(draft.collectionId)},
                     {QStringLiteral("p_name"), draft.piece.trimmed()},
                     {QStringLiteral("p_description"), samplesTextOrNull(draft.description)},
                     {QStringLiteral("p_image"), none},
                     {QStringLiteral("p_private"), none},
                     {QStringLiteral("p_notes"), none},
                     {QStringLiteral("p_expected"), none}}},
        {&SamplesCreateDraft::unitDone, keys.at(3), QStringLiteral("orvo_sample_upsert_unit"),
         QJsonObject{{QStringLiteral("p_id"), lowerUuidText(draft.unitId)},
                     {QStringLiteral("p_tenant"), tenant},
                     {QStringLiteral("p_piece"), lowerUuidText(draft.pieceId)},
                     {QStringLiteral("p_size"), samplesTextOrNull(draft.size)},
                     {QStringLiteral("p_reference"), samplesTextOrNull(draft.reference)},
                     {QStringLiteral("p_label"), samplesTextOrNull(draft.label)},
                     {QStringLiteral("p_expected"), none}}},
    };
    std::optional<SamplesFailure> failure;
    for (const Step &step : steps) {
        // If the piece failed last time, the brand and collection flags are set, and the first
        // request of the next run is the piece.
        if (draft.*step.done)
            continue;
        // Each step's record has a client-made id, and a resend under the
        // same operation id writes it once. The unit is read back before it
        // goes again; the brand, collection and piece are listed nowhere
        // until their unit exists, so the operation id alone settles them.
        const Confirm check = step.done == &SamplesCreateDraft::unitDone ? createdUnitCheck() : Confirm{};
        QCoro::Task<DeskWriteEnd> sending = sendWrite(&m_createSlot, step.key, step.procedure, step.parameters, check);
        const DeskWriteEnd end = co_await std::move(sending);
        if (!self)
            co_return;
        failure = end.failure;
        // Later steps would refer to a record not confirmed, so the run ends here.
        if (failure)
            break;
        // Set after each step rather than at the end, so a later failure keeps what is confirmed.
        if (m_creator)
            (*m_creator).*step.done = true;
        emit changed();
    }
    if (failure) {
        // The draft is kept, and a retry is passed on only when the failure keeps its operation.
        applyFailure(*failure, failure->keepsOperation() ? std::optional(SamplesRetry::create) : std::nullopt);
    } else {
        m_creator.reset();
        // Read into the list wherever the order puts it, and let through.
        if (reveal)
            m_revealUnit = draft.unitId;
        emit changed();
        // A write of the unit on display still open (kept while the session
        // was paused, beside the draft's own) can be sent again only from
        // that unit: the display keeps it rather than taking the new one.
        const std::optional<SamplesUnitDetail> &shown = m_detail.value();
        const QUuid reloaded = inventoryPending() && shown ? shown->unitId : draft.unitId;
        QCoro::Task<void> reloading = reloadAfterWrite(QStringLiteral("Catalogue item recorded"), reloaded);
        co_await std::move(reloading);
    }
    // Reached after success and failure alike; the reload above may have outlived the desk, hence
    // the check.
    if (self)
        setBusy(false);
}

} // namespace orvo
