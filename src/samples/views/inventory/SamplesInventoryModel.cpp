#include "samples/views/inventory/SamplesInventoryModel.h"

#include "design/table/PaintedTable.h"
#include "platform/json/UuidText.h"

namespace orvo {

SamplesInventoryModel::SamplesInventoryModel(Thumbnails thumbnails, Pictures pictures, QObject *parent)
    : QAbstractListModel(parent)
    , m_thumbnails(std::move(thumbnails))
    , m_pictures(std::move(pictures))
{
}

void SamplesInventoryModel::setUnits(QList<SamplesStockUnit> units)
{
    if (units == m_units)
        return;
    beginResetModel();
    m_units = std::move(units);
    // By the id itself: a keystroke that filters 20,000 units would spend
    // much of its frame writing each one's id out as text.
    m_rowOfId.clear();
    m_rowOfId.reserve(m_units.size());
    for (qsizetype i = 0; i < m_units.size(); ++i)
        m_rowOfId.insert(m_units.at(i).unitId, int(i));
    endResetModel();
}

std::optional<int> SamplesInventoryModel::rowOfId(const QString &id) const
{
    // The ids the rows answer (kTableRowIdRole), written exactly so.
    const std::optional<QUuid> unit = parseUuidText(id);
    if (!unit)
        return std::nullopt;
    const auto it = m_rowOfId.constFind(*unit);
    if (it == m_rowOfId.cend() || uuidText(*unit) != id)
        return std::nullopt;
    return *it;
}

SamplesImageState::Case SamplesInventoryModel::thumbnailState(int row) const
{
    const QHash<QUuid, SamplesImageState> &all = m_thumbnails();
    const auto it = all.constFind(m_units.at(row).pieceId);
    return it == all.cend() ? SamplesImageState::Case::idle : it->kind;
}

QImage SamplesInventoryModel::thumbnail(int row) const
{
    return m_pictures(m_units.at(row).pieceId);
}

void SamplesInventoryModel::thumbnailsChanged()
{
    // The view calls this on every change of the store; only new pictures
    // repaint the rows (the grid measures every tile again on a change).
    const QHash<QUuid, SamplesImageState> &now = m_thumbnails();
    if (now == m_shownThumbnails)
        return;
    m_shownThumbnails = now;
    if (m_units.isEmpty())
        return;
    emit dataChanged(index(0), index(int(m_units.size()) - 1), {Qt::DecorationRole});
}

int SamplesInventoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_units.size());
}

QVariant SamplesInventoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_units.size())
        return {};
    const SamplesStockUnit &unit = m_units.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return unit.pieceName;
    case kTableRowIdRole:
        return uuidText(unit.unitId);
    default:
        return {};
    }
}

} // namespace orvo
