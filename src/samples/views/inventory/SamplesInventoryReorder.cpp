/*
 * Turns a drag's text, or a row alone, into a staged order change and sends it. A drop goes
 * through readDragText and dropPiece, which match the text against the loaded units; moveEarlier
 * takes its target from previousPiece instead. Both then stage the move on the state and send only
 * if staging accepted it. Nothing is kept here between calls: each answer is worked out from the
 * state passed in.
 */
#include "samples/views/inventory/SamplesInventoryReorder.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"

#include <QCoro/QCoroTask>

namespace orvo::samples_reorder {

namespace {

const QList<SamplesStockUnit> &loadedUnits(const SamplesState &state)
{
    // Gives the returned reference something that outlives the call when there is no stock. Stale
    // stock still counts as loaded, so moves can be checked against it.
    static const QList<SamplesStockUnit> none;
    const auto kind = state.stock().kind();
    const bool kept = kind == SamplesState::StockLoad::Case::loaded || kind == SamplesState::StockLoad::Case::stale;
    return kept && state.stock().value() ? *state.stock().value() : none;
}

} // namespace

QString dragText(const QUuid &tenant, const QUuid &actor, const QUuid &piece)
{
    return QString(kDragPrefix) + QStringList{uuidText(tenant), uuidText(actor), uuidText(piece)}.join(QLatin1Char(':'));
}

std::optional<QUuid> readDragText(const QString &text, const QUuid &tenant, const std::optional<QUuid> &actor)
{
    if (!text.startsWith(kDragPrefix) || !actor)
        return std::nullopt;
    // Ids contain no colon, so a whole payload splits into exactly three. The count is tested
    // before the parts are read, which keeps at() in range for a cut-off text.
    const QStringList pieces = text.mid(kDragPrefix.size()).split(QLatin1Char(':'));
    if (pieces.size() != 3 || pieces.at(0) != uuidText(tenant) || pieces.at(1) != uuidText(*actor))
        return std::nullopt;
    return parseUuidText(pieces.at(2));
}

bool gateOpen(const SamplesState &state)
{
    return state.canReorderInventory();
}

bool decorates(const SamplesState &state, const SamplesStockUnit &unit)
{
    // A unit without an order revision can neither be dragged, nor dropped on, nor moved earlier,
    // even while the gate is open.
    return unit.orderRevision.has_value() && gateOpen(state);
}

std::optional<QUuid> dropPiece(const SamplesState &state, const SamplesStockUnit &row, const QStringList &texts)
{
    if (texts.size() != 1)
        return std::nullopt;
    const std::optional<QUuid> piece = readDragText(texts.first(), state.tenantId(), state.actorId());
    // A piece dropped on itself is no move, even when the row is another unit of that piece.
    if (!piece || *piece == row.pieceId)
        return std::nullopt;
    for (const SamplesStockUnit &unit : loadedUnits(state)) {
        if (unit.pieceId == *piece && unit.collectionId == row.collectionId)
            return piece;
    }
    return std::nullopt;
}

bool drop(SamplesState &state, const SamplesStockUnit &row, const QStringList &texts, double y, double height)
{
    if (!decorates(state, row))
        return false;
    const std::optional<QUuid> piece = dropPiece(state, row, texts);
    if (!piece)
        return false;
    SamplesStockUnit dragged;
    // dropPiece answers only the id, while staging needs the whole unit; the same test on the same
    // list finds it again.
    for (const SamplesStockUnit &unit : loadedUnits(state)) {
        if (unit.pieceId == *piece && unit.collectionId == row.collectionId) {
            dragged = unit;
            break;
        }
    }
    if (!state.stageInventoryOrder(dragged, row, y > height / 2))
        return false;
    // The send is not waited for: true means the move was staged and its sending begun, not that
    // it was written.
    QCoro::connect(state.sendInventoryOrder(), &state, [] {});
    return true;
}

std::optional<SamplesStockUnit> previousPiece(const SamplesState &state, const SamplesStockUnit &row)
{
    // Relies on the order of the loaded list, where collections may be mixed: with A1, B1, A2 the
    // piece before A2 is A1. The first piece of a collection, or a row not in the list, has none.
    std::optional<SamplesStockUnit> before;
    for (const SamplesStockUnit &unit : loadedUnits(state)) {
        if (unit.collectionId != row.collectionId)
            continue;
        if (unit.pieceId == row.pieceId)
            return before;
        before = unit;
    }
    return std::nullopt;
}

bool moveEarlier(SamplesState &state, const SamplesStockUnit &row)
{
    if (!decorates(state, row))
        return false;
    const std::optional<SamplesStockUnit> target = previousPiece(state, row);
    // False places the row before its target: in A, B, C, moving B gives B, A, C.
    if (!target || !state.stageInventoryOrder(row, *target, false))
        return false;
    QCoro::connect(state.sendInventoryOrder(), &state, [] {});
    return true;
}

QString countLine(const SamplesState &state, qsizetype visible)
{
    using Case = SamplesState::StockLoad::Case;
    switch (state.stock().kind()) {
    case Case::idle:
    case Case::loading:
        return QStringLiteral("Loading inventory…");
    case Case::failed:
        return QStringLiteral("Inventory unavailable");
    case Case::loaded:
    case Case::stale:
    case Case::empty:
        break;
    }
    const qsizetype n = visible;
    QString line = QString::number(n) + QStringLiteral(" physical unit") + (n == 1 ? QString() : QStringLiteral("s"));
    // Stale is named first, so a stale list does not also say that more stock exists.
    if (state.stock().kind() == Case::stale)
        line += QStringLiteral(" · last loaded");
    else if (state.stockMore())
        line += QStringLiteral(" in the loaded stock");
    return line;
}

} // namespace orvo::samples_reorder
