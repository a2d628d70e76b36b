#pragma once

#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesValues.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvo {

// The shown units, one row each, by unit id under kTableRowIdRole, for both
// the table and the tiles. A piece's picture is the one the store decoded
// when its thumbnail arrived: painting a row never decodes.
class SamplesInventoryModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using Thumbnails = std::function<const QHash<QUuid, SamplesImageState> &()>;
    using Pictures = std::function<QImage(const QUuid &pieceId)>;

    SamplesInventoryModel(Thumbnails thumbnails, Pictures pictures, QObject *parent = nullptr);

    // Resets only when the rows differ from the shown ones.
    void setUnits(QList<SamplesStockUnit> units);
    const QList<SamplesStockUnit> &units() const noexcept { return m_units; }
    const SamplesStockUnit &unit(int row) const { return m_units.at(row); }
    std::optional<int> rowOfId(const QString &id) const;

    // The row's picture; null while there is none to show.
    QImage thumbnail(int row) const;
    SamplesImageState::Case thumbnailState(int row) const;
    // The store changed: rows repaint if its thumbnails did.
    void thumbnailsChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    Thumbnails m_thumbnails;
    Pictures m_pictures;
    QList<SamplesStockUnit> m_units;
    QHash<QUuid, int> m_rowOfId;
    // The thumbnails the rows last repainted for.
    QHash<QUuid, SamplesImageState> m_shownThumbnails;
};

} // namespace orvo
