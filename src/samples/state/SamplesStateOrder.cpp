// The inventory order: one staged move of a piece against another row of
// its collection, written under the collection's key and followed by a
// re-read of the ordered stock as deep as the desk showed it.

#include "samples/SamplesState.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesOperationKeys.h"

#include <QPointer>

namespace orvo {

bool SamplesState::canReorderInventory() const
{
    // A move is placed between the rows the operator sees: not under an open
    // sheet or creator, nor while a search or status filter hides rows.
    return canEditStock() && !inventoryPending() && !m_creator && !m_inventorySheetOpen
        && m_inventorySearch.trimmed().isEmpty() && m_inventoryStatus == QLatin1String("all");
}

bool SamplesState::stageInventoryOrder(const SamplesStockUnit &dragged, const SamplesStockUnit &target, bool after)
{
    if (!canReorderInventory())
        return false;
    std::optional<SamplesOrderDraft> draft = samplesOrderDraft(dragged, target, after);
    if (!draft)
        return false;
    m_orderDraft = std::move(draft);
    emit changed();
    return true;
}

QCoro::Task<void> SamplesState::sendInventoryOrder()
{
    if (m_busy || m_refusedByServer || m_workspaceReadOnly || !m_orderDraft)
        co_return;
    QPointer<SamplesState> self(this);
    setBusy(true);
    const SamplesOrderDraft draft = *m_orderDraft;
    const QString key = samplesOperationKey(samples_key::inventoryOrder, draft.target.collectionId);
    // A saved request goes as it was saved, whatever the draft says now; the
    // server applies its operation id at most once.
    QCoro::Task<DeskWriteEnd> sending
        = sendWrite(&m_orderSlot, key, QStringLiteral("orvo_sample_move_piece"),
                    QJsonObject{{QStringLiteral("p_collection"), lowerUuidText(draft.target.collectionId)},
                                {QStringLiteral("p_piece"), lowerUuidText(draft.piece)},
                                {QStringLiteral("p_before"), lowerUuidText(draft.target.pieceId)},
                                {QStringLiteral("p_after"), draft.after},
                                {QStringLiteral("p_expected"), draft.expected}},
                    orderCheck());
    const DeskWriteEnd end = co_await std::move(sending);
    if (!self)
        co_return;
    std::optional<SamplesFailure> failure = end.failure;
    if (!failure) {
        m_orderDraft.reset();
        m_notice.reset();
        const auto shownRows = [this] {
            const bool kept = m_stock.kind() == StockLoad::Case::loaded || m_stock.kind() == StockLoad::Case::stale;
            return kept ? int(m_stock.value()->size()) : 0;
        };
        try {
            QCoro::Task<SamplesPage<SamplesStockUnit>> reading
                = readListPages<SamplesStockUnit>(QStringLiteral("orvo_sample_list_stock_ordered"), shownRows());
            SamplesPage<SamplesStockUnit> page = co_await std::move(reading);
            if (!self)
                co_return;
            // The re-read supersedes any page still out.
            ++m_stockRead.generation;
            m_stockRead.running = false;
            m_stockMore = page.nextAfter;
            m_stockOrderSignature = page.orderSignature;
            setStock(page.items.isEmpty() ? StockLoad::empty() : StockLoad::loaded(std::move(page.items)), 0);
            setBusy(false);
            // A search or filter set meanwhile (the move waited for its
            // retry) reads the rest of the stock, as after any first page.
            completeStockSoon();
            co_return;
        } catch (const SamplesFailure &thrown) {
            failure = thrown;
        } catch (...) {
            failure = SamplesFailure(QStringLiteral("unreachable"), false);
        }
        if (!self)
            co_return;
        // The move is on the server: say so, then show the order from its
        // first page.
        m_notice = SamplesNotice{QStringLiteral("Recorded, then the reload failed"),
                                 QStringLiteral("The desk does not show a current read. Reload before relying on it."),
                                 failure->code(), SamplesRetry::stock};
        emit changed();
        co_await loadStock(true, false);
        if (self)
            setBusy(false);
        co_return;
    }
    if (!failure->keepsOperation()) {
        m_orderDraft.reset();
        co_await loadStock(true, false);
        if (!self)
            co_return;
    }
    applyFailure(*failure, m_orderDraft ? SamplesRetry::inventoryOrder : SamplesRetry::stock);
    setBusy(false);
}

} // namespace orvo
