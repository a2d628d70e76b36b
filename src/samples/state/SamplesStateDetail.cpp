// The unit on display: its reads under the detail epoch, the merge of a
// re-read into groups not being edited or written, and the edit fields.

#include "samples/SamplesState.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesDeskCall.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/transport/SamplesTransport.h"

#include <QPointer>

namespace orvo {

namespace {

constexpr SamplesEditGroup kGroups[] = {SamplesEditGroup::piece, SamplesEditGroup::unit, SamplesEditGroup::brand,
                                        SamplesEditGroup::collection};

// The group's server values copied into the shown record.
void takeGroup(SamplesEditGroup group, SamplesUnitDetail &shown, const SamplesUnitDetail &answer)
{
    switch (group) {
    case SamplesEditGroup::piece:
        shown.pieceName = answer.pieceName;
        shown.description = answer.description;
        shown.internalNotes = answer.internalNotes;
        shown.pieceRevision = answer.pieceRevision;
        shown.roundTripImagePath = answer.roundTripImagePath;
        shown.roundTripInternalValue = answer.roundTripInternalValue;
        return;
    case SamplesEditGroup::unit:
        shown.size = answer.size;
        shown.agencyReference = answer.agencyReference;
        shown.labelToken = answer.labelToken;
        shown.unitRevision = answer.unitRevision;
        return;
    case SamplesEditGroup::brand:
        shown.brandName = answer.brandName;
        shown.brandRevision = answer.brandRevision;
        return;
    case SamplesEditGroup::collection:
        shown.collectionName = answer.collectionName;
        shown.lorRequired = answer.lorRequired;
        shown.collectionRevision = answer.collectionRevision;
        shown.exposed = answer.exposed;
        return;
    }
}

} // namespace

bool SamplesState::isDirty(SamplesEditGroup group) const
{
    return const_cast<SamplesState *>(this)->dirtyOf(group);
}

bool SamplesState::catalogueEditsDirty() const
{
    return m_pieceDirty || m_unitDirty || m_brandDirty || m_collectionDirty;
}

bool SamplesState::isGroupLocked(SamplesEditGroup group) const
{
    const std::optional<SamplesUnitDetail> &shown = m_detail.value();
    return shown && isOperationPending(samplesGroupKey(group, *shown));
}

bool SamplesState::setEditText(SamplesEditField field, const QString &text)
{
    const SamplesEditGroup group = samplesEditGroup(field);
    // What a pending write sends is already saved: typing under it would be
    // text that never leaves the field.
    if (isGroupLocked(group))
        return false;
    QString &held = m_fields.text(field);
    if (held == text)
        return true;
    held = text;
    dirtyOf(group) = true;
    emit changed();
    return true;
}

void SamplesState::setLorRequired(bool required)
{
    if (isGroupLocked(SamplesEditGroup::collection) || m_fields.lorRequired == required)
        return;
    m_fields.lorRequired = required;
    m_collectionDirty = true;
    emit changed();
}

void SamplesState::applyDetail(const SamplesUnitDetail &detail)
{
    for (const SamplesEditGroup group : kGroups)
        m_fields.fill(group, detail);
    m_pieceDirty = m_unitDirty = m_brandDirty = m_collectionDirty = false;
    emit changed();
}

QCoro::Task<SamplesUnitDetail> SamplesState::readUnit(QUuid unitId)
{
    std::shared_ptr<SamplesTransport> transport = m_transport;
    const QByteArray body = samplesRequestBody({{QStringLiteral("p_unit"), lowerUuidText(unitId)}});
    QCoro::Task<QByteArray> read = transport->rpc(QStringLiteral("orvo_sample_read_unit"), body);
    const QByteArray answer = co_await std::move(read);
    co_return decodeSamplesUnitDetail(answer);
}

QCoro::Task<void> SamplesState::selectUnit(QUuid unitId)
{
    if (m_busy || inventoryPending())
        co_return;
    // The extra unit was drafted for the piece shown until now.
    m_extraUnit.reset();
    // Another unit opened: the operator has moved on from the new item.
    if (m_revealUnit && *m_revealUnit != unitId)
        m_revealUnit.reset();
    co_await loadDetail(unitId, true);
}

QCoro::Task<bool> SamplesState::loadDetail(QUuid unitId, bool report)
{
    QPointer<SamplesState> self(this);
    const quint64 epoch = ++m_detailEpoch;
    m_selectedUnit = unitId;
    const std::optional<SamplesUnitDetail> &shown = m_detail.value();
    if (!shown || shown->unitId != unitId) {
        m_detail = DetailLoad::loading();
        m_detailImage = SamplesImageState::loading();
    }
    emit changed();

    std::optional<SamplesUnitDetail> answer;
    std::optional<SamplesFailure> failure;
    try {
        answer = co_await readUnit(unitId);
    } catch (...) {
        failure = samplesFailureOf(std::current_exception());
    }
    // A later detail read owns the sheet.
    if (!self || m_detailEpoch != epoch)
        co_return false;
    if (failure) {
        m_detail = DetailLoad::failed(failure->code());
        m_detailImage = SamplesImageState::failed(failure->code());
        emit changed();
        if (report)
            applyFailure(*failure, SamplesRetry::detail);
        co_return false;
    }
    // The unit stayed on show while this read was out: what the operator
    // typed meanwhile, or is saving, stays, as on any reload of the shown unit.
    const std::optional<SamplesUnitDetail> &now = m_detail.value();
    if (now && now->unitId == unitId && editsOfShownUnit()) {
        mergeShownDetail(*answer);
    } else {
        applyDetail(*answer);
        m_detail = DetailLoad::loaded(*answer);
        emit changed();
    }
    co_await readDetailImage(answer->pieceId, epoch);
    co_return self && m_detailEpoch == epoch;
}

QCoro::Task<bool> SamplesState::reloadSelectedDetail()
{
    if (!m_selectedUnit)
        co_return true;
    QPointer<SamplesState> self(this);
    const QUuid unitId = *m_selectedUnit;
    std::optional<SamplesUnitDetail> answer;
    std::optional<SamplesFailure> failure;
    try {
        answer = co_await readUnit(unitId);
    } catch (...) {
        failure = samplesFailureOf(std::current_exception());
    }
    if (!self)
        co_return false;
    if (failure) {
        markDetailStale(unitId, failure->code());
        co_return false;
    }
    if (m_selectedUnit != unitId)
        co_return false;
    const std::optional<SamplesUnitDetail> &current = m_detail.value();
    if (!current || current->unitId != unitId) {
        if (catalogueEditsDirty())
            co_return false;
        auto awaited = co_await loadDetail(unitId, false);
        co_return awaited;
    }
    mergeShownDetail(*answer);
    co_return true;
}

bool SamplesState::editsOfShownUnit() const
{
    const std::optional<SamplesUnitDetail> &shown = m_detail.value();
    if (!shown)
        return false;
    return std::any_of(std::begin(kGroups), std::end(kGroups), [&](SamplesEditGroup group) {
        return isDirty(group) || isOperationPending(samplesGroupKey(group, *shown));
    });
}

void SamplesState::mergeShownDetail(const SamplesUnitDetail &read)
{
    const std::optional<SamplesUnitDetail> &current = m_detail.value();
    if (!current)
        return;
    // Typed input is kept: a group being edited or written keeps its values.
    SamplesUnitDetail shown = *current;
    shown.custody = read.custody;
    shown.condition = read.condition;
    for (const SamplesEditGroup group : kGroups) {
        const bool pending = isOperationPending(samplesGroupKey(group, shown));
        // Refused because the record moved on: the operator was told so and
        // keeps what they typed; their next save goes over the record as it
        // is now (its revision, every field they left as read, and what the
        // save sends back untyped: the piece's image and private value, the
        // collection's exposure), instead of being refused again for the old
        // one or sending a colleague's field back as it was.
        if (isDirty(group) && !pending && m_movedOnGroups.contains(group)) {
            m_fields.rebase(group, shown, read);
            if (group == SamplesEditGroup::collection)
                shown.exposed = read.exposed;
        }
        if (isDirty(group) || pending)
            continue;
        takeGroup(group, shown, read);
        m_fields.fill(group, read);
    }
    // The desk's own new image moved the piece under an edit being typed:
    // when nothing else of the piece changed, the edit goes on from the new
    // revision and sends the new image back, not the one it had read.
    const SamplesEditGroup piece = SamplesEditGroup::piece;
    if (m_ownImagePiece == shown.pieceId && isDirty(piece) && !isOperationPending(samplesGroupKey(piece, shown))
        && read.pieceName == shown.pieceName && read.description == shown.description
        && read.internalNotes == shown.internalNotes && read.roundTripInternalValue == shown.roundTripInternalValue
        && read.pieceRevision <= m_fields.pieceExpected + 1) {
        shown.pieceRevision = read.pieceRevision;
        shown.roundTripImagePath = read.roundTripImagePath;
        m_fields.pieceExpected = read.pieceRevision;
        m_fields.roundTripImage = read.roundTripImagePath;
    }
    m_detail = DetailLoad::loaded(std::move(shown));
    emit changed();
}

void SamplesState::markDetailStale(const QUuid &unitId, const QString &code)
{
    const std::optional<SamplesUnitDetail> &shown = m_detail.value();
    if (m_selectedUnit != unitId || !shown || shown->unitId != unitId)
        return;
    m_detail = DetailLoad::stale(*shown, code);
    emit changed();
}

void SamplesState::closeUnit()
{
    if (m_busy || inventoryPending())
        return;
    ++m_detailEpoch;
    m_selectedUnit.reset();
    m_detail = DetailLoad::idle();
    m_detailImage = SamplesImageState::idle();
    m_extraUnit.reset();
    emit changed();
}

void SamplesState::discardCatalogueEdits()
{
    if (m_busy || inventoryPending())
        return;
    if (m_detail.value())
        applyDetail(*m_detail.value());
    m_extraUnit.reset();
    emit changed();
}

} // namespace orvo
